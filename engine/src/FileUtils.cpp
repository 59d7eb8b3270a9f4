// Resource lookup under search roots, file reading and atomic writes.
#include "engine/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#ifndef GL_RES_DIR
// The fallback when the build sets no root; the environment variable of the same name wins over it
// at run time.
#define GL_RES_DIR "res"
#endif

namespace fs = std::filesystem;

namespace engine {

namespace {

std::unique_ptr<FileUtils>& instanceSlot() {
    static std::unique_ptr<FileUtils> instance;
    return instance;
}

std::string withSlash(std::string p) {
    // Adds a slash only where one is missing, so callers can append a name directly. An empty path
    // becomes "/".
    if (p.empty() || p.back() != '/') p += '/';
    return p;
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// `name` resolved inside `root`, or "" when the lexical result would leave the root.
std::string resolveInside(const std::string& root, const std::string& name) {
    fs::path base = fs::path(root).lexically_normal();
    // With root "/a/res/", "img/../x.png" becomes "/a/res/x.png" and is accepted; "../x.png"
    // becomes "/a/x.png", which relative to the root is "../x.png", and is refused.
    fs::path full = (base / name).lexically_normal();
    fs::path rel = full.lexically_relative(base);
    if (rel.empty()) return {};
    auto first = rel.begin();
    // Compares the whole first component, so a file whose name merely begins with two dots still
    // passes.
    if (first != rel.end() && *first == "..") return {};
    return full.string();
}

template <class Container> std::optional<Container> readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Container out;
    char buf[16384];
    // The last, short read fails but still delivers bytes, hence the test on gcount(). A file of
    // 20000 bytes arrives as 16384 and then 3616; an empty file gives an empty container, not
    // nullopt.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        out.insert(out.end(), buf, buf + in.gcount());
        if (!in) break;
    }
    // A real read error discards what was gathered, so callers never take part of a file for the
    // whole.
    if (in.bad()) return std::nullopt;
    return out;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // write() may take fewer bytes than offered, so the loop goes on from where it stopped; a
        // call interrupted by a signal is simply repeated.
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

FileUtils* FileUtils::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new FileUtils());
    return slot.get();
}

// Pointers from getInstance() dangle after this. The next getInstance() starts over from the
// environment, without the search paths set before.
void FileUtils::destroyInstance() { instanceSlot().reset(); }

FileUtils::FileUtils() {
    const char* env = std::getenv("GL_RES_DIR");
    resourceRoot_ = withSlash(env && *env ? env : GL_RES_DIR);
    if (!isAbsolutePath(resourceRoot_)) {
        std::error_code ec;
        // Fixed against the working directory of this moment, so a later change of directory does
        // not move the root. If that fails, the relative path stays.
        fs::path abs = fs::absolute(resourceRoot_, ec);
        if (!ec) resourceRoot_ = withSlash(abs.lexically_normal().string());
    }
}

// Search paths added earlier keep the old root, because addSearchPath() joined it into them.
void FileUtils::setDefaultResourceRootPath(const std::string& path) { resourceRoot_ = withSlash(path); }

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& p : paths) addSearchPath(p, false);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string entry = isAbsolutePath(path) ? withSlash(path) : withSlash(resourceRoot_ + path);
    // An entry already in the list keeps its place, even when `front` asks for it to go first.
    for (const auto& existing : searchPaths_)
        if (existing == entry) return;
    if (front) searchPaths_.insert(searchPaths_.begin(), entry);
    else searchPaths_.push_back(entry);
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    // The system calls stop at a NUL, so a name containing one would be looked up as a shorter,
    // different name.
    if (filename.empty() || filename.find('\0') != std::string::npos) return {};
    // An absolute name bypasses the search roots and the check that the result stays inside them.
    if (isAbsolutePath(filename)) return isRegularFile(filename) ? filename : std::string();
    auto tryRoot = [&](const std::string& root) -> std::string {
        std::string candidate = resolveInside(root, filename);
        return !candidate.empty() && isRegularFile(candidate) ? candidate : std::string();
    };
    for (const auto& root : searchPaths_) {
        std::string found = tryRoot(root);
        if (!found.empty()) return found;
    }
    // The resource root comes last, so a file of the same name under a search path overrides it.
    return tryRoot(resourceRoot_);
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return std::nullopt;
    return readWhole<std::string>(path);
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return std::nullopt;
    return readWhole<std::vector<uint8_t>>(path);
}

std::string FileUtils::getWritablePath() const {
    // Chosen once and then kept; later changes to the environment have no effect.
    if (writablePath_.empty()) {
        const char* env = std::getenv("GL_WRITABLE_PATH");
        if (env && *env) {
            writablePath_ = withSlash(env);
        } else {
            std::error_code ec;
            fs::path tmp = fs::temp_directory_path(ec);
            if (ec) tmp = "/tmp";
            // Process 4321 gets "/tmp/gl-writable-4321/" when the temporary directory is /tmp, so
            // processes running side by side do not share files.
            writablePath_ = withSlash((tmp / ("gl-writable-" + std::to_string(::getpid()))).string());
        }
    }
    // Repeated on every call, so a directory deleted in the meantime is made again.
    createDirectory(writablePath_);
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& path) { writablePath_ = withSlash(path); }

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // Success means the directory exists now, whether it was just made or was there before.
    return isDirectoryExist(path);
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data) {
    fs::path target(path);
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    // The temporary file lies beside the target because rename() cannot cross file systems.
    std::string tmpl = (dir / ("." + target.filename().string() + ".tmpXXXXXX")).string();
    // mkstemp() writes the chosen name into its argument, so it needs a writable, NUL-terminated
    // buffer.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    std::string tmpPath(name.data());
    // The data must reach the disk before the rename; otherwise a crash could leave the target
    // name on an incomplete file.
    bool ok = writeAll(fd, data.data(), data.size()) && ::fsync(fd) == 0;
    // close() stands first so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    // Replaces an existing target in one step: readers see the old content or the new, never a
    // mixture.
    if (ok) ok = ::rename(tmpPath.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmpPath.c_str());
        return false;
    }
    // Syncing the directory makes the rename itself last through a crash. It is best effort: the
    // new file is already in place, so a failure here does not change the result.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace engine
