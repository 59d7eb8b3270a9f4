#include "ui/weaknovice/GuideSeams.h"

#include <map>

namespace GuideSeams {
namespace {
std::map<int, Factory>& guides() {
    static std::map<int, Factory> table;
    return table;
}
std::map<int, Factory>& followUps() {
    static std::map<int, Factory> table;
    return table;
}
void put(std::map<int, Factory>& table, int key, Factory factory) {
    if (factory) table[key] = std::move(factory);
    else table.erase(key);
}
Factory get(const std::map<int, Factory>& table, int key) {
    auto it = table.find(key);
    return it == table.end() ? Factory() : it->second;
}
} // namespace

void registerGuide(Novice::WeakNoviceType type, Factory factory) {
    put(guides(), static_cast<int>(type), std::move(factory));
}
void registerFollowUp(FunctionOpenType kind, Factory factory) {
    put(followUps(), static_cast<int>(kind), std::move(factory));
}
Factory guideFactory(Novice::WeakNoviceType type) { return get(guides(), static_cast<int>(type)); }
Factory followUpFactory(FunctionOpenType kind) { return get(followUps(), static_cast<int>(kind)); }

void clear() {
    guides().clear();
    followUps().clear();
}

} // namespace GuideSeams
