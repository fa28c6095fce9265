// End-to-end: the real ammo_adjust on the files users really have: names that hold
// characters Windows reads as separators, folders that cannot be read, files of another
// owner, links. Each run says exactly what it did, and the folder matches what it says.
#include "fault_options.h"
#include "text_mode.h"
#include "tool_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

using files_t = std::map<std::string, std::string>;

const std::string CONFIG = "[setting_multipliers]\nk_hit = 1.5\n";

// A file of one section, before and after a run, and the run's report of its change.
std::string old_of(const std::string& sect) { return "[" + sect + "]\nk_hit = 2\n"; }
std::string new_of(const std::string& sect) { return "[" + sect + "]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"; }
std::string change_of(const std::string& sect) {
    return "Changing [" + sect + "]->k_hit from 2.0000 to 3.0000\n";
}

const std::string OLD = old_of("ammo_x");
const std::string NEW = new_of("ammo_x");
const std::string CHANGE = change_of("ammo_x");
const std::string ONE_CHANGED = "Changed 1 value in 1 section of 1 file\n";

#ifndef _WIN32
struct name_case_t {
    const char* name;
    std::string file;    // the file's path, which is also the argument
    std::string shown;   // what "Modifying" shows of it
};

// On POSIX systems '\' and ':' are characters of names like any other.
const name_case_t NAMES[] = {
    {"a backslash in a file name", "tools\\w.ltx", "w"},
    {"a backslash in the name of a file in a folder", "e/x\\1.ltx", "1"},
    {"a drive letter that is the start of a folder name", "c:d/z.ltx", "z"},
};

void PrintTo(const name_case_t& c, std::ostream* os) { *os << c.name; }

class odd_names : public testing::TestWithParam<name_case_t> {};

TEST_P(odd_names, are_rewritten_and_reported_as_rewritten) {
    const name_case_t& c = GetParam();
    scratch_t scratch;
    scratch.write("ammo_adjust.ltx", CONFIG);
    scratch.write(c.file, OLD);

    const tool_run_t run = run_tool(scratch, {c.file});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Modifying " + c.shown + "\n" + CHANGE + ONE_CHANGED);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(scratch.files(), (files_t{{"ammo_adjust.ltx", CONFIG}, {c.file, NEW}, {c.file + ".bak", OLD}}));
}

INSTANTIATE_TEST_SUITE_P(posix, odd_names, testing::ValuesIn(NAMES),
                         [](const testing::TestParamInfo<name_case_t>& info) { return test_name_of(info.param.name); });

// Ids of users and groups that need not exist: the owner of a file, the user who runs
// the tool, and a group both belong to.
constexpr long long OWNER = 4000, RUNNER = 4001, SHARED_GROUP = 4002;

// Options that run the tool as RUNNER, of its own group and SHARED_GROUP.
run_options_t as_runner(run_options_t options = {}) {
    options.user = RUNNER;
    options.group = RUNNER;
    options.groups = {RUNNER, SHARED_GROUP};
    return options;
}

void change_owner(const fs::path& path, long long user, long long group) {
    ASSERT_EQ(::chown(path.c_str(), static_cast<uid_t>(user), static_cast<gid_t>(group)), 0) << path;
}

// Two files in a folder whose entries cannot be synced, and one beside it.
const files_t FOLDER_BEFORE = {{"ammo_adjust.ltx", CONFIG}, {"sub/a.ltx", old_of("a")},
                               {"sub/b.ltx", old_of("b")}, {"c.ltx", old_of("c")}};
const files_t FOLDER_AFTER = {{"ammo_adjust.ltx", CONFIG},
                              {"sub/a.ltx", new_of("a")}, {"sub/a.ltx.bak", old_of("a")},
                              {"sub/b.ltx", new_of("b")}, {"sub/b.ltx.bak", old_of("b")},
                              {"c.ltx", new_of("c")}, {"c.ltx.bak", old_of("c")}};
const std::string FOLDER_OUT =
    "Modifying a\n" + change_of("a") + "Modifying b\n" + change_of("b") + "Modifying c\n" + change_of("c") +
    "WARNING: the folder of sub/a.ltx could not be synced; the change may not survive a power cut"
    "WARNING: the folder of sub/b.ltx could not be synced; the change may not survive a power cut"
    "Changed 3 values in 3 sections of 3 files\n";

