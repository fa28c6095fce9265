// The generator of the benchmarks' LTX trees; see corpus.h. Everything is drawn from one
// seeded sequence in a fixed order and numbers are formatted from integers, so the bytes
// depend on nothing but the size.
#include "corpus.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// splitmix64: the same sequence on every platform and compiler.
struct rng_t {
    uint64_t state;

    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // lo to hi, both included
    int range(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
    }
    bool chance(int percent) { return range(0, 99) < percent; }
    template <typename T, size_t N> const T& pick(const T (&items)[N]) { return items[next() % N]; }
};

// What a section is for, which decides its lines, its class and its parents.
enum kind_t { AMMO_CLASS, AMMO_PLAIN, ITEM, SCENE, MIXIN, KIND_COUNT };

enum value_type_t { NUMBER, DECIMAL, NAME, PATH, LIST, FLAG, CONDLIST, COLOR, BOOLEAN };

struct key_def_t {
    const char* name;
    value_type_t type;
};

// One of the eight scaled keys with its range in thousandths and its usual decimals.
struct ammo_key_t {
    const char* name;
    int lo, hi, decimals;
};

// A section that later ones may name as a parent.
struct parent_t {
    std::string name;
    int depth;  // longest chain of parents above it; 0 when it has none
    int family; // for items: the index into ITEM_FAMILIES
    int kind;   // a kind_t
};

const char* const WORDS[] = {
    "alder",   "amber",   "anvil",  "ash",    "badger",  "basalt",  "birch",   "blade",  "bog",
    "boulder", "bramble", "brook",  "canyon", "cedar",   "cinder",  "cliff",   "cobalt", "copper",
    "crane",   "crow",    "delta",  "dune",   "dusk",    "ember",   "falcon",  "fern",   "flint",
    "forge",   "frost",   "garnet", "glade",  "granite", "gravel",  "harbor",  "hawk",   "hazel",
    "heron",   "hollow",  "iron",   "ivy",    "jade",    "juniper", "kestrel", "lark",   "ledge",
    "lichen",  "linden",  "lynx",   "maple",  "marsh",   "meadow",  "mesa",    "mist",   "moss",
    "nettle",  "north",   "oak",    "onyx",   "otter",   "owl",     "pebble",  "pine",   "plain",
    "quarry",  "quartz",  "raven",  "reed",   "ridge",   "river",   "rowan",   "rust",   "sage",
    "sand",    "shale",   "slate",  "sorrel", "spruce",  "stone",   "storm",   "swamp",  "thistle",
    "thorn",   "tundra",  "umber",  "vale",   "willow",  "wolf",    "yarrow",
};

const ammo_key_t AMMO_KEYS[] = {
    {"inv_weight", 5, 60, 3},    {"k_dist", 800, 1600, 2},
    {"k_disp", 500, 4000, 2},    {"k_hit", 400, 2500, 2},
    {"k_impulse", 500, 3000, 2}, {"k_pierce", 500, 2000, 2},
    {"impair", 1000, 1600, 2},   {"fire_wound_immunity", 500, 1500, 2},
};

const key_def_t ITEM_KEYS[] = {
    {"title", NAME},        {"description", NAME},    {"model", PATH},
    {"icon_x", NUMBER},     {"icon_y", NUMBER},       {"icon_w", NUMBER},
    {"icon_h", NUMBER},     {"price", NUMBER},        {"inv_weight", DECIMAL},
    {"slot", NUMBER},       {"sound_pick", PATH},     {"sound_drop", PATH},
    {"condition", DECIMAL}, {"upgrades", LIST},       {"tags", LIST},
    {"radius", DECIMAL},    {"power", DECIMAL},       {"speed", DECIMAL},
    {"script", NAME},       {"effect", NAME},         {"texture", PATH},
    {"material", NAME},     {"hud_model", PATH},      {"anim_idle", NAME},
    {"anim_use", NAME},     {"light_color", COLOR},   {"light_range", DECIMAL},
    {"max_count", NUMBER},  {"drop_chance", DECIMAL}, {"rank", NUMBER},
    {"faction", NAME},      {"hint", NAME},           {"quest_item", BOOLEAN},
    {"can_trade", BOOLEAN}, {"spawn_list", LIST},     {"hidden", FLAG},
};

