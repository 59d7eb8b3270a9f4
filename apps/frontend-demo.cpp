// frontend-demo: the layer's developer front end, run the way a developer runs it. The layer is hosted in the
// simulated native game and opens its own connection to the simulated front server (TCP, with the area list
// over HTTP); the login scene is made the running scene and a user, on injected touches and typed text and a
// driven clock, opens the area picker, picks an area, is refused for a short user name, logs in, drags the
// main city to both ends and taps the council, and then sees the login scene again with the name kept.
// It writes a PNG at each step, a log (layer, game and server lines and the driver's trace) and checks that
// neither the log nor the user-defaults file holds the password.
//
//   frontend-demo [--out DIR]        (writes DIR/frontend/)
//
// The password typed is read from FRONTEND_DEMO_PASSWORD (a development default otherwise); it is never printed.
#include "Main.h"
#include "dal/ServerListLoader.h"
#include "dal/TemplateDbBuilder.h"
#include "scene/mian/MainScene.h"
#include "scene/welcome/AreaItem.h"
#include "scene/welcome/SelectAreaWindow.h"
#include "scene/welcome/WelcomeScene.h"
#include "ui/Alert.h"

#include "driver/Driver.h"
#include "native/Configure.h"
#include "server/FrontServerSim.h"
#include "sim/NativeGame.h"
#include "sim/net/NetService.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Three groups: five areas, one, none.
const char* kAreaList = R"(<?xml version="1.0" encoding="UTF-8"?>
<arealist>
  <group id="1" name="Dawn" sort="1">
    <area id="1" n="Amber"/><area id="2" n="Birch"/><area id="3" n="Cedar"/><area id="4" n="Dune"/><area id="5" n="Ember"/>
  </group>
  <group id="2" name="Dusk" sort="2"><area id="6" n="Frost"/></group>
  <group id="3" name="Far" sort="3"/>
</arealist>)";

// The bound in frames for waits on the network, passed on by waitNet. Waits for a toast to expire
// depend on the driven clock alone and use a much smaller bound of 400.
constexpr int kNetworkFrameBound = 6000;

// Depth first, a node before its children and the children in their list order; nodesOf and textOf
// both take their result order from this. The node must not be null, and a visit must leave the
// tree unchanged, since the parents' child lists are still being iterated.
void walk(const engine::NodePtr& node, const std::function<void(const engine::NodePtr&)>& visit) {
    visit(node);
    for (const auto& child : node->getChildren()) walk(child, visit);
}

// The root itself can be among the results, and classes derived from T count as T. The shared
// pointers keep the nodes alive after the scene drops them, so an empty result, not a dead
// pointer, shows that a window has closed.
template <class T> std::vector<std::shared_ptr<T>> nodesOf(const engine::NodePtr& root) {
    std::vector<std::shared_ptr<T>> found;
    walk(root, [&](const engine::NodePtr& n) {
        if (auto t = std::dynamic_pointer_cast<T>(n)) found.push_back(t);
    });
    return found;
}

// Joins the text of the labels under the node in walk order with no separator, so a message split
// over several labels still compares as one string.
std::string textOf(const engine::NodePtr& node) {
    std::string text;
    walk(node, [&](const engine::NodePtr& n) {
        if (auto* label = dynamic_cast<engine::Label*>(n.get())) text += label->getString();
    });
    return text;
}

// A failed check throws, which ends the run at that point: main catches it, sets the exit status
// to 1 and still writes the log. The text completes the sentence "expected ...".
void expect(bool condition, const std::string& what) {
    if (!condition) throw std::runtime_error("expected " + what);
}

// Holds references to the game, server and driver, so these must outlive it. The phases are not
// independent: each one starts from the screen, the typed text and the server requests that the
// one before it left behind.
class FrontendDemo {
public:
    FrontendDemo(const std::string& outDir, sim::NativeGame& game, server::FrontServerSim& server, driver::Driver& d,
                 std::string password)
        : out_(outDir), game_(game), server_(server), d_(d), password_(std::move(password)) {}

    // The order is fixed. The picker phase chooses the area the login uses, refusedConnect types
    // the name and password that lengthCheck sends unchanged, and login only adds a letter to that
    // name.
    void run() {
        loginScene();
        picker();
        refusedConnect();
        lengthCheck();
        login();
        mainCity();
        loginAgain();
    }

