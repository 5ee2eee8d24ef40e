/*
 * Shows the fields of a FileVersion as rows of name and value. create makes the window first, then
 * the list and button inside it, sizes them with a WM_SIZE of its own and fills the list last.
 * Later size changes reach the children through onSize, and the button's callback hides the popup.
 */
#include "dialogs/FileVersionDialog.h"

#include "dialogs/ContentAboveButton.h"

#include "services/FormattedText.h"

#include <commctrl.h>

namespace KAV {

namespace {

constexpr int initialWidth = 520;
constexpr int initialHeight = 340;

const wchar_t* const columnTitles[] = {L"Name", L"Value"};
constexpr int columnCount = 2;

} // namespace

FileVersionDialog::FileVersionDialog() : version(nullptr) {}

bool FileVersionDialog::create(View* newParent) {
    Args args;
    args.set(Key::width, initialWidth).set(Key::height, initialHeight);
    args.set(Key::style, WS_THICKFRAME);
    // Children without a popup window would fail too, each with a box of its own.
    if (!PopupView::create(newParent, L"FileVersion", args)) {
        return false;
    }
    args.reset().set(Key::style, LVS_REPORT);
    listView.create(this, L"", args);
    args.reset();
    okButton.create(this, L"OK", args);
    okButton.sendFont(messageFont.createHandle());
    okButton.addCallback(Key::activateCallback, this, callbackHandler(&PopupView::popdown), 0);
    RECT client = {};
    getClientRect(client);
    // The children did not exist when the window got its first size, so the message is sent again
    // for them. A client area starts at 0,0, so right and bottom are its width and height, packed
    // as onSize unpacks them.
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    fillList();
    return true;
}

LRESULT FileVersionDialog::onSize(Event& event) {
    const int width = LOWORD(event.lParam);
    const int height = HIWORD(event.lParam);
    layOutContentAboveButton(listView.getHwnd(), okButton.getHwnd(), width, height);
    return 0;
}

void FileVersionDialog::fillList() {
    SendMessageW(listView.getHwnd(), LVM_DELETEALLITEMS, 0, 0);
    listView.insertColumns(columnTitles, columnCount);
    setTitle(version.getBaseName().getText());
    // Each row is labelled with the key its value is read under; an unset value shows empty.
    for (int field = 0; field < FileVersion::fieldCount; ++field) {
        // The cast relies on the Field values running from 0 without gaps; the same number serves
        // as the row's position.
        const FileVersion::Field row = static_cast<FileVersion::Field>(field);
        const wchar_t* texts[columnCount] = {FileVersion::getKey(row),
                                             version.getValue(row).getText()};
        listView.insertRow(field, texts, columnCount);
    }
}

void FileVersionDialog::setTitle(const wchar_t* name) {
    // Without a name the window keeps the plain title that create gave it.
    if (name == nullptr || name[0] == L'\0') {
        return;
    }
    wchar_t title[titleLength];
    formatText(title, titleLength, L"%ls - FileVersion", name);
    SetWindowTextW(hwnd, title);
}

} // namespace KAV
