// The function table: every row described and computable, the quoted descriptions, name lookup.
#include "function_test_support.h"

#include "base/messages.h"
#include "interpreter/interpreter.h"
#include "interpreter/variables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quillmox::testing {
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

// Every name and alias leads back to its own row, unless an earlier row already answers to it
// (the first row whose name or 4-letter start matches wins).
TEST(FunctionTable, EveryNameFindsTheFirstRowAnsweringToIt) {
    for (int i = 0; i < kFunctionCount; ++i) {
        const TFunction& f = FunctionRow(i);
        for (const char* name : {f.Name, f.Alias}) {
            if (*name == '\0') continue;
            SCOPED_TRACE(name);
            const int found = FindFunction(name);
            ASSERT_GE(found, 0);
            EXPECT_LE(found, i);
            if (found != i) {
                EXPECT_TRUE(MatchesTableName(name, FunctionRow(found).Name) ||
                            MatchesTableName(name, FunctionRow(found).Alias));
            }
        }
    }
    EXPECT_EQ(FindFunction(""), -1);
    EXPECT_EQ(FindFunction("NOSUCHFUNCTION"), -1);
}

// The lookup answers as a walk down the table would, for every start of every name and alias
// (whole, shortened, too short, too long) and for words that are no name.
TEST(FunctionTable, LookupAgreesWithAWalkDownTheTable) {
    const auto walk = [](std::string_view word) {
        for (int i = 0; i < kFunctionCount; ++i)
            if (MatchesTableName(word, FunctionRow(i).Name) || MatchesTableName(word, FunctionRow(i).Alias))
                return i;
        return -1;
    };
    std::vector<std::string> words = {"", "X", "NOSUCH", "ABCD", "SINX", "SUBSTRING"};
    for (const TFunction& f : FunctionTable())
        for (const std::string& name : {std::string(f.Name), std::string(f.Alias)})
            for (std::size_t n = 1; n <= name.size() + 1; ++n)
                words.push_back(n <= name.size() ? name.substr(0, n) : name + "X");
    for (const std::string& word : words)
        EXPECT_EQ(FindFunction(word), walk(word)) << word;
}

// "NAME(1,1,...)" with count arguments; "NAME()" for none.
std::string CallText(const std::string& name, int count) {
    std::string text = name + "(";
    for (int a = 0; a < count; ++a)
        text += a ? ",1" : "1";
    return text + ")";
}

std::string CompileError(const std::string& text) {
    FakeSystemServices services;
    TSession session(services);
    session.LanguageCode = "eng";
    TVars store;
    Interpreter interpreter(session, store);
    try {
        interpreter.Compile(text);
    } catch (const ESyntaxError& e) {
        return e.what();
    } catch (const ERunError& e) {
        return e.what();
    }
    return "";
}

// The compiler holds every call to its row's argument limits: one too few or one too many is
// refused with the row's limit in the message; the limits themselves are accepted.
TEST(FunctionTable, CallsOutsideTheArgumentLimitsAreRefused) {
    const MessageSet& m = CompilerMessages();
    for (int i = 0; i < kFunctionCount; ++i) {
        const TFunction& f = FunctionRow(i);
        if (FindFunction(f.Name) != i || i == kNotFunctionRow) continue; // NOT is read as an operator
        SCOPED_TRACE(f.Name);
        EXPECT_EQ(CompileError(CallText(f.Name, f.MinArgs)), "");
        if (f.MinArgs > 0) {
            EXPECT_EQ(CompileError(CallText(f.Name, f.MinArgs - 1)),
                      ArgumentCountError(m, 1, f.Name, true, f.MinArgs));
        }
        if (f.MaxArgs < kMaxCallArguments) {
            EXPECT_EQ(CompileError(CallText(f.Name, f.MaxArgs)), "");
            EXPECT_EQ(CompileError(CallText(f.Name, f.MaxArgs + 1)),
                      ArgumentCountError(m, 1, f.Name, false, f.MaxArgs));
        }
    }
}

// Every row computes: called with its fewest arguments, each a number, a text or a date, it
// gives a value or fails with a run-time error, never anything else. Runs in a folder of its
// own, since the file functions act on real files.
TEST(FunctionTable, EveryRowComputesOrFailsCleanly) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillmox_table_test";
    std::filesystem::create_directories(folder);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    // "c" is a name CONST knows (the speed of light).
    const Value samples[] = {Value::Int32(1), Value::Text("1"), Value::Date(45000), Value::Text("c")};
    for (int i = 0; i < kFunctionCount; ++i) {
        const TFunction& f = FunctionRow(i);
        SCOPED_TRACE(f.Name);
        int computed = 0;
        for (const Value& sample : samples) {
            FakeSystemServices services;
            TSession session(services);
            std::array<Value, kMaxCallArguments> args;
            args.fill(Value::Int32(0));
            for (int a = 0; a < f.MinArgs; ++a)
                args[static_cast<std::size_t>(a)] = sample;
            CallContext ctx{session, f.MinArgs};
            try {
                CallFunction(i, ctx, args.data());
                ++computed;
            } catch (const ERunError& e) {
                // A function the build leaves out (CONVERT without its units library) says so.
                if (e.className() == "ENotAvailable") ++computed;
            }
        }
        EXPECT_GT(computed, 0) << "no argument kind gives a value";
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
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
} // namespace quillmox::testing
