// String functions: extraction, search, padding, trimming, case, tests, replacement, code pages.
#include "function_test_support.h"

namespace quillmox::testing {
namespace {

// The fixture adds nothing to FunctionTest; it only names the suite.
class StringsTest : public FunctionTest {};

TEST_F(StringsTest, ExtractionAndMeasure) {
    // Each row gives a function name, its arguments and the expected value. A row ending in a
    // message expects that error instead, as the rows further down show.
    CheckAll({
        {"SUBSTR", {T("abcdef"), I(3)}, T("cdef")},
        {"SUBS", {T("abcdef"), I(3), I(2)}, T("cd")},
        {"SUBSTR", {T("abcdef"), I(0)}, T("")},
        {"SUBSTR", {T("abcdef"), I(7)}, T("")},
        {"SUBSTR", {T("abcdef"), I(6), I(10)}, T("f")},
        {"SUBSTR", {T("abcdef"), I(2), I(-1)}, T("")},
        {"SUBSTR", {T("abcdef"), I(-3), I(2)}, T("")},
        {"SUBSTR", {T("abcdef"), I(2), I(0)}, T("")}, // a written length 0 takes nothing
        {"SUBSTR", {T("abcdef"), I(2)}, T("bcdef")},  // only a left-out length reads to the end
        {"SUBSTR", {T("abcdef"), I(2), I(1)}, T("b")},
        {"LEFT", {T("abc"), I(0)}, T("")},
        {"LEFT", {T("abc"), I(2)}, T("ab")},
        {"LEFT", {T("abc"), I(9)}, T("abc")},
        {"RIGHT", {T("abc"), I(5)}, T("abc")},
        {"RIGHT", {T("abc"), I(2)}, T("bc")},
        {"RIGHT", {T("abc"), I(-2)}, T("")},
        {"LEN", {T("Привет")}, I(6)},
        {"LEN", {R(12.5)}, I(4)},
        {"LEN", {T("")}, I(0)},
        {"ASC", {T("A")}, I(65)},
        {"ASC", {T("Я")}, I(223)},
        {"ASC", {T("")}, I(0)},
        {"CHR", {I(65)}, T("A")},
        {"CHR", {I(321)}, T("A")}, // low 8 bits
        {"CHR", {I(0)}, Value::Text(std::string(1, '\0'))},
        {"CHR", {I(-1)}, Value::Text(std::string(1, '\xFF'))},
        {"REPLICATE", {T("ab"), I(3)}, T("ababab")},
        {"REPL", {T("ab"), I(0), I(9)}, T("")},
        {"REPLICATE", {T("ab"), I(-2)}, T("")},
        {"SPACE", {I(3)}, T("   ")},
        {"SPACE", {I(-3)}, T("")},
    });
}

// Each request asks for texts of about two gigabytes or more. The expected result is an "Out of
// memory" run error rather than an attempt to build the text.
TEST_F(StringsTest, TextsTooLongToBuildFailInsteadOfExhaustingMemory) {
    CheckAll({
        {"REPLICATE", {T("abc"), I(2000000000)}, Value(), "Out of memory"},
        {"SPACE", {I(2000000000)}, Value(), "Out of memory"},
        {"PADL", {T("a"), I(2000000000), T("xy")}, Value(), "Out of memory"},
        // A number fitted to a width of gigabytes (found by fuzzing: it exhausted memory).
        {"STR", {I(1), I(1693059504)}, Value(), "Out of memory"},
        {"STRZERO", {R(-2.5), I(2147483647), I(1)}, Value(), "Out of memory"},
    });
}

// The third AT argument picks which occurrence to find. Occurrences may overlap: "aa" in "aaaa" is
// met at 1, 2 and 3, so the second is at 2. Asking past the last occurrence, or giving -1, returns
// the last one met; in "banana" that is 6. RAT counts from the right instead. OCCURS does not
// count overlaps: it finds two "aa" in "aaaa" and one in "aaa".
TEST_F(StringsTest, SearchCountsOverlappingOccurrencesAndKeepsTheLastOneMet) {
    CheckAll({
        {"AT", {T("a"), T("banana")}, I(2)},
        {"AT", {T("a"), T("banana"), I(2)}, I(4)},
        {"AT", {T("a"), T("banana"), I(5)}, I(6)},
        {"AT", {T("a"), T("banana"), I(-1)}, I(6)},
        {"AT", {T("x"), T("banana")}, I(0)},
        {"AT", {T("aa"), T("aaaa"), I(2)}, I(2)},
        {"AT", {T("banana!"), T("banana")}, I(0)},
        {"AT", {T("B"), T("abc")}, I(0)},
        {"AT", {T(""), T("abc")}, I(1)},
        {"ATC", {T("B"), T("abc")}, I(2)},
        {"ATC", {T("я"), T("ПРИВЕТ Я")}, I(8)},
        {"RAT", {T("a"), T("banana")}, I(6)},
        {"RAT", {T("a"), T("banana"), I(2)}, I(4)},
        {"RAT", {T("a"), T("banana"), I(9)}, I(2)},
        {"OCCURS", {T("aa"), T("aaaa")}, I(2)},
        {"OCCURS", {T("aa"), T("aaa")}, I(1)},
        {"OCCURS", {T(""), T("aaa")}, I(0)},
        {"OCCURS", {T("a"), T("")}, I(0)},
    });
}

// A numeric fill of 0 becomes its digit. A tab fill is expected to come out as blanks. For PADC
// the odd extra position goes to the right: width 5 around "ab" gives one star on the left and two
// on the right.
TEST_F(StringsTest, PaddingUsesTheWholeFillTextAndZerosWithoutOne) {
    CheckAll({
        {"PADL", {T("ab"), I(5), T("*")}, T("***ab")},
        {"PADL", {T("ab"), I(5)}, T("   ab")},       // a left-out fill is a blank
        {"PADL", {T("ab"), I(5), I(0)}, T("000ab")}, // the number 0 given as fill is its digit
        {"PADR", {T("abcdef"), I(10)}, T("abcdef    ")},
        {"PADC", {T("HELLO"), I(10)}, T("  HELLO   ")},
        {"PADL", {T("ab"), I(5), T(" ")}, T("   ab")},
        {"PADL", {T("ab"), I(5), T("\t")}, T("   ab")},
        {"PADC", {T("ab"), I(5), T("*")}, T("*ab**")},
        {"PADC", {T("ab"), I(6), T("*")}, T("**ab**")},
        {"PADR", {T("abcdef"), I(3)}, T("abc")},
        {"PADR", {T("ab"), I(4), T("xy")}, T("abxyxy")},
        {"PADR", {T("ab"), I(0), T("*")}, T("ab")},
        {"PADR", {T("ab"), I(-1), T("*")}, T("")},
    });
}

// Control characters such as tab, CR, LF and \x01 are removed along with blanks.
TEST_F(StringsTest, TrimmingRemovesControlCharactersAndBlanks) {
    CheckAll({
        {"ALLTRIM", {T(" \t a b \r\n")}, T("a b")},
        {"LTRIM", {T("  a  ")}, T("a  ")},
        {"RTRIM", {T("  a  ")}, T("  a")},
        {"TRIM", {T("a\x01")}, T("a")},
        {"ALLTRIM", {T("   ")}, T("")},
    });
}

// Case mapping covers Cyrillic, including Ё and ё. PROPER starts a word only after a blank, so
// "petrov-vodkin" keeps "vodkin" in lower case. The IS… tests look only at the first character:
// "5a" counts as a digit and "a5" does not. Each test gives false for empty text.
TEST_F(StringsTest, CaseAndCharacterClasses) {
    CheckAll({
        {"UPPER", {T("abc привет ёж")}, T("ABC ПРИВЕТ ЁЖ")},
        {"LOWER", {T("ABC ПРИВЕТ ЁЖ")}, T("abc привет ёж")},
        {"PROPER", {T("ivan petrov-vodkin")}, T("Ivan Petrov-vodkin")},
        {"PROPER", {T("  иВАН  пЕТРОВ")}, T("  Иван  Петров")},
        {"PROPER", {T("")}, T("")},
        {"ISALPHA", {T("Ж")}, L(true)},
        {"ISALPHA", {T("5")}, L(false)},
        {"ISALPHA", {T("Ёж")}, L(false)}, // Ё (168) belongs to no letter class
        {"ISUPPER", {T("ж")}, L(false)},
        {"ISUPPER", {T("Жук")}, L(true)},
        {"ISLOWER", {T("ж")}, L(true)},
        {"ISLOWER", {T("Z")}, L(false)},
        {"ISDIGIT", {T("5a")}, L(true)},
        {"ISDIGIT", {T("a5")}, L(false)},
        {"ISUPPER", {T("")}, L(false)},
        {"ISLOWER", {T("")}, L(false)},
        {"ISDIGIT", {T("")}, L(false)},
        {"ISALPHA", {T("")}, L(false)},
    });
}

// STUFF treats a start of 0 like 1 and a start past the end as appending. A count of 0 inserts
// without removing. CHRTRAN drops a character that has no counterpart in the third text.
TEST_F(StringsTest, Replacement) {
    CheckAll({
        {"STUFF", {T("abcdef"), I(2), I(3), T("XY")}, T("aXYef")},
        {"STUFF", {T("abcdef"), I(0), I(1), T("X")}, T("Xbcdef")},
        {"STUFF", {T("abc"), I(9), I(1), T("X")}, T("abcX")},
        {"STUFF", {T("abc"), I(2), I(0), T("X")}, T("aXbc")},
        {"CHRTRAN", {T("abc"), T("ab"), T("xy")}, T("xyc")},
        {"CHRTRAN", {T("abcab"), T("abc"), T("x")}, T("xx")}, // no counterpart: dropped
        {"CHRTRAN", {T("aaa"), T("aa"), T("xy")}, T("xxx")},  // the first position in `from` counts
        {"STRTRAN", {T("abcabc"), T("b"), T("x")}, T("axcaxc")},
        {"STRTRAN", {T("abcabc"), T("b"), T("x"), I(0), I(1)}, T("axcabc")},
        {"STRTRAN", {T("abcabc"), T("b"), T("x"), I(1)}, T("axcaxc")},
        {"STRTRAN", {T("abcabc"), T("b"), T("")}, T("acac")},
        {"STRTRAN", {T("abcabc"), T("b")}, T("acac")}, // a left-out replacement deletes
        {"STRTRAN", {T("AA"), T("A")}, T("")},
        {"STRTRAN", {T("abcabc"), T("b"), I(0)}, T("a0ca0c")}, // the number 0 given is its digit
        {"STRTRAN", {T("a"), T("a"), T("aa")}, Value::Text(std::string(101, 'a'))},
        {"STRTRAN", {T("abc"), T(""), T("x"), I(0), I(3)}, T("xxxabc")},
        {"STRTRAN", {T(""), T(""), T("x")}, T("")},
        {"STRTRAN", {T("aab"), T("ab"), T("a")}, T("aa")},
        {"STRTRAN", {T("xaab"), T("ab"), T("b")}, T("xb")}, // each round searches the changed text
    });
}

// There are 5 × 6 × 7 × 4 = 840 combinations, each checked against the model. Each call passes
// start 0 and the round limit as the last argument.
TEST_F(StringsTest, StrTranFindsWhatASearchFromTheStartWouldFindEveryRound) {
    // A straightforward model: every round searches the whole current text from its start.
    auto model = [](std::string s, const std::string& t, const std::string& r, int limit) {
        for (int i = 0; i < limit; ++i) {
            std::size_t p = s.find(t);
            if (p == std::string::npos) break;
            s.replace(p, t.size(), r);
        }
        return s;
    };
    const char* texts[] = {"abababab", "aaaa", "abcabcab", "bbbb", "aabbaabb"};
    const char* finds[] = {"ab", "a", "aa", "ba", "bb", "abc"};
    const char* repls[] = {"", "a", "b", "ba", "ab", "aab", "x"};
    for (const char* s : texts)
        for (const char* t : finds)
            for (const char* r : repls)
                for (int limit : {1, 2, 3, 7}) {
                    SCOPED_TRACE(std::string(s) + " / " + t + " / " + r + " / " + std::to_string(limit));
                    EXPECT_EQ(Call("STRTRAN", {T(s), T(t), T(r), I(0), I(limit)}).text(),
                              model(s, t, r, limit));
                }
}

TEST_F(StringsTest, StrTranStopsWhenTheRunIsStopped) {
    // With a stop already requested, STRTRAN throws ERunError instead of running 100000 growing
    // rounds.
    session.StopRequested = true;
    EXPECT_THROW(Call("STRTRAN", {T("a"), T("a"), T("aa"), I(0), I(100000)}), ERunError);
}

// Each conversion maps one byte to one byte, so the six Cyrillic letters stay six characters.
TEST_F(StringsTest, CodePageConversionsKeepTheLength) {
    CheckAll({
        {"ANSITOOEM", {T("Привет, world")}, Value::Text(std::string("\x8F\xE0\xA8\xA2\xA5\xE2, world"))},
        {"WINTODOS", {T("")}, T("")},
        {"OEMTOANSI", {Value::Text(std::string("\x8F\xE0\xA8\xA2\xA5\xE2"))}, T("Привет")},
        {"DOSTOWIN", {Value::Text(std::string("\xF0\xF1"))}, T("Ёё")},
    });
}

} // namespace
} // namespace quillmox::testing
