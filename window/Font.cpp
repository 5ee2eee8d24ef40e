/*
 * Keeps one owned HFONT per Font, replaced through adopt only when a new font was really made, and
 * reads the system's message-font description from which MessageFont builds its handle.
 */
#include "window/Font.h"

namespace KAV {

namespace {

// NONCLIENTMETRICSW with its last member, the padded border width.
constexpr UINT nonClientMetricsSize = 504;
static_assert(sizeof(NONCLIENTMETRICSW) == nonClientMetricsSize, "needs WINVER 0x0600 or later");

} // namespace

Font::~Font() {
    if (handle != nullptr) {
        DeleteObject(handle);
    }
}

void Font::adopt(HFONT font) {
    // The handle already held must not get as far as DeleteObject, or the font would go on holding
    // a deleted handle.
    if (font == nullptr || font == handle) {
        return;
    }
    if (handle != nullptr) {
        DeleteObject(handle);
    }
    handle = font;
}

MessageFont::MessageFont() : logFont() {
    getMessageLogFont(logFont);
}

HFONT MessageFont::createHandle() {
    adopt(CreateFontIndirectW(&logFont));
    return getFontHandle();
}

bool getMessageLogFont(LOGFONTW& out) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = nonClientMetricsSize;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, nonClientMetricsSize, &metrics, 0)) {
        return false;
    }
    out = metrics.lfMessageFont;
    return true;
}

} // namespace KAV
