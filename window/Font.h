// Fonts that own their native handles, and the system's message font.
#pragma once

#include "window/GdiObject.h"

namespace KAV {

class Font : public GdiObject {
public:
    Font() = default;
    ~Font() override;

    HFONT getFontHandle() const { return static_cast<HFONT>(handle); }
    // Takes ownership of a newly created font and deletes the one held before; a null handle (a
    // creation that failed) keeps the current font.
    void adopt(HFONT font);
};

// The font the system uses for message boxes; the handle is made on request.
class MessageFont : public Font {
public:
    MessageFont();

    // Creates the font from logFont unless that fails; answers the handle held afterwards.
    HFONT createHandle();
    const LOGFONTW& getLogFont() const { return logFont; }

private:
    LOGFONTW logFont;
};

// Copies the system's message-font description into `out`; on failure `out` is left as it was
// and the answer is false.
bool getMessageLogFont(LOGFONTW& out);

} // namespace KAV
