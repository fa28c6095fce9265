// End-to-end tests of the scope a configuration chooses: which classes and sections are
// scaled, keys added by their factors, and the closing lines that account for the run.
// The fixture tests/data/scope is shaped like a larger tree: cartridges of classes AMMO
// and AMMO_S on one base, grenade rounds of classes of their own, armour piercing
// written as k_ap, and a section without any class.
#include "text_mode.h"
#include "tool_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace {

// AMMO_TEST_DATA has to expand to a string literal, because the path is made by joining two
// adjacent literals at compile time.
const std::string FIXTURE = AMMO_TEST_DATA "/scope";
const std::string FACTORS = "[setting_multipliers]\nk_hit = 2\nk_ap = 1.5\n";
const std::string AMMO = "configs/ammo.ltx";

// One row is one run on a fresh copy of the fixture. The test demands status 0 and an empty error
// stream of every row, so a run that is meant to fail cannot be described here.
struct scope_case_t {
    const char* name;
    std::string scope; // the configuration's [setting_scope] section, or nothing
    std::string out;
};

// The changes of the sections that every case with the default classes scales.
const std::string RIFLE = "Changing [ammo_5.45x39_fmj]->k_hit from 1.1000 to 2.2000\n"
                          "Changing [ammo_5.45x39_fmj]->k_ap from 0.4000 to 0.6000\n";
// These two sections stand before the 5.45 one in the fixture, so PISTOL has to come before RIFLE
// in an expected output that holds both.
const std::string PISTOL = "Changing [ammo_9x18_fmj]->k_hit from 0.5000 to 1.0000\n"
                           "Changing [ammo_9x18_fmj]->k_ap from 0.1000 to 0.1500\n"
                           "Changing [ammo_9x18_pmm]->k_hit from 0.6000 to 1.2000\n"
                           "Changing [ammo_9x18_pmm]->k_ap from 0.2000 to 0.3000\n";
// Only k_hit appears although k_ap has a factor too: the section has no k_ap line, and a missing
// key is not added.
const std::string LOOSE = "Changing [ammo_loose]->k_hit from 2.0000 to 4.0000\n";

// The count arrives with its noun, as "2 sections" or "1 section", so the caller picks singular or
// plural.
std::string note(const std::string& count, const std::string& cls) {
    return "NOTE: left alone: " + count + " of class " + cls + " that set these keys; add " + cls +
           " to classes in [setting_scope] to scale them\n";
}

