// End-to-end tests of `ltx sky`: the built program on real weather files in a scratch
// folder, its rows checked against colours worked out by hand from the palette's tables,
// its exit status and every byte it prints and writes.
#include "args.h"
#include "ltx_cases.h"
#include "text_mode.h"
#include "tool_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// CASES below builds its expected error texts from this string. Objects at namespace scope in one
// file are initialized in the order of their definitions, so USAGE has to stand above them. It is
// a std::string so that a literal can be joined to it with +.
const std::string USAGE = LTX_USAGE;

// One weather section and the line `ltx sky` prints for it ("" for none).
struct row_case_t {
    // The texts are joined into one file, so each has to end in a newline and needs a section name
    // of its own. The [child]:wrap case also relies on [wrap] being in that same file.
    std::string section;
    // The columns are label, section, sky texture, two sky colours, clouds texture and clouds
    // colour, with a dash for what is absent. The newline is left out here and added by the test.
    std::string row;
};

// Averages worked out from the tables, above and below: sky_blue_cube 718FB1 and 83888D,
// sky_23_cube C9D3E2 and 9C9C9C, sky_3_cube 646B87 and 696A71, sky_black 000000.
const row_case_t ROW_CASES[] = {
    {"[blue]\nsky_texture = sky\\sky_blue_cube\n",
     "blue blue sky\\sky_blue_cube #718FB1 #83888D - -"},
    {"[capitals]\nsky_texture = SKY\\SKY_BLUE_CUBE\n",
     "capitals capitals SKY\\SKY_BLUE_CUBE #718FB1 #83888D - -"},
    {"[slash]\nsky_texture = sky/sky_blue_cube\n", "slash slash sky/sky_blue_cube - - - -"},
    {"[bare]\nsky_texture\nsky_color = 2, 2, 2\n", "bare bare - - - - -"},
    // 201 * 1.5 = 301 wraps to 45, 211 * 1.5 to 60, 226 * 1.5 to 83; 156 * 1.5 = 234.
    {"[wrap]\nsky_texture = sky\\sky_23_cube\nsky_color = 1.5, 1.5, 1.5\n",
     "wrap wrap sky\\sky_23_cube #2D3C53 #EAEAEA - -"},
    {"[child]:wrap\n", "child child sky\\sky_23_cube #2D3C53 #EAEAEA - -"},
    // -201 wraps to 55, -156 to 100.
    {"[negative]\nsky_texture = sky\\sky_23_cube\nsky_color = -1, 0, +1\n",
     "negative negative sky\\sky_23_cube #3700E2 #64009C - -"},
    // 201 * 200 lies beyond 32767 and gives 0; 156 * 200 = 31200 still wraps, to 224.
    {"[beyond]\nsky_texture = sky\\sky_23_cube\nsky_color = 200, 1, 1\n",
     "beyond beyond sky\\sky_23_cube #00D3E2 #E09C9C - -"},
    {"[nan]\nsky_texture = sky\\sky_23_cube\nsky_color = nan, inf, 1\n",
     "nan nan sky\\sky_23_cube #0000E2 #00009C - -"},
    // The single-precision 0.7 lies below 0.7: 100 * 0.7 gives 69.
    {"[float]\nsky_texture = sky\\sky_3_cube\nsky_color = 0.7, 0.7, 0.7\n",
     "float float sky\\sky_3_cube #454A5E #494A4F - -"},
    {"[spaced]\nsky_texture = sky\\sky_23_cube\nsky_color = 0.5 ,0.5,\t0.5  , junk\n",
     "spaced spaced sky\\sky_23_cube #646971 #4E4E4E - -"},
    {"[two]\nsky_texture = sky\\sky_23_cube\nsky_color = 1.5, 1.5\n",
     "two two sky\\sky_23_cube #C9D3E2 #9C9C9C - -"},
    {"[word]\nsky_texture = sky\\sky_23_cube\nsky_color = 1.5, x, 1.5\n",
     "word word sky\\sky_23_cube #C9D3E2 #9C9C9C - -"},
    {"[glued]\nsky_texture = sky\\sky_23_cube\nsky_color = 1.5, 1.5, 1.5x\n",
     "glued glued sky\\sky_23_cube #C9D3E2 #9C9C9C - -"},
    {"[huge]\nsky_texture = sky\\sky_23_cube\nsky_color = 1.5, 1.5, 1e50\n",
     "huge huge sky\\sky_23_cube #C9D3E2 #9C9C9C - -"},
    {"[empty]\nsky_texture = sky\\sky_23_cube\nsky_color\n",
     "empty empty sky\\sky_23_cube #C9D3E2 #9C9C9C - -"},
    {"[no_sky]\nclouds_texture = sky\\sky_oblaka\n", ""},
    // 5D595B by 0.333, 0.341, 0.431: 93 -> 30, 89 -> 30, 91 -> 39; the alpha stays 55.
    {"[clouds]\nsky_texture = sky\\sky_black\nclouds_texture = sky\\sky_oblaka\n"
     "clouds_color = 0.333, 0.341, 0.431, 0.7, 1.7\n",
     "clouds clouds sky\\sky_black #000000 #000000 sky\\sky_oblaka #551E1E27"},
    {"[unscaled]\nsky_texture = sky\\sky_black\nclouds_texture = sky\\sky_oblaka2\n",
     "unscaled unscaled sky\\sky_black #000000 #000000 sky\\sky_oblaka2 #FF92A4D0"},
    // 625D5F by 3: 294, 279 and 285 wrap to 38, 23 and 29.
    {"[cloud_wrap]\nsky_texture = sky\\sky_black\nclouds_texture = sky\\sky_oblaka_cs\n"
     "clouds_color = 3, 3, 3\n",
     "cloud_wrap cloud_wrap sky\\sky_black #000000 #000000 sky\\sky_oblaka_cs #2D26171D"},
    {"[haze]\nsky_texture = sky\\sky_black\nclouds_texture = sky\\sky_haze\n",
     "haze haze sky\\sky_black #000000 #000000 sky\\sky_haze -"},
    {"[clouds_only]\nsky_texture = sky\\sky_dawn_cube\nclouds_texture = sky\\sky_neutral\n"
     "clouds_color = 5, 5, 5\n",
     "clouds_only clouds_only sky\\sky_dawn_cube - - sky\\sky_neutral #FF000000"},
};

