// End-to-end: a rewrite changes the bytes of the values it scales and nothing else. Each
// line keeps its own line end, LF or CR LF, and a Ctrl-Z is a byte like any other: the
// same bytes on every system, so a modder's version control shows only the changed lines.
#include "tool_cases.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string CONFIG = "[setting_multipliers]\nk_hit = 1.5\nk_dist = 2\n";

// `text` with each LF made a CR LF.
std::string crlf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A file of some 5,000 lines in which three sections set k_hit = 2, before a run or
// after it; every other line is one that a run copies.
std::string long_file(bool rewritten) {
    std::string text = "; weapons and their cartridges\n";
    for (int i = 0; i < 1700; ++i) {
        const std::string n = std::to_string(i);
        if (i % 600 == 300) {
            text += "[ammo_" + n + "]\nk_hit = " + (rewritten ? "3.0000\nold_k_hit       = 2.0000\n" : "2\n");
            continue;
        }
        text += "[item_" + n + "]\ninv_weight = 0.0" + n + " ; item " + n + "\n\n";
    }
    return text;
}

const std::string LONG_CHANGES = "Modifying a\n"
                                 "Changing [ammo_300]->k_hit from 2.0000 to 3.0000\n"
                                 "Changing [ammo_900]->k_hit from 2.0000 to 3.0000\n"
                                 "Changing [ammo_1500]->k_hit from 2.0000 to 3.0000\n"
                                 "Changed 3 values in 3 sections of 1 file\n";

// The one file a.ltx before a run and after it, with its backup.
files_t rewritten(const std::string& before, const std::string& after) {
    return {{"a.ltx", after}, {"a.ltx.bak", before}};
}

const tool_table_t TABLE = {CONFIG, true};

// Every case rewrites a.ltx; the messages go through the console's text stream.
const tool_case_t CASES[] = {
    {"an LF file stays LF, every line but the changed ones as it was",
     {{"a.ltx", long_file(false)}},
     {"a.ltx"},
     0,
     LONG_CHANGES,
     rewritten(long_file(false), long_file(true))},

    {"a CR LF file stays CR LF",
     {{"a.ltx", crlf(long_file(false))}},
     {"a.ltx"},
     0,
     LONG_CHANGES,
     rewritten(crlf(long_file(false)), crlf(long_file(true)))},

    {"a file of both line ends keeps each line's own, and an added line takes the end of "
     "the line it follows",
     {{"a.ltx", "[ammo_a]\r\nk_hit = 1\nk_dist = 2\r\n; note\n\r\n[ammo_b]\nk_hit = 2 ; two\r\n\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_a]->k_dist from 2.0000 to 4.0000\n"
     "Changing [ammo_a]->k_hit from 1.0000 to 1.5000\n"
     "Changing [ammo_b]->k_hit from 2.0000 to 3.0000\n"
     "Changed 3 values in 2 sections of 1 file\n",
     rewritten("[ammo_a]\r\nk_hit = 1\nk_dist = 2\r\n; note\n\r\n[ammo_b]\nk_hit = 2 ; two\r\n\n",
               "[ammo_a]\r\nk_hit = 1.5000\nold_k_hit       = 1.0000\nk_dist = 4.0000\r\nold_k_dist      = 2.0000\r\n"
               "; note\n\r\n[ammo_b]\nk_hit = 3.0000 ; two\r\nold_k_hit       = 2.0000\r\n\n")},

    {"a CR LF line in an LF file is followed by a CR LF base line, an LF line in a CR LF "
     "file by an LF one",
     {{"a.ltx", "[ammo_a]\nk_hit = 1\r\n[ammo_b]\r\nk_hit = 2\n[ammo_c]\r\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_a]->k_hit from 1.0000 to 1.5000\n"
     "Changing [ammo_b]->k_hit from 2.0000 to 3.0000\n"
     "Changed 2 values in 2 sections of 1 file\n",
     rewritten("[ammo_a]\nk_hit = 1\r\n[ammo_b]\r\nk_hit = 2\n[ammo_c]\r\n",
               "[ammo_a]\nk_hit = 1.5000\r\nold_k_hit       = 1.0000\r\n[ammo_b]\r\nk_hit = 3.0000\n"
               "old_k_hit       = 2.0000\n[ammo_c]\r\n")},

    {"a Ctrl-Z in the middle is copied, and the lines after it are read and rewritten",
     {{"a.ltx", "[ammo_a]\r\nnote = a\x1A b\r\n\x1A\r\nk_hit = 1 ; \x1A\r\n[ammo_b]\nk_dist = 1\n\x1A"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_a]->k_hit from 1.0000 to 1.5000\n"
     "Changing [ammo_b]->k_dist from 1.0000 to 2.0000\n"
     "Changed 2 values in 2 sections of 1 file\n",
     rewritten("[ammo_a]\r\nnote = a\x1A b\r\n\x1A\r\nk_hit = 1 ; \x1A\r\n[ammo_b]\nk_dist = 1\n\x1A",
               "[ammo_a]\r\nnote = a\x1A b\r\n\x1A\r\nk_hit = 1.5000 ; \x1A\r\nold_k_hit       = 1.0000\r\n"
               "[ammo_b]\nk_dist = 2.0000\nold_k_dist      = 1.0000\n\x1A")},
};

class line_ends : public testing::TestWithParam<tool_case_t> {};

TEST_P(line_ends, are_kept_as_they_are_and_only_the_values_change) {
    run_case(GetParam(), TABLE);
}

INSTANTIATE_TEST_SUITE_P(e2e, line_ends, testing::ValuesIn(CASES), case_name);

} // namespace