    std::vector<std::string> steps;

private:
    engine::Director* director() const { return engine::Director::getInstance(); }
    engine::ScenePtr running() const { return director()->getRunningScene(); }
    // Null when the running scene is not a login scene. The callers dereference the result without
    // a test, so they may run only before the main city appears or after loginAgain has made a new
    // login scene.
    WelcomeScenePtr welcome() const { return std::dynamic_pointer_cast<WelcomeScene>(running()); }
    // Searches the running scene afresh on each call, so the count is of the pickers open now and
    // the last entry is the one found last in walk order.
    std::vector<SelectAreaWindowPtr> pickers() const { return nodesOf<SelectAreaWindow>(running()); }
    // Counts what the server recorded, not what the screen shows, so a request that was sent
    // without any visible effect is noticed too.
    size_t logins() const { return server_.requestsOf(protocol::CS_LOGIN).size(); }

    // The line also goes to the driver and to standard output, so it must not contain the
    // password: main searches the finished log for it.
    void step(const std::string& line) {
        steps.push_back(line);
        d_.note(line);
        std::cout << line << "\n";
    }
    // The second argument is only the caption for the step line; nothing of it is drawn into the
    // picture.
    void snapshot(const std::string& name, const std::string& what) {
        director()->renderFrame();
        const std::string path = (fs::path(out_) / name).string();
        director()->saveFrame(path);
        step("snapshot " + name + ": " + what);
    }
    void waitNet(const std::string& what, const std::function<bool()>& condition) {
        d_.waitUntil(what, condition, kNetworkFrameBound);
    }
    // Compares the count with the one before the tap, so it also works while another picker is
    // open, as the two-picker step needs. The new picker is taken as the last one in walk order.
    SelectAreaWindowPtr openPicker() {
        const size_t before = pickers().size();
        d_.tap(welcome()->getSelector());
        expect(pickers().size() == before + 1, "a new picker on the selector's tap");
        return pickers().back();
    }

    // One frame is stepped after the scene is handed over and before it is looked at, because
    // welcome() reads the director's running scene.
    void loginScene() {
        director()->runWithScene(WelcomeScene::create());
        d_.step();
        expect(welcome()->getSelector()->getLabel()->getString() == "...", "the selector to show \"...\"");
        snapshot("01_login_scene.png", "the login scene, \"...\" on the selector, \"current lang:en\", empty password");
    }

    void picker() {
        // Opened at once, before the area list has come: no groups.
        auto early = openPicker();
        expect(early->getGroupButtons().empty(), "no groups before the list loaded");
        snapshot("02_picker_before_list.png", "a picker opened before the area list loaded: no groups");
        // Three is the number of groups in kAreaList, the empty one included, so a change to that
        // list needs a change here and in the checks below.
        waitNet("the area list", [] { return ServerListLoader::groups.size() == 3; });
        d_.tap(early->getCloseButton());
        expect(pickers().empty(), "the picker closed");

        auto picker = openPicker();
        expect(picker->getGroupButtons().size() == 3, "three groups in a picker opened after the load");
        d_.tap(picker->getGroupButtons()[0]);
        std::string rows;
        // Each item appends its id and a comma, and the last comma is then overwritten by the
        // closing bracket: ids 1 and 2 give "(1,2," and then "(1,2)". Five areas at two to a row
        // leave the fifth alone in the last row.
        for (const auto& row : picker->getAreaPane()->getItems()) {
            rows += "(";
            for (const auto& item : nodesOf<AreaItem>(row)) rows += std::to_string(item->areaInfo.id) + ",";
            rows.back() = ')';
        }
        expect(rows == "(1,2)(3,4)(5)", "rows (1, 2), (3, 4), (5), got " + rows);
        snapshot("03_group_rows.png", "picker opened again, group \"Dawn\" marked, rows " + rows);

        // The first picker is left open on purpose: the choice made in this one has to close both.
        auto second = openPicker();
        d_.tap(second->getGroupButtons()[0]);
        snapshot("04_two_pickers.png", "two pickers open, group \"Dawn\" chosen in the upper one");
        // The walk flattens the rows, so index 2 is the first item of the second row, "Cedar".
        auto items = nodesOf<AreaItem>(second->getAreaPane());
        d_.tap(items[2]->getButton());
        expect(pickers().empty(), "both pickers closed by the selection");
        expect(welcome()->getSelector()->getLabel()->getString() == "Cedar", "the selector to show \"Cedar\"");
        snapshot("05_area_picked.png", "\"Cedar\" picked: the selector shows it, both pickers closed");

        auto again = openPicker();
        expect(again->getRecentRow()->getItems().size() == 1, "the recent row to hold the picked area");
        snapshot("06_recent_row.png", "picker reopened: its recent row holds \"Cedar\"");
        // Closed again so that the next phase can type into the form with no picker over it.
        d_.tap(again->getCloseButton());
    }

