// The object behind every native window of the library, its layout interface and its preferred
// size.
#pragma once

#include "foundation/Args.h"
#include "foundation/Object.h"
#include "foundation/Platform.h"
#include "window/CallbackList.h"
#include "window/Event.h"
#include "window/HandlerList.h"

namespace KAV {

class Font;

class Window : public Object {};

// What a layout manager moves; a mixed-in second base, never deleted through.
class Layoutable {
public:
    virtual void layout(int x, int y, int width, int height) = 0;

protected:
    ~Layoutable() = default;
};

class Dimension : public Object {
public:
    Dimension() = default;
    Dimension(int width, int height) : width(width), height(height) {}

    int width = 0;
    int height = 0;
};

class View : public Window, public Layoutable {
public:
    View() = default;
    explicit View(View* parent) : parent(parent) {}
    // Creates the window with the View form of create; throws InvalidWindowException when it
    // cannot.
    View(View* parent, const wchar_t* name, Args& args);
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    // Leaves viewRegistry before destroying an owned window, so that the window's last messages
    // reach no handler of this partly destroyed object.
    ~View() override;

    // Client-area size.
    virtual void getSize(int& width, int& height);
    virtual void getClientRect(RECT& rect);
    virtual BOOL setGeometry(int x, int y, int width, int height, BOOL repaint);
    // Registered for WM_DESTROY of top-level views: ends the message loop with exit code 0.
    virtual LRESULT onDestroy(Event& event);
    virtual LRESULT defaultProc(Event& event);
    // Registers a callback for this window with the parent, which receives its notifications.
    virtual void addCallback(ArgKey name, Object* receiver, CallbackHandler handler,
                             std::intptr_t data);
    // Prepares the view without a window; always true.
    virtual bool create(View* parent);
    // Creates the window from the keys of `args` (adding "className" when absent); false when
    // the view already has a window or creation fails.
    virtual bool create(View* parent, const wchar_t* name, Args& args);
    virtual void disable();
    // Runs the handler added last for the message, or defaultProc.
    virtual LRESULT dispatch(Event& event);
    virtual void enable();
    // The control class's (callback name, notification code) table; none for a View.
    virtual const CallbackTableRow* getCallbackTable(int& count);
    // The callback name for the notification in a WM_COMMAND or WM_NOTIFY event;
    // "activateCallback" when the table has none.
    virtual ArgKey findCallbackName(Event& event);
    // Writes the current value of each known key to the address that is the key's value: an int
    // for most keys, an HINSTANCE for "instance", and for "labelString" a wchar_t* to a new
    // copy of the window text that the caller frees with delete[].
    virtual void getValues(Args& args);
    virtual void setValues(Args& args);
    virtual void setFont(Font* font);
    virtual void setFont(Font& font);
    // Gives the window a font without remembering it.
    virtual void sendFont(HFONT font);
    virtual void getDimension(Dimension& out);
    virtual void setDimension(const Dimension& size);

    void layout(int x, int y, int width, int height) override;

    // Outer rectangle; relative to the parent's client area for a view with a parent, screen
    // coordinates otherwise.
    void getGeometry(int& x, int& y, int& width, int& height);
    // Keeps the position, changes the size and repaints at once.
    void resize(int width, int height);
    // getValues for one key; `out` is the address the key's answer is written to.
    void getValue(ArgKey key, void* out);
    // Sets or clears each row's style bits for the keys present in `args`.
    void applyStyleTable(const Args& args, const StyleTableRow* rows, int count);
    // Writes 1 or 0 to the int at each present key's value: whether any of the row's bits is set.
    void readStyleTable(Args& args, const StyleTableRow* rows, int count);

    int getId() const { return id; }
    HWND getHwnd() const { return hwnd; }
    View* getParent() const { return parent; }
    Font* getFont() const { return font; }
    CallbackList& getCallbacks() { return callbacks; }
    HandlerList& getHandlers() { return handlers; }
    bool ownsItsWindow() const { return ownsWindow; }

    // The view registered last for the window, or null.
    static View* lookup(HWND window);

protected:
    // Wraps a window that other code created: registered, but never destroyed by this view.
    void adopt(HWND window);

    int id = 0;
    HWND hwnd = nullptr;
    View* parent = nullptr;
    Font* font = nullptr;
    CallbackList callbacks;
    HandlerList handlers;
    bool ownsWindow = true;
    Dimension dimension{defaultSize, defaultSize};

private:
    static constexpr int defaultSize = 100;

    void reset(View* newParent);
    void setChildId(int newId);
};

} // namespace KAV
