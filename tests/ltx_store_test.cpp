// The LTX line and section store: hashing, lookups, numbering, inheritance, overrides,
// duplicates, GLOBAL and release.
#include "ltx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <algorithm>

namespace {

// Adds `name = value` to a section the way the loader does: an override when the name is
// there, else a new line attached by the numbering rule.
ltx_line_t* put(ltx_sect_t* sect, const char* name, const char* value) {
    const auto name_len = static_cast<uint16_t>(std::strlen(name));
    const auto value_len = static_cast<uint16_t>(value ? std::strlen(value) : 0);
    ltx_line_t** link = ltx_find_line_ex(sect, name, name_len);
    if (*link) {
        ltx_override_line(*link, value, value_len);
        return *link;
    }
    ltx_line_t* line = ltx_create_line(name, name_len, value, value_len);
    EXPECT_EQ(ltx_attach_line(sect, link, line), 0);
    return line;
}

// The section's lines in their order as "a=1|b", read from ordered_lines, which must
// list exactly line_count lines numbered 1, 2, ...
std::string ordered(const ltx_sect_t* sect) {
    std::string out;
    for (uint16_t i = 0; i < sect->line_count; ++i) {
        const ltx_line_t* line = sect->ordered_lines[i];
        EXPECT_EQ(line->order, i + 1) << line->name;
        EXPECT_EQ(line->sect, sect) << line->name;
        if (i)
            out += '|';
        out += line->name;
        if (line->value)
            out += std::string("=") + line->value;
    }
    return out;
}

class LtxStore : public testing::Test {
  protected:
    void SetUp() override { ltx_init_data(&data); }
    void TearDown() override {
        ltx_complete_data(&data);
        ltx_clear_data(&data);
    }

    // A new section with the given lines, inserted into the database.
    ltx_sect_t* insert(const char* name,
                       std::initializer_list<std::pair<const char*, const char*>> lines = {}) {
        ltx_sect_t* sect = ltx_create_sect(name);
        for (const auto& [key, value] : lines)
            put(sect, key, value);
        EXPECT_EQ(ltx_insert_sect(&data, sect), 0) << name;
        return sect;
    }

    ltx_data_t data;
};

struct hash_case_t {
    const char* text;
    int32_t len;
    uint32_t hash;
    uint32_t line_bucket;
    uint32_t sect_bucket;
};

TEST(LtxHash, GivesTheFoldedHashAndItsBuckets) {
    const hash_case_t cases[] = {
        {"abc", 3, 0x000190A3, 15, 390},
        {"abc", 2, 0x00000C82, 9, 740},   // only the first two bytes: the hash of "ab"
        {"abc", 10, 0x000190A3, 15, 390}, // the NUL ends the name
        {"abcdefgh", 8, 0x0C772508, 21, 266},
        {"\xE9", 1, 0xFFFFFFE9, 12, 887}, // a lone byte keeps its sign-extended top bits
    };
    for (const hash_case_t& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " len " + std::to_string(c.len));
        const uint32_t hash = ltx_hash(c.text, c.len);
        EXPECT_EQ(hash, c.hash);
        EXPECT_EQ(hash % LTX_LINE_BUCKETS, c.line_bucket);
        EXPECT_EQ(hash % LTX_SECT_BUCKETS, c.sect_bucket);
    }
}

TEST_F(LtxStore, PutsLinesAndSectionsAtTheEndOfTheirBucketsChain) {
    // "hit" and "hit>>" share line bucket 15; "aaa" and "bgp" share section bucket 356.
    ltx_sect_t* aaa = insert("aaa", {{"hit", "1"}, {"hit>>", "2"}});
    ltx_sect_t* bgp = insert("bgp");
    EXPECT_EQ(aaa->line_buckets[15], ltx_find_line(aaa, "hit"));
    EXPECT_EQ(aaa->line_buckets[15]->next, ltx_find_line(aaa, "hit>>"));
    EXPECT_EQ(data.sect_buckets[356], aaa);
    EXPECT_EQ(aaa->next, bgp);
    EXPECT_EQ(ltx_find_sect(&data, "bgp"), bgp);
    EXPECT_EQ(ltx_find_sect(&data, "bg"), nullptr);
}

