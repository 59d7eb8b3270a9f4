// Sample screens of the UI toolkit for snapshots: over a stand-in game screen, a base window of one preset
// with typical content (item slots in a grid, a progress bar, a link label, a scroll view with its
// scroll bar, a page view with its page bar), then a tip box and a toast on top. Used by the snapshot test
// and by apps/ui-snapshots.
#pragma once

#include "AssetsMgr.h"
#include "UIHelper.h"
#include "dal/TemplateLoader.h"
#include "dal/TextTable.h"
#include "lang/Language.h"
#include "shared/StringUtils.h"
#include "ui/Alert.h"
#include "ui/BaseWindow.h"
#include "ui/GridLayout.h"
#include "ui/ItemSlot.h"
#include "ui/LinkLabel.h"
#include "ui/PageBar.h"
#include "ui/ProgressBar.h"
#include "ui/ScrollBar.h"
#include "ui/TipBox.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"

#include <memory>
#include <string>
#include <vector>

namespace ui_snapshot {

// Builds one demonstration screen per window preset and hands the running scene back to the
// caller. show() first sets the language, text table and common sheets, then runs a scene with the
// backdrop, picks the window parameters and passes the new window to the content builder that
// matches the preset. The builders share sampleItem() for their slots, and the light one also
// takes its bar images from barSprite(). The tip box and the toast come last, when a scene is
// already running, and the clock is then advanced.
enum class Preset { LITE, SMALL, BIG };

// The switch has no default branch, so compilers that check enum switches can point at a newly
// added preset. The "?" answers values outside the enumerators.
inline const char* presetName(Preset p) {
    switch (p) {
    case Preset::LITE: return "PARAM_LITE";
    case Preset::SMALL: return "PARAM_SMALL";
    case Preset::BIG: return "PARAM_BIG";
    }
    return "?";
}

// Pass the icon without its extension: "sword_1" is stored as "sword_1.png". Fields other than
// these three keep the defaults of PropTemplate, and each call makes a new object, even for an id
// used before.
inline std::shared_ptr<PropTemplate> sampleItem(int tplid, int quality, const std::string& icon) {
    auto t = std::make_shared<PropTemplate>();
    t->tplid = tplid;
    t->quality = quality;
    t->icon = icon + ".png";
    return t;
}

// A plain bar image made on the spot (progress bars take their sprites from their window).
inline engine::SpritePtr barSprite(int w, int h, engine::Color4B top, engine::Color4B bottom) {
    engine::Image img(w, h);
    for (int y = 0; y < h; ++y) {
        // Runs from 0 in row 0 to 1 in row h - 1, so h must be at least 2 to keep the divisor
        // above zero. For h = 24, row 12 gives 12 / 23, about 0.52.
        float t = float(y) / float(h - 1);
        // The difference may be negative, which lets the gradient run either way: red from 250 to
        // 200 is 225 at t = 0.5. Alpha is fixed at 255, whatever the two colours carry.
        engine::Color4B c{uint8_t(top.r + (bottom.r - top.r) * t), uint8_t(top.g + (bottom.g - top.g) * t),
                          uint8_t(top.b + (bottom.b - top.b) * t), 255};
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, (y == 0 || y == h - 1 || x == 0 || x == w - 1) ? engine::Color4B{30, 18, 10, 255} : c);
    }
    return engine::Sprite::createWithTexture(std::make_shared<engine::Texture2D>(std::move(img)));
}

// The native game's screen beneath: ground, a few buildings with captions.
inline void addBackdrop(engine::Scene& scene) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    scene.addChild(engine::LayerColor::create(engine::Color4B{70, 96, 58, 255}, win.width, win.height));
    scene.addChild(engine::LayerColor::create(engine::Color4B{96, 140, 190, 255}, win.width, 180));
    // back() is the sky band added one line above, so nothing may be added to the scene in
    // between.
    scene.getChildren().back()->setPosition(0, win.height - 180);
    const char* names[] = {"Council", "Barracks", "Market", "Arena", "Guild"};
    for (int i = 0; i < 5; ++i) {
        auto b = engine::LayerColor::create(engine::Color4B{150, 110, 80, 255}, 130, 100);
        // Gives x = 40, 225, 410, 595 and 780, with y alternating between 330 and 190.
        b->setPosition(40.f + 185.f * float(i), 330.f - 140.f * float(i % 2));
        auto caption = engine::Label::createWithSystemFont(names[i], "", 16);
        // Half of the 130 by 100 box; the caption is its child and so is placed relative to it.
        caption->setPosition(65, 50);
        b->addChild(caption);
        scene.addChild(b);
    }
}

// The tip box covers the window's middle; the content sits in the bands above and below it.
inline void addLiteContent(BaseWindow& w) {
    auto bar = ProgressBar::create(barSprite(420, 24, {250, 210, 90, 255}, {200, 110, 30, 255}),
                                   barSprite(420, 24, {40, 28, 20, 255}, {24, 16, 10, 255}));
    bar->setPercentage(62);
    bar->setPosition(0, 132);
    w.addChild(bar);

    auto grid = GridLayout::create();
    const std::vector<std::shared_ptr<PropTemplate>> items = {sampleItem(1, 3, "sword_1"),
                                                              sampleItem(2, 2, "gem_blue_1"), sampleItem(3, 4, "box_3"),
                                                              sampleItem(4, 1, "token_1"), sampleItem(5, 5, "staff_4")};
    for (const auto& it : items) {
        auto slot = ItemSlot::create();
        slot->displayItem(it);
        grid->addChild(slot);
    }
    // One row with as many columns as there are items; the slots have to be in the grid before it
    // is laid out.
    grid->doLayout(1, int(items.size()), 24, 0);
    grid->setPosition(-40, -150);
    w.addChild(grid);

    auto link = LinkLabel::create("help", [] {});
    link->setPosition(300, -150);
    w.addChild(link);
}

