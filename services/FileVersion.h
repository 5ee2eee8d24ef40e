// The version resource of an executable file: its language and code-page translations and the
// twelve standard texts of its string table, read once at construction.
#pragma once

#include "foundation/Object.h"
#include "foundation/Platform.h"
#include "foundation/String.h"

#include <memory>

namespace KAV {

class FileVersion : public Object {
public:
    // The texts in the order they are read; each names the key it is read under.
    enum Field {
        comments,
        companyName,
        fileDescription,
        fileVersion,
        internalName,
        legalCopyright,
        legalTrademarks,
        originalFilename,
        productName,
        productVersion,
        privateBuild,
        specialBuild,
        fieldCount
    };

    struct Translation {
        WORD language;
        WORD codePage;
    };

    // Null `path` reads the running program's own executable. A file without readable version
    // information leaves every value unset. Throws OutOfMemoryException when a text cannot be
    // copied.
    explicit FileVersion(const wchar_t* path);
    FileVersion(const FileVersion&) = delete;
    FileVersion& operator=(const FileVersion&) = delete;

    // Copies the value that the first translation providing a non-empty `key` gives into `out`;
    // false, with `out` as it was, when none does.
    bool queryString(const wchar_t* key, String& out);

    // The key a field is read under, as the platform is asked for it.
    static const wchar_t* getKey(Field field);
    // Unset without version information; empty when no translation provides the key.
    const String& getValue(Field field) const { return values[field]; }
    const String& getFileName() const { return fileName; }
    // The file name without folder, drive and extension.
    const String& getBaseName() const { return baseName; }
    const Translation* getTranslations() const { return translations; }
    unsigned getTranslationCount() const { return translationCount; }

private:
    void readVersionInfo();

    std::unique_ptr<BYTE[]> versionInfo;
    const Translation* translations = nullptr;
    unsigned translationCount = 0;
    String fileName;
    String baseName;
    String values[fieldCount];
};

} // namespace KAV
