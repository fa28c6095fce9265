// The check of what fuzz_adjust's rewrite reports (see claims.h). Compiled without the
// fuzzer's coverage: its branches are the check's, not the code's under test, and should
// not steer which inputs the fuzzer keeps.
#include "claims.h"

#include "adjust.h"
#include "scope.h"
#include "support.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The key of a "Changing [S]->K from X to Y" line, with S and Y; false for another line.
bool read_claim(std::string_view line, std::string& sect, const char*& key, std::string& to) {
    if (line.substr(0, 10) != "Changing [") return false;
    const size_t to_at = line.rfind(" to ");
    const size_t from_at = to_at == std::string_view::npos ? to_at : line.rfind(" from ", to_at);
    fuzz_check(from_at != std::string_view::npos, "a change names its two values");
    for (const key_slot_t& slot : key_table) {
        const std::string named = std::string("]->") + slot.key;
        if (from_at < named.size() + 10 || line.substr(from_at - named.size(), named.size()) != named) continue;
        sect = std::string(line.substr(10, from_at - named.size() - 10));
        key = slot.key;
        to = std::string(line.substr(to_at + 4));
        return true;
    }
    fuzz_check(false, "a change names one of the keys");
    return false;
}

} // namespace

// What modify_file prints on standard output, caught in memory (the C library lets
// stdout be pointed at another stream), and its status.
std::string printed_by_rewrite(const char* path, ltx_data_t* data, int* status) {
    char* bytes = nullptr;
    size_t len = 0;
    FILE* caught = open_memstream(&bytes, &len);
    fuzz_check(caught != nullptr, "a stream in memory for the messages");
    FILE* saved = stdout;
    stdout = caught;
    *status = modify_file(path, data);
    std::fflush(caught);
    stdout = saved;
    std::fclose(caught);
    std::string text(bytes, len);
    std::free(bytes);
    return text;
}

// Checks that the new file holds what the messages say was done: it loads, and for each
// "Changing [S]->K from X to Y" section S's line K reads Y and S has a base line old_K of
// its own. A run that reports no change has left the input as it was (check_rewrite).
// Files with a line longer than one read are left out: their rewritten lines fall into
// reads at other places, which the loader may take for other lines.
void check_claims(const std::string& input, const std::string& said, const std::string& dir) {
    size_t longest = 0;
    for (size_t at = 0; at < input.size();) {
        const size_t feed = input.find('\n', at);
        const size_t end = feed == std::string::npos ? input.size() : feed + 1;
        longest = std::max(longest, end - at);
        at = end;
    }
    if (longest >= LTX_LINE_BUFFER - 1 || said.find("Changing [") == std::string::npos) return;
    // One input in eight, chosen by its bytes: the second load would cost a fifth of the
    // fuzzer's pace, and a fault that one input shows, its many variants show as well.
    uint32_t mark = 2166136261u;
    for (const char c : input) mark = (mark ^ static_cast<unsigned char>(c)) * 16777619u;
    if (mark % 8 != 0) return;
    ltx_data_t again;
    ltx_init_data(&again);
    again.whole_line_sects = setting_sects;
    fuzz_check(ltx_load_file(&again, (dir + "ammo_adjust.ltx").c_str()) == 0, "the configuration loads again");
    fuzz_check(ltx_load_file(&again, (dir + "a.ltx").c_str()) == 0, "the new file loads");
    ltx_complete_data(&again);
    for (size_t at = 0; at < said.size();) {
        const size_t feed = said.find('\n', at);
        const size_t end = feed == std::string::npos ? said.size() : feed;
        std::string sect, to;
        const char* key = nullptr;
        if (read_claim(std::string_view(said).substr(at, end - at), sect, key, to)) {
            ltx_sect_t* changed = ltx_find_sect(&again, sect.c_str());
            fuzz_check(changed != nullptr, "a changed section is in the new file");
            const ltx_line_t* line = ltx_find_line(changed, key);
            fuzz_check(line && line->value && to == line->value, "a change is what the new file holds");
            const ltx_line_t* base = ltx_find_line(changed, (std::string("old_") + key).c_str());
            fuzz_check(base && !base->inherited, "a changed key has a base line of its own");
        }
        at = end + 1;
    }
    ltx_clear_data(&again);
}

