// The dialog manager's own state and helpers shared by its files: one DialogState per dialog
// window, template expansion into windows, and the modal loop that DialogBox and MessageBox
// share.
#pragma once

#include <memory>
#include <string>

#include "platform/rc/resources.h"
#include "platform/user/beep.h"
#include "platform/user/dialogs/template_dialog.h"
#include "windows.h"

namespace plat::dlg {

struct DialogState {
    HWND hwnd = 0;
    DLGPROC proc = nullptr;
    HWND owner = 0;  // the top-level owner, 0 for none
    bool modal = false;
    bool ended = false;
    int result = 0;
    int defId = 0;   // set by DM_SETDEFID; 0 = take the button styled as the default
    HFONT font = 0;  // the template's font (owned), 0 = the system font
    bool ownsFont = false;
    int baseX = 8, baseY = 16;         // dialog base units of that font
    HWND focus = 0;                    // the control to give the focus back to on activation
    UINT ctlColorType = CTLCOLOR_DLG;  // what the background asks WM_CTLCOLOR for
};

// The state of a dialog window, nullptr for other windows.
DialogState *Find(HWND hwnd);
std::shared_ptr<DialogState> FindShared(HWND hwnd);

// The top-level window of hwnd (itself when it is not a child).
HWND TopLevel(HWND hwnd);
// The direct child of dlg that contains hwnd, 0 when hwnd is not inside dlg.
HWND DialogChild(HWND dlg, HWND hwnd);

// Average character width and height of a font (the dialog base units), 0 = system font.
void BaseUnitsOf(HFONT font, int &x, int &y);

bool IsButtonClass(HWND hwnd);
UINT ButtonType(HWND hwnd);  // the BS_ kind in the style's low bits
bool IsRadio(HWND hwnd);
bool IsPushButton(HWND hwnd);
// Clicks a button from the keyboard as a mouse click would: auto check boxes toggle, auto radio
// buttons check themselves and clear their group, then the dialog gets BN_CLICKED.
void ClickButton(HWND dlg, HWND button);
// Moves the focus to a control as the dialog keys do (an edit's text is selected).
void FocusControl(HWND dlg, HWND ctl);
// The push button Enter presses: the focused push button, else the default one, else 0.
HWND DefaultButton(HWND dlg, int *id);

// Registers the "MessageBox" class (message_box.cpp).
void RegisterMessageBoxClass();

}  // namespace plat::dlg
