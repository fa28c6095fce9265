// The guard against a second interruption; see guard.h and plat_interrupts.h.
#include "guard.h"

#include "plat_interrupts.h"

#include <cerrno>
#include <unordered_map>

namespace {

// Set by the first interruption. Atomic, and free of locks for a signal handler: on
// Windows each console event comes on a thread of its own, so that two may come at once.
std::atomic<int> interruption_noted{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The registry: a list for the handler, newest first, which each change leaves whole
// with a single store, so that a handler coming between two stores finds it whole; and
// the entries by name, for the file functions alone.
std::atomic<made_file_t*> made_files{nullptr};
std::unordered_map<std::string, made_file_t*> made_by_name;

// What a second interruption removes of one registered name.
void remove_unfinished(const made_file_t& made) {
    const native_char_t* name = made.native.c_str();
    switch (made.state.load()) {
    case MAKING: sys_native_remove(name); break; // the name was free before
    case MADE:
        if (made.temp) sys_native_remove(name);
        else sys_native_remove_if_made(name, made.id);
        break;
    case REPLACING:
        if (!sys_native_exists(name)) break; // in place: the backup stays
        sys_native_remove(name);
        if (const made_file_t* backup = made.backup.load())
            sys_native_remove_if_made(backup->native.c_str(), backup->id);
        break;
    default: break; // WITH_TEMP: as its temporary file's entry says
    }
}

} // namespace

made_file_t* register_made(const std::string& name, bool temp, int state) {
    forget_made(find_made(name));
    auto* made = new made_file_t;
    made->name = name;
    made->native = sys_native_name(name);
    made->temp = temp;
    made->state.store(state);
    made_by_name.emplace(name, made);
    made_file_t* first = made_files.load();
    made->next.store(first);
    if (first) first->prev = made;
    made_files.store(made); // from here on the handler finds it
    return made;
}

made_file_t* find_made(const std::string& name) {
    const auto found = made_by_name.find(name);
    return found == made_by_name.end() ? nullptr : found->second;
}

void forget_made(made_file_t* made) {
    if (!made) return;
    const int saved = errno;
    made_file_t* next = made->next.load();
    if (made->prev) made->prev->next.store(next);
    else made_files.store(next);
    if (next) next->prev = made->prev;
    made_by_name.erase(made->name);
    delete made; // out of the list before, so that no handler finds it freed
    errno = saved;
}

bool noted_again() { return interruption_noted.exchange(1) != 0; }

void remove_unfinished() {
    for (const made_file_t* made = made_files.load(); made; made = made->next.load()) remove_unfinished(*made);
}

bool plat_interrupted() { return interruption_noted.load() != 0; }
