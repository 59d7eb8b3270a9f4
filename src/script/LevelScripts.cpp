// The level-script interpreter and the strict reader of its data.
#include "script/LevelScripts.h"

#include "native/Drama.h"

#include "engine/Error.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <set>

namespace LevelScripts {
namespace {

// What the loads have defined: the hooks (each the script whose trigger it is, or none), the dialogue
// callbacks by dialogue id, and the fire-once flag of each battle script.
struct Definitions {
    // Owns the scripts that every raw pointer below refers to. Callbacks handed out also hold it,
    // so a replaced table lives on until the last of them is gone.
    std::shared_ptr<const Table> table; // none until the first setTable

    // These four point into the scripts of `table` and are reset together with it. One map script
    // can stand behind several of them at once.
    const Script* enter = nullptr;
    const Script* attack = nullptr;
    const Script* talk = nullptr;
    const Script* health = nullptr;
    // Position of `health` in the table's scripts, which selects its flag in `fired`. It is read
    // only while `health` is set, so a cleared hook may leave an old value here.
    size_t healthIndex = 0;
    // Sized to the table's highest dialogue id plus one; a null entry means no load has defined
    // that dialogue yet.
    std::vector<const DramaCallback*> callbacks; // by dialogue id
    std::vector<char> fired;                     // by script index
};

// Dialogue callbacks are kept by dialogue id, so ids stay within a small range.
constexpr int MAX_DRAMA_ID = 99999;

// Constant-initialized: the hooks read it without a start-up check on every call.
constinit Definitions g_defs;

Definitions& defs() { return g_defs; }

// table() returns a reference, so before the first setTable it needs an empty table that outlives
// the call.
const Table& noTable() {
    static const Table empty;
    return empty;
}

// Accepts a null node, for instance when the document has no root; the message then names the
// source without a line.
[[noreturn]] void fail(const std::string& source, const tinyxml2::XMLNode* at, const std::string& what) {
    std::string where = source;
    if (at) where += ": line " + std::to_string(at->GetLineNum());
    throw engine::TracedError(where + ": " + what);
}

// The search starts at the parent, so a <script> element itself is described by its tag alone,
// while a trigger inside it also gets the script's name.
std::string describe(const tinyxml2::XMLElement* e) {
    std::string out = "<" + std::string(e->Name()) + ">";
    for (const tinyxml2::XMLNode* p = e->Parent(); p; p = p->Parent()) {
        const tinyxml2::XMLElement* pe = p->ToElement();
        if (pe && std::strcmp(pe->Name(), "script") == 0 && pe->Attribute("name"))
            return out + " of script \"" + pe->Attribute("name") + "\"";
    }
    return out;
}

// Carries the source name so that each check can raise a located error itself. Callers therefore
// need no result tests: a check that returns has passed.
class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    // Only the listed attributes may appear; no element may hold text or other elements unless allowed.
    void only(const tinyxml2::XMLElement* e, std::initializer_list<const char*> allowed) const {
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
            bool known = std::any_of(allowed.begin(), allowed.end(),
                                     [&](const char* name) { return std::strcmp(name, a->Name()) == 0; });
            if (!known) fail(source_, e, describe(e) + ": unknown attribute \"" + a->Name() + "\"");
        }
    }
    // Comments are the only children let through. Anything else that is not an element is reported
    // as text.
    void leaf(const tinyxml2::XMLElement* e) const {
        for (const tinyxml2::XMLNode* c = e->FirstChild(); c; c = c->NextSibling()) {
            if (c->ToComment()) continue;
            fail(source_, c,
                 describe(e) + ": holds " + (c->ToElement() ? "an element" : "text") + " where none belongs");
        }
    }
    // A positive whole number of at most nine digits, written in plain decimal digits.
    std::optional<int> number(const tinyxml2::XMLElement* e, const char* name, int max = 999999999) const {
        const char* v = e->Attribute(name);
        // An absent attribute is no error here, which is how optional attributes are read; a
        // present but malformed one still raises.
        if (!v) return std::nullopt;
        size_t n = std::strlen(v);
        // The length is tested first because nine digits always fit an int, so stoi cannot
        // overflow. "007" is accepted as 7, while "", "+5" and " 5" are refused; "0" passes this
        // test and fails the range test below.
        bool digits = n > 0 && n <= 9 && std::all_of(v, v + n, [](char c) { return c >= '0' && c <= '9'; });
        int value = digits ? std::stoi(v) : 0;
        if (!digits || value <= 0 || value > max)
            fail(source_, e,
                 describe(e) + ": attribute \"" + name + "\" must be a whole number from 1 to " + std::to_string(max));
        return value;
    }
    int required(const tinyxml2::XMLElement* e, const char* name, int max = 999999999) const {
        std::optional<int> v = number(e, name, max);
        if (!v) fail(source_, e, describe(e) + ": missing attribute \"" + name + "\"");
        return *v;
    }
    [[noreturn]] void error(const tinyxml2::XMLNode* at, const std::string& what) const { fail(source_, at, what); }

private:
    std::string source_;
};

