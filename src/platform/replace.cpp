// Replacing a file in one step, the part the same on every system: each backup and
// temporary file registered with the guard as it is made, and forgotten once it is in
// place or gone, and the names of temporary files; see plat_files.h. Each system's own
// calls are in its *_files.cpp (system_files.h).
#include "guard.h"
#include "plat_paths.h"

#include <cerrno>
#include <random>
#include <string>

namespace {

// Six letters or digits that differ from call to call and from run to run.
std::string random_suffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix;
    for (size_t i = 0; i < SUFFIX_LENGTH; ++i) suffix += letters[generator() % (sizeof letters - 1)];
    return suffix;
}

// Enough tries that only a folder where no file can be created fails.
constexpr int TEMP_ATTEMPTS = 100;

} // namespace

int plat_make_backup(const char* path, const char* backup, plat_file_id_t* id) {
    // The name must not exist before, so that a second interruption that finds the
    // backup being made removes nothing but this run's.
    if (plat_path_exists(backup)) {
        errno = EEXIST;
        return -1;
    }
    made_file_t* made = register_made(backup, false, MAKING);
    if (sys_make_backup(path, backup, id) != 0) {
        forget_made(made);
        return -1;
    }
    made->id = *id;
    made->state.store(MADE);
    return 0;
}

void plat_remove_made(const char* name, const plat_file_id_t& id) {
    sys_remove_made(name, id);
    forget_made(find_made(name));
}

int plat_remove_second_name(const char* name, const char* path) {
    plat_file_id_t file, other;
    if (!sys_identify(path, &file) || !sys_identify(name, &other) || file.device != other.device ||
        file.index != other.index)
        return 0;
    return sys_remove_second_name(name);
}

void plat_remove_temp(const std::string& temp) {
    plat_remove(temp.c_str());
    forget_made(find_made(temp));
}

int plat_failure_errno() { return errno ? errno : EIO; }

int plat_fill_temp(FILE* out, const std::string& bytes) {
    int error = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0)
        error = plat_failure_errno();
    if (std::fclose(out) != 0 && error == 0) error = plat_failure_errno();
    return error;
}

FILE* plat_create_temp(const char* path, std::string* temp) {
    const std::string start = std::string(path) + ".tmp";
    for (int attempt = 0; attempt < TEMP_ATTEMPTS; ++attempt) {
        const std::string name = start + random_suffix();
        if (find_made(name)) continue; // a name of this run's already
        // Registered before it is made, so that no moment leaves it behind.
        made_file_t* made = register_made(name, true, MADE);
        FILE* out = sys_create_temp(name.c_str(), path);
        if (out) {
            *temp = name;
            return out;
        }
        forget_made(made);
        if (errno != EEXIST) return nullptr;
    }
    errno = EEXIST;
    return nullptr;
}

int plat_replace_file(const char* temp, const char* path, const char* backup) {
    made_file_t* made = find_made(temp);
    if (made && !made->temp) made = nullptr; // a backup put back in its file's place, as a restore does
    made_file_t* old = made ? find_made(backup) : nullptr;
    if (old && old->temp) old = nullptr;
    // Each step leaves what a second interruption finds right: the temporary file and
    // the backup go together until the rename, and once it is done the backup stays.
    if (made) {
        made->backup.store(old);
        made->state.store(REPLACING);
    }
    if (old) old->state.store(WITH_TEMP);
    const int result = sys_replace_file(temp, path, backup);
    if (result == 0) {
        if (made) made->backup.store(nullptr);
        forget_made(old);
        forget_made(made);
        return 0;
    }
    if (old) old->state.store(MADE);
    if (made) {
        made->state.store(MADE);
        made->backup.store(nullptr);
    }
    return result;
}