const key_def_t AMMO_EXTRA_KEYS[] = {
    {"title", NAME},          {"description", NAME},  {"model", PATH},      {"icon_x", NUMBER},
    {"icon_y", NUMBER},       {"price", NUMBER},      {"box_size", NUMBER}, {"tracer", BOOLEAN},
    {"bullet_speed", NUMBER}, {"buck_count", NUMBER}, {"drag", DECIMAL},    {"sound_hit", PATH},
};

const key_def_t SCENE_KEYS[] = {
    {"on_event", CONDLIST}, {"on_signal", CONDLIST},  {"on_timer", CONDLIST}, {"route", NAME},
    {"view_point", NAME},  {"on_alarm", CONDLIST},    {"greeting", NAME},     {"danger", NAME},
    {"radius", DECIMAL},   {"delay", NUMBER},           {"anim", NAME},         {"sound", PATH},
    {"members", LIST},     {"active", BOOLEAN},         {"no_talk", FLAG},
};

const key_def_t MIXIN_KEYS[] = {
    {"sound_pick", PATH},      {"sound_drop", PATH},   {"sound_use", PATH},      {"effect", NAME},
    {"effect_scale", DECIMAL}, {"light_color", COLOR}, {"light_range", DECIMAL},
};

struct family_t {
    const char* prefix;
    const char* class_name;
};
const family_t ITEM_FAMILIES[] = {
    {"gun", "WEAPON"}, {"outfit", "OUTFIT"}, {"device", "DEVICE"}, {"food", "FOOD"},
    {"med", "MEDKIT"}, {"gem", "GEM"},  {"tool", "TOOL"},
};
constexpr int FAMILY_COUNT = static_cast<int>(std::size(ITEM_FAMILIES));

const char* const AMMO_VARIANTS[] = {"fmj",  "ap",     "hp",    "sp",       "buck",
                                     "slug", "tracer", "match", "subsonic", "incendiary"};
const char* const SCENE_PREFIXES[] = {"scene", "patrol", "sentry", "guard", "dialog", "task"};
const char* const PATH_ROOTS[] = {"models", "sounds", "textures", "effects"};
const char* const COMMENT_MARKERS[] = {"; ", ";", "// ", "-- "};

constexpr int BASE_PERCENT = 8;             // share of the tree in the base files
constexpr uint64_t BASE_PART = 96 << 10;    // size of one base file
constexpr uint64_t ROOT_SECTIONS = 4 << 10; // bytes of the root file with its own sections
constexpr size_t VARIANT_POOL = 32;         // earlier sections of a file that later ones reuse

// The generator's state for one tree.
struct gen_t {
    rng_t rng{0x4C54585F42454E43ull};
    uint64_t next_id = 1;
    uint64_t sect_count = 0;
    std::vector<parent_t> bases[KIND_COUNT];
    std::vector<parent_t> recent[KIND_COUNT]; // this file's sections, for variants
};

std::string number(int n) {
    return std::to_string(n);
}

// `units` in steps of 10^-decimals as text: fixed(1205, 2) -> "12.05".
std::string fixed(int units, int decimals) {
    int scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    std::string frac = std::to_string(units % scale);
    frac.insert(0, static_cast<size_t>(decimals) - frac.size(), '0');
    return std::to_string(units / scale) + (decimals ? "." + frac : "");
}

std::string word(gen_t& g) {
    return g.rng.pick(WORDS);
}

std::string words(gen_t& g, int lo, int hi) {
    std::string text = word(g);
    for (int n = g.rng.range(lo, hi); n > 1; --n) {
        text += ' ';
        text += word(g);
    }
    return text;
}

std::string decimal(gen_t& g) {
    const int decimals = g.rng.range(1, 3);
    return fixed(g.rng.range(0, 5000) / (decimals == 3 ? 1 : decimals == 2 ? 10 : 100), decimals);
}

