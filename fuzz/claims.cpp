// The check of what fuzz_adjust's rewrite reports (see claims.h). Compiled without the
// fuzzer's coverage: its branches are the check's, not the code's under test, and should
// not steer which inputs the fuzzer keeps.
#include "claims.h"

#include "rewrite.h"
#include "settings.h"
#include "support.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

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

std::string printed_by_rewrite(const char* path, ltx_data_t* data, int* status) {
    std::string said;
    messages_t messages;
    messages.captured = &said;
    *status = modify_file(path, data, messages);
    return said;
}

// The changes that `said` reports, by section and key, with the text each now reads.
using claimed_t = std::map<std::pair<std::string, std::string>, std::string>;

claimed_t claims_of(const std::string& said) {
    claimed_t claimed;
    for (size_t at = 0; at < said.size();) {
        const size_t feed = said.find('\n', at);
        const size_t end = feed == std::string::npos ? said.size() : feed;
        std::string sect, to;
        const char* key = nullptr;
        if (read_claim(std::string_view(said).substr(at, end - at), sect, key, to))
            claimed[{sect, key}] = to;
        at = end + 1;
    }
    return claimed;
}

// Whether the input names the backup, which exists only after the run: its reload would
// read another tree ("#include \"a.ltx.bak\"", in any case or spelling of its folder).
bool names_backup(const std::string& input) {
    std::string lower = input;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower.find("a.ltx.bak") != std::string::npos;
}

// The lines that the section holds of its own, by name, with their values ("" for none).
std::map<std::string, std::string> own_lines(const ltx_sect_t* sect) {
    std::map<std::string, std::string> lines;
    for (uint16_t i = 0; i < sect->line_count; ++i) {
        const ltx_line_t* line = sect->ordered_lines[i];
        if (!line->inherited) lines[line->name] = line->value ? line->value : "";
    }
    return lines;
}

// Checks that `after` holds the lines of `before` of its own with the same values but the
// claimed ones, which read as claimed, and base lines added for those. Their order may
// differ: an own line that overrides a line inherited from a parent takes that line's
// place, and a parent can gain a base line that its child has of its own.
void check_same_lines(const ltx_sect_t* before, const ltx_sect_t* after, const claimed_t& claimed) {
    std::map<std::string, std::string> expected = own_lines(before);
    for (const auto& [where, to] : claimed) {
        if (where.first != after->name) continue;
        fuzz_check(expected.count(where.second) == 1, "a changed key is a line of its section's own");
        expected[where.second] = to;
        expected.emplace("old_" + where.second, "");
    }
    std::map<std::string, std::string> found = own_lines(after);
    for (auto& [name, value] : found)
        if (name.compare(0, 4, "old_") == 0 && claimed.count({after->name, name.substr(4)}) &&
            expected[name].empty())
            value.clear(); // an added base line: its value is checked against the base elsewhere
    fuzz_check(found == expected, "the new file loads into the same lines");
}

// Checks that the new file holds what the messages say was done, and nothing else
// changed: it loads into the same sections and lines as the input did (in `before`), but
// for each "Changing [S]->K from X to Y", where S's line K reads Y and S has a base line
// old_K of its own. A run that reports no change has left the input as it was
// (check_rewrite).
void check_claims(const std::string& input, const std::string& said, const std::string& dir,
                  ltx_data_t* before) {
    if (said.find("Changing [") == std::string::npos || names_backup(input)) return;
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
    const claimed_t claimed = claims_of(said);
    for (const auto& [where, to] : claimed) {
        ltx_sect_t* changed = ltx_find_sect(&again, where.first.c_str());
        fuzz_check(changed != nullptr, "a changed section is in the new file");
        const ltx_line_t* base = ltx_find_line(changed, ("old_" + where.second).c_str());
        fuzz_check(base && !base->inherited, "a changed key has a base line of its own");
    }
    fuzz_check(again.sect_count == before->sect_count, "the new file loads into the same sections");
    // Lines before a file's first header are never rewritten; an inserted section may be
    // named GLOBAL too.
    check_same_lines(before->global, again.global, {});
    for (uint32_t i = 0; i < again.sect_count; ++i) {
        fuzz_check(std::string_view(before->ordered_sects[i]->name) == again.ordered_sects[i]->name,
                   "each section keeps its place");
        check_same_lines(before->ordered_sects[i], again.ordered_sects[i], claimed);
    }
    ltx_clear_data(&again);
}