TEST(unsynced_folders, a_folder_whose_sync_fails_leaves_its_files_rewritten_with_a_warning_each) {
    if (!HAVE_FAULT_SHIM) GTEST_SKIP() << "the fault library is built on Linux only";
    scratch_t scratch;
    for (const auto& [name, bytes] : FOLDER_BEFORE) scratch.write(name, bytes);

    const tool_run_t run = run_tool(scratch, {"sub/a.ltx", "sub/b.ltx", "c.ltx"},
                                    fault_options({"AMMO_FAULT_SYNC=/sub"}));

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, FOLDER_OUT);
    EXPECT_EQ(run.err, "Input/output error\nInput/output error\n");
    EXPECT_EQ(scratch.files(), FOLDER_AFTER);
}

// Files of two folders in turns: the folder that syncs is synced once, the one that fails
// is tried again for its second file, and each of its files gets the warning.
TEST(unsynced_folders, a_failing_folder_named_in_turns_with_another_warns_for_each_of_its_files) {
    if (!HAVE_FAULT_SHIM) GTEST_SKIP() << "the fault library is built on Linux only";
    scratch_t scratch;
    for (const auto& [name, bytes] : FOLDER_BEFORE) scratch.write(name, bytes);

    const tool_run_t run = run_tool(scratch, {"sub/a.ltx", "c.ltx", "sub/b.ltx"},
                                    fault_options({"AMMO_FAULT_SYNC=/sub"}));

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "Modifying a\n" + change_of("a") + "Modifying c\n" + change_of("c") + "Modifying b\n" +
                  change_of("b") +
                  "WARNING: the folder of sub/a.ltx could not be synced; the change may not survive a power cut"
                  "WARNING: the folder of sub/b.ltx could not be synced; the change may not survive a power cut"
                  "Changed 3 values in 3 sections of 3 files\n");
    EXPECT_EQ(run.err, "Input/output error\nInput/output error\n");
    EXPECT_EQ(scratch.files(), FOLDER_AFTER);
}

// A folder that its user may write and search but not read (mode 0300) cannot be opened
// to be synced. Root may read any folder, so as root the tool runs as another user.
TEST(unsynced_folders, a_folder_that_cannot_be_read_leaves_its_files_rewritten_with_a_warning_each) {
    const bool as_root = geteuid() == 0;
    if (as_root && !can_run_as()) GTEST_SKIP() << "root that cannot run the tool as another user";
    scratch_t scratch;
    for (const auto& [name, bytes] : FOLDER_BEFORE) scratch.write(name, bytes);
    run_options_t options;
    if (as_root) {
        options = as_runner();
        for (const char* name : {"sub", "sub/a.ltx", "sub/b.ltx"}) change_owner(scratch.dir / name, RUNNER, RUNNER);
        fs::permissions(scratch.dir, fs::perms(0777)); // c.ltx's backup and new file
    }
    fs::permissions(scratch.dir / "sub", fs::perms(0300));

    const tool_run_t run = run_tool(scratch, {"sub/a.ltx", "sub/b.ltx", "c.ltx"}, options);

    fs::permissions(scratch.dir / "sub", fs::perms(0700));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, FOLDER_OUT);
    EXPECT_EQ(run.err, "Permission denied\nPermission denied\n");
    EXPECT_EQ(scratch.files(), FOLDER_AFTER);
}

// A user who may not give a file back to its owner may still give it its group, when
// the user belongs to that group.
TEST(owners, the_group_is_kept_where_the_owner_cannot_be) {
    if (!can_run_as()) GTEST_SKIP() << "files of another owner need root to be made";
    scratch_t scratch;
    scratch.write("ammo_adjust.ltx", CONFIG);
    scratch.write("sub/a.ltx", OLD);
    change_owner(scratch.dir / "sub", RUNNER, RUNNER);
    change_owner(scratch.dir / "sub/a.ltx", OWNER, SHARED_GROUP);
    fs::permissions(scratch.dir / "sub/a.ltx", fs::perms(0664));

    const tool_run_t run = run_tool(scratch, {"sub/a.ltx"}, as_runner());

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Modifying a\n" + CHANGE + ONE_CHANGED);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(scratch.read("sub/a.ltx"), NEW);
    struct stat now {}, backup {};
    ASSERT_EQ(stat((scratch.dir / "sub/a.ltx").c_str(), &now), 0);
    ASSERT_EQ(stat((scratch.dir / "sub/a.ltx.bak").c_str(), &backup), 0);
    EXPECT_EQ(now.st_uid, static_cast<uid_t>(RUNNER));
    EXPECT_EQ(now.st_gid, static_cast<gid_t>(SHARED_GROUP));
    EXPECT_EQ(now.st_mode & 07777, 0664u);
    EXPECT_EQ(backup.st_uid, static_cast<uid_t>(OWNER));
    EXPECT_EQ(backup.st_gid, static_cast<gid_t>(SHARED_GROUP));
}

