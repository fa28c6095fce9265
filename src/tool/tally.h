// tally.h - the account of a run: what it changed and what its scope left alone, counted
// while its files are rendered and printed at its end.
#pragma once

#include "ltx.h"
#include "messages.h"
#include "settings.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Sections whose values come through inheritance from where this run did otherwise than
// in them, counted once the files are rendered, with the first in load order.
struct inherited_note_t {
    int count = 0;
    std::string example; // "[ammo_9x18_fmj]->k_hit from [ammo_base]"
};

// What a run did, counted while its files are rendered, for the lines at its end.
struct tally_t {
    int values = 0;   // "Changing" lines
    int sections = 0; // section chunks with one at least
    int files = 0;    // files with one at least
    // Out-of-scope classes whose sections set a scalable key, in the order first met, with
    // how many such sections.
    std::vector<std::pair<std::string, int>> left_alone;
    // The own lines this run changed: the section's sequence and the key.
    std::set<std::pair<uint32_t, std::string>> changed;
    // The files, as the database records them, of the sections that the run's files hold.
    std::set<const ltx_file_t*> rendered_files;
    // Sections outside the scope that inherit a value this run changed, and sections of
    // the run's files in the scope that inherit one from a section outside it.
    inherited_note_t scaled_outside;
    inherited_note_t unscaled_inside;
};

// Counts a section of class `cls` that the scope left alone while it sets a scalable key.
void tally_left_alone(tally_t& tally, const char* cls);

// Counts the own line of `key` in `sect` that this run changed.
void tally_changed(tally_t& tally, const ltx_sect_t* sect, const char* key);

// Counts `sect`, met in one of the run's files, and so the file the database has it from.
void tally_rendered(tally_t& tally, const ltx_sect_t* sect);

// Counts, once every file is rendered, the sections of the database that inherit a key
// with a factor across the scope's edge, both ways (scaled_outside, unscaled_inside).
// A value comes from the section whose own line the database copied.
void tally_inheritance(tally_t& tally, ltx_data_t* data, const settings_t& settings);

// Prints the closing lines of a run:
//   "Changed 3 values in 2 sections of 1 file"
//   "NOTE: left alone: 4 sections of class AMMO_S that set these keys; add AMMO_S to
//    classes in [setting_scope] to scale them" (one line), most sections first.
void print_tally(messages_t& messages, const tally_t& tally);
