// User procedures from Proc.prg: loading, descriptions, calls, recursion and load errors.
#include "base/messages.h"
#include "interpreter/procedures.h"
#include "support/recording_pane.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace quillmox::testing {
namespace {

class Procedures : public ::testing::Test {
protected:
    // Loads procedures from UTF-8 text (lines joined with CR LF).
    ProcedureLoadError load(const std::string& utf8) {
        return h.session.procedures().LoadFromText(Utf8ToCp1251(utf8), h.session);
    }
    ProcedureLibrary& lib() { return h.session.procedures(); }
    Harness h;
};

TEST_F(Procedures, DescribedProcedureDoublesItsArgument) {
    ASSERT_FALSE(load("* Doubles a number\r\nPROCEDURE Twice\r\nPARAMETERS n\r\nRETURN n*2").failed);
    ASSERT_EQ(lib().Loaded.size(), 1u);
    const Algoritms& p = lib().Loaded[0];
    EXPECT_EQ(p.Name, "TWICE");
    EXPECT_EQ(p.Description, " Doubles a number");
    EXPECT_EQ(p.ParamNames, std::vector<std::string>{"N"});
    EXPECT_EQ(h.calc("TWICE(21)"), "42");
    EXPECT_EQ(h.calc("twice(1) + Twice(2)"), "6");
}

TEST_F(Procedures, DescriptionRulesAndStructure) {
    ASSERT_FALSE(load("ignored line before any header\r\n"
                      "*First comment\r\n"
                      "FUNC One\r\nRETURN 1\r\n"
                      "PROCEDURE Two\r\nRETURN 2\r\n"
                      "   * indented comment " +
                      std::string(120, 'x') +
                      "\r\n"
                      "procedure Three\r\nRETURN 3")
                     .failed);
    ASSERT_EQ(lib().Loaded.size(), 3u);
    EXPECT_EQ(lib().Loaded[0].Description, "First comment");
    EXPECT_EQ(lib().Loaded[1].Description, "First comment"); // the latest comment is not forgotten
    EXPECT_EQ(lib().Loaded[2].Description.size(), 100u);
    EXPECT_EQ(lib().Loaded[2].Description.substr(0, 18), " indented comment ");
    EXPECT_EQ(lib().Registry.FindProcedure("THREE"), 2);
}

// Every line break an editor may write cuts the file alike and numbers its lines alike; blank
// lines count, a tab may indent a header, and a word that only starts like PROCEDURE is none.
TEST_F(Procedures, LineBreaksOfEveryKindCutTheFileAlike) {
    for (const std::string brk : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(brk == "\r\n" ? "CR LF" : brk == "\n" ? "LF" : "CR");
        const ProcedureLoadError error =
            load("PROCEDURE A" + brk + "RETURN 1" + brk + brk + "\tproc B" + brk + "PROCEDUREX = 2" + brk +
                 "RETURN PROCEDUREX" + brk + "FUNCTION C" + brk + "RETURN 1 +" + brk);
        ASSERT_EQ(error.failures.size(), 1u);
        EXPECT_EQ(error.failures[0].procedureName, "C");
        EXPECT_EQ(error.failures[0].line, 8);
        ASSERT_EQ(lib().Loaded.size(), 2u);
        EXPECT_EQ(h.calc("A() + B()"), "3");
    }
}

TEST_F(Procedures, NoReturnGivesLastValueAndExtraArgumentsAreIgnored) {
    ASSERT_FALSE(load("PROCEDURE Last\r\nPARAMETERS a\r\nb = a + 1\r\nb * 10").failed);
    EXPECT_EQ(h.calc("LAST(1, 2, 3)"), "20");
}

TEST_F(Procedures, ParameterCountDuringAndAfterCalls) {
    ASSERT_FALSE(load("PROCEDURE Inner\r\nRETURN PARAMETERS()\r\n"
                      "PROCEDURE Outer\r\nPARAMETERS a, b\r\nx = PARAMETERS()\r\ny = INNER(1, 2, 3)\r\n"
                      "RETURN x * 100 + y * 10 + PARAMETERS()")
                     .failed);
    EXPECT_EQ(h.calc("OUTER(1, 2)"), "230");
    EXPECT_EQ(h.calc("PARAMETERS()"), "0");
}

TEST_F(Procedures, VariablesKeepTheirContentsBetweenCalls) {
    ASSERT_FALSE(load("PROCEDURE Counter\r\ncount = count + 1\r\nRETURN count").failed);
    // count starts as .F. (0 as a number) when the file is compiled.
    EXPECT_EQ(h.run("COUNTER()\nCOUNTER()\nCOUNTER()"), (std::vector<std::string>{"1", "2", "3", ""}));
}

TEST_F(Procedures, RecursionGetsItsOwnParametersAndResults) {
    ASSERT_FALSE(load("PROCEDURE Fact\r\nPARAMETERS n\r\nIF n <= 1\r\nRETURN 1\r\nENDIF\r\n"
                      "RETURN n * FACT(n - 1)\r\n"
                      "PROCEDURE Fib\r\nPARAMETERS n\r\nIF n < 2\r\nRETURN n\r\nENDIF\r\n"
                      "RETURN FIB(n - 1) + FIB(n - 2)")
                     .failed);
    EXPECT_EQ(h.calc("FACT(10)"), "3,628,800");
    EXPECT_EQ(h.calc("FIB(15)"), "610");
}

TEST_F(Procedures, EndlessRecursionEndsWithAClearError) {
    ASSERT_FALSE(load("PROCEDURE Deep\r\nPARAMETERS n\r\nRETURN DEEP(n + 1)").failed);
    EXPECT_EQ(h.calc("DEEP(1)"),
              "run: Procedure \"DEEP\", String 3, Procedure calls nested deeper than 1000");
    EXPECT_EQ(h.calc("1+1"), "2"); // the library is usable afterwards
    EXPECT_EQ(h.calc("DEEP(999)").substr(0, 4), "run:");
    // Unwinding through a thousand calls gives every saved text back to its variable.
    ASSERT_FALSE(load("PROCEDURE Deep\r\nPARAMETERS t\r\nRETURN DEEP(t + \"x\") + t").failed);
    EXPECT_EQ(h.calc("DEEP(\"a\")"),
              "run: Procedure \"DEEP\", String 3, Procedure calls nested deeper than 1000");
    EXPECT_EQ(h.calc("LEN(DEEP(\"a\"))").substr(0, 4), "run:");
}

// FIB(32) makes millions of calls (seconds of work), each running far fewer operations than the executor runs
// between two looks at the stop flag; Stop must still end it at once.
TEST_F(Procedures, StopEndsATreeOfShortCalls) {
    ASSERT_FALSE(load("PROCEDURE Fib\r\nPARAMETERS n\r\nIF n < 2\r\nRETURN n\r\nENDIF\r\n"
                      "RETURN FIB(n - 1) + FIB(n - 2)")
                     .failed);
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        h.session.StopRequested = true;
    });
    const std::string result = h.calc("FIB(32)");
    stopper.join();
    EXPECT_NE(result.find("Evaluation stopped"), std::string::npos) << result;
    EXPECT_EQ(h.calc("FIB(10)"), "55"); // the library is usable afterwards
}

