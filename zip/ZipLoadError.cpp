#include "zip/ZipLoadError.h"

namespace KAV {

const wchar_t* zipLoadErrorWord(int code) {
    switch (code) {
    case zipNoSignature:
        return L"No Zip Signature";
    case zipOpenError:
        return L"Zip Open Error";
    case zipSpannedArchive:
        return L"Spanned Archive";
    default:
        return L"Unknown";
    }
}

} // namespace KAV
