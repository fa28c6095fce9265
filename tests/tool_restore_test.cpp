// End-to-end tests of a modder's round trip: --restore puts files back from their
// backups, --config chooses the configuration, and a tool started through PATH finds the
// configuration beside its program file.
#include "fault_options.h"
#include "text_mode.h"
#include "tool_cases.h"
#include "tool_common.h"
#include "tool_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string CONFIG = "[setting_multipliers]\nk_hit = 1.5\n";
const std::string A_OLD = "[ammo_a]\nk_hit = 1\n";
// The bytes must match the tool's output exactly, down to four decimals and the spaces before the
// equals sign of the old_ line. That line keeps the original value, from which a rerun works out
// the same result again: 1.0000 * 1.5 = 1.5000.
const std::string A_NEW = "[ammo_a]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n";
const std::string B_OLD = "[ammo_b]\nk_hit = 2\n";
const std::string B_NEW = "[ammo_b]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n";
// A usage error prints this line right after its message, so the cases append it to the expected
// output.
const std::string USAGE = "USAGE: ammo_adjust file1 [file2 ...]\n";

// Two files rewritten by an earlier run, with their backups; no configuration at all,
// since a restore reads none.
const files_t REWRITTEN = {{"a.ltx", A_NEW}, {"a.ltx.bak", A_OLD}, {"cfg/b.ltx", B_NEW}, {"cfg/b.ltx.bak", B_OLD}};
// No .bak entry stands here on purpose. The whole folder is compared, so a backup that outlived
// its restore would fail the case.
const files_t RESTORED = {{"a.ltx", A_OLD}, {"cfg/b.ltx", B_OLD}};
// A run killed between a.ltx's backup and its rename: the backup is a second name of the
// file, which holds its old bytes; A_STOPPED is the rest, cfg/b.ltx rewritten before.
const files_t A_LINKED = {{"a.ltx.bak", "a.ltx"}};
// a.ltx.bak is missing from this map because the case creates it from A_LINKED, as a link to
// a.ltx. Written here as a file, it would be a separate copy with equal bytes and no longer a
// second name.
const files_t A_STOPPED = {{"a.ltx", A_OLD}, {"cfg/b.ltx", B_NEW}, {"cfg/b.ltx.bak", B_OLD}};
// REWRITTEN with a third file in a folder of its own.
const std::string C_OLD = "[ammo_c]\nk_hit = 4\n";
const std::string C_NEW = "[ammo_c]\nk_hit = 6.0000\nold_k_hit       = 4.0000\n";
// The third file lets an interruption fall between files: after a stop there is still one that
// must keep both its rewritten bytes and its backup.
const files_t THREE = {{"a.ltx", A_NEW}, {"a.ltx.bak", A_OLD}, {"cfg/b.ltx", B_NEW},
                       {"cfg/b.ltx.bak", B_OLD}, {"more/c.ltx", C_NEW}, {"more/c.ltx.bak", C_OLD}};

// A restore reads no configuration: a case has one only where it gives it. Each case
// states the whole folder afterwards.
const tool_table_t TABLE = {"", false, true};

