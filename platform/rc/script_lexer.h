// The resource script's tokens and its preprocessor: #include, #define and #undef of object-like
// macros, #if/#ifdef/#ifndef/#elif/#else/#endif, comments, string escapes and macro expansion.
// Headers (.h files) contribute only their directives, as the resource compiler has always
// treated them.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rc/resources.h"

namespace rc {

struct Token {
    enum Kind { End, Ident, Number, String, Punct };
    Kind kind = End;
    std::string text;  // identifier, punctuation or the decoded string
    long value = 0;    // numbers
    std::string file;
    int line = 0;
};

// A syntax or file error at a place in a script.
struct ScriptError : std::runtime_error {
    ScriptError(const std::string &file, int line, const std::string &message)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + message) {}
};

class Preprocessor {
public:
    Preprocessor(const std::string &text, const std::string &fileName, const FileReader &reader,
                 std::vector<std::string> *filesRead);
    ~Preprocessor();

    // The next token after macro expansion; End at the end of the main script.
    Token next();
    // Reads a file relative to the script's folder for a resource statement.
    std::vector<unsigned char> readResourceFile(const std::string &name, const Token &at);

private:
    struct Source;
    struct Macro {
        std::vector<Token> body;
        bool functionLike = false;
    };
    struct Cond {
        bool active;  // tokens in this branch are kept
        bool taken;   // some branch of this #if was already active
        bool parentActive;
        int line;  // of the #if, for a missing #endif
    };

    Token lexRaw();  // next token of the current source, directives handled
    bool skipSpace(Source &s);
    void directive(Source &s);
    std::string restOfLine(Source &s);
    std::vector<Token> tokenizeLine(const std::string &line, const std::string &file, int lineNo);
    void expand(const Token &t, std::vector<Token> &out, std::set<std::string> &active, int depth);
    long evalCondition(const std::vector<Token> &toks, const std::string &file, int line);
    bool active() const;
    void pushFile(const std::string &relPath, const std::string &text, const Token &at);
    void recordFile(const std::string &relPath);
    std::string displayName(const std::string &relPath) const;

    const FileReader &reader_;
    std::vector<std::string> *filesRead_;
    std::string scriptDir_;  // folder of the main script's display name, "" or "dir/"
    std::vector<std::unique_ptr<Source>> sources_;
    std::map<std::string, Macro> macros_;
    std::vector<Token> pending_;  // expanded tokens waiting, consumed from the back
};

// Joins a folder and a relative path and folds "." and ".." ('/' separators).
std::string JoinPath(const std::string &dir, const std::string &rel);

}  // namespace rc
