// The reader's visitor for the fuzz targets: it reads every byte and text an entry hands over,
// so that a bad pointer, length or terminator shows under the sanitizers.
#pragma once

#include "zip/DosDateTime.h"
#include "zip/ZipReader.h"

#include <cstddef>
#include <cwchar>

class CheckingVisitor : public KAV::ZipReader::Visitor {
public:
    void visitEntry(const KAV::ZipEntry& entry) override {
        wchar_t dateText[KAV::dosDateTextSize];
        KAV::writeDosDateText(dateText, entry.dosDate, entry.dosTime);
        sink += std::wcslen(entry.name) + std::wcslen(dateText);
        for (std::size_t index = 0; index < entry.nameLength; ++index) {
            sink += static_cast<unsigned char>(entry.nameBytes[index]);
        }
    }
    std::size_t sink = 0;
};
