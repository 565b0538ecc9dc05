// The resource script's lexer and preprocessor (see script_lexer.h).
#include "platform/rc/script_lexer.h"

#include <algorithm>
#include <cctype>

#include "platform/rc/symbols.h"

namespace rc {

// Turns a resource script into a stream of tokens, carrying out preprocessor directives on the
// way. next() takes a raw token from lexRaw(), runs it through expand() and keeps the surplus in
// pending_. lexRaw() reads from the top of sources_, a stack that #include pushes a file onto and
// the end of that file pops. Macros are shared by all sources, while #if groups belong to one.
// Directives act as they are met, so a #define affects only tokens read after it. Conditions go
// through evalCondition(), which settles defined and macros before CondEval computes the value.
struct Preprocessor::Source {
    std::string text;
    std::string relPath;  // relative to the script's folder ("" for the main script)
    std::string display;  // the name errors show
    size_t pos = 0;
    int line = 1;
    // Stays true across blanks and comments and turns false with the first token, since '#' opens
    // a directive only when nothing but those comes before it on the line.
    bool atLineStart = true;
    bool directivesOnly = false;  // a header: everything but directives is skipped
    // Open #if groups, innermost last. They are kept per source, so an included file must close
    // its own groups and cannot close those of its includer.
    std::vector<Cond> conds;
};

// Joins and normalises without touching the disk: backslashes become '/', and "." and empty parts
// vanish. JoinPath("inc", "..\\icons\\app.ico") first gives "inc/../icons/app.ico" and then
// "icons/app.ico". A rel that starts with a slash ignores dir.
std::string JoinPath(const std::string &dir, const std::string &rel) {
    std::string path = rel;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path[0] != '/' && !dir.empty()) path = dir + "/" + path;
    std::vector<std::string> parts;
    size_t i = 0;
    bool absolute = !path.empty() && path[0] == '/';
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (part == "..") {
            // A ".." cancels the part before it. With nothing left to cancel, a relative path
            // keeps it, so "../a.h" stays as it is, and an absolute path drops it, since there is
            // nothing above the root.
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t k = 0; k < parts.size(); ++k) out += (k ? "/" : "") + parts[k];
    return out;
}

