// Condition lists: parsing into entries, lookup by condition name, release.
// Run under the asan preset, leak detection proves every list is released in full.
#include "ltx.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Checks the condition-list parser against a table of texts: the entries each text yields and the
// value found for chosen names. Each case runs from ltx_create_condlist through expect_entries and
// the ltx_find_sect_in_condlist lookups to ltx_destroy_condlist. The null text has a test of its
// own, because the table's texts are copied into a std::string, which cannot be built from null.
// The optional condition keeps the empty condition of "{}" apart from having no condition.
struct Entry {
    std::optional<std::string> condition; // nullopt: the unconditional entry
    std::string value;
};

struct Lookup {
    const char* name; // may be null
    const char* value;
};

struct Case {
    const char* text;
    std::vector<Entry> entries;
    std::vector<Lookup> lookups;
};

// A piece counts as conditional only when a comma follows it. In "{+a} x, {+b} y" the second piece
// has none, so it becomes the unconditional value "{+b} y", and looking up "+b" finds that whole
// text.
const Case cases[] = {
    {"", {{std::nullopt, ""}}, {{"+a", ""}, {nullptr, ""}}},
    {"{+a} x , {+b} y, z",
     {{"+a", "x"}, {"+b", "y"}, {std::nullopt, "z"}},
     {{"+b", "y"}, {"c", "z"}, {nullptr, "z"}}},
    {"{+a} x, {+b} y", {{"+a", "x"}, {std::nullopt, "{+b} y"}}, {{"+b", "{+b} y"}}},
    {"{+a} x,", {{"+a", "x"}, {std::nullopt, ""}}, {{"c", ""}}},
    {"{ +a } x, y", {{" +a ", "x"}, {std::nullopt, "y"}}, {{"+a", "y"}, {" +a ", "x"}}},
    {"{+a}, y", {{"+a", ""}, {std::nullopt, "y"}}, {{"+a", ""}}},
    {"{+a} \t , y", {{"+a", ""}, {std::nullopt, "y"}}, {{"+a", ""}}}, // blanks only: empty
    {"{} x, y", {{"", "x"}, {std::nullopt, "y"}}, {{"", "x"}, {nullptr, "y"}, {"x", "y"}}},
    {"   z   ", {{std::nullopt, "z   "}}, {{"z", "z   "}}},
    {"{a,b} x, y", {{"a,b", "x"}, {std::nullopt, "y"}}, {{"a,b", "x"}, {"a", "y"}}},
    {"{a {b} x, y", {{"a {b", "x"}, {std::nullopt, "y"}}, {{"a {b", "x"}}},
    {"{+a} x, y", {{"+a", "x"}, {std::nullopt, "y"}}, {{"+A", "y"}, {"+a", "x"}}},
};

// A failed ASSERT here leaves this function only, so the caller still runs its lookups and
// releases the list.
void expect_entries(const ltx_condlist_t* list, const std::vector<Entry>& expected) {
    size_t i = 0;
    for (const ltx_condlist_t* entry = list; entry; entry = entry->next, ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        ASSERT_LT(i, expected.size()) << "more entries than expected";
        if (expected[i].condition) {
            ASSERT_NE(entry->condition, nullptr);
            EXPECT_EQ(entry->condition, *expected[i].condition);
        } else {
            EXPECT_EQ(entry->condition, nullptr);
        }
        ASSERT_NE(entry->value, nullptr);
        EXPECT_EQ(entry->value, expected[i].value);
    }
    // The loop also ends quietly on a list that is too short; comparing the count catches that.
    EXPECT_EQ(i, expected.size());
}

TEST(CondlistTest, ParsesEachTextIntoItsEntriesAndFindsTheValueForEachName) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        // Parse from a buffer of our own so that changes to it, or references kept into
        // it, show up below.
        std::string input = c.text;
        ltx_condlist_t* list = ltx_create_condlist(input.c_str());
        EXPECT_EQ(input, c.text) << "the parser changed its input";
        // The same length is overwritten in place, so an entry still pointing into the buffer
        // would now read '#'.
        input.assign(input.size(), '#');

        expect_entries(list, c.entries);
        for (const Lookup& lookup : c.lookups) {
            SCOPED_TRACE(std::string("name ") + (lookup.name ? lookup.name : "(null)"));
            const char* found = ltx_find_sect_in_condlist(list, lookup.name);
            ASSERT_NE(found, nullptr);
            EXPECT_STREQ(found, lookup.value);
        }
        ltx_destroy_condlist(list);
    }
}

TEST(CondlistTest, NullTextGivesTheEmptyListWhichFindsNothingAndReleasesAsNothing) {
    ltx_condlist_t* list = ltx_create_condlist(nullptr);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(ltx_find_sect_in_condlist(list, "+a"), nullptr);
    EXPECT_EQ(ltx_find_sect_in_condlist(list, nullptr), nullptr);
    ltx_destroy_condlist(list);
}

} // namespace
