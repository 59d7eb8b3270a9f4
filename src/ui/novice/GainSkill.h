// The new-skill popup of the battle tutorial: the skill's description and icon over a dimmed window; a tap
// on the icon flies it (1.3 s) to the skill bar's slot at the landing point, and a tap on it there resumes
// the battle (GAME_RESUME), puts the skill on the bar (GAME_SET_SKILL_TOMENU(parent, 1)) and removes the
// popup. It claims every touch while it is up. Without an icon or a description from the native game it
// shows an empty description and no icon; the flow is the same.
#pragma once

#include "ui/novice/HighLightMask.h"
#include "ui/novice/NoviceArrow.h"
#include "ui/novice/NoviceCircle.h"

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <memory>

class GainSkill;
using GainSkillPtr = std::shared_ptr<GainSkill>;

class GainSkill : public engine::Layer {
public:
    static constexpr const char* FRAME = "ui/commonSub/mini_tipframe.png";
    static constexpr const char* SLOT = "ui/commonSub/slot_bg.png";
    static constexpr int ARROW_Z = 999;

    // pos: the landing point (window coordinates); parent: the battle scene node, handed back at the end.
    static GainSkillPtr create(engine::Vec2 pos, const engine::NodePtr& parent);
    bool init(engine::Vec2 pos, const engine::NodePtr& parent);
    // Attaches the popup as the last child of the running scene.
    void show();

    // 0 waiting for the first tap, 1 flying, 2 waiting for the second tap, 3 done.
    int isPlaying = 0;
    engine::Vec2 pos;

    const engine::Scale9SpritePtr& getBg() const { return bg_; }
    const engine::LabelPtr& getLabel() const { return label_; }
    const engine::SpritePtr& getIconBg() const { return iconbg_; }
    // The skill's icon, or null when the native game named none.
    const engine::SpritePtr& getSkillIcon() const { return skillicon_; }
    const HighLightMaskPtr& getMask() const { return masklayer_; }
    const NoviceCirclePtr& getCircle() const { return circle_; }
    const NoviceArrowPtr& getArrow() const { return arrow_; }

protected:
    GainSkill() = default;
    friend class engine::Node;

private:
    bool _onRing(engine::Touch* touch) const;
    void _fly();
    void _landed();
    void _finish();
    // The size the marks take: the icon's, or the slot's without an icon.
    engine::Size _markSize() const;
    // Window rectangle of the marks' size centred on a point.
    engine::Rect _boundsAt(engine::Vec2 centre) const;

    std::weak_ptr<engine::Node> parent_;
    engine::Scale9SpritePtr bg_;
    engine::LabelPtr label_;
    engine::SpritePtr iconbg_, skillicon_;
    HighLightMaskPtr masklayer_;
    NoviceCirclePtr circle_;
    NoviceArrowPtr arrow_;
    engine::TouchListenerPtr listener_;
};
