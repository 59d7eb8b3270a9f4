// Button: images from files and frames, sizing with and without 9-slices, the title, and its touch rules
// (tap, release off the button, disabled and dim buttons, swallowing, hidden ancestors).
#include "UiTestSupport.h"

using namespace uitest;

namespace {

// Drives Button with simulated touches and checks which image it shows, how large it is and where
// its title sits. Touch tests place a button, add it to the scene, record its events into the
// shared log, send touches, and then compare the log and the claim result. Image tests compare
// getShownRenderer() with the renderer of a particular image, so they check identity rather than
// pixels. Size tests change images, title or 9-slicing and read the content size after each step.
class ButtonTest : public UiTest {};

//  scene
//  └── button 100x40 centred at (200, 200)    -> rectangle (150,180)-(250,220)
TEST_F(ButtonTest, TapAndReleaseOffTheButton) {
    auto b = Button::create(writePng("n.png", 100, 40), writePng("p.png", 100, 40));
    b->setPosition(200, 200);
    scene->addChild(b);
    record(b, "b");

    // Edges count as inside.
    auto r = began({150, 180});
    EXPECT_TRUE(claimedBy(r, b));
    EXPECT_TRUE(r.swallowed);
    EXPECT_TRUE(b->isHighlighted());
    // The release lands on the corner opposite the press, still inside, so the click follows the
    // ended event.
    ended({250, 220});
    EXPECT_EQ(log, (std::vector<std::string>{"b.began", "b.ended", "b.click"}));

    log.clear();
    began({200, 200});
    // x = 300 is past the right edge at 250. The highlight drops, but the button keeps the touch,
    // and the release reports canceled with no click.
    moved({300, 200});
    EXPECT_FALSE(b->isHighlighted());
    ended({300, 200});
    EXPECT_EQ(log, (std::vector<std::string>{"b.began", "b.moved", "b.canceled"}));

    log.clear();
    // One unit past the right edge is outside. As the button did not claim the touch, it does not
    // hear the release either.
    EXPECT_FALSE(claimedBy(began({251, 200}), b));
    ended({251, 200});
    EXPECT_TRUE(log.empty());
}

TEST_F(ButtonTest, PressedLookWhileTouched) {
    auto b = Button::create(writePng("n.png", 100, 40), writePng("p.png", 100, 40));
    b->setPosition(200, 200);
    scene->addChild(b);
    EXPECT_EQ(b->getShownRenderer(), b->getNormalImage().getRenderer());
    began({200, 200});
    EXPECT_EQ(b->getShownRenderer(), b->getPressedImage().getRenderer());
    ended({200, 200});
    EXPECT_EQ(b->getShownRenderer(), b->getNormalImage().getRenderer());
}

// Disabled, dim and touch-disabled buttons take no touch; the touch reaches the listener beneath.
TEST_F(ButtonTest, DisabledButtonsTakeNoTouch) {
    // The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        const char* what;
        void (*apply)(Button&);
    };
    const Case cases[] = {
        {"disabled", [](Button& b) { b.setEnabled(false); }},
        {"not bright", [](Button& b) { b.setBright(false); }},
        {"touch off", [](Button& b) { b.setTouchEnabled(false); }},
        {"hidden parent", [](Button& b) { b.getParent()->setVisible(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The button gets a parent of its own, so the hidden-parent case can hide it without
        // hiding the node beneath.
        auto holder = Node::create();
        scene->addChild(holder);
        auto beneath = Node::create();
        // z -1 draws this node before the holder, so its listener is asked after the button's.
        scene->addChild(beneath, -1);
        auto listener = EventListenerTouchOneByOne::create();
        bool reached = false;
        // The assignment is also the return value: it notes the touch and claims it.
        listener->onTouchBegan = [&](Touch*) { return reached = true; };
        director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, beneath.get());

        auto b = Button::create(writePng("n.png", 100, 40), "", writePng("d.png", 100, 40));
        b->setPosition(200, 200);
        holder->addChild(b);
        log.clear();
        record(b, "b");
        // Applied only once the button is in the holder, since one case calls getParent().
        c.apply(*b);
        auto r = began({200, 200});
        ended({200, 200});
        EXPECT_FALSE(claimedBy(r, b));
        EXPECT_TRUE(reached);
        EXPECT_TRUE(log.empty());
        holder->removeFromParent();
        // Removal with clean-up also drops the listener, which refers to this round's reached
        // variable and must not outlive it.
        beneath->removeFromParent();
    }
}

TEST_F(ButtonTest, DisabledLookShowsTheDisabledImageOrTheNormalOne) {
    auto withDisabled = Button::create(writePng("n.png", 100, 40), "", writePng("d.png", 100, 40));
    withDisabled->setBright(false);
    EXPECT_EQ(withDisabled->getShownRenderer(), withDisabled->getDisabledImage().getRenderer());
    withDisabled->setBright(true);
    EXPECT_EQ(withDisabled->getShownRenderer(), withDisabled->getNormalImage().getRenderer());

    auto without = Button::create(writePng("n.png", 100, 40));
    // With no disabled image loaded, the button falls back to the normal one instead of showing
    // nothing.
    without->setEnabled(false);
    EXPECT_EQ(without->getShownRenderer(), without->getNormalImage().getRenderer());
}

TEST_F(ButtonTest, NonSwallowingButtonLetsTheTouchGoOn) {
    auto beneath = Node::create();
    // Added before the button at the same z, so the button, drawn later, is asked first.
    scene->addChild(beneath);
    auto listener = EventListenerTouchOneByOne::create();
    int reached = 0;
    listener->onTouchBegan = [&](Touch*) { return ++reached, true; };
    director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, beneath.get());
    auto b = Button::create(writePng("n.png", 100, 40));
    b->setPosition(200, 200);
    scene->addChild(b);
    record(b, "b");

    began({200, 200});
    ended({200, 200});
    // Swallowing is on by default: the touch stops at the button.
    EXPECT_EQ(reached, 0);

    b->setSwallowTouches(false);
    auto r = began({200, 200});
    ended({200, 200});
    EXPECT_EQ(reached, 1);
    // Both listeners claim this touch; letting it go on costs the button neither its claim nor its
    // click.
    EXPECT_TRUE(claimedBy(r, b));
    EXPECT_EQ(log.back(), "b.click");
}

TEST_F(ButtonTest, ImagesFromFramesAndFiles) {
    addFrame("ui/close_n.png", 60, 50);
    addFrame("ui/close_p.png", 60, 50);
    // PLIST makes the names refer to registered frames instead of files on disk.
    auto framed = Button::create("ui/close_n.png", "ui/close_p.png", "", TextureResType::PLIST);
    EXPECT_EQ(framed->getContentSize(), Size(60, 50));
    EXPECT_TRUE(framed->getPressedImage().isLoaded());
    EXPECT_FALSE(framed->getDisabledImage().isLoaded());

    // A missing image is an error naming it; the button stays usable.
    auto b = Button::create();
    EXPECT_THROW(b->loadTextureNormal("ui/none.png", TextureResType::PLIST), EngineError);
    // A failed load must leave the image unloaded, not half set.
    EXPECT_FALSE(b->getNormalImage().isLoaded());
    EXPECT_THROW(b->loadTextureNormal("/no/such/file.png"), EngineError);
}

// Factory-style button: scale9 on keeps the image size until the size is set; the title is centred and a
// later title change does not resize it.
TEST_F(ButtonTest, NineSliceSizeAndTitle) {
    auto b = Button::create(writePng("n.png", 130, 60), writePng("p.png", 130, 60), writePng("d.png", 130, 60));
    b->setTitleFontName("fonts/Arial.ttf");
    b->setTitleFontSize(20);
    b->setTitleText("Confirm");
    b->setTitleColor({255, 226, 110});
    b->setScale9Enabled(true);
    // Across the 130-wide image the insets give 40, 50 and 40; down its 60 rows, 20, 20 and 20.
    b->setCapInsets(Rect(40, 20, 50, 20));
    EXPECT_EQ(b->getContentSize(), Size(130, 60));
    EXPECT_EQ(b->getTitleText(), "Confirm");
    EXPECT_EQ(b->getTitleFontSize(), 20.f);
    EXPECT_EQ(b->getTitleColor(), (Color3B{255, 226, 110}));
    Size title = b->getTitleRendererSize();
    // The title's size depends on the font, so only lower bounds are checked here and later sizes
    // are computed from it.
    EXPECT_GT(title.width, 20.f);
    EXPECT_GT(title.height, 10.f);
    // Half of 130x60, the centre of the button.
    EXPECT_EQ(b->getTitleRenderer()->getPosition(), Vec2(65, 30));

    b->setContentSize(Size(title.width + 80, title.height + 34));
    EXPECT_EQ(b->getContentSize(), Size(title.width + 80, title.height + 34));
    // The size must reach the 9-slice sprite as its preferred size, so that it is redrawn to fit
    // instead of being scaled.
    EXPECT_EQ(b->getNormalImage().getScale9Sprite()->getPreferredSize(), b->getContentSize());
    EXPECT_EQ(b->getShownRenderer(), b->getNormalImage().getScale9Sprite().get());
    EXPECT_EQ(b->getNormalImage().getScale9Sprite()->getCapInsets(), Rect(40, 20, 50, 20));

    Size before = b->getContentSize();
    b->setTitleText("A much longer title than before");
    EXPECT_EQ(b->getContentSize(), before);
}

TEST_F(ButtonTest, SizeFollowsTheImageUntilAdaptIsOff) {
    auto b = Button::create(writePng("n.png", 100, 40));
    // While the size follows the image, this call has no visible effect, but the requested size is
    // remembered: turning adaptation off below brings back 300x300 without another call.
    b->setContentSize(Size(300, 300));
    EXPECT_EQ(b->getContentSize(), Size(100, 40));
    b->ignoreContentAdaptWithSize(false);
    EXPECT_EQ(b->getContentSize(), Size(300, 300));
    // A plain sprite is stretched to fit: 300 / 100 = 3 across and 300 / 40 = 7.5 down.
    EXPECT_FLOAT_EQ(b->getNormalImage().getSprite()->getScaleX(), 3.f);
    EXPECT_FLOAT_EQ(b->getNormalImage().getSprite()->getScaleY(), 7.5f);

    // Without images the size follows the title; with 9-slicing it is set by hand (the help link).
    auto link = Button::create();
    link->setTitleText("?Guide");
    EXPECT_EQ(link->getContentSize(), link->getTitleRendererSize());
    // With 9-slicing on, a size set by hand holds even though no image is loaded, and the title
    // moves to its centre.
    link->setScale9Enabled(true);
    Size t = link->getTitleRendererSize();
    link->setContentSize(Size(t.width + 10, t.height + 5));
    EXPECT_EQ(link->getContentSize(), Size(t.width + 10, t.height + 5));
    EXPECT_EQ(link->getTitleRenderer()->getPosition(), Vec2((t.width + 10) / 2, (t.height + 5) / 2));
}

TEST_F(ButtonTest, NormalImageReplacedAndRestored) {
    addFrame("server_n.png", 100, 40);
    addFrame("server_p.png", 120, 50);
    auto b = Button::create("server_n.png", "server_p.png", "", TextureResType::PLIST);
    // The pressed frame stands in as the normal image. Its different size, 120x50 against 100x40,
    // shows that the button resizes with each replacement.
    b->loadTextureNormal("server_p.png", TextureResType::PLIST);
    EXPECT_EQ(b->getNormalImage().getName(), "server_p.png");
    EXPECT_EQ(b->getContentSize(), Size(120, 50));
    b->loadTextureNormal("server_n.png", TextureResType::PLIST);
    EXPECT_EQ(b->getNormalImage().getName(), "server_n.png");
    EXPECT_EQ(b->getContentSize(), Size(100, 40));
    // The shown renderer must be the current normal image's, not one left from before the swaps.
    EXPECT_EQ(b->getShownRenderer(), b->getNormalImage().getRenderer());
}

// A button removed with clean-up and added again takes touches again.
TEST_F(ButtonTest, TouchesAgainAfterCleanupAndReAdd) {
    auto b = Button::create(writePng("n.png", 100, 40));
    b->setPosition(200, 200);
    scene->addChild(b);
    // Clean-up takes the button's listener away, while b keeps the button itself alive.
    b->removeFromParent();
    EXPECT_TRUE(began({200, 200}).claimedBy.empty());
    ended({200, 200});
    // Adding it back must be enough to hear touches again; the test makes no other call to enable
    // them.
    scene->addChild(b);
    record(b, "b");
    began({200, 200});
    ended({200, 200});
    EXPECT_EQ(log.back(), "b.click");
}

} // namespace
