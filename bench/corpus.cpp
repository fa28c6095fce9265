// The generator of the benchmarks' LTX trees; see corpus.h. Everything is drawn from one
// seeded sequence in a fixed order and numbers are formatted from integers, so the bytes
// depend on nothing but the size.
#include "corpus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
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
enum kind_t { AMMO_CLASS, AMMO_PLAIN, ITEM, SCENE, MIXIN, WEAPON, KIND_COUNT };

enum value_type_t { NUMBER, DECIMAL, NAME, PATH, LIST, FLAG, CONDLIST, COLOR, BOOLEAN, LONG_LIST };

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
    int family; // for items: the index into ITEM_FAMILIES; for weapons into WEAPON_FAMILIES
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

// The lines of a weapon, whose sections are the longest of a tree: most of its lines set
// the sounds, animations, view offsets and ballistics of one gun.
const key_def_t WEAPON_KEYS[] = {
    {"inv_name", NAME},         {"inv_name_short", NAME},      {"description", NAME},
    {"visual", PATH},           {"hud", NAME},                 {"cost", NUMBER},
    {"inv_weight", DECIMAL},    {"inv_grid_x", NUMBER},        {"inv_grid_y", NUMBER},
    {"inv_grid_width", NUMBER}, {"inv_grid_height", NUMBER},   {"slot", NUMBER},
    {"ammo_class", LIST},       {"ammo_mag_size", NUMBER},     {"ammo_elapsed", NUMBER},
    {"fire_modes", LIST},       {"rpm", NUMBER},               {"rpm_empty_click", NUMBER},
    {"fire_distance", NUMBER},  {"bullet_speed", NUMBER},      {"fire_dispersion_base", DECIMAL},
    {"fire_dispersion_condition_factor", NUMBER},              {"misfire_probability", DECIMAL},
    {"misfire_start_condition", DECIMAL}, {"misfire_end_condition", DECIMAL},
    {"misfire_start_prob", DECIMAL},      {"misfire_end_prob", DECIMAL},
    {"condition_shot_dec", DECIMAL},      {"condition_queue_shot_dec", DECIMAL},
    {"hit_power", COLOR},       {"hit_impulse", NUMBER},       {"hit_type", NAME},
    {"hit_probability", DECIMAL},                              {"cam_relax_speed", DECIMAL},
    {"cam_dispersion", DECIMAL},    {"cam_dispersion_inc", DECIMAL},
    {"cam_dispersion_frac", DECIMAL}, {"cam_max_angle", DECIMAL},
    {"cam_max_angle_horz", DECIMAL},  {"cam_step_angle_horz", DECIMAL},
    {"zoom_enabled", BOOLEAN},  {"scope_zoom_factor", DECIMAL}, {"scope_texture", PATH},
    {"scope_status", NUMBER},   {"scope_x", NUMBER},           {"scope_y", NUMBER},
    {"silencer_status", NUMBER}, {"silencer_name", NAME},      {"silencer_x", NUMBER},
    {"silencer_y", NUMBER},     {"grenade_launcher_status", NUMBER},
    {"grenade_launcher_name", NAME},                           {"grenade_launcher_x", NUMBER},
    {"grenade_launcher_y", NUMBER}, {"snd_draw", PATH},        {"snd_holster", PATH},
    {"snd_shoot", PATH},        {"snd_shoot_actor", PATH},     {"snd_shoot_silenced", PATH},
    {"snd_empty", PATH},        {"snd_reload", PATH},          {"snd_reload_empty", PATH},
    {"snd_zoom_in", PATH},      {"snd_zoom_out", PATH},        {"snd_switch_mode", PATH},
    {"anim_idle", NAME},        {"anim_idle_aim", NAME},       {"anim_idle_sprint", NAME},
    {"anim_idle_moving", NAME}, {"anim_shoot", NAME},          {"anim_shoot_aim", NAME},
    {"anim_reload", NAME},      {"anim_reload_empty", NAME},   {"anim_draw", NAME},
    {"anim_holster", NAME},     {"anim_bore", NAME},           {"anim_jam", NAME},
    {"hud_position", COLOR},    {"hud_orientation", COLOR},    {"hud_aim_position", COLOR},
    {"hud_aim_orientation", COLOR}, {"hud_gl_position", COLOR}, {"hud_gl_orientation", COLOR},
    {"hud_fov", DECIMAL},       {"hud_inertia", DECIMAL},     {"fire_point", COLOR},
    {"fire_point2", COLOR},     {"fire_direction", COLOR},     {"shell_point", COLOR},
    {"shell_direction", COLOR}, {"shell_particles", PATH},     {"flame_particles", PATH},
    {"smoke_particles", PATH},  {"light_color", COLOR},        {"light_range", DECIMAL},
    {"light_time", DECIMAL},    {"light_disabled", BOOLEAN},   {"upgrades", LONG_LIST},
    {"installed_upgrades", LIST}, {"upgrade_scheme", NAME},    {"bone_muzzle", NAME},
    {"bone_shell", NAME},       {"bone_magazine", NAME},       {"quest_item", FLAG},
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
const family_t WEAPON_FAMILIES[] = {
    {"wpn_rifle", "WEAPON_RIFLE"},     {"wpn_pistol", "WEAPON_PISTOL"},
    {"wpn_shotgun", "WEAPON_SHOTGUN"}, {"wpn_sniper", "WEAPON_SNIPER"},
    {"wpn_launcher", "WEAPON_LAUNCHER"}, {"wpn_smg", "WEAPON_SMG"},
    {"wpn_mg", "WEAPON_MG"},
};
// A family is drawn by one index for items and weapons alike.
static_assert(std::size(WEAPON_FAMILIES) == std::size(ITEM_FAMILIES));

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
    std::vector<parent_t> local[KIND_COUNT];  // the sections of this file's own includes
    // Lines that get a comment longer than one read of the loader, per ten thousand;
    // none in the gameplay tree.
    int long_comments = 0;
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

// A weapon's list of upgrades: now and then so long that its line is longer than one read
// of the loader.
std::string long_list(gen_t& g) {
    std::string text;
    for (int n = g.rng.chance(30) ? g.rng.range(90, 200) : g.rng.range(4, 20); n > 0; --n) {
        if (!text.empty())
            text += ", ";
        text += "up_" + word(g) + "_" + number(g.rng.range(1, 999));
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
    case LONG_LIST:
        return long_list(g);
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
    if (g.long_comments && r.range(0, 9999) < g.long_comments)
        out += " ; " + words(g, 170, 340); // a note of many words, cut by the loader's reads
    else if (r.chance(10))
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
    case WEAPON:
        if (!has_parent)
            put_line(g, out, "class", WEAPON_FAMILIES[family].class_name, false);
        put_keys(g, out, WEAPON_KEYS, has_parent ? r.range(base ? 12 : 4, 36) : r.range(50, 90));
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
    case WEAPON:
        return std::string(WEAPON_FAMILIES[family].prefix) + (base ? "_base_" : "_") + word(g) +
               "_" + id;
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

// Now and then one or two mixins before or after the parents: with 5% chance for a
// section without parents, `percent` for one with them.
void add_mixins(gen_t& g, std::vector<const parent_t*>& parents, int percent) {
    rng_t& r = g.rng;
    if (!r.chance(parents.empty() ? 5 : percent))
        return;
    std::vector<const parent_t*> mixins;
    for (int n = r.range(1, 2); n > 0; --n)
        if (const parent_t* mixin = pick_from(g, g.bases[MIXIN], 0))
            mixins.push_back(mixin);
    parents.insert(r.chance(30) ? parents.begin() : parents.end(), mixins.begin(), mixins.end());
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
    add_mixins(g, parents, 12);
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

// Bulk files of `write`'s kind until the tree holds `size` bytes, each of `unit` << lo to
// hi bytes times 1.00 to 1.99 (the last one cut to fit), then the list of named files.
template <typename Write>
bool write_bulk_files(gen_t& g, const std::string& dir, uint64_t size, uint64_t unit, int lo,
                      int hi, Write write, corpus_t* corpus) {
    for (uint64_t n = 0; n == 0 || corpus->total_bytes < size; ++n) {
        uint64_t file_size = (unit << g.rng.range(lo, hi)) *
                             static_cast<uint64_t>(g.rng.range(100, 199)) / 100;
        if (corpus->total_bytes + file_size > size)
            file_size = size - std::min(size, corpus->total_bytes);
        if (!write(g, dir, n, file_size, corpus))
            return false;
    }
    corpus->sect_count += g.sect_count;
    return write_list(dir, *corpus);
}

// ---------------------------------------------------------------------------------
// The wide tree

constexpr int WIDE_BASE_PERCENT = 12;             // share of the tree in the base files
constexpr uint64_t WIDE_BASE_PART = 256 << 10;    // size of one base file
constexpr uint64_t WIDE_ROOT_SECTIONS = 16 << 10; // bytes of the root with its own sections
constexpr int WIDE_MAX_DEPTH = 9;                 // deepest parent: chains up to 10 deep

// How a file ends its lines: all with LF, all with CR LF, or section by section either
// way, as a file does that holds sections pasted from others.
enum line_ends_t { ENDS_LF, ENDS_CRLF, ENDS_MIXED };

line_ends_t draw_ends(gen_t& g) {
    const int roll = g.rng.range(0, 99);
    return roll < 45 ? ENDS_LF : roll < 80 ? ENDS_CRLF : ENDS_MIXED;
}

bool section_crlf(gen_t& g, line_ends_t ends) {
    return ends == ENDS_CRLF || (ends == ENDS_MIXED && g.rng.chance(50));
}

// Appends `text`, written with "\n" line ends, with CR LF ones when `crlf`.
void append_ends(std::string& out, const std::string& text, bool crlf) {
    for (char c : text) {
        if (c == '\n' && crlf)
            out += '\r';
        out += c;
    }
}

// One parent of a section of `kind`: a section of the file's own includes, an earlier
// section of the file, or a base.
const parent_t* wide_parent(gen_t& g, kind_t kind) {
    const int roll = g.rng.range(0, 99);
    const parent_t* parent = nullptr;
    if (roll < 25)
        parent = pick_from(g, g.local[kind], WIDE_MAX_DEPTH);
    else if (roll < 65)
        parent = pick_from(g, g.recent[kind], WIDE_MAX_DEPTH);
    return parent ? parent : pick_from(g, g.bases[kind], WIDE_MAX_DEPTH);
}

// The parents of a section: mostly one, a fifth of the time a list of two or three of the
// same kind, now and then mixins before or after them.
std::vector<const parent_t*> wide_parents(gen_t& g, kind_t kind) {
    std::vector<const parent_t*> parents;
    rng_t& r = g.rng;
    if (!r.chance(8))
        if (const parent_t* main = wide_parent(g, kind)) {
            parents.push_back(main);
            for (int n = r.chance(20) ? r.range(1, 2) : 0; n > 0; --n) {
                const parent_t* more = wide_parent(g, kind);
                if (more && std::find(parents.begin(), parents.end(), more) == parents.end())
                    parents.push_back(more);
            }
        }
    add_mixins(g, parents, 15);
    return parents;
}

// A section of the wide tree: 30% ammunition, half of it classed and half classless;
// weapons; scenes; items. Returns it as a possible parent.
parent_t put_wide_section(gen_t& g, std::string& out, bool crlf) {
    const int roll = g.rng.range(0, 99);
    const kind_t kind = roll < 15   ? AMMO_CLASS
                        : roll < 30 ? AMMO_PLAIN
                        : roll < 45 ? WEAPON
                        : roll < 60 ? SCENE
                                    : ITEM;
    const std::vector<const parent_t*> parents = wide_parents(g, kind);
    int family = g.rng.range(0, FAMILY_COUNT - 1);
    for (const parent_t* p : parents)
        if (p->kind != MIXIN) {
            family = p->family;
            break;
        }
    std::string text;
    parent_t made = put_section(g, text, kind, family, parents, false);
    append_ends(out, text, crlf);
    return made;
}

// Sections of a named file up to `size` bytes, each a possible parent of later ones.
void put_wide_sections(gen_t& g, std::string& out, line_ends_t ends, uint64_t size) {
    do {
        parent_t made = put_wide_section(g, out, section_crlf(g, ends));
        std::vector<parent_t>& pool = g.recent[made.kind];
        if (pool.size() == VARIANT_POOL)
            pool.erase(pool.begin());
        pool.push_back(std::move(made));
    } while (out.size() < size);
    for (std::vector<parent_t>& pool : g.recent)
        pool.clear();
}

struct wide_category_t {
    const char* name;    // its folder below configs/ and its index's name
    const char* subs[3]; // its sub-folders, each with an index of its base files
    int percent;         // of the base files' bytes
    kind_t kinds[2];     // the kinds of its bases, drawn 2:1
    int max_level;
};
const wide_category_t WIDE_CATEGORIES[] = {
    {"common", {"sounds", "effects", "ui"}, 6, {MIXIN, MIXIN}, 0},
    {"ammo", {"rifle", "pistol", "shotgun"}, 20, {AMMO_CLASS, AMMO_PLAIN}, 5},
    {"weapons", {"rifles", "pistols", "launchers"}, 34, {WEAPON, WEAPON}, 5},
    {"items", {"gear", "food", "devices"}, 25, {ITEM, ITEM}, 5},
    {"scenes", {"camps", "patrols", "dialogs"}, 15, {SCENE, SCENE}, 4},
};
const char* const WIDE_ROOT_INCLUDES[] = {"Common\\Common.ltx", "ammo\\ammo.ltx",
                                          "Weapons\\weapons.ltx", "items/Items.ltx",
                                          "scenes\\scenes.ltx"};

// The first line of a file and a few comment lines.
std::string file_comment(gen_t& g, const std::string& path) {
    std::string text;
    put_file_comment(g, text, path);
    return text;
}

// One sub-folder of a category: its base files and the index that includes them.
bool write_wide_sub(gen_t& g, const std::string& dir, const wide_category_t& cat,
                    const std::string& folder, const char* sub, uint64_t budget, corpus_t* corpus) {
    file_t index{folder + sub + "/" + sub + ".ltx", "", false, false};
    const bool index_crlf = g.rng.chance(40);
    std::string lines = file_comment(g, index.path);
    const uint64_t parts = std::max<uint64_t>(1, (budget + WIDE_BASE_PART - 1) / WIDE_BASE_PART);
    for (uint64_t i = 0; i < parts; ++i) {
        const std::string part =
            std::string(sub) + (i < 10 ? "_0" : "_") + std::to_string(i) + ".ltx";
        file_t file{folder + sub + "/base/" + part, "", false, false};
        const line_ends_t ends = draw_ends(g);
        lines += std::string("#include \"") + (i % 3 ? "base\\" : "Base\\") + part + "\"\n";
        append_ends(file.text, file_comment(g, file.path), ends == ENDS_CRLF);
        while (file.text.size() < budget / parts) {
            std::string text;
            put_base(g, text, cat.kinds[g.rng.range(0, 2) / 2], cat.max_level);
            append_ends(file.text, text, section_crlf(g, ends));
        }
        if (!write_file(dir, file, false, corpus))
            return false;
    }
    append_ends(index.text, lines, index_crlf);
    return write_file(dir, index, false, corpus);
}

// A category: the index in its folder, which includes the indexes of its sub-folders.
bool write_wide_category(gen_t& g, const std::string& dir, const wide_category_t& cat,
                         uint64_t budget, corpus_t* corpus) {
    const std::string folder = std::string("configs/") + cat.name + "/";
    file_t index{folder + cat.name + ".ltx", file_comment(g, folder + cat.name + ".ltx"), false,
                 false};
    for (const char* sub : cat.subs) {
        index.text +=
            std::string("#include \"") + sub + (g.rng.chance(70) ? "\\" : "/") + sub + ".ltx\"\n";
        if (!write_wide_sub(g, dir, cat, folder, sub, budget / std::size(cat.subs), corpus))
            return false;
    }
    return write_file(dir, index, false, corpus);
}

bool write_wide_root(gen_t& g, const std::string& dir, corpus_t* corpus) {
    file_t root{"configs/root.ltx", file_comment(g, "configs/root.ltx"), false, false};
    root.text += "tree_version = 9\nbuild        = 6133 ; bumped by the packer\n\n";
    for (const char* include : WIDE_ROOT_INCLUDES)
        root.text += std::string("#include \"") + include + "\"\n";
    root.text += "\n";
    put_wide_sections(g, root.text, ENDS_LF, WIDE_ROOT_SECTIONS);
    return write_file(dir, root, true, corpus);
}

// The files that bulk file `name` includes, in a folder beside its own that its include
// lines reach through "..": sections that its own ones inherit from. Appends the include
// lines to `includes`.
bool write_wide_parts(gen_t& g, const std::string& dir, const char* area, const std::string& name,
                      uint64_t size, std::string& includes, corpus_t* corpus) {
    const int parts = g.rng.range(1, 3);
    for (int i = 0; i < parts; ++i) {
        const std::string part = name + "_" + static_cast<char>('a' + i) + ".ltx";
        file_t file{std::string("configs/gameplay/parts/") + area + "/" + part, "", false,
                    g.rng.chance(10)};
        includes += std::string("#include \"..\\") + (i == 0 ? "Parts" : "parts") + "\\" + area +
                    "\\" + part + "\"\n";
        const line_ends_t ends = draw_ends(g);
        append_ends(file.text, file_comment(g, file.path), ends == ENDS_CRLF);
        while (file.text.size() < size / static_cast<uint64_t>(parts)) {
            parent_t made = put_wide_section(g, file.text, section_crlf(g, ends));
            g.local[made.kind].push_back(std::move(made));
        }
        if (!write_file(dir, file, false, corpus))
            return false;
    }
    return true;
}

// One named bulk file of about `size` bytes with its parts, number `n` of the tree.
bool write_wide_bulk(gen_t& g, const std::string& dir, uint64_t n, uint64_t size,
                     corpus_t* corpus) {
    const char* area = AREAS[n % std::size(AREAS)];
    char number_text[16];
    std::snprintf(number_text, sizeof number_text, "_%04u", static_cast<unsigned>(n));
    const std::string name = area + std::string(number_text);
    std::string top;
    const uint64_t before = corpus->total_bytes;
    if (!write_wide_parts(g, dir, area, name, size / 100 * static_cast<uint64_t>(g.rng.range(3, 6)),
                          top, corpus))
        return false;
    file_t file{std::string("configs/gameplay/") + area + "/" + name + ".ltx", "", false,
                g.rng.chance(10)};
    const line_ends_t ends = draw_ends(g);
    append_ends(file.text, file_comment(g, file.path) + top + "\n", ends == ENDS_CRLF);
    put_wide_sections(g, file.text, ends, size - std::min(size, corpus->total_bytes - before));
    for (std::vector<parent_t>& pool : g.local)
        pool.clear();
    return write_file(dir, file, true, corpus);
}

// The wide tree: few named files of 2 to 8 MB with long sections; see corpus.h.
bool write_wide(const std::string& dir, uint64_t size, corpus_t* corpus) {
    gen_t g;
    g.rng.state = 0x4C54585F57494445ull;
    g.long_comments = 5;
    if (!write_config(dir, corpus))
        return false;
    const uint64_t base = std::max<uint64_t>(size / 100 * WIDE_BASE_PERCENT, 64 << 10);
    for (const wide_category_t& cat : WIDE_CATEGORIES)
        if (!write_wide_category(g, dir, cat, base / 100 * static_cast<uint64_t>(cat.percent),
                                 corpus))
            return false;
    if (!write_wide_root(g, dir, corpus))
        return false;
    return write_bulk_files(g, dir, size, uint64_t{1} << 20, 1, 2, write_wide_bulk, corpus);
}

// ---------------------------------------------------------------------------------
// The system tree

// The root that includes the whole gameplay tree: the gameplay root, then every bulk file,
// named from configs/ with '\\' as the game's own files name them.
bool write_system_root(const std::string& dir, corpus_t* corpus) {
    file_t root{"configs/system.ltx", "; configs/system.ltx - the whole tree in one load\n\n",
                false, false};
    for (const std::string& path : corpus->named) {
        std::string name = path.substr(std::strlen("configs/"));
        std::replace(name.begin(), name.end(), '/', '\\');
        root.text += "#include \"" + name + "\"\n";
    }
    return write_file(dir, root, false, corpus);
}

} // namespace

bool corpus_write(const std::string& dir, uint64_t size, corpus_shape_t shape, corpus_t* corpus) {
    *corpus = corpus_t{};
    if (shape == corpus_shape_t::wide)
        return write_wide(dir, size, corpus);
    gen_t g;
    if (!write_config(dir, corpus))
        return false;
    const uint64_t base = std::max<uint64_t>(size / 100 * BASE_PERCENT, 16 << 10);
    for (const category_t& cat : CATEGORIES)
        if (!write_category(g, dir, cat, base / 100 * static_cast<uint64_t>(cat.percent), corpus))
            return false;
    if (!write_root(g, dir, corpus))
        return false;
    if (shape == corpus_shape_t::gameplay)
        return write_bulk_files(g, dir, size, uint64_t{8} << 10, 0, 5, write_bulk, corpus);
    return write_bulk_files(g, dir, size, uint64_t{5} << 10, 0, 1, write_bulk, corpus) &&
           write_system_root(dir, corpus);
}
