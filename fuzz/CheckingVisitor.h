// The reader's visitor for the fuzz targets: it reads every byte and text an entry hands over,
// so that a bad pointer, length or terminator shows under the sanitizers, and checks the entry's
// line of the listing: one line, its break at the end, no other control character.
#pragma once

#include "zip/ListingLine.h"
#include "zip/ZipReader.h"

#include <cstddef>
#include <cstdlib>
#include <cwchar>
#include <string>

class CheckingVisitor : public KAV::ZipReader::Visitor {
public:
    void visitEntry(const KAV::ZipEntry& entry) override {
        sink += std::wcslen(entry.name);
        for (std::size_t index = 0; index < entry.nameLength; ++index) {
            sink += static_cast<unsigned char>(entry.nameBytes[index]);
        }
        checkLine(KAV::listingLine(entry));
    }
    std::size_t sink = 0;

private:
    static void checkLine(const std::wstring& line) {
        if (line.empty() || line.back() != L'\n') {
            std::abort();
        }
        for (std::size_t index = 0; index + 1 < line.size(); ++index) {
            wchar_t unit = line[index];
            if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0)) {
                std::abort();
            }
        }
    }
};
