// Texts the fuzz targets found faults with. Each must be refused (or run cleanly) in calculator
// mode, in program mode and as the body of a procedure from the procedures file.
#include "base/datetime.h"
#include "interpreter/procedures.h"
#include "support/recording_pane.h"

#include <gtest/gtest.h>

#include <limits>

namespace quillmox::testing {
namespace {

struct FuzzCase {
    const char* name;
    const char* text;    // lines joined with CR LF
    const char* refusal; // the compile error's message without its line, or "" when the text runs
};

class FuzzRegression : public ::testing::TestWithParam<FuzzCase> {
protected:
    void ExpectOutcome(bool failed, const std::string& message) {
        const std::string refusal = GetParam().refusal;
        EXPECT_EQ(failed, !refusal.empty()) << message;
        if (failed && !refusal.empty()) {
            EXPECT_NE(message.find(refusal), std::string::npos) << message;
        }
    }
    Harness h;
};

TEST_P(FuzzRegression, CalculatorMode) {
    h.run(GetParam().text);
    ExpectOutcome(h.outcome.compileFailed, h.compileError());
}

TEST_P(FuzzRegression, ProgramMode) {
    h.run(GetParam().text, EvaluationMode::Program);
    ExpectOutcome(h.outcome.compileFailed, h.compileError());
}

TEST_P(FuzzRegression, ProcedureBody) {
    const ProcedureLoadError error = h.session.procedures().LoadFromText(
        Utf8ToCp1251(std::string("PROCEDURE P\r\nPARAMETERS a\r\n") + GetParam().text + "\r\nRETURN 1"),
        h.session);
    ExpectOutcome(error.failed, error.failed ? Cp1251ToUtf8(error.failures.front().message) : std::string());
    if (!error.failed) {
        EXPECT_EQ(h.calc("P(1)"), "1");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FuzzRegression,
    ::testing::Values(
        // A value after a complete right-hand side left a number or an intermediate result as the
        // assignment's target, and the run wrote to a variable slot that does not exist.
        FuzzCase{"AssignmentToNumber", "b = 2 1", "An operator is missing between 2 and 1"},
        FuzzCase{"AssignmentToSum", "b = 2 +2 +2 1", "An operator is missing between 2 and 1"},
        FuzzCase{"AssignmentToSumOfVariables", "x = 5\r\nx = x +1 +1 1", "An operator is missing between 1 and 1"},
        FuzzCase{"PlainAssignmentsStillRun", "x = 5\r\nx = x + 1 + 1\r\ny = x", ""},
        // Two FOR statements on one line compiled into a loop label naming no FOR operation, and
        // the compact code read a loop flag outside its slots.
        FuzzCase{"TwoForStatementsOnOneLine", "n=3FOR i=0TO 3FOR i TO n\r\nENDFOR ENDFOR",
                 "FOR must be the first word of its line"},
        FuzzCase{"SecondForAfterTheLimit", "FOR i = 0 TO 3 FOR i TO 5\r\nENDFOR\r\nENDFOR",
                 "FOR must be the first word of its line"},
        FuzzCase{"TwoEndForsOnOneLine", "ENDFOR ENDFOR", "EndFor operator out of a cycle"}),
    [](const ::testing::TestParamInfo<FuzzCase>& info) { return std::string(info.param.name); });

// A date literal running into the next line made a date a billion billion days before the first
// one, and showing it converted that day number to an integer it does not fit.
TEST(FuzzRegressionDates, FarOffDayNumbersAreShownWithoutOverflow) {
    Harness h;
    const auto lines = h.run("{1.2.233,-" + std::string(40, '3') + "\r\n1+ 4}");
    ASSERT_FALSE(lines.empty());
    const double far[] = {-3.3e36,
                          3.3e36,
                          -1e300,
                          1e300,
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
    for (double dayNumber : far) {
        SCOPED_TRACE(dayNumber);
        EXPECT_FALSE(DateTimeText(dayNumber).empty());
        const int weekday = DayOfWeek(dayNumber);
        EXPECT_GE(weekday, 1);
        EXPECT_LE(weekday, 7);
    }
    EXPECT_EQ(DateText(36526), "01.01.2000"); // ordinary dates are unchanged
}

} // namespace
} // namespace quillmox::testing
