/*
 * Checks that font objects own their GDI handles and that a device context measures text with the
 * font selected into it. Font takes over a handle through adopt and deletes it when another
 * replaces it or the object ends; MessageFont begins with a description and gets its handle from
 * createHandle. The context cases select such a font into the client area of a real window and
 * compare the height with what GDI reports.
 */
#include "tests/window/WindowTestSupport.h"
#include "window/DC.h"
#include "window/Font.h"
#include "window/View.h"

#include <cstring>

namespace KAV::Test {
namespace {

// A negative height asks for that character height without the internal leading, so makeFont(-60)
// gives a text height of at least 60.
HFONT makeFont(int height) {
    LOGFONTW description = {};
    description.lfHeight = height;
    return CreateFontIndirectW(&description);
}

bool isFont(HGDIOBJ handle) {
    return GetObjectType(handle) == OBJ_FONT;
}

TEST(FontTest, OwnsAndDeletesItsHandle) {
    HFONT first = makeFont(-20);
    HFONT second = makeFont(-30);
    {
        Font font;
        EXPECT_EQ(font.getFontHandle(), nullptr);
        font.adopt(first);
        EXPECT_EQ(font.getFontHandle(), first);
        // Adopting null is ignored: the font keeps the handle it has.
        font.adopt(nullptr);
        EXPECT_EQ(font.getFontHandle(), first);
        font.adopt(second);
        EXPECT_FALSE(isFont(first));
        EXPECT_TRUE(isFont(second));
    }
    EXPECT_FALSE(isFont(second));
}

TEST(FontTest, MessageFontIsTheSystemMessageFont) {
    NONCLIENTMETRICSW metrics = {};
    // SystemParametersInfoW needs the structure's size filled in before the call.
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    HFONT handle = nullptr;
    {
        MessageFont font;
        EXPECT_EQ(std::memcmp(&font.getLogFont(), &metrics.lfMessageFont, sizeof(LOGFONTW)), 0);
        EXPECT_EQ(font.getFontHandle(), nullptr);
        handle = font.createHandle();
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(font.getFontHandle(), handle);
        LOGFONTW created = {};
        GetObjectW(handle, sizeof created, &created);
        EXPECT_STREQ(created.lfFaceName, metrics.lfMessageFont.lfFaceName);
        EXPECT_EQ(created.lfHeight, metrics.lfMessageFont.lfHeight);
    }
    EXPECT_FALSE(isFont(handle));
}

TEST(FontTest, MessageLogFontFillsTheDescription) {
    LOGFONTW description = {};
    // An unlikely height, there to show that the function really wrote the description.
    description.lfHeight = 12345;
    EXPECT_TRUE(getMessageLogFont(description));
    EXPECT_NE(description.lfHeight, 12345);
}

int fontHeight(HDC hdc) {
    TEXTMETRICW metrics = {};
    GetTextMetricsW(hdc, &metrics);
    return metrics.tmHeight;
}

TEST(DCTest, TextHeightFollowsTheSelectedFont) {
    Args args;
    args.set(Key::style, WS_POPUP).set(Key::width, 200).set(Key::height, 100);
    View view(nullptr, L"", args);
    ClientDC dc(view.getHwnd());
    ASSERT_NE(dc.getHdc(), nullptr);
    const int systemHeight = dc.getTextHeight();
    EXPECT_EQ(systemHeight, fontHeight(dc.getHdc()));
    EXPECT_GT(systemHeight, 0);

    Font large;
    large.adopt(makeFont(-60));
    HGDIOBJ before = GetCurrentObject(dc.getHdc(), OBJ_FONT);
    // select returns the object it replaced, which the end of the case puts back.
    EXPECT_EQ(dc.select(&large), before);
    EXPECT_EQ(dc.getTextHeight(), fontHeight(dc.getHdc()));
    EXPECT_GE(dc.getTextHeight(), 60);
    EXPECT_EQ(dc.select(nullptr), nullptr);
    EXPECT_EQ(GetCurrentObject(dc.getHdc(), OBJ_FONT), large.getHandle());
    // Locals end in reverse order, so `large` deletes its font before `dc` goes; the old font must
    // be selected again by then.
    SelectObject(dc.getHdc(), before);
}

TEST(DCTest, WindowlessViewGivesNoContext) {
    ClientDC dc(nullptr);
    EXPECT_EQ(dc.getHdc(), nullptr);
    EXPECT_EQ(dc.getTextHeight(), 0);
}

} // namespace
} // namespace KAV::Test
