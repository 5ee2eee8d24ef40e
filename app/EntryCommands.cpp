#include "app/EntryCommands.h"

#include "app/CollisionQuestion.h"
#include "app/EntryChoice.h"
#include "app/EntryDragSource.h"
#include "app/ExtractDialog.h"
#include "app/FolderNames.h"
#include "app/NestedArchive.h"
#include "app/PasswordDialog.h"
#include "app/ProgramName.h"
#include "app/Resources.h"
#include "app/ScanSummary.h"
#include "controls/ListView.h"
#include "entries/EntryList.h"
#include "entries/ShellTypeCache.h"
#include "extract/ExitStatus.h"
#include "frame/ApplicationView.h"
#include "zip/ZipLoadError.h"
#include "zip/ZipReader.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <utility>

namespace KAV {

namespace {

// The name's extension with its dot, or empty.
std::wstring extensionOf(const std::wstring& name) {
    const std::size_t dot = name.find_last_of(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

template <std::size_t count>
bool isOneOf(const std::wstring& extension, const wchar_t* const (&extensions)[count]) {
    for (const wchar_t* listed : extensions) {
        if (CompareStringOrdinal(extension.c_str(), -1, listed, -1, TRUE) == CSTR_EQUAL) {
            return true;
        }
    }
    return false;
}

// Types the shell runs as code when they are opened.
bool runsCodeWhenOpened(const std::wstring& name) {
    static const wchar_t* const extensions[] = {
        L".exe", L".com", L".bat", L".cmd", L".ps1", L".psm1", L".vbs",         L".vbe", L".js",
        L".jse", L".wsf", L".wsh", L".msi", L".msp", L".lnk",  L".scr",         L".hta", L".pif",
        L".cpl", L".reg", L".jar", L".scf", L".url", L".msc",  L".application", L".inf"};
    return isOneOf(extensionOf(name), extensions);
}

// A .zip opens in a viewer of its own; so does a type of the ZIP format (those the Open dialog
// lists) when no program is associated with it.
bool opensAsArchive(const std::wstring& name) {
    static const wchar_t* const zipFormats[] = {L".jar",  L".war",  L".ear",   L".apk", L".whl",
                                                L".nupkg", L".vsix", L".docx", L".xlsx", L".pptx",
                                                L".odt",  L".ods",  L".epub"};
    const std::wstring extension = extensionOf(name);
    if (CompareStringOrdinal(extension.c_str(), -1, L".zip", -1, TRUE) == CSTR_EQUAL) {
        return true;
    }
    wchar_t command[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    return isOneOf(extension, zipFormats) &&
           FAILED(AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_COMMAND, extension.c_str(),
                                    L"open", command, &length));
}

// The names of the selected rows that no selected folder holds: those a drop target gets. A
// folder's name ends with '/', as the archive writes it.
std::vector<std::wstring> outermostSelected(const EntryTable& table) {
    std::vector<std::wstring> selected;
    FolderNames folders;
    for (int position = 0; position < table.size(); ++position) {
        if (table.isSelected(position)) {
            selected.push_back(table.row(position).name);
            if (table.row(position).folder) {
                // A folder's row in a folder shows its name without the '/'.
                if (selected.back().empty() || selected.back().back() != L'/') {
                    selected.back() += L'/';
                }
                folders.add(selected.back());
            }
        }
    }
    std::vector<std::wstring> outermost;
    for (const auto& name : selected) {
        if (!folders.holds(name)) {
            outermost.push_back(name);
        }
    }
    return outermost;
}

// The path below the run's folder that the row named `top` was written to: its entry's, or, for a
// folder the archive only implies, the start of the path of an entry under it, as many parts
// long as the folder's name. Empty when nothing of it was written.
std::wstring topPath(const std::wstring& top,
                     const std::vector<std::pair<std::wstring, std::wstring>>& paths) {
    const bool folder = !top.empty() && top.back() == L'/';
    const auto parts = std::count(top.begin(), top.end(), L'/') + (folder ? 0 : 1);
    for (const auto& [name, path] : paths) {
        if (name == top) {
            return path;
        }
        if (folder && name.compare(0, top.size(), top) == 0) {
            std::size_t end = 0;
            for (auto part = 0; part < parts && end != std::wstring::npos; ++part) {
                end = path.find(L'\\', end == 0 ? 0 : end + 1);
            }
            return path.substr(0, end);
        }
    }
    return {};
}

// A problem as the summary box lists it: a line longer than a box can show (a name thousands of
// characters long) is cut in the middle, keeping the name's start and its end with the reason.
std::wstring shownProblem(const std::wstring& problem) {
    constexpr std::size_t keptStart = 80;
    constexpr std::size_t keptEnd = 160;
    if (problem.size() <= keptStart + keptEnd) {
        return problem;
    }
    return problem.substr(0, keptStart) + L"\u2026" + problem.substr(problem.size() - keptEnd);
}

} // namespace

EntryCommands::EntryCommands(ApplicationView& window, const ListView& listView,
                             const EntryList& entryList, const std::wstring& archivePath,
                             const std::wstring& shownName, const ScanState& scanState)
    : window(window), listView(listView), entryList(entryList), archivePath(archivePath),
      shownName(shownName), scanState(scanState) {}

EntryCommands::~EntryCommands() {
    endJob();
    forgetPassword();
}

void EntryCommands::archiveShown() {
    forgetPassword();
    updateMenu();
}

void EntryCommands::forgetPassword() {
    // Overwriting must come before clear, which sets the size to 0 and need not touch the old
    // bytes. SecureZeroMemory is used because the compiler may not drop it, as it may a plain
    // memset.
    SecureZeroMemory(archivePassword.data(), archivePassword.size());
    archivePassword.clear();
    havePassword = false;
}

bool EntryCommands::canTakeEntries() const {
    // A running scan is still filling the table, and there is only one `job` to hold the work.
    return scanState != ScanState::running && !job;
}

bool EntryCommands::canOpenFocused() const {
    return canTakeEntries() && focusedFileRow() != nullptr;
}

void EntryCommands::updateMenu() {
    const UINT state = canTakeEntries() ? MF_ENABLED : MF_GRAYED;
    HMENU menu = GetMenu(window.getHwnd());
    EnableMenuItem(menu, IDM_FILE_EXTRACT, MF_BYCOMMAND | state);
    EnableMenuItem(menu, IDM_FILE_TEST, MF_BYCOMMAND | state);
}

void EntryCommands::extract() {
    // The shortcut reaches here whatever the menu shows; with no archive there is nothing to say.
    if (archivePath.empty()) {
        return;
    }
    std::vector<ExtractionEntry> entries;
    const wchar_t* refusal = nullptr;
    if (scanState == ScanState::running) {
        refusal = L"The archive is still being read. Extract can start once its listing is done.";
    } else if (job) {
        refusal = L"Entries are still being taken out of the archive. Extract can start once that "
                  L"is done.";
    } else if ((entries = chosen()).empty()) {
        const bool filtered = entryList.getTable().isFiltered();
        refusal = filtered ? L"No row is shown: no name holds the filter's text. Clear "
                             L"the filter (Esc) to extract."
                  : entryList.getFolderView().isShown() ? L"The folder holds no entries."
                                                        : L"The archive holds no entries.";
    }
    if (refusal != nullptr) {
        window.showMessageBox(programName, refusal, MB_ICONINFORMATION);
        return;
    }
    extractEntries(std::move(entries));
}

std::vector<ExtractionEntry> EntryCommands::chosen() const {
    const FolderView& folder = entryList.getFolderView();
    return folder.isShown() ? chosenInFolder(entryList.getTable(), folder)
                            : chosenEntries(entryList.getTable());
}

void EntryCommands::extractEntries(std::vector<ExtractionEntry> entries) {
    ExtractDialog dialog;
    if (entries.empty() ||
        !dialog.run(window.getHwnd(), ExtractDialog::proposedTarget(archivePath))) {
        return;
    }
    // Kept in a member, as the dialog is gone by the time showJobResult needs it.
    showWhenDone = dialog.getShowWhenDone();
    startJob(ExtractionJob::Kind::extract, std::move(entries), dialog.getTarget());
}

void EntryCommands::test() {
    if (canTakeEntries()) {
        startJob(ExtractionJob::Kind::test, allEntries(entryList.getTable()), L"");
    }
}

int EntryCommands::extractForShell(std::vector<ExtractionEntry> entries, const std::wstring& target,
                                   bool incomplete) {
    exitsWhenDone = true;
    shellArchiveIncomplete = incomplete;
    startJob(ExtractionJob::Kind::extract, std::move(entries), target);
    return job ? -1 : exitEntryFailed;
}

void EntryCommands::startJob(ExtractionJob::Kind kind, std::vector<ExtractionEntry> entries,
                             const std::wstring& target) {
    job = std::make_unique<ExtractionJob>(window.getHwnd(), kind, archivePath, std::move(entries),
                                          target);
    if (!job->start()) {
        job.reset();
        toOpen.clear();
        nestedFolder.reset();
        window.showMessageBox(programName, L"Cannot start the work: no thread could be made.",
                              MB_ICONERROR);
        return;
    }
    updateMenu();
    progressDialog.open(window.getHwnd(), job.get(),
                        kind == ExtractionJob::Kind::test ? L"Testing" : L"Extracting");
}

bool EntryCommands::stopJobAsked() {
    if (!job) {
        return true;
    }
    // The worker waits for the answer to a question on this thread's stack: that comes first.
    if (askingForWorker) {
        return false;
    }
    job->hold();
    const int answer =
        MessageBoxW(window.getHwnd(), L"Entries are still being taken out of the archive. Stop?",
                    programName, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    if (answer != IDYES || !job) {
        if (job) {
            job->resume();
        }
        return !job;
    }
    job->cancel();
    job->wait();
    progressDialog.close();
    // The end the worker posted is for a job that is gone.
    MSG ended;
    PeekMessageW(&ended, window.getHwnd(), WM_JOB_DONE, WM_JOB_DONE, PM_REMOVE);
    job.reset();
    // An entry it extracted to be opened is not opened, and the next job's end is its own.
    toOpen.clear();
    nestedFolder.reset();
    updateMenu();
    return true;
}

void EntryCommands::endJob() {
    progressDialog.close();
    job.reset();
}

// Fills the string that lParam points to; a wParam other than 0 says that the previous password
// was wrong. The remembered password is given without asking, so one answer serves the whole
// archive, and the dialog returns only when that password fails.
LRESULT EntryCommands::answerPassword(Event& event) {
    auto* password = reinterpret_cast<std::string*>(event.lParam);
    const bool previousWasWrong = event.wParam != 0;
    if (havePassword && !previousWasWrong) {
        *password = archivePassword;
        return static_cast<LRESULT>(ExtractionClient::PasswordAnswer::given);
    }
    PasswordDialog dialog;
    const bool given = askWithWorkerWaiting(
        [&] { return dialog.run(window.getHwnd(), archivePath, previousWasWrong, *password); });
    if (!given) {
        return static_cast<LRESULT>(ExtractionClient::PasswordAnswer::cancel);
    }
    // Remembered before it is known to be right: a wrong one brings a new question with wParam
    // set, and the next answer replaces it.
    archivePassword = *password;
    havePassword = true;
    return static_cast<LRESULT>(ExtractionClient::PasswordAnswer::given);
}

LRESULT EntryCommands::answerExistingFile(Event& event) {
    const auto* question = reinterpret_cast<const ExistingFileQuestion*>(event.lParam);
    return static_cast<LRESULT>(askWithWorkerWaiting(
        [&] { return askAboutExistingFile(window.getHwnd(), *question->entry, *question->path); }));
}

void EntryCommands::jobDone() {
    if (!job) {
        return;
    }
    job->wait();
    progressDialog.close();
    const std::unique_ptr<ExtractionJob> ended = std::move(job);
    if (exitsWhenDone) {
        PostQuitMessage(entryRunStatus(ended->getSummary(), shellArchiveIncomplete, true));
        return;
    }
    updateMenu();
    showJobResult(*ended);
}

void EntryCommands::showJobResult(const ExtractionJob& ended) {
    const ExtractionSummary& summary = ended.getSummary();
    const bool testing = ended.getKind() == ExtractionJob::Kind::test;
    const bool clean = ended.getProblems().empty() && summary.stopReason.empty();
    const std::vector<ExtractionEntry> opened = std::move(toOpen);
    toOpen.clear();
    // Removed at the end unless a viewer has taken it.
    const std::unique_ptr<RunFolder> handed = std::move(nestedFolder);
    if (!opened.empty() && summary.cancelled) {
        return;
    }
    if (!opened.empty() && clean && ended.getWritten().size() == 1) {
        const std::wstring path = ended.getTarget() + L"\\" + ended.getWritten()[0];
        if (handed) {
            openExtractedArchive(path, opened[0], *handed);
        } else {
            openExtracted(path, opened[0]);
        }
        return;
    }
    if (!opened.empty()) {
        // One entry was asked for, to be opened: what kept it back is said, not summed up.
        const std::wstring why =
            !ended.getProblems().empty()
                ? ended.getProblems()[0]
                : opened[0].name + L": " +
                      (summary.stopReason.empty() ? L"it was not written" : summary.stopReason);
        window.showMessageBox(programName, (L"Cannot open " + shownProblem(why)).c_str(),
                              MB_ICONERROR);
        return;
    }
    if (!testing && summary.cancelled) {
        return;
    }
    if (!testing && clean) {
        if (showWhenDone) {
            ShellExecuteW(window.getHwnd(), L"open", ended.getTarget().c_str(), nullptr, nullptr,
                          SW_SHOWNORMAL);
        }
        return;
    }
    showSummaryBox(ended);
}

void EntryCommands::showSummaryBox(const ExtractionJob& ended) {
    // The problems a box lists by name; the rest are counted.
    constexpr std::size_t listedProblems = 30;
    const ExtractionSummary& summary = ended.getSummary();
    const bool testing = ended.getKind() == ExtractionJob::Kind::test;
    const std::vector<std::wstring>& problems = ended.getProblems();
    const std::uint64_t decoded = testing ? summary.done + summary.failed : summary.done;
    std::wstring text = counted(decoded, L"entry", L"entries") +
                        (testing ? L" tested, " : L" extracted, ") + groupedNumber(summary.failed) +
                        L" failed, " + groupedNumber(summary.notTested) +
                        (testing ? L" not tested" : L" not extracted");
    if (summary.skipped > 0) {
        text += L", " + groupedNumber(summary.skipped) + L" skipped";
    }
    if (summary.cancelled) {
        text += L"; cancelled";
    }
    if (!summary.stopReason.empty()) {
        text += L"\r\n\r\nStopped: " + summary.stopReason;
    }
    for (std::size_t index = 0; index < problems.size() && index < listedProblems; ++index) {
        text += (index == 0 ? L"\r\n\r\n" : L"\r\n") + shownProblem(problems[index]);
    }
    if (problems.size() > listedProblems) {
        text += L"\r\n... and " + groupedNumber(problems.size() - listedProblems) + L" more";
    }
    const bool clean = problems.empty() && summary.stopReason.empty();
    window.showMessageBox(testing ? L"Test archive" : L"Extract", text.c_str(),
                          clean ? MB_ICONINFORMATION : MB_ICONWARNING);
}

const EntryRow* EntryCommands::focusedFileRow() const {
    const EntryTable& table = entryList.getTable();
    const int focused =
        static_cast<int>(SendMessageW(listView.getHwnd(), LVM_GETNEXTITEM, -1, LVNI_FOCUSED));
    const int entry = entryList.entryAt(focused);
    if (entry < 0 || table.entry(entry).folder) {
        return nullptr;
    }
    return &table.entry(entry);
}

void EntryCommands::openFocused() {
    const EntryRow* row = canTakeEntries() ? focusedFileRow() : nullptr;
    if (row == nullptr) {
        return;
    }
    const std::wstring name = lastNameComponent(row->name.c_str());
    if (opensAsArchive(name)) {
        extractToOpen(*row, OpenWay::asArchive);
        return;
    }
    if (runsCodeWhenOpened(name)) {
        const std::wstring question = name +
                                      L" is a program or script: opening it runs it, and it can "
                                      L"do anything you can.\r\n\r\nOpen it?";
        if (MessageBoxW(window.getHwnd(), question.c_str(), programName,
                        MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
            return;
        }
    }
    extractToOpen(*row, OpenWay::withItsProgram);
}

void EntryCommands::openFocusedAsArchive() {
    if (const EntryRow* row = canTakeEntries() ? focusedFileRow() : nullptr) {
        extractToOpen(*row, OpenWay::asArchive);
    }
}

void EntryCommands::extractToOpen(const EntryRow& row, OpenWay way) {
    std::unique_ptr<RunFolder> handed;
    if (way == OpenWay::asArchive) {
        handed = std::make_unique<RunFolder>();
    }
    const std::wstring folder = handed ? handed->newFolder() : runFolder.newFolder();
    if (folder.empty()) {
        window.showMessageBox(programName, L"Cannot make a temporary folder to open the entry in.",
                              MB_ICONERROR);
        return;
    }
    toOpen = {extractionEntry(row)};
    nestedFolder = std::move(handed);
    startJob(ExtractionJob::Kind::extract, toOpen, folder);
}

void EntryCommands::openExtractedArchive(const std::wstring& path, const ExtractionEntry& entry,
                                         RunFolder& folder) {
    NestedArchive nested;
    nested.entry = entry.name;
    nested.outer = shownName;
    nested.file = path;
    const int refusal = ZipReader().open(path.c_str());
    if (refusal != 0) {
        window.showMessageBox(programName,
                              openFailureText(nested.shownName(), zipLoadErrorWord(refusal),
                                              zipLoadErrorAdvice(refusal))
                                  .c_str(),
                              MB_ICONERROR);
        return;
    }
    nested.lock = folder.inheritableLock();
    if (!nested.start()) {
        window.showMessageBox(programName, L"Cannot start a viewer to open the archive in.",
                              MB_ICONERROR);
        return;
    }
    folder.release();
}

void EntryCommands::openExtracted(const std::wstring& path, const ExtractionEntry& entry) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // The shell's own error box is turned off, as the failures are worded below, where extracting
    // can be offered instead.
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.hwnd = window.getHwnd();
    info.lpVerb = L"open";
    info.lpFile = path.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&info)) {
        return;
    }
    const DWORD error = GetLastError();
    const std::wstring name = lastNameComponent(entry.name.c_str());
    if (error == ERROR_NO_ASSOCIATION ||
        reinterpret_cast<INT_PTR>(info.hInstApp) == SE_ERR_NOASSOC) {
        const std::wstring offer = L"No program is associated with the type of " + name +
                                   L", so it cannot be opened.\r\n\r\nExtract it instead?";
        if (MessageBoxW(window.getHwnd(), offer.c_str(), programName,
                        MB_YESNO | MB_ICONINFORMATION) == IDYES) {
            // A new job can start here because jobDone has already emptied `job`. This one asks
            // for a target folder, unlike the opening that led here.
            extractEntries({entry});
        }
        return;
    }
    wchar_t reason[512] = {};
    // System messages can contain inserts such as %1, for which there are no arguments here, so
    // they are left as they stand. The buffer starts zeroed, so a failed lookup leaves the reason
    // empty.
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                   reason, 512, nullptr);
    const std::wstring text = L"Cannot open " + name + L": " + reason;
    window.showMessageBox(programName, text.c_str(), MB_ICONERROR);
}

void EntryCommands::beginDrag() {
    const EntryTable& table = entryList.getShownTable();
    if (!canTakeEntries() || table.getSelectedCount() == 0) {
        return;
    }
    const std::vector<std::wstring> held = outermostSelected(table);
    std::vector<ExtractionEntry> entries = chosen();
    auto* data =
        new EntryDataObject([this, entries, held] { return extractForDrop(entries, held); });
    auto* source = new EntryDropSource();
    DWORD effect = DROPEFFECT_NONE;
    draggingOut = true;
    DoDragDrop(data, source, DROPEFFECT_COPY, &effect);
    draggingOut = false;
    source->Release();
    data->Release();
}

std::vector<std::wstring> EntryCommands::extractForDrop(const std::vector<ExtractionEntry>& entries,
                                                        const std::vector<std::wstring>& tops) {
    const std::wstring folder = runFolder.newFolder();
    if (folder.empty() || job) {
        return {};
    }
    ExtractionJob dropped(window.getHwnd(), ExtractionJob::Kind::extract, archivePath, entries,
                          folder);
    dropped.runHere();
    const ExtractionSummary& summary = dropped.getSummary();
    if (summary.cancelled || !summary.stopReason.empty() || !dropped.getProblems().empty()) {
        showJobResult(dropped);
        return {};
    }
    std::vector<std::wstring> paths;
    for (const std::wstring& top : tops) {
        const std::wstring path = topPath(top, dropped.getPaths());
        if (path.empty()) {
            continue;
        }
        // A folder's path ends with the separator the folder entry's name had.
        std::wstring full = folder + L"\\" + path;
        while (!full.empty() && full.back() == L'\\') {
            full.pop_back();
        }
        paths.push_back(full);
    }
    return paths;
}

} // namespace KAV
