// Area selector: its button and label, the selection event, the list load and the picker per tap.
#include "scene/welcome/ServerSelector.h"

#include "dal/ServerListLoader.h"
#include "scene/welcome/SelectAreaWindow.h"
#include "scene/welcome/WelcomeScene.h"
#include "ui/SceneTop.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/Scene.h"

ServerSelectorPtr ServerSelector::create() { return createNode<ServerSelector>(); }

bool ServerSelector::init() {
    if (!engine::ui::Widget::init()) return false;
    WelcomeScene::loadSheets();
    button_ = engine::ui::Button::create(BUTTON_FRAME, "", "", engine::ui::TextureResType::PLIST);
    const engine::Size size = button_->getContentSize();
    setContentSize(size);
    button_->setPosition(size.width / 2, size.height / 2);
    button_->addClickEventListener([this](engine::ui::Widget*) { _openPicker(); });
    addChild(button_);

    label_ = engine::Label::createWithSystemFont(NO_SELECTION, "", FONT_SIZE);
    label_->setPosition(size.width / 2, size.height / 2);
    button_->addChild(label_);

    // Attached before any picker can exist, so the label changes before the pickers close.
    ServerListLoader::evtSelectArea.attach(this,
                                           [this](const AreaInfo& area) { label_->setString(area.name.value_or("")); });
    ServerListLoader::reload();
    return true;
}

void ServerSelector::_openPicker() {
    auto scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) throw engine::TracedError("ServerSelector: no running scene");
    SceneTop::add(*scene, SelectAreaWindow::create());
}
