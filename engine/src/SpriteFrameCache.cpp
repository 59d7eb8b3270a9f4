// Sprite-frame cache: reads property-list sheets into frames that share the sheet's texture.
#include "engine/SpriteFrameCache.h"

#include "engine/Error.h"
#include "engine/FileUtils.h"
#include "engine/PlistParser.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine {

namespace {

// Loads each sprite sheet once and hands out its frames by name. load is the centre: it resolves
// the path, parses the property list, picks and loads the texture, builds and checks the frames,
// and only then publishes them in frames_. Two tables prevent repeated work: loadedSheets_ holds
// the full paths already read, and resolvedSheets_ maps a key made from the requested name and the
// search setup to such a path. Every failure in load is reported by throwing.
std::unique_ptr<SpriteFrameCache>& instanceSlot() {
    static std::unique_ptr<SpriteFrameCache> instance;
    return instance;
}

// The numbers of a string like "{{1,2},{3,4}}" or "{5, 6}", in order.
bool numbersIn(const std::string& s, size_t want, std::vector<float>& out) {
    out.clear();
    const char* p = s.c_str();
    while (*p) {
        // Braces and commas count merely as separators; nesting is not checked, only how many
        // numbers come out.
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        char* end = nullptr;
        double v = std::strtod(p, &end);
        // Rejects text that is not a number as well as NaN, infinity and magnitudes above 1e7,
        // which keeps later int conversions in range.
        if (end == p || !std::isfinite(v) || std::fabs(v) > 1e7) return false;
        out.push_back(float(v));
        p = end;
    }
    return out.size() == want;
}

// Keeps the trailing slash so a file name can be appended directly: "ui/a.plist" gives "ui/", and
// a bare name gives an empty string.
std::string dirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withoutExtension(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory: "v1.2/sheet" is returned unchanged.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

// Reads typed fields of one frame's dict and names the sheet and frame in each error. It holds
// references only, so it must not outlive the loop iteration in load that creates it.
struct FrameReader {
    const std::string& sheet;
    const std::string& name;
    const PlistValue& dict;

    [[noreturn]] void fail(const std::string& what) const {
        throw EngineError("sprite sheet " + sheet + ": frame \"" + name + "\": " + what);
    }
    const PlistValue& need(const char* key) const {
        const PlistValue* v = dict.find(key);
        if (!v) fail(std::string("missing \"") + key + "\"");
        return *v;
    }
    std::vector<float> nums(const char* key, size_t want, bool optional = false) const {
        const PlistValue* v = dict.find(key);
        if (!v) {
            // An absent optional field reads as zeros, but one that is present and malformed still
            // fails.
            if (optional) return std::vector<float>(want, 0.f);
            fail(std::string("missing \"") + key + "\"");
        }
        std::vector<float> out;
        if (!v->isString() || !numbersIn(v->asString(), want, out))
            fail(std::string("bad \"") + key + "\" value \"" + v->asString() + "\"");
        return out;
    }
    float number(const char* key, bool optional = false) const {
        const PlistValue* v = dict.find(key);
        if (!v) {
            if (optional) return 0.f;
            fail(std::string("missing \"") + key + "\"");
        }
        // NAN is passed so that a value yielding no number fails the finite check instead of
        // passing as 0.
        double d = v->asDouble(NAN);
        if (!std::isfinite(d) || std::fabs(d) > 1e7) fail(std::string("bad \"") + key + "\"");
        return float(d);
    }
};

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new SpriteFrameCache());
    return slot.get();
}

// Pointers obtained from getInstance earlier become invalid; the next call builds an empty cache.
// Frames still held elsewhere live on through their shared pointers.
void SpriteFrameCache::destroyInstance() { instanceSlot().reset(); }

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) { load(plistPath, nullptr); }

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath, const std::string& textureFile) {
    load(plistPath, &textureFile);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistPath) const {
    // The key lookup avoids resolving the path; the slower second test recognises a sheet that was
    // loaded under another name.
    if (loadedByKey(sheetKey(plistPath))) return true;
    std::string full = FileUtils::getInstance()->fullPathForFilename(plistPath);
    return !full.empty() && loadedSheets_.count(full) != 0;
}

