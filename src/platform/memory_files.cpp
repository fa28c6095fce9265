// The fuzz build's file system in memory; see memory_files.h for what it promises.
#include "memory_files.h"

#ifdef _WIN32
#error "the files in memory are for the fuzz build, which runs on Linux"
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <sys/types.h>
#include <utility>

namespace {

// The longest name of a folder entry and the longest path, as Linux has them.
constexpr size_t NAME_MAX_BYTES = 255;
constexpr size_t PATH_MAX_BYTES = 4096;

struct node_t;
using node_ptr = std::shared_ptr<node_t>;

// A file or a folder. A file's names and its open streams share it.
struct node_t : std::enable_shared_from_this<node_t> {
    bool folder = false;
    unsigned long long index = 0; // the identity, never reused
    node_t* parent = nullptr;     // a folder's, for ".."; the root's is the root
    std::string bytes;            // a file's
    std::map<std::string, node_ptr, std::less<>> entries; // a folder's, in byte order
};

node_ptr make_node(bool folder) {
    static unsigned long long last_index = 0;
    auto node = std::make_shared<node_t>();
    node->folder = folder;
    node->index = ++last_index;
    return node;
}

const node_ptr& root() {
    static const node_ptr folder = [] {
        node_ptr made = make_node(true);
        made->parent = made.get();
        return made;
    }();
    return folder;
}

// Where a path leads: the folder that holds its last component, the component's name in
// it, and what is there (null when nothing). A path that ends at a folder itself ("/",
// "a/.", "a/..") has no name, and `node` is that folder.
struct place_t {
    int error = 0; // ENOENT, ENOTDIR or ENAMETOOLONG when the path leads nowhere
    node_t* folder = nullptr;
    std::string name;
    node_ptr node;
    bool trailing_slash = false;
};

// The entry `name` of `folder`, or null.
node_ptr entry_of(const node_t* folder, std::string_view name) {
    const auto found = folder->entries.find(name);
    return found == folder->entries.end() ? nullptr : found->second;
}

place_t resolve(const char* path) {
    place_t place;
    const std::string_view text = path;
    if (text.empty()) place.error = ENOENT;
    else if (text.size() >= PATH_MAX_BYTES) place.error = ENAMETOOLONG;
    if (place.error) return place;
    place.trailing_slash = text.back() == '/';
    node_t* at = root().get(); // the folder that the components so far lead to
    std::string_view name;     // the last component so far when it names an entry of `at`
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('/', start), text.size());
        const std::string_view part = text.substr(start, end - start);
        start = end + 1;
        if (part.empty()) continue;
        if (!name.empty()) { // the entry named before this component must be a folder
            if (!place.node) place.error = ENOENT;
            else if (!place.node->folder) place.error = ENOTDIR;
            if (place.error) return place;
            at = place.node.get();
            name = {};
        }
        if (part.size() > NAME_MAX_BYTES) {
            place.error = ENAMETOOLONG;
            return place;
        }
        if (part == "..") at = at->parent;
        if (part == "." || part == "..") continue;
        place.node = entry_of(at, part);
        name = part;
    }
    place.folder = at;
    place.name = name;
    if (name.empty()) place.node = at->shared_from_this();
    if (place.trailing_slash && place.node && !place.node->folder) place.error = ENOTDIR;
    return place;
}

// An open file (or folder), the place in it, and the stream's buffer: stdio reads a
// stream of its own making through the buffer whatever the size asked for, so one of
// the usual size, made with the stream rather than by stdio beside it.
struct stream_t {
    explicit stream_t(node_ptr opened) : node(std::move(opened)) {}
    node_ptr node;
    size_t pos = 0;
    char buffer[BUFSIZ];
};

ssize_t read_stream(void* cookie, char* buf, size_t size) {
    stream_t& stream = *static_cast<stream_t*>(cookie);
    if (stream.node->folder) {
        errno = EISDIR;
        return -1;
    }
    const std::string& bytes = stream.node->bytes;
    if (stream.pos >= bytes.size()) return 0;
    const size_t n = std::min(size, bytes.size() - stream.pos);
    std::memcpy(buf, bytes.data() + stream.pos, n);
    stream.pos += n;
    return static_cast<ssize_t>(n);
}

ssize_t write_stream(void* cookie, const char* buf, size_t size) {
    stream_t& stream = *static_cast<stream_t*>(cookie);
    std::string& bytes = stream.node->bytes;
    if (bytes.size() < stream.pos) bytes.resize(stream.pos, '\0'); // a seek past the end
    bytes.replace(stream.pos, std::min(size, bytes.size() - stream.pos), buf, size);
    stream.pos += size;
    return static_cast<ssize_t>(size);
}

int seek_stream(void* cookie, off64_t* offset, int whence) {
    stream_t& stream = *static_cast<stream_t*>(cookie);
    off64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<off64_t>(stream.pos);
    if (whence == SEEK_END) base = static_cast<off64_t>(stream.node->bytes.size());
    if (*offset < -base) {
        errno = EINVAL;
        return -1;
    }
    stream.pos = static_cast<size_t>(base + *offset);
    *offset = static_cast<off64_t>(stream.pos);
    return 0;
}

