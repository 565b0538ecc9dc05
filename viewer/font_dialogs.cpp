// Available Fonts and Set Colors, and the frame's Font and Colors commands: the current view
// gets the new font or colours (saved in its WinData, and as the settings new views take);
// the other kinds get their settings' font or colours.
#include "viewer/font_dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app_state.h"
#include "app/dialog_color.h"
#include "app/settings.h"
#include "viewer/font_lists.h"
#include "viewer/scroll.h"
#include "viewer/view_commands.h"
#include "viewer/view_context.h"
#include "viewer/view_window.h"

// Runs the font and colour commands for four kinds of window and the two dialogs behind them.
// FontCommand tries the common font dialog first and falls back on SIZEDLG; ColorsCommand always
// uses COLORDLG. The commands load g_fontChoice or g_colorChoice before opening a dialog, the
// dialog procedure edits that global, and its EndDialog value tells the command whether to take
// the result. SIZEDLG returns an index into the font list, which must still hold the same entries
// when FontCommand reads it. New fonts and brushes are handed to TrackFont or TrackBrush before
// any setting or view refers to them.
FontChoice g_fontChoice;
ColorChoice g_colorChoice;

namespace {

// The values accepted as kind by FontCommand and ColorsCommand. Any other, such as 4, has no
// settings and ends the command at once.
constexpr int kKindView = 1, kKindEditor = 2, kKindResult = 3, kKindDir = 5;

void Warn(HWND owner, LPCSTR text) { MessageBox(owner, text, nullptr, MB_OK | MB_ICONEXCLAMATION); }

int PixelsPerInch(HWND w) {
    HDC dc = GetDC(w);
    // Without a device context, or with a resolution of 0 or less, 96 stands in, so the height
    // worked out from it is usable.
    int ppi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(w, dc);
    return ppi > 0 ? ppi : 96;
}

// The point size, weight and slant of a font list entry as the screen realises it.
void MeasureEntry(HDC dc, const FontListEntry &e, int *points, BOOL *bold, BOOL *italic) {
    HFONT f = CreateFontIndirect(&e.lf);
    TEXTMETRIC tm{};
    if (f) {
        HGDIOBJ old = SelectObject(dc, f);
        GetTextMetrics(dc, &tm);
        SelectObject(dc, old);
        DeleteObject(f);
    }
    // Points come from the character height without internal leading: a height of 19 with 3 of
    // leading at 96 pixels per inch gives 16 * 72 / 96 = 12. The division drops fractions. If the
    // font could not be created, tm is still zero and the size shows as 0.
    int ppi = GetDeviceCaps(dc, LOGPIXELSY);
    if (ppi <= 0) ppi = 96;
    *points = (tm.tmHeight - tm.tmInternalLeading) * 72 / ppi;
    *bold = tm.tmWeight > 600;
    *italic = tm.tmItalic != 0;
}

// The size edit: 0 when empty; -1 when it holds something that is not a size from 1 to 200.
int EditedSize(HWND dlg) {
    char text[16] = "";
    GetDlgItemText(dlg, IDC_SIZE_EDIT, text, sizeof text);
    char *p = text;
    while (*p == ' ') ++p;
    // Blank counts as empty, which tells the callers that no size was typed.
    if (!*p) return 0;
    char *end = nullptr;
    long v = strtol(p, &end, 10);
    while (*end == ' ') ++end;
    // Spaces around the number are accepted, other trailing text is not: " 12 " gives 12, "12pt"
    // gives -1.
    if (end == p || *end || v < kMinPointSize || v > kMaxPointSize) return -1;
    return (int)v;
}

int SelectedTypeface(HWND dlg) {
    return (int)SendDlgItemMessage(dlg, IDC_SIZE_TYPEFACES, LB_GETCURSEL, 0, 0);
}

void RepaintSample(HWND dlg) {
    // The sample control is hidden but keeps its place, so its rectangle is invalidated in the
    // dialog, whose WM_PAINT draws there.
    HWND sample = GetDlgItem(dlg, IDC_SIZE_SAMPLE);
    RECT r;
    GetWindowRect(sample, &r);
    // The RECT is converted as two adjacent points, left/top and then right/bottom.
    ScreenToClient(dlg, (POINT *)&r.left);
    ScreenToClient(dlg, (POINT *)&r.right);
    InvalidateRect(dlg, &r, TRUE);
}

void PaintSample(HWND dlg) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dlg, &ps);
    // The row in the size list serves directly as the font list index, so FillSizes has to add one
    // row per entry, in the same order.
    int size = (int)SendDlgItemMessage(dlg, IDC_SIZE_LIST, LB_GETCURSEL, 0, 0);
    FontListEntry e;
    if (SelectedTypeface(dlg) >= 0 && size >= 0 && GetFontListEntry(size, &e)) {
        HWND sample = GetDlgItem(dlg, IDC_SIZE_SAMPLE);
        RECT r;
        GetWindowRect(sample, &r);
        ScreenToClient(dlg, (POINT *)&r.left);
        ScreenToClient(dlg, (POINT *)&r.right);
        HFONT f = CreateFontIndirect(&e.lf);
        HGDIOBJ old = SelectObject(dc, f);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        // The literal takes 32 characters; the four codes added below and the NUL bring it to 37
        // of the 48 bytes. Longer sample text needs a larger buffer.
        char text[48] = "Font Sample:\nAIW jgm, 1234 @#$% ";
        size_t n = strlen(text);
        for (int c = 0xC0; c <= 0xC3; ++c) text[n++] = (char)c;
        text[n] = 0;
        DrawText(dc, text, -1, &r, DT_WORDBREAK);
        // The old font goes back into the device context first, since a font must not be deleted
        // while it is selected.
        SelectObject(dc, old);
        if (f) DeleteObject(f);
    }
    EndPaint(dlg, &ps);
}

