// Registers the standard control classes when the platform starts.
#include "platform/user/controls/controls_internal.h"
#include "platform/user/system_classes.h"

namespace plat {
namespace {

// Registers the control classes from one shared recipe, so they differ just in name, window
// procedure, style bits and cursor, while CS_GLOBALCLASS makes them usable from modules other than
// the one registering them.
void Register(const char *name, WNDPROC proc, UINT style, LPCSTR cursor) {
    WNDCLASS wc{};
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = 8;
    wc.hCursor = LoadCursor(0, cursor);
    wc.hbrBackground = 0;  // each control paints its own background
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

}  // namespace

void RegisterControlClasses() {
    Register("button", ctl::ButtonWndProc, CS_DBLCLKS, IDC_ARROW);
    Register("static", ctl::StaticWndProc, 0, IDC_ARROW);
    Register("edit", ctl::EditWndProc, CS_DBLCLKS, IDC_IBEAM);
    Register("listbox", ctl::ListBoxWndProc, CS_DBLCLKS, IDC_ARROW);
    // Shares the list box procedure. CS_SAVEBITS asks for the screen beneath to be saved, so
    // closing the list need not repaint the windows under it.
    Register("ComboLBox", ctl::ListBoxWndProc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW);
    Register("combobox", ctl::ComboBoxWndProc, CS_DBLCLKS, IDC_ARROW);
    Register("scrollbar", ctl::ScrollBarWndProc, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace plat
