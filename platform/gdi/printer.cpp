// Printer DCs: the "PDF" (and "CUPS") drivers draw into a cairo PDF surface at 300 device
// units per inch, one file per job in the folder the port names (the port "QUEN Print" is
// ~/QUEN Print; an absolute host folder is used as it is). Files are created new, never
// overwritten. The printer escapes run the job; the finisher hook may pass the PDF on.
#include <cairo-pdf.h>
#include <errno.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/print_hooks.h"

namespace plat {
namespace {
// The hook sits in a function-local static, so it is constructed on first use and a setter called
// during another file's static initialisation still finds a valid object.
PrintJobFinisher &Finisher() {
    static PrintJobFinisher f;
    return f;
}
}  // namespace
// Replaces the previous finisher. An empty function takes the hook out, since ENDDOC tests it
// before the call.
void SetPrintJobFinisher(PrintJobFinisher finisher) { Finisher() = std::move(finisher); }
namespace {
PrinterDefaults &Defaults() {
    static PrinterDefaults d;
    return d;
}
PrintSpoolFolder &Spool() {
    static PrintSpoolFolder f;
    return f;
}
}  // namespace
void SetPrinterDefaults(PrinterDefaults defaults) { Defaults() = std::move(defaults); }
void SetPrintSpoolFolder(PrintSpoolFolder folder) { Spool() = std::move(folder); }
}  // namespace plat

