// Unit tests of the adjuster's pieces with logic of their own: key lines, numbers,
// the configuration path, the file name shown in messages, and the section that the
// render takes for each header.
#include "numbers.h"
#include "paths.h"
#include "rewrite.h"
#include "scale.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// A match is checked by the text that follows the returned pointer, so a row fails both when the
// wrong "=" is taken and when the white space after it is skipped.
TEST(ptr2_val4_key, finds_the_value_of_exactly_the_key) {
    struct row_t {
        const char* line;
        const char* key;
        const char* value; // text after the first "=", or null for no match
    };
    const row_t rows[] = {
        {"k_hit = 1.2\n", "k_hit", " 1.2\n"},
        {"   \tk_hit=1.2", "k_hit", "1.2"},
        {"k_hit\t= 1", "k_hit", " 1"},
        {"k_hit", "k_hit", nullptr},                          // no "="
        {"k_hit ; = 5", "k_hit", " 5"},                       // "=" in a comment counts
        {"k_hit_critical = 0", "k_hit", nullptr},             // a longer name
        {"k_hitx=1", "k_hit", nullptr},
        {"k_hi = 1", "k_hit", nullptr},                       // a shorter name
        {"K_HIT = 1", "k_hit", nullptr},                      // case matters
        {"; k_hit = 1", "k_hit", nullptr},                    // commented out
        {"-- k_hit = 1", "k_hit", nullptr},
        {"   ", "k_hit", nullptr},
        {"", "k_hit", nullptr},
        {"k_hit;x = 1", "k_hit", " 1"},                       // name ends at the comment
        {"old_k_hit = 1", "k_hit", nullptr},
        {"k_hit x = 1", "k_hit", nullptr},                    // a name of two words
        {"k_hit _x;c =", "k_hit", nullptr},                   // ... up to a comment
        {"k_hit  \t = 1", "k_hit", " 1"},                     // white space after the key
        {"k_hit = a = b", "k_hit", " a = b"},                 // the first "="
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.line);
        // The function is given writable text, so each row's literal is copied. The result points
        // into this copy, which therefore has to live until the comparisons are done.
        std::string text = row.line;
        const char* found = ptr2_val4_key(text.data(), row.key);
        if (!row.value) {
            EXPECT_EQ(found, nullptr);
        } else {
            // Ends the whole test on a missing match, so the rows after it are not tried; the
            // trace above names the row that failed.
            ASSERT_NE(found, nullptr);
            EXPECT_STREQ(found, row.value);
        }
    }
}

TEST(read_number, reads_a_value_only_when_it_is_one_decimal_number) {
    const double inf = std::numeric_limits<double>::infinity();
    struct row_t {
        const char* text;
        bool ok;
        double value;
    };
    // Numbers too large or too small for a double still count as numbers: "1e309" reads as
    // infinity and "1e-400" as zero, while the words "inf" and "nan" are refused. The literal
    // "\xA0" "1" is in two parts because a hex escape takes every hex digit that follows and would
    // swallow the 1.
    const row_t rows[] = {
        {"2", true, 2.0},          {"-1.5", true, -1.5},    {"+2", true, 2.0},
        {".5", true, 0.5},         {"5.", true, 5.0},       {"1e3", true, 1000.0},
        {"-.5e-1", true, -0.05},   {"1E1", true, 10.0},     {"1.2", true, 1.2},
        {"  -5", true, -5.0},      {"\t\v7 ", true, 7.0},   {"2E-1", true, 0.2},
        {"1e39", true, 1e39},      {"16777217", true, 16777217.0}, {"0.12345", true, 0.12345},
        {"1e309", true, inf},      {"-1e309", true, -inf},  {"1e-400", true, 0.0},
        {"-1e-400", true, -0.0},   {"1e999999999999", true, inf},
        {"1,5", false, 0},         {"2.5f", false, 0},      {"3 4", false, 0},
        {"1.5e", false, 0},        {"1e+", false, 0},       {"0x1A", false, 0},
        {"inf", false, 0},         {"nan", false, 0},       {".", false, 0},
        {"-", false, 0},           {"", false, 0},          {"e5", false, 0},
        {"+.5x", false, 0},        {"\xA0" "1", false, 0},  {"- 1", false, 0},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.text);
        // No row expects -99, so a call that returns true without storing a value fails the
        // comparison below.
        double value = -99.0;
        ASSERT_EQ(read_number(row.text, &value), row.ok);
        if (row.ok) {
            // Compared exactly, without a tolerance. Since -0.0 equals 0.0, the row "-1e-400" does
            // not check the sign of its zero.
            EXPECT_EQ(value, row.value);
        }
    }
}

