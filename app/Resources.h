// Command ids of the viewer's menus and shortcuts.
#pragma once

#define IDM_FILE_OPEN 101
#define IDM_FILE_RELOAD 102
#define IDM_FILE_PROPERTIES 103
#define IDM_FILE_EXIT 110
#define IDM_HELP_VERSION 111
#define IDM_EDIT_COPY 120
#define IDM_EDIT_SELECT_ALL 121
#define IDM_EDIT_FILTER 122
#define IDM_ROW_OPEN 130
#define IDM_ROW_EXTRACT 131
// Show or hide column N of the list: IDM_COLUMN_FIRST + N.
#define IDM_COLUMN_FIRST 200
// The recent archives of the File menu: IDM_RECENT_FIRST + N for the Nth, from 0.
#define IDM_RECENT_FIRST 300
#define IDM_RECENT_SEPARATOR 310
