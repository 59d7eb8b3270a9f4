// Entry points the native game calls directly (outside the hook module): binding the server link to the
// game's connection and the guide-state events the native game fires itself.
#pragma once

namespace EntryPoints {
// Writes them into the native hook table; the start-up calls it once.
void registerAll();
} // namespace EntryPoints
