// The template cache's full start (database open, dialogue file, text table and the four templates turned into
// records) on a realistic database, against a bare loop that selects the same four rows and parses them with
// TinyXML-2, against the same loop reading every attribute value once, and (alternated only) reading every
// attribute's name and value once, as any reader that tells the attributes apart must. The ratios, measured in the same
// run, are printed at the end.
//
// `--scale=N` multiplies the number of items and raids. `--profile=start|bare|read|names` (for callgrind or a peak
// measure) instead builds the database, runs that loop once to warm up and once more inside `profiledCall`
// (callgrind --toggle-collect=*profiledCall*), and prints the peak of live heap bytes during that call above their
// level before it.
#include "dal/TemplateDbBuilder.h"
#include "dal/TemplateLoader.h"

#include "engine/FileUtils.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <tinyxml2.h>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// Builds a database of generated XML templates, times how long the template cache takes to turn it
// into records, and sets that against bare loops that select and parse the same rows. The
// generators make the XML text, setup() writes it to disk on first use, and the later runs share
// that one database. These counts fix its size, so main() must apply --scale before anything calls
// setup(). The registered benchmarks leave their best times in globals for main() to print next to
// ratios from alternated runs; the profile mode skips all of that and measures heap use.
int g_equips = 1500;
int g_props = 1000;
int g_raids = 50;
constexpr int kMonstersPerRaid = 5;

// Live heap bytes through operator new, counted only in the profile mode.
bool g_track = false;
// g_peak is the highest value g_live has reached since profile() last reset it. Memory that C code
// takes straight from malloc is in neither.
size_t g_live = 0, g_peak = 0;

// Integers of smaller types convert to this overload, while string literals such as "x" go to the
// one below. Neither escapes anything, so values must hold no quote, ampersand or angle bracket.
std::string attr(const char* name, long long v) { return std::string(" ") + name + "=\"" + std::to_string(v) + "\""; }
std::string attr(const char* name, const std::string& v) { return std::string(" ") + name + "=\"" + v + "\""; }

std::string itemXml() {
    std::string x = "<items>\n<equips>\n";
    for (int i = 0; i < g_equips; ++i) {
        // Equips are numbered from 100000 and props from 200000, so the two ranges stay apart
        // while there are at most 100,000 equips.
        const int id = 100000 + i;
        x += "<equip" + attr("tplid", id) + attr("name", "Equip " + std::to_string(i)) +
             attr("icon", "eq_" + std::to_string(i % 40)) +
             attr("description", "A piece of equipment found in the wilds, number " + std::to_string(i)) +
             attr("quality", i % 6) + attr("recycle_price", 10 * i) + attr("equip_type", i % 8) +
             attr("need_level", i % 80) + attr("need_profession", 1 << (i % 3)) + attr("max_strength", 20) +
             attr("max_godcast_level", 3) + attr("param1", i) + attr("param2", i * 2) + attr("param3", "x") +
             attr("suitid", i % 30) + "><attrs>";
        for (int a = 0; a < 4; ++a) {
            x += "<row" + attr("attr", a + 1) + attr("value", 10 * a + i % 50) + "/>";
        }
        x += "</attrs></equip>\n";
    }
    x += "</equips>\n<props>\n";
    for (int i = 0; i < g_props; ++i) {
        const int id = 200000 + i;
        x += "<prop" + attr("tplid", id) + attr("prop_type", 1 + i % 7) + attr("name", "Prop " + std::to_string(i)) +
             attr("icon", "pr_" + std::to_string(i % 40)) +
             attr("description", "Something useful to carry around, number " + std::to_string(i)) +
             attr("quality", i % 6) + attr("recycle_price", i) + attr("spirit_soul", i % 9) + attr("max_stack", 99) +
             attr("param1", i % 5) + attr("param2", i % 11) + attr("param3", i % 13) + attr("param4", i % 17) + "/>\n";
    }
    return x + "</props>\n</items>\n";
}

