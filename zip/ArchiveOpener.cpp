#include "zip/ArchiveOpener.h"

#include "zip/ZipLoadError.h"
#include "zip/ZipRecords.h"

namespace KAV {

int ArchiveOpener::fail(int code) {
    if (failureText.empty()) {
        failureText = zipLoadErrorWord(code);
    }
    return code;
}

int ArchiveOpener::open(const wchar_t* path) {
    place = CentralDirectoryPlace{};
    failureText.clear();
    if (path == nullptr) {
        file.close();
        return fail(zipNoFileName);
    }
    switch (file.open(path)) {
    case ArchiveFile::OpenResult::missing:
        return fail(zipFileMissing);
    case ArchiveFile::OpenResult::unreadable:
        return fail(zipOpenError);
    case ArchiveFile::OpenResult::opened:
        break;
    }
    if (file.length() < signatureLength) {
        return fail(zipFileTooShort);
    }
    place = CentralDirectoryLocator(file).locate();
    if (place.result == CentralDirectoryPlace::Result::spanned) {
        if (int code = openSplitSet(path)) {
            return code;
        }
    }
    std::uint8_t head[2 * signatureLength] = {};
    std::size_t headLength = file.readAt(0, head, sizeof head);
    bool localHeaderFirst = littleEndian32(head) == localFileHeaderSignature;
    // The first part of a split set: a marker, then the first local header.
    bool splitPartFirst = headLength == sizeof head &&
                          littleEndian32(head) == splitArchiveSignature &&
                          littleEndian32(head + signatureLength) == localFileHeaderSignature;
    switch (place.result) {
    case CentralDirectoryPlace::Result::unreadable:
        return fail(zipOpenError);
    case CentralDirectoryPlace::Result::spanned:
        return fail(zipSpannedArchive);
    case CentralDirectoryPlace::Result::missing:
        if (splitPartFirst) {
            return fail(zipSpannedArchive);
        }
        if (!localHeaderFirst) {
            return fail(zipNoSignature);
        }
        break;
    case CentralDirectoryPlace::Result::found:
        break;
    }
    return 0;
}

int ArchiveOpener::openSplitSet(const wchar_t* path) {
    if (place.diskCount > ArchiveFile::largestPartCount) {
        failureText = L"split into " + std::to_wstring(place.diskCount) + L" parts, more than " +
                      std::to_wstring(ArchiveFile::largestPartCount) + L" are read";
        return fail(zipTooManyParts);
    }
    std::wstring failedPart;
    switch (file.openSplitSet(path, place.diskCount, failedPart)) {
    case ArchiveFile::OpenResult::opened:
        break;
    case ArchiveFile::OpenResult::missing:
        if (failedPart.empty()) {
            // None of the other parts is beside it.
            return fail(zipSpannedArchive);
        }
        failureText = L"part " + failedPart + L" is missing";
        return fail(zipPartMissing);
    case ArchiveFile::OpenResult::unreadable:
        if (!failedPart.empty()) {
            failureText = L"part " + failedPart + L" cannot be read";
        }
        return fail(zipOpenError);
    }
    place = CentralDirectoryLocator(file).locate();
    return 0;
}

} // namespace KAV