#endif

// A named symbolic link: the file it leads to is backed up beside itself and rewritten,
// and the link stays a link to it. On Windows where the system makes one (for an
// administrator, or in developer mode; Wine reports one made and makes none).
#ifdef _WIN32
// Whether the name `path` is a link (a reparse point) itself.
bool is_link(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The link `link` to the relative path `target`; false when the system made none.
bool make_link(const fs::path& link, const wchar_t* target) {
    CreateSymbolicLinkW(link.c_str(), target, SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    return is_link(link);
}
#endif

struct symlink_case_t {
    const char* name;
    std::vector<std::string> args;
    std::string out;
};

const std::string ROOT = "[base]\nclass = AMMO\n#include \"items/ammo.ltx\"\n";
const std::string AMMO_OLD = "[ammo_x]:base\nk_hit = 2\n";
const std::string AMMO_NEW = "[ammo_x]:base\nk_hit = 3.0000\nold_k_hit       = 2.0000\n";

const symlink_case_t SYMLINKS[] = {
    {"a named link is followed to its file", {"link.ltx"},
     "ERROR: 'ammo_x' inherits from unknown section 'base'\nModifying link\n"
     "WARNING: [ammo_x] left unchanged: it has no class line and inherits from a section that is not loaded\n"
     "Changed 0 values in 0 sections of 0 files\n"},
    {"a named link to a file that the context loaded is that file", {"--context", "configs/root.ltx", "link.ltx"},
     "Modifying link\n" + CHANGE + ONE_CHANGED},
};

void PrintTo(const symlink_case_t& c, std::ostream* os) { *os << c.name; }

class symlinks : public testing::TestWithParam<symlink_case_t> {};

TEST_P(symlinks, leave_the_link_a_link_and_rewrite_the_file_beside_its_backup) {
    const symlink_case_t& c = GetParam();
    scratch_t scratch;
    scratch.write("ammo_adjust.ltx", CONFIG);
    scratch.write("configs/root.ltx", ROOT);
    scratch.write("configs/items/ammo.ltx", AMMO_OLD);
#ifdef _WIN32
    if (!make_link(scratch.dir / "link.ltx", L"configs\\items\\ammo.ltx"))
        GTEST_SKIP() << "this system makes no symbolic link";
#else
    fs::create_symlink("configs/items/ammo.ltx", scratch.dir / "link.ltx");
#endif
    const bool changes = c.out.find("Changing") != std::string::npos;

    const tool_run_t run = run_tool(scratch, c.args);

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, as_written(c.out));
    EXPECT_EQ(run.err, "");
#ifdef _WIN32
    EXPECT_TRUE(is_link(scratch.dir / "link.ltx"));
    // The runtime may list the link as the file it leads to: it is aside.
    files_t now = scratch.files();
    now.erase("link.ltx");
#else
    EXPECT_TRUE(fs::is_symlink(scratch.dir / "link.ltx"));
    EXPECT_EQ(fs::read_symlink(scratch.dir / "link.ltx"), "configs/items/ammo.ltx");
    // scratch.files() lists regular files only, the link aside.
    const files_t now = scratch.files();
#endif
    // A file that does not change gets no backup.
    files_t expected = {{"ammo_adjust.ltx", CONFIG}, {"configs/root.ltx", ROOT}, {"configs/items/ammo.ltx", AMMO_OLD}};
    if (changes) {
        expected["configs/items/ammo.ltx"] = AMMO_NEW;
        expected["configs/items/ammo.ltx.bak"] = AMMO_OLD;
    }
    EXPECT_EQ(now, expected);
}

#ifdef _WIN32
INSTANTIATE_TEST_SUITE_P(windows, symlinks, testing::ValuesIn(SYMLINKS),
                         [](const testing::TestParamInfo<symlink_case_t>& info) { return test_name_of(info.param.name); });
#else
INSTANTIATE_TEST_SUITE_P(posix, symlinks, testing::ValuesIn(SYMLINKS),
                         [](const testing::TestParamInfo<symlink_case_t>& info) { return test_name_of(info.param.name); });
#endif

#ifdef _WIN32
// A file that another program holds open without sharing its deletion cannot be
// replaced; the tool waits about two seconds for it to be let go.
struct in_use_case_t {
    const char* name;
    int release_ms; // when the holder lets go of w.ltx; -1: after the run
    int status;
    std::string out;
    files_t after;
};

const std::string A_CHANGE = "Modifying a\n" + change_of("a");

const in_use_case_t IN_USE[] = {
    {"a file held for the whole run stops it there and leaves nothing beside it", -1, 1,
     A_CHANGE + "Modifying w\nERROR: w.ltx is in use by another program; close it and run again\n"
                "Error adjusting w.ltx\n",
     {{"ammo_adjust.ltx", CONFIG}, {"a.ltx", new_of("a")}, {"a.ltx.bak", old_of("a")},
      {"w.ltx", old_of("w")}}},
    {"a file let go within the wait is rewritten", 300, 0, A_CHANGE + "Modifying w\n" + change_of("w") + "Changed 2 values in 2 sections of 2 files\n",
     {{"ammo_adjust.ltx", CONFIG}, {"a.ltx", new_of("a")}, {"a.ltx.bak", old_of("a")},
      {"w.ltx", new_of("w")}, {"w.ltx.bak", old_of("w")}}},
};

void PrintTo(const in_use_case_t& c, std::ostream* os) { *os << c.name; }

class files_in_use : public testing::TestWithParam<in_use_case_t> {};

TEST_P(files_in_use, are_waited_for_and_else_left_as_they_were) {
    const in_use_case_t& c = GetParam();
    scratch_t scratch;
    scratch.write("ammo_adjust.ltx", CONFIG);
    scratch.write("a.ltx", old_of("a"));
    scratch.write("w.ltx", old_of("w"));

    const tool_run_t run = run_program(scratch, AMMO_HOLDER_PATH,
                                       {"w.ltx", std::to_string(c.release_ms), "ammo_adjust.exe", "a.ltx", "w.ltx"},
                                       {}, "file_holder");

    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, as_written(c.out));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(scratch.files(), c.after);
}

