// The edit control's text model: line index, selection clamping, undo, limit, words.
#include <gtest/gtest.h>

#include <random>

#include "platform/user/controls/edit_buffer.h"

using plat::edit::EditBuffer;

namespace {

// Reads back the line index the buffer maintains itself, so a test can compare it whole with what
// Expected works out from the text.
std::vector<size_t> StartsOf(const EditBuffer &b) {
    std::vector<size_t> v;
    for (size_t l = 0; l < b.lineCount(); ++l) v.push_back(b.lineStart(l));
    return v;
}

// Finds line starts from the text alone: 0, then the offset after each CR LF pair, so "a\r\nb"
// gives {0, 3}. A lone CR or LF starts no line. Writing `i + 1 < t.size()` keeps empty text from
// wrapping below zero.
std::vector<size_t> Expected(const std::string &t) {
    std::vector<size_t> v{0};
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == '\r' && t[i + 1] == '\n') v.push_back(i + 2);
    return v;
}

}  // namespace

TEST(EditBuffer, IncrementalLineIndexMatchesAFullScan) {
    // Random edits with many CR and LF bytes, so joints that make or break CR LF pairs occur.
    std::mt19937 rng(7);
    EditBuffer b(true);
    b.setLimit(0);
    // CR is listed twice to come up more often. The array has no closing NUL, so sizeof is the
    // number of letters.
    const char alphabet[] = {'a', '\r', '\n', 'b', '\r'};
    for (int round = 0; round < 3000; ++round) {
        size_t n = b.size();
        // The two ends are drawn separately, so a selection may arrive reversed; `n + 1` lets
        // either end sit after the last character.
        size_t s = n ? rng() % (n + 1) : 0, e = n ? rng() % (n + 1) : 0;
        b.setSel(s, e);
        std::string ins;
        // Inserts 0 to 3 characters; with none, the round is a pure deletion.
        for (int k = rng() % 4; k > 0; --k) ins += alphabet[rng() % sizeof alphabet];
        b.replaceSel(ins);
        ASSERT_EQ(StartsOf(b), Expected(b.text())) << "round " << round;
    }
}

TEST(EditBuffer, LineFunctions) {
    EditBuffer b(true);
    // Lines start at 0, 5, 14 and 16; the third is empty and the text is 19 long.
    b.setText("one\r\ntwo two\r\n\r\nend");
    ASSERT_EQ(b.lineCount(), 4u);
    EXPECT_EQ(b.lineStart(1), 5u);
    EXPECT_EQ(b.lineLength(1), 7u);
    EXPECT_EQ(b.lineLength(2), 0u);
    EXPECT_EQ(b.line(3), "end");
    EXPECT_EQ(b.lineFromChar(0), 0u);
    EXPECT_EQ(b.lineFromChar(4), 0u);  // the CR belongs to line 0
    EXPECT_EQ(b.lineFromChar(5), 1u);
    EXPECT_EQ(b.lineFromChar(b.size()), 3u);
    // A single-line buffer is one line whatever it holds.
    EditBuffer s(false);
    // Here CR and LF count as ordinary characters, which makes the length 4.
    s.setText("a\r\nb");
    EXPECT_EQ(s.lineCount(), 1u);
    EXPECT_EQ(s.lineLength(0), 4u);
}

TEST(EditBuffer, SelectionClampsAndNeverSplitsCrLf) {
    EditBuffer b(true);
    b.setText("ab\r\ncd");
    b.setSel(0, 65520);
    EXPECT_EQ(b.selEnd(), b.size());
    b.setSel(3, 3);  // between CR and LF
    // Offset 3 moves back to 2, before the CR, and the caret steps below cross the pair as one.
    EXPECT_EQ(b.caret(), 2u);
    EXPECT_EQ(b.nextChar(2), 4u);
    EXPECT_EQ(b.prevChar(4), 2u);
}

