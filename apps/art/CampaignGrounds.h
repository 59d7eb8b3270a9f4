// The campaign maps' grounds: one image per map, "scene/sim/campaign/<map id>.png" for maps 96 to 140, each
// the window's size (1280 x 800). Maps come in regions of five (farmland, forest, lakeside, desert, snowfield,
// swamp, mountains, volcanic waste, ruins); within a region each map has its own road, water or lava and
// scatter, all drawn clear of where the map's monsters, NPCs and hero stand.
#pragma once

#include "engine/Image.h"

namespace art {

inline constexpr int FIRST_CAMPAIGN_MAP = 96, LAST_CAMPAIGN_MAP = 140;

// The ground of one campaign map.
engine::Image campaignGround(int mapId);
// Writes every campaign map's ground.
void makeCampaignGrounds();

} // namespace art
