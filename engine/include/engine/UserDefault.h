// Saved string and integer values, kept in "UserDefault.txt" under the writable path.
//
// File format: a first line "UserDefault 1", then one "key=value" line per entry. In keys and values a
// backslash, newline, carriage return and (in keys) '=' are written as "\\", "\n", "\r" and "\=".
// flush() replaces the file atomically (temp file, fsync, rename), so a crash mid-write keeps the last
// flushed content. A malformed file is moved aside to "UserDefault.txt.bad" and reported as an
// EngineError; the store then starts empty.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Flushes pending changes (errors ignored) and drops the instance; the next use reloads the file.
    static void destroyInstance();

    // A missing key reads the default ("" and 0 unless given).
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = {});
    void setStringForKey(const std::string& key, const std::string& value);
    // A value that is not a whole number in int range reads the default.
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);

    // Writes the values to disk; throws EngineError when the file cannot be written.
    void flush();
    // Full path of the backing file.
    std::string getFilePath() const;

private:
    UserDefault() = default;
    void ensureLoaded();

    std::map<std::string, std::string> values_;
    bool loaded_ = false;
    bool dirty_ = false;
};

} // namespace engine
