// What a run scales, read in-process: the scope that a database's [setting_scope] and
// multiplier section choose, built here section by section, and the tests that the
// rewrite asks of it: a section's name against the patterns, a class against the list,
// and the wildcard match itself.
#include "case_names.h"
#include "scope.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using lines_t = std::vector<std::string>;
using sects_t = std::vector<std::pair<const char*, lines_t>>;

// A database of sections, each given by its name and its lines as a file writes them.
struct database_t {
    ltx_data_t data;
    // A line or section that is refused is reported and the building goes on. gtest's ASSERT
    // macros return from the function they stand in, which a constructor does not allow.
    explicit database_t(const sects_t& sects) {
        ltx_init_data(&data);
        for (const auto& [name, lines] : sects) {
            ltx_sect_t* sect = ltx_create_sect(name);
            for (const std::string& line : lines) EXPECT_EQ(ltx_add_line_to_sect(sect, line.c_str()), 0);
            EXPECT_EQ(ltx_insert_sect(&data, sect), 0) << name;
        }
        // Each section gets its lines before it is inserted, and the database is completed once,
        // after the last section is in; the tests look things up in the completed database.
        ltx_complete_data(&data);
    }
    ~database_t() { ltx_clear_data(&data); }
    // A copy would hold the same members of data, and the two destructors would then clear one
    // database twice.
    database_t(const database_t&) = delete;
    database_t& operator=(const database_t&) = delete;
};

// A case states every field of the expected scope, defaults too, so a line that disturbs a field
// it does not name fails the case.
struct scope_case_t {
    const char* name;
    sects_t sects;
    std::vector<std::string> classes;
    bool classless;
    // False when the classless line holds neither word, an empty value included. The scope then
    // falls back to true: "classless = FALSE" gives classless true and this false. Without the
    // line it is true.
    bool classless_valid;
    // Tells a missing sections line from an empty one, since neither gives a pattern: without the
    // line this is true and the names are not filtered, with "sections =" it is false and no name
    // is taken.
    bool every_section;
    std::vector<std::string> patterns;
    // In the order of the multiplier lines. Of the thirteen lines in the longest case eight are
    // known keys and two begin with old_, which leaves k_ap, cost and old; the last has no
    // underscore and so counts as a key.
    std::vector<std::string> added_keys;
};

const scope_case_t SCOPE_CASES[] = {
    {"without either section class AMMO and classless sections are scaled, every one",
     {}, {"AMMO"}, true, true, true, {}, {}},
    {"a scope without lines keeps every default",
     {{"setting_scope", {}}, {"setting_multipliers", {"k_hit = 2"}}},
     {"AMMO"}, true, true, true, {}, {}},
    {"classes are listed in their order, trimmed, byte for byte",
     {{"setting_scope", {"classes = AMMO_S ,ammo,  AMMO"}}},
     {"AMMO_S", "ammo", "AMMO"}, true, true, true, {}, {}},
    {"empty entries of the classes list name nothing", {{"setting_scope", {"classes = , A,,B ,"}}},
     {"A", "B"}, true, true, true, {}, {}},
    {"an empty classes line scales no class", {{"setting_scope", {"classes ="}}},
     {}, true, true, true, {}, {}},
    {"classless false", {{"setting_scope", {"classless = false"}}}, {"AMMO"}, false, true, true, {}, {}},
    {"classless true", {{"setting_scope", {"classless = true"}}}, {"AMMO"}, true, true, true, {}, {}},
    {"a classless value of another case is neither, and true is used",
     {{"setting_scope", {"classless = FALSE"}}},
     {"AMMO"}, true, false, true, {}, {}},
    {"a classless word that is no boolean is neither", {{"setting_scope", {"classless = no"}}},
     {"AMMO"}, true, false, true, {}, {}},
    {"an empty classless line is neither",
     {{"setting_scope", {"classless ="}}}, {"AMMO"}, true, false, true, {}, {}},
    {"sections choose by their patterns, in order",
     {{"setting_scope", {"sections = ammo_5.45*, ammo_?mm"}}},
     {"AMMO"}, true, true, false, {"ammo_5.45*", "ammo_?mm"}, {}},
    {"an empty sections line chooses no section", {{"setting_scope", {"sections ="}}},
     {"AMMO"}, true, true, false, {}, {}},
    {"the three lines together",
     {{"setting_scope", {"sections = ammo_9*", "classless = false", "classes = GREN"}}},
     {"GREN"}, false, true, false, {"ammo_9*"}, {}},
    {"every key of the multipliers beside the eight and old_ ones is added, in line order",
     {{"setting_multipliers",
       {"k_hit = 2", "k_ap = 1.1", "inv_weight = 1", "old_k_ap = 3", "k_dist = 1", "k_disp = 1",
        "k_impulse = 1", "k_pierce = 1", "impair = 1", "fire_wound_immunity = 1", "cost = 2", "old_ = 1",
        "old = 4"}}},
     {"AMMO"}, true, true, true, {}, {"k_ap", "cost", "old"}},
    {"a key named like the eight but for its case is added", {{"setting_multipliers", {"K_HIT = 2"}}},
     {"AMMO"}, true, true, true, {}, {"K_HIT"}},
};

