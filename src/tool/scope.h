// scope.h - which sections and keys a run scales, as the configuration chooses them, and
// the account of a run that the tool prints at its end.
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

// The configuration's two sections, "setting_scope" and "setting_multipliers", and a null
// entry: the tool's ltx_data_t::whole_line_sects, so that a list of classes or a factor
// line longer than one read counts as written.
extern const char* const setting_sects[];

// The scope that the database's sections "setting_scope" and `multipliers` (null when not
// loaded) choose; defaults where a line or the section is missing.
scope_t read_scope(ltx_data_t* data, ltx_sect_t* multipliers);

// Whether a section of that name may be scaled at all (the `sections` patterns).
bool scope_takes_name(const scope_t& scope, const char* name);

// Whether a section whose class line holds `cls` is scaled.
bool scope_takes_class(const scope_t& scope, const char* cls);

// Whether `name` matches the wildcard `pattern` as a whole, bytes compared exactly:
// ("ammo_9x18_?mm", "ammo_9x18_pmm") -> true; ("ammo_5.45*", "ammo_5.56") -> false.
bool match_wildcard(const char* pattern, const char* name);

// What a run did, counted while its files are rendered, for the lines at its end.
struct tally_t {
    int values = 0;   // "Changing" lines
    int sections = 0; // section chunks with one at least
    int files = 0;    // files with one at least
    // Out-of-scope classes whose sections set a scalable key, in the order first met, with
    // how many such sections.
    std::vector<std::pair<std::string, int>> left_alone;
};

// Counts a section of class `cls` that the scope left alone while it sets a scalable key.
void tally_left_alone(tally_t& tally, const char* cls);

// Prints the closing lines of a run:
//   "Changed 3 values in 2 sections of 1 file"
//   "NOTE: left alone: 4 sections of class AMMO_S that set these keys; add AMMO_S to
//    classes in [setting_scope] to scale them" (one line), most sections first.
void print_tally(const tally_t& tally);