TEST_F(LtxStore, LookupsMatchWholeNamesOnly) {
    // "hit", "hit>" and "hit>>" share line bucket 15, so each lookup walks one chain.
    struct lookup_case_t {
        std::initializer_list<const char*> held;
        const char* name;
        int32_t len;
        const char* found; // name of the line found, or null
    };
    const lookup_case_t cases[] = {
        {{"hit>"}, "hit", 3, nullptr},   // a proper prefix of a held name
        {{"hit>"}, "hit>>", 5, nullptr}, // a longer name that begins with a held name
        {{"hit>"}, "hit>", 4, "hit>"},
        {{"hit", "hit>>"}, "hit>", 4, nullptr},
        {{"hit", "hit>>"}, "hit>>", 5, "hit>>"},
        {{"hit", "hit>>"}, "hit>>", 3, "hit"}, // a name inside a longer text
        {{"abc"}, "ab", 2, nullptr},
        {{"abc"}, "abcd", 4, nullptr},
        {{"Abc"}, "abc", 3, nullptr}, // case matters
    };
    for (const lookup_case_t& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " len " + std::to_string(c.len));
        ltx_sect_t* sect = ltx_create_sect("s");
        for (const char* name : c.held)
            put(sect, name, "1");
        ltx_line_t* line = *ltx_find_line_ex(sect, c.name, c.len);
        if (c.found) {
            ASSERT_NE(line, nullptr);
            EXPECT_STREQ(line->name, c.found);
        } else {
            EXPECT_EQ(line, nullptr);
        }
        if (c.len == static_cast<int32_t>(std::strlen(c.name))) {
            EXPECT_EQ(ltx_find_line(sect, c.name), line);
        }
        ltx_destroy_sect(sect);
    }
}

TEST_F(LtxStore, SectionLookupsOfAGivenLengthMatchWholeNamesOnly) {
    // Sections made from the first bytes of a longer text, and found by the first bytes
    // of another: only a name of exactly those bytes is found.
    struct lookup_case_t {
        const char* held_text;
        size_t held_len;
        const char* name;
        size_t len;
        bool found;
    };
    const lookup_case_t cases[] = {
        {"ammo]:base", 4, "ammo, base", 4, true},
        {"ammo]:base", 4, "amm", 3, false},         // a proper prefix of the held name
        {"ammo]:base", 4, "ammo_x", 6, false},      // a longer name that begins with it
        {"ammo_x]", 6, "ammo_x", 4, false},         // the held name begins with the one sought
        {"Ammo]", 4, "ammo", 4, false},             // case matters
        {"ammo", 4, "", 0, false},
    };
    for (const lookup_case_t& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.len) + " in " + std::string(c.held_text, c.held_len));
        ltx_data_t db;
        ltx_init_data(&db);
        ltx_sect_t* sect = ltx_create_sect_ex(c.held_text, c.held_len);
        EXPECT_EQ(std::string(sect->name), std::string(c.held_text, c.held_len));
        ASSERT_EQ(ltx_insert_sect(&db, sect), 0);
        EXPECT_EQ(ltx_find_sect_ex(&db, c.name, c.len), c.found ? sect : nullptr);
        EXPECT_EQ(ltx_find_sect(&db, sect->name), sect);
        ltx_complete_data(&db);
        ltx_clear_data(&db);
    }
}

TEST_F(LtxStore, SectionLookupsOfLongerNamesReadNoHeldNamePastItsEnd) {
    // Many short names in the index, and longer names sought that begin with the same
    // byte: the probes meet held names whose slot marks match the sought name's, and a
    // comparison must stop at the held name's end (AddressSanitizer reports a read past
    // the block that holds it).
    ltx_data_t db;
    ltx_init_data(&db);
    std::vector<ltx_sect_t*> held;
    for (int i = 0; i < 1500; ++i) {
        std::string name(1, 'x');
        name += std::to_string(i);
        held.push_back(ltx_create_sect_ex(name.data(), name.size()));
        ASSERT_EQ(ltx_insert_sect(&db, held.back()), 0);
    }
    for (int i = 0; i < 1500; ++i) {
        std::string sought(1, 'x');
        sought.append(std::to_string(i)).append(200, 'y');
        EXPECT_EQ(ltx_find_sect_ex(&db, sought.data(), sought.size()), nullptr) << i;
        EXPECT_EQ(ltx_find_sect_ex(&db, sought.data(), sought.size() - 200), held[i]) << i;
    }
    ltx_complete_data(&db);
    ltx_clear_data(&db);
}

