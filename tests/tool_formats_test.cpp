// End-to-end tests of the bytes of a rewrite: key lines and the lines that only look like
// them, comments, headers, line ends, lines longer than one read, NUL, Ctrl-Z and a byte
// order mark. The real ammo_adjust on real files in a scratch folder, checking the exit
// status, every byte it prints and every file it leaves behind.
#include "text_mode.h"
#include "tool_cases.h"
#include "tool_common.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The bytes of a literal, NUL bytes inside it included.
template <size_t N> std::string bytes(const char (&text)[N]) { return std::string(text, N - 1); }

const tool_table_t TABLE = {CONFIG, true};

// A row holds its name, the files written first, the arguments, the exit status, the printed text
// and the resulting files. That last list names just what the run alters or creates: an untouched
// b.ltx is not in it, and a run without changes lists nothing. Filler lengths are counted against
// the 999-byte read: "k_hit = 1 ;" is 11 bytes, so 988 fillers end the read right before "[b]",
// while 983 leave room for "k_dis" and push "t = 100" into the next read. Text with a NUL needs
// bytes(), as a plain literal would end there.
const tool_case_t CASES[] = {
    {"a value is scaled, its comment kept, and its base recorded after it",
     {{"a.ltx", "[ammo_x]\nclass = AMMO\nk_hit    = 1.2 ; fast\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.2000 to 1.8000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nclass = AMMO\nk_hit    = 1.8000 ; fast\nold_k_hit       = 1.2000\n"},
      {"a.ltx.bak", "[ammo_x]\nclass = AMMO\nk_hit    = 1.2 ; fast\n"}}},

    {"a key written without blanks gets one blank after the equals sign",
     {{"a.ltx", "[ammo_x]\nk_hit=1.2\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.2000 to 1.8000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit= 1.8000\nold_k_hit       = 1.2000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit=1.2\n"}}},

    {"keys are rewritten in table order and each base follows its line",
     {{"a.ltx", "; lead\n[ammo_x]\nk_pierce = 0.5\nk_impulse = 3\ninv_weight = 0.02\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_impulse from 3.0000 to 6.0000\n"
     "Changing [ammo_x]->k_pierce from 0.5000 to 0.0000\n"
     "Changed 2 values in 1 section of 1 file\n",
     {{"a.ltx", "; lead\n[ammo_x]\nk_pierce = 0.0000\nold_k_pierce    = 0.5000\n"
                "k_impulse = 6.0000\nold_k_impulse   = 3.0000\ninv_weight = 0.02\n"},
      {"a.ltx.bak", "; lead\n[ammo_x]\nk_pierce = 0.5\nk_impulse = 3\ninv_weight = 0.02\n"}}},

    {"of two lines for one key only the later is rewritten, from the later value",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\nk_hit = 2\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 1\nk_hit = 2\n"}}},

    {"a longer name that begins with a key is not that key's line",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\nk_hit_critical = 0\nk_impulse = 1\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.0000 to 1.5000\n"
     "Changing [ammo_x]->k_impulse from 1.0000 to 2.0000\n"
     "Changed 2 values in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 1.5000\nold_k_hit       = 1.0000\nk_hit_critical = 0\n"
                "k_impulse = 2.0000\nold_k_impulse   = 1.0000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 1\nk_hit_critical = 0\nk_impulse = 1\n"}}},

    // A CR before the "[" ends the line's text there: the loader reads a blank line and
    // the section's next lines as [ammo_x]'s, and the rewrite reads them the same way.
    {"a header after a CR is a blank line, and the lines below it stay the section's",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n\r[ammo_y]\nk_hit = 2\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n\r[ammo_y]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 1\n\r[ammo_y]\nk_hit = 2\n"}}},

    // The loader names the line "k_hit x": the section has no k_hit, and the other keys
    // are scaled.
    {"a line named by the key and another word is no key line",
     {{"a.ltx", "[ammo_x]\nk_hit x = 1\nk_impulse = 1\ninv_weight = 5\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_impulse from 1.0000 to 2.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit x = 1\nk_impulse = 2.0000\nold_k_impulse   = 1.0000\ninv_weight = 5\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit x = 1\nk_impulse = 1\ninv_weight = 5\n"}}},

    {"comments, lines without equals sign, headers and lines before them stay",
     {{"a.ltx", "k_hit = 1\n[ammo_x]\n; k_hit = 1\n  -- k_hit = 1\nk_hit\n"}},
     {"a.ltx"},
     0,
     "Modifying a\n"
     "Changed 0 values in 0 sections of 0 files\n",
     {}},

    {"a rewritten last line gains a line end, an untouched one does not",
     {{"a.ltx", "[ammo_x]\nk_hit = 1"}, {"b.ltx", "[ammo_y]\nk_dist = 1"}},
     {"a.ltx", "b.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.0000 to 1.5000\nModifying b\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 1"}}},

    {"a header without its bracket names the section that the loader reads",
     {{"a.ltx", "[ammo_x\nk_hit = 1\n[ammo_y ; note]\nk_hit = 2\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.0000 to 1.5000\n"
     "Changing [ammo_y]->k_hit from 2.0000 to 3.0000\n"
     "Changed 2 values in 2 sections of 1 file\n",
     {{"a.ltx", "[ammo_x\nk_hit = 1.5000\nold_k_hit       = 1.0000\n[ammo_y ; note]\nk_hit = 3.0000\n"
                "old_k_hit       = 2.0000\n"},
      {"a.ltx.bak", "[ammo_x\nk_hit = 1\n[ammo_y ; note]\nk_hit = 2\n"}}},

    {"a banner line in brackets is no header, so the section above it goes on",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n[--- rifle rounds ---]\n[;x]\n[\nk_dist = 2\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.0000 to 1.5000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n[--- rifle rounds ---]\n[;x]\n[\n"
                "k_dist = 2\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 1\n[--- rifle rounds ---]\n[;x]\n[\nk_dist = 2\n"}}},

    {"CR LF lines stay CR LF, also the lines that are rewritten or added",
     {{"a.ltx", "[ammo_x]\r\nk_hit = 1.2\r\nk_dist = 1\r\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.2000 to 1.8000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\r\nk_hit = 1.8000\r\nold_k_hit       = 1.2000\r\nk_dist = 1\r\n"},
      {"a.ltx.bak", "[ammo_x]\r\nk_hit = 1.2\r\nk_dist = 1\r\n"}}},

    {"a comment after a rewritten value stays, whichever marker begins it",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nk_hit = 1.25\nk_disp = 0.9\nk_impulse = 2\nk_pierce = 0\n"},
      {"a.ltx", "[ammo_x]\nk_hit = 8 ;9 ;10.8\nk_disp = 2.5;3\nk_impulse=1// was 2\nk_pierce = 4\t-- note\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_disp from 2.5000 to 2.2500\n"
     "Changing [ammo_x]->k_hit from 8.0000 to 10.0000\n"
     "Changing [ammo_x]->k_impulse from 1.0000 to 2.0000\n"
     "Changing [ammo_x]->k_pierce from 4.0000 to 0.0000\n"
     "Changed 4 values in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 10.0000 ;9 ;10.8\nold_k_hit       = 8.0000\nk_disp = 2.2500;3\n"
                "old_k_disp      = 2.5000\nk_impulse= 2.0000// was 2\nold_k_impulse   = 1.0000\n"
                "k_pierce = 0.0000\t-- note\nold_k_pierce    = 4.0000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 8 ;9 ;10.8\nk_disp = 2.5;3\nk_impulse=1// was 2\nk_pierce = 4\t-- note\n"}}},

    {"a comment stays on a CR LF line and on a last line without a line end, which gains one",
     {{"a.ltx", "[ammo_x]\r\nk_hit = 2 ; two\r\nk_impulse = 3 // three"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 2.0000 to 3.0000\n"
     "Changing [ammo_x]->k_impulse from 3.0000 to 6.0000\n"
     "Changed 2 values in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\r\nk_hit = 3.0000 ; two\r\nold_k_hit       = 2.0000\r\n"
                "k_impulse = 6.0000 // three\r\nold_k_impulse   = 3.0000\r\n"},
      {"a.ltx.bak", "[ammo_x]\r\nk_hit = 2 ; two\r\nk_impulse = 3 // three"}}},

    // The loader reads the later lines as lines named "k_hit x" and "k_hit _x": the value
    // it holds for k_hit is the first line's, and that line is the one rewritten.
    {"a later line whose name begins with the key and a blank is another line",
     {{"a.ltx", "[ammo_x]\nk_hit = 2\nk_hit x = 7\nk_hit _x;c ="}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 3.0000\nold_k_hit       = 2.0000\nk_hit x = 7\nk_hit _x;c ="},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 2\nk_hit x = 7\nk_hit _x;c ="}}},

    // One read takes 999 bytes: the database sees "k_hit = 2" and blanks, then the rest.
    // A rewrite of the first piece would move every later cut of the line.
    {"a key on a line longer than one read is not changed",
     {{"a.ltx", "[ammo_x]\r\nk_hit = 2" + std::string(1190, ' ') + "; note\r\nk_dist = 1\r\n"
                "[ammo_y]\r\nk_impulse = 1" + std::string(1190, ' ') + "\r\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nWARNING: k_hit in section [ammo_x] is on a line longer than 999 bytes; it is not changed\n"
     "WARNING: k_impulse in section [ammo_y] is on a line longer than 999 bytes; it is not changed\n"
     "Changed 0 values in 0 sections of 0 files\n",
     {}},

    // The rest of the first line loads as a line "t = 100": changing k_hit would make a
    // live k_dist of the comment.
    {"a key whose line goes on past one read stays, and its warning stands for its change",
     {{"a.ltx", "[a]\nk_hit = 1 ;" + std::string(983, 'x') + "k_dist = 100\nk_impulse = 1\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nWARNING: k_hit in section [a] is on a line longer than 999 bytes; it is not changed\n"
     "Changing [a]->k_impulse from 1.0000 to 2.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[a]\nk_hit = 1 ;" + std::string(983, 'x') + "k_dist = 100\nk_impulse = 2.0000\n"
                "old_k_impulse   = 1.0000\n"},
      {"a.ltx.bak", "[a]\nk_hit = 1 ;" + std::string(983, 'x') + "k_dist = 100\nk_impulse = 1\n"}}},

    // The last piece of a long line is rewritten as any line: nothing after it moves.
    {"a key in the last piece of a long line is rewritten, the one in its first piece not",
     {{"ammo_adjust.ltx", "[setting_multipliers]\nk_dist = 2\nk_hit = 1.5\n"},
      {"a.ltx", "[a]\nk_dist = 2 ;" + std::string(987, 'x') + "k_hit = 5\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nWARNING: k_dist in section [a] is on a line longer than 999 bytes; it is not changed\n"
     "Changing [a]->k_hit from 5.0000 to 7.5000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[a]\nk_dist = 2 ;" + std::string(987, 'x') + "k_hit = 7.5000\nold_k_hit       = 5.0000\n"},
      {"a.ltx.bak", "[a]\nk_dist = 2 ;" + std::string(987, 'x') + "k_hit = 5\n"}}},

    // Shortened by four bytes, the line would be cut right before "[b]", a new section.
    {"a long line whose rewrite would move a header into a read of its own is not changed",
     {{"a.ltx", "[a]\nk_hit = 1.00000000 ;" + std::string(983, 'x') + "[b]\nk_dist = 2\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nWARNING: k_hit in section [a] is on a line longer than 999 bytes; it is not changed\n"
     "Changed 0 values in 0 sections of 0 files\n",
     {}},

    // The rest of the line is read as the header of [b]: the key's piece ends its chunk.
    {"a key line whose rest is read as a header is not changed",
     {{"a.ltx", "[a]\nk_hit = 1 ;" + std::string(988, 'x') + "[b]\nk_hit = 2\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nWARNING: k_hit in section [a] is on a line longer than 999 bytes; it is not changed\n"
     "Changing [b]->k_hit from 2.0000 to 3.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[a]\nk_hit = 1 ;" + std::string(988, 'x') + "[b]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"a.ltx.bak", "[a]\nk_hit = 1 ;" + std::string(988, 'x') + "[b]\nk_hit = 2\n"}}},

    // 995 bytes with its line end; with "1.5000" for "1" it would take two reads.
    {"a key whose rewrite would make its line longer than one read is not changed",
     {{"a.ltx", "[a]\nk_hit = 1 ;" + std::string(983, 'x') + "\nk_impulse = 1 ;" + std::string(977, 'x') + "\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nWARNING: k_hit in section [a] would need a line longer than 999 bytes; it is not changed\n"
     "Changing [a]->k_impulse from 1.0000 to 2.0000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[a]\nk_hit = 1 ;" + std::string(983, 'x') + "\nk_impulse = 2.0000 ;" + std::string(977, 'x') +
                "\nold_k_impulse   = 1.0000\n"},
      {"a.ltx.bak", "[a]\nk_hit = 1 ;" + std::string(983, 'x') + "\nk_impulse = 1 ;" + std::string(977, 'x') + "\n"}}},

    {"bytes after the value's meaningful text stay, white space alone up to the line end goes",
     {{"a.ltx", bytes("[a]\nk_hit = 1\r; c\nk_impulse = 1\0; c\nk_pierce = 1 \t \r\n")}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [a]->k_hit from 1.0000 to 1.5000\n"
     "Changing [a]->k_impulse from 1.0000 to 2.0000\n"
     "Changing [a]->k_pierce from 1.0000 to 0.0000\n"
     "Changed 3 values in 1 section of 1 file\n",
     {{"a.ltx", bytes("[a]\nk_hit = 1.5000\r; c\nold_k_hit       = 1.0000\nk_impulse = 2.0000\0; c\n"
                      "old_k_impulse   = 1.0000\nk_pierce = 0.0000\r\nold_k_pierce    = 1.0000\r\n")},
      {"a.ltx.bak", bytes("[a]\nk_hit = 1\r; c\nk_impulse = 1\0; c\nk_pierce = 1 \t \r\n")}}},

    {"bytes after a NUL in a line are copied, and a byte order mark is kept",
     {{"a.ltx", bytes("\xEF\xBB\xBF[ammo_x]\nnote = a\0b\nk_hit = 1\n")}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.0000 to 1.5000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", bytes("\xEF\xBB\xBF[ammo_x]\nnote = a\0b\nk_hit = 1.5000\nold_k_hit       = 1.0000\n")},
      {"a.ltx.bak", bytes("\xEF\xBB\xBF[ammo_x]\nnote = a\0b\nk_hit = 1\n")}}},

    {"a Ctrl-Z before the end is a byte like any other",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\nnote = a\x1A b\n[ammo_y]\nk_hit = 2\n"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.0000 to 1.5000\n"
     "Changing [ammo_y]->k_hit from 2.0000 to 3.0000\n"
     "Changed 2 values in 2 sections of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 1.5000\nold_k_hit       = 1.0000\nnote = a\x1A b\n"
                "[ammo_y]\nk_hit = 3.0000\nold_k_hit       = 2.0000\n"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 1\nnote = a\x1A b\n[ammo_y]\nk_hit = 2\n"}}},

    {"a Ctrl-Z as the very last byte is kept",
     {{"a.ltx", "[ammo_x]\nk_hit = 1\n\x1A"}},
     {"a.ltx"},
     0,
     "Modifying a\nChanging [ammo_x]->k_hit from 1.0000 to 1.5000\n"
     "Changed 1 value in 1 section of 1 file\n",
     {{"a.ltx", "[ammo_x]\nk_hit = 1.5000\nold_k_hit       = 1.0000\n\x1A"},
      {"a.ltx.bak", "[ammo_x]\nk_hit = 1\n\x1A"}}},
};

// The fixture adds no state; it exists to carry a row of CASES as the test parameter. TEST_P and
// INSTANTIATE_TEST_SUITE_P both refer to it by name, so the three have to be renamed together.
class format_cases : public testing::TestWithParam<tool_case_t> {};

// GoogleTest runs this body once for each row and reports each run as a test of its own, so one
// failing row does not keep the others from running. What a row expects belongs in CASES, not
// here.
TEST_P(format_cases, prints_and_leaves_exactly_what_is_expected) {
    run_case(GetParam(), TABLE);
}

// ValuesIn takes the whole array, so a row added to CASES becomes a test with no further edit.
// GoogleTest requires the names that case_name returns to be unique within the suite and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(e2e, format_cases, testing::ValuesIn(CASES), case_name);

// Files of thousands of sections, each section's change reported in file order and in
// its place in the file.
struct large_file_t {
    // The name includes the .ltx ending, although the tool prints the file without it. The other
    // three texts describe one run: the bytes written before it, the bytes expected after a real
    // one, and the lines printed for this file alone. The closing lines that count over all files
    // are not in out; the test adds them from the two counters below.
    std::string name, before, after, out;
    int changed = 0; // sections changed, one value each
    int items = 0;   // sections of class ITEM, left alone
};

// Builds input and expected result side by side, one section for each i, so that both always
// describe the same file. The index alone picks the kind of section: 0 is an item, 1 has a value
// that is no number, 2 is scaled to 3.0000, 3 is an item again and 4 is scaled to 6.0000. The
// expected text is computed here and not taken from the tool, so a change to the tool's messages
// or number format has to be repeated here.
large_file_t large_file(const std::string& name, int sections) {
    large_file_t file;
    // The name without its ending goes into the section ids and the "Modifying" line, as the tool
    // prints "Modifying l1" for l1.ltx. With the file's name in every id, the files of one run
    // have no section name in common.
    file.name = name + ".ltx";
    file.before = "; " + name + ": a long file\n";
    // Copied after the leading comment line is in place, so that line is expected back unchanged.
    // From here on each branch has to append to both texts, or everything after the section would
    // be compared at the wrong place.
    file.after = file.before;
    file.out = "Modifying " + name + "\n";
    for (int i = 0; i < sections; ++i) {
        const std::string id = name + "_" + std::to_string(i);
        // This test has to come first, because some indexes meet both conditions: 15 is divisible
        // by 3 and also leaves 1 when divided by 7. It counts as an item, so no warning is
        // expected for it.
        if (i % 3 == 0) { // an item: copied as it is
            // The k_hit here is a plain number that would become 10.5000 if the section were
            // scaled, so a tool that ignored the class would be caught. It also makes the section
            // one of those that the closing NOTE counts, since the note is about sections that set
            // these keys. The comment and the blank line at the end check that such lines are
            // copied too.
            const std::string text = "[item_" + id + "]\nclass = ITEM\nk_hit = 7\n; item " + id + "\n\n";
            file.before += text;
            file.after += text;
            ++file.items;
        } else if (i % 7 == 1) { // a value that is no number
            // The letter in front keeps the value from beginning with digits that could be read as
            // a number: section 1 holds "x1". The section is expected back byte for byte and adds
            // to neither counter; its only trace is the warning, which stands in the output at the
            // place where a change would.
            const std::string text = "[ammo_" + id + "]\nk_hit = x" + std::to_string(i) + "\n";
            file.before += text;
            file.after += text;
            file.out += "WARNING: k_hit in section [ammo_" + id + "] is not a number\n";
        } else {
            const std::string head = "[ammo_" + id + "]\nclass = AMMO\n";
            file.before += head + "k_hit = " + std::to_string(i) + "\n";
            char value[64];
            // The base is expected with four decimals, and as i is a whole number, appending
            // ".0000" gives it without any rounding. Zero never gets here, because index 0 is an
            // item; the smallest value is 2, so scaling always gives a different number.
            std::snprintf(value, sizeof value, "%d.0000", i);
            char scaled[64];
            // The 1.5 is the k_hit factor expected from CONFIG. Halves are exact in a double, so
            // four decimals never need rounding: 7 gives "10.5000" and 5 gives "7.5000".
            std::snprintf(scaled, sizeof scaled, "%.4f", i * 1.5);
            // The recorded base follows its key line directly, with the name padded to 16 columns
            // before the equals sign: "old_k_hit" has 9 characters, so 7 blanks come after it. The
            // blanks are compared like any other byte.
            file.after += head + "k_hit = " + scaled + "\nold_k_hit       = " + value + "\n";
            // Warnings and changes go into the same text in index order, so the comparison also
            // checks that the two kinds of line are interleaved as the sections are in the file.
            file.out += "Changing [ammo_" + id + "]->k_hit from " + value + " to " + scaled + "\n";
            ++file.changed;
        }
    }
    return file;
}

TEST(large_files, report_every_change_in_file_order_and_keep_every_other_byte) {
    // The tiny file stands between two long ones, so its few lines must still be printed after all
    // of l1 and before those of l3. In numbers, l1 has 3428 changed sections and 2000 items, l2
    // has 2 and 2, and l3 has 1714 and 1000. The files are built once, outside the loop, and both
    // passes are held to the same texts.
    const large_file_t files[] = {large_file("l1", 6000), large_file("l2", 5), large_file("l3", 3000)};
    for (const bool dry_run : {false, true}) {
        SCOPED_TRACE(dry_run ? "--dry-run" : "a real run");
        // Each pass gets a folder of its own, so the dry run starts from the original bytes and
        // not from what the real run left. The constructor also copies the tool into the folder,
        // and run_tool starts it with that folder as its working directory, which is why bare file
        // names are enough as arguments.
        scratch_t scratch;
        scratch.write("ammo_adjust.ltx", CONFIG);
        std::vector<std::string> args;
        if (dry_run) args.push_back("--dry-run");
        std::string out;
        int changed = 0, items = 0;
        // Arguments and expected output grow in the same loop, which ties the order of the reports
        // to the order of the files on the command line.
        for (const large_file_t& file : files) {
            scratch.write(file.name, file.before);
            args.push_back(file.name);
            out += file.out;
            changed += file.changed;
            items += file.items;
        }
        // The same sum stands for values and sections because each changed section has exactly one
        // scaled key; the total is 5144. The "3 files" is fixed text and holds only while every
        // file has at least one change. The smallest, l2, has two, at indexes 2 and 4; with fewer
        // than three sections it would have none.
        out += "Changed " + std::to_string(changed) + " values in " + std::to_string(changed) +
               " sections of 3 files\n";
        // One note covers the items of all files, 3002 in total, and comes after the summary line.
        out += "NOTE: left alone: " + std::to_string(items) + " sections of class ITEM that set these "
               "keys; add ITEM to classes in [setting_scope] to scale them\n";
        // A dry run is expected to print everything a real run prints, the "Changing" lines and
        // the totals included, and then this one line more.
        if (dry_run) out += "Dry run: no file was changed\n";

        // Thousands of lines are more than a pipe usually holds. On POSIX, run_program therefore
        // empties both pipes while the tool runs, and it returns only after the tool has ended, so
        // the files can be read straight afterwards.
        const tool_run_t run = run_tool(scratch, args);

        // A tool ended by a signal, or by an exception on Windows, gives -1 here, so this check
        // also tells a crash from a normal end.
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, as_written(out));
        // The warnings about values that are no numbers are expected in the standard output above,
        // so even with hundreds of them nothing may appear here.
        EXPECT_EQ(run.err, "");
        // A dry run must leave the bytes that were written before it. The file name is added to
        // the message because the compared texts are too long to show at a glance which file
        // differs.
        for (const large_file_t& file : files)
            EXPECT_EQ(scratch.read(file.name), dry_run ? file.before : file.after) << file.name;
    }
}

} // namespace
