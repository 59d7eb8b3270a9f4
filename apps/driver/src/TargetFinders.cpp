// The finders of the highlighted target, asked in this order; each overlay that points at a target adds a row.
#include "driver/Driver.h"

namespace driver {

const std::vector<TargetFinderRow>& targetFinders() {
    static const std::vector<TargetFinderRow> rows = {};
    return rows;
}

} // namespace driver
