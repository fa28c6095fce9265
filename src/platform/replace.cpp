// Replacing a file in one step, the part the same on every system: the guard's notes of
// what is made and removed, and the names of temporary files; see plat_files.h. Each
// system's own calls are in its *_files.cpp (system_files.h).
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

// The random part of a temporary file's name written into `name`'s last characters (and
// into the guard's native form of it), before the file is made under it.
void write_suffix(std::string& name, guard_slot_t* slot) {
    const std::string suffix = random_suffix();
    name.replace(name.size() - SUFFIX_LENGTH, SUFFIX_LENGTH, suffix);
    if (!slot) return;
    slot->temp.replace(slot->temp.size() - SUFFIX_LENGTH, SUFFIX_LENGTH, suffix);
    for (size_t i = 0; i < SUFFIX_LENGTH; ++i)
        slot->native_temp[slot->native_temp.size() - SUFFIX_LENGTH + i] = static_cast<native_char_t>(suffix[i]);
}

} // namespace

int plat_make_backup(const char* path, const char* backup, plat_file_id_t* id) {
    guard_slot_t* slot = guarded_by_backup(backup);
    if (!slot) return sys_make_backup(path, backup, id);
    // Under the guard the name must not exist before, so that a second interruption
    // that finds the backup being made removes nothing but this run's.
    if (plat_path_exists(backup)) {
        errno = EEXIST;
        return -1;
    }
    slot->backup_state.store(MAKING);
    const int result = sys_make_backup(path, backup, id);
    if (result == 0) slot->backup_id = *id;
    slot->backup_state.store(result == 0 ? MADE : NONE);
    return result;
}

void plat_remove_made(const char* name, const plat_file_id_t& id) {
    sys_remove_made(name, id);
    if (guard_slot_t* slot = guarded_by_backup(name)) slot->backup_state.store(NONE);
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
    const size_t tail = 4 + SUFFIX_LENGTH; // ".tmp" and the suffix
    if (temp.size() < tail) return;
    guard_slot_t* slot = guarded_by_path(temp.substr(0, temp.size() - tail));
    if (slot && slot->temp == temp) slot->temp_state.store(NONE);
}

FILE* plat_create_temp(const char* path, std::string* temp) {
    guard_slot_t* slot = guarded_by_path(path);
    std::string name = std::string(path) + ".tmp" + std::string(SUFFIX_LENGTH, 'x');
    for (int attempt = 0; attempt < TEMP_ATTEMPTS; ++attempt) {
        write_suffix(name, slot);
        if (slot) slot->temp_state.store(MADE);
        FILE* out = sys_create_temp(name.c_str(), path);
        if (out) {
            *temp = name;
            return out;
        }
        const int saved = errno;
        if (slot) slot->temp_state.store(NONE);
        errno = saved;
        if (errno != EEXIST) return nullptr;
    }
    errno = EEXIST;
    return nullptr;
}

int plat_replace_file(const char* temp, const char* path, const char* backup) {
    guard_slot_t* slot = guarded_by_backup(backup);
    if (slot) slot->temp_state.store(REPLACING);
    const int result = sys_replace_file(temp, path, backup);
    if (slot && result == 0) slot->backup_state.store(KEPT);
    if (slot) slot->temp_state.store(result == 0 ? NONE : MADE);
    return result;
}