// Gives the rows for round_cases. A row holds its name, the files before, the arguments, the exit
// status, standard output and the files afterwards; then, where needed, standard error, the run
// options and the hard links. Rows that need an injected fault or signal are added at the end, if
// the fault library is there.
std::vector<tool_case_t> cases() {
    std::vector<tool_case_t> all = {
        {"restore puts each file back from its backup, which is gone afterwards",
         REWRITTEN,
         {"--restore", "a.ltx", "cfg/b.ltx"},
         0,
         "Restoring a\nRestoring b\n",
         RESTORED},

        {"a wildcard restores those of its files that have a backup, as a run left them",
         {{"a.ltx", A_NEW}, {"a.ltx.bak", A_OLD}, {"b.ltx", B_OLD}, {"c.ltx", B_NEW}, {"c.ltx.bak", B_OLD}},
         {"--restore", "*.ltx"},
         0,
         "Restoring a\nRestoring c\n",
         {{"a.ltx", A_OLD}, {"b.ltx", B_OLD}, {"c.ltx", B_OLD}}},

        {"a wildcard none of whose files has a backup counts its first as a named file without one",
         {{"a.ltx", A_NEW}, {"a.ltx.bak", A_OLD}, {"cfg/b.ltx", B_OLD}, {"cfg/c.ltx", B_OLD}},
         {"--restore", "a.ltx", "cfg/*.ltx"},
         0,
         "Restoring a\nNOTE: 1 named file has no backup and is left as it is\n",
         {{"a.ltx", A_OLD}, {"cfg/b.ltx", B_OLD}, {"cfg/c.ltx", B_OLD}}},

        {"a wildcard none of whose files has a backup names the first one missing when no file has one",
         {{"a.ltx", A_OLD}, {"cfg/b.ltx", B_OLD}, {"cfg/c.ltx", B_OLD}},
         {"--restore", "cfg/*.ltx", "a.ltx"},
         1,
         "ERROR: no backup cfg/b.ltx.bak\n",
         {{"a.ltx", A_OLD}, {"cfg/b.ltx", B_OLD}, {"cfg/c.ltx", B_OLD}}},

        {"a named file without a backup is left as it is when another has one, and counted at the end",
         {{"a.ltx", A_NEW}, {"a.ltx.bak", A_OLD}, {"cfg/b.ltx", B_NEW}},
         {"--restore", "cfg/b.ltx", "a.ltx"},
         0,
         "Restoring a\nNOTE: 1 named file has no backup and is left as it is\n",
         {{"a.ltx", A_OLD}, {"cfg/b.ltx", B_NEW}}},

        {"named files without a backup are counted together",
         {{"a.ltx", A_OLD}, {"cfg/b.ltx", B_NEW}, {"cfg/b.ltx.bak", B_OLD}, {"more/c.ltx", C_OLD}},
         {"--restore", "a.ltx", "cfg/b.ltx", "more/c.ltx"},
         0,
         "Restoring b\nNOTE: 2 named files have no backup and are left as they are\n",
         {{"a.ltx", A_OLD}, {"cfg/b.ltx", B_OLD}, {"more/c.ltx", C_OLD}}},

        {"with no backup for any named file the restore stops at the first, touching none",
         {{"a.ltx", A_NEW}, {"cfg/b.ltx", B_NEW}},
         {"--restore", "a.ltx", "cfg/b.ltx"},
         1,
         "ERROR: no backup a.ltx.bak\n",
         {{"a.ltx", A_NEW}, {"cfg/b.ltx", B_NEW}}},

        {"a dry run of a restore counts the named files without a backup before its last line",
         {{"a.ltx", A_NEW}, {"a.ltx.bak", A_OLD}, {"cfg/b.ltx", B_NEW}},
         {"--restore", "--dry-run", "a.ltx", "cfg/b.ltx"},
         0,
         "Restoring a\nNOTE: 1 named file has no backup and is left as it is\nDry run: no file was changed\n",
         {{"a.ltx", A_NEW}, {"a.ltx.bak", A_OLD}, {"cfg/b.ltx", B_NEW}}},

        {"a dry run of a restore checks and prints and changes nothing",
         REWRITTEN,
         {"--dry-run", "--restore", "a.ltx", "cfg/b.ltx"},
         0,
         "Restoring a\nRestoring b\nDry run: no file was changed\n",
         REWRITTEN},

        {"a backup that is a second name of its file only loses that name",
         A_STOPPED,
         {"--restore", "a.ltx", "cfg/b.ltx"},
         0,
         "Restoring a\nRestoring b\n",
         RESTORED,
         "",
         {},
         A_LINKED},

        {"a dry run over a backup that is a second name of its file changes nothing",
         {{"a.ltx", A_OLD}},
         {"--dry-run", "--restore", "a.ltx"},
         0,
         "Restoring a\nDry run: no file was changed\n",
         {{"a.ltx", A_OLD}, {"a.ltx.bak", A_OLD}},
         "",
         {},
         A_LINKED},

        {"a file named twice in two spellings stops the restore before anything is restored",
         REWRITTEN,
         {"--restore", "a.ltx", "cfg/b.ltx", "./a.ltx"},
         1,
         "ERROR: 'a.ltx' and './a.ltx' are the same file\n",
         REWRITTEN},

        {"a file named twice through a hard link stops the restore before anything is restored",
         REWRITTEN,
         {"--restore", "cfg/b.ltx", "a.ltx", "cfg/a.ltx"},
         1,
         "ERROR: 'a.ltx' and 'cfg/a.ltx' are the same file\n",
         {{"a.ltx", A_NEW}, {"a.ltx.bak", A_OLD}, {"cfg/a.ltx", A_NEW}, {"cfg/b.ltx", B_NEW},
          {"cfg/b.ltx.bak", B_OLD}},
         "",
         {},
         {{"cfg/a.ltx", "a.ltx"}}},

        {"a file named twice by a name and a wildcard stops the restore",
         REWRITTEN,
         {"--restore", "a.ltx", "*.ltx"},
         1,
         "ERROR: 'a.ltx' and 'a.ltx' are the same file\n",
         REWRITTEN},

        {"a dry run of a restore that names a file twice says so as the restore does",
         REWRITTEN,
         {"--dry-run", "--restore", "a.ltx", "./a.ltx"},
         1,
         "ERROR: 'a.ltx' and './a.ltx' are the same file\n",
         REWRITTEN},

        {"restore and context together are a usage error",
         REWRITTEN,
         {"--restore", "--context", "a.ltx", "cfg/b.ltx"},
         1,
         "ERROR: '--restore' and '--context' cannot be combined\n" + USAGE,
         REWRITTEN},

        {"the factors come from the config file, the last one named",
         {{"ammo_adjust.ltx", CONFIG}, {"x.ltx", "[setting_multipliers]\nk_hit = 9\n"},
          {"cfg/9mm.ltx", "[setting_multipliers]\nk_hit = 3\n"}, {"a.ltx", A_OLD}},
         {"--config", "x.ltx", "--config=cfg/9mm.ltx", "a.ltx"},
         0,
         "Modifying a\nChanging [ammo_a]->k_hit from 1.0000 to 3.0000\nChanged 1 value in 1 section of 1 file\n",
         {{"ammo_adjust.ltx", CONFIG}, {"x.ltx", "[setting_multipliers]\nk_hit = 9\n"},
          {"cfg/9mm.ltx", "[setting_multipliers]\nk_hit = 3\n"},
          {"a.ltx", "[ammo_a]\nk_hit = 3.0000\nold_k_hit       = 1.0000\n"}, {"a.ltx.bak", A_OLD}}},

        {"a config option without a file is a usage error",
         {{"a.ltx", A_OLD}},
         {"a.ltx", "--config"},
         1,
         "ERROR: option '--config' needs a file\n" + USAGE,
         {{"a.ltx", A_OLD}}},

        {"a config file that does not exist ends the run before any change",
         {{"ammo_adjust.ltx", CONFIG}, {"a.ltx", A_OLD}},
         {"--config=none.ltx", "a.ltx"},
         1,
         "Error opening file 'none.ltx'Error loading none.ltx\n",
         {{"ammo_adjust.ltx", CONFIG}, {"a.ltx", A_OLD}},
         "No such file or directory\n"},
    };
    // The rename of the second backup is made to fail. "Restoring b" is printed before the rename
    // is tried, so the line is expected although cfg/b.ltx keeps its rewritten bytes and its
    // backup.
    if (HAVE_FAULT_SHIM)
        all.push_back({"a restore that fails at a file leaves the files before it restored",
                       REWRITTEN,
                       {"--restore", "a.ltx", "cfg/b.ltx"},
                       1,
                       "Restoring a\nRestoring b\nError renaming cfg/b.ltx.bak to cfg/b.ltx",
                       {{"a.ltx", A_OLD}, {"cfg/b.ltx", B_NEW}, {"cfg/b.ltx.bak", B_OLD}},
                       "Permission denied\n",
                       fault_options({"AMMO_FAULT_RENAME_FROM=cfg/b.ltx.bak"})});
    // The signal comes once the folder of a restored file is opened to be synced.
    if (HAVE_FAULT_SHIM) {
        // a.ltx lies in the current folder, so "." is the folder synced for it and SIGINT arrives
        // while the first file is being finished. The tool completes that file, then stops with
        // status 1 and names the next one, cfg/b.ltx, as unchanged.
        all.push_back({"Ctrl C after the first file keeps it restored and the others as they were",
                       THREE,
                       {"--restore", "a.ltx", "cfg/b.ltx", "more/c.ltx"},
                       1,
                       "Restoring a\nERROR: interrupted; cfg/b.ltx is unchanged\n",
                       {{"a.ltx", A_OLD}, {"cfg/b.ltx", B_NEW}, {"cfg/b.ltx.bak", B_OLD},
                        {"more/c.ltx", C_NEW}, {"more/c.ltx.bak", C_OLD}},
                       "",
                       fault_options({"AMMO_KILL_ON=.", "AMMO_KILL_SIGNAL=" + std::to_string(SIGINT)})});
        // Here "cfg/" is the folder being synced, so the signal waits for the second file. The
        // first has gone through by then, and the message names more/c.ltx, the first file not
        // begun.
        all.push_back({"SIGTERM after the second file keeps both restored and the third as it was",
                       THREE,
                       {"--restore", "a.ltx", "cfg/b.ltx", "more/c.ltx"},
                       1,
                       "Restoring a\nRestoring b\nERROR: interrupted; more/c.ltx is unchanged\n",
                       {{"a.ltx", A_OLD}, {"cfg/b.ltx", B_OLD}, {"more/c.ltx", C_NEW}, {"more/c.ltx.bak", C_OLD}},
                       "",
                       fault_options({"AMMO_KILL_ON=cfg/", "AMMO_KILL_SIGNAL=" + std::to_string(SIGTERM)})});
    }
    return all;
}

