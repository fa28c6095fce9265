// End-to-end tests of context files (--context): loaded first for their parents and
// classes, never rewritten, and each file loaded once. The real ammo_adjust on real files
// in a scratch folder, checking the exit status, every byte it prints and every file it
// leaves behind.
#include "tool_cases.h"
#include "tool_common.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Checks what a context file lends to the files named beside it, in two ways. The entries of CASES
// run through run_case, with CONFIG's factors unless they bring their own and with a second run
// after each one that left a backup. A separate test builds its folder by hand, because a
// tool_case_t can describe files and hard links but no symbolic link. Both expect the context to
// supply parents and classes while only the named files are rewritten.
const tool_table_t TABLE = {CONFIG, true};

// The second and third entries hold the same files: with the context [ammo_x] finds [base] and
// goes from 1.2 to 1.2 * 1.5 = 1.8, without it the class is unknown and nothing changes. The place
// of --context among the arguments does not matter, since b.ltx may precede it and still find its
// parent. The tool's messages and the system's text are captured apart, so in the last entry two
// messages stand in `out` without a break and NO_FILE is in `err`. Fields are filled by position:
// an entry that sets `err` must give `changed` first, even when empty.
const tool_case_t CASES[] = {
    {"the configuration named beside a context file keeps its factors",
     {{"ammo_adjust.ltx", CONFIG + "[ammo_c]\nk_hit = 2\n"}, {"root.ltx", "[ammo_r]\nk_hit = 1\n"}},
     {"--context", "root.ltx", "ammo_adjust.ltx"},
     0,
     "Modifying ammo_adjust\nChanging [ammo_c]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"ammo_adjust.ltx", CONFIG + "[ammo_c]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"ammo_adjust.ltx.bak", CONFIG + "[ammo_c]\nk_hit = 2\n"}}},

    {"a file that the context includes is loaded once and rewritten with its parents",
     {{"configs/root.ltx", "[base]\nclass = AMMO\n[kit]\nclass = ITEM\n#include \"items\\ammo.ltx\"\n"},
      {"configs/items/ammo.ltx", "[ammo_x]:base\nk_hit = 1.2\n[kit_x]:kit\nk_hit = 5\n"}},
     {"--context", "configs/root.ltx", "configs/items/ammo.ltx"},
     0,
     "Modifying ammo\nChanging [ammo_x]->k_hit from 1.2000 to 1.8000\n"
     "Changed 1 value in 1 section of 1 file\n"
     "NOTE: left alone: 1 section of class ITEM that set these keys; "
     "add ITEM to classes in [setting_scope] to scale them\n",
     {{"configs/items/ammo.ltx", "[ammo_x]:base\nk_hit = 1.8000\nold_k_hit       = 1.2000\n[kit_x]:kit\nk_hit = 5\n"},
      {"configs/items/ammo.ltx.bak", "[ammo_x]:base\nk_hit = 1.2\n[kit_x]:kit\nk_hit = 5\n"}}},

    {"the same file named alone lacks its parents and is left unchanged",
     {{"configs/root.ltx", "[base]\nclass = AMMO\n[kit]\nclass = ITEM\n#include \"items\\ammo.ltx\"\n"},
      {"configs/items/ammo.ltx", "[ammo_x]:base\nk_hit = 1.2\n[kit_x]:kit\nk_hit = 5\n"}},
     {"configs/items/ammo.ltx"},
     0,
     "ERROR: 'ammo_x' inherits from unknown section 'base'\n"
     "ERROR: 'kit_x' inherits from unknown section 'kit'\n"
     "Modifying ammo\n"
     "WARNING: [ammo_x] left unchanged: it has no class line and inherits from a section that is not loaded\n"
     "WARNING: [kit_x] left unchanged: it has no class line and inherits from a section that is not loaded\n"
     "Changed 0 values in 0 sections of 0 files\n",
     {}},

    {"a named file outside the context is loaded after it, and --context=FILE reads the same",
     {{"root.ltx", "[base]\nclass = AMMO\n"}, {"b.ltx", "[ammo_y]:base\nk_hit = 2\n"}},
     {"b.ltx", "--context=root.ltx"},
     0,
     "Modifying b\nChanging [ammo_y]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"b.ltx", "[ammo_y]:base\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"b.ltx.bak", "[ammo_y]:base\nk_hit = 2\n"}}},

    {"a dry run with a context shows the changes and changes nothing",
     {{"root.ltx", "[base]\nclass = AMMO\n"}, {"b.ltx", "[ammo_y]:base\nk_hit = 2\n"}},
     {"--dry-run", "--context", "root.ltx", "b.ltx"},
     0,
     "Modifying b\nChanging [ammo_y]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\nDry run: no file was changed\n",
     {}},

    {"a file named twice beside a context is said to be the same file",
     {{"root.ltx", "#include \"b.ltx\"\n[base]\nclass = AMMO\n"}, {"b.ltx", "[ammo_y]:base\nk_hit = 2\n"}},
     {"--context", "root.ltx", "b.ltx", "--dry-run", "./b.ltx"},
     1,
     "ERROR: 'b.ltx' and './b.ltx' are the same file\n",
     {}},

    {"a context file that an earlier context loaded is not loaded again",
     {{"root.ltx", "#include \"base.ltx\"\n[ammo_r]\n"}, {"base.ltx", "[base]\nclass = AMMO\n"},
      {"b.ltx", "[ammo_y]:base\nk_hit = 2\n"}},
     {"--context", "root.ltx", "--context", "base.ltx", "b.ltx"},
     0,
     "Modifying b\nChanging [ammo_y]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"b.ltx", "[ammo_y]:base\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"b.ltx.bak", "[ammo_y]:base\nk_hit = 2\n"}}},

    {"--context without a file is a usage error",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n"}},
     {"a.ltx", "--context"},
     1,
     "ERROR: option '--context' needs a file\nUSAGE: ammo_adjust file1 [file2 ...]\n",
     {}},

    {"a context file that cannot be opened ends the run before any change",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n"}},
     {"--context", "nope.ltx", "a.ltx"},
     1,
     "Error opening file 'nope.ltx'Error loading nope.ltx\n",
     {},
     NO_FILE},
};

