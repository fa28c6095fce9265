// The LTX line and section store: hash tables of fixed size, numbering, inheritance
// and release. See ltx.h for the contract of each function.
#include "ltx.h"

#include <cstdlib>
#include <cstring>

void ltx_out_of_memory() {
    std::fputs("ERROR: out of memory\n", stderr);
    std::exit(1);
}

void* ltx_alloc(size_t count, size_t size) {
    void* block = std::calloc(count ? count : 1, size ? size : 1);
    if (!block) ltx_out_of_memory();
    return block;
}

void* ltx_grow(void* block, size_t bytes) {
    void* grown = std::realloc(block, bytes ? bytes : 1);
    if (!grown) ltx_out_of_memory();
    return grown;
}

char* ltx_copy_text(const char* text, size_t len) {
    char* copy = static_cast<char*>(ltx_alloc(len + 1, 1));
    std::memcpy(copy, text, len);
    return copy;
}

namespace {

template <typename T> T* alloc_record() { return static_cast<T*>(ltx_alloc(1, sizeof(T))); }

// Number of entries of a completed section's ordered array before its null end:
// line_count lines and then the records that keep replaced texts alive.
size_t ordered_size(const ltx_sect_t* sect) {
    size_t n = sect->line_count;
    while (sect->ordered_lines[n]) ++n;
    return n;
}

// Inserts `entry` at `index` of a completed section's ordered array, growing it by one.
void ordered_insert(ltx_sect_t* sect, size_t index, ltx_line_t* entry) {
    const size_t size = ordered_size(sect);
    auto* grown = static_cast<ltx_line_t**>(ltx_grow(sect->ordered_lines,
                                                      (size + 2) * sizeof(ltx_line_t*)));
    std::memmove(grown + index + 1, grown + index, (size - index) * sizeof(ltx_line_t*));
    grown[index] = entry;
    grown[size + 1] = nullptr;
    sect->ordered_lines = grown;
}

// Keeps a value text that lines of other sections may share until `sect` is destroyed,
// in a record of its own at the end of the ordered array.
void retire_value(ltx_sect_t* sect, char* value) {
    ltx_line_t* keeper = alloc_record<ltx_line_t>();
    keeper->value = value;
    ordered_insert(sect, ordered_size(sect), keeper);
}

// Stores each line of the section at ordered[order - 1]. False when the orders are not
// 1 to line_count, each once; `ordered` is then partly filled.
bool place_by_order(const ltx_sect_t* sect, ltx_line_t** ordered) {
    for (ltx_line_t* head : sect->line_buckets)
        for (ltx_line_t* line = head; line; line = line->next) {
            if (line->order == 0 || line->order > sect->line_count || ordered[line->order - 1])
                return false;
            ordered[line->order - 1] = line;
        }
    return true;
}

// The chains of a large database are long: most of their sections differ from the name
// in its first byte, which settles them without a call.
bool same_sect_name(const ltx_sect_t* sect, const char* name) {
    return sect->name[0] == name[0] && std::strcmp(sect->name, name) == 0;
}

bool same_name(const ltx_line_t* line, const char* name, int32_t len) {
    return line->name_len == len && std::memcmp(line->name, name, static_cast<size_t>(len)) == 0;
}

} // namespace

uint32_t ltx_hash(const char* name, int32_t len) {
    auto byte = [](char c) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c))); };
    if (len < 1) return 0;
    uint32_t h = byte(name[0]);
    for (int32_t i = 1; i < len && name[i] != '\0'; ++i) {
        h = (h << 5) + byte(name[i]);
        // The fold, without a branch: with the top bits clear, g is 0 and changes nothing.
        const uint32_t g = h & 0xF0000000u;
        h ^= g >> 24;
        h ^= g;
    }
    return h;
}

int ltx_cmp_line(const void* a, const void* b) {
    return (*static_cast<ltx_line_t* const*>(a))->order - (*static_cast<ltx_line_t* const*>(b))->order;
}

int ltx_cmp_sect(const void* a, const void* b) {
    return (*static_cast<ltx_sect_t* const*>(a))->order - (*static_cast<ltx_sect_t* const*>(b))->order;
}

ltx_line_t* ltx_create_line(const char* name, uint16_t name_len, const char* value,
                            uint16_t value_len) {
    ltx_line_t* line = alloc_record<ltx_line_t>();
    line->name_len = name_len;
    line->value_len = value_len;
    line->name = ltx_copy_text(name, name_len);
    if (value && value_len) line->value = ltx_copy_text(value, value_len);
    return line;
}

ltx_line_t* ltx_create_inherited_line(ltx_line_t* line) {
    ltx_line_t* copy = alloc_record<ltx_line_t>();
    copy->parent_line = line;
    copy->inherited = 1;
    copy->name_len = line->name_len;
    copy->value_len = line->value_len;
    copy->name = line->name;
    copy->value = line->value;
    return copy;
}

void ltx_override_line(ltx_line_t* line, const char* value, uint16_t value_len) {
    if (line->inherited) {
        line->inherited = 0;
        line->name = ltx_copy_text(line->name, line->name_len);
    } else if (line->value) {
        // Once its section is complete, sections inheriting from it may share the text.
        if (line->sect && line->sect->ordered_lines)
            retire_value(line->sect, line->value);
        else
            std::free(line->value);
    }
    line->value_len = value_len;
    line->value = (value && value_len) ? ltx_copy_text(value, value_len) : nullptr;
}

void ltx_destroy_line(ltx_line_t* line) {
    if (!line->inherited) {
        std::free(line->name);
        std::free(line->value);
    }
    std::free(line);
}

ltx_sect_t* ltx_create_sect(const char* name) {
    ltx_sect_t* sect = alloc_record<ltx_sect_t>();
    sect->name = ltx_copy_text(name, std::strlen(name));
    return sect;
}

