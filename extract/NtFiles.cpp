#include "extract/NtFiles.h"

#include <algorithm>
#include <cstdint>
#include <vector>
#include <winternl.h>

namespace KAV {

namespace {

using CreateFileCall = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK,
                                        PLARGE_INTEGER, ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
using SetInformationCall = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG,
                                            FILE_INFORMATION_CLASS);
using QueryObjectCall = NTSTATUS(NTAPI*)(HANDLE, OBJECT_INFORMATION_CLASS, PVOID, ULONG, PULONG);
using StatusToErrorCall = ULONG(NTAPI*)(NTSTATUS);
using QueryInformationCall = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG,
                                              FILE_INFORMATION_CLASS);
using QueryDirectoryCall = NTSTATUS(NTAPI*)(HANDLE, HANDLE, PVOID, PVOID, PIO_STATUS_BLOCK, PVOID,
                                            ULONG, FILE_INFORMATION_CLASS, BOOLEAN, PUNICODE_STRING,
                                            BOOLEAN);

struct Calls {
    CreateFileCall createFile;
    SetInformationCall setInformation;
    QueryObjectCall queryObject;
    StatusToErrorCall statusToError;
    QueryDirectoryCall queryDirectory;
    QueryInformationCall queryInformation;
};

template <typename Call> Call ntdllCall(const char* name) {
    return reinterpret_cast<Call>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), name)));
}

// ntdll is in every process and has these calls on every Windows since NT.
const Calls& calls() {
    static const Calls found = {ntdllCall<CreateFileCall>("NtCreateFile"),
                                ntdllCall<SetInformationCall>("NtSetInformationFile"),
                                ntdllCall<QueryObjectCall>("NtQueryObject"),
                                ntdllCall<StatusToErrorCall>("RtlNtStatusToDosError"),
                                ntdllCall<QueryDirectoryCall>("NtQueryDirectoryFile"),
                                ntdllCall<QueryInformationCall>("NtQueryInformationFile")};
    return found;
}

DWORD errorOf(NTSTATUS status) {
    return NT_SUCCESS(status) ? ERROR_SUCCESS : calls().statusToError(status);
}

// A name of up to 32,767 units, the longest a UNICODE_STRING holds.
UNICODE_STRING counted(const std::wstring& name) {
    USHORT bytes = static_cast<USHORT>(std::min<std::size_t>(name.size(), 32767) * sizeof(wchar_t));
    return UNICODE_STRING{bytes, bytes, const_cast<PWSTR>(name.c_str())};
}

} // namespace

DWORD NtFiles::create(HANDLE folder, const std::wstring& name, ACCESS_MASK access, ULONG attributes,
                      ULONG disposition, ULONG options, HANDLE& opened) {
    if (name.size() > 32767) {
        return ERROR_FILENAME_EXCED_RANGE;
    }
    UNICODE_STRING text = counted(name);
    OBJECT_ATTRIBUTES object;
    InitializeObjectAttributes(&object, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
    IO_STATUS_BLOCK io;
    opened = INVALID_HANDLE_VALUE;
    NTSTATUS status = calls().createFile(&opened, access, &object, &io, nullptr, attributes,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         disposition, options, nullptr, 0);
    if (!NT_SUCCESS(status)) {
        opened = INVALID_HANDLE_VALUE;
    }
    return errorOf(status);
}

DWORD NtFiles::rename(HANDLE file, HANDLE folder, const std::wstring& name, bool replace) {
    std::size_t bytes = name.size() * sizeof(wchar_t);
    std::vector<std::uint8_t> buffer(sizeof(FILE_RENAME_INFORMATION) + bytes);
    auto* information = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
    information->ReplaceIfExists = replace;
    information->RootDirectory = folder;
    information->FileNameLength = static_cast<ULONG>(bytes);
    name.copy(information->FileName, name.size());
    IO_STATUS_BLOCK io;
    return errorOf(calls().setInformation(file, &io, information, static_cast<ULONG>(buffer.size()),
                                          FileRenameInformation));
}

DWORD NtFiles::removeOnClose(HANDLE file) {
    FILE_DISPOSITION_INFORMATION disposition = {TRUE};
    IO_STATUS_BLOCK io;
    return errorOf(calls().setInformation(file, &io, &disposition, sizeof disposition,
                                          FileDispositionInformation));
}

bool NtFiles::entryIn(HANDLE folder, const std::wstring& name, DWORD& attributes,
                      std::uint64_t& id) {
    // The name has no wildcards (safe names have none), so it matches itself alone.
    UNICODE_STRING mask = counted(name);
    std::vector<std::uint8_t> buffer(sizeof(FILE_ID_BOTH_DIR_INFORMATION) +
                                     (name.size() + MAX_PATH) * sizeof(wchar_t));
    IO_STATUS_BLOCK io;
    NTSTATUS status = calls().queryDirectory(folder, nullptr, nullptr, nullptr, &io, buffer.data(),
                                             static_cast<ULONG>(buffer.size()),
                                             FileIdBothDirectoryInformation, TRUE, &mask, TRUE);
    if (!NT_SUCCESS(status)) {
        return false;
    }
    const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFORMATION*>(buffer.data());
    attributes = entry->FileAttributes;
    id = static_cast<std::uint64_t>(entry->FileId.QuadPart);
    return true;
}

bool NtFiles::identity(HANDLE handle, DWORD& attributes, std::uint64_t& id) {
    FILE_ATTRIBUTE_TAG_INFORMATION tag;
    FILE_INTERNAL_INFORMATION internal;
    IO_STATUS_BLOCK io;
    if (!NT_SUCCESS(
            calls().queryInformation(handle, &io, &tag, sizeof tag, FileAttributeTagInformation)) ||
        !NT_SUCCESS(calls().queryInformation(handle, &io, &internal, sizeof internal,
                                             FileInternalInformation))) {
        return false;
    }
    attributes = tag.FileAttributes;
    id = static_cast<std::uint64_t>(internal.IndexNumber.QuadPart);
    return true;
}

std::wstring NtFiles::objectName(HANDLE handle) {
    std::vector<std::uint8_t> buffer(sizeof(OBJECT_NAME_INFORMATION) + 1024);
    for (;;) {
        ULONG needed = 0;
        NTSTATUS status = calls().queryObject(handle, ObjectNameInformation, buffer.data(),
                                              static_cast<ULONG>(buffer.size()), &needed);
        if (NT_SUCCESS(status)) {
            const auto* name = reinterpret_cast<const OBJECT_NAME_INFORMATION*>(buffer.data());
            return std::wstring(name->Name.Buffer, name->Name.Length / sizeof(wchar_t));
        }
        if (needed <= buffer.size()) {
            return std::wstring();
        }
        buffer.resize(needed);
    }
}

} // namespace KAV
