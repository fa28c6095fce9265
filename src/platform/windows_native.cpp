// What a second interruption removes, on Windows: the names it finds in the guard's
// registry, and the calls it removes them with; see system_files.h.
//
// The handler runs on a thread of its own while the main thread is suspended wherever
// it was, perhaps holding a heap's lock or the lock of the process environment block.
// Every Win32 file call converts its path to the system's form first, which allocates
// from the process heap and reads the current folder under that lock. So each name is
// made at registration in the system's own form ("\??\C:\folder\a.ltx.bak"), and the
// handler passes it as it is to the system's own calls (Nt*), which take neither.
#include "system_files.h"
#include "windows_system.h"

namespace {

// The system's records of a name, a call's outcome and a file's facts, as ntdll takes
// them (UNICODE_STRING, OBJECT_ATTRIBUTES, IO_STATUS_BLOCK, FILE_*_INFORMATION). Declared
// here: the headers that declare them differ between compilers.
struct nt_name_t {
    USHORT length; // in bytes, without the NUL
    USHORT maximum_length;
    const wchar_t* buffer;
};

struct nt_object_t {
    ULONG length;
    HANDLE root;
    nt_name_t* name;
    ULONG attributes;
    void* security;
    void* quality_of_service;
};

struct nt_io_t {
    ULONG_PTR status;
    ULONG_PTR information;
};

struct nt_basic_t {
    LARGE_INTEGER creation, last_access, last_write, change; // 0: left as they are
    ULONG attributes;                                        // 0: left as they are
};

struct nt_volume_t {
    LARGE_INTEGER creation;
    ULONG serial;
    ULONG label_length;
    BOOLEAN supports_objects;
    wchar_t label[64];
};

// The information classes and flags used below, by their values.
constexpr int NT_BASIC_INFO = 4;                  // FileBasicInformation
constexpr int NT_INTERNAL_INFO = 6;               // FileInternalInformation: the file index
constexpr int NT_DISPOSITION_INFO = 13;           // FileDispositionInformation
constexpr int NT_VOLUME_INFO = 1;                 // FileFsVolumeInformation: the serial
constexpr ULONG NT_CASE_INSENSITIVE = 0x40;       // OBJ_CASE_INSENSITIVE, as Win32 names are
constexpr ULONG NT_SYNCHRONOUS_IO = 0x20;         // FILE_SYNCHRONOUS_IO_NONALERT
constexpr ULONG NT_NOT_A_FOLDER = 0x40;           // FILE_NON_DIRECTORY_FILE
constexpr ULONG NT_OPEN_LINK_ITSELF = 0x00200000; // FILE_OPEN_REPARSE_POINT
constexpr LONG NT_BUFFER_OVERFLOW = static_cast<LONG>(0x80000005);
constexpr ULONG NT_SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

} // namespace

extern "C" {
LONG NTAPI NtOpenFile(HANDLE* file, ACCESS_MASK access, nt_object_t* object, nt_io_t* io, ULONG share,
                      ULONG options);
LONG NTAPI NtClose(HANDLE handle);
LONG NTAPI NtQueryAttributesFile(nt_object_t* object, nt_basic_t* info);
LONG NTAPI NtQueryInformationFile(HANDLE file, nt_io_t* io, void* info, ULONG length, int info_class);
LONG NTAPI NtSetInformationFile(HANDLE file, nt_io_t* io, void* info, ULONG length, int info_class);
LONG NTAPI NtQueryVolumeInformationFile(HANDLE file, nt_io_t* io, void* info, ULONG length, int info_class);
}

namespace {

// Each name's record, filled on the handler's stack.
struct nt_path_t {
    nt_name_t name;
    nt_object_t object;

