// What the viewer's in-process tests share: a main window per case, waits that keep the
// messages flowing, read-backs of the list and status bar, fixtures and generated archives.
#pragma once

#include "app/VedUzoDizuVurere.h"
#include "tests/window/WindowTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace KAV::Test {

// The folder of the archive fixtures, as a Windows path.
std::wstring fixture(const wchar_t* name);
// The test program's file name without folder and extension.
std::wstring programBaseName();
// The registry key of this test program's profile.
std::wstring profileKey();
void clearProfile();
void writeGeometry(const wchar_t* text);
// The stored "Geometry" text; empty when there is none.
std::wstring readGeometry();

// Dispatches messages until `done` holds or `milliseconds` have passed; answers `done()`.
template <class Condition> bool pumpUntil(Condition done, DWORD milliseconds = 30000) {
    const DWORD started = GetTickCount();
    while (!done()) {
        if (GetTickCount() - started >= milliseconds) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message != WM_QUIT) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }
    return true;
}

std::wstring statusText(VedUzoDizuVurere& viewer, int part);
// Waits for the summary the status bar shows once a scan has ended.
std::wstring waitForSummary(VedUzoDizuVurere& viewer);
int rowCount(VedUzoDizuVurere& viewer);
std::wstring cell(VedUzoDizuVurere& viewer, int row, int column);
std::vector<std::wstring> column(VedUzoDizuVurere& viewer, int columnIndex);

// An archive of `count` stored, empty files "entries/NNNNNN.txt" in a temporary file.
class GeneratedArchive {
public:
    explicit GeneratedArchive(int count);
    // These bytes, as a test builds them.
    explicit GeneratedArchive(const std::vector<std::uint8_t>& bytes);
    GeneratedArchive(const GeneratedArchive&) = delete;
    GeneratedArchive& operator=(const GeneratedArchive&) = delete;
    ~GeneratedArchive();

    const std::wstring& path() const { return location; }

private:
    void write(const std::vector<std::uint8_t>& bytes);

    std::wstring location;
};

// A fresh main window for each case, shown, with an empty profile.
class ViewerTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<VedUzoDizuVurere> viewer;
};

} // namespace KAV::Test
