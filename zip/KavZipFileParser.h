// The scanner that fills the entry list: every entry becomes one row of a report list view, with
// the shell's small icon and type name for the entry's kind.
#pragma once

#include "zip/EntryRow.h"
#include "zip/ZipFileParser.h"

#include <cstdint>

namespace KAV {

class ListView;
class SystemImageList;

class KavZipFileParser : public ZipFileParser {
public:
    // The list and the image list are not owned and must outlive the scan.
    KavZipFileParser(ListView* listView, SystemImageList* imageList);

    void onEntry(const wchar_t* name, bool encrypted, const wchar_t* dateText,
                 std::uint64_t uncompressedSize, std::uint64_t compressedSize) override;
    void onFolder(const wchar_t* name, const wchar_t* dateText) override;

private:
    // Puts one row into the list, which sorts it into place by its name.
    void addRow(const EntryRow& row);

    ListView* listView;
    SystemImageList* imageList;
};

} // namespace KAV
