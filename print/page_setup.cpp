// Page Setup (margins, header and footer with their code boxes) and Printer Setup (the
// printers of WIN.INI's [PrinterPorts], the driver's setup, the Control Panel).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/dialog_color.h"
#include "app/settings.h"
#include "print/print_state.h"

namespace {

// A code box: its id, its edit and the code it stands for.
struct CodeBox {
    int id;
    int edit;
    const char *code;
};
// The ids do not run in the order of the codes: the header's &l, &c and &r boxes are 821, 822 and
// 823, but the footer's are 826, 824 and 825.
const CodeBox kCodeBoxes[] = {{821, 811, "&l"},        {822, 811, "&c"},        {823, 811, "&r"},
                              {812, 811, "Page   &p"}, {813, 811, "&f"},        {814, 811, "&d"},
                              {815, 811, "&t"},        {826, 816, "&l"},        {824, 816, "&c"},
                              {825, 816, "&r"},        {817, 816, "Page   &p"}, {818, 816, "&f"},
                              {819, 816, "&d"},        {820, 816, "&t"}};

// Each flag is true only while one dialog runs on top of the other, and keeps the inner one from
// opening the outer one again.
bool s_pageFromPrinterSetup;  // the two setup dialogs nest at most once
bool s_printerFromPageSetup;

// The size counts characters without the ending null, so one more is allocated and passed; the
// string is then cut at the null actually written.
std::string ItemText(HWND dlg, int id, int size) {
    std::string s((size_t)size + 1, 0);
    GetDlgItemText(dlg, id, s.data(), size + 1);
    s.resize(strlen(s.c_str()));
    return s;
}

// A checked box puts its code in at the caret, replacing any selected text; an unchecked one takes
// out every copy, wherever it stands.
void ToggleCode(HWND dlg, const CodeBox &box) {
    HWND edit = GetDlgItem(dlg, box.edit);
    if (IsDlgButtonChecked(dlg, box.id)) {
        SendMessage(edit, EM_REPLACESEL, 0, (LPARAM)box.code);
        return;
    }
    std::string text = ItemText(dlg, box.edit, 139);
    const std::string code = box.code;
    // The search starts over after each removal, so a code formed by the join goes too: "&&ll"
    // becomes "&l" and then nothing. Each pass shortens the text, so the loop ends.
    for (size_t at; (at = text.find(code)) != std::string::npos;) text.erase(at, code.size());
    SetWindowText(edit, text.c_str());
}

}  // namespace

BOOL PRNPAGEDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    Settings &s = g_settings;
    switch (msg) {
        case WM_INITDIALOG:
            // The limits equal the sizes read back at OK: 9 for a margin, 139 for the header and
            // footer.
            SendDlgItemMessage(dlg, 800, EM_LIMITTEXT, 9, 0);
            SendDlgItemMessage(dlg, 802, EM_LIMITTEXT, 9, 0);
            SendDlgItemMessage(dlg, 803, EM_LIMITTEXT, 9, 0);
            SendDlgItemMessage(dlg, 811, EM_LIMITTEXT, 139, 0);
            SendDlgItemMessage(dlg, 816, EM_LIMITTEXT, 139, 0);
            SetDlgItemText(dlg, 800, s.LeftMargin);
            SetDlgItemText(dlg, 802, s.TopMargin);
            SetDlgItemText(dlg, 803, s.BottomMargin);
            SetDlgItemText(dlg, 811, s.Header);
            SetDlgItemText(dlg, 816, s.Footer);
            for (const CodeBox &b : kCodeBoxes) {
                const char *text = b.edit == 811 ? s.Header : s.Footer;
                // The page box shows as checked for a bare &p, even without the word that
                // ToggleCode inserts before it.
                const char *code = strcmp(b.code, "Page   &p") == 0 ? "&p" : b.code;
                CheckDlgButton(dlg, b.id, strstr(text, code) ? 1 : 0);
            }
            if (s_pageFromPrinterSetup) EnableWindow(GetDlgItem(dlg, 827), FALSE);
            return TRUE;
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND: {
            int id = LOWORD(wParam);
            for (const CodeBox &b : kCodeBoxes)
                if (b.id == id) {
                    ToggleCode(dlg, b);
                    return TRUE;
                }
            if (id == IDOK) {
                // lstrcpyn cuts to the field and ends it with a null. Margins are kept as typed
                // text; PrintWindow converts them and refuses a negative result.
                lstrcpyn(s.Header, ItemText(dlg, 811, 139).c_str(), sizeof s.Header);
                lstrcpyn(s.Footer, ItemText(dlg, 816, 139).c_str(), sizeof s.Footer);
                lstrcpyn(s.LeftMargin, ItemText(dlg, 800, 9).c_str(), sizeof s.LeftMargin);
                lstrcpyn(s.TopMargin, ItemText(dlg, 802, 9).c_str(), sizeof s.TopMargin);
                lstrcpyn(s.BottomMargin, ItemText(dlg, 803, 9).c_str(), sizeof s.BottomMargin);
                s.optionsChanged = TRUE;
                EndDialog(dlg, 1);
                return TRUE;
            }
            if (id == IDCANCEL) {
                EndDialog(dlg, 0);
                return TRUE;
            }
            if (id == 827 && !s_pageFromPrinterSetup) {
                // The flag must be up before DialogBox, since PRNSETDLG reads it at WM_INITDIALOG.
                // It can drop right after, because the call returns only when that dialog has
                // ended.
                s_printerFromPageSetup = true;
                DialogBox(g_app.instance, "PrnSetBox", dlg, (DLGPROC)PRNSETDLG);
                s_printerFromPageSetup = false;
                return TRUE;
            }
            return FALSE;
        }
        case WM_CLOSE: EndDialog(dlg, 0); return TRUE;
    }
    return FALSE;
}

