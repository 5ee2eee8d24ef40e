/*
 * Builds the memory that a drag source would offer and hands it out through IDataObject in the way
 * the chosen Medium asks for. The constructor prepares the data once, QueryGetData decides whether
 * a request fits, and GetData relies on that answer before it fills a medium. The data stays owned
 * by this object: each medium names the release counter as its owner, so handing out and releasing
 * can be compared. Reference counts are kept but do not end the object's life.
 */
#include "tests/services/TestDataObject.h"

#include <shlobj.h>

#include <cstring>

namespace KAV::Test {

namespace {

// The block includes the terminator, since a receiver of CF_UNICODETEXT finds the end of the text
// by it.
HGLOBAL makeText(const std::wstring& text) {
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    return memory;
}

} // namespace

// For the files "a" and "b" the names are a, zero, b, zero, zero. An empty list leaves just the
// final zero.
HGLOBAL makeFileList(const std::vector<std::wstring>& files) {
    std::wstring names;
    for (const std::wstring& file : files) {
        names += file;
        names += L'\0';
    }
    names += L'\0';
    const std::size_t bytes = names.size() * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + bytes);
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    // The offset of the names from the start of the block. It must agree with the copy to header +
    // 1 below.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(header + 1, names.data(), bytes);
    GlobalUnlock(memory);
    return memory;
}

TestDataObject::TestDataObject(std::vector<std::wstring> files, Medium medium)
    : offered(CF_HDROP), medium(medium) {
    if (medium == Medium::globalMemory) {
        memory = makeFileList(files);
    } else if (medium == Medium::discarded) {
        // Movable memory of no size is discarded from the start.
        memory = GlobalAlloc(GMEM_MOVEABLE, 0);
    } else if (medium == Medium::stream) {
        // TRUE ties the stream's memory to the stream, so the last Release frees both.
        CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    }
}

TestDataObject::TestDataObject(std::wstring text)
    : offered(CF_UNICODETEXT), medium(Medium::globalMemory), memory(makeText(text)) {}

TestDataObject::~TestDataObject() {
    if (memory != nullptr) {
        GlobalFree(memory);
    }
    if (stream != nullptr) {
        stream->Release();
    }
}

HRESULT TestDataObject::QueryInterface(REFIID iid, void** out) {
    if (IsEqualIID(iid, IID_IDataObject) || IsEqualIID(iid, IID_IUnknown)) {
        AddRef();
        *out = static_cast<IDataObject*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// The storage kinds in a request are bit flags, so one that accepts global memory among others is
// also served. The aspect is looked at only after format and storage fit.
HRESULT TestDataObject::QueryGetData(FORMATETC* format) {
    if (format->cfFormat != offered || (format->tymed & TYMED_HGLOBAL) == 0) {
        return DV_E_FORMATETC;
    }
    return format->dwAspect == DVASPECT_CONTENT ? S_OK : DV_E_DVASPECT;
}

HRESULT TestDataObject::GetData(FORMATETC* format, STGMEDIUM* out) {
    const HRESULT offers = QueryGetData(format);
    if (offers != S_OK) {
        return offers;
    }
    if (medium == Medium::unavailable) {
        return E_OUTOFMEMORY;
    }
    *out = {};
    // With an owner set, ReleaseStgMedium calls its Release and leaves the global memory alone, so
    // the same handle can be handed out again.
    out->pUnkForRelease = &releaseCounter;
    if (medium == Medium::stream) {
        // An interface in a medium is released with it, whoever owns the medium.
        stream->AddRef();
        out->tymed = TYMED_ISTREAM;
        out->pstm = stream;
    } else {
        out->tymed = TYMED_HGLOBAL;
        out->hGlobal = medium == Medium::nullHandle ? nullptr : memory;
    }
    // Counted only on success, so refused requests do not disturb the comparison with the
    // releases.
    ++handedOut;
    return S_OK;
}

HRESULT TestDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

} // namespace KAV::Test
