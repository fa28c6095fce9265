// ltx_bench: micro benchmarks of the LTX store and loader and of the adjuster's chunk
// rewriting, on generated trees (corpus.h).
//   ltx_bench [--tree_dir=DIR] [--benchmark_filter=...]
// Each tree size that a benchmark asks for (the argument, in MB) is generated once under
// DIR (default: ammo_bench in the system's temporary folder) and loaded once, and the
// load is checked against the generator's count of sections before anything is timed.
// The tool's messages go to the null device; the report goes to standard error.
#include "render.h"
#include "settings.h"
#include "corpus.h"
#include "ltx.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

#ifdef _WIN32
constexpr const char* NULL_DEVICE = "NUL";
#else
constexpr const char* NULL_DEVICE = "/dev/null";
#endif

std::string tree_dir = (std::filesystem::temp_directory_path() / "ammo_bench").string();

// A generated tree and the database of the tool's load of it, made once per size and
// released at exit.
struct tree_t {
    std::string dir;
    corpus_t corpus;
    ltx_data_t data{};
    ~tree_t() {
        if (data.global)
            ltx_clear_data(&data);
    }
};

// Loads the configuration and the named files in command-line order, as the tool does,
// without completing the database.
bool load_files(const tree_t& tree, ltx_data_t* data) {
    ltx_init_data(data);
    if (ltx_load_file(data, (tree.dir + "/ammo_adjust.ltx").c_str()) != 0)
        return false;
    for (const std::string& path : tree.corpus.named)
        if (ltx_load_file(data, (tree.dir + "/" + path).c_str()) != 0)
            return false;
    return true;
}

// The tool's load: the files, then the completion.
bool load_tree(const tree_t& tree, ltx_data_t* data) {
    if (!load_files(tree, data))
        return false;
    ltx_complete_data(data);
    return true;
}

void fail(const std::string& why) {
    std::cerr << "ltx_bench: " << why << "\n";
    std::exit(1);
}

// The size of the block that glibc's allocator takes for a request of n bytes: an 8-byte
// header, 16-byte steps, 32 bytes at least.
size_t block(size_t n) {
    return std::max<size_t>(32, (n + 8 + 15) / 16 * 16);
}

// One line on standard error about a loaded tree: what bench/README.md counts for memory
// (the records and texts of the database) and for the section chains (the sections
// that the insertions, one lookup of every section and the parent lookups walk past).
void describe(const tree_t& tree) {
    const ltx_data_t& data = tree.data;
    size_t own = 0, inherited = 0, bytes = 0, insert_walk = 0, lookup_walk = 0, parent_walk = 0;
    std::unordered_map<const ltx_sect_t*, size_t> place; // 1-based place in its chain
    for (ltx_sect_t* head : data.sect_buckets) {
        size_t i = 0;
        for (const ltx_sect_t* sect = head; sect; sect = sect->next) {
            insert_walk += i;
            place[sect] = ++i;
        }
    }
    for (const auto& [sect, at] : place) {
        lookup_walk += at;
        bytes += block(sizeof *sect) + block(std::strlen(sect->name) + 1) +
                 block((sect->line_count + 1u) * sizeof(ltx_line_t*));
        for (const ltx_parent_t* p = sect->parents; p; p = p->next) {
            bytes += block(sizeof *p);
            parent_walk += place[p->sect];
        }
        for (uint16_t i = 0; i < sect->line_count; ++i) {
            const ltx_line_t* line = sect->ordered_lines[i];
            bytes += block(sizeof *line);
            if (line->inherited) {
                ++inherited;
                continue;
            }
            ++own;
            bytes += block(line->name_len + 1u) + (line->value ? block(line->value_len + 1u) : 0);
        }
    }
    std::fprintf(stderr,
                 "%s: %u sections, %zu own lines, %zu inherited; records and texts %.1f MB, "
                 "%.2fx the loaded bytes; sections walked past: %zu by the insertions, %zu by "
                 "one lookup of each, %zu by the parent lookups\n",
                 tree.dir.c_str(), data.sect_count, own, inherited, bytes / 1048576.0,
                 static_cast<double>(bytes) / static_cast<double>(tree.corpus.total_bytes),
                 insert_walk, lookup_walk, parent_walk);
}

tree_t& tree_of(int64_t megabytes, corpus_shape_t shape = corpus_shape_t::gameplay) {
    static std::map<std::pair<int64_t, corpus_shape_t>, std::unique_ptr<tree_t>> trees;
    std::unique_ptr<tree_t>& tree = trees[{megabytes, shape}];
    if (tree)
        return *tree;
    tree = std::make_unique<tree_t>();
    tree->dir =
        tree_dir + "/" + std::to_string(megabytes) + (shape == corpus_shape_t::wide ? "w" : "m");
    if (!corpus_write(tree->dir, static_cast<uint64_t>(megabytes) << 20, shape, &tree->corpus))
        fail("cannot write the tree " + tree->dir);
    if (!load_tree(*tree, &tree->data))
        fail("the tree " + tree->dir + " does not load");
    if (tree->data.sect_count != tree->corpus.sect_count)
        fail("the tree " + tree->dir + " loads " + std::to_string(tree->data.sect_count) +
             " sections, not " + std::to_string(tree->corpus.sect_count));
    describe(*tree);
    return *tree;
}

// Every section's name and every name of its lines, in load order.
struct names_t {
    std::vector<const char*> sects;
    std::vector<std::pair<ltx_sect_t*, const char*>> lines;
};

