// Passing screen furniture: the busy indicator (a dimmed layer that blocks every touch, with a looping
// spinner) and the toast (a short notice in the middle of the screen that fades in and out). Each has one
// slot: at most one busy indicator and one toast are shown at a time.
#pragma once

#include "engine/Node.h"
#include "engine/Types.h"

#include <string>

class Alert {
public:
    static constexpr float DEFAULT_INDICATOR_SECONDS = 5.0f;
    static constexpr engine::Color4B DEFAULT_INDICATOR_COLOR{128, 128, 128, 50};
    static constexpr float DEFAULT_MESSAGE_SECONDS = 1.8f;
    static constexpr float FADE_SECONDS = 0.6f;
    static constexpr engine::Color4B MESSAGE_COLOR{255, 221, 0, 255};
    static constexpr float MESSAGE_FONT_SIZE = 30;
    static constexpr const char* MESSAGE_BG_FRAME = "ui/common/text_bg.png";
    static constexpr const char* INDICATOR_ANIMATION_FILE = "effect/ui/loding.animate.plist";
    static constexpr const char* INDICATOR_ANIMATION = "effect/ui/loding";

    // Shows the busy indicator on the running scene unless one is shown (the arguments are then dropped and
    // a running auto-hide is not restarted). With delayCloseSeconds above 0 it hides itself after that time.
    static void showIndicators(float delayCloseSeconds = DEFAULT_INDICATOR_SECONDS,
                               engine::Color4B bgColor = DEFAULT_INDICATOR_COLOR);
    // Removes the busy indicator if one is shown.
    static void hideIndicators();
    // Shows a toast with the text, held delayCloseSeconds between a 0.6 s fade in and a 0.6 s fade out,
    // replacing the toast shown now.
    static void message(const std::string& str = "", float delayCloseSeconds = DEFAULT_MESSAGE_SECONDS);

    // What the slots hold: the busy indicator or toast shown now, or nullptr. An indicator that no longer
    // exists or is no longer in the running scene counts as none.
    static engine::NodePtr indicator();
    static engine::NodePtr toast();
};
