// What a test of the whole forced tutorial needs before the game starts: the resource root, a writable folder
// of its own (named by the test and its process) and the template database built there, as the host ships it.
#pragma once

#include "dal/TemplateDbBuilder.h"

#include "engine/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

inline void prepareRoadFiles(const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The folder goes when the test process exits, so repeated runs leave nothing behind.
    static struct Removed {
        std::vector<fs::path> dirs;
        ~Removed() {
            std::error_code ec;
            for (const auto& d : dirs) fs::remove_all(d, ec);
        }
    } removed;
    removed.dirs.push_back(dir);
    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(std::getenv("GL_RES_DIR") ? std::getenv("GL_RES_DIR") : GL_RES_DIR);
    files->setWritablePath(dir.string());
    TemplateDbBuilder::buildFromDirectory(dir.string(), files->getDefaultResourceRootPath() + "/templates");
}