// The modulo keeps each tplid within the props that itemXml() writes. With seed 3, n 6 and 1000
// props the ids are 200021 to 200026, with counts 1 to 6.
std::string drops(int seed, int n) {
    std::string x = "<drops>";
    for (int d = 0; d < n; ++d) {
        x += "<item" + attr("tplid", 200000 + (seed * 7 + d) % g_props) + attr("count", 1 + d) +
             attr("need_profession", d % 3) + "/>";
    }
    return x + "</drops>";
}

// Raids count from 1 and each names the one before it as pre_gve_id, so raid 1 gets 0, an id no
// raid here has.
std::string gveXml() {
    std::string x = "<gves>\n";
    for (int r = 1; r <= g_raids; ++r) {
        x += "<copy" + attr("gve_id", r) + attr("name", "Raid " + std::to_string(r)) +
             attr("icon", "map" + std::to_string(r % 5)) + attr("pre_gve_id", r - 1) +
             attr("recommand_score", std::to_string(10000 * r)) + attr("require_guild_level", 1 + r / 5) +
             attr("reward_drop_id", 200000 + r) + attr("reward_honor", 100 + r) + ">" + drops(r, 6) + "\n";
        for (int m = 0; m < kMonstersPerRaid; ++m) {
            x += "<monster" + attr("name", "Boss " + std::to_string(r) + "-" + std::to_string(m)) +
                 attr("icon", "boss" + std::to_string(m)) + attr("total_hp", std::to_string(100000 * (r + m))) +
                 attr("attack_guild_honor", 10 + m) + attr("kill_guild_donate", 50 + m) + ">" + drops(r * 10 + m, 3) +
                 "</monster>\n";
        }
        x += "</copy>\n";
    }
    return x + "</gves>\n";
}

// The row has a fixed size whatever --scale says: 200 switches, 200 numbered settings and the four
// named ones at the end.
std::string miscXml() {
    std::string x = "<misc>\n";
    for (int i = 0; i < 200; ++i) {
        x += "<switch" + attr("name", "switch." + std::to_string(i)) + attr("value", i % 2) + "/>\n";
    }
    for (int i = 0; i < 200; ++i) {
        x += "<configure" + attr("name", "config." + std::to_string(i)) +
             attr("value", "value of config " + std::to_string(i)) + "/>\n";
    }
    x += "<configure name=\"scratch_tickets_config\" value=\"1,5,10,20,50,\"/>\n";
    x += "<configure name=\"character.max_level\" value=\"80\"/>\n";
    x += "<configure name=\"sprite.upgrade_misc\" value=\"10,20,40,80,160,\"/>\n";
    x += "<configure name=\"guild_gve.refresh_time\" value=\"05:00\"/>\n";
    return x + "</misc>\n";
}

// Twenty rank bands of ten that neither overlap nor leave gaps: 1-10 with count 20, 11-20 with
// count 19, up to 191-200 with count 1.
std::string rewardXml() {
    std::string x = "<gverewards>\n";
    for (int i = 0; i < 20; ++i) {
        x += "<reward" + attr("rank_min", i * 10 + 1) + attr("rank_max", i * 10 + 10) + "><items><item" +
             attr("tplid", 200001) + attr("count", 20 - i) + "/></items></reward>\n";
    }
    return x + "</gverewards>\n";
}

// Owns a temporary directory named after the process id, so that runs going on at the same time do
// not share a database. It is removed again when the object is destroyed.
struct Setup {
    std::string writable;
    std::string dbPath;
    Setup() {
        writable =
            (std::filesystem::temp_directory_path() / ("gl_bench_templates_" + std::to_string(::getpid()))).string();
        // A directory left by an earlier process with the same id would otherwise bring its old
        // files into this run.
        std::filesystem::remove_all(writable);
        std::filesystem::create_directories(writable);
        dbPath = TemplateDbBuilder::build(
            writable, {{"gve", gveXml()}, {"item", itemXml()}, {"misc", miscXml()}, {"gvereward", rewardXml()}});
        auto* files = engine::FileUtils::getInstance();
        // Both paths are set here, so setup() has to run before the first
        // TemplateLoader::onInit().
        files->setWritablePath(writable);
        files->setDefaultResourceRootPath(GL_RES_DIR); // the shipped dialogue file and text table
    }
    ~Setup() {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, which matters because
        // an exception leaving a destructor ends the program.
        std::filesystem::remove_all(writable, ec);
    }
};

