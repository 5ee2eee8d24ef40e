// A data object of the test's own, as a drag source hands it to a drop target: it offers either
// the shell's file list or only text, and can fail to hand the file list over in several ways.
#pragma once

#include "foundation/Platform.h"

#include <ole2.h>

#include <string>
#include <vector>

namespace KAV::Test {

// A DROPFILES block with wide names, each ended by a zero, and one more zero at the end, in
// movable global memory.
HGLOBAL makeFileList(const std::vector<std::wstring>& files);

class TestDataObject : public IDataObject {
public:
    // How GetData answers for the file list.
    enum class Medium {
        globalMemory, // a DROPFILES block in movable global memory
        unavailable,  // an error, although QueryGetData offered it
        stream,       // a stream instead of global memory
        nullHandle,   // global memory without a handle
        discarded,    // a handle whose memory cannot be locked
    };

    // Offers CF_HDROP with `files`.
    TestDataObject(std::vector<std::wstring> files, Medium medium = Medium::globalMemory);
    // Offers CF_UNICODETEXT only.
    explicit TestDataObject(std::wstring text);
    TestDataObject(const TestDataObject&) = delete;
    TestDataObject& operator=(const TestDataObject&) = delete;
    virtual ~TestDataObject();

    // How many media GetData handed out and how many of them were released.
    int mediaHandedOut() const { return handedOut; }
    int mediaReleased() const { return releaseCounter.released; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }

private:
    // Stands in for the owner of a medium: ReleaseStgMedium releases it instead of the data, so
    // this object keeps its memory and counts the releases.
    struct ReleaseCounter : IUnknown {
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
        ULONG STDMETHODCALLTYPE Release() override {
            ++released;
            return 1;
        }
        int released = 0;
    };

    CLIPFORMAT offered;
    Medium medium;
    HGLOBAL memory = nullptr;
    IStream* stream = nullptr;
    ReleaseCounter releaseCounter;
    int handedOut = 0;
    ULONG references = 1;
};

} // namespace KAV::Test