inline void addSmallContent(BaseWindow& w) {
    auto title = UIHelper::createBMFText(gLang["gve"]["chest_title"], UIHelper::BMF_GAME_SPELL);
    // With a content height of 480 this gives y = 190.
    title->setPosition(0, w.getContentSize().height / 2 - 50);
    w.addChild(title);
    auto view = engine::ui::ScrollView::create();
    view->setAnchorPoint({0.5f, 0.5f});
    view->setContentSize(engine::Size(560, 330));
    // The inner area is 560 high in a view of 330, which leaves 230 to scroll. The widths are
    // equal, so there is no sideways travel.
    view->setInnerContainerSize(engine::Size(560, 560));
    view->setPosition(-20, -10);
    view->setTouchEnabled(true);
    view->setClippingEnabled(true);
    auto grid = GridLayout::create();
    const char* icons[] = {"sword_4",   "bow_1",       "bow_4",   "staff_1",    "armour_1",  "necklace_1",
                           "gem_red_1", "gem_green_1", "box_1",   "box_2",      "card_gold", "seed_1",
                           "token_2",   "token_3",     "sword_1", "gem_blue_1", "staff_4",   "box_3"};
    int q = 1;
    for (const char* icon : icons) {
        auto slot = ItemSlot::create();
        // Quality cycles through 1 to 5: q = 1 gives 2, q = 4 gives 5 and q = 5 gives 1.
        slot->displayItem(sampleItem(q, 1 + q % 5, icon));
        grid->addChild(slot);
        ++q;
    }
    // 3 times 6 matches the 18 icons above; change both together.
    grid->doLayout(3, 6, 8, 8);
    // The inner area's y axis runs upwards, so the subtraction starts from its top edge and leaves
    // 20 free. The height is read after doLayout(), with all slots in place.
    grid->setPosition(280, 560 - 20 - grid->getContentSize().height / 2);
    view->addChild(grid);
    w.addChild(view);
    auto bar = ScrollBar::create(view);
    // The view is centred on x = -20 and 560 wide, so its right edge is at 260 and the bar stands
    // 30 beyond it.
    bar->setPosition(290, -10);
    bar->setContentSize(14, 330);
    w.addChild(bar);
    view->jumpToPercentVertical(40);
    // Follows the jump so that the bar is brought in line with the new scroll position.
    bar->refresh();
}

inline void addBigContent(BaseWindow& w) {
    auto view = engine::ui::PageView::create();
    view->setAnchorPoint({0.5f, 0.5f});
    view->setContentSize(engine::Size(700, 380));
    view->setPosition(0, 10);
    view->setTouchEnabled(true);
    const char* texts[] = {"Raid Completed", "Page Two", "Page Three"};
    for (const char* t : texts) {
        auto page = engine::ui::Layout::create();
        page->setContentSize(engine::Size(700, 380));
        auto label = UIHelper::createBMFText(t, UIHelper::BMF_UI);
        // Page children use page coordinates: 350 is the middle of the 700 width.
        label->setPosition(350, 330);
        page->addChild(label);
        auto slot = ItemSlot::create();
        slot->displayItem(sampleItem(9, 4, "card_gold"));
        slot->setPosition(350, 60);
        page->addChild(slot);
        view->addPage(page);
    }
    w.addChild(view);
    // Made after the loop, when the view already holds its three pages.
    auto bar = PageBar::create(view);
    bar->setPosition(0, -215);
    w.addChild(bar);
}

// Builds and runs the screen, then advances the clock until the toast is fully shown and the tip box has
// popped. The common sheets, language and text table are loaded here.
inline std::shared_ptr<engine::Scene> show(Preset preset) {
    auto* director = engine::Director::getInstance();
    // Comes before the gLang lookups further down, which supply the window title and the messages.
    selectLanguage("en");
    TextTable::load();
    bool loaded = false;
    AssetsMgr::loadAssets("uiCommon", [&](bool ok) { loaded = ok; });
    // The flag is tested straight after the call, so the callback has to run before loadAssets()
    // returns. A failed load and one still pending both end in this exception.
    if (!loaded) throw engine::TracedError("ui snapshot: the common assets did not load");

    auto scene = engine::Scene::create();
    addBackdrop(*scene);
    // The scene has to run before the tip box and the toast are shown, since those calls are given
    // no scene to attach to.
    director->runWithScene(scene);

    WindowParam param;
    switch (preset) {
    case Preset::LITE:
        param = BaseWindow::PARAM_LITE;
        param.title = gLang["gve"]["windowTitle"];
        break;
    case Preset::SMALL:
        param = BaseWindow::PARAM_SMALL;
        // param is a copy, so the new size does not change the shared preset.
        param.width = 700;
        param.height = 480;
        break;
    case Preset::BIG: param = BaseWindow::PARAM_BIG; break;
    }
    auto window = BaseWindow::create(param);
    if (preset == Preset::LITE) addLiteContent(*window);
    if (preset == Preset::SMALL) addSmallContent(*window);
    if (preset == Preset::BIG) addBigContent(*window);
    scene->addChild(window);

    TipBox::showByMessage(StringUtils::format(gLang["gve"]["buy_count"], 50), [] {});
    Alert::message(gLang["gve"]["buy_count_success"]);
    director->advance(0.8);
    return scene;
}

} // namespace ui_snapshot
