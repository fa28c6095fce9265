// ltx.h - the LTX configuration database: a store of sections and lines in fixed-size
// hash tables, the loader that reads LTX text with includes and section inheritance
// into it, and condition lists.
//
// Ownership in one paragraph: the caller provides an ltx_data_t and keeps it for as
// long as the database is in use. The database owns `global`, every section inserted
// into it, the `ordered_sects` array and the `files` records that sections refer to. A
// section owns its name, its parent-list entries (not the parents), its `missing` list,
// every line in its buckets, its `ordered_lines` array and its `line_index`. The database
// also owns its `sect_index`. Both indexes are built and kept by the store functions alone
// and released with their owner.
// A line with `inherited` 0 owns its name and value, one block that starts at `name`; a
// line with `inherited` 1 owns neither and shares them with lines of other sections, which
// stay alive until ltx_clear_data releases the whole database. Nothing here is thread-safe.
//
// Every record is zero-filled when made; running out of memory ends the program (Memory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------------
// Memory: the allocations of the module and of its callers end the program with
// "ERROR: out of memory" on standard error and status 1 instead of returning null.
// Every block they return is the caller's, released with free().

// Reports that memory ran out and ends the program.
[[noreturn]] void ltx_out_of_memory();

// calloc of count * size bytes (at least one), zero-filled, never null.
void* ltx_alloc(size_t count, size_t size);

// realloc of `block` (null for a new one) to `bytes`, never null; new bytes are not cleared.
void* ltx_grow(void* block, size_t bytes);

// A new NUL-terminated copy of the first `len` bytes of `text`, allocated exactly.
char* ltx_copy_text(const char* text, size_t len);

// ---------------------------------------------------------------------------------
// Store

inline constexpr int LTX_LINE_BUCKETS = 31;
inline constexpr int LTX_SECT_BUCKETS = 1231;
inline constexpr uint16_t LTX_MAX_LINES = 65535;

struct ltx_sect_t;

// Lookup indexes beside the bucket chains, private to the store: by name to the link of a
// section or line, and the empty link at the end of each chain. They make ltx_find_sect,
// ltx_insert_sect, ltx_find_line and ltx_find_line_ex take constant time on average
// however large the database or the section. They assume that sections and lines reach
// the chains only through the store functions and never leave them before release.
struct ltx_sect_index_t;
struct ltx_line_index_t;

// A section gets its `line_index` once it holds this many lines; below that its chains
// are short enough to walk.
inline constexpr uint16_t LTX_INDEX_LINES = 48;

// One line of a section.
struct ltx_line_t {
    ltx_sect_t* sect;        // section holding the line; null until attached
    ltx_line_t* parent_line; // the parent line an inherited line came from, else null
    uint16_t inherited;      // 1: shares name and value, owns neither; 0: owns both
    uint16_t order;          // 1-based position within the section; 0 until attached
    uint16_t name_len;       // bytes in name
    uint16_t value_len;      // bytes in value; 0 means no value
    char* name;              // name_len bytes and a NUL
    char* value;             // value_len bytes and a NUL, or null when there is no value
    ltx_line_t* next;        // next line of the same bucket chain
};

// One entry of a section's parent list, in the order of the ltx_inherit_lines calls.
struct ltx_parent_t {
    ltx_sect_t* sect; // the parent (not owned)
    ltx_parent_t* next;
};

struct ltx_file_t;

// One parent that a section's header named and the loader did not find.
struct ltx_missing_t {
    char* name;          // owned copy
    ltx_missing_t* next; // the parent named after it, or null
};

