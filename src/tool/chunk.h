// chunk.h - one section of a file being rewritten, as the file holds it: its header line
// and every line after it up to the next header or the end of the file, each stored
// byte for byte with room to be rewritten in place. A chunk owns its name, its line
// records and all their texts; destroy_chunk frees them. One chunk may serve every
// section of a file in turn (reset_chunk), keeping its storage.
#pragma once

#include "ltx.h"

#include <cstddef>
#include <cstdint>
#include <string>

// One stored line of a chunk: the bytes exactly as read (NUL bytes included), with
// room to grow when a value is rewritten in place.
struct chunk_line_t {
    char* text;      // len bytes, a NUL, and spare room: cap bytes in all
    size_t len;      // bytes of the line, its line end included
    size_t cap;      // bytes of room at text
    bool own_block;  // text is a block of its own (grown past its room in the chunk's
                     // storage), freed with the chunk
};

// One section of a file as the file holds it: its header line and every line after it
// up to the next header or the end of the file.
struct chunk_t {
    char* sect_name;       // owned copy of the name from the header line
    int32_t line_count;    // stored lines; line 0 is the header
    int32_t line_cap;      // entries `lines` can hold; grows by 40
    chunk_line_t* lines;   // owned, in file order
    // Owned storage of the line texts: blocks that each begin with a pointer to the one
    // before; texts are placed one after the other in the newest, `store`.
    char* store;
    size_t store_used;     // bytes of `store` taken, its pointer included
    size_t store_size;     // bytes of `store`
};

// A new empty chunk that owns a copy of `sect_name`; the caller frees it with
// destroy_chunk.
chunk_t* create_chunk(const char* sect_name);

// Stores a copy of the `len` bytes of `line` at the end of the chunk, with 100 spare
// bytes for an in-place rewrite.
void add_line_to_chunk(chunk_t* chunk, const char* line, size_t len);

// Frees the chunk with its name and every line.
void destroy_chunk(chunk_t* chunk);

// Empties the chunk for the section named by the `len` bytes at `name`, keeping its line
// array and its newest block of storage, so that a section costs no allocation but its
// name.
void reset_chunk(chunk_t* chunk, const char* name, size_t len);

// The line end of a stored line as read: "\r\n" when it ends with CR LF, else "\n".
const char* line_end_of(const chunk_line_t& line);

// Replaces everything from `offset` on in the line with `text`, growing its room if needed.
void replace_tail(chunk_line_t& line, size_t offset, const std::string& text);

// Appends the bytes of the chunk's lines, in order, to `bytes`.
void append_lines(const chunk_t* chunk, std::string& bytes);