// Definitions keeps one callback per dialogue id, so a second one in the same script would
// silently replace the first at load. The check also refuses a removeThenPlay whose two dialogues
// are the same, which would otherwise replay itself at each end.
void addCallback(Script& s, const Reader& r, const tinyxml2::XMLElement* at, int drama, std::vector<Step> steps) {
    for (const DramaCallback& c : s.callbacks)
        if (c.dramaId == drama)
            r.error(at, describe(at) + ": dialogue " + std::to_string(drama) + " is played twice in one script");
    s.callbacks.push_back({drama, std::move(steps)});
}

TalkEnd talkEnd(const Reader& r, const tinyxml2::XMLElement* e) {
    const char* v = e->Attribute("end");
    if (!v) r.error(e, describe(e) + ": missing attribute \"end\"");
    static const std::pair<const char*, TalkEnd> names[] = {{"remove", TalkEnd::REMOVE},
                                                            {"follow", TalkEnd::FOLLOW},
                                                            {"removeThenPlay", TalkEnd::REMOVE_THEN_PLAY},
                                                            {"followAtOnce", TalkEnd::FOLLOW_AT_ONCE}};
    // The comparison is exact, including case. The error call after the loop does not return, so
    // no default value is needed.
    for (const auto& [name, end] : names)
        if (std::strcmp(name, v) == 0) return end;
    r.error(e, describe(e) + ": attribute \"end\" must be remove, follow, removeThenPlay or followAtOnce");
}