TEST_F(Procedures, ForLoopInsideProcedureRestartsOnEveryCall) {
    ASSERT_FALSE(load("PROCEDURE FirstOver\r\nPARAMETERS lim\r\nFOR i = 1 TO 10\r\nIF i > lim\r\nRETURN i\r\n"
                      "ENDIF\r\nENDFOR\r\nRETURN 0")
                     .failed);
    EXPECT_EQ(h.run("FIRSTOVER(3)\nFIRSTOVER(3)\nFIRSTOVER(0)"),
              (std::vector<std::string>{"4", "4", "1", ""}));
}

// The procedures of a file are translated one after another in the same working room: each
// keeps constants of its own, also after one with more constants than the short list holds.
TEST_F(Procedures, EachProcedureKeepsItsOwnConstants) {
    std::string many = "PROCEDURE Many\r\nPARAMETERS n\r\nRETURN n";
    for (int k = 1; k <= 20; ++k)
        many += " + n*" + std::to_string(k);
    many += " + n*19 + n*2"; // written twice: one constant each
    ASSERT_FALSE(load(many + "\r\nPROCEDURE Few\r\nPARAMETERS n\r\nRETURN n*5 + n*19 + 5\r\n"
                             "PROCEDURE Others\r\nPARAMETERS n\r\nRETURN n*21 + 22")
                     .failed);
    ASSERT_EQ(lib().Loaded.size(), 3u);
    const std::size_t expected[] = {20, 2, 2};
    for (std::size_t i = 0; i < 3; ++i) {
        const CompactCode& code = *lib().Loaded[i].Code;
        SCOPED_TRACE(lib().Loaded[i].Name);
        EXPECT_EQ(code.constants.size(), expected[i]);
        // Every operand that is not a variable, a result or a call's argument list points into
        // the procedure's own code.
        auto own = [&](const Value* v) {
            return (v >= code.constants.data() && v < code.constants.data() + code.constants.size()) ||
                   (v >= code.resultSlots.data() && v < code.resultSlots.data() + code.resultSlots.size()) ||
                   v == &code.unreadResult;
        };
        const Value* parameter = &lib().Store().At(lib().Store().FindVariable("N", lib().Loaded[i].Name));
        for (const CompactInstruction& in : code.instructions) {
            for (const Value* operand : {in.a, in.b}) {
                if (operand && !own(operand)) {
                    EXPECT_EQ(operand, parameter);
                }
            }
        }
    }
    EXPECT_EQ(h.calc("MANY(1)"), "232");
    EXPECT_EQ(h.calc("FEW(2)"), "53");
    EXPECT_EQ(h.calc("OTHERS(1)"), "43");
}