void SelectTypeface(HWND dlg, int index, int sizeIndex) {
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    // The typeface's fonts are enumerated before FillSizes runs, because FillSizes lists whatever
    // the font list holds at that moment. The sample comes last, as it depends on the new
    // selection.
    EnumTypefaceFonts(dlg, index);
    SetCursor(old);
    FillSizes(dlg, sizeIndex);
    RepaintSample(dlg);
}

// OK: the chosen font list index, or -1 after a message that keeps the dialog open.
int SizeOk(HWND dlg) {
    int typeface = SelectedTypeface(dlg);
    if (typeface < 0) return -1;
    int edited = EditedSize(dlg);
    if (edited < 0) {
        Warn(dlg, "Enter a point size from 1 to 200.");
        SetFocus(GetDlgItem(dlg, IDC_SIZE_EDIT));
        return -1;
    }
    GetTypefaceName(typeface, g_fontChoice.faceName, sizeof g_fontChoice.faceName);
    // A typed size wins over the selected row; the row counts only when the edit is empty.
    if (edited > 0) {
        int count = GenerateSize(0, edited, IsDlgButtonChecked(dlg, IDC_SIZE_BOLD),
                                 IsDlgButtonChecked(dlg, IDC_SIZE_ITALIC));
        if (count <= 0) {
            Warn(dlg, "That size cannot be made.");
            return -1;
        }
        g_fontChoice.points = edited;
        // The count is taken as the list's length with the new size at its end: a count of 5
        // returns index 4.
        return count - 1;
    }
    int size = (int)SendDlgItemMessage(dlg, IDC_SIZE_LIST, LB_GETCURSEL, 0, 0);
    if (size < 0) return -1;
    char text[40] = "";
    SendDlgItemMessage(dlg, IDC_SIZE_LIST, LB_GETTEXT, size, (LPARAM)text);
    // atoi stops at the first character that is not a digit, so "12 Bold " yields 12. This relies
    // on SizeEntryText putting the number first.
    g_fontChoice.points = atoi(text);
    return size;
}

// ---- Set Colors ----------------------------------------------------------------------------

struct ColorState {
    // The three scroll bars serve both colours in turn. level holds red, green and blue of the one
    // being edited, chosen by editingBack; the other rests in g_colorChoice.
    BOOL editingBack;
    int level[3];
};
ColorState s_color;
const int kLevelIds[3] = {IDC_COLOR_RED, IDC_COLOR_GREEN, IDC_COLOR_BLUE};

void ShowLevels(HWND dlg, COLORREF c) {
    s_color.level[0] = GetRValue(c);
    s_color.level[1] = GetGValue(c);
    s_color.level[2] = GetBValue(c);
    for (int i = 0; i < 3; ++i)
        SetScrollPos(GetDlgItem(dlg, kLevelIds[i]), SB_CTL, s_color.level[i], TRUE);
}

// Returns a reference so that callers can store through it. It follows editingBack, so a store
// meant for the old colour must come before the flag changes.
COLORREF &Edited() { return s_color.editingBack ? g_colorChoice.back : g_colorChoice.text; }

