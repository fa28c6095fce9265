// The settings of a run; see settings.h.
#include "settings.h"

#include "numbers.h"

#include <cstring>

// A template without positions: read_settings copies it, so the slots of a run start out as not
// found.
const key_slot_t key_table[KEY_COUNT] = {
    {0, "inv_weight", nullptr}, {0, "k_dist", nullptr},   {0, "k_disp", nullptr},
    {0, "k_hit", nullptr},      {0, "k_impulse", nullptr}, {0, "k_pierce", nullptr},
    {0, "impair", nullptr},     {0, "fire_wound_immunity", nullptr},
};

const char* const setting_sects[] = {"setting_scope", "setting_multipliers", nullptr};

settings_t read_settings(ltx_data_t* data) {
    settings_t settings;
    // Found before the scope because read_scope takes the added keys from this section; when it is
    // null, none are added.
    settings.factors = ltx_find_sect(data, "setting_multipliers");
    settings.scope = read_scope(data, settings.factors);
    settings.keys.assign(key_table, key_table + KEY_COUNT);
    for (const char* key : settings.scope.added_keys) settings.keys.push_back({0, key, nullptr});
    return settings;
}

bool is_setting_sect(const char* name) {
    for (const char* const* sect = setting_sects; *sect; ++sect)
        if (std::strcmp(*sect, name) == 0) return true;
    return false;
}

bool factor_of(const settings_t& settings, const char* key, size_t len, double* factor) {
    if (!settings.factors || len == 0) return false; // no factor line has an empty name
    // The length goes along because `key` need not end after `len` bytes. The call gives the
    // address of a line pointer, hence the dereference before the null test.
    const ltx_line_t* line = *ltx_find_line_ex(settings.factors, key, static_cast<int32_t>(len));
    return line && line->value && read_number(line->value, factor);
}

int check_settings(const settings_t& settings, messages_t& messages) {
    if (!settings.factors) {
        say(messages, "ERROR: can't find setting multipliers\n");
        return 1;
    }
    for (const key_slot_t& slot : settings.keys) {
        // Only whether the text is a number matters here; the value read is dropped.
        double factor;
        // The line is looked up first so that a key without one stays silent; factor_of alone
        // returns false in both cases.
        if (ltx_find_line(settings.factors, slot.key) &&
            !factor_of(settings, slot.key, std::strlen(slot.key), &factor))
            sayf(messages, "WARNING: the factor for %s is not a number; %s is not changed\n", slot.key, slot.key);
    }
    if (!settings.scope.classless_valid)
        say(messages, "WARNING: classless in [setting_scope] is neither true nor false; true is used\n");
    return 0;
}
