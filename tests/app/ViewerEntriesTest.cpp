// The viewer's side of taking entries out, in process: which entries a command takes from the
// rows, the folder proposed for them, and Extract and Test greyed while the scan runs.
#include "tests/app/ViewerTestSupport.h"

#include "app/EntryChoice.h"
#include "app/ExtractDialog.h"
#include "app/Resources.h"
#include "tests/app/ViewerProbe.h"

#include <gmock/gmock.h>

#include <commctrl.h>

#include <cstdio>
#include <numeric>
#include <set>

namespace KAV::Test {
namespace {

using ::testing::ElementsAre;

std::wstring extractFixture(const wchar_t* name) {
    return fixture(L"..\\extract\\") + name;
}

std::vector<std::wstring> names(const std::vector<ExtractionEntry>& entries) {
    std::vector<std::wstring> listed;
    for (const auto& entry : entries) {
        listed.push_back(entry.name);
    }
    return listed;
}

// Adds the named row to the selection and leaves the other rows as they are, so several calls
// build a multiple selection. A name that no row has changes nothing.
void selectRow(VedUzoDizuVurere& viewer, const std::wstring& name) {
    const HWND list = viewer.getListView().getHwnd();
    for (int row = 0; row < rowCount(viewer); ++row) {
        if (cell(viewer, row, 0) == name) {
            LVITEMW item{};
            item.stateMask = LVIS_SELECTED;
            item.state = LVIS_SELECTED;
            SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
        }
    }
}

// The shuffled fixture's names in its directory's order: the folders from last to first, then
// the files of the three folders interleaved.
std::vector<std::wstring> shuffledDirectory() {
    std::vector<std::wstring> names = {L"zeta/", L"keep/", L"alpha/"};
    for (int number = 0; number < 30; ++number) {
        for (const wchar_t* folder : {L"alpha/a", L"keep/k", L"zeta/z"}) {
            wchar_t digits[3] = {};
            std::swprintf(digits, 3, L"%02d", number);
            names.push_back(folder + std::wstring(digits));
        }
    }
    return names;
}

// Those of the names in the fixture's directory order.
std::vector<std::wstring> inShuffledOrder(const std::set<std::wstring>& wanted) {
    std::vector<std::wstring> ordered;
    for (const std::wstring& name : shuffledDirectory()) {
        if (wanted.count(name) != 0) {
            ordered.push_back(name);
        }
    }
    return ordered;
}

void selectPositions(VedUzoDizuVurere& viewer, const std::vector<int>& positions) {
    const HWND list = viewer.getListView().getHwnd();
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, -1, reinterpret_cast<LPARAM>(&item));
    item.state = LVIS_SELECTED;
    for (int position : positions) {
        SendMessageW(list, LVM_SETITEMSTATE, position, reinterpret_cast<LPARAM>(&item));
    }
}

// The names the list shows at the positions, and every name under those that are folders.
std::set<std::wstring> shownNames(VedUzoDizuVurere& viewer, const std::vector<int>& positions) {
    std::set<std::wstring> names;
    for (int position : positions) {
        names.insert(cell(viewer, position, 0));
    }
    for (const std::wstring& name : shuffledDirectory()) {
        for (const std::wstring& picked : std::set<std::wstring>(names)) {
            if (picked.back() == L'/' && name.rfind(picked, 0) == 0) {
                names.insert(name);
            }
        }
    }
    return names;
}

// A command missing from the menu gives -1, which reads as grey too; the checks for false are
// therefore the ones that show the item is there.
bool isGrey(VedUzoDizuVurere& viewer, UINT command) {
    return (GetMenuState(GetMenu(viewer.getHwnd()), command, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

TEST_F(ViewerTest, ExtractAndTestAreGreyUntilTheScanHasEnded) {
    EXPECT_TRUE(isGrey(*viewer, IDM_FILE_EXTRACT));
    GeneratedArchive archive(20000);
    viewer->openFile(archive.path().c_str());
    // Checked before waitForSummary, while the scan has not been reported as ended.
    EXPECT_TRUE(isGrey(*viewer, IDM_FILE_EXTRACT));
    EXPECT_TRUE(isGrey(*viewer, IDM_FILE_TEST));
    waitForSummary(*viewer);
    EXPECT_FALSE(isGrey(*viewer, IDM_FILE_EXTRACT));
    EXPECT_FALSE(isGrey(*viewer, IDM_FILE_TEST));
    // The row menu is built apart from the menu bar, so its Extract item needs a check of its own.
    const HMENU rows = viewer->makeRowMenu();
    EXPECT_EQ(GetMenuState(rows, IDM_ROW_EXTRACT, MF_BYCOMMAND) & MF_GRAYED, 0u);
    DestroyMenu(rows);
}

// The rows give names and places; the records come from the archive's directory, by place, and
// an archive that has changed since it was listed is refused.
TEST_F(ViewerTest, ChosenRowsResolveToTheirRecordsOrTheArchiveIsRefused) {
    const std::wstring archive = fixture(L"7z-deflate.zip");
    viewer->openFile(archive.c_str());
    waitForSummary(*viewer);
    const std::vector<ExtractionEntry> chosen = chosenEntries(viewer->getEntryList().getTable());
    // Nothing selected: every row, in the archive's order.
    EXPECT_THAT(names(chosen), ElementsAre(L"a.txt", L"café.txt", L"docs/", L"docs/long.txt",
                                           L"docs/sub/", L"docs/sub/one.txt", L"empty.txt"));
    std::wstring reason;
    const std::vector<ExtractionEntry> entries = resolveEntries(archive, chosen, reason);
    EXPECT_EQ(reason, L"");
    ASSERT_EQ(names(entries), names(chosen));
    // Offset 0 is a real place, the start of the archive; an offset above 0 for the second entry
    // shows that its record was filled in.
    EXPECT_EQ(entries[0].record.localHeaderOffset, 0u);
    EXPECT_GT(entries[1].record.localHeaderOffset, 0u);
    EXPECT_EQ(entries[0].record.uncompressedSize, 12u);
    // Method 8 is Deflate in the zip format.
    EXPECT_EQ(entries[3].record.method, 8);
    EXPECT_TRUE(entries[2].record.folder);
    // Another archive plays the changed one here: the names and places chosen from the first do
    // not match its directory.
    EXPECT_TRUE(resolveEntries(fixture(L"infozip-folders.zip"), chosen, reason).empty());
    EXPECT_EQ(reason, L"the archive has changed since it was listed; open it again");
    EXPECT_TRUE(resolveEntries(fixture(L"no-such-file.zip"), chosen, reason).empty());
    EXPECT_EQ(reason, L"cannot read the archive: File Not Found");
}

TEST_F(ViewerTest, ASelectedFolderTakesEverythingUnderItOnce) {
    viewer->openFile(fixture(L"7z-deflate.zip").c_str());
    waitForSummary(*viewer);
    // The folder and the file under it are both selected, and the file must still be listed once.
    selectRow(*viewer, L"docs/sub/");
    selectRow(*viewer, L"docs/sub/one.txt");
    selectRow(*viewer, L"empty.txt");
    EXPECT_THAT(names(chosenEntries(viewer->getEntryList().getTable())),
                ElementsAre(L"docs/sub/", L"docs/sub/one.txt", L"empty.txt"));
    // This adds to the three rows selected above. The folder brings in docs/long.txt, which was
    // not selected itself, and covers docs/sub/ without listing it twice.
    selectRow(*viewer, L"docs/");
    EXPECT_THAT(
        names(chosenEntries(viewer->getEntryList().getTable())),
        ElementsAre(L"docs/", L"docs/long.txt", L"docs/sub/", L"docs/sub/one.txt", L"empty.txt"));
}

// With a filter and nothing selected, Extract takes the rows shown; Test takes every entry.
TEST_F(ViewerTest, AFilterNarrowsWhatExtractTakesButNotWhatTestTakes) {
    viewer->openFile(fixture(L"7z-deflate.zip").c_str());
    waitForSummary(*viewer);
    SetWindowTextW(viewer->getFilterBox().getHwnd(), L"docs");
    // The row count is waited for, not read at once, so the choice below is made from the filtered
    // rows.
    pumpUntil([&] { return rowCount(*viewer) == 4; });
    // Held by reference, so the second filter shows through it without asking for the table again.
    const EntryTable& table = viewer->getEntryList().getTable();
    EXPECT_THAT(names(chosenEntries(table)),
                ElementsAre(L"docs/", L"docs/long.txt", L"docs/sub/", L"docs/sub/one.txt"));
    SetWindowTextW(viewer->getFilterBox().getHwnd(), L"one");
    pumpUntil([&] { return rowCount(*viewer) == 1; });
    EXPECT_THAT(names(chosenEntries(table)), ElementsAre(L"docs/sub/one.txt"));
    // The filter still shows one row, yet all seven entries are there: five files and two folders.
    EXPECT_EQ(allEntries(table).size(), 7u);
}

// The rows are in the scan's batches sorted by name, the records in the directory's order: the
// entries chosen are those of the rows the list shows selected, whatever the order shown.
TEST_F(ViewerTest, ChosenEntriesAreTheRowsSelectedOrShownInEverySortOrder) {
    viewer->openFile(extractFixture(L"shuffled.zip").c_str());
    waitForSummary(*viewer);
    ASSERT_EQ(rowCount(*viewer), 93);
    const EntryTable& table = viewer->getEntryList().getTable();
    const HWND list = viewer->getListView().getHwnd();
    const std::vector<int> picked = {2, 3, 4, 5, 47, 90};
    for (int column = 0; column < 8; ++column) {
        for (int click = 0; click < 2; ++click) {
            SCOPED_TRACE("column " + std::to_string(column) + ", click " + std::to_string(click));
            ViewerProbe::clickHeader(list, column);
            pumpUntil([&] { return table.getSortColumn() == column; });
            selectPositions(*viewer, {});
            EXPECT_EQ(names(chosenEntries(table)), shuffledDirectory());
            selectPositions(*viewer, picked);
            EXPECT_EQ(names(chosenEntries(table)), inShuffledOrder(shownNames(*viewer, picked)));
        }
    }
    int folder = -1;
    for (int position = 0; position < rowCount(*viewer); ++position) {
        folder = cell(*viewer, position, 0) == L"keep/" ? position : folder;
    }
    ASSERT_GE(folder, 0);
    selectPositions(*viewer, {folder, 1});
    EXPECT_EQ(names(chosenEntries(table)), inShuffledOrder(shownNames(*viewer, {folder, 1})));
    EXPECT_EQ(chosenEntries(table).size(), 31u + (cell(*viewer, 1, 0).rfind(L"keep/", 0) != 0));

    selectPositions(*viewer, {});
    SetWindowTextW(viewer->getFilterBox().getHwnd(), L"a1");
    pumpUntil([&] { return rowCount(*viewer) == 10; });
    std::set<std::wstring> shown;
    for (int position = 0; position < 10; ++position) {
        shown.insert(cell(*viewer, position, 0));
    }
    EXPECT_EQ(names(chosenEntries(table)), inShuffledOrder(shown));
    EXPECT_EQ(*shown.begin(), L"alpha/a10");
    selectPositions(*viewer, {3, 7});
    EXPECT_EQ(names(chosenEntries(table)), inShuffledOrder(shownNames(*viewer, {3, 7})));
    // Selected rows the filter hides are not taken: the rows shown are.
    SetWindowTextW(viewer->getFilterBox().getHwnd(), L"keep/");
    pumpUntil([&] { return rowCount(*viewer) == 31; });
    EXPECT_EQ(table.getSelectedCount(), 2);
    std::vector<int> all(31);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(names(chosenEntries(table)), inShuffledOrder(shownNames(*viewer, all)));
}

TEST(ExtractDialog, ProposesAFolderBesideTheArchiveNamedAfterIt) {
    // Only the last extension is dropped, so backup.tar.zip gives backup.tar. Where there is none
    // to drop, " files" is added, as the folder would otherwise carry the archive's own name. The
    // dot in archives.old belongs to the folder above, and the dot in ".zip" begins the name, so
    // neither marks an extension.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\archives\\photos.zip", L"C:\\archives\\photos"},
        {L"C:\\archives\\backup.tar.zip", L"C:\\archives\\backup.tar"},
        {L"C:\\archives\\plain", L"C:\\archives\\plain files"},
        {L"C:\\archives.old\\plain", L"C:\\archives.old\\plain files"},
        {L"C:\\archives\\.zip", L"C:\\archives\\.zip files"},
    };
    for (const auto& [archive, proposed] : cases) {
        EXPECT_EQ(ExtractDialog::proposedTarget(archive), proposed) << archive;
    }
}

} // namespace
} // namespace KAV::Test
