// The folder pane's width, at 96 dots per inch, and whether it is shown, kept in the profile
// beside the window's placement.
#pragma once

#include "services/Profile.h"

namespace KAV {

struct PaneSettings {
    static constexpr int defaultWidth = 200;

    int width = defaultWidth;
    bool shown = true;

    // Takes the kept values; a missing or unreadable one keeps its default.
    void load(Profile& profile);
    void save(Profile& profile) const;
};

} // namespace KAV