// The static is built on the first call and kept until exit. Callers make that call before their
// timing starts, so building the database is not counted.
Setup& setup() {
    static Setup s;
    return s;
}

// Best microseconds per call; 0 means the benchmark has not run, for example because a filter left
// it out.
double g_start = 0, g_bare = 0;

// Gives the mean time of one iteration over the whole loop. The library may call a benchmark
// several times with growing iteration counts, and each call can lower `out`.
template <class F> void timed(benchmark::State& state, double& out, F&& body) {
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        body();
    }
    const auto t1 = std::chrono::steady_clock::now();
    const double us =
        std::chrono::duration<double, std::micro>(t1 - t0).count() / static_cast<double>(state.iterations());
    // Keep the best of the repetitions: the least disturbed by other load on the machine.
    out = out > 0 ? std::min(out, us) : us;
}

void BM_TemplateStart(benchmark::State& state) {
    setup();
    timed(state, g_start, [] { TemplateLoader::onInit(); });
    // Guards against timing a start that loaded nothing. As the loop repeats onInit(), a start
    // that added to the earlier records instead of replacing them would fail here too.
    if (TemplateLoader::items().equips.size() != static_cast<size_t>(g_equips) ||
        TemplateLoader::gves().size() != static_cast<size_t>(g_raids)) {
        state.SkipWithError("records missing");
    }
}
BENCHMARK(BM_TemplateStart)->Unit(benchmark::kMillisecond)->Repetitions(5);

enum class Read { NONE, VALUES, NAMES_AND_VALUES };

// Every element's attribute values (and names, when asked) read once: the sum of their lengths.
size_t readEvery(const tinyxml2::XMLElement* e, Read read) {
    size_t n = 0;
    // Siblings are walked by the loop and children by recursion, so the stack grows with the depth
    // of the XML and not with the number of items. A null element gives 0.
    for (; e; e = e->NextSiblingElement()) {
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
            // TinyXML-2 finishes an attribute's string, entities and terminator included, when it
            // is first asked for. This read therefore pays for work that Parse() put off.
            n += std::strlen(a->Value());
            if (read == Read::NAMES_AND_VALUES) {
                n += std::strlen(a->Name());
            }
        }
        n += readEvery(e->FirstChildElement(), read);
    }
    return n;
}

// Open, select the four rows by name with a bound parameter, parse each with TinyXML-2 (and read what `read`
// asks once), close.
void bareSelectAndParse(const std::string& path, Read read = Read::NONE) {
    sqlite3* db = nullptr;
    // Without the create flag a wrong path fails to open instead of leaving a new empty database
    // behind.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* stmt = nullptr;
    // Prepared once and reused for the four names. Despite its name, the luaCode column holds the
    // XML text.
    sqlite3_prepare_v2(db, "SELECT name, luaCode FROM templates WHERE name = ?1", -1, &stmt, nullptr);
    for (const char* name : {"gvereward", "gve", "item", "misc"}) {
        // SQLITE_STATIC lets SQLite use the pointer without a copy, which holds because string
        // literals outlive the statement.
        sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            // The blob belongs to the statement and is valid until the next step or reset, so it
            // must be parsed before the reset below. It need not end in a zero byte, hence the
            // explicit length.
            const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, 1));
            const int n = sqlite3_column_bytes(stmt, 1);
            tinyxml2::XMLDocument doc;
            if (doc.Parse(text, static_cast<size_t>(n)) != tinyxml2::XML_SUCCESS) {
                std::abort();
            }
            // Keeps the compiler from dropping the parse as unused work.
            benchmark::DoNotOptimize(doc.RootElement());
            if (read != Read::NONE) {
                benchmark::DoNotOptimize(readEvery(doc.RootElement(), read));
            }
        }
        // A statement that has been stepped must be reset before a new name can be bound to it.
        sqlite3_reset(stmt);
    }
    // The statement goes first, since sqlite3_close() refuses to close a connection that still has
    // one open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void BM_BareSelectAndParse(benchmark::State& state) {
    const std::string path = setup().dbPath;
    timed(state, g_bare, [&] { bareSelectAndParse(path); });
}
BENCHMARK(BM_BareSelectAndParse)->Unit(benchmark::kMillisecond)->Repetitions(5);

