// Scene dispatcher: the table of scene words and the handler each word runs.

#include "ui/novice/NoviceManager.h"

#include "dal/Novice.h"

#include <map>

namespace {
// Looks up a scene word in a table and runs its handler. The table is built on first use, so words
// can be registered at any time, even during static initialisation.
std::map<std::string, NoviceManager::Handler>& rows() {
    static std::map<std::string, NoviceManager::Handler> table{
        {NoviceManager::MELT_WORD, [](const engine::NodePtr&) { Novice::evtMazingerTowerMelt.trigger(); }},
    };
    return table;
}
} // namespace

void NoviceManager::checkAndPlay(const std::string& type, const engine::NodePtr& parentNode) {
    auto it = rows().find(type);
    if (it == rows().end()) return;
    // Copied so that a handler may replace or erase its own row while running.
    Handler handler = it->second;
    handler(parentNode);
}

void NoviceManager::registerSceneWord(const std::string& word, Handler handler) {
    if (handler) rows()[word] = std::move(handler);
    else rows().erase(word);
}
