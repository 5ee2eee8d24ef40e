// A window that contains other windows: it turns its children's and its menu's notifications into
// named callbacks, runs scroll bars, keeps the focus across deactivation, lays its children out
// through an optional manager, and owns a default font and a window icon.
#pragma once

#include "window/Extent.h"
#include "window/Font.h"
#include "window/View.h"

namespace KAV {

class LayoutManager;

// Mixed into the view of a scroll-bar control: the composite that receives the control's
// WM_HSCROLL and WM_VSCROLL asks it to move its own thumb.
class ScrollBarControl {
public:
    // Moves the control's thumb by the event's scroll code; answers old minus new position.
    virtual int applyScrollCode(Event& event) = 0;

protected:
    ~ScrollBarControl() = default;
};

// Moves the thumb of `bar` of `window` by the scroll code in the low word of the event's wParam,
// with the given steps. SB_THUMBTRACK moves it to the track position only when `followsTrack`;
// otherwise the bar is left alone and the answer is 0. Answers old minus new position.
int moveScrollThumb(HWND window, int bar, const Event& event, int pageIncrement, int lineIncrement,
                    bool followsTrack);

class Composite : public View {
public:
    static const StyleTableRow styleTable[];
    static const int styleTableCount;
    // Names of the notifications that every control sends, looked up before the control's own.
    static const CallbackTableRow notifyTable[];
    static const int notifyTableCount;

    static constexpr int defaultPageIncrement = 16;
    static constexpr int defaultLineIncrement = 2;

    Composite() = default;
    // Creates the window; throws InvalidWindowException when it cannot.
    Composite(View* parent, const wchar_t* name, Args& args);
    ~Composite() override;

    using View::create;
    bool create(View* parent) override;
    bool create(View* parent, const wchar_t* name, Args& args) override;
    void getValues(Args& args) override;
    void setValues(Args& args) override;
    void getDimension(Dimension& out) override;
    void layout(int x, int y, int width, int height) override;

    virtual LRESULT onHorizScroll(Event& event);
    virtual LRESULT onVertScroll(Event& event);
    virtual LRESULT onCommand(Event& event);
    virtual LRESULT onNotify(Event& event);
    virtual LRESULT onActivate(Event& event);
    virtual LRESULT onSize(Event& event);
    // Non-zero when the message was translated by an accelerator table; a composite has none.
    virtual int translateAccelerator(MSG* message);

    // Makes the system message font the window's font.
    void createDefaultFont();
    // Moves the composite's own bar (SB_HORZ or SB_VERT) by the event's scroll code; answers old
    // minus new position.
    int applyScrollCode(Event& event, int bar);
    // The built-in scroll callbacks: shift the client area and the children by the delta.
    void scrollHorizontally(Action& action);
    void scrollVertically(Action& action);
    // The name the common notification table gives the event's code, or null.
    ArgKey findNotifyCallbackName(Event& event);
    // Window icon from the module of the window; false when there is no such icon.
    bool loadIconByName(const wchar_t* name);
    bool loadIconById(WORD iconId);

    HICON getIcon() const { return icon; }
    Font& getDefaultFont() { return defaultFont; }
    LayoutManager* getLayoutManager() const { return layoutManager; }
    // The manager is not owned.
    void setLayoutManager(LayoutManager* manager) { layoutManager = manager; }

protected:
    HICON icon = nullptr;
    HWND focusedChild = nullptr;
    Extent extent;
    int pageIncrement = defaultPageIncrement;
    int lineIncrement = defaultLineIncrement;
    bool thumbTrack = false;
    LayoutManager* layoutManager = nullptr;
    Font defaultFont;

private:
    static Args& withStyles(Args& args);

    void resetFields();
    void addHandlers(bool withActivation);
    void addScrollCallbacks();
    LRESULT onScroll(Event& event, int bar, ArgKey name);
    bool showIcon(HICON newIcon);
    void applyScrollRange(const Args& args, int bar, ArgKey maximumKey, ArgKey minimumKey);
    void applyIconFile(const wchar_t* file);
};

} // namespace KAV
