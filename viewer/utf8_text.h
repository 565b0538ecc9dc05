// The UTF-8 text mode: text lines decoded from UTF-8 into the characters the view's font draws
// (its code page's byte where it has the character, a replacement glyph where not), so display
// columns count characters; the byte of a line where a display column starts; and the copies
// of a selection, which take the file's own bytes, not the drawn ones.
#pragma once

#include <string>

#include "viewer/utf8_rows.h"
#include "windows.h"

// Whether the view's font draws the OEM code page.
bool ViewFontIsOem();

// The file's bytes of the current view's selection, lines ended as the file ends them; FALSE
// when the file could not be read again or the text is over the selection's limit.
BOOL GatherSelectionBytes(std::string &out, BOOL *tooLarge);
// Copy of the file's bytes (the UTF-8 text mode, wrapped lines): decoded characters as
// CF_TEXT and CF_OEMTEXT (those a code page lacks as '?') and the bytes themselves as
// CF_UTF8TEXT for the host; other text byte for byte; then the selection is removed.
void CopySelectionBytes(HWND view);
// Save As of the file's bytes: the selection's bytes as a block for the Save As hook.
HGLOBAL CollectSelectionBytes(HWND view, DWORD *length);
// UTF-8 (1003): the text mode of the current view decodes UTF-8 or shows bytes as they are.
void ToggleUtf8Mode(HWND frame);