// Every row case in one file, read in one run; each row is then found in its place.
TEST(sky_rows, match_the_palette_for_each_section_in_load_order) {
    // Both strings grow in the same pass, which is what ties the order of the expected rows to the
    // order of the sections in the file.
    std::string file, expected;
    for (const row_case_t& c : ROW_CASES) {
        file += c.section;
        // An empty row means the section must print nothing at all, so not even a blank line is
        // expected for it. [no_sky] is the case that uses this.
        if (!c.row.empty())
            expected += c.row + "\n";
    }
    scratch_t scratch;
    scratch.write("rows.ltx", file);
    const tool_run_t run = run_program(scratch, AMMO_LTX_PATH, {"sky", "rows.ltx"}, {}, "ltx");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // Both texts are split in the same way, so whatever line ending as_written produces takes part
    // in the comparison on both sides.
    std::istringstream got(run.out), want(as_written(expected));
    std::string got_line, want_line;
    // The loop runs over the wanted lines. If the program printed fewer, the read from got fails
    // and the comparison goes on, so every missing row is reported under its own trace.
    while (std::getline(want, want_line)) {
        SCOPED_TRACE(want_line);
        std::getline(got, got_line);
        EXPECT_EQ(got_line, want_line);
    }
    // The loop can't see rows printed after the last wanted one or a missing final newline.
    // Comparing the whole output catches both.
    EXPECT_EQ(run.out, as_written(expected));
}

// One weather section and the tail of its JSON row: the hour's own colours.
struct own_colour_case_t {
    std::string section;
    // The closing brace is left out, because the test cuts each row just before it. The text holds
    // all three keys in their printed order, with null for a colour that is absent or can't be
    // read.
    std::string colours;
};

// Each number times 255, rounded, clamped: 0.8 -> 204, 0.5 -> 127.5 -> 128, 0.25 -> 64;
// the single-precision 0.1, 0.2 and 0.3 lie just above: 25.5 -> 26, 51, 76.5 -> 77.
const own_colour_case_t OWN_COLOUR_CASES[] = {
    {"[own]\nsky_texture = sky\\sky_dawn_cube\nsky_color = 0.8, 0.8, 1.0\n"
     "fog_color = 0.5, 0.25, 0\nsun_color = 1, 1, 1, 7\n",
     "\"sky_color\":\"#CCCCFF\",\"fog_color\":\"#804000\",\"sun_color\":\"#FFFFFF\""},
    {"[child]:own\n",
     "\"sky_color\":\"#CCCCFF\",\"fog_color\":\"#804000\",\"sun_color\":\"#FFFFFF\""},
    {"[clamped]\nsky_texture = sky\\sky_dawn_cube\nsky_color = 1.2, -0.1, 2e9\n"
     "fog_color = nan, inf, -inf\nsun_color = -0, +0.1, 1e-9\n",
     "\"sky_color\":\"#FF00FF\",\"fog_color\":\"#00FF00\",\"sun_color\":\"#001A00\""},
    {"[unread]\nsky_texture = sky\\sky_dawn_cube\nsky_color = 1, 1\nfog_color\n"
     "sun_color = 1, x, 1\n",
     "\"sky_color\":null,\"fog_color\":null,\"sun_color\":null"},
    {"[known]\nsky_texture = sky\\sky_black\nsun_color = 0.1, 0.2, 0.3\n",
     "\"sky_color\":null,\"fog_color\":null,\"sun_color\":\"#1A334D\""},
};

