// PPMd version I, revision 1 (method 98), decoded by 7-Zip's PPMd8 model and range decoder. The
// data starts with two bytes, little-endian: the model's order less one (4 bits), its memory in
// megabytes less one (8 bits) and how the model is restored once that memory is full (4 bits).
// The symbols go on to an end mark right after the entry's size, where the range decoder must
// have come out even. The decoder pulls its bytes one at a time, so it reads through PulledInput.
#include "extract/DictionaryLimit.h"
#include "extract/EntrySource.h"
#include "extract/PulledInput.h"
#include "zip/ByteCursor.h"

#include <Ppmd8.h>
#include <cstdlib>
#include <memory>

namespace KAV {

namespace {

constexpr std::size_t headerLength = 2;
constexpr unsigned orderBits = 0xF;
constexpr unsigned memoryShift = 4;
constexpr unsigned memoryBits = 0xFF;
constexpr unsigned restoreShift = 12;
// The third restore method, freezing the model, decodes only in PPMd's revision 2, which
// differs from revision 1 on some data; 7-Zip's sources leave it out.
constexpr unsigned freezeRestoreMethod = 2;

void* allocate(ISzAllocPtr, std::size_t size) {
    return std::malloc(size);
}

void release(ISzAllocPtr, void* address) {
    std::free(address);
}

const ISzAlloc allocator{allocate, release};

DecodeResult badHeader() {
    return failure(DecodeStatus::damagedData, L"damaged data (bad PPMd header)");
}

class PpmdDecoder : public MethodDecoder {
public:
    PpmdDecoder() { Ppmd8_Construct(&model); }
    ~PpmdDecoder() override { Ppmd8_Free(&model, &allocator); }

    DecodeResult begin(EntrySource& source, const ZipEntry& entry,
                       DictionaryBudget::Reservation& reservation) override {
        std::uint8_t header[headerLength];
        if (!source.read(header, sizeof header)) {
            return failure(DecodeStatus::cutShort, L"data cut short");
        }
        const unsigned value = littleEndian<std::uint16_t>(header);
        const unsigned order = (value & orderBits) + 1;
        const std::uint32_t memory =
            static_cast<std::uint32_t>((((value >> memoryShift) & memoryBits) + 1) * megabyte);
        const unsigned restoreMethod = value >> restoreShift;
        if (order < PPMD8_MIN_ORDER || restoreMethod > freezeRestoreMethod) {
            return badHeader();
        }
        if (restoreMethod == freezeRestoreMethod) {
            return failure(DecodeStatus::unsupported,
                           L"PPMd's freezing restore method is not supported");
        }
        if (memory > reservation.entryLimit()) {
            return needsMemory(memory);
        }
        DecodeResult reserved = reservation.reserve(memory);
        if (!reserved.ok()) {
            return reserved;
        }
        if (!Ppmd8_Alloc(&model, memory, &allocator)) {
            return failure(DecodeStatus::damagedData, L"out of memory");
        }
        Ppmd8_Init(&model, order, restoreMethod);
        input.begin(source);
        reader.input = &input;
        model.Stream.In = &reader.methods;
        left = entry.uncompressedSize;
        started = false;
        return DecodeResult{};
    }

    DecodeResult decode(MethodBuffers& buffers) override {
        input.take(buffers);
        DecodeResult result = decodeSymbols(buffers);
        input.give(buffers);
        return result;
    }
    void end() override { Ppmd8_Free(&model, &allocator); }

private:
    DecodeResult decodeSymbols(MethodBuffers& buffers) {
        if (!started) {
            started = true;
            if (!Ppmd8_Init_RangeDec(&model)) {
                return input.ranOut() ? cutShort() : damaged();
            }
        }
        for (; left > 0 && buffers.outputSpace > 0; --left) {
            const int symbol = Ppmd8_DecodeSymbol(&model);
            if (input.ranOut()) {
                return cutShort();
            }
            // An end mark before the entry's size ends the stream there: the size check tells.
            if (symbol == PPMD8_SYM_END) {
                buffers.ended = true;
                return DecodeResult{};
            }
            if (symbol < 0) {
                return damaged();
            }
            *buffers.output++ = static_cast<std::uint8_t>(symbol);
            --buffers.outputSpace;
        }
        if (left == 0) {
            const int symbol = Ppmd8_DecodeSymbol(&model);
            if (input.ranOut()) {
                return cutShort();
            }
            if (symbol != PPMD8_SYM_END || !Ppmd8_RangeDec_IsFinishedOK(&model)) {
                return failure(DecodeStatus::damagedData, L"damaged data (no PPMd end mark)");
            }
            buffers.ended = true;
        }
        return DecodeResult{};
    }

    static DecodeResult cutShort() { return failure(DecodeStatus::cutShort, L"data cut short"); }
    static DecodeResult damaged() {
        return failure(DecodeStatus::damagedData, L"damaged data (PPMd data error)");
    }

    // The range decoder's byte source: its one function finds the input through the struct.
    struct Reader {
        IByteIn methods{readByte};
        PulledInput* input = nullptr;

        static Byte readByte(IByteInPtr self) {
            return reinterpret_cast<const Reader*>(self)->input->byte();
        }
    };

    CPpmd8 model{};
    PulledInput input;
    Reader reader;
    std::uint64_t left = 0;
    bool started = false;
};

} // namespace

std::unique_ptr<MethodDecoder> makePpmdDecoder() {
    return std::make_unique<PpmdDecoder>();
}

} // namespace KAV
