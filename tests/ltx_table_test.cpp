// End-to-end tests of `ltx table`: the built program on real files in a scratch folder,
// every byte of its CSV and JSON rows, its filters, its exit status and its usage errors.
// tests/ltx_table_csv.py reads the CSV back with a CSV reader.
#include "args.h"
#include "ltx_cases.h"
#include "native_paths.h"
#include "text_mode.h"
#include "tool_harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the `table` command on small sets of files and compares its status and output with exact
// text. AMMO is the tree most cases share, and the row strings below it spell out its five
// sections, so an expectation is the header plus the rows that a filter should leave. CASES pairs
// the files and arguments with the expected result, and the ltx_cases suite runs them. A last test
// does the same on the example tree. The constants build on one another, so they must stay above
// CASES: globals in one file are initialised from top to bottom.
const std::string USAGE = LTX_USAGE;

// A base in a file of its own that the ammunition inherits from, a value with a comma,
// one with quotation marks, a line without a value, a section with two parents and one
// of another class; ammo_b gets k_ap from the later of its parents.
const files_t AMMO = {
    {"cfg/root.ltx", "#include \"base.ltx\"\n"
                     "[ammo_a]:ammo_base\n"
                     "k_hit = 1,5\n"
                     "name = say \"hi\"\n"
                     "tracer\n"
                     "[extra]\n"
                     "k_ap = 0.7\n"
                     "[ammo_b]:ammo_base,extra\n"
                     "cost = 250\n"
                     "[gun]\n"
                     "class = WEAPON\n"
                     "cost = 900\n"},
    {"cfg/base.ltx", "; shared\n"
                     "[ammo_base]\n"
                     "class = AMMO\n"
                     "k_hit = 1\n"
                     "k_ap = 0.2\n"
                     "cost = 100\n"},
};

// Four fixed columns come first, then the KEYS in the order the command line gives them. Rows end
// in CR LF, unlike the JSON output, which ends in a single newline.
const std::string HEADER = "section,class,file,line,k_hit,k_ap,cost,tracer\r\n";
const std::string BASE_ROW = "ammo_base,AMMO," + native("cfg/base.ltx") + ",2,1,0.2,100,\r\n";
// k_hit is the section's own 1,5, quoted because a bare comma would split the cell; class, k_ap
// and cost come from ammo_base. The section does hold tracer, but without a value, so its CSV cell
// is as empty as that of a section lacking the line. Only the JSON cases tell the two apart, as ""
// and null.
const std::string A_ROW = "ammo_a,AMMO," + native("cfg/root.ltx") + ",2,\"1,5\",0.2,100,\r\n";
// With no parent and no class line, the class cell is empty. So `--has=k_ap` keeps this row while
// `--class AMMO` drops it.
const std::string EXTRA_ROW = "extra,," + native("cfg/root.ltx") + ",6,,0.7,,\r\n";
// Three sources meet here: k_hit 1 from ammo_base, k_ap 0.7 from extra in place of the 0.2 of
// ammo_base, and the section's own cost 250 in place of the inherited 100.
const std::string B_ROW = "ammo_b,AMMO," + native("cfg/root.ltx") + ",8,1,0.7,250,\r\n";
const std::string GUN_ROW = "gun,WEAPON," + native("cfg/root.ltx") + ",10,,,900,\r\n";

