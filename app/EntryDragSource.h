// Dragging rows out of the viewer onto another program's window or a folder: the data object
// offers the entries as a file list (CF_HDROP) and extracts them into this run's temporary
// folder on the first GetData, never before; the drop source ends the drag when the button is
// let go and cancels it on Esc. Only DROPEFFECT_COPY is offered.
#pragma once

#include <ole2.h>

#include <functional>
#include <string>
#include <vector>

namespace KAV {

class EntryDataObject : public IDataObject {
public:
    // Gives the paths of the dragged files and folders once extracted, or none when the
    // extraction failed; called once, on the first GetData.
    using Extractor = std::function<std::vector<std::wstring>()>;

    explicit EntryDataObject(Extractor extract) : extract(std::move(extract)) {}
    EntryDataObject(const EntryDataObject&) = delete;
    EntryDataObject& operator=(const EntryDataObject&) = delete;
    virtual ~EntryDataObject() = default;

    // Whether GetData has extracted the entries.
    bool hasExtracted() const { return extracted; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                                      DWORD* connection) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** advises) override;

private:
    // A DROPFILES block of the paths, in wide characters.
    HGLOBAL makeFileList() const;

    LONG references = 1;
    Extractor extract;
    bool extracted = false;
    std::vector<std::wstring> paths;
};

class EntryDropSource : public IDropSource {
public:
    EntryDropSource() = default;
    EntryDropSource(const EntryDropSource&) = delete;
    EntryDropSource& operator=(const EntryDropSource&) = delete;
    virtual ~EntryDropSource() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

private:
    LONG references = 1;
};

} // namespace KAV
