// Deflate64 (method 9): Deflate with a 64 KiB window, length code 285 carrying 16 extra bits and
// distance codes 30 and 31, which zlib does not decode. 7-Zip's own Deflate decoder does, in its
// 64 KiB mode: it pulls its input through a stream of 7-Zip's interfaces, here over PulledInput,
// and writes as much output as it is asked for, up to the stream's own end, as Deflate's zlib does.
#include "extract/EntrySource.h"
#include "extract/PulledInput.h"

#include <algorithm>
#include <limits>
#include <memory>

// Defines, in this one file, the interface identifiers that 7-Zip's headers declare.
#include <Common/MyInitGuid.h>

#include <7zip/Compress/DeflateDecoder.h>

namespace KAV {

namespace {

// The decoder's input: what PulledInput has, in pieces of at most the entry decoder's.
Z7_CLASS_IMP_COM_1(PulledStream, ISequentialInStream)
public:
PulledInput input;
};

Z7_COM7F_IMF(PulledStream::Read(void* data, UInt32 size, UInt32* processedSize)) {
    const UInt32 read = static_cast<UInt32>(input.read(static_cast<std::uint8_t*>(data), size));
    if (processedSize != nullptr) {
        *processedSize = read;
    }
    return S_OK;
}

class Deflate64Decoder : public MethodDecoder {
public:
    Deflate64Decoder()
        : stream(new PulledStream), coder(new NCompress::NDeflate::NDecoder::CCOMCoder64),
          streamReference(stream), coderReference(coder) {}

    DecodeResult begin(EntrySource& source, const ZipEntry&,
                       DictionaryBudget::Reservation&) override {
        stream->input.begin(source);
        coder->SetInStream(stream);
        // No size: the stream's last block ends it, and the entry's check compares the sizes.
        static_cast<ICompressSetOutStreamSize*>(coder)->SetOutStreamSize(nullptr);
        return DecodeResult{};
    }

    DecodeResult decode(MethodBuffers& buffers) override {
        stream->input.take(buffers);
        const UInt32 space = static_cast<UInt32>(
            std::min<std::size_t>(buffers.outputSpace, std::numeric_limits<UInt32>::max()));
        UInt32 written = 0;
        const HRESULT status = coderReference->Read(buffers.output, space, &written);
        buffers.output += written;
        buffers.outputSpace -= written;
        stream->input.give(buffers);
        if (coder->InputEofError()) {
            return failure(DecodeStatus::cutShort, L"data cut short");
        }
        if (status == E_OUTOFMEMORY) {
            return failure(DecodeStatus::damagedData, L"out of memory");
        }
        if (status != S_OK) {
            return failure(DecodeStatus::damagedData, L"damaged data (Deflate64 data error)");
        }
        buffers.ended = coder->IsFinished();
        return DecodeResult{};
    }

private:
    // 7-Zip's objects count their references: each is released through its reference.
    PulledStream* stream;
    NCompress::NDeflate::NDecoder::CCOMCoder64* coder;
    CMyComPtr<ISequentialInStream> streamReference;
    CMyComPtr<ISequentialInStream> coderReference;
};

} // namespace

std::unique_ptr<MethodDecoder> makeDeflate64Decoder() {
    return std::make_unique<Deflate64Decoder>();
}

} // namespace KAV
