// table.h - `ltx table`: one row per section, its place and the values of the lines that
// KEYS names after inheritance, as CSV for a spreadsheet or as JSON for a script.
#pragma once

#include "args.h"
#include "ltx.h"

#include <string>
#include <vector>

// Splits KEYS, line names between commas, into `keys`: "k_hit,cost" -> {"k_hit", "cost"}.
// False, with `error` set to the usage error, for an empty name, a name given twice or
// the name of one of the fixed columns, since each column's name must be its own:
//   "ERROR: 'table' KEYS names 'cost' twice"
bool split_table_keys(const std::string& text, std::vector<std::string>& keys,
                      std::string& error);

// The table of `sects`: the columns section, class, file, line, then one for each of
// `keys`. A value is the line's stored text after inheritance; a section without the
// line has an empty cell (null in JSON), and a line without a value the empty text. The
// file is the path the loader opened. CSV as RFC 4180 has it: a header row, a field in
// quotation marks when it holds a comma, a quotation mark, a CR or an LF (the mark
// doubled inside), every row ended by CR LF, bytes as they are:
//   section,class,file,line,k_hit,cost\r\n
//   ammo_9x18,AMMO,cfg/ammo.ltx,3,"1,5",\r\n
// JSON, an array of objects with the same names and a line end; the line is a number:
//   [{"section":"ammo_9x18","class":"AMMO","file":"cfg/ammo.ltx","line":3,
//     "k_hit":"1,5","cost":null}]
std::string table_csv(const std::vector<const ltx_sect_t*>& sects,
                      const std::vector<std::string>& keys);
std::string table_json(const std::vector<const ltx_sect_t*>& sects,
                       const std::vector<std::string>& keys);

// The answer of table over the completed database: the sections that pass --class and
// --has (every one without them, or with --all), in load order. 0 for at least one row,
// 1 for none, whose answer is the header alone ("[]" in JSON).
int answer_table(const command_line_t& line, ltx_data_t* data, std::string& out);
