// case_names.h - the test names of table cases, made of the sentences that name them.
#pragma once

#include <string>

// Every character but ASCII letters and digits becomes '_'.
// "a value, scaled" -> "a_value__scaled"
inline std::string test_name_of(const char* sentence) {
    std::string name;
    for (const char* p = sentence; *p; ++p) {
        const bool word =
            (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9');
        name += word ? *p : '_';
    }
    return name;
}