// One trigger element into the script, with the callback of every dialogue it plays.
void readTrigger(Script& s, const Reader& r, const tinyxml2::XMLElement* e) {
    const std::string kind = e->Name();
    // Runs before the kind is looked at, so an unknown element with content is reported for its
    // content first.
    r.leaf(e);
    // Must be called before the matching optional is assigned, since it judges by whether that
    // optional already holds a value.
    auto once = [&](bool already) {
        if (already) r.error(e, describe(e) + ": a script holds at most one " + kind + " trigger");
    };
    using S = Step;
    if (kind == "enter") {
        r.only(e, {"drama"});
        once(s.enter.has_value());
        s.enter = r.required(e, "drama", MAX_DRAMA_ID);
        addCallback(s, r, e, *s.enter, {{S::RESUME_MONSTERS}});
    } else if (kind == "attack") {
        r.only(e, {"monster", "drama", "removeNpc"});
        once(s.attack.has_value());
        Attack a{r.required(e, "monster"), r.required(e, "drama", MAX_DRAMA_ID), r.number(e, "removeNpc")};
        std::vector<Step> end;
        // With removeNpc="7" the list becomes REMOVE_NPC 7, RESUME_MONSTERS; without the attribute
        // only the resume remains.
        if (a.removeNpc) end.push_back({S::REMOVE_NPC, *a.removeNpc});
        end.push_back({S::RESUME_MONSTERS});
        addCallback(s, r, e, a.drama, std::move(end));
        s.attack = a;
    } else if (kind == "talk") {
        r.only(e, {"npc", "drama", "end", "then"});
        once(s.talk.has_value());
        Talk t{r.required(e, "npc"), r.number(e, "drama", MAX_DRAMA_ID), talkEnd(r, e),
               r.number(e, "then", MAX_DRAMA_ID)};
        bool atOnce = t.end == TalkEnd::FOLLOW_AT_ONCE, second = t.end == TalkEnd::REMOVE_THEN_PLAY;
        // Equality catches both mistakes at once: followAtOnce with a dialogue (true and true),
        // and any other ending without one (false and false). Past this point every ending but
        // followAtOnce may dereference `t.drama`.
        if (atOnce == t.drama.has_value())
            r.error(e, describe(e) + (atOnce ? ": followAtOnce plays no dialogue" : ": missing attribute \"drama\""));
        // `then` must be present exactly when the ending is removeThenPlay, which is what lets the
        // switch dereference it.
        if (second != t.then.has_value())
            r.error(e,
                    describe(e) + (second ? ": missing attribute \"then\"" : ": \"then\" belongs to removeThenPlay"));
        switch (t.end) {
        case TalkEnd::REMOVE: addCallback(s, r, e, *t.drama, {{S::REMOVE_NPC, t.npc}, {S::RESUME_MONSTERS}}); break;
        case TalkEnd::FOLLOW: addCallback(s, r, e, *t.drama, {{S::RESUME_MONSTERS}, {S::FOLLOW_NPC, t.npc}}); break;
        // The first dialogue's steps hold no resume, so the monsters stay paused through the
        // second one. Only the callback of `then` resumes them, which is why it has to be
        // registered here as well.
        case TalkEnd::REMOVE_THEN_PLAY:
            addCallback(s, r, e, *t.drama, {{S::REMOVE_NPC, t.npc}, {S::PLAY_DRAMA, *t.then}});
            addCallback(s, r, e, *t.then, {{S::RESUME_MONSTERS}});
            break;
        case TalkEnd::FOLLOW_AT_ONCE: break;
        }
        s.talk = t;
    } else if (kind == "callback") {
        // A callback that no trigger of the script plays; its end resumes the monsters.
        r.only(e, {"drama"});
        addCallback(s, r, e, r.required(e, "drama", MAX_DRAMA_ID), {{S::RESUME_MONSTERS}});
    } else if (kind == "health") {
        r.only(e, {"creature", "below", "drama"});
        once(s.health.has_value());
        Health h{r.required(e, "creature"), r.number(e, "below", 100), r.required(e, "drama", MAX_DRAMA_ID)};
        // A battle is paused as a whole, so its callback ends with RESUME_BATTLE rather than the
        // RESUME_MONSTERS used by map scripts.
        addCallback(s, r, e, h.drama, {{S::RESUME_BATTLE}});
        s.health = h;
    } else {
        r.error(e, describe(e) + ": unknown element");
    }
}

Script readScript(const Reader& r, const tinyxml2::XMLElement* e) {
    r.only(e, {"name"});
    const char* name = e->Attribute("name");
    if (!name || !*name) r.error(e, "<script>: missing attribute \"name\"");
    Script s;
    s.name = name;
    for (const tinyxml2::XMLNode* c = e->FirstChild(); c; c = c->NextSibling()) {
        if (c->ToComment()) continue;
        const tinyxml2::XMLElement* t = c->ToElement();
        if (!t) r.error(c, describe(e) + ": holds text where none belongs");
        readTrigger(s, r, t);
    }
    // A `callback` element does not count as a trigger, so a script made only of those is refused
    // below. Beside a health trigger it raises the callback count to 2, which the battle check
    // refuses.
    bool mapTriggers = s.enter || s.attack || s.talk;
    // A battle script holds its health trigger and nothing else; a map script holds no health trigger.
    if (s.health && (mapTriggers || s.callbacks.size() != 1))
        r.error(e, describe(e) + ": a battle script holds one health trigger and nothing else");
    if (!s.health && !mapTriggers) r.error(e, describe(e) + ": holds no trigger");
    s.kind = s.health ? ScriptKind::BATTLE : ScriptKind::MAP;
    return s;
}

// Declared ahead because the two functions reach each other: a PLAY_DRAMA step calls play, and
// play hands the dialogue a function that calls runCallback.
void play(int dramaId);

// Any value but -1 is ignored: the monsters or the battle stay paused until the dialogue reports its end.
void runCallback(const DramaCallback& cb, int no) {
    if (no != -1) return;
    for (const Step& step : cb.steps) {
        switch (step.op) {
        case Step::RESUME_MONSTERS: native::map_resumeAllMonster(); break;
        case Step::REMOVE_NPC: native::map_removeNpc(step.arg); break;
        case Step::FOLLOW_NPC: native::map_setNpcFollow(step.arg); break;
        // The second dialogue is looked up when this step runs, not when the first one started. If
        // another load has redefined it meanwhile, the newer callback is used; if the table was
        // replaced and no load has defined it since, play raises.
        case Step::PLAY_DRAMA: play(step.arg); break;
        case Step::RESUME_BATTLE: native::game_resume(); break;
        }
    }
}

