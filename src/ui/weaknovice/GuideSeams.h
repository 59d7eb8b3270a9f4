// The two registration seams through which guide classes are reached by their starters:
//   guide type -> create() of the class the guide-request dispatcher starts for that type (then show());
//   card kind  -> create() of the follow-up guide a function-open card hands over to (then show(menu)).
// Each is one explicit table from the value to a factory. A factory returns a guide whose evtFinish already
// exists, not yet shown; the guide fires evtFinish once at every end, also when it ends inside show().
// registerAll() fills both tables at start-up, one row per class (see docs/guide-seams.md).
#pragma once

#include "ui/weaknovice/WeakNoviceBase.h"

#include "native/ScriptFunType.h"

#include <functional>

namespace GuideSeams {

using Factory = std::function<WeakNoviceBasePtr()>;

// A later registration of the same value replaces the earlier one; an empty factory removes it.
void registerGuide(Novice::WeakNoviceType type, Factory factory);
void registerFollowUp(FunctionOpenType kind, Factory factory);

// The registered factory, or an empty one; valid until the next registration or clear().
const Factory& guideFactory(Novice::WeakNoviceType type);
const Factory& followUpFactory(FunctionOpenType kind);

// Empties both tables (tests).
void clear();

// Writes every row of both tables; called once by the hook module's bring-up.
void registerAll();

} // namespace GuideSeams