class round_cases : public testing::TestWithParam<tool_case_t> {};

TEST_P(round_cases, leave_exactly_what_is_expected) {
    run_case(GetParam(), TABLE);
}

// gtest refuses two parameters with the same test name, and names with characters other than
// letters, digits and underscores, so the rows need names that stay distinct after case_name.
INSTANTIATE_TEST_SUITE_P(e2e, round_cases, testing::ValuesIn(cases()), case_name);

// The whole tree named by wildcards, in the run and in the restore: the files that the
// run left alone have no backup and need none.
TEST(round_trip, a_run_and_a_restore_bring_the_examples_back_byte_for_byte) {
    // One pattern for each folder. The two must not match the same file, since a file named twice
    // stops a restore with an error.
    const std::vector<std::string> named = {"configs/*.ltx", "configs/weapons/*.ltx"};
    scratch_t scratch;
    scratch.copy_from(AMMO_EXAMPLES);
    const files_t before = scratch.files();
    std::vector<std::string> args = {"--context", "configs/ammo_rifle.ltx"};
    args.insert(args.end(), named.begin(), named.end());
    // The run has to succeed before the rest means anything, hence ASSERT. Its context file is
    // given apart from the wildcards that name the files to rewrite.
    ASSERT_EQ(run_tool(scratch, args).status, 0);
    // Shows that the run really changed the folder. Without this check, equality at the end could
    // hold with nothing restored.
    ASSERT_NE(scratch.files(), before);
    // The arguments are built anew rather than extended, because --restore and --context together
    // are a usage error.
    args = {"--restore"};
    args.insert(args.end(), named.begin(), named.end());

    const tool_run_t run = run_tool(scratch, args);

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, as_written("Restoring ammo_pistol\nRestoring ammo_rifle\nRestoring ammo_base\n"));
    // The comparison covers names as well as bytes, so a leftover backup fails it too.
    EXPECT_EQ(scratch.files(), before);
}