// Plays the dialogue with the callback defined for it now; that callback stays the dialogue's even if a
// later load redefines it (the callback holds the table it lives in).
void play(int dramaId) {
    Definitions& d = defs();
    // The negative test must come before the cast to size_t, and ids above the table's highest are
    // treated like ids no load has defined.
    const DramaCallback* cb =
        dramaId >= 0 && static_cast<size_t>(dramaId) < d.callbacks.size() ? d.callbacks[dramaId] : nullptr;
    if (!cb) throw engine::TracedError("level script: no callback defined for dialogue " + std::to_string(dramaId));
    // `cb` is a raw pointer into the table, so capturing `d.table` beside it keeps it valid even
    // if setTable runs before the dialogue ends.
    native::playDrama(dramaId, [keep = d.table, cb](int no) { runCallback(*cb, no); });
}

// A name from the native game, made safe for one log line.
std::string quoted(const std::string& name) {
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    size_t shown = 0;
    // Bytes are taken as unsigned so that values from 0x80 up give valid indexes into `hex`. A
    // line feed, byte 0x0a, becomes \x0a.
    for (unsigned char c : name) {
        // The limit counts input bytes, not output characters: 80 bytes that all need a \x escape
        // still produce 320 characters.
        if (++shown > 80) {
            out += "...";
            break;
        }
        if (c == '"' || c == '\\') out += {'\\', static_cast<char>(c)};
        else if (c < 0x20 || c >= 0x7f) out += {'\\', 'x', hex[c >> 4], hex[c & 15]};
        else out += static_cast<char>(c);
    }
    return out + "\"";
}

} // namespace

Table parse(std::string_view xml, const std::string& source) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
        throw engine::TracedError(source + ": not well-formed XML: " + doc.ErrorStr());
    Reader r(source);
    const tinyxml2::XMLElement* root = doc.RootElement();
    // `root` may be null here, which the error path allows.
    if (!root || std::strcmp(root->Name(), "levelScripts") != 0)
        r.error(root, "the root element must be <levelScripts>");
    if (root->NextSiblingElement()) r.error(root->NextSiblingElement(), "a second root element");
    r.only(root, {});
    Table table;
    for (const tinyxml2::XMLNode* c = root->FirstChild(); c; c = c->NextSibling()) {
        if (c->ToComment()) continue;
        const tinyxml2::XMLElement* e = c->ToElement();
        if (!e) r.error(c, "<levelScripts>: holds text where none belongs");
        if (std::strcmp(e->Name(), "script") != 0) r.error(e, describe(e) + ": unknown element");
        Script s = readScript(r, e);
        // The size before the push is the index the script is about to take. emplace leaves an
        // existing entry alone and reports false, which is how a duplicate name is noticed.
        if (!table.byName.emplace(s.name, table.scripts.size()).second)
            r.error(e, "script \"" + s.name + "\" is defined twice");
        // setTable sizes the callback list from this maximum, so it has to cover every callback,
        // including those no trigger plays.
        for (const DramaCallback& cb : s.callbacks) table.maxDramaId = std::max(table.maxDramaId, cb.dramaId);
        // Moved last, because the name and the callbacks of `s` are still read above.
        table.scripts.push_back(std::move(s));
    }
    return table;
}

void init() {
    engine::guard([] {
        // Installed first so that a missing or bad file leaves an empty table. parse finishes
        // before the second setTable, so a half-read document is never installed.
        setTable(Table{});
        std::optional<std::string> text = engine::FileUtils::getInstance()->getStringFromFile(kDataPath);
        if (!text) throw engine::TracedError(std::string(kDataPath) + ": missing");
        setTable(parse(*text));
    });
}

// Loads index by the table's own numbers without further checks, so `maxDramaId` must be at least
// every callback's id and `byName` must hold valid positions in `scripts`. parse guarantees both;
// a table built by hand has to as well.
void setTable(Table table) {
    Definitions& d = defs();
    d = Definitions{};
    auto held = std::make_shared<const Table>(std::move(table));
    // The extra entry makes the highest id itself a valid index: a maximum of 40 gives 41 entries,
    // and an empty table gives one null entry.
    d.callbacks.assign(static_cast<size_t>(held->maxDramaId) + 1, nullptr);
    // Map scripts get a flag too, though they never use it, so that a script's index serves for
    // both lists.
    d.fired.assign(held->scripts.size(), 0);
    d.table = std::move(held);
}