std::string list(gen_t& g) {
    std::string text;
    const char* sep = g.rng.chance(70) ? ", " : ",";
    for (int n = g.rng.range(2, 24); n > 0; --n) {
        if (!text.empty())
            text += sep;
        text += word(g) + "_" + number(g.rng.range(1, 999));
    }
    return text;
}

std::string condlist(gen_t& g) {
    std::string text;
    for (int n = g.rng.range(0, 3); n > 0; --n) {
        text += "{+" + word(g) + "_" + number(g.rng.range(1, 99));
        if (g.rng.chance(40))
            text += " -" + word(g) + "_done";
        text += "} " + word(g) + "_" + number(g.rng.range(1, 500)) + ", ";
    }
    return text + (g.rng.chance(50) ? "nil" : word(g) + "_idle");
}

std::string value_of(gen_t& g, value_type_t type) {
    rng_t& r = g.rng;
    switch (type) {
    case NUMBER:
        return number(r.chance(60) ? r.range(0, 50) : r.range(100, 20000));
    case DECIMAL:
        return decimal(g);
    case NAME:
        return "txt_" + word(g) + "_" + word(g) + (r.chance(50) ? "_" + number(r.range(1, 99)) : "");
    case PATH:
        return std::string(r.pick(PATH_ROOTS)) + "\\" + word(g) + "\\" + word(g) + "_" +
               number(r.range(1, 40));
    case LIST:
        return list(g);
    case FLAG:
        return "";
    case CONDLIST:
        return condlist(g);
    case COLOR:
        return fixed(r.range(0, 100), 2) + "," + fixed(r.range(0, 100), 2) + "," +
               fixed(r.range(0, 100), 2);
    case BOOLEAN:
        return r.chance(50) ? "true" : "false";
    }
    return "";
}

void put_comment(gen_t& g, std::string& out) {
    if (g.rng.chance(15))
        out += '\t';
    out += std::string(g.rng.pick(COMMENT_MARKERS)) + words(g, 1, 12) + "\n";
}

// One name/value line in one of the layouts real files mix; a flag line has no "=".
void put_line(gen_t& g, std::string& out, const std::string& name, const std::string& value,
              bool flag) {
    rng_t& r = g.rng;
    const int indent = r.range(0, 99);
    if (indent < 6)
        out += '\t';
    else if (indent < 9)
        out += "    ";
    out += name;
    if (!flag) {
        const int layout = r.range(0, 99);
        if (layout < 30 && name.size() < 20)
            out += std::string(20 - name.size(), ' ') + "= ";
        else if (layout < 45)
            out += "=";
        else
            out += " = ";
        out += value;
    }
    if (r.chance(10))
        out += std::string(static_cast<size_t>(r.range(1, 8)), ' ') + r.pick(COMMENT_MARKERS) +
               words(g, 1, 8);
    out += '\n';
    if (r.chance(6))
        put_comment(g, out);
    if (r.chance(3))
        out += r.chance(50) ? "\n" : "  \n";
}

// The first `count` keys of a random order of the table, from the `from`-th on; the same
// `order` serves several calls that split one set of distinct keys.
template <size_t N>
void put_keys(gen_t& g, std::string& out, const key_def_t (&keys)[N],
              const std::vector<size_t>& order, size_t from, size_t count) {
    for (size_t i = from; i < std::min(from + count, order.size()); ++i) {
        const key_def_t& key = keys[order[i]];
        put_line(g, out, key.name, value_of(g, key.type), key.type == FLAG);
    }
}

template <size_t N> std::vector<size_t> shuffled(gen_t& g, const key_def_t (&)[N]) {
    std::vector<size_t> order(N);
    for (size_t i = 0; i < N; ++i)
        order[i] = i;
    for (size_t i = 0; i + 1 < N; ++i)
        std::swap(order[i], order[i + g.rng.next() % (N - i)]);
    return order;
}

