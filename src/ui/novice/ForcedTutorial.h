// The forced tutorial's rows of the scene dispatcher and of the card seam: the four scene words attach their
// scene's runner when the guide state's step belongs there ("mainscene" first raises a step before
// THIRD_BATTLE_COMMIT_TASK to it, in the guide state only), and the troops and skills cards hand over to the
// formation and skill-upgrade guides. A hook called again on a node that already holds its runner adds no
// second one. Before any step has been received no word that reads the step attaches
// anything; a story battle's runner does not read it.
#pragma once

namespace ForcedTutorial {

void registerRows();

} // namespace ForcedTutorial
