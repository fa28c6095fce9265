// scope.h - which sections and keys a run scales, as the configuration chooses them.
//
// The section "setting_scope" (in any loaded file, like "setting_multipliers") may hold:
//   classes   = AMMO, AMMO_S          the class values whose sections are scaled ("AMMO")
//   classless = false                 whether a section without any class is ("true")
//   sections  = ammo_5.45*, ammo_?mm  when present, only sections matching one pattern
// Every line of "setting_multipliers" that is not one of the eight keys and does not begin
// with "old_" adds a key, scaled like the eight after them: "k_ap = 1.1".
#pragma once

#include "ltx.h"

#include <string>
#include <vector>

struct scope_t {
    std::vector<std::string> classes;  // scaled class values, byte for byte
    bool classless = true;             // a section without class line is scaled
    bool classless_valid = true;       // false: the classless line is neither true nor false
    bool every_section = true;         // false: only names matching `patterns` are scaled
    std::vector<std::string> patterns; // wildcards: '*' any run of bytes, '?' one byte
    // Names of the added keys, in the multiplier section's line order. They point into the
    // database, which owns them.
    std::vector<const char*> added_keys;
};

// The scope that the database's sections "setting_scope" and `multipliers` (null when not
// loaded) choose; defaults where a line or the section is missing.
scope_t read_scope(ltx_data_t* data, ltx_sect_t* multipliers);

// Whether a section of that name may be scaled at all (the `sections` patterns).
bool scope_takes_name(const scope_t& scope, const char* name);

// Whether a section whose class line holds `cls` is scaled.
bool scope_takes_class(const scope_t& scope, const char* cls);

// Which sections a run scales: those of a class in the scope, and, unless the scope says
// otherwise, those of no class at all (own or inherited), each only when its name is
// taken; the configuration's own sections never. A section without a class that lacks
// some parent cannot tell: its class may be the one missing. The one decision for the
// scaling of a section and for the closing notes that account for it.
enum class scaling_t { scaled, outside, other_class, no_value_class, classless, class_unknown };

// How the scope takes `sect`; for other_class, *cls_value (when not null) is its class.
//   outside: its name is not taken, or it is a section of the configuration
scaling_t scaling_of(ltx_sect_t* sect, const scope_t& scope, const char** cls_value);

// Whether the scope scales `sect`: scaling_of gives scaled.
bool scope_scales(ltx_sect_t* sect, const scope_t& scope);

// Whether `name` matches the wildcard `pattern` as a whole, bytes compared exactly:
// ("ammo_9x18_?mm", "ammo_9x18_pmm") -> true; ("ammo_5.45*", "ammo_5.56") -> false.
bool match_wildcard(const char* pattern, const char* name);
