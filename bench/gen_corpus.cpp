// gen_corpus: writes a benchmark tree (see corpus.h) of about the given size.
//   gen_corpus DIR SIZE [wide|system]
//                                SIZE in bytes, or with the suffix K, M or G (powers of
//                                1024); "wide" writes the wide tree instead of the gameplay
//                                one, "system" the system tree
//   gen_corpus out/10m 10M  ->  "out/10m: 84 files, 10485871 bytes, 21017 sections;
//                               70 named files, 9601222 bytes (files.txt)"
#include "corpus.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The size argument in bytes; 0 when it is none.
uint64_t parse_size(const char* text) {
    char* end = nullptr;
    const unsigned long long n = std::strtoull(text, &end, 10);
    if (end == text)
        return 0;
    const std::string suffix(end);
    if (suffix.empty())
        return n;
    if (suffix == "K" || suffix == "k")
        return n << 10;
    if (suffix == "M" || suffix == "m")
        return n << 20;
    if (suffix == "G" || suffix == "g")
        return n << 30;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    corpus_shape_t shape = corpus_shape_t::gameplay;
    if (argc == 4 && std::strcmp(argv[3], "wide") == 0)
        shape = corpus_shape_t::wide;
    else if (argc == 4 && std::strcmp(argv[3], "system") == 0)
        shape = corpus_shape_t::system;
    const uint64_t size = argc == 3 || (argc == 4 && shape != corpus_shape_t::gameplay) ? parse_size(argv[2]) : 0;
    if (size == 0) {
        std::fprintf(stderr,
                     "usage: gen_corpus DIR SIZE [wide|system]   (SIZE in bytes or with K, M, G)\n");
        return 2;
    }
    corpus_t corpus;
    if (!corpus_write(argv[1], size, shape, &corpus))
        return 1;
    std::printf(
        "%s: %llu files, %llu bytes, %llu sections; %zu named files, %llu bytes (files.txt)\n",
        argv[1], static_cast<unsigned long long>(corpus.file_count),
        static_cast<unsigned long long>(corpus.total_bytes),
        static_cast<unsigned long long>(corpus.sect_count), corpus.named.size(),
        static_cast<unsigned long long>(corpus.named_bytes));
    return 0;
}
