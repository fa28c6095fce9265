// scale.h - scaling the key lines of one section in a chunk: each key that the section's
// scope takes and its settings give a factor becomes base x factor, edited in place in the
// chunk's stored text, with an "old_" line for its base when the section had none:
//   "k_hit = 1.2 ; fast"   ->   "k_hit = 1.8000 ; fast" "old_k_hit       = 1.2000"
// All values come from the database; scaling never changes it.
#pragma once

#include "chunk.h"
#include "ltx.h"
#include "messages.h"
#include "settings.h"
#include "tally.h"

#include <vector>

// What scaling a section needs from its run, and what it leaves there.
struct scaling_run_t {
    const settings_t& settings;
    messages_t& messages; // "Changing [ammo_x]->k_hit from 1.2000 to 1.8000" and warnings
    tally_t& tally;       // counts what changed and what the scope left alone
    std::vector<key_slot_t> slots = {}; // scratch, reused from section to section
};

// Scales the chunk's key lines as its section `sect` holds them in the database (null:
// the header names no loaded section, which is said), when the scope takes the section:
// by default class "AMMO" or none. The configuration's own sections are never scaled.
void process_chunk(chunk_t* chunk, ltx_sect_t* sect, scaling_run_t& run);

// The position just after the first "=" of `line` when the line holds the value of
// `key`: its name, after leading white space, is exactly `key`, followed by nothing but
// white space up to its "=" or the end of the meaningful text, as the loader names it.
// Null otherwise.
//   ptr2_val4_key("  k_hit = 1.2", "k_hit") -> " 1.2"
//   ptr2_val4_key("k_hit_critical = 0", "k_hit") -> null
char* ptr2_val4_key(char* line, const char* key);
