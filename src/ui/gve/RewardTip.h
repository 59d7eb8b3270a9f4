// The reward tip of the guild raid panel: the current raid's reward box (name and description) and its
// drops as item slots in a scrolling grid; a tap on a slot opens the native item tip.
#pragma once

#include "ui/BaseWindow.h"
#include "ui/ItemSlot.h"

#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <memory>
#include <vector>

class RewardTip;
using RewardTipPtr = std::shared_ptr<RewardTip>;

class RewardTip : public BaseWindow {
public:
    static constexpr float WIDTH = 400, HEIGHT = 500;
    static constexpr const char* BACKGROUND = "ui/common/tipinfo.png";

    // Adds a new tip to the running scene (the panel's asset rule is already loaded); `id` is not used.
    static void open(int id);
    static RewardTipPtr create();
    bool init() override;

    const std::vector<ItemSlotPtr>& getSlots() const { return slots_; }
    const engine::ui::TextPtr& getNameLabel() const { return name_; }
    const engine::ui::TextPtr& getDescriptionLabel() const { return description_; }

protected:
    RewardTip() = default;
    friend class engine::Node;

    std::vector<ItemSlotPtr> slots_;
    engine::ui::TextPtr name_, description_;
    engine::ui::ScrollViewPtr scroll_;
};
