// Kills and interruptions during the rewrite: the real ammo_adjust is killed after each
// file operation it makes (the preloaded fault library counts them), at random moments
// while a large file is written, and interrupted with SIGINT and SIGTERM. After each,
// every named file holds its old bytes or its complete new bytes, a backup holds the old
// bytes, and nothing else of the folder has changed. On Windows, Ctrl+C pressed twice on
// the tool's console at chosen steps. Also: the new file keeps the old file's permission
// bits.
#include "fault_options.h"
#include "text_mode.h"
#include "tool_harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#endif

namespace {

using files_t = std::map<std::string, std::string>;

const std::string CONFIG = "[setting_multipliers]\nk_hit = 1.5\n";

struct named_t {
    std::string name;
    std::string old_bytes;
    std::string new_bytes;
};

std::string padding(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "; padding line " + std::to_string(i) + " of the section\n";
    return text;
}

// Two named files, the second several stdio buffers long, and one file that is loaded
// through an include but never named.
const std::vector<named_t> NAMED = {
    {"a.ltx", "#include \"base.ltx\"\n[ammo_a]:base\nk_hit = 1\n",
     "#include \"base.ltx\"\n[ammo_a]:base\nk_hit = 1.5000\nold_k_hit       = 1.0000\n"},
    {"b.ltx", "[ammo_b]\nk_hit = 2\n" + padding(400),
     "[ammo_b]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n" + padding(400)},
};

files_t folder_before(const std::vector<named_t>& named) {
    files_t files = {{"ammo_adjust.ltx", CONFIG}, {"base.ltx", "[base]\nclass = AMMO\n"}};
    for (const named_t& file : named) files[file.name] = file.old_bytes;
    return files;
}

[[maybe_unused]] std::vector<std::string> names_of(const std::vector<named_t>& named) {
    std::vector<std::string> names;
    for (const named_t& file : named) names.push_back(file.name);
    return names;
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Checks what a kill at any moment may leave: each named file old or new, its backup
// absent or old, every other file as before, and nothing new but temporary files whose
// names no "*.ltx" wildcard matches.
[[maybe_unused]] void expect_whole(const files_t& now, const std::vector<named_t>& named) {
    files_t before = folder_before(named);
    files_t checked;
    for (const named_t& file : named) {
        ASSERT_TRUE(now.count(file.name)) << file.name << " is gone";
        const std::string& bytes = now.at(file.name);
        EXPECT_TRUE(bytes == file.old_bytes || bytes == file.new_bytes) << file.name << " is cut: " << bytes.size() << " bytes";
        const auto backup = now.find(file.name + ".bak");
        if (backup != now.end()) {
            EXPECT_EQ(backup->second, file.old_bytes) << file.name << ".bak";
        }
        before.erase(file.name);
        checked[file.name];
        checked[file.name + ".bak"];
    }
    for (const auto& [name, bytes] : now) {
        if (checked.count(name)) continue;
        const auto old = before.find(name);
        if (old != before.end()) {
            EXPECT_EQ(bytes, old->second) << name << " changed";
            continue;
        }
        EXPECT_FALSE(ends_with(name, ".ltx")) << name << " was added";
    }
}

#ifndef _WIN32

// Whether the tool runs under a wrapper such as valgrind, which such runs would make slow.
bool wrapped() {
    const char* wrapper = std::getenv("AMMO_TOOL_WRAPPER");
    return wrapper && *wrapper;
}

// The state that a run stopped at the file `stop` leaves: the files before it
// rewritten with their backups, it and the rest untouched, and nothing else.
files_t stopped_at(const std::vector<named_t>& named, const std::string& stop) {
    files_t files = folder_before(named);
    for (const named_t& file : named) {
        if (file.name == stop) break;
        files[file.name] = file.new_bytes;
        files[file.name + ".bak"] = file.old_bytes;
    }
    return files;
}

struct sweep_case_t {
    const char* name;
    int signal;
};

void PrintTo(const sweep_case_t& c, std::ostream* os) { *os << c.name; }

class kill_sweep : public testing::TestWithParam<sweep_case_t> {};

// The signal after the Nth file operation, for every N until a run goes through.
TEST_P(kill_sweep, leaves_every_file_old_or_new_after_each_file_operation) {
    if (!HAVE_FAULT_SHIM) GTEST_SKIP() << "the fault library is built on Linux only";
    if (wrapped()) GTEST_SKIP() << "too slow under a wrapper";
    const int sig = GetParam().signal;
    bool finished = false;
    int n = 1;
    for (; !finished && n < 1000; ++n) {
        SCOPED_TRACE("signal after file operation " + std::to_string(n));
        scratch_t scratch;
        for (const auto& [name, bytes] : folder_before(NAMED)) scratch.write(name, bytes);
        const tool_run_t run = run_tool(scratch, names_of(NAMED),
                                        fault_options({"AMMO_KILL_AT=" + std::to_string(n),
                                                       "AMMO_KILL_SIGNAL=" + std::to_string(sig)}));
        const files_t now = scratch.files();
        expect_whole(now, NAMED);
        if (run.status == 0) {
            // Past the last operation, or an interruption too late to stop anything.
            EXPECT_EQ(now, stopped_at(NAMED, ""));
            finished = run.out.find("ERROR") == std::string::npos;
        } else if (run.status == 1) {
            // A caught interruption: the file it names is as before, with nothing left.
            ASSERT_NE(sig, SIGKILL);
            const size_t at = run.out.rfind("ERROR: interrupted; ");
            ASSERT_NE(at, std::string::npos) << run.out;
            const std::string stop = run.out.substr(at + 20, run.out.find(' ', at + 20) - at - 20);
            EXPECT_EQ(run.out.substr(at), "ERROR: interrupted; " + stop + " is unchanged\n");
            EXPECT_EQ(now, stopped_at(NAMED, stop));
        } else {
            EXPECT_EQ(run.status, -1) << run.out << run.err;
        }
        if (testing::Test::HasFailure()) break;
    }
    EXPECT_TRUE(finished) << "no run went through";
    EXPECT_GT(n, 10) << "too few file operations were counted";
}

const sweep_case_t SWEEPS[] = {{"SIGKILL", SIGKILL}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};

INSTANTIATE_TEST_SUITE_P(kills, kill_sweep, testing::ValuesIn(SWEEPS),
                         [](const testing::TestParamInfo<sweep_case_t>& info) { return std::string(info.param.name); });

TEST(kill, at_random_moments_while_a_large_file_is_written_leaves_it_old_or_new) {
    if (wrapped()) GTEST_SKIP() << "too slow under a wrapper";
    std::string old_big = "[ammo_big]\nk_hit = 2\n" + padding(150000);
    std::string new_big = "[ammo_big]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n" + padding(150000);
    const std::vector<named_t> named = {NAMED[0], {"big.ltx", old_big, new_big}};

    // How long a whole run takes, to spread the kills over it.
    long long full_us = 0;
    {
        scratch_t scratch;
        for (const auto& [name, bytes] : folder_before(named)) scratch.write(name, bytes);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(run_tool(scratch, names_of(named)).status, 0);
        full_us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    }
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long long> moment(0, full_us);
    for (int i = 0; i < 12; ++i) {
        const long long at = moment(random);
        SCOPED_TRACE("killed after " + std::to_string(at) + " us of " + std::to_string(full_us));
        scratch_t scratch;
        for (const auto& [name, bytes] : folder_before(named)) scratch.write(name, bytes);
        run_options_t options;
        options.kill_after_us = at;
        run_tool(scratch, names_of(named), options);
        expect_whole(scratch.files(), named);
        if (testing::Test::HasFailure()) break;
    }
}

struct interrupt_case_t {
    const char* name;
    int signal;
    std::string at;   // the open after which the signal comes
    std::string stop; // the file that stays unchanged
    std::string out;
};

const std::string A_OUT = "Modifying a\nChanging [ammo_a]->k_hit from 1.0000 to 1.5000\n";

const interrupt_case_t INTERRUPTS[] = {
    {"Ctrl C while the first file is rendered leaves every file as it was", SIGINT, "a.ltx.tmp*",
     "a.ltx", "Modifying a\nERROR: interrupted; a.ltx is unchanged\n"},
    {"SIGTERM while the second file is rendered keeps the first one rewritten", SIGTERM,
     "b.ltx.tmp*", "b.ltx", A_OUT + "Modifying b\nERROR: interrupted; b.ltx is unchanged\n"},
    {"Ctrl C right after the second file's backup is made keeps the first one rewritten", SIGINT,
     "b.ltx.bak", "b.ltx", A_OUT + "Modifying b\nERROR: interrupted; b.ltx is unchanged\n"},
};

void PrintTo(const interrupt_case_t& c, std::ostream* os) { *os << c.name; }

class interrupts : public testing::TestWithParam<interrupt_case_t> {};

TEST_P(interrupts, leave_the_file_being_rewritten_unchanged) {
    if (!HAVE_FAULT_SHIM) GTEST_SKIP() << "the fault library is built on Linux only";
    const interrupt_case_t& c = GetParam();
    scratch_t scratch;
    for (const auto& [name, bytes] : folder_before(NAMED)) scratch.write(name, bytes);
    const tool_run_t run = run_tool(scratch, names_of(NAMED),
                                    fault_options({"AMMO_KILL_ON=" + c.at,
                                                   "AMMO_KILL_SIGNAL=" + std::to_string(c.signal)}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(scratch.files(), stopped_at(NAMED, c.stop));
}

INSTANTIATE_TEST_SUITE_P(signals, interrupts, testing::ValuesIn(INTERRUPTS),
                         [](const testing::TestParamInfo<interrupt_case_t>& info) { return test_name_of(info.param.name); });

// What a second interruption at any moment leaves: each named file old or new, a backup
// beside exactly the new ones, and nothing else new: no temporary file, no backup of a
// file left unchanged.
void expect_clean(const files_t& now, const std::vector<named_t>& named) {
    files_t expected = folder_before(named);
    for (const named_t& file : named) {
        const auto found = now.find(file.name);
        if (found == now.end() || found->second != file.new_bytes) continue;
        expected[file.name] = file.new_bytes;
        expected[file.name + ".bak"] = file.old_bytes;
    }
    EXPECT_EQ(now, expected);
}

struct second_case_t {
    const char* name;
    int first;
    int second;
    std::vector<std::string> faults; // more settings of the fault library
};

const second_case_t SECOND_SIGNALS[] = {
    {"Ctrl_C_twice", SIGINT, SIGINT, {}},
    {"Ctrl_C_then_SIGTERM", SIGINT, SIGTERM, {}},
    {"SIGTERM_then_SIGHUP", SIGTERM, SIGHUP, {}},
    {"SIGHUP_then_Ctrl_C_with_backups_that_are_copies", SIGHUP, SIGINT, {"AMMO_FAULT_NO_LINKS=1"}},
};

void PrintTo(const second_case_t& c, std::ostream* os) { *os << c.name; }

class second_signal_sweep : public testing::TestWithParam<second_case_t> {};

// Two signals after the Nth file operation, for every N until a run goes through.
TEST_P(second_signal_sweep, ends_the_tool_leaving_no_temporary_file_and_no_backup_of_an_unchanged_file) {
    if (!HAVE_FAULT_SHIM) GTEST_SKIP() << "the fault library is built on Linux only";
    if (wrapped()) GTEST_SKIP() << "too slow under a wrapper";
    const second_case_t& c = GetParam();
    bool finished = false;
    int n = 1;
    for (; !finished && n < 1000; ++n) {
        SCOPED_TRACE("signals after file operation " + std::to_string(n));
        scratch_t scratch;
        for (const auto& [name, bytes] : folder_before(NAMED)) scratch.write(name, bytes);
        std::vector<std::string> settings = c.faults;
        settings.push_back("AMMO_KILL_AT=" + std::to_string(n));
        settings.push_back("AMMO_KILL_SIGNAL=" + std::to_string(c.first));
        settings.push_back("AMMO_KILL_THEN=" + std::to_string(c.second));
        const tool_run_t run = run_tool(scratch, names_of(NAMED), fault_options(settings));
        expect_clean(scratch.files(), NAMED);
        // Past the last operation no signal comes; before, the second one ends the tool.
        finished = run.status == 0;
        if (!finished) {
            EXPECT_EQ(run.status, -1) << run.out << run.err;
        }
        if (testing::Test::HasFailure()) break;
    }
    EXPECT_TRUE(finished) << "no run went through";
    EXPECT_GT(n, 10) << "too few file operations were counted";
}

INSTANTIATE_TEST_SUITE_P(signals, second_signal_sweep, testing::ValuesIn(SECOND_SIGNALS),
                         [](const testing::TestParamInfo<second_case_t>& info) { return std::string(info.param.name); });

// A file whose rewrite reports more than a pipe and a stdio buffer hold, so that a reader
// that stops after its first line stops the run while the file is being rewritten.
named_t loud_file(const std::string& name, int sections) {
    named_t file{name + ".ltx", "", ""};
    for (int i = 0; i < sections; ++i) {
        const std::string header = "[ammo_" + name + std::to_string(i) + "]\n";
        file.old_bytes += header + "k_hit = 2\n";
        file.new_bytes += header + "k_hit = 3.0000\nold_k_hit       = 2.0000\n";
    }
    return file;
}

// `ammo_adjust *.ltx | head`: the files before stay rewritten, the one being rewritten
// and the ones after it stay as they were, and standard error says so.
TEST(closed_output, stops_the_run_as_an_interruption_does_and_says_so_on_standard_error) {
    const std::vector<named_t> named = {NAMED[0], loud_file("loud", 3000), loud_file("quiet", 1)};
    scratch_t scratch;
    for (const auto& [name, bytes] : folder_before(named)) scratch.write(name, bytes);
    run_options_t options;
    options.close_out_at = "Modifying loud\n";

    const tool_run_t run = run_tool(scratch, names_of(named), options);

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.rfind(A_OUT + "Modifying loud\n", 0), 0u) << run.out.substr(0, 200);
    EXPECT_EQ(run.err, "ERROR: cannot write the messages; loud.ltx is unchangedBroken pipe\n");
    EXPECT_EQ(scratch.files(), stopped_at(named, "loud.ltx"));
}

#endif

#ifdef _WIN32
// Ctrl+C twice on the tool's console (console_interrupter), while a file that another
// program holds open keeps the run at a chosen step: the second press ends the tool, and
// each named file is old, or new with its backup beside it, with nothing else new.
struct console_case_t {
    const char* name;
    std::vector<std::string> steps;     // console_interrupter's, before the tool's command
    std::vector<std::string> read_only; // files made read-only before the run
    std::vector<std::string> rewritten; // the named files that end new, with their backups
    std::vector<std::string> held;      // the named files that end old beside their backups:
                                        // no name of a file held open can be removed
};

// A third file that takes long enough to render for the holder to take the one before.
const named_t LARGE = {"c.ltx", "[ammo_c]\nk_hit = 2\n" + padding(150000),
                       "[ammo_c]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n" + padding(150000)};

const std::vector<std::string> WAITING_FOR_B = {"hold=b.ltx", "start", "seen=a.ltx.tmp*", "ctrl-c", "ctrl-c"};

const console_case_t CONSOLE_CASES[] = {
    {"while the second file waits to be let go the first one's backup and temporary file go", WAITING_FOR_B, {}, {}, {}},
    {"a read only file's backup goes and the file stays read only", WAITING_FOR_B, {"a.ltx"}, {}, {}},
    {"while the second file waits to be put in place the first stays new and the third loses its backup",
     {"start", "seen=b.ltx.tmp*", "hold=b.ltx", "gone=a.ltx.tmp*", "ctrl-c", "ctrl-c"}, {}, {"a.ltx"}, {"b.ltx"}},
};

// The folder with each named file's bytes told by name ("old c.ltx"), so that a failure
// shows no large file.
files_t told(const files_t& files, const std::vector<named_t>& named) {
    files_t shown;
    for (const auto& [name, bytes] : files) {
        shown[name] = bytes;
        for (const named_t& file : named) {
            if (bytes == file.old_bytes) shown[name] = "old " + file.name;
            if (bytes == file.new_bytes) shown[name] = "new " + file.name;
        }
    }
    return shown;
}

void PrintTo(const console_case_t& c, std::ostream* os) { *os << c.name; }

class ctrl_c_twice : public testing::TestWithParam<console_case_t> {};

TEST_P(ctrl_c_twice, ends_the_tool_leaving_no_temporary_file_and_no_backup_of_an_unchanged_file) {
    namespace fs = std::filesystem;
    const console_case_t& c = GetParam();
    const std::vector<named_t> named = {NAMED[0], NAMED[1], LARGE};
    scratch_t scratch;
    for (const auto& [name, bytes] : folder_before(named)) scratch.write(name, bytes);
    for (const std::string& name : c.read_only) fs::permissions(scratch.dir / name, fs::perms(0444));
    std::vector<std::string> args = c.steps;
    args.push_back("--");
    args.push_back("ammo_adjust.exe");
    for (const named_t& file : named) args.push_back(file.name);

    const tool_run_t run = run_program(scratch, AMMO_INTERRUPTER_PATH, args, {}, "console_interrupter");

    EXPECT_EQ(run.status, 130) << run.out << run.err; // ended by Ctrl+C
    EXPECT_EQ(run.err, "");
    files_t expected = folder_before(named);
    for (const named_t& file : named) {
        for (const std::string& name : c.rewritten)
            if (file.name == name) {
                expected[name] = file.new_bytes;
                expected[name + ".bak"] = file.old_bytes;
            }
        for (const std::string& name : c.held)
            if (file.name == name) expected[name + ".bak"] = file.old_bytes;
    }
    EXPECT_EQ(told(scratch.files(), named), told(expected, named));
    for (const std::string& name : c.read_only) {
        EXPECT_EQ(fs::status(scratch.dir / name).permissions() & fs::perms::owner_write, fs::perms::none) << name;
        fs::permissions(scratch.dir / name, fs::perms::owner_write, fs::perm_options::add);
    }
}

INSTANTIATE_TEST_SUITE_P(windows, ctrl_c_twice, testing::ValuesIn(CONSOLE_CASES),
                         [](const testing::TestParamInfo<console_case_t>& info) { return test_name_of(info.param.name); });
#endif

TEST(permissions, of_the_old_file_are_those_of_the_new_one_and_of_the_backup) {
    namespace fs = std::filesystem;
#ifdef _WIN32
    // Windows has one permission bit: the read-only attribute.
    const fs::perms modes[] = {fs::perms(0444)};
    const fs::perms shown = fs::perms::owner_write;
#else
    const fs::perms modes[] = {fs::perms(0600), fs::perms(0640), fs::perms(0751), fs::perms(0444)};
    const fs::perms shown = fs::perms::mask;
#endif
    for (const fs::perms mode : modes) {
        SCOPED_TRACE(static_cast<int>(mode));
        scratch_t scratch;
        for (const auto& [name, bytes] : folder_before(NAMED)) scratch.write(name, bytes);
        fs::permissions(scratch.dir / "a.ltx", mode);
        const fs::perms expected = fs::status(scratch.dir / "a.ltx").permissions() & shown;
        const tool_run_t run = run_tool(scratch, {"a.ltx"});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(scratch.read("a.ltx"), NAMED[0].new_bytes);
        EXPECT_EQ(fs::status(scratch.dir / "a.ltx").permissions() & shown, expected);
        EXPECT_EQ(fs::status(scratch.dir / "a.ltx.bak").permissions() & shown, expected);
        // Removable again by the scratch folder's cleanup.
        fs::permissions(scratch.dir / "a.ltx", fs::perms::owner_write, fs::perm_options::add);
        fs::permissions(scratch.dir / "a.ltx.bak", fs::perms::owner_write, fs::perm_options::add);
    }
}

} // namespace