// ---- Printer Setup -----------------------------------------------------------------------

namespace {

// One printer line of the list: its text and its device string.
struct PortLine {
    // For a printer Laser with driver drv on LPT1:, text is "Laser on LPT1:" and device is
    // "Laser,drv,LPT1:"; name and port are the outer parts of device, kept for finding the current
    // printer.
    std::string text, device, name, port;
};
// TakeChoice uses the combo's index directly here, so the combo must keep the order of insertion
// and not sort.
std::vector<PortLine> s_ports;  // the PrinterPortList, one entry per combo line
// Cancel and WM_CLOSE hand this back to SetPrinterDevice, undoing choices already applied. A later
// refill of the list leaves it alone.
std::string s_openedWith;       // the printer current when the dialog opened
std::string s_choice;           // the choice kept for the run

std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

}  // namespace

// The lines of WIN.INI's [PrinterPorts], read as text: name=driver,port,timeout,timeout[,...].
std::vector<std::string> PrinterPortLines(const std::string &winIniText) {
    std::vector<std::string> out;
    size_t at = 0;
    bool in = false;
    while (at < winIniText.size()) {
        size_t eol = winIniText.find('\n', at);
        std::string line =
            Trim(winIniText.substr(at, eol == std::string::npos ? std::string::npos : eol - at));
        at = eol == std::string::npos ? winIniText.size() : eol + 1;
        // The heading is 14 characters long and only that many are compared, ignoring case, so
        // text after the bracket does not matter.
        if (!in) {
            in = lstrcmpi(line.substr(0, 14).c_str(), "[PrinterPorts]") == 0;
            continue;
        }
        if (!line.empty() && line[0] == '[') break;
        // Blank lines inside the section are skipped, while any other line without an equals sign
        // ends the reading.
        if (line.find('=') == std::string::npos) {
            if (line.empty()) continue;
            break;
        }
        std::string name = Trim(line.substr(0, line.find('=')));
        std::string rest = line.substr(line.find('=') + 1);
        std::vector<std::string> f;
        // Even an empty value gives one field, so f[0] exists below.
        for (size_t p = 0;;) {
            size_t c = rest.find(',', p);
            f.push_back(Trim(rest.substr(p, c == std::string::npos ? std::string::npos : c - p)));
            if (c == std::string::npos) break;
            p = c + 1;
        }
        // Ports stand at 1, 4, 7, ... each followed by two timeouts; the last may lack them.
        for (size_t k = 1; k < f.size(); k += 3) {
            if (f[k].empty()) continue;
            // "Laser=drv,LPT1:,15,45,LPT2:,15,45" gives two results, from fields 1 and 4. A first
            // field of at most two characters drops the "on". FillPrinters splits each result at
            // the tab.
            std::string text = f[0].size() <= 2 ? name + " " + f[k] : name + " on " + f[k];
            out.push_back(text + "\t" + name + "," + f[0] + "," + f[k]);
        }
    }
    return out;
}

