// claims.h - fuzz_adjust's check of what a rewrite reports against what its new file
// holds as the loader reads it.
#pragma once

#include "ltx.h"

#include <string>

// Runs modify_file on `path` with its messages caught in memory; returns them, with
// modify_file's status in *status.
std::string printed_by_rewrite(const char* path, ltx_data_t* data, int* status);

// Checks that the new file a.ltx of the scratch folder `dir` (the rewrite of `input`,
// which loaded into `before`) loads into the same sections and lines as the input, but for
// every change that `said`, the rewrite's messages, reports: for each "Changing [S]->K
// from X to Y", S's line K reads Y and S has a base line old_K of its own. One input in
// eight is checked (chosen by its bytes); a run that reports no change is not, nor an
// input that names the backup a.ltx.bak, which exists only after the run.
void check_claims(const std::string& input, const std::string& said, const std::string& dir,
                  ltx_data_t* before);