void RepaintColorSample(HWND dlg) {
    HWND sample = GetDlgItem(dlg, IDC_COLOR_SAMPLE);
    RECT r;
    GetWindowRect(sample, &r);
    ScreenToClient(dlg, (POINT *)&r.left);
    ScreenToClient(dlg, (POINT *)&r.right);
    InvalidateRect(dlg, &r, TRUE);
}

void PaintColorSample(HWND dlg) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dlg, &ps);
    RECT r;
    GetWindowRect(GetDlgItem(dlg, IDC_COLOR_SAMPLE), &r);
    ScreenToClient(dlg, (POINT *)&r.left);
    ScreenToClient(dlg, (POINT *)&r.right);
    // The rectangle is filled with the chosen background, and the text is drawn with the same
    // background colour so that its cells blend in.
    HBRUSH b = CreateSolidBrush(g_colorChoice.back);
    FillRect(dc, &r, b);
    DeleteObject(b);
    SetTextColor(dc, g_colorChoice.text);
    SetBkColor(dc, g_colorChoice.back);
    TextOut(dc, r.left, r.top, "The selected color", 18);
    EndPaint(dlg, &ps);
}

void ScrollLevel(HWND dlg, HWND bar, WPARAM code, int thumb) {
    int i = 0;
    while (i < 3 && GetDlgItem(dlg, kLevelIds[i]) != bar) ++i;
    // Scroll messages from a window other than the three bars are ignored.
    if (i == 3) return;
    long v = s_color.level[i];
    switch (code) {
        case SB_LINEUP: v -= 1; break;
        case SB_LINEDOWN: v += 1; break;
        case SB_PAGEUP: v -= 8; break;
        case SB_PAGEDOWN: v += 8; break;
        case SB_TOP: v = 0; break;
        case SB_BOTTOM: v = 255; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: v = thumb; break;
        // The end of a scroll changes no level; it only sets the bar to the level already stored.
        case SB_ENDSCROLL: SetScrollPos(bar, SB_CTL, s_color.level[i], TRUE); return;
        default: return;
    }
    // Steps may run past either end and are pulled back here: 250 plus a page of 8 is 258 and
    // becomes 255.
    s_color.level[i] = ClampLevel(v);
    // While the thumb is being dragged the bar is left to the user; the final SB_THUMBPOSITION
    // sets it.
    if (code != SB_THUMBTRACK) SetScrollPos(bar, SB_CTL, s_color.level[i], TRUE);
    Edited() = RGB(s_color.level[0], s_color.level[1], s_color.level[2]);
    RepaintColorSample(dlg);
}

// ---- The commands --------------------------------------------------------------------------

FontSetting *KindFont(int kind) {
    switch (kind) {
        case kKindView: return &g_settings.Font;
        case kKindEditor: return &g_settings.EditFont;
        case kKindResult: return &g_settings.SearchFont;
        case kKindDir: return &g_settings.DirFont;
    }
    return nullptr;
}

// Pointers into g_settings, so ColorsCommand can write the new colours through them. A null text
// pointer marks an unknown kind.
struct KindColors {
    COLORREF *text;
    COLORREF *back;
};
KindColors ColorsOf(int kind) {
    switch (kind) {
        case kKindView: return {&g_settings.TextColor, &g_settings.BackgndColor};
        case kKindEditor: return {&g_settings.EditTextColor, &g_settings.EditBackgndColor};
        case kKindResult: return {&g_settings.SrchTextColor, &g_settings.SrchBackgndColor};
        case kKindDir: return {&g_settings.DirTextColor, &g_settings.DirBackgndColor};
    }
    return {nullptr, nullptr};
}

HWND LiveView(int kind) {
    // Returns 0 for the other kinds too, so the commands test for a view first and go on without
    // one only when the kind is not a view.
    if (kind != kKindView) return 0;
    HWND v = g_view.current;
    return v && IsWindow(v) && g_view.fileLoaded ? v : 0;
}

// The common font dialog, when the program found one: 1 chosen, 0 cancelled, -1 failed.
int CommonFontDialog(HWND frame, FontSetting *setting, LOGFONT *lf) {
    // Failure rather than cancel, so that FontCommand opens the program's own font dialog instead.
    if (!g_app.pChooseFont) return -1;
    memset(lf, 0, sizeof *lf);
    lstrcpyn(lf->lfFaceName, setting->faceName, sizeof lf->lfFaceName);
    // A negative height asks for the character height without internal leading: 12 points at 96
    // pixels per inch become -16.
    lf->lfHeight = (INT16)-MulDiv(setting->pointSize, PixelsPerInch(frame), 72);
    CHOOSEFONT cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = frame;
    cf.lpLogFont = lf;
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    if (g_app.pChooseFont(&cf)) {
        // The dialog reports tenths of a point, so 120 is stored as 12.
        setting->pointSize = cf.iPointSize / 10;
        return 1;
    }
    // The dialog returns FALSE both for Cancel and for an error; an extended error of 0 means the
    // user cancelled.
    DWORD err = g_app.pCommDlgExtendedError ? g_app.pCommDlgExtendedError() : 0;
    return err ? -1 : 0;
}

}  // namespace