// The link a walk of the line's bucket chain gives: the one that holds the line of that
// name, or the empty link at the chain's end.
ltx_line_t** walked_link(ltx_sect_t* sect, const std::string& name) {
    const auto len = static_cast<int32_t>(name.size());
    ltx_line_t** link = &sect->line_buckets[ltx_hash(name.c_str(), len) % LTX_LINE_BUCKETS];
    while (*link && std::string((*link)->name, (*link)->name_len) != name) link = &(*link)->next;
    return link;
}

TEST_F(LtxStore, LargeSectionsAndDatabasesGiveTheLinksAndChainsOfAWalk) {
    // Past LTX_INDEX_LINES lines a section looks names up in its index; every link must
    // still be the one a walk of the chain gives, found or empty, and the chains must hold
    // the lines in the order they came.
    ltx_sect_t* big = ltx_create_sect("big");
    for (int i = 0; i < 500; ++i) {
        const std::string name = "k" + std::to_string(i);
        if (i % 7 == 0) put(big, (name + "_x").c_str(), "0");
        EXPECT_EQ(ltx_find_line_ex(big, name.c_str(), static_cast<int32_t>(name.size())), walked_link(big, name));
        put(big, name.c_str(), "1");
        put(big, name.c_str(), "2"); // an override keeps its place
    }
    EXPECT_EQ(big->line_count, 500 + 72);
    for (int i = 0; i < 520; ++i) {
        const std::string name = "k" + std::to_string(i);
        ltx_line_t** link = ltx_find_line_ex(big, name.c_str(), static_cast<int32_t>(name.size()));
        EXPECT_EQ(link, walked_link(big, name)) << name;
        EXPECT_EQ(ltx_find_line(big, name.c_str()), *link) << name;
        EXPECT_EQ(*link != nullptr, i < 500) << name;
    }
    for (ltx_line_t* head : big->line_buckets)
        for (ltx_line_t* line = head; line && line->next; line = line->next) {
            EXPECT_LT(line->order, line->next->order);
        }
    ASSERT_EQ(ltx_insert_sect(&data, big), 0);
    // A child inheriting the large section gets its own index with the same links.
    ltx_sect_t* child = ltx_create_sect("child");
    ltx_inherit_lines(child, big);
    EXPECT_EQ(child->line_count, big->line_count);
    EXPECT_EQ(put(child, "k3", "own")->order, ltx_find_line(big, "k3")->order);
    EXPECT_STREQ(ltx_find_line(child, "k3")->value, "own");
    EXPECT_EQ(ltx_find_line_ex(child, "k499", 4), walked_link(child, "k499"));
    EXPECT_EQ(ltx_insert_sect(&data, child), 0);

    // Thousands of sections: chains in insertion order, duplicates refused, all found.
    for (int i = 0; i < 5000; ++i) insert(("s" + std::to_string(i)).c_str());
    for (int i = 0; i < 5000; i += 250) {
        const std::string name = "s" + std::to_string(i);
        ltx_sect_t* dup = ltx_create_sect(name.c_str());
        EXPECT_EQ(ltx_insert_sect(&data, dup), 1) << name;
        ltx_destroy_sect(dup);
        ltx_sect_t* found = ltx_find_sect(&data, name.c_str());
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->name, name);
        EXPECT_EQ(ltx_find_sect(&data, (name + "x").c_str()), nullptr) << name;
    }
    uint32_t chained = 0;
    for (ltx_sect_t* head : data.sect_buckets)
        for (ltx_sect_t* sect = head; sect; sect = sect->next, ++chained) {
            if (sect->next) {
                EXPECT_LT(sect->order, sect->next->order);
            }
        }
    EXPECT_EQ(chained, data.sect_count);
    EXPECT_EQ(data.sect_count, 5002u);
}

