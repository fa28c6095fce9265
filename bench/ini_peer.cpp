// ini_peer: the parse-only peer of the end-to-end figures. Runs the INI parser of
// libinih over every file named, with a handler that only counts the name/value pairs:
// it stores nothing, follows no include, resolves no inheritance and writes nothing.
//   ini_peer a.ltx b.ltx   ->   "2 files, 345 pairs" (status 1 if a file cannot be read)
#include <ini.h>

#include <cstdio>

namespace {

int count_pair(void* user, const char*, const char*, const char*) {
    ++*static_cast<unsigned long*>(user);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    unsigned long pairs = 0;
    for (int i = 1; i < argc; ++i)
        if (ini_parse(argv[i], count_pair, &pairs) < 0) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
    std::printf("%d files, %lu pairs\n", argc - 1, pairs);
    return 0;
}
