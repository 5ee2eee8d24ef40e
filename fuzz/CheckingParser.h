// A scanner for the fuzz targets: it reads every byte and text the hooks and the scan's end hand
// over, so that a bad pointer, length or terminator shows under the sanitizers.
#pragma once

#include "zip/DosDateTime.h"
#include "zip/ZipFileParser.h"

#include <cstddef>
#include <cstdlib>
#include <cwchar>

class CheckingParser : public KAV::ZipFileParser {
public:
    void onEntry(const KAV::ZipEntry& entry) override {
        check(entry);
        sink += static_cast<std::size_t>(entryCount);
    }
    void onFolder(const KAV::ZipEntry& entry) override { check(entry); }
    // Nothing here posts a quit, so a walk that is stopped went wrong.
    void onScanEnd(ScanEnd how) override {
        if (how == ScanEnd::stopped) {
            std::abort();
        }
        for (char byte : getArchiveFacts().comment) {
            sink += static_cast<unsigned char>(byte);
        }
    }
    std::size_t sink = 0;

private:
    // Reads the name's bytes and text, and the date text the base hooks write.
    void check(const KAV::ZipEntry& entry) {
        wchar_t dateText[KAV::dosDateTextSize];
        KAV::writeDosDateText(dateText, entry.dosDate, entry.dosTime);
        sink += std::wcslen(entry.name) + std::wcslen(dateText);
        for (std::size_t index = 0; index < entry.nameLength; ++index) {
            sink += static_cast<unsigned char>(entry.nameBytes[index]);
        }
    }
};
