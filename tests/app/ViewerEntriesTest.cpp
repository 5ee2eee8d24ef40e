// The viewer's side of taking entries out, in process: which entries a command takes from the
// rows, the folder proposed for them, and Extract and Test greyed while the scan runs.
#include "tests/app/ViewerTestSupport.h"

#include "app/EntryChoice.h"
#include "app/ExtractDialog.h"
#include "app/Resources.h"

#include <gmock/gmock.h>

#include <commctrl.h>

namespace KAV::Test {
namespace {

using ::testing::ElementsAre;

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