namespace plat::gdi {

// PDF sizes are in points, 72 to the inch, so a device length becomes points by * 72 / 300: a
// sheet 2550 units wide is 612 points.
constexpr int kDpi = 300;

namespace {

// Paper in device units, portrait.
void PaperSize(int paper, int &w, int &h) {
    if (paper == DMPAPER_A4) {
        w = 2480;  // 210 mm
        h = 3508;  // 297 mm
    } else {
        w = 2550;  // 8.5 in
        h = 3300;  // 11 in
    }
}

// The whole sheet, with the unprintable margin included. Letter landscape gives 3300 x 2550.
void PageSize(const PrintJob &j, int &w, int &h) {
    PaperSize(j.paper, w, h);
    if (j.orientation == DMORIENT_LANDSCAPE) std::swap(w, h);
}

// Printers cannot print up to the sheet's edge: a quarter inch on every side. The DC's origin
// is the printable area's corner and HORZRES / VERTRES its size, as printers report them.
constexpr int kUnprintable = kDpi / 4;
// The sheet less 75 units on each side, so portrait Letter leaves 2400 x 3150. Drawing
// coordinates, the visible region and HORZRES / VERTRES use this size, while the PDF page uses
// PageSize.
void PrintableSize(const PrintJob &j, int &w, int &h) {
    PageSize(j, w, h);
    w -= 2 * kUnprintable;
    h -= 2 * kUnprintable;
}

// An empty HOME counts as unset, otherwise the folder would land directly under the root.
std::string HomeDir() {
    const char *h = std::getenv("HOME");
    return h && *h ? h : "/tmp";
}

// The host folder a port names.
std::string PortFolder(const std::string &port) {
    // Trailing colons and spaces are dropped first, so "LPT1:" is compared as "LPT1" and goes to
    // the default folder.
    std::string p = port;
    while (!p.empty() && (p.back() == ':' || p.back() == ' ')) p.pop_back();
    if (!p.empty() && p[0] == '/') return p;
    if (p.empty() || !strcasecmp(p.c_str(), "QUEN Print") || !strcasecmp(p.c_str(), "PDF") ||
        !strcasecmp(p.c_str(), "FILE") || !strncasecmp(p.c_str(), "LPT", 3) ||
        !strncasecmp(p.c_str(), "COM", 3))
        return HomeDir() + "/QUEN Print";
    // Any other name is a folder of that name in the home folder; path separators and parent
    // references in it are not followed.
    std::string safe;
    // With every separator replaced the result is a single path component: "../x" becomes ".._x".
    // Only a bare "." or ".." could still step out of place, and the next line replaces those.
    for (char c : p) safe += (c == '/' || c == '\\') ? '_' : c;
    if (safe == "." || safe == "..") safe = "QUEN Print";
    return HomeDir() + "/" + safe;
}

// Creates each missing level from the left: "/a/b" tries "/a", then "/a/b". The empty piece before
// a leading slash is skipped, and a level that already exists is no error.
bool MakeDirs(const std::string &path) {
    std::string cur;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        cur = path.substr(0, j);
        if (!cur.empty() && mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
        i = j + 1;
    }
    // EEXIST is also what mkdir gives for a plain file of that name, so the final stat confirms
    // that the path is a folder.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Turns the document title into a file name: "Report: Q1/Q2" becomes "Report_ Q1_Q2". Leading dots
// go so that the published file is not hidden, and a title with nothing left becomes "Print job".
std::string SafeFileName(const std::string &job) {
    std::string s;
    // The char must be unsigned: where plain char is signed, bytes above 127 would be negative,
    // pass the c < 32 test and turn accented letters into underscores.
    for (unsigned char c : job) {
        if (c < 32 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
            c == '<' || c == '>' || c == '|')
            s += '_';
        else
            s += char(c);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '.')) s.pop_back();
    while (!s.empty() && (s[0] == ' ' || s[0] == '.')) s.erase(0, 1);
    // The limit is in bytes and leaves room for the ".part-" suffix or " (n).pdf" within the usual
    // 255-byte limit on file names.
    if (s.size() > 120) s.resize(120);
    return s.empty() ? "Print job" : s;
}

// cairo hands over the PDF bytes here as it produces them. A short write puts the surface into an
// error state that cairo keeps, which is how NEWFRAME and ENDDOC learn of a full disk.
cairo_status_t WriteStream(void *closure, const unsigned char *data, unsigned int length) {
    FILE *f = static_cast<FILE *>(closure);
    return std::fwrite(data, 1, length, f) == length ? CAIRO_STATUS_SUCCESS
                                                     : CAIRO_STATUS_WRITE_ERROR;
}

// Finishing the surface writes the rest of the PDF through WriteStream, so the job's FILE must
// still be open here; callers close it afterwards. The pointers are nulled, so a second call does
// nothing.
void CloseSurface(DC *dc) {
    if (dc->cr) {
        cairo_destroy(dc->cr);
        dc->cr = nullptr;
    }
    if (dc->surface) {
        cairo_surface_finish(dc->surface);
        cairo_surface_destroy(dc->surface);
        dc->surface = nullptr;
    }
}

// Prepares a fresh page and must run before anything is drawn on it, because cairo applies a new
// page size only to a page that is still empty. StartDoc calls it for the first page and NEWFRAME
// for each later one.
void SetupPage(DC *dc) {
    int w, h;
    PageSize(*dc->job, w, h);
    cairo_pdf_surface_set_size(dc->surface, w * 72.0 / kDpi, h * 72.0 / kDpi);
    // The matrix carries over from the previous page, so it is reset before scaling. Then device
    // point (0, 0) lies 75 units, or 18 points, in from the sheet's left and top edges.
    cairo_identity_matrix(dc->cr);
    cairo_scale(dc->cr, 72.0 / kDpi, 72.0 / kDpi);
    cairo_translate(dc->cr, kUnprintable, kUnprintable);
    PrintableSize(*dc->job, w, h);
    dc->visible = {{0, 0, w, h}};
    InvalidateClip(dc);
}

// Opens the temporary file, builds the PDF surface on it and readies page one. The started flag is
// set only at the end, and each failure after the file is created removes it again.
int StartDoc(DC *dc, const std::string &name) {
    PrintJob &j = *dc->job;
    if (j.started) return SP_ERROR;
    // The spool hook is asked first; without a hook, or when it answers with an empty string, the
    // port decides the folder.
    std::string folder = plat::Spool() ? plat::Spool()(j.driver, j.port) : std::string();
    if (folder.empty()) folder = PortFolder(j.port);
    if (!MakeDirs(folder)) return SP_ERROR;
    std::string base = SafeFileName(name);
    // The job is written under a hidden name and takes its own at ENDDOC, so a job cut short
    // never leaves a PDF that looks finished.
    std::string temp = folder + "/." + base + ".part-XXXXXX";
    // mkostemp replaces the X characters in place, so it needs a writable, zero-terminated buffer,
    // and the real name is read back from it.
    std::vector<char> tname(temp.begin(), temp.end());
    tname.push_back(0);
    int fd = mkostemp(tname.data(), O_CLOEXEC);
    if (fd < 0) return SP_ERROR;
    // mkostemp creates the file readable by its owner only; the published PDF gets ordinary file
    // permissions.
    fchmod(fd, 0644);
    j.path = tname.data();
    j.finalBase = folder + "/" + base;
    j.file = fdopen(fd, "wb");
    if (!j.file) {
        // The descriptor belongs to the FILE only once fdopen succeeds, so here it is closed by
        // hand.
        close(fd);
        unlink(j.path.c_str());
        return SP_ERROR;
    }
    int w, h;
    PageSize(j, w, h);
    dc->surface =
        cairo_pdf_surface_create_for_stream(WriteStream, j.file, w * 72.0 / kDpi, h * 72.0 / kDpi);
    dc->cr = cairo_create(dc->surface);
    if (cairo_status(dc->cr) != CAIRO_STATUS_SUCCESS) {
        CloseSurface(dc);
        std::fclose(j.file);
        j.file = nullptr;
        unlink(j.path.c_str());
        return SP_ERROR;
    }
    cairo_pdf_surface_set_metadata(dc->surface, CAIRO_PDF_METADATA_TITLE, name.c_str());
    SetupPage(dc);
    j.started = true;
    j.aborted = false;
    j.pages = 0;
    return 1;
}

// Gives the finished hidden file the first free name of base, base (2), ...; never over an
// existing file. The new name, or empty (the hidden file removed) when none could be taken.
std::string PublishJob(const std::string &temp, const std::string &base) {
    for (int n = 1; n < 10000; ++n) {
        std::string p = base + (n > 1 ? " (" + std::to_string(n) + ")" : "") + ".pdf";
        // link fails with EEXIST when the name is taken, so testing and claiming the name are one
        // step. If "Report.pdf" exists, the next try is "Report (2).pdf".
        if (link(temp.c_str(), p.c_str()) == 0) {
            unlink(temp.c_str());
            return p;
        }
        if (errno == EEXIST) continue;
        // A folder without hard links: a rename onto a name checked free.
        struct stat st;
        // rename would replace an existing file, hence the check. lstat does not follow links, so
        // even a dangling symbolic link counts as taken.
        if (lstat(p.c_str(), &st) == 0) continue;
        if (rename(temp.c_str(), p.c_str()) == 0) return p;
        break;
    }
    unlink(temp.c_str());
    return "";
}

// Asks the application whether to go on; without an abort procedure the answer is yes. A refusal
// is remembered in j.aborted, so the procedure is not asked again and later drawing is refused
// until StartDoc or ABORTDOC clears the flag.
bool CallAbort(DC *dc, HDC hdc) {
    PrintJob &j = *dc->job;
    if (j.aborted) return false;
    if (j.abortProc && !j.abortProc(hdc, 0)) j.aborted = true;
    return !j.aborted;
}

// Drops a job without publishing it. The surface goes first because it still writes to the file,
// then the file is closed and unlinked. j.aborted is left as it is.
void DiscardJob(DC *dc) {
    PrintJob &j = *dc->job;
    CloseSurface(dc);
    if (j.file) {
        std::fclose(j.file);
        j.file = nullptr;
    }
    if (!j.path.empty()) unlink(j.path.c_str());
    j.path.clear();
    j.started = false;
}

HDC HandleOf(DC *dc) { return dc->self; }

}  // namespace

HDC CreatePrinterDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void *devMode, bool info) {
    std::string drv = driver ? driver : "";
    // Accepts the driver name with or without its extension, in any case: "pdf.drv" becomes "pdf".
    // Any driver other than these two gives 0.
    if (!drv.empty() && drv.size() > 4 && !strcasecmp(drv.c_str() + drv.size() - 4, ".DRV"))
        drv.resize(drv.size() - 4);
    if (strcasecmp(drv.c_str(), "PDF") != 0 && strcasecmp(drv.c_str(), "CUPS") != 0) return 0;
    auto dc = std::make_unique<DC>();
    dc->type = info ? DC::Type::Info : DC::Type::Printer;
    dc->job = std::make_unique<PrintJob>();
    PrintJob &j = *dc->job;
    j.driver = drv;
    j.device = device ? device : "";
    j.port = port ? port : "";
    int paper = 0, orient = 0;
    // Stored defaults are consulted only without a DEVMODE. From either source only landscape and
    // A4 are taken over; other values leave the job's initial settings alone.
    if (!devMode && plat::Defaults() && plat::Defaults()(j.driver, j.device, paper, orient)) {
        if (orient == DMORIENT_LANDSCAPE) j.orientation = DMORIENT_LANDSCAPE;
        if (paper == DMPAPER_A4) j.paper = DMPAPER_A4;
    }
    if (devMode) {
        const DEVMODE *dm = static_cast<const DEVMODE *>(devMode);
        if (dm->dmOrientation == DMORIENT_LANDSCAPE) j.orientation = DMORIENT_LANDSCAPE;
        if (dm->dmPaperSize == DMPAPER_A4) j.paper = DMPAPER_A4;
    }
    int w, h;
    PrintableSize(j, w, h);
    dc->visible = {{0, 0, w, h}};
    // AddObject takes ownership, so a plain pointer is kept to finish the setup, including the
    // DC's own handle, which the abort procedure is later given.
    DC *raw = dc.get();
    HDC hdc = AddObject(std::move(dc));
    if (!hdc) return 0;
    raw->self = hdc;
    EnsureStock();
    raw->st.pen = Stock(BLACK_PEN);
    raw->st.brush = Stock(WHITE_BRUSH);
    raw->st.font = Stock(SYSTEM_FONT);
    // The new DC starts with these objects selected, so their selection counts are raised to
    // match.
    for (HGDIOBJ o : {raw->st.pen, raw->st.brush, raw->st.font})
        if (Object *ob = Lookup(o)) ob->selected++;
    return hdc;
}