// Every case in one file; the JSON rows come in the same order, each ending in its colours.
TEST(sky_rows, give_the_hours_own_colours_in_json_only) {
    std::string file;
    for (const own_colour_case_t& c : OWN_COLOUR_CASES)
        file += c.section;
    scratch_t scratch;
    scratch.write("own.ltx", file);
    const tool_run_t json =
        run_program(scratch, AMMO_LTX_PATH, {"sky", "--json", "own.ltx"}, {}, "ltx");
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.err, "");
    // What is still unread of the array. Each turn of the loop takes one object off its front, so
    // the cases have to stand in the order of the rows.
    std::string rest = json.out;
    for (const own_colour_case_t& c : OWN_COLOUR_CASES) {
        SCOPED_TRACE(c.section);
        // The first closing brace ends the row, because the objects hold no nested ones and no
        // name in these cases contains a brace.
        const size_t end = rest.find('}');
        // This has to stop the test: npos + 1 wraps to 0, so the last line of the loop would keep
        // the same text and read it again for the next case.
        ASSERT_NE(end, std::string::npos);
        const std::string row = rest.substr(0, end);
        // Only the end of the row is compared, so the leading bracket or comma and the other keys
        // don't matter. The min keeps the subtraction from wrapping below zero: a row of 10
        // characters against 80 expected ones starts at 0, and the comparison then fails in the
        // normal way.
        EXPECT_EQ(row.substr(row.size() - std::min(row.size(), c.colours.size())), c.colours);
        rest = rest.substr(end + 1);
    }
    // With one object removed per case, only the closing bracket may be left, which shows that no
    // further rows were printed.
    EXPECT_EQ(rest, as_written("]\n"));
    // The text rows stay as they were, without the colours.
    const tool_run_t text = run_program(scratch, AMMO_LTX_PATH, {"sky", "own.ltx"}, {}, "ltx");
    EXPECT_EQ(text.out, as_written("own own sky\\sky_dawn_cube - - - -\n"
                                   "child child sky\\sky_dawn_cube - - - -\n"
                                   "clamped clamped sky\\sky_dawn_cube - - - -\n"
                                   "unread unread sky\\sky_dawn_cube - - - -\n"
                                   "known known sky\\sky_black #000000 #000000 - -\n"));
}

// A picture drawn of one weather file, and what it holds and lacks.
struct picture_case_t {
    // Serves as the printed parameter and, through test_name_of, as the end of the test's name, so
    // it has to differ from the other names in the table.
    const char* name;
    // The test asks for the cycle c, so each text needs a section [c] with at least one line that
    // names a weather section. Otherwise the program ends with status 1.
    std::string weather;
    // Exact pieces of the picture. Many span several elements, which checks their order and that
    // nothing stands between them. Swatches sit at y 14, 42 and 70, each 24 high with a gap of 4,
    // so a lone fog_color at 42 proves that it did not move up into the free place of sky_color.
    std::vector<std::string> holds;
    // Pieces that must not occur anywhere. The word stroke is enough to rule out swatches, since
    // each swatch carries that attribute.
    std::vector<std::string> lacks;
};

// The width 72 is a margin of 8, the column of 56 and another margin of 8. For wider texts the
// expected numbers fit 7 per byte plus 8: the 19 bytes of a_long_section_name give 141, a view box
// of 8 + 141 + 8 = 157 and a text centre of 8 + 141 / 2 = 78.
const std::string ONE_COLUMN_SVG = "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
                                   "width=\"100%\" viewBox=\"0 0 72 256\">\n";

