// The one table of the QUEN.INI keys: for each key its section, the Settings field that holds
// it, its default, how its value is read and written, and the save group whose writer writes
// it. ReadSettings, ReadFontSettings and the group writers only walk this table.
#pragma once

#include <cstddef>

#include "app/settings.h"

// How a key's value is read and written.
enum SettingFormat {
    FORMAT_NUMBER,         // signed integer cut to [low, high]; not a number gives the default
    FORMAT_FLAG,           // integer, any non-zero value is on
    FORMAT_BUTTON_BAR,     // a flag, off without a mouse; written as the bar's state at the time
    FORMAT_TEXT,           // text, cut to the field's room
    FORMAT_COLOR,          // "r g b"; a malformed value keeps the default
    FORMAT_PREVIOUS_FILE,  // "Close" or "Min" (any case); anything else is neither
    FORMAT_NEXT_FILE,      // "Max" or "Tile" (any case); anything else is cascade
    FORMAT_SEARCH_DISKS,   // drive letters; a value beginning with "-" names none
    FORMAT_FONT,           // font value, resolved once the frame exists
    FORMAT_VIEW_FONT,  // the same, resolved last; written "face,index" when chosen by size entry
    FORMAT_WINDOW,     // text; written from the frame's rectangle "top left bottom right"
    FORMAT_MASK,       // text held in the mask block; the field is its MaskOffset entry
    FORMAT_COUNT,      // unsigned integer cut to [low, high]; negative gives the default
};

// BlockPointers' own group: written on every confirmed save, whichever boxes are checked.
#define SAVE_MEMORY 0x80

struct SettingKey {
    LPCSTR section;
    LPCSTR key;
    size_t field;  // offset of the Settings member
    size_t size;   // its size in bytes (a text field's room, with its zero)
    LPCSTR def;    // the default, as it would be written in the file
    SettingFormat format;
    UINT group;      // SAVE_* bit of the writer that writes the key
    long low, high;  // the range of FORMAT_NUMBER and FORMAT_COUNT
};

// The keys in their written order, grouped by save group in the order the groups are saved.
extern const SettingKey kSettingKeys[];
extern const int kSettingKeyCount;

// Reads every key except the fonts into s.
void ReadSettingKeys(Settings &s);
// Resolves the font keys in table order, the view font last, each falling back on the one
// resolved before it. FALSE when a font cannot be had at all.
BOOL ReadFontKeys(Settings &s, HWND frame);
// Writes the keys of one save group in table order; frame gives the Window value.
void WriteSettingGroup(const Settings &s, UINT group, HWND frame);
