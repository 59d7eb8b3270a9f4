// The tutorial map keeps the hero's place and the view across its entries.
#include "NativeGameState.h"

namespace sim {

void NativeGame::rememberMapPlace() {
    if (s_->screen != Screen::MAP || s_->mapId != TUTORIAL_MAP || !s_->hero || !s_->mapLayer) return;
    s_->heroAt = s_->hero->getPosition();
    s_->mapLayerAt = s_->mapLayer->getPosition();
}

} // namespace sim