int close_stream(void* cookie) {
    delete static_cast<stream_t*>(cookie);
    return 0;
}

FILE* open_stream(const node_ptr& node, bool write) {
    auto* stream = new stream_t(node);
    cookie_io_functions_t io{};
    io.read = write ? nullptr : read_stream;
    io.write = write ? write_stream : nullptr;
    io.seek = seek_stream;
    io.close = close_stream;
    FILE* file = fopencookie(stream, write ? "w" : "r", io);
    if (!file) {
        delete stream;
        return nullptr;
    }
    setvbuf(file, stream->buffer, _IOFBF, sizeof stream->buffer);
    return file;
}

// -1 with errno set to `error`.
int fail(int error) {
    errno = error;
    return -1;
}

} // namespace

FILE* mem_fopen(const char* path, const char* mode) {
    const bool write = mode[0] == 'w';
    const bool exclusive = std::strchr(mode, 'x') != nullptr;
    if ((!write && mode[0] != 'r') || std::strchr(mode, '+') || (exclusive && !write)) {
        errno = EINVAL;
        return nullptr;
    }
    const place_t place = resolve(path);
    int error = place.error;
    if (!error && !write && !place.node) error = ENOENT;
    if (!error && write && place.node && exclusive) error = EEXIST;
    if (!error && write && (place.node ? place.node->folder : place.trailing_slash)) error = EISDIR;
    if (error) {
        errno = error;
        return nullptr;
    }
    const node_ptr node = place.node ? place.node : make_node(false);
    FILE* file = open_stream(node, write);
    if (!file || !write) return file;
    if (place.node) node->bytes.clear();
    else place.folder->entries.emplace(place.name, node);
    return file;
}

bool mem_identify(const char* path, plat_file_id_t* id) {
    const place_t place = resolve(path);
    if (place.error || !place.node) {
        errno = place.error ? place.error : ENOENT;
        return false;
    }
    *id = {0, place.node->index};
    return true;
}

unsigned long long mem_file_size(const char* path) {
    const place_t place = resolve(path);
    return place.error || !place.node || place.node->folder ? 0 : place.node->bytes.size();
}

bool mem_is_folder(const char* path) {
    const place_t place = resolve(path);
    return !place.error && place.node && place.node->folder;
}

int mem_remove(const char* path) {
    const place_t place = resolve(path);
    if (place.error) return fail(place.error);
    if (!place.node) return fail(ENOENT);
    if (place.name.empty()) return fail(place.node == root() ? EBUSY : EINVAL);
    if (place.node->folder && !place.node->entries.empty()) return fail(ENOTEMPTY);
    place.folder->entries.erase(place.name);
    return 0;
}

int mem_link(const char* from, const char* to) {
    const place_t source = resolve(from);
    if (source.error) return fail(source.error);
    if (!source.node) return fail(ENOENT);
    if (source.node->folder) return fail(EPERM);
    const place_t target = resolve(to);
    if (target.error) return fail(target.error);
    if (target.node) return fail(EEXIST);
    if (target.trailing_slash) return fail(ENOENT);
    target.folder->entries.emplace(target.name, source.node);
    return 0;
}

int mem_copy_new(const char* from, const char* to) {
    const place_t source = resolve(from);
    if (source.error) return fail(source.error);
    if (!source.node) return fail(ENOENT);
    const place_t target = resolve(to);
    if (target.error) return fail(target.error);
    if (target.node) return fail(EEXIST);
    if (target.trailing_slash) return fail(EISDIR);
    if (source.node->folder) return fail(EISDIR); // it opens, and its first read fails
    const node_ptr copy = make_node(false);
    copy->bytes = source.node->bytes;
    target.folder->entries.emplace(target.name, copy);
    return 0;
}

int mem_rename(const char* from, const char* to) {
    const place_t source = resolve(from);
    if (source.error) return fail(source.error);
    if (!source.node) return fail(ENOENT);
    if (source.node->folder) return fail(EPERM);
    const place_t target = resolve(to);
    if (target.error) return fail(target.error);
    if (target.node && target.node->folder) return fail(EISDIR);
    if (!target.node && target.trailing_slash) return fail(ENOTDIR);
    if (target.node == source.node) return 0; // two names of one file stay as they are
    target.folder->entries[target.name] = source.node;
    source.folder->entries.erase(source.name);
    return 0;
}

int mem_make_folder(const char* path) {
    const place_t place = resolve(path);
    if (place.error) return fail(place.error);
    if (place.node) return fail(EEXIST);
    const node_ptr folder = make_node(true);
    folder->parent = place.folder;
    place.folder->entries.emplace(place.name, folder);
    return 0;
}

std::vector<std::string> mem_folder_names(const char* path) {
    std::vector<std::string> names;
    const place_t place = resolve(path);
    if (place.error || !place.node || !place.node->folder) return names;
    for (const auto& entry : place.node->entries) names.push_back(entry.first);
    return names;
}
