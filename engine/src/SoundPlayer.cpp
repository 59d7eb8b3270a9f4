// SoundPlayer: records the effects asked for.
#include "engine/SoundPlayer.h"

namespace engine {

namespace {
// Keeps one lazily built player whose played_ list gathers requested paths in call order, repeats
// included; destroyInstance discards the list, and the next getInstance starts empty.
std::unique_ptr<SoundPlayer>& instanceSlot() {
    static std::unique_ptr<SoundPlayer> instance;
    return instance;
}
} // namespace

SoundPlayer* SoundPlayer::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new SoundPlayer());
    return slot.get();
}

void SoundPlayer::destroyInstance() { instanceSlot().reset(); }

void SoundPlayer::playEffect(const std::string& path) { played_.push_back(path); }

} // namespace engine
