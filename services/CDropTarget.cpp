/*
 * Receives OLE drags over a window and passes a dropped shell file list on as a window message.
 * registerOn connects the object to OLE, and teardown, which the destructor also calls,
 * disconnects it. In between, DragEnter tests the data and keeps the answer in acceptsData, which
 * DragOver reads because it is not given the data itself. DragLeave and Drop clear that answer,
 * and Drop sends the list through deliver.
 */
#include "services/CDropTarget.h"

#include <shellapi.h>

namespace KAV {

namespace {

constexpr SHORT keyDown = static_cast<SHORT>(0x8000);

// The shell's file list in global memory: the one format asked for.
FORMATETC fileListFormat() {
    return {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

bool offersFileList(IDataObject* dataObject) {
    FORMATETC format = fileListFormat();
    return dataObject != nullptr && dataObject->QueryGetData(&format) == S_OK;
}

bool allows(DWORD allowed, DWORD effect) {
    return (allowed & effect) != 0;
}

} // namespace

CDropTarget::~CDropTarget() {
    teardown();
}

HRESULT CDropTarget::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    if (IsEqualIID(iid, IID_IDropTarget) || IsEqualIID(iid, IID_IUnknown)) {
        AddRef();
        *out = static_cast<IDropTarget*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CDropTarget::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&referenceCount));
}

ULONG CDropTarget::Release() {
    return static_cast<ULONG>(InterlockedDecrement(&referenceCount));
}

HRESULT CDropTarget::DragEnter(IDataObject* dataObject, DWORD keyState, POINTL, DWORD* effect) {
    acceptsData = offersFileList(dataObject);
    if (!acceptsData) {
        *effect = DROPEFFECT_NONE;
        // A refusal is told through the effect alone; the call itself still succeeds.
        return S_OK;
    }
    *effect = chooseEffect(keyState, *effect);
    SetFocus(targetWindow);
    return S_OK;
}

HRESULT CDropTarget::DragOver(DWORD keyState, POINTL, DWORD* effect) {
    *effect = acceptsData ? chooseEffect(keyState, *effect) : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT CDropTarget::DragLeave() {
    acceptsData = false;
    return S_OK;
}

HRESULT CDropTarget::Drop(IDataObject* dataObject, DWORD, POINTL, DWORD* effect) {
    const bool accepted = acceptsData;
    // The drag is over: the next one starts afresh with DragEnter.
    acceptsData = false;
    // Delivery does not depend on the allowed effects. With copy and move both allowed and no keys
    // held, chooseEffect showed DROPEFFECT_MOVE during the drag, yet the answer here is
    // DROPEFFECT_COPY.
    const bool delivered = accepted && deliver(dataObject);
    *effect = delivered && allows(*effect, DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
}

bool CDropTarget::deliver(IDataObject* dataObject) {
    FORMATETC format = fileListFormat();
    STGMEDIUM medium = {};
    if (!offersFileList(dataObject) || dataObject->GetData(&format, &medium) != S_OK) {
        return false;
    }
    void* files = nullptr;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
        const LPARAM controlUp = (GetKeyState(VK_CONTROL) & keyDown) == 0 ? 1 : 0;
        // The list is a child window; its top-level window is the one that can come forward.
        SetForegroundWindow(GetAncestor(targetWindow, GA_ROOT));
        files = GlobalLock(medium.hGlobal);
        if (files != nullptr) {
            // SendMessageW returns only after the receiver has handled the message, so the block
            // stays locked and allocated while the handler reads it.
            SendMessageW(notifyWindow != nullptr ? notifyWindow : targetWindow, WM_OLE_DROP_FILES,
                         reinterpret_cast<WPARAM>(files), controlUp);
            GlobalUnlock(medium.hGlobal);
        }
    }
    // Reached also when the medium is of another kind or cannot be locked, since a successful
    // GetData leaves the medium for the caller to free.
    ReleaseStgMedium(&medium);
    return files != nullptr;
}

void CDropTarget::registerOn(HWND target, HWND notify) {
    if (IsWindow(target)) {
        DragAcceptFiles(target, TRUE);
        targetWindow = target;
        RegisterDragDrop(target, this);
        CoLockObjectExternal(this, TRUE, FALSE);
    }
    if (IsWindow(notify)) {
        DragAcceptFiles(notify, TRUE);
    }
    notifyWindow = notify;
}

void CDropTarget::teardown() {
    // targetWindow doubles as the mark of a registration: after an earlier teardown the
    // destructor's call finds null and does nothing.
    if (targetWindow != nullptr && IsWindow(targetWindow)) {
        RevokeDragDrop(targetWindow);
        CoLockObjectExternal(this, FALSE, TRUE);
        InterlockedDecrement(&referenceCount);
    }
    targetWindow = nullptr;
}

DWORD CDropTarget::chooseEffect(DWORD keyState, DWORD allowed) {
    // CTRL with only a move allowed falls through and gives DROPEFFECT_MOVE.
    if ((keyState & MK_CONTROL) != 0 && allows(allowed, DROPEFFECT_COPY)) {
        return DROPEFFECT_COPY;
    }
    // SHIFT asks for a move, which is also the choice without keys.
    if (allows(allowed, DROPEFFECT_MOVE)) {
        return DROPEFFECT_MOVE;
    }
    return allows(allowed, DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

} // namespace KAV
