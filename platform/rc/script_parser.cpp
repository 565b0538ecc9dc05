// The resource script parser: MENU, ACCELERATORS, DIALOG, STRINGTABLE, ICON, CURSOR and BITMAP
// statements over the preprocessed token stream, into an rc::Module.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/rc/resources.h"
#include "platform/rc/script_lexer.h"
#include "platform/rc/symbols.h"
#include "windows.h"

namespace rc {

namespace {

// Turns the tokens of a resource script into a Module by recursive descent. ParseScript() sets a
// Parser on top of a Preprocessor; run() reads statements up to the End token, and statement()
// picks a handler by resource type, which fills the matching map of the Module. The handlers share
// one lookahead token, tok_, which take() advances, and read their numbers through expr() and its
// helpers. A syntax error leaves them as a ScriptError, which ParseScript() turns into the error
// text and a null result, so a half-built Module does not reach the caller.
std::string Upper(std::string s) {
    for (auto &c : s) c = (char)std::toupper((unsigned char)c);
    return s;
}

// Default styles of the dialog control statements.
struct ControlKind {
    const char *keyword;
    const char *className;
    DWORD style;
    // Tells control() which operands follow the keyword: Text reads text, id and a full rectangle,
    // NoText starts at the id, and Icon reads text, id and a position whose size may be left out.
    enum { Text, NoText, Icon } form;
};

// WS_CHILD and WS_VISIBLE are missing here because control() adds them to each entry. Keywords
// must be upper case, since they are compared with an upper-cased word.
const ControlKind kControls[] = {
    {"LTEXT", "static", SS_LEFT | WS_GROUP, ControlKind::Text},
    {"CTEXT", "static", SS_CENTER | WS_GROUP, ControlKind::Text},
    {"RTEXT", "static", SS_RIGHT | WS_GROUP, ControlKind::Text},
    {"PUSHBUTTON", "button", BS_PUSHBUTTON | WS_TABSTOP, ControlKind::Text},
    {"DEFPUSHBUTTON", "button", BS_DEFPUSHBUTTON | WS_TABSTOP, ControlKind::Text},
    {"CHECKBOX", "button", BS_CHECKBOX | WS_TABSTOP, ControlKind::Text},
    {"AUTOCHECKBOX", "button", BS_AUTOCHECKBOX | WS_TABSTOP, ControlKind::Text},
    {"STATE3", "button", BS_3STATE | WS_TABSTOP, ControlKind::Text},
    {"AUTO3STATE", "button", BS_AUTO3STATE | WS_TABSTOP, ControlKind::Text},
    {"RADIOBUTTON", "button", BS_RADIOBUTTON | WS_TABSTOP, ControlKind::Text},
    {"AUTORADIOBUTTON", "button", BS_AUTORADIOBUTTON | WS_TABSTOP, ControlKind::Text},
    {"GROUPBOX", "button", BS_GROUPBOX, ControlKind::Text},
    {"EDITTEXT", "edit", ES_LEFT | WS_BORDER | WS_TABSTOP, ControlKind::NoText},
    {"LISTBOX", "listbox", LBS_NOTIFY | WS_BORDER | WS_VSCROLL, ControlKind::NoText},
    {"COMBOBOX", "combobox", CBS_SIMPLE | WS_TABSTOP, ControlKind::NoText},
    {"SCROLLBAR", "scrollbar", SBS_HORZ, ControlKind::NoText},
    {"ICON", "static", SS_ICON, ControlKind::Icon},
};

// Expects a word that is already upper-cased. The options are accepted and dropped; nothing of
// them reaches the Module.
bool IsLoadOption(const std::string &u) {
    static const char *opts[] = {"DISCARDABLE", "MOVEABLE",   "FIXED",  "PURE",     "IMPURE",
                                 "PRELOAD",     "LOADONCALL", "SHARED", "NONSHARED"};
    for (const char *o : opts)
        if (u == o) return true;
    return false;
}

class Parser {
public:
    // Loads the first token, so tok_ is valid before run(). The read can already throw a
    // ScriptError, which is why ParseScript() constructs the Parser inside its try block.
    explicit Parser(Preprocessor &pp) : pp_(pp) { tok_ = pp_.next(); }

