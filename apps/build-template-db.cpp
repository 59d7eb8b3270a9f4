// Builds <writable dir>/Varnoth4DB/template.db from the template sources (default: res/templates).
//   build-template-db <writable dir> [source dir]
#include "dal/TemplateDbBuilder.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: build-template-db <writable dir> [source dir]\n";
        return 2;
    }
    const std::string sources = argc == 3 ? argv[2] : std::string(GL_RES_DIR) + "/templates";
    try {
        std::cout << TemplateDbBuilder::buildFromDirectory(argv[1], sources) << "\n";
    } catch (const std::exception& e) {
        std::cerr << "build-template-db: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
