// Lets the user drop files from the shell on a window: an OLE drop target that accepts the
// shell's file list and hands it to a window as WM_OLE_DROP_FILES. OLE must be initialised on
// the thread that registers it.
#pragma once

#include "foundation/Platform.h"

#include <ole2.h>

namespace KAV {

// Sent when files are dropped: wParam is the locked DROPFILES block, usable as an HDROP with
// DragQueryFileW while the message is handled; lParam is 1 when CTRL was up, 0 when held.
constexpr UINT WM_OLE_DROP_FILES = 3035;

class CDropTarget : public IDropTarget {
public:
    CDropTarget() = default;
    CDropTarget(const CDropTarget&) = delete;
    CDropTarget& operator=(const CDropTarget&) = delete;
    // Tears the registration down if that has not happened yet.
    ~CDropTarget();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    // The count only tracks references; the owner holds the storage.
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* dataObject, DWORD keyState, POINTL point,
                                        DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    // Delivers the file list, then answers DROPEFFECT_COPY when the source allows it and
    // DROPEFFECT_NONE otherwise or when nothing could be delivered: the files are only read, and
    // a move answer would let the source delete them.
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* dataObject, DWORD keyState, POINTL point,
                                   DWORD* effect) override;

    // Registers the target on `target` when it is a window, marks both windows as accepting
    // dropped files, and sends drops to `notify` (to `target` when `notify` is null). Once.
    void registerOn(HWND target, HWND notify);
    // Revokes the registration while the target window still exists and drops the owner's
    // reference; afterwards there is no target window. Call it by the target window's
    // WM_DESTROY at the latest: OLE keeps a registration whose window died unrevoked.
    void teardown();

    // The effect for the keys held and the effects the source allows: CTRL copies, SHIFT moves,
    // otherwise move before copy; never link.
    static DWORD chooseEffect(DWORD keyState, DWORD allowed);

    HWND getTargetWindow() const { return targetWindow; }
    HWND getNotifyWindow() const { return notifyWindow; }
    bool isAcceptingData() const { return acceptsData; }

private:
    // Sends the file list of `dataObject`; false when it offers none in global memory.
    bool deliver(IDataObject* dataObject);

    LONG referenceCount = 1;
    HWND targetWindow = nullptr;
    HWND notifyWindow = nullptr;
    bool acceptsData = false;
};

} // namespace KAV