const Table& table() { return defs().table ? *defs().table : noTable(); }

void loadLevelScript(const std::string& name) {
    Definitions& d = defs();
    const Table& t = table();
    auto it = t.byName.find(name);
    if (it == t.byName.end()) {
        // Tests for the prefix at position 0 only. A name with neither prefix leaves all hooks as
        // they were.
        if (name.rfind("map_", 0) == 0) d.enter = d.attack = d.talk = nullptr;
        else if (name.rfind("game_", 0) == 0) d.health = nullptr;
        engine::Log::info("LevelScripts: no level script named " + quoted(name));
        return;
    }
    const Script& s = t.scripts[it->second];
    // For a known name the script's own kind decides, not its prefix. All three map hooks are
    // assigned, so a trigger this script lacks clears the one an earlier map left, while the
    // battle hook is untouched.
    if (s.kind == ScriptKind::MAP) {
        d.enter = s.enter ? &s : nullptr;
        d.attack = s.attack ? &s : nullptr;
        d.talk = s.talk ? &s : nullptr;
    } else {
        d.health = &s;
        d.healthIndex = it->second;
        // Loading a battle script rearms its trigger, so it can fire once more after each load.
        d.fired[it->second] = 0;
    }
    // Entries of earlier loads stay unless this script defines the same dialogue, in which case
    // its callback takes over for later plays.
    for (const DramaCallback& cb : s.callbacks) d.callbacks[static_cast<size_t>(cb.dramaId)] = &cb;
}

void map_onEnter() {
    const Script* s = defs().enter;
    if (!s) return;
    // Pausing comes before playing, so that the resume at the dialogue's end cannot be overtaken
    // by the pause.
    native::map_pauseAllMonster();
    play(*s->enter);
}

// Returns true only when the dialogue was started for this monster. Nothing marks the trigger as
// used, so each further attack on that monster plays it again while the hook is set.
bool map_onBeforeAttack(int monsterId, int) {
    const Script* s = defs().attack;
    if (!s || monsterId != s->attack->monster) return false;
    native::map_pauseAllMonster();
    play(s->attack->drama);
    return true;
}

void map_onTalkWithNpc(int npcId, int) {
    const Script* s = defs().talk;
    if (!s || npcId != s->talk->npc) return;
    // Handled before the pause: this ending has no dialogue, so no callback would ever resume the
    // monsters, and `drama` is empty.
    if (s->talk->end == TalkEnd::FOLLOW_AT_ONCE) {
        native::map_setNpcFollow(npcId);
        return;
    }
    native::map_pauseAllMonster();
    play(*s->talk->drama);
}

void game_onCreatureHpChange(int ct, int id, double percent, int) {
    Definitions& d = defs();
    const Script* s = d.health;
    if (!s || ct != 1 || id != s->health->creature) return;
    // A percent that is not a number passes no threshold test.
    if (s->health->below && !(percent > 0 && percent < *s->health->below)) return;
    if (d.fired[d.healthIndex]) return;
    // Set before the pause and the dialogue, so a health change reported during those calls cannot
    // start the dialogue a second time.
    d.fired[d.healthIndex] = 1;
    native::game_pause();
    play(s->health->drama);
}

// Unlike play, this does not raise for an undefined dialogue, so the caller must test the result
// before calling it. A returned function stays usable after the table is replaced.
std::function<void(int)> dramaCallback(int dramaId) {
    Definitions& d = defs();
    if (dramaId < 0 || static_cast<size_t>(dramaId) >= d.callbacks.size() || !d.callbacks[dramaId]) return {};
    return [keep = d.table, cb = d.callbacks[dramaId]](int no) { runCallback(*cb, no); };
}

// The order is fixed by the code, not by the order in which scripts were loaded.
std::vector<std::string> definedHooks() {
    const Definitions& d = defs();
    std::vector<std::string> out;
    if (d.enter) out.push_back("map_onEnter");
    if (d.attack) out.push_back("map_onBeforeAttack");
    if (d.talk) out.push_back("map_onTalkWithNpc");
    if (d.health) out.push_back("game_onCreatureHpChange");
    return out;
}

} // namespace LevelScripts