// One section.
struct ltx_sect_t {
    char* name;                                 // owned copy, in the section's block
    ltx_parent_t* parents;                      // owned entries; null when none
    uint16_t order;                             // 1-based insertion number; 0 if never inserted
    uint16_t line_count;                        // lines attached
    ltx_line_t* line_buckets[LTX_LINE_BUCKETS]; // chain of hash(name) % 31
    // Built at completion: the lines sorted by `order`, line_count entries, then the
    // records that keep texts replaced after completion alive (see ltx_override_line),
    // then a null entry. Lines attached after completion are added in their place.
    ltx_line_t** ordered_lines;
    ltx_sect_t* next; // next section of the same bucket chain
    // 1 when a parent that the section's header names was not found, or a parent that was
    // found has this mark itself: then lines, `class` among them, may be missing. Set by
    // the loader.
    uint16_t unknown_ancestor;
    // Owned; null until the section holds LTX_INDEX_LINES lines. Released with the section.
    ltx_line_index_t* line_index;
    // Where the loader read the section's header: the record of its file, which the
    // database owns (see ltx_file_t), and the header's physical line, counted from 1.
    // Null and 0 for GLOBAL and for sections that did not come from ltx_load_file.
    ltx_file_t* file;
    // Owned; the parents that the header named and the loader did not find, in the order
    // the header names them (each time it names them), or null. A parent whose own
    // ancestor was missing is not among them (see unknown_ancestor). Added by
    // ltx_add_missing_parent, released with the section.
    ltx_missing_t* missing;
    uint32_t line;
    // 1-based insertion number, all 32 bits of sect_count right after the insertion; 0 if
    // never inserted. `order` holds its low 16 bits. Set by ltx_insert_sect.
    uint32_t sequence;
};

// One file that the loader opened, by the identity that tells files apart (the same file
// under two spellings of its path has one identity), or one that it tried to open and
// could not (`missing`). The records, latest first from `files`, are the files in the
// order the loader came to them once reversed: each named file followed by what it
// includes, depth first, as the lines name them.
struct ltx_file_t {
    // Owned; for a missing file that of the path it tried. Two records of one file have
    // the same identity; two of different files may too, on Windows, where it holds the
    // file's index without its volume: ltx_same_file tells them apart.
    char* identity;
    ltx_file_t* next; // the file opened before, or null
    // Owned; the path as the loader composed it and as its messages name the file: as
    // given for a file passed to ltx_load_file, the including file's directory followed
    // by the directive's name for an included one ("configs/weapons\ammo_base.ltx").
    // Sections refer to the record by their `file`; it lives until ltx_clear_data.
    char* path;
    // Owned; the path under which the loader opened the file (or tried to), written with
    // this system's separator alone: '/' on Linux, '\' on Windows. On Linux that is the
    // name that plat_local_path resolves for an include, case differences fixed
    // ("configs/weapons/ammo_base.ltx" for "configs/Weapons\ammo_base.ltx"); a named
    // file keeps its spelling but for the separators. It opens the same file again, so it
    // is the name to give back to the user, to ltx_load_file or to an editor; `ltx
    // --where`, `ltx files` and the note after a duplicate section name files by it.
    char* opened;
    // The record of the file whose `#include` line opened this one, and that line,
    // counted from 1 as a section's `line`; null and 0 for a file passed to ltx_load_file.
    ltx_file_t* included_from;
    uint32_t include_line;
    // 1 when the file could not be opened: the record says where it was named and has no
    // sections. ltx_holds_file passes over such records. 0 for a file that was opened,
    // also when a read error cut it short.
    uint16_t missing;
};

// The database. Caller-provided storage; see the ownership paragraph above. Its index
// refers to the chains in the record itself, so the record stays where it is (no copy,
// no move) from the first insertion until ltx_clear_data.
struct ltx_data_t {
    uint32_t sect_count;                        // sections inserted
    ltx_sect_t* global;                         // the built-in section "GLOBAL", never inserted
    ltx_sect_t* sect_buckets[LTX_SECT_BUCKETS]; // chain of hash(name) % 1231
    // Built by ltx_complete_data: sect_count entries in insertion order, that is sorted by
    // `sequence`, at any count (`order` alone wraps past 65535 insertions).
    ltx_sect_t** ordered_sects;
    FILE* messages; // where the loader prints its messages; null means standard output
    ltx_file_t* files; // every file ltx_load_file opened, latest first; owned
    ltx_sect_index_t* sect_index; // owned; built by the first insertion, freed by ltx_clear_data
    // The names of the sections whose lines ltx_load_file reads whole, a null entry after
    // the last; null (as ltx_init_data leaves it) for none. The caller's, and set before
    // the load. A line read while such a section receives the lines, from the one after
    // its header on, in whichever file, is one line however long, up to
    // LTX_WHOLE_LINE_MOST bytes; every other line is read in pieces (see LTX_LINE_BUFFER).
    // A configuration holds lists that may be longer than one piece.
    const char* const* whole_line_sects;
    // 1: ltx_load_file reads each file, named or included, that has a backup FILE.bak
    // beside it (FILE its `opened` path) from that backup instead, so that the database
    // holds the files as they were before a run rewrote them; the records and messages
    // still name FILE. 0, as ltx_init_data leaves it, reads the files themselves. Set
    // before the load.
    int read_backups;
};