TEST(make_config_path, replaces_the_extension_of_the_tool_name) {
    // Only a dot after the last separator starts an extension: in "/opt/tools.d/ammo_adjust" the
    // dot belongs to a directory, so ".ltx" is appended. Of several dots the last one counts, as
    // "tool.tar.gz" shows. Slash and backslash both separate.
    const std::pair<const char*, const char*> rows[] = {
        {"ammo_adjust", "ammo_adjust.ltx"},
        {"ammo_adjust.exe", "ammo_adjust.ltx"},
        {"C:\\mods\\ammo_adjust.exe", "C:\\mods\\ammo_adjust.ltx"},
        {"./ammo_adjust", "./ammo_adjust.ltx"},
        {"/opt/tools.d/ammo_adjust", "/opt/tools.d/ammo_adjust.ltx"},
        {"bin\\v1.2\\adjust", "bin\\v1.2\\adjust.ltx"},
        {"tool.tar.gz", "tool.tar.ltx"},
        {"C:ammo.exe", "C:ammo.ltx"},
    };
    for (const auto& [argv0, config] : rows) EXPECT_EQ(make_config_path(argv0), config) << argv0;
}

TEST(get_fname, keeps_the_file_name_without_directory_and_extension) {
    // A colon ends the directory part just as the slashes do. The name may come out empty: nothing
    // follows the slash in "configs/", and the leading dot of ".hidden" already starts the
    // extension.
    const std::pair<const char*, const char*> rows[] = {
        {"configs\\weapons/ammo.ltx", "ammo"},
        {"C:ammo.ltx", "ammo"},
        {"ammo", "ammo"},
        {"ammo.tar.ltx", "ammo.tar"},
        {"dir.d/ammo", "ammo"},
        {"configs/", ""},
        {".hidden", ""},
    };
    for (const auto& [path, name] : rows) EXPECT_EQ(get_fname(path), name) << path;
}

} // namespace

TEST(format_number, gives_the_text_of_four_decimal_printf) {
    // Many of these lie at a half of the fourth decimal, where the stored binary value, a little
    // above or below the written one, decides the rounding: 0.000049999999999999996 must give
    // 0.0000. The others cover signed zeros, the ends of the double range and the infinities.
    const double values[] = {
        0.0, -0.0, 1.0, -1.0, 1.25, 0.1, 1.2345, 1.23455, 1.23465, 2.00005, 2.00015, -2.00005,
        0.00005, 0.00015, -0.00005, 0.000049999999999999996, 9.99995, 99999.99995, 0.3 * 3,
        1e15 + 0.00005, 123456789.12345, 1.0 / 3.0, 4294967296.00005, 1e20, -1e21, 1e300,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(), static_cast<double>(std::numeric_limits<float>::max()),
        static_cast<double>(std::numeric_limits<float>::denorm_min()), static_cast<double>(1.2f),
        static_cast<double>(1.2f) * static_cast<double>(1.25f), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
    };
    for (const double value : values) {
        // Large enough for the longest text here: the lowest double takes a sign, 309 digits, a
        // point and four decimals, 315 characters and the terminating zero.
        char expected[512];
        std::snprintf(expected, sizeof expected, "%.4f", value);
        EXPECT_EQ(format_number(value), expected) << "%a: " << value;
    }
}

