// Asks what to do with a file that is already where an entry is to be written: Replace, Skip,
// Replace all, Skip all or Cancel, in a task dialog.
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
    cancelButton = IDCANCEL,
};

JobCollision askAboutExistingFile(HWND owner, const std::wstring& entryName,
                                  const std::wstring& path);

} // namespace KAV