// Needs only the job's paper and orientation, so it also answers for an information DC or before
// STARTDOC.
int PrinterCaps(DC *dc, int index) {
    int w, h;
    PrintableSize(*dc->job, w, h);
    switch (index) {
        case DRIVERVERSION: return 0x300;
        case TECHNOLOGY: return DT_RASPRINTER;
        // Millimetres from device units in whole numbers, rounded down: 2400 * 254 / 3000 gives
        // 203.
        case HORZSIZE: return w * 254 / (kDpi * 10);
        case VERTSIZE: return h * 254 / (kDpi * 10);
        case HORZRES: return w;
        case VERTRES: return h;
        case LOGPIXELSX:
        case LOGPIXELSY: return kDpi;
        case BITSPIXEL: return 24;
        case PLANES: return 1;
        case NUMCOLORS: return -1;
        case NUMBRUSHES:
        case NUMPENS: return -1;
        case ASPECTX:
        case ASPECTY: return kDpi;
        // The diagonal of the 300 x 300 aspect: 300 times the square root of 2, rounded down.
        case ASPECTXY: return 424;
        case RASTERCAPS: return 0x0001 | 0x0800;
        case TEXTCAPS: return 0;
        case CLIPCAPS: return 1;
        default: return 0;
    }
}

// Tells whether drawing may go ahead and marks the page as used, which makes ENDDOC eject it. An
// information DC, or a printer DC outside a started job, gets false.
bool PrinterDrawing(DC *dc) {
    if (dc->type != DC::Type::Printer || !dc->job || !dc->job->started || !dc->cr) return false;
    PrintJob &j = *dc->job;
    if (j.aborted) return false;
    j.pageDirty = true;
    // Long pages may go a while without a NEWFRAME, so the abort procedure also runs on every 50th
    // counted call, which lets the user cancel in mid-page.
    if (++j.calls % 50 == 0 && !CallAbort(dc, HandleOf(dc))) return false;
    return true;
}

}  // namespace plat::gdi