TEST_F(LtxStore, OrdersSectionsPastTheLastOrderNumberByInsertion) {
    std::vector<ltx_sect_t*> expected;
    for (int i = 0; i < 70000; ++i)
        expected.push_back(insert(("s" + std::to_string(i)).c_str()));
    ltx_complete_data(&data);
    ASSERT_EQ(data.sect_count, 70000u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), data.ordered_sects));
    EXPECT_EQ(expected[65535]->order, 0); // the 16-bit order wraps; the sequence does not
    EXPECT_EQ(expected[65535]->sequence, 65536u);
    EXPECT_EQ(expected[69999]->order, 70000 - 65536);
    EXPECT_EQ(expected[69999]->sequence, 70000u);
}

TEST_F(LtxStore, NumbersInheritedLinesByParentThenOwnLinesAfterThem) {
    ltx_sect_t* base = insert("base", {{"a", "1"}, {"b", "2"}});
    ltx_sect_t* extra = insert("extra", {{"b", "3"}, {"c", "4"}});
    ltx_sect_t* child = ltx_create_sect("child");
    ltx_inherit_lines(child, base);
    ltx_inherit_lines(child, extra);
    put(child, "c", "5");
    put(child, "d", "6");
    ASSERT_EQ(ltx_insert_sect(&data, child), 0);

    EXPECT_EQ(ordered(child), "a=1|b=3|c=5|d=6");
    ltx_line_t* a = ltx_find_line(child, "a");
    ltx_line_t* b = ltx_find_line(child, "b");
    ltx_line_t* c = ltx_find_line(child, "c");
    ltx_line_t* d = ltx_find_line(child, "d");
    // a shares both texts with base's a.
    EXPECT_EQ(a->inherited, 1);
    EXPECT_EQ(a->name, ltx_find_line(base, "a")->name);
    EXPECT_EQ(a->value, ltx_find_line(base, "a")->value);
    EXPECT_EQ(a->parent_line, ltx_find_line(base, "a"));
    // b keeps base's name text and takes extra's value.
    EXPECT_EQ(b->inherited, 1);
    EXPECT_EQ(b->name, ltx_find_line(base, "b")->name);
    EXPECT_EQ(b->value, ltx_find_line(extra, "b")->value);
    EXPECT_EQ(b->parent_line, ltx_find_line(extra, "b"));
    EXPECT_EQ(b->value_len, 1);
    // c was overridden by the child's own text: it owns copies now.
    EXPECT_EQ(c->inherited, 0);
    EXPECT_NE(c->name, ltx_find_line(extra, "c")->name);
    EXPECT_EQ(c->parent_line, ltx_find_line(extra, "c"));
    EXPECT_EQ(d->inherited, 0);
    EXPECT_EQ(d->parent_line, nullptr);

    EXPECT_EQ(ordered(base), "a=1|b=2");
    EXPECT_EQ(ordered(extra), "b=3|c=4");
    ASSERT_NE(child->parents, nullptr);
    EXPECT_EQ(child->parents->sect, base);
    ASSERT_NE(child->parents->next, nullptr);
    EXPECT_EQ(child->parents->next->sect, extra);
    EXPECT_EQ(child->parents->next->next, nullptr);
}

