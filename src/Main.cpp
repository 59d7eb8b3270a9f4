// Start-up and global error handler.
#include "Main.h"

#include "EntryPoints.h"

#include "DebugWindow.h"
#include "dal/LocalizedString.h"
#include "shared/MachTimer.h"
#include "ScriptBridge.h"
#include "lang/Language.h"
#include "script/LevelScripts.h"

#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/Log.h"

#include <exception>

namespace Main {

void startup() { startupWith(&main); }

void startupWith(const std::function<void()>& guardedMain) {
    ScriptBridge::bringUp();
    EntryPoints::registerAll();
    // The utilities' worded texts come from the text table.
    MachTimer::setTextLookup([](std::string_view key) { return LocalizedString(key); });
    engine::setErrorHandler(
        [](const std::string& message, const std::string& traceback) { G_TRACKBACK(message, traceback); });

    std::exception_ptr failure;
    try {
        guardedMain();
    } catch (...) {
        failure = std::current_exception();
        engine::reportCurrentException();
    }
    if (failure) std::rethrow_exception(failure);
}

void main() {
    engine::Director* director = engine::Director::getInstance();
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    // The language setting (English unless the host chose another) picks the table.
    Localization::setup();
    LevelScripts::init();
}

} // namespace Main

std::string G_TRACKBACK(const std::string& message, const std::string& traceback) {
    static const std::string dashes(40, '-');
    // The traceback text ends with a line break of its own; the log adds one per entry.
    std::string trace = traceback;
    if (!trace.empty() && trace.back() == '\n') trace.pop_back();

    engine::Log::error(dashes);
    engine::Log::error(std::string(ERROR_LINE_TAG) + ": " + message + "\n");
    engine::Log::error(trace);
    engine::Log::error(dashes);

    showDebugWindow(message + "\n" + trace);
    return message;
}