// Keys are paths relative to the scratch folder with forward slashes on each platform, so that a
// lookup such as "mod/kit.ltx" also works on Windows. Folders are left out: their times change
// whenever an entry is added or removed.
std::map<std::string, fs::file_time_type> times_of(const scratch_t& scratch) {
    std::map<std::string, fs::file_time_type> times;
    for (const auto& entry : fs::recursive_directory_iterator(scratch.dir))
        if (entry.is_regular_file()) times[fs::relative(entry.path(), scratch.dir).generic_string()] = entry.last_write_time();
    return times;
}

// Every file of the folder with its modification time, after setting those times to one
// moment long ago, so that any write shows. The times are read back, since a file system
// keeps them at its own precision.
std::map<std::string, fs::file_time_type> aged_times(const scratch_t& scratch) {
    // 24 * 400 = 9600 hours, or 400 days. The gap is far wider than the step in which file systems
    // store times, so a write during the test cannot end up with the same time by chance.
    const fs::file_time_type long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    for (const auto& entry : fs::recursive_directory_iterator(scratch.dir))
        if (entry.is_regular_file()) fs::last_write_time(entry.path(), long_ago);
    return times_of(scratch);
}

// Over a tree where one file of three changes, the others keep their bytes and times and
// get no backup; with its backup moved away, a rerun with the same factors leaves the
// folder exactly as it is.
TEST(round_trip, files_that_do_not_change_are_left_as_they_are_and_a_rerun_changes_nothing) {
    // Three files for three outcomes: a.ltx is rewritten, kit.ltx is left alone because of its
    // class, and done.ltx already holds its result.
    scratch_t scratch;
    scratch.write("ammo_adjust.ltx", CONFIG);
    scratch.write("mod/a.ltx", A_OLD);
    scratch.write("mod/kit.ltx", "[kit]\nclass = ITEM\nk_hit = 4\n");
    // The base is taken from the old_ line, so 1.0000 * 1.5 gives the 1.5000 that is already
    // there. Had the tool started from k_hit itself, the result would be 2.2500 and the file would
    // change.
    scratch.write("mod/done.ltx", "[ammo_d]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n");
    // Taken after the last write of the setup and right before the run; a file written later would
    // carry a fresh time.
    auto times = aged_times(scratch);

    const tool_run_t run = run_tool(scratch, {"mod/*.ltx"});

    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(scratch.read("mod/a.ltx"), A_NEW);
    EXPECT_EQ(scratch.read("mod/a.ltx.bak"), A_OLD);
    for (const std::string name : {"mod/kit.ltx", "mod/done.ltx", "ammo_adjust.ltx"})
        EXPECT_EQ(times_of(scratch).at(name), times.at(name)) << name;
    // GONE is what read() gives for a file that is not there, so this checks that no backup was
    // made for an unchanged file.
    EXPECT_EQ(scratch.read("mod/kit.ltx.bak"), GONE);
    EXPECT_EQ(scratch.read("mod/done.ltx.bak"), GONE);

    // The backup goes before the folder is recorded, so one made by the rerun would show up as an
    // extra file.
    fs::remove(scratch.dir / "mod" / "a.ltx.bak");
    const files_t before = scratch.files();
    // The first run gave a.ltx a new time. All files are aged again so that a write by the rerun
    // shows for that one too.
    times = aged_times(scratch);
    const tool_run_t rerun = run_tool(scratch, {"mod/*.ltx"});

    EXPECT_EQ(rerun.status, 0);
    // "Modifying" is printed for a file that is read, even if nothing in it changes; the counts of
    // 0 tell that nothing was written.
    EXPECT_EQ(rerun.out, as_written("Modifying a\nModifying done\nModifying kit\n"
                                    "Changed 0 values in 0 sections of 0 files\n"
                                    "NOTE: left alone: 1 section of class ITEM that set these keys; "
                                    "add ITEM to classes in [setting_scope] to scale them\n"));
    EXPECT_EQ(scratch.files(), before);
    // Equal bytes alone would not reveal a file rewritten with the same content; equal times do.
    EXPECT_EQ(times_of(scratch), times);
}