int ClampLevel(long level) { return level < 0 ? 0 : level > 255 ? 255 : (int)level; }

void SizeEntryText(int points, BOOL bold, BOOL italic, LPSTR out, int size) {
    // Gives "12 Bold Italic" or, for a plain font, "12 " with its trailing space. The number stays
    // in front because SizeOk reads it back from the row.
    snprintf(out, size, "%d %s%s", points, bold ? "Bold " : "", italic ? "Italic" : "");
}

void FillSizes(HWND dlg, int selectIndex) {
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    HWND list = GetDlgItem(dlg, IDC_SIZE_LIST);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    HDC dc = GetDC(dlg);
    for (int i = 0; i < FontListCount(); ++i) {
        FontListEntry e;
        if (!GetFontListEntry(i, &e)) break;
        int points;
        BOOL bold, italic;
        MeasureEntry(dc, e, &points, &bold, &italic);
        char text[40];
        SizeEntryText(points, bold, italic, text, sizeof text);
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)text);
    }
    ReleaseDC(dlg, dc);
    // With the edit emptied, OK goes by the selected row instead of an earlier typed size.
    SetDlgItemText(dlg, IDC_SIZE_EDIT, "");
    SendMessage(list, LB_SETCURSEL, selectIndex, 0);
    SetCursor(old);
}

BOOL SIZEDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            // The hook is set only while the dialog exists; WM_DESTROY clears it again.
            g_fillSizesHook = FillSizes;
            // The sample is drawn by the dialog into the control's place.
            ShowWindow(GetDlgItem(dlg, IDC_SIZE_SAMPLE), SW_HIDE);
            int count = EnumTypefaces(dlg);
            // An empty list alone is not an error here; the dialog gives up only when there is no
            // room for typefaces either.
            if (count <= 0 && TypefaceRoom() <= 0) {
                Warn(dlg, "Could not allocate font list memory");
                EndDialog(dlg, -1);
                return TRUE;
            }
            HWND faces = GetDlgItem(dlg, IDC_SIZE_TYPEFACES);
            for (int i = 0; i < count; ++i) {
                char name[TYPEFACE_ENTRY_BYTES];
                if (GetTypefaceName(i, name, sizeof name))
                    SendMessage(faces, LB_ADDSTRING, 0, (LPARAM)name);
            }
            int face = FindTypeface(g_fontChoice.faceName);
            int size = g_fontChoice.sizeIndex;
            // A saved size index belongs to its own typeface's list, so when that typeface is not
            // found both fall back to the first entry.
            if (face < 0) {
                face = 0;
                size = 0;
            }
            SendMessage(faces, LB_SETCURSEL, face, 0);
            SelectTypeface(dlg, face, size);
            return TRUE;
        }
        case WM_PAINT: PaintSample(dlg); return TRUE;
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_DESTROY: g_fillSizesHook = nullptr; break;
        case WM_COMMAND: {
            // The notification code is taken from the high word of lParam, the 16-bit message
            // layout, and not from wParam.
            int code = HIWORD(lParam);
            switch (LOWORD(wParam)) {
                case IDC_SIZE_TYPEFACES:
                    if (code == LBN_SELCHANGE) SelectTypeface(dlg, SelectedTypeface(dlg), 0);
                    // A double click on a typeface falls through the size list's case into OK; any
                    // other notification stops here.
                    if (code != LBN_DBLCLK) return TRUE;
                    [[fallthrough]];
                case IDC_SIZE_LIST:
                    if (code == LBN_SELCHANGE) {
                        // Picking a row empties the edit, otherwise a size typed before would
                        // still win in SizeOk.
                        SetDlgItemText(dlg, IDC_SIZE_EDIT, "");
                        RepaintSample(dlg);
                    }
                    if (code != LBN_DBLCLK) return TRUE;
                    [[fallthrough]];
                case IDOK: {
                    // A negative result means that nothing usable was chosen, and the dialog stays
                    // open.
                    int r = SizeOk(dlg);
                    if (r >= 0) {
                        g_settings.optionsChanged = TRUE;
                        EndDialog(dlg, r);
                    }
                    return TRUE;
                }
                case IDC_SIZE_GENERATE: {
                    int edited = EditedSize(dlg);
                    // An empty edit gives 0 and does nothing here; only an unusable entry brings
                    // the message.
                    if (edited < 0) {
                        Warn(dlg, "Enter a point size from 1 to 200.");
                    } else if (edited > 0) {
                        GenerateSize(dlg, edited, IsDlgButtonChecked(dlg, IDC_SIZE_BOLD),
                                     IsDlgButtonChecked(dlg, IDC_SIZE_ITALIC));
                        RepaintSample(dlg);
                    }
                    return TRUE;
                }
                case IDCANCEL: EndDialog(dlg, -1); return TRUE;
            }
            break;
        }
    }
    return FALSE;
}