    std::unique_ptr<Module> run() {
        auto module = std::make_unique<Module>();
        // m_ only borrows the Module for the handlers. The unique_ptr keeps ownership and frees
        // the partial result if a statement throws.
        m_ = module.get();
        while (tok_.kind != Token::End) statement();
        return module;
    }

private:
    // ---- token helpers ----
    Token take() {
        // The copy is needed because the next line overwrites tok_.
        Token t = tok_;
        tok_ = pp_.next();
        return t;
    }
    // Reports at the lookahead token, so it suits errors about what comes next; failAt() is for a
    // token already taken. Being noreturn lets methods such as primary() end in a failure without
    // returning a value.
    [[noreturn]] void fail(const std::string &msg) { throw ScriptError(tok_.file, tok_.line, msg); }
    [[noreturn]] void failAt(const Token &t, const std::string &msg) {
        throw ScriptError(t.file, t.line, msg);
    }
    std::string describe(const Token &t) const {
        switch (t.kind) {
            case Token::End: return "end of file";
            case Token::String: return "\"" + t.text + "\"";
            default: return "'" + t.text + "'";
        }
    }
    bool isPunct(const char *p) const { return tok_.kind == Token::Punct && tok_.text == p; }
    // Folds the script's word but not w, so w must be given in upper case. A quoted "BEGIN" does
    // not match, because its kind is String.
    bool isWord(const char *w) const { return tok_.kind == Token::Ident && Upper(tok_.text) == w; }
    // Consumes the token on a match and leaves it in place otherwise, so callers can try several
    // alternatives in turn.
    bool accept(const char *p) {
        if (!isPunct(p)) return false;
        take();
        return true;
    }
    void expect(const char *p) {
        if (!accept(p)) fail(std::string("expected '") + p + "' but found " + describe(tok_));
    }
    void comma() { expect(","); }
    // The word and brace forms are interchangeable, even within one block: a body opened with "{"
    // may be closed with END.
    bool isBegin() const { return isWord("BEGIN") || isPunct("{"); }
    bool isEndWord() const { return isWord("END") || isPunct("}"); }
    void expectBegin() {
        if (!isBegin()) fail("expected BEGIN but found " + describe(tok_));
        take();
    }
    std::string string(const char *what) {
        if (tok_.kind != Token::String)
            fail(std::string("expected ") + what + " (a string) but found " + describe(tok_));
        return take().text;
    }
    void skipLoadOptions() {
        while (tok_.kind == Token::Ident && IsLoadOption(Upper(tok_.text))) take();
    }