// `count` distinct keys of the table in a random order.
template <size_t N>
void put_keys(gen_t& g, std::string& out, const key_def_t (&keys)[N], int count) {
    put_keys(g, out, keys, shuffled(g, keys), 0, static_cast<size_t>(count));
}

std::string ammo_value(gen_t& g, const ammo_key_t& key) {
    int scale = 1;
    for (int i = key.decimals; i < 3; ++i)
        scale *= 10;
    return fixed(g.rng.range(key.lo, key.hi) / scale, key.decimals);
}

// "old_k_hit       = 1.2000", as an earlier run of the tool leaves it.
std::string base_line(gen_t& g, const ammo_key_t& key) {
    std::string name = std::string("old_") + key.name;
    if (name.size() < 15)
        name.resize(15, ' ');
    return name + " = " + fixed(g.rng.range(key.lo, key.hi) * 10, 4) + "\n";
}

// The eight keys, mostly in table order, some with the base lines of an earlier run, now
// and then one commented out beside its line.
void put_ammo_keys(gen_t& g, std::string& out, int count) {
    int index[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    if (g.rng.chance(25))
        for (int i = 0; i < 8; ++i)
            std::swap(index[i], index[i + g.rng.range(0, 7 - i)]);
    const bool rerun = g.rng.chance(12);
    for (int i = 0; i < count; ++i) {
        const ammo_key_t& key = AMMO_KEYS[index[i]];
        if (g.rng.chance(3)) { // commented out, the way modders keep an old value
            out += ';';
            out += key.name;
            out += " = " + ammo_value(g, key) + "\n";
        }
        put_line(g, out, key.name, ammo_value(g, key), false);
        if (rerun && g.rng.chance(40))
            out += base_line(g, key);
    }
}

void put_ammo_body(gen_t& g, std::string& out, int own_keys, bool own_class) {
    if (own_class)
        put_line(g, out, "class", "AMMO", false);
    const std::vector<size_t> order = shuffled(g, AMMO_EXTRA_KEYS);
    const auto extras = static_cast<size_t>(g.rng.range(3, 10));
    const auto before = static_cast<size_t>(g.rng.range(0, static_cast<int>(extras)));
    put_keys(g, out, AMMO_EXTRA_KEYS, order, 0, before);
    put_ammo_keys(g, out, own_keys);
    put_keys(g, out, AMMO_EXTRA_KEYS, order, before, extras - before);
}

// The lines of a section of `kind`. `has_parent`: a parent of its own kind gives it its
// class; `base`: it is a base section, whose children override some of its lines.
void put_body(gen_t& g, std::string& out, kind_t kind, bool has_parent, int family, bool base) {
    rng_t& r = g.rng;
    switch (kind) {
    case AMMO_CLASS:
    case AMMO_PLAIN:
        put_ammo_body(g, out, base && has_parent ? r.range(2, 4) : 8,
                      kind == AMMO_CLASS && !has_parent);
        break;
    case ITEM:
        if (!has_parent || r.chance(8))
            put_line(g, out, "class", ITEM_FAMILIES[family].class_name, false);
        put_keys(g, out, ITEM_KEYS, base && !has_parent ? r.range(12, 30) : r.range(3, 20));
        break;
    case SCENE:
        put_keys(g, out, SCENE_KEYS, r.range(3, 12));
        break;
    case MIXIN:
        put_keys(g, out, MIXIN_KEYS, r.range(3, 6));
        break;
    case KIND_COUNT:
        break;
    }
}

std::string section_name(gen_t& g, kind_t kind, int family, bool base) {
    const std::string id = number(static_cast<int>(g.next_id++));
    rng_t& r = g.rng;
    switch (kind) {
    case AMMO_CLASS:
    case AMMO_PLAIN:
        if (base)
            return "ammo_base_" + word(g) + "_" + id;
        return "ammo_" + number(r.range(4, 15)) + "x" + number(r.range(18, 80)) + "_" +
               r.pick(AMMO_VARIANTS) + "_" + id;
    case ITEM:
        return std::string(ITEM_FAMILIES[family].prefix) + (base ? "_base_" : "_") + word(g) + "_" +
               id;
    case SCENE:
        return std::string(r.pick(SCENE_PREFIXES)) + (base ? "_base_" : "_") + word(g) + "_" + id;
    case MIXIN:
    case KIND_COUNT:
        break;
    }
    return "set_" + word(g) + "_" + id;
}

// Writes one section and returns it as a possible parent.
parent_t put_section(gen_t& g, std::string& out, kind_t kind, int family,
                     const std::vector<const parent_t*>& parents, bool base) {
    parent_t made{section_name(g, kind, family, base), 0, family, kind};
    bool has_main = false; // a parent of its own kind, which gives it its class
    out += "[" + made.name + "]";
    for (size_t i = 0; i < parents.size(); ++i) {
        out += i == 0 ? ":" : g.rng.chance(75) ? "," : " ,";
        out += parents[i]->name;
        made.depth = std::max(made.depth, parents[i]->depth + 1);
        has_main = has_main || parents[i]->kind != MIXIN;
    }
    if (g.rng.chance(5))
        out += " ; " + words(g, 1, 6);
    out += '\n';
    put_body(g, out, kind, has_main, family, base);
    const int gap = g.rng.range(0, 99);
    if (gap < 85)
        out += "\n";
    else if (gap < 90)
        out += "\n\n";
    ++g.sect_count;
    return made;
}

// A base of `kind` at a level whose parents exist: chains grow to 4 deep (levels 0-3).
void put_base(gen_t& g, std::string& out, kind_t kind, int max_level) {
    std::vector<parent_t>& pool = g.bases[kind];
    int level = max_level > 0 && g.rng.range(0, 99) >= 30 ? g.rng.range(1, max_level) : 0;
    if (pool.size() < 3)
        level = 0;
    std::vector<const parent_t*> candidates;
    for (const parent_t& p : pool)
        if (p.depth == level - 1)
            candidates.push_back(&p);
    if (candidates.empty())
        level = 0;
    std::vector<const parent_t*> parents;
    int family = g.rng.range(0, FAMILY_COUNT - 1);
    if (level > 0) {
        parents.push_back(candidates[g.rng.next() % candidates.size()]);
        family = parents[0]->family;
    }
    parent_t made = put_section(g, out, kind, family, parents, true);
    pool.push_back(std::move(made));
}

const parent_t* pick_from(gen_t& g, const std::vector<parent_t>& pool, int max_depth) {
    for (int tries = 0; tries < 8 && !pool.empty(); ++tries) {
        const parent_t& p = pool[g.rng.next() % pool.size()];
        if (p.depth <= max_depth)
            return &p;
    }
    return nullptr;
}

// The parents of a bulk section: none, a base or an earlier section of the file of the
// same kind, and now and then more of them in a list. Chains stay at most 5 deep.
std::vector<const parent_t*> bulk_parents(gen_t& g, kind_t kind) {
    static const int none_percent[KIND_COUNT] = {10, 40, 10, 40, 0};
    static const int variant_percent[KIND_COUNT] = {35, 30, 30, 20, 0};
    std::vector<const parent_t*> parents;
    rng_t& r = g.rng;
    const int roll = r.range(0, 99);
    if (roll >= none_percent[kind]) {
        const parent_t* main = roll < none_percent[kind] + variant_percent[kind]
                                   ? pick_from(g, g.recent[kind], 4)
                                   : nullptr;
        if (!main)
            main = pick_from(g, g.bases[kind], 4);
        if (main)
            parents.push_back(main);
        if (main && r.chance(5))
            if (const parent_t* second = pick_from(g, g.bases[kind], 4))
                parents.push_back(second);
    }
    if (r.chance(parents.empty() ? 5 : 12)) {
        std::vector<const parent_t*> mixins;
        for (int n = r.range(1, 2); n > 0; --n)
            if (const parent_t* mixin = pick_from(g, g.bases[MIXIN], 0))
                mixins.push_back(mixin);
        parents.insert(r.chance(30) ? parents.begin() : parents.end(), mixins.begin(),
                       mixins.end());
    }
    return parents;
}

// A bulk section: a tenth ammunition, half of it classed and half classless; scenes; items.
void put_bulk(gen_t& g, std::string& out) {
    const int roll = g.rng.range(0, 99);
    const kind_t kind = roll < 5 ? AMMO_CLASS : roll < 10 ? AMMO_PLAIN : roll < 25 ? SCENE : ITEM;
    const std::vector<const parent_t*> parents = bulk_parents(g, kind);
    int family = g.rng.range(0, FAMILY_COUNT - 1);
    for (const parent_t* p : parents)
        if (p->kind != MIXIN) {
            family = p->family;
            break;
        }
    parent_t made = put_section(g, out, kind, family, parents, false);
    std::vector<parent_t>& pool = g.recent[kind];
    if (pool.size() == VARIANT_POOL)
        pool.erase(pool.begin());
    pool.push_back(std::move(made));
}

void put_file_comment(gen_t& g, std::string& out, const std::string& path) {
    out += "; " + path + " - " + words(g, 3, 9) + "\n";
    for (int n = g.rng.range(0, 3); n > 0; --n)
        put_comment(g, out);
    out += "\n";
}

// A file being written: its path relative to the tree and its text with "\n" line ends.
struct file_t {
    std::string path;
    std::string text;
    bool crlf = false;
    bool last_line_open = false; // the last line ends without a line end
};

// Writes the file with its line ends; a named file joins the command line.
bool write_file(const std::string& dir, const file_t& file, bool named, corpus_t* corpus) {
    std::string bytes;
    bytes.reserve(file.text.size() * 105 / 100);
    for (char c : file.text) {
        if (c == '\n' && file.crlf)
            bytes += '\r';
        bytes += c;
    }
    if (file.last_line_open)
        while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r'))
            bytes.pop_back();
    const std::filesystem::path path = std::filesystem::path(dir) / file.path;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "gen_corpus: cannot write %s\n", path.string().c_str());
        return false;
    }
    corpus->total_bytes += bytes.size();
    ++corpus->file_count;
    if (named) {
        corpus->named.push_back(file.path);
        corpus->named_bytes += bytes.size();
    }
    return true;
}

