/*
 * Drives the Windows Open and Save dialogs from one record kept between showings. create fills it
 * with defaults and runs the caller's arguments over them through setValues; popup merges the
 * stored flags in, shows the dialog and leaves the chosen path in the object's own buffers, where
 * getValues finds it. The record points into those buffers, so the object must stay at one address
 * once create has run.
 */
#include "dialogs/FileDialog.h"

#include "window/Application.h"

#include <cwchar>

namespace KAV {

namespace {

// Every file, in the pairs-of-texts form of the system dialog; the list ends with an empty text.
const wchar_t defaultFilter[] = L"All files (*.*) \0 *.*\0";

// lStructSize tells the system which form of the record it gets. 88 bytes is the full form in a
// 32-bit build; another packing or pointer size stops the compile here.
static_assert(sizeof(OPENFILENAMEW) == 88, "the full record, with FlagsEx");

// Copies `text` into a path buffer when it fits; a null or too long text changes nothing.
bool copyPath(wchar_t (&buffer)[FileDialog::pathLength], const wchar_t* text) {
    // wcsnlen stops at pathLength, so a result equal to it means no terminator was found in range:
    // with MAX_PATH at 260, 259 characters still fit and 260 do not.
    if (text == nullptr || wcsnlen(text, FileDialog::pathLength) == FileDialog::pathLength) {
        return false;
    }
    wcscpy(buffer, text);
    return true;
}

const wchar_t* textValue(ArgValue value) {
    return reinterpret_cast<const wchar_t*>(value);
}

template <typename Answer> void answer(ArgValue out, Answer value) {
    *reinterpret_cast<Answer*>(out) = value;
}

} // namespace

FileDialog::~FileDialog() {
    delete record();
}

bool FileDialog::create(View* newParent, const wchar_t* name, Args& args) {
    if (dialogStruct == nullptr) {
        dialogStruct = new OPENFILENAMEW;
    }
    parent = newParent;
    fileName[0] = L'\0';
    fileTitle[0] = L'\0';
    directory[0] = L'\0';
    OPENFILENAMEW& dialog = *record();
    // A repeated create reuses the record, so what the last one left, hook and template included,
    // is wiped before the defaults go in.
    dialog = OPENFILENAMEW{};
    // A current directory too long for the buffer is not copied, leaving the text empty.
    if (GetCurrentDirectoryW(pathLength, directory) >= pathLength) {
        directory[0] = L'\0';
    }
    dialog.lStructSize = sizeof(OPENFILENAMEW);
    dialog.hwndOwner = parent != nullptr ? parent->getHwnd() : nullptr;
    dialog.hInstance = instanceHandle;
    dialog.lpstrFilter = defaultFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = fileName;
    dialog.nMaxFile = pathLength;
    dialog.lpstrFileTitle = fileTitle;
    dialog.nMaxFileTitle = pathLength;
    dialog.lpstrInitialDir = directory;
    dialog.lpstrTitle = name;
    dialog.lpstrDefExt = textValue(args.get(Key::extension));
    flags = 0;
    accessMode = 0;
    // Runs last so that the caller's filter, title, directory and flags win over the defaults set
    // above.
    setValues(args);
    return true;
}

void FileDialog::setValues(Args& args) {
    ArgValue value = 0;
    if (args.get(Key::accessMode, value)) {
        accessMode = static_cast<int>(value);
    }
    // New flags replace the old ones whole, so this must come before setRecordValues adds the hook
    // and template bits.
    if (args.get(Key::flags, value)) {
        flags = static_cast<unsigned int>(value);
    }
    if (record() != nullptr) {
        setRecordValues(args);
    }
}

void FileDialog::setRecordValues(const Args& args) {
    OPENFILENAMEW& dialog = *record();
    ArgValue value = 0;
    if (args.get(Key::hook, value)) {
        flags |= OFN_ENABLEHOOK;
        dialog.lpfnHook = reinterpret_cast<LPOFNHOOKPROC>(value);
    }
    if (args.get(Key::fileName, value)) {
        copyPath(fileName, textValue(value));
    }
    if (args.get(Key::directory, value) && copyPath(directory, textValue(value))) {
        dialog.lpstrInitialDir = directory;
    }
    if (args.get(Key::filter, value)) {
        dialog.lpstrFilter = textValue(value);
    }
    if (args.get(Key::filterIndex, value)) {
        dialog.nFilterIndex = static_cast<DWORD>(value);
    }
    if (args.get(Key::dialogTitle, value)) {
        dialog.lpstrTitle = textValue(value);
    }
    if (args.get(Key::templateName, value)) {
        flags |= OFN_ENABLETEMPLATE;
        dialog.lpTemplateName = textValue(value);
    }
}

void FileDialog::getValues(Args& args) {
    for (int index = 0; index < args.getCount(); ++index) {
        const ArgKey key = args.getKey(index);
        const ArgValue out = args.getValue(index);
        // The value under a key is the address that receives the answer; a null one is skipped,
        // and a key not tested below leaves its target untouched.
        if (out == 0) {
            continue;
        }
        if (key == Key::flags) {
            answer(out, flags);
        } else if (key == Key::directory) {
            answer<const wchar_t*>(out, directory);
        } else if (key == Key::filter) {
            answer(out, record() != nullptr ? record()->lpstrFilter : nullptr);
        } else if (key == Key::fileName) {
            answer<const wchar_t*>(out, fileName);
        } else if (key == Key::fileTitle) {
            answer<const wchar_t*>(out, fileTitle);
        }
    }
}

void FileDialog::popup(Action& action) {
    action.result = 0;
    if (record() == nullptr) {
        return;
    }
    fileName[0] = L'\0';
    fileTitle[0] = L'\0';
    if (accessMode == saveMode) {
        // The extra bits go into the record only, not into flags, so a later switch of accessMode
        // does not carry the overwrite prompt into an Open dialog.
        record()->Flags = flags | OFN_OVERWRITEPROMPT;
        action.result = GetSaveFileNameW(record());
    } else {
        record()->Flags = flags | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
        action.result = GetOpenFileNameW(record());
    }
}

} // namespace KAV
