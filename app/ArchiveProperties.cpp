#include "app/ArchiveProperties.h"

#include "app/ScanSummary.h"

#include <windows.h>

#include <vector>

namespace KAV {

namespace {

std::wstring decoded(const std::string& bytes, UINT codePage, DWORD flags) {
    if (bytes.empty()) {
        return {};
    }
    // The null buffer makes this call only measure. With MB_ERR_INVALID_CHARS it gives 0 for bytes
    // that are not valid UTF-8, and the empty result is what sends commentText on to the OEM code
    // page.
    const int length = MultiByteToWideChar(codePage, flags, bytes.data(),
                                           static_cast<int>(bytes.size()), nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring text(length, L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                        length);
    return text;
}

std::wstring bytesText(std::uint64_t bytes) {
    return counted(bytes, L"byte", L"bytes");
}

std::wstring line(const wchar_t* label, const std::wstring& value) {
    return std::wstring(label) + L": " + value + L"\r\n";
}

bool fileSize(const std::wstring& path, std::uint64_t& size) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return false;
    }
    size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    return true;
}

// The size of the file, or of all parts of a split set together and how many they are.
std::wstring sizeOnDisk(const std::wstring& path, const std::vector<std::wstring>& parts) {
    std::uint64_t total = 0;
    if (parts.size() < 2) {
        return fileSize(path, total) ? bytesText(total) : L"unknown";
    }
    for (const std::wstring& part : parts) {
        std::uint64_t size = 0;
        if (!fileSize(part, size)) {
            return L"unknown";
        }
        total += size;
    }
    return bytesText(total) + L" in " + counted(parts.size(), L"part", L"parts");
}

std::wstring ratioText(std::uint64_t size, std::uint64_t packed) {
    if (size == 0) {
        return L"none";
    }
    // The share saved, not the share left: 200 bytes packed to 50 give 75%. Entries that grew
    // count as 0%, and adding 0.5 makes the cast round to the nearest whole number.
    const double saved = packed >= size ? 0.0 : 1.0 - static_cast<double>(packed) / size;
    return std::to_wstring(static_cast<int>(saved * 100 + 0.5)) + L"%";
}

} // namespace

std::wstring commentText(const std::string& bytes) {
    std::wstring text = decoded(bytes, CP_UTF8, MB_ERR_INVALID_CHARS);
    if (text.empty()) {
        text = decoded(bytes, CP_OEMCP, 0);
    }
    std::wstring lines;
    for (std::size_t index = 0; index < text.size(); ++index) {
        // Only a bare LF gains a CR, so "a\nb\r\nc" becomes "a\r\nb\r\nc".
        if (text[index] == L'\n' && (index == 0 || text[index - 1] != L'\r')) {
            lines += L'\r';
        }
        lines += text[index];
    }
    return lines;
}

std::wstring archiveProperties(const std::wstring& path, const std::vector<std::wstring>& parts,
                               const EntryTable& table, const ArchiveFacts& facts,
                               ScanState state) {
    std::wstring text = line(L"Path", path) + line(L"Size on disk", sizeOnDisk(path, parts));
    text += line(L"Files", groupedNumber(table.getFileCount()));
    text += line(L"Folders", groupedNumber(table.getFolderCount()));
    text += line(L"Total size", bytesText(table.getTotalSize()));
    text += line(L"Packed size", bytesText(table.getPackedSize()));
    text += line(L"Ratio", ratioText(table.getTotalSize(), table.getPackedSize()));
    if (state == ScanState::running) {
        return text + line(L"Directory", L"still being read");
    }
    text += line(L"Prefix", facts.prefixLength == 0
                                ? std::wstring(L"none")
                                : bytesText(facts.prefixLength) + L" before the archive");
    text += line(L"ZIP64 records", facts.zip64 ? L"yes" : L"no");
    text +=
        line(L"Directory", state == ScanState::incomplete ? incompleteArchiveText : L"complete");
    return text + L"Comment:\r\n" + commentText(facts.comment);
}

} // namespace KAV
