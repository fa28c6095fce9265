// plat_wildcard.h - the one matcher of wildcards: '*' stands for any run of characters,
// '?' for exactly one, every other character for one that `same` takes for it. Used with
// bytes compared exactly (the scope's section patterns) and with UTF-16 names compared
// as Windows compares file names (the wildcards of the command line).
#pragma once

// Whether `name` matches `pattern` as a whole; both end at a zero character. `same(p, n)`
// says whether the pattern's character at `p` stands for the name's at `n`.
//   plat_match_wildcard("ammo_9x18_?mm", "ammo_9x18_pmm", exact) -> true
template <typename Char, typename Same>
bool plat_match_wildcard(const Char* pattern, const Char* name, Same same) {
    // Greedy with one point to return to: after a '*', a mismatch retries one character later.
    const Char* star = nullptr;
    const Char* resume = nullptr;
    while (*name) {
        if (*pattern == Char('*')) {
            star = pattern++;
            resume = name;
        } else if (*pattern == Char('?') || (*pattern && same(pattern, name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == Char('*')) ++pattern;
    return *pattern == Char('\0');
}
