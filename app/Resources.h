// Command ids of the viewer's menu.
#pragma once

#define IDM_FILE_OPEN 101
#define IDM_FILE_EXIT 110
#define IDM_HELP_VERSION 111
