// The guide-request dispatcher: the native game's guide requests (a guide type and an opaque message) start
// the feature guide of that type or a function-open card on the main scene layer, and the guide's or card's
// end sends the finish report (bridge id 44) with the message kept in the one slot, the latest request's.
// The finish-report handler is attached, bound to the guide or card, before show(), so a guide that ends
// inside show() is reported before onCreateWeakNovice returns. Types without a branch start nothing and get
// no report; CHARACTER_CHANGE starts its guide without a handler. A guide type whose class is not registered
// in GuideSeams yet writes one log line and is reported at once, so the native queue moves on.
#pragma once

#include "dal/Novice.h"
#include "native/BridgeValue.h"
#include "native/ScriptFunType.h"

#include <optional>

class WeakNoviceMessage {
public:
    enum class Branch { NOTHING, GUIDE, GUIDE_WITHOUT_REPORT, CARD };
    struct Row {
        Branch branch = Branch::NOTHING;
        const char* guideClass = ""; // GUIDE, GUIDE_WITHOUT_REPORT
        FunctionOpenType card{};     // CARD
    };
    // The dispatch row of a guide type value; NOTHING for values without a row.
    static Row rowOf(int type);

    static void onCreateWeakNovice(int type, const native::BridgeValue& msg);

    // The message of the latest request; none before the first.
    static inline std::optional<native::BridgeValue> msg;

    static constexpr const char* SCRATCH_BUTTON = "NOVICE_HELPER_WINDOW_SCRATCH_BTN";

private:
    static void _sendFinish();
};
