// The loader on arbitrary bytes. The input is two files: a.ltx, and after the first line
// "%%b.ltx" (if any) b.ltx, both in the scratch folder, so that include directives can
// reach the other file and the file itself:
//   [s]\nk = 1\n#include "b.ltx"\n%%b.ltx\n[t]:s\n#include "A.LTX"\n
// Both are loaded, as the tool loads the files it is given (the lines of its configuration's
// two sections whole), then every section must be whole and consistent, and clearing must
// release everything (leak detection).
#include "ltx.h"
#include "support.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string SPLIT = "%%b.ltx\n";

// The sections whose lines the tool has read whole.
const char* const WHOLE_LINE_SECTS[] = {"setting_scope", "setting_multipliers", nullptr};

// Checks one line of a completed section, found at ordered position `index`.
void check_line(ltx_sect_t* sect, const ltx_line_t* line, size_t index) {
    fuzz_check(line != nullptr, "ordered_lines holds line_count lines");
    fuzz_check(line->order == index + 1, "orders run 1..line_count");
    fuzz_check(line->sect == sect, "a line knows its section");
    fuzz_check(line->name && std::strlen(line->name) == line->name_len, "name has name_len bytes");
    fuzz_check(line->value ? std::strlen(line->value) == line->value_len : line->value_len == 0,
               "value has value_len bytes, or there is none");
    fuzz_check(!line->inherited || line->parent_line, "an inherited line has its parent line");
    fuzz_check(*ltx_find_line_ex(sect, line->name, line->name_len) == line,
               "a line is found by its name");
}

// Checks that the section is complete: ordered_lines lists exactly the lines of the
// buckets, by order, and ends in a null entry after the records it keeps.
void check_sect(ltx_sect_t* sect) {
    fuzz_check(sect->ordered_lines != nullptr, "a section found by name is complete");
    for (size_t i = 0; i < sect->line_count; ++i) check_line(sect, sect->ordered_lines[i], i);
    size_t in_buckets = 0;
    for (const ltx_line_t* head : sect->line_buckets)
        for (const ltx_line_t* line = head; line; line = line->next) ++in_buckets;
    fuzz_check(in_buckets == sect->line_count, "the buckets hold line_count lines");
    size_t end = sect->line_count;
    while (sect->ordered_lines[end]) ++end; // the keepers of replaced texts, then null
}

void check_data(ltx_data_t* data) {
    check_sect(data->global);
    std::vector<bool> seen(data->sect_count + 1, false);
    uint32_t count = 0;
    for (size_t b = 0; b < LTX_SECT_BUCKETS; ++b)
        for (ltx_sect_t* sect = data->sect_buckets[b]; sect; sect = sect->next) {
            ++count;
            fuzz_check(ltx_hash(sect->name, INT32_MAX) % LTX_SECT_BUCKETS == b,
                       "a section is in its name's bucket");
            fuzz_check(ltx_find_sect(data, sect->name) == sect, "a section is found by its name");
            fuzz_check(sect->order >= 1 && sect->order <= data->sect_count && !seen[sect->order],
                       "section orders are 1..sect_count, each once");
            seen[sect->order] = true;
            check_sect(sect);
        }
    fuzz_check(count == data->sect_count, "the buckets hold sect_count sections");
    for (uint32_t i = 0; i < data->sect_count; ++i)
        fuzz_check(data->ordered_sects[i]->order == i + 1, "ordered_sects is sorted by order");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    if (input.find("..") != std::string::npos) return -1; // includes stay in the scratch folder
    const size_t split = input.find("\n" + SPLIT);
    fuzz_write_file("a.ltx", input.substr(0, split == std::string::npos ? size : split + 1));
    if (split != std::string::npos) fuzz_write_file("b.ltx", input.substr(split + 1 + SPLIT.size()));

    ltx_data_t data;
    ltx_init_data(&data);
    data.whole_line_sects = WHOLE_LINE_SECTS;
    const std::string dir = fuzz_scratch_dir();
    ltx_load_file(&data, (dir + "a.ltx").c_str());
    ltx_load_file(&data, (dir + "b.ltx").c_str());
    ltx_complete_data(&data);
    check_data(&data);
    ltx_clear_data(&data);
    fuzz_clear_scratch();
    return 0;
}
