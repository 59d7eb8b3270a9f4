// UserDefault: an escaped key=value file replaced atomically on flush.
#include "engine/UserDefault.h"

#include "engine/Error.h"
#include "engine/FileUtils.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace engine {

namespace {

// Holds string settings in a map, read from a text file on first use and written back whole by
// flush. Every accessor runs ensureLoaded first, and changes touch only the map and dirty_ until
// flush is called or destroyInstance finds unsaved changes. The file is a header line followed by
// one key=value line per entry; escape and unescape keep line breaks and separators inside the
// data from breaking that layout.
constexpr const char* kFileName = "UserDefault.txt";
constexpr const char* kHeader = "UserDefault 1";

std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

std::string escape(const std::string& s, bool isKey) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '=':
            if (isKey) {
                out += "\\=";
                break;
            }
            // A value may hold a bare '=', since only the first unescaped one on a line separates.
            // Key "a=b" with value "c=d" becomes a\=b=c=d.
            [[fallthrough]];
        default: out += c;
        }
    }
    return out;
}

// Decodes s[from, to) into out; false on a bad escape.
bool unescape(const std::string& s, size_t from, size_t to, std::string& out) {
    out.clear();
    for (size_t i = from; i < to; ++i) {
        char c = s[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last character of the range has nothing to escape, so the text is
        // malformed.
        if (++i >= to) return false;
        switch (s[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '=': out += '='; break;
        default: return false;
        }
    }
    return true;
}

// Position of the first '=' not escaped, or npos.
size_t separator(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\') {
            // Skips the escaped character whatever it is. In a\=b=c=d the '=' at index 2 is passed
            // over and index 4 is returned.
            ++i;
            continue;
        }
        if (line[i] == '=') return i;
    }
    return std::string::npos;
}

// Temp files of a flush that was cut short (see FileUtils::writeFileAtomically) are never needed again.
void removeStaleTempFiles(const std::string& path) {
    std::filesystem::path target(path);
    const std::string prefix = "." + target.filename().string() + ".tmp";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        // Exactly six characters must follow the prefix, so for UserDefault.txt only 26-character
        // names starting with .UserDefault.txt.tmp are removed.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            std::filesystem::remove(entry.path(), ec);
    }
}

} // namespace

UserDefault* UserDefault::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new UserDefault());
    return slot.get();
}

void UserDefault::destroyInstance() {
    auto& slot = instanceSlot();
    if (slot && slot->dirty_) {
        // A failed write must not stop the teardown, so the error is dropped and the unsaved
        // changes go with the instance. The next getInstance makes a new object that reads the
        // file again.
        try {
            slot->flush();
        } catch (const std::exception&) {}
    }
    slot.reset();
}

std::string UserDefault::getFilePath() const { return FileUtils::getInstance()->getWritablePath() + kFileName; }

void UserDefault::ensureLoaded() {
    if (loaded_) return;
    // Set before the work, so a malformed file throws once; later calls go on with the empty map.
    loaded_ = true;
    const std::string path = getFilePath();
    removeStaleTempFiles(path);
    auto text = FileUtils::getInstance()->getStringFromFile(path);
    if (!text) return; // no file yet
    // Entries gather in a local map and reach values_ only when the whole file has parsed, so a
    // bad line never leaves half the settings loaded.
    std::map<std::string, std::string> parsed;
    std::string problem;
    std::istringstream in(*text);
    std::string line;
    int lineNo = 0;
    while (problem.empty() && std::getline(in, line)) {
        ++lineNo;
        if (lineNo == 1) {
            if (line != kHeader) problem = "line 1: expected \"" + std::string(kHeader) + "\"";
            continue;
        }
        if (line.empty()) continue;
        size_t eq = separator(line);
        std::string key, value;
        if (eq == std::string::npos) problem = "line " + std::to_string(lineNo) + ": no '='";
        else if (!unescape(line, 0, eq, key) || !unescape(line, eq + 1, line.size(), value))
            problem = "line " + std::to_string(lineNo) + ": bad escape";
        else parsed[key] = value;
    }
    // Text of no length never enters the loop, so the missing header has to be caught here.
    if (lineNo == 0) problem = "empty file";
    if (problem.empty()) {
        values_ = std::move(parsed);
        return;
    }
    // Keep the unreadable file for inspection; never overwrite it on the next flush.
    std::string aside = path + ".bad";
    std::rename(path.c_str(), aside.c_str());
    throw EngineError("UserDefault: malformed file " + path + " (" + problem + "); moved to " + aside +
                      ", starting empty");
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    // Loading must come first, because a later load would replace values_ and lose this entry.
    ensureLoaded();
    values_[key] = value;
    dirty_ = true;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string& s = it->second;
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string has to be a number that fits an int. "12px" stops at 'p', "99999999999" is
    // out of range and "" has no digits, so all three give the default.
    if (ec != std::errc() || p != s.data() + s.size()) return defaultValue;
    return v;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) { setStringForKey(key, std::to_string(value)); }

bool UserDefault::hasKey(const std::string& key) {
    ensureLoaded();
    return values_.count(key) != 0;
}

void UserDefault::deleteValueForKey(const std::string& key) {
    ensureLoaded();
    if (values_.erase(key)) dirty_ = true;
}

void UserDefault::flush() {
    ensureLoaded();
    std::string out = std::string(kHeader) + "\n";
    for (const auto& [k, v] : values_) out += escape(k, true) + "=" + escape(v, false) + "\n";
    const std::string path = getFilePath();
    if (!FileUtils::writeFileAtomically(path, out)) throw EngineError("UserDefault: cannot write " + path);
    // Cleared only after a successful write, so after a failure destroyInstance still tries again.
    dirty_ = false;
}

} // namespace engine