TEST_F(LtxStore, InheritingIntoAnEmptySectionGivesTheChainsOfAttachingLineByLine) {
    // Parents small and indexed, with lines of their own, inherited and overridden after
    // completion: the child's chains hold a copy of each parent line, in the parent's
    // order, with that order, as attaching the lines one by one gives.
    ltx_sect_t* grand = insert("grand", {{"g1", "1"}, {"g2", "2"}});
    for (int count : {5, 130}) {
        SCOPED_TRACE(count);
        const std::string name = "parent" + std::to_string(count);
        ltx_sect_t* parent = ltx_create_sect(name.c_str());
        ltx_inherit_lines(parent, grand);
        for (int i = 0; i < count; ++i) put(parent, ("k" + std::to_string(i)).c_str(), "v");
        ASSERT_EQ(ltx_insert_sect(&data, parent), 0);
        ltx_override_line(ltx_find_line(parent, "k1"), "late", 4);
        ltx_sect_t* child = ltx_create_sect(("child" + std::to_string(count)).c_str());
        ltx_inherit_lines(child, parent);
        std::vector<const ltx_line_t*> expected[LTX_LINE_BUCKETS];
        for (uint16_t i = 0; i < parent->line_count; ++i) {
            const ltx_line_t* p = parent->ordered_lines[i];
            expected[ltx_hash(p->name, p->name_len) % LTX_LINE_BUCKETS].push_back(p);
        }
        for (int b = 0; b < LTX_LINE_BUCKETS; ++b) {
            const ltx_line_t* line = child->line_buckets[b];
            for (const ltx_line_t* p : expected[b]) {
                ASSERT_NE(line, nullptr) << p->name;
                EXPECT_EQ(line->parent_line, p);
                EXPECT_EQ(line->order, p->order);
                EXPECT_EQ(line->name, p->name);
                EXPECT_EQ(line->value, p->value);
                EXPECT_EQ(line->inherited, 1);
                EXPECT_EQ(line->sect, child);
                EXPECT_EQ(ltx_find_line_ex(child, p->name, p->name_len), walked_link(child, p->name));
                line = line->next;
            }
            EXPECT_EQ(line, nullptr);
        }
        EXPECT_EQ(child->line_count, parent->line_count);
        EXPECT_EQ(ltx_find_line_ex(child, "none", 4), walked_link(child, "none"));
        ASSERT_EQ(ltx_insert_sect(&data, child), 0);
        EXPECT_EQ(ordered(child), ordered(parent));
    }
}

TEST_F(LtxStore, InheritingFromAParentNumberedOtherwiseAttachesItsLinesInItsOrder) {
    // Lines numbered against their attachment, last first: the chains no longer run in
    // rising order, some only after copies of other chains were made, and the child takes
    // the lines one by one in the parent's order, numbered 1, 2, ...
    for (int count : {3, 40, 130}) {
        SCOPED_TRACE(count);
        ltx_sect_t* parent = ltx_create_sect(("reversed" + std::to_string(count)).c_str());
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) names.push_back("k" + std::to_string(i));
        for (const std::string& name : names) put(parent, name.c_str(), name.c_str());
        for (ltx_line_t* head : parent->line_buckets)
            for (ltx_line_t* line = head; line; line = line->next)
                line->order = static_cast<uint16_t>(count + 1 - line->order);
        ASSERT_EQ(ltx_insert_sect(&data, parent), 0);
        ltx_sect_t* child = ltx_create_sect(("child_of_reversed" + std::to_string(count)).c_str());
        ltx_inherit_lines(child, parent);
        ASSERT_EQ(ltx_insert_sect(&data, child), 0);
        std::string expected;
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            expected += (expected.empty() ? "" : "|") + *name + "=" + *name;
        EXPECT_EQ(ordered(child), expected);
        for (const std::string& name : names) EXPECT_NE(ltx_find_line(child, name.c_str()), nullptr) << name;
    }
}

