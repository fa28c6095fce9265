// The LTX file loader: line kinds, inheritance lists, includes, duplicates, line ends,
// long lines, and the messages printed on the way, byte for byte.
#include "ltx.h"
#include "native_paths.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <io.h>
// Maps the POSIX names onto the underscore-prefixed calls of the Windows C library, so the test
// that redirects descriptors 1 and 2 is written once for both platforms.
#define dup _dup
#define dup2 _dup2
#define close _close
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

// Root of the stored input files. The tests on line ends, byte order marks and the cfg include
// tree read from here; most other tests write their input into a scratch folder at run time.
const std::string data_dir = std::string(AMMO_TEST_DATA) + "/loader";

// The expected text comes from the running C library instead of a literal, so the comparison holds
// whatever wording that library uses for the error code.
std::string system_text(int error) {
    return std::string(std::strerror(error)) + "\n";
}

// The section's lines in their order, from its buckets. Checks the numbering and, for a
// completed section, that ordered_lines lists the same lines.
std::vector<const ltx_line_t*> lines_of(const ltx_sect_t* sect) {
    // Walking the buckets yields the lines in bucket order, which says nothing about their place
    // in the file, so they are gathered first and then sorted by their order number.
    std::vector<const ltx_line_t*> lines;
    for (const ltx_line_t* head : sect->line_buckets)
        for (const ltx_line_t* line = head; line; line = line->next)
            lines.push_back(line);
    std::sort(lines.begin(), lines.end(),
              [](const ltx_line_t* a, const ltx_line_t* b) { return a->order < b->order; });
    // EXPECT and not ASSERT, because a fatal googletest assertion can only be used in a function
    // that returns void. A mismatch is reported and the dump still goes on.
    EXPECT_EQ(lines.size(), sect->line_count) << sect->name;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Order numbers start at 1 and have no gaps or repeats: the line at index 0 must carry 1,
        // the one at index 1 must carry 2. Replacing a value must therefore keep the line's old
        // number.
        EXPECT_EQ(lines[i]->order, i + 1) << sect->name;
        // The array is checked only when it is set. The dumps in this file are taken before
        // ltx_complete_data is called, so the check matters for callers that dump a completed
        // database.
        if (sect->ordered_lines) {
            EXPECT_EQ(sect->ordered_lines[i], lines[i]) << sect->name;
        }
    }
    return lines;
}

// "{a=1|b}": the lines of a section in order; a line without a value shows its name only.
std::string dump_sect(const ltx_sect_t* sect) {
    std::string out = "{";
    for (const ltx_line_t* line : lines_of(sect)) {
        // The opening brace already counts as one character, so the separator is added from the
        // second line on: "{" becomes "{a=1" and then "{a=1|b".
        if (out.size() > 1)
            out += '|';
        out += line->name;
        // A null value prints the bare name, so "k" and "k =" both give "{k}". The loader stores
        // no empty string for the second form, or it would show here as "k=".
        if (line->value)
            out += std::string("=") + line->value;
    }
    return out + "}";
}

// The whole database, one section a line in insertion order, GLOBAL first unless empty:
// "GLOBAL{g=1}\n[a]{k=5}". A section marked for an unknown ancestor shows "?" after
// its name: "[a]?{}".
std::string dump(const ltx_data_t& data) {
    // Sections are gathered from the hash buckets and sorted by order, as lines_of does for lines,
    // so that a dump does not depend on how names hash.
    std::vector<const ltx_sect_t*> sects;
    for (const ltx_sect_t* head : data.sect_buckets)
        for (const ltx_sect_t* sect = head; sect; sect = sect->next)
            sects.push_back(sect);
    std::sort(sects.begin(), sects.end(),
              [](const ltx_sect_t* a, const ltx_sect_t* b) { return a->order < b->order; });
    std::string out;
    // The lines outside every section live in data.global and not in the buckets. A section that
    // is literally named GLOBAL comes from the buckets and prints in brackets, so the two cannot
    // be mixed up: "GLOBAL{g=1}\n[GLOBAL]{g=2}".
    if (data.global->line_count)
        out = "GLOBAL" + dump_sect(data.global);
    for (const ltx_sect_t* sect : sects) {
        // The line feed goes before an entry only when something precedes it, so the text has no
        // trailing line feed and an empty database dumps as "".
        if (!out.empty())
            out += '\n';
        out.append("[").append(sect->name).append("]");
        if (sect->unknown_ancestor)
            out += '?';
        out.append(dump_sect(sect));
    }
    return out;
}

// What one load returned together with what it printed, kept apart by stream so that a test can
// tell a loader message from the system's error text.
struct loaded_t {
    int result;
    std::string out; // standard output
    std::string err; // standard error
};

// Runs one load with both standard streams captured. The captures start before the call and are
// both ended before the return, so a following load can start its own. Text the loader sends to
// data->messages, when a test sets that stream, does not appear here.
loaded_t load(ltx_data_t* data, const std::string& path) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int result = ltx_load_file(data, path.c_str());
    std::string out = testing::internal::GetCapturedStdout();
    return {result, out, testing::internal::GetCapturedStderr()};
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: an empty string is found at every position and the
// loop would not end.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// An expected message text for files in `dir`: "{dir}" stands for the folder as the
// loader composes paths in it, "{opened}/" for it as the loader opened it.
std::string expand(const std::string& text, const std::string& dir) {
    // The token "{opened}/" includes its slash so that native() converts the separator after the
    // folder too. "{dir}" is put in unconverted, since the composed path keeps the folder as the
    // test passed it.
    return replace_all(replace_all(text, "{opened}/", native(dir + "/")), "{dir}", dir);
}

// A load from files written at run time. "main.ltx" is the file loaded; a name ending in
// "/" makes a folder. In `out`, "{dir}" and "{opened}" stand for the folder the files
// are in (see expand).
struct load_case_t {
    // Shown through SCOPED_TRACE when a check fails. It is a plain pointer, so the text it points
    // to has to outlive the case.
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    int result;
    // Holds the format of dump() in check_load; two tests with their own loops fill it with
    // where_dump or files_dump text instead.
    std::string dump;
    std::string out;
    // Compared exactly as written: unlike `out`, it does not go through expand, so the path tokens
    // would stay literal in it.
    std::string err;
};

// Writes the case's files into `dir`; a name that ends in '/' is a folder.
void write_case_files(const scratch_dir_t& dir, const load_case_t& c) {
    // The folder form also lets a case put a folder where the loader expects a file, as
    // "main.ltx/" does for the read error cases. Names must not be empty, since back() is taken
    // from them.
    for (const auto& [name, bytes] : c.files) {
        if (name.back() == '/')
            std::filesystem::create_directories(dir.file(name));
        else
            write_file(dir.file(name), bytes);
    }
}

// Runs one case from files to cleared database. The dump is taken straight after the load, so it
// shows what the loader itself left. Completing and clearing then run on the databases of failed
// loads as well, which must be as usable as those of successful ones.
void check_load(const load_case_t& c) {
    SCOPED_TRACE(c.what);
    scratch_dir_t dir;
    write_case_files(dir, c);
    ltx_data_t data;
    // Initialisation has to come before the load, which adds to the database it is given; loading
    // a second file into the same one adds to what is there.
    ltx_init_data(&data);
    const loaded_t got = load(&data, dir.file("main.ltx"));
    EXPECT_EQ(got.result, c.result);
    EXPECT_EQ(dump(data), c.dump);
    // Only the folder differs between runs, so the tokens are expanded against this run's scratch
    // folder and the rest of the message is compared byte for byte.
    EXPECT_EQ(got.out, expand(c.out, dir.path()));
    EXPECT_EQ(got.err, c.err);
    ltx_complete_data(&data);
    ltx_clear_data(&data);
}

void check_loads(const std::vector<load_case_t>& cases) {
    for (const load_case_t& c : cases)
        check_load(c);
}

// One file's text and what loading it gives; a file "x.ltx" holding "[x]" lies beside it.
struct text_case_t {
    std::string text;
    std::string dump;
    std::string out;
};

