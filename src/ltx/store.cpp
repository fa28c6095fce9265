// The LTX line and section store: hash tables of fixed size with their lookup indexes,
// numbering, inheritance and release. See ltx.h for the contract of each function.
#include "ltx.h"
#include "prefetch.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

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

// A zero-filled record. Filled by the compiler's stores rather than calloc's call to
// memset: records are small and made by the million.
template <typename T> T* alloc_record() {
    T* record = static_cast<T*>(ltx_grow(nullptr, sizeof(T)));
    *record = T{};
    return record;
}

// A section's record with room for its first parent entry, and after them the low half
// of its key in the section index and its name: most sections have one parent, whose
// entry then costs no allocation of its own, and the key and name none either
// (allocators that round blocks to size classes, such as 348 bytes up to 384, give the
// room for a name of 35 bytes for nothing). Every section is made by ltx_create_sect in
// such a block.
struct sect_block_t {
    ltx_sect_t sect;
    ltx_parent_t first_parent;
};

ltx_parent_t* first_parent_of(ltx_sect_t* sect) { return &reinterpret_cast<sect_block_t*>(sect)->first_parent; }

// Where the low half of a section's key is kept, set when it is inserted: the index's
// doublings place each section by it without reading and hashing its name again.
char* low_key_at(const ltx_sect_t* sect) {
    return const_cast<char*>(reinterpret_cast<const char*>(reinterpret_cast<const sect_block_t*>(sect) + 1));
}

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

// Keeps the texts of a line that lines of other sections may share until `sect` is
// destroyed, in a record of its own at the end of the ordered array.
void retire_texts(ltx_sect_t* sect, char* texts) {
    ltx_line_t* keeper = alloc_record<ltx_line_t>();
    keeper->name = texts;
    ordered_insert(sect, ordered_size(sect), keeper);
}

// The texts of a line of its own: the name, a NUL, then the value and a NUL when there is
// one, in one block that starts at the name, so that a line costs one allocation for
// both and the allocator rounds up once. Sets the line's texts and lengths.
void own_texts(ltx_line_t* line, const char* name, uint16_t name_len, const char* value,
               uint16_t value_len) {
    if (!value) value_len = 0;
    const size_t bytes = name_len + 1u + (value_len ? value_len + 1u : 0u);
    auto* block = static_cast<char*>(ltx_grow(nullptr, bytes));
    std::memcpy(block, name, name_len);
    block[name_len] = '\0';
    line->name = block;
    line->name_len = name_len;
    line->value = nullptr;
    line->value_len = value_len;
    if (!value_len) return;
    line->value = block + name_len + 1;
    std::memcpy(line->value, value, value_len);
    line->value[value_len] = '\0';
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

// The key of a name in the lookup tables: FNV-1a over every byte, so that names equal
// byte for byte have equal keys.
uint64_t name_key(const char* name, int32_t len) {
    uint64_t key = 0xCBF29CE484222325u;
    for (int32_t i = 0; i < len; ++i) key = (key ^ static_cast<unsigned char>(name[i])) * 0x100000001B3u;
    return key;
}

uint64_t sect_key(const char* name) { return name_key(name, static_cast<int32_t>(std::strlen(name))); }

// The lookup key and the bucket hash (ltx_hash) of a NUL-terminated name, in one pass
// over its bytes instead of a strlen and two more.
void sect_keys(const char* name, uint64_t* key, uint32_t* hash) {
    auto byte = [](char c) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c))); };
    uint64_t k = 0xCBF29CE484222325u;
    uint32_t h = byte(name[0]);
    for (const char* p = name; *p; ++p) {
        k = (k ^ static_cast<unsigned char>(*p)) * 0x100000001B3u;
        if (p == name) continue;
        h = (h << 5) + byte(*p);
        const uint32_t g = h & 0xF0000000u;
        h ^= g >> 24;
        h ^= g;
    }
    *key = k;
    *hash = h;
}

// The key of a table entry by which a doubling places it: for a section the low half
// kept at its insertion, for a line worked out from its name.
uint64_t key_of(const ltx_sect_t* sect) {
    uint32_t low = 0;
    std::memcpy(&low, low_key_at(sect), sizeof low);
    return low;
}
uint64_t key_of(ltx_line_t* const* link) { return name_key((*link)->name, (*link)->name_len); }

