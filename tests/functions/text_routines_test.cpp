// The shared text routines: trimming, fields, digits and blanks.
#include "functions/text_routines.h"

#include "base/errors.h"

#include <gtest/gtest.h>

namespace quillmox {
namespace {

// FieldOf trims the text and each field. A separator longer than one character never splits, so
// "a;b" stays whole as field 1 and field 2 is empty. Adjacent separators give an empty field, and
// field 0 or a field past the last one is empty.
TEST(TextRoutines, FieldOfSplitsTheTrimmedTextAtOneCharacter) {
    struct Row {
        const char* s;
        int n;
        const char* sep;
        const char* field;
    };
    const Row rows[] = {
        {" a ; b ;c ", 1, ";", "a"},
        {" a ; b ;c ", 2, ";", "b"},
        {" a ; b ;c ", 3, ";", "c"},
        {" a ; b ;c ", 4, ";", ""},
        {"", 1, ";", ""},
        {"a;;b", 2, ";", ""},
        {"a;;b", 3, ";", "b"},
        {"a;b", 1, ";;", "a;b"},
        {"a;b", 2, ";;", ""},
        {"a;b", 0, ";", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.s) + " #" + std::to_string(r.n));
        EXPECT_EQ(FieldOf(r.s, r.n, r.sep), r.field);
    }
}

TEST(TextRoutines, DigitsToNumberKeepsMinusSignsAndDigits) {
    struct Row {
        const char* s;
        std::int32_t value;
    };
    // Only digits and minus signs are kept, so "-a5" reads as -5 and blanks between digits vanish.
    // Text with no digits gives 0.
    const Row rows[] = {{"", 0},
                        {"-", 0},
                        {"abc", 0},
                        {" 1 2 3 ", 123},
                        {"-a5", -5},
                        {"x-2147483648", -2147483648},
                        {"2147483647", 2147483647},
                        {"0012", 12}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.s);
        EXPECT_EQ(DigitsToNumber(r.s), r.value);
    }
    // A minus after a digit, a doubled minus, or a value past the int32 range raises ERunError.
    const char* bad[] = {"5-", "--5", "2147483648", "99999999999999999999"};
    for (const char* s : bad) {
        SCOPED_TRACE(s);
        EXPECT_THROW(DigitsToNumber(s), ERunError);
    }
    // The message quotes the text exactly as given.
    try {
        DigitsToNumber("1-2");
    } catch (const ERunError& e) {
        EXPECT_STREQ(e.what(), "'1-2' is not a valid integer value");
    }
}

TEST(TextRoutines, TrimmingAndBlanks) {
    EXPECT_EQ(TrimControl("\t a b \n"), "a b");
    EXPECT_EQ(TrimControlLeft("  a "), "a ");
    EXPECT_EQ(TrimControlRight("  a "), "  a");
    // RemoveBlanks removes every blank, not just those at the ends.
    EXPECT_EQ(RemoveBlanks(" 1 2.03 .2024 "), "12.03.2024");
}

} // namespace
} // namespace quillmox
