// A check box: a box image with a mark image over it while selected. A tap (a touch that begins and ends
// on it) flips the state and reports SELECTED or UNSELECTED; setting the state from code reports nothing.
#pragma once

#include "engine/ui/ImagePart.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class CheckBox;
using CheckBoxPtr = std::shared_ptr<CheckBox>;

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using CheckBoxCallback = std::function<void(Widget* sender, EventType type)>;

    static CheckBoxPtr create();
    // Box and mark; a missing file or frame raises an EngineError.
    static CheckBoxPtr create(const std::string& box, const std::string& mark,
                              TextureResType type = TextureResType::LOCAL);
    // Box, box while pressed, mark, and their looks while disabled; empty names mean none.
    static CheckBoxPtr create(const std::string& box, const std::string& boxPressed, const std::string& mark,
                              const std::string& boxDisabled, const std::string& markDisabled,
                              TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& box, const std::string& boxPressed, const std::string& mark,
                      const std::string& boxDisabled, const std::string& markDisabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    // Changes the state without an event.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    // A later call replaces the callback.
    void addEventListener(CheckBoxCallback callback) { checkCallback_ = std::move(callback); }

    const ImagePart& getBoxImage() const { return box_; }
    const ImagePart& getMarkImage() const { return mark_; }

    Size getVirtualRendererSize() const override { return box_.getNaturalSize(); }
    std::string getDescription() const override { return "CheckBox"; }

protected:
    CheckBox() = default;
    friend class Node;

    void releaseUpEvent() override;
    void onPressStateChangedToNormal() override { updateLook(); }
    void onPressStateChangedToPressed() override { updateLook(); }
    void onPressStateChangedToDisabled() override { updateLook(); }
    void onSizeChanged() override;
    void updateLook();
    void loadPart(ImagePart& part, const std::string& name, TextureResType type);

    ImagePart box_, boxPressed_, boxDisabled_, mark_, markDisabled_;
    bool selected_ = false;
    CheckBoxCallback checkCallback_;
};

} // namespace engine::ui
