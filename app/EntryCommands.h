// The commands that take entries out of the shown archive: Extract, Test, Open an entry and
// dragging rows out. Extract, Test and Open run on a worker thread with a progress window; the
// worker's questions (the password, a file already there) are asked over the main window, and
// the run's end is shown there. The password is kept in memory, for the shown archive only;
// entries to be opened go to this run's temporary folder, and archives inside the archive to a
// folder of their own, handed to the viewer that opens them.
#pragma once

#include "app/ArchiveProperties.h"
#include "app/ExtractionJob.h"
#include "app/ProgressDialog.h"
#include "app/RunFolder.h"
#include "window/Event.h"

#include <memory>
#include <string>
#include <vector>

namespace KAV {

class ApplicationView;
class EntryList;
class ListView;
struct EntryRow;

class EntryCommands {
public:
    // The commands work on the window's list and on the shown archive, whose path, name in the
    // title and scan state the window keeps; the worker sends its questions to the window.
    EntryCommands(ApplicationView& window, const ListView& listView, const EntryList& entryList,
                  const std::wstring& archivePath, const std::wstring& shownName,
                  const ScanState& scanState);
    EntryCommands(const EntryCommands&) = delete;
    EntryCommands& operator=(const EntryCommands&) = delete;
    ~EntryCommands();

    // Another archive is shown: the last one's password is forgotten, and the commands wait
    // for the new scan's end.
    void archiveShown();
    // Extract and Test work once the scan has ended, while no other runs.
    bool canTakeEntries() const;
    // Open works on the focused row when it is a file and entries can be taken.
    bool canOpenFocused() const;
    // Greys or enables Extract and Test in the File menu.
    void updateMenu();

    // Extracts the chosen entries into the folder the Extract dialog names.
    void extract();
    // Tests every entry and shows the summary, with the failures by name.
    void test();
    // The shell's verbs: extracts the entries into `target` with only the progress window and
    // the worker's questions, then ends the message loop with the run's exit status (that of
    // zipscan -x); `incomplete` when the archive's directory was cut. Answers the status at
    // once when the run cannot start, else -1.
    int extractForShell(std::vector<ExtractionEntry> entries, const std::wstring& target,
                        bool incomplete);
    // Extracts the focused file row alone into this run's temporary folder, then opens it with
    // the program the shell associates with its type; a .zip, and a type of the ZIP format that
    // no program opens, open as archives.
    void openFocused();
    // Extracts the focused file row and opens it as an archive in a new viewer, whose title
    // names it and the shown archive.
    void openFocusedAsArchive();
    // Drags the selected rows out as files: a file row as its last name part, a folder row as
    // its tree, extracted when the drop target first asks for them.
    void beginDrag();
    // True while rows are dragged out, so that the list does not take them for a drop of its
    // own.
    bool isDraggingOut() const { return draggingOut; }

    // The worker's questions, as WM_JOB_PASSWORD and WM_JOB_EXISTING_FILE carry them, and its
    // end.
    LRESULT answerPassword(Event& event);
    LRESULT answerExistingFile(Event& event);
    void jobDone();
    // True when no test or extraction runs, or the user agreed to stop it and it has stopped.
    bool stopJobAsked();
    // Stops a running job without asking and closes its progress window.
    void endJob();

    const ExtractionJob* getJob() const { return job.get(); }

private:
    void startJob(ExtractionJob::Kind kind, std::vector<ExtractionEntry> entries,
                  const std::wstring& target);
    void showJobResult(const ExtractionJob& ended);
    // The box that sums up a test, or an extraction that did not go through.
    void showSummaryBox(const ExtractionJob& ended);
    // The entries Extract and drag out take: of the rows shown, those chosenEntries or, in a
    // folder, chosenInFolder gives.
    std::vector<ExtractionEntry> chosen() const;
    // Asks for the target folder and extracts the entries there.
    void extractEntries(std::vector<ExtractionEntry> entries);
    // Extracts the row alone into a new folder, to be opened as `openWay` says.
    enum class OpenWay { withItsProgram, asArchive };
    void extractToOpen(const EntryRow& row, OpenWay way);
    // Opens the extracted file as the shell opens its type; when no program is associated,
    // offers to extract the entry instead.
    void openExtracted(const std::wstring& path, const ExtractionEntry& entry);
    // Starts a viewer on the extracted archive and hands it the folder; an archive the reader
    // refuses gets the box a file that cannot be opened gets.
    void openExtractedArchive(const std::wstring& path, const ExtractionEntry& entry,
                              RunFolder& folder);
    // Extracts the entries into a new folder of this run on this thread; answers the paths of
    // the rows named in `tops`, or none when the extraction did not go through.
    std::vector<std::wstring> extractForDrop(const std::vector<ExtractionEntry>& entries,
                                             const std::vector<std::wstring>& tops);
    // The focused row when it is a file, else null.
    const EntryRow* focusedFileRow() const;
    void forgetPassword();
    // Runs a question the worker waits on; meanwhile the job cannot be stopped from this thread.
    template <typename Question> auto askWithWorkerWaiting(Question question) {
        askingForWorker = true;
        auto answer = question();
        askingForWorker = false;
        return answer;
    }

    ApplicationView& window;
    const ListView& listView;
    const EntryList& entryList;
    const std::wstring& archivePath;
    const std::wstring& shownName;
    const ScanState& scanState;
    // The running test or extraction, and the window that shows its progress.
    std::unique_ptr<ExtractionJob> job;
    ProgressDialog progressDialog;
    bool showWhenDone = false;
    // Set by extractForShell: the run's end ends the program, with this directory state.
    bool exitsWhenDone = false;
    bool shellArchiveIncomplete = false;
    bool askingForWorker = false;
    // The entry the running job extracts to be opened, if it does.
    std::vector<ExtractionEntry> toOpen;
    OpenWay openWay = OpenWay::withItsProgram;
    RunFolder runFolder;
    // The folder of the archive being extracted to be opened in a viewer of its own.
    std::unique_ptr<RunFolder> nestedFolder;
    bool draggingOut = false;
    // The shown archive's password once given: asked once per archive.
    std::string archivePassword;
    bool havePassword = false;
};

} // namespace KAV
