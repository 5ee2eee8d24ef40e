// The system Open or Save dialog, described once by create and adjusted by setValues between
// showings.
#pragma once

#include "dialogs/CommonDialog.h"

#include <commdlg.h>

namespace KAV {

class FileDialog : public CommonDialog {
public:
    // Characters of each path buffer, the terminator included.
    static constexpr int pathLength = MAX_PATH;
    // The "accessMode" value of a Save dialog; any other value gives an Open dialog.
    static constexpr int saveMode = 1;

    FileDialog() = default;
    ~FileDialog() override;

    using View::create;
    // Builds the record, starting in the current directory; creates no window. `name` is the
    // dialog's title and, like every text handed over by pointer, must outlive the dialog.
    // Always true.
    bool create(View* parent, const wchar_t* name, Args& args) override;
    // Answers "flags" (an unsigned int) and, as const wchar_t* addresses that live as long as the
    // dialog, "directory", "filter", "fileName" and "fileTitle".
    void getValues(Args& args) override;
    // Applies "accessMode", "flags", "hook", "fileName", "directory", "filter", "filterIndex",
    // "dialogTitle" and "templateName". A "fileName" or "directory" text that does not fit its
    // buffer is refused: the buffer keeps what it held.
    void setValues(Args& args) override;
    // Shows the dialog with an empty file-name box and waits for it; action.result is non-zero
    // when the user chose a file, whose path is then in "fileName".
    void popup(Action& action) override;

private:
    OPENFILENAMEW* record() const { return static_cast<OPENFILENAMEW*>(dialogStruct); }
    void setRecordValues(const Args& args);

    wchar_t directory[pathLength] = {};
    wchar_t fileName[pathLength] = {};
    wchar_t fileTitle[pathLength] = {};
    int accessMode = 0;
};

} // namespace KAV