    // ---- expressions: terms joined by '|'; "NOT x" clears x's bits from what came before ----
    long expr(long init = 0) {
        long v = init;
        do {
            if (isWord("NOT")) {
                take();
                // NOT covers just the one primary after it, so a sum to be cleared needs
                // parentheses.
                v &= ~primary();
            } else {
                v |= additive();
            }
        } while (accept("|"));
        return v;
    }
    // "+", "-" and "&" share one level and group from the left, unlike in C: 6 & 3 + 1 is (6 & 3)
    // + 1 = 3.
    long additive() {
        long v = multiplicative();
        for (;;) {
            if (accept("+"))
                v += multiplicative();
            else if (accept("-"))
                v -= multiplicative();
            else if (accept("&"))
                v &= multiplicative();
            else
                return v;
        }
    }
    // Binds tighter than additive(), so 2 + 3 * 4 is 14. Operators of this level group from the
    // left: 17 / 5 * 2 is 3 * 2 = 6.
    long multiplicative() {
        long v = primary();
        for (;;) {
            if (accept("*")) {
                v *= primary();
            } else if (isPunct("/") || isPunct("%")) {
                // Which operator it is must be noted before take() replaces tok_. The taken token
                // is kept so that a zero divisor is reported at the operator and not at whatever
                // follows the divisor.
                bool div = isPunct("/");
                Token op = take();
                long r = primary();
                if (r == 0) failAt(op, "division by zero");
                v = div ? v / r : v % r;
            } else {
                return v;
            }
        }
    }
    // Signs and "~" recurse into primary(), so they bind tighter than the binary operators and may
    // be stacked: -2 * 3 is (-2) * 3.
    long primary() {
        if (accept("(")) {
            long v = expr();
            expect(")");
            return v;
        }
        if (accept("-")) return -primary();
        if (accept("+")) return primary();
        if (accept("~")) return ~primary();
        // expr() handles a NOT that starts a term; this one is reached after another operator and
        // is a plain complement, so 7 & NOT 2 gives 5.
        if (isWord("NOT")) {
            take();
            return ~primary();
        }
        if (tok_.kind == Token::Number) return take().value;
        if (tok_.kind == Token::Ident) {
            long v;
            // Macros were already expanded by the Preprocessor, so an identifier seen here is
            // looked up among the built-in names. It is taken only after a hit, which leaves tok_
            // on the unknown name for the error.
            if (BuiltinSymbol(tok_.text, v)) {
                take();
                return v;
            }
            fail("undefined symbol '" + tok_.text + "'");
        }
        fail("expected a number but found " + describe(tok_));
    }

    // A resource's name: a number, a string or a word (upper-cased keys).
    std::string resourceName(const char *what) {
        // Numeric names become "#" and the low 16 bits: 101 gives "#101", and 65537 gives "#1".
        // The string "#101" therefore yields the same key as the number 101.
        if (tok_.kind == Token::Number) return "#" + std::to_string((WORD)take().value);
        if (tok_.kind == Token::String || tok_.kind == Token::Ident) return Upper(take().text);
        fail(std::string("expected ") + what + " but found " + describe(tok_));
    }

    // ---- statements ----
    void statement() {
        // STRINGTABLE and LANGUAGE carry no resource name, so they must be tested before the word
        // is read as one.
        if (isWord("STRINGTABLE")) {
            take();
            stringTable();
            return;
        }
        if (isWord("LANGUAGE")) {
            take();
            // Both language numbers are parsed to move past them, and their values are dropped.
            expr();
            comma();
            expr();
            return;
        }
        if (tok_.kind != Token::Ident && tok_.kind != Token::Number && tok_.kind != Token::String)
            fail("expected a resource statement but found " + describe(tok_));
        // Kept because resourceName() moves on, while a duplicate should be reported at the name.
        Token nameTok = tok_;
        std::string name = resourceName("a resource name");
        if (tok_.kind != Token::Ident)
            fail("expected a resource type after " + describe(nameTok) + " but found " +
                 describe(tok_));
        Token typeTok = take();
        std::string type = Upper(typeTok.text);
        // Skipped here once for the named resources, so their handlers start directly at the body,
        // the coordinates or the file name.
        skipLoadOptions();
        if (type == "MENU")
            menu(name, nameTok);
        else if (type == "ACCELERATORS")
            accelerators(name, nameTok);
        else if (type == "DIALOG" || type == "DIALOGEX")
            dialog(name, nameTok, type == "DIALOGEX");
        else if (type == "ICON")
            file(m_->icons, name, nameTok, FileKind::Icon);
        else if (type == "CURSOR")
            file(m_->cursors, name, nameTok, FileKind::Cursor);
        else if (type == "BITMAP")
            file(m_->bitmaps, name, nameTok, FileKind::Bitmap);
        else
            failAt(typeTok, "unknown resource type '" + typeTok.text + "'");
    }

