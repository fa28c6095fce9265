// rewrite_check.h - fuzz_adjust's check of the scratch folder after a rewrite: the new
// file is the input with nothing but key lines rewritten and old_ lines added, and the
// backup holds the input byte for byte.
#pragma once

#include <string>

// Checks the scratch folder after a rewrite of `input` as a.ltx: a file that changed,
// with its backup and nothing else, or one that did not, untouched and alone.
//   "k_hit = 1.2 ; x\n"  ->  "k_hit = 1.8000 ; x\n" "old_k_hit       = 1.2000\n"
void check_rewrite(const std::string& input);