// In the first row RIFLE gives two values and LOOSE one, hence 3 values in 2 sections. S_VOG25
// counts 2 because ammo_vog-25p inherits the class, and its note precedes S_OG7B's, which counts
// 1, although ammo_og-7b stands earlier in the fixture. The pattern ammo_9x18_?mm matches
// ammo_9x18_pmm but not ammo_9x18_fmj, so that row's AMMO_S note says 1 section.
const scope_case_t CASES[] = {
    {"without a scope class AMMO and classless sections are scaled, an added key too",
     "",
     "Modifying ammo\n" + RIFLE + LOOSE + "Changed 3 values in 2 sections of 1 file\n" +
         note("2 sections", "AMMO_S") + note("2 sections", "S_VOG25") + note("1 section", "S_OG7B")},

    {"classes name every class that is scaled",
     "[setting_scope]\nclasses = AMMO_S ,AMMO,\n",
     "Modifying ammo\n" + PISTOL + RIFLE + LOOSE + "Changed 7 values in 4 sections of 1 file\n" +
         note("2 sections", "S_VOG25") + note("1 section", "S_OG7B")},

    {"classless false leaves sections without class alone, and unlisted",
     "[setting_scope]\nclassless = false\n",
     "Modifying ammo\n" + RIFLE + "Changed 2 values in 1 section of 1 file\n" +
         note("2 sections", "AMMO_S") + note("2 sections", "S_VOG25") + note("1 section", "S_OG7B")},

    {"section patterns with a star and a question mark choose the sections, and only they are listed",
     "[setting_scope]\nsections = ammo_9x18_?mm, ammo_5.45*\n",
     "Modifying ammo\n" + RIFLE + "Changed 2 values in 1 section of 1 file\n" + note("1 section", "AMMO_S")},

    {"the three lines together scale one calibre of another class",
     "[setting_scope]\nclasses = AMMO_S\nclassless = false\nsections = ammo_9x18_*\n",
     "Modifying ammo\n" + PISTOL + "Changed 4 values in 2 sections of 1 file\n"},

    {"a classless value that is neither true nor false is said once, and true is used",
     "[setting_scope]\nclassless = no\nsections = ammo_loose\n",
     "WARNING: classless in [setting_scope] is neither true nor false; true is used\n"
     "Modifying ammo\n" + LOOSE + "Changed 1 value in 1 section of 1 file\n"},

    {"a pattern matches the whole name, byte for byte",
     "[setting_scope]\nsections = AMMO_LOOSE, ammo_loos, mmo_loose, ammo_?, *_loose?\n",
     "Modifying ammo\nChanged 0 values in 0 sections of 0 files\n"},
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// scope_case_t; a failure then shows the case's sentence.
void PrintTo(const scope_case_t& c, std::ostream* os) { *os << c.name; }

class scope_cases : public testing::TestWithParam<scope_case_t> {};

TEST_P(scope_cases, scale_what_the_configuration_chooses_and_account_for_the_rest) {
    const scope_case_t& c = GetParam();
    scratch_t scratch;
    scratch.copy_from(FIXTURE);
    scratch.write("ammo_adjust.ltx", FACTORS + c.scope);
    // Read before the run, because the tool rewrites the file under the same name and the backup
    // is compared with these bytes.
    const std::string before = scratch.read(AMMO);

    // Only AMMO is named. Its base is loaded through the #include but not rewritten, so no
    // expected output here mentions [ammo_base].
    const tool_run_t run = run_tool(scratch, {AMMO});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, as_written(c.out));
    EXPECT_EQ(run.err, "");
    // A file in which no value changes is left as it is, without a backup.
    const bool changes = c.out.find("Changing") != std::string::npos;
    // scratch.read gives "<missing>" for a file that is not there, so one comparison covers both
    // the backup's bytes and its absence.
    EXPECT_EQ(scratch.read(AMMO + ".bak"), changes ? before : "<missing>");
}

INSTANTIATE_TEST_SUITE_P(e2e, scope_cases, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<scope_case_t>& info) { return test_name_of(info.param.name); });

// "C0000, C0001, ..., " for `count` classes that no section has: room-filling entries
// before the ones that count.
std::string unused_classes(int count) {
    std::string list;
    char entry[16];
    for (int i = 0; i < count; ++i) {
        std::snprintf(entry, sizeof entry, "C%04d, ", i);
        list += entry;
    }
    return list;
}

// A configuration whose lines are longer than one read (999 bytes) and what a run with it
// prints: each of its lines counts as written, as one line.
struct long_line_case_t {
    const char* name;
    std::string config;   // the whole configuration file
    std::string included; // scope.ltx beside it, which it may include; none when empty
    std::string out;
};

const long_line_case_t LONG_LINE_CASES[] = {
    // 1,064 bytes, the last class beyond the first 999.
    {"a classes line longer than one read names every class on it",
     FACTORS + "[setting_scope]\nclasses = " + unused_classes(150) + "AMMO_S, AMMO\n",
     "",
     "Modifying ammo\n" + PISTOL + RIFLE + LOOSE + "Changed 7 values in 4 sections of 1 file\n" +
         note("2 sections", "S_VOG25") + note("1 section", "S_OG7B")},

    {"a classes line longer than one read in an included file names every class on it",
     FACTORS + "#include \"scope.ltx\"\n",
     "[setting_scope]\nclasses = " + unused_classes(150) + "AMMO_S, AMMO\n",
     "Modifying ammo\n" + PISTOL + RIFLE + LOOSE + "Changed 7 values in 4 sections of 1 file\n" +
         note("2 sections", "S_VOG25") + note("1 section", "S_OG7B")},

    {"a sections line longer than one read chooses by every pattern on it",
     FACTORS + "[setting_scope]\nsections = " + std::string(1000, ' ') + "ammo_5.45*\n",
     "",
     "Modifying ammo\n" + RIFLE + "Changed 2 values in 1 section of 1 file\n"},

    {"a factor after more blanks than one read is the key's factor",
     "[setting_multipliers]\nk_hit" + std::string(1000, ' ') + "= 2\nk_ap = 1.5\n",
     "",
     "Modifying ammo\n" + RIFLE + LOOSE + "Changed 3 values in 2 sections of 1 file\n" +
         note("2 sections", "AMMO_S") + note("2 sections", "S_VOG25") + note("1 section", "S_OG7B")},

    // Read in pieces, the name's last bytes would add the key k_ap with the factor 1.5.
    {"an added key whose name is longer than one read is one key",
     "[setting_multipliers]\nk_hit = 2\n" + std::string(999, 'x') + "k_ap = 1.5\n",
     "",
     "Modifying ammo\nChanging [ammo_5.45x39_fmj]->k_hit from 1.1000 to 2.2000\n" + LOOSE +
         "Changed 2 values in 2 sections of 1 file\n" + note("2 sections", "AMMO_S") +
         note("2 sections", "S_VOG25") + note("1 section", "S_OG7B")},
};