// A relative name can resolve to different files as the resource root or search paths change, so
// both are part of the key. After such a change the old key no longer matches and the path is
// resolved afresh.
std::string SpriteFrameCache::sheetKey(const std::string& plistPath) {
    if (FileUtils::isAbsolutePath(plistPath)) return plistPath;
    const FileUtils& files = *FileUtils::getInstance();
    // Names and paths hold no NUL (a name with one is never found), so NUL separates them.
    std::string key = plistPath;
    key += '\0';
    key += files.getDefaultResourceRootPath();
    for (const auto& p : files.getSearchPaths()) {
        key += '\0';
        key += p;
    }
    return key;
}

// Both tables must agree: a remembered path counts only while its sheet is still in loadedSheets_.
bool SpriteFrameCache::loadedByKey(const std::string& key) const {
    auto it = resolvedSheets_.find(key);
    return it != resolvedSheets_.end() && loadedSheets_.count(it->second) != 0;
}

// textureFile, when not null, overrides the texture named in the sheet and is used as given,
// without the sheet's directory. It has no effect if the sheet is already loaded.
void SpriteFrameCache::load(const std::string& plistPath, const std::string* textureFile) {
    std::string key = sheetKey(plistPath);
    if (loadedByKey(key)) return;
    std::string full = FileUtils::getInstance()->fullPathForFilename(plistPath);
    if (full.empty()) throw EngineError("sprite sheet " + plistPath + ": file not found");
    // The same file was reached through another name or search setup; remembering this key makes
    // the next request quick.
    if (loadedSheets_.count(full)) {
        resolvedSheets_[key] = full;
        return;
    }

    PlistValue root = PlistParser::parseFile(full);
    if (!root.isDict()) throw EngineError("sprite sheet " + plistPath + ": top level is not a dict");
    const PlistValue* framesValue = root.find("frames");
    if (!framesValue || !framesValue->isDict()) throw EngineError("sprite sheet " + plistPath + ": no \"frames\" dict");

    std::string texturePath;
    if (textureFile) {
        texturePath = *textureFile;
    } else {
        std::string texName;
        if (const PlistValue* meta = root.find("metadata")) {
            if (const PlistValue* t = meta->find("textureFileName")) texName = t->asString();
            if (texName.empty())
                if (const PlistValue* t = meta->find("realTextureFileName")) texName = t->asString();
        }
        // For "ui/a.plist", no texture name gives "ui/a.png" and the name "b.png" gives
        // "ui/b.png"; an absolute name is kept.
        texturePath = texName.empty()                      ? withoutExtension(plistPath) + ".png"
                      : FileUtils::isAbsolutePath(texName) ? texName
                                                           : dirOf(plistPath) + texName;
    }
    TexturePtr texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) throw EngineError("sprite sheet " + plistPath + ": texture " + texturePath + " not loaded");
    const float texW = float(texture->width()), texH = float(texture->height());

    // Build every frame first so a bad sheet adds nothing.
    std::vector<std::pair<std::string, SpriteFramePtr>> built;
    for (const auto& [name, value] : framesValue->asDict()) {
        if (!value.isDict()) throw EngineError("sprite sheet " + plistPath + ": frame \"" + name + "\" is not a dict");
        FrameReader r{plistPath, name, value};
        auto frame = std::make_shared<SpriteFrame>();
        frame->texture = texture;
        frame->name = name;
        std::vector<std::string> aliases;
        // Three layouts are told apart by the key present, tested in this order: "frame",
        // "textureRect", then plain "x". The last has no rotation flag, so its frames stay
        // upright.
        if (value.find("frame")) {
            auto f = r.nums("frame", 4);
            auto o = r.nums("offset", 2, true);
            frame->rect = Rect(f[0], f[1], f[2], f[3]);
            frame->offset = Vec2(o[0], o[1]);
            const PlistValue* rot = value.find("rotated");
            frame->rotated = rot && rot->asBool();
            if (value.find("sourceSize")) {
                auto s = r.nums("sourceSize", 2);
                frame->originalSize = Size(s[0], s[1]);
            } else {
                frame->originalSize = frame->rect.size;
            }
        } else if (value.find("textureRect")) {
            auto f = r.nums("textureRect", 4);
            auto o = r.nums("spriteOffset", 2, true);
            frame->rect = Rect(f[0], f[1], f[2], f[3]);
            frame->offset = Vec2(o[0], o[1]);
            const PlistValue* rot = value.find("textureRotated");
            frame->rotated = rot && rot->asBool();
            if (value.find("spriteSourceSize")) {
                auto s = r.nums("spriteSourceSize", 2);
                frame->originalSize = Size(s[0], s[1]);
            } else {
                frame->originalSize = frame->rect.size;
            }
            if (const PlistValue* a = value.find("aliases"))
                for (const auto& alias : a->asArray())
                    if (alias.isString() && !alias.asString().empty()) aliases.push_back(alias.asString());
        } else if (value.find("x")) {
            frame->rect = Rect(r.number("x"), r.number("y"), r.number("width"), r.number("height"));
            frame->offset = Vec2(r.number("offsetX", true), r.number("offsetY", true));
            // The sign of the original size is dropped, and a missing or zero side falls back to
            // the rectangle's size.
            float ow = std::fabs(r.number("originalWidth", true));
            float oh = std::fabs(r.number("originalHeight", true));
            frame->originalSize = (ow > 0 && oh > 0) ? Size(ow, oh) : frame->rect.size;
        } else {
            r.fail("no \"frame\", \"textureRect\" or \"x\"");
        }
        const Rect& rc = frame->rect;
        // The rectangle as it lies in the texture (a rotated frame occupies height x width).
        float footW = frame->rotated ? rc.size.height : rc.size.width;
        float footH = frame->rotated ? rc.size.width : rc.size.height;
        // Negative values are refused first, then the far edges are compared with the texture. A
        // rotated 40x20 frame at x = 100 ends at 120 and fits a texture 128 wide; unrotated, it
        // would end at 140 and fail.
        if (rc.origin.x < 0 || rc.origin.y < 0 || rc.size.width < 0 || rc.size.height < 0 ||
            rc.origin.x + footW > texW || rc.origin.y + footH > texH)
            r.fail("rectangle lies outside the " + std::to_string(int(texW)) + "x" + std::to_string(int(texH)) +
                   " texture " + texturePath);
        // Aliases share the same frame object and must be added before the next line moves the
        // pointer away, or they would hold null.
        for (const auto& alias : aliases) built.emplace_back(alias, frame);
        built.emplace_back(name, std::move(frame));
    }
    // A name that already exists is replaced, and later entries win over earlier ones. Sprites
    // holding the old frame keep it.
    for (auto& [name, frame] : built) frames_[name] = std::move(frame);
    // The sheet is marked only after everything succeeded, so a load that threw can be tried
    // again.
    loadedSheets_.insert(full);
    resolvedSheets_[std::move(key)] = full;
}

void SpriteFrameCache::addSpriteFrame(const SpriteFramePtr& frame, const std::string& name) {
    if (!frame) throw EngineError("addSpriteFrame: null frame for \"" + name + "\"");
    frames_[name] = frame;
}

SpriteFramePtr SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

// The sheet stays marked as loaded, so loading it again does not bring this frame back; removeAll
// clears that mark.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

// All three tables are cleared together: leaving loadedSheets_ filled would make later loads
// return early without any frames.
void SpriteFrameCache::removeAll() {
    frames_.clear();
    loadedSheets_.clear();
    resolvedSheets_.clear();
}

} // namespace engine
