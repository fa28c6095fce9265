// The storage of one section's lines; see chunk.h.
#include "chunk.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Room each stored line keeps beyond its text for an in-place rewrite.
constexpr size_t LINE_SPARE = 100;
constexpr int32_t LINES_STEP = 40;
// Bytes of a block of a chunk's line storage, unless one line needs more.
constexpr size_t STORE_BLOCK = 16384;

// Frees the texts of the chunk's lines that grew into blocks of their own.
void free_grown_texts(chunk_t* chunk) {
    for (int32_t i = 0; i < chunk->line_count; ++i)
        if (chunk->lines[i].own_block) std::free(chunk->lines[i].text);
}

// Frees a chain of storage blocks, each beginning with a pointer to the one before.
void free_blocks(char* block) {
    while (block) {
        char* before = nullptr;
        std::memcpy(&before, block, sizeof before);
        std::free(block);
        block = before;
    }
}

// `bytes` of room for a line text in the chunk's storage, in a new block when the newest
// has too little left.
char* chunk_room(chunk_t* chunk, size_t bytes) {
    if (chunk->store_size - chunk->store_used < bytes) {
        const size_t size = std::max(STORE_BLOCK, sizeof(char*) + bytes);
        char* block = static_cast<char*>(ltx_grow(nullptr, size));
        std::memcpy(block, &chunk->store, sizeof chunk->store);
        chunk->store = block;
        chunk->store_used = sizeof(char*);
        chunk->store_size = size;
    }
    char* room = chunk->store + chunk->store_used;
    chunk->store_used += bytes;
    return room;
}

} // namespace

chunk_t* create_chunk(const char* sect_name) {
    auto* chunk = static_cast<chunk_t*>(ltx_alloc(1, sizeof(chunk_t)));
    chunk->sect_name = ltx_copy_text(sect_name, std::strlen(sect_name));
    chunk->line_cap = LINES_STEP;
    chunk->lines = static_cast<chunk_line_t*>(ltx_alloc(LINES_STEP, sizeof(chunk_line_t)));
    return chunk;
}

void add_line_to_chunk(chunk_t* chunk, const char* line, size_t len) {
    if (chunk->line_count == chunk->line_cap) {
        chunk->line_cap += LINES_STEP;
        chunk->lines = static_cast<chunk_line_t*>(
            ltx_grow(chunk->lines, static_cast<size_t>(chunk->line_cap) * sizeof(chunk_line_t)));
    }
    chunk_line_t& stored = chunk->lines[chunk->line_count++];
    stored.cap = len + 1 + LINE_SPARE;
    stored.text = chunk_room(chunk, stored.cap);
    stored.own_block = false;
    std::memcpy(stored.text, line, len);
    stored.text[len] = '\0';
    stored.len = len;
}

void destroy_chunk(chunk_t* chunk) {
    free_grown_texts(chunk);
    free_blocks(chunk->store);
    std::free(chunk->lines);
    std::free(chunk->sect_name);
    std::free(chunk);
}

void reset_chunk(chunk_t* chunk, const char* name, size_t len) {
    free_grown_texts(chunk);
    chunk->line_count = 0;
    if (chunk->store) {
        // The newest block stays, the ones before it go.
        char* before = nullptr;
        std::memcpy(&before, chunk->store, sizeof before);
        free_blocks(before);
        before = nullptr;
        std::memcpy(chunk->store, &before, sizeof before);
        chunk->store_used = sizeof(char*);
    }
    std::free(chunk->sect_name);
    chunk->sect_name = ltx_copy_text(name, len);
}

// The line end of a stored line as read: CR LF stays CR LF where streams keep it.
const char* line_end_of(const chunk_line_t& line) {
    return line.len >= 2 && line.text[line.len - 2] == '\r' && line.text[line.len - 1] == '\n'
               ? "\r\n"
               : "\n";
}

// Replaces everything from `offset` on in the line with `text`, growing it if needed.
void replace_tail(chunk_line_t& line, size_t offset, const std::string& text) {
    const size_t len = offset + text.size();
    if (len + 1 > line.cap) {
        line.cap = len + 1 + LINE_SPARE;
        if (line.own_block) {
            line.text = static_cast<char*>(ltx_grow(line.text, line.cap));
        } else {
            // Text in the chunk's storage cannot grow there: it moves to a block of its own.
            char* own = static_cast<char*>(ltx_grow(nullptr, line.cap));
            std::memcpy(own, line.text, offset);
            line.text = own;
            line.own_block = true;
        }
    }
    std::memcpy(line.text + offset, text.data(), text.size());
    line.text[len] = '\0';
    line.len = len;
}

// Appends the chunk's lines to `bytes`.
void append_lines(const chunk_t* chunk, std::string& bytes) {
    for (int32_t i = 0; i < chunk->line_count; ++i) bytes.append(chunk->lines[i].text, chunk->lines[i].len);
}
