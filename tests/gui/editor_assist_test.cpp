// Completion and call tips in the editor: the names offered for a table of prefixes, the call
// context and the bold argument for a table of caret positions, and the list in the main window
// (Tab and Enter take a name, Esc closes the list and leaves the window shown), with its setting.
#include "gui/dialogs/program_settings_dialog.h"
#include "gui/editor/code_editor.h"
#include "gui/editor/completion_index.h"
#include "gui/editor/editor_assist.h"
#include "gui/main_window/main_window.h"
#include "main_window_fixture.h"
#include "quillmox/core.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>

using namespace quillmox;

namespace {

// Proc.prg as the window tests load it: CRLF lines in codepage 1251, since the starred comment
// lines are Russian. The std::string from Utf8ToCp1251 is a temporary, but it lives until the end
// of the full expression, so QByteArray copies the bytes from c_str() before they are freed.
const QByteArray kProcedures =
    Utf8ToCp1251("* Удваивает число\r\nPROCEDURE Twice\r\nPARAMETERS n\r\nRETURN n*2\r\n"
                 "* Площадь прямоугольника\r\nPROCEDURE Area\r\nPARAMETERS w, h\r\nRETURN w*h\r\n")
        .c_str();

// Builds a procedure entry by hand so that CompletionIndex can be rebuilt without a window or a
// Proc.prg. The description is stored in codepage 1251, and entriesCarryTheHelpTexts checks that
// it comes back from the index as the same UTF-8 text.
Algoritms Procedure(const char* name, const char* description, std::vector<std::string> params) {
    Algoritms p;
    p.Name = name;
    p.Description = Utf8ToCp1251(description);
    p.ParamNames = std::move(params);
    // ParamCount is derived from the names so the two cannot disagree: {"W", "H"} gives 2.
    p.ParamCount = static_cast<int>(p.ParamNames.size());
    return p;
}

// Keeps the order Lookup returned, so a comparison with a QStringList also checks the sorting.
QStringList Names(const std::vector<const CompletionItem*>& items) {
    QStringList names;
    for (const CompletionItem* item : items)
        names << item->name;
    return names;
}

// Every window starts shown, with kProcedures as Proc.prg unless a test passes its own text.
struct Window : test::MainWindowFixture {
    explicit Window(const QByteArray& procedures = kProcedures)
        : MainWindowFixture(Options{{}, procedures, {}, Start::Show}) {}
    CodeEditor& editor() { return *form->editor(); }
    EditorAssist& assist() { return *form->editorAssist(); }
    // Focus first, so the key clicks reach the editor and the assist sees them as typing; the text
    // is taken as UTF-8.
    void type(const char* text) {
        editor().setFocus();
        QTest::keyClicks(&editor(), QString::fromUtf8(text));
    }
};

} // namespace

