// Reward tip: the box's name and description, then the drops of the current raid, three to a row.
#include "ui/gve/RewardTip.h"

#include "UIHelper.h"
#include "dal/GVE.h"
#include "native/Bridge.h"
#include "ui/GridLayout.h"
#include "ui/SceneTop.h"
#include "ui/gve/RaidUi.h"

#include "engine/Director.h"
#include "engine/Scene.h"

namespace {
// Builds a tip from the current raid's template in a single pass during init(). The raid's
// rewarddropbox id is looked up among the item props for the name and description, and its drops
// become clickable slots in a grid. The grid is laid out only after the slots are in it, since its
// resulting size decides the scroll range. Nothing listens for changes, so an open tip keeps the
// raid it was built from.
WindowParam tipParam() {
    WindowParam p = BaseWindow::PARAM_SMALL;
    p.background = RewardTip::BACKGROUND;
    p.capInsets = engine::Rect(40, 40, RewardTip::WIDTH - 80, RewardTip::HEIGHT - 80);
    p.width = RewardTip::WIDTH;
    p.height = RewardTip::HEIGHT;
    return p;
}
} // namespace

void RewardTip::open(int) {
    auto scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    SceneTop::add(*scene, create());
}

RewardTipPtr RewardTip::create() { return createNode<RewardTip>(); }

bool RewardTip::init() {
    if (!BaseWindow::init(tipParam())) return false;
    const float left = -WIDTH / 2 + 30, top = HEIGHT / 2 - 30;
    // No current raid template: no name, no description, no slots.
    const auto raid = GVE::getCurrentGVE();
    std::shared_ptr<const ItemTemplate> box;
    if (raid) {
        auto& props = TemplateLoader::items().props;
        auto it = props.find(raid->rewarddropbox);
        if (it != props.end()) box = it->second;
    }
    name_ = raidui::text(box ? box->name.value_or("") : "", 22, UIHelper::COLOR_2, engine::Vec2(0, 1));
    name_->setPosition(engine::Vec2(left, top));
    addChild(name_);
    description_ =
        raidui::text(box ? box->description.value_or("") : "", 16, engine::Color3B::WHITE, engine::Vec2(0, 1));
    // Turned off first so that the fixed 300 by 80 area applies instead of the text's own size.
    // The area spans y 186 down to 106, just above the scroll view's top at 100.
    description_->ignoreContentAdaptWithSize(false);
    description_->setContentSize(engine::Size(300, 80));
    description_->setPosition(engine::Vec2(left, top - 34));
    addChild(description_);

    scroll_ = engine::ui::ScrollView::create();
    scroll_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    const engine::Size view(WIDTH - 40, HEIGHT - 170);
    scroll_->setContentSize(view);
    scroll_->setPosition(engine::Vec2(-view.width / 2, -HEIGHT / 2 + 20));
    addChild(scroll_);

    auto grid = GridLayout::create();
    if (raid) {
        for (const auto& drop : raid->drops) {
            auto tpl = TemplateLoader::findItemById(drop.tplid);
            // A drop without an item template gets no slot, so slots_ can be shorter than the
            // raid's drops.
            if (!tpl) continue;
            auto slot = ItemSlot::create();
            slot->displayItem(tpl);
            const int tplid = drop.tplid;
            // The id is captured by value because the loop variable is gone by the time of a tap.
            // The slot arrives as an argument; capturing it would make it own itself.
            slot->setClickHandler([tplid](ItemSlot* s) { raidui::openItemTip(s->shared_from_this(), tplid); });
            grid->addChild(slot);
            slots_.push_back(slot);
        }
    }
    // Integer division plus one: no drops give 1 row, seven give 3. Skipped drops are counted too,
    // so there are never too few rows for the slots.
    const int rows = static_cast<int>(raid ? raid->drops.size() : 0) / 3 + 1;
    grid->doLayout(rows, 3, 10, 10);
    const engine::Size g = grid->getContentSize();
    // The inner area is at least as tall as the view, which keeps a short grid at the top. A grid
    // 200 high in the 330 view is centred at y 230, so its upper edge meets 330.
    const engine::Size inner(view.width, std::max(view.height, g.height));
    scroll_->setInnerContainerSize(inner);
    grid->setPosition(inner.width / 2, inner.height - g.height / 2);
    scroll_->addChild(grid);
    return true;
}