struct category_t {
    const char* name;
    int percent;     // of the base files' bytes
    kind_t kinds[2]; // the kinds of its bases, drawn 2:1
    int max_level;
};
const category_t CATEGORIES[] = {
    {"common", 8, {MIXIN, MIXIN}, 0},
    {"ammo", 12, {AMMO_CLASS, AMMO_PLAIN}, 3},
    {"items", 60, {ITEM, ITEM}, 3},
    {"scenes", 20, {SCENE, SCENE}, 2},
};
// How the root names each index: a capitalised name shows the case-blind lookup.
const char* const ROOT_INCLUDES[] = {"Common\\Common.ltx", "ammo/ammo.ltx", "items\\items.ltx",
                                     "scenes/scenes.ltx"};

// A category's base files and their index; returns false when a file fails.
bool write_category(gen_t& g, const std::string& dir, const category_t& cat, uint64_t budget,
                    corpus_t* corpus) {
    const std::string folder = std::string("configs/") + cat.name + "/";
    file_t index{folder + cat.name + ".ltx", "", false, false};
    put_file_comment(g, index.text, index.path);
    const uint64_t parts = std::max<uint64_t>(1, (budget + BASE_PART - 1) / BASE_PART);
    for (uint64_t i = 0; i < parts; ++i) {
        const std::string part =
            std::string(cat.name) + (i < 10 ? "_0" : "_") + std::to_string(i) + ".ltx";
        file_t file{folder + "base/" + part, "", i == 0 && cat.kinds[0] == AMMO_CLASS, false};
        file.crlf = file.crlf || g.rng.chance(20);
        index.text += std::string("#include \"base") + (i % 2 ? "/" : "\\") + part + "\"\n";
        put_file_comment(g, file.text, file.path);
        while (file.text.size() < budget / parts)
            put_base(g, file.text, cat.kinds[g.rng.range(0, 2) / 2], cat.max_level);
        if (!write_file(dir, file, false, corpus))
            return false;
    }
    return write_file(dir, index, false, corpus);
}