INSTANTIATE_TEST_SUITE_P(windows, files_in_use, testing::ValuesIn(IN_USE),
                         [](const testing::TestParamInfo<in_use_case_t>& info) { return test_name_of(info.param.name); });
#endif

// A named hard link of a file that the context loaded is that file, loaded once. It is
// the name that gets the new bytes: the other names keep the old file.
TEST(hard_links, a_named_hard_link_of_a_context_file_is_loaded_once_and_gets_the_new_bytes) {
    scratch_t scratch;
    const std::string root = "[base]\nclass = AMMO\n#include \"items\\ammo.ltx\"\n";
    const std::string ammo_old = "[ammo_x]:base\nk_hit = 2\n";
    const std::string ammo_new = "[ammo_x]:base\nk_hit = 3.0000\nold_k_hit       = 2.0000\n";
    scratch.write("ammo_adjust.ltx", CONFIG);
    scratch.write("configs/root.ltx", root);
    scratch.write("configs/items/ammo.ltx", ammo_old);
    fs::create_hard_link(scratch.dir / "configs/items/ammo.ltx", scratch.dir / "hard.ltx");

    const tool_run_t run = run_tool(scratch, {"--context", "configs/root.ltx", "hard.ltx"});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, as_written("Modifying hard\n" + CHANGE + ONE_CHANGED));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(scratch.files(), (files_t{{"ammo_adjust.ltx", CONFIG}, {"configs/root.ltx", root},
                                        {"configs/items/ammo.ltx", ammo_old},
                                        {"hard.ltx", ammo_new}, {"hard.ltx.bak", ammo_old}}));
}

} // namespace