#ifndef _WIN32
// `ammo_adjust --restore *.ltx | head -1` over more lines than a pipe holds: the files
// before the one whose line could not be written stay restored, it and the ones after it
// stay as they were, and standard error says so.
TEST(round_trip, a_restore_whose_output_closes_stops_as_at_an_interruption_and_says_so) {
    // One line has 10 + 240 + 1 = 251 bytes ("Restoring ", the name, the line end), so 500 lines
    // make 125500 bytes, well above the 64 KiB that a Linux pipe holds by default. A much smaller
    // count would fit into the pipe, and the tool could finish without noticing the closed end.
    constexpr int COUNT = 500;
    std::vector<std::string> names; // in the order of the wildcard
    scratch_t scratch;
    // 1000 + i has four digits for each i up to 499, and its first digit is replaced: 7 gives
    // "1007", then "f007". The fixed width makes the order of creation the same as the sorted
    // order of the wildcard. With ".ltx.bak" a name reaches 248 characters, still within the usual
    // limit of 255.
    for (int i = 0; i < COUNT; ++i) {
        // Long names, so that the lines overflow the pipe: "f007xxx...x", 240 characters.
        std::string name = std::to_string(1000 + i).replace(0, 1, "f");
        name.resize(240, 'x');
        names.push_back(name + ".ltx");
        scratch.write(names.back(), B_NEW);
        scratch.write(names.back() + ".bak", B_OLD);
    }
    run_options_t options;
    // The output closes at the line of the first file. The message shows the name without its
    // extension, hence the first 240 characters.
    options.close_out_at = "Restoring " + names[0].substr(0, 240) + "\n";

    const tool_run_t run = run_tool(scratch, {"--restore", "*.ltx"}, options);

    EXPECT_EQ(run.status, 1);
    // rfind with position 0 tests for a prefix, so output that follows the first line is allowed.
    EXPECT_EQ(run.out.rfind(options.close_out_at, 0), 0u) << run.out.substr(0, 300);
    const std::string said = "ERROR: cannot write the messages; ";
    ASSERT_EQ(run.err.rfind(said, 0), 0u) << run.err;
    // Cuts out the word between the fixed text and the next space, which is the file's name; the
    // names hold no spaces. Where the tool stops depends on how much the pipe took, so the test
    // reads the file from the message instead of expecting a certain one.
    const std::string stop = run.err.substr(said.size(), run.err.find(' ', said.size()) - said.size());
    EXPECT_EQ(run.err, said + stop + " is unchangedBroken pipe\n");
    const auto at = std::find(names.begin(), names.end(), stop);
    ASSERT_NE(at, names.end()) << stop;
    // The line of the first file did get out, so the stop must come at a later one. This also
    // makes sure that the loop below expects at least one restored file.
    ASSERT_NE(at, names.begin());
    files_t expected;
    // Splits the names at the stop. If it were f260, then f000 to f259 would hold the old bytes
    // with no backup, and f260 to f499 the rewritten bytes with theirs.
    for (auto name = names.begin(); name != names.end(); ++name) {
        expected[*name] = name < at ? B_OLD : B_NEW;
        if (name >= at) expected[*name + ".bak"] = B_OLD;
    }
    EXPECT_EQ(scratch.files(), expected);
}

