// The edit control's text model (see edit_buffer.h). The line index is updated around each
// change only, so typing into a 64 KB text costs a rescan of the touched bytes plus a shift of
// the later line starts, never a reformat of the whole text.
#include "platform/user/controls/edit_buffer.h"

#include <algorithm>
#include <cctype>

namespace plat::edit {

void EditBuffer::setText(std::string_view t) {
    text_.assign(t.substr(0, std::min(t.size(), kMaxText)));
    rebuildLines();
    anchor_ = caret_ = 0;
    undo_ = {};
}

void EditBuffer::rebuildLines() {
    starts_.assign(1, 0);
    if (!multiline_) return;
    for (size_t i = 0; i + 1 < text_.size(); ++i)
        if (text_[i] == '\r' && text_[i + 1] == '\n') starts_.push_back(i + 2);
}

size_t EditBuffer::clampPos(size_t p) const {
    if (p > text_.size()) p = text_.size();
    // Never between CR and LF.
    if (multiline_ && p > 0 && p < text_.size() && text_[p - 1] == '\r' && text_[p] == '\n') --p;
    return p;
}

void EditBuffer::setSel(size_t anchor, size_t caret) {
    anchor_ = clampPos(anchor);
    caret_ = clampPos(caret);
}

void EditBuffer::setCaret(size_t pos, bool extend) {
    caret_ = clampPos(pos);
    if (!extend) anchor_ = caret_;
}

void EditBuffer::splice(size_t pos, size_t len, std::string_view t) {
    const size_t m = t.size();
    text_.replace(pos, len, t);
    if (!multiline_) return;
    // Starts whose CR LF lies wholly before pos stay; those whose CR LF lies wholly in the old
    // tail shift; the pairs touching the new bytes or the joints are found again.
    std::vector<size_t> next;
    next.reserve(starts_.size() + 4);
    size_t i = 0;
    for (; i < starts_.size() && starts_[i] <= pos; ++i) next.push_back(starts_[i]);
    size_t from = pos > 0 ? pos - 1 : 0;
    for (size_t k = from; k < pos + m && k + 1 < text_.size(); ++k)
        if (text_[k] == '\r' && text_[k + 1] == '\n' && k + 2 > next.back()) next.push_back(k + 2);
    const ptrdiff_t delta = (ptrdiff_t)m - (ptrdiff_t)len;
    for (; i < starts_.size(); ++i) {
        if (starts_[i] >= pos + len + 2) {
            size_t s = (size_t)((ptrdiff_t)starts_[i] + delta);
            if (s > next.back()) next.push_back(s);
        }
    }
    starts_.swap(next);
}

EditBuffer::Replace EditBuffer::replaceSel(std::string_view t, bool typing) {
    Replace r;
    const size_t s = selStart(), e = selEnd();
    const size_t keep = text_.size() - (e - s);
    const size_t room = limit_ > keep ? limit_ - keep : 0;
    if (t.size() > room) {
        t = t.substr(0, room);
        // Do not leave half a CR LF at the cut.
        if (multiline_ && !t.empty() && t.back() == '\r') t.remove_suffix(1);
        r.truncated = true;
    }
    if (t.empty() && s == e) return r;
    // Typing right after the previous typed insertion extends its undo record.
    if (typing && undo_.valid && undo_.typing && s == e && s == undo_.pos + undo_.insertedLen) {
        undo_.insertedLen += t.size();
    } else {
        undo_.valid = true;
        undo_.pos = s;
        undo_.removed = text_.substr(s, e - s);
        undo_.insertedLen = t.size();
        undo_.typing = typing;
    }
    splice(s, e - s, t);
    anchor_ = caret_ = s + t.size();
    r.inserted = t.size();
    r.changed = true;
    modified_ = true;
    return r;
}

bool EditBuffer::deleteBack() {
    if (!hasSel()) {
        if (caret_ == 0) return false;
        size_t p = prevChar(caret_);
        // Backspace inside the run just typed shortens that run, so undo stays one step.
        if (undo_.valid && undo_.typing && caret_ == undo_.pos + undo_.insertedLen &&
            p >= undo_.pos) {
            undo_.insertedLen -= caret_ - p;
            splice(p, caret_ - p, {});
            anchor_ = caret_ = p;
            modified_ = true;
            return true;
        }
        anchor_ = p;
    }
    replaceSel({});
    return true;
}

bool EditBuffer::deleteForward() {
    if (!hasSel()) {
        if (caret_ >= text_.size()) return false;
        anchor_ = caret_;
        caret_ = nextChar(caret_);
    }
    replaceSel({});
    return true;
}

bool EditBuffer::undo() {
    if (!undo_.valid) return false;
    std::string inserted = text_.substr(undo_.pos, undo_.insertedLen);
    splice(undo_.pos, undo_.insertedLen, undo_.removed);
    anchor_ = undo_.pos;
    caret_ = undo_.pos + undo_.removed.size();
    undo_.insertedLen = undo_.removed.size();
    undo_.removed = std::move(inserted);
    undo_.typing = false;
    modified_ = true;
    return true;
}

size_t EditBuffer::lineLength(size_t line) const {
    if (line >= starts_.size()) return 0;
    size_t end = line + 1 < starts_.size() ? starts_[line + 1] - 2 : text_.size();
    return end - starts_[line];
}

size_t EditBuffer::lineFromChar(size_t pos) const {
    auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
    return (size_t)(it - starts_.begin()) - 1;
}

size_t EditBuffer::prevChar(size_t pos) const {
    if (pos == 0) return 0;
    if (multiline_ && pos >= 2 && text_[pos - 1] == '\n' && text_[pos - 2] == '\r') return pos - 2;
    return pos - 1;
}

size_t EditBuffer::nextChar(size_t pos) const {
    if (pos >= text_.size()) return text_.size();
    if (multiline_ && pos + 1 < text_.size() && text_[pos] == '\r' && text_[pos + 1] == '\n')
        return pos + 2;
    return pos + 1;
}

CharClass EditBuffer::classOf(size_t pos) const {
    unsigned char c = (unsigned char)text_[pos];
    if (c == '\r' || c == '\n') return CharClass::Break;
    if (c == ' ' || c == '\t') return CharClass::Space;
    if (std::isalnum(c) || c >= 0xC0 || c == '_') return CharClass::Word;
    return CharClass::Punct;
}

size_t EditBuffer::wordLeft(size_t pos) const {
    pos = clampPos(pos);
    if (pos == 0) return 0;
    // A line break is a stop of its own.
    size_t p = prevChar(pos);
    if (classOf(p) == CharClass::Break) return p;
    while (p > 0 && classOf(p) == CharClass::Space) p = prevChar(p);
    if (classOf(p) == CharClass::Space || classOf(p) == CharClass::Break)
        return classOf(p) == CharClass::Break ? nextChar(p) : p;
    CharClass c = classOf(p);
    while (p > 0 && classOf(p - 1) == c) --p;
    return p;
}

size_t EditBuffer::wordRight(size_t pos) const {
    pos = clampPos(pos);
    size_t n = text_.size();
    if (pos >= n) return n;
    if (classOf(pos) == CharClass::Break) return nextChar(pos);
    CharClass c = classOf(pos);
    size_t p = pos;
    if (c != CharClass::Space)
        while (p < n && classOf(p) == c) ++p;
    while (p < n && classOf(p) == CharClass::Space) ++p;
    return p;
}

void EditBuffer::wordAt(size_t pos, size_t &start, size_t &end) const {
    pos = clampPos(pos);
    size_t n = text_.size();
    if (n == 0) {
        start = end = 0;
        return;
    }
    size_t p = pos < n ? pos : n - 1;
    if (classOf(p) == CharClass::Break && p > 0 && pos == p) p = prevChar(p);
    if (classOf(p) == CharClass::Break) {
        start = end = pos;
        return;
    }
    CharClass c = classOf(p);
    start = p;
    while (start > 0 && classOf(start - 1) == c) --start;
    end = p;
    while (end < n && classOf(end) == c) ++end;
    // A word takes the spaces after it, as a double click selects "word ".
    if (c == CharClass::Word)
        while (end < n && classOf(end) == CharClass::Space) ++end;
}

}  // namespace plat::edit
