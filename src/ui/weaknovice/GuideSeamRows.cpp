// The rows of both seams: one line per guide class, added by the module that builds the class.
//   registerGuide(Novice::WeakNoviceType::ARENA, [] { return BuildingOpenArena::create(); });
//   registerFollowUp(FunctionOpenType::ARMY, [] { return NoviceArmy::create(); });
#include "ui/weaknovice/GuideSeams.h"

namespace GuideSeams {

void registerAll() {}

} // namespace GuideSeams
