// FindNextFile's stages: a new search makes the mask absolute and offers the mask's own file,
// stage 1 goes through the mask's directory, stage 2 walks the drive's tree and then the
// further disks. Each call delivers the next accepted file and keeps its place, in an
// enumeration state of its own, so that listings between two calls leave it alone.
#include "filesearch/file_search_engine.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "app/find_pattern.h"
#include "app/settings.h"
#include "filesearch/byte_scan.h"
#include "filesearch/search_criteria.h"
#include "viewer/viewer.h"

SearchState g_fileSearch;
FileSearchEngineHooks g_fileSearchEngineHooks;

namespace {

enum Step { kGoOn = 0, kDeliver = 1 };
// A content check the user stopped (the search is then already cleared).
constexpr int kStopped = -2;

// The user ended the search.
void StopSearch() {
    ClearFileSearch();
    g_fileSearch.stopped = TRUE;
}

bool HasWildcards(const char *s) { return strpbrk(s, "*?+[") != nullptr; }

int DriveOf(const char *path) { return (toupper((unsigned char)path[0]) - 'A') + 1; }

void EnableNext(BOOL enable) {
    if (g_fileSearchEngineHooks.enableNext) g_fileSearchEngineHooks.enableNext(enable);
}

void EndEntries() {
    EndEntrySearch(&g_fileSearch.entries);
    g_fileSearch.dirFirst = TRUE;
}

void AddBackslash(char *dir) {
    size_t n = strlen(dir);
    if (n && dir[n - 1] != '\\' && n + 1 < PATH_SIZE) strcpy(dir + n, "\\");
}

// The find request's length as the text search wants it.
int PatternLength() {
    return g_findPattern.isHex ? g_findPattern.hexLen1 : lstrlen(g_findPattern.findString1);
}

bool ContentSearch() {
    return g_fileSearch.searchMode && g_criteria.containing &&
           (g_findPattern.findString1[0] || g_findPattern.hexLen1 > 0);
}

// Makes mask absolute into fullSpec, startDir and namePart. FALSE when it names nothing usable.
bool MakeFullSpec(LPCSTR mask, BOOL useCurrentDir) {
    SearchState &s = g_fileSearch;
    char work[PATH_SIZE];
    lstrcpyn(work, mask, sizeof work);
    for (char *p = work; *p; ++p)
        if (*p == '/') *p = '\\';
    int cut = -1;
    for (int i = 0; work[i]; ++i)
        if (work[i] == '\\' || work[i] == ':') cut = i;
    lstrcpyn(s.namePart, work + cut + 1, sizeof s.namePart);
    for (char *p = s.namePart; *p; ++p) *p = (char)toupper((unsigned char)*p);
    bool hasDrive = work[0] && work[1] == ':';
    char dir[PATH_SIZE] = "";
    if (cut >= 0) {
        int start = hasDrive ? 2 : 0;
        int len = cut + 1 - start;
        if (len > 0) lstrcpyn(dir, work + start, len + 1);
    }
    int drive = _getdrive();
    if (hasDrive) {
        int wanted = DriveOf(work);
        if (ChangeDrive(wanted) == 0) drive = wanted;
    }
    char base[PATH_SIZE] = "";
    if (hasDrive || dir[0]) {
        if (dir[0] == '\\') {
            wsprintf(base, "%c:%s", 'A' + drive - 1, dir);
        } else {
            char cwd[PATH_SIZE];
            if (!_getdcwd(drive, cwd, sizeof cwd)) return false;
            AddBackslash(cwd);
            if (strlen(cwd) + strlen(dir) >= PATH_SIZE) return false;
            wsprintf(base, "%s%s", cwd, dir);
        }
        // Normalise ("..", ".") by changing there and reading it back.
        char probe[PATH_SIZE];
        lstrcpyn(probe, base, sizeof probe);
        size_t n = strlen(probe);
        if (n > 3 && probe[n - 1] == '\\') probe[n - 1] = 0;
        if (_chdir(probe) == 0) _getdcwd(drive, base, sizeof base);
    } else {
        LPCSTR windows =
            g_fileSearchEngineHooks.dirWindowsPath ? g_fileSearchEngineHooks.dirWindowsPath() : "";
        if (!useCurrentDir && windows && windows[0])
            lstrcpyn(base, windows, sizeof base);
        else if (!_getdcwd(0, base, sizeof base))
            return false;
    }
    AddBackslash(base);
    for (char *p = base; *p; ++p) *p = (char)toupper((unsigned char)*p);
    lstrcpyn(s.startDir, base, sizeof s.startDir);
    if (strlen(base) + strlen(s.namePart) >= PATH_SIZE) return false;
    wsprintf(s.fullSpec, "%s%s", base, s.namePart);
    return true;
}

// The start directory was searched before the walk: stage 1 went through it for a mask, and
// for a plain name the new search tried it first. The walk passes it over.
bool StartDirSearched() { return true; }

bool IsRegularFile(LPCSTR path) {
    dos_stat_t st;
    return dos_stat(path, &st) == 0 && !(st.attrib & (_A_SUBDIR | _A_SYSTEM));
}

void ShowProgress(LPCSTR dir) {
    SearchState &s = g_fileSearch;
    if (!strcmp(dir, s.shownDir)) return;
    lstrcpyn(s.shownDir, dir, sizeof s.shownDir);
    if (s.listMode && s.resultWindow && IsWindow(s.resultWindow)) {
        // A list window's caption follows the walk at most ten times a second: each new
        // caption is painted at once, and a walk passes thousands of folders a second. The
        // caption becomes the search's mask when the walk ends.
        static DWORD s_lastCaption;
        DWORD now = GetTickCount();
        if (now - s_lastCaption < 100) return;
        s_lastCaption = now;
        SetWindowText(s.resultWindow, dir);
    } else if (s.progressDialog && IsWindow(s.progressDialog))
        SetDlgItemText(s.progressDialog, 402, dir);
}

// A plain find string (no pattern, no boolean options, no hex, no bit-7 stripping) can only
// be found by the view search where its bytes stand in the file: a quick read for them passes
// most files over without loading them into the view's buffer.
bool CanPrefilter() {
    const FindPattern &p = g_findPattern;
    return !p.isRegExp && !p.useBoolean && !p.isHex && !g_viewModes.stripBit7 && p.findString1[0] &&
           lstrlen(p.findString1) < 256;
}

bool StopAsked(HWND owner);

// The content check asks for input every this many blocks of 64 KB (a megabyte), so a stop
// is answered fast even in a very large file.
constexpr int kBlocksBetweenInputChecks = 16;

// 1 when the file holds the find string's bytes (letters in either case when Ignore Case is
// on), 0 when not, -1 when it cannot be read, kStopped when the user stopped the search.
// size is the file's size from the directory data (read no further), or -1 when unknown.
int RawContains(HWND owner, LPCSTR path, int64_t size) {
    ByteNeedle needle;
    if (!PrepareNeedle(&needle, g_findPattern.findString1, g_findPattern.ignoreCase != 0)) return 0;
    const size_t n = needle.length;
    HFILE f = _lopen(path, OF_READ | OF_SHARE_DENY_NONE);
    if (f == HFILE_ERROR) return -1;
    constexpr UINT kRawChunk = 65536;
    static unsigned char s_chunk[kRawChunk + 256];
    size_t kept = 0;
    int found = 0;
    for (int block = 1;; ++block) {
        if (block % kBlocksBetweenInputChecks == 0 && StopAsked(owner)) {
            found = kStopped;
            break;
        }
        // With the size known, the last read asks for the bytes left, so that no further
        // read is needed to find the end; a file that grew is checked up to its listed size.
        UINT want = size >= 0 && size < (int64_t)kRawChunk ? (UINT)size : kRawChunk;
        if (want == 0) break;
        UINT got = _lread(f, s_chunk + kept, want);
        if (got == (UINT)HFILE_ERROR || got == 0) break;
        if (size >= 0) size -= got;
        // A read stops short only at the file's end.
        const bool atEnd = got < want || size == 0;
        size_t have = kept + got;
        if (ContainsNeedle(needle, s_chunk, have)) {
            found = 1;
            break;
        }
        if (atEnd) break;
        // The bytes a match across the two reads would begin with.
        kept = n - 1 < have ? n - 1 : have;
        memmove(s_chunk, s_chunk + have - kept, kept);
    }
    _lclose(f);
    return found;
}

// Loads the candidate into the view's file buffer and looks for the find request: 1 found,
// 0 not, -1 unreadable, kStopped stopped by the user.
int CheckContent(HWND owner) {
    // Each file is checked as text: one before it that did not look like text left the
    // buffer in hex mode, and its rows are not this file's lines.
    g_viewModes.hex = FALSE;
    g_viewModes.binary = FALSE;
    if (ResetBuffer(FALSE) < 0) return -1;
    if (!g_fileSearchEngineHooks.findInView) return 0;
    return g_fileSearchEngineHooks.findInView(owner, 0, PatternLength(), 0) == 1 ? 1 : 0;
}

// The candidate step for foundPath: reopen, fill the record, test the limits and the content.
// kDeliver, kGoOn, or -1, -2, -3 that end the call.
int Candidate(HWND owner, const FoundEntry *entry = nullptr) {
    SearchState &s = g_fileSearch;
    // A list of names needs no open: the directory data says all it shows, and pipes and
    // devices (listed when system files are) are never opened.
    if (s.listMode && !ContentSearch()) {
        dos_stat_t st{};
        if (!entry && (dos_stat(s.foundPath, &st) != 0 || (st.attrib & _A_SUBDIR))) {
            ShowOpenError(s.foundPath);
            return kGoOn;
        }
        lstrcpyn(g_file.path, s.foundPath, sizeof g_file.path);
        g_file.fileSize = entry ? entry->size : st.size;
        g_file.fileTime = entry ? entry->mtime : st.mtime;
        g_file.openMarker = 0;
        if (!PassesSizeLimits(g_criteria, g_file.fileSize)) return kGoOn;
        if (!PassesDateLimits(g_criteria, g_file.fileTime)) return kGoOn;
        return kDeliver;
    }
    // Only regular files are opened: a pipe blocks for ever, a device reads for ever. The
    // directory data tells an enumerated entry's kind.
    if (entry ? !entry->isRegular : !IsRegularFile(s.foundPath)) {
        ShowOpenError(s.foundPath);
        return kGoOn;
    }
    // Most files of a content search lack the find string: the quick byte check passes them
    // over with one open and read, before the view's record and buffer are filled.
    if (s.searchMode && ContentSearch() && CanPrefilter()) {
        int raw = RawContains(owner, s.foundPath, entry ? entry->size : -1);
        if (raw == kStopped) return -1;  // the search is already cleared
        if (raw < 0) {
            ShowOpenError(s.foundPath);
            return kGoOn;
        }
        if (raw == 0) return kGoOn;
    }
    if (!FillFileBlock(s.foundPath)) {
        ShowOpenError(s.foundPath);
        return kGoOn;
    }
    if (!s.searchMode) return kDeliver;
    if (!PassesSizeLimits(g_criteria, g_file.fileSize)) return kGoOn;
    if (!PassesDateLimits(g_criteria, g_file.fileTime)) return kGoOn;
    if (!ContentSearch()) return kDeliver;
    int found = CheckContent(owner);
    if (found == kStopped) return -1;  // the search is already cleared
    if (found < 0) {
        ShowOpenError(s.foundPath);
        return kGoOn;
    }
    if (!found) return kGoOn;
    switch (AskMatch(owner, s.foundPath)) {
        case IDCANCEL: StopSearch(); return -1;
        case IDYES:
            s.matchDefault = IDYES;
            EnableNext(TRUE);
            return kDeliver;
        case IDNO: s.matchDefault = IDNO; return kGoOn;
        case MATCH_ERASE: EraseFile(owner, s.foundPath, 0, 0); return kGoOn;
        case MATCH_LAUNCH:
            if (g_fileSearchEngineHooks.launchFile) g_fileSearchEngineHooks.launchFile(s.foundPath);
            return -2;
        case MATCH_EDIT:
            if (g_fileSearchEngineHooks.editFile) g_fileSearchEngineHooks.editFile(s.foundPath);
            return -3;
        default: return kGoOn;
    }
}

// One entry of an enumeration (stage 1 or 2): the answers of the Match dialog and then the
// candidate step. kDeliver, kGoOn, or -1, -2, -3.
int OfferEntry(HWND owner, const char *dir, const char *name, const FoundEntry &e) {
    SearchState &s = g_fileSearch;
    if (strlen(dir) + strlen(name) >= PATH_SIZE) return kGoOn;  // never cut a path
    wsprintf(s.foundPath, "%s%s", dir, name);
    for (char *p = s.foundPath; *p; ++p) *p = (char)toupper((unsigned char)*p);
    if (s.searchMode) {
        if (!PassesSizeLimits(g_criteria, e.size) || !PassesDateLimits(g_criteria, e.mtime))
            return kGoOn;
    }
    int answer = ContentSearch() ? IDYES : AskMatch(owner, s.foundPath);
    switch (answer) {
        case IDCANCEL: StopSearch(); return -1;
        case IDNO: s.matchDefault = IDNO; return kGoOn;
        case MATCH_ERASE: EraseFile(owner, s.foundPath, 0, 0); return kGoOn;
        case MATCH_LAUNCH:
        case MATCH_EDIT:
            s.matchDefault = IDYES;
            EnableNext(TRUE);
            if (answer == MATCH_LAUNCH && g_fileSearchEngineHooks.launchFile)
                g_fileSearchEngineHooks.launchFile(s.foundPath);
            if (answer == MATCH_EDIT && g_fileSearchEngineHooks.editFile)
                g_fileSearchEngineHooks.editFile(s.foundPath);
            return answer == MATCH_LAUNCH ? -2 : -3;
        default:
            if (!ContentSearch()) s.matchDefault = IDYES;
            EnableNext(TRUE);
            return Candidate(owner, &e);
    }
}

// A key or button press for the focus window asks "Continue file search?"; TRUE when the user
// stopped (the search is cleared).
bool StopAsked(HWND owner) {
    HWND focus = GetFocus();
    if (!g_fileSearchEngineHooks.pollAbort || !focus ||
        !g_fileSearchEngineHooks.pollAbort(focus, 3))
        return false;
    if (MessageBox(owner, "Continue file search?", "Quit?", MB_YESNO | MB_ICONQUESTION) == IDYES)
        return false;
    StopSearch();
    return true;
}

// Goes on through dir's entries matching the mask. kDeliver, kGoOn (exhausted) or -1/-2/-3.
int EnumerateDirectory(HWND owner, const char *dir) {
    SearchState &s = g_fileSearch;
    char spec[PATH_SIZE];
    if (strlen(dir) + strlen(s.namePart) >= PATH_SIZE) return kGoOn;
    wsprintf(spec, "%s%s", dir, s.namePart);
    unsigned attributes = _A_RDONLY;
    if (g_settings.HiddenFiles) attributes |= _A_HIDDEN;
    if (g_settings.SystemFiles) attributes |= _A_SYSTEM;
    // A list of names without size or date limits shows nothing a file's status would tell.
    s.entries.namesOnly =
        s.listMode && !ContentSearch() && !g_criteria.useSizeLimits && !g_criteria.useDateLimits;
    for (;;) {
        char name[kShownNameSize];
        int kind = FindNextEntry(spec, name, s.dirFirst, attributes, &s.entries);
        s.dirFirst = FALSE;
        if (kind == 0) {
            s.dirFirst = TRUE;
            return kGoOn;
        }
        if (kind != 1) continue;  // directories are passed over
        FoundEntry entry = s.entries.entry;
        int r = OfferEntry(owner, dir, name, entry);
        if (r != kGoOn) return r;
        // The input check also runs between files, so a stop is answered in a large folder.
        if (StopAsked(owner)) return -1;
    }
}

bool AskSearchTree(HWND owner) {
    SearchState &s = g_fileSearch;
    char text[PATH_SIZE + 160] = "";
    if (s.openError) {
        char error[64];
        DosErrorText(s.openError, error, sizeof error);
        wsprintf(text, "%s\n", error);
    }
    char question[PATH_SIZE + 40];
    wsprintf(question, "Search for file %s?", s.namePart);
    strcat(text, question);
    return MessageBox(owner, text, "Find File?", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The next disk of SearchDisks not yet walked; FALSE when none is left. Letters compare
// without case: the settings store upper case, the disk list dialog adds lower case.
bool NextDisk() {
    SearchState &s = g_fileSearch;
    for (int i = 0; i < MAX_SEARCH_DISKS && g_settings.SearchDisks[i] != SEARCH_DISKS_END; ++i) {
        int letter = toupper(g_settings.SearchDisks[i]);
        if (letter < 'A' || letter > 'Z') continue;
        int drive = letter - 'A' + 1;
        if (s.searchedDrives & (1u << (drive - 1))) continue;
        s.searchedDrives |= 1u << (drive - 1);
        if (ChangeDrive(drive) != 0) continue;
        wsprintf(s.currentDir, "%c:\\", letter);
        return true;
    }
    return false;
}

// Moves currentDir to the next directory of the walk, passing over the start directory when
// stage 1 searched it already, then to the next disk's root. FALSE when nothing is left.
bool AdvanceDirectory(HWND owner) {
    SearchState &s = g_fileSearch;
    for (;;) {
        int walk = WalkNextDirectory(s.currentDir, !s.walkerStarted);
        s.walkerStarted = TRUE;
        if (walk == 2) {
            MessageBox(owner, "Could not allocate mem for search. Press a key...", nullptr,
                       MB_OK | MB_ICONSTOP);
            walk = 0;  // the walk of this drive ends
        }
        if (walk == 1) {
            if (StartDirSearched() && !strcmp(s.currentDir, s.startDir)) continue;
            return true;
        }
        if (s.allDisks && !(g_criteria.onlyLimb && s.searchMode) && NextDisk()) {
            s.walkerStarted = FALSE;
            return true;
        }
        return false;
    }
}

// Stage 2: the tree of the drive, then the further disks.
int WalkTree(HWND owner) {
    SearchState &s = g_fileSearch;
    if (!s.treeAsked) {
        s.treeAsked = TRUE;
        if (!s.searchMode) {
            if (!AskSearchTree(owner)) {
                StopSearch();
                if (g_fileSearchEngineHooks.setDirWindowsPath)
                    g_fileSearchEngineHooks.setDirWindowsPath(s.startDir);
                return -1;
            }
            EnableNext(FALSE);
            s.allDisks = g_settings.SearchDisks[0] != SEARCH_DISKS_END;
            s.originalDrive = (INT16)_getdrive();
        }
        s.searchedDrives |= 1u << (DriveOf(s.startDir) - 1);
        if (g_criteria.onlyLimb && s.searchMode)
            lstrcpyn(s.currentDir, s.startDir, sizeof s.currentDir);
        else
            wsprintf(s.currentDir, "%c:\\", s.startDir[0]);
        s.walkerStarted = FALSE;
        s.dirFirst = TRUE;
        if (StartDirSearched() && !strcmp(s.currentDir, s.startDir) && !AdvanceDirectory(owner)) {
            ClearFileSearch();
            return -1;
        }
    }
    for (;;) {
        HWND focus = GetFocus();
        if (g_fileSearchEngineHooks.pollAbort && focus &&
            g_fileSearchEngineHooks.pollAbort(focus, 3)) {
            if (MessageBox(owner, "Continue file search?", "Quit?", MB_YESNO | MB_ICONQUESTION) !=
                IDYES) {
                ClearFileSearch();
                return -1;
            }
        }
        ShowProgress(s.currentDir);
        int r = EnumerateDirectory(owner, s.currentDir);
        if (r != kGoOn) return r;
        if (!AdvanceDirectory(owner)) {
            ClearFileSearch();
            return -1;
        }
    }
}

// Stage 0: the mask made absolute and its own file offered.
int NewSearch(HWND owner, LPCSTR mask, BOOL useCurrentDir) {
    SearchState &s = g_fileSearch;
    EndEntries();
    EndDirectoryWalk();
    s.treeAsked = FALSE;
    s.stopped = FALSE;
    s.openError = 0;
    s.shownDir[0] = 0;
    s.searchedDrives = 0;
    s.originalDrive = s.allDisks ? (INT16)_getdrive() : 0;
    if (!MakeFullSpec(mask, useCurrentDir)) return -1;
    s.wildcards = HasWildcards(s.namePart);
    if (s.listMode && s.resultWindow && IsWindow(s.resultWindow))
        SetWindowText(s.resultWindow, s.fullSpec);
    s.stage = 1;
    if (s.wildcards) return kGoOn;
    // Looked at, not opened: opening a pipe would block.
    dos_stat_t st;
    bool present = dos_stat(s.fullSpec, &st) == 0;
    if (!present || (st.attrib & _A_SUBDIR)) {
        s.openError = present ? DOSERR_ACCESS_DENIED : DosExtendedError();
        if (!s.openError) s.openError = DOSERR_FILE_NOT_FOUND;
        s.stage = 2;
        return kGoOn;
    }
    lstrcpyn(s.foundPath, s.fullSpec, sizeof s.foundPath);
    if (!s.searchMode) {
        s.stage = 2;
        return Candidate(owner);
    }
    EnableNext(TRUE);
    s.stage = 2;
    switch (AskMatch(owner, s.foundPath)) {
        case IDCANCEL: StopSearch(); return -1;
        // Skip and Erase pass the file over; an erased file is never reopened.
        case IDNO: s.matchDefault = IDNO; return kGoOn;
        case MATCH_ERASE: EraseFile(owner, s.foundPath, 0, 0); return kGoOn;
        case MATCH_LAUNCH:
            if (g_fileSearchEngineHooks.launchFile) g_fileSearchEngineHooks.launchFile(s.foundPath);
            return -2;
        case MATCH_EDIT:
            if (g_fileSearchEngineHooks.editFile) g_fileSearchEngineHooks.editFile(s.foundPath);
            return -3;
        default: return Candidate(owner);
    }
}

}  // namespace

void SetSearchMode(BOOL on) {
    g_fileSearch.searchMode = on;
    g_modeQuestion.fileSearchRunning = on;
    g_fileSearchRunning = on;
    if (g_fileSearchEngineHooks.searchModeChanged) g_fileSearchEngineHooks.searchModeChanged(on);
}

void ClearFileSearch() {
    SearchState &s = g_fileSearch;
    s.stage = 0;
    EndEntries();
    EndDirectoryWalk();
    EnableNext(FALSE);
    if (s.originalDrive) _chdrive(s.originalDrive);
    s.originalDrive = 0;
}

int SearchNextFile(HWND owner, LPCSTR mask, BOOL useCurrentDir) {
    SearchState &s = g_fileSearch;
    if (!mask || !mask[0]) return -1;
    // Outside the Search command every open is a search of its own.
    if (!s.searchMode) s.stage = 0;
    if (s.stage == 0) {
        int r = NewSearch(owner, mask, useCurrentDir);
        if (r == kDeliver) return g_file.openMarker >= 0 ? g_file.openMarker : 0;
        if (r < 0) return r;
        if (!s.searchMode && !s.openError) {
            // An existing file outside a search that could not be opened: not searched for.
            ClearFileSearch();
            return -1;
        }
    }
    if (s.stage == 1) {
        if (s.searchMode && s.wildcards) {
            int r = EnumerateDirectory(owner, s.startDir);
            if (r == kDeliver) return g_file.openMarker >= 0 ? g_file.openMarker : 0;
            if (r < 0) return r;
        }
        if (s.searchMode && g_criteria.onlyStartDir) {
            ClearFileSearch();
            return -1;
        }
        s.stage = 2;
    }
    if (s.searchMode && g_criteria.onlyStartDir) {
        ClearFileSearch();
        return -1;
    }
    int r = WalkTree(owner);
    if (r == kDeliver) return g_file.openMarker >= 0 ? g_file.openMarker : 0;
    return r;
}