    // The front server's port refuses: the failure toast with the connection's reason, and no login.
    void refusedConnect() {
        auto scene = welcome();
        // Two letters are short enough to be refused by lengthCheck, and login makes the name
        // valid by typing one more.
        d_.type(scene->getUsernameField(), "bo");
        d_.type(scene->getPasswordField(), password_);
        // A reference to the settings the front end itself uses, so the port written below takes
        // effect on the next connect. The good port is saved first and put back once the toast
        // shows that the attempt has failed.
        auto& cfg = native::Configure();
        const std::string port = cfg.frontServerPort;
        cfg.frontServerPort = "1";
        d_.tap(scene->getEnterButton());
        // Only the start of the text is compared, because the reason after it comes from the
        // connection and can differ between systems. The toast is null until one is shown.
        waitNet("the connect-failure toast", [] {
            auto toast = Alert::toast();
            return toast && textOf(toast).rfind("连接服务器失败: ", 0) == 0;
        });
        cfg.frontServerPort = port;
        expect(!Alert::indicator(), "the busy indicator hidden");
        // One second is inside the toast's two, so the picture still has it.
        d_.advance(1.0);
        snapshot("07_connect_refused.png", "a refused port: \"连接服务器失败: \" and the reason, the indicator gone");
        d_.waitUntil(
            "the toast to go after its 2 s", [] { return !Alert::toast(); }, 400);
    }

    void lengthCheck() {
        auto scene = welcome();
        // Nothing is typed here: the fields still hold "bo" and the password from refusedConnect.
        // With the port restored, the connection now succeeds and the refusal comes from the
        // length check.
        d_.tap(scene->getEnterButton());
        waitNet("the length toast", [] {
            auto toast = Alert::toast();
            return toast && textOf(toast) == "bad length of username or password";
        });
        expect(logins() == 0, "no CS_LOGIN for a two-letter name");
        d_.advance(1.0);
        snapshot("08_bad_length.png", "\"bo\" / password: connected, then \"bad length of username or password\"");
        d_.waitUntil(
            "the toast to go after its 3 s", [] { return !Alert::toast(); }, 400);
        // Checked a second time after the toast has gone, to catch a request that was sent late.
        expect(logins() == 0, "still no CS_LOGIN");
    }

    void login() {
        auto scene = welcome();
        d_.type(scene->getUsernameField(), "b"); // "bo" becomes "bob"
        d_.tap(scene->getEnterButton());
        waitNet("the main-city scene", [&] { return std::dynamic_pointer_cast<MainScene>(running()) != nullptr; });
        // lengthCheck has shown that no login was recorded before, so entry 0 is this one. With
        // none recorded, at() throws and the run fails with a message.
        const auto request = server_.requestsOf(protocol::CS_LOGIN).at(0);
        expect(protocol::valueAsString(request.fields[1]) == "bob" && protocol::valueAsInt(request.fields[5]) == 4,
               "CS_LOGIN of bob to area 4");
        d_.advance(0.5);
        snapshot("09_main_city.png", "logged in as bob to area 4: the main-city scene at (0, 0)");
    }

    void mainCity() {
        auto scene = std::dynamic_pointer_cast<MainScene>(running());
        auto map = scene->getCityLayer()->getMap();
        const engine::Size win = director()->getWinSize();
        const engine::Vec2 centre(win.width / 2, win.height / 2);
        // Start the drags away from every building so that no tap test arms.
        d_.drag(centre, centre + engine::Vec2(-4000, -4000));
        // The drag of 4000 is longer than the map can travel, so the map stops at its limit and
        // the check does not depend on the exact distance.
        expect(map->getPosition() == map->getLowerBound(), "the map at its lower bound");
        snapshot("10_map_lower_bound.png", "dragged far left and down: the map's right and top edges on the window's");
        d_.drag(centre, centre + engine::Vec2(4000, 4000));
        expect(map->getPosition() == engine::Vec2(0, 0), "the map at (0, 0)");
        snapshot("11_map_upper_bound.png", "dragged far right and up: the map's left and bottom edges on the window's");

        auto council = scene->getCityLayer()->getBuilding("BUILDING_COUNCIL");
        // Centre minus the building's position is where the map must stand to show the council in
        // mid-window, limited to where the map may go. As the previous drag left the map at (0,
        // 0), that position is also the drag distance. With the centre at (640, 400) and a
        // building at (1000, 500), it is (-360, -100) before the limit.
        const engine::Vec2 target = map->clampPosition(centre - council->getPosition());
        d_.drag(centre, centre + target);
        // Counts captured lines that equal "callback" exactly, before and after the tap, so
        // earlier ones do not matter and a double call would fail the check.
        const size_t before = std::count(engine::Log::captured().begin(), engine::Log::captured().end(), "callback");
        d_.tap(council->getButton());
        const size_t after = std::count(engine::Log::captured().begin(), engine::Log::captured().end(), "callback");
        expect(after == before + 1, "one \"callback\" for the council's tap");
        snapshot("12_council_tapped.png", "the council in view and tapped: \"callback\" in the log");
    }

