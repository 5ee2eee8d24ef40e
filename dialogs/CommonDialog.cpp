/*
 * Lets a common dialog act as a View without a window, keeping only the parent and the record
 * given to init.
 */
#include "dialogs/CommonDialog.h"

namespace KAV {

CommonDialog::~CommonDialog() {
    hwnd = nullptr;
}

LRESULT CommonDialog::defaultProc(Event&) {
    return 0;
}

bool CommonDialog::init(View* newParent, void* record) {
    parent = newParent;
    dialogStruct = record;
    return true;
}

void CommonDialog::popup(Action&) {}

} // namespace KAV