BOOL COLORDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            ShowWindow(GetDlgItem(dlg, IDC_COLOR_SAMPLE), SW_HIDE);
            for (int id : kLevelIds) SetScrollRange(GetDlgItem(dlg, id), SB_CTL, 0, 255, FALSE);
            // The flag is set before the levels are shown, so the dialog opens on the text colour
            // with bars and radio button agreeing.
            s_color.editingBack = FALSE;
            CheckRadioButton(dlg, IDC_COLOR_TEXT, IDC_COLOR_BACK, IDC_COLOR_TEXT);
            ShowLevels(dlg, g_colorChoice.text);
            return TRUE;
        case WM_PAINT: PaintColorSample(dlg); return TRUE;
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_HSCROLL:
            // The low word of lParam is the thumb position and the high word the bar's handle;
            // wParam holds the scroll code.
            ScrollLevel(dlg, (HWND)HIWORD(lParam), wParam, (short)LOWORD(lParam));
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDC_COLOR_TEXT:
                case IDC_COLOR_BACK: {
                    BOOL back = LOWORD(wParam) == IDC_COLOR_BACK;
                    CheckRadioButton(dlg, IDC_COLOR_TEXT, IDC_COLOR_BACK, LOWORD(wParam));
                    // A click on the button already chosen changes nothing.
                    if (back == s_color.editingBack) return TRUE;
                    // The order matters: the levels are stored in the old colour, then the flag
                    // switches, then the bars load the other colour. Switching first would
                    // overwrite the new colour with the old one's levels.
                    Edited() = RGB(s_color.level[0], s_color.level[1], s_color.level[2]);
                    s_color.editingBack = back;
                    ShowLevels(dlg, Edited());
                    RepaintColorSample(dlg);
                    return TRUE;
                }
                case IDOK:
                    Edited() = RGB(s_color.level[0], s_color.level[1], s_color.level[2]);
                    EndDialog(dlg, 1);
                    return TRUE;
                // Edits already stored in g_colorChoice are not undone; ColorsCommand drops them
                // because the result is not 1.
                case IDCANCEL: EndDialog(dlg, 0); return TRUE;
            }
            break;
    }
    return FALSE;
}

