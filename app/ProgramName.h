// The program's name: the main window's title after the archive's path, and the caption of the
// boxes the viewer shows.
#pragma once

namespace KAV {

constexpr const wchar_t* programName = L"VedUzoDizuVurere";

} // namespace KAV