bool write_config(const std::string& dir, corpus_t* corpus) {
    file_t config{"ammo_adjust.ltx",
                  "; ammo_adjust.ltx - the factors for the generated benchmark tree\n\n"
                  "[setting_multipliers]\n"
                  "inv_weight          = 1\n"
                  "k_dist              = 1.1\n"
                  "k_disp              = 0.9\n"
                  "k_hit               = 1.25    ; damage\n"
                  "k_impulse           = 1.5\n"
                  "k_pierce            = 1.05\n"
                  "impair              = 1\n"
                  "fire_wound_immunity = 0.95\n",
                  false, false};
    ++corpus->sect_count;
    return write_file(dir, config, false, corpus);
}

// The root: lines for GLOBAL, the category indexes, then a few sections of its own.
bool write_root(gen_t& g, const std::string& dir, corpus_t* corpus) {
    file_t root{"configs/root.ltx", "", false, false};
    put_file_comment(g, root.text, root.path);
    root.text += "tree_version = 7\nbuild        = 4521 ; bumped by the packer\n\n";
    for (const char* include : ROOT_INCLUDES)
        root.text += std::string("#include \"") + include + "\"\n";
    root.text += "\n";
    while (root.text.size() < ROOT_SECTIONS)
        put_bulk(g, root.text);
    for (std::vector<parent_t>& pool : g.recent)
        pool.clear();
    return write_file(dir, root, true, corpus);
}

