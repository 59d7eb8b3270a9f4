// Horoscope feature guide: its step table and the star-band step with its drag demonstration.

#include "ui/weaknovice/NoviceHoroscope.h"

#include "native/Bridge.h"

using namespace steps;

std::shared_ptr<NoviceHoroscope> NoviceHoroscope::create() {
    return makeStepGuide<NoviceHoroscope>(Novice::WeakNoviceType::HOLOSCOPE_OPEN);
}

namespace {

// Step 5: the star band around the first star, a drag demonstration from the second star to the first, and
// the wait for the bag to change, which ends the guide. Taps inside the band reach the star bag.
void pointStars(StepMachine& m) {
    auto& guide = static_cast<NoviceHoroscope&>(m.guide());
    m.moveToTop();
    engine::NodePtr first = m.find(node("NOVICE_HOROSCOPE_STAR_ITEM_0_0"));
    engine::NodePtr second = m.find(node("NOVICE_HOROSCOPE_STAR_ITEM_10_10"));
    if (!first || !second) {
        m.record("a star missing: ends", std::nullopt);
        m.finish();
        return;
    }
    // Each centre from the star's own size, in world coordinates.
    auto centre = [](const engine::NodePtr& star) {
        const engine::Size& s = star->getContentSize();
        return star->convertToWorldSpace(engine::Vec2(0, 0)) + engine::Vec2(s.width / 2, s.height / 2);
    };
    engine::Vec2 c1 = centre(first), c2 = centre(second);
    engine::Vec2 band = m.toGuide(c1);
    engine::Rect rect(band.x - 50, band.y - 80, 700, 200);
    m.addMask(rect);
    m.addBubble({Bubble::RIGHT_DOWN, "weaknovice_horoscope5"});
    engine::NodePtr drag = m.find(query(ScriptFunType::ARMY_CREATE_NOVICE_DRAG));
    if (!drag) {
        m.record("no drag demonstration: ends", std::nullopt);
        m.clean();
        m.finish();
        return;
    }
    guide.drag = drag;
    guide.addChild(drag);
    g_CppFun(ScriptFunType::ARMY_PLAY_NOVICE_DRAG, drag, c2.x, c2.y, c1.x, c1.y, false, 0);
    m.listen(Novice::evtHoroscopeBagUpdate, OnEvent::FINISH);
    m.setTouchEnable(true);
    m.record("NOVICE_HOROSCOPE_STAR_ITEM_0_0, NOVICE_HOROSCOPE_STAR_ITEM_10_10", rect);
}

} // namespace

// Steps 1 to 4 draw nothing on a missing target and take the next tap anywhere; the menu layer missing in
// step 1 does the same.
const Table& NoviceHoroscope::table() {
    static const Table t = {
        .guide = "NoviceHoroscope",
        .form = Form::MENU_LAYER,
        .order = MarkOrder::ARROW_THEN_RING,
        .parentGiven = true,
        .steps = {{.number = 1,
                   .method = "pointHoroscopeMenu",
                   .target = menuButtonInMenuLayer(FunctionOpenType::HOROSCOPE),
                   .missing = Missing::WAITS_FOR_ANY_TAP,
                   .ring = Ring::AROUND0,
                   .arrow = aboveAt(130),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_horoscope1"}},
                  {.number = 2,
                   .method = "pointItem0",
                   .delay = 0.5f,
                   .target = node("NOVICE_HOROSCOPE_ITEM0"),
                   .missing = Missing::WAITS_FOR_ANY_TAP,
                   .ring = Ring::AROUND0,
                   .arrow = aboveAt(130),
                   .bubble = {Bubble::RIGHT_UP, "weaknovice_horoscope2"},
                   .z = Z::MOVE_TO_TOP},
                  {.number = 3,
                   .method = "pointPick",
                   .delay = 0.5f,
                   .target = node("NOVICE_HOROSCOPE_PICK"),
                   .missing = Missing::WAITS_FOR_ANY_TAP,
                   .ring = Ring::AROUND0,
                   .arrow = arrowAt(ArrowDir::TOP,
                                    [](const Geo& g) { return engine::Vec2(g.x + g.w / 2, g.y - g.h / 2 - 100); }),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_horoscope3"},
                   .z = Z::MOVE_TO_TOP},
                  {.number = 4,
                   .method = "pointStarFortune",
                   .delay = 0.5f,
                   .target = node("NOVICE_HOROSCOPE_STAR_FORTUNE"),
                   .missing = Missing::WAITS_FOR_ANY_TAP,
                   .ring = Ring::AROUND0,
                   .arrow = aboveAt(180),
                   .bubble = {Bubble::LEFT_UP, "weaknovice_horoscope4"},
                   .z = Z::MOVE_TO_TOP},
                  {.number = 5,
                   .method = "noviceDrag",
                   .delay = 1.0f,
                   .target = node("NOVICE_HOROSCOPE_STAR_ITEM_0_0"),
                   .z = Z::MOVE_TO_TOP,
                   .tap = Tap::EVENT,
                   .draw = pointStars}},
    };
    return t;
}