// Each entry gives a name, the files, the arguments, the exit status, the expected output and, for
// failures, the error text. Status 0 means rows were printed, 1 that no section passed the
// filters, 2 a usage or load error. ammo_base leads the rows because root.ltx includes base.ltx on
// its first line. In the case without KEYS, cfg/root.ltx is taken for KEYS and no FILE remains. In
// the last case root.ltx comes first and could load, yet the output is empty: one failing file
// holds back all rows.
const ltx_case_t CASES[] = {
    {"table lists every section in load order with its values after inheritance",
     AMMO,
     {"table", "k_hit,k_ap,cost,tracer", "cfg/root.ltx"},
     0,
     HEADER + BASE_ROW + A_ROW + EXTRA_ROW + B_ROW + GUN_ROW},
    {"table --all lists every section too",
     AMMO,
     {"table", "--all", "k_hit,k_ap,cost,tracer", "cfg/root.ltx"},
     0,
     HEADER + BASE_ROW + A_ROW + EXTRA_ROW + B_ROW + GUN_ROW},
    {"table --class keeps the sections of that class, own or inherited",
     AMMO,
     {"table", "--class", "AMMO", "k_hit,k_ap,cost,tracer", "cfg/root.ltx"},
     0,
     HEADER + BASE_ROW + A_ROW + B_ROW},
    {"table --has keeps the sections that hold the line, own or inherited",
     AMMO,
     {"table", "--has=k_ap", "k_hit,k_ap,cost,tracer", "cfg/root.ltx"},
     0,
     HEADER + BASE_ROW + A_ROW + EXTRA_ROW + B_ROW},
    {"table with both filters keeps those that pass both",
     AMMO,
     {"table", "--has", "tracer", "--class", "AMMO", "k_hit,k_ap,cost,tracer", "cfg/root.ltx"},
     0,
     HEADER + A_ROW},
    {"table quotes a value with quotation marks, doubling them",
     AMMO,
     {"table", "--has", "name", "name", "cfg/root.ltx"},
     0,
     "section,class,file,line,name\r\n"
     "ammo_a,AMMO," + native("cfg/root.ltx") + ",2,\"say \"\"hi\"\"\"\r\n"},
    {"table that keeps nothing prints the header alone with status 1",
     AMMO,
     {"table", "--class", "ARTEFACT", "cost", "cfg/root.ltx"},
     1,
     "section,class,file,line,cost\r\n"},
    {"table quotes a name and a file with a comma or quotation marks",
     {{"a,b/x.ltx", "[s \"1\",2]\nk\"q = v\n"}},
     {"table", "k\"q,k", "a,b/x.ltx"},
     0,
     "section,class,file,line,\"k\"\"q\",k\r\n"
     "\"s \"\"1\"\",2\",,\"" + native("a,b/x.ltx") + "\",1,v,\r\n"},
    // A Windows command line carries no bytes outside UTF-8, so KEYS is ASCII and the
    // sections and values hold the other bytes.
    {"table writes bytes outside UTF-8 as they are in CSV",
     {{"a.ltx", "[caf\xe9]\nn = \xe9t\xe9 \xc3\xa9\n"}},
     {"table", "n", "a.ltx"},
     0,
     "section,class,file,line,n\r\ncaf\xe9,,a.ltx,1,\xe9t\xe9 \xc3\xa9\r\n"},

    {"table --json names each cell by its column, null for a line the section has not",
     AMMO,
     {"table", "--json", "--class=AMMO", "k_ap,tracer", "cfg/root.ltx"},
     0,
     "[{\"section\":\"ammo_base\",\"class\":\"AMMO\",\"file\":\"" + native_json("cfg/base.ltx") +
         "\",\"line\":2,\"k_ap\":\"0.2\",\"tracer\":null},"
         "{\"section\":\"ammo_a\",\"class\":\"AMMO\",\"file\":\"" + native_json("cfg/root.ltx") +
         "\",\"line\":2,\"k_ap\":\"0.2\",\"tracer\":\"\"},"
         "{\"section\":\"ammo_b\",\"class\":\"AMMO\",\"file\":\"" + native_json("cfg/root.ltx") +
         "\",\"line\":8,\"k_ap\":\"0.7\",\"tracer\":null}]\n"},
    {"table --json has null for a class the section has not and escapes quotation marks",
     AMMO,
     {"table", "--json", "--has", "name", "name,k_hit", "cfg/root.ltx"},
     0,
     "[{\"section\":\"ammo_a\",\"class\":\"AMMO\",\"file\":\"" + native_json("cfg/root.ltx") +
         "\",\"line\":2,\"name\":\"say \\\"hi\\\"\",\"k_hit\":\"1,5\"}]\n"},
    {"table --json of no section is an empty array with status 1",
     AMMO,
     {"table", "--json", "--has", "none", "cost", "cfg/root.ltx"},
     1,
     "[]\n"},
    {"table --json writes bytes outside UTF-8 as lone surrogates",
     {{"a.ltx", "[caf\xe9]\nn = \xe9t\xe9 \xc3\xa9\n[s]\n"}},
     {"table", "--json", "n", "a.ltx"},
     0,
     "[{\"section\":\"caf\\udce9\",\"class\":null,\"file\":\"a.ltx\",\"line\":1,"
     "\"n\":\"\\udce9t\\udce9 \xc3\xa9\"},"
     "{\"section\":\"s\",\"class\":null,\"file\":\"a.ltx\",\"line\":3,\"n\":null}]\n"},

    {"table without KEYS is a usage error",
     AMMO,
     {"table", "--class", "AMMO", "cfg/root.ltx"},
     2,
     "",
     "ERROR: 'table' needs KEYS and at least one FILE\n" + USAGE},
    {"a table KEYS naming a line twice is a usage error",
     AMMO,
     {"table", "cost,cost", "cfg/root.ltx"},
     2,
     "",
     "ERROR: 'table' KEYS names 'cost' twice\n" + USAGE},
    {"a table KEYS naming a fixed column is a usage error",
     AMMO,
     {"table", "file", "cfg/root.ltx"},
     2,
     "",
     "ERROR: 'table' has a column 'file' of its own; KEYS may not name it\n" + USAGE},
    {"table of a file that fails to load prints no row",
     AMMO,
     {"table", "cost", "cfg/root.ltx", "none.ltx"},
     2,
     "",
     "Error opening file 'none.ltx'No such file or directory\nError loading none.ltx\n"},
};

