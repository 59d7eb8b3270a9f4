// One building of the front end's main city: a node at its map position holding a button with the type's
// two frames, a title plate with the type text on it, and a tap test that calls back on each tap. The button
// does not swallow, so a touch that begins on a building also reaches the map beneath and drags it.
#pragma once

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/Types.h"
#include "engine/ui/Button.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CityBuilding;
using CityBuildingPtr = std::shared_ptr<CityBuilding>;

class CityBuilding : public engine::Node {
public:
    using Callback = std::function<void()>;

    static constexpr const char* TITLE_FRAME = "scene/main/building/title_bg.png";
    static constexpr float TITLE_FONT_SIZE = 16;
    // A finger that goes further than this from where it began, in x or in y, cancels the tap.
    static constexpr float TAP_SLOP = 20;

    struct TypeInfo {
        const char* type;
        const char* normalFrame;
        const char* pressedFrame;
        engine::Vec2 mapPosition;   // centre of the button image, from the map's bottom-left corner
        engine::Vec2 titlePosition; // centre of the plate, from the button image's bottom-left corner
    };
    // The thirteen building types.
    static const std::vector<TypeInfo>& types();
    static const TypeInfo* findType(const std::string& type);

    static CityBuildingPtr createWithType(const std::string& type, Callback callback);
    // A type outside the table keeps the plain button at (0, 0) with an empty title.
    bool initWithType(const std::string& type, Callback callback);

    const std::string& getType() const { return type_; }
    const engine::ui::ButtonPtr& getButton() const { return button_; }
    const engine::SpritePtr& getTitlePlate() const { return plate_; }
    const engine::LabelPtr& getTitleLabel() const { return label_; }
    bool isArmed() const { return armed_; }
    const engine::TouchListenerPtr& getTapTest() const { return tapTest_; }

protected:
    CityBuilding() = default;
    friend class engine::Node;

    bool _onTouchBegan(engine::Touch* touch);
    void _onTouchMoved(engine::Touch* touch);
    void _onTouchEnded(engine::Touch* touch);

    std::string type_;
    Callback callback_;
    engine::ui::ButtonPtr button_;
    engine::SpritePtr plate_;
    engine::LabelPtr label_;
    engine::TouchListenerPtr tapTest_;
    bool armed_ = false;
};