// A column is 56 wide at x 8 unless its texts need more (8 bytes take 64); the swatches
// are 40 wide at x 16. The whole start tag shows that the picture has no height of its own.
const picture_case_t PICTURE_CASES[] = {
    {"is as wide as its window with the picture's size as its view box",
     "[c]\n1 = w\n[w]\nsky_texture = sky\\sky_black\n",
     {ONE_COLUMN_SVG},
     {}},
    {"shows each column's label and section name below it",
     "[c]\n01:00:00 = w\n[w]\nsky_texture = sky\\sky_black\n",
     {"<text x=\"40\" y=\"224\">01:00:00</text>\n<text x=\"40\" y=\"240\">w</text>\n</g>"},
     {}},
    {"makes each column wide enough for the longer of its texts",
     "[c]\n1 = a_long_section_name\n[a_long_section_name]\nsky_texture = sky\\sky_black\n",
     {"viewBox=\"0 0 157 256\"", "<rect x=\"8\" y=\"8\" width=\"141\" height=\"100\"",
      "<text x=\"78\" y=\"224\">1</text>\n<text x=\"78\" y=\"240\">a_long_section_name</text>"},
     {}},
    {"shows an unknown sky's own colours as swatches over the hatching, in their order",
     "[c]\n1 = w\n[w]\nsky_texture = sky\\sky_dawn_cube\nsun_color = 1, 0, 0\n"
     "fog_color = 0, 1, 0\nsky_color = 0, 0, 1\n",
     {"<rect x=\"8\" y=\"8\" width=\"56\" height=\"200\" fill=\"url(#hatch)\"/>\n"
      "<rect x=\"16\" y=\"14\" width=\"40\" height=\"24\" fill=\"#0000FF\" stroke=\"#000000\">"
      "<title>sky_color #0000FF</title></rect>\n"
      "<rect x=\"16\" y=\"42\" width=\"40\" height=\"24\" fill=\"#00FF00\" stroke=\"#000000\">"
      "<title>fog_color #00FF00</title></rect>\n"
      "<rect x=\"16\" y=\"70\" width=\"40\" height=\"24\" fill=\"#FF0000\" stroke=\"#000000\">"
      "<title>sun_color #FF0000</title></rect>\n"},
     {}},
    {"leaves the place of a colour the hour lacks hatched",
     "[c]\n1 = w\n[w]\nsky_texture = sky\\sky_dawn_cube\nfog_color = 0.5, 0.5, 0.5\n",
     {"fill=\"url(#hatch)\"/>\n<rect x=\"16\" y=\"42\" width=\"40\" height=\"24\" "
      "fill=\"#808080\" stroke=\"#000000\"><title>fog_color #808080</title></rect>\n<text"},
     {"sky_color", "sun_color"}},
    {"draws no swatches over a sky the palette knows",
     "[c]\n1 = w\n[w]\nsky_texture = sky\\sky_black\nsky_color = 1, 1, 1\n"
     "fog_color = 1, 1, 1\nsun_color = 1, 1, 1\n",
     {"fill=\"#000000\"/>\n<text"},
     {"stroke", "sky_color"}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const picture_case_t& c, std::ostream* os) {
    *os << c.name;
}

class sky_pictures : public testing::TestWithParam<picture_case_t> {};

// Draws one weather file and searches the resulting text. The rows on standard output are not
// checked here.
TEST_P(sky_pictures, hold_what_they_show) {
    const picture_case_t& c = GetParam();
    scratch_t scratch;
    scratch.write("w.ltx", c.weather);
    const std::vector<std::string> args = {"sky", "--cycle", "c", "--svg", "w.svg", "w.ltx"};
    const tool_run_t run = run_program(scratch, AMMO_LTX_PATH, args, {}, "ltx");
    // Status 0 also means that the cycle gave at least one row, since a run without rows ends with
    // 1.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string svg = scratch.read("w.svg");
    // The whole picture is added to the message, because a failed search alone would not show what
    // was drawn in place of the wanted piece.
    for (const std::string& part : c.holds)
        EXPECT_NE(svg.find(part), std::string::npos) << part << "\nin\n" << svg;
    for (const std::string& part : c.lacks)
        EXPECT_EQ(svg.find(part), std::string::npos) << part << "\nin\n" << svg;
}

INSTANTIATE_TEST_SUITE_P(e2e, sky_pictures, testing::ValuesIn(PICTURE_CASES),
                         [](const testing::TestParamInfo<picture_case_t>& info) {
                             // GoogleTest accepts only letters, digits and underscores in the name
                             // of a parameterized test, while the names in the table are sentences
                             // with spaces, commas and apostrophes.
                             return test_name_of(info.param.name);
                         });

// A cycle whose lines name weather sections, one twice, and things that are none.
const files_t CYCLE = {{"w.ltx", "[cycle]\n"
                                 "01:00:00 = w1\n"
                                 "02:00:00 = nowhere\n"
                                 "03:00:00 = plain\n"
                                 "04:00:00\n"
                                 "05:00:00 = w2\n"
                                 "06:00:00 = w1\n"
                                 "[plain]\n"
                                 "k = 1\n"
                                 "[w2]\n"
                                 "sky_texture = sky\\sky_dawn_cube\n"
                                 "clouds_texture = sky\\sky_oblaka_cs_darker\n"
                                 "[w1]\n"
                                 "sky_texture = sky\\sky_black\n"
                                 "[later]:cycle\n"
                                 "00:00:00 = w2\n"
                                 "01:00:00 = w2\n"}};

// Both rows begin with a space and lack the label, so a case can put a time or a section name in
// front: "01:00:00" + W1 is a cycle's row and "w1" + W1 the row without a cycle.
const std::string W1 = " w1 sky\\sky_black #000000 #000000 - -\n";
const std::string W2 = " w2 sky\\sky_dawn_cube - - sky\\sky_oblaka_cs_darker #FF404040\n";

// After the name come the files, the arguments, the exit status, the expected output and the
// expected error text. Status 0 stands for at least one row, 1 for no rows or no such cycle, and 2
// for a usage or loading error. In CYCLE the lines for 02:00:00, 03:00:00 and 04:00:00 give no
// row: they name no section, a section without a sky, and nothing. [later] replaces 01:00:00 in
// its inherited place and adds 00:00:00 at the end.
const ltx_case_t CASES[] = {
    {"a cycle gives a row for each line that names a weather section in its line order",
     CYCLE,
     {"sky", "--cycle", "cycle", "w.ltx"},
     0,
     "01:00:00" + W1 + "05:00:00" + W2 + "06:00:00" + W1},
    {"a cycle's inherited lines come first and an own line takes the value of its name",
     CYCLE,
     {"sky", "--cycle=later", "w.ltx"},
     0,
     "01:00:00" + W2 + "05:00:00" + W2 + "06:00:00" + W1 + "00:00:00" + W2},
    {"without a cycle every weather section is a row under its own name",
     CYCLE,
     {"sky", "w.ltx"},
     0,
     "w2" + W2 + "w1" + W1},
    {"the rows as JSON give null for what text shows as a dash",
     CYCLE,
     {"sky", "--json", "--cycle", "cycle", "w.ltx"},
     0,
     "[{\"label\":\"01:00:00\",\"section\":\"w1\",\"sky_texture\":\"sky\\\\sky_black\","
     "\"sky_a\":\"#000000\",\"sky_b\":\"#000000\",\"clouds_texture\":null,\"clouds\":null,"
     "\"sky_color\":null,\"fog_color\":null,\"sun_color\":null},"
     "{\"label\":\"05:00:00\",\"section\":\"w2\",\"sky_texture\":\"sky\\\\sky_dawn_cube\","
     "\"sky_a\":null,\"sky_b\":null,\"clouds_texture\":\"sky\\\\sky_oblaka_cs_darker\","
     "\"clouds\":\"#FF404040\",\"sky_color\":null,\"fog_color\":null,\"sun_color\":null},"
     "{\"label\":\"06:00:00\",\"section\":\"w1\",\"sky_texture\":\"sky\\\\sky_black\","
     "\"sky_a\":\"#000000\",\"sky_b\":\"#000000\",\"clouds_texture\":null,\"clouds\":null,"
     "\"sky_color\":null,\"fog_color\":null,\"sun_color\":null}]\n"},
    {"an empty texture name is a dash in text and an empty string in JSON",
     {{"w.ltx", "[w]\nsky_texture\nclouds_texture\n"}},
     {"sky", "--json", "w.ltx"},
     0,
     "[{\"label\":\"w\",\"section\":\"w\",\"sky_texture\":\"\",\"sky_a\":null,\"sky_b\":null,"
     "\"clouds_texture\":\"\",\"clouds\":null,\"sky_color\":null,\"fog_color\":null,"
     "\"sun_color\":null}]\n"},
    {"a cycle that is not there ends with status 1",
     CYCLE,
     {"sky", "--cycle", "nope", "w.ltx"},
     1,
     "",
     "ERROR: no section 'nope'\n"},
    {"a cycle without weather sections ends with status 1",
     CYCLE,
     {"sky", "--json", "--cycle", "plain", "w.ltx"},
     1,
     "[]\n"},
    {"files without weather sections end with status 1",
     {{"a.ltx", "[s]\nk = 1\n"}},
     {"sky", "a.ltx"},
     1,
     ""},
    {"a file that fails to load ends with status 2 before any answer",
     {},
     {"sky", "missing.ltx"},
     2,
     "",
     "Error opening file 'missing.ltx'No such file or directory\nError loading missing.ltx\n"},
    {"sky without files is a usage error",
     {},
     {"sky", "--cycle", "c"},
     2,
     "",
     "ERROR: 'sky' needs at least one FILE\n" + USAGE},
    {"svg is taken by sky only",
     CYCLE,
     {"sections", "--svg", "a.svg", "w.ltx"},
     2,
     "",
     "ERROR: 'sections' takes no option '--svg'\n" + USAGE},
    {"cycle is taken by sky only",
     CYCLE,
     {"show", "--cycle", "cycle", "w1", "w.ltx"},
     2,
     "",
     "ERROR: 'show' takes no option '--cycle'\n" + USAGE},
    {"match is taken by sky only",
     {},
     {"get", "--match", "000000", "s", "k", "w.ltx"},
     2,
     "",
     "ERROR: 'get' takes no option '--match'\n" + USAGE},
    {"svg without its file is a usage error",
     {},
     {"sky", "w.ltx", "--svg"},
     2,
     "",
     "ERROR: option '--svg' needs a value\n" + USAGE},
    {"match takes no file",
     CYCLE,
     {"sky", "--match", "000000", "w.ltx"},
     2,
     "",
     "ERROR: 'sky --match' takes no FILE\n" + USAGE},
    {"match takes no other option",
     {},
     {"sky", "--cycle", "c", "--match", "000000"},
     2,
     "",
     "ERROR: 'sky --match' takes no option '--cycle'\n" + USAGE},
    {"match takes six hexadecimal digits",
     {},
     {"sky", "--match", "12345G"},
     2,
     "",
     "ERROR: '--match' takes a colour RRGGBB, not '12345G'\n" + USAGE},
    {"match takes no more than six digits",
     {},
     {"sky", "--match=#1234567"},
     2,
     "",
     "ERROR: '--match' takes a colour RRGGBB, not '#1234567'\n" + USAGE},
    {"match without its colour is a usage error",
     {},
     {"sky", "--match"},
     2,
     "",
     "ERROR: option '--match' needs a value\n" + USAGE},
};

// The prefix e2e is used for sky_pictures as well. The two don't clash, because the suite's name
// is part of the full test name.
INSTANTIATE_TEST_SUITE_P(e2e, ltx_cases, testing::ValuesIn(CASES), case_name);

// Needs no files, since --match takes none. The scratch folder is only a place to run in and is
// gone when the function returns, while the result is handed back by value.
tool_run_t run_match(const std::string& color) {
    scratch_t scratch;
    return run_program(scratch, AMMO_LTX_PATH, {"sky", "--match", color}, {}, "ltx");
}

// Gives the lines without their endings, so expectations can be written the same way on every
// platform. Empty text gives an empty vector, and a last line without a newline still counts.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // The test for an empty line has to come first, because back() on an empty string is
        // undefined.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// sky_black is 000000 itself; sky_dark_cube averages to 0C0C0C: with rmean 6,
// (518 * 144 >> 8) + 4 * 144 + (761 * 144 >> 8) = 291 + 576 + 428.
TEST(sky_match, lists_the_nearest_texture_first_with_its_colour_and_distance) {
    const tool_run_t run = run_match("000000");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = lines_of(run.out);
    // Fatal, because the next checks index the first two lines.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "sky\\sky_black #000000 0");
    // The two reds 0 and 12 have the mean 6, and each channel differs by 12, whose square is the
    // 144 in the sum above.
    EXPECT_EQ(lines[1], "sky\\sky_dark_cube #0C0C0C 1295");
}

// Rows 3 to 5 repeat the names of rows 0 to 2, so 35 names of 38 rows remain; sky_24_cube
// and sky_2_cube share their colours, and the earlier row comes first.
TEST(sky_match, names_each_texture_once_from_the_nearest_to_the_farthest) {
    const tool_run_t run = run_match("#676678");
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = lines_of(run.out);
    // An exact count shows that no texture is dropped for being too far away. It is fatal because
    // the lines are indexed next.
    ASSERT_EQ(lines.size(), 35u);
    EXPECT_EQ(lines[0], "sky\\sky_24_cube #676678 0");
    // Both have distance 0, so only the rule for ties decides which of them comes second.
    EXPECT_EQ(lines[1], "sky\\sky_2_cube #676678 0");
    std::map<std::string, int> seen;
    // Lies below every possible distance, so the first line passes the comparison without a
    // special case.
    long previous = -1;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // The name ends at the first space, which works because the texture names contain none.
        const std::string name = line.substr(0, line.find(' '));
        // A name not seen before starts at 0 in the map and becomes 1 here. A repeated name would
        // reach 2 and fail.
        EXPECT_EQ(++seen[name], 1);
        // The distance is the last column, so it is found from the end of the line.
        const long distance = std::stol(line.substr(line.rfind(' ') + 1));
        // Equal neighbours are allowed, as with the two textures at distance 0. Only a step back
        // towards a smaller distance is an error.
        EXPECT_GE(distance, previous);
        previous = distance;
    }
}

