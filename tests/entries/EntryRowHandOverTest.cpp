// Rows handed to a real list through its mailbox, as scan threads hand them: every row and then
// the end, however the hand-overs fall against the window's looks; one wake-up message at most
// in the window's queue; the rows in view redrawn only when they changed, a band at a time while
// rows arrive; and the rows of a scan the list no longer follows freed, never shown.
#include "tests/window/WindowTestSupport.h"
#include "tests/entries/EntryListFrame.h"
#include "entries/EntryRowMailbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using KAV::EntryBatch;
using KAV::EntryRow;
using KAV::EntryRowMailbox;
using ScanEnd = KAV::ZipFileParser::ScanEnd;

const auto textType =
    std::make_shared<const KAV::EntryType>(KAV::EntryType{L"Text Document", "text"});

std::wstring numberedName(int number) {
    wchar_t name[32];
    std::swprintf(name, 32, L"row-%06d.txt", number);
    return name;
}

EntryRow makeRow(const std::wstring& name, int place,
                 std::shared_ptr<const KAV::EntryType> type = textType) {
    EntryRow row;
    row.name = name;
    row.sortKey = KAV::makeSortKey(name.c_str());
    row.type = std::move(type);
    row.directoryIndex = place;
    return row;
}

// `total` rows in batches of the given sizes, in no order by name: the row at directory place
// p is named after (p * 7919) mod total.
std::vector<EntryBatch> shuffledBatches(const std::vector<int>& sizes) {
    int total = 0;
    for (int size : sizes) {
        total += size;
    }
    std::vector<EntryBatch> batches;
    int place = 0;
    for (int size : sizes) {
        EntryBatch batch;
        for (int row = 0; row < size; ++row, ++place) {
            batch.push_back(makeRow(numberedName(static_cast<int>(place * 7919LL % total)), place));
        }
        batches.push_back(std::move(batch));
    }
    return batches;
}

std::vector<std::wstring> numberedNames(int count) {
    std::vector<std::wstring> names;
    for (int number = 0; number < count; ++number) {
        names.push_back(numberedName(number));
    }
    return names;
}

// Takes the WM_ENTRY_ROWS messages out of this thread's queue and counts them.
int takeWakeUps() {
    int count = 0;
    MSG message;
    while (PeekMessageW(&message, nullptr, KAV::WM_ENTRY_ROWS, KAV::WM_ENTRY_ROWS, PM_REMOVE)) {
        DispatchMessageW(&message);
        ++count;
    }
    return count;
}

struct HandOverCase {
    const char* label;
    std::vector<int> batchSizes;
    // The window handles its messages after each batch, instead of only once the scan ended.
    bool windowLooksBetween;
    // The batches come from a thread of their own while the window handles its messages.
    bool fromAnotherThread;
};

void PrintTo(const HandOverCase& example, std::ostream* stream) {
    *stream << example.label;
}

std::vector<int> repeated(int size, int times, std::vector<int> before = {}) {
    before.insert(before.end(), times, size);
    return before;
}

const HandOverCase handOverCases[] = {
    {"one batch, all waiting at the end", {3000}, false, false},
    {"a small first batch, then larger ones, looked at between",
     {256, 4096, 4096, 1000},
     true,
     false},
    {"single rows, looked at between", repeated(1, 300), true, false},
    // More rows than one look takes: the end waits in the mailbox behind rows for a later look.
    {"more than a look takes, all waiting at the end", repeated(4096, 17, {256}), false, false},
    {"from a scan thread while the window looks", repeated(997, 60, {256}), false, true},
};

class EntryRowHandOverTest : public KAV::Test::WindowTest,
                             public testing::WithParamInterface<HandOverCase> {
protected:
    EntryRowMailbox& mailbox() { return *list.entryList().getMailbox(); }

    ZipTesting::EntryListFrame list;
};

TEST_P(EntryRowHandOverTest, ShowsEveryRowInOrderBeforeTheEndArrives) {
    const HandOverCase& example = GetParam();
    std::vector<EntryBatch> batches = shuffledBatches(example.batchSizes);
    int count = 0;
    for (const EntryBatch& batch : batches) {
        count += static_cast<int>(batch.size());
    }
    const unsigned serial = EntryRowMailbox::newSerial();
    list.follow(serial);

    auto handOver = [&] {
        for (EntryBatch& batch : batches) {
            mailbox().deliver(serial, batch);
            if (example.windowLooksBetween) {
                KAV::Test::drainMessages();
            }
        }
        mailbox().end(serial, ScanEnd::complete);
    };
    if (example.fromAnotherThread) {
        std::thread scan(handOver);
        ASSERT_TRUE(list.dispatchUntilEnds(1));
        scan.join();
    } else {
        handOver();
        ASSERT_TRUE(list.dispatchUntilEnds(1));
    }

    EXPECT_EQ(list.scanEndCount(), 1);
    EXPECT_EQ(list.lastEndSerial(), serial);
    EXPECT_EQ(list.scanEnd(), ScanEnd::complete);
    // The summary is made from the table as the end finds it.
    EXPECT_EQ(list.rowsAtLastEnd(), count);
    EXPECT_EQ(list.names(), numberedNames(count));
}