// gtest finds this function through the namespace of its argument, so it has to stay beside
// scope_case_t. Failures then show the case's name in place of the struct's bytes.
void PrintTo(const scope_case_t& c, std::ostream* os) { *os << c.name; }

class read_scope_cases : public testing::TestWithParam<scope_case_t> {};

TEST_P(read_scope_cases, take_the_lines_of_the_two_sections_and_defaults_for_the_rest) {
    const scope_case_t& c = GetParam();
    // Gives the database a section even in the case that lists none. Its k_hit line stands in
    // neither of the two sections that count and must leave the scope as it is.
    sects_t sects = {{"ammo_x", {"k_hit = 1"}}};
    sects.insert(sects.end(), c.sects.begin(), c.sects.end());
    database_t db(sects);
    ltx_data_t* data = &db.data;

    // read_scope finds [setting_scope] in the database by itself, but the multiplier section is
    // looked up by the caller, and the result is passed on even where the case has no such
    // section.
    const scope_t scope = read_scope(data, ltx_find_sect(data, "setting_multipliers"));

    EXPECT_EQ(scope.classes, c.classes);
    EXPECT_EQ(scope.classless, c.classless);
    EXPECT_EQ(scope.classless_valid, c.classless_valid);
    EXPECT_EQ(scope.every_section, c.every_section);
    EXPECT_EQ(scope.patterns, c.patterns);
    // Building strings from the keys makes this a comparison of text.
    EXPECT_EQ(std::vector<std::string>(scope.added_keys.begin(), scope.added_keys.end()), c.added_keys);
}

