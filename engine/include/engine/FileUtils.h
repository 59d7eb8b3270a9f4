// Resource file access: search paths under the resource root, full-path lookup, reading files as text or
// bytes (telling a missing file from an empty one), and the writable path for saved data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();
    // Drops the instance; the next getInstance() starts from the defaults again.
    static void destroyInstance();

    // Resource root: env GL_RES_DIR when set, else the build's GL_RES_DIR. Always searched last.
    const std::string& getDefaultResourceRootPath() const { return resourceRoot_; }
    void setDefaultResourceRootPath(const std::string& path);

    // Search paths are tried in order before the resource root. A relative entry is taken under the
    // resource root. Entries are stored with a trailing '/'.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Absolute path of an existing regular file, or "" when not found. An absolute name is used as given.
    // A relative name is looked up inside each search root only: a name that leaves its root through
    // ".." is never found.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

    // nullopt when the file is missing or unreadable; "" for an empty file.
    std::optional<std::string> getStringFromFile(const std::string& filename) const;
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& filename) const;

    // Directory for saved data, with a trailing '/'. Default: env GL_WRITABLE_PATH when set, else a
    // per-process directory under the system temp dir. Created on first use.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);
    // Creates the directory and its parents; true when it exists afterwards.
    bool createDirectory(const std::string& path) const;

    // Replaces `path` with `data` so that a crash at any moment leaves either the old or the new content:
    // write a temp file beside it, fsync, rename over, fsync the directory. False on any failure.
    static bool writeFileAtomically(const std::string& path, const std::string& data);

private:
    FileUtils();
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    mutable std::string writablePath_;
};

} // namespace engine
