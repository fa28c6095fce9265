// Fault injection across the rewrite: the real ammo_adjust with file operations that fail
// for real, through a file-size limit on the child process or a preloaded library that
// fails chosen calls. After every failure the user's file stands byte for byte under its
// own name, with no backup left beside it, and files rewritten before it stay rewritten.
#include "fault_options.h"
#include "tool_cases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

// Every case starts with these, beside CONFIG.
const files_t BEFORE = {{"a.ltx", A_OLD}, {"b.ltx", B_OLD}};

// What a run changes that stops at b.ltx, and one that goes through.
const files_t A_REWRITTEN = {{"a.ltx", A_NEW}, {"a.ltx.bak", A_OLD}};
const files_t ALL_REWRITTEN = {{"a.ltx", A_NEW}, {"a.ltx.bak", A_OLD},
                               {"b.ltx", B_NEW}, {"b.ltx.bak", B_OLD}};

// The run's limit on the size of a file it writes, -1 for none, and the AMMO_FAULT_*
// settings of the preloaded library, none for no library.
run_options_t faults(long long file_size_limit, const std::vector<std::string>& settings = {}) {
    run_options_t options = settings.empty() ? run_options_t{} : fault_options(settings);
    options.file_size_limit = file_size_limit;
    return options;
}

const tool_table_t TABLE = {CONFIG};

const tool_case_t CASES[] = {
    {"a write error at the first byte of the new file puts the file back",
     BEFORE,
     {"b.ltx"},
     1,
     "Modifying b\n" + B_CHANGES + "Error writing file b.ltxError adjusting b.ltx\n",
     {},
     "File too large\n",
     faults(0)},

    {"a write error in the middle of the new file puts the file back",
     BEFORE,
     {"a.ltx", "b.ltx"},
     1,
     A_OUT + "Modifying b\n" + B_CHANGES + "Error writing file b.ltxError adjusting b.ltx\n",
     A_REWRITTEN,
     "File too large\n",
     faults(B_NEW_SIZE / 2)},

    {"a write error at the last byte of the new file puts the file back",
     BEFORE,
     {"a.ltx", "b.ltx"},
     1,
     A_OUT + "Modifying b\n" + B_CHANGES + "Error writing file b.ltxError adjusting b.ltx\n",
     A_REWRITTEN,
     "File too large\n",
     faults(B_NEW_SIZE - 1)},

    {"a limit of exactly the new file's size is no error",
     BEFORE,
     {"a.ltx", "b.ltx"},
     0,
     A_OUT + "Modifying b\n" + B_CHANGES + ALL_CHANGED,
     ALL_REWRITTEN,
     "",
     faults(B_NEW_SIZE)},

    {"a backup that cannot be made stops the run at its file",
     BEFORE,
     {"a.ltx", "b.ltx"},
     1,
     A_OUT + "Modifying b\nError renaming b.ltx to b.ltx.bakError adjusting b.ltx\n",
     A_REWRITTEN,
     "Permission denied\n",
     faults(-1, {"AMMO_FAULT_RENAME_FROM=b.ltx"})},

    // The load opens each file once; the rewrite opens it again to render it.
    {"a file that cannot be opened again for its rewrite is left with nothing beside it",
     BEFORE,
     {"a.ltx", "b.ltx"},
     1,
     A_OUT + "Modifying b\nError opening file b.ltxError adjusting b.ltx\n",
     A_REWRITTEN,
     "Permission denied\n",
     faults(-1, {"AMMO_FAULT_OPEN_READ=b.ltx", "AMMO_FAULT_READ_SKIP=1"})},

    {"a new file that cannot be created leaves no backup",
     BEFORE,
     {"a.ltx", "b.ltx"},
     1,
     A_OUT + "Modifying b\nError opening file b.ltxError adjusting b.ltx\n",
     A_REWRITTEN,
     "Permission denied\n",
     faults(-1, {"AMMO_FAULT_OPEN_WRITE=b.ltx.tmp*"})},

    {"a read error in the middle of the file leaves it with nothing beside it",
     BEFORE,
     {"a.ltx", "b.ltx"},
     1,
     A_OUT + "Modifying b\nChanging [ammo_b1]->k_hit from 4.0000 to 6.0000\n"
             "Error reading file b.ltxError adjusting b.ltx\n",
     A_REWRITTEN,
     "Input/output error\n",
     faults(-1, {"AMMO_FAULT_READ=b.ltx", "AMMO_FAULT_READ_SKIP=1",
                 "AMMO_FAULT_READ_AFTER=" + std::to_string(B_OLD.size() / 2)})},

    {"a read error in place of the file's end is no end of the file",
     BEFORE,
     {"a.ltx", "b.ltx"},
     1,
     A_OUT + "Modifying b\nChanging [ammo_b1]->k_hit from 4.0000 to 6.0000\n"
             "Error reading file b.ltxError adjusting b.ltx\n",
     A_REWRITTEN,
     "Input/output error\n",
     faults(-1, {"AMMO_FAULT_READ=b.ltx", "AMMO_FAULT_READ_SKIP=1",
                 "AMMO_FAULT_READ_AFTER=" + std::to_string(B_OLD.size())})},

    {"a new file that cannot be put in place is removed with the backup",
     BEFORE,
     {"a.ltx", "b.ltx"},
     1,
     A_OUT + "Modifying b\n" + B_CHANGES + "Error writing file b.ltxError adjusting b.ltx\n",
     A_REWRITTEN,
     "Permission denied\n",
     faults(-1, {"AMMO_FAULT_RENAME_FROM=b.ltx.tmp*"})},

    {"a new file that cannot be synced to the disk is removed with the backup",
     BEFORE,
     {"a.ltx", "b.ltx"},
     1,
     A_OUT + "Modifying b\n" + B_CHANGES + "Error writing file b.ltxError adjusting b.ltx\n",
     A_REWRITTEN,
     "Input/output error\n",
     faults(-1, {"AMMO_FAULT_SYNC=b.ltx.tmp*"})},

    {"without hard links the backups are copies",
     BEFORE,
     {"a.ltx", "b.ltx"},
     0,
     A_OUT + "Modifying b\n" + B_CHANGES + ALL_CHANGED,
     ALL_REWRITTEN,
     "",
     faults(-1, {"AMMO_FAULT_NO_LINKS=1"})},
};

class fault_cases : public testing::TestWithParam<tool_case_t> {};

TEST_P(fault_cases, leave_every_file_whole_and_say_exactly_why) {
#ifdef _WIN32
    GTEST_SKIP() << "file-size limits and preloaded libraries are POSIX facilities";
#else
    const tool_case_t& c = GetParam();
    // A case without a limit fails its calls through the library.
    if (c.options.file_size_limit < 0 && !HAVE_FAULT_SHIM)
        GTEST_SKIP() << "the fault library is built on Linux only";
    run_case(c, TABLE);
#endif
}

INSTANTIATE_TEST_SUITE_P(faults, fault_cases, testing::ValuesIn(CASES), case_name);

} // namespace
