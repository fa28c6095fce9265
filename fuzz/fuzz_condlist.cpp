// Condition lists on arbitrary texts and names. The input is the list's text, then
// after the first NUL byte (if any) the condition name to look up:
//   {+a} x, {+b} y, z \0 +b
// Without a NUL the lookup is made with a null name. Every list from a text ends in its
// one unconditional entry, so a lookup always finds a value: the first entry that is
// unconditional or whose condition is the name.
#include "ltx.h"
#include "support.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Whether the text has white space at its start or end.
bool padded(const char* text) {
    const size_t len = std::strlen(text);
    return len > 0 && (ltx_is_space(text[0]) || ltx_is_space(text[len - 1]));
}

void check_list(ltx_condlist_t* list, const char* name) {
    fuzz_check(list != nullptr, "a text gives a list");
    const char* expected = nullptr;
    for (ltx_condlist_t* entry = list; entry; entry = entry->next) {
        fuzz_check(entry->value != nullptr, "every entry has a value");
        if (!entry->condition) {
            fuzz_check(entry->next == nullptr, "the unconditional entry is the last");
            fuzz_check(!ltx_is_space(entry->value[0]), "the rest loses its leading white space");
        } else {
            fuzz_check(entry->next != nullptr, "a conditional entry is never the last");
            fuzz_check(!std::strchr(entry->condition, '}'), "a condition ends at the first '}'");
            fuzz_check(!padded(entry->value), "a conditional value is trimmed");
        }
        const bool matches = !entry->condition || (name && std::strcmp(name, entry->condition) == 0);
        if (!expected && matches) expected = entry->value;
    }
    const char* found = ltx_find_sect_in_condlist(list, name);
    fuzz_check(found != nullptr, "a lookup in a list from a text never gives null");
    fuzz_check(found == expected, "a lookup gives the first matching entry");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    const size_t nul = input.find('\0');
    const std::string name = nul == std::string::npos ? "" : input.substr(nul + 1);
    ltx_condlist_t* list = ltx_create_condlist(input.c_str());
    check_list(list, nul == std::string::npos ? nullptr : name.c_str());
    ltx_destroy_condlist(list);

    fuzz_check(ltx_create_condlist(nullptr) == nullptr, "a null text gives the empty list");
    fuzz_check(ltx_find_sect_in_condlist(nullptr, name.c_str()) == nullptr,
               "a lookup in the empty list gives null");
    return 0;
}
