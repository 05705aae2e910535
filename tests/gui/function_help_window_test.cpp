// The function help window: the rows of its groups, the insertion texts of its links, and the
// window itself opening groups and inserting calls and statements into the main editor.
#include "gui/dialogs/function_help_entries.h"
#include "gui/dialogs/function_help_window.h"
#include "gui/dialogs/help_page.h"
#include "gui/editor/code_editor.h"
#include "gui/main_window/main_window.h"
#include "main_window_fixture.h"
#include "quillmox/core.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <memory>

using namespace quillmox;

namespace {

// Tests the function help in two layers. HelpGroupEntries, kHelpGroups and HelpInsertionFor are
// checked directly against the function table, the physical constants and given procedure lists. A
// FunctionHelpWindow tied to a shown main window is opened, clicked and searched while the
// editor's text and caret are read back. The Window fixture can load procedure source into the
// main window and hands the help window a callback that returns the procedures the session
// currently holds, so the user-function group follows what was loaded. The manual page reached
// through the Help action is checked in both interface languages.
const InterfaceTexts& Russian() {
    return InterfaceTextsFor(InterfaceLanguage::Russian);
}
const InterfaceTexts& English() {
    return InterfaceTextsFor(InterfaceLanguage::English);
}

// Keeps the entries' order, so comparing the result also checks the sort order.
QStringList Names(const std::vector<HelpEntry>& entries) {
    QStringList names;
    for (const HelpEntry& e : entries)
        names << e.name;
    return names;
}

// A shown main window with its own program folder and a help window beside it.
struct Window : test::MainWindowFixture {
    std::unique_ptr<FunctionHelpWindow> help;

    // The procedure source goes to the fixture's options, and Start::Show shows the main window.
    // The callback captures this and reads the session's Loaded list on every call, so it is valid
    // only while the fixture lives.
    explicit Window(const QByteArray& procedures = {})
        : MainWindowFixture(Options{{}, procedures, {}, Start::Show}) {
        help = std::make_unique<FunctionHelpWindow>(
            form->Owner(), *form->editor(),
            [this]() -> const std::vector<Algoritms>& { return form->session().procedures().Loaded; });
    }
    // The help window is destroyed at the start of the destructor, before the fixture's own
    // teardown removes the main window its callback reads.
    ~Window() { help.reset(); }

    // QVERIFY inside this helper returns only from the helper on failure. The test continues
    // afterwards, though QtTest still records the failure.
    void open() {
        help->Execute();
        QVERIFY(help->isVisible());
    }
    QString html() const { return help->entryView->toHtml(); }
    QString plain() const { return help->entryView->toPlainText(); }
};

} // namespace

class FunctionHelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Groups with codes above 99 are skipped in this loop. Each other group must be non-empty and
    // sorted with case ignored; compare <= 0 allows equal neighbours.
    void groupsListTheirFunctionsSortedByName() {
        const std::vector<Algoritms> none;
        for (const HelpGroupRow& group : kHelpGroups) {
            if (group.code > 99) continue;
            const std::vector<HelpEntry> entries = HelpGroupEntries(group.code, Russian(), none);
            QVERIFY(!entries.empty());
            for (std::size_t i = 1; i < entries.size(); ++i)
                QVERIFY2(entries[i - 1].name.compare(entries[i].name, Qt::CaseInsensitive) <= 0,
                         qPrintable(entries[i].name));
        }
        // Every row with a category appears exactly once; rows of category 0 nowhere.
        QStringList all;
        for (const HelpGroupRow& group : kHelpGroups)
            all << Names(HelpGroupEntries(group.code, Russian(), none));
        // Across all groups, every function with a nonzero category must appear exactly once. A
        // category-0 function must not appear at all, with IIF the one allowed exception.
        int categorised = 0;
        for (const TFunction& f : FunctionTable()) {
            const QString name = QString::fromUtf8(f.Name);
            if (f.Category == 0 && name != QLatin1String("IIF"))
                QVERIFY2(!all.contains(name), qPrintable(name));
            if (f.Category != 0) {
                ++categorised;
                QCOMPARE(all.count(name), 1);
            }
        }
        // These names must be absent from every group, whatever their rows in the function table
        // say.
        for (const char* absent : {"CEILING", "FLOOR", "RAND", "SIGN", "NOT"})
            QVERIFY2(!all.contains(QString::fromLatin1(absent)), absent);
        // plus the five statement rows and the constants
        QCOMPARE(all.size(), categorised + 5 + static_cast<int>(PhysicalConstants().size()));
    }

    void descriptionsFollowTheLanguage() {
        const std::vector<Algoritms> none;
        // Returns "<missing>" for an unknown name, so a failed lookup shows up readably in the
        // QCOMPARE output.
        auto find = [](const std::vector<HelpEntry>& entries, const QString& name) {
            for (const HelpEntry& e : entries)
                if (e.name == name) return e.description;
            return QStringLiteral("<missing>");
        };
        QCOMPARE(find(HelpGroupEntries(1, Russian(), none), QStringLiteral("SIN")),
                 QString::fromUtf8("Синус угла в радианах"));
        QCOMPARE(find(HelpGroupEntries(1, English(), none), QStringLiteral("SIN")),
                 QStringLiteral("Returns the sine of an angle given in radians"));
        const std::vector<HelpEntry> conditions = HelpGroupEntries(kHelpCodeConditions, English(), none);
        // The conditions group is sorted by name, so IIF comes third and its description is read
        // at index 2.
        QCOMPARE(Names(conditions), (QStringList{"DO CASE...CASE...ENDCASE", "IF...ELSE...ENDIF", "IIF"}));
        QCOMPARE(conditions[2].description,
                 QStringLiteral("Returns one of two values depending on the value of a logical expression"));
        QCOMPARE(find(HelpGroupEntries(kHelpCodeCycles, Russian(), none), QStringLiteral("FOR...ENDFOR")),
                 QString::fromUtf8("Выполняет команды в цикле указанное число раз"));
    }

    void userFunctionsComeFromTheLoadedProcedures() {
        // The names are given as ZETA then ALPHA and must come back sorted. The description is
        // stored as CP1251 bytes through Utf8ToCp1251 and must come back decoded. An empty
        // procedure list gives an empty group.
        std::vector<Algoritms> loaded(2);
        loaded[0].Name = "ZETA";
        loaded[0].Description = Utf8ToCp1251("Последняя буква");
        loaded[1].Name = "ALPHA";
        const std::vector<HelpEntry> entries = HelpGroupEntries(kHelpCodeUserFunctions, Russian(), loaded);
        QCOMPARE(Names(entries), (QStringList{"ALPHA", "ZETA"}));
        QCOMPARE(entries[1].description, QString::fromUtf8("Последняя буква"));
        QVERIFY(HelpGroupEntries(kHelpCodeUserFunctions, Russian(), {}).empty());
    }

    // caretBack counts characters back from the end of the inserted text: "SIN()" with 1 puts the
    // caret before the closing parenthesis. Statement skeletons end with a line break and use 0,
    // which leaves the caret after the last line.
    void insertionTexts_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caretBack");
        QTest::newRow("function") << "SIN"
                                  << "SIN()" << 1;
        QTest::newRow("iif") << "IIF"
                             << "IIF()" << 1;
        QTest::newRow("for") << "FOR...ENDFOR"
                             << "FOR\nENDFOR\n"
                             << 0;
        QTest::newRow("do while") << "DO WHILE...ENDDO"
                                  << "DO WHILE\nENDDO\n"
                                  << 0;
        QTest::newRow("if") << "IF...ELSE...ENDIF"
                            << "IF\nELSE\nENDIF\n"
                            << 0;
        QTest::newRow("do case") << "DO CASE...CASE...ENDCASE"
                                 << "DO CASE\nCASE\nENDCASE\n"
                                 << 0;
    }
    void insertionTexts() {
        QFETCH(QString, link);
        QFETCH(QString, text);
        QFETCH(int, caretBack);
        const HelpInsertion insertion = HelpInsertionFor(link);
        QCOMPARE(insertion.text, text);
        QCOMPARE(insertion.caretBack, caretBack);
    }

    // On the first opening, only group 0 of the first eight is expanded. SUBSTR belongs to the
    // collapsed string group, so it is absent from the text. After resizing to 500, the button's
    // right edge sits at 485, a 15-pixel margin.
    void firstOpeningShowsTheArithmeticGroupOpen() {
        Window w;
        w.open();
        QCOMPARE(w.help->windowTitle(), QString::fromUtf8("Список функций"));
        // One button, and it says what it does: it closes.
        QCOMPARE(w.help->okButton->text(), QString::fromUtf8("Закрыть"));
        QVERIFY(w.help->okButton->isVisible());
        QVERIFY(!w.help->exitButton->isVisible());
        for (std::size_t k = 0; k < 8; ++k)
            QCOMPARE(w.help->Groups()[k].Expanded, k == 0);
        QVERIFY(w.plain().contains(QStringLiteral("SIN")));
        QVERIFY(w.plain().contains(QString::fromUtf8("Синус угла в радианах")));
        QVERIFY(!w.plain().contains(QStringLiteral("SUBSTR")));
        // The buttons keep to the right edge.
        w.help->resize(500, 400);
        QCOMPARE(w.help->okButton->geometry().right() + 1, 500 - 15);
    }

    void headingsOpenAndCloseGroupsUntilTheNextActivation() {
        Window w;
        w.open();
        // ClickLink returns true when the link is handled. The heading expands group 1, and the
        // fn:0 mark collapses group 0. Closing and reopening resets the state to group 0 open and
        // group 1 closed.
        QVERIFY(w.help->ClickLink(QString::fromUtf8("Операции над строками")));
        QVERIFY(w.help->Groups()[1].Expanded);
        QVERIFY(w.plain().contains(QStringLiteral("SUBSTR")));
        w.help->EntryClicked(QUrl(QStringLiteral("fn:0"))); // the mark closes the arithmetic group
        QVERIFY(!w.help->Groups()[0].Expanded);
        QVERIFY(!w.plain().contains(QStringLiteral("SQRT")));
        w.help->close();
        w.open();
        QVERIFY(w.help->Groups()[0].Expanded);
        QVERIFY(!w.help->Groups()[1].Expanded);
    }

    void clickingAFunctionInsertsItsCallAndCloses() {
        Window w;
        // The caret is at 2 after "1+". Inserting "SIN()" and stepping back 1 leaves it at 2 + 5 -
        // 1 = 6. The help window closes, and InsertedText keeps what was inserted.
        w.form->editor()->setPlainText(QStringLiteral("1+"));
        w.form->editor()->moveCursor(QTextCursor::End);
        w.open();
        QVERIFY(w.help->ClickLink(QStringLiteral("SIN")));
        QCOMPARE(w.form->editor()->toPlainText(), QStringLiteral("1+SIN()"));
        QCOMPARE(w.form->editor()->textCursor().position(), 6); // between the parentheses
        QVERIFY(!w.help->isVisible());
        QCOMPARE(w.help->InsertedText(), QStringLiteral("SIN()"));
    }

    // The constants are searched like the functions, by name or description in either language
    // (units included), and a click inserts the CONST call with the caret after it.
    void searchedConstantInsertsItsCall() {
        Window w;
        w.form->editor()->setPlainText(QStringLiteral("m = 2*"));
        w.form->editor()->moveCursor(QTextCursor::End);
        w.open();
        // An English search under the Russian interface keeps only the constants group and its
        // matching row. The row's link is the constant's name c, and with no caretBack the caret
        // lands at the end of the text.
        w.help->searchField->setText(QStringLiteral("speed of light"));
        QVERIFY(w.plain().contains(QString::fromUtf8("Физические и математические константы")));
        QVERIFY(w.plain().contains(QString::fromUtf8("Скорость света в вакууме, m/s (точно) = 299792458")));
        QVERIFY(!w.plain().contains(QString::fromUtf8("Постоянная Планка")));
        QVERIFY(w.help->ClickLink(QStringLiteral("c")));
        QCOMPARE(w.form->editor()->toPlainText(), QStringLiteral("m = 2*CONST(\"c\")"));
        QCOMPARE(w.form->editor()->textCursor().position(), w.form->editor()->toPlainText().size());
        QVERIFY(!w.help->isVisible());
    }

    void clickingAStatementInsertsItsSkeletonInPlaceOfTheSelection() {
        Window w;
        // The whole of "abc" is selected, so the skeleton replaces it. The loop group is opened
        // first and its FOR row clicked after.
        w.form->editor()->setPlainText(QStringLiteral("abc"));
        w.form->editor()->selectAll();
        w.open();
        QVERIFY(w.help->ClickLink(QString::fromUtf8("Операторы цикла")));
        QVERIFY(w.help->ClickLink(QStringLiteral("FOR...ENDFOR")));
        QCOMPARE(w.form->editor()->toPlainText(), QStringLiteral("FOR\nENDFOR\n"));
        QVERIFY(w.form->editor()->textCursor().atEnd());
        QVERIFY(!w.help->isVisible());
    }

    // While the main window is hidden, ClickLink still reports the link as handled, yet the editor
    // stays empty and the help window stays open.
    void clicksDoNothingWhileTheMainWindowIsHidden() {
        Window w;
        w.open();
        w.form->hide();
        QVERIFY(w.help->ClickLink(QStringLiteral("SIN")));
        QCOMPARE(w.form->editor()->toPlainText(), QString());
        QVERIFY(w.help->isVisible());
    }

    // The first, scoped window loads no procedures: its user group ends with the table's header
    // cell. The second loads CP1251 source with CRLF line ends. The comment above PROCEDURE
    // becomes the description, the name is listed upper-cased as TWICE, and loading raises no
    // message.
    void userFunctionsGroupShowsTheProceduresOfProcPrg() {
        {
            Window w;
            w.open();
            QVERIFY(w.help->ClickLink(QString::fromUtf8("Пользовательские функции")));
            // Only the header row: the table of the last group ends right after it.
            QVERIFY(w.plain().trimmed().endsWith(QString::fromUtf8("Описание")));
        }
        Window w(
            Utf8ToCp1251("* Удваивает число\r\nPROCEDURE Twice\r\nPARAMETERS n\r\nRETURN n*2\r\n").c_str());
        QVERIFY(w.messages.isEmpty());
        w.open();
        QVERIFY(w.help->ClickLink(QString::fromUtf8("Пользовательские функции")));
        QVERIFY(w.plain().contains(QString::fromUtf8("Удваивает число")));
        QVERIFY(w.help->ClickLink(QStringLiteral("TWICE")));
        QCOMPARE(w.form->editor()->toPlainText(), QStringLiteral("TWICE()"));
    }

    void englishDescriptionsAndLinksAfterASwitch() {
        Window w;
        // After the English action, the group headings carry English texts, and clicking one still
        // opens the matching group.
        w.form->action(ActionId::English)->trigger();
        w.open();
        QVERIFY(w.plain().contains(QStringLiteral("Returns the sine of an angle given in radians")));
        QVERIFY(w.help->ClickLink(QStringLiteral("String functions")));
        QVERIFY(w.help->Groups()[1].Expanded);
    }

    // The search field keeps the groups with a matching name or description (in either language),
    // each open with only the matching rows; clearing it brings the usual list back.
    void searchFiltersTheGroups_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("by name") << "substr"
                                 << QStringList{"SUBSTR", QString::fromUtf8("Операции над строками")}
                                 << QStringList{"SIN", QString::fromUtf8("Арифметические функции")};
        QTest::newRow("by Russian description")
            << QString::fromUtf8("арксинус") << QStringList{"ASIN"} << QStringList{"SIN", "COS", "SUBSTR"};
        QTest::newRow("by English description, Russian interface")
            << "arc cosine" << QStringList{"ACOS"} << QStringList{"SIN"};
        QTest::newRow("statements") << "ENDFOR" << QStringList{"FOR...ENDFOR"} << QStringList{"IIF", "SIN"};
        QTest::newRow("procedures") << QString::fromUtf8("удваивает")
                                    << QStringList{"TWICE", QString::fromUtf8("Пользовательские функции")}
                                    << QStringList{"SIN"};
        QTest::newRow("no match lists no group")
            << "zzzz" << QStringList{} << QStringList{QString::fromUtf8("Арифметические функции")};
    }
    // Each row loads the TWICE procedure so that the procedures row has something to match. After
    // typing the search, the view's plain text is split into its lines for checking.
    void searchFiltersTheGroups() {
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        Window w(
            Utf8ToCp1251("* Удваивает число\r\nPROCEDURE Twice\r\nPARAMETERS n\r\nRETURN n*2\r\n").c_str());
        w.open();
        w.help->searchField->setText(search);
        const QStringList lines = w.plain().split(QLatin1Char('\n'));
        // A cell or a heading (after its mark) holding exactly `text`.
        const auto listed = [&lines](const QString& text) {
            for (QString line : lines)
                if (line.remove(QChar(0xFFFC)).remove(QChar(0xA0)).trimmed() == text) return true;
            return false;
        };
        for (const QString& text : shown)
            QVERIFY2(listed(text), qPrintable(text + QStringLiteral(" missing in ") + w.plain()));
        for (const QString& text : hidden)
            QVERIFY2(!listed(text), qPrintable(text + QStringLiteral(" listed in ") + w.plain()));
        if (!shown.isEmpty()) {
            // A click on a filtered row inserts that row's name.
            QVERIFY(w.help->ClickLink(shown.front()));
            QVERIFY(
                w.form->editor()->toPlainText().startsWith(shown.front().section(QLatin1Char('.'), 0, 0)));
        }
        w.open(); // a new opening shows the whole list again
        QVERIFY(w.help->searchField->text().isEmpty());
        QVERIFY(w.plain().contains(QString::fromUtf8("Операторы цикла")));
    }

    void helpMenuOpensTheManualWithALinkToTheFunctions() {
        Window w;
        QAction* help = w.form->action(ActionId::Help);
        QVERIFY(help->isEnabled());
        for (const auto& [language, title, words] :
             {std::tuple{ActionId::Russian, "Вызов справки", "DO WHILE"},
              std::tuple{ActionId::English, "Help", "DO WHILE"}}) {
            // For each language, the page title, every statement keyword and the qmx:functions
            // link are checked. The function help is hidden first, so that its reopening after the
            // emitted anchor click can be seen; it is waited for with QTRY_VERIFY.
            w.form->action(language)->trigger();
            help->trigger();
            HelpPage* page = w.form->helpPage();
            QVERIFY(page && page->isVisible());
            QCOMPARE(page->windowTitle(), QString::fromUtf8(title));
            const QString text = page->browser->toPlainText();
            for (const char* statement : {"IF", "ELSE", "ENDIF", "DO CASE", "OTHERWISE", words, "FOR",
                                          "ENDFOR", "PROCEDURE", "PARAMETERS", "RETURN", "SET DECIMALS TO"})
                QVERIFY2(text.contains(QLatin1String(statement)), statement);
            QVERIFY(page->browser->toHtml().contains(QLatin1String("qmx:functions")));
            w.form->functionHelp()->hide();
            emit page->browser->anchorClicked(QUrl(QStringLiteral("qmx:functions")));
            QTRY_VERIFY(w.form->functionHelp()->isVisible());
        }
        // Every feature of the window has its place in both manuals, each in its own language.
        const std::pair<ActionId, QStringList> features[] = {
            {ActionId::English,
             {"Graph", "Export", "View › Variables", "inspector", "hexadecimal", "Proc.prg", "File › Exit",
              "Results while typing", "Errors"}},
            {ActionId::Russian,
             {"Графики", "Экспорт", "Вид › Переменные", "инспектор", "шестнадцатеричной", "Proc.prg",
              "Файл › Выход", "Результаты при наборе", "Ошибки"}}};
        // Each manual must name every listed feature in its own language. Cyrillic letters (U+0400
        // to U+04FF) appear only in the Russian manual.
        for (const auto& [language, words] : features) {
            w.form->action(language)->trigger();
            help->trigger();
            const QString text = w.form->helpPage()->browser->toPlainText();
            for (const QString& word : words)
                QVERIFY2(text.contains(word), qPrintable(word));
            const bool cyrillic = text.contains(QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]")));
            QCOMPARE(cyrillic, language == ActionId::Russian);
        }
        // The manuals differ by language.
        QVERIFY(HelpPage::ManualResource(InterfaceLanguage::Russian) !=
                HelpPage::ManualResource(InterfaceLanguage::English));
    }

    void escapeClosesAndEnterMovesTheFocus() {
        Window w;
        w.open();
        w.help->activateWindow();
        w.help->okButton->setFocus();
        QTRY_VERIFY(w.help->okButton->hasFocus());
        // Return on the focused button neither clicks it nor closes the window; it moves the focus
        // on. Escape then closes the window from whichever widget holds the focus.
        QTest::keyClick(w.help->okButton, Qt::Key_Return);
        QVERIFY(w.help->isVisible()); // Enter clicks nothing
        QVERIFY(!w.help->okButton->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w.help->isVisible());
    }
};

QTEST_MAIN(FunctionHelpWindowTest)
#include "function_help_window_test.moc"