    // The scene is built anew, so what its fields show comes from stored settings and not from the
    // old fields. That is how the kept name and the dropped password are told apart.
    void loginAgain() {
        director()->runWithScene(WelcomeScene::create());
        d_.step();
        expect(welcome()->getUsernameField()->getString() == "bob", "the name kept");
        expect(welcome()->getPasswordField()->getString().empty(), "an empty password");
        snapshot("13_login_again.png", "a new login scene: \"bob\" prefilled, the password empty");
    }

    std::string out_;
    sim::NativeGame& game_;
    server::FrontServerSim& server_;
    driver::Driver& d_;
    std::string password_;
};

// Binary mode keeps the bytes as they are on disk, so the search for the password sees exactly
// what was written.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

int main(int argc, char** argv) {
    std::string outRoot = "out";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) outRoot = argv[++i];
        else {
            std::cerr << "usage: frontend-demo [--out DIR]\n";
            return 2;
        }
    }
    const std::string out = (fs::path(outRoot) / "frontend").string();
    // Only the "frontend" directory under the chosen root is deleted, with everything in it. The
    // run then cannot start from settings that an earlier run left in the writable directory.
    fs::remove_all(out);
    const std::string writable = (fs::absolute(out) / "writable").string();
    fs::create_directories(writable);
    // Unset and empty both give the default. The search at the end needs real text, since an empty
    // string is found in any file.
    const char* envPassword = std::getenv("FRONTEND_DEMO_PASSWORD");
    const std::string password = envPassword && *envPassword ? envPassword : "dev-password";

    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(GL_RES_DIR);
    files->setWritablePath(writable);
    TemplateDbBuilder::buildFromDirectory(writable, std::string(GL_RES_DIR) + "/templates");

    // Capture starts before the launch so that the log has the start-up lines; mainCity also reads
    // it to count callbacks.
    engine::Log::startCapture();
    auto* director = engine::Director::getInstance();

    // Declared before the server because the server's log sink refers to it, and locals are
    // destroyed in reverse order.
    std::vector<std::string> serverLog;
    server::FrontServerSim::Options serverOptions;
    serverOptions.requestLogBytes = 1 << 20; // the demo checks what the server was sent
    server::FrontServerSim server(serverOptions);
    server.setLogSink([&serverLog](const std::string& line) { serverLog.push_back(line); });
    server.start();
    server.setAreaListDocument(kAreaList);
    // The server runs on the director's frames, so it makes progress while the driver steps or
    // waits and needs no thread here.
    director->addFramePoller([&server] { server.poll(); });

    sim::NativeGame game;
    sim::net::NetService::instance().install();
    driver::Driver driver(game);
    driver.waitForNetworkWhenIdle();
    if (!game.launch(&Main::startup)) {
        std::cerr << "start-up failed: " << game.startupError() << "\n";
        return 1;
    }
    // The front end's settings: our server on loopback, its port in place of "7850", the hub at its HTTP port.
    auto& cfg = native::Configure();
    // Set after the launch and before the first scene is made, so the list request and the
    // connection both go to this process's server.
    cfg.frontServerAddress = "127.0.0.1";
    cfg.frontServerPort = std::to_string(server.port());
    cfg.hub = {{"http://127.0.0.1:" + std::to_string(server.httpPort()), 1}};

    FrontendDemo demo(out, game, server, driver, password);
    int status = 0;
    // A failed phase does not skip what follows: the log is still written and searched, which is
    // when it is most needed.
    try {
        demo.run();
    } catch (const std::exception& e) {
        std::cerr << "frontend-demo: " << e.what() << "\n";
        status = 1;
    }

    const std::string logPath = (fs::path(out) / "frontend-demo.log").string();
    {
        // The enclosing block closes the stream, so that the whole log is on disk before it is
        // read back below.
        std::ofstream log(logPath);
        for (const auto& line : engine::Log::captured()) log << line << "\n";
        log << "---- server\n";
        for (const auto& line : serverLog) log << line << "\n";
        log << "---- trace\n";
        for (const auto& line : driver.trace()) log << line << "\n";
    }
    std::cout << "log " << logPath << "\n";

    // The password is in neither the whole log nor the user-defaults file.
    auto* defaults = engine::UserDefault::getInstance();
    // Writes pending values out first; otherwise the search could read a file older than the
    // settings in memory.
    defaults->flush();
    for (const std::string& path : {logPath, defaults->getFilePath()}) {
        if (readAll(path).find(password) != std::string::npos) {
            std::cerr << "frontend-demo: the password is in " << path << "\n";
            status = 1;
        } else {
            std::cout << "no password in " << path << "\n";
        }
    }

    // Taken down while the game and server still exist; they are destroyed when main returns.
    sim::net::NetService::instance().uninstall();
    return status;
}