// Hashes at most `len` bytes of `name` (len >= 1), stopping early at a NUL. Bytes are
// sign-extended. ltx_hash("abc", 3) == 0x000190A3.
uint32_t ltx_hash(const char* name, int32_t len);

// qsort comparisons of two ltx_line_t* / ltx_sect_t* entries by `order`.
int ltx_cmp_line(const void* a, const void* b);
int ltx_cmp_sect(const void* a, const void* b);

// A new unattached line owning copies of name (name_len bytes) and value (value_len
// bytes; no value when value is null or value_len is 0). Neither text need end in NUL.
ltx_line_t* ltx_create_line(const char* name, uint16_t name_len, const char* value,
                            uint16_t value_len);

// A new unattached line that shares both texts of `line`; it owns neither.
ltx_line_t* ltx_create_inherited_line(ltx_line_t* line);

// Replaces the value of `line` with a copy of value_len bytes of `value` (no value when
// null or 0). The line gets a new block with a copy of its name and the new value; an
// inherited line stops sharing. The line keeps its order and place. In a section that is
// already complete, other sections may share the old texts, so they are kept alive until
// the section is destroyed.
void ltx_override_line(ltx_line_t* line, const char* value, uint16_t value_len);

// Releases a line: its texts when it owns them, then the record.
void ltx_destroy_line(ltx_line_t* line);

// A new empty section with its own copy of `name`. It is the caller's until
// ltx_insert_sect accepts it. Sections come from here only: the record's block also holds
// the section's first parent entry and the copy of its name, released with the section.
ltx_sect_t* ltx_create_sect(const char* name);

// ltx_create_sect for the `len` bytes at `name`, none of them a NUL; `name` need not end
// after them.
ltx_sect_t* ltx_create_sect_ex(const char* name, size_t len);

// Builds `ordered_lines`. Called once per section: at insertion, or for GLOBAL by
// ltx_complete_data.
void ltx_complete_sect(ltx_sect_t* sect);

// Releases a section, its parent and missing lists, all its lines and `ordered_lines`.
void ltx_destroy_sect(ltx_sect_t* sect);

// The link where the line named by the first `len` bytes of `name` is, or the empty link
// at its chain's end where a line of that name is to be attached. `name` need not be
// NUL-terminated after len bytes. The link stays valid until the section changes.
ltx_line_t** ltx_find_line_ex(ltx_sect_t* sect, const char* name, int32_t len);

// Attaches a new line into the empty link that ltx_find_line_ex returned for its name:
// line_count grows by one and becomes the line's order. Returns 0, or 1 when the section
// already holds LTX_MAX_LINES lines; the line is then not attached and stays the caller's.
int ltx_attach_line(ltx_sect_t* sect, ltx_line_t** link, ltx_line_t* line);

// The section's line of exactly that name, its own or inherited, or null.
ltx_line_t* ltx_find_line(ltx_sect_t* sect, const char* name);

// Completes the section and inserts it: 0 when inserted (the database owns it now and
// it gets the next order and sequence), 1 when a section of that name is there already;
// a refused section is completed but stays the caller's, with order 0.
int ltx_insert_sect(ltx_data_t* data, ltx_sect_t* sect);

// The inserted section of exactly that name, or null. Never returns `global`.
ltx_sect_t* ltx_find_sect(ltx_data_t* data, const char* name);

// ltx_find_sect for the name of exactly the `len` bytes at `name`, which need not end
// after them; null for len 0.
ltx_sect_t* ltx_find_sect_ex(ltx_data_t* data, const char* name, size_t len);

// Appends a copy of `name` to the section's `missing` list. The loader calls it for each
// parent of a header that ltx_find_sect does not find.
void ltx_add_missing_parent(ltx_sect_t* sect, const char* name);

// Copies the lines of the completed section `parent` into `child`, sharing their texts.
// A name the child already holds by inheritance takes the parent's value in place; a line
// of the child's own text keeps its value. Appends the parent
// to the child's parent list. Lines beyond LTX_MAX_LINES are left out.
void ltx_inherit_lines(ltx_sect_t* child, ltx_sect_t* parent);

