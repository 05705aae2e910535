// The lexer: which lexemes a text gives, with their texts and indexes.
#include "base/codepage.h"
#include "base/errors.h"
#include "interpreter/interpreter.h"
#include "interpreter/session.h"
#include "interpreter/variables.h"
#include "support/fake_services.h"

#include <gtest/gtest.h>

namespace quillmox::testing {
namespace {

// "Kind:Text" of every lexeme of a text, blank-separated; "!message" when the text is refused.
std::string Lex(const std::string& utf8, TVars* store = nullptr) {
    FakeSystemServices services;
    TSession session(services);
    // The refusals in the cases are English texts, so the session's language is set to match them.
    session.LanguageCode = "eng"; // the refusals in English
    TVars own;
    // When a store is given, names the compile creates land in it and the caller can inspect them
    // afterwards; otherwise they go into a local store that is dropped on return.
    Interpreter interpreter(session, store ? *store : own);
    // KeepLexemes is called before Compile so that the compile records the lexemes that LexemeLog
    // returns after it.
    interpreter.KeepLexemes();
    try {
        // Only ESyntaxError is turned into a "!" result; any other exception leaves Lex and fails
        // the test.
        interpreter.Compile(Utf8ToCp1251(utf8));
    } catch (const ESyntaxError& e) {
        return "!" + Cp1251ToUtf8(e.what());
    }
    std::string out;
    // Each lexeme becomes "Kind:Text", one blank apart; for example "-5+2" gives "Negate:-
    // Number:5 Plus:+ Number:2 EndOfStatement:~", where the closing lexeme has the text "~".
    for (const TLexeme& l : interpreter.LexemeLog()) {
        if (!out.empty()) out += ' ';
        out += std::string(KindName(l.Kind)) + ":" + Cp1251ToUtf8(l.Text);
    }
    return out;
}

struct LexCase {
    const char* text;
    const char* lexemes;
};

class Lexer : public ::testing::TestWithParam<LexCase> {};

TEST_P(Lexer, Gives) {
    // The whole string is compared, so an extra or missing lexeme fails the case, including the
    // closing EndOfStatement.
    EXPECT_EQ(Lex(GetParam().text), GetParam().lexemes) << GetParam().text;
}

// The cases show the lexer rewriting text: "!=" and "<>" both give NotEqual:<>, "**" gives
// Power:^, "?" becomes a call of out, FOR gains a LabelFor and a default Step 1, and every CASE
// after the first is preceded by GoTo Label.
INSTANTIATE_TEST_SUITE_P(
    Items, Lexer,
    ::testing::Values(
        LexCase{"-5+2", "Negate:- Number:5 Plus:+ Number:2 EndOfStatement:~"},
        LexCase{"2*(-3)",
                "Number:2 Times:* OpenParen:( Negate:- Number:3 CloseParen:) EndOfStatement:~"},
        LexCase{"x = 1\r\nx > -1",
                "Variable:X Assign::= Number:1 EndOfStatement:~ Variable:X Greater:> Negate:- "
                "Number:1 EndOfStatement:~"},
        LexCase{"1 != 2 <> 3 <= 4 >= 5",
                "Number:1 NotEqual:<> Number:2 NotEqual:<> Number:3 LessEqual:<= Number:4 "
                "GreaterEqual:>= Number:5 EndOfStatement:~"},
        LexCase{"2 ** 3 ^ 4 % 5",
                "Number:2 Power:^ Number:3 Power:^ Number:4 Percent:% Number:5 EndOfStatement:~"},
        LexCase{"'a\"b' + \"c'd\"", "String:a\"b Plus:+ String:c'd EndOfStatement:~"},
        LexCase{"{1.2.24}", "DateLiteral:1.2.24 EndOfStatement:~"},
        LexCase{".t. .AND. .f. .или. .T. .И. .F.",
                "LogicalLiteral:t And:and LogicalLiteral:f Or:or "
                "LogicalLiteral:t And:and LogicalLiteral:f EndOfStatement:~"},
        LexCase{"1.5.AND.2", "Number:1.5 And:and Number:2 EndOfStatement:~"},
        LexCase{"* comment\r\n2 * 3 && c // d",
                "EndOfStatement:~ Number:2 Times:* Number:3 EndOfStatement:~"},
        LexCase{"subs('abc', 2)", "FunctionCall:SUBS OpenParen:( String:abc Comma:, Number:2 CloseParen:) "
                                  "EndOfStatement:~"},
        LexCase{"!(.T.)", "FunctionCall:not OpenParen:( LogicalLiteral:t CloseParen:) EndOfStatement:~"},
        LexCase{"? 1", "FunctionCall:out OpenParen:( Number:1 CloseParen:) EndOfStatement:~"},
        LexCase{"?\r\n", "FunctionCall:out OpenParen:( CloseParen:) EndOfStatement:~ EndOfStatement:~"},
        LexCase{"FOR i = 1 TO 3\r\nENDFOR",
                "For:for Variable:I Assign::= Number:1 LabelFor:LabelFor To:to Number:3 "
                "Step:step Number:1 EndOfStatement:~ EndFor:endfor EndOfStatement:~"},
        LexCase{"DO WHIL .T.\r\nENDD",
                "LabelWhile:LabelWhile DoWhile:DoWhile LogicalLiteral:t EndOfStatement:~ "
                "EndDo:enddo EndOfStatement:~"},
        LexCase{"DO CASE\r\nCASE 1\r\nCASE 2\r\nOTHE\r\nENDC",
                "DoCase:DoCase EndOfStatement:~ Case:case Number:1 EndOfStatement:~ GoTo:GoTo Label:Label "
                "Case:case Number:2 EndOfStatement:~ GoTo:GoTo Label:Label EndOfStatement:~ EndCase:endcase "
                "EndOfStatement:~"},
        LexCase{"SET DECI TO 4", "Set:DECIMALS Number:4 EndOfStatement:~"},
        LexCase{"SET EXACT ON", "Set:EXACT LogicalLiteral:t EndOfStatement:~"},
        LexCase{"on = 1", "Variable:ON Assign::= Number:1 EndOfStatement:~"},
        LexCase{"PROC Twice\r\nPARA a, b", "ProcedureHeader:TWICE EndOfStatement:~ Parameter:A Parameter:B "
                                           "EndOfStatement:~"},
        LexCase{"= 5", "Assign::= Number:5 EndOfStatement:~"},
        LexCase{"ёлка = 1", "!String 1, Error in expression"},
        LexCase{"жук = 1", "Variable:ЖУК Assign::= Number:1 EndOfStatement:~"},
        LexCase{"endf = 1", "Variable:ENDF Assign::= Number:1 EndOfStatement:~"},
        LexCase{"x = 1\r\n-5", "Variable:X Assign::= Number:1 EndOfStatement:~ Negate:- Number:5 EndOfStatement:~"},
        LexCase{"NOT .T.", "!String 1, Error in expression"},
        LexCase{"1 # 2", "!String 1, Error in expression"}, LexCase{"5.", "!String 1, Error in expression"},
        LexCase{"DO", "!Operator \"\" is not defined"}));

TEST(LexerNames, FunctionLookupAbbreviations) {
    struct C {
        const char* text;
        const char* name;
    };
    // A function name is accepted as written here, short or full, and its lexeme text is the name
    // in capitals, for example "trim" gives TRIM.
    const C cases[] = {{"SUBSTR('abc', 1)", "SUBSTR"},
                       {"Subs('abc', 1)", "SUBS"},
                       {"trim('a')", "TRIM"},
                       {"TG(1)", "TG"},
                       {"LN(1)", "LN"},
                       {"LOG1(1)", "LOG1"},
                       {"ARCC(0)", "ARCC"}};
    for (const C& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string lexed = Lex(c.text);
        // rfind with position 0 tests a prefix, so the first lexeme must be the FunctionCall with
        // exactly this name.
        EXPECT_EQ(lexed.rfind(std::string("FunctionCall:") + c.name, 0), 0u) << lexed;
    }
    // These names lie between or around accepted ones, yet each must be refused with a message
    // that begins with Function and a quote.
    for (const char* refused : {"SUBST('a', 1)", "SUBSTRI('a', 1)", "PA('a', 1)", "PAD('a', 1)"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(Lex(refused).rfind("!Function \"", 0), 0u);
    }
}

TEST(LexerVariables, CreatedOnlyWhereAssigned) {
    TVars store;
    // The second "=" is read as part of the right-hand side, so X is looked up and refused, and
    // the whole text gives one refusal.
    EXPECT_EQ(Lex("y = x = 5", &store), "!String 1, Unknown variable \"X\"");
    // Y is the only name created so far, so it takes the first slot, index 0.
    EXPECT_EQ(store.FindVariable("Y", ""), 0); // the assigned name exists from its statement on
    // No "!" in the result means the text compiled without a refusal.
    EXPECT_EQ(Lex("x = 1\r\nFOR k = x TO 2\r\nENDFOR", &store).find('!'), std::string::npos);
    EXPECT_GE(store.FindVariable("K", ""), 0);
    // The text is only compiled, never run, and K's slot then holds a logical value.
    EXPECT_EQ(store.ReadVariable(store.FindVariable("K", "")).kind(), ValueKind::Logical);
}

} // namespace
} // namespace quillmox::testing
