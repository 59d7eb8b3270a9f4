// The error overlay: a 900x400 black panel at alpha 230 over the running scene that shows an error's text
// and keeps the game paused until the next touch, which removes it and goes on to whatever lies beneath.
#pragma once

#include <cstddef>
#include <string>

// Pauses the main loop and shows the overlay with the text. With no running scene there is nothing to show
// it on and nothing that could resume the loop: the game is then neither paused nor given an overlay. Overlays
// that leave with a replaced scene before their touch resume the loop when the last of them goes. With
// MAX_SHOWN overlays on screen a further error adds none: the top overlay's text starts with a count of them.
void showDebugWindow(const std::string& text);

// Geometry and look of the overlay.
namespace DebugWindow {
inline constexpr float WIDTH = 900.f;
inline constexpr float HEIGHT = 400.f;
inline constexpr unsigned char ALPHA = 230;
inline constexpr float FONT_SIZE = 20.f;
inline constexpr float TEXT_X = 20.f;
inline constexpr float TEXT_Y = 380.f;
// Overlays on screen at most; the top one counts the errors shown in the log only.
inline constexpr size_t MAX_SHOWN = 3;
// Global z-order of the overlay and its text: above every layer a guide raises (to 999 in its scene, or to
// global 9999), so that the overlay is seen and gets the touch that resumes the game before any layer that
// claims every touch while the game is paused.
inline constexpr float GLOBAL_Z = 1.0e6f;
// Name given to the overlay node, so that tests and tools can find it.
inline constexpr const char* NODE_NAME = "ErrorOverlay";
} // namespace DebugWindow
