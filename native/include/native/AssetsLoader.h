// The native asset loader: asset packages are looked up, and fetched when missing.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace native::assetsLoader {
// Calls done once with true when every package is ready. The callback runs under the layer's error guard.
void checkWithDownloadWindow(const std::vector<std::string>& packages, std::function<void(bool)> done);
} // namespace native::assetsLoader
