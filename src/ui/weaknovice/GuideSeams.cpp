// Guide seams: the guide-type and card-kind tables of factories.

#include "ui/weaknovice/GuideSeams.h"

#include <vector>

namespace GuideSeams {
namespace {
// Indexed by the value itself: guide types and card kinds are small non-negative numbers, and a request's
// dispatch is one bounds check and one load.
using Table = std::vector<Factory>;
Table guideTable, followUpTable;
const Factory none;
Table& guides() { return guideTable; }
Table& followUps() { return followUpTable; }
void put(Table& table, int key, Factory factory) {
    if (key < 0) return;
    if (static_cast<size_t>(key) >= table.size()) table.resize(static_cast<size_t>(key) + 1);
    table[static_cast<size_t>(key)] = std::move(factory);
}
const Factory& get(const Table& table, int key) {
    return key >= 0 && static_cast<size_t>(key) < table.size() ? table[static_cast<size_t>(key)] : none;
}
} // namespace

void registerGuide(Novice::WeakNoviceType type, Factory factory) {
    put(guides(), static_cast<int>(type), std::move(factory));
}
void registerFollowUp(FunctionOpenType kind, Factory factory) {
    put(followUps(), static_cast<int>(kind), std::move(factory));
}
const Factory& guideFactory(Novice::WeakNoviceType type) { return get(guides(), static_cast<int>(type)); }
const Factory& followUpFactory(FunctionOpenType kind) { return get(followUps(), static_cast<int>(kind)); }

void clear() {
    guides().clear();
    followUps().clear();
}

} // namespace GuideSeams
