// Condition lists: parsing "{cond} sect, ..., default" texts into a chain of entries,
// choosing the entry for a condition name, and releasing the chain. See ltx.h.
#include "ltx.h"

#include <cstdlib>
#include <cstring>

namespace {

const char* skip_space(const char* p) {
    while (ltx_is_space(*p))
        ++p;
    return p;
}

// Fills a conditional entry from "{cond} value," with `open`, `close` and `comma`
// pointing at its three delimiters. The value loses white space at both ends.
void fill_conditional(ltx_condlist_t* entry, const char* open, const char* close,
                      const char* comma) {
    entry->condition = ltx_copy_text(open + 1, static_cast<size_t>(close - (open + 1)));
    const char* start = skip_space(close + 1); // stops at the comma at the latest
    const char* stop = comma;
    while (stop > start && ltx_is_space(stop[-1]))
        --stop;
    entry->value = ltx_copy_text(start, static_cast<size_t>(stop - start));
}

} // namespace

ltx_condlist_t* ltx_create_condlist(const char* text) {
    ltx_condlist_t* head = nullptr;
    ltx_condlist_t** link = &head;
    const char* cursor = text;
    while (cursor) {
        const char* open = std::strchr(cursor, '{');
        const char* close = open ? std::strchr(open + 1, '}') : nullptr;
        const char* comma = close ? std::strchr(close + 1, ',') : nullptr;

        auto* entry = static_cast<ltx_condlist_t*>(ltx_alloc(1, sizeof(ltx_condlist_t)));
        *link = entry;
        link = &entry->next;

        if (comma) {
            fill_conditional(entry, open, close, comma);
            cursor = comma + 1;
        } else {
            const char* start = skip_space(cursor);
            entry->value = ltx_copy_text(start, std::strlen(start));
            cursor = nullptr;
        }
    }
    return head;
}

const char* ltx_find_sect_in_condlist(ltx_condlist_t* list, const char* name) {
    for (ltx_condlist_t* entry = list; entry; entry = entry->next) {
        if (!entry->condition)
            return entry->value;
        if (name && std::strcmp(name, entry->condition) == 0)
            return entry->value;
    }
    return nullptr;
}

void ltx_destroy_condlist(ltx_condlist_t* list) {
    while (list) {
        ltx_condlist_t* next = list->next;
        std::free(list->condition);
        std::free(list->value);
        std::free(list);
        list = next;
    }
}
