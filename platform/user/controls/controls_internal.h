// Window procedures of the standard controls and the links between a combo box and its parts.
#pragma once

#include "windows.h"

namespace plat::ctl {

LRESULT StaticWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ButtonWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ScrollBarWndProc(HWND, UINT, WPARAM, LPARAM);

// A list box owned by a combo box sends its notifications and WM_CTLCOLOR to the combo.
// dropDown: the list is the combo's popup: the mouse tracks the selection and a release on an
// item chooses it (the combo is told with LBN_SELCHANGE then kComboChosen).
void ListBoxSetCombo(HWND list, HWND combo, bool dropDown);
// Notification codes only a combo box hears from its list.
constexpr int kComboChosen = 0x7F01;   // an item was chosen by a release in the drop-down
constexpr int kComboDismiss = 0x7F02;  // a press outside the drop-down: close it unchanged
// Whether an edit control is a combo box's field (it hands some keys to the combo).
bool EditInCombo(HWND edit);

}  // namespace plat::ctl
