// End-to-end tests of the command line: the usage, the options, file names and
// wildcards, names in other scripts and long paths. The real ammo_adjust on real files
// in a scratch folder, checking the exit status, every byte it prints and every file it
// leaves behind.
#include "text_mode.h"
#include "tool_cases.h"
#include "tool_common.h"

#include <gtest/gtest.h>

#include <string>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

// CONFIG is written as ammo_adjust.ltx into the scratch folder of each case that does not bring
// its own.
const tool_table_t TABLE = {CONFIG, true};

// A row holds its name, the starting files, the arguments, the exit status, standard output, the
// files that end up different and, where there is any, the text on standard error. A starting file
// missing from the changed ones must stay byte for byte as it was. In the first wildcard row "?"
// stands for one character, so ab.ltx is left out, and k_hit goes from 2 to 2 * 1.5 = 3.0000 while
// old_k_hit keeps the 2. In the row with x*.ltx no "Modifying a" is printed, because every named
// file is loaded before the first one is changed.
const tool_case_t CASES[] = {
    {"no arguments print the usage",
     {},
     {},
     1,
     "USAGE: ammo_adjust file1 [file2 ...]\n",
     {}},

    {"a wildcard argument names the matching files in order",
     {{"b.ltx", "[ammo_b]\nk_hit = 1\n"}, {"a.ltx", "[ammo_a]\nk_hit = 2\n"}, {"ab.ltx", "[c]\n"}},
     {"?.ltx"},
     0,
     "Modifying a\nChanging [ammo_a]->k_hit from 2.0000 to 3.0000\n"
     "Modifying b\nChanging [ammo_b]->k_hit from 1.0000 to 1.5000\n"
     "Changed 2 values in 2 sections of 2 files\n",
     {{"a.ltx", "[ammo_a]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"a.ltx.bak", "[ammo_a]\nk_hit = 2\n"},
      {"b.ltx", "[ammo_b]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n"},
      {"b.ltx.bak", "[ammo_b]\nk_hit = 1\n"}}},

    // Names in other scripts than the system's code page, as UTF-8 both in the arguments
    // and in the messages.
    {"a file in a folder named in Cyrillic letters includes a file named in them too",
     {{"Моды/патроны.ltx", "#include \"база.ltx\"\n[ammo_x]:ammo_base\nk_hit = 5\n"},
      {"Моды/база.ltx", "[ammo_base]\nold_k_hit = 1\n"}},
     {"Моды/патроны.ltx"},
     0,
     "Modifying патроны\nChanging [ammo_x]->k_hit from 5.0000 to 7.5000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"Моды/патроны.ltx", "#include \"база.ltx\"\n[ammo_x]:ammo_base\nk_hit = 7.5000\nold_k_hit       = 5.0000\n"},
      {"Моды/патроны.ltx.bak", "#include \"база.ltx\"\n[ammo_x]:ammo_base\nk_hit = 5\n"}}},

    {"a file named in Chinese characters in a folder named in them is found by a wildcard",
     {{"模组/弹药.ltx", "[ammo_x]\nk_hit = 2\n"}, {"模组/武器.ltx", "[w]\n"}},
     {"模组/*药.ltx"},
     0,
     "Modifying 弹药\nChanging [ammo_x]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"模组/弹药.ltx", "[ammo_x]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"模组/弹药.ltx.bak", "[ammo_x]\nk_hit = 2\n"}}},

    {"a wildcard over Cyrillic names names the files in byte order",
     {{"Моды/б.ltx", "[ammo_b]\nk_hit = 1\n"}, {"Моды/а.ltx", "[ammo_a]\nk_hit = 2\n"}},
     {"Моды/*.ltx"},
     0,
     "Modifying а\nChanging [ammo_a]->k_hit from 2.0000 to 3.0000\n"
     "Modifying б\nChanging [ammo_b]->k_hit from 1.0000 to 1.5000\n"
     "Changed 2 values in 2 sections of 2 files\n",
     {{"Моды/а.ltx", "[ammo_a]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"Моды/а.ltx.bak", "[ammo_a]\nk_hit = 2\n"},
      {"Моды/б.ltx", "[ammo_b]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n"},
      {"Моды/б.ltx.bak", "[ammo_b]\nk_hit = 1\n"}}},

    {"a missing file in a Cyrillic folder is named in UTF-8",
     {},
     {"Моды/нет.ltx"},
     1,
     "Error opening file 'Моды/нет.ltx'Error loading Моды/нет.ltx\n",
     {},
     NO_FILE},

    {"a wildcard argument that matches nothing is taken as a file name",
     {{"a.ltx", "[ammo_a]\nk_hit = 2\n"}},
     {"a.ltx", "x*.ltx"},
     1,
     "Error opening file 'x*.ltx'Error loading x*.ltx\n",
     {},
     WILDCARD_NAME},

    {"an unknown option is reported with the usage before anything is loaded",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n"}},
     {"a.ltx", "--frobnicate"},
     1,
     "ERROR: unknown option '--frobnicate'\nUSAGE: ammo_adjust file1 [file2 ...]\n",
     {}},

    {"options alone print the usage",
     {},
     {"--dry-run"},
     1,
     "USAGE: ammo_adjust file1 [file2 ...]\n",
     {}},

    {"after -- and without dashes every argument names a file",
     {{"--odd.ltx", "[ammo_x]\nk_hit = 1\n"}, {"-x", "[ammo_y]\nk_hit = 2\n"}},
     {"-x", "--", "--odd.ltx"},
     0,
     "Modifying -x\nChanging [ammo_y]->k_hit from 2.0000 to 3.0000\n"
     "Modifying --odd\nChanging [ammo_x]->k_hit from 1.0000 to 1.5000\n"
     "Changed 2 values in 2 sections of 2 files\n",
     {{"-x", "[ammo_y]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"-x.bak", "[ammo_y]\nk_hit = 2\n"},
      {"--odd.ltx", "[ammo_x]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n"},
      {"--odd.ltx.bak", "[ammo_x]\nk_hit = 1\n"}}},

    {"--version prints the version and loads nothing",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n"}},
     {"--version", "a.ltx"},
     0,
     "ammo_adjust " AMMO_VERSION "\n",
     {}},

    {"--help names the options, the configuration file and the backup rule",
     {},
     {"--help"},
     0,
     "USAGE: ammo_adjust file1 [file2 ...]\n"
     "Scales the ammunition parameters of the named LTX files by the factors of\n"
     "the section [setting_multipliers], keeping each original as FILE.bak.\n"
     "\n"
     "Options:\n"
     "  --context FILE  load FILE (and its includes) first, for the parents and\n"
     "                  classes it defines; it is never rewritten\n"
     "  --tree ROOT     rewrite ROOT and every file it includes, in place of named\n"
     "                  files; a file that a --context loads is not rewritten\n"
     "  --config FILE   read the factors from FILE instead of the configuration below\n"
     "  --dry-run       show what a run would change, and change nothing\n"
     "  --restore       put each named file back from its FILE.bak; with --tree,\n"
     "                  each file of the tree that has one\n"
     "  --help          show this text\n"
     "  --version       show the version\n"
     "  --              every argument after it names a file\n"
     "\n"
     "Configuration: ammo_adjust.ltx\n"
     "A file whose FILE.bak exists already is not rewritten: move old backups away first.\n",
     {}},
};

// The fixture needs a name of its own, since GoogleTest takes the suite name from it and rejects
// one suite name shared by different fixture classes.
class argument_cases : public testing::TestWithParam<tool_case_t> {};

// Each row runs in a new scratch folder, so the rows do not depend on each other or on their
// order.
TEST_P(argument_cases, prints_and_leaves_exactly_what_is_expected) {
    run_case(GetParam(), TABLE);
}

// case_name has to give each row a different name, as GoogleTest refuses duplicate parameter names
// within a suite.
INSTANTIATE_TEST_SUITE_P(e2e, argument_cases, testing::ValuesIn(CASES), case_name);

// A named file that includes a base from its own folder: the run prints INCLUDING_OUT
// for it and leaves INCLUDING_AFTER.
const std::string INCLUDING = "#include \"base.ltx\"\n[ammo_x]:ammo_base\nk_hit = 5\n";
// The inherited old_k_hit of 1 must not serve as the base for [ammo_x]: its own k_hit of 5 gives 5
// * 1.5 = 7.5, where the parent's value would give 1.5.
const std::string INCLUDED = "[ammo_base]\nold_k_hit = 1\n";
// The counts cover only the named file; the included one adds nothing to them.
const std::string INCLUDING_OUT = "Modifying w\nChanging [ammo_x]->k_hit from 5.0000 to 7.5000\n"
                                  "Changed 1 value in 1 section of 1 file\n";
// The include line is kept as written, and the added old_k_hit records the 5 that was scaled, so
// that a later run can start from it again.
const std::string INCLUDING_AFTER =
    "#include \"base.ltx\"\n[ammo_x]:ammo_base\nk_hit = 7.5000\nold_k_hit       = 5.0000\n";

// Six folder names of 60 letters, each with a slash, make 366 characters, and w.ltx brings the
// relative path to 371. That is beyond the classic Windows limit of 260 for a whole path, while
// each single name stays within what common file systems allow.
TEST(tool_paths, a_path_of_about_400_characters_is_loaded_backed_up_and_rewritten) {
    std::string folder;
    for (char c = 'a'; c < 'g'; ++c) folder += std::string(60, c) + "/";
    // The second form sends the long path through wildcard matching as well. "w.*" finds just
    // w.ltx, since base.ltx begins with another letter and no backup exists yet.
    for (const std::string& arg : {folder + "w.ltx", folder + "w.*"}) {
        SCOPED_TRACE(arg);
        // A new folder for each form keeps the first run's w.ltx.bak from matching "w.*" and from
        // stopping the second run as an existing backup.
        scratch_t scratch;
        // The length of the scratch folder depends on the system, so this confirms that the full
        // path really is long; the shorter form, of 369 characters, needs at least 31 from the
        // folder.
        ASSERT_GE(scratch.dir.string().size() + arg.size(), 400u);
        scratch.write("ammo_adjust.ltx", CONFIG);
        scratch.write(folder + "w.ltx", INCLUDING);
        scratch.write(folder + "base.ltx", INCLUDED);

        const tool_run_t run = run_tool(scratch, {arg});

        EXPECT_EQ(run.status, 0);
        // Only the printed text is converted for text mode; the files below are compared as bytes,
        // with plain line feeds.
        EXPECT_EQ(run.out, as_written(INCLUDING_OUT));
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(scratch.read(folder + "w.ltx"), INCLUDING_AFTER);
        EXPECT_EQ(scratch.read(folder + "w.ltx.bak"), INCLUDING);
        // An included file that is not named itself is only read, so it must come through
        // unchanged.
        EXPECT_EQ(scratch.read(folder + "base.ltx"), INCLUDED);
    }
}

#ifdef _WIN32
// Include names are bytes in the code page the file was written in: a name that is not
// UTF-8 is read in the system's ANSI code page, as the runtime's narrow calls read it.
TEST(tool_paths, an_include_name_in_the_ANSI_code_page_opens_the_file_named_in_its_letters) {
    // Byte 0xE9 is "é" in code page 1252 but may be another letter elsewhere, and then the include
    // would look for a different file name.
    if (GetACP() != 1252) GTEST_SKIP() << "the system's ANSI code page is " << GetACP();
    scratch_t scratch;
    // 0xE9 opens a three-byte sequence in UTF-8, and the "." after it cannot continue one, so the
    // name is not valid UTF-8 and has to be read in the ANSI code page.
    const std::string including = "#include \"caf\xE9.ltx\"\n[ammo_x]:ammo_base\nk_hit = 5\n";
    scratch.write("ammo_adjust.ltx", CONFIG);
    scratch.write("w.ltx", including);
    scratch.write("caf\xC3\xA9.ltx", INCLUDED); // "café.ltx" in UTF-8

    const tool_run_t run = run_tool(scratch, {"w.ltx"});

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, as_written(INCLUDING_OUT));
    EXPECT_EQ(run.err, "");
    // The backup must still hold the single byte 0xE9: the original is kept as it was, not
    // converted to UTF-8.
    EXPECT_EQ(scratch.read("w.ltx.bak"), including);
}
#endif

} // namespace