struct Failure {
    std::string procedure;
    int line;
    std::string message;
    bool operator==(const Failure&) const = default;
};

void PrintTo(const Failure& f, std::ostream* os) {
    *os << f.procedure << " @" << f.line << ": " << f.message;
}

struct LoadFailureCase {
    const char* name;
    const char* file;
    std::vector<Failure> failures;
    const char* call;   // a call of a procedure that loaded
    const char* result; // its result
    const char* broken; // the name of a procedure that was left out
};

class ProcedureLoadFailures : public ::testing::TestWithParam<LoadFailureCase> {};

// A procedure that cannot be loaded is reported with its name and the line of the file; every
// other procedure of the file loads.
TEST_P(ProcedureLoadFailures, ReportTheFailureAndLoadTheOthers) {
    Harness h;
    auto& lib = h.session.procedures();
    const ProcedureLoadError e = lib.LoadFromText(Utf8ToCp1251(GetParam().file), h.session);
    EXPECT_TRUE(e.failed);
    std::vector<Failure> failures;
    for (const ProcedureLoadFailure& f : e.failures)
        failures.push_back({Cp1251ToUtf8(f.procedureName), f.line, Cp1251ToUtf8(f.message)});
    EXPECT_EQ(failures, GetParam().failures);
    EXPECT_EQ(h.calc(GetParam().call), GetParam().result);
    EXPECT_EQ(lib.Registry.Count(), static_cast<int>(lib.Loaded.size()));
    for (int i = 0; i < lib.Registry.Count(); ++i)
        EXPECT_EQ(lib.Registry.Record(i).Name, lib.Loaded[static_cast<std::size_t>(i)].Name);
    EXPECT_EQ(h.calc(std::string(GetParam().broken) + "()"),
              std::string("error: Function \"") + GetParam().broken + "\" is not defined.");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcedureLoadFailures,
    ::testing::Values(
        LoadFailureCase{"SyntaxInBody",
                        "PROCEDURE A\r\nRETURN 1\r\nPROCEDURE B\r\nx = 1\r\nRETURN 1 +* 2",
                        {{"B", 5, "String 5, Error in expression"}},
                        "A()",
                        "1",
                        "B"},
        LoadFailureCase{
            "FirstOfThreeBroken",
            "* comment\r\nPROCEDURE A\r\nRETURN 1 +\r\nPROCEDURE B\r\nRETURN 2\r\nPROCEDURE C\r\nRETURN 3",
            {{"A", 3, "String 3, Error in expression"}},
            "B() * 10 + C()",
            "23",
            "A"},
        LoadFailureCase{"Duplicate",
                        "PROCEDURE A\r\nRETURN 1\r\nPROCEDURE a\r\nRETURN 2\r\nPROCEDURE Dup\r\nRETURN 3",
                        {{"a", 3, "String 3, \"A\" Duplication of a name of procedure"}},
                        "A()",
                        "1",
                        "NONE"},
        LoadFailureCase{
            "TooManyParameters",
            "PROCEDURE A\r\nPARAMETERS p1,p2,p3,p4,p5,p6,p7,p8,p9,p10,p11,p12,p13,p14,p15,p16,p17,p18,"
            "p19,p20,p21,p22,p23,p24,p25,p26,p27,p28,p29,p30,p31,p32\r\nRETURN 1\r\nPROCEDURE B\r\nRETURN 2",
            {{"A", 2, "Error in string of parametres"}},
            "B()",
            "2",
            "A"},
        LoadFailureCase{"UnknownFunction",
                        "PROCEDURE A\r\n\r\nRETURN FOO(1)\r\nPROCEDURE B\r\nRETURN 2",
                        {{"A", 3, "Function \"FOO\" is not defined"}},
                        "B()",
                        "2",
                        "A"},
        LoadFailureCase{"UnclosedIf",
                        "PROCEDURE A\r\nIF .T.\r\nRETURN 1\r\nPROCEDURE B\r\nRETURN 2",
                        {{"A", 2, "String 2, Mismatch If...Else...EndIf"}},
                        "B()",
                        "2",
                        "A"},
        LoadFailureCase{"NoName",
                        "PROCEDURE 5x\r\nRETURN 1\r\nPROCEDURE B\r\nRETURN 2",
                        {{"5x", 1, "Error at the description of a name of procedure"}},
                        "B()",
                        "2",
                        "NONE"},
        // A caller of a procedure that was left out cannot run either: it is left out too, and
        // both are reported in file order.
        LoadFailureCase{
            "CallerOfBroken",
            "PROCEDURE A\r\nRETURN B() + 1\r\nPROCEDURE B\r\nRETURN 1 +\r\nPROCEDURE C\r\nRETURN 3",
            {{"A", 2, "Function \"B\" is not defined"}, {"B", 4, "String 4, Error in expression"}},
            "C()",
            "3",
            "A"},
        LoadFailureCase{"LineAfterMultilineLiteral",
                        "PROCEDURE Ok\r\nRETURN 1\r\nPROCEDURE A\r\nx = 'a\r\nb'\r\nRETURN 1 +* 2",
                        {{"A", 6, "String 6, Error in expression"}},
                        "OK()",
                        "1",
                        "A"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProcedureErrorText, NamesEachFailingProcedureWithItsLine) {
    ProcedureLoadError e;
    e.failed = true;
    e.failures = {{"Foo", 2, "String 2, Error in expression"}, {"Bar", 7, "Function \"X\" is not defined"}};
    EXPECT_EQ(ProcedureLoadErrorText("Error in a procedural file Proc.prg", e),
              "Error in a procedural file Proc.prg\r\nProcedure \"Foo\", String 2\r\nString 2, Error in "
              "expression !!!"
              "\r\nProcedure \"Bar\", String 7\r\nFunction \"X\" is not defined !!!");
}

struct CallCase {
    const char* name;
    const char* file;
    const char* call;
    const char* result;
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.call; }

class ProcedureCalls : public ::testing::TestWithParam<CallCase> {};

TEST_P(ProcedureCalls, GiveTheirResult) {
    // Translated, as calls run, and as compiled, the reference the translation must agree with.
    for (const bool asCompiled : {false, true}) {
        SCOPED_TRACE(asCompiled ? "operations as compiled" : "translated");
        Harness h;
        const ProcedureLoadError e =
            h.session.procedures().LoadFromText(Utf8ToCp1251(GetParam().file), h.session);
        ASSERT_FALSE(e.failed) << (e.failures.empty() ? "" : Cp1251ToUtf8(e.failures[0].message));
        h.session.procedures().RunOperationsAsCompiled(asCompiled);
        EXPECT_EQ(h.calc(GetParam().call), GetParam().result);
    }
}

// Procedure and parameter names follow the rule of variable names.
INSTANTIATE_TEST_SUITE_P(
    Names, ProcedureCalls,
    ::testing::Values(CallCase{"Underscore", "PROCEDURE My_Proc\r\nRETURN 6", "MY_PROC()", "6"},
                      CallCase{"LeadingUnderscore", "PROCEDURE _Hidden\r\nRETURN 7", "_hidden()", "7"},
                      CallCase{"DigitsAndUnderscores", "FUNC Step_2_b\r\nRETURN 8", "Step_2_B()", "8"},
                      CallCase{"Cyrillic", "PROCEDURE Двойное_число\r\nPARAMETERS n\r\nRETURN n*2",
                               "ДВОЙНОЕ_ЧИСЛО(4)", "8"},
                      CallCase{"ParameterNames",
                               "PROCEDURE Sum_Of\r\nPARAMETERS first_one, _second\r\n"
                               "RETURN first_one + _second",
                               "SUM_OF(2, 3)", "5"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every name is known before any body is compiled.
INSTANTIATE_TEST_SUITE_P(
    Order, ProcedureCalls,
    ::testing::Values(
        CallCase{"CallsALaterOne", "PROCEDURE A\r\nRETURN B() + 1\r\nPROCEDURE B\r\nRETURN 41", "A()", "42"},
        CallCase{
            "MutualRecursion",
            "PROCEDURE IsEven\r\nPARAMETERS n\r\nIF n = 0\r\nRETURN 1\r\nENDIF\r\nRETURN ISODD(n - 1)\r\n"
            "PROCEDURE IsOdd\r\nPARAMETERS n\r\nIF n = 0\r\nRETURN 0\r\nENDIF\r\nRETURN ISEVEN(n - 1)",
            "ISEVEN(10) * 100 + ISODD(7) * 10 + ISEVEN(7)", "110"},
        CallCase{"CycleOfThree",
                 "PROCEDURE A\r\nPARAMETERS n\r\nIF n <= 0\r\nRETURN 0\r\nENDIF\r\nRETURN 1 + B(n - 1)\r\n"
                 "PROCEDURE B\r\nPARAMETERS n\r\nRETURN C(n) * 1\r\n"
                 "PROCEDURE C\r\nPARAMETERS n\r\nRETURN A(n)",
                 "A(30)", "30"},
        CallCase{"EndlessMutualRecursionHitsTheDepthLimit",
                 "PROCEDURE Ping\r\nPARAMETERS n\r\nRETURN PONG(n + 1)\r\nPROCEDURE Pong\r\nPARAMETERS "
                 "n\r\nRETURN PING(n)",
                 "PING(1)", "run: Procedure \"PONG\", String 6, Procedure calls nested deeper than 1000"}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls of procedures that call themselves or each other with several parameters: the
// arguments, the parameters and the variables a call leaves as they are in the operations run
// one by one.
INSTANTIATE_TEST_SUITE_P(
    Recursion, ProcedureCalls,
    ::testing::Values(
        // A later argument reads a parameter an earlier one is written to.
        CallCase{"ParametersRotated",
                 "PROCEDURE Rot\r\nPARAMETERS a, b, c, n\r\nIF n = 0\r\nRETURN a * 100 + b * 10 + c\r\n"
                 "ENDIF\r\nRETURN ROT(b, c, a, n - 1)",
                 "ROT(1, 2, 3, 1) * 1000 + ROT(1, 2, 3, 2)", "231,312"},
        // Every argument reads a parameter no earlier argument is written to.
        CallCase{"ParametersShifted",
                 "PROCEDURE Shift\r\nPARAMETERS a, b, c, n\r\nIF n = 0\r\nRETURN a * 100 + b * 10 + c\r\n"
                 "ENDIF\r\nRETURN SHIFT(b, c, c, n - 1)",
                 "SHIFT(1, 2, 3, 1) * 1000 + SHIFT(1, 2, 3, 2)", "233,333"},
        CallCase{"OneParameterTwice",
                 "PROCEDURE Dup\r\nPARAMETERS a, b, n\r\nIF n = 0\r\nRETURN a * 10 + b\r\nENDIF\r\n"
                 "RETURN DUP(b, b + a, n - 1)",
                 "DUP(1, 2, 3)", "58"},
        CallCase{"TwoCallsInOneSum",
                 "PROCEDURE Hanoi\r\nPARAMETERS n, from, upto, via\r\nIF n = 0\r\nRETURN 0\r\nENDIF\r\n"
                 "RETURN HANOI(n - 1, from, via, upto) + 1 + HANOI(n - 1, via, upto, from)",
                 "HANOI(10, 1, 3, 2)", "1,023"},
        CallCase{"MutualWithSeveralParameters",
                 "PROCEDURE Ping\r\nPARAMETERS x, y, n\r\nIF n = 0\r\nRETURN x * 100 + y\r\nENDIF\r\n"
                 "RETURN PONG(y, x, n - 1)\r\n"
                 "PROCEDURE Pong\r\nPARAMETERS p, q, n\r\nRETURN PING(q + 1, p, n) + n",
                 "PING(1, 2, 3)", "405"},
        // A parameter changed before the inner call is its own again after it.
        CallCase{"ParameterChangedAroundTheCall",
                 "PROCEDURE Keep\r\nPARAMETERS n, t\r\nIF n = 0\r\nRETURN t\r\nENDIF\r\nn = n - 1\r\n"
                 "k = KEEP(n, t + n)\r\nRETURN k * 10 + n",
                 "KEEP(3, 0)", "3,012"},
        // A variable passed to another procedure that changes its parameter.
        CallCase{"CallerVariablePassed",
                 "PROCEDURE Outer\r\nPARAMETERS n\r\nk = n\r\nm = BUMP(k)\r\nRETURN k * 100 + m\r\n"
                 "PROCEDURE Bump\r\nPARAMETERS v\r\nv = v + 1\r\nRETURN v",
                 "OUTER(5)", "506"}),
    [](const auto& info) { return std::string(info.param.name); });

// A body that is a single literal returns it.
INSTANTIATE_TEST_SUITE_P(
    LiteralBodies, ProcedureCalls,
    ::testing::Values(
        CallCase{"Number", "PROCEDURE Five\r\n5", "FIVE()", "5"},
        CallCase{"ReturnNumber", "PROCEDURE Five\r\nRETURN 5", "FIVE()", "5"},
        CallCase{"Text", "PROCEDURE Hello\r\n'hello'", "HELLO()", "hello"},
        CallCase{"Date", "PROCEDURE First_Day\r\n{01.02.2024}", "FIRST_DAY()", "01.02.2024"},
        CallCase{"Logical", "PROCEDURE Yes\r\n.T.", "YES()", "True"},
        CallCase{"AfterParameters", "PROCEDURE Seven\r\nPARAMETERS n\r\n* comment\r\n7", "SEVEN(1)", "7"},
        CallCase{"AmongOthers", "PROCEDURE One\r\n1\r\nPROCEDURE Two\r\n2", "ONE() * 10 + TWO()", "12"},
        // Indented headers start procedures of their own; a UTF-8 byte order mark is no text.
        CallCase{"IndentedHeaders", "PROCEDURE A\r\n  PROCEDURE B\r\n  RETURN 1\r\n\tFUNCTION C\r\nRETURN 3",
                 "B() * 10 + C()", "13"},
        CallCase{"UsedInAnExpression", "PROCEDURE Five\r\n5", "FIVE() * 2", "10"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProcedureFile, ForStepZeroNamesTheLineOfTheFile) {
    Harness h;
    ASSERT_FALSE(
        h.session.procedures()
            .LoadFromText("PROCEDURE Ok\r\nRETURN 1\r\nPROCEDURE Loop0\r\nFOR i = 1 TO 2 STEP 0\r\nENDFOR",
                          h.session)
            .failed);
    EXPECT_EQ(h.calc("LOOP0()"), "run: Procedure \"LOOP0\", String 4, Step 0 in For operator");
}

TEST(ProcedureFile, TextOfTheFileBytes) {
    const std::string zhe = Utf8ToCp1251("Ж");
    const struct {
        std::string bytes, text;
    } cases[] = {
        {"\xEF\xBB\xBFPROCEDURE A\r\nRETURN '\xD0\x96'", "PROCEDURE A\r\nRETURN '" + zhe + "'"},
        {"\xEF\xBB\xBF", ""},
        {"RETURN '\xD0\x96'", "RETURN '" + zhe + "'"},
        {"RETURN '" + zhe + "'", "RETURN '" + zhe + "'"}, // cp1251 stays as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ProcedureFileText(c.bytes), c.text);
    }
}

TEST(ProcedureFile, LoadsFromTheProgramFolderAndMissingFileMeansNone) {
    Harness h;
    const auto dir = std::filesystem::temp_directory_path() / ("qmx_proc_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream f(dir / "Proc.prg", std::ios::binary);
        f << "PROCEDURE Greet\r\nRETURN '\xCF\xF0\xE8\xE2\xE5\xF2'\r\n"; // "Привет" in cp1251
    }
    ASSERT_FALSE(h.session.procedures().LoadProcedures(dir.string(), h.session).failed);
    EXPECT_EQ(h.calc("GREET()"), "Привет");
    {
        std::ofstream f(dir / "Proc.prg", std::ios::binary);
        f << "PROCEDURE Greet\nRETURN 'Привет, мир'\n"; // UTF-8 is recognised too
    }
    ASSERT_FALSE(h.session.procedures().LoadProcedures(dir.string(), h.session).failed);
    EXPECT_EQ(h.calc("GREET()"), "Привет, мир");
    std::filesystem::remove(dir / "Proc.prg");
    EXPECT_FALSE(h.session.procedures().LoadProcedures(dir.string(), h.session).failed);
    EXPECT_EQ(h.session.procedures().Registry.Count(), 0);
    std::filesystem::remove_all(dir);
}

TEST(ProcedureRegistry, ProcedureLinesOfAProgramCountForThatRunOnly) {
    Harness h;
    ASSERT_FALSE(h.session.procedures().LoadFromText("PROCEDURE Loaded\r\nRETURN 7", h.session).failed);
    const std::string program = "? LOADED()\nPROCEDURE Local\nRETURN 1";
    EXPECT_EQ(h.run(program, EvaluationMode::Program), std::vector<std::string>{" 7"});
    EXPECT_EQ(h.run(program, EvaluationMode::Program), std::vector<std::string>{" 7"});
    EXPECT_EQ(h.session.procedures().Registry.Count(), 1);
    // A calculator line that names a procedure registered by an earlier line of the same run
    // has no loaded procedure behind it: a clear run-time error, not a crash.
    h.run("PROCEDURE Temp\nTEMP()");
    ASSERT_EQ(h.pane.errors.size(), 1u);
    EXPECT_NE(h.pane.errors[0].find("Procedure \"TEMP\" is not loaded"), std::string::npos);
}

} // namespace
} // namespace quillmox::testing

namespace quillmox::testing {
namespace {

// A procedure named like a function added beyond the classic library hides that function,
// also where the call shortens the name; a classic function is never hidden. The loader names
// each hidden function once, in the interface language.
TEST_F(Procedures, ProcedureHidesAnAddedFunctionOfItsName) {
    h.session.LanguageCode = "eng";
    const ProcedureLoadError e = load("PROCEDURE Convert\r\nPARAMETERS a, b, c\r\nRETURN a * 2\r\n"
                                      "PROCEDURE Abs\r\nRETURN 99\r\n"
                                      "PROCEDURE Uses\r\nRETURN CONVERT(5, 1, 2)");
    ASSERT_FALSE(e.failed);
    ASSERT_EQ(e.hiddenFunctions.size(), 1u);
    EXPECT_EQ(HiddenFunctionNotice(*MessagesFor("eng"), e.hiddenFunctions[0]),
              "Procedure \"CONVERT\" of Proc.prg hides the built-in function CONVERT");
    EXPECT_EQ(Cp1251ToUtf8(HiddenFunctionNotice(*MessagesFor("rus"), e.hiddenFunctions[0])),
              "Процедура \"CONVERT\" из Proc.prg скрывает встроенную функцию CONVERT");
    const std::pair<const char*, const char*> cases[] = {
        {"CONVERT(21, \"km\", \"m\")", "42"},
        {"convert(1, 2, 3) + 1", "3"},
        {"USES()", "10"},                                                       // inside Proc.prg too
        {"CONV(1, \"km\", \"m\")", "error: Function \"CONV\" is not defined."}, // as without CONVERT
        {"ABS(-3)", "3"},                // classic functions win as before
        {"CONST(\"c\")", "299,792,458"}, // not hidden: no procedure of its name
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(h.calc(text), expected) << text;
}

TEST_F(Procedures, ShortenedProcedureNameHidesTheAddedFunctionItCalls) {
    const ProcedureLoadError e = load("PROCEDURE Cons\r\nPARAMETERS x\r\nRETURN 7");
    ASSERT_EQ(e.hiddenFunctions.size(), 1u);
    EXPECT_EQ(e.hiddenFunctions[0].procedure, "CONS");
    EXPECT_EQ(e.hiddenFunctions[0].function, "CONST");
    EXPECT_EQ(h.calc("CONS(\"c\")"), "7");
    EXPECT_EQ(h.calc("CONST(\"c\")"), "299,792,458");
    EXPECT_TRUE(load("PROCEDURE Twice\r\nRETURN 2").hiddenFunctions.empty());
    EXPECT_EQ(h.calc("CONVERT(1, \"km\", \"m\")").rfind("error", 0), std::string::npos);
}

} // namespace
} // namespace quillmox::testing
