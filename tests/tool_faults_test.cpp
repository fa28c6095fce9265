// Fault injection across the rewrite: the real ammo_adjust with file operations that fail
// for real, through a file-size limit on the child process or a preloaded library that
// fails chosen calls. After every failure the user's file stands byte for byte under its
// own name, with no backup left beside it, and files rewritten before it stay rewritten.
#include "fault_options.h"
#include "tool_harness.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

using files_t = std::map<std::string, std::string>;

const std::string CONFIG = "[setting_multipliers]\nk_hit = 1.5\n";

// Rewritten without trouble before the file that fails.
const std::string A_OLD = "[ammo_a]\nk_hit = 1\n";
const std::string A_NEW = "[ammo_a]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n";
const std::string A_OUT = "Modifying a\nChanging [ammo_a]->k_hit from 1.0000 to 1.5000\n";

// Lines after the last key, several stdio buffers long, so that the new file reaches
// the disk in several writes and a limit can stop it in the middle.
std::string padding() {
    std::string text;
    for (int i = 1000; i < 1400; ++i)
        text += "; padding line " + std::to_string(i) + " of the section\n";
    return text;
}

// The file that fails: a small section, then one that holds the padding.
const std::string B_OLD = "[ammo_b1]\nk_hit = 4\n[ammo_b2]\nk_hit = 2\n" + padding();
const std::string B_NEW = "[ammo_b1]\nk_hit = 6.0000\nold_k_hit       = 4.0000\n"
                          "[ammo_b2]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n" +
                          padding();
const std::string B_CHANGES = "Changing [ammo_b1]->k_hit from 4.0000 to 6.0000\n"
                              "Changing [ammo_b2]->k_hit from 2.0000 to 3.0000\n";
// The closing line of a run that rewrote both files.
const std::string ALL_CHANGED = "Changed 3 values in 3 sections of 2 files\n";
const long long B_NEW_SIZE = static_cast<long long>(B_NEW.size());

const files_t UNTOUCHED = {{"ammo_adjust.ltx", CONFIG}, {"a.ltx", A_OLD}, {"b.ltx", B_OLD}};

files_t with(files_t files, const files_t& changes) {
    for (const auto& [name, bytes] : changes) files[name] = bytes;
    return files;
}

const files_t A_REWRITTEN = with(UNTOUCHED, {{"a.ltx", A_NEW}, {"a.ltx.bak", A_OLD}});

const files_t ALL_REWRITTEN = with(A_REWRITTEN, {{"b.ltx", B_NEW}, {"b.ltx.bak", B_OLD}});

struct fault_case_t {
    const char* name;
    std::vector<std::string> args;
    long long file_size_limit;       // -1: none
    std::vector<std::string> faults; // AMMO_FAULT_* settings of the preloaded library
    int status;
    std::string out;
    std::string err;
    files_t after;                   // the whole folder afterwards, the tool aside
};