TEST_F(LtxStore, InheritingIntoASectionWithLinesFindsEachNameInItsOwnChain) {
    // Own lines first, then two parents that share names and together take the child past
    // LTX_INDEX_LINES in the middle of the second: each parent line is found or attached
    // in the chain of its name, as a lookup by name gives, before and after the index.
    std::vector<std::pair<std::string, std::string>> own, first, second;
    for (int i = 0; i < 10; ++i) own.emplace_back("own" + std::to_string(i), "o");
    for (int i = 0; i < 30; ++i) first.emplace_back("a" + std::to_string(i), "1");
    for (int i = 10; i < 30; ++i) second.emplace_back("a" + std::to_string(i), "2");
    for (int i = 0; i < 20; ++i) second.emplace_back("b" + std::to_string(i), "2");
    second.emplace_back("own3", "2");
    ltx_sect_t* parents[2] = {ltx_create_sect("first"), ltx_create_sect("second")};
    for (const auto& [name, value] : first) put(parents[0], name.c_str(), value.c_str());
    for (const auto& [name, value] : second) put(parents[1], name.c_str(), value.c_str());
    for (ltx_sect_t* parent : parents) ASSERT_EQ(ltx_insert_sect(&data, parent), 0);
    ltx_sect_t* child = ltx_create_sect("child");
    for (const auto& [name, value] : own) put(child, name.c_str(), value.c_str());
    for (ltx_sect_t* parent : parents) ltx_inherit_lines(child, parent);
    ASSERT_NE(child->line_index, nullptr);
    std::string expected;
    for (const auto& [name, value] : own) expected += (expected.empty() ? "" : "|") + name + "=o";
    for (int i = 0; i < 30; ++i) expected += "|a" + std::to_string(i) + (i < 10 ? "=1" : "=2");
    for (int i = 0; i < 20; ++i) expected += "|b" + std::to_string(i) + "=2";
    for (const auto& lines : {own, first, second})
        for (const auto& [name, value] : lines)
            EXPECT_EQ(ltx_find_line_ex(child, name.c_str(), static_cast<int32_t>(name.size())), walked_link(child, name))
                << name;
    ASSERT_EQ(ltx_insert_sect(&data, child), 0);
    EXPECT_EQ(ordered(child), expected);
}

TEST_F(LtxStore, InheritanceReachesThroughEveryLevel) {
    ltx_sect_t* grand = insert("grand", {{"g", "1"}});
    ltx_sect_t* parent = ltx_create_sect("parent");
    ltx_inherit_lines(parent, grand);
    put(parent, "p", "2");
    ASSERT_EQ(ltx_insert_sect(&data, parent), 0);
    ltx_sect_t* child = ltx_create_sect("child");
    ltx_inherit_lines(child, parent);
    ASSERT_EQ(ltx_insert_sect(&data, child), 0);

    EXPECT_EQ(ordered(child), "g=1|p=2");
    EXPECT_EQ(ltx_find_line(child, "g")->value, ltx_find_line(grand, "g")->value);
}

TEST_F(LtxStore, InheritingFromAnEmptyOrTheSameParentAddsOnlyParentEntries) {
    ltx_sect_t* empty = insert("empty");
    ltx_sect_t* base = insert("base", {{"a", "1"}});
    ltx_sect_t* child = ltx_create_sect("child");
    ltx_inherit_lines(child, empty);
    EXPECT_EQ(child->line_count, 0);
    ltx_inherit_lines(child, base);
    ltx_inherit_lines(child, base);
    ASSERT_EQ(ltx_insert_sect(&data, child), 0);

    EXPECT_EQ(ordered(child), "a=1");
    const ltx_parent_t* p = child->parents;
    for (const ltx_sect_t* expected : {empty, base, base}) {
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->sect, expected);
        p = p->next;
    }
    EXPECT_EQ(p, nullptr);
}

// The loader inherits before a section's own lines, but a library caller may not: an own
// line then keeps its value and its texts, which it alone releases.
TEST_F(LtxStore, AParentInheritedAfterAnOwnLineLeavesThatLineAsItIs) {
    ltx_sect_t* base = insert("base", {{"k", "1"}, {"j", "2"}});
    ltx_sect_t* child = ltx_create_sect("child");
    put(child, "k", "own");
    ltx_inherit_lines(child, base);
    ASSERT_EQ(ltx_insert_sect(&data, child), 0);

    EXPECT_EQ(ordered(child), "k=own|j=2");
    EXPECT_EQ(ltx_find_line(child, "k")->inherited, 0);
    EXPECT_NE(ltx_find_line(child, "k")->value, ltx_find_line(base, "k")->value);
}

