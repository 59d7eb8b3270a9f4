// Base window: the presets and what a copy of them may change, the title and close button placement, the
// overridable lifecycle operations in order, and the modal touch rule.
//
//   running scene
//   ├── beneath     full-window control that counts touches (z -100)
//   └── window      BaseWindow centred on the screen, origin at its centre
//        ├── background
//        ├── title       (when the preset has one)
//        └── close button, a quarter past the top right corner
//
// Probe points: "outside" (window corner of the screen), "inside" (window centre), "on_close".
#include "ui/BaseWindow.h"

#include "UiFixture.h"

#include "engine/Log.h"

namespace {

using uitest::UiFixture;
using BaseWindowTest = UiFixture;

TEST_F(BaseWindowTest, PresetsAndCopiesGiveTheirSizesTitlesAndCloseButtons) {
    struct Case {
        const char* name;
        WindowParam param;
        engine::Size size;
        bool title;
    };
    WindowParam titled = BaseWindow::PARAM_LITE;
    titled.title = "Guild Raid";
    WindowParam sized = BaseWindow::PARAM_SMALL;
    sized.width = 840;
    sized.height = 590;
    WindowParam half = BaseWindow::PARAM_SMALL;
    half.width = 0;
    half.height = 590;
    WindowParam liteSized = BaseWindow::PARAM_LITE;
    liteSized.width = 300;
    liteSized.height = 200;
    const Case cases[] = {
        {"lite", BaseWindow::PARAM_LITE, {720, 500}, false}, {"lite titled", titled, {720, 500}, true},
        {"small 840x590", sized, {840, 590}, false},         {"small width 0", half, {800, 500}, false},
        {"lite with a size", liteSized, {720, 500}, false},  {"big", BaseWindow::PARAM_BIG, {900, 600}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = BaseWindow::create(c.param);
        EXPECT_EQ(w->getContentSize(), c.size);
        EXPECT_EQ(w->getBackground()->getContentSize(), c.size);
        EXPECT_EQ(w->getPosition(), centre());
        EXPECT_EQ(w->getTitleLabel() != nullptr, c.title);
        if (c.title) {
            EXPECT_EQ(w->getTitleLabel()->getString(), "Guild Raid");
            EXPECT_EQ(w->getTitleLabel()->getPosition(), engine::Vec2(0, c.size.height / 2 - 40));
        }
        EXPECT_EQ(w->getCloseButton(), nullptr) << "added when the window enters the scene";
        scene->addChild(w);
        auto close = w->getCloseButton();
        ASSERT_NE(close, nullptr);
        const engine::Size b = close->getNormalTextureSize();
        const float top = c.param.closeBtTop;
        EXPECT_EQ(close->getPosition(),
                  engine::Vec2(c.size.width / 2 - b.width / 4, c.size.height / 2 - b.height / 4 + top));
        w->close();
        EXPECT_EQ(w->getParent(), nullptr);
    }
    // The presets themselves never change.
    EXPECT_FALSE(BaseWindow::PARAM_LITE.title->size());
    EXPECT_EQ(BaseWindow::PARAM_SMALL.width, 0);
    EXPECT_EQ(BaseWindow::PARAM_LITE.closeBtTop, -20);
}

// A window kind that records its overridable operations.
class RecordingWindow : public BaseWindow {
public:
    static std::shared_ptr<RecordingWindow> create(std::vector<std::string>* log) {
        auto w = createNode<RecordingWindow>(BaseWindow::PARAM_LITE);
        w->log_ = log;
        return w;
    }
    void onEnter() override {
        BaseWindow::onEnter();
        log_->push_back("onEnter");
    }
    void onEnterTransitionFinish() override {
        BaseWindow::onEnterTransitionFinish();
        log_->push_back("onEnterTransitionFinish");
    }
    void onExitTransitionStart() override {
        BaseWindow::onExitTransitionStart();
        log_->push_back("onExitTransitionStart");
    }
    void onExit() override {
        BaseWindow::onExit();
        log_->push_back("onExit");
    }
    void onCleanup() override {
        BaseWindow::onCleanup();
        log_->push_back("onCleanup");
    }
    void close() override {
        log_->push_back("close");
        BaseWindow::close();
    }

protected:
    RecordingWindow() = default;
    friend class engine::Node;
    std::vector<std::string>* log_ = nullptr;
};

TEST_F(BaseWindowTest, LifecycleOperationsRunInOrderAndTheCloseButtonCallsClose) {
    std::vector<std::string> log;
    auto w = RecordingWindow::create(&log);
    scene->addChild(w);
    EXPECT_EQ(log, (std::vector<std::string>{"onEnter", "onEnterTransitionFinish"}));
    EXPECT_TRUE(logged("BaseWindow:onEnter"));

    log.clear();
    tap(world(w->getCloseButton(), {30, 30}));
    EXPECT_EQ(log, (std::vector<std::string>{"close", "onExitTransitionStart", "onExit", "onCleanup"}));
    EXPECT_EQ(w->getParent(), nullptr);

    // The scene's own exit reaches an open window too.
    log.clear();
    auto v = RecordingWindow::create(&log);
    scene->addChild(v);
    log.clear();
    director->replaceScene(engine::Scene::create());
    director->stepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"onExitTransitionStart", "onExit", "onCleanup"}));
}

TEST_F(BaseWindowTest, NothingBeneathGetsATouchWhileTheWindowIsShown) {
    auto w = BaseWindow::create(BaseWindow::PARAM_LITE);
    scene->addChild(w);
    const engine::Vec2 outside(5, 5), inside = centre();
    for (auto p : {outside, inside}) {
        auto r = tap(p);
        EXPECT_TRUE(r.swallowed);
    }
    EXPECT_EQ(beneathTouches, 0);
    EXPECT_EQ(w->getParent(), scene.get());

    tap(world(w->getCloseButton(), {30, 30}));
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_EQ(beneathTouches, 0) << "the close tap is the button's";
    tap(outside);
    EXPECT_EQ(beneathTouches, 1);
}

} // namespace
