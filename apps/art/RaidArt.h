// The guild raid, ranking, recharge and help windows' art: their own sheets, and the frames they add to the
// toolkit's common sheets, the game sheet (boss portraits) and the help sheet.
#pragma once

#include "art/ArtKit.h"

#include <vector>

namespace art {
void makeRaidArt();
std::vector<Frame> raidCommonFrames();
std::vector<Frame> raidCommonSubFrames();
std::vector<Frame> raidBossFrames();
std::vector<Frame> raidHelpFrames();
} // namespace art
