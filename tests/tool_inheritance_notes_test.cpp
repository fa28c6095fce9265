// End-to-end tests of the closing notes on inheritance across the scope's edge: sections
// outside the scope that inherit values the run scaled, and sections of the run's files in
// the scope that inherit values it did not. The fixture tests/data/inheritance is shaped
// like a larger tree: one base of class AMMO, AMMO_S cartridges on it, one AMMO cartridge
// between the base and an AMMO_S child, and AMMO multiplayer cartridges on AMMO_S
// parents, across files; extra.ltx holds one more cartridge on the base.
#include "text_mode.h"
#include "tool_harness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

const std::string FIXTURE = AMMO_TEST_DATA "/inheritance";
const std::string FACTORS = "[setting_multipliers]\nk_hit = 2\nk_disp = 0.5\nk_impulse = 1.5\n";
const std::string BASE = "weapons/ammo_base.ltx";
const std::string AMMO = "weapons/ammo.ltx";
const std::string MP = "weapons/mp_ammo.ltx";
const std::string EXTRA = "weapons/extra.ltx";

// What the default scope changes in each file.
const std::string BASE_CHANGES = "Modifying ammo_base\n"
                                 "Changing [ammo_base]->k_disp from 1.0000 to 0.5000\n"
                                 "Changing [ammo_base]->k_hit from 1.0000 to 2.0000\n"
                                 "Changing [ammo_base]->k_impulse from 1.0000 to 1.5000\n";
const std::string AMMO_CHANGES = "Modifying ammo\n"
                                 "Changing [ammo_5.45x39_fmj]->k_hit from 1.1000 to 2.2000\n";
const std::string MP_CHANGES = "Modifying mp_ammo\n"
                               "Changing [mp_ammo_9x18_fmj]->k_hit from 0.7000 to 1.4000\n"
                               "Changing [mp_ammo_9x18_pmm]->k_hit from 0.8000 to 1.6000\n";
const std::string LEFT_ALONE = "NOTE: left alone: 3 sections of class AMMO_S that set these keys; add AMMO_S to "
                               "classes in [setting_scope] to scale them\n";
// The two notes of the whole tree under the default scope.
const std::string SCALED_OUTSIDE = "NOTE: 3 sections outside the scope inherit values that this run scaled, "
                                   "such as [ammo_9x18_fmj]->k_disp from [ammo_base]\n";
const std::string UNSCALED_INSIDE = "NOTE: 2 sections in the scope inherit values that this run did not scale, "
                                    "such as [mp_ammo_9x18_fmj]->k_impulse from [ammo_9x18_fmj]\n";

struct notes_case_t {
    const char* name;
    std::string scope; // the configuration's [setting_scope] section, or nothing
    std::vector<std::string> args;
    std::string out;
};

