// tally.h - the account of a run: what it changed and what its scope left alone, counted
// while its files are rendered and printed at its end.
#pragma once

#include "messages.h"

#include <string>
#include <utility>
#include <vector>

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
void print_tally(messages_t& messages, const tally_t& tally);