    template <class Map>
    void checkNew(const Map &map, const std::string &name, const Token &at, const char *kind) {
        // Each resource kind has its own map, so a menu and a dialog may share a name. Keys are
        // upper-cased, so "Main" and "MAIN" collide.
        if (map.count(name)) failAt(at, std::string("duplicate ") + kind + " '" + at.text + "'");
    }

    // ---- MENU ----
    void menu(const std::string &name, const Token &at) {
        checkNew(m_->menus, name, at, "menu");
        Menu menu;
        menuBody(menu.items);
        m_->menus[name] = std::move(menu);
    }
    // Reads options with or without commas between them, so "GRAYED, CHECKED" and "GRAYED CHECKED"
    // give the same flags.
    UINT menuOptions() {
        UINT flags = 0;
        for (;;) {
            bool hadComma = accept(",");
            if (tok_.kind != Token::Ident) {
                // A comma promises another option, so a trailing one is an error.
                if (hadComma) fail("expected a menu option but found " + describe(tok_));
                return flags;
            }
            std::string u = Upper(tok_.text);
            UINT f = u == "GRAYED"         ? MF_GRAYED
                     : u == "INACTIVE"     ? MF_DISABLED
                     : u == "CHECKED"      ? MF_CHECKED
                     : u == "HELP"         ? MF_HELP
                     : u == "MENUBREAK"    ? MF_MENUBREAK
                     : u == "MENUBARBREAK" ? MF_MENUBARBREAK
                                           : 0xFFFFFFFF;
            // 0xFFFFFFFF marks a word that is no option. Without a comma before it, the word is
            // left in tok_ for menuBody(), as it is normally the next MENUITEM, POPUP or END.
            if (f == 0xFFFFFFFF) {
                if (hadComma) fail("unknown menu option " + describe(tok_));
                return flags;
            }
            take();
            flags |= f;
        }
    }
    // Reads one BEGIN to END block and calls itself for each POPUP, so the nesting of the script
    // becomes the nesting of the popup vectors. Items keep script order.
    void menuBody(std::vector<MenuItem> &items) {
        expectBegin();
        while (!isEndWord()) {
            if (tok_.kind == Token::End) fail("missing END of menu");
            if (isWord("MENUITEM")) {
                take();
                MenuItem item;
                if (isWord("SEPARATOR")) {
                    take();
                    item.flags = MF_SEPARATOR;
                } else {
                    item.text = string("the item text");
                    comma();
                    // Keeps the low 16 bits, so an id written as -1 is stored as 65535.
                    item.id = (UINT)(WORD)expr();
                    item.flags = menuOptions();
                }
                items.push_back(std::move(item));
            } else if (isWord("POPUP")) {
                take();
                MenuItem item;
                item.text = string("the popup text");
                item.flags = MF_POPUP | menuOptions();
                // The inner call consumes its own END, so the loop here goes on after the popup.
                menuBody(item.popup);
                items.push_back(std::move(item));
            } else {
                fail("expected MENUITEM, POPUP or END but found " + describe(tok_));
            }
        }
        take();
    }

