// The guard against a second interruption; see guard.h and plat_interrupts.h.
#include "guard.h"

#include "plat_interrupts.h"

#include <csignal>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

volatile std::sig_atomic_t interruption_noted = 0;

// The guarded files, published for the handler through guard_slots and guard_count.
std::unique_ptr<guard_slot_t[]> guard;
std::atomic<guard_slot_t*> guard_slots{nullptr};
std::atomic<size_t> guard_count{0};
std::unordered_map<std::string, size_t> slot_by_path;
std::unordered_map<std::string, size_t> slot_by_backup;

guard_slot_t* slot_of(const std::unordered_map<std::string, size_t>& index, const std::string& key) {
    const auto found = index.find(key);
    return found == index.end() ? nullptr : &guard[found->second];
}

// What a second interruption removes of one guarded file.
void remove_unfinished(guard_slot_t& slot) {
    const native_char_t* temp = slot.native_temp.c_str();
    const native_char_t* backup = slot.native_backup.c_str();
    const int temp_state = slot.temp_state.load();
    if (temp_state == REPLACING && !sys_native_exists(temp)) return; // in place: the backup stays
    if (temp_state != NONE) sys_native_remove(temp);
    const int backup_state = slot.backup_state.load();
    if (backup_state == MAKING) sys_native_remove(backup);
    if (backup_state == MADE) sys_native_remove_if_made(backup, slot.backup_id);
}

} // namespace

guard_slot_t* guarded_by_path(const std::string& path) { return slot_of(slot_by_path, path); }

guard_slot_t* guarded_by_backup(const std::string& backup) { return slot_of(slot_by_backup, backup); }

bool noted_again() {
    if (interruption_noted) return true;
    interruption_noted = 1;
    return false;
}

void remove_unfinished() {
    guard_slot_t* slots = guard_slots.load();
    const size_t count = guard_count.load();
    for (size_t i = 0; slots && i < count; ++i) remove_unfinished(slots[i]);
}

void plat_guard_files(const std::vector<std::string>& paths) {
    guard_count.store(0);
    guard_slots.store(nullptr);
    slot_by_path.clear();
    slot_by_backup.clear();
    guard.reset(paths.empty() ? nullptr : new guard_slot_t[paths.size()]);
    for (size_t i = 0; i < paths.size(); ++i) {
        guard_slot_t& slot = guard[i];
        slot.path = paths[i];
        slot.backup = paths[i] + ".bak";
        slot.temp = paths[i] + ".tmp" + std::string(SUFFIX_LENGTH, 'x');
        slot.native_backup = sys_native_name(slot.backup);
        slot.native_temp = sys_native_name(slot.temp);
        slot_by_path.emplace(slot.path, i);
        slot_by_backup.emplace(slot.backup, i);
    }
    guard_slots.store(guard.get());
    guard_count.store(paths.size());
}

bool plat_interrupted() { return interruption_noted != 0; }
