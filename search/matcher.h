// The wildcard matcher: one pattern against a text at one position. It serves the regular
// expressions of the Find dialog, the file masks of directory listings and of the file search,
// and the extensions of the file types.
//
// Pattern language:
//   c        itself                       ?       any one character
//   *        shortest run letting the rest match
//   c+       one or more c (the repeats are taken greedily and never given back)
//   [set]    one character of the set     [!set]  one character not in the set
//   [set]+   one or more characters of the set
//   \c       c literally
// A set lists characters or escaped characters, each optionally a range "lo-hi" (ends in either
// order, compared as signed bytes). With folding on, A-Z compare as a-z; other bytes as they are.
#pragma once

#include "windows.h"

// Results of MatchHere. 0 and 2 are matches; the others mean no match at this position.
enum MatchResult {
    MatchAtEnd = 0,  // matched, and the text ends where the match ends
    MatchMore = 2,   // matched, and the text goes on after the match
    TextEnded = 3,   // the text (a zero byte or the limit) ended before the pattern
    ClassMiss = 4,   // a character set did not match
    CharMiss = 5,    // a literal did not match
    BadPattern = 6,  // a backslash or a set is cut off
    TooLong = 7,     // the match would exceed kMaxMatchBytes
};

// A single match covers at most this many text bytes.
constexpr int kMaxMatchBytes = 256;

// Matches the zero-terminated pattern at the start of text, reading no more than limit text
// bytes; *matchEnd receives the address just past the matched text (it may be null). Folds
// A-Z when the current find request's ignoreCase is on.
int MatchHere(const char *pattern, const char *text, const char **matchEnd, int limit);
// The same with an explicit fold flag (the file-type lookup always folds).
int MatchHereFold(const char *pattern, const char *text, const char **matchEnd, int limit,
                  BOOL fold);

// Pattern faults reported by CheckPattern, in the order the scan finds them.
enum PatternError {
    PatternEndsInBackslash = -1,  // the pattern, or a set, ends with a single backslash
    PatternDashAtSetEnd = -2,     // inside a set, '-' is followed by ']' or the end
    PatternSetNotClosed = -3,     // a set is not closed before the end of the pattern
    PatternEmptySet = -4,         // "[]" (and "[!]")
    PatternMisplacedPlus = -5,    // '+' first, or after an unescaped '*' or '?'
};

// 1 when the pattern is well formed, else 0 with *error set to one of the PatternError values.
int CheckPattern(const char *pattern, int *error);

// 1 when the text holds any of '*', '+', '?', '['.
int LooksLikeRegExp(const char *text);