TEST(sky_match, reads_the_colour_in_either_case) {
    // The two calls differ in the leading # as well as in the case of the digits, so this covers
    // both spellings.
    EXPECT_EQ(run_match("c9d3e2").out, run_match("#C9D3E2").out);
    // Two outputs could also agree by being wrong in the same way, so the first line is checked
    // against the colour that was asked for.
    EXPECT_EQ(lines_of(run_match("c9d3e2").out)[0], "sky\\sky_23_cube #C9D3E2 0");
}

// Binary mode keeps line endings as they are on disk, which a comparison byte by byte needs. A
// file that can't be opened gives an empty string instead of an error.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The weather example of docs/ltx.md and the picture committed beside it.
TEST(sky_example, draws_the_picture_committed_beside_it_and_prints_its_day) {
    scratch_t scratch;
    // The program runs on a copy, so day.svg is written to the scratch folder and the committed
    // examples stay untouched.
    scratch.copy_from(AMMO_EXAMPLES);
    const tool_run_t run = run_program(
        scratch, AMMO_LTX_PATH,
        {"sky", "--cycle", "day_cycle", "--svg", "day.svg", "configs/weather.ltx"}, {}, "ltx");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              as_written("00:00:00 w_midnight sky\\sky_13_cube_night #1E1E2E #212131 "
                         "sky\\sky_night_up #F8221D1D\n"
                         "04:00:00 w_dawn sky\\sky_dawn_cube - - sky\\sky_oblaka #555D473F\n"
                         "08:00:00 w_morning sky\\sky_19_cube #828A9F #85888E "
                         "sky\\sky_oblaka2 #FF8393D0\n"
                         "12:00:00 w_noon sky\\sky_9_cube #727073 #767376 "
                         "sky\\sky_tuchi #8C918F91\n"
                         "16:00:00 w_afternoon sky\\sky_22_cube #B28970 #B28A70 "
                         "sky\\sky_haze -\n"
                         "20:00:00 w_dusk sky\\sky_3_cube_or #6A403E #6A4140 "
                         "sky\\sky_oblaka #555D595B\n"));
    // The pictures are compared whole, under different file names. A change to the drawing, or to
    // the example weather where it shows in the picture, therefore needs a new weather.svg as
    // well.
    EXPECT_EQ(scratch.read("day.svg"),
              read_bytes(std::string(AMMO_EXAMPLES) + "/weather.svg"));
}

