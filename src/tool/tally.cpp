// The account of a run; see tally.h.
#include "tally.h"

#include <algorithm>

void tally_left_alone(tally_t& tally, const char* cls) {
    for (auto& [name, count] : tally.left_alone)
        if (name == cls) {
            ++count;
            return;
        }
    tally.left_alone.emplace_back(cls, 1);
}

void print_tally(messages_t& messages, const tally_t& tally) {
    auto plural = [](int count, const char* word) {
        return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
    };
    sayf(messages, "Changed %s in %s of %s\n", plural(tally.values, "value").c_str(),
                plural(tally.sections, "section").c_str(), plural(tally.files, "file").c_str());
    std::vector<std::pair<std::string, int>> classes = tally.left_alone;
    std::stable_sort(classes.begin(), classes.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [cls, count] : classes)
        sayf(messages, "NOTE: left alone: %s of class %s that set these keys; add %s to classes in "
                    "[setting_scope] to scale them\n",
                    plural(count, "section").c_str(), cls.c_str(), cls.c_str());
}
