#include "zip/ArchiveFile.h"

#include <algorithm>
#include <cwctype>
#include <utility>

namespace KAV {

namespace {

std::size_t fileNameStart(const std::wstring& path) {
    std::size_t separator = path.find_last_of(L"/\\");
    return separator == std::wstring::npos ? 0 : separator + 1;
}

// Where the extension of the path's file name starts (at its dot), or the path's end.
std::size_t extensionStart(const std::wstring& path) {
    std::size_t dot = path.rfind(L'.');
    return dot == std::wstring::npos || dot < fileNameStart(path) ? path.size() : dot;
}

// Opens the part at `path`, or failing that the same name with the extension in the other case,
// as a set copied through a system that changed the case may have it; `opened` gets the path
// that answered.
ArchivePart::OpenResult openPart(ArchivePart& part, const std::wstring& lastPart,
                                 std::uint64_t disk, bool upperCase, std::wstring& opened) {
    opened = ArchiveFile::partPath(lastPart, disk, upperCase);
    ArchivePart::OpenResult result = part.open(opened.c_str());
    if (result == ArchivePart::OpenResult::missing) {
        opened = ArchiveFile::partPath(lastPart, disk, !upperCase);
        result = part.open(opened.c_str());
    }
    return result;
}

} // namespace

std::wstring ArchiveFile::partPath(const std::wstring& lastPart, std::uint64_t disk,
                                   bool upperCase) {
    std::wstring number = std::to_wstring(disk + 1);
    if (number.size() < 2) {
        number.insert(0, 1, L'0');
    }
    return lastPart.substr(0, extensionStart(lastPart)) + (upperCase ? L".Z" : L".z") + number;
}

ArchiveFile::OpenResult ArchiveFile::open(const wchar_t* path) {
    close();
    auto part = std::make_unique<ArchivePart>();
    OpenResult result = part->open(path);
    if (result == OpenResult::opened) {
        std::vector<std::unique_ptr<ArchivePart>> opened;
        opened.push_back(std::move(part));
        take(std::move(opened), {path});
    }
    return result;
}

ArchiveFile::OpenResult ArchiveFile::openSplitSet(const wchar_t* lastPart, std::uint64_t partCount,
                                                  std::wstring& failedPart) {
    close();
    failedPart.clear();
    const std::wstring last = lastPart;
    if (partCount < 2 || partCount > largestPartCount) {
        return OpenResult::unreadable;
    }
    const std::size_t extension = extensionStart(last);
    const bool upperCase = extension + 1 < last.size() && std::iswupper(last[extension + 1]);
    std::vector<std::unique_ptr<ArchivePart>> opened;
    std::vector<std::wstring> named;
    for (std::uint64_t disk = 0; disk + 1 < partCount; ++disk) {
        auto part = std::make_unique<ArchivePart>();
        std::wstring path;
        OpenResult result = openPart(*part, last, disk, upperCase, path);
        if (result == OpenResult::opened) {
            opened.push_back(std::move(part));
            named.push_back(std::move(path));
            continue;
        }
        // A missing part is named only when some other part is there: else the last part came
        // alone.
        bool anyThere = !opened.empty();
        std::wstring laterPath;
        for (std::uint64_t later = disk + 1; !anyThere && later + 1 < partCount; ++later) {
            anyThere = openPart(*part, last, later, upperCase, laterPath) != OpenResult::missing;
        }
        if (result != OpenResult::missing || anyThere) {
            path = partPath(last, disk, upperCase);
            failedPart = path.substr(fileNameStart(path));
        }
        return result;
    }
    auto part = std::make_unique<ArchivePart>();
    OpenResult result = part->open(lastPart);
    if (result != OpenResult::opened) {
        return result;
    }
    opened.push_back(std::move(part));
    named.push_back(last);
    return take(std::move(opened), std::move(named)) ? OpenResult::opened : OpenResult::unreadable;
}

bool ArchiveFile::take(std::vector<std::unique_ptr<ArchivePart>> opened,
                       std::vector<std::wstring> named) {
    std::uint64_t start = 0;
    for (const auto& part : opened) {
        if (part->length() > ~std::uint64_t{0} - start) {
            return false;
        }
        starts.push_back(start);
        start += part->length();
    }
    parts = std::move(opened);
    paths = std::move(named);
    totalLength = start;
    return true;
}

void ArchiveFile::close() {
    parts.clear();
    paths.clear();
    starts.clear();
    totalLength = 0;
}

bool ArchiveFile::offsetOnDisk(std::uint64_t disk, std::uint64_t offset,
                               std::uint64_t& whole) const {
    if (parts.size() == 1 && disk == 0) {
        whole = offset;
        return true;
    }
    // An offset at a part's very end is where the next part starts.
    if (disk >= parts.size() || offset > parts[disk]->length()) {
        return false;
    }
    whole = starts[disk] + offset;
    return true;
}

std::size_t ArchiveFile::readAt(std::uint64_t offset, void* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size && offset < totalLength) {
        // The part that holds `offset`: the last one that starts at or before it. Empty parts
        // start where the next one does and are passed.
        auto after = std::upper_bound(starts.begin(), starts.end(), offset);
        auto index = static_cast<std::size_t>(after - starts.begin()) - 1;
        ArchivePart& part = *parts[index];
        const std::uint64_t inPart = offset - starts[index];
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(size - done, part.length() - inPart));
        const std::size_t read = part.readAt(inPart, static_cast<char*>(buffer) + done, wanted);
        done += read;
        offset += read;
        if (read < wanted) {
            break;
        }
    }
    return done;
}

} // namespace KAV
