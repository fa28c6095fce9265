// sky_command.h - `ltx sky` over a loaded database: its rows, the picture that --svg asks
// for and the answer to print. The pure parts are in weather.h and svg.h.
#pragma once

#include "args.h"
#include "ltx.h"

#include <string>

// Sets `out` to the answer of `line` (command "sky", no --match) over the completed
// database, after writing the picture when --svg names a file. Returns the exit status:
// 0 for at least one row, 1 for none or for a --cycle section that is not there
// ("ERROR: no section 'S'" on standard error, no picture); 2 when the picture could not be
// written, which standard error tells, and `out` is then empty:
//   "ERROR: cannot write the picture 'day.svg'No such file or directory"
// A picture never replaces one of the loaded files, their includes among them:
//   "ERROR: the picture 'w.ltx' would replace a file that was read"
// A picture is written for no rows too, so that it always shows the last answer.
int sky_answer(const command_line_t& line, ltx_data_t* data, std::string& out);

// Puts `bytes` in the file `path` whole or not at all: into a temporary file beside it,
// synced to the disk, then renamed in place in one step. A symbolic link at the end of
// `path` is followed: the file it leads to is replaced, and the link stays. Returns 0,
// or -1 with errno set and no file left but what was there before. A folder that cannot
// be synced afterwards gives a warning on standard error; the picture is in place then.
int save_whole_file(const std::string& path, const std::string& bytes);