TEST(EditBuffer, TypingUndoesAsOneStepAndUndoRedoes) {
    EditBuffer b(false);
    b.setText("hello");
    b.setSel(5, 5);
    // Six calls with true as second argument must merge into a single undo step.
    for (char c : std::string(" world")) b.replaceSel(std::string(1, c), true);
    b.deleteBack();  // shortens the typed run, still one undo step
    EXPECT_EQ(b.text(), "hello worl");
    EXPECT_TRUE(b.modified());
    ASSERT_TRUE(b.canUndo());
    b.undo();
    EXPECT_EQ(b.text(), "hello");
    b.undo();  // undo of the undo puts it back
    EXPECT_EQ(b.text(), "hello worl");
}

TEST(EditBuffer, ReplacementUndoRestoresTheSelectedText) {
    EditBuffer b(false);
    b.setText("abcdef");
    b.setSel(1, 4);
    // Undo has to swap the two new characters for the three old ones and select those again.
    b.replaceSel("XY");
    EXPECT_EQ(b.text(), "aXYef");
    b.undo();
    EXPECT_EQ(b.text(), "abcdef");
    EXPECT_EQ(b.selStart(), 1u);
    EXPECT_EQ(b.selEnd(), 4u);
}

TEST(EditBuffer, LimitTruncatesWhatDoesNotFit) {
    // In the first case 5 - 3 leaves room for two characters, so "defg" shrinks to "de"; the third
    // fills the limit exactly and is not truncated.
    struct Case {
        size_t limit;
        std::string start, insert, expect;
        bool truncated;
    } cases[] = {
        {5, "abc", "defg", "abcde", true},
        {5, "abcde", "x", "abcde", true},
        {5, "abc", "de", "abcde", false},
        {0, "", std::string(70000, 'x'), std::string(65535, 'x'), true},  // 0 = the maximum
    };
    for (const auto &c : cases) {
        EditBuffer b(true);
        b.setLimit(c.limit);
        b.setText(c.start);
        // Puts the caret at the end so that the insertion appends.
        b.setSel(b.size(), b.size());
        auto r = b.replaceSel(c.insert);
        EXPECT_EQ(b.text(), c.expect) << c.limit;
        EXPECT_EQ(r.truncated, c.truncated) << c.limit;
    }
    // The cut never leaves half a line break.
    EditBuffer b(true);
    b.setLimit(3);
    b.setText("ab");
    b.setSel(2, 2);
    // There is room for one character, but a CR alone would be half a break, so nothing goes in.
    b.replaceSel("\r\n");
    EXPECT_EQ(b.text(), "ab");
}

TEST(EditBuffer, WordMovementAndDoubleClickWord) {
    EditBuffer b(true);
    // Words start at 0, 4, 8 and 15; the comma is at 7 and the CR at 13.
    b.setText("one two,three\r\nfour");
    EXPECT_EQ(b.wordRight(0), 4u);
    EXPECT_EQ(b.wordRight(4), 7u);
    EXPECT_EQ(b.wordLeft(7), 4u);
    EXPECT_EQ(b.wordLeft(4), 0u);
    EXPECT_EQ(b.wordRight(13), 15u);  // the line break is a stop
    size_t s, e;
    // The end is exclusive: 4 to 7 is "two" without the comma.
    b.wordAt(5, s, e);
    EXPECT_EQ(s, 4u);
    EXPECT_EQ(e, 7u);
    b.wordAt(16, s, e);
    EXPECT_EQ(b.text().substr(s, e - s), "four");
}

TEST(EditBuffer, DeleteTakesCrLfAsOneCharacter) {
    EditBuffer b(true);
    b.setText("a\r\nb");
    b.setSel(1, 1);
    b.deleteForward();
    EXPECT_EQ(b.text(), "ab");
    EXPECT_EQ(b.lineCount(), 1u);
    b.setText("a\r\nb");
    b.setSel(3, 3);
    b.deleteBack();
    EXPECT_EQ(b.text(), "ab");
}
