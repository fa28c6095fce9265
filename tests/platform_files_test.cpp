// The platform services that act on files: the rename that never replaces, and the
// expansion of wildcard arguments.
#include "platform.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A scratch folder that is the working directory while the test runs.
struct working_scratch_t : scratch_dir_t {
    working_dir_t cwd{path()};
};

TEST(plat_expand_args, expands_star_and_question_mark_only) {
    working_scratch_t wd;
    for (const char* name : {"b.ltx", "a.ltx", "ab.ltx", "[x].ltx", "c.txt", "sub/d.ltx"})
        wd.write(name, "");
    struct row_t {
        std::vector<std::string> args;
        std::vector<std::string> expanded;
    };
    const row_t rows[] = {
        {{"*.ltx"}, {"[x].ltx", "a.ltx", "ab.ltx", "b.ltx"}},
        {{"?.ltx"}, {"a.ltx", "b.ltx"}},
        {{"a?.ltx"}, {"ab.ltx"}}, // '?' is exactly one character
        {{"*b.*"}, {"ab.ltx", "b.ltx"}},
        {{"sub/*"}, {"sub/d.ltx"}},
        {{"[x]*"}, {"[x].ltx"}},      // brackets are literal
        {{"[ab].ltx"}, {"[ab].ltx"}}, // no wildcard: unchanged
        {{"*.none"}, {"*.none"}},     // no match: unchanged
        {{"c.*", "a.ltx"}, {"c.txt", "a.ltx"}}, // each argument in its place
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.args[0]);
        EXPECT_EQ(plat_expand_args(row.args), row.expanded);
    }
}

#ifdef _WIN32
TEST(plat_expand_arg, on_windows_matches_ignoring_case_in_the_last_component_only) {
    working_scratch_t wd;
    for (const char* name : {"a.ltx", "ab.ltx", "sub/d.ltx"}) wd.write(name, "");
    EXPECT_EQ(plat_expand_arg("A*.LTX"), (std::vector<std::string>{"a.ltx", "ab.ltx"}));
    EXPECT_EQ(plat_expand_arg("SUB\\*"), std::vector<std::string>{"SUB\\d.ltx"});
    EXPECT_EQ(plat_expand_arg("s*/d.ltx"), std::vector<std::string>{"s*/d.ltx"});
}
#endif

TEST(plat_file_identity, is_one_for_every_spelling_of_a_file) {
    working_scratch_t wd;
    wd.write("dir/a.ltx", "a");
    wd.write("dir/b.ltx", "b");
    // The file itself, whatever names it: its device and inode, on Windows its index and
    // volume; hard links too.
    fs::create_hard_link("dir/a.ltx", "dir/link.ltx");
#ifndef _WIN32
    fs::create_symlink("a.ltx", "dir/symlink.ltx");
#endif
    const plat_identity_t a = plat_file_identity("dir/a.ltx");
    struct row_t {
        std::string path;
        bool same;
    };
    const row_t rows[] = {
        {"./dir/../dir/a.ltx", true},
        {(wd.dir / "dir/a.ltx").string(), true},
        {"dir/link.ltx", true},
#ifdef _WIN32
        {"DIR\\A.LTX", true},
#else
        {"dir/symlink.ltx", true},
#endif
        {"dir/b.ltx", false},
        {"dir/none.ltx", false},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(plat_same_file(plat_file_identity(row.path.c_str()), a), row.same);
        EXPECT_EQ(plat_same_file(a, plat_file_identity(row.path.c_str())), row.same);
        // Taken from the open file, it is the same as taken from the path.
        if (FILE* file = plat_fopen(row.path.c_str(), "rb")) {
            const plat_identity_t open = plat_open_identity(file, row.path.c_str());
            std::fclose(file);
            EXPECT_EQ(open.text, plat_file_identity(row.path.c_str()).text);
            EXPECT_EQ(plat_same_file(open, a), row.same);
        }
    }
}

TEST(plat_file_identity, of_a_missing_file_is_its_path) {
    working_scratch_t wd;
    wd.write("dir/a.ltx", "a");
    const plat_identity_t none = plat_file_identity("dir/none.ltx");
    EXPECT_TRUE(plat_same_file(plat_file_identity("dir/none.ltx"), none));
    // On Windows its full path in one case and with one separator; elsewhere the path as
    // given.
#ifdef _WIN32
    EXPECT_TRUE(plat_same_file(plat_file_identity("./dir/none.ltx"), none));
    EXPECT_TRUE(plat_same_file(plat_file_identity("DIR\\NONE.LTX"), none));
#else
    EXPECT_FALSE(plat_same_file(plat_file_identity("./dir/none.ltx"), none));
#endif
    EXPECT_FALSE(plat_same_file(plat_file_identity("dir/none.ltx"), plat_file_identity("dir/a.ltx")));
}

