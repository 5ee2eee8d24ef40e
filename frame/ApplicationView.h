// The main frame of a program: a top-level window with a menu bar, an accelerator table, an icon,
// optional default tool and status bars, a layout for its other children and the program's
// registry profile. The frame built last is the one the message loop offers keys to.
#pragma once

#include "services/Profile.h"
#include "window/Application.h"
#include "window/Composite.h"

#include <memory>

namespace KAV {

class Accelerator;
class DefaultLayout;
class MenuBar;
class StatusBar;
class ToolBar;

class ApplicationView : public Composite, public AcceleratorTranslator {
public:
    // `name` is the title and the default name of the menu, accelerator and icon resources;
    // "menuName", "acceleratorName", "iconName" and "iconId" choose others. "defaultToolBar" and
    // "defaultStatusBar" add the bars. Throws InvalidWindowException when the window cannot be
    // created.
    ApplicationView(Application* application, const wchar_t* name, Args& args);
    ~ApplicationView() override;

    // The client area without the default bars.
    void getClientRect(RECT& rect) override;
    // Sizes the default bars and lays the other children out between them.
    LRESULT onSize(Event& event) override;
    // Tab and Shift+Tab move the focus among the frame's tab-stop children, as in a dialog; any
    // other key is offered to the frame's table, which sends the command to the frame whatever
    // window the key was for. 1 when the message was taken.
    int translateAccelerator(MSG* message) override;

    // Scroll ranges for the content extent over the client area without the bars.
    void updateScrollRanges();
    // A box owned by the frame, which is restored first when it is minimised.
    int showMessageBox(const wchar_t* caption, const wchar_t* text, UINT type);
    // Stores the folder of `path` in the profile; false for a null or empty path, a path too
    // long to split, or a failed write.
    bool saveFolderOfFile(const wchar_t* path);

    Application* getApplication() const { return application; }
    MenuBar* getMenuBar() const { return menuBar.get(); }
    Accelerator* getAccelerator() const { return accelerator.get(); }
    ToolBar* getToolBar() const { return frameToolBar.get(); }
    StatusBar* getStatusBar() const { return frameStatusBar.get(); }
    DefaultLayout* getDefaultLayout() const { return defaultLayout.get(); }
    Profile& getProfile() { return profile; }

protected:
    Application* application;
    std::unique_ptr<MenuBar> menuBar;
    std::unique_ptr<Accelerator> accelerator;
    std::unique_ptr<ToolBar> frameToolBar;
    std::unique_ptr<StatusBar> frameStatusBar;
    std::unique_ptr<DefaultLayout> defaultLayout;
    Profile profile;

private:
    static Args& withDefaults(Args& args);

    // Moves the focus for a Tab or Shift+Tab pressed in a child of the frame that does not take
    // the key itself; false for any other message.
    bool moveFocusOnTab(const MSG& message);

    void createBars(Args& args);
    void loadIcon(const wchar_t* name, const Args& args);
};

} // namespace KAV
