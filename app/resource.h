// Command numbers of the menu "QuenMenu", its accelerators and the button bar.
#pragma once

#define IDM_NEW 80
#define IDM_CLOSEALL 96
#define IDM_PAGESETUP 97
#define IDM_PRINTERSETUP 98
#define IDM_PRINT 99
#define IDM_ABOUT 100
#define IDM_OPEN 101
#define IDM_CLOSE 102
#define IDM_EXIT 103
#define IDM_HEX 104
#define IDM_STRIP 105
#define IDM_TABS 106
#define IDM_TEXT 107
#define IDM_SPCLCHARS 108
#define IDM_TITLELOCK 109
#define IDM_FONT 110
#define IDM_TITLEUNLOCK 111
#define IDM_COLORS 115
#define IDM_NEXT 140
#define IDM_DELETE 141
#define IDM_SEARCH 142
#define IDM_SAVE 143
#define IDM_SAVEAS 144
#define IDM_FIND 200
#define IDM_HOME 201
#define IDM_END 202
#define IDM_FINDNEXT 203
#define IDM_FINDMORE 204
#define IDM_GOTOLINE 205
// F3's accelerator: Find Next by key. It has no menu item of its own, so the key still works
// while the Find Next item is greyed and then opens Find.
#define IDM_FINDNEXTKEY 206
#define IDM_COPY 220
#define IDM_DESELECT 221
#define IDM_LAUNCH 222
#define IDM_EDIT 223
#define IDM_FILEOPENOPTS 250
#define IDM_FILESEARCHOPTS 251
#define IDM_SAVESETTINGS 252
#define IDM_OPTIONS 253
#define IDM_FILEDEFAULTS 254
#define IDM_FILETYPES 255
#define IDM_HELPINDEX 300
#define IDM_HELPCOMMANDS 301
#define IDM_HELPPROCEDURES 302
#define IDM_HELPUSING 303
#define IDM_NEXTWINDOW 320
#define IDM_UNDO 330
#define IDM_CUT 331
#define IDM_PASTE 332
#define IDM_BUTTONBAR 1000
#define IDM_VSCROLLBAR 1001
#define IDM_FOLLOW 1002
#define IDM_UTF8 1003
#define IDM_WRAP 1004
#define IDM_TILE 4001
#define IDM_CASCADE 4002
#define IDM_ARRANGE 4004

// The About box.
#define IDC_ABOUT_ICON 860
#define IDC_ABOUT_LINE1 222
#define IDC_ABOUT_LINE2 223
#define IDC_ABOUT_LINE3 224
#define IDC_ABOUT_LINE4 225
