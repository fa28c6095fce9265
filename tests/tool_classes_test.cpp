// End-to-end tests of which sections a run scales by their class: own and inherited
// classes, parents that are not loaded, and the closing notes on the sections left alone.
// The real ammo_adjust on real files in a scratch folder, checking the exit status, every
// byte it prints and every file it leaves behind.
#include "tool_cases.h"
#include "tool_common.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const tool_table_t TABLE = {CONFIG, true};

// Class names compare with case: `ammo` is left alone with a note, an empty class line without
// one. An inherited old value is no base: [ammo_x] inherits old_k_impulse = 2, yet its own 3
// becomes 3 * 2 = 6, not 2 * 2 = 4. A parent must stand before its child, so [x] does not find the
// [y] below it. In [x]:c,missing the class from c is enough, and k_hit becomes 2 * 1.5 = 3. An
// empty `changed` means that the run may not leave even a backup.
const tool_case_t CASES[] = {
    {"only sections of class AMMO or without a class are scaled",
     {{"a.ltx", "[lower]\nclass = ammo\nk_hit = 1\n[empty]\nclass =\nk_hit = 1\n"
                "[gun]\nclass = WEAPON\nk_hit = 1\n[plain]\nk_hit = 1\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [plain]->k_hit from 1.0000 to 1.5000\n"
     "Changed 1 value in 1 section of 1 file\n"
     "NOTE: left alone: 1 section of class ammo that set these keys; "
     "add ammo to classes in [setting_scope] to scale them\n"
     "NOTE: left alone: 1 section of class WEAPON that set these keys; "
     "add WEAPON to classes in [setting_scope] to scale them\n",
     {{"a.ltx", "[lower]\nclass = ammo\nk_hit = 1\n[empty]\nclass =\nk_hit = 1\n"
                "[gun]\nclass = WEAPON\nk_hit = 1\n[plain]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n"},
      {"a.ltx.bak", "[lower]\nclass = ammo\nk_hit = 1\n[empty]\nclass =\nk_hit = 1\n"
                    "[gun]\nclass = WEAPON\nk_hit = 1\n[plain]\nk_hit = 1\n"}}},

    {"an inherited class counts, an inherited base does not, and inherited keys are not written",
     {{"base.ltx", "[ammo_base]\nclass = AMMO\nk_hit = 1\nold_k_impulse = 2\nk_impulse = 5\n"},
      {"a.ltx", "#include \"base.ltx\"\n[ammo_x]:ammo_base\nk_impulse = 3\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_impulse from 3.0000 to 6.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "#include \"base.ltx\"\n[ammo_x]:ammo_base\nk_impulse = 6.0000\nold_k_impulse   = 3.0000\n"},
      {"a.ltx.bak", "#include \"base.ltx\"\n[ammo_x]:ammo_base\nk_impulse = 3\n"}}},

    // Adding GREN to the scope would change [g] not at all: k_dist has no factor.
    {"the closing notes count only sections that set a key with a factor",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nk_hit = 1.5\nk_dist = x\n"},
      {"a.ltx", "[g]\nclass = GREN\nk_dist = 2\n[h]\nclass = GREN\nk_hit = 2\n"}},
     {"a.ltx"},
     0,
     "WARNING: the factor for k_dist is not a number; k_dist is not changed\n"
     "Modifying a\nChanged 0 values in 0 sections of 0 files\n"
     "NOTE: left alone: 1 section of class GREN that set these keys; add GREN to classes in "
     "[setting_scope] to scale them\n",
     {}},

    {"a second parent after a blank supplies its class, which keeps the section unscaled",
     {{"a.ltx", "[base]\nclass = AMMO\ncost = 1\n[kit]\nclass = ITEM\n[x]:base, kit\nk_hit = 2\n"}},
     {"a.ltx"},
     0,
     "Modifying a\n"
     "Changed 0 values in 0 sections of 0 files\n"
     "NOTE: left alone: 1 section of class ITEM that set these keys; "
     "add ITEM to classes in [setting_scope] to scale them\n",
     {}},

    {"a section without class whose parent or grandparent is not loaded is left with a warning",
     {{"a.ltx", "[p]:missing\ncost = 1\n[x]:missing\nk_hit = 2\n[y]:p\nk_hit = 2\n"}},
     {"a.ltx"},
     0,
     "ERROR: 'p' inherits from unknown section 'missing'\n"
     "ERROR: 'x' inherits from unknown section 'missing'\n"
     "Modifying a\n"
     "WARNING: [x] left unchanged: it has no class line and inherits from a section that is not loaded\n"
     "WARNING: [y] left unchanged: it has no class line and inherits from a section that is not loaded\n"
     "Changed 0 values in 0 sections of 0 files\n",
     {}},

    {"a class from a found parent or an own class line decides beside a missing parent",
     {{"a.ltx", "[c]\nclass = AMMO\n[x]:c,missing\nk_hit = 2\n[y]:missing\nclass = ITEM\nk_hit = 2\n"}},
     {"a.ltx"},
     0,
     "ERROR: 'x' inherits from unknown section 'missing'\n"
     "ERROR: 'y' inherits from unknown section 'missing'\n"
     "Modifying a\nChanging [x]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n"
     "NOTE: left alone: 1 section of class ITEM that set these keys; "
     "add ITEM to classes in [setting_scope] to scale them\n",
     {{"a.ltx", "[c]\nclass = AMMO\n[x]:c,missing\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"
                "[y]:missing\nclass = ITEM\nk_hit = 2\n"},
      {"a.ltx.bak", "[c]\nclass = AMMO\n[x]:c,missing\nk_hit = 2\n[y]:missing\nclass = ITEM\nk_hit = 2\n"}}},

    {"GLOBAL and a later section are no parents, so the class is unknown",
     {{"a.ltx", "[x]:GLOBAL,y\nk_hit = 2\n[y]\nclass = AMMO\n"}},
     {"a.ltx"},
     0,
     "ERROR: 'x' inherits from unknown section 'GLOBAL'\n"
     "ERROR: 'x' inherits from unknown section 'y'\n"
     "Modifying a\n"
     "WARNING: [x] left unchanged: it has no class line and inherits from a section that is not loaded\n"
     "Changed 0 values in 0 sections of 0 files\n",
     {}},
};

// Needs no members: GetParam supplies the case, and run_case makes and drops the scratch folder,
// so nothing carries over between cases.
class class_cases : public testing::TestWithParam<tool_case_t> {};

// One body serves the whole table; a new behaviour is covered by a new entry in CASES, not by code
// here.
TEST_P(class_cases, prints_and_leaves_exactly_what_is_expected) {
    // Also does the second run that TABLE asks for, so a failure here can come from the rerun
    // although the first run matched.
    run_case(GetParam(), TABLE);
}

// case_name makes the test's name from the entry's text. GoogleTest refuses duplicate names within
// a suite, so two entries must not be worded alike. The cases run as e2e/class_cases, the name to
// use in a test filter.
INSTANTIATE_TEST_SUITE_P(e2e, class_cases, testing::ValuesIn(CASES), case_name);

} // namespace
