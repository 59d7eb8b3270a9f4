// The dialogue layer: plays one dialogue over the screen. Two bars slide in (0.3 s), then each line shows
// with its speaker's portrait on the left or right of the bottom bar, a name plate and the text; each tap
// runs the touch callback with the number of the line it leaves (1 to the last) and shows the next line;
// after the last line the bars slide out and, 0.35 s later, the layer leaves the scene. The end callback runs
// once, as the layer leaves the scene, whenever and however that happens; leaving cancels both timers.
// Without a dialogue the layer shows nothing and leaves 0.35 s after entering.
#pragma once

#include "dal/DramaFile.h"

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DramaLayer;
using DramaLayerPtr = std::shared_ptr<DramaLayer>;

class DramaLayer : public engine::Layer {
public:
    static constexpr const char* TOP_BAR = "ui/drama/top_bg.png";
    static constexpr const char* BOTTOM_BAR = "ui/drama/buttom_bg.png";
    static constexpr const char* NAME_PLATE = "ui/drama/name_bg.png";
    static constexpr const char* HAND = "ui/drama/hand_icon.png";
    static constexpr float SLIDE_SECONDS = 0.3f;
    static constexpr float END_SECONDS = 0.35f;
    // The top bar's upper edge comes to rest at this height, whatever the window's.
    static constexpr float TOP_EDGE = 800;

    static DramaLayerPtr create(std::optional<std::vector<DramaLine>> drama);
    bool init(std::optional<std::vector<DramaLine>> drama);

    void setTouchCallback(std::function<void(int index)> callback) { touchCallback_ = std::move(callback); }
    void setEndCallback(std::function<void()> callback) { endCallback_ = std::move(callback); }
    // Holds the dialogue on the line being left: hidden, taking no touches.
    void pause();
    // When paused: shown again, taking touches, and the next line shows. Otherwise nothing.
    void resume();

    void onEnter() override;
    void onExit() override;

    // The portrait path of an icon value: "ui/drama/" + icon, or the player's own for "0" by class and
    // gender; none for an empty icon or a class without a portrait.
    static std::optional<std::string> portraitPath(const std::string& icon);

    int currIndex() const { return currIndex_; }
    bool isPaused() const { return isPause_; }
    bool isEnded() const { return isEnd_; }
    const engine::SpritePtr& getIcon() const { return icon_; }
    const std::string& getIconPath() const { return iconPath_; }
    const engine::SpritePtr& getUpBg() const { return upBg_; }
    const engine::SpritePtr& getDownBg() const { return downBg_; }
    const engine::SpritePtr& getNameBg() const { return nameBg_; }
    const engine::LabelPtr& getNameLabel() const { return nameLabel_; }
    const engine::LabelPtr& getContentLabel() const { return contentLabel_; }
    const engine::SpritePtr& getHand() const { return hand_; }
    bool takesTouches() const { return takesTouches_; }

protected:
    DramaLayer() = default;
    friend class engine::Node;

private:
    void _start();
    void _showNext();
    void _endSequence();
    void _place(const DramaLine& line);

    std::optional<std::vector<DramaLine>> drama_;
    int currIndex_ = 0;
    bool isPause_ = false, isEnd_ = false, endCalled_ = false, takesTouches_ = false;
    engine::SpritePtr icon_;
    std::string iconPath_;
    std::optional<int> lastDirection_;
    std::function<void(int)> touchCallback_;
    std::function<void()> endCallback_;
    engine::ScheduleId startTimer_ = 0, endTimer_ = 0;
    engine::SpritePtr upBg_, downBg_, nameBg_, hand_;
    engine::LabelPtr nameLabel_, contentLabel_;
    engine::TouchListenerPtr listener_;
};
