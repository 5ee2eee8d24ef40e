// The shared vocabulary of argument-list keys. A key is the address of one constant wide text:
// lists compare keys by identity, so every user names the constant, never a text literal.
#pragma once

// clang-format off
#define KAV_ARGS_KEYS(KEY) \
    KEY(accessMode) KEY(acceleratorName) KEY(acceptFiles) KEY(activateCallback) KEY(alignment) \
    KEY(applyCallback) KEY(armCallback) KEY(background) KEY(beginEditCallback) KEY(bitmap) \
    KEY(borderWidth) KEY(browseSelectionCallback) KEY(cancelCallback) KEY(TCHARSet) KEY(childId) \
    KEY(className) KEY(classStyle) KEY(clipPrecision) KEY(clsExtra) KEY(column) KEY(cursor) \
    KEY(customFilter) KEY(dataType) KEY(dc) KEY(defaultActionCallback) KEY(dialogUnit) \
    KEY(dialogTitle) KEY(directory) KEY(direction) KEY(disableNoScroll) KEY(disabled) \
    KEY(dragBeginCallback) KEY(dragFinishedCallback) KEY(endEditCallback) KEY(escapement) \
    KEY(exposeCallback) KEY(exStyle) KEY(extendedSel) KEY(extension) KEY(faceName) KEY(fileName) \
    KEY(fileTitle) KEY(filter) KEY(filterIndex) KEY(findString) KEY(flags) KEY(foreground) \
    KEY(frame) KEY(group) KEY(height) KEY(helpCallback) KEY(hook) KEY(horizScrollBar) \
    KEY(horizScrollCallback) KEY(horizScrollMaximum) KEY(horizScrollMinimum) \
    KEY(horizThumbPosition) KEY(icon) KEY(iconFile) KEY(id) KEY(instance) KEY(invert) KEY(italic) \
    KEY(itemCount) KEY(items) KEY(itemsList) KEY(label) KEY(labelString) KEY(labelType) \
    KEY(labelWidth) KEY(lineIncrement) KEY(loader) KEY(logicalFont) KEY(lowerCase) KEY(margin) \
    KEY(maximum) KEY(maxLength) KEY(mdiChild) KEY(mdiClientStyle) KEY(menuCallback) KEY(menuId) \
    KEY(menuList) KEY(menuName) KEY(minimum) KEY(multiColumn) KEY(multiLine) KEY(multipleSel) \
    KEY(noConfiguration) KEY(noHideSel) KEY(noPrefix) KEY(oemConvert) KEY(okCallback) \
    KEY(orientation) KEY(outputPrecision) KEY(pageIncrement) KEY(param) KEY(password) KEY(pattern) \
    KEY(pitchAndFamily) KEY(predefined) KEY(quality) KEY(readOnly) KEY(recomputeSize) \
    KEY(replaceString) KEY(rgbResult) KEY(fileSave) KEY(selChangeCallback) KEY(scrollBar) \
    KEY(shadow) KEY(sortItems) KEY(spacing) KEY(strikeout) KEY(style) KEY(tabStop) \
    KEY(templateName) KEY(thickness) KEY(thumbPosition) KEY(type) KEY(underline) KEY(upperCase) \
    KEY(useTabStops) KEY(vertScrollBar) KEY(vertScrollCallback) KEY(vertScrollMaximum) \
    KEY(vertScrollMinimum) KEY(vertThumbPosition) KEY(value) KEY(visible) KEY(wantKeyboardInput) \
    KEY(weight) KEY(width) KEY(windowIcon) KEY(wndExtra) KEY(wndProc) KEY(x) KEY(y) KEY(focusId) \
    KEY(changeCallback) KEY(errorSpaceCallback) KEY(killFocusCallback) KEY(maxTextCallback) \
    KEY(setFocusCallback) KEY(updateCallback) KEY(closeUpCallback) KEY(dropDownCallback) \
    KEY(editChangeCallback) KEY(editUpdateCallback) KEY(selEndCancelCallback) \
    KEY(selEndOkCallback) KEY(selCancelCallback) KEY(getDispInfoCallback) \
    KEY(beginLabelEditCallback) KEY(endLabelEditCallback) KEY(beginDragCallback) \
    KEY(beginRDragCallback) KEY(itemExpandingCallback) KEY(itemExpandedCallback) \
    KEY(deleteItemCallback) KEY(keyDownCallback) KEY(startPage) KEY(pages) KEY(setActiveCallback) \
    KEY(killActiveCallback) KEY(resetCallback) KEY(hasHelpCallback) KEY(wizBackCallback) \
    KEY(wizNextCallback) KEY(wizFinishCallback) KEY(queryCancelCallback) KEY(itemChangingCallback) \
    KEY(itemChangedCallback) KEY(insertItemCallback) KEY(enableEditCallback) \
    KEY(deleteAllItemsCallback) KEY(columnClickCallback) KEY(setDispInfoCallback) \
    KEY(selChangingCallback) KEY(selChangedCallback) KEY(itemClickCallback) \
    KEY(itemDoubleClickCallback) KEY(dividerDoubleClickCallback) KEY(beginTrackCallback) \
    KEY(endTrackCallback) KEY(trackCallback) KEY(getButtonInfoCallback) KEY(endDragCallback) \
    KEY(beginAdjustCallback) KEY(endAdjustCallback) KEY(queryInsertCallback) \
    KEY(queryDeleteCallback) KEY(toolbarChangeCallback) KEY(custHelpCallback) \
    KEY(needTextCallback) KEY(popupCallback) KEY(showCallback) KEY(enableThumbTrack) \
    KEY(toolBarBitmapID) KEY(defaultToolBar) KEY(defaultStatusBar) KEY(numBitmaps) \
    KEY(correctTextCallback) KEY(dropFilesCallback) KEY(msgFilterCallback) KEY(protecteCallback) \
    KEY(requestResizeCallback) KEY(stopUndoCallback) KEY(clickCallback) KEY(doubleClickCallback) \
    KEY(returnCallback) KEY(rightClickCallback) KEY(rightDoubleClickCallback) \
    KEY(deltaPosCallback) KEY(imageName) KEY(xImageSize) KEY(yImageSize) KEY(keyInCallback) \
    KEY(centering) KEY(useDefaultFont) KEY(gradientBaseColor) KEY(pointSize) KEY(link) KEY(iconId) \
    KEY(iconName) KEY(charSet) KEY(url) KEY(stateRangeChangedCallback) KEY(findItemCallback)
