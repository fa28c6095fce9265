// diff.h - ltx diff: how each section reads in one tree against another, after
// inheritance, as rows that name the section, the line and both values.
#pragma once

#include "args.h"
#include "ltx.h"

#include <string>

// The answer of diff over `data`, the completed database of NEW (of FILE... with
// --backups). It loads the OLD side itself, as the command loads files: OLD, or with
// --backups the same files with each that has a FILE.bak read from the backup. `out`
// gets the rows in NEW's load order, then the sections that only OLD has, in its order:
//   +[S] FILE:LINE              a section only NEW has; -[S] FILE:LINE one only OLD has
//   [S] parents: A, B -> A, C   the parents found differ ("-" for none)
//   [S] KEY: OLD -> NEW         a value that reads differently, then "  ; from P" when
//                               the new value is inherited, P the section that sets it
//   [S] +KEY = VALUE            a line only NEW has; [S] -KEY = VALUE one only OLD has,
//                               "  ; from P" after it when it is inherited
// Values compare as the bytes of their stored text. --class and --has keep a section
// that passes on either side; --keys keeps the line rows of the keys it names. As JSON,
// an array of {"section","key","old","new","from","file","line"}, null where a side has
// none; a section's row has "key": null and its parent lists as "old" and "new".
// Returns 0 when no row is listed, 1 when some are, 2 when OLD failed to load.
int answer_diff(const command_line_t& line, ltx_data_t* data, std::string& out);