// Named apart from the fixtures of the other tables, as GoogleTest does not accept one suite name
// for two fixture classes in the same program.
class context_cases : public testing::TestWithParam<tool_case_t> {};

// The dry run and the failing entries leave no backup, so the rerun that TABLE asks for does not
// apply to them.
TEST_P(context_cases, prints_and_leaves_exactly_what_is_expected) {
    run_case(GetParam(), TABLE);
}

// ValuesIn copies the entries when the tests are registered, and the entry's text, through
// case_name, becomes the part of the test's name after the slash.
INSTANTIATE_TEST_SUITE_P(e2e, context_cases, testing::ValuesIn(CASES), case_name);

#ifndef _WIN32
// "The same file" is the same file on disk: a named file that the context loaded through
// another spelling of its path, here a symbolic link to its folder, loads once.
TEST(context, a_named_file_reached_through_a_link_is_the_file_the_context_loaded) {
    scratch_t scratch;
    scratch.write("ammo_adjust.ltx", CONFIG);
    // [base] stands above the #include because a parent has to be known before the section that
    // inherits from it is read.
    scratch.write("configs/root.ltx", "[base]\nclass = AMMO\n#include \"items/ammo.ltx\"\n");
    scratch.write("configs/items/ammo.ltx", "[ammo_x]:base\nk_hit = 2\n");
    // The target is relative to the folder that holds the link, so it leads to configs inside the
    // scratch folder wherever that folder lies.
    std::filesystem::create_directory_symlink("configs", scratch.dir / "link");

    // The context reaches ammo.ltx as configs/items/ammo.ltx and the argument as
    // link/items/ammo.ltx, so comparing the two paths as text would take them for two files.
    const tool_run_t run =
        run_tool(scratch, {"--context", "configs/root.ltx", "link/items/ammo.ltx"});

    EXPECT_EQ(run.status, 0);
    // The exact text also rules out a complaint about an unknown parent: [ammo_x] got its class
    // from the [base] that the context loaded.
    EXPECT_EQ(run.out, "Modifying ammo\nChanging [ammo_x]->k_hit from 2.0000 to 3.0000\n"
                       "Changed 1 value in 1 section of 1 file\n");
    EXPECT_EQ(run.err, "");
    // Read through the real path, to show that the rewrite through the link reached the file
    // itself: 2 * 1.5 = 3.
    EXPECT_EQ(scratch.read("configs/items/ammo.ltx"),
              "[ammo_x]:base\nk_hit = 3.0000\nold_k_hit       = 2.0000\n");
    // The backup stands beside the real file, since link/items and configs/items are one folder.
    EXPECT_EQ(scratch.read("configs/items/ammo.ltx.bak"), "[ammo_x]:base\nk_hit = 2\n");
    // GONE is what a file that does not exist reads as: the context file was loaded but not
    // rewritten, so it has no backup.
    EXPECT_EQ(scratch.read("configs/root.ltx.bak"), GONE);
}
#endif

} // namespace
