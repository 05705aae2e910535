// The function table: every row described and computable, the quoted descriptions, name lookup.
#include "functions/function_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace quillmox {
namespace {

TEST(FunctionTable, EveryRowHasItsComputationAndDescriptions) {
    std::set<std::string> names;
    for (int i = 0; i < kFunctionCount; ++i) {
        const TFunction& f = FunctionRow(i);
        SCOPED_TRACE(f.Name);
        EXPECT_NE(f.Compute, nullptr);
        EXPECT_TRUE(names.insert(f.Name).second);
        EXPECT_STREQ(f.Reserved1, "");
        EXPECT_STREQ(f.Reserved2, "");
        EXPECT_LE(f.MinArgs, f.MaxArgs);
        if (i == 110) { // SYS carries no descriptions
            EXPECT_STREQ(f.DescriptionRu, "");
            EXPECT_STREQ(f.DescriptionEn, "");
            continue;
        }
        EXPECT_GT(std::strlen(f.DescriptionRu), 5u);
        EXPECT_GT(std::strlen(f.DescriptionEn), 5u);
        EXPECT_GE(static_cast<unsigned char>(f.DescriptionRu[0]), 0x80u) << "Russian text expected";
        EXPECT_TRUE(f.DescriptionEn[0] >= 'A' && f.DescriptionEn[0] <= 'Z');
        EXPECT_EQ(std::string(f.Syntax).empty(), i != 0);
    }
}

TEST(FunctionTable, QuotedDescriptionsAreExact) {
    struct Row {
        int index;
        const char* ru;
        const char* en;
    };
    const Row rows[] = {
        {0, "Наибольшее значение из заданного списка",
         "Returns the expression with the highest ASCII or numeric value or the latest date"},
        {19, "Текущее значение системной  даты", "Returns the current system date"},
        {41, "Число в символьную строку с заменой левых пробелов на \"0\"",
         "Converts a number into zero-padded right justified string with decimals digits following the "
         "decimal point"},
        {67, "Константа \"e\" в степени \xD1\x85",
         "Returns the value of e^x where x is a specified numeric expression"},
        {73, "Версия ОС", "Returns the name and version number of the operating"},
        {79, "Натуральный логарифм", "Returns the log base <expN1> of <expN2>"},
        {122, "Перевести шестнадцатеричное число в десятичную систему", "To decimalize a sexadecimal number"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_STREQ(FunctionRow(r.index).DescriptionRu, r.ru);
        EXPECT_STREQ(FunctionRow(r.index).DescriptionEn, r.en);
    }
    EXPECT_STREQ(FunctionRow(0).Syntax, "<выр1>,<выр2>[,<выр3>...]");
}

TEST(FunctionTable, NamesAbbreviateToExactlyFourLetters) {
    struct Row {
        const char* word;
        int row;
    };
    const Row rows[] = {{"SUBSTR", 30},  {"SUBS", 30}, {"SUBST", -1},  {"SUBSTRI", -1}, {"TRIM", 37},
                        {"TG", 14},      {"LN", 65},   {"LOG1", 66},   {"LOG", 65},     {"LOG2", 68},
                        {"ARCC", 4},     {"ARCS", 91}, {"ARCT", 13},   {"PA", -1},      {"PAD", -1},
                        {"ARCCOTH", 98}, {"ATN2", 96}, {"ARCTAN2", 96}};
    for (const Row& r : rows)
        EXPECT_EQ(FindFunction(r.word), r.row) << r.word;
}

} // namespace
} // namespace quillmox
