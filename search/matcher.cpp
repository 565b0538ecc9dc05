// The wildcard matcher: MatchHere with its star and set routines, CheckPattern and
// LooksLikeRegExp. It allocates nothing; one attempt reads at most kMaxMatchBytes text bytes
// past its start, and never beyond the caller's limit.
#include "search/matcher.h"

#include "app/find_pattern.h"

namespace {

// One attempt: the start of the text (for the byte count), the limit and the fold flag.
struct Attempt {
    const unsigned char *start;
    long limit;
    bool fold;

    int Fold(int c) const { return (fold && c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
    long Consumed(const unsigned char *t) const { return (long)(t - start); }
};

int Match(const Attempt &a, const unsigned char *p, const unsigned char *t,
          const unsigned char **end);

// Matches the set at p (p[0] == '['). On success *close is the set's closing ']'.
int MatchSet(const Attempt &a, const unsigned char *p, int t, const unsigned char **close) {
    const unsigned char *q = p + 1;
    bool negate = false;
    if (*q == '!') {
        negate = true;
        ++q;
    }
    if (*q == ']') return BadPattern;  // [] or [!]
    const signed char ts = (signed char)t;
    bool hit = false;
    while (*q != ']') {
        if (*q == 0) return BadPattern;
        int lo;
        if (*q == '\\') {
            if (q[1] == 0) return BadPattern;
            lo = a.Fold(q[1]);
            q += 2;
        } else {
            lo = a.Fold(*q);
            ++q;
        }
        int hi = lo;
        if (*q == '-') {
            ++q;
            if (*q == ']' || *q == 0) return BadPattern;
            if (*q == '\\') {
                if (q[1] == 0) return BadPattern;
                hi = a.Fold(q[1]);
                q += 2;
            } else {
                hi = a.Fold(*q);
                ++q;
            }
        }
        signed char l = (signed char)lo, h = (signed char)hi;
        if (l > h) {
            signed char s = l;
            l = h;
            h = s;
        }
        if (l <= ts && ts <= h) {
            hit = true;
            break;
        }
    }
    if (hit == negate) return ClassMiss;
    // Find the closing bracket, stepping over escaped characters.
    while (*q != ']') {
        if (*q == 0) return BadPattern;
        if (*q == '\\') {
            if (q[1] == 0) return BadPattern;
            q += 2;
        } else {
            ++q;
        }
    }
    *close = q;
    return MatchAtEnd;
}

// The star routine: p points at a '*'.
int MatchStar(const Attempt &a, const unsigned char *p, const unsigned char *t,
              const unsigned char **end) {
    while (*p == '*' || *p == '?') {
        if (*p == '?') {
            if (a.Consumed(t) >= a.limit || *t == 0) {
                *end = t;
                return TextEnded;
            }
            ++t;
        }
        ++p;
    }
    if (*p == 0) {
        // A trailing star takes the rest of the text, up to its zero byte or the limit.
        while (a.Consumed(t) < a.limit && *t != 0) ++t;  // the byte at the limit is not read
        *end = t;
        return MatchAtEnd;
    }
    int d;
    bool anySet = false;
    if (*p == '\\') {
        if (p[1] == 0) return BadPattern;
        d = a.Fold(p[1]);
    } else if (*p == '[') {
        d = '[';
        anySet = true;
    } else {
        d = a.Fold(*p);
    }
    if (a.Consumed(t) >= a.limit) {
        *end = t;
        return TextEnded;
    }
    for (;;) {
        if (anySet || a.Fold(*t) == d) {
            int r = Match(a, p, t, end);
            if (r != ClassMiss && r != CharMiss) return r;
        }
        unsigned char passed = *t++;
        *end = t;
        if (passed == 0) return TextEnded;
        if (a.Consumed(t) >= kMaxMatchBytes) return TooLong;
        if (a.Consumed(t) >= a.limit) return TextEnded;
    }
}

// Does the pattern element at e match the byte b? Used to stop a repeated set before the byte
// that the element after it would take.
bool ElementTakes(const Attempt &a, const unsigned char *e, int b) {
    if (*e == 0) return false;
    if (*e == '[') {
        const unsigned char *close;
        return MatchSet(a, e, b, &close) == MatchAtEnd;
    }
    if (*e == '\\') return e[1] != 0 && a.Fold(e[1]) == a.Fold(b);
    return a.Fold(*e) == a.Fold(b);
}

int Match(const Attempt &a, const unsigned char *p, const unsigned char *t,
          const unsigned char **end) {
    const unsigned char *pstart = p;
    for (;;) {
        long consumed = a.Consumed(t);
        if (*p == 0) {
            *end = t;
            // The limit counts as the end of the text; the byte there is not read.
            if (consumed >= a.limit || *t == 0) return MatchAtEnd;
            return consumed >= kMaxMatchBytes ? TooLong : MatchMore;
        }
        if (consumed >= kMaxMatchBytes) return TooLong;
        if (consumed >= a.limit) {
            *end = t;
            return TextEnded;
        }
        int pc = a.Fold(*p);
        int tc = a.Fold(*t);
        if (tc == 0) {
            *end = t;
            return (*p == '*' && p[1] == 0) ? MatchAtEnd : TextEnded;
        }
        switch (*p) {
            case '\\':
                if (p[1] == 0) return BadPattern;
                if (a.Fold(p[1]) != tc) return CharMiss;
                p += 2;
                ++t;
                break;
            case '*': return MatchStar(a, p, t, end);
            case '+': {
                // Repeats of the character before the '+' (for "\c+" that is c itself).
                int c = p > pstart ? a.Fold(p[-1]) : -1;
                if (tc != c) {
                    ++p;
                    break;
                }
                while (a.Consumed(t) < a.limit && a.Consumed(t) < kMaxMatchBytes && *t != 0 &&
                       a.Fold(*t) == c)
                    ++t;
                ++p;
                break;
            }
            case '?':
                ++p;
                ++t;
                break;
            case '[': {
                const unsigned char *set = p, *close;
                int r = MatchSet(a, set, *t, &close);
                if (r != MatchAtEnd) return r;
                ++t;
                p = close + 1;
                if (*p == '+') {
                    // Take further bytes of the set, stopping before one that the element after
                    // the '+' would take.
                    const unsigned char *next = p + 1;
                    if (a.Consumed(t) < a.limit) {
                        for (;;) {
                            const unsigned char *c2;
                            if (*t == 0 || MatchSet(a, set, *t, &c2) != MatchAtEnd ||
                                ElementTakes(a, next, *t))
                                break;
                            ++t;
                            if (a.Consumed(t) > kMaxMatchBytes) return TooLong;
                            if (a.Consumed(t) >= a.limit) {
                                *end = t;
                                return TextEnded;
                            }
                        }
                    }
                    p = next;
                }
                break;
            }
            default:
                if (pc != tc) return CharMiss;
                ++p;
                ++t;
                break;
        }
    }
}

}  // namespace

int MatchHereFold(const char *pattern, const char *text, const char **matchEnd, int limit,
                  BOOL fold) {
    Attempt a{(const unsigned char *)text, limit, fold != 0};
    const unsigned char *end = a.start;
    int r = limit <= 0 ? TextEnded : Match(a, (const unsigned char *)pattern, a.start, &end);
    if (matchEnd) *matchEnd = (const char *)end;
    return r;
}

int MatchHere(const char *pattern, const char *text, const char **matchEnd, int limit) {
    return MatchHereFold(pattern, text, matchEnd, limit, g_findPattern.ignoreCase);
}

// Steps over one character of a set, or an escaped one; a backslash at the end is an error.
static int StepSetChar(const unsigned char *&q) {
    if (*q != '\\') {
        ++q;
        return 0;
    }
    if (q[1] == 0) return PatternEndsInBackslash;
    q += 2;
    return 0;
}

int CheckPattern(const char *pattern, int *error) {
    const unsigned char *p = (const unsigned char *)pattern;
    int err = 0;
    // Whether the last element was an unescaped '*' or '?', after which '+' is refused.
    bool afterWild = false;
    if (*p == '+') err = PatternMisplacedPlus;
    while (!err && *p) {
        switch (*p) {
            case '\\':
                if (p[1] == 0) {
                    err = PatternEndsInBackslash;
                    break;
                }
                p += 2;
                afterWild = false;
                break;
            case '*':
            case '?':
                ++p;
                afterWild = true;
                break;
            case '+':
                if (afterWild) {
                    err = PatternMisplacedPlus;
                    break;
                }
                ++p;
                break;
            case '[': {
                const unsigned char *q = p + 1;
                if (*q == '!') ++q;
                // "[!]" is as empty as "[]": it could never match.
                if (*q == ']') {
                    err = PatternEmptySet;
                    break;
                }
                while (!err && *q != ']') {
                    if (*q == 0) {
                        err = PatternSetNotClosed;
                        break;
                    }
                    // One item: a character or an escaped one, optionally "-" and a high end.
                    if ((err = StepSetChar(q)) != 0) break;
                    if (*q == '-') {
                        ++q;
                        if (*q == ']' || *q == 0) {
                            err = PatternDashAtSetEnd;
                            break;
                        }
                        if ((err = StepSetChar(q)) != 0) break;
                    }
                }
                if (!err) p = q + 1;
                afterWild = false;
                break;
            }
            default:
                ++p;
                afterWild = false;
                break;
        }
    }
    if (error) *error = err;
    return err == 0 ? 1 : 0;
}

int LooksLikeRegExp(const char *text) {
    for (const char *s = text; s && *s; ++s)
        if (*s == '*' || *s == '+' || *s == '?' || *s == '[') return 1;
    return 0;
}