// Empties fresh or cleared storage and creates GLOBAL.
void ltx_init_data(ltx_data_t* data);

// Completes GLOBAL and builds `ordered_sects`. After this the database is only read.
void ltx_complete_data(ltx_data_t* data);

// Releases everything and zeroes the record; ltx_init_data must run before reuse.
void ltx_clear_data(ltx_data_t* data);

// ---------------------------------------------------------------------------------
// Loader

// 1 when `text` starts with ";", "//" or "--", else 0.
int ltx_is_comment(const char* text);

// The end of the meaningful text that starts at `text`: the first CR, LF, NUL or comment
// marker, moved back over white space but never before `text`. "k = 5 ; x" -> after "5".
const char* ltx_find_eol(const char* text);

// 1 for the six white-space bytes: space, \t, \n, \v, \f, \r. Never for 0x80-0xFF.
int ltx_is_space(char c);

// Whether the line `text` opens a section, by the one rule that the loader and the
// rewriter share: its meaningful text (which a CR among the leading blanks ends), after
// leading white space, is "[" and at least one byte other than a first "]". The name is
// the bytes after "[" up to the first "]" or the end of the meaningful text; 1 with *name
// pointing into `text` and its length in *name_len, else 0 (both untouched).
//   "[ammo_x]:base ; note" -> "ammo_x";  "[ammo_x ; no bracket" -> "ammo_x";  "[;x]" -> 0
int ltx_find_header(const char* text, const char** name, size_t* name_len);

// Reads the entry of a list "b, c" that starts at `text`, the way parent lists are read:
// up to the next "," or the end, trimmed of white space at both ends. Sets *first and
// *len to it (len 0 for an entry of white space alone, which names nothing) and returns
// where the next entry starts: after the ",", or at the terminator after the last one.
//   for (const char* p = list; *p;) { p = ltx_next_list_entry(p, &first, &len); ... }
const char* ltx_next_list_entry(const char* text, const char** first, size_t* len);

// Splits the name/value line `text` (no leading white space) whose meaningful text ends
// at `end`, by the one rule that the loader and the rewriter share: the name runs up to
// the first "=" before `end`, less the white space before it, unless that "=" is the
// line's first byte; without such an "=", the whole meaningful text is the name and the
// line has no value. Returns the end of the name; *value is the value's first byte after
// the "=" and its white space (`end` for none).
//   "k_hit  = 1.2" -> name "k_hit", value "1.2";  "k_hit x" -> name "k_hit x", no value
const char* ltx_split_line(const char* text, const char* end, const char** value);

// Adds the name/value line `text` (no leading white space, some meaningful text) to
// `sect`, or replaces the value of the section's line of that name. Returns 0. When the
// section is full, the line is left out with a "WARNING: " line on standard output.
int ltx_add_line_to_sect(ltx_sect_t* sect, const char* text);

// Loads the LTX file at `path`, with its includes, into the database. Files are read as
// bytes, the same on every system: a CR before a line feed and a Ctrl-Z come in as they
// are. Each section it makes gets its `file` and header `line`, and each parent its
// header names that is not found goes on the section's `missing` list. Each piece of a
// line (see ltx_read_piece) counts as a line, but in the sections that
// data->whole_line_sects names, where a line is read whole. Returns 0 when the file was
// read to its end and all its sections went in; 1 when it could not be opened or read,
// or one of its sections was a duplicate. Each file it opens, or tries to open, gets its
// record in data->files (see ltx_file_t). Problems are printed where they are found, on
// data->messages: every message there, an open or read error's system text after it;
// when that is null, on standard output, the system text following on standard error as
// ltx_report_errno prints it. After "ERROR: duplicate section 'S' found while loading
// PATH" comes "NOTE: [S] was first defined in OPENED:LINE", the `opened` path of the
// first definition's file and its header's line, when that section came from a file.
int ltx_load_file(ltx_data_t* data, const char* path);

// 1 when the file at `path` is one that ltx_load_file opened into the database, directly
// or through an include, whatever the spelling of either path; else 0.
int ltx_holds_file(const ltx_data_t* data, const char* path);

// 1 when the records `a` and `b` are one file: their identities are equal and, on
// Windows, the files that their `opened` paths name are on one volume; else 0. Asks the
// system only when the identities are equal.
int ltx_same_file(const ltx_file_t* a, const ltx_file_t* b);

