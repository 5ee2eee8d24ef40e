// How the decoding of one entry ended, with its reason in words.
#pragma once

#include <string>

namespace KAV {

enum class DecodeStatus {
    ok,
    crcMismatch,
    sizeMismatch,
    cutShort,
    damagedData,
    // A method or an encryption that is not decoded here, or a dictionary larger than this build
    // can hold; the entry is not tested.
    unsupported,
    passwordNeeded,
    wrongPassword,
    // The check byte passed (1 time in 256 with a wrong password; AES's 2-byte verifier, 1 in
    // 65,536) and then the data failed, or AES's authentication code did not match.
    wrongPasswordOrDamaged,
    noLocalHeader,
    // The local header or the data descriptor disagrees with the directory's record.
    recordMismatch,
    sinkFailed,
    cancelled,
};

struct DecodeResult {
    DecodeStatus status = DecodeStatus::ok;
    // What went wrong, in words, for every status but ok and sinkFailed.
    std::wstring reason;

    bool ok() const { return status == DecodeStatus::ok; }
};

inline DecodeResult failure(DecodeStatus status, std::wstring reason) {
    return DecodeResult{status, std::move(reason)};
}

} // namespace KAV
