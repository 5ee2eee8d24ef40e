/*
 * Scans archives into a live list view and reads the outcome back as plain rows. The constructor
 * puts the list into a frame, attaches the small icons and adds the columns. A scan loads the
 * archive, starts the parser's thread and dispatches messages until that thread ends, since its
 * sends to the list wait for this thread to handle them. The rows are then fetched from the
 * control itself, not from the parser.
 */
#include "tests/zip/EntryList.h"

#include "tests/window/CompositeTestSupport.h"
#include "zip/KavZipFileParser.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace ZipTesting {

namespace {

// Only a hung scan takes this long; it keeps a broken scan from stalling the whole test run.
constexpr DWORD hangGuardMilliseconds = 120000;
constexpr DWORD resumeFailed = 0xFFFFFFFF;
// Longer than any cell the fixtures hold.
constexpr int cellCapacity = 1024;

// The main window's list: LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SORTASCENDING |
// LVS_SHAREIMAGELISTS | LVS_NOLABELWRAP, in a client edge.
constexpr int entryListStyle = 0xD9;

const KAV::ListViewColumn entryColumns[entryListColumns] = {
    {L"Filename", LVCFMT_LEFT, 440},    {L"Enc", LVCFMT_CENTER, 50},
    {L"LastModifed", LVCFMT_LEFT, 110}, {L"Type", LVCFMT_LEFT, 120},
    {L"Size", LVCFMT_RIGHT, 90},        {L"Packed", LVCFMT_RIGHT, 90},
};

// Dispatches this thread's messages, the scan thread's sends among them, until `thread` ends.
bool dispatchUntilEnded(HANDLE thread) {
    const DWORD started = GetTickCount();
    for (;;) {
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
        // gives 32 milliseconds.
        const DWORD waited = GetTickCount() - started;
        if (waited >= hangGuardMilliseconds) {
            return false;
        }
        const DWORD woken = MsgWaitForMultipleObjects(1, &thread, FALSE,
                                                      hangGuardMilliseconds - waited, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0) {
            return true;
        }
        MSG message;
        // Empties the queue completely, because the wait above wakes for newly arrived input and
        // not for messages already seen and left behind.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

} // namespace

bool operator==(const ListedRow& left, const ListedRow& right) {
    return left.cells == right.cells && left.data == right.data &&
           left.iconIndex == right.iconIndex;
}

// googletest finds this function through the argument's namespace and uses it to print rows in
// failure messages.
void PrintTo(const ListedRow& row, std::ostream* stream) {
    *stream << "{";
    for (const std::wstring& cell : row.cells) {
        *stream << testing::PrintToString(cell) << ", ";
    }
    *stream << "data " << row.data << ", icon " << row.iconIndex << "}";
}

EntryList::EntryList()
    : frame(KAV::Test::makeFrame()), images(SHGFI_SYSICONINDEX | SHGFI_SMALLICON) {
    KAV::Args args;
    args.set(KAV::Key::exStyle, WS_EX_CLIENTEDGE).set(KAV::Key::style, entryListStyle);
    args.set(KAV::Key::x, 0).set(KAV::Key::y, 0).set(KAV::Key::width, 400);
    args.set(KAV::Key::height, 300);
    list.create(frame.get(), nullptr, args);
    SendMessageW(list.getHwnd(), LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(images.getHandle()));
    list.setColumns(entryColumns, entryListColumns);
}

bool EntryList::scan(const std::wstring& path) {
    // A raw pointer, because the parser deletes itself once its thread runs. Until then this
    // function owns it and deletes it on the early returns.
    auto* parser = new KAV::KavZipFileParser(&list, &images);
    try {
        parser->load(path.c_str());
    } catch (int) {
        delete parser;
        return false;
    }
    // The scanner deletes itself on its own thread, so its end is watched through a handle of
    // our own.
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, parser->getThreadId());
    if (thread == nullptr) {
        delete parser;
        return false;
    }
    const bool ended = parser->start() != resumeFailed && dispatchUntilEnded(thread);
    CloseHandle(thread);
    return ended;
}

std::vector<ListedRow> EntryList::rows() const {
    const HWND window = list.getHwnd();
    const int count = static_cast<int>(SendMessageW(window, LVM_GETITEMCOUNT, 0, 0));
    std::vector<ListedRow> listed(count);
    for (int item = 0; item < count; ++item) {
        for (int subItem = 0; subItem < entryListColumns; ++subItem) {
            listed[item].cells[subItem] = cellText(item, subItem);
        }
        LVITEMW record = {};
        // Only the fields named in the mask are filled in, here the item data and the icon index.
        record.mask = LVIF_PARAM | LVIF_IMAGE;
        record.iItem = item;
        SendMessageW(window, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&record));
        listed[item].data = record.lParam;
        listed[item].iconIndex = record.iImage;
    }
    return listed;
}

std::wstring EntryList::cellText(int item, int subItem) const {
    wchar_t text[cellCapacity] = {};
    LVITEMW record = {};
    record.iSubItem = subItem;
    record.pszText = text;
    record.cchTextMax = cellCapacity;
    const auto length =
        SendMessageW(list.getHwnd(), LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&record));
    // The message returns the number of characters it copied, which sets the length of the string;
    // an empty cell gives 0.
    return std::wstring(text, static_cast<std::size_t>(length));
}

std::wstring archiveFixture(const wchar_t* name) {
    // The leading wide literal makes the whole concatenation wide, even if the macro expands to a
    // narrow one.
    return std::wstring(L"" KAV_ARCHIVE_FIXTURES L"/") + name;
}

} // namespace ZipTesting