const notes_case_t CASES[] = {
    // ammo_5.45x39_ap inherits k_disp from ammo_base through ammo_5.45x39_fmj, which is in
    // the scope; mp_ammo_9x18_fmj inherits k_disp from ammo_base too, which does not count,
    // and k_impulse from its own AMMO_S parent, which does.
    {"the default scope tells both ways that inheritance crosses it, with the first section and key",
     "",
     {BASE, AMMO, MP},
     BASE_CHANGES + AMMO_CHANGES + MP_CHANGES + "Changed 6 values in 4 sections of 3 files\n" + LEFT_ALONE +
         SCALED_OUTSIDE + UNSCALED_INSIDE},

    {"a dry run prints the notes before its last line",
     "",
     {"--dry-run", BASE, AMMO, MP},
     BASE_CHANGES + AMMO_CHANGES + MP_CHANGES + "Changed 6 values in 4 sections of 3 files\n" + LEFT_ALONE +
         SCALED_OUTSIDE + UNSCALED_INSIDE + "Dry run: no file was changed\n"},

    {"one section each way is said in the singular",
     "[setting_scope]\nclasses = AMMO, AMMO_S\nsections = ammo_base, ammo_9x18_fmj, ammo_5.45*, mp_*\n",
     {BASE, AMMO, MP},
     BASE_CHANGES +
         "Modifying ammo\n"
         "Changing [ammo_9x18_fmj]->k_hit from 0.5000 to 1.0000\n"
         "Changing [ammo_9x18_fmj]->k_impulse from 0.8000 to 1.2000\n"
         "Changing [ammo_5.45x39_fmj]->k_hit from 1.1000 to 2.2000\n"
         "Changing [ammo_5.45x39_ap]->k_hit from 1.3000 to 2.6000\n" +
         MP_CHANGES + "Changed 9 values in 6 sections of 3 files\n"
         "NOTE: 1 section outside the scope inherits values that this run scaled, such as "
         "[ammo_9x18_pmm]->k_impulse from [ammo_base]\n"
         "NOTE: 1 section in the scope inherits values that this run did not scale, such as "
         "[mp_ammo_9x18_pmm]->k_disp from [ammo_9x18_pmm]\n"},

    {"with both classes in the scope no inherited value crosses it, and no note is printed",
     "[setting_scope]\nclasses = AMMO, AMMO_S\n",
     {BASE, AMMO, MP},
     BASE_CHANGES +
         "Modifying ammo\n"
         "Changing [ammo_9x18_fmj]->k_hit from 0.5000 to 1.0000\n"
         "Changing [ammo_9x18_fmj]->k_impulse from 0.8000 to 1.2000\n"
         "Changing [ammo_9x18_pmm]->k_disp from 2.0000 to 1.0000\n"
         "Changing [ammo_9x18_pmm]->k_hit from 0.6000 to 1.2000\n"
         "Changing [ammo_5.45x39_fmj]->k_hit from 1.1000 to 2.2000\n"
         "Changing [ammo_5.45x39_ap]->k_hit from 1.3000 to 2.6000\n" +
         MP_CHANGES + "Changed 11 values in 7 sections of 3 files\n"},

    {"a base loaded for context is not scaled, so only the values left unscaled are noted",
     "",
     {"--context", BASE, "--context", AMMO, MP},
     MP_CHANGES + "Changed 2 values in 2 sections of 1 file\n" + UNSCALED_INSIDE},

    {"sections in the scope count only in the files of the run, not in those loaded for context",
     "",
     {"--context", BASE, "--context", AMMO, "--context", MP, EXTRA},
     "Modifying extra\nChanging [ammo_7.62x39_fmj]->k_hit from 3.0000 to 6.0000\n"
     "Changed 1 value in 1 section of 1 file\n"},
};

void PrintTo(const notes_case_t& c, std::ostream* os) { *os << c.name; }

class notes_cases : public testing::TestWithParam<notes_case_t> {};

TEST_P(notes_cases, tell_what_inheritance_does_across_the_scope) {
    const notes_case_t& c = GetParam();
    scratch_t scratch;
    scratch.copy_from(FIXTURE);
    scratch.write("ammo_adjust.ltx", FACTORS + c.scope);
    const auto before = scratch.files();

    const tool_run_t run = run_tool(scratch, c.args);

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, as_written(c.out));
    EXPECT_EQ(run.err, "");
    if (c.args[0] == "--dry-run") {
        EXPECT_EQ(scratch.files(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(e2e, notes_cases, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<notes_case_t>& info) { return test_name_of(info.param.name); });

// A rerun changes nothing, so no section inherits a value that it scaled; the children
// that the scope takes still inherit the unscaled values of their AMMO_S parents.
TEST(inheritance_notes, a_rerun_notes_only_the_values_that_stay_unscaled) {
    scratch_t scratch;
    scratch.copy_from(FIXTURE);
    scratch.write("ammo_adjust.ltx", FACTORS);
    ASSERT_EQ(run_tool(scratch, {BASE, AMMO, MP}).status, 0);
    for (const std::string& file : {BASE, AMMO, MP}) scratch.remove(file + ".bak");

    const tool_run_t run = run_tool(scratch, {BASE, AMMO, MP});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, as_written("Modifying ammo_base\nModifying ammo\nModifying mp_ammo\n"
                                  "Changed 0 values in 0 sections of 0 files\n" +
                                  LEFT_ALONE + UNSCALED_INSIDE));
    EXPECT_EQ(run.err, "");
}

} // namespace