// Texts that XML reserves are escaped, and bytes it cannot hold become U+FFFD.
TEST(sky_picture, escapes_its_texts_for_xml) {
    scratch_t scratch;
    // The label holds the four reserved characters, then E9, which opens a UTF-8 sequence that is
    // not continued, and the control character 01. The texture name holds C3 A9, a valid sequence
    // that has to pass through unchanged.
    scratch.write("w.ltx", "[c]\na<&>\"\xe9\x01 = w\n[w]\nsky_texture = sky\\<\xc3\xa9>\n");
    const tool_run_t run = run_program(
        scratch, AMMO_LTX_PATH, {"sky", "--cycle", "c", "--svg", "w.svg", "w.ltx"}, {}, "ltx");
    EXPECT_EQ(run.status, 0);
    const std::string svg = scratch.read("w.svg");
    EXPECT_NE(svg.find("<title>sky\\&lt;\xc3\xa9&gt;</title>"), std::string::npos) << svg;
    // EF BF BD is U+FFFD in UTF-8. It is expected twice, once for each of the two bad bytes, so a
    // run of them is not merged into one.
    EXPECT_NE(svg.find(">a&lt;&amp;&gt;&quot;\xef\xbf\xbd\xef\xbf\xbd</text>"), std::string::npos)
        << svg;
}