static std::string DirOf(const std::string &path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

Preprocessor::Preprocessor(const std::string &text, const std::string &fileName,
                           const FileReader &reader, std::vector<std::string> *filesRead)
    : reader_(reader), filesRead_(filesRead) {
    auto s = std::make_unique<Source>();
    s->text = text;
    s->display = fileName;
    // Used only to build the names shown in errors. The main source keeps an empty relPath, so
    // paths inside the script resolve against the script's folder and not against this one.
    scriptDir_ = DirOf(fileName);
    sources_.push_back(std::move(s));
}

// Defined here, where Source is a complete type, because destroying the unique_ptrs in sources_
// needs its full definition.
Preprocessor::~Preprocessor() = default;

// Puts the script's folder back in front for messages: with a script in "res", "inc/ids.h" is
// shown as "res/inc/ids.h".
std::string Preprocessor::displayName(const std::string &relPath) const {
    return scriptDir_.empty() ? relPath : scriptDir_ + "/" + relPath;
}

// The search keeps each path once, in order of first reading, even when a header is included
// repeatedly. A null filesRead_ means the caller wants no list.
void Preprocessor::recordFile(const std::string &relPath) {
    if (filesRead_ &&
        std::find(filesRead_->begin(), filesRead_->end(), relPath) == filesRead_->end())
        filesRead_->push_back(relPath);
}

// Looking at the innermost group of the top source is enough. A group nested in a skipped branch
// is never made active, and an #include is only carried out in an active branch, so the including
// files need no check.
bool Preprocessor::active() const {
    const auto &conds = sources_.back()->conds;
    return conds.empty() || conds.back().active;
}

// Skips blanks and comments; returns false at the end of the source.
bool Preprocessor::skipSpace(Source &s) {
    const std::string &t = s.text;
    while (s.pos < t.size()) {
        char c = t[s.pos];
        if (c == '\n') {
            ++s.line;
            ++s.pos;
            s.atLineStart = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++s.pos;
        } else if (c == '/' && s.pos + 1 < t.size() && t[s.pos + 1] == '/') {
            while (s.pos < t.size() && t[s.pos] != '\n') ++s.pos;
        } else if (c == '/' && s.pos + 1 < t.size() && t[s.pos + 1] == '*') {
            // Kept so that the error for an unterminated comment points at its opening and not at
            // the end of the file.
            int startLine = s.line;
            s.pos += 2;
            while (s.pos < t.size() &&
                   !(t[s.pos] == '*' && s.pos + 1 < t.size() && t[s.pos + 1] == '/')) {
                if (t[s.pos] == '\n') ++s.line;
                ++s.pos;
            }
            if (s.pos >= t.size()) throw ScriptError(s.display, startLine, "unterminated comment");
            s.pos += 2;
        } else {
            return true;
        }
    }
    return false;
}

// The rest of a directive line, with backslash continuations joined and comments removed.
std::string Preprocessor::restOfLine(Source &s) {
    std::string out;
    const std::string &t = s.text;
    while (s.pos < t.size() && t[s.pos] != '\n') {
        char c = t[s.pos];
        // A backslash right before the line end joins the next line on. It takes 3 characters when
        // CR LF follows and 2 for a single CR or LF. The blank added below keeps the words on both
        // sides from running together.
        if (c == '\\' && s.pos + 1 < t.size() && (t[s.pos + 1] == '\n' || t[s.pos + 1] == '\r')) {
            s.pos += (t[s.pos + 1] == '\r' && s.pos + 2 < t.size() && t[s.pos + 2] == '\n') ? 3 : 2;
            ++s.line;
            out += ' ';
        } else if (c == '/' && s.pos + 1 < t.size() && t[s.pos + 1] == '/') {
            while (s.pos < t.size() && t[s.pos] != '\n') ++s.pos;
        } else if (c == '/' && s.pos + 1 < t.size() && t[s.pos + 1] == '*') {
            s.pos += 2;
            while (s.pos < t.size() &&
                   !(t[s.pos] == '*' && s.pos + 1 < t.size() && t[s.pos + 1] == '/')) {
                // A block comment may carry the directive over several lines, so the line count
                // must follow it or later errors would name the wrong line.
                if (t[s.pos] == '\n') ++s.line;
                ++s.pos;
            }
            s.pos = std::min(t.size(), s.pos + 2);
            out += ' ';
        } else if (c == '"') {
            // Keep strings whole so a "//" inside one is not taken for a comment.
            out += c;
            ++s.pos;
            while (s.pos < t.size() && t[s.pos] != '\n') {
                out += t[s.pos];
                if (t[s.pos] == '"') {
                    // A doubled quote stands for one quote inside the string and does not end it.
                    // Both characters are copied, because LexOne() does the actual unescaping
                    // later.
                    if (s.pos + 1 < t.size() && t[s.pos + 1] == '"') {
                        out += '"';
                        s.pos += 2;
                        continue;
                    }
                    ++s.pos;
                    break;
                }
                // An escape is copied as a pair, so that the quote in \" is not taken for the end
                // of the string.
                if (t[s.pos] == '\\' && s.pos + 1 < t.size() && t[s.pos + 1] != '\n')
                    out += t[++s.pos];
                ++s.pos;
            }
        } else {
            out += c;
            ++s.pos;
        }
    }
    return out;
}

namespace {

bool IsIdentStart(char c) { return std::isalpha((unsigned char)c) || c == '_'; }
// The dot is allowed after the first character so that an unquoted file name such as app.ico comes
// out as a single token.
bool IsIdentChar(char c) { return std::isalnum((unsigned char)c) || c == '_' || c == '.'; }

// Lexes one token from t at pos (no blanks or comments there); the line counter advances over
// newlines inside strings.
Token LexOne(const std::string &t, size_t &pos, int &line, const std::string &file) {
    Token tok;
    tok.file = file;
    tok.line = line;
    char c = t[pos];
    // The L of a wide string is dropped, so L"abc" and "abc" give the same token. Without a quote
    // right behind it, the L starts an ordinary identifier.
    if ((c == 'L' || c == 'l') && pos + 1 < t.size() && t[pos + 1] == '"') c = t[++pos];
    if (c == '"') {
        tok.kind = Token::String;
        ++pos;
        std::string s;
        for (;;) {
            if (pos >= t.size() || t[pos] == '\n')
                throw ScriptError(file, tok.line, "unterminated string");
            char ch = t[pos++];
            if (ch == '"') {
                if (pos < t.size() && t[pos] == '"') {
                    s += '"';
                    ++pos;
                    continue;
                }
                break;
            }
            if (ch == '\\' && pos < t.size()) {
                char e = t[pos++];
                switch (e) {
                    case 'n': s += '\n'; break;
                    case 't': s += '\t'; break;
                    case 'r': s += '\r'; break;
                    case 'a': s += '\a'; break;
                    case 'b': s += '\b'; break;
                    case 'f': s += '\f'; break;
                    case 'v': s += '\v'; break;
                    case '\\': s += '\\'; break;
                    case '"': s += '"'; break;
                    case '\'': s += '\''; break;
                    case 'x':
                    case 'X': {
                        int v = 0, n = 0;
                        // Takes two hex digits at the most, so "\x414" is 'A' (0x41) followed by
                        // the character '4'.
                        while (n < 2 && pos < t.size() && std::isxdigit((unsigned char)t[pos])) {
                            char h = t[pos++];
                            v = v * 16 + (std::isdigit((unsigned char)h)
                                              ? h - '0'
                                              : std::tolower(h) - 'a' + 10);
                            ++n;
                        }
                        if (n == 0) throw ScriptError(file, line, "bad \\x escape in string");
                        s += (char)v;
                        break;
                    }
                    default:
                        if (e >= '0' && e <= '7') {
                            int v = e - '0', n = 1;
                            // Up to three octal digits including the first: "\101" is 1*64 + 0*8 +
                            // 1 = 65, the letter 'A'.
                            while (n < 3 && pos < t.size() && t[pos] >= '0' && t[pos] <= '7') {
                                v = v * 8 + (t[pos++] - '0');
                                ++n;
                            }
                            s += (char)v;
                        } else {
                            // An unknown escape keeps its backslash, so "\d" stays two characters.
                            s += '\\';
                            s += e;
                        }
                }
                continue;
            }
            s += ch;
        }
        tok.text = s;
        return tok;
    }
    if (std::isdigit((unsigned char)c)) {
        tok.kind = Token::Number;
        size_t start = pos;
        unsigned long v = 0;
        if (c == '0' && pos + 1 < t.size() && (t[pos + 1] == 'x' || t[pos + 1] == 'X')) {
            pos += 2;
            size_t digits = pos;
            while (pos < t.size() && std::isxdigit((unsigned char)t[pos])) {
                char h = t[pos++];
                v = v * 16 +
                    (std::isdigit((unsigned char)h) ? h - '0' : std::tolower(h) - 'a' + 10);
            }
            if (pos == digits) throw ScriptError(file, line, "bad hexadecimal number");
        } else {
            while (pos < t.size() && std::isdigit((unsigned char)t[pos]))
                v = v * 10 + (t[pos++] - '0');
        }
        while (pos < t.size() && (t[pos] == 'L' || t[pos] == 'l' || t[pos] == 'U' || t[pos] == 'u'))
            ++pos;
        // A number must not run straight into a name or a dot: "12ab" is refused as a whole
        // instead of being split into 12 and ab. The message shows the text up to the first
        // character that does not fit.
        if (pos < t.size() && IsIdentChar(t[pos]))
            throw ScriptError(file, line, "bad number '" + t.substr(start, pos + 1 - start) + "'");
        // Values are cut to 32 bits and read as signed, whatever the width of long, so 0xFFFFFFFF
        // becomes -1.
        tok.value = (long)(int32_t)(uint32_t)v;
        tok.text = t.substr(start, pos - start);
        return tok;
    }
    if (IsIdentStart(c)) {
        tok.kind = Token::Ident;
        size_t start = pos;
        while (pos < t.size() && IsIdentChar(t[pos])) ++pos;
        tok.text = t.substr(start, pos - start);
        return tok;
    }
    // Tried before the single characters, otherwise "<<" would come out as two "<" tokens and
    // CondEval would never see a shift. At the last character compare() has only one to look at,
    // so no pair can match.
    static const char *twoChar[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>"};
    for (const char *op : twoChar)
        if (t.compare(pos, 2, op) == 0) {
            tok.kind = Token::Punct;
            tok.text = op;
            pos += 2;
            return tok;
        }
    if (std::string(",|&+-*/%~!()<>{}^?:=").find(c) != std::string::npos) {
        tok.kind = Token::Punct;
        tok.text = std::string(1, c);
        ++pos;
        return tok;
    }
    throw ScriptError(file, line, std::string("unexpected character '") + c + "'");
}

}  // namespace

// Lexes text that restOfLine() has already joined and stripped of comments, so only blanks need
// skipping here. Each token gets the line of the directive, even when it stood on a continuation
// line.
std::vector<Token> Preprocessor::tokenizeLine(const std::string &lineText, const std::string &file,
                                              int lineNo) {
    std::vector<Token> out;
    size_t pos = 0;
    int line = lineNo;
    while (pos < lineText.size()) {
        char c = lineText[pos];
        if (std::isspace((unsigned char)c)) {
            ++pos;
            continue;
        }
        out.push_back(LexOne(lineText, pos, line, file));
        out.back().line = lineNo;
    }
    return out;
}

void Preprocessor::pushFile(const std::string &relPath, const std::string &text, const Token &at) {
    // The main script counts as one source, so 32 includes can be open at once. A file that
    // includes itself without a guard ends here with an error instead of looping on.
    if (sources_.size() > 32) throw ScriptError(at.file, at.line, "includes nested too deeply");
    auto s = std::make_unique<Source>();
    s->text = text;
    s->relPath = relPath;
    s->display = displayName(relPath);
    std::string lower = relPath;
    for (auto &ch : lower) ch = (char)std::tolower((unsigned char)ch);
    // Decided by the extension in either case: from "IDS.H" only the directives take effect, while
    // a file such as "menus.rc" or "dialogs.dlg" also delivers its tokens to the parser.
    s->directivesOnly = lower.size() > 2 && (lower.substr(lower.size() - 2) == ".h" ||
                                             lower.substr(lower.size() - 2) == ".c");
    sources_.push_back(std::move(s));
}

// Resolves name against the script's folder, even when the statement stands in an included file
// from another folder. Only a file that was actually read is recorded; a failure is reported at
// the position of the token at.
std::vector<unsigned char> Preprocessor::readResourceFile(const std::string &name,
                                                          const Token &at) {
    std::string rel = JoinPath("", name);
    std::vector<unsigned char> bytes;
    if (rel.empty() || !reader_(rel, bytes))
        throw ScriptError(at.file, at.line, "cannot read file '" + name + "'");
    recordFile(rel);
    return bytes;
}

void Preprocessor::directive(Source &s) {
    // Taken before restOfLine(), which moves s.line on when the directive spans several lines.
    int line = s.line;
    ++s.pos;  // '#'
    while (s.pos < s.text.size() && (s.text[s.pos] == ' ' || s.text[s.pos] == '\t')) ++s.pos;
    size_t start = s.pos;
    while (s.pos < s.text.size() && std::isalpha((unsigned char)s.text[s.pos])) ++s.pos;
    std::string name = s.text.substr(start, s.pos - start);
    std::string rest = restOfLine(s);
    auto &conds = s.conds;
    bool act = conds.empty() || conds.back().active;

    if (name == "ifdef" || name == "ifndef") {
        auto toks = tokenizeLine(rest, s.display, line);
        if (toks.empty() || toks[0].kind != Token::Ident)
            throw ScriptError(s.display, line, "#" + name + " needs a name");
        bool defined = macros_.count(toks[0].text) != 0;
        bool on = act && (name == "ifdef" ? defined : !defined);
        // Pushed in a skipped branch too, so that the matching #endif closes this group and not
        // the outer one. The stored act is then false, which keeps every branch of the group off.
        conds.push_back({on, on, act, line});
    } else if (name == "if") {
        // act is tested first, so an expression inside a skipped branch is never evaluated and
        // cannot raise an error.
        bool on = act && evalCondition(tokenizeLine(rest, s.display, line), s.display, line) != 0;
        conds.push_back({on, on, act, line});
    } else if (name == "elif") {
        if (conds.empty()) throw ScriptError(s.display, line, "#elif without #if");
        Cond &c = conds.back();
        // Evaluated only while no earlier branch was chosen. In "#if 0", "#elif 1", "#elif 1" the
        // second line turns on and sets taken, so the third stays off without its expression being
        // looked at.
        bool on = c.parentActive && !c.taken &&
                  evalCondition(tokenizeLine(rest, s.display, line), s.display, line) != 0;
        c.active = on;
        c.taken = c.taken || on;
    } else if (name == "else") {
        if (conds.empty()) throw ScriptError(s.display, line, "#else without #if");
        Cond &c = conds.back();
        c.active = c.parentActive && !c.taken;
        // Set even when this branch is off, so that nothing after the #else in the same group can
        // become active.
        c.taken = true;
    } else if (name == "endif") {
        if (conds.empty()) throw ScriptError(s.display, line, "#endif without #if");
        conds.pop_back();
    } else if (!act) {
        // Other directives in a skipped branch are ignored.
    } else if (name == "define") {
        size_t p = 0;
        while (p < rest.size() && std::isspace((unsigned char)rest[p])) ++p;
        size_t n0 = p;
        while (p < rest.size() && (std::isalnum((unsigned char)rest[p]) || rest[p] == '_')) ++p;
        std::string macro = rest.substr(n0, p - n0);
        if (macro.empty() || !IsIdentStart(macro[0]))
            throw ScriptError(s.display, line, "#define needs a name");
        Macro m;
        // The parenthesis must touch the name: "#define F(x) x" is function-like, while "#define F
        // (1)" is an ordinary macro with the body (1).
        if (p < rest.size() && rest[p] == '(') {
            m.functionLike = true;  // kept only so #ifdef sees it; never expanded
        } else {
            // The body is split into tokens now but expanded only at each use, so it may name
            // macros that are defined later. A second #define of the same name replaces the first.
            m.body = tokenizeLine(rest.substr(p), s.display, line);
        }
        macros_[macro] = std::move(m);
    } else if (name == "undef") {
        auto toks = tokenizeLine(rest, s.display, line);
        if (toks.empty() || toks[0].kind != Token::Ident)
            throw ScriptError(s.display, line, "#undef needs a name");
        macros_.erase(toks[0].text);
    } else if (name == "include") {
        size_t p = rest.find_first_not_of(" \t");
        if (p == std::string::npos || (rest[p] != '"' && rest[p] != '<'))
            throw ScriptError(s.display, line, "#include needs \"file\" or <file>");
        char close = rest[p] == '"' ? '"' : '>';
        size_t q = rest.find(close, p + 1);
        if (q == std::string::npos)
            throw ScriptError(s.display, line, "unterminated #include name");
        std::string file = rest.substr(p + 1, q - p - 1);
        // A zero byte would cut the file name short in every later "FILE:LINE:" message.
        if (file.find('\0') != std::string::npos)
            throw ScriptError(s.display, line, "#include name holds a zero byte");
        Token at;
        at.file = s.display;
        at.line = line;
        // The including file's folder first, then the script's folder.
        std::vector<std::string> candidates = {JoinPath(DirOf(s.relPath), file),
                                               JoinPath("", file)};
        // For "b.h" included from "inc/a.h" this tries "inc/b.h" and then "b.h". In the main
        // script both candidates are the same path. The first one that can be read is pushed, and
        // lexRaw() goes on with it before returning to this source.
        for (const auto &rel : candidates) {
            std::vector<unsigned char> bytes;
            if (!rel.empty() && reader_(rel, bytes)) {
                recordFile(rel);
                pushFile(rel, std::string(bytes.begin(), bytes.end()), at);
                return;
            }
        }
        // The system headers are built in: their names need no file.
        std::string lower = file;
        for (auto &ch : lower) ch = (char)std::tolower((unsigned char)ch);
        // Reached only after both candidates failed, so a file of the same name supplied with the
        // script takes precedence over the built-in header.
        if (lower == "windows.h" || lower == "winuser.h" || lower == "winresrc.h" ||
            lower == "dlgs.h" || lower == "commdlg.h")
            return;
        throw ScriptError(s.display, line, "cannot open include file '" + file + "'");
    } else if (name == "error") {
        throw ScriptError(s.display, line, "#error" + rest);
    } else if (name == "pragma" || name == "line" || name.empty()) {
        // Nothing to do.
    } else {
        throw ScriptError(s.display, line, "unknown directive #" + name);
    }
}

Token Preprocessor::lexRaw() {
    for (;;) {
        // Fetched anew on every round, because the last one may have pushed an included file or
        // popped a finished one.
        Source &s = *sources_.back();
        if (!skipSpace(s)) {
            // Checked before the source is popped, since each file must balance its own groups.
            // The error names the line of the innermost #if still open.
            if (!s.conds.empty())
                throw ScriptError(s.display, s.conds.back().line, "missing #endif for this #if");
            // The main script is never popped, so calling again after the end returns the end
            // token once more.
            if (sources_.size() == 1) {
                Token end;
                end.file = s.display;
                end.line = s.line;
                return end;
            }
            sources_.pop_back();
            continue;
        }
        if (s.text[s.pos] == '#' && s.atLineStart) {
            directive(s);
            continue;
        }
        if (s.directivesOnly) {
            // A header: declarations are not the resource compiler's business.
            while (s.pos < s.text.size() && s.text[s.pos] != '\n') ++s.pos;
            continue;
        }
        // From here on a '#' in the same line is no longer a directive.
        s.atLineStart = false;
        Token t = LexOne(s.text, s.pos, s.line, s.display);
        // The token had to be read to move the position past it; in a skipped branch it is then
        // dropped.
        if (!active()) continue;
        return t;
    }
}

// Appends t, or what its macro stands for, to out, following macros inside the body recursively.
// activeMacros holds the names now being replaced, and such a name is passed on unchanged. With
// "#define A B" and "#define B A", A becomes B, then A again, and stops there. Function-like
// macros are left as plain names.
void Preprocessor::expand(const Token &t, std::vector<Token> &out,
                          std::set<std::string> &activeMacros, int depth) {
    if (t.kind == Token::Ident) {
        auto it = macros_.find(t.text);
        if (it != macros_.end() && !it->second.functionLike && !activeMacros.count(t.text)) {
            if (depth > 64) throw ScriptError(t.file, t.line, "macro nested too deeply");
            activeMacros.insert(t.text);
            for (Token b : it->second.body) {
                // Tokens of the body take the position of the use, so that a later error points at
                // the script line and not at the #define.
                b.file = t.file;
                b.line = t.line;
                expand(b, out, activeMacros, depth + 1);
            }
            // Released once the body is done, so the same macro can be replaced again when it
            // appears a second time side by side, as in "A + A".
            activeMacros.erase(t.text);
            return;
        }
    }
    out.push_back(t);
}

Token Preprocessor::next() {
    // These tokens are already expanded and must go out before anything new is read. They are not
    // expanded again.
    if (!pending_.empty()) {
        Token t = pending_.back();
        pending_.pop_back();
        return t;
    }
    Token raw = lexRaw();
    std::vector<Token> out;
    std::set<std::string> activeMacros;
    expand(raw, out, activeMacros, 0);
    if (out.empty()) return next();
    // Stored back to front so that pop_back() delivers them in order. For a, b, c the list becomes
    // c, b and a is returned now; the next two calls give b and then c.
    pending_.assign(out.rbegin(), out.rend() - 1);
    return out.front();
}

// ---- #if expressions -----------------------------------------------------------------------

namespace {

// A recursive-descent evaluator over tokens whose macros are already expanded. p_ is the next
// token to read, and the methods move it forward as they accept tokens. t_ is a reference, so the
// token list must outlive the object.
class CondEval {
public:
    CondEval(const std::vector<Token> &t, const std::string &file, int line)
        : t_(t), file_(file), line_(line) {}
    long run() {
        long v = ternary();
        // Leftover tokens make the expression an error, so "1 2" does not pass as 1.
        if (p_ != t_.size()) fail();
        return v;
    }

private:
    [[noreturn]] void fail() { throw ScriptError(file_, line_, "bad #if expression"); }
    bool is(const char *op) {
        if (p_ < t_.size() && t_[p_].kind == Token::Punct && t_[p_].text == op) {
            ++p_;
            return true;
        }
        return false;
    }
    // Nesting deeper than this (parentheses, unary operators, conditionals) is refused rather
    // than run the evaluator's recursion out of stack.
    static constexpr int kMaxDepth = 256;
    // Counts one level for as long as the calling method runs. ternary() and unary() each hold
    // one, so a pair of parentheses costs two: with the two of the outermost calls, 127 nested
    // pairs reach exactly 256 and one more is refused.
    struct Nest {
        CondEval &e;
        explicit Nest(CondEval &ev) : e(ev) {
            if (++e.depth_ > kMaxDepth)
                throw ScriptError(e.file_, e.line_, "#if expression nested too deeply");
        }
        ~Nest() { --e.depth_; }
    };
    // Arithmetic wraps around instead of overflowing.
    static long Wrap(unsigned long v) { return (long)v; }
    long ternary() {
        Nest nest(*this);
        long c = binary(0);
        if (is("?")) {
            long a = ternary();
            if (!is(":")) fail();
            long b = ternary();
            return c ? a : b;
        }
        return c;
    }
    // Handles one precedence level, from || at 0 to * / % at 9; each level first reads its
    // operands from the next tighter one. In 1 + 2 * 3 the right operand of + is therefore 6. The
    // loop makes operators of one level group from the left, so 10 - 3 - 2 is 5.
    long binary(int level) {
        static const std::vector<std::vector<std::string>> levels = {{"||"},
                                                                     {"&&"},
                                                                     {"|"},
                                                                     {"^"},
                                                                     {"&"},
                                                                     {"==", "!="},
                                                                     {"<", ">", "<=", ">="},
                                                                     {"<<", ">>"},
                                                                     {"+", "-"},
                                                                     {"*", "/", "%"}};
        if (level == (int)levels.size()) return unary();
        long v = binary(level + 1);
        for (;;) {
            std::string op;
            for (const auto &o : levels[level])
                if (p_ < t_.size() && t_[p_].kind == Token::Punct && t_[p_].text == o) op = o;
            if (op.empty()) return v;
            ++p_;
            // Read one level tighter, which leaves a further operator of this level to the loop.
            // For the shifts only the low five bits of r count, so a shift by 33 moves by 1.
            long r = binary(level + 1);
            if (op == "||")
                v = v || r;
            else if (op == "&&")
                v = v && r;
            else if (op == "|")
                v |= r;
            else if (op == "^")
                v ^= r;
            else if (op == "&")
                v &= r;
            else if (op == "==")
                v = v == r;
            else if (op == "!=")
                v = v != r;
            else if (op == "<")
                v = v < r;
            else if (op == ">")
                v = v > r;
            else if (op == "<=")
                v = v <= r;
            else if (op == ">=")
                v = v >= r;
            else if (op == "<<")
                v <<= (r & 31);
            else if (op == ">>")
                v >>= (r & 31);
            else if (op == "+")
                v = Wrap((unsigned long)v + (unsigned long)r);
            else if (op == "-")
                v = Wrap((unsigned long)v - (unsigned long)r);
            else if (op == "*")
                v = Wrap((unsigned long)v * (unsigned long)r);
            else {
                if (r == 0) throw ScriptError(file_, line_, "division by zero in #if");
                if (r == -1)  // the one quotient that overflows
                    v = op == "/" ? Wrap(0ul - (unsigned long)v) : 0;
                else
                    v = op == "/" ? v / r : v % r;
            }
        }
    }
    long unary() {
        Nest nest(*this);
        if (is("!")) return !unary();
        if (is("~")) return ~unary();
        if (is("-")) return Wrap(0ul - (unsigned long)unary());
        if (is("+")) return unary();
        if (is("(")) {
            // Starts again at the loosest level, so parentheses may hold any expression, a
            // conditional included.
            long v = ternary();
            if (!is(")")) fail();
            return v;
        }
        if (p_ >= t_.size()) fail();
        const Token &t = t_[p_++];
        if (t.kind == Token::Number) return t.value;
        // The name of a function-like macro gets here as well, since expand() leaves it in place.
        if (t.kind == Token::Ident) return 0;  // an undefined name counts as 0
        fail();
    }
    const std::vector<Token> &t_;
    std::string file_;
    int line_;
    size_t p_ = 0;
    int depth_ = 0;
};

}  // namespace

// Resolves defined before expanding, because expansion would replace the very name being asked
// about. With "#define DEBUG 0", "defined(DEBUG)" must give 1; expanded first, it would read
// "defined(0)" and fail for want of a name.
long Preprocessor::evalCondition(const std::vector<Token> &toks, const std::string &file,
                                 int line) {
    // defined(X) and defined X first, then macro expansion.
    std::vector<Token> resolved;
    for (size_t i = 0; i < toks.size(); ++i) {
        if (toks[i].kind == Token::Ident && toks[i].text == "defined") {
            size_t j = i + 1;
            bool paren = j < toks.size() && toks[j].text == "(";
            if (paren) ++j;
            if (j >= toks.size() || toks[j].kind != Token::Ident)
                throw ScriptError(file, line, "defined needs a name");
            Token n;
            n.kind = Token::Number;
            n.value = macros_.count(toks[j].text) ? 1 : 0;
            if (paren) {
                ++j;
                if (j >= toks.size() || toks[j].text != ")")
                    throw ScriptError(file, line, "missing )");
            }
            resolved.push_back(n);
            // j stands on the last token used, the name or the closing parenthesis, and the loop's
            // ++i steps past it.
            i = j;
            continue;
        }
        std::set<std::string> activeMacros;
        expand(toks[i], resolved, activeMacros, 0);
    }
    // Also catches a condition made up only of macros with empty bodies, which leaves no tokens
    // after expansion.
    if (resolved.empty()) throw ScriptError(file, line, "#if needs an expression");
    return CondEval(resolved, file, line).run();
}

}  // namespace rc