// Killed after each file operation of a restore, every file is the rewritten one or the
// restored one, and a backup left behind still holds the old bytes.
TEST(round_trip, a_restore_killed_at_any_point_leaves_each_file_rewritten_or_restored) {
    if (!HAVE_FAULT_SHIM) GTEST_SKIP() << "the fault library is built on Linux only";
    bool finished = false;
    // Each round kills the tool one file operation later. The loop ends at the first n that is
    // past the last operation, when the run exits with status 0; the limit of 100 keeps it from
    // going on forever if that does not happen.
    for (int n = 1; !finished && n < 100; ++n) {
        SCOPED_TRACE("killed after file operation " + std::to_string(n));
        scratch_t scratch;
        for (const auto& [name, bytes] : REWRITTEN) scratch.write(name, bytes);
        // Signal 9 cannot be caught, so the tool gets no chance to tidy up, unlike in the SIGINT
        // and SIGTERM cases above.
        const tool_run_t run = run_tool(scratch, {"--restore", "a.ltx", "cfg/b.ltx"},
                                        fault_options({"AMMO_KILL_AT=" + std::to_string(n), "AMMO_KILL_SIGNAL=9"}));
        const files_t now = scratch.files();
        for (const auto& [name, old_bytes, new_bytes] :
             {std::tuple{"a.ltx", A_OLD, A_NEW}, std::tuple{"cfg/b.ltx", B_OLD, B_NEW}}) {
            // The tuple holds a plain character pointer, to which ".bak" cannot be added; the
            // string makes that possible.
            const std::string file = name;
            // ASSERT, because at() in the next step would throw for a missing file.
            ASSERT_TRUE(now.count(file)) << file << " is gone";
            const bool restored = now.at(file) == old_bytes;
            EXPECT_TRUE(restored || now.at(file) == new_bytes) << file;
            const auto backup = now.find(file + ".bak");
            // The backup may vanish only together with or after the restore. If it is gone while
            // the file still has the rewritten bytes, the original value is lost.
            if (backup == now.end())
                EXPECT_TRUE(restored) << file << " lost its backup before it was restored";
            else
                EXPECT_EQ(backup->second, old_bytes) << file << ".bak";
        }
        // The two files plus the backups still present must be the whole folder: 4 entries before
        // anything happened, 3 after the first restore, 2 at the end. A stray temporary file would
        // raise the count.
        EXPECT_EQ(now.size(), size_t{2} + (now.count("a.ltx.bak") + now.count("cfg/b.ltx.bak")));
        finished = run.status == 0;
        if (finished) {
            EXPECT_EQ(now, RESTORED);
        }
        // An EXPECT does not leave the loop, so without this a fault would be reported again for
        // each later n.
        if (testing::Test::HasFailure()) break;
    }
    EXPECT_TRUE(finished) << "no restore went through";
}
#endif

// The tool's program file in its own folder bin/, started through PATH (as "ammo_adjust",
// no folder) from the scratch folder, which is its HOME (tool_harness.h); so share/ of the
// scratch folder is the installation's. "{dir}" stands for the scratch folder.
struct path_case_t {
    // Also becomes the test's name through test_name_of, and is what gtest prints for the
    // parameter.
    const char* name;
    files_t configs;   // by relative path: "ammo_adjust.ltx" here, "bin/ammo_adjust.ltx"
                       // beside, ".config/ammo_adjust/ammo_adjust.ltx" the user's,
                       // "share/ammo_adjust/ammo_adjust.ltx" the installation's
    std::string shown; // the configuration that --help names
    std::string out;
    // Decides the expected status as well: empty means 0, any text means 1. A row whose run fails
    // therefore has to give its error text.
    std::string err = "";
    // "{dir}" in a value is replaced before the run. The rows with "HOME=" and "XDG_CONFIG_HOME="
    // expect an empty value to count as no value.
    std::vector<std::string> environment = {}; // NAME=VALUE, POSIX only
    // The name the tool is started by, which changes the search. Without a folder, the current
    // folder comes first and the program's folder second; with "bin/ammo_adjust" the program's
    // folder comes first and the current one is not searched.
    std::string argv0 = "ammo_adjust";
};

