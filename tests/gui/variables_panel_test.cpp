// The variables panel: the variables after Enter, F9 and a live run, sorted and shown as the
// results are, the filter, the double click that inserts a name, and both languages.
#include "gui/editor/code_editor.h"
#include "gui/main_window/live_results.h"
#include "gui/main_window/variables_panel.h"
#include "main_window_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace quillmox;

namespace {

// Fixture with the Variables panel shown: the constructor triggers every View menu action whose
// object name is ViewVariables, so the panel is visible before any test step.
struct PanelWindow : test::MainWindowFixture {
    PanelWindow() {
        // View › Variables shows the panel.
        for (QAction* a : form->viewMenu()->actions())
            if (a->objectName() == QLatin1String("ViewVariables")) a->trigger();
    }
    VariablesPanel& panel() { return *form->variablesPanel(); }
    // Replaces the whole editor text, moves the cursor to the end and presses Return there, as a
    // user finishing the last line would.
    void enter(const QString& text) {
        form->editor()->setPlainText(text);
        form->editor()->moveCursor(QTextCursor::End);
        QTest::keyClick(form->editor(), Qt::Key_Return);
    }
    // The panel's rows from top to bottom, each as the string list row(i) gives, so a whole table
    // can be compared in one QCOMPARE.
    QList<QStringList> rows() {
        QList<QStringList> list;
        for (int i = 0; i < panel().rowCount(); ++i)
            list << panel().row(i);
        return list;
    }
};

} // namespace

class VariablesPanelTest : public QObject {
    Q_OBJECT

private slots:
    void listsTheVariablesSortedAsTheResultsShowThem() {
        PanelWindow w;
        QVERIFY(w.panel().isVisible());
        // Five lines but only four assignments; the bare 1 + 1 defines no variable and adds no
        // row.
        w.enter(QStringLiteral("zeta = 'x'\nalpha = 1/3\nday = {01.02.2003}\nok = 2 > 1\n1 + 1"));
        // Each row is name, kind and value. Rows are sorted by name and names are upper-cased, not
        // kept in entry order. 1/3 shows with two decimals as 0.33, and the comparison 2 > 1 shows
        // as Да.
        const QList<QStringList> expected{{"ALPHA", "Число", "0.33"},
                                          {"DAY", "Дата", "01.02.2003"},
                                          {"OK", "Логическое", "Да"},
                                          {"ZETA", "Строка", "x"}};
        QCOMPARE(w.rows(), expected);
        // The decimals buttons show the values again, as they do the results.
        w.form->decimalsUpButton()->click();
        // One step up gives three decimals, so ALPHA, still row 0, now reads 0.333.
        QCOMPARE(w.panel().row(0).value(2), QStringLiteral("0.333"));
        // English kinds.
        w.form->action(ActionId::English)->trigger();
        // Choosing English changes the kind column and the panel title without re-entering
        // anything.
        QCOMPARE(w.panel().row(0).value(1), QStringLiteral("Number"));
        QCOMPARE(w.panel().windowTitle(), QStringLiteral("Variables"));
    }

    void filterAndDoubleClickInsertTheName() {
        PanelWindow w;
        // Two assignments; the product line adds no row.
        w.enter(QStringLiteral("price = 10\ncount = 3\nprice * count"));
        QCOMPARE(w.panel().rowCount(), 2);
        // The lower-case filter pri matches the upper-case name PRICE, so the match ignores case
        // here.
        w.panel().filter()->setText(QStringLiteral("pri"));
        QCOMPARE(w.panel().rowCount(), 1);
        QCOMPARE(w.panel().row(0).value(0), QStringLiteral("PRICE"));
        w.panel().filter()->clear();
        QCOMPARE(w.panel().rowCount(), 2);
        QTreeWidget* list = w.panel().list();
        // Index 1 is PRICE because the sorted list puts COUNT first.
        QTreeWidgetItem* item = list->topLevelItem(1); // PRICE
        emit list->itemDoubleClicked(item, 0);
        // The name is added to the end of the editor text, on a new line.
        QVERIFY(w.form->editor()->toPlainText().endsWith(QStringLiteral("\nPRICE")));
    }

    void followsLiveResultsAndProgramRuns() {
        PanelWindow w;
        // With live results on, typing alone fills the panel without Return; QTRY waits because
        // the update comes later.
        w.form->liveResults()->setEnabled(true);
        w.form->editor()->setFocus();
        QTest::keyClicks(w.form->editor(), QStringLiteral("total = 40 + 2"));
        QTRY_COMPARE(w.rows(), (QList<QStringList>{{"TOTAL", "Число", "42"}}));
        // Program mode: the variables after F9.
        w.form->action(ActionId::ProgramMode)->trigger();
        w.form->editor()->setPlainText(QStringLiteral("n = 0\nFOR i = 1 TO 4\n  n = n + i\nENDFOR"));
        w.form->action(ActionId::Run)->trigger();
        // After the loop i has gone one past the bound, to 5, and n holds 1+2+3+4 = 10.
        QCOMPARE(w.rows(), (QList<QStringList>{{"I", "Число", "5"}, {"N", "Число", "10"}}));
    }
};

QTEST_MAIN(VariablesPanelTest)
#include "variables_panel_test.moc"