double g_read = 0;

void BM_BareSelectParseAndRead(benchmark::State& state) {
    const std::string path = setup().dbPath;
    timed(state, g_read, [&] { bareSelectAndParse(path, Read::VALUES); });
}
BENCHMARK(BM_BareSelectParseAndRead)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Two loops alternated one call at a time, so that other load on the machine hits both alike; gives the ratio
// of the medians.
template <class A, class B> double interleavedRatio(int rounds, A&& first, B&& second, double& aUs, double& bUs) {
    std::vector<double> a, b;
    for (int i = 0; i < rounds; ++i) {
        // Three clock readings serve both loops: t1 ends the first and starts the second, so
        // nothing else runs between them.
        auto t0 = std::chrono::steady_clock::now();
        first();
        auto t1 = std::chrono::steady_clock::now();
        second();
        auto t2 = std::chrono::steady_clock::now();
        a.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        b.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    // Each list is sorted by itself, so the two medians may come from different rounds. An odd
    // count has a true middle, index 50 of 101; `rounds` must be at least 1.
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    aUs = a[a.size() / 2];
    bUs = b[b.size() / 2];
    return aUs / bUs;
}

// The start against a bare loop reading what `read` asks.
double interleavedRatio(int rounds, Read read, double& startUs, double& bareUs) {
    const std::string path = setup().dbPath;
    return interleavedRatio(
        rounds, [] { TemplateLoader::onInit(); }, [&] { bareSelectAndParse(path, read); }, startUs, bareUs);
}

// A plain function pointer takes only lambdas without captures, which is why profile() keeps the
// path and the read mode in statics.
void (*g_profiled)() = nullptr;

// Must stay a separate function under this name, or callgrind's toggle pattern would find nothing
// to match; inlining would remove it.
[[gnu::noinline]] void profiledCall() { g_profiled(); }

int profile(const std::string& what) {
    const std::string path = setup().dbPath;
    static std::string dbPath;
    dbPath = path;
    if (what == "start") {
        g_profiled = [] { TemplateLoader::onInit(); };
    } else if (what == "bare" || what == "read" || what == "names") {
        static Read read;
        read = what == "bare" ? Read::NONE : what == "read" ? Read::VALUES : Read::NAMES_AND_VALUES;
        g_profiled = [] { bareSelectAndParse(dbPath, read); };
    } else {
        std::fprintf(stderr, "--profile=start|bare|read|names\n");
        return 1;
    }
    // The warm-up call lets one-time work and lasting allocations happen before the measured one.
    g_profiled();
    const size_t before = g_live;
    // Drops the peak reached while building the database and warming up. If 2,000,000 bytes are
    // live here and the call peaks at 9,500,000, the report says 7.5 MB.
    g_peak = g_live;
    profiledCall();
    std::printf("profile %s: peak live heap (operator new) above its level before the call %.1f MB\n", what.c_str(),
                static_cast<double>(g_peak - before) / 1e6);
    return 0;
}

} // namespace

// Replaces the global operator for the whole program, so it has to stand outside the namespace.
// The default array form calls it as well.
void* operator new(size_t n) {
    // malloc(0) may return null, which would look like a failed allocation, so at least one byte
    // is requested.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    if (g_track) {
        // Counts the block's real size, which can exceed n, because operator delete can ask for
        // the same figure again without a stored header.
        g_live += malloc_usable_size(p);
        g_peak = std::max(g_peak, g_live);
    }
    return p;
}
void operator delete(void* p) noexcept {
    // Blocks allocated before tracking began were never added, so the subtraction stops at zero
    // instead of wrapping round. The size has to be read before the block is freed.
    if (g_track && p) g_live -= std::min(g_live, malloc_usable_size(p));
    std::free(p);
}
// The size passed in is the one requested, not the usable size that was added, so it is ignored.
void operator delete(void* p, size_t) noexcept { operator delete(p); }

