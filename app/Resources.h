// Command ids of the viewer's menus and shortcuts.
#pragma once

#define IDM_FILE_OPEN 101
#define IDM_FILE_RELOAD 102
#define IDM_FILE_PROPERTIES 103
#define IDM_FILE_EXTRACT 104
#define IDM_FILE_TEST 105
#define IDM_FILE_EXIT 110
#define IDM_HELP_VERSION 111
#define IDM_EDIT_COPY 120
#define IDM_EDIT_SELECT_ALL 121
#define IDM_EDIT_FILTER 122
#define IDM_VIEW_FOLDER_PANE 140
#define IDM_VIEW_UP 141
// F6 and Shift+F6: the focus to the next or previous of the pane, the filter box and the list.
#define IDM_VIEW_NEXT_PANE 142
#define IDM_VIEW_PREVIOUS_PANE 143
#define IDM_ROW_OPEN 130
#define IDM_ROW_EXTRACT 131
#define IDM_ROW_OPEN_ARCHIVE 132
// Show or hide column N of the list: IDM_COLUMN_FIRST + N.
#define IDM_COLUMN_FIRST 200
// The recent archives of the File menu: IDM_RECENT_FIRST + N for the Nth, from 0.
#define IDM_RECENT_FIRST 300
#define IDM_RECENT_SEPARATOR 310

// The dialogs of getting entries out and their controls.
#define IDD_EXTRACT 1000
#define IDD_PROGRESS 1001
#define IDD_PASSWORD 1002
#define IDC_EXTRACT_TARGET 1010
#define IDC_EXTRACT_BROWSE 1011
#define IDC_EXTRACT_SHOW 1012
#define IDC_PROGRESS_TEXT 1020
// The entry being written (or tested), and the speed with the time left.
#define IDC_PROGRESS_NAME 1022
#define IDC_PROGRESS_SPEED 1023
#define IDC_PROGRESS_BAR 1021
#define IDC_PASSWORD_PROMPT 1030
#define IDC_PASSWORD_TEXT 1031
#define IDC_PASSWORD_SHOW 1032