TEST(plat_file_size, is_the_byte_count_of_the_file_a_name_leads_to_and_0_for_none) {
    working_scratch_t wd;
    wd.write("dir/a.ltx", std::string(70000, 'k'));
    wd.write("empty.ltx", "");
    EXPECT_EQ(plat_file_size("dir/a.ltx"), 70000u);
    EXPECT_EQ(plat_file_size("empty.ltx"), 0u);
    EXPECT_EQ(plat_file_size("none.ltx"), 0u);
#ifndef _WIN32
    fs::create_symlink("dir/a.ltx", "link.ltx");
    EXPECT_EQ(plat_file_size("link.ltx"), 70000u);
#endif
}

#ifndef _WIN32
TEST(plat_link_target, follows_the_links_at_the_end_of_a_path_against_each_link_s_folder) {
    working_scratch_t wd;
    wd.write("real/a.ltx", "a");
    fs::create_directory("cfg");
    fs::create_symlink("../real/a.ltx", "cfg/rel.ltx");
    fs::create_symlink("rel.ltx", "cfg/chain.ltx");
    fs::create_symlink(fs::absolute("real/a.ltx"), "abs.ltx");
    fs::create_symlink("nowhere.ltx", "dangling.ltx");
    EXPECT_EQ(plat_link_target("real/a.ltx"), "real/a.ltx");
    EXPECT_EQ(plat_link_target("cfg/rel.ltx"), "cfg/../real/a.ltx");
    EXPECT_EQ(plat_link_target("cfg/chain.ltx"), "cfg/../real/a.ltx");
    EXPECT_EQ(plat_link_target("abs.ltx"), fs::absolute("real/a.ltx").string());
    EXPECT_EQ(plat_link_target("dangling.ltx"), "nowhere.ltx");
    EXPECT_EQ(plat_link_target("none.ltx"), "none.ltx");
}
#endif

#ifdef _WIN32
// Where the system makes symbolic links (for an administrator, or in developer mode;
// Wine reports one made and makes none).
TEST(plat_link_target, on_windows_gives_the_full_path_of_the_file_that_a_symbolic_link_leads_to) {
    working_scratch_t wd;
    wd.write("real/a.ltx", "a");
    fs::create_directory("cfg");
    const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    CreateSymbolicLinkW(L"cfg\\rel.ltx", L"..\\real\\a.ltx", flags);
    const DWORD attributes = GetFileAttributesW(L"cfg\\rel.ltx");
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        GTEST_SKIP() << "this system makes no symbolic link";
    CreateSymbolicLinkW(L"cfg\\chain.ltx", L"rel.ltx", flags);
    CreateSymbolicLinkW(L"dangling.ltx", L"nowhere.ltx", flags);
    EXPECT_EQ(plat_link_target("real/a.ltx"), "real/a.ltx");
    for (const char* link : {"cfg/rel.ltx", "cfg\\chain.ltx"}) {
        SCOPED_TRACE(link);
        const std::string target = plat_link_target(link);
        EXPECT_TRUE(fs::path(target).is_absolute()) << target;
        EXPECT_NE(target.rfind("\\\\?\\", 0), 0u) << target; // in the form a user writes
        EXPECT_TRUE(plat_same_file(plat_file_identity(target.c_str()), plat_file_identity("real/a.ltx")));
    }
    EXPECT_EQ(plat_link_target("dangling.ltx"), "dangling.ltx"); // no file to give
    EXPECT_EQ(plat_link_target("none.ltx"), "none.ltx");
}
#endif

TEST(plat_remove, removes_a_file_and_reports_a_missing_one) {
    working_scratch_t wd;
    wd.write("a.ltx", "a");
    EXPECT_EQ(plat_remove("a.ltx"), 0);
    EXPECT_FALSE(fs::exists("a.ltx"));
    errno = 0;
    EXPECT_EQ(plat_remove("a.ltx"), -1);
    EXPECT_EQ(errno, ENOENT);
}

} // namespace
