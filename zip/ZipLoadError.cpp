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
    case zipPartMissing:
        return L"Split Part Missing";
    case zipTooManyParts:
        return L"Too Many Split Parts";
    default:
        return zipUnknownErrorWord;
    }
}

const wchar_t* zipLoadErrorAdvice(int code) {
    if (code == zipSpannedArchive || code == zipPartMissing) {
        return L"The file is one part of a split archive, whose entries lie across its parts. "
               L"Open the last part (.zip) with all the others (.z01, .z02, ...) beside it, or "
               L"join the parts into one archive with the tool that made them (zip -s 0 "
               L"LAST-PART.zip --out WHOLE.zip) and open that.";
    }
    return nullptr;
}

std::wstring openFailureText(const std::wstring& fileName, const wchar_t* word,
                             const wchar_t* advice) {
    std::wstring text = L"Failed to open a file=" + fileName + L"\r\nException:" + word;
    if (advice != nullptr) {
        text += std::wstring(L"\r\n\r\n") + advice;
    }
    return text;
}

} // namespace KAV