TEST(format_value, keeps_four_significant_digits_below_a_hundredth) {
    // From 0.01 on, and for zero, four decimals are kept. Below that, decimals are added until
    // four significant digits show: 0.00225 gives 0.002250. Ten decimals are the limit, so 1e-9
    // keeps only two significant digits and 1e-12 prints as zero.
    const std::pair<double, const char*> rows[] = {
        {0.00072, "0.0007200"},  {0.00225, "0.002250"},   {0.0045, "0.004500"},
        {-0.0025, "-0.002500"},  {0.001, "0.001000"},     {0.00005, "0.00005000"},
        {0.0022500001, "0.002250"}, {1e-9, "0.0000000010"}, {1e-12, "0.0000000000"},
        {0.01, "0.0100"},        {0.0, "0.0000"},         {1.2345, "1.2345"},
        {3300.0000000000005, "3300.0000"},
    };
    for (const auto& [value, text] : rows) EXPECT_EQ(format_value(value), text) << value;
}

TEST(exact_text, is_the_written_form_only_when_it_reads_back_as_the_value) {
    // Each pair is the text as read and the text expected back. 1.2 becomes 1.2000, which reads
    // back as the same double; 0.12345 cut to four decimals would not, so its own text is
    // returned. 0.00123456 likewise has more digits than the four significant ones can hold.
    const std::pair<const char*, const char*> rows[] = {
        {"1.2", "1.2000"},           {"0.12345", "0.12345"},  {"16777217", "16777217.0000"},
        {"1e3", "1000.0000"},        {"0.0025", "0.002500"},  {"0.00123456", "0.00123456"},
        {"-2.5", "-2.5000"},         {"1.00005", "1.00005"},
    };
    for (const auto& [own, text] : rows) {
        double value = 0;
        // The value has to come from read_number on the same text, because the two arguments of
        // exact_text are meant to describe one number.
        ASSERT_TRUE(read_number(own, &value)) << own;
        EXPECT_EQ(exact_text(value, own), text) << own;
    }
}

// Halves at the fifth decimal, exact (k / 32) or a bit off (k / 20000), with their
// neighbours, over the range of the fast path and across its upper bound.
TEST(format_number, rounds_every_half_and_its_neighbours_as_printf_does) {
    std::vector<double> values;
    for (int k = 0; k < 20000; ++k) {
        // Odd k gives the halves: 1 / 32 is exactly 0.03125, while 1 / 20000 is 0.00005 only to
        // the nearest double. Each base brings the next double on either side and its negative, so
        // the list holds 20000 * 5 * 4 = 400000 values.
        for (const double base : {k / 32.0, k / 20000.0, (k + 0.5) / 10000.0, k * 12345.6789, 1e11 - k * 0.00005})
            for (const double value : {base, std::nextafter(base, 0.0), std::nextafter(base, 1e300), -base})
                values.push_back(value);
    }
    size_t failures = 0;
    for (const double value : values) {
        char expected[512];
        std::snprintf(expected, sizeof expected, "%.4f", value);
        // The counter moves only on a mismatch, because && evaluates it last. Ten reports are
        // enough to fail the test without flooding its output.
        if (format_number(value) != expected && ++failures <= 10)
            ADD_FAILURE() << "%a: " << value << " gives " << format_number(value) << ", printf " << expected;
    }
}

