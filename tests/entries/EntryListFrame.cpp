/*
 * Hosts a list view and its EntryList in a test frame and runs archive scans into them.
 * scanTogether loads a parser for each path, opens a handle to its thread, follows one serial
 * number and then starts them all. This thread dispatches messages until the threads have ended
 * and onScanEnd has counted the followed scan's end. The remaining methods mostly send messages to
 * the list and its header control, to read rows back or to click.
 */
#include "tests/entries/EntryListFrame.h"

#include "tests/window/CompositeTestSupport.h"
#include "entries/EntryRow.h"
#include "entries/KavZipFileParser.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace ZipTesting {

namespace {

// Only a hung scan takes this long; it keeps a broken scan from stalling the whole test run.
constexpr DWORD hangGuardMilliseconds = 120000;
// The value ResumeThread answers on failure; scanTogether compares the result of start with it.
constexpr DWORD resumeFailed = 0xFFFFFFFF;
// Longer than any cell the fixtures hold.
constexpr int cellCapacity = 1024;
// Wide enough to show every column, so that a click can reach each header.
constexpr int listWidth = 940;
constexpr int frameWidth = 960;

// The widths add up to 900, which leaves 40 of the list's 940 pixels for its edge and a scroll
// bar. This order is also the order of the cells in a ListedRow.
const KAV::ListViewColumn entryColumns[entryListColumns] = {
    {L"Filename", LVCFMT_LEFT, 440},    {L"Enc", LVCFMT_CENTER, 50},
    {L"LastModifed", LVCFMT_LEFT, 110}, {L"Type", LVCFMT_LEFT, 120},
    {L"Size", LVCFMT_RIGHT, 90},        {L"Packed", LVCFMT_RIGHT, 90},
};

// Dispatches this thread's messages until `thread` ends, or with no thread until `done` holds.
template <class Condition> bool dispatchUntil(HANDLE thread, Condition done) {
    // The unsigned difference from this start stays right even when the tick count wraps to zero.
    const DWORD started = GetTickCount();
    const DWORD handles = thread != nullptr ? 1 : 0;
    while (!done()) {
        const DWORD waited = GetTickCount() - started;
        if (waited >= hangGuardMilliseconds) {
            return false;
        }
        const DWORD woken = MsgWaitForMultipleObjects(handles, &thread, FALSE,
                                                      hangGuardMilliseconds - waited, QS_ALLINPUT);
        // With no handle, WAIT_OBJECT_0 means that messages have arrived, so the handle count has
        // to be checked too. With one handle, messages answer WAIT_OBJECT_0 + 1.
        if (woken == WAIT_OBJECT_0 && handles == 1) {
            return true;
        }
        MSG message;
        // The queue is emptied on each pass, because the wait wakes only for messages that have
        // come since the last look.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

} // namespace

bool operator==(const ListedRow& left, const ListedRow& right) {
    return left.cells == right.cells && left.data == right.data &&
           left.iconIndex == right.iconIndex;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in ListedRow's namespace.
void PrintTo(const ListedRow& row, std::ostream* stream) {
    *stream << "{";
    for (const std::wstring& cell : row.cells) {
        *stream << testing::PrintToString(cell) << ", ";
    }
    *stream << "data " << row.data << ", icon " << row.iconIndex << "}";
}

EntryListFrame::EntryListFrame()
    : images(SHGFI_SYSICONINDEX | SHGFI_SMALLICON),
      frame(KAV::Test::makeFrame({{KAV::Key::width, frameWidth}})) {
    KAV::Args args;
    args.set(KAV::Key::exStyle, WS_EX_CLIENTEDGE).set(KAV::Key::style, KAV::EntryList::listStyle);
    args.set(KAV::Key::x, 0).set(KAV::Key::y, 0).set(KAV::Key::width, listWidth);
    args.set(KAV::Key::height, 300);
    list.create(frame.get(), nullptr, args);
    SendMessageW(list.getHwnd(), LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(images.getHandle()));
    list.setColumns(entryColumns, entryListColumns);
    entries.attach(&list);
    frame->getHandlers().add(KAV::WM_ENTRY_SCAN_END, this,
                             KAV::eventHandler(&EntryListFrame::onScanEnd));
}

EntryListFrame::~EntryListFrame() {
    frame.reset();
}

LRESULT EntryListFrame::onScanEnd(KAV::Event& event) {
    scanEnded = GetTickCount();
    lastEnd = static_cast<KAV::ZipFileParser::ScanEnd>(event.wParam);
    endSerial = static_cast<unsigned>(event.lParam);
    // Taken at this moment, so that a test can tell whether rows were added after the end message.
    endRows = entries.getTable().size();
    ++endCount;
    return 0;
}

void EntryListFrame::follow(unsigned serial) {
    entries.clear();
    entries.follow(serial);
}

bool EntryListFrame::dispatchUntilEnds(int count) {
    // The count runs over the object's whole life: after two earlier ends, waiting for one more
    // takes 3.
    return dispatchUntil(nullptr, [&] { return endCount >= count; });
}

bool EntryListFrame::scan(const std::wstring& path) {
    return scanTogether({path}, 0);
}

bool EntryListFrame::scanTogether(const std::vector<std::wstring>& paths, std::size_t followed) {
    std::vector<std::unique_ptr<KAV::KavZipFileParser>> parsers;
    std::vector<HANDLE> threads;
    bool loaded = true;
    for (const std::wstring& path : paths) {
        parsers.push_back(std::make_unique<KAV::KavZipFileParser>(&entries, &images));
        try {
            parsers.back()->load(path.c_str());
        } catch (int) {
            loaded = false;
        }
        // A scanner deletes itself on its own thread, so its end is watched through a handle of
        // our own.
        threads.push_back(OpenThread(SYNCHRONIZE, FALSE, parsers.back()->getThreadId()));
        // One failed load or missing handle keeps all the scans from starting.
        loaded = loaded && threads.back() != nullptr;
    }
    bool ended = loaded;
    const int endsBefore = endCount;
    if (loaded) {
        // Done before any thread starts, so that no early rows are missed. The index has to lie
        // within paths.
        follow(parsers[followed]->getSerial());
        scanStarted = GetTickCount();
        for (auto& parser : parsers) {
            // start stands on the left so that it runs even after an earlier failure. The pointer
            // is released because a started scanner deletes itself.
            ended = parser.release()->start() != resumeFailed && ended;
        }
    }
    // Destroys parsers that were not started; after a start only null pointers are left here.
    parsers.clear();
    for (HANDLE thread : threads) {
        if (thread != nullptr) {
            ended = ended && dispatchUntil(thread, [] { return false; });
            CloseHandle(thread);
        }
    }
    // The followed scan's last rows and its end reach the list after its thread has gone.
    return ended && dispatchUntilEnds(endsBefore + 1);
}

std::vector<ListedRow> EntryListFrame::rows() const {
    const HWND window = list.getHwnd();
    const int count = static_cast<int>(SendMessageW(window, LVM_GETITEMCOUNT, 0, 0));
    std::vector<ListedRow> listed(count);
    for (int item = 0; item < count; ++item) {
        for (int subItem = 0; subItem < entryListColumns; ++subItem) {
            listed[item].cells[subItem] = cellText(item, subItem);
        }
        LVITEMW record = {};
        record.mask = LVIF_IMAGE;
        record.iItem = item;
        SendMessageW(window, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&record));
        listed[item].iconIndex = record.iImage;
        // An owner-data list keeps no item data: the program's row holds it.
        listed[item].data =
            item < entries.getTable().size() && entries.getTable().row(item).encrypted;
    }
    return listed;
}

std::vector<std::wstring> EntryListFrame::names() const {
    const int count = static_cast<int>(SendMessageW(list.getHwnd(), LVM_GETITEMCOUNT, 0, 0));
    std::vector<std::wstring> listed;
    for (int item = 0; item < count; ++item) {
        listed.push_back(cellText(item, 0));
    }
    return listed;
}

std::wstring EntryListFrame::cellText(int item, int subItem) const {
    wchar_t text[cellCapacity] = {};
    LVITEMW record = {};
    record.iSubItem = subItem;
    record.pszText = text;
    record.cchTextMax = cellCapacity;
    const auto length =
        SendMessageW(list.getHwnd(), LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&record));
    // Built from the length the control reports, so an answer of 0 gives an empty string.
    return std::wstring(text, static_cast<std::size_t>(length));
}

HWND EntryListFrame::header() const {
    return reinterpret_cast<HWND>(SendMessageW(list.getHwnd(), LVM_GETHEADER, 0, 0));
}

void EntryListFrame::clickHeader(int column) {
    const HWND target = header();
    RECT rect = {};
    SendMessageW(target, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&rect));
    // The middle keeps clear of the dividers at both edges, where a press would start resizing: a
    // column from 440 to 490 is clicked at 465.
    const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    SendMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(target, WM_LBUTTONUP, 0, point);
}

int EntryListFrame::headerFormat(int column) const {
    HDITEMW item = {};
    item.mask = HDI_FORMAT;
    SendMessageW(header(), HDM_GETITEMW, column, reinterpret_cast<LPARAM>(&item));
    // This is the whole flag word, alignment bits together with any sort arrow, so callers mask
    // what they need.
    return item.fmt;
}

std::wstring archiveFixture(const wchar_t* name) {
    return std::wstring(L"" KAV_ARCHIVE_FIXTURES L"/") + name;
}

} // namespace ZipTesting
