// The scene dispatcher: the hook module hands it a scene word and the scene or window node. Each word is one
// row of its table; "onMazingerComfirmMelt" fires the guide state's evtMazingerTowerMelt whatever the forced
// step. Any other word does nothing.
#pragma once

#include "engine/Node.h"

#include <functional>
#include <string>

class NoviceManager {
public:
    static constexpr const char* MELT_WORD = "onMazingerComfirmMelt";

    static void checkAndPlay(const std::string& type, const engine::NodePtr& parentNode);

    // The row of a scene word: what the dispatcher does with the node; a later call replaces the row.
    using Handler = std::function<void(const engine::NodePtr& parentNode)>;
    static void registerSceneWord(const std::string& word, Handler handler);
};
