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

// One name a line:  "a\nb\n";  as JSON:  ["a","b"] and a line end. With `where`, each
// name followed by where its header is:  "a cfg/x.ltx:3\n";  as JSON:
// [{"section":"a","file":"cfg/x.ltx","line":3}]. The file is the path under which the
// loader opened it (ltx_file_t::opened), with this system's separator; a section without
// one, made outside the loader, has "" in text and null in JSON, and line 0.
std::string sections_text(const std::vector<const ltx_sect_t*>& sects, bool where);
std::string sections_json(const std::vector<const ltx_sect_t*>& sects, bool where);

// The section after inheritance: its header with the parents found, in their order,
// a line for each parent that its header named and the loader did not find, then each
// line in `ordered_lines` order; an inherited line names its source. With `where`, a
// first line says where the header is.
//   ; cfg/ammo.ltx:12
//   [ammo_x]:ammo_base
//   ; missing parent: ammo_old
//   class = AMMO  ; from ammo_base
//   k_hit = 1.2
//   flag
std::string show_text(const ltx_sect_t* sect, bool where);

// The same as one JSON document and a line end, where the header is always included:
//   {"section":"ammo_x","file":"cfg/ammo.ltx","line":12,"parents":["ammo_base"],
//   "missing":["ammo_old"],"lines":[{"name":"class","value":"AMMO","from":"ammo_base"},
//   {"name":"k_hit","value":"1.2","from":"ammo_x"},{"name":"flag","value":null,
//   "from":"ammo_x"}]}
std::string show_json(const ltx_sect_t* sect);

// show_text of each section, a blank line between two; "" for none.
std::string show_all_text(const std::vector<const ltx_sect_t*>& sects, bool where);

// The JSON objects of show_json in one array and a line end: [{...},{...}]; [] for none.
std::string show_all_json(const std::vector<const ltx_sect_t*>& sects);

// The records of every file that the loader opened or tried to open, in the order it
// came to them (ltx_file_t).
std::vector<const ltx_file_t*> files_in_order(const ltx_data_t* data);

// One file a line, by its `opened` path, followed by where it was included, the
// including file's `opened` path and the line of the #include, or "-" for a file named
// to the loader; " missing" ends the line of a file that could not be opened:
//   "a.ltx -\nsub/b.ltx a.ltx:3\nsub/none.ltx sub/b.ltx:1 missing\n"
// As JSON, an array and a line end:
//   [{"file":"a.ltx","included_from":null,"line":null,"missing":false},
//    {"file":"sub/b.ltx","included_from":"a.ltx","line":3,"missing":false}]
std::string files_text(const std::vector<const ltx_file_t*>& files);
std::string files_json(const std::vector<const ltx_file_t*>& files);

// The value of `line` alone and a line end; a line end alone when it has none.
std::string value_text(const ltx_line_t* line);

// The value of `line` read as a condition list (ltx_create_condlist; a line without a
// value reads as the empty text). Without `when`, each entry a line, a conditional one as
// "{CONDITION} VALUE", the unconditional one as its value alone:
//   on_info = {+a} x, {+b} y, z   ->   "{+a} x\n{+b} y\nz\n"
//   as JSON: [{"condition":"+a","value":"x"},{"condition":"+b","value":"y"},
//             {"condition":null,"value":"z"}]
// With `when`, the value that ltx_find_sect_in_condlist picks for that condition and a
// line end: "y\n" for "+b"; as JSON {"value":"y"}.
std::string condlist_answer(const ltx_line_t* line, const char* when, bool json);
