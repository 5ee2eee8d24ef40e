/*
 * Gives each viewer test a shown window that starts from an empty profile, and reads the list and
 * status bar back through window messages. The profile helpers build on one registry key named
 * after the running test program, so test programs with different file names keep separate
 * settings. Most readers answer at once with what the controls hold; waitForSummary first pumps
 * messages until the second status part has text. A generated archive owns its temporary file from
 * construction to destruction.
 */
#include "tests/app/ViewerTestSupport.h"

#include "tests/zip/ZipArchiveBuilder.h"

#include <commctrl.h>

#include <cstdio>

namespace KAV::Test {

namespace {

constexpr int cellCapacity = 1024;
const wchar_t profileRoot[] = L"Software\\Veltrana\\Application\\";

} // namespace

std::wstring programBaseName() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name = path;
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept.
    name = name.substr(name.find_last_of(L"\\/") + 1);
    return name.substr(0, name.find_last_of(L'.'));
}

std::wstring fixture(const wchar_t* name) {
    return std::wstring(KAV_FIXTURES_FOLDER) + L"\\" + name;
}

std::wstring profileKey() {
    return profileRoot + programBaseName();
}

void clearProfile() {
    RegDeleteTreeW(HKEY_CURRENT_USER, profileKey().c_str());
}

void writeGeometry(const wchar_t* text) {
    const std::wstring key = profileKey() + L"\\Windows";
    // The size is in bytes and includes the terminating null: "100 80 640 480" has 14 characters,
    // so 30 bytes are written.
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"Geometry", REG_SZ, text,
                    static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
}

std::wstring readGeometry() {
    wchar_t text[256] = {};
    DWORD size = sizeof text;
    const std::wstring key = profileKey() + L"\\Windows";
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Geometry", RRF_RT_REG_SZ, nullptr, text,
                     &size) != ERROR_SUCCESS) {
        return {};
    }
    return text;
}

std::wstring statusText(VedUzoDizuVurere& viewer, int part) {
    HWND bar = viewer.getArchiveStatusBar().getHwnd();
    // The low word of the answer is the length. One more character makes room for the null that
    // SB_GETTEXTW writes, and the resize below drops it again.
    std::wstring text(LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, part, 0)) + 1, L'\0');
    SendMessageW(bar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text.data()));
    text.resize(text.size() - 1);
    return text;
}

std::wstring waitForSummary(VedUzoDizuVurere& viewer) {
    // A timeout is not reported here: the caller then gets an empty text and its comparison fails.
    pumpUntil([&] { return !statusText(viewer, 1).empty(); });
    return statusText(viewer, 1);
}

int rowCount(VedUzoDizuVurere& viewer) {
    return static_cast<int>(SendMessageW(viewer.getListView().getHwnd(), LVM_GETITEMCOUNT, 0, 0));
}

std::wstring cell(VedUzoDizuVurere& viewer, int row, int columnIndex) {
    wchar_t text[cellCapacity] = {};
    LVITEMW item{};
    item.iSubItem = columnIndex;
    item.pszText = text;
    item.cchTextMax = cellCapacity;
    SendMessageW(viewer.getListView().getHwnd(), LVM_GETITEMTEXTW, row,
                 reinterpret_cast<LPARAM>(&item));
    return text;
}

std::vector<std::wstring> column(VedUzoDizuVurere& viewer, int columnIndex) {
    std::vector<std::wstring> texts;
    for (int row = 0, rows = rowCount(viewer); row < rows; ++row) {
        texts.push_back(cell(viewer, row, columnIndex));
    }
    return texts;
}

GeneratedArchive::GeneratedArchive(int count) {
    std::vector<ZipTesting::CentralRecord> records;
    records.reserve(count);
    for (int number = 0; number < count; ++number) {
        char name[32];
        // Six padded digits make text order equal number order: 42 becomes "entries/000042.txt".
        std::snprintf(name, sizeof name, "entries/%06d.txt", number);
        records.emplace_back(name);
    }
    ZipTesting::ZipArchiveBuilder builder;
    builder.entries(records);
    write(builder.bytes());
}

GeneratedArchive::GeneratedArchive(const std::vector<std::uint8_t>& bytes) {
    write(bytes);
}

void GeneratedArchive::write(const std::vector<std::uint8_t>& bytes) {
    wchar_t folder[MAX_PATH] = {};
    wchar_t file[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    // With 0 as the number, the call picks an unused name and creates the file, which reserves it
    // until the bytes are written.
    GetTempFileNameW(folder, L"kav", 0, file);
    location = file;
    FILE* out = _wfopen(file, L"wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

GeneratedArchive::~GeneratedArchive() {
    DeleteFileW(location.c_str());
}

void ViewerTest::SetUp() {
    WindowTest::SetUp();
    // Must come before the window is built, because the constructor already takes its placement
    // from the profile.
    clearProfile();
    Args args;
    viewer =
        std::make_unique<VedUzoDizuVurere>(&application(), VedUzoDizuVurere::programName, args);
    ShowWindow(viewer->getHwnd(), SW_SHOWNORMAL);
}

void ViewerTest::TearDown() {
    viewer.reset();
    WindowTest::TearDown();
}

} // namespace KAV::Test