    explicit nt_path_t(const wchar_t* path) {
        size_t chars = 0;
        while (path[chars]) ++chars;
        // Beyond what the record holds the name stays empty, and names no file.
        const USHORT bytes = chars < 0x8000 ? static_cast<USHORT>(chars * sizeof(wchar_t)) : 0;
        name = {bytes, bytes, path};
        object = {sizeof(nt_object_t), nullptr, &name, NT_CASE_INSENSITIVE, nullptr, nullptr};
    }
    nt_path_t(const nt_path_t&) = delete;
    nt_path_t& operator=(const nt_path_t&) = delete;
};

// The name itself opened for its removal, a link not followed; null when it cannot be.
HANDLE open_for_removal(const wchar_t* name) {
    nt_path_t path(name);
    nt_io_t io{};
    HANDLE file = nullptr;
    const ACCESS_MASK access = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE;
    if (NtOpenFile(&file, access, &path.object, &io, NT_SHARE_ALL,
                   NT_SYNCHRONOUS_IO | NT_NOT_A_FOLDER | NT_OPEN_LINK_ITSELF) < 0)
        return nullptr;
    return file;
}

// Whether the open file is the one `id` names, as identify_wide tells it.
bool is_file(HANDLE file, const plat_file_id_t& id) {
    unsigned long long index = 0;
    if (!nt_file_index(file, &index)) return false;
    nt_io_t io{};
    nt_volume_t volume{};
    const LONG status = NtQueryVolumeInformationFile(file, &io, &volume, sizeof volume, NT_VOLUME_INFO);
    if (status < 0 && status != NT_BUFFER_OVERFLOW) return false; // a long label: the serial is there
    return volume.serial == id.device && index == id.index;
}

// Removes the name of the open file once it is closed, and closes it. A read-only file
// loses the attribute for that, and gets it back for its other names (a backup is a hard
// link of its file), as delete_name does.
void remove_and_close(HANDLE file) {
    nt_io_t io{};
    nt_basic_t basic{};
    const bool known = NtQueryInformationFile(file, &io, &basic, sizeof basic, NT_BASIC_INFO) >= 0;
    const ULONG attributes = basic.attributes;
    const bool read_only = known && (attributes & FILE_ATTRIBUTE_READONLY);
    if (read_only) {
        const ULONG others = attributes & ~FILE_ATTRIBUTE_READONLY;
        nt_basic_t writable{};
        writable.attributes = others ? others : FILE_ATTRIBUTE_NORMAL; // 0 would change nothing
        NtSetInformationFile(file, &io, &writable, sizeof writable, NT_BASIC_INFO);
    }
    BOOLEAN remove = TRUE;
    NtSetInformationFile(file, &io, &remove, sizeof remove, NT_DISPOSITION_INFO);
    if (read_only) {
        nt_basic_t kept{};
        kept.attributes = attributes;
        NtSetInformationFile(file, &io, &kept, sizeof kept, NT_BASIC_INFO);
    }
    NtClose(file);
}

} // namespace

bool nt_file_index(HANDLE file, unsigned long long* index) {
    nt_io_t io{};
    LARGE_INTEGER internal{};
    if (NtQueryInformationFile(file, &io, &internal, sizeof internal, NT_INTERNAL_INFO) < 0) return false;
    *index = static_cast<unsigned long long>(internal.QuadPart);
    return true;
}

native_name_t sys_native_name(const std::string& name) {
    const std::wstring wide = plat_wide_path(name.c_str());
    if (wide.rfind(L"\\\\?\\", 0) == 0) return L"\\??\\" + wide.substr(4); // already whole
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return {};
    std::wstring full(n, L'\0');
    const DWORD got = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    if (got == 0 || got >= n) return {};
    full.resize(got);
    if (full.rfind(L"\\\\.\\", 0) == 0) return L"\\??\\" + full.substr(4);       // a device
    if (full.rfind(L"\\\\", 0) == 0) return L"\\??\\UNC\\" + full.substr(2);     // \\server\share
    return L"\\??\\" + full;
}

bool sys_native_exists(const wchar_t* name) {
    nt_path_t path(name);
    nt_basic_t basic{};
    return NtQueryAttributesFile(&path.object, &basic) >= 0;
}

void sys_native_remove(const wchar_t* name) {
    if (HANDLE file = open_for_removal(name)) remove_and_close(file);
}

void sys_native_remove_if_made(const wchar_t* name, const plat_file_id_t& id) {
    HANDLE file = open_for_removal(name);
    if (!file) return;
    if (is_file(file, id)) remove_and_close(file);
    else NtClose(file);
}