const names_t& names_of(int64_t megabytes) {
    static std::map<int64_t, names_t> all;
    names_t& names = all[megabytes];
    if (!names.sects.empty())
        return names;
    ltx_data_t& data = tree_of(megabytes).data;
    for (uint32_t i = 0; i < data.sect_count; ++i) {
        ltx_sect_t* sect = data.ordered_sects[i];
        names.sects.push_back(sect->name);
        for (uint16_t j = 0; j < sect->line_count; ++j)
            names.lines.emplace_back(sect, sect->ordered_lines[j]->name);
    }
    // A fixed stride through the names, so that neighbours in time are far apart in memory.
    auto spread = [](auto& v) {
        auto copy = v;
        for (size_t i = 0, j = 0; i < v.size(); ++i, j = (j + 7919) % v.size())
            v[i] = copy[j];
    };
    spread(names.sects);
    spread(names.lines);
    return names;
}

// The line names of the 1 MB tree, copied side by side so that the hash, not the memory
// that holds the names, is timed.
void BM_ltx_hash(benchmark::State& state) {
    std::vector<std::string> names;
    for (const auto& line : names_of(1).lines)
        names.emplace_back(line.second);
    size_t i = 0, bytes = 0;
    for (auto _ : state) {
        const std::string& name = names[i];
        benchmark::DoNotOptimize(ltx_hash(name.data(), static_cast<int32_t>(name.size())));
        bytes += name.size();
        if (++i == names.size())
            i = 0;
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ltx_hash);

// Every section of the database by name: the chains hold sect_count / 1231 sections.
void BM_ltx_find_sect(benchmark::State& state) {
    tree_t& tree = tree_of(state.range(0));
    const names_t& names = names_of(state.range(0));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ltx_find_sect(&tree.data, names.sects[i]));
        if (++i == names.sects.size())
            i = 0;
    }
    state.counters["sections"] = static_cast<double>(tree.data.sect_count);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ltx_find_sect)->Arg(1)->Arg(10)->Arg(100);

void BM_ltx_find_line(benchmark::State& state) {
    const names_t& names = names_of(1);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ltx_find_line(names.lines[i].first, names.lines[i].second));
        if (++i == names.lines.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ltx_find_line);

// A new section inherits from each section of the database in turn, then is released.
void BM_ltx_inherit_lines(benchmark::State& state) {
    ltx_data_t& data = tree_of(1).data;
    uint32_t i = 0;
    int64_t lines = 0;
    for (auto _ : state) {
        ltx_sect_t* parent = data.ordered_sects[i];
        ltx_sect_t* child = ltx_create_sect("bench_child");
        ltx_inherit_lines(child, parent);
        ltx_destroy_sect(child);
        lines += parent->line_count;
        if (++i == data.sect_count)
            i = 0;
    }
    state.SetItemsProcessed(lines);
}
BENCHMARK(BM_ltx_inherit_lines);

// The tool's whole load phase of the tree; releasing the database is not timed.
void time_load(benchmark::State& state, const tree_t& tree) {
    for (auto _ : state) {
        ltx_data_t data;
        if (!load_tree(tree, &data))
            fail("load failed");
        state.PauseTiming();
        ltx_clear_data(&data);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(tree.corpus.total_bytes));
}

void BM_ltx_load_file(benchmark::State& state) {
    time_load(state, tree_of(state.range(0)));
}
BENCHMARK(BM_ltx_load_file)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The same on the wide tree (corpus.h): long sections, deep chains, long lines.
void BM_ltx_load_wide(benchmark::State& state) {
    time_load(state, tree_of(state.range(0), corpus_shape_t::wide));
}
BENCHMARK(BM_ltx_load_wide)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// ltx_complete_data once on a database just loaded, as the tool calls it; the load and
// the release are not timed.
void BM_ltx_complete_data(benchmark::State& state) {
    const tree_t& tree = tree_of(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ltx_data_t data;
        if (!load_files(tree, &data))
            fail("load failed");
        state.ResumeTiming();
        ltx_complete_data(&data);
        state.PauseTiming();
        ltx_clear_data(&data);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ltx_complete_data)->Arg(10)->Arg(100)->Iterations(5)->Unit(benchmark::kMillisecond);

// The bytes of a file.
std::string bytes_of(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        fail("cannot open " + path);
    std::string bytes;
    char buf[65536];
    for (size_t got; (got = std::fread(buf, 1, sizeof buf, file)) > 0;)
        bytes.append(buf, got);
    std::fclose(file);
    return bytes;
}

// The rewriter's work on every named file of the 1 MB tree, read beforehand: each file
// rendered from a stream in memory into its new bytes, as a run renders it, without the
// files' own I/O.
void BM_render_stream(benchmark::State& state) {
    tree_t& tree = tree_of(1);
    std::vector<std::string> files;
    size_t bytes = 0;
    for (const std::string& path : tree.corpus.named) {
        files.push_back(bytes_of(tree.dir + "/" + path));
        bytes += files.back().size();
    }
    const settings_t settings = read_settings(&tree.data);
    FILE* sink = std::fopen(NULL_DEVICE, "w");
    if (!sink)
        fail("cannot open the null device");
    messages_t messages;
    messages.out = sink;
    std::string rendered;
    for (auto _ : state) {
        tally_t tally;
        scaling_run_t run{settings, messages, tally};
        for (std::string& file : files) {
            FILE* in = fmemopen(file.data(), file.size(), "rb");
            if (!in)
                fail("cannot read a file from memory");
            render_stream(in, &tree.data, run, &rendered);
            std::fclose(in);
        }
        benchmark::DoNotOptimize(rendered.data());
    }
    std::fclose(sink);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_render_stream)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--tree_dir=", 11) == 0)
            tree_dir = argv[i] + 11;
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    if (!std::freopen(NULL_DEVICE, "w", stdout))
        fail("cannot silence standard output");
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