namespace {

// This runs at opening and again on WM_WININICHANGE, so the combo and s_ports are emptied together
// to keep their indexes equal.
void FillPrinters(HWND dlg) {
    HWND combo = GetDlgItem(dlg, 751);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    s_ports.clear();
    ReadPrinterDevice();
    char windir[PATH_SIZE];
    GetWindowsDirectory(windir, sizeof windir);
    std::string path = windir;
    if (path.empty() || path.back() != '\\') path += '\\';
    path += "win.ini";
    HFILE f = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_NONE);
    // Without the file the list stays empty, and TakeChoice then leaves the printer as it is.
    if (f == HFILE_ERROR) return;
    std::string text;
    char buf[4096];
    // _lread gives 0 at the end and -1, as an unsigned value, on error; either stops the loop, and
    // the text read so far is used.
    for (UINT n; (n = _lread(f, buf, sizeof buf)) > 0 && n != (UINT)-1;) text.append(buf, n);
    _lclose(f);
    for (const std::string &l : PrinterPortLines(text)) {
        PortLine p;
        p.text = l.substr(0, l.find('\t'));
        p.device = l.substr(l.find('\t') + 1);
        p.name = p.device.substr(0, p.device.find(','));
        p.port = p.device.substr(p.device.rfind(',') + 1);
        s_ports.push_back(p);
        SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)p.text.c_str());
    }
    // The current printer's line: its name and port compared exactly.
    int pick = 0;
    // Whole strings are compared, ignoring case, and the first match wins; with no match the first
    // line is selected.
    for (size_t i = 0; i < s_ports.size(); ++i)
        if (lstrcmpi(s_ports[i].name.c_str(), g_printer.name.c_str()) == 0 &&
            lstrcmpi(s_ports[i].port.c_str(), g_printer.port.c_str()) == 0) {
            pick = (int)i;
            break;
        }
    SendMessage(combo, CB_SETCURSEL, (WPARAM)pick, 0);
}

void TakeChoice(HWND dlg) {
    int i = (int)SendDlgItemMessage(dlg, 751, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL is negative when nothing is selected.
    if (i < 0 || i >= (int)s_ports.size()) return;
    SetPrinterDevice(s_ports[(size_t)i].device);  // the block at the line's own index
    s_choice = s_ports[(size_t)i].device;
}

}  // namespace

BOOL PRNSETDLG(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            ReadPrinterDevice();
            // The device is saved after the fresh read and before any choice can change it.
            s_openedWith = g_printer.device;
            FillPrinters(dlg);
            if (s_printerFromPageSetup) EnableWindow(GetDlgItem(dlg, 754), FALSE);
            return TRUE;
        case WM_WININICHANGE: FillPrinters(dlg); return TRUE;
        case WM_CTLCOLOR: return (BOOL)DialogControlColor(dlg, wParam, lParam);
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case 751:
                    // The notification code comes in the high word of lParam, the 16-bit Windows
                    // layout. A new selection takes effect at once, not only at OK.
                    if (HIWORD(lParam) == CBN_SELCHANGE) TakeChoice(dlg);
                    if (HIWORD(lParam) == CBN_DBLCLK) {
                        TakeChoice(dlg);
                        EndDialog(dlg, 1);
                    }
                    return TRUE;
                case IDOK:
                    TakeChoice(dlg);
                    EndDialog(dlg, 1);
                    return TRUE;
                case IDCANCEL:
                    SetPrinterDevice(s_openedWith);
                    EndDialog(dlg, 0);
                    return TRUE;
                case 752:
                    // The highlighted printer is made current first, so that the driver's setup is
                    // asked for that one.
                    TakeChoice(dlg);
                    PrinterSetup(dlg, DM_COPY | DM_PROMPT);
                    return TRUE;
                case 753: WinExec("control.exe", SW_SHOWNORMAL); return TRUE;
                case 754:
                    if (s_printerFromPageSetup) return TRUE;
                    s_pageFromPrinterSetup = true;
                    DialogBox(g_app.instance, "PageBox", dlg, (DLGPROC)PRNPAGEDLG);
                    s_pageFromPrinterSetup = false;
                    return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            SetPrinterDevice(s_openedWith);
            EndDialog(dlg, 0);
            return TRUE;
    }
    return FALSE;
}
