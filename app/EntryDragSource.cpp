/*
 * Implements the two COM objects that OLE drives while rows are dragged. The data object answers
 * format queries without touching the archive and puts off the extraction until a target calls
 * GetData; the resulting paths are kept, and later calls build a fresh memory block from them. The
 * drop source tells OLE from Esc and the left button whether to go on, drop or cancel. Both
 * objects delete themselves when their reference count reaches zero, so they must be created with
 * new.
 */
#include "app/EntryDragSource.h"

#include <shlobj.h>

#include <cstring>

namespace KAV {

namespace {

FORMATETC fileListFormat() {
    return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// The medium is tested as a bit because a target may accept several: TYMED_HGLOBAL | TYMED_ISTREAM
// passes, TYMED_ISTREAM alone does not.
bool isFileList(const FORMATETC* format) {
    return format != nullptr && format->cfFormat == CF_HDROP &&
           (format->tymed & TYMED_HGLOBAL) != 0 && format->dwAspect == DVASPECT_CONTENT;
}

} // namespace

HRESULT EntryDataObject::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
        *out = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG EntryDataObject::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&references));
}

ULONG EntryDataObject::Release() {
    // The count starts at 1 for the creator, who must therefore release it too. The new count is
    // held in a local because the member is gone after the delete.
    const LONG left = InterlockedDecrement(&references);
    if (left == 0) {
        delete this;
    }
    return static_cast<ULONG>(left);
}

HRESULT EntryDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (medium == nullptr) {
        return E_POINTER;
    }
    if (!isFileList(format)) {
        return DV_E_FORMATETC;
    }
    if (!extracted) {
        // Set before the call, so a GetData that arrives while extract() still runs starts no
        // second extraction: it finds no paths and gets E_FAIL. A failed extraction is likewise
        // not tried again.
        extracted = true;
        paths = extract();
    }
    if (paths.empty()) {
        return E_FAIL;
    }
    HGLOBAL list = makeFileList();
    if (list == nullptr) {
        return E_OUTOFMEMORY;
    }
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = list;
    // Null here makes the receiver the owner, and ReleaseStgMedium frees the block; hence a new
    // one for each call.
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HGLOBAL EntryDataObject::makeFileList() const {
    // The paths one after the other, each terminated, and an empty one at the end.
    std::size_t units = 1;
    for (const auto& path : paths) {
        units += path.size() + 1;
    }
    // GHND zeroes the block, which supplies the closing empty string. For C:\a and C:\b the count
    // is 1 + 5 + 5 = 11 units, of which the loop below writes 10.
    HGLOBAL list = GlobalAlloc(GHND, sizeof(DROPFILES) + units * sizeof(wchar_t));
    auto* files = list != nullptr ? static_cast<DROPFILES*>(GlobalLock(list)) : nullptr;
    if (files == nullptr) {
        if (list != nullptr) {
            GlobalFree(list);
        }
        return nullptr;
    }
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(files) + sizeof(DROPFILES));
    for (const auto& path : paths) {
        std::memcpy(text, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
        text += path.size() + 1;
    }
    GlobalUnlock(list);
    return list;
}

HRESULT EntryDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) {
    return E_NOTIMPL;
}

HRESULT EntryDataObject::QueryGetData(FORMATETC* format) {
    return isFileList(format) ? S_OK : DV_E_FORMATETC;
}

HRESULT EntryDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    if (out != nullptr) {
        out->ptd = nullptr;
    }
    return DATA_S_SAMEFORMATETC;
}

HRESULT EntryDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) {
    return E_NOTIMPL;
}

HRESULT EntryDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) {
    if (direction != DATADIR_GET) {
        return E_NOTIMPL;
    }
    FORMATETC offered = fileListFormat();
    return SHCreateStdEnumFmtEtc(1, &offered, formats);
}

HRESULT EntryDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT EntryDataObject::DUnadvise(DWORD) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT EntryDataObject::EnumDAdvise(IEnumSTATDATA**) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT EntryDropSource::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource)) {
        *out = static_cast<IDropSource*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG EntryDropSource::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&references));
}

ULONG EntryDropSource::Release() {
    const LONG left = InterlockedDecrement(&references);
    if (left == 0) {
        delete this;
    }
    return static_cast<ULONG>(left);
}

HRESULT EntryDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
    if (escapePressed) {
        return DRAGDROP_S_CANCEL;
    }
    // Only the left button counts: letting go of it drops, even while another button is held.
    return (keyState & MK_LBUTTON) == 0 ? DRAGDROP_S_DROP : S_OK;
}

HRESULT EntryDropSource::GiveFeedback(DWORD) {
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

} // namespace KAV