// The size of the line buffer of the loader and the rewriter: one read takes at most
// LTX_LINE_BUFFER - 1 bytes.
inline constexpr int LTX_LINE_BUFFER = 1000;

// The most bytes of a line that the loader reads whole (see ltx_data_t): the pieces of a
// longer line are joined while they fit, and its rest is read whole the same way, as a
// line of its own. Name and value of a line so read fit their 16-bit lengths.
inline constexpr size_t LTX_WHOLE_LINE_MOST = 65535;

// Bytes that a reader takes from its stream at once.
inline constexpr size_t LTX_READ_BLOCK = 65536;

// Reads a stream in blocks with fread and hands out its pieces, the ones fgets would give
// for the same stream (the loader and the rewriter open theirs in binary mode).
// Open with ltx_open_reader; ltx_close_reader releases the block. The stream stays the
// caller's, who reads it through this reader alone and closes it afterwards.
struct ltx_reader_t {
    FILE* file;
    char* block; // owned; LTX_READ_BLOCK bytes and room for a NUL after them
    size_t pos;  // the next piece starts here
    size_t end;  // bytes of the block read so far
    char held;   // the byte at `pos` that the NUL after the last piece cut covers
};

void ltx_open_reader(ltx_reader_t* reader, FILE* file);
void ltx_close_reader(ltx_reader_t* reader);

// Reads the next piece of the reader's stream as fgets with a count of LTX_LINE_BUFFER
// does: up to and including a line feed, or LTX_LINE_BUFFER - 1 bytes. Stores it
// NUL-terminated in `buf` and returns its length in bytes, NUL bytes inside the piece
// included; 0 at the end of the file or on a read error (tell them apart with ferror).
// A read error loses the piece it cuts short, as with fgets.
size_t ltx_read_piece(ltx_reader_t* reader, char (&buf)[LTX_LINE_BUFFER]);

// ltx_read_piece without the copy: cuts the same piece in place in the reader's block and
// NUL-terminates it there. Returns its first byte, with its length in *len, or null at
// the end of the file or on a read error. The caller may change the piece's bytes; it
// stays valid until the next call on the reader or ltx_close_reader.
char* ltx_cut_piece(ltx_reader_t* reader, size_t* len);

// Prints the printf-style message on standard output without a line end, flushes it,
// then the system's text for the current errno through perror with an empty prefix,
// which ends the line; so a terminal shows "Error opening file 'x.ltx'No such file...".
void ltx_report_errno(const char* format, ...);

// Prints the printf-style message on `stream` without a line end, then the system's text
// for `error` and a line end, as one line:
//   ltx_report_error_to(stderr, EACCES, "ERROR: cannot write '%s'", "a.svg")
//   -> "ERROR: cannot write 'a.svg'Permission denied"
void ltx_report_error_to(FILE* stream, int error, const char* format, ...);

// ---------------------------------------------------------------------------------
// Condition lists

// One entry of a condition list such as "{+a} sect_x, {+b} sect_y, sect_z". A list is
// referred to by its first entry; the empty list is null. The list owns every entry and
// both texts of each; the caller owns the list and releases it with ltx_destroy_condlist.
struct ltx_condlist_t {
    char* condition;      // owned; the text between the braces, kept as written; null
                          // for the unconditional entry
    char* value;          // owned; the section name, never null
    ltx_condlist_t* next; // following entry, or null
};

// Parses `text` into a new list: one conditional entry for each "{cond} value," (text
// before a "{" is skipped, the value is trimmed at both ends), then exactly one
// unconditional entry, always last, holding the rest of the text less its leading white
// space. "{+a} x , {+b} y, z" -> {+a: "x"}, {+b: "y"}, {null: "z"}; "{+a} x, {+b} y" ->
// {+a: "x"}, {null: "{+b} y"}; "" -> {null: ""}. Returns null when `text` is null. The
// text is neither changed nor referred to afterwards.
ltx_condlist_t* ltx_create_condlist(const char* text);

// The `value` of the first entry that is unconditional or whose condition equals `name`
// byte for byte; a null name matches only the unconditional entry. Null only for the empty
// list. The text belongs to the list and stays valid until ltx_destroy_condlist.
const char* ltx_find_sect_in_condlist(ltx_condlist_t* list, const char* name);

// Releases every entry of the list and their texts. Does nothing for null.
void ltx_destroy_condlist(ltx_condlist_t* list);