// An open-addressing table of entries by key: one word a slot, the entry's address with
// the top bits of its key in the low bits that the entry's alignment keeps clear (three
// on 64-bit machines), and beside the slots one byte a slot of other key bits, 0 in an
// empty one. A probe reads the bytes, 64 to a cache line, and a slot and its entry only
// where the byte matches: an entry it does not want for about one in a thousand others.
// It doubles once 7/8 full, placing each entry by its key again: a line's worked out
// from its name, a section's kept in its block. The full table and the small slots keep
// the index of 200,000 sections at 2.3 MB.
template <typename E> struct name_table_t {
    static constexpr uintptr_t TAG_MASK = alignof(std::remove_pointer_t<E>) - 1;
    uintptr_t* slots; // 0 in an empty slot
    uint8_t* bytes;   // the key byte of each slot; 0 in an empty one
    size_t mask;      // slot count - 1; the slot count is a power of two
    size_t used;
};

template <typename E> uintptr_t slot_tag(uint64_t key) {
    return static_cast<uintptr_t>(key >> 56) & name_table_t<E>::TAG_MASK;
}

// Seven bits of the key that the slot tag and the start of a probe do not use, with the
// top bit set so that no entry has the byte of an empty slot.
uint8_t key_byte(uint64_t key) { return static_cast<uint8_t>(0x80u | ((key >> 48) & 0x7Fu)); }

// The entry of a slot; null for an empty one.
template <typename E> E slot_entry(const uintptr_t* slot) {
    return reinterpret_cast<E>(*slot & ~name_table_t<E>::TAG_MASK);
}

template <typename E> void table_init(name_table_t<E>& table, size_t slots) {
    table.slots = static_cast<uintptr_t*>(ltx_alloc(slots, sizeof *table.slots));
    table.bytes = static_cast<uint8_t*>(ltx_alloc(slots, 1));
    table.mask = slots - 1;
    table.used = 0;
}

template <typename E> void table_free(name_table_t<E>& table) {
    std::free(table.slots);
    std::free(table.bytes);
}

// The slot holding the entry of that key for which `matches` holds, else the empty slot
// where such an entry is to go.
template <typename E, typename Match>
uintptr_t* table_slot(const name_table_t<E>& table, uint64_t key, Match matches) {
    const uintptr_t tag = slot_tag<E>(key);
    const uint8_t byte = key_byte(key);
    for (size_t i = key & table.mask;; i = (i + 1) & table.mask) {
        const uint8_t held = table.bytes[i];
        if (held == 0) return &table.slots[i];
        if (held != byte) continue;
        uintptr_t* slot = &table.slots[i];
        if ((*slot & name_table_t<E>::TAG_MASK) == tag && matches(slot_entry<E>(slot))) return slot;
    }
}

// Fills the empty slot that table_slot gave for `key`, doubling the table when 7/8 full.
template <typename E> void table_fill(name_table_t<E>& table, uintptr_t* slot, uint64_t key, E entry) {
    *slot = reinterpret_cast<uintptr_t>(entry) | slot_tag<E>(key);
    table.bytes[slot - table.slots] = key_byte(key);
    if (++table.used * 8 <= (table.mask + 1) * 7) return;
    name_table_t<E> grown;
    table_init(grown, (table.mask + 1) * 2);
    for (size_t i = 0; i <= table.mask; ++i) {
        if (!table.bytes[i]) continue;
        size_t at = key_of(slot_entry<E>(&table.slots[i])) & grown.mask;
        while (grown.bytes[at]) at = (at + 1) & grown.mask;
        grown.slots[at] = table.slots[i];
        grown.bytes[at] = table.bytes[i];
    }
    grown.used = table.used;
    table_free(table);
    table = grown;
}

} // namespace

// The section index: every inserted section by name, the empty link at the end of each
// bucket chain (null while the chain is empty: its head), and the sections in the order
// of their insertion, which ltx_complete_data takes over as `ordered_sects` instead of
// walking every chain again.
struct ltx_sect_index_t {
    ltx_sect_t** tails[LTX_SECT_BUCKETS];
    name_table_t<ltx_sect_t*> names;
    ltx_sect_t** in_order; // owned; `listed` entries of `room`
    uint32_t listed;
    uint32_t room;
};

// The line index of a large section: the link to each line by name, and the empty link at
// the end of each bucket chain. Links stay valid because lines never leave their chain.
struct ltx_line_index_t {
    ltx_line_t** tails[LTX_LINE_BUCKETS];
    name_table_t<ltx_line_t**> names;
};