TEST(sky_picture, replaces_a_file_in_its_place_and_leaves_no_other_file) {
    scratch_t scratch;
    scratch.write("w.ltx", "[w]\nsky_texture = sky\\sky_black\n");
    // Puts a file in the picture's place beforehand, so that the run has something to replace.
    scratch.write("out/w.svg", "old");
    const tool_run_t run =
        run_program(scratch, AMMO_LTX_PATH, {"sky", "--svg", "out/w.svg", "w.ltx"}, {}, "ltx");
    EXPECT_EQ(run.status, 0);
    const files_t files = scratch.files();
    // Exactly the weather file and the picture: a temporary file left behind in either folder
    // would raise the count.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files.at("w.ltx"), "[w]\nsky_texture = sky\\sky_black\n");
    EXPECT_NE(files.at("out/w.svg").find("fill=\"#000000\""), std::string::npos);
    // Shows that the former content is gone, and that the picture was not simply added to it.
    EXPECT_EQ(files.at("out/w.svg").find("old"), std::string::npos);
}

#ifndef _WIN32
// A picture named by a symbolic link: the file at the end of the links gets the picture,
// made there when it is not yet, and each link stays as it was.
struct svg_link_case_t {
    const char* name;
    // A link's content is read relative to the folder of the link, so pics/last.svg holding
    // day.svg leads to pics/day.svg. In the second case day.svg is created before the link it
    // points to, which works because a symbolic link may point to nothing.
    std::vector<std::pair<std::string, std::string>> links; // link, what it holds
    bool exists;                                            // pics/day.svg is there before
};

const svg_link_case_t SVG_LINKS[] = {
    {"a link to a picture in another folder", {{"day.svg", "pics/day.svg"}}, true},
    {"a link to a link", {{"day.svg", "pics/last.svg"}, {"pics/last.svg", "day.svg"}}, true},
    {"a link to a picture not yet drawn", {{"day.svg", "pics/day.svg"}}, false},
};

void PrintTo(const svg_link_case_t& c, std::ostream* os) {
    *os << c.name;
}

class svg_links : public testing::TestWithParam<svg_link_case_t> {};