int main(int argc, char** argv) {
    std::string profileWhat;
    // Takes this program's own options out of argv, because the benchmark library would report
    // them as unrecognized. Index i stays put after a removal, as the next argument has moved into
    // its place.
    for (int i = 1; i < argc;) {
        const std::string arg = argv[i];
        if (arg.rfind("--scale=", 0) == 0 || arg.rfind("--profile=", 0) == 0) {
            // The third character tells the two options apart; 8 and 10 below are the lengths of
            // their prefixes.
            if (arg[2] == 's') {
                // Text that is not a number gives 0 and is raised to 1. A scale of 3 makes 4500
                // equips, 3000 props and 150 raids.
                const int scale = std::max(1, std::atoi(arg.c_str() + 8));
                g_equips *= scale;
                g_props *= scale;
                g_raids *= scale;
            } else {
                profileWhat = arg.substr(10);
            }
            // The range ends one past argc so that the closing null pointer moves too and argv
            // stays properly ended.
            std::copy(argv + i + 1, argv + argc + 1, argv + i);
            --argc;
        } else {
            ++i;
        }
    }
    if (!profileWhat.empty()) {
        // Turned on before profile() builds the database, so blocks that live through the measured
        // call are in both the level and the peak and cancel out.
        g_track = true;
        return profile(profileWhat);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    double startUs = 0, bareUs = 0;
    // These runs do not depend on the registered benchmarks, so they happen even when a filter
    // skips those. Both time variables are overwritten by each call and must be printed before the
    // next.
    const double ratio = interleavedRatio(101, Read::NONE, startUs, bareUs);
    std::printf("ratio template start / bare select+parse, alternated, median of 101: %.2f (%.0f us vs %.0f us)\n",
                ratio, startUs, bareUs);
    const double readRatio = interleavedRatio(101, Read::VALUES, startUs, bareUs);
    std::printf("ratio template start / bare select+parse+read of every value, alternated, median of 101: %.2f (%.0f "
                "us vs %.0f us)\n",
                readRatio, startUs, bareUs);
    const double namesRatio = interleavedRatio(101, Read::NAMES_AND_VALUES, startUs, bareUs);
    std::printf("ratio template start / bare select+parse+read of every name and value, alternated, median of 101: "
                "%.2f (%.0f us vs %.0f us)\n",
                namesRatio, startUs, bareUs);
    // What bounds the first ratio: reading every name and value once, before any record is made.
    const std::string path = setup().dbPath;
    double namesUs = 0;
    const double floorRatio = interleavedRatio(
        101, [&] { bareSelectAndParse(path, Read::NAMES_AND_VALUES); }, [&] { bareSelectAndParse(path); }, namesUs,
        bareUs);
    std::printf("ratio bare select+parse+read of every name and value / bare select+parse, alternated, median of "
                "101: %.2f (%.0f us vs %.0f us)\n",
                floorRatio, namesUs, bareUs);
    // Both times must exist, or a filtered run would divide by zero.
    if (g_start > 0 && g_bare > 0) {
        std::printf("ratio template start (%d items, %d raids x %d monsters) / bare select+parse of the four rows: "
                    "%.2f (best of 5: %.0f us vs %.0f us)\n",
                    g_equips + g_props, g_raids, kMonstersPerRaid, g_start / g_bare, g_start, g_bare);
    }
    if (g_start > 0 && g_read > 0) {
        std::printf(
            "ratio template start / bare select+parse+read of every value: %.2f (best of 5: %.0f us vs %.0f us)\n",
            g_start / g_read, g_start, g_read);
    }
    return 0;
}
