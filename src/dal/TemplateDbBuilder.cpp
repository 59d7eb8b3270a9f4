// Builds the template database from the XML template sources.
#include "dal/TemplateDbBuilder.h"

#include "dal/SqliteDb.h"
#include "dal/TemplateParsers.h"
#include "dal/TemplateStore.h"
#include "shared/Url.h"

#include "engine/Error.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

// Turns XML texts into database rows keyed by template name, each with a checksum of its text.
// buildFromDirectory only gathers the texts and hands them to build, which parses them before it
// touches the disk and calls hashOf for each row as it stores it.
std::string TemplateDbBuilder::hashOf(const std::string& text) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // crc32 takes a uInt length: feed large texts in pieces.
    size_t off = 0;
    while (off < text.size()) {
        // A text of 2.5 GiB goes in as pieces of 1, 1 and 0.5 GiB, each continuing the running
        // checksum.
        const size_t n = std::min<size_t>(text.size() - off, 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(text.data() + off), static_cast<uInt>(n));
        off += n;
    }
    char buf[16];
    // Zero padding keeps the hash at eight digits; an empty text gives "00000000".
    std::snprintf(buf, sizeof buf, "%08lx", static_cast<unsigned long>(crc));
    return buf;
}

std::string TemplateDbBuilder::build(const std::string& writableDir, const std::map<std::string, std::string>& rows) {
    for (const auto& [name, text] : rows) {
        // A name outside the four known ones passes here unparsed and is still stored.
        TemplateParsers::checkParses(name, text);
    }
    const std::string folder = Url::joinPath(writableDir, "Varnoth4DB");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The error code is tested, not the return value, which is also false when the folder already
    // exists.
    if (ec) {
        throw engine::TracedError("create folder " + folder + " fail: " + ec.message());
    }
    const std::string path = Url::joinPath(writableDir, "Varnoth4DB/template.db");
    SqliteDatabase db(path, true, "open database fail");
    TemplateStore::ensureTable(db, "init database fail");
    // One transaction spans all rows: a store that throws leaves before COMMIT.
    db.run("BEGIN", "begin fail: ");
    for (const auto& [name, text] : rows) {
        TemplateStore::store(db, name, hashOf(text), text);
    }
    db.run("COMMIT", "commit fail: ");
    return path;
}

std::string TemplateDbBuilder::buildFromDirectory(const std::string& writableDir, const std::string& sourceDir) {
    std::map<std::string, std::string> rows;
    for (const char* name : kNames) {
        const std::string file = Url::joinPath(sourceDir, std::string(name) + ".xml");
        // Binary mode keeps line endings as they are, so the hash covers the file's exact bytes.
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            throw engine::TracedError("read template source fail: " + file);
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        // An empty file gives an empty text, which build rejects when parsing.
        rows[name] = ss.str();
    }
    return build(writableDir, rows);
}
