// The shell's system image list as SystemImageList holds it, and the icons it finds for names.
#include "entries/SystemImageList.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <string>

namespace {

constexpr UINT smallIcons = SHGFI_SYSICONINDEX | SHGFI_SMALLICON;

// With SHGFI_SYSICONINDEX the return value is the system image list itself, whatever path is asked
// about. The Windows folder serves as a path that exists, which matters because the flags here do
// not include SHGFI_USEFILEATTRIBUTES. The list belongs to the shell, so callers must not destroy
// it.
HIMAGELIST shellImageList(UINT flags) {
    wchar_t windowsFolder[MAX_PATH] = {};
    GetWindowsDirectoryW(windowsFolder, MAX_PATH);
    SHFILEINFOW info = {};
    return reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(windowsFolder, 0, &info, sizeof info, flags));
}

// The two metrics are indexes for GetSystemMetrics, not pixel counts, so the expected size follows
// the system's settings.
struct IconSizeCase {
    const char* label;
    UINT flags;
    int widthMetric;
    int heightMetric;
};

void PrintTo(const IconSizeCase& example, std::ostream* stream) {
    *stream << example.label;
}

class SystemImageListSizeTest : public testing::TestWithParam<IconSizeCase> {};

TEST_P(SystemImageListSizeTest, HoldsTheShellsListOfTheIconSizeAskedFor) {
    const IconSizeCase& example = GetParam();
    KAV::SystemImageList images(example.flags);
    ASSERT_NE(images.getHandle(), nullptr);
    EXPECT_EQ(images.getHandle(), shellImageList(example.flags));
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ImageList_GetIconSize(images.getHandle(), &width, &height));
    EXPECT_EQ(width, GetSystemMetrics(example.widthMetric));
    EXPECT_EQ(height, GetSystemMetrics(example.heightMetric));
}

INSTANTIATE_TEST_SUITE_P(
    Flags, SystemImageListSizeTest,
    testing::Values(IconSizeCase{"small icons", smallIcons, SM_CXSMICON, SM_CYSMICON},
                    IconSizeCase{"large icons", SHGFI_SYSICONINDEX | SHGFI_LARGEICON, SM_CXICON,
                                 SM_CYICON}));

// The inner scope destroys the first object. An unchanged handle and image count afterwards show
// that its destructor left the list alone.
TEST(SystemImageListTest, LeavesTheSharedListToTheShellWhenDestroyed) {
    HIMAGELIST shared = nullptr;
    int count = 0;
    {
        KAV::SystemImageList first(smallIcons);
        shared = first.getHandle();
        count = ImageList_GetImageCount(shared);
    }
    ASSERT_GT(count, 0);
    KAV::SystemImageList second(smallIcons);
    EXPECT_EQ(second.getHandle(), shared);
    EXPECT_EQ(ImageList_GetImageCount(shared), count);
    // ImageList_GetIcon creates a new icon that the caller owns, so it is destroyed below.
    HICON icon = ImageList_GetIcon(shared, 0, ILD_NORMAL);
    EXPECT_NE(icon, nullptr);
    DestroyIcon(icon);
}

int shellIconIndex(const wchar_t* name, DWORD attributes) {
    SHFILEINFOW info = {};
    SHGetFileInfoW(name, attributes, &info, sizeof info, smallIcons | SHGFI_USEFILEATTRIBUTES);
    return info.iIcon;
}

TEST(SystemImageListTest, FindsIconsByNameAndAttributesForNamesThatDoNotExist) {
    KAV::SystemImageList images(smallIcons);
    const wchar_t* missingFolder = L"C:\\no such folder\\";
    const wchar_t* missingFile = L"C:\\no such folder\\report.txt";
    // The file must really be missing, so that its icon can come only from the name and
    // attributes.
    ASSERT_EQ(GetFileAttributesW(missingFile), INVALID_FILE_ATTRIBUTES);
    const int folderIcon = shellIconIndex(missingFolder, FILE_ATTRIBUTE_DIRECTORY);
    // If both icons were equal, the checks below could not show that the attributes make a
    // difference.
    ASSERT_NE(folderIcon, shellIconIndex(missingFile, FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(images.getIconIndex(missingFolder, FILE_ATTRIBUTE_DIRECTORY, 0), folderIcon);
    EXPECT_EQ(images.getIconIndex(missingFile, FILE_ATTRIBUTE_NORMAL, 0),
              shellIconIndex(missingFile, FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(images.getIconIndex(L"README", FILE_ATTRIBUTE_NORMAL, 0),
              shellIconIndex(L"README", FILE_ATTRIBUTE_NORMAL));
}

} // namespace