// For loads that must succeed: result 0 and an empty standard error are fixed here. An unknown
// parent still fits, since it prints a message on standard output and leaves the result at 0.
void check_texts(const std::vector<text_case_t>& cases) {
    // The input text doubles as the trace label. It stays alive in `cases` during the call, and a
    // text with a NUL byte is shown only up to that byte.
    for (const text_case_t& c : cases)
        check_load(
            {c.text.c_str(), {{"main.ltx", c.text}, {"x.ltx", "[x]\n"}}, 0, c.dump, c.out, ""});
}

// Gives each test an initialised database and releases it even when an ASSERT ends the test early.
// TearDown completes the database before clearing it, so ltx_complete_data also runs over what
// these tests loaded.
class LtxLoader : public testing::Test {
  protected:
    void SetUp() override { ltx_init_data(&data); }
    void TearDown() override {
        ltx_complete_data(&data);
        ltx_clear_data(&data);
    }
    ltx_data_t data;
};

// The marker must stand at the very start of the text. " ;" gives 0, so a caller has to skip
// blanks first, and a marker takes both characters of a pair: "/", "-", "/-" and "-/" are ordinary
// text.
TEST(LtxIsComment, KnowsTheThreeMarkersOnly) {
    const std::pair<const char*, int> cases[] = {
        {";", 1},  {"; x", 1}, {"//", 1}, {"--x", 1}, {"/", 0},  {"-", 0},
        {"/-", 0}, {"-/", 0},  {"", 0},   {"a;", 0},  {" ;", 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ltx_is_comment(text), expected) << text;
}

// The result is the end of the text that counts, after the cut and the trim. In "k = 5 ; note" the
// cut falls before ";" and the blank before it goes too, leaving 5 characters. "k = a--b" also
// gives 5, because a marker works in the middle of a word, while "k = -5" keeps its single dash.
TEST(LtxFindEol, EndsTheMeaningfulTextBeforeBreaksMarkersAndTrailingSpace) {
    const std::pair<const char*, size_t> cases[] = {
        {"k = 5 ; note", 5}, {"k = a--b", 5}, {"k = a/b", 7},    {"k = -5", 6},
        {"k = 5\r\n", 5},    {"a\rb", 1},     {"a \t\v\f\r", 1}, {"", 0},
        {"   ", 0},          {"; all", 0},    {"[a//b]", 2},     {"a\xA0", 2},
    };
    // EXPECT_EQ on two char pointers compares the addresses and not the characters, so this checks
    // the exact place in the text where the end was found.
    for (const auto& [text, length] : cases)
        EXPECT_EQ(ltx_find_eol(text), text + length) << text;
}

// The comment cut comes before the search for the bracket: "[a;b]" is read as "[a", and a header
// without a closing bracket takes the rest as its name. Blanks inside the brackets belong to the
// name, so "[ s ]" names " s ". An empty name is no header, which is why "[--- rifle rounds ---]",
// cut right after "[", is refused.
TEST(LtxFindHeader, ReadsTheNameFromTheMeaningfulTextOfALine) {
    const std::pair<const char*, const char*> cases[] = { // line, name (null: no header)
        {"[ammo_x]:base ; note\n", "ammo_x"}, {"  [ammo_x ; no bracket\r\n", "ammo_x"},
        {"[a;b]\n", "a"},                     {"[ s ]", " s "},
        {"[a]]", "a"},                         {"[--- rifle rounds ---]\n", nullptr},
        {"[;x]", nullptr},                     {"[\n", nullptr},
        {"[]", nullptr},                       {" x[a]", nullptr},
        {"; [a]", nullptr},                    {"", nullptr},
        {"\r[a]\n", nullptr},                  {" \t\r [a]", nullptr}, // the CR ends the text
        {"\v\f[a]", "a"},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        const char* name = nullptr;
        size_t len = 0;
        // Fatal on purpose: if no header is found where one is expected, `name` is still null, and
        // building a string from it below would be invalid.
        ASSERT_EQ(ltx_find_header(line, &name, &len), expected ? 1 : 0);
        if (expected) {
            EXPECT_EQ(std::string(name, len), expected);
        }
    }
}

TEST(LtxIsSpace, TakesTheSixWhiteSpaceBytesAndNoHighByte) {
    // The counter is an int, as a char could not reach 256. The cast makes the upper half negative
    // where char is signed, so the function has to cope with negative values without taking them
    // for white space.
    for (int c = 0; c < 256; ++c) {
        const bool space = c == ' ' || (c >= '\t' && c <= '\r');
        EXPECT_EQ(ltx_is_space(static_cast<char>(c)), space ? 1 : 0) << c;
    }
}

// The cases show that no line is rejected. Whatever is not a comment, a header or a well-formed
// include becomes a line of the current section, so "[]", "[" and "#include x.ltx" are stored
// under their whole text as the name.
TEST(LtxLoad, ReadsEachKindOfLine) {
    // The case with a NUL byte gives its length, 17, because a string built from the pointer alone
    // would end at that byte. In "=5" nothing stands before the sign, so the whole text is the
    // name. "[a] :b" has a blank before the colon and therefore names no parent, not even an
    // unknown one.
    check_texts({
        // Comments and the end of the meaningful text.
        {"k = 5 ; note", "GLOBAL{k=5}", ""},
        {"k = a--b", "GLOBAL{k=a}", ""},
        {"k = 1;2", "GLOBAL{k=1}", ""},
        {"k ; a = b", "GLOBAL{k}", ""},
        {std::string("k = 1\0x = 2\nj = 3", 17), "GLOBAL{k=1|j=3}", ""}, // NUL ends the text
        {"k = a//b", "GLOBAL{k=a}", ""},
        {"k = -5\nm = a/b", "GLOBAL{k=-5|m=a/b}", ""},
        {"\n  \t \n; c\n// c\n-- c\n \t;c\n", "", ""},
        // The name/value split.
        {"k", "GLOBAL{k}", ""},
        {"k =", "GLOBAL{k}", ""},
        {"=5", "GLOBAL{=5}", ""},
        {"a b = c d", "GLOBAL{a b=c d}", ""},
        {"k = = 5", "GLOBAL{k== 5}", ""},
        {"k = \"q\" ", "GLOBAL{k=\"q\"}", ""},
        {"\t k\t=\v\fv\f", "GLOBAL{k=v}", ""},
        {"k = \xA0"
         "v\xA0",
         "GLOBAL{k=\xA0"
         "v\xA0}",
         ""}, // bytes above 0x7F are text
        {"x = 1\ny = 2\nx = 3", "GLOBAL{x=3|y=2}", ""},
        // Section headers.
        {"[a", "[a]{}", ""},
        {"[a--b]:c", "[a]{}", ""},
        {"[a]x\nk = 1", "[a]{k=1}", ""},
        {"[a] :b", "[a]{}", ""},
        {"[ a ]", "[ a ]{}", ""},
        {"[s]\n[]\n[\nk = 1", "[s]{[]|[|k=1}", ""},
        {"[a]\nk = 1\n  [b]\nj = 2", "[a]{k=1}\n[b]{j=2}", ""},
        {"g = 1\n[GLOBAL]\ng = 2", "GLOBAL{g=1}\n[GLOBAL]{g=2}", ""},
        // Include directives, and lines that only look like them.
        {"#include \"x.ltx\"", "[x]{}", ""},
        {"#include\"x.ltx\"", "[x]{}", ""},
        {"#include \t\"x.ltx\" ignored", "[x]{}", ""},
        {"#include \"x.ltx", "[x]{}", ""},
        {"#include \"x.ltx;y\"", "[x]{}", ""},
        {"#include \"x.ltx -- y\"", "[x]{}", ""},
        {"  #include \"x.ltx\"", "[x]{}", ""},
        {"#include \"\"", "GLOBAL{#include \"\"}", ""},
        {"#include x.ltx", "GLOBAL{#include x.ltx}", ""},
        {"# include \"x.ltx\"", "GLOBAL{# include \"x.ltx\"}", ""},
        {"#INCLUDE \"x.ltx\"", "GLOBAL{#INCLUDE \"x.ltx\"}", ""},
        {"#define X 1", "GLOBAL{#define X 1}", ""},
    });
}

// Parents are looked up among the sections stored so far when a header is read, so a parent
// defined further down is unknown, and so is the section itself. An unknown parent costs a message
// and a mark but not the load, and the remaining parents are still copied.
TEST(LtxLoad, ResolvesInheritanceLists) {
    // In the list "c , b" the lines of c come first, k=c and y=c. Then b overwrites k where it
    // stands and appends x, which gives k=b, y=c, x=b. The entries are trimmed but the stored
    // names are not, so "[ c]" is not found by the entry " c".
    check_texts({
        {"[b]\nk = b\n[c]\nk = c\nj = c\n[a]:b ,c", "[b]{k=b}\n[c]{k=c|j=c}\n[a]{k=c|j=c}", ""},
        // Each entry is trimmed at both ends; lookups stay exact.
        {"[b]\nk = b\nx = b\n[c]\nk = c\ny = c\n[a]:b, c",
         "[b]{k=b|x=b}\n[c]{k=c|y=c}\n[a]{k=c|x=b|y=c}", ""},
        {"[b]\nk = b\nx = b\n[c]\nk = c\ny = c\n[a]:\tc , \tb",
         "[b]{k=b|x=b}\n[c]{k=c|y=c}\n[a]{k=b|y=c|x=b}", ""},
        {"[b]\nk = b\n[c]\nk = c\n[a]:b, ,c", "[b]{k=b}\n[c]{k=c}\n[a]{k=c}", ""},
        {"[b]\nk = b\n[a]: zz ,b", "[b]{k=b}\n[a]?{k=b}",
         "ERROR: 'a' inherits from unknown section 'zz'\n"},
        {"[ c]\nk = 1\n[a]:b, c", "[ c]{k=1}\n[a]?{}",
         "ERROR: 'a' inherits from unknown section 'b'\n"
         "ERROR: 'a' inherits from unknown section 'c'\n"},
        {"[b]\nk = 1\n[a]:,b \t ,,b,", "[b]{k=1}\n[a]{k=1}", ""},
        {"[a]:", "[a]{}", ""},
        {"[a]:,", "[a]{}", ""},
        {"[a]:p,q", "[a]?{}",
         "ERROR: 'a' inherits from unknown section 'p'\n"
         "ERROR: 'a' inherits from unknown section 'q'\n"},
        {"g = 1\n[x]:GLOBAL", "GLOBAL{g=1}\n[x]?{}",
         "ERROR: 'x' inherits from unknown section 'GLOBAL'\n"},
        {"[GLOBAL]\nk = 1\n[x]:GLOBAL", "[GLOBAL]{k=1}\n[x]{k=1}", ""},
        {"[a]:a", "[a]?{}", "ERROR: 'a' inherits from unknown section 'a'\n"},
        {"[a]:b\nk = a\n[b]\nj = b", "[a]?{k=a}\n[b]{j=b}",
         "ERROR: 'a' inherits from unknown section 'b'\n"},
        // A later parent wins over an earlier one, the section's own text over both, and
        // each line stays where its first parent put it.
        {"[a]\nx = a\nk = a\n[b]\nk = b\ny = b\n[c]:a,b",
         "[a]{x=a|k=a}\n[b]{k=b|y=b}\n[c]{x=a|k=b|y=b}", ""},
        {"[a]\nx = a\nk = a\n[b]\nk = b\ny = b\n[c]:a,b\nk = c\nz = c",
         "[a]{x=a|k=a}\n[b]{k=b|y=b}\n[c]{x=a|k=c|y=b|z=c}", ""},
        // A section inherits through any depth, and from the sections of an included file.
        {"[a]\nk = 1\n[b]:a\nj = 2\n[c]:b", "[a]{k=1}\n[b]{k=1|j=2}\n[c]{k=1|j=2}", ""},
        {"#include \"x.ltx\"\n[a]:x", "[x]{}\n[a]{}", ""},
        // The mark of an unknown ancestor passes down through every found parent.
        {"[b]:zz\n[c]\n[a]:c,b\n[d]:a", "[b]?{}\n[c]{}\n[a]?{}\n[d]?{}",
         "ERROR: 'b' inherits from unknown section 'zz'\n"},
    });
}

// Where the sections of the database were read, one a line in insertion order, with the
// parents their headers named that were not found: "a {dir}/main.ltx:4 missing x|y".
std::string where_dump(const ltx_data_t& data, const std::string& dir) {
    // Same gathering and sorting as in dump(): the buckets give no usable order, so insertion
    // order is restored from the order numbers.
    std::vector<const ltx_sect_t*> sects;
    for (const ltx_sect_t* head : data.sect_buckets)
        for (const ltx_sect_t* sect = head; sect; sect = sect->next)
            sects.push_back(sect);
    std::sort(sects.begin(), sects.end(),
              [](const ltx_sect_t* a, const ltx_sect_t* b) { return a->order < b->order; });
    std::string out;
    for (const ltx_sect_t* sect : sects) {
        out.append(sect->name).append(" ");
        // A section without a file record would print an empty path here instead of reading
        // through a null pointer.
        if (sect->file)
            out.append(replace_all(sect->file->path, dir, "{dir}"));
        out.append(":").append(std::to_string(sect->line));
        for (const ltx_missing_t* m = sect->missing; m; m = m->next)
            out.append(m == sect->missing ? " missing " : "|").append(m->name);
        out += '\n';
    }
    return out;
}

// The `dump` of each case is its where_dump.
TEST(LtxLoad, RecordsTheFileAndPhysicalLineOfEachHeaderAndTheParentsNotFound) {
    // With the "; " before it this makes 999 characters, exactly one piece, so the "[c]" that
    // follows starts the second piece and is read as a header although it stands in a comment
    // line.
    const std::string c997(997, 'c');
    // With "k = " before it this fills one piece of 999 characters, and the line feed arrives as a
    // piece of its own. That must not count as another line.
    const std::string x995(995, 'x');
    const load_case_t cases[] = {
        {"lines are counted from 1 over GLOBAL lines, blank lines and comments",
         {{"main.ltx", "[a]\ng = 1\n\n; c\n[b]\nk = 1\n[c]"}},
         0,
         "a {dir}/main.ltx:1\nb {dir}/main.ltx:5\nc {dir}/main.ltx:7\n",
         "",
         ""},
        {"CR LF ends one line, and so does a lone CR before the line feed",
         {{"main.ltx", "\r\n[a]\r\nk = 1\r\r\n[b]\r\n"}},
         0,
         "a {dir}/main.ltx:2\nb {dir}/main.ltx:4\n",
         "",
         ""},
        {"a line read in pieces is one line, a header in its second piece on it",
         {{"main.ltx",
           std::string(1500, 'x') + "\n[a]\nk = " + x995 + "\n[b]\n; " + c997 + "[c]\n[d]"}},
         0,
         "a {dir}/main.ltx:2\nb {dir}/main.ltx:4\nc {dir}/main.ltx:5\nd {dir}/main.ltx:6\n",
         "",
         ""},
        {"a byte order mark leaves the first header on line 1",
         {{"main.ltx", "\xEF\xBB\xBF[a]\n[b]"}},
         0,
         "a {dir}/main.ltx:1\nb {dir}/main.ltx:2\n",
         "",
         ""},
        {"an included file is named by its composed path, its lines counted on their own",
         {{"main.ltx", "[a]\n#include \"sub\\b.ltx\"\nk = 1\n[c]\n"}, {"sub/b.ltx", "; b\n[b]\n"}},
         0,
         "a {dir}/main.ltx:1\nb {dir}/sub\\b.ltx:2\nc {dir}/main.ltx:4\n",
         "",
         ""},
        {"missing parents are kept in the header's order, a missing grandparent on none",
         {{"main.ltx", "[b]\n[a]:x, b ,y,x\n[c]:a\n"}},
         0,
         "b {dir}/main.ltx:1\na {dir}/main.ltx:2 missing x|y|x\nc {dir}/main.ltx:3\n",
         "ERROR: 'a' inherits from unknown section 'x'\n"
         "ERROR: 'a' inherits from unknown section 'y'\n"
         "ERROR: 'a' inherits from unknown section 'x'\n",
         ""},
        {"a duplicate is released with its missing parents",
         {{"main.ltx", "[a]\n[a]:zz\n"}},
         1,
         "a {dir}/main.ltx:1\n",
         "ERROR: 'a' inherits from unknown section 'zz'\n"
         "ERROR: duplicate section 'a' found while loading {dir}/main.ltx\n"
         "NOTE: [a] was first defined in {opened}/main.ltx:1\n",
         ""},
    };
    for (const load_case_t& c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir_t dir;
        for (const auto& [name, bytes] : c.files)
            write_file(dir.file(name), bytes);
        ltx_data_t data;
        ltx_init_data(&data);
        const loaded_t got = load(&data, dir.file("main.ltx"));
        EXPECT_EQ(got.result, c.result);
        EXPECT_EQ(got.out, expand(c.out, dir.path()));
        // Must run before ltx_clear_data, since the dump reads the sections, their file records
        // and their lists of missing parents from the database.
        EXPECT_EQ(where_dump(data, dir.path()), c.dump);
        EXPECT_EQ(data.global->file, nullptr);
        EXPECT_EQ(data.global->line, 0u);
        ltx_complete_data(&data);
        ltx_clear_data(&data);
    }
}

// A duplicate is noticed when the second section is closed and not at its header, so the cases
// differ in what closes it: a header, the end of the file or an include. The second section's
// lines are dropped whole, and the load ends there with result 1.
TEST(LtxLoad, StopsAtADuplicateSectionAndKeepsWhatCameBefore) {
    const std::string duplicate =
        "ERROR: duplicate section 'a' found while loading {dir}/main.ltx\n"
        "NOTE: [a] was first defined in {opened}/main.ltx:2\n";
    const std::string duplicate_of_first =
        "ERROR: duplicate section 'a' found while loading {dir}/main.ltx\n"
        "NOTE: [a] was first defined in {opened}/main.ltx:1\n";
    // In the first case neither k = 2 nor j = 3 reaches [a], and [c] is never read. In the third,
    // the include closes the duplicate and is not followed any more, so [x] is absent. In the
    // last, the parent lookup finds the first [a], so no unknown parent is reported before the
    // duplicate.
    check_loads({
        {"second definition closed by a header",
         {{"main.ltx", "g = 1\n[a]\nk = 1\n[b]\n[a]\nk = 2\nj = 3\n[c]\nm = 1"}},
         1,
         "GLOBAL{g=1}\n[a]{k=1}\n[b]{}",
         duplicate,
         ""},
        {"second definition closed by the end of the file",
         {{"main.ltx", "[a]\n[a]"}},
         1,
         "[a]{}",
         duplicate_of_first,
         ""},
        {"second definition closed by an include",
         {{"main.ltx", "[a]\n[a]\n#include \"x.ltx\""}, {"x.ltx", "[x]"}},
         1,
         "[a]{}",
         duplicate_of_first,
         ""},
        {"a section that inherits from its namesake",
         {{"main.ltx", "[a]\nk = 1\n[a]:a\nj = 2"}},
         1,
         "[a]{k=1}",
         duplicate_of_first,
         ""},
    });
}

// A failed include ends only the included file. The including file continues in the section it was
// in and returns 0; the result is 1 only when the file named to the loader fails itself.
TEST(LtxLoad, GoesOnAfterAFailedInclude) {
    // In the second case g goes to GLOBAL, because an included file starts outside any section,
    // and [y] is closed and kept. The second [x] stops x.ltx before [z], and then j = 2 still
    // lands in the [x] of main.ltx.
    check_loads({
        {"file that cannot be opened",
         {{"main.ltx", "[s]\n#include \"missing.ltx\"\nk = 1"}},
         0,
         "[s]{k=1}",
         "Error opening file '{dir}/missing.ltx'",
         system_text(ENOENT)},
        {"file that holds a duplicate",
         {{"main.ltx", "[x]\nk = 1\n#include \"x.ltx\"\nj = 2"}, {"x.ltx", "g = x\n[y]\n[x]\n[z]"}},
         0,
         "GLOBAL{g=x}\n[x]{k=1|j=2}\n[y]{}",
         "ERROR: duplicate section 'x' found while loading {dir}/x.ltx\n"
         "NOTE: [x] was first defined in {opened}/main.ltx:1\n",
         ""},
        {"top-level file that cannot be opened",
         {},
         1,
         "",
         "Error opening file '{dir}/main.ltx'",
         system_text(ENOENT)},
    });
}

// The files records of the database in the order the loader came to them, one a line:
// the opened path inside `dir`, "<" the including file's opened path and line (or "-"),
// and "missing" for a file that could not be opened: "sub\\b.ltx < main.ltx:2" on Windows.
std::string files_dump(const ltx_data_t& data, const std::string& dir) {
    // The list in the database starts with the newest file, so each record is inserted at the
    // front to get back the order of loading.
    std::vector<const ltx_file_t*> files;
    for (const ltx_file_t* file = data.files; file; file = file->next)
        files.insert(files.begin(), file);
    // The records hold opened paths, so the prefix to strip has to be in the same native form, its
    // separator included.
    const std::string opened = native(dir + "/");
    std::string out;
    for (const ltx_file_t* file : files) {
        out += replace_all(file->opened, opened, "");
        if (file->included_from)
            out += " < " + replace_all(file->included_from->opened, opened, "") + ":" +
                   std::to_string(file->include_line);
        else
            out += " -";
        // The line and the including file go together: the line is 0 exactly when no file includes
        // this one, as include lines are counted from 1.
        EXPECT_EQ(file->include_line == 0, file->included_from == nullptr) << file->opened;
        out += file->missing ? " missing\n" : "\n";
    }
    return out;
}

// The `dump` of each case is its files_dump, written with '/'; `out` is not checked.
TEST(LtxLoad, RecordsWhereEachFileWasOpenedAndIncludedAndTheFilesThatWereNot) {
    // A record is made for every file the loader tried to open, missing ones included. A refused
    // cycle is stopped before that point, so main.ltx appears once. In the case with sub/none.ltx
    // the folder exists and the file alone is absent.
    const load_case_t cases[] = {
        {"a named file alone",
         {{"main.ltx", "[a]\n"}},
         0,
         "main.ltx -\n",
         "",
         ""},
        {"nested includes by backslash paths, in load order",
         {{"main.ltx", "[a]\n#include \"sub\\b.ltx\"\n#include \"c.ltx\"\n"},
          {"sub/b.ltx", "; b\n\n#include \"deep\\d.ltx\"\n"},
          {"sub/deep/d.ltx", "[d]\n"},
          {"c.ltx", "[c]\n"}},
         0,
         "main.ltx -\n"
         "sub/b.ltx < main.ltx:2\n"
         "sub/deep/d.ltx < sub/b.ltx:3\n"
         "c.ltx < main.ltx:3\n",
         "",
         ""},
        {"a missing include is recorded where it was named, and the load goes on",
         {{"main.ltx", "[a]\n#include \"sub\\none.ltx\"\n#include \"c.ltx\"\n"},
          {"sub/", ""},
          {"c.ltx", "[c]\n"}},
         0,
         "main.ltx -\n"
         "sub/none.ltx < main.ltx:2 missing\n"
         "c.ltx < main.ltx:3\n",
         "",
         ""},
#ifndef _WIN32
        {"on Linux the path opened is the one on the disk, where the include differs in case",
         {{"main.ltx", "#include \"Sub\\B.ltx\"\n"}, {"sub/b.ltx", "[b]\n"}},
         0,
         "main.ltx -\nsub/b.ltx < main.ltx:1\n",
         "",
         ""},
#endif
        {"a cycle that is not followed opens no file",
         {{"main.ltx", "#include \"main.ltx\"\n"}},
         0,
         "main.ltx -\n",
         "",
         ""},
        {"a named file that cannot be opened",
         {},
         1,
         "main.ltx - missing\n",
         "",
         ""},
    };
    for (const load_case_t& c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir_t dir;
        write_case_files(dir, c);
        ltx_data_t data;
        ltx_init_data(&data);
        const loaded_t got = load(&data, dir.file("main.ltx"));
        EXPECT_EQ(got.result, c.result);
        // The expected text is written with '/' and converted here, so the same cases serve both
        // path styles.
        EXPECT_EQ(files_dump(data, dir.path()), native(c.dump));
        // Cleared without being completed first, so ltx_clear_data has to work on a database as
        // the loader left it.
        ltx_clear_data(&data);
    }
}

// A file counts as held only if it was opened. The record kept for a missing include must not make
// a later load of that path look like a repetition.
TEST(LtxLoad, HoldsNoFileThatCouldNotBeOpened) {
    scratch_dir_t dir;
    write_file(dir.file("main.ltx"), "#include \"none.ltx\"\n");
    ltx_data_t data;
    ltx_init_data(&data);
    load(&data, dir.file("main.ltx"));
    EXPECT_EQ(ltx_holds_file(&data, dir.file("main.ltx").c_str()), 1);
    EXPECT_EQ(ltx_holds_file(&data, dir.file("none.ltx").c_str()), 0);
    // Once the file is there, loading it is no second load of the same file.
    write_file(dir.file("none.ltx"), "[n]\n");
    // Still 0 although the file now exists: the answer depends on what the database loaded and not
    // on what is on the disk.
    EXPECT_EQ(ltx_holds_file(&data, dir.file("none.ltx").c_str()), 0);
    EXPECT_EQ(load(&data, dir.file("none.ltx")).result, 0);
    ltx_clear_data(&data);
}

// Works on the real descriptors because the captures used elsewhere keep the two streams in
// separate files, which would lose the order in which the texts were written.
TEST(LtxLoad, ShowsTheOpenFailureAndTheSystemTextOnOneLine) {
    // Standard output is flushed before the system's text goes to standard error.
    scratch_dir_t dir;
    const std::string log = dir.file("log.txt");
    // Text still waiting in the buffers belongs to the real output. Without these flushes it would
    // be written into the log after the switch.
    std::fflush(stdout);
    std::fflush(stderr);
    // Copies of the original descriptors, kept so that both streams can be put back after the
    // load.
    const int saved_out = dup(1);
    const int saved_err = dup(2);
    FILE* both = std::fopen(log.c_str(), "wb");
    // Checked before anything is redirected, so leaving the test here does not leave the streams
    // pointing elsewhere.
    ASSERT_NE(both, nullptr);
    // Both descriptors now refer to the same open file and share one write position, so the texts
    // follow each other in the log in the order they are written, instead of overwriting one
    // another.
    dup2(fileno(both), 1);
    dup2(fileno(both), 2);
    ltx_data_t data;
    ltx_init_data(&data);
    const int result = ltx_load_file(&data, dir.file("none.ltx").c_str());
    // The log must receive everything before the descriptors are switched back, or the buffered
    // rest would go to the real output.
    std::fflush(stdout);
    std::fflush(stderr);
    // The originals are restored before the checks below run, so that a failure is reported on the
    // real output and not in the log.
    dup2(saved_out, 1);
    dup2(saved_err, 2);
    close(saved_out);
    close(saved_err);
    std::fclose(both);
    ltx_clear_data(&data);

    EXPECT_EQ(result, 1);
    // The message ends without a line feed and the system text follows at once, so the two form
    // one line. If the loader did not flush in between, the buffered message could come second.
    EXPECT_EQ(read_file(log),
              "Error opening file '" + dir.file("none.ltx") + "'" + system_text(ENOENT));
}

// What cfg/a.ltx loads: it includes x.ltx and sub\y.ltx; sub/y.ltx includes z.ltx, which
// is cfg/sub/z.ltx and not the cfg/z.ltx beside a.ltx.
const char* const cfg_a_dump = "GLOBAL{name=a|name_x=x}\n"
                               "[s]{k=s}\n"
                               "[x]{k=s|kx=x}\n"
                               "[y]{ky=y}\n"
                               "[z]{kz=sub/z}\n"
                               "[after]{k=s|kx=x|ky=y|kz=sub/z}";

TEST_F(LtxLoader, ResolvesIncludesAgainstTheDirectoryOfEachIncludingFile) {
    const loaded_t got = load(&data, data_dir + "/cfg/a.ltx");
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(dump(data), cfg_a_dump);
}

// "a.ltx" has no folder part to put in front of its includes, so x.ltx and sub\y.ltx are found
// from the working directory. The dump must equal the one loaded by full path.
TEST_F(LtxLoader, ResolvesIncludesOfAFileWithoutDirectoryAgainstTheWorkingDirectory) {
    const working_dir_t cwd(data_dir + "/cfg");
    const loaded_t got = load(&data, "a.ltx");
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(dump(data), cfg_a_dump);
}

TEST_F(LtxLoader, FindsIncludedFilesWhoseNamesDifferInCase) {
    // cfg/case.ltx holds #include "Sub\Y.ltx"; the file is cfg/sub/y.ltx.
    const loaded_t got = load(&data, data_dir + "/cfg/case.ltx");
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(dump(data), "[y]{ky=y}\n[z]{kz=sub/z}");
}

TEST_F(LtxLoader, ShowsAMissingIncludeByItsComposedPath) {
    scratch_dir_t dir;
    write_file(dir.file("main.ltx"), "#include \"Sub\\None.ltx\"\n");
    const loaded_t got = load(&data, dir.file("main.ltx"));
    EXPECT_EQ(got.result, 0);
    // The message keeps the include as it was written, with its backslash and capitals, after the
    // folder of the including file.
    EXPECT_EQ(got.out, "Error opening file '" + dir.path() + "/Sub\\None.ltx'");
    EXPECT_EQ(got.err, system_text(ENOENT));
}

// The pieces of the file as fgets with a count of LTX_LINE_BUFFER gives them; the
// filler tells a piece's length when it holds NUL bytes. The files open in binary mode,
// as the loader and the rewriter open theirs.
std::vector<std::string> fgets_pieces(const std::string& path) {
    std::vector<std::string> pieces;
    FILE* file = std::fopen(path.c_str(), "rb");
    char buf[LTX_LINE_BUFFER];
    for (;;) {
        // fgets does not tell how much it read, and a search for the NUL would stop at a NUL byte
        // of the file. Filling the buffer with line feeds first leaves a trace of where the
        // written part ends.
        std::memset(buf, '\n', sizeof buf);
        if (!std::fgets(buf, sizeof buf, file)) break;
        const size_t at = static_cast<size_t>(static_cast<char*>(std::memchr(buf, '\n', sizeof buf)) - buf);
        size_t len = sizeof buf - 1;
        // A piece that ends in a line feed has the NUL right after it: "k\n" has the feed at 1 and
        // the NUL at 2, so the length is 2. At the end of a file without one, the first feed found
        // is filler behind the NUL: "k = 1" has its NUL at 5 and filler at 6, so the length is 6 -
        // 1 = 5.
        if (at + 1 < sizeof buf) len = buf[at + 1] == '\0' ? at + 1 : at - 1;
        // Built from pointer and length, so that NUL bytes inside the piece are kept for the
        // comparison.
        pieces.emplace_back(buf, len);
    }
    std::fclose(file);
    return pieces;
}

std::vector<std::string> reader_pieces(const std::string& path) {
    std::vector<std::string> pieces;
    FILE* file = std::fopen(path.c_str(), "rb");
    ltx_reader_t reader;
    ltx_open_reader(&reader, file);
    char buf[LTX_LINE_BUFFER];
    // Length 0 marks the end. A blank line still has length 1 because its line feed is part of the
    // piece, so it does not end the loop.
    for (size_t len; (len = ltx_read_piece(&reader, buf)) > 0;) {
        EXPECT_EQ(buf[len], '\0');
        pieces.emplace_back(buf, len);
    }
    // A read error would end the loop just like the end of the file, so it is ruled out here.
    EXPECT_FALSE(std::ferror(file));
    // The reader is closed on its own and the file after it: the FILE belongs to the caller and
    // stays open behind the reader.
    ltx_close_reader(&reader);
    std::fclose(file);
    return pieces;
}

// Cuts the pieces in place, then writes over each as a caller may (the loader cuts each
// at the end of its meaningful text), NUL after it included.
std::vector<std::string> cut_pieces(const std::string& path) {
    std::vector<std::string> pieces;
    FILE* file = std::fopen(path.c_str(), "rb");
    ltx_reader_t reader;
    ltx_open_reader(&reader, file);
    size_t len = 0;
    // The end is a null pointer here and not a length of 0 as in ltx_read_piece.
    while (char* piece = ltx_cut_piece(&reader, &len)) {
        EXPECT_EQ(piece[len], '\0');
        // The piece is copied before the next statement destroys it.
        pieces.emplace_back(piece, len);
        // The byte at index len can be the first byte of the next piece, as the pieces lie one
        // after another in the reader's own buffer. The reader has to hand that piece out intact
        // although the caller wrote here.
        std::memset(piece, '\0', len + 1);
    }
    EXPECT_FALSE(std::ferror(file));
    ltx_close_reader(&reader);
    std::fclose(file);
    return pieces;
}

// Files of lines of every length around the piece size and across the reader's blocks.
std::vector<std::pair<const char*, std::string>> reader_cases() {
    std::string mixed;
    // A fixed start value gives the same file in every run, so a failure can be repeated.
    uint32_t seed = 12345;
    // Runs until the text fills three blocks, so lines of many lengths meet the block boundaries
    // at different places.
    while (mixed.size() < 3 * LTX_READ_BLOCK) {
        // The unsigned arithmetic wraps by definition. As multiplier and increment are both odd,
        // the lowest bit flips at each step.
        seed = seed * 1103515245u + 12345u;
        // Lengths run from 0 to 2099, which covers blank lines as well as lines of one, two and
        // three pieces.
        const size_t len = (seed >> 8) % 2100;
        mixed += std::string(len, static_cast<char>('a' + (seed >> 4) % 26));
        // With the lowest bit flipping each time, the line ends alternate between a lone line feed
        // and CR LF.
        mixed += (seed & 1) ? "\r\n" : "\n";
    }
    // The y part starts 500 bytes before the end of the first block and runs 700 bytes beyond it,
    // so the long line has to be put together from two blocks.
    const std::string around_block = std::string(LTX_READ_BLOCK - 500, 'x') + std::string(1200, 'y') + "\nz";
    // 998 bytes and a line feed fill one piece exactly, 999 leave the feed for a piece of its own,
    // and 1000 leave one byte and the feed. The NUL case gives its length, 12, and ends in 1500
    // NUL bytes without a line feed. The byte 0x1A must pass as data, which is why the files are
    // opened in binary mode.
    return {
        {"empty", ""},
        {"no line end", "k = 1"},
        {"blank lines", "\n\n\r\n\n"},
        {"998, 999, 1000 bytes", std::string(998, 'a') + "\n" + std::string(999, 'b') + "\n" +
                                     std::string(1000, 'c') + "\n"},
        {"a long line", std::string(2500, 'd') + "\nend"},
        {"NUL bytes", std::string("a\0b\n\0\0\n[s\0]\n", 12) + std::string(1500, '\0')},
        {"byte order mark", "\xEF\xBB\xBF[s]\r\nk = 1\r\n"},
        {"end-of-file mark", "[s]\nk = 1\x1A\nrest\n"},
        {"a piece across blocks", around_block},
        {"mixed", mixed},
    };
}

TEST(LtxReadPiece, HandsOutThePiecesOfFgets) {
    scratch_dir_t dir;
    for (const auto& [name, bytes] : reader_cases()) {
        SCOPED_TRACE(name);
        const std::string path = dir.path() + "/f.ltx";
        write_file(path, bytes);
        // fgets on the same file is the reference, so nothing here repeats the piece size as a
        // number and the test follows LTX_LINE_BUFFER if it changes.
        EXPECT_EQ(reader_pieces(path), fgets_pieces(path));
    }
}

TEST(LtxCutPiece, CutsThePiecesOfFgetsInPlaceWhateverTheCallerWritesOverThem) {
    scratch_dir_t dir;
    for (const auto& [name, bytes] : reader_cases()) {
        SCOPED_TRACE(name);
        const std::string path = dir.path() + "/f.ltx";
        write_file(path, bytes);
        // Same reference as for the copying reader. The pieces also have to agree although
        // cut_pieces wipes each one before asking for the next.
        EXPECT_EQ(cut_pieces(path), fgets_pieces(path));
    }
}

TEST(LtxLoad, ReadsCrAndCrLfLineEndsByteOrderMarksAndLastLinesWithoutLineEnd) {
    // The LF and CR LF files must give identical dumps. In bom.ltx the first mark is dropped,
    // while a second one on a later line becomes part of the name, as it is neither white space
    // nor a marker.
    const std::pair<const char*, const char*> cases[] = {
        {"lf.ltx", "GLOBAL{top=1}\n[a]{k=5}\n[b]{k=5|m=x y}"},
        {"crlf.ltx", "GLOBAL{top=1}\n[a]{k=5}\n[b]{k=5|m=x y}"},
        {"cr.ltx", "[a]{k=1}"},              // text after a lone CR is ignored up to the line feed
        {"bom.ltx", "[a]{\xEF\xBB\xBFk=1}"}, // the mark is skipped at the file's start only
        {"no_final_eol.ltx", "[a]{k=5}"},
        {"empty.ltx", ""},
    };
    for (const auto& [file, expected] : cases) {
        SCOPED_TRACE(file);
        ltx_data_t data;
        ltx_init_data(&data);
        const loaded_t got = load(&data, data_dir + "/" + file);
        EXPECT_EQ(got.result, 0);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(dump(data), expected);
        ltx_complete_data(&data);
        ltx_clear_data(&data);
    }
}

// Nothing prevents loading a file twice; the second load simply runs into its own sections. It
// first sets top = 1 in GLOBAL again, which changes nothing, and then stops at [a], so the dump is
// the same as after the first load.
TEST_F(LtxLoader, FailsTheSecondLoadOfTheSameFileAtItsFirstSection) {
    const std::string path = data_dir + "/lf.ltx";
    ASSERT_EQ(load(&data, path).result, 0);
    const loaded_t again = load(&data, path);
    EXPECT_EQ(again.result, 1);
    EXPECT_EQ(again.out, "ERROR: duplicate section 'a' found while loading " + path + "\n" +
                             "NOTE: [a] was first defined in " + native(path) + ":2\n");
    EXPECT_EQ(dump(data), "GLOBAL{top=1}\n[a]{k=5}\n[b]{k=5|m=x y}");
}

TEST(LtxLoad, ReadsLongLinesInPiecesOf999Characters) {
    // "k = " and 995 characters make the 999 of one full piece.
    const std::string x995(995, 'x');
    // "[" and 998 characters make a full piece that ends before the closing bracket, so the header
    // is read without one.
    const std::string n998(998, 'n');
    // In the first case "b = 2" starts a new piece and is stored as a line of its own, not as part
    // of a's value. In the third, the rest "nn]" becomes a line without a value. In the last, the
    // comment fills one piece, and "k = 1" after it counts as text.
    check_texts({
        // The piece ends after 999 characters and the rest is a line of its own.
        {"a = " + x995 + "b = 2", "GLOBAL{a=" + x995 + "|b=2}", ""},
        // Exactly 999 characters and a line feed: the line feed is a blank piece.
        {"k = " + x995 + "\n[s]", "GLOBAL{k=" + x995 + "}\n[s]{}", ""},
        // A header cut after 999 characters opens the section; its rest is a line.
        {"[" + n998 + "nn]\nk = 1", "[" + n998 + "]{nn]|k=1}", ""},
        {"; " + std::string(997, 'c') + "k = 1", "GLOBAL{k=1}", ""},
    });
}

TEST(LtxLoad, LoadsNamesAsLongAsAPieceInFull) {
    const std::string n998(998, 'n');
    // "[c]:" and this name make exactly 999 characters, the longest parent name that fits in that
    // header's piece.
    const std::string p995(995, 'p');
    // "./" repeated makes an include name of 987 characters that opens x.ltx.
    std::string dots;
    // Stops at 982 characters; "x.ltx" makes the name 987. With the directive, the blank and both
    // quotes the line has 998 characters, so it still fits in one piece.
    while (dots.size() < 982)
        dots += "./";
    // Names of this length must be stored, looked up, opened and printed without being shortened,
    // so the messages are compared with the full name in them.
    check_loads({
        {"section name", {{"main.ltx", "[" + n998 + "\nk = 1"}}, 0, "[" + n998 + "]{k=1}", "", ""},
        {"parent name",
         {{"main.ltx", "[" + p995 + "]\nk = 1\n[c]:" + p995}},
         0,
         "[" + p995 + "]{k=1}\n[c]{k=1}",
         "",
         ""},
        {"duplicate section name",
         {{"main.ltx", "[" + n998 + "\n[" + n998}},
         1,
         "[" + n998 + "]{}",
         "ERROR: duplicate section '" + n998 + "' found while loading {dir}/main.ltx\n"
         "NOTE: [" + n998 + "] was first defined in {opened}/main.ltx:1\n",
         ""},
        {"include name",
         {{"main.ltx", "#include \"" + dots + "x.ltx\""}, {"x.ltx", "[x]"}},
         0,
         "[x]{}",
         "",
         ""},
        {"missing include name",
         {{"main.ltx", "#include \"" + dots + "y.ltx\""}},
         0,
         "",
         "Error opening file '{dir}/" + dots + "y.ltx'",
         system_text(ENOENT)},
    });
}

// Loads with whole_line_sects naming "scope" and "factors": files written at run time,
// "main.ltx" the one loaded; the database's dump, then each section's header line
// ("[scope]1 [plain]4").
struct whole_case_t {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string dump;
    // Built from the completed database's ordered_sects, so it also checks that their order is
    // that of the dump.
    std::string headers;
};

// The named sections are read line by line up to a much higher limit, and other sections keep the
// split into pieces. The setting follows the section and not the file: it applies in included
// files and again after an include returns to the section.
TEST(LtxLoad, ReadsEachLineOfTheNamedSectionsWholeAndEveryOtherInPieces) {
    const std::string x995(995, 'x');
    const std::string x1200(1200, 'x');
    // The line "k = " with 1200 x is one value in [scope]. In [plain] the first piece holds 995 of
    // them and the other 205 become a line. The 70000 x exceed even the higher limit: 64,935 bytes
    // less the 4 of "k = " leave 64931, and 5069 follow. "[scope] ;" takes 9 characters, so its
    // piece holds 990 of the 1000 c and 10 become a line.
    const whole_case_t cases[] = {
        {"a long line is one line in a named section, two lines elsewhere",
         {{"main.ltx", "[scope]\nk = " + x1200 + "\nj = 1\n[plain]\nk = " + x1200 + "\n[factors]\n"}},
         "[scope]{k=" + x1200 + "|j=1}\n[plain]{k=" + x995 + "|" + std::string(205, 'x') + "}\n[factors]{}",
         "[scope]1 [plain]4 [factors]6"},
        {"blanks longer than a piece between a name and its value",
         {{"main.ltx", "[factors]\nk_hit" + std::string(1000, ' ') + "= 1.5\r\n[plain]"}},
         "[factors]{k_hit=1.5}\n[plain]{}",
         "[factors]1 [plain]3"},
        {"a named section in an included file, lines after an include, a last line without end",
         {{"main.ltx", "#include \"f.ltx\"\n[scope]\n#include \"g.ltx\"\nm = " + x1200},
          {"f.ltx", "[factors]\nk = " + x1200 + "\n"},
          {"g.ltx", "[g]\n"}},
         "[factors]{k=" + x1200 + "}\n[scope]{m=" + x1200 + "}\n[g]{}",
         "[factors]1 [scope]2 [g]1"},
        // A named section receives the lines from the one after its header on.
        {"the header of a named section is read in pieces",
         {{"main.ltx", "[scope] ;" + std::string(1000, 'c') + "\nk = 1"}},
         "[scope]{cccccccccc|k=1}",
         "[scope]1"},
        {"a header in the rest of a long line opens a section only where lines are read in pieces",
         {{"main.ltx", "[plain]\nk = " + x995 + "[hid]\nm = 1\n[scope]\nk = " + x995 + "[hid2]\nm = 1\n"}},
         "[plain]{k=" + x995 + "}\n[hid]{m=1}\n[scope]{k=" + x995 + "[hid2]|m=1}",
         "[plain]1 [hid]2 [scope]4"},
        // 65 pieces, 64,935 bytes, fit in LTX_WHOLE_LINE_MOST; the rest is read whole again.
        {"a line beyond the most that is read whole goes on as a line of its own",
         {{"main.ltx", "[scope]\nk = " + std::string(70000, 'x') + "\n[plain]\n"}},
         "[scope]{k=" + std::string(64931, 'x') + "|" + std::string(5069, 'x') + "}\n[plain]{}",
         "[scope]1 [plain]3"},
    };
    // The list ends with a null pointer, which is the only sign of its length.
    const char* const names[] = {"scope", "factors", nullptr};
    for (const whole_case_t& c : cases) {
        SCOPED_TRACE(c.what);
        scratch_dir_t dir;
        for (const auto& [name, bytes] : c.files)
            write_file(dir.file(name), bytes);
        ltx_data_t data;
        ltx_init_data(&data);
        // Set after ltx_init_data and before the load. The database refers to the array by
        // pointer, so the array is declared outside the loop and outlives each database.
        data.whole_line_sects = names;
        const loaded_t got = load(&data, dir.file("main.ltx"));
        EXPECT_EQ(got.result, 0);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(dump(data), c.dump);
        // ordered_sects is read below and is filled by completing the database, so this has to
        // come first. The dump above does not need it.
        ltx_complete_data(&data);
        std::string headers;
        for (uint32_t i = 0; i < data.sect_count; ++i) {
            const ltx_sect_t* sect = data.ordered_sects[i];
            headers += (i ? " [" : "[") + std::string(sect->name) + "]" + std::to_string(sect->line);
        }
        EXPECT_EQ(headers, c.headers);
        ltx_clear_data(&data);
    }
}

// Inheritance copies the lines a parent has at that moment. Lines the parent receives later, after
// an include, do not reach the children made before them.
TEST(LtxLoad, TakesLinesAfterAnIncludeInsideASectionIntoThatSection) {
    // In the second case u is made when s holds only k = 1, so it gets k=1 and its own m, and
    // neither j = 2 nor k = 3. In the third, g = 2 returns to GLOBAL and does not fall into [t],
    // the last section of the included file.
    check_loads({
        // t inherits k = 1 from s; the late k = 2 replaces s's value but not t's, and u,
        // made after it, sees both late lines.
        {"late override of an inherited value",
         {{"main.ltx", "[s]\nk = 1\n#include \"t.ltx\"\nk = 2\nm = 3\n[u]:s"}, {"t.ltx", "[t]:s"}},
         0,
         "[s]{k=2|m=3}\n[t]{k=1}\n[u]{k=2|m=3}",
         "",
         ""},
        {"two includes in one section",
         {{"main.ltx", "[s]\n#include \"t.ltx\"\nk = 1\n#include \"u.ltx\"\nj = 2\nk = 3"},
          {"t.ltx", "[t]:s"},
          {"u.ltx", "g = u\n[u]:s\nm = u"}},
         0,
         "GLOBAL{g=u}\n[s]{k=3|j=2}\n[t]{}\n[u]{k=1|m=u}",
         "",
         ""},
        {"include in GLOBAL",
         {{"main.ltx", "g = 1\n#include \"t.ltx\"\ng = 2"}, {"t.ltx", "h = 1\n[t]"}},
         0,
         "GLOBAL{g=2|h=1}\n[t]{}",
         "",
         ""},
    });
}

// A cycle is refused with a message, the include line is skipped and the load still succeeds. Only
// files that are still being read count, so including g.ltx twice in a row is allowed.
TEST(LtxLoad, RefusesIncludeCycles) {
    const std::string already = "', which is already being loaded\n";
    // The third case reaches main.ltx through "..\.\", so the check must compare the files meant
    // and not the spelling, while the message shows the path as composed.
    check_loads({
        {"a file that includes itself",
         {{"main.ltx", "[a]\n#include \"main.ltx\"\nk = 1"}},
         0,
         "[a]{k=1}",
         "ERROR: '{dir}/main.ltx' includes '{dir}/main.ltx" + already,
         ""},
        {"a cycle through another file",
         {{"main.ltx", "#include \"b.ltx\"\n[m]"}, {"b.ltx", "[b]\n#include \"main.ltx\"\nk = 1"}},
         0,
         "[b]{k=1}\n[m]{}",
         "ERROR: '{dir}/b.ltx' includes '{dir}/main.ltx" + already,
         ""},
        {"a cycle under another spelling",
         {{"main.ltx", "#include \"sub\\b.ltx\"\n[m]"},
          {"sub/b.ltx", "#include \"..\\.\\main.ltx\""}},
         0,
         "[m]{}",
         "ERROR: '{dir}/sub\\b.ltx' includes '{dir}/sub\\..\\.\\main.ltx" + already,
         ""},
        {"the same file twice in a row is no cycle",
         {{"main.ltx", "#include \"g.ltx\"\n#include \"g.ltx\""}, {"g.ltx", "g = 1"}},
         0,
         "GLOBAL{g=1}",
         "",
         ""},
    });
}

TEST_F(LtxLoader, FollowsIncludesSixtyFourFilesDeepAndNoDeeper) {
    scratch_dir_t dir;
    // Writes 65 files, f0 to f64. The last one exists, so what stops the chain is the limit and
    // not a missing file.
    for (int i = 0; i <= 64; ++i) {
        const std::string n = std::to_string(i);
        const std::string next = std::to_string(i + 1);
        write_file(dir.file("f" + n + ".ltx"), "[s" + n + "]\n#include \"f" + next + ".ltx\"\n");
    }
    const loaded_t got = load(&data, dir.file("f0.ltx"));
    EXPECT_EQ(got.result, 0);
    // f0 is the first file of the chain and f63 the 64th, so the include in f63 would open the
    // 65th and is refused. The sections s0 to s63 remain, 64 in number.
    EXPECT_EQ(got.out, "ERROR: '" + dir.file("f63.ltx") + "' includes '" + dir.file("f64.ltx") +
                           "' beyond the limit of 64 nested files\n");
    EXPECT_EQ(data.sect_count, 64u);
    EXPECT_NE(ltx_find_sect(&data, "s63"), nullptr);
    EXPECT_EQ(ltx_find_sect(&data, "s64"), nullptr);
}

TEST_F(LtxLoader, LeavesOutTheLineBeyond65535InASectionWithAWarning) {
    scratch_dir_t dir;
    std::string text = "[s]\n";
    // Makes 65,536 different names, one more than a section holds, so k65535 is the one left out.
    for (int i = 0; i <= 65535; ++i) {
        const std::string n = std::to_string(i);
        text += "k" + n + " = " + n + "\n";
    }
    // t takes all of s, and u's line "extra" no longer fits.
    text += "k0 = last\n[u]\nk1 = u\nextra = u\n[t]:s,u\n";
    // "k0 = last" comes when s is already full and is still taken, because it replaces a value and
    // adds no line. The section t copies all of s, so from u it can take k1 but not the new name
    // "extra".
    write_file(dir.file("main.ltx"), text);

    const loaded_t got = load(&data, dir.file("main.ltx"));
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.out, "WARNING: section 's' holds 65535 lines already; line 'k65535' left out\n"
                       "WARNING: section 't' holds 65535 lines already; line 'extra' left out\n");
    // A full section still lets a later parent override a line it already has.
    EXPECT_STREQ(ltx_find_line(ltx_find_sect(&data, "t"), "k1")->value, "u");
    for (const char* name : {"s", "t"}) {
        SCOPED_TRACE(name);
        ltx_sect_t* sect = ltx_find_sect(&data, name);
        ASSERT_NE(sect, nullptr);
        EXPECT_EQ(lines_of(sect).size(), 65535u);
        EXPECT_STREQ(ltx_find_line(sect, "k0")->value, "last");
        EXPECT_STREQ(ltx_find_line(sect, "k65534")->value, "65534");
        EXPECT_EQ(ltx_find_line(sect, "k65535"), nullptr);
    }
}

