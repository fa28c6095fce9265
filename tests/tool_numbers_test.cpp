// End-to-end tests of the numbers of a run: factors and where they come from, values and
// bases read and written, reruns from the recorded base, values that are no numbers.
// The real ammo_adjust on real files in a scratch folder, checking the exit status, every
// byte it prints and every file it leaves behind.
#include "text_mode.h"
#include "tool_cases.h"
#include "tool_common.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace {

// 3e38 and its square as doubles, with four decimals.
const char* const LONG_3E38 = "300000000000000012135895401846682943488.0000";
const char* const LONG_9E76 =
    "90000000000000007449288193149472814107960597353124881922914373379669916385280.0000";

const tool_table_t TABLE = {CONFIG, true};

const tool_case_t CASES[] = {
    {"a factor of one changes nothing",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nk_hit = 1\nk_dist = 1\n"},
      {"a.ltx", "[ammo_x]\nk_hit = 1.2\nk_dist = 0.7\n"}},
     {"a.ltx"},
     0,
     "Modifying a\n"
     "Changed 0 values in 0 sections of 0 files\n",
     {}},

    {"a rerun with the same factors computes from the base and changes nothing",
     {{"a.ltx", "[ammo_x]\nk_hit = 1.8000\nold_k_hit       = 1.2000\n"}},
     {"a.ltx"},
     0,
     "Modifying a\n"
     "Changed 0 values in 0 sections of 0 files\n",
     {}},

    {"a rerun with a new factor recomputes from the base without a second base line",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nk_hit = 2\n"},
      {"a.ltx", "[ammo_x]\nk_hit = 1.8000\nold_k_hit       = 1.2000\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.8000 to 2.4000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 2.4000\nold_k_hit       = 1.2000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 1.8000\nold_k_hit       = 1.2000\n"}}},

    // A small value changes when its written text does, however little.
    {"a factor of zero zeroes the value and records its base",
     {{"a.ltx", "[ammo_x]\nk_pierce = 0.00001\nk_pierce_x = 1\n[ammo_y]\nk_pierce = 2\n[ammo_z]\nk_pierce = 0\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_pierce from 0.00001000 to 0.0000\n"
     "Changing [ammo_y]->k_pierce from 2.0000 to 0.0000\n"
     "Changed 2 values in 2 sections of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_pierce = 0.0000\nold_k_pierce    = 0.00001000\nk_pierce_x = 1\n[ammo_y]\n"
                "k_pierce = 0.0000\nold_k_pierce    = 2.0000\n[ammo_z]\nk_pierce = 0\n"},
      {"a.ltx.bak", "[ammo_x]\nk_pierce = 0.00001\nk_pierce_x = 1\n[ammo_y]\nk_pierce = 2\n[ammo_z]\nk_pierce = 0\n"}}},

    {"a named file that holds the multipliers scales them by themselves",
     {{"ammo_adjust.ltx", "#include \"m.ltx\"\n"},
      {"m.ltx", "[setting_multipliers]\nk_hit = 2\nk_dist = 1\n"}},
     {"m.ltx"},
     1,
     "ERROR: duplicate section 'setting_multipliers' found while loading m.ltx\n"
     "NOTE: [setting_multipliers] was first defined in m.ltx:1\nError loading m.ltx\n",
     {}},

    // The configuration's own sections hold the factors: they are never scaled, wherever
    // they stand, while the other sections of their file are.
    {"a named file that holds the configuration's sections has only its other sections scaled",
     {{"ammo_adjust.ltx", ""},
      {"m.ltx", "[setting_multipliers]\nk_hit = 2\nk_dist = 1\n[setting_scope]\nk_hit = 3\n"
                "[ammo_m]\nk_hit = 1\n"}},
     {"m.ltx"},
     0,
     "Modifying m\nChanging [ammo_m]->k_hit from 1.0000 to 2.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"m.ltx", "[setting_multipliers]\nk_hit = 2\nk_dist = 1\n[setting_scope]\nk_hit = 3\n"
                "[ammo_m]\nk_hit = 2.0000\nold_k_hit       = 1.0000\n"},
      {"m.ltx.bak", "[setting_multipliers]\nk_hit = 2\nk_dist = 1\n[setting_scope]\nk_hit = 3\n"
                    "[ammo_m]\nk_hit = 1\n"}}},

    {"without multipliers the run stops once, before any file is backed up",
     {{"ammo_adjust.ltx", "[setting_multiplier]\nk_hit = 2\n"},
      {"a.ltx", "[x]\nk_hit = 1\n[y]\nclass = W\n[z]\n"}, {"b.ltx", "[w]\nk_hit = 1\n"}},
     {"a.ltx", "b.ltx"},
     1,
     "ERROR: can't find setting multipliers\n",
     {}},

    {"the configuration file must load",
     {{"ammo_adjust.ltx", GONE}, {"a.ltx", "[ammo_x]\nk_hit = 1\n"}},
     {"a.ltx"},
     1,
     "Error opening file 'ammo_adjust.ltx'Error loading ammo_adjust.ltx\n" + CONFIG_PLACES,
     {},
     NO_FILE},

    {"a value or base that is no number is left with a warning, other keys go on",
     {{"a.ltx", "[ammo_x]\nk_hit = fast\nk_impulse =\nk_pierce = 1\n"
                "[ammo_y]\nold_k_hit = ?\nk_hit = 1\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nWARNING: k_hit in section [ammo_x] is not a number\n"
     "WARNING: k_impulse in section [ammo_x] is not a number\n"
     "Changing [ammo_x]->k_pierce from 1.0000 to 0.0000\n"
     "WARNING: old_k_hit in section [ammo_y] is not a number\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = fast\nk_impulse =\nk_pierce = 0.0000\nold_k_pierce    = 1.0000\n"
                "[ammo_y]\nold_k_hit = ?\nk_hit = 1\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = fast\nk_impulse =\nk_pierce = 1\n"
                    "[ammo_y]\nold_k_hit = ?\nk_hit = 1\n"}}},

    {"factors that are no numbers are reported once, in key order, before the first file",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nk_impulse = 1,25\nk_hit = 1.5\nk_dist =\nk_disp = 0x2\nimpair\n"},
      {"a.ltx", "[ammo_x]\nk_dist = 1\nk_disp = 1\nk_hit = 1\nk_impulse = 1\nimpair = 1\n"},
      {"b.ltx", "[ammo_y]\nk_impulse = 1\n"}},
     {"a.ltx", "b.ltx"},
     0,
     "WARNING: the factor for k_dist is not a number; k_dist is not changed\n"
     "WARNING: the factor for k_disp is not a number; k_disp is not changed\n"
     "WARNING: the factor for k_impulse is not a number; k_impulse is not changed\n"
     "WARNING: the factor for impair is not a number; impair is not changed\n"
     "Modifying a\nChanging [ammo_x]->k_hit from 1.0000 to 1.5000\nModifying b\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_dist = 1\nk_disp = 1\nk_hit = 1.5000\nold_k_hit       = 1.0000\nk_impulse = 1\nimpair = 1\n"},
      {"a.ltx.bak", "[ammo_x]\nk_dist = 1\nk_disp = 1\nk_hit = 1\nk_impulse = 1\nimpair = 1\n"}}},

    // Single precision made 4499.9999 of 5000 x 0.9; a rerun mends it.
    {"values and factors are multiplied in double precision",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nk_disp = 0.9\ncost = 1.1\nprice = 1.05\n"},
      {"a.ltx", "[ammo_x]\nk_disp = 5000\ncost = 3000\nprice = 15000\n"
                "[ammo_y]\nk_disp = 4499.9999\nold_k_disp      = 5000.0000\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_disp from 5000.0000 to 4500.0000\n"
     "Changing [ammo_x]->cost from 3000.0000 to 3300.0000\n"
     "Changing [ammo_x]->price from 15000.0000 to 15750.0000\n"
     "Changing [ammo_y]->k_disp from 4499.9999 to 4500.0000\n"
     "Changed 4 values in 2 sections of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_disp = 4500.0000\nold_k_disp      = 5000.0000\ncost = 3300.0000\n"
                "old_cost        = 3000.0000\nprice = 15750.0000\nold_price       = 15000.0000\n"
                "[ammo_y]\nk_disp = 4500.0000\nold_k_disp      = 5000.0000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_disp = 5000\ncost = 3000\nprice = 15000\n"
                    "[ammo_y]\nk_disp = 4499.9999\nold_k_disp      = 5000.0000\n"}}},

    // "0.1235" would read as another number: the base keeps the file's own text.
    {"a base is kept exactly",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nk_hit = 10\ncost = 1.1\n"},
      {"a.ltx", "[ammo_x]\nk_hit = 0.12345 ; five digits\ncost = 16777217\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 0.12345 to 1.2345\n"
     "Changing [ammo_x]->cost from 16777217.0000 to 18454938.7000\n"
     "Changed 2 values in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 1.2345 ; five digits\nold_k_hit       = 0.12345\n"
                "cost = 18454938.7000\nold_cost        = 16777217.0000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 0.12345 ; five digits\ncost = 16777217\n"}}},

    {"a small value keeps four significant digits",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nburn_immunity = 0.9\nk_hit = 0.9\nk_dist = 0.9\n"},
      {"a.ltx", "[ammo_x]\nburn_immunity = 0.0008\nk_hit = 0.0025\nk_dist = 0.01\n"
                "[ammo_y]\nburn_immunity = 0.00072\nold_burn_immunity = 0.0008\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_dist from 0.0100 to 0.009000\n"
     "Changing [ammo_x]->k_hit from 0.002500 to 0.002250\n"
     "Changing [ammo_x]->burn_immunity from 0.0008000 to 0.0007200\n"
     "Changed 3 values in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nburn_immunity = 0.0007200\nold_burn_immunity = 0.0008000\nk_hit = 0.002250\n"
                "old_k_hit       = 0.002500\nk_dist = 0.009000\nold_k_dist      = 0.0100\n"
                "[ammo_y]\nburn_immunity = 0.00072\nold_burn_immunity = 0.0008\n"},
      {"a.ltx.bak", "[ammo_x]\nburn_immunity = 0.0008\nk_hit = 0.0025\nk_dist = 0.01\n"
                    "[ammo_y]\nburn_immunity = 0.00072\nold_burn_immunity = 0.0008\n"}}},

    {"a result beyond double range is not written",
     {{"a.ltx", "[ammo_x]\nold_k_hit = 1.5e308\nk_hit = 1\nk_impulse = 1\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nWARNING: k_hit in section [ammo_x] is out of range\n"
     "Changing [ammo_x]->k_impulse from 1.0000 to 2.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nold_k_hit = 1.5e308\nk_hit = 1\nk_impulse = 2.0000\nold_k_impulse   = 1.0000\n"},
      {"a.ltx.bak", "[ammo_x]\nold_k_hit = 1.5e308\nk_hit = 1\nk_impulse = 1\n"}}},

    {"a value too long for the spare room is written in full",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nk_hit = 3e38\n"},
      {"a.ltx", "[ammo_x]\nk_hit=3e38\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from " + std::string(LONG_3E38) + " to " + LONG_9E76 + "\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit= " + std::string(LONG_9E76) + "\nold_k_hit       = " + LONG_3E38 + "\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit=3e38\n"}}},
};

