// Menu command and dialog control ids shared by the demonstration program and its resources.
#pragma once

#define IDM_SETTINGS 201
#define IDM_MESSAGE 202
#define IDM_NEWWINDOW 203
#define IDM_GREYED 204
#define IDM_CHECKED 205
#define IDM_EXIT 209
#define IDM_CASCADE 4001
#define IDM_TILE 4002
#define IDM_ARRANGE 4004

#define IDC_NAME 101
#define IDC_BOLD 111
#define IDC_ITALIC 112
#define IDC_SMALL 121
#define IDC_MEDIUM 122
#define IDC_LARGE 123
#define IDC_COLOURS 131
#define IDC_FONT 132
