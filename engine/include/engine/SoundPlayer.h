// Sound effects: play a short effect once by resource path. There is no audio device; the player records
// what it was asked to play, in order, so tests and the demo log can read it.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SoundPlayer {
public:
    static SoundPlayer* getInstance();
    static void destroyInstance();

    // Fire and forget: no handle is kept or returned.
    void playEffect(const std::string& path);
    const std::vector<std::string>& getPlayedEffects() const { return played_; }
    void clearPlayedEffects() { played_.clear(); }

private:
    SoundPlayer() = default;
    std::vector<std::string> played_;
};

} // namespace engine
