// End-to-end tests of backups and the named files: an existing backup, files that fail
// to load, the same file named twice. The real ammo_adjust on real files in a scratch
// folder, checking the exit status, every byte it prints and every file it leaves behind.
#include "tool_cases.h"
#include "tool_common.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Cases here start with CONFIG as their ammo_adjust.ltx too, so k_hit is scaled by 1.5.
const tool_table_t TABLE = {CONFIG, true};

// A backup matters only once a file has something to change. In the second row old_k_hit = 1 gives
// 1 * 1.5 = 1.5, which k_hit already is, so a.ltx is not renamed and its old backup does no harm.
// Where the rename does fail, no "Changing" line appears for that file, and even an empty
// b.ltx.bak counts as a backup. The run then ends, so c.ltx gets no "Modifying" line. In the row
// where b.ltx includes a.ltx, the duplicate section is reported, yet the exit status is 0 and the
// value is scaled once.
const tool_case_t CASES[] = {
    {"an existing backup stops the run and leaves the file alone",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n"}, {"a.ltx.bak", "old backup\n"}},
     {"a.ltx"},
     1,
     "Modifying a\nError renaming a.ltx to a.ltx.bakError adjusting a.ltx\n",
     {},
     EXISTS},

    {"a file in which no value changes is left as it is, and its old backup is no error",
     {{"a.ltx", "[ammo_a]\nk_hit = 1.5000\nold_k_hit = 1\nk_impulse = x\n"}, {"a.ltx.bak", "earlier\n"},
      {"b.ltx", "[ammo_b]\nk_hit = 2\n"}},
     {"a.ltx", "b.ltx"},
     0,
     "Modifying a\nWARNING: k_impulse in section [ammo_a] is not a number\n"
     "Modifying b\nChanging [ammo_b]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"b.ltx", "[ammo_b]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"}, {"b.ltx.bak", "[ammo_b]\nk_hit = 2\n"}}},

    {"files before a failed one stay rewritten, later ones are not touched",
     {{"a.ltx", "[ammo_a]\nk_hit = 1\n"}, {"b.ltx", "[ammo_b]\nk_hit = 2\n"}, {"b.ltx.bak", ""},
      {"c.ltx", "[ammo_c]\nk_hit = 1\n"}},
     {"a.ltx", "b.ltx", "c.ltx"},
     1,
     "Modifying a\nChanging [ammo_a]->k_hit from 1.0000 to 1.5000\nModifying b\n"
     "Error renaming b.ltx to b.ltx.bakError adjusting b.ltx\n",
     {{"a.ltx", "[ammo_a]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n"},
      {"a.ltx.bak", "[ammo_a]\nk_hit = 1\n"}},
     EXISTS},

    {"the same file named twice is said so before anything is loaded",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n"}, {"b.ltx", "[ammo_y]\n"}},
     {"a.ltx", "b.ltx", "a.ltx"},
     1,
     "ERROR: 'a.ltx' and 'a.ltx' are the same file\n",
     {}},

    {"the same file named by two spellings is said so with both",
     {{"cfg/a.ltx", "k_hit = 1\n"}},
     {"cfg/a.ltx", "./cfg/../cfg/a.ltx"},
     1,
     "ERROR: 'cfg/a.ltx' and './cfg/../cfg/a.ltx' are the same file\n",
     {}},

    {"a named file loaded first may be included later by another",
     {{"a.ltx", "[ammo_a]\nk_hit = 1\n"}, {"b.ltx", "#include \"a.ltx\"\n[ammo_b]\n"}},
     {"a.ltx", "b.ltx"},
     0,
     "ERROR: duplicate section 'ammo_a' found while loading a.ltx\n"
     "NOTE: [ammo_a] was first defined in a.ltx:1\n"
     "Modifying a\nChanging [ammo_a]->k_hit from 1.0000 to 1.5000\nModifying b\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_a]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n"},
      {"a.ltx.bak", "[ammo_a]\nk_hit = 1\n"}}},

    {"a named file that does not exist ends the run before any change",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n"}},
     {"a.ltx", "missing.ltx"},
     1,
     "Error opening file 'missing.ltx'Error loading missing.ltx\n",
     {},
     NO_FILE},
};

// A fixture separate from those of the other case tables keeps these rows in a suite of their own.
class backup_cases : public testing::TestWithParam<tool_case_t> {};

// The check covers the whole scratch folder, so an unexpected extra file fails a row just as a
// wrong byte does.
TEST_P(backup_cases, prints_and_leaves_exactly_what_is_expected) {
    run_case(GetParam(), TABLE);
}

// The rows appear under e2e/backup_cases, which lets a test filter pick them out from the other
// end-to-end suites.
INSTANTIATE_TEST_SUITE_P(e2e, backup_cases, testing::ValuesIn(CASES), case_name);

} // namespace
