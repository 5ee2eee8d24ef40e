#include "services/Profile.h"

#include "foundation/Exception.h"
#include "foundation/String.h"
#include "services/Folder.h"
#include "services/FormattedText.h"
#include "services/GeometryText.h"

namespace KAV {

namespace {

// loadGeometry presets CW_USEDEFAULT and parse leaves unset, so a caller can test for one value
// only while the two are equal.
static_assert(GeometryText::unset == CW_USEDEFAULT);

const wchar_t windowsKey[] = L"Windows";
const wchar_t geometryValue[] = L"Geometry";
const wchar_t fileFolderKey[] = L"FileFolder";
const wchar_t directoryValue[] = L"directory";

// The executable's file name without folder and extension.
String executableBaseName() {
    wchar_t path[Folder::pathCapacity] = {};
    // The call is told one character less than the zeroed array holds, so a path that is cut still
    // ends in a zero.
    GetModuleFileNameW(nullptr, path, Folder::pathCapacity - 1);
    String name(L"");
    if (!name.substitute(Folder(path).getBaseName())) {
        throw OutOfMemoryException("Failed to substitue a string", 0);
    }
    return name;
}

String programName(const wchar_t* name) {
    if (name == nullptr) {
        return executableBaseName();
    }
    String copy(L"");
    if (!copy.substitute(name)) {
        throw OutOfMemoryException("Failed to substitue a string", 0);
    }
    return copy;
}

} // namespace

Profile::Profile(const wchar_t* name) {
    const String program = programName(name);
    if (!formatText(keyPath, keyPathCapacity, L"Software\\Veltrana\\Application\\%ls",
                    program.getText())) {
        // A cut path would name another program's key.
        keyPath[0] = L'\0';
        return;
    }
    ensureKey(keyPath);
}

bool Profile::subKeyPath(const wchar_t* subName, wchar_t (&path)[keyPathCapacity]) const {
    // The empty check has to come first: an empty keyPath would otherwise give "\Windows", a path
    // outside the program's key.
    return keyPath[0] != L'\0' && subName != nullptr &&
           formatText(path, keyPathCapacity, L"%ls\\%ls", keyPath, subName);
}

bool Profile::loadGeometry(int* x, int* y, int* width, int* height) {
    if (x == nullptr || y == nullptr || width == nullptr || height == nullptr) {
        return false;
    }
    *x = *y = *width = *height = CW_USEDEFAULT;
    wchar_t path[keyPathCapacity];
    wchar_t text[GeometryText::capacity];
    if (!subKeyPath(windowsKey, path) ||
        !getText(path, geometryValue, text, GeometryText::capacity)) {
        return false;
    }
    // A stored "10 20" gives x 10, y 20, width 400 and height 300, and still counts as loaded.
    GeometryText::parse(text, *x, *y, *width, *height);
    return true;
}

bool Profile::saveGeometry(const RECT* rect) {
    if (rect == nullptr) {
        return false;
    }
    wchar_t text[GeometryText::capacity];
    // The size is stored, not the right and bottom edges: 10, 20, 410, 320 becomes "10 20 400
    // 300".
    GeometryText::format(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                         text);
    return setValue(windowsKey, geometryValue, text);
}

bool Profile::setValue(const wchar_t* subName, const wchar_t* valueName, const wchar_t* text) {
    wchar_t path[keyPathCapacity];
    return subKeyPath(subName, path) && setText(path, valueName, text);
}

bool Profile::getValue(const wchar_t* subName, const wchar_t* valueName, wchar_t* buffer,
                       unsigned size) {
    wchar_t path[keyPathCapacity];
    return subKeyPath(subName, path) && getFittingText(path, valueName, buffer, size);
}

bool Profile::saveFileFolder(const wchar_t* directory) {
    return setValue(fileFolderKey, directoryValue, directory);
}

bool Profile::loadFileFolder(wchar_t* buffer, int size) {
    wchar_t path[keyPathCapacity];
    // The sign is checked before the cast, since a negative size would become a huge unsigned one.
    return size > 0 && subKeyPath(fileFolderKey, path) &&
           getText(path, directoryValue, buffer, static_cast<unsigned>(size));
}

} // namespace KAV