using namespace plat::gdi;

int Escape(HDC hdc, int escape, int inCount, LPCSTR inData, void *outData) {
    DC *dc = plat::gdi::GetDC(hdc);
    if (!dc) return SP_ERROR;
    if (escape == QUERYESCSUPPORT) {
        if (!inData) return 0;
        // The caller may pass the queried code as a 16-bit value, told by a count of 2; any other
        // count is read as an int.
        int code = inCount == 2 ? *reinterpret_cast<const int16_t *>(inData)
                                : *reinterpret_cast<const int *>(inData);
        if (!dc->job) return 0;
        switch (code) {
            case NEWFRAME:
            case ABORTDOC:
            case QUERYESCSUPPORT:
            case SETABORTPROC:
            case STARTDOC:
            case ENDDOC:
            case GETPHYSPAGESIZE:
            case GETPRINTINGOFFSET:
            case GETSETPAPERORIENT: return 1;
            default: return 0;
        }
    }
    if (!dc->job) return SP_ERROR;
    PrintJob &j = *dc->job;
    switch (escape) {
        case SETABORTPROC:
            // The data pointer is itself the procedure's address, not a pointer to it. Null
            // removes the procedure.
            j.abortProc = reinterpret_cast<ABORTPROC>(const_cast<char *>(inData));
            return 1;
        case STARTDOC: {
            if (dc->type != DC::Type::Printer) return SP_ERROR;
            // A positive count is only an upper bound and the name ends at an earlier zero byte: a
            // count of 32 with "Report" gives six characters.
            std::string name =
                inData ? std::string(inData, inCount > 0 ? strnlen(inData, size_t(inCount))
                                                         : std::strlen(inData))
                       : "";
            return StartDoc(dc, name);
        }
        case NEWFRAME: {
            if (!j.started) return SP_ERROR;
            // A cancelled job stays open here; its hidden file is removed when ENDDOC or ABORTDOC
            // follows.
            if (!CallAbort(dc, hdc)) return SP_APPABORT;
            cairo_show_page(dc->cr);
            if (cairo_status(dc->cr) != CAIRO_STATUS_SUCCESS) return SP_OUTOFDISK;
            ++j.pages;
            j.pageDirty = false;
            SetupPage(dc);
            return 1;
        }
        case ENDDOC: {
            if (!j.started) return SP_ERROR;
            if (j.aborted) {
                DiscardJob(dc);
                return SP_APPABORT;
            }
            // A last page with drawing on it that no NEWFRAME ejected still prints.
            if (j.pageDirty || j.pages == 0) cairo_show_page(dc->cr);
            bool ok = cairo_surface_status(dc->surface) == CAIRO_STATUS_SUCCESS;
            CloseSurface(dc);
            // fclose stands first in the condition so that the file is closed even when the
            // surface has already failed.
            ok = std::fclose(j.file) == 0 && ok;
            j.file = nullptr;
            // The job is marked closed before the finisher runs, so an ABORTDOC issued from the
            // abort procedure meanwhile finds nothing to discard and leaves the published PDF
            // alone.
            j.started = false;
            std::string path = j.path;
            j.path.clear();
            if (!ok) {
                unlink(path.c_str());
                return SP_OUTOFDISK;
            }
            path = PublishJob(path, j.finalBase);
            if (path.empty()) return SP_ERROR;
            auto &fin = plat::Finisher();
            // Calls the procedure directly, so a refusal reaches the finisher without setting
            // j.aborted.
            std::function<bool()> stillWanted = [&j, hdc]() {
                return !j.abortProc || j.abortProc(hdc, 0) != FALSE;
            };
            // When the finisher fails the caller gets an error, but the PDF is not removed here.
            if (fin && !fin(path, j.driver, j.device, j.port, stillWanted)) return SP_ERROR;
            return 1;
        }
        case ABORTDOC:
            // Succeeds even when no job is open, and clears an earlier cancel.
            if (j.started) DiscardJob(dc);
            j.aborted = false;
            return 1;
        case GETPHYSPAGESIZE: {
            int w, h;
            PageSize(j, w, h);
            if (outData) *static_cast<POINT *>(outData) = {w, h};
            return 1;
        }
        case GETPRINTINGOFFSET:
            // Where the printable area starts on the sheet.
            if (outData) *static_cast<POINT *>(outData) = {kUnprintable, kUnprintable};
            return 1;
        case GETSETPAPERORIENT: {
            int prev = j.orientation;
            // Orientation is fixed once a job has started; such a call, or one without input, only
            // reports the current value. A change resizes the visible region at once, so clipping
            // matches the turned page before STARTDOC.
            if (inData && !j.started) {
                const ORIENT *o = reinterpret_cast<const ORIENT *>(inData);
                if (o->orientation == DMORIENT_PORTRAIT || o->orientation == DMORIENT_LANDSCAPE) {
                    j.orientation = int(o->orientation);
                    int w, h;
                    PrintableSize(j, w, h);
                    dc->visible = {{0, 0, w, h}};
                    InvalidateClip(dc);
                }
            }
            if (outData) static_cast<ORIENT *>(outData)->orientation = DWORD(prev);
            return prev;
        }
        default: return 0;
    }
}