// The value in A_OLD is 1, so the new value equals the factor and the output tells which
// configuration was read. Give the factor with four decimals, as the tool prints it: "2.0000" here
// for "2" in factor_config.
std::string factor_run(const char* factor) {
    return std::string("Modifying a\nChanging [ammo_a]->k_hit from 1.0000 to ") + factor +
           "\nChanged 1 value in 1 section of 1 file\n";
}

std::string factor_config(const char* factor) { return std::string("[setting_multipliers]\nk_hit = ") + factor + "\n"; }

const std::string NOT_LOADED = "Error opening file 'ammo_adjust.ltx'Error loading ammo_adjust.ltx\n";
// This path and the next are relative to the scratch folder, so they serve both as names of files
// to write and, after "{dir}/", as paths in expected output. They must stay above PATH_CASES,
// since globals of one source file are initialised in the order of their definition.
const std::string USER_CONFIG = ".config/ammo_adjust/ammo_adjust.ltx";
const std::string SHARED_CONFIG = "share/ammo_adjust/ammo_adjust.ltx";

// Each place has a factor of its own: 3 in the current folder, 2 beside the program, 4 in
// HOME/.config, 5 in share and 6 in XDG_CONFIG_HOME. Rows with two configurations check which
// place wins: 3 over 2, 2 over 4, 4 over 5. A new row should keep these numbers, or its output no
// longer tells the places apart.
const path_case_t PATH_CASES[] = {
    {"started through PATH the tool reads the configuration beside its program file",
     {{"bin/ammo_adjust.ltx", factor_config("2")}},
     "{dir}/bin/ammo_adjust.ltx",
     factor_run("2.0000")},
    {"started through PATH the tool reads the configuration in the current folder",
     {{"ammo_adjust.ltx", factor_config("3")}},
     "ammo_adjust.ltx",
     factor_run("3.0000")},
    {"the configuration in the current folder comes before the one beside the program",
     {{"ammo_adjust.ltx", factor_config("3")}, {"bin/ammo_adjust.ltx", factor_config("2")}},
     "ammo_adjust.ltx",
     factor_run("3.0000")},
#ifdef _WIN32
    {"without either the current folder's configuration is the one reported missing",
     {},
     "ammo_adjust.ltx",
     NOT_LOADED,
     NO_FILE},
#else
    {"without any the current folder's configuration is reported missing, after it each place",
     {},
     "ammo_adjust.ltx",
     NOT_LOADED + "  ammo_adjust.ltx\n  {dir}/bin/ammo_adjust.ltx\n  {dir}/" + USER_CONFIG + "\n  {dir}/" +
         SHARED_CONFIG + "\n",
     NO_FILE},
    {"the configuration beside the program comes before the user's",
     {{"bin/ammo_adjust.ltx", factor_config("2")}, {USER_CONFIG, factor_config("4")}},
     "{dir}/bin/ammo_adjust.ltx",
     factor_run("2.0000")},
    {"without one beside the program the tool reads the user's in HOME/.config",
     {{USER_CONFIG, factor_config("4")}, {SHARED_CONFIG, factor_config("5")}},
     "{dir}/" + USER_CONFIG,
     factor_run("4.0000")},
    {"an empty XDG_CONFIG_HOME counts as unset",
     {{USER_CONFIG, factor_config("4")}},
     "{dir}/" + USER_CONFIG,
     factor_run("4.0000"),
     "",
     {"XDG_CONFIG_HOME="}},
    {"the user's configuration is in XDG_CONFIG_HOME when that is set, and HOME/.config is not read",
     {{"xdg/ammo_adjust/ammo_adjust.ltx", factor_config("6")}, {USER_CONFIG, factor_config("4")}},
     "{dir}/xdg/ammo_adjust/ammo_adjust.ltx",
     factor_run("6.0000"),
     "",
     {"XDG_CONFIG_HOME={dir}/xdg/"}},
    {"a relative XDG_CONFIG_HOME is ignored",
     {{"xdg/ammo_adjust/ammo_adjust.ltx", factor_config("6")}, {USER_CONFIG, factor_config("4")}},
     "{dir}/" + USER_CONFIG,
     factor_run("4.0000"),
     "",
     {"XDG_CONFIG_HOME=xdg"}},
    {"without a user's configuration the tool reads the installed one in share",
     {{SHARED_CONFIG, factor_config("5")}},
     "{dir}/" + SHARED_CONFIG,
     factor_run("5.0000")},
    {"with XDG_CONFIG_HOME set and nothing there the installed one in share is read",
     {{SHARED_CONFIG, factor_config("5")}, {USER_CONFIG, factor_config("4")}},
     "{dir}/" + SHARED_CONFIG,
     factor_run("5.0000"),
     "",
     {"XDG_CONFIG_HOME={dir}/xdg"}},
    {"with no HOME and no XDG_CONFIG_HOME there is no user's place",
     {},
     "ammo_adjust.ltx",
     NOT_LOADED + "  ammo_adjust.ltx\n  {dir}/bin/ammo_adjust.ltx\n  {dir}/" + SHARED_CONFIG + "\n",
     NO_FILE,
     {"HOME="}},
    {"started by its path the tool reads its folder's configuration, not the current folder's",
     {{"ammo_adjust.ltx", factor_config("3")}, {"bin/ammo_adjust.ltx", factor_config("2")}},
     "bin/ammo_adjust.ltx",
     factor_run("2.0000"),
     "",
     {},
     "bin/ammo_adjust"},
    {"started by its path without one in its folder the tool reads the user's",
     {{"ammo_adjust.ltx", factor_config("3")}, {USER_CONFIG, factor_config("4")}},
     "{dir}/" + USER_CONFIG,
     factor_run("4.0000"),
     "",
     {},
     "bin/ammo_adjust"},
    {"started by its path without any the error names its folder's, then the other places",
     {{"ammo_adjust.ltx", factor_config("3")}},
     "bin/ammo_adjust.ltx",
     "Error opening file 'bin/ammo_adjust.ltx'Error loading bin/ammo_adjust.ltx\n  bin/ammo_adjust.ltx\n  {dir}/xdg/"
     "ammo_adjust/ammo_adjust.ltx\n  {dir}/" + SHARED_CONFIG + "\n",
     NO_FILE,
     {"XDG_CONFIG_HOME={dir}/xdg"},
     "bin/ammo_adjust"},
#endif
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// path_case_t. Without it a failing test would show the parameter as raw bytes.
void PrintTo(const path_case_t& c, std::ostream* os) { *os << c.name; }

class path_cases : public testing::TestWithParam<path_case_t> {};

#ifdef _WIN32
const std::string PROGRAM = "ammo_adjust.exe";
#else
const std::string PROGRAM = "ammo_adjust";
#endif

// Runs the tool of the case, placed in bin/ of `scratch`, with `args`.
tool_run_t run_placed(const scratch_t& scratch, const path_case_t& c, const std::vector<std::string>& args) {
    run_options_t options;
    for (const std::string& entry : c.environment) options.environment.push_back(in_scratch(scratch, entry));
    // The program's real path and the name it is started by are passed separately, so a row can
    // have it run from bin/ while it is told just "ammo_adjust".
    return run_program(scratch, scratch.dir / "bin" / PROGRAM, args, options, c.argv0);
}

TEST_P(path_cases, find_the_configuration_where_it_is_kept) {
    const path_case_t& c = GetParam();
    scratch_t scratch;
    fs::create_directory(scratch.dir / "bin");
    fs::copy_file(scratch.dir / PROGRAM, scratch.dir / "bin" / PROGRAM);
    // With the program gone from the scratch folder, "beside the program" and "the current folder"
    // are two different places, which the rows rely on.
    fs::remove(scratch.dir / PROGRAM);
    for (const auto& [name, bytes] : c.configs) scratch.write(name, bytes);
    scratch.write("a.ltx", A_OLD);

    const tool_run_t run = run_placed(scratch, c, {"a.ltx"});

    EXPECT_EQ(run.status, c.err.empty() ? 0 : 1);
    EXPECT_EQ(run.out, as_written(in_scratch(scratch, c.out)));
    EXPECT_EQ(run.err, as_written(c.err));

    // --help names the configuration that the run read, or the one reported missing.
    // On Windows the path beside the program is spelled the system's way: not compared.
#ifdef _WIN32
    if (c.shown.find("{dir}") != std::string::npos) return;
#endif
    // A second start with the same environment and name, so the search must come to the same place
    // as in the run before. That the run has rewritten a.ltx does not matter here, as --help is
    // given no file.
    const tool_run_t help = run_placed(scratch, c, {"--help"});
    // The line ends on both sides make this a match of the whole line, so a longer path that
    // merely begins with the expected one does not pass.
    EXPECT_NE(help.out.find(as_written("\nConfiguration: " + in_scratch(scratch, c.shown) + "\n")), std::string::npos)
        << help.out;
}

INSTANTIATE_TEST_SUITE_P(e2e, path_cases, testing::ValuesIn(PATH_CASES),
                         [](const testing::TestParamInfo<path_case_t>& info) { return test_name_of(info.param.name); });

} // namespace