void PrintTo(const long_line_case_t& c, std::ostream* os) { *os << c.name; }

class long_line_cases : public testing::TestWithParam<long_line_case_t> {};

TEST_P(long_line_cases, read_each_line_of_the_configuration_whole) {
    const long_line_case_t& c = GetParam();
    scratch_t scratch;
    scratch.copy_from(FIXTURE);
    scratch.write("ammo_adjust.ltx", c.config);
    if (!c.included.empty()) scratch.write("scope.ltx", c.included);
    const std::string before = scratch.read(AMMO);

    const tool_run_t run = run_tool(scratch, {AMMO});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, as_written(c.out));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(scratch.read(AMMO + ".bak"), before);
}

INSTANTIATE_TEST_SUITE_P(e2e, long_line_cases, testing::ValuesIn(LONG_LINE_CASES),
                         [](const testing::TestParamInfo<long_line_case_t>& info) {
                             return test_name_of(info.param.name);
                         });

// With both cartridge classes in scope and k_ap among the factors, every cartridge is
// scaled by its own lines, consistently with the base it inherits from.
TEST(scope, a_tree_of_two_cartridge_classes_is_scaled_consistently_with_its_base) {
    scratch_t scratch;
    scratch.copy_from(FIXTURE);
    scratch.write("ammo_adjust.ltx", FACTORS + "[setting_scope]\nclasses = AMMO, AMMO_S\n");
    const std::string base = "configs/weapons/ammo_base.ltx";

    const tool_run_t run = run_tool(scratch, {"--context", AMMO, base, AMMO});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, as_written("Modifying ammo_base\n"
                                  "Changing [ammo_base]->k_hit from 1.0000 to 2.0000\n"
                                  "Changing [ammo_base]->k_ap from 0.5000 to 0.7500\n"
                                  "Modifying ammo\n" +
                                  PISTOL + RIFLE + LOOSE +
                                  "Changed 9 values in 5 sections of 2 files\n" +
                                  note("2 sections", "S_VOG25") + note("1 section", "S_OG7B")));
    EXPECT_EQ(scratch.read(AMMO),
              "; Cartridges of two classes on one base, grenade rounds of their own classes, and a\n"
              "; section without any class.\n"
              "#include \"weapons\\ammo_base.ltx\"\n"
              "\n"
              "[ammo_9x18_fmj]:ammo_base\n"
              "class      = AMMO_S\n"
              "k_hit      = 1.0000\n"
              "old_k_hit       = 0.5000\n"
              "k_ap       = 0.1500\n"
              "old_k_ap        = 0.1000\n"
              "\n"
              "[ammo_9x18_pmm]:ammo_base\n"
              "class      = AMMO_S\n"
              "k_hit      = 1.2000\n"
              "old_k_hit       = 0.6000\n"
              "k_ap       = 0.3000        ; armour piercing\n"
              "old_k_ap        = 0.2000\n"
              "\n"
              "[ammo_5.45x39_fmj]:ammo_base\n"
              "k_hit      = 2.2000\n"
              "old_k_hit       = 1.1000\n"
              "k_ap       = 0.6000\n"
              "old_k_ap        = 0.4000\n"
              "\n"
              "[ammo_og-7b]\n"
              "class      = S_OG7B\n"
              "k_hit      = 4\n"
              "\n"
              "[ammo_vog-25]\n"
              "class      = S_VOG25\n"
              "k_hit      = 3\n"
              "k_impulse  = 2\n"
              "\n"
              "[ammo_vog-25p]:ammo_vog-25\n"
              "k_hit      = 3.5\n"
              "\n"
              "[ammo_loose]\n"
              "k_hit      = 4.0000\n"
              "old_k_hit       = 2.0000\n");
}

} // namespace
