// What File > Properties says of the shown archive: its path and size on disk, its entries and
// their sizes, how it is built, and its comment.
#pragma once

#include "entries/EntryTable.h"
#include "zip/ArchiveFacts.h"

#include <string>
#include <vector>

namespace KAV {

// How far the scan has got when the properties are shown.
enum class ScanState { running, complete, incomplete };

// The lines, each ending with CR LF; the facts are read only once the scan has ended. `parts` are
// the files the archive is read from: its path alone, or a split set's parts, whose sizes are
// added up.
std::wstring archiveProperties(const std::wstring& path, const std::vector<std::wstring>& parts,
                               const EntryTable& table, const ArchiveFacts& facts, ScanState state);
// The comment's bytes as text: UTF-8 when they are valid UTF-8, else the OEM code page, with
// every line break as CR LF.
std::wstring commentText(const std::string& bytes);

} // namespace KAV