namespace {

// Releases a section or line index; nothing for null.
template <typename I> void destroy_index(I* index) {
    if (!index) return;
    if constexpr (std::is_same_v<I, ltx_sect_index_t>) std::free(index->in_order);
    table_free(index->names);
    std::free(index);
}

auto sect_named(const char* name) {
    return [name](const ltx_sect_t* sect) { return same_sect_name(sect, name); };
}

// A section of exactly the `len` bytes at `name`, which need not end there. The held name
// may be shorter than `len`: strncmp stops at its end, where memcmp may read beyond it.
auto sect_named(const char* name, size_t len) {
    return [name, len](const ltx_sect_t* sect) {
        return sect->name[0] == name[0] && std::strncmp(sect->name, name, len) == 0 && sect->name[len] == '\0';
    };
}

auto line_named(const char* name, int32_t len) {
    return [name, len](ltx_line_t* const* link) { return same_name(*link, name, len); };
}

// The database's section index, made by the first insertion: sections reach the chains
// through ltx_insert_sect alone, so they are empty until then.
ltx_sect_index_t* sect_index(ltx_data_t* data) {
    if (data->sect_index) return data->sect_index;
    auto* index = alloc_record<ltx_sect_index_t>();
    table_init(index->names, 1024);
    return data->sect_index = index;
}

// Appends an inserted section to the index's list in insertion order.
void list_in_order(ltx_sect_index_t* index, ltx_sect_t* sect) {
    if (index->listed == index->room) {
        index->room = index->room ? index->room * 2 : 1024;
        index->in_order = static_cast<ltx_sect_t**>(ltx_grow(index->in_order, index->room * sizeof(ltx_sect_t*)));
    }
    index->in_order[index->listed++] = sect;
}

// The inserted sections in insertion order, in an array of their own: the index's list,
// taken over, when it holds every one; else (sections inserted after an earlier
// completion start a new list) placed by their sequences from the chains.
ltx_sect_t** sects_in_order(ltx_data_t* data) {
    ltx_sect_index_t* index = data->sect_index;
    if (index && index->listed == data->sect_count && data->sect_count > 0) {
        auto** ordered = static_cast<ltx_sect_t**>(ltx_grow(index->in_order, data->sect_count * sizeof(ltx_sect_t*)));
        index->in_order = nullptr;
        index->listed = index->room = 0;
        return ordered;
    }
    auto** ordered = static_cast<ltx_sect_t**>(ltx_alloc(data->sect_count, sizeof(ltx_sect_t*)));
    for (ltx_sect_t* head : data->sect_buckets)
        for (ltx_sect_t* sect = head; sect; sect = sect->next) ordered[sect->sequence - 1] = sect;
    return ordered;
}

// Adds the line in `link` to the index by its name.
void index_name(ltx_line_index_t* index, ltx_line_t** link) {
    const ltx_line_t* line = *link;
    const uint64_t key = name_key(line->name, line->name_len);
    table_fill(index->names, table_slot(index->names, key, line_named(line->name, line->name_len)), key, link);
}

// Records the line just stored in the empty link `link` at a chain's end.
void index_line(ltx_line_index_t* index, ltx_line_t** link) {
    for (ltx_line_t**& tail : index->tails)
        if (tail == link) {
            tail = &(*link)->next;
            break;
        }
    index_name(index, link);
}

// A line index of every line the section holds.
ltx_line_index_t* build_line_index(ltx_sect_t* sect) {
    auto* index = alloc_record<ltx_line_index_t>();
    table_init(index->names, 128);
    for (int b = 0; b < LTX_LINE_BUCKETS; ++b) {
        ltx_line_t** link = &sect->line_buckets[b];
        for (; *link; link = &(*link)->next) index_name(index, link);
        index->tails[b] = link;
    }
    return index;
}

// Whether a line of a completed section is at the place of its order in `ordered_lines`
// and before every later line of its chain: true of lines the store attached.
bool placed_by_order(const ltx_sect_t* sect, const ltx_line_t* line) {
    return line->order != 0 && line->order <= sect->line_count && sect->ordered_lines[line->order - 1] == line &&
           (!line->next || line->next->order > line->order);
}

// Starts loading the first line of each of the parent's chains and its ordered array
// before the walk of a copy reads them: a parent is seldom still in the cache, and the
// walk would wait for each of them in turn.
void prefetch_lines(const ltx_sect_t* parent) {
    for (const ltx_line_t* head : parent->line_buckets) plat_prefetch(head);
    const size_t bytes = parent->line_count * sizeof(ltx_line_t*);
    const auto* ordered = reinterpret_cast<const char*>(parent->ordered_lines);
    for (size_t at = 0; at < bytes; at += 64) plat_prefetch(ordered + at);
}

// ltx_inherit_lines for a child without lines, from a completed parent. A name falls into
// the same chain in both sections, so each chain is copied as it runs, and each copy
// takes the order of its parent line: what attaching the parent's lines one by one in
// their order gives, without hashing and looking up each name. That holds only while
// every parent line is placed by order, which is checked on the same walk; false, with
// the copies released and the child without lines again, at the first that is not.
bool inherit_into_empty(ltx_sect_t* child, const ltx_sect_t* parent) {
    for (int b = 0; b < LTX_LINE_BUCKETS; ++b) {
        ltx_line_t** link = &child->line_buckets[b];
        for (ltx_line_t* p = parent->line_buckets[b]; p; p = p->next) {
            if (!placed_by_order(parent, p)) {
                for (ltx_line_t*& head : child->line_buckets) {
                    for (ltx_line_t* line = head; line;) {
                        ltx_line_t* next = line->next;
                        ltx_destroy_line(line);
                        line = next;
                    }
                    head = nullptr;
                }
                return false;
            }
            // The child's own lines are checked against this name next: it starts to load.
            plat_prefetch(p->name);
            ltx_line_t* line = ltx_create_inherited_line(p);
            line->order = p->order;
            line->sect = child;
            *link = line;
            link = &line->next;
        }
    }
    child->line_count = parent->line_count;
    if (child->line_count >= LTX_INDEX_LINES) child->line_index = build_line_index(child);
    return true;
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
    own_texts(line, name, name_len, value, value_len);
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
    char* old = line->inherited ? nullptr : line->name;
    line->inherited = 0;
    own_texts(line, line->name, line->name_len, value, value_len);
    if (!old) return;
    // Once its section is complete, sections inheriting from it may share the texts.
    if (line->sect && line->sect->ordered_lines)
        retire_texts(line->sect, old);
    else
        std::free(old);
}

void ltx_destroy_line(ltx_line_t* line) {
    if (!line->inherited) std::free(line->name); // the value is in the same block
    std::free(line);
}

ltx_sect_t* ltx_create_sect(const char* name) { return ltx_create_sect_ex(name, std::strlen(name)); }

ltx_sect_t* ltx_create_sect_ex(const char* name, size_t len) {
    auto* block = static_cast<sect_block_t*>(ltx_grow(nullptr, sizeof(sect_block_t) + sizeof(uint32_t) + len + 1));
    *block = sect_block_t{};
    std::memset(low_key_at(&block->sect), 0, sizeof(uint32_t));
    block->sect.name = low_key_at(&block->sect) + sizeof(uint32_t);
    std::memcpy(block->sect.name, name, len);
    block->sect.name[len] = '\0';
    return &block->sect;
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
    // The name is in the section's own block.
    for (ltx_parent_t* p = sect->parents; p;) {
        ltx_parent_t* next = p->next;
        if (p != first_parent_of(sect)) std::free(p);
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
    for (ltx_missing_t* m = sect->missing; m;) {
        ltx_missing_t* next = m->next;
        std::free(m->name);
        std::free(m);
        m = next;
    }
    destroy_index(sect->line_index);
    std::free(sect);
}

ltx_line_t** ltx_find_line_ex(ltx_sect_t* sect, const char* name, int32_t len) {
    if (ltx_line_index_t* index = sect->line_index) {
        const int32_t bytes = len > 0 ? len : 0;
        const uintptr_t* slot = table_slot(index->names, name_key(name, bytes), line_named(name, len));
        if (ltx_line_t** link = slot_entry<ltx_line_t**>(slot)) return link;
        return index->tails[ltx_hash(name, len) % LTX_LINE_BUCKETS];
    }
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
    if (sect->line_index)
        index_line(sect->line_index, link);
    else if (sect->line_count == LTX_INDEX_LINES)
        sect->line_index = build_line_index(sect);
    return 0;
}

ltx_line_t* ltx_find_line(ltx_sect_t* sect, const char* name) {
    const auto len = static_cast<int32_t>(std::strlen(name));
    if (len == 0) return nullptr;
    return *ltx_find_line_ex(sect, name, len);
}

int ltx_insert_sect(ltx_data_t* data, ltx_sect_t* sect) {
    ltx_complete_sect(sect);
    ltx_sect_index_t* index = sect_index(data);
    uint64_t key = 0;
    uint32_t hash = 0;
    sect_keys(sect->name, &key, &hash);
    uintptr_t* slot = table_slot(index->names, key, sect_named(sect->name));
    if (*slot) return 1;
    const uint32_t bucket = hash % LTX_SECT_BUCKETS;
    ltx_sect_t**& tail = index->tails[bucket];
    *(tail ? tail : &data->sect_buckets[bucket]) = sect;
    tail = &sect->next;
    const auto low = static_cast<uint32_t>(key);
    std::memcpy(low_key_at(sect), &low, sizeof low);
    table_fill(index->names, slot, key, sect);
    list_in_order(index, sect);
    ++data->sect_count;
    sect->order = static_cast<uint16_t>(data->sect_count);
    sect->sequence = data->sect_count;
    return 0;
}

ltx_sect_t* ltx_find_sect(ltx_data_t* data, const char* name) {
    if (!data->sect_index) return nullptr; // nothing inserted yet
    return slot_entry<ltx_sect_t*>(table_slot(data->sect_index->names, sect_key(name), sect_named(name)));
}

ltx_sect_t* ltx_find_sect_ex(ltx_data_t* data, const char* name, size_t len) {
    if (!data->sect_index || len == 0) return nullptr;
    const uint64_t key = name_key(name, static_cast<int32_t>(len));
    return slot_entry<ltx_sect_t*>(table_slot(data->sect_index->names, key, sect_named(name, len)));
}

void ltx_add_missing_parent(ltx_sect_t* sect, const char* name) {
    ltx_missing_t** tail = &sect->missing;
    while (*tail) tail = &(*tail)->next;
    *tail = alloc_record<ltx_missing_t>();
    (*tail)->name = ltx_copy_text(name, std::strlen(name));
}

void ltx_inherit_lines(ltx_sect_t* child, ltx_sect_t* parent) {
    ltx_parent_t** tail = &child->parents;
    while (*tail) tail = &(*tail)->next;
    *tail = child->parents ? alloc_record<ltx_parent_t>() : first_parent_of(child);
    (*tail)->sect = parent;

    prefetch_lines(parent);
    if (child->line_count == 0 && !child->ordered_lines && inherit_into_empty(child, parent)) return;
    // A name is in the same chain in both sections: the chain of each parent line, read
    // off the parent's chains by its place in `ordered_lines`, spares hashing its name
    // again. Lines not at the place of their order, and parents too large for the
    // table, are looked up by name.
    constexpr uint8_t UNKNOWN = 0xFF;
    uint8_t chain_of[256];
    const bool chains_known = parent->line_count <= sizeof chain_of;
    if (chains_known) {
        std::memset(chain_of, UNKNOWN, parent->line_count);
        for (uint8_t b = 0; b < LTX_LINE_BUCKETS; ++b)
            for (const ltx_line_t* p = parent->line_buckets[b]; p; p = p->next)
                if (p->order != 0 && p->order <= parent->line_count && parent->ordered_lines[p->order - 1] == p)
                    chain_of[p->order - 1] = b;
    }
    for (uint16_t i = 0; i < parent->line_count; ++i) {
        ltx_line_t* p = parent->ordered_lines[i];
        ltx_line_t** link = nullptr;
        if (chains_known && chain_of[i] != UNKNOWN && !child->line_index) {
            link = &child->line_buckets[chain_of[i]];
            while (*link && !same_name(*link, p->name, p->name_len)) link = &(*link)->next;
        } else {
            link = ltx_find_line_ex(child, p->name, p->name_len);
        }
        if (*link) {
            // A line of the child's own text keeps it: it wins over every parent, and its
            // texts stay its own to release.
            if (!(*link)->inherited) continue;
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
    data->ordered_sects = sects_in_order(data);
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
        std::free(file->path);
        std::free(file->opened);
        std::free(file);
        file = next;
    }
    destroy_index(data->sect_index);
    std::memset(data, 0, sizeof *data);
}