class EditorAssistTest : public QObject {
    Q_OBJECT
private slots:
    // The expected names are compared with the start of the offered list only, so more names may
    // follow them.
    void lookupByPrefix_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("expected"); // the first names offered, in order
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("functions, case ignored") << "subs" << QStringList{"SUBSTR"} << QStringList{};
        // The alias row: the prefix ARCC must offer ARCCOS first.
        QTest::newRow("function and its alias") << "ARCC" << QStringList{"ARCCOS"} << QStringList{};
        QTest::newRow("row of no help group") << "CEIL" << QStringList{"CEILING"} << QStringList{};
        QTest::newRow("procedures beside functions") << "TW" << QStringList{"TWICE"} << QStringList{};
        QTest::newRow("sorted by name") << "DT" << QStringList{"DTOC", "DTOR", "DTOS"} << QStringList{};
        QTest::newRow("statement words")
            << "END" << QStringList{"ENDCASE", "ENDDO", "ENDFOR", "ENDIF"} << QStringList{};
        QTest::newRow("two-word statements")
            << "DO" << QStringList{"DO CASE", "DO WHILE", "DOSTOWIN", "DOW"} << QStringList{};
        QTest::newRow("variables of the last run")
            << "RA" << QStringList{"RAND", "RAT", "RATE"} << QStringList{};
        QTest::newRow("a variable named as a function is listed once")
            << "SIN" << QStringList{"SIN"} << QStringList{};
        QTest::newRow("nothing begins so") << "QQ" << QStringList{} << QStringList{};
        QTest::newRow("no prefix, no list") << "" << QStringList{} << QStringList{};
    }
    void lookupByPrefix() {
        QFETCH(QString, prefix);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        // The index holds the English texts and the single procedure TWICE; the variables are
        // added after Rebuild.
        CompletionIndex index;
        const std::vector<Algoritms> procedures = {Procedure("TWICE", "Удваивает число", {"N"})};
        index.Rebuild(InterfaceTextsFor(InterfaceLanguage::English), procedures);
        index.SetVariables({"RATE", "SIN", "TOTAL"});
        const QStringList names = Names(index.Lookup(prefix));
        // mid(0, 0) is empty, so this comparison passes for any list when expected is empty; the
        // next line then demands an empty list.
        QCOMPARE(names.mid(0, expected.size()), expected);
        if (expected.isEmpty()) QVERIFY(names.isEmpty());
        for (const QString& name : absent)
            QVERIFY2(!names.contains(name), qPrintable(name));
        // For every other prefix SIN must be absent. "SIN" is the only prefix in the table that
        // SIN begins with.
        QCOMPARE(names.count(QStringLiteral("SIN")), prefix == QLatin1String("SIN") ? 1 : 0);
    }

    // The descriptions are the function table's and the help window's, in the interface language.
    void entriesCarryTheHelpTexts() {
        // One index is rebuilt for each language in turn, so each pass also checks that the later
        // Rebuild replaced the earlier texts.
        CompletionIndex index;
        const std::vector<Algoritms> procedures = {Procedure("TWICE", "Удваивает число", {"N"})};
        // Each tuple gives the expected SIN description and a fragment of ENDFOR's description in
        // that language.
        for (const auto& [language, sine, loop] :
             {std::tuple{InterfaceLanguage::Russian, "Синус угла в радианах", "в цикле"},
              std::tuple{InterfaceLanguage::English, "Returns the sine of an angle given in radians",
                         "number of times"}}) {
            index.Rebuild(InterfaceTextsFor(language), procedures);
            // The full name is looked up, and the entry of exactly that name is expected first.
            const auto sin = index.Lookup(QStringLiteral("SIN"));
            QVERIFY(!sin.empty());
            QCOMPARE(sin.front()->kind, CompletionKind::Function);
            QCOMPARE(sin.front()->description, QString::fromUtf8(sine));
            const auto twice = index.Lookup(QStringLiteral("TWICE"));
            QCOMPARE(twice.front()->kind, CompletionKind::Procedure);
            // The procedure's description stays the same in both languages, because it comes from
            // the procedure entry and not from the interface texts.
            QCOMPARE(twice.front()->description, QString::fromUtf8("Удваивает число"));
            const auto endfor = index.Lookup(QStringLiteral("ENDFOR"));
            QCOMPARE(endfor.front()->kind, CompletionKind::Statement);
            // Only a fragment of the statement help is pinned, so case is ignored.
            QVERIFY2(endfor.front()->description.contains(QString::fromUtf8(loop), Qt::CaseInsensitive),
                     qPrintable(endfor.front()->description));
        }
    }

    // The column is the caret position in characters. The expected word runs from the word's start
    // up to the caret, so column 3 in "substr" gives "sub".
    void wordBeforeTheCaret_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("word");
        QTest::newRow("after an operator") << "2*su" << 4 << "su";
        QTest::newRow("in the middle of a word") << "substr" << 3 << "sub";
        QTest::newRow("inside a string") << "'su" << 3 << "";
        // Column 6 is the end of "'a'+su". The quote is closed at 2, so "su" counts as a word
        // again.
        QTest::newRow("after a closed string") << "'a'+su" << 6 << "su";
        QTest::newRow("inside a date") << "{01.ja" << 6 << "";
        QTest::newRow("a number") << "12" << 2 << "";
        QTest::newRow("a logical literal") << ".T" << 2 << "";
    }
    void wordBeforeTheCaret() {
        QFETCH(QString, line);
        QFETCH(int, column);
        QFETCH(QString, word);
        QCOMPARE(WordBefore(line, column).text, word);
    }

    // Inside CONVERT's second and third arguments the text typed since the quote is a unit.
    void unitArgumentAtTheCaret_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("inUnit");
        QTest::addColumn<QString>("typed");
        QTest::newRow("from unit") << "CONVERT(1, \"km/" << 15 << true << "km/";
        QTest::newRow("to unit, single quotes") << "convert(X, 'km', 'm" << 19 << true << "m";
        // "Conv" counts as CONVERT. With nothing after the quote, the caret is in a unit and the
        // typed text is empty.
        QTest::newRow("abbreviated name") << "Conv(2*3, \"" << 11 << true << "";
        QTest::newRow("Russian symbol")
            << QString::fromUtf8("CONVERT(1, \"км") << 14 << true << QString::fromUtf8("км");
        // The caret is in the first argument, the value, so the quote there opens no unit.
        QTest::newRow("the value is no unit") << "CONVERT(\"k" << 10 << false << "";
        // Column 15 is past the closing quote of 'km', so the caret has left the text.
        QTest::newRow("after the closed text") << "CONVERT(1, 'km'" << 15 << false << "";
        QTest::newRow("another function") << "SUBSTR('ab', 'k" << 15 << false << "";
        QTest::newRow("a plain text") << "'km" << 3 << false << "";
    }
    void unitArgumentAtTheCaret() {
        QFETCH(QString, line);
        QFETCH(int, column);
        QFETCH(bool, inUnit);
        QFETCH(QString, typed);
        const UnitArgument at = UnitArgumentAt(line, column);
        QCOMPARE(at.inUnit, inUnit);
        QCOMPARE(at.text, typed);
    }

    // Tab takes the single unit offered for "km/". The second text opens after the comma, and its
    // list holds units beginning with "m".
    void unitsAreOfferedInsideConvertsTexts() {
        Window w;
        w.form->action(ActionId::ProgramMode)->trigger(); // Enter must not run the text
        w.type("CONVERT(100, \"km/");
        QVERIFY(w.assist().PopupShown());
        QCOMPARE(w.assist().PopupNames(), QStringList{"km/h"});
        QTest::keyClick(&w.editor(), Qt::Key_Tab);
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("CONVERT(100, \"km/h"));
        w.type("\", \"m");
        QVERIFY(w.assist().PopupShown());
        const QStringList offered = w.assist().PopupNames();
        QVERIFY2(offered.contains(QStringLiteral("m/s")) && offered.contains(QStringLiteral("mph")),
                 qPrintable(offered.join(' ')));
        // Esc closes the list, so "/s" is typed as is and nothing from the list replaces it; the
        // closing quote and parenthesis leave no list open.
        QTest::keyClick(&w.editor(), Qt::Key_Escape);
        w.type("/s\")");
        QVERIFY(!w.assist().PopupShown());
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("CONVERT(100, \"km/h\", \"m/s\")"));
    }

    // Caret positions in a line and the call and argument the tip shows, with the argument drawn
    // in bold.
    void callTipBoldArgument_data() {
        // In the shared line, 'a,b' spans 7 to 11, Len(x) spans 14 to 19, Substr closes at 23 and
        // Max( opens at 30. So column 12 is after the string, 37 is after the group (2), and 46 is
        // after the fifth argument of Max.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("argument");
        QTest::addColumn<QString>("bold");
        const QString line = QStringLiteral("Substr('a,b', Len(x), 2) + Max(1, (2), 3, 4, 5)");
        // The expected bold text is HTML-escaped, because the tip is rich text and the argument
        // names hold angle brackets.
        QTest::newRow("first argument") << line << 7 << "Substr" << 0 << "&lt;expr1&gt;";
        QTest::newRow("comma inside a string counts not") << line << 12 << "Substr" << 0 << "&lt;expr1&gt;";
        QTest::newRow("second argument") << line << 14 << "Substr" << 1 << "&lt;expr2&gt;";
        QTest::newRow("nested call") << line << 19 << "Len" << 0 << "&lt;expr1&gt;";
        QTest::newRow("optional third") << line << 23 << "Substr" << 2 << "[&lt;expr3&gt;]";
        QTest::newRow("after the call") << line << 26 << "" << 0 << "";
        QTest::newRow("plain group inside a call") << line << 37 << "Max" << 1 << "&lt;expr2&gt;";
        // Max lists three arguments and the last repeats, so the fifth argument (index 4) still
        // bolds "[<expr3>...]".
        QTest::newRow("past the listed arguments repeats the last")
            << line << 46 << "Max" << 4 << "[&lt;expr3&gt;...]";
        QTest::newRow("abbreviated name")
            << QStringLiteral("SUBS(s, 1") << 9 << "SUBS" << 1 << "&lt;expr2&gt;";
        // A procedure's tip takes its parameter names, here W and H from the entry built below, so
        // the second argument is H.
        QTest::newRow("procedure parameters") << QStringLiteral("Area(3, ") << 8 << "Area" << 1 << "H";
    }
    void callTipBoldArgument() {
        QFETCH(QString, line);
        QFETCH(int, column);
        QFETCH(QString, call);
        QFETCH(int, argument);
        QFETCH(QString, bold);
        // CallAtCaret works on the text alone; the index is needed only to build the tip.
        const CaretCall at = CallAtCaret(line, column);
        QCOMPARE(at.name, call);
        // An empty name means the caret is outside every call, so there is no argument or tip to
        // check.
        if (call.isEmpty()) return;
        QCOMPARE(at.argument, argument);
        CompletionIndex index;
        const std::vector<Algoritms> procedures = {Procedure("AREA", "Площадь", {"W", "H"})};
        index.Rebuild(InterfaceTextsFor(InterfaceLanguage::English), procedures);
        const CallTip tip = index.TipFor(at.name);
        QVERIFY(tip.valid());
        const QString html = tip.html(at.argument);
        QVERIFY2(html.contains(QStringLiteral("<b>%1</b>").arg(bold)), qPrintable(html));
        // Only the argument at the caret is bold.
        QCOMPARE(html.count(QStringLiteral("<b>")), 1);
    }

    // The Russian table gives the argument names. TipFor ignores case ("substr"), PI has no
    // arguments and so no bold span, and an unknown name gives an invalid tip.
    void callTipSyntaxFollowsTheTable() {
        CompletionIndex index;
        index.Rebuild(InterfaceTextsFor(InterfaceLanguage::Russian), {});
        QCOMPARE(index.TipFor(QStringLiteral("substr")).arguments,
                 (QStringList{"<выр1>", "<выр2>", "[<выр3>]"}));
        QCOMPARE(index.TipFor(QStringLiteral("PI")).arguments, QStringList{});
        QCOMPARE(index.TipFor(QStringLiteral("PI")).html(0).count(QStringLiteral("<b>")), 0);
        QVERIFY(!index.TipFor(QStringLiteral("NOSUCH")).valid());
    }

    // Typing in the main window: the list opens after two letters, Tab and Enter take the name
    // (a call gets its parentheses and the tip), Esc closes only the list.
    void takingANameFromTheList_data() {
        // The text column is the whole editor text after the key. The name takes the case of what
        // was typed: "subs" gives "substr()" and "SUBS" gives "SUBSTR()". A statement word gets no
        // parentheses and no tip.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tipShown");
        QTest::newRow("Tab takes a function") << "subs" << int(Qt::Key_Tab) << "substr()" << true;
        QTest::newRow("Enter takes a function") << "SUBS" << int(Qt::Key_Return) << "SUBSTR()" << true;
        QTest::newRow("a procedure") << "2*twi" << int(Qt::Key_Tab) << "2*twice()" << true;
        QTest::newRow("a statement word") << "endf" << int(Qt::Key_Tab) << "endfor" << false;
    }
    void takingANameFromTheList() {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(bool, tipShown);
        Window w;
        w.form->action(ActionId::ProgramMode)->trigger(); // Enter must not run the text
        w.type(typed.toUtf8().constData());
        QVERIFY(w.assist().PopupShown());
        QTest::keyClick(&w.editor(), Qt::Key(key));
        QVERIFY(!w.assist().PopupShown());
        QCOMPARE(w.editor().toPlainText(), text);
        QCOMPARE(w.assist().CallTipShown(), tipShown);
        if (tipShown) {
            // One before the end is between the parentheses: "substr()" has 8 characters, so the
            // caret is at 7.
            QCOMPARE(w.editor().textCursor().position(), text.size() - 1); // between the parentheses
            QVERIFY(w.assist().callTip()->text().contains(QStringLiteral("<b>")));
        }
    }

    // The brackets a completion wrote are stepped over, never doubled.
    void bracketTypedAfterACompletionIsNotDoubled_data() {
        // After Tab the editor holds "substr()" with the caret at 7. A typed "(" is stepped over
        // (caret still 7), and a ")" typed at once is stepped over to 8.
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::newRow("opening bracket") << "("
                                         << "substr()" << 7;
        QTest::newRow("opening bracket and an argument") << "('ab'"
                                                         << "substr('ab')" << 11;
        QTest::newRow("closing bracket at once") << ")"
                                                 << "substr()" << 8;
        QTest::newRow("argument, then closing bracket") << "1)"
                                                        << "substr(1))" << 9;
    }
    void bracketTypedAfterACompletionIsNotDoubled() {
        QFETCH(QString, after);
        QFETCH(QString, text);
        QFETCH(int, caret);
        Window w;
        w.form->action(ActionId::ProgramMode)->trigger();
        w.type("subs");
        QVERIFY(w.assist().PopupShown());
        QTest::keyClick(&w.editor(), Qt::Key_Tab);
        QTest::keyClicks(&w.editor(), after);
        QCOMPARE(w.editor().toPlainText(), text);
        QCOMPARE(w.editor().textCursor().position(), caret);
    }

    // The window starts in calculator mode, where Enter normally evaluates.
    void enterInCalculatorModeTakesTheNameInsteadOfRunning() {
        Window w;
        w.type("2*sq");
        QVERIFY(w.assist().PopupShown());
        QCOMPARE(w.assist().PopupNames().front(), QStringLiteral("SQRT"));
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("2*sqrt()"));
        // The results line stays empty: this Enter took the name and ran nothing.
        QCOMPARE(w.form->resultsView()->lineText(0), QString());
        w.type("16");
        QTest::keyClick(&w.editor(), Qt::Key_End);
        QTest::keyClick(&w.editor(), Qt::Key_Return); // now Enter evaluates
        // With the list closed, Enter evaluates 2*sqrt(16) = 2*4 = 8.
        QCOMPARE(w.form->resultsView()->lineText(0), QStringLiteral("8"));
    }

    void escapeClosesOnlyThePopupThenTheTip() {
        Window w;
        w.type("max(1, ");
        QVERIFY(w.assist().CallTipShown());
        // Either language is accepted, because the test does not fix the interface language.
        QVERIFY(w.assist().callTip()->text().contains(QStringLiteral("<b>&lt;expr2&gt;</b>")) ||
                w.assist().callTip()->text().contains(QString::fromUtf8("<b>&lt;выр2&gt;</b>")));
        // Typing "su" inside the call opens the list while the tip is hidden.
        w.type("su");
        QVERIFY(w.assist().PopupShown());
        QTest::keyClick(&w.editor(), Qt::Key_Escape);
        QVERIFY(!w.assist().PopupShown());
        QVERIFY(w.form->isVisible());
        QTest::keyClick(&w.editor(), Qt::Key_Escape); // the tip came back; this Esc closes it
        QVERIFY(!w.assist().CallTipShown());
        QVERIFY(w.form->isVisible());
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("max(1, su"));
        // With nothing left to close, Esc hides the window as before.
        QTest::keyClick(&w.editor(), Qt::Key_Escape);
        // QTRY polls until the window is hidden or the default timeout runs out.
        QTRY_VERIFY(!w.form->isVisible());
    }

    void arrowsChooseAndTheTipFollowsTheCaret() {
        Window w;
        w.form->action(ActionId::ProgramMode)->trigger();
        w.type("dt");
        // The list starts on DTOC: Down, Down reaches DTOS, and Up comes back to DTOR.
        QCOMPARE(w.assist().PopupNames().mid(0, 3), (QStringList{"DTOC", "DTOR", "DTOS"}));
        QTest::keyClick(&w.editor(), Qt::Key_Down);
        QTest::keyClick(&w.editor(), Qt::Key_Down);
        QTest::keyClick(&w.editor(), Qt::Key_Up);
        QTest::keyClick(&w.editor(), Qt::Key_Tab);
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("dtor()"));
        QVERIFY(w.assist().CallTipShown());
        QTest::keyClick(&w.editor(), Qt::Key_End); // the caret leaves the call: the tip goes
        QVERIFY(!w.assist().CallTipShown());
    }

    // Calculator mode: Enter runs the line, and the name it set is then offered in upper case.
    void variablesOfTheLastRunAreOffered() {
        Window w;
        w.type("interest = 5");
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        w.type("inte");
        QVERIFY(w.assist().PopupNames().contains(QStringLiteral("INTEREST")));
    }

    // Completion is kept in Quillmox.ini under Editor/Completion, outside the config file that
    // SaveConfig writes, and it survives reopening the window.
    void theSettingSwitchesItOffAndIsKeptBesideConfigSi() {
        Window w;
        QVERIFY(w.assist().isEnabled());
        ProgramSettingsDialog& dialog = *w.form->programSettings();
        dialog.Execute();
        QVERIFY(dialog.completionCheck->isChecked());
        dialog.completionCheck->setChecked(false);
        dialog.okButton->click();
        QVERIFY(!w.assist().isEnabled());
        w.type("subs");
        QVERIFY(!w.assist().PopupShown());
        // Quillmox.ini is read straight from the test's program folder, not through the window.
        QSettings ini(w.path(QStringLiteral("Quillmox.ini")), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("Editor/Completion")).toBool(), false);
        w.form->SaveConfig();
        QFile config(w.configFile());
        QVERIFY(config.open(QIODevice::ReadOnly));
        // The setting must not leak into the config file, even after an explicit save.
        QVERIFY(!config.readAll().contains("Completion"));
        w.reopen();
        QVERIFY(!w.form->editorAssist()->isEnabled());
        // Defaults turn it on again.
        w.form->programSettings()->Execute();
        QVERIFY(!w.form->programSettings()->completionCheck->isChecked());
        // Defaults checks the box again without OK being pressed.
        w.form->programSettings()->defaultsButton->click();
        QVERIFY(w.form->programSettings()->completionCheck->isChecked());
    }
};

// QTEST_MAIN runs each private slot, feeding the rows of its _data slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(EditorAssistTest)
#include "editor_assist_test.moc"
