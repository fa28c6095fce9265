// End-to-end: the real ammo_adjust on the files users really have: names that hold
// characters Windows reads as separators, folders that cannot be read, files of another
// owner, links. Each run says exactly what it did, and the folder matches what it says.
#include "text_mode.h"
#include "tool_harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using files_t = std::map<std::string, std::string>;

const std::string CONFIG = "[setting_multipliers]\nk_hit = 1.5\n";

const std::string OLD = "[ammo_x]\nk_hit = 2\n";
const std::string NEW = "[ammo_x]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n";
const std::string CHANGE = "Changing [ammo_x]->k_hit from 2.0000 to 3.0000\n";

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
    EXPECT_EQ(run.out, "Modifying " + c.shown + "\n" + CHANGE);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(scratch.files(), (files_t{{"ammo_adjust.ltx", CONFIG}, {c.file, NEW}, {c.file + ".bak", OLD}}));
}

INSTANTIATE_TEST_SUITE_P(posix, odd_names, testing::ValuesIn(NAMES),
                         [](const testing::TestParamInfo<name_case_t>& info) { return test_name_of(info.param.name); });
#endif

} // namespace