namespace {

// The render takes for a header the section inserted after the one it found last when
// that has the header's name, and else looks the name up: each layout must print what
// the lookup alone prints (the database without `ordered_sects`). Each section holds its
// own k_hit, so that a wrong section shows in the values reported.
struct render_case_t {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files; // name, bytes
    std::vector<std::string> loaded;                        // after the configuration
    std::vector<std::string> rendered;
};

std::string preview(const std::vector<std::string>& paths, ltx_data_t* data) {
    // Read anew for each call, from a database that is already completed; the settings point into
    // it, but the returned text does not.
    const settings_t settings = read_settings(data);
    std::string said;
    messages_t messages;
    // Sends the messages into `said`, which is declared first and so outlives the object that
    // points to it.
    messages.captured = &said;
    preview_files(paths, data, settings, messages);
    return said;
}

TEST(render, takes_for_each_header_the_section_that_a_lookup_of_its_name_gives) {
    // Fills one read of the line buffer up to its terminating zero, so that the "[hid]" joined to
    // it below begins the next piece.
    const std::string long_line(LTX_LINE_BUFFER - 1, 'x');
    // Each layout breaks the run of sections in its own way: the include puts b1 between s1 and
    // s2, and z.ltx names sections that the database has in another order or, like abc, not at
    // all. The names a, ab and abc show whether whole names are compared and not just their
    // beginnings.
    const std::vector<render_case_t> cases = {
        {"an include between two sections",
         {{"a.ltx", "[s1]\nk_hit = 1\n#include \"b.ltx\"\n[s2]\nk_hit = 2\n[s3]:s1\nk_hit = 3\n"},
          {"b.ltx", "[b1]\nk_hit = 5\n"}},
         {"a.ltx"},
         {"a.ltx"}},
        {"files rendered in another order than loaded",
         {{"x.ltx", "[x1]\nk_hit = 1\n[x2]\nk_hit = 2\n"}, {"y.ltx", "[y1]\nk_hit = 3\n[y2]\nk_hit = 4\n"}},
         {"x.ltx", "y.ltx"},
         {"y.ltx", "x.ltx"}},
        {"a file not loaded: headers out of order, repeated, unknown, prefixes of the next",
         {{"x.ltx", "[a]\nk_hit = 1\n[ab]\nk_hit = 2\n[b]\nk_hit = 3\n"},
          {"z.ltx", "[b]\nk_hit = 3\n[a]\nk_hit = 1\n[a]\nk_hit = 1\n[abc]\nk_hit = 1\n[ab]\nk_hit = 2\n"}},
         {"x.ltx"},
         {"z.ltx", "x.ltx"}},
        {"a header in the second piece of a long line",
         {{"x.ltx", "[s1]\nk_hit = 1\n" + long_line + "[hid]\nk_hit = 4\n[s2]\nk_hit = 2\n"}},
         {"x.ltx"},
         {"x.ltx"}},
        {"a file with a byte order mark",
         {{"x.ltx", "\xEF\xBB\xBF[s1]\nk_hit = 1\n[s2]\nk_hit = 2\n"}},
         {"x.ltx"},
         {"x.ltx"}},
    };
    for (const render_case_t& c : cases) {
        SCOPED_TRACE(c.what);
        // One directory object for each case, since several cases write a file named x.ltx.
        scratch_dir_t dir;
        // No [setting_scope] is written, so the defaults hold and sections without a class, like
        // all of these, are scaled. k_hit is the only key with a factor.
        write_file(dir.file("cfg.ltx"), "[setting_multipliers]\nk_hit = 2\n");
        for (const auto& [name, bytes] : c.files) write_file(dir.file(name), bytes);
        ltx_data_t data;
        ltx_init_data(&data);
        data.messages = stderr;
        EXPECT_EQ(ltx_load_file(&data, dir.file("cfg.ltx").c_str()), 0);
        for (const std::string& name : c.loaded) EXPECT_EQ(ltx_load_file(&data, dir.file(name).c_str()), 0);
        // Has to come after the last load and before the previews, since read_settings expects a
        // completed database.
        ltx_complete_data(&data);
        std::vector<std::string> paths;
        // Follows the order of `rendered`, which may differ from the load order and may name a
        // file that was never loaded.
        for (const std::string& name : c.rendered) paths.push_back(dir.file(name));
        const std::string in_order = preview(paths, &data);
        ltx_sect_t** ordered = data.ordered_sects;
        // Without the ordered array the render can only look names up, which gives the reference
        // text. The pointer is kept aside and put back before ltx_clear_data, so that the database
        // is cleared in the state in which it was built.
        data.ordered_sects = nullptr;
        const std::string looked_up = preview(paths, &data);
        data.ordered_sects = ordered;
        ltx_clear_data(&data);
        // Two empty texts would be equal too; this makes sure that the case did change some value.
        EXPECT_NE(in_order.find("Changing"), std::string::npos);
        EXPECT_EQ(in_order, looked_up);
    }
}

} // namespace
