// The edit control's text model: the bytes, a line-start index kept up to date incrementally,
// the selection (anchor and caret), one level of undo, the text limit and the modify flag.
// Multi-line text breaks lines at CR LF; a single-line buffer is one line whatever it holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plat::edit {

// The largest text an edit control holds (one 64 KB segment less its NUL).
constexpr size_t kMaxText = 65535;
// The limit before EM_LIMITTEXT: typing stops here.
constexpr size_t kDefaultLimit = 30000;

enum class CharClass { Space, Word, Punct, Break };

class EditBuffer {
public:
    explicit EditBuffer(bool multiline = false) : multiline_(multiline) {}

    bool multiline() const { return multiline_; }
    const std::string &text() const { return text_; }
    size_t size() const { return text_.size(); }

    // Replaces the whole text (no limit, no undo record); the selection goes to 0.
    void setText(std::string_view t);

    // Selection: the anchor stays, the caret is the moving end. Positions clamp to the text
    // and never fall between CR and LF.
    size_t anchor() const { return anchor_; }
    size_t caret() const { return caret_; }
    size_t selStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    size_t selEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    bool hasSel() const { return anchor_ != caret_; }
    void setSel(size_t anchor, size_t caret);
    void setCaret(size_t pos, bool extend);
    std::string selectedText() const { return text_.substr(selStart(), selEnd() - selStart()); }

    struct Replace {
        size_t inserted = 0;     // bytes of the new text that went in
        bool truncated = false;  // the limit cut the new text
        bool changed = false;    // the text changed at all
    };
    // Replaces the selection with t, cut to what the limit leaves room for. typing merges the
    // undo record with the previous typed insertion so a run of keys undoes at once.
    Replace replaceSel(std::string_view t, bool typing = false);
    // Deletes the selection, or the character before/after the caret (CR LF counts as one).
    bool deleteBack();
    bool deleteForward();

    size_t limit() const { return limit_; }
    void setLimit(size_t n) { limit_ = (n == 0 || n > kMaxText) ? kMaxText : n; }

    bool modified() const { return modified_; }
    void setModified(bool m) { modified_ = m; }

    bool canUndo() const { return undo_.valid; }
    // Swaps the last change back; the record becomes its inverse (a second undo redoes).
    bool undo();
    void clearUndo() { undo_ = {}; }

    // Lines.
    size_t lineCount() const { return starts_.size(); }
    size_t lineStart(size_t line) const { return starts_[line]; }
    // Length of a line without its CR LF.
    size_t lineLength(size_t line) const;
    size_t lineFromChar(size_t pos) const;
    std::string_view line(size_t line) const {
        return std::string_view(text_).substr(starts_[line], lineLength(line));
    }

    // Word movement (Ctrl+Left/Right) and the word under a position (double click).
    size_t wordLeft(size_t pos) const;
    size_t wordRight(size_t pos) const;
    void wordAt(size_t pos, size_t &start, size_t &end) const;
    // One character left/right of pos, stepping over CR LF as one.
    size_t prevChar(size_t pos) const;
    size_t nextChar(size_t pos) const;

private:
    size_t clampPos(size_t p) const;
    // Raw replacement of [pos, pos+len) by t, keeping the line index right.
    void splice(size_t pos, size_t len, std::string_view t);
    void rebuildLines();
    CharClass classOf(size_t pos) const;

    struct UndoRecord {
        bool valid = false;
        size_t pos = 0;
        size_t insertedLen = 0;  // the text now at pos that the change put there
        std::string removed;     // what it replaced
        bool typing = false;
    };

    bool multiline_;
    std::string text_;
    std::vector<size_t> starts_{0};
    size_t anchor_ = 0, caret_ = 0;
    size_t limit_ = kDefaultLimit;
    bool modified_ = false;
    UndoRecord undo_;
};

}  // namespace plat::edit