TEST(LtxLoad, ReportsAReadErrorAsAFailedLoad) {
    // A folder opens as a file on some systems but cannot be read.
    {
        // The probe is done in its own block, so its folder is gone before the cases make theirs.
        scratch_dir_t probe;
        FILE* file = std::fopen(probe.path().c_str(), "r");
        // Where a folder cannot be opened at all, the loader would report an open error instead,
        // so the expected read errors cannot occur and the test is skipped.
        if (!file)
            GTEST_SKIP() << "a folder cannot be opened as a file here";
        std::fclose(file);
    }
    // The trailing slash makes folders named main.ltx and sub.ltx. Opening them succeeds and the
    // first read fails, which fails the load at the top level but only skips the file when it is
    // included.
    check_loads({
        {"top-level file",
         {{"main.ltx/", ""}},
         1,
         "",
         "Error reading file '{dir}/main.ltx'",
         system_text(EISDIR)},
        {"included file",
         {{"main.ltx", "[s]\n#include \"sub.ltx\"\nk = 1"}, {"sub.ltx/", ""}},
         0,
         "[s]{k=1}",
         "Error reading file '{dir}/sub.ltx'",
         system_text(EISDIR)},
    });
}

TEST(LtxLoad, PrintsEveryMessageOnTheStreamTheCallerNames) {
    // Unknown parent, include cycle, a file that cannot be opened with its system text
    // right after the message, and a duplicate: all on `messages`, in the order found.
    scratch_dir_t dir;
    write_file(dir.file("main.ltx"), "[a]:zz\n#include \"main.ltx\"\n#include \"missing.ltx\"\n[a]");
    // Opened for writing and reading, so the test can read back what the loader printed through
    // the same stream.
    FILE* messages = std::fopen(dir.file("messages.txt").c_str(), "w+");
    ASSERT_NE(messages, nullptr);
    ltx_data_t data;
    ltx_init_data(&data);
    // Set after ltx_init_data, as in the other tests that change a setting, and before the load
    // that is to use it.
    data.messages = messages;
    const loaded_t got = load(&data, dir.file("main.ltx"));
    // Between writing to a stream and reading from it the position must be set; this does so and
    // returns to the start.
    std::rewind(messages);
    std::string printed;
    // The character is held in an int so that EOF stays distinct from every byte value.
    for (int c; (c = std::fgetc(messages)) != EOF;)
        printed += static_cast<char>(c);
    std::fclose(messages);
    const std::string main = dir.file("main.ltx");
    // Only the duplicate makes the load fail. The unknown parent, the cycle and the missing
    // include would have left the result at 0.
    EXPECT_EQ(got.result, 1);
    EXPECT_EQ(printed, "ERROR: 'a' inherits from unknown section 'zz'\n"
                       "ERROR: '" + main + "' includes '" + dir.path() + "/main.ltx', which is already being loaded\n"
                       "Error opening file '" + dir.path() + "/missing.ltx'" + system_text(ENOENT) +
                       "ERROR: duplicate section 'a' found while loading " + main + "\n" +
                       "NOTE: [a] was first defined in " + native(main) + ":1\n");
    // Both standard streams must stay empty, including standard error, where the system's text
    // goes when no stream is named.
    EXPECT_EQ(got.out, "");
    EXPECT_EQ(got.err, "");
    ltx_complete_data(&data);
    ltx_clear_data(&data);
}

} // namespace

