// Loading Proc.prg: how the file is cut into procedures, which procedures are known to be free of
// side effects, and the operations compiled again for the runs of them as compiled.
#include "interpreter/procedures.h"
#include "support/recording_pane.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace quillmox::testing {
namespace {

struct CutCase {
    const char* name;
    std::string text;
    // Each procedure as "line: source", its source with "|" for CR LF.
    std::vector<std::string> procedures;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> Shown(const std::vector<ProcedureText>& procedures) {
    std::vector<std::string> shown;
    for (const ProcedureText& p : procedures) {
        std::string source;
        for (std::size_t i = 0; i < p.source.size(); ++i) {
            if (p.source.compare(i, 2, "\r\n") == 0) {
                source += '|';
                ++i;
            } else {
                source += p.source[i];
            }
        }
        shown.push_back(std::to_string(p.firstLine) + ": " + source);
    }
    return shown;
}

class CuttingTheFile : public ::testing::TestWithParam<CutCase> {};

// Whatever breaks the file's lines, a procedure's text is its lines from the header on, joined
// with CR LF, the header without its indentation.
TEST_P(CuttingTheFile, GivesEachProcedureItsLinesJoinedWithCrLf) {
    EXPECT_EQ(Shown(CutProcedures(GetParam().text)), GetParam().procedures);
}

INSTANTIATE_TEST_SUITE_P(
    LineBreaks, CuttingTheFile,
    ::testing::Values(
        CutCase{"CrLf",
                "PROCEDURE A\r\nRETURN 1\r\n* next\r\nPROC B\r\nRETURN 2",
                {"1: PROCEDURE A|RETURN 1|* next", "4: PROC B|RETURN 2"}},
        CutCase{"Lf", "PROCEDURE A\nRETURN 1\n* next\nPROC B\nRETURN 2\n",
                {"1: PROCEDURE A|RETURN 1|* next", "4: PROC B|RETURN 2"}},
        CutCase{"Cr", "PROCEDURE A\rRETURN 1\r\rPROC B\rRETURN 2\r", {"1: PROCEDURE A|RETURN 1|", "4: PROC B|RETURN 2"}},
        CutCase{"MixedInOneProcedure",
                "PROCEDURE A\r\nx = 1\ny = 2\rRETURN x\r\n",
                {"1: PROCEDURE A|x = 1|y = 2|RETURN x"}},
        // A procedure after one with mixed breaks is taken from the file as it stands.
        CutCase{"MixedThenCrLf",
                "PROCEDURE A\nRETURN 1\r\nPROCEDURE B\r\nRETURN 2\r\n\r\n",
                {"1: PROCEDURE A|RETURN 1", "3: PROCEDURE B|RETURN 2|"}},
        CutCase{"LfAfterCrLfLines",
                "PROCEDURE A\r\nx = 1\r\nRETURN x\nPROCEDURE B\r\nRETURN 2",
                {"1: PROCEDURE A|x = 1|RETURN x", "4: PROCEDURE B|RETURN 2"}},
        CutCase{"IndentedHeaderKeepsTrailingBlanks",
                "text before\r\n  \tPROCEDURE C  \r\n\r\nRETURN 3",
                {"2: PROCEDURE C  ||RETURN 3"}},
        CutCase{"CrLfSplitAcrossNothing", "PROCEDURE D\r", {"1: PROCEDURE D"}},
        CutCase{"LfCr", "PROCEDURE E\n\rRETURN 5", {"1: PROCEDURE E||RETURN 5"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Random files of headers, bodies, comments and blank lines, every line break of its own kind,
// cut as a plain reading would: split at every CR LF, CR or LF, then join with CR LF.
TEST(CuttingTheFile, AgreesWithLineByLineJoiningOnRandomFiles) {
    std::mt19937 random(26);
    const char* const bodies[] = {"x = 1", "* a comment", "", "  RETURN x", "\tIF x > 1"};
    const char* const breaks[] = {"\r\n", "\n", "\r"};
    for (int round = 0; round < 200; ++round) {
        std::string text;
        std::vector<std::string> lines;
        const int count = static_cast<int>(random() % 30);
        for (int i = 0; i < count; ++i) {
            const bool header = random() % 4 == 0;
            lines.push_back(header ? "PROCEDURE P" + std::to_string(i) : bodies[random() % 5]);
            text += lines.back();
            // CR, an empty line and LF would read as one CR LF.
            const char* lineBreak = breaks[random() % 3];
            if (lines.back().empty() && !text.empty() && text.back() == '\r' && lineBreak[0] == '\n')
                lineBreak = "\r\n";
            if (i + 1 < count || random() % 2 == 0)
                text += lineBreak;
            else if (lines.back().empty())
                lines.pop_back(); // nothing after the last break: no line
        }
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].rfind("PROCEDURE ", 0) == 0)
                expected.push_back(std::to_string(i + 1) + ": " + lines[i]);
            else if (!expected.empty())
                expected.back() += "|" + lines[i];
        }
        ASSERT_EQ(Shown(CutProcedures(text)), expected) << "round " << round;
    }
}

struct EffectCase {
    const char* name;
    const char* file;
    std::set<std::string> free; // the procedures known to be free of side effects
};

void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }

std::set<std::string> FreeProcedures(const ProcedureLibrary& lib) {
    std::set<std::string> free;
    for (const Algoritms& p : lib.Loaded)
        if (p.SideEffectFree) free.insert(p.Name);
    return free;
}

class SideEffectMarks : public ::testing::TestWithParam<EffectCase> {};

// A procedure may run unasked only when nothing it runs, nor anything it calls in turn, can reach
// outside the calculator: the marks are found at loading, from the operations as compiled.
TEST_P(SideEffectMarks, FollowEveryCallToItsEnd) {
    Harness h;
    ASSERT_FALSE(h.session.procedures().LoadFromText(GetParam().file, h.session).failed);
    EXPECT_EQ(FreeProcedures(h.session.procedures()), GetParam().free);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SideEffectMarks,
    ::testing::Values(
        EffectCase{"CallerOfAFileWriter",
                   "PROCEDURE Save\r\nh = FCREATE('out.txt')\r\nRETURN h\r\n"
                   "PROCEDURE Report\r\nRETURN Save() + 1\r\n"
                   "PROCEDURE Plain\r\nRETURN 2",
                   {"PLAIN"}},
        EffectCase{"CalleeWrittenLater",
                   "PROCEDURE First\r\nRETURN Later()\r\nPROCEDURE Later\r\nSET DECIMALS TO 3\r\nRETURN 1",
                   {}},
        EffectCase{"FreeCalleeWrittenLater",
                   "PROCEDURE First\r\nRETURN Later() * 2\r\nPROCEDURE Later\r\nRETURN 1", {"FIRST", "LATER"}},
        EffectCase{"Recursion",
                   "PROCEDURE Fact\r\nPARAMETERS n\r\nIF n < 2\r\nRETURN 1\r\nENDIF\r\nRETURN n * Fact(n - 1)",
                   {"FACT"}},
        EffectCase{"MutualRecursionWithoutEffects",
                   "PROCEDURE Even\r\nPARAMETERS n\r\nRETURN IIF(n = 0, 1, Odd(n - 1))\r\n"
                   "PROCEDURE Odd\r\nPARAMETERS n\r\nRETURN IIF(n = 0, 0, Even(n - 1))",
                   {"EVEN", "ODD"}},
        EffectCase{"MutualRecursionWithAnEffect",
                   "PROCEDURE Even\r\nPARAMETERS n\r\nRETURN IIF(n = 0, 1, Odd(n - 1))\r\n"
                   "PROCEDURE Odd\r\nPARAMETERS n\r\nShowMessage('odd')\r\nRETURN IIF(n = 0, 0, Even(n - 1))\r\n"
                   "PROCEDURE User\r\nRETURN Even(4)\r\n"
                   "PROCEDURE Alone\r\nRETURN 4",
                   {"ALONE"}},
        EffectCase{"EffectInABranchNeverTaken",
                   "PROCEDURE Maybe\r\nIF .F.\r\nBEEP()\r\nENDIF\r\nRETURN 1", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Random call graphs, calls forwards, backwards and to the caller itself, some procedures with
// an effect of their own: a procedure is free exactly when no procedure with an effect can be
// reached from it along the calls.
TEST(SideEffectMarksOfRandomFiles, AgreeWithReachability) {
    std::mt19937 random(4);
    for (int round = 0; round < 20; ++round) {
        const int count = 40;
        std::vector<std::vector<int>> calls(count);
        std::vector<bool> effect(count);
        std::string file;
        for (int i = 0; i < count; ++i) {
            file += "PROCEDURE P" + std::to_string(i) + "\r\nx = 0\r\n";
            effect[static_cast<std::size_t>(i)] = random() % 10 == 0;
            if (effect[static_cast<std::size_t>(i)]) file += "BEEP()\r\n";
            for (unsigned k = random() % 3; k > 0; --k) {
                const int callee = static_cast<int>(random() % count);
                calls[static_cast<std::size_t>(i)].push_back(callee);
                file += "IF x > 0\r\nx = P" + std::to_string(callee) + "()\r\nENDIF\r\n";
            }
            file += "RETURN x\r\n";
        }
        Harness h;
        ASSERT_FALSE(h.session.procedures().LoadFromText(file, h.session).failed);
        for (int i = 0; i < count; ++i) {
            std::vector<bool> seen(count);
            std::vector<int> work{i};
            bool reachesEffect = false;
            while (!work.empty()) {
                const int p = work.back();
                work.pop_back();
                if (seen[static_cast<std::size_t>(p)]) continue;
                seen[static_cast<std::size_t>(p)] = true;
                reachesEffect = reachesEffect || effect[static_cast<std::size_t>(p)];
                for (int callee : calls[static_cast<std::size_t>(p)])
                    work.push_back(callee);
            }
            EXPECT_EQ(h.session.procedures().Loaded[static_cast<std::size_t>(i)].SideEffectFree, !reachesEffect)
                << "round " << round << ", P" << i;
        }
    }
}

// A long chain of callers, each written before its callee, the last one with an effect: the mark
// is withdrawn from all of them.
TEST(SideEffectMarksOfRandomFiles, ALongChainOfCallersIsFollowedToItsEnd) {
    const int count = 3000;
    std::string file;
    for (int i = 0; i < count; ++i) {
        file += "PROCEDURE C" + std::to_string(i) + "\r\n";
        file += i + 1 < count ? "RETURN C" + std::to_string(i + 1) + "()\r\n" : "BEEP()\r\nRETURN 1\r\n";
    }
    file += "PROCEDURE Free\r\nRETURN 1\r\n";
    Harness h;
    ASSERT_FALSE(h.session.procedures().LoadFromText(file, h.session).failed);
    EXPECT_EQ(FreeProcedures(h.session.procedures()), std::set<std::string>{"FREE"});
}

// The runs of the operations as compiled compile them again from each procedure's text; that
// leaves the procedures' variables as the calls left them.
TEST(OperationsAsCompiled, CompilingThemAgainKeepsTheVariablesOfEarlierCalls) {
    Harness h;
    ProcedureLibrary& lib = h.session.procedures();
    ASSERT_FALSE(lib.LoadFromText("PROCEDURE Keep\r\nPARAMETERS a, b\r\nRETURN a * 10 + b", h.session).failed);
    EXPECT_TRUE(lib.Loaded[0].Operations.empty()); // a loaded procedure keeps its translation only
    EXPECT_EQ(h.calc("KEEP(5, 6)"), "56");
    lib.RunOperationsAsCompiled(true);
    EXPECT_EQ(h.calc("KEEP(1)"), "16"); // b is still 6
    EXPECT_FALSE(lib.Loaded[0].Operations.empty());
    lib.RunOperationsAsCompiled(false);
    EXPECT_EQ(h.calc("KEEP(2)"), "26");
}

} // namespace
} // namespace quillmox::testing
