// The chest picker of a cleared raid: one cell per clear chest (owner, what an opened chest held, its
// number), a claim by tapping a closed box without scrolling, and the countdown to the next refresh. Built
// once from the chest list held at opening; later lists re-apply to the existing cells.
#pragma once

#include "dal/GVE.h"
#include "ui/BaseWindow.h"
#include "ui/ItemSlot.h"
#include "ui/ScrollBar.h"

#include "engine/Label.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <functional>
#include <memory>
#include <vector>

// One chest: background, owner's name, the item of an opened chest, the box image and the chest's number.
class ChestItem : public engine::Node {
public:
    static constexpr const char* BG_FRAME = "ui/gve/box_bg.png";
    static constexpr const char* CLOSED_FRAME = "ui/gve/box.png";
    static constexpr const char* OPEN_FRAME = "ui/gve/box_open.png";
    static constexpr const char* NUMBER_FONT = "ui/chars/building_level_num.png";
    static constexpr float NAME_WIDTH = 120;
    static constexpr float NAME_FONT_SIZE = 18;

    // `onClaim` runs with the cell when a tap on its closed box ends without the view having scrolled;
    // `percent` reads the scroll bar's position.
    static std::shared_ptr<ChestItem> create(const gve::chestInfo& entry, int index,
                                             std::function<void(ChestItem&)> onClaim, std::function<int()> percent);
    bool init(const gve::chestInfo& entry, int index, std::function<void(ChestItem&)> onClaim,
              std::function<int()> percent);

    // The owner's name and the box state of the entry.
    void upBoxState(const gve::chestInfo& entry);
    // Open: the opened image, not touchable, the first drop's item shown (when its template exists). Closed:
    // the closed image, touchable without swallowing.
    void setOpened(bool open, const gve::chestInfo& entry);

    gve::chestInfo boxInfo;
    int boxIdx = 0;

    const engine::ui::TextPtr& getOwnerLabel() const { return owner_; }
    const ItemSlotPtr& getSlot() const { return slot_; }
    const engine::ui::ImageViewPtr& getBox() const { return box_; }
    const engine::LabelPtr& getNumberLabel() const { return number_; }

protected:
    ChestItem() = default;
    friend class engine::Node;

    engine::ui::TextPtr owner_;
    ItemSlotPtr slot_;
    engine::ui::ImageViewPtr box_;
    engine::LabelPtr number_;
    std::function<void(ChestItem&)> onClaim_;
    std::function<int()> percent_;
    int percentAtBegan_ = 0;
};
using ChestItemPtr = std::shared_ptr<ChestItem>;

class ChestWindow;
using ChestWindowPtr = std::shared_ptr<ChestWindow>;

class ChestWindow : public BaseWindow {
public:
    static constexpr float VIEW_HEIGHT = 280;
    static constexpr float TOAST_SECONDS = 2;

    // Loads the raid's asset rule, then opens a picker of the held chest list on the running scene.
    static void open();
    static ChestWindowPtr create();
    bool init() override;
    void onExit() override;

    // Re-applies the held chest list to the cells, position by position.
    void upChest();
    void updateTime();

    std::vector<ChestItemPtr> chestList;
    ScrollBarPtr svBar;

    const engine::ui::TextPtr& getCountdownLabel() const { return countdown_; }
    const engine::ui::ScrollViewPtr& getScrollView() const { return scroll_; }

protected:
    ChestWindow() = default;
    friend class engine::Node;

    void _claim(ChestItem& cell);

    engine::ui::TextPtr countdown_;
    engine::ui::ScrollViewPtr scroll_;
    engine::ScheduleId tick_ = 0;
};