INSTANTIATE_TEST_SUITE_P(HandOvers, EntryRowHandOverTest, testing::ValuesIn(handOverCases));

class EntryRowMailboxTest : public KAV::Test::WindowTest {
protected:
    EntryRowMailbox& mailbox() { return *list.entryList().getMailbox(); }

    ZipTesting::EntryListFrame list;
};

TEST_F(EntryRowMailboxTest, KeepsAtMostOneWakeUpInTheWindowsQueue) {
    const unsigned serial = EntryRowMailbox::newSerial();
    list.follow(serial);
    std::vector<EntryBatch> batches = shuffledBatches(repeated(10, 40));
    for (int batch = 0; batch < 20; ++batch) {
        mailbox().deliver(serial, batches[batch]);
    }
    EXPECT_EQ(takeWakeUps(), 1);
    // The window now looks again on its own until nothing waits: no more wake-ups.
    for (int batch = 20; batch < 40; ++batch) {
        mailbox().deliver(serial, batches[batch]);
    }
    EXPECT_EQ(takeWakeUps(), 0);
    mailbox().end(serial, ScanEnd::complete);
    ASSERT_TRUE(list.dispatchUntilEnds(1));
    EXPECT_EQ(list.names(), numberedNames(400));
}

// Dispatches this thread's messages one at a time until `done` holds, so that nothing the last
// one left behind, such as a paint, is handled yet.
template <class Condition> void dispatchUntil(Condition done) {
    const DWORD started = GetTickCount();
    MSG message;
    while (!done() && GetTickCount() - started < 30000) {
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
}

EntryBatch namedBatch(const wchar_t* prefix, int count, int firstPlace) {
    EntryBatch batch;
    for (int number = 0; number < count; ++number) {
        batch.push_back(makeRow(prefix + numberedName(number), firstPlace + number));
    }
    return batch;
}

// Rows that land below the view change only the row count; rows that land in it are drawn.
TEST_F(EntryRowMailboxTest, RedrawsTheRowsInViewOnlyWhenTheyChanged) {
    for (const auto& [prefix, redrawn] : {std::pair{L"z-", false}, std::pair{L"a-", true}}) {
        const unsigned serial = EntryRowMailbox::newSerial();
        list.follow(serial);
        EntryBatch first = namedBatch(L"m-", 100, 0);
        mailbox().deliver(serial, first);
        const HWND view = list.listView().getHwnd();
        dispatchUntil([&] {
            return SendMessageW(view, LVM_GETITEMCOUNT, 0, 0) == 100 &&
                   !list.entryList().isDrawingRows();
        });
        UpdateWindow(view);
        ASSERT_FALSE(GetUpdateRect(view, nullptr, FALSE));

        EntryBatch more = namedBatch(prefix, 100, 100);
        mailbox().deliver(serial, more);
        mailbox().end(serial, ScanEnd::complete);
        const int ends = list.scanEndCount() + 1;
        dispatchUntil([&] { return list.scanEndCount() == ends; });
        EXPECT_EQ(list.names().size(), 200u) << testing::PrintToString(prefix);
        EXPECT_EQ(GetUpdateRect(view, nullptr, FALSE) != FALSE, redrawn)
            << testing::PrintToString(prefix);
        KAV::Test::drainMessages();
    }
}

// The rows of the list's paints, by the row-0 cells each paint asks for; one entry per paint,
// begun as the loop takes the list's WM_PAINT.
struct PaintRecorder {
    HWND list = nullptr;
    std::vector<std::vector<int>> paints;
};

PaintRecorder* recorder = nullptr;

LRESULT CALLBACK recordPaint(int code, WPARAM wParam, LPARAM lParam) {
    const auto& message = *reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && message.message == WM_PAINT &&
        message.hwnd == recorder->list) {
        recorder->paints.emplace_back();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK recordRowAsked(int code, WPARAM wParam, LPARAM lParam) {
    const auto& call = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call.message == WM_NOTIFY && !recorder->paints.empty()) {
        const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(call.lParam);
        if (info->hdr.hwndFrom == recorder->list && info->hdr.code == LVN_GETDISPINFOW &&
            info->item.iSubItem == 0 && (info->item.mask & LVIF_TEXT) != 0) {
            recorder->paints.back().push_back(info->item.iItem);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A themed list's first paint is long under Wine: while rows arrive, the rows in view are drawn
// a band at a time between looks, and in the end every one of them is drawn, in order.
TEST_F(EntryRowMailboxTest, DrawsTheRowsInViewABandAtATimeWhileRowsArrive) {
    const HWND view = list.listView().getHwnd();
    const int inView = static_cast<int>(SendMessageW(view, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GE(inView, 2 * KAV::EntryList::rowsPerPaint) << "a list too short to draw in bands";
    const unsigned serial = EntryRowMailbox::newSerial();
    list.follow(serial);
    UpdateWindow(view);
    PaintRecorder paints;
    paints.list = view;
    recorder = &paints;
    HHOOK taken = SetWindowsHookExW(WH_GETMESSAGE, recordPaint, nullptr, GetCurrentThreadId());
    HHOOK sent = SetWindowsHookExW(WH_CALLWNDPROC, recordRowAsked, nullptr, GetCurrentThreadId());
    EntryBatch rows = namedBatch(L"m-", 100, 0);
    mailbox().deliver(serial, rows);
    dispatchUntil([&] {
        return SendMessageW(view, LVM_GETITEMCOUNT, 0, 0) == 100 &&
               !list.entryList().isDrawingRows() && !GetUpdateRect(view, nullptr, FALSE);
    });
    UnhookWindowsHookEx(taken);
    UnhookWindowsHookEx(sent);
    recorder = nullptr;

    std::vector<int> drawn;
    int bands = 0;
    for (const std::vector<int>& paint : paints.paints) {
        bands += paint.empty() ? 0 : 1;
        EXPECT_LE(paint.size(), static_cast<std::size_t>(KAV::EntryList::rowsPerPaint) + 1);
        drawn.insert(drawn.end(), paint.begin(), paint.end());
    }
    EXPECT_GE(bands, inView / KAV::EntryList::rowsPerPaint);
    std::vector<int> expected;
    for (int row = 0; row < static_cast<int>(drawn.size()); ++row) {
        expected.push_back(row);
    }
    EXPECT_EQ(drawn, expected) << "each row in view drawn once, top to bottom";
    EXPECT_GE(drawn.size(), static_cast<std::size_t>(inView));
    EXPECT_FALSE(list.entryList().isDrawingRows());
    mailbox().end(serial, ScanEnd::complete);
    ASSERT_TRUE(list.dispatchUntilEnds(list.scanEndCount() + 1));
    EXPECT_EQ(list.names().size(), 100u);
}

// A thread's id comes back once its thread has ended, so the rows of a stopped scan could come
// from a thread with the id of the scan that replaced it; its serial number tells them apart.
TEST_F(EntryRowMailboxTest, FreesTheRowsOfAScanNoLongerFollowedAndNeverShowsThem) {
    const auto stoppedType =
        std::make_shared<const KAV::EntryType>(KAV::EntryType{L"Stopped", "stopped"});
    const unsigned stopped = EntryRowMailbox::newSerial();
    const unsigned current = EntryRowMailbox::newSerial();
    ASSERT_NE(stopped, current);
    list.follow(stopped);
    EntryBatch waiting = {makeRow(L"stopped-1", 0, stoppedType),
                          makeRow(L"stopped-2", 1, stoppedType)};
    mailbox().deliver(stopped, waiting);
    ASSERT_EQ(stoppedType.use_count(), 3);

    list.follow(current);
    EXPECT_EQ(stoppedType.use_count(), 1) << "rows left waiting by the stopped scan";
    // Late rows of the stopped scan, from this same thread, as from a thread whose id came back.
    EntryBatch late = {makeRow(L"stopped-3", 2, stoppedType)};
    mailbox().deliver(stopped, late);
    EXPECT_TRUE(late.empty());
    EXPECT_EQ(stoppedType.use_count(), 1) << "rows the stopped scan left after it was replaced";
    mailbox().end(stopped, ScanEnd::stopped);

    EntryBatch kept = {makeRow(L"kept", 0)};
    mailbox().deliver(current, kept);
    mailbox().end(current, ScanEnd::incomplete);
    ASSERT_TRUE(list.dispatchUntilEnds(1));
    KAV::Test::drainMessages();

    EXPECT_EQ(list.names(), std::vector<std::wstring>{L"kept"});
    EXPECT_EQ(list.scanEndCount(), 1);
    EXPECT_EQ(list.lastEndSerial(), current);
    EXPECT_EQ(list.scanEnd(), ScanEnd::incomplete);
}

} // namespace