// Every case ends at pics/day.svg, whatever the number of links, so one set of checks serves them
// all.
TEST_P(svg_links, leave_the_link_and_draw_into_its_file) {
    namespace fs = std::filesystem;
    const svg_link_case_t& c = GetParam();
    scratch_t scratch;
    scratch.write("w.ltx", "[w]\nsky_texture = sky\\sky_black\n");
    // The folder is made here because create_symlink creates no folders, and in the case without
    // an earlier picture nothing else would make it.
    fs::create_directory(scratch.dir / "pics");
    if (c.exists) scratch.write("pics/day.svg", "old");
    for (const auto& [link, target] : c.links)
        fs::create_symlink(target, scratch.dir / link);

    const tool_run_t run =
        run_program(scratch, AMMO_LTX_PATH, {"sky", "--svg", "day.svg", "w.ltx"}, {}, "ltx");

    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const auto& [link, target] : c.links) {
        // Renaming a finished file onto the name day.svg would put a regular file in place of the
        // link. This check catches that.
        EXPECT_TRUE(fs::is_symlink(scratch.dir / link)) << link;
        // The stored text itself is compared, so a link that was made anew with another path to
        // the same file would fail too.
        EXPECT_EQ(fs::read_symlink(scratch.dir / link), target) << link;
    }
    // scratch.files() lists regular files only, the links aside.
    const files_t files = scratch.files();
    // The weather file and the picture at the end of the links, with no temporary file left beside
    // a link or its target.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files.at("w.ltx"), "[w]\nsky_texture = sky\\sky_black\n");
    EXPECT_NE(files.at("pics/day.svg").find("fill=\"#000000\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(posix, svg_links, testing::ValuesIn(SVG_LINKS),
                         [](const testing::TestParamInfo<svg_link_case_t>& info) {
                             return test_name_of(info.param.name);
                         });
#endif

// The folder no does not exist, and the program is expected to report that and not create it. The
// empty output means that a failure to write the picture has to be known before any row is
// printed.
TEST(sky_picture, that_cannot_be_written_leaves_nothing_prints_no_answer_and_ends_with_2) {
    scratch_t scratch;
    scratch.write("w.ltx", "[w]\nsky_texture = sky\\sky_black\n");
    const tool_run_t run =
        run_program(scratch, AMMO_LTX_PATH, {"sky", "--svg", "no/w.svg", "w.ltx"}, {}, "ltx");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, as_written("ERROR: cannot write the picture 'no/w.svg'No such file or "
                                  "directory\n"));
    // Only the weather file may remain, so neither part of a picture nor a temporary file is left.
    EXPECT_EQ(scratch.files().size(), 1u);
}

// Covers both ways in which a file gets read: named as an argument and pulled in by an #include
// line.
TEST(sky_picture, never_replaces_a_file_that_was_read_or_included) {
    scratch_t scratch;
    const std::string weather = "[w]\nsky_texture = sky\\sky_black\n#include \"sub/i.ltx\"\n";
    scratch.write("w.ltx", weather);
    scratch.write("sub/i.ltx", "[i]\n");
    // The second target is spelled ./sub/i.ltx while the include says sub/i.ltx. Comparing the two
    // paths as plain text would miss that they are the same file.
    for (const char* target : {"w.ltx", "./sub/i.ltx"}) {
        SCOPED_TRACE(target);
        const tool_run_t run =
            run_program(scratch, AMMO_LTX_PATH, {"sky", "--svg", target, "w.ltx"}, {}, "ltx");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, as_written(std::string("ERROR: the picture '") + target +
                                      "' would replace a file that was read\n"));
    }
    // One check after both runs, covering the contents of the two files and the absence of any
    // other. The parentheses around files_t are needed because the preprocessor would otherwise
    // split the macro's arguments at the commas inside the braces.
    EXPECT_EQ(scratch.files(), (files_t{{"w.ltx", weather}, {"sub/i.ltx", "[i]\n"}}));
}

TEST(sky_picture, is_drawn_for_no_rows_but_not_for_a_cycle_that_is_not_there) {
    scratch_t scratch;
    // The section c exists but is empty, so it is a valid cycle with no rows, whereas x names no
    // section at all.
    scratch.write("w.ltx", "[c]\n");
    const std::vector<std::string> none = {"sky", "--cycle", "c", "--svg", "a.svg", "w.ltx"};
    const std::vector<std::string> absent = {"sky", "--cycle", "x", "--svg", "b.svg", "w.ltx"};
    // Both runs end with status 1, so the status can't tell the two cases apart. The files checked
    // below do.
    EXPECT_EQ(run_program(scratch, AMMO_LTX_PATH, none, {}, "ltx").status, 1);
    EXPECT_EQ(run_program(scratch, AMMO_LTX_PATH, absent, {}, "ltx").status, 1);
    EXPECT_NE(scratch.read("a.svg").find("<svg "), std::string::npos);
    // The text that read gives for a file that is not there, so this asserts that no picture was
    // made.
    EXPECT_EQ(scratch.read("b.svg"), "<missing>");
}

} // namespace