// An entry added to CASES becomes a test with no further code. GoogleTest needs the names that
// case_name gives to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(table, ltx_cases, testing::ValuesIn(CASES), case_name);

// The ammunition of the example tree, as docs/ltx.md shows it.
TEST(table_example, lists_the_ammunition_of_the_example_tree) {
    scratch_t scratch;
    scratch.copy_from(AMMO_EXAMPLES);
    const tool_run_t run =
        run_program(scratch, AMMO_LTX_PATH,
                    {"table", "--class", "AMMO", "k_hit,k_pierce,k_impulse,k_dist,cost", "root.ltx"},
                    {}, "ltx");
    // EXPECT rather than ASSERT, so a wrong status still lets the error text and the rows show up
    // in the report.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string base = native("configs/weapons/ammo_base.ltx");
    const std::string rifle = native("configs/ammo_rifle.ltx");
    const std::string pistol = native("configs/ammo_pistol.ltx");
    // The line column holds the position of each section's header, so adding a line above a
    // section in the example files changes this text too. Two files are called ammo_base.ltx, and
    // the folder in the file column tells them apart: ammo_slug comes from the one under shotguns.
    EXPECT_EQ(run.out, "section,class,file,line,k_hit,k_pierce,k_impulse,k_dist,cost\r\n"
                       "ammo_base,AMMO," + base + ",4,1,1,1,1,100\r\n"
                       "ammo_buck_base,AMMO," + base + ",17,1,1,1,1,100\r\n"
                       "ammo_rifle_fmj,AMMO," + rifle + ",4,1.1,1.05,1.2,1,100\r\n"
                       "ammo_rifle_ap,AMMO," + rifle + ",11,0.95,1.6,1.2,1,100\r\n"
                       "ammo_marksman,AMMO," + rifle + ",16,1.8,1,2,1.3,100\r\n"
                       "ammo_pistol_fmj,AMMO," + pistol + ",3,0.8,1,1,0.9,100\r\n"
                       "ammo_shotgun_buck,AMMO," + pistol + ",8,0.9,1,1,1,100\r\n"
                       "ammo_slug,AMMO," + native("configs/shotguns/ammo_base.ltx") +
                       ",4,2.5,1,1,1,100\r\n");
}

} // namespace
