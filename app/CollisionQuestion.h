// Asks what to do with a file that is already where an entry is to be written, showing the size
// and time of both: Replace, Skip, Keep both (the entry under a numbered name beside the file),
// Replace all, Skip all or Cancel, in a task dialog centred on the main window.
#pragma once

#include "app/ExtractionJob.h"

#include <windows.h>

#include <string>

namespace KAV {

// The task dialog's buttons, which tests find by id.
enum CollisionButton {
    replaceButton = 100,
    skipButton,
    replaceAllButton,
    skipAllButton,
    keepBothButton,
    cancelButton = IDCANCEL,
};

JobCollision askAboutExistingFile(HWND owner, const ExtractionEntry& entry,
                                  const std::wstring& path);

} // namespace KAV