const char* const AREAS[] = {"loadouts", "creatures", "scenes", "traders", "stashes", "zones"};

// One bulk file of up to `size` bytes, number `n` of the tree.
bool write_bulk(gen_t& g, const std::string& dir, uint64_t n, uint64_t size, corpus_t* corpus) {
    const char* area = AREAS[n % std::size(AREAS)];
    char name[32];
    std::snprintf(name, sizeof name, "_%04u.ltx", static_cast<unsigned>(n));
    file_t file{std::string("configs/gameplay/") + area + "/" + area + name, "",
                n == 1 || g.rng.chance(20), g.rng.chance(10)};
    put_file_comment(g, file.text, file.path);
    do
        put_bulk(g, file.text);
    while (file.text.size() < size);
    for (std::vector<parent_t>& pool : g.recent)
        pool.clear();
    return write_file(dir, file, true, corpus);
}

bool write_list(const std::string& dir, const corpus_t& corpus) {
    std::ofstream out(std::filesystem::path(dir) / "files.txt", std::ios::binary);
    for (const std::string& path : corpus.named)
        out << path << '\n';
    out.close();
    if (!out)
        std::fprintf(stderr, "gen_corpus: cannot write %s/files.txt\n", dir.c_str());
    return static_cast<bool>(out);
}

} // namespace

bool corpus_write(const std::string& dir, uint64_t size, corpus_t* corpus) {
    *corpus = corpus_t{};
    gen_t g;
    if (!write_config(dir, corpus))
        return false;
    const uint64_t base = std::max<uint64_t>(size / 100 * BASE_PERCENT, 16 << 10);
    for (const category_t& cat : CATEGORIES)
        if (!write_category(g, dir, cat, base / 100 * static_cast<uint64_t>(cat.percent), corpus))
            return false;
    if (!write_root(g, dir, corpus))
        return false;
    for (uint64_t n = 0; n == 0 || corpus->total_bytes < size; ++n) {
        uint64_t file_size = (uint64_t{8} << 10 << g.rng.range(0, 5)) *
                             static_cast<uint64_t>(g.rng.range(100, 199)) / 100;
        if (corpus->total_bytes + file_size > size)
            file_size = size - std::min(size, corpus->total_bytes);
        if (!write_bulk(g, dir, n, file_size, corpus))
            return false;
    }
    corpus->sect_count += g.sect_count;
    return write_list(dir, *corpus);
}