    // ---- ACCELERATORS ----
    void accelerators(const std::string &name, const Token &at) {
        checkNew(m_->accelerators, name, at, "accelerator table");
        std::vector<Accelerator> table;
        expectBegin();
        while (!isEndWord()) {
            if (tok_.kind == Token::End) fail("missing END of accelerators");
            // Remembers whether the key was a string or a number, and where it stood, for the
            // checks after the options.
            Token event = tok_;
            Accelerator a;
            std::string key;
            long code = 0;
            // The key is only collected here. Its meaning depends on VIRTKEY, which comes later on
            // the line.
            if (tok_.kind == Token::String)
                key = take().text;
            else
                code = expr();
            comma();
            a.cmd = (WORD)expr();
            bool virt = false, ascii = false;
            while (accept(",")) {
                if (tok_.kind != Token::Ident)
                    fail("expected an accelerator option but found " + describe(tok_));
                std::string u = Upper(take().text);
                if (u == "VIRTKEY")
                    virt = true;
                else if (u == "ASCII")
                    ascii = true;
                else if (u == "NOINVERT")
                    a.flags |= kAccelNoInvert;
                else if (u == "ALT")
                    a.flags |= kAccelAlt;
                else if (u == "SHIFT")
                    a.flags |= kAccelShift;
                else if (u == "CONTROL")
                    a.flags |= kAccelControl;
                else
                    failAt(event, "unknown accelerator option '" + u + "'");
            }
            if (virt && ascii) failAt(event, "an accelerator cannot be both VIRTKEY and ASCII");
            if (event.kind == Token::String) {
                // "^C" means Ctrl+C as a character code: 'C' is 67 and '@' is 64, giving 3. The
                // permitted range '@' to '_' yields 0 to 31. A lone "^" has size 1 and is the
                // caret itself.
                if (key.size() == 2 && key[0] == '^') {
                    if (virt) failAt(event, "a \"^X\" accelerator cannot be VIRTKEY");
                    char c = (char)std::toupper((unsigned char)key[1]);
                    if (c < '@' || c > '_') failAt(event, "bad control character \"" + key + "\"");
                    a.key = (WORD)(c - '@');
                } else if (key.size() == 1) {
                    // Virtual-key codes of letters equal their upper-case characters, so "a" gives
                    // 65 with VIRTKEY and 97 without. The unsigned char step keeps characters
                    // above 127 from being sign-extended.
                    a.key = virt ? (WORD)std::toupper((unsigned char)key[0])
                                 : (WORD)(unsigned char)key[0];
                } else {
                    failAt(event,
                           "an accelerator key is one character or \"^X\", not \"" + key + "\"");
                }
            } else {
                // Must come before the cast to WORD, which would turn 65536 into 0.
                if (code < 0 || code > 0xFFFF) failAt(event, "accelerator key out of range");
                a.key = (WORD)code;
            }
            if (virt) a.flags |= kAccelVirtKey;
            table.push_back(a);
        }
        take();
        m_->accelerators[name] = std::move(table);
    }

    // ---- DIALOG ----
    void dialog(const std::string &name, const Token &at, bool ex) {
        checkNew(m_->dialogs, name, at, "dialog");
        DialogTemplate d;
        // The four header numbers are position, then size, in the order x, y, cx, cy.
        d.x = (int)expr();
        comma();
        d.y = (int)expr();
        comma();
        d.cx = (int)expr();
        comma();
        d.cy = (int)expr();
        if (ex && accept(",")) expr();  // help id
        bool styled = false;
        DWORD style = 0;
        bool captioned = false;
        // The statements may come in varying order, and a repeated one replaces the earlier value.
        // Style bits that depend on several of them are therefore worked out after the loop.
        while (!isBegin()) {
            if (tok_.kind != Token::Ident)
                fail("expected a dialog statement or BEGIN but found " + describe(tok_));
            std::string u = Upper(tok_.text);
            take();
            if (u == "STYLE") {
                style = (DWORD)expr();
                styled = true;
            } else if (u == "EXSTYLE") {
                d.exStyle = (DWORD)expr();
            } else if (u == "CAPTION") {
                d.caption = string("the caption");
                captioned = true;
            } else if (u == "FONT") {
                d.fontPoints = (int)expr();
                comma();
                d.fontName = string("the font name");
                while (accept(",")) expr();  // weight, italic, character set of extended dialogs
            } else if (u == "MENU") {
                // Stored in the same form as the keys of the menus map: menu 101 becomes "#101".
                d.menu = resourceName("a menu name");
            } else if (u == "CLASS") {
                if (tok_.kind != Token::String && tok_.kind != Token::Ident)
                    fail("expected a class name");
                d.className = take().text;
            } else if (u == "CHARACTERISTICS" || u == "VERSION") {
                expr();
            } else if (u == "LANGUAGE") {
                expr();
                comma();
                expr();
            } else {
                fail("unknown dialog statement '" + u + "'");
            }
        }
        // An explicit STYLE replaces this default, while CAPTION and FONT add their bits in both
        // cases. A dialog with just a caption ends up with WS_POPUP | WS_BORDER | WS_SYSMENU |
        // WS_CAPTION.
        if (!styled) style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        if (captioned) style |= WS_CAPTION;
        if (!d.fontName.empty()) style |= DS_SETFONT;
        d.style = style;
        take();  // BEGIN
        while (!isEndWord()) {
            if (tok_.kind == Token::End) fail("missing END of dialog");
            d.items.push_back(control());
        }
        take();
        m_->dialogs[name] = std::move(d);
    }