// gtest accepts letters, digits and underscores in such a name and wants each one unique, so two
// cases of a table need sentences that stay different after the conversion.
std::string scope_case_name(const testing::TestParamInfo<scope_case_t>& info) {
    return test_name_of(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(read_scope, read_scope_cases, testing::ValuesIn(SCOPE_CASES), scope_case_name);

// Only the sections of exactly these names count: another section's lines of the same
// names, and a multiplier section that is not passed, choose nothing.
TEST(read_scope, reads_only_the_scope_section_and_the_multipliers_it_is_given) {
    // The decoys are one letter too long, one word too short, and a real multiplier section that
    // the call below leaves out.
    database_t db(sects_t{{"setting_scopes", {"classes = GREN", "classless = false", "sections = x*"}},
                   {"scope", {"classes = GREN"}},
                   {"setting_multipliers", {"k_ap = 2"}}});

    // A null multiplier section is allowed and means no added keys, even though the database holds
    // one with k_ap.
    const scope_t scope = read_scope(&db.data, nullptr);

    EXPECT_EQ(scope.classes, std::vector<std::string>{"AMMO"});
    EXPECT_TRUE(scope.classless);
    EXPECT_TRUE(scope.every_section);
    EXPECT_TRUE(scope.added_keys.empty());
}

// The added keys point into the database: the names of its own lines.
TEST(read_scope, an_added_key_is_the_name_of_the_multiplier_line) {
    database_t db(sects_t{{"setting_multipliers", {"k_ap = 2"}}});
    ltx_sect_t* multipliers = ltx_find_sect(&db.data, "setting_multipliers");

    const scope_t scope = read_scope(&db.data, multipliers);

    // Asserted, because indexing an empty list on the next line would be undefined.
    ASSERT_EQ(scope.added_keys.size(), 1u);
    // On C strings EXPECT_EQ compares addresses, so a copy with the same text would not pass. Keys
    // that point into the database must not outlive it; here db is declared before scope and so
    // destroyed after it.
    EXPECT_EQ(scope.added_keys[0], ltx_find_line(multipliers, "k_ap")->name);
}

struct wildcard_case_t {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(match_wildcard, matches_the_whole_name_byte_for_byte) {
    // The hard rows are those where the first place a star tries is wrong. For "a*bc" on "abcbc"
    // the star first stands for nothing, "bc" matches, but "bc" is left over; the star has to grow
    // to "bc" so that the pattern and the name end together.
    const wildcard_case_t rows[] = {
        {"ammo_9x18_?mm", "ammo_9x18_pmm", true},
        {"ammo_5.45*", "ammo_5.56", false},
        {"ammo_5.45*", "ammo_5.45", true},          // '*' may stand for nothing
        {"ammo_5.45*", "ammo_5.45x39_fmj", true},
        {"", "", true},
        {"", "a", false},
        {"a", "", false},
        {"*", "", true},
        {"***", "", true},
        {"*", "anything at all", true},
        {"?", "", false},                           // '?' is exactly one byte
        {"?", "a", true},
        {"?", "ab", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"ammo", "ammo_x", false},                  // the whole name, not its beginning
        {"ammo", "x_ammo", false},
        {"*ammo", "x_ammo", true},
        {"*_fmj", "ammo_9x18_fmj", true},
        {"*_fmj", "ammo_9x18_fmj_old", false},
        {"a*b*c", "a_b_b_c", true},                 // a mismatch after a star retries later
        {"a*b*c", "aXbYcZ", false},
        {"a*bc", "abcbc", true},
        {"*ab", "aab", true},
        {"a*a*a", "aaa", true},
        {"a*a*a", "aa", false},
        {"AMMO", "ammo", false},                    // case counts
        {"ammo.*", "ammoX1", false},                // '.' is no wildcard
        {"\xD0\xBF*", "\xD0\xBF\xD0\xB0", true},    // bytes, not characters
        {"?", "\xD0\xBF", false},
        {"??", "\xD0\xBF", true},
        {"[ab]", "a", false},                       // brackets are plain bytes
        {"[ab]", "[ab]", true},
    };
    for (const wildcard_case_t& row : rows)
        EXPECT_EQ(match_wildcard(row.pattern, row.name), row.matches)
            << "pattern '" << row.pattern << "', name '" << row.name << "'";
}

TEST(scope_takes_name, takes_every_name_without_patterns_and_else_those_one_pattern_matches) {
    scope_t every;
    scope_t chosen;
    chosen.every_section = false;
    // The patterns are alternatives: ammo_9mm fails the first and is taken by the second, while
    // ammo_5.56 fails both.
    chosen.patterns = {"ammo_5.45*", "ammo_?mm"};
    // No patterns and no every_section, as an empty sections line gives: an empty list takes
    // nothing, not everything.
    scope_t none;
    none.every_section = false;
    struct row_t {
        // A reference, so the scopes above must live as long as the rows.
        const scope_t& scope;
        const char* name;
        bool taken;
    };
    const row_t rows[] = {
        {every, "ammo_x", true},          {every, "", true},
        {chosen, "ammo_5.45x39", true},   {chosen, "ammo_9mm", true},
        {chosen, "ammo_9x18", false},     {chosen, "ammo_5.56", false},
        {chosen, "", false},              {none, "ammo_x", false},
        {none, "", false},
    };
    for (const row_t& row : rows)
        EXPECT_EQ(scope_takes_name(row.scope, row.name), row.taken) << "'" << row.name << "'";
}

TEST(scope_takes_class, takes_a_class_of_the_list_byte_for_byte) {
    scope_t scope;
    scope.classes = {"AMMO", "AMMO_S"};
    // The list is emptied explicitly, because a scope read without a classes line holds AMMO. An
    // empty list takes no class, not even the empty name.
    scope_t empty;
    empty.classes = {};
    struct row_t {
        const scope_t& scope;
        const char* cls;
        bool taken;
    };
    // "AMMO " with its blank is refused: trimming belongs to reading the classes line, not to this
    // comparison.
    const row_t rows[] = {
        {scope, "AMMO", true},   {scope, "AMMO_S", true}, {scope, "ammo", false},
        {scope, "AMMO ", false}, {scope, "AMM", false},   {scope, "AMMO_SS", false},
        {scope, "", false},      {empty, "AMMO", false},  {empty, "", false},
    };
    for (const row_t& row : rows)
        EXPECT_EQ(scope_takes_class(row.scope, row.cls), row.taken) << "'" << row.cls << "'";
}

} // namespace