TEST_F(LtxStore, OverridesReplaceTheValueInPlace) {
    struct override_case_t {
        const char* value;
        uint16_t value_len;
        const char* expected; // null: no value
    };
    const override_case_t cases[] = {
        {"3", 1, "3"},         {"345", 2, "34"},  // only value_len bytes are copied
        {"", 0, nullptr},      {"3", 0, nullptr}, // length 0 is no value
        {nullptr, 0, nullptr},
    };
    for (const override_case_t& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(null)");
        ltx_sect_t* sect = ltx_create_sect("s");
        put(sect, "x", "1");
        put(sect, "y", "2");
        ltx_line_t* x = ltx_find_line(sect, "x");
        ltx_override_line(x, c.value, c.value_len);
        EXPECT_EQ(x->order, 1);
        EXPECT_EQ(x->value_len, c.value_len);
        if (c.expected)
            EXPECT_STREQ(x->value, c.expected);
        else
            EXPECT_EQ(x->value, nullptr);
        EXPECT_EQ(sect->line_count, 2);
        ltx_destroy_sect(sect);
    }
}

TEST_F(LtxStore, RepeatedNameKeepsThePlaceOfItsFirstLine) {
    ltx_sect_t* sect = insert("s", {{"x", "1"}, {"y", "2"}, {"x", "3"}});
    EXPECT_EQ(ordered(sect), "x=3|y=2");
}

TEST_F(LtxStore, OverridingAnInheritedLineCopiesItsNameAndLeavesTheParentAlone) {
    ltx_sect_t* base = insert("base", {{"k", "1"}});
    ltx_sect_t* child = ltx_create_sect("child");
    ltx_inherit_lines(child, base);
    ltx_line_t* k = ltx_find_line(child, "k");
    ltx_override_line(k, "2", 1);
    ASSERT_EQ(ltx_insert_sect(&data, child), 0);

    EXPECT_EQ(k->inherited, 0);
    EXPECT_NE(k->name, ltx_find_line(base, "k")->name);
    EXPECT_STREQ(k->name, "k");
    EXPECT_EQ(ordered(child), "k=2");
    EXPECT_EQ(ordered(base), "k=1");
}

TEST_F(LtxStore, MadeLinesCopyOnlyTheGivenBytes) {
    ltx_line_t* line = ltx_create_line("name=value", 4, "value;x", 5);
    EXPECT_STREQ(line->name, "name");
    EXPECT_STREQ(line->value, "value");
    EXPECT_EQ(line->sect, nullptr);
    EXPECT_EQ(line->order, 0);
    EXPECT_EQ(line->inherited, 0);
    ltx_line_t* copy = ltx_create_inherited_line(line);
    EXPECT_EQ(copy->name, line->name);
    EXPECT_EQ(copy->value, line->value);
    EXPECT_EQ(copy->parent_line, line);
    EXPECT_EQ(copy->inherited, 1);
    EXPECT_EQ(copy->order, 0);
    ltx_destroy_line(copy);
    ltx_destroy_line(line);
}

TEST_F(LtxStore, RefusesADuplicateAndLeavesTheDatabaseAsItWas) {
    ltx_sect_t* first = insert("a", {{"k", "1"}});
    ltx_sect_t* other = insert("b");
    ltx_sect_t* again = ltx_create_sect("a");
    put(again, "k", "2");
    put(again, "j", "3");

    EXPECT_EQ(ltx_insert_sect(&data, again), 1);
    EXPECT_EQ(data.sect_count, 2u);
    EXPECT_EQ(ltx_find_sect(&data, "a"), first);
    EXPECT_EQ(first->next, nullptr);
    EXPECT_EQ(other->order, 2);
    EXPECT_EQ(again->order, 0);
    EXPECT_EQ(ordered(again), "k=2|j=3"); // completed although refused
    EXPECT_EQ(ordered(first), "k=1");
    ltx_destroy_sect(again); // a refused section stays its caller's
}

TEST_F(LtxStore, GlobalIsNoInsertedSection) {
    EXPECT_STREQ(data.global->name, "GLOBAL");
    EXPECT_EQ(ltx_find_sect(&data, "GLOBAL"), nullptr);
    put(data.global, "g", "1");

    ltx_sect_t* named = insert("GLOBAL", {{"k", "1"}});
    EXPECT_EQ(ltx_find_sect(&data, "GLOBAL"), named);
    EXPECT_NE(named, data.global);
    EXPECT_EQ(data.sect_count, 1u);

    ltx_complete_data(&data);
    EXPECT_EQ(data.global->order, 0);
    EXPECT_EQ(ordered(data.global), "g=1");
    EXPECT_EQ(data.ordered_sects[0], named);
}

