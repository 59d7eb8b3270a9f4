// Text field: the length limit counts characters, password mode never shows or logs the text, the
// placeholder, keyboard attachment by tap (one field at a time) and the return key.
#include "UiTestSupport.h"

using namespace uitest;

namespace {

class TextFieldTest : public UiTest {
protected:
    // Hands out a field whose events land in the fixture's log. Two fields share that log, so it
    // shows the order of events across both but not which field sent them.
    TextFieldPtr field(const std::string& placeholder = "name") {
        auto f = TextField::create(placeholder, "fonts/Marker Felt.ttf", 20);
        f->addEventListener([this](Widget*, TextField::EventType t) {
            // Indexed by the event's integer value, so the words must keep the order of the
            // EventType enumerators.
            static const char* names[] = {"attach", "detach", "insert", "delete"};
            log.push_back(names[int(t)]);
        });
        return f;
    }
};

TEST_F(TextFieldTest, LengthLimitCountsCharacters) {
    auto f = field();
    f->setMaxLengthEnabled(true);
    f->setMaxLength(5);
    f->setString("abcdefgh");
    EXPECT_EQ(f->getString(), "abcde");

    f->setString("");
    f->insertText("名字"); // 2 characters, 6 bytes
    // Two of the five places are taken, so ä, b and c fit and "de" is dropped. Counted in bytes,
    // the six already there would have left no room.
    f->insertText("äbcde");
    EXPECT_EQ(f->getString(), "名字äbc");
    EXPECT_EQ(f->getStringLength(), 5u);
    log.clear();
    f->insertText("x"); // full: nothing inserted, no event
    EXPECT_EQ(f->getString(), "名字äbc");
    EXPECT_TRUE(log.empty());

    // Takes off c, b and then ä, which is two bytes in UTF-8 but goes in one step with one event.
    f->deleteBackward();
    f->deleteBackward();
    f->deleteBackward();
    EXPECT_EQ(f->getString(), "名字");
    EXPECT_EQ(log, (std::vector<std::string>{"delete", "delete", "delete"}));

    // Without the limit switched on, a length alone limits nothing.
    auto g = field();
    g->setMaxLength(2);
    g->insertText("abc");
    EXPECT_EQ(g->getString(), "abc");
}

TEST_F(TextFieldTest, PasswordIsNeverShownOrLogged) {
    // Capture starts before the field exists, so lines written while it is created and filled are
    // searched too.
    Log::startCapture();
    auto f = field("password");
    f->setPasswordEnabled(true);
    scene->addChild(f);
    f->insertText("hunter2");
    // Two bytes but one character: 7 + 1 gives eight mask signs.
    f->insertText("é");
    EXPECT_EQ(f->getString(), "hunter2é");
    EXPECT_EQ(f->getVirtualRenderer()->getString(), "********");
    // Only the first character of the style text masks, and the text already shown is masked anew.
    f->setPasswordStyleText("●x");
    EXPECT_EQ(f->getVirtualRenderer()->getString(), "●●●●●●●●");
    f->deleteBackward();
    EXPECT_EQ(f->getVirtualRenderer()->getString(), "●●●●●●●");
    EXPECT_EQ(f->getDescription().find("hunter"), std::string::npos);
    // SetUp switched rendering off; one drawn frame brings any lines logged while drawing into the
    // search below.
    director()->setRenderEnabled(true);
    director()->stepFrame();
    f->removeFromParent();
    for (const auto& line : Log::captured()) EXPECT_EQ(line.find("hunter"), std::string::npos) << line;
    Log::stopCapture();
}

TEST_F(TextFieldTest, PlaceholderWhileEmpty) {
    auto f = field("输入名字");
    EXPECT_EQ(f->getVirtualRenderer()->getString(), "输入名字");
    f->setString("Ann");
    EXPECT_EQ(f->getVirtualRenderer()->getString(), "Ann");
    EXPECT_EQ(f->getContentSize(), f->getVirtualRenderer()->getContentSize());
    f->setString("");
    EXPECT_EQ(f->getVirtualRenderer()->getString(), "输入名字");
}

TEST_F(TextFieldTest, TapAttachesOneFieldAtATimeAndReturnDetaches) {
    auto a = field("a"), b = field("b");
    for (auto& f : {a, b}) {
        // A fixed size keeps the touch area independent of the one-letter text, and 200 points
        // between the fields keep the two areas apart.
        f->ignoreContentAdaptWithSize(false);
        f->setContentSize(Size(200, 40));
    }
    a->setPosition(200, 100);
    b->setPosition(200, 300);
    scene->addChild(a);
    scene->addChild(b);
    director()->tap({200, 100});
    EXPECT_TRUE(a->isAttachedWithIME());
    EXPECT_EQ(TextField::getAttachedField(), a);
    director()->tap({200, 300});
    EXPECT_FALSE(a->isAttachedWithIME());
    EXPECT_TRUE(b->isAttachedWithIME());
    // The old field detaches before the new one attaches.
    EXPECT_EQ(log, (std::vector<std::string>{"attach", "detach", "attach"}));

    log.clear();
    // The line break acts as the return key: the text before it is inserted, the field detaches,
    // and the rest is discarded.
    TextField::getAttachedField()->insertText("ok\nignored");
    EXPECT_EQ(b->getString(), "ok");
    EXPECT_FALSE(b->isAttachedWithIME());
    EXPECT_EQ(log, (std::vector<std::string>{"insert", "detach"}));
    EXPECT_EQ(TextField::getAttachedField(), nullptr);
}

TEST_F(TextFieldTest, BackgroundStretchedToTheFieldSize) {
    auto f = field();
    // Set before the size on purpose: the stretched sprite must follow the later setContentSize.
    f->setBackgroundImage(writePng("input_bg.png", 120, 30));
    f->ignoreContentAdaptWithSize(false);
    f->setContentSize(Size(240, 44));
    EXPECT_EQ(f->getBackgroundImage().getScale9Sprite()->getPreferredSize(), Size(240, 44));
    EXPECT_EQ(f->getVirtualRenderer()->getDimensions(), Size(240, 44));
    f->setTextHorizontalAlignment(TextHAlignment::LEFT);
    EXPECT_EQ(f->getVirtualRenderer()->getHorizontalAlignment(), TextHAlignment::LEFT);
    // With PLIST the name is looked up among the sprite frames, where this test added none, so the
    // call throws.
    EXPECT_THROW(f->setBackgroundImage("missing_bg.png", TextureResType::PLIST), EngineError);
}

} // namespace
