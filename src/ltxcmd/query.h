// query.h - the answers of the ltx command, read from a completed LTX database.
//
// Each function returns the exact text to print on standard output; none changes the
// database. Sections and lines are those of ltx.h; their texts are bytes.
#pragma once

#include "ltx.h"

#include <string>
#include <vector>

// The section whose own line holds the value of `line`: the line's own section when it
// is not inherited, else the section of the first line that is not, following
// parent_line. For a name that several parents give, that is the last of them, whose
// value the line carries.
const ltx_sect_t* line_source(const ltx_line_t* line);

// The inserted sections in insertion order (GLOBAL is none of them), keeping only those
// whose `class` line, own or inherited, has the value `class_is` (when not null) and
// that hold a line named `has_key` (when not null). A class line without a value has
// the value "".
std::vector<const ltx_sect_t*> select_sections(const ltx_data_t* data, const char* class_is,
                                               const char* has_key);

// One name a line:  "a\nb\n";  as JSON:  ["a","b"] and a line end.
std::string sections_text(const std::vector<const ltx_sect_t*>& sects);
std::string sections_json(const std::vector<const ltx_sect_t*>& sects);

// The section after inheritance: its header with the parents found, in their order,
// then each line in `ordered_lines` order; an inherited line names its source.
//   [ammo_x]:ammo_base
//   class = AMMO  ; from ammo_base
//   k_hit = 1.2
//   flag
std::string show_text(const ltx_sect_t* sect);

// The same as one JSON document and a line end:
//   {"section":"ammo_x","parents":["ammo_base"],"lines":[{"name":"class","value":"AMMO",
//   "from":"ammo_base"},{"name":"k_hit","value":"1.2","from":"ammo_x"},{"name":"flag",
//   "value":null,"from":"ammo_x"}]}
std::string show_json(const ltx_sect_t* sect);

// The value of `line` alone and a line end; a line end alone when it has none.
std::string value_text(const ltx_line_t* line);