class number_cases : public testing::TestWithParam<tool_case_t> {};

TEST_P(number_cases, prints_and_leaves_exactly_what_is_expected) {
    run_case(GetParam(), TABLE);
}

INSTANTIATE_TEST_SUITE_P(e2e, number_cases, testing::ValuesIn(CASES), case_name);

// Every value of the table in a section of its own, scaled by 2 when it is a number.
TEST(numbers, a_value_is_scaled_only_when_it_is_one_decimal_number) {
    struct row_t {
        const char* value;
        const char* current; // "%.4f" of the value; null when it is no number
        const char* scaled;
    };
    const row_t rows[] = {
        {"2", "2.0000", "4.0000"},         {"-1.5", "-1.5000", "-3.0000"},
        {"+2", "2.0000", "4.0000"},        {".5", "0.5000", "1.0000"},
        {"5.", "5.0000", "10.0000"},       {"1e3", "1000.0000", "2000.0000"},
        {"-.5e-1", "-0.0500", "-0.1000"},  {"1E1", "10.0000", "20.0000"},
        {"1,5", nullptr, nullptr},         {"2.5f", nullptr, nullptr},
        {"3 4", nullptr, nullptr},         {"1.5e", nullptr, nullptr},
        {"1e+", nullptr, nullptr},         {"0x1A", nullptr, nullptr},
        {"inf", nullptr, nullptr},         {"nan", nullptr, nullptr},
        {".", nullptr, nullptr},           {"-", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    std::string before, after, out = "Modifying a\n";
    int changed = 0;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const row_t& row = rows[i];
        const std::string name = "ammo_" + std::to_string(i);
        const std::string header = "[" + name + "]\n";
        before += header + "k_hit = " + row.value + "\n";
        if (row.current) {
            after += header + "k_hit = " + row.scaled + "\nold_k_hit       = " + row.current + "\n";
            out += "Changing [" + name + "]->k_hit from " + row.current + " to " + row.scaled + "\n";
            ++changed;
        } else {
            after += header + "k_hit = " + row.value + "\n";
            out += "WARNING: k_hit in section [" + name + "] is not a number\n";
        }
    }
    out += "Changed " + std::to_string(changed) + " values in " + std::to_string(changed) +
           " sections of 1 file\n";
    scratch_t scratch;
    scratch.write("ammo_adjust.ltx", "[setting_multipliers]\nk_hit = 2\n");
    scratch.write("a.ltx", before);

    const tool_run_t run = run_tool(scratch, {"a.ltx"});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, as_written(out));
    EXPECT_EQ(scratch.read("a.ltx"), after);
    EXPECT_EQ(scratch.read("a.ltx.bak"), before);
}

} // namespace
