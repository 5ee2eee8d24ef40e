#include "zip/ZipLoadError.h"

namespace KAV {

const wchar_t* zipLoadErrorWord(int code) {
    switch (code) {
    case zipNoFileName:
        return L"No File Name";
    case zipFileMissing:
        return L"File Not Found";
    case zipFileTooShort:
        return L"File Too Short";
    case zipNoSignature:
        return L"No Zip Signature";
    case zipOpenError:
        return L"Zip Open Error";
    case zipSpannedArchive:
        return L"Spanned Archive";
    default:
        return zipUnknownErrorWord;
    }
}

} // namespace KAV