    std::string controlText() {
        if (tok_.kind == Token::String) return take().text;
        if (tok_.kind == Token::Number) return "#" + std::to_string((WORD)take().value);
        if (tok_.kind == Token::Ident) {
            long v;
            // The lookup only tests whether the word is a built-in number; expr() then reads it
            // again from tok_, along with any operators after it. IDOK gives "#1".
            if (BuiltinSymbol(tok_.text, v)) return "#" + std::to_string((WORD)expr());
            return take().text;  // a resource name, e.g. an icon's
        }
        fail("expected the control text but found " + describe(tok_));
    }

    DialogItem control() {
        if (tok_.kind != Token::Ident)
            fail("expected a control statement but found " + describe(tok_));
        Token kw = take();
        std::string u = Upper(kw.text);
        DialogItem item;
        if (u == "CONTROL") {
            item.text = controlText();
            comma();
            // Going through INT16 makes 65535 and -1 the same id, -1.
            item.id = (int)(INT16)expr();
            comma();
            if (tok_.kind != Token::String && tok_.kind != Token::Ident)
                fail("expected the control class");
            Token cls = take();
            item.className = cls.text;
            static const char *known[] = {"BUTTON",  "EDIT",      "STATIC",
                                          "LISTBOX", "SCROLLBAR", "COMBOBOX"};
            // The standard classes are stored in lower case, matching the spelling in kControls:
            // "Button" becomes "button". Other class names keep the script's spelling.
            for (const char *k : known)
                if (Upper(cls.text) == k) {
                    item.className = cls.text;
                    for (auto &c : item.className) c = (char)std::tolower((unsigned char)c);
                }
            comma();
            // Starts from child and visible, so a script can remove either with NOT.
            item.style = (DWORD)expr(WS_CHILD | WS_VISIBLE);
            comma();
            position(item, true);
            if (accept(",")) item.exStyle = (DWORD)expr();
            return item;
        }
        const ControlKind *kind = nullptr;
        for (const auto &k : kControls)
            if (u == k.keyword) kind = &k;
        if (!kind) failAt(kw, "unknown control statement '" + kw.text + "'");
        item.className = kind->className;
        if (kind->form != ControlKind::NoText) {
            item.text = controlText();
            comma();
        }
        item.id = (int)(INT16)expr();
        comma();
        DWORD base = WS_CHILD | WS_VISIBLE | kind->style;
        if (kind->form == ControlKind::Icon) {
            item.x = (int)expr();
            comma();
            item.y = (int)expr();
            item.style = base;
            // Width and height are given together or not at all, and a style can follow only after
            // them.
            if (accept(",")) {
                item.cx = (int)expr();
                comma();
                item.cy = (int)expr();
                if (accept(",")) item.style = (DWORD)expr(base);
            }
            return item;
        }
        position(item, true);
        item.style = base;
        if (accept(",")) {
            // Starting from base means a style adds to the defaults. For an EDITTEXT, "NOT
            // WS_BORDER" removes the border and keeps WS_TABSTOP.
            item.style = (DWORD)expr(base);
            if (accept(",")) item.exStyle = (DWORD)expr();
        }
        return item;
    }
    void position(DialogItem &item, bool) {
        item.x = (int)expr();
        comma();
        item.y = (int)expr();
        comma();
        item.cx = (int)expr();
        comma();
        item.cy = (int)expr();
    }

