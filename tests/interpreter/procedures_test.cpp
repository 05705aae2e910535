// User procedures from Proc.prg: loading, descriptions, calls, recursion and load errors.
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
                      "   * indented comment " + std::string(120, 'x') + "\r\n"
                      "procedure Three\r\nRETURN 3")
                     .failed);
    ASSERT_EQ(lib().Loaded.size(), 3u);
    EXPECT_EQ(lib().Loaded[0].Description, "First comment");
    EXPECT_EQ(lib().Loaded[1].Description, "First comment"); // the latest comment is not forgotten
    EXPECT_EQ(lib().Loaded[2].Description.size(), 100u);
    EXPECT_EQ(lib().Loaded[2].Description.substr(0, 18), " indented comment ");
    EXPECT_EQ(lib().Registry.FindProcedure("THREE"), 2);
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
    EXPECT_EQ(h.calc("DEEP(1)"), "run: Ошибка этапа выполнения EStackOverflow: Procedure calls nested deeper than 1000");
    EXPECT_EQ(h.calc("1+1"), "2"); // the library is usable afterwards
    EXPECT_EQ(h.calc("DEEP(999)").substr(0, 4), "run:");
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
    EXPECT_NE(result.find("EAbort"), std::string::npos) << result;
    EXPECT_EQ(h.calc("FIB(10)"), "55"); // the library is usable afterwards
}

TEST_F(Procedures, ForLoopInsideProcedureRestartsOnEveryCall) {
    ASSERT_FALSE(load("PROCEDURE FirstOver\r\nPARAMETERS lim\r\nFOR i = 1 TO 10\r\nIF i > lim\r\nRETURN i\r\n"
                      "ENDIF\r\nENDFOR\r\nRETURN 0")
                     .failed);
    EXPECT_EQ(h.run("FIRSTOVER(3)\nFIRSTOVER(3)\nFIRSTOVER(0)"), (std::vector<std::string>{"4", "4", "1", ""}));
}

struct LoadErrorCase {
    const char* name;
    const char* file;
    const char* procedure;
    const char* message;
};

class ProcedureLoadErrors : public ::testing::TestWithParam<LoadErrorCase> {};

TEST_P(ProcedureLoadErrors, FailTheWholeLoad) {
    Harness h;
    auto& lib = h.session.procedures();
    ASSERT_FALSE(lib.LoadFromText("PROCEDURE Good\r\nRETURN 1", h.session).failed);
    const ProcedureLoadError e = lib.LoadFromText(Utf8ToCp1251(GetParam().file), h.session);
    EXPECT_TRUE(e.failed);
    EXPECT_EQ(e.procedureName, GetParam().procedure);
    EXPECT_EQ(Cp1251ToUtf8(e.message), GetParam().message);
    EXPECT_TRUE(lib.Loaded.empty());
    EXPECT_EQ(lib.Registry.Count(), 0);
    EXPECT_EQ(h.calc("GOOD()"), "error: Function \"GOOD\" is not defined.");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProcedureLoadErrors,
    ::testing::Values(
        LoadErrorCase{"Duplicate", "PROCEDURE A\r\nRETURN 1\r\nPROCEDURE a\r\nRETURN 2", "a",
                      "String 1, \"A\" Duplication of a name of procedure"},
        LoadErrorCase{"SyntaxInBody", "PROCEDURE A\r\nRETURN 1\r\nPROCEDURE B\r\nx = 1\r\nRETURN 1 +* 2", "B",
                      "String 3, Error in expression"},
        LoadErrorCase{"SecondHeaderInside", "PROCEDURE A\r\n PROCEDURE B\r\nRETURN 1", "A",
                      "Procedure \"A\" holds a second PROCEDURE or FUNCTION statement"},
        LoadErrorCase{"TooManyParameters",
                      "PROCEDURE A\r\nPARAMETERS p1,p2,p3,p4,p5,p6,p7,p8,p9,p10,p11,p12,p13,p14,p15,p16,p17,p18,"
                      "p19,p20,p21,p22,p23,p24,p25,p26,p27,p28,p29,p30,p31,p32\r\nRETURN 1",
                      "A", "Error in string of parametres"}));

TEST(ProcedureErrorText, ComposedForTheErrorBox) {
    ProcedureLoadError e{true, "Foo", "String 2, Error in expression"};
    EXPECT_EQ(ProcedureLoadErrorText("Error in a procedural file Proc.prg", e),
              "Error in a procedural file Proc.prg\r\nProcedure \"Foo\"\r\nString 2, Error in expression !!!");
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
