// Widgets whose hit test is their content rectangle promise the dispatcher to claim only inside it; each such
// kind claims exactly the touches it claims without the promise, over placed, turned, flipped, nested and
// clipped widgets. The slider, whose thumb may stand out of its bar, makes no promise.
#include "UiTestSupport.h"

#include <functional>

using namespace uitest;

namespace {

// The widget's own listener, a protected member, reached through a member pointer named in a subclass.
struct ListenerOf : Widget {
    static const TouchListenerPtr& get(const Widget& w) { return w.*(&ListenerOf::listener_); }
};

class WidgetTouchPromiseTest : public UiTest {
protected:
    // Whether each point's touch is claimed by the widget; every touch is cancelled again, so no click.
    std::vector<bool> claims(const WidgetPtr& w, const std::vector<Vec2>& points) {
        std::vector<bool> out;
        for (Vec2 p : points) {
            // Twice: the second touch, with nothing moved in between, meets the kept boxes.
            for (int round = 0; round < 2; ++round) {
                out.push_back(claimedBy(began(p), w));
                director()->touchCancelled(p);
            }
        }
        return out;
    }
};

TEST_F(WidgetTouchPromiseTest, KindsThatPromiseClaimWhatTheyClaimWithoutThePromise) {
    struct Kind {
        const char* what;
        std::function<WidgetPtr()> make;
    };
    const std::vector<Kind> kinds = {
        {"Widget", [] { return Widget::create(); }},
        {"Button", [] { return Button::create(writePng("n.png", 60, 30)); }},
        {"CheckBox", [] { return CheckBox::create(writePng("box.png", 30, 30), writePng("mark.png", 30, 30)); }},
        {"ImageView", [] { return ImageView::create(writePng("image.png", 60, 30)); }},
        {"Text", [] { return Text::create(); }},
        {"TextField", [] { return TextField::create(); }},
        {"Layout", [] { return Layout::create(); }},
        {"HBox", [] { return HBox::create(); }},
        {"VBox", [] { return VBox::create(); }},
        {"ScrollView", [] { return ScrollView::create(); }},
        {"ListView", [] { return ListView::create(); }},
        {"PageView", [] { return PageView::create(); }},
    };
    struct Shape {
        const char* what;
        Vec2 position;
        float scaleX, scaleY, rotation;
        float parentScale, parentRotation;
        bool clipped; // inside a clipping layout that covers its left half (x 40 to 100 on screen)
    };
    const std::vector<Shape> shapes = {
        {"placed", {200, 150}, 1, 1, 0, 1, 0, false},
        {"scaled and turned", {300, 200}, 1.5f, 0.8f, 30, 1, 0, false},
        {"flipped", {200, 100}, -1, 1, 0, 1, 0, false},
        {"in a scaled, turned parent", {40, 20}, 1, 1, 0, 2, -45, false},
        {"half clipped", {100, 100}, 1, 1, 0, 1, 0, true},
    };
    for (const Kind& kind : kinds) {
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(std::string(kind.what) + ", " + shape.what);
            auto parent = Layout::create();
            parent->setAnchorPoint({0, 0});
            parent->setContentSize(shape.clipped ? Size(60, 200) : Size(100, 200));
            parent->setClippingEnabled(shape.clipped);
            parent->setPosition(shape.clipped ? Vec2(40, 0) : Vec2(300, 300));
            parent->setScale(shape.parentScale);
            parent->setRotation(shape.parentRotation);
            scene->addChild(parent);
            WidgetPtr w = kind.make();
            w->ignoreContentAdaptWithSize(false);
            w->setContentSize({60, 30});
            w->setPosition(shape.clipped ? shape.position - Vec2(40, 0) : shape.position);
            w->setScaleX(shape.scaleX);
            w->setScaleY(shape.scaleY);
            w->setRotation(shape.rotation);
            w->setTouchEnabled(true);
            parent->addChild(w);
            const TouchListenerPtr& listener = ListenerOf::get(*w);
            ASSERT_TRUE(listener);
            EXPECT_TRUE(listener->isClaimsOnlyInside());
            // Points on, just off and well off each edge and corner, and inside.
            std::vector<Vec2> points;
            for (float x : {-5.f, -1e-3f, 0.f, 30.f, 60.f, 60.001f, 65.f})
                for (float y : {-5.f, -1e-3f, 0.f, 15.f, 30.f, 30.001f, 35.f})
                    points.push_back(w->convertToWorldSpace({x, y}));
            const std::vector<bool> promised = claims(w, points);
            listener->setClaimsOnlyInside(false);
            const std::vector<bool> plain = claims(w, points);
            listener->setClaimsOnlyInside(true);
            EXPECT_EQ(promised, plain);
            EXPECT_NE(std::count(plain.begin(), plain.end(), true), 0);
            EXPECT_NE(std::count(plain.begin(), plain.end(), false), 0);
            parent->removeFromParent();
        }
    }
}

TEST_F(WidgetTouchPromiseTest, TheSliderMakesNoPromise) {
    auto s = Slider::create(writePng("bar.png", 200, 20), writePng("thumb.png", 20, 40));
    s->setPosition(200, 100);
    s->setTouchEnabled(true);
    scene->addChild(s);
    EXPECT_FALSE(ListenerOf::get(*s)->isClaimsOnlyInside());
    // The thumb stands out of the bar, and a touch on it there is the slider's.
    const Vec2 thumbTop = s->getThumbPosition() + Vec2(0, 15);
    ASSERT_GT(thumbTop.y, s->getContentSize().height);
    const Vec2 p = s->convertToWorldSpace(thumbTop);
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(claimedBy(began(p), s));
        director()->touchCancelled(p);
    }
}

} // namespace