// clang-format on

namespace KAV {
namespace Key {

// With `extern` and no initializer this only declares the array, so all includers refer to the one
// object the source file defines. A key therefore has the same address throughout the program, and
// comparing pointers is enough to match it. The array type is incomplete here: sizeof on a key
// does not compile for an includer, while the name still decays to the `const wchar_t*` that Args
// takes as its ArgKey.
#define KAV_DECLARE_KEY(name) extern const wchar_t name[];
// Turns KEY(width) into `extern const wchar_t width[];`. The source file expands the same list to
// define the arrays and to fill `all`, so a name added to the vocabulary gets its declaration, its
// text and its table slot with no other edit. A name has to be a valid identifier and appear once,
// since a repeat would define the same array twice. Spelling counts, case included: TCHARSet and
// charSet are two separate keys, and a pair stored under one is not found under the other.
KAV_ARGS_KEYS(KAV_DECLARE_KEY)
#undef KAV_DECLARE_KEY

// Every key, in the order of the vocabulary.
extern const wchar_t* const all[];
// Length of `all`, computed beside the table's definition because includers see only an incomplete
// array type. Valid positions run from 0 to count - 1, with accessMode at 0, acceleratorName at 1
// and findItemCallback last. The table has no null at its end, so a loop over it must stop at this
// count. A name inserted in the middle of the vocabulary shifts the positions after it, so a
// position should not be stored as a lasting identity for a key. Both the table and the count are
// constant-initialized and can be read from other files' static initializers.
extern const int count;

} // namespace Key
} // namespace KAV