    // ---- STRINGTABLE ----
    void stringTable() {
        // statement() branches here before its own skipping of load options, so it is done again.
        skipLoadOptions();
        expectBegin();
        while (!isEndWord()) {
            if (tok_.kind == Token::End) fail("missing END of string table");
            Token at = tok_;
            UINT id = (UINT)(WORD)expr();
            // The comma between id and string is optional.
            accept(",");
            std::string s = string("the string");
            // The string tables of a script share one map, so an id may not recur in a later
            // block. Ids are compared after the cut to 16 bits, so 1 and 65537 collide.
            if (m_->strings.count(id)) failAt(at, "duplicate string id " + std::to_string(id));
            m_->strings[id] = s;
        }
        take();
    }

    // ---- ICON, CURSOR, BITMAP ----
    void file(std::map<std::string, std::vector<unsigned char>> &map, const std::string &name,
              const Token &at, FileKind kind) {
        checkNew(map, name, at,
                 kind == FileKind::Icon     ? "icon"
                 : kind == FileKind::Cursor ? "cursor"
                                            : "bitmap");
        if (tok_.kind != Token::String && tok_.kind != Token::Ident)
            fail("expected a file name but found " + describe(tok_));
        Token f = take();
        auto bytes = pp_.readResourceFile(f.text, f);
        // The size is tested first, so the byte tests stay in bounds. An icon file starts with the
        // bytes 0, 0, 1, 0 and a cursor file with 0, 0, 2, 0.
        bool ok = kind == FileKind::Bitmap
                      ? bytes.size() >= 26 && bytes[0] == 'B' && bytes[1] == 'M'
                      : bytes.size() >= 6 && bytes[0] == 0 && bytes[1] == 0 &&
                            bytes[2] == (kind == FileKind::Icon ? 1 : 2) && bytes[3] == 0;
        if (!ok)
            failAt(f, "'" + f.text + "' is not " +
                          std::string(kind == FileKind::Icon     ? "an icon (.ico)"
                                      : kind == FileKind::Cursor ? "a cursor (.cur)"
                                                                 : "a bitmap (.bmp)") +
                          " file");
        map[name] = std::move(bytes);
    }

    // Not owned, and must outlive the Parser; ParseScript() declares it first for that reason.
    Preprocessor &pp_;
    // The next token, read but not yet consumed.
    Token tok_;
    Module *m_ = nullptr;
};

}  // namespace

std::unique_ptr<Module> ParseScript(const std::string &text, const std::string &fileName,
                                    const FileReader &reader, std::string &error,
                                    std::vector<std::string> *filesRead) {
    // Cleared first, so text left from an earlier call cannot be mistaken for a failure of this
    // one.
    error.clear();
    try {
        Preprocessor pp(text, fileName, reader, filesRead);
        Parser parser(pp);
        return parser.run();
    } catch (const ScriptError &e) {
        // The text already carries file and line, put in front by ScriptError.
        error = e.what();
        return nullptr;
    }
}

std::unique_ptr<Module> ParseScript(const std::string &text, const std::string &fileName,
                                    const std::string &baseDir, std::string &error) {
    // Reads files below baseDir. It is held by reference during parsing, so it must live until the
    // other overload returns.
    FileReader disk = [&](const std::string &rel, std::vector<unsigned char> &out) {
        std::string path = JoinPath(baseDir.empty() ? "." : baseDir, rel);
        std::error_code ec;
        // The error_code form reports a missing path as false instead of throwing.
        if (!std::filesystem::is_regular_file(path, ec)) return false;  // folders, devices
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    };
    return ParseScript(text, fileName, disk, error, nullptr);
}

}  // namespace rc
