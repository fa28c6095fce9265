// settings.h - what the configuration asks of a run: the keys to scale, their factors in
// the section "setting_multipliers" and the scope of "setting_scope" (scope.h), read once
// from the loaded database into one settings_t that the run passes down. A settings_t
// points into its database and lives no longer than it.
#pragma once

#include "ltx.h"
#include "messages.h"
#include "scope.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One of the parameters that are scaled, with where a chunk holds it.
struct key_slot_t {
    int32_t line_no;  // index of the chunk line holding the key's value; 0 when none
    const char* key;  // the parameter's name
    char* val_pos;    // in that line's text: just after its first "="; null when none
};

inline constexpr int KEY_COUNT = 8;

// The eight keys in the order in which they are examined, reported and rewritten.
extern const key_slot_t key_table[KEY_COUNT];

// The configuration's two sections, "setting_scope" and "setting_multipliers", and a null
// entry: the tool's ltx_data_t::whole_line_sects, so that a list of classes or a factor
// line longer than one read counts as written. They are never scaled, wherever they stand.
extern const char* const setting_sects[];

struct settings_t {
    ltx_sect_t* factors = nullptr; // "setting_multipliers"; null when no file holds it
    scope_t scope;
    // The eight keys of key_table, then the added keys of the scope, none found yet.
    std::vector<key_slot_t> keys;
};

// The settings of the loaded, completed database.
settings_t read_settings(ltx_data_t* data);

// Whether `name` is one of setting_sects.
bool is_setting_sect(const char* name);

// The factor of the `len` bytes at `key`: true with it in *factor when its line holds a
// number; false when there is no such line or it holds none.
bool factor_of(const settings_t& settings, const char* key, size_t len, double* factor);

// Checks the settings once the database is loaded, before any file is touched. Without a
// section "setting_multipliers" says "ERROR: can't find setting multipliers" and returns
// 1. Otherwise returns 0 after one line for each key whose factor line holds no number,
// in the order of `keys`; a key without a factor line is silent:
//   k_hit = 1,25   ->   "WARNING: the factor for k_hit is not a number; k_hit is not changed"
// then, for a classless line of [setting_scope] other than true or false, "WARNING:
// classless in [setting_scope] is neither true nor false; true is used".
int check_settings(const settings_t& settings, messages_t& messages);