void FontCommand(HWND frame, int kind, HWND document, HWND inner) {
    FontSetting *setting = KindFont(kind);
    if (!setting) return;
    HWND view = LiveView(kind);
    // The view kind needs a loaded view; the other kinds go on without a live window and change
    // just their settings.
    if (kind == kKindView && !view) return;
    HWND owner = frame ? frame : g_app.frame;
    HFONT font = 0;
    LOGFONT lf;
    int common = CommonFontDialog(owner, setting, &lf);
    // Only Cancel ends the command here. A result of -1 goes on to SIZEBOX below.
    if (common == 0) return;
    // The new face name, size index and handle gather in this copy and reach the setting only once
    // the font is made and tracked.
    FontSetting chosen = *setting;
    if (common == 1) {
        font = CreateFontIndirect(&lf);
        lstrcpyn(chosen.faceName, lf.lfFaceName, sizeof chosen.faceName);
        chosen.pointSize = setting->pointSize;
        g_settings.optionsChanged = TRUE;
    } else {
        lstrcpyn(g_fontChoice.faceName, setting->faceName, sizeof g_fontChoice.faceName);
        g_fontChoice.sizeIndex = setting->sizeIndex;
        g_fontChoice.points = setting->pointSize;
        int index = DialogBox(g_app.instance, "SIZEBOX", owner, (DLGPROC)SIZEDLG);
        FontListEntry e;
        // A negative index is Cancel or a dialog that failed. Otherwise the entry is fetched from
        // the font list that the dialog left behind.
        if (index < 0 || !GetFontListEntry(index, &e)) return;
        font = CreateFontIndirect(&e.lf);
        lstrcpyn(chosen.faceName, g_fontChoice.faceName, sizeof chosen.faceName);
        chosen.pointSize = g_fontChoice.points;
        chosen.sizeIndex = index;
    }
    // A font that could not be tracked is deleted here, before anything refers to it, and the
    // command ends with the old handle still in the setting.
    if (!font || !TrackFont(font)) {
        if (font) DeleteObject(font);
        ShowOutOfMemory();
        return;
    }
    chosen.handle = font;
    *setting = chosen;
    if (view) {
        // The font goes into both g_view and the window's own WinData so that the two agree. The
        // layout is redone before the repaint because the new font can have other measures.
        g_view.look.font = font;
        if (WinData *wd = ViewWinData(view)) wd->look.font = font;
        LayoutView(view);
        RefreshView(view);
    } else if (inner && IsWindow(inner)) {
        // The TRUE in lParam asks the window to redraw itself with the new font, so no
        // InvalidateRect follows.
        SendMessage(inner, WM_SETFONT, (WPARAM)font, MAKELPARAM(TRUE, 0));
    } else if (document && IsWindow(document)) {
        InvalidateRect(document, nullptr, TRUE);
    }
}

void ColorsCommand(HWND frame, int kind, HWND document, HWND inner) {
    KindColors colors = ColorsOf(kind);
    if (!colors.text) return;
    HWND view = LiveView(kind);
    if (kind == kKindView && !view) return;
    // A view's own look can differ from the settings, so the dialog starts from the look when
    // there is a view.
    g_colorChoice.text = view ? g_view.look.textColor : *colors.text;
    g_colorChoice.back = view ? g_view.look.backColor : *colors.back;
    // Kept to tell later whether the background changed, and to fall back on if no brush can be
    // made.
    COLORREF oldBack = g_colorChoice.back;
    int r = DialogBox(g_app.instance, "COLORBOX", frame ? frame : g_app.frame, (DLGPROC)COLORDLG);
    if (r != 1) return;
    g_settings.optionsChanged = TRUE;
    ClearFoundMatch();
    *colors.text = g_colorChoice.text;
    if (kind == kKindView) g_settings.DefaultTextColor = g_colorChoice.text;
    HBRUSH brush = 0;
    COLORREF back = oldBack;
    // A new brush is made only for a changed background; a brush of 0 tells the code below to
    // leave backgrounds alone.
    if (g_colorChoice.back != oldBack) {
        HDC dc = GetDC(0);
        // The nearest colour the screen can show is used for both the brush and the stored colour,
        // so the painted area and the background behind the text match.
        back = dc ? GetNearestColor(dc, g_colorChoice.back) : g_colorChoice.back;
        if (dc) ReleaseDC(0, dc);
        brush = CreateSolidBrush(back);
        if (!brush || !TrackBrush(brush)) {
            if (brush) DeleteObject(brush);
            ShowOutOfMemory();
            brush = 0;
            // Without a brush the old background stays, but the new text colour is still applied
            // below.
            back = oldBack;
        } else {
            *colors.back = back;
        }
    }
    if (view) {
        g_view.look.textColor = g_colorChoice.text;
        if (brush) {
            g_view.look.backColor = back;
            g_view.look.backBrush = brush;
            g_app.viewBackColor = back;
            g_app.viewBackBrush = brush;
            // The class word is shared by all windows of the view's class, so the brush erases
            // their backgrounds too, not just this view's.
            SetClassWord(view, GCW_HBRBACKGROUND, brush);
        }
        // The whole look is copied after its fields are set, so that the window's record matches
        // g_view before the refresh.
        if (WinData *wd = ViewWinData(view)) wd->look = g_view.look;
        RefreshView(view);
    } else {
        if (brush && kind == kKindEditor) {
            g_app.editBackColor = back;
            g_app.editBackBrush = brush;
        } else if (brush && kind == kKindResult) {
            g_app.srchBackColor = back;
            g_app.srchBackBrush = brush;
        }
        // The inner window is repainted when it exists, otherwise the document window, and neither
        // when both are gone.
        HWND target = inner && IsWindow(inner) ? inner : document;
        if (target && IsWindow(target)) InvalidateRect(target, nullptr, TRUE);
    }
}
