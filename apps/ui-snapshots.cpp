// Writes PNG snapshots of a base window of each preset with a tip box and a toast, over a stand-in game
// screen, inside the simulated native game.
//   ui-snapshots [output dir]      (default: out/ui-snapshots)
#include "UiSnapshotScene.h"

#include "sim/NativeGame.h"

#include "engine/Director.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : "out/ui-snapshots";
    try {
        std::filesystem::create_directories(dir);
        for (auto preset : {ui_snapshot::Preset::LITE, ui_snapshot::Preset::SMALL, ui_snapshot::Preset::BIG}) {
            sim::NativeGame game;
            ui_snapshot::show(preset);
            const std::string path =
                (dir / (std::string("window_") + ui_snapshot::presetName(preset) + ".png")).string();
            engine::Director::getInstance()->saveFrame(path);
            std::cout << path << "\n";
            engine::Director::reset();
        }
    } catch (const std::exception& e) {
        std::cerr << "ui-snapshots: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