TEST_F(LtxStore, OrdersSectionsByInsertionNotByBucket) {
    // Buckets: "ab" 740, "abcdefgh" 266, "abc" 390.
    ltx_sect_t* ab = insert("ab");
    ltx_sect_t* abcdefgh = insert("abcdefgh");
    ltx_sect_t* abc = insert("abc");
    EXPECT_EQ(ab->order, 1);
    EXPECT_EQ(abcdefgh->order, 2);
    EXPECT_EQ(abc->order, 3);
    ltx_complete_data(&data);
    EXPECT_EQ(data.ordered_sects[0], ab);
    EXPECT_EQ(data.ordered_sects[1], abcdefgh);
    EXPECT_EQ(data.ordered_sects[2], abc);
}

TEST_F(LtxStore, KeepsMissingParentsInTheOrderAddedAsCopies) {
    ltx_sect_t* sect = ltx_create_sect("s");
    EXPECT_EQ(sect->missing, nullptr);
    std::string name = "zz";
    ltx_add_missing_parent(sect, name.c_str());
    name = "yy";
    ltx_add_missing_parent(sect, name.c_str());
    ltx_add_missing_parent(sect, "zz");
    std::string names;
    for (const ltx_missing_t* m = sect->missing; m; m = m->next)
        names += std::string(m->name) + "|";
    EXPECT_EQ(names, "zz|yy|zz|");
    EXPECT_EQ(ltx_insert_sect(&data, sect), 0); // released with the database
    EXPECT_EQ(data.global->missing, nullptr);
}

TEST_F(LtxStore, SectionWithoutLinesCompletesToAnEmptyArray) {
    ltx_sect_t* sect = ltx_create_sect("empty");
    ltx_complete_sect(sect);
    ASSERT_NE(sect->ordered_lines, nullptr);
    EXPECT_EQ(sect->line_count, 0);
    ltx_destroy_sect(sect);
}

TEST_F(LtxStore, ClearReleasesChildrenInEitherBucketOrder) {
    // The parent "abc" lies in bucket 390; "abcdefgh" (266) is destroyed before it and
    // "ab" (740) after it. Under the sanitizers a read of a released text would fail.
    struct clear_case_t {
        const char* child;
    };
    for (const clear_case_t c : {clear_case_t{"abcdefgh"}, clear_case_t{"ab"}}) {
        SCOPED_TRACE(c.child);
        ltx_data_t db;
        ltx_init_data(&db);
        ltx_sect_t* parent = ltx_create_sect("abc");
        put(parent, "k", "1");
        put(parent, "j", "2");
        ASSERT_EQ(ltx_insert_sect(&db, parent), 0);
        ltx_sect_t* child = ltx_create_sect(c.child);
        ltx_inherit_lines(child, parent);
        put(child, "j", "3");
        ASSERT_EQ(ltx_insert_sect(&db, child), 0);
        ltx_complete_data(&db);
        ltx_clear_data(&db);

        ltx_data_t zero;
        std::memset(&zero, 0, sizeof zero);
        EXPECT_EQ(std::memcmp(&db, &zero, sizeof db), 0);
    }
}

TEST_F(LtxStore, LinesAttachedAfterCompletionJoinTheOrderedArray) {
    ltx_sect_t* s = insert("s", {{"k", "1"}});
    ltx_sect_t* t = ltx_create_sect("t");
    ltx_inherit_lines(t, s);
    ASSERT_EQ(ltx_insert_sect(&data, t), 0);

    // Late lines: a new one, and an override of the value t shares.
    put(s, "m", "2");
    put(s, "k", "3");
    EXPECT_EQ(ordered(s), "k=3|m=2");
    EXPECT_EQ(ordered(t), "k=1");

    ltx_sect_t* u = ltx_create_sect("u");
    ltx_inherit_lines(u, s);
    ASSERT_EQ(ltx_insert_sect(&data, u), 0);
    EXPECT_EQ(ordered(u), "k=3|m=2");
}

} // namespace