void ltx_complete_sect(ltx_sect_t* sect) {
    if (sect->ordered_lines) return; // complete already; late lines were added in place
    const size_t size = (sect->line_count + 1u) * sizeof(ltx_line_t*);
    auto** ordered = static_cast<ltx_line_t**>(ltx_alloc(1, size));
    // Attached lines carry the orders 1 to line_count, each once, so each goes straight
    // to the place the sort by order would give it; the sort serves any other numbering.
    if (!place_by_order(sect, ordered)) {
        std::memset(ordered, 0, size);
        size_t n = 0;
        for (ltx_line_t* head : sect->line_buckets)
            for (ltx_line_t* line = head; line; line = line->next) ordered[n++] = line;
        std::qsort(ordered, n, sizeof(ltx_line_t*), ltx_cmp_line);
    }
    sect->ordered_lines = ordered;
}

void ltx_destroy_sect(ltx_sect_t* sect) {
    std::free(sect->name);
    for (ltx_parent_t* p = sect->parents; p;) {
        ltx_parent_t* next = p->next;
        std::free(p);
        p = next;
    }
    if (sect->ordered_lines) {
        for (size_t i = 0; sect->ordered_lines[i]; ++i) ltx_destroy_line(sect->ordered_lines[i]);
        std::free(sect->ordered_lines);
    } else {
        // Never completed: the lines are only in the buckets.
        for (ltx_line_t* head : sect->line_buckets)
            for (ltx_line_t* line = head; line;) {
                ltx_line_t* next = line->next;
                ltx_destroy_line(line);
                line = next;
            }
    }
    std::free(sect);
}

ltx_line_t** ltx_find_line_ex(ltx_sect_t* sect, const char* name, int32_t len) {
    ltx_line_t** link = &sect->line_buckets[ltx_hash(name, len) % LTX_LINE_BUCKETS];
    while (*link && !same_name(*link, name, len)) link = &(*link)->next;
    return link;
}

int ltx_attach_line(ltx_sect_t* sect, ltx_line_t** link, ltx_line_t* line) {
    if (sect->line_count == LTX_MAX_LINES) return 1;
    // A line that arrives after completion joins the ordered array in its place.
    if (sect->ordered_lines) ordered_insert(sect, sect->line_count, line);
    *link = line;
    ++sect->line_count;
    line->order = sect->line_count;
    line->sect = sect;
    return 0;
}

ltx_line_t* ltx_find_line(ltx_sect_t* sect, const char* name) {
    const auto len = static_cast<int32_t>(std::strlen(name));
    if (len == 0) return nullptr;
    return *ltx_find_line_ex(sect, name, len);
}

int ltx_insert_sect(ltx_data_t* data, ltx_sect_t* sect) {
    ltx_sect_t** link = &data->sect_buckets[ltx_hash(sect->name, INT32_MAX) % LTX_SECT_BUCKETS];
    ltx_complete_sect(sect);
    for (; *link; link = &(*link)->next)
        if (same_sect_name(*link, sect->name)) return 1;
    *link = sect;
    ++data->sect_count;
    sect->order = static_cast<uint16_t>(data->sect_count);
    return 0;
}

ltx_sect_t* ltx_find_sect(ltx_data_t* data, const char* name) {
    ltx_sect_t* sect = data->sect_buckets[ltx_hash(name, INT32_MAX) % LTX_SECT_BUCKETS];
    while (sect && !same_sect_name(sect, name)) sect = sect->next;
    return sect;
}

void ltx_inherit_lines(ltx_sect_t* child, ltx_sect_t* parent) {
    ltx_parent_t** tail = &child->parents;
    while (*tail) tail = &(*tail)->next;
    *tail = alloc_record<ltx_parent_t>();
    (*tail)->sect = parent;

    for (uint16_t i = 0; i < parent->line_count; ++i) {
        ltx_line_t* p = parent->ordered_lines[i];
        ltx_line_t** link = ltx_find_line_ex(child, p->name, p->name_len);
        if (*link) {
            (*link)->value = p->value;
            (*link)->value_len = p->value_len;
            (*link)->parent_line = p;
            continue;
        }
        ltx_line_t* line = ltx_create_inherited_line(p);
        if (ltx_attach_line(child, link, line) != 0) ltx_destroy_line(line);
    }
}

void ltx_init_data(ltx_data_t* data) {
    std::memset(data, 0, sizeof *data);
    data->global = ltx_create_sect("GLOBAL");
}

void ltx_complete_data(ltx_data_t* data) {
    ltx_complete_sect(data->global);
    std::free(data->ordered_sects);
    auto** ordered = static_cast<ltx_sect_t**>(ltx_alloc(data->sect_count, sizeof(ltx_sect_t*)));
    size_t n = 0;
    for (ltx_sect_t* head : data->sect_buckets)
        for (ltx_sect_t* sect = head; sect; sect = sect->next) ordered[n++] = sect;
    std::qsort(ordered, n, sizeof(ltx_sect_t*), ltx_cmp_sect);
    data->ordered_sects = ordered;
}

void ltx_clear_data(ltx_data_t* data) {
    if (data->global) ltx_destroy_sect(data->global);
    for (ltx_sect_t* head : data->sect_buckets)
        for (ltx_sect_t* sect = head; sect;) {
            ltx_sect_t* next = sect->next;
            ltx_destroy_sect(sect);
            sect = next;
        }
    std::free(data->ordered_sects);
    for (ltx_file_t* file = data->files; file;) {
        ltx_file_t* next = file->next;
        std::free(file->identity);
        std::free(file);
        file = next;
    }
    std::memset(data, 0, sizeof *data);
}