// The name and value of a line, as the loader and the rewriter both read them.
TEST(LtxSplitLine, NamesUpToTheFirstEqualsAndTrimsAroundIt) {
    struct row_t {
        const char* text;
        const char* name;
        const char* value;
    };
    // The first equals sign divides, so "x = y" stays whole as a value, and blanks inside a name
    // are kept. "= 5" has nothing before the sign and is all name, with an empty value.
    const row_t rows[] = {
        {"k_hit = 1.2", "k_hit", "1.2"}, {"k_hit=1.2", "k_hit", "1.2"},
        {"k_hit \t=  x = y", "k_hit", "x = y"}, {"k_hit x = 1", "k_hit x", "1"},
        {"k_hit", "k_hit", ""},          {"k_hit =", "k_hit", ""},
        {"= 5", "= 5", ""},              {"a b", "a b", ""},
    };
    for (const row_t& row : rows) {
        // The function takes the end of the text as a pointer and does not look for a NUL, so a
        // caller can pass the end of the meaningful text instead.
        const char* end = row.text + std::strlen(row.text);
        const char* value = nullptr;
        const char* name_end = ltx_split_line(row.text, end, &value);
        EXPECT_EQ(std::string(row.text, name_end), row.name) << row.text;
        // A line without a value must still set `value`, to the end of the text, so that the range
        // is empty. A pointer left null would not form a valid range with `end`.
        EXPECT_EQ(std::string(value, end), row.value) << row.text;
    }
}