const fault_case_t CASES[] = {
    {"a write error at the first byte of the new file puts the file back",
     {"b.ltx"},
     0,
     {},
     1,
     "Modifying b\n" + B_CHANGES + "Error writing file b.ltxError adjusting b.ltx\n",
     "File too large\n",
     UNTOUCHED},

    {"a write error in the middle of the new file puts the file back",
     {"a.ltx", "b.ltx"},
     B_NEW_SIZE / 2,
     {},
     1,
     A_OUT + "Modifying b\n" + B_CHANGES + "Error writing file b.ltxError adjusting b.ltx\n",
     "File too large\n",
     A_REWRITTEN},

    {"a write error at the last byte of the new file puts the file back",
     {"a.ltx", "b.ltx"},
     B_NEW_SIZE - 1,
     {},
     1,
     A_OUT + "Modifying b\n" + B_CHANGES + "Error writing file b.ltxError adjusting b.ltx\n",
     "File too large\n",
     A_REWRITTEN},

    {"a limit of exactly the new file's size is no error",
     {"a.ltx", "b.ltx"},
     B_NEW_SIZE,
     {},
     0,
     A_OUT + "Modifying b\n" + B_CHANGES + ALL_CHANGED,
     "",
     ALL_REWRITTEN},

    {"a backup that cannot be made stops the run at its file",
     {"a.ltx", "b.ltx"},
     -1,
     {"AMMO_FAULT_RENAME_FROM=b.ltx"},
     1,
     A_OUT + "Modifying b\nError renaming b.ltx to b.ltx.bakError adjusting b.ltx\n",
     "Permission denied\n",
     A_REWRITTEN},

    // The load opens each file once; the rewrite opens it again to render it.
    {"a file that cannot be opened again for its rewrite is left with nothing beside it",
     {"a.ltx", "b.ltx"},
     -1,
     {"AMMO_FAULT_OPEN_READ=b.ltx", "AMMO_FAULT_READ_SKIP=1"},
     1,
     A_OUT + "Modifying b\nError opening file b.ltxError adjusting b.ltx\n",
     "Permission denied\n",
     A_REWRITTEN},

    {"a new file that cannot be created leaves no backup",
     {"a.ltx", "b.ltx"},
     -1,
     {"AMMO_FAULT_OPEN_WRITE=b.ltx.tmp*"},
     1,
     A_OUT + "Modifying b\nError opening file b.ltxError adjusting b.ltx\n",
     "Permission denied\n",
     A_REWRITTEN},

    {"a read error in the middle of the file leaves it with nothing beside it",
     {"a.ltx", "b.ltx"},
     -1,
     {"AMMO_FAULT_READ=b.ltx", "AMMO_FAULT_READ_SKIP=1",
      "AMMO_FAULT_READ_AFTER=" + std::to_string(B_OLD.size() / 2)},
     1,
     A_OUT + "Modifying b\nChanging [ammo_b1]->k_hit from 4.0000 to 6.0000\n"
             "Error reading file b.ltxError adjusting b.ltx\n",
     "Input/output error\n",
     A_REWRITTEN},

    {"a read error in place of the file's end is no end of the file",
     {"a.ltx", "b.ltx"},
     -1,
     {"AMMO_FAULT_READ=b.ltx", "AMMO_FAULT_READ_SKIP=1", "AMMO_FAULT_READ_AFTER=" + std::to_string(B_OLD.size())},
     1,
     A_OUT + "Modifying b\nChanging [ammo_b1]->k_hit from 4.0000 to 6.0000\n"
             "Error reading file b.ltxError adjusting b.ltx\n",
     "Input/output error\n",
     A_REWRITTEN},

    {"a new file that cannot be put in place is removed with the backup",
     {"a.ltx", "b.ltx"},
     -1,
     {"AMMO_FAULT_RENAME_FROM=b.ltx.tmp*"},
     1,
     A_OUT + "Modifying b\n" + B_CHANGES + "Error writing file b.ltxError adjusting b.ltx\n",
     "Permission denied\n",
     A_REWRITTEN},

    {"a new file that cannot be synced to the disk is removed with the backup",
     {"a.ltx", "b.ltx"},
     -1,
     {"AMMO_FAULT_SYNC=b.ltx.tmp*"},
     1,
     A_OUT + "Modifying b\n" + B_CHANGES + "Error writing file b.ltxError adjusting b.ltx\n",
     "Input/output error\n",
     A_REWRITTEN},

    {"without hard links the backups are copies",
     {"a.ltx", "b.ltx"},
     -1,
     {"AMMO_FAULT_NO_LINKS=1"},
     0,
     A_OUT + "Modifying b\n" + B_CHANGES + ALL_CHANGED,
     "",
     ALL_REWRITTEN},
};

void PrintTo(const fault_case_t& c, std::ostream* os) { *os << c.name; }

class fault_cases : public testing::TestWithParam<fault_case_t> {};

TEST_P(fault_cases, leave_every_file_whole_and_say_exactly_why) {
#ifdef _WIN32
    GTEST_SKIP() << "file-size limits and preloaded libraries are POSIX facilities";
#else
    const fault_case_t& c = GetParam();
    if (!c.faults.empty() && !HAVE_FAULT_SHIM) GTEST_SKIP() << "the fault library is built on Linux only";
    run_options_t options = c.faults.empty() ? run_options_t{} : fault_options(c.faults);
    options.file_size_limit = c.file_size_limit;
    scratch_t scratch;
    for (const auto& [name, bytes] : UNTOUCHED) scratch.write(name, bytes);

    const tool_run_t run = run_tool(scratch, c.args, options);

    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(scratch.files(), c.after);
#endif
}

std::string case_name(const testing::TestParamInfo<fault_case_t>& info) {
    return test_name_of(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(faults, fault_cases, testing::ValuesIn(CASES), case_name);

} // namespace
