// The date calculator: the difference and error texts, the ADATES expression, the placement, and
// the window computing while the user types and writing its question into the main editor.
#include "quillmox/core.h"
#include "functions/dates.h"
#include "gui/dialogs/date_calculation.h"
#include "gui/dialogs/date_calculator.h"
#include "gui/editor/code_editor.h"
#include "gui/editor/text_styles.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/results_view.h"
#include "main_window_fixture.h"

#include <QCalendarWidget>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace quillmox;

namespace {

// Tests DateCalculatorText, AdatesExpression and DateWindowPosition directly, then drives the
// DateCalculator window built on a main-window fixture. Words builds the expected difference text
// by converting DifferenceText's CP1251 output for a years, months and days triple to UTF-8, so
// rows compare against the program's own wording. Window gives the calculator the fixture form's
// owner, editor, text styles and bottom panel, a getter for the session's language and a callback
// that runs evaluation. The window tests open it with Execute, change its two date fields and
// check the label, the buttons, the focus and what OK writes into the main editor.
QString Words(int y, int m, int d, const std::string& language) {
    return QString::fromStdString(Cp1251ToUtf8(DifferenceText({y, m, d}, language)));
}

// Each test builds its own Window; the language lambda reads the session each time it is called,
// so a language switch made after construction still reaches the calculator.
struct Window : test::MainWindowFixture {
    DateCalculator* date = new DateCalculator(
        form->Owner(), *form->editor(), form->textStyles(), form->bottomPanel(),
        [this] { return form->session().LanguageCode; }, [this] { form->RunEvaluation(); });
};

} // namespace

class DateCalculatorTest : public QObject {
    Q_OBJECT

private slots:
    // Rows give two masked date texts, a language and the expected validity, text and style; in
    // these rows a valid difference has style 3 and the error text style 14.
    void differenceTexts_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("style");
        QTest::newRow("russian") << "01.01.2000"
                                 << "06.03.2001"
                                 << "rus" << true << Words(1, 2, 5, "rus") << 3;
        // Swapping the dates gives the same text, so the order of the two fields does not matter.
        QTest::newRow("swapped") << "06.03.2001"
                                 << "01.01.2000"
                                 << "rus" << true << Words(1, 2, 5, "rus") << 3;
        QTest::newRow("english") << "01.01.2000"
                                 << "06.03.2001"
                                 << "eng" << true << Words(1, 2, 5, "eng") << 3;
        QTest::newRow("same day") << "15.05.2020"
                                  << "15.05.2020"
                                  << "eng" << true << Words(0, 0, 0, "eng") << 3;
        // A blank in the mask stands where a leading zero would be: 1 January against 1 February
        // gives one month.
        QTest::newRow("blanks of the mask") << " 1.01.2000"
                                            << "01. 2.2000"
                                            << "eng" << true << Words(0, 1, 0, "eng") << 3;
        // 31.02.2008 is no real day, and the next row's 29.02.2001 falls in a year without 29
        // February; both give the error.
        QTest::newRow("no such day") << "31.02.2008"
                                     << "01.01.2000"
                                     << "rus" << false << QString::fromUtf8("Неправильная дата") << 14;
        QTest::newRow("second wrong, english") << "01.01.2000"
                                               << "29.02.2001"
                                               << "eng" << false << "Not correct date" << 14;
        // An empty mask or a missing year is an error too, not a zero difference.
        QTest::newRow("empty field") << "  .  .    "
                                     << "01.01.2000"
                                     << "rus" << false << QString::fromUtf8("Неправильная дата") << 14;
        QTest::newRow("year missing") << "01.01.    "
                                      << "01.01.2000"
                                      << "eng" << false << "Not correct date" << 14;
    }
    // Validity, text and style are all compared for each row.
    void differenceTexts() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, language);
        QFETCH(bool, valid);
        QFETCH(QString, text);
        QFETCH(int, style);
        const DateCalcText result = DateCalculatorText(first, second, language.toStdString());
        QCOMPARE(result.valid, valid);
        QCOMPARE(result.text, text);
        QCOMPARE(result.style, style);
    }

    // Blanks are removed rather than turned into zeros, so " 1. 2.2001" becomes 1.2.2001 and an
    // empty mask leaves just two dots inside the braces.
    void adatesExpressionDropsBlanks() {
        QCOMPARE(AdatesExpression(QStringLiteral("01.01.2000"), QStringLiteral(" 1. 2.2001")),
                 QStringLiteral("Adates({01.01.2000},{1.2.2001})"));
        QCOMPARE(AdatesExpression(QStringLiteral("  .  .    "), QStringLiteral("31.02.2008")),
                 QStringLiteral("Adates({..},{31.02.2008})"));
    }

    void placement_data() {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<int>("panelTop");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("beside the panel") << QRect(100, 50, 600, 500) << 300 << QPoint(120, 370);
        QTest::newRow("moved up to the screen's bottom")
            << QRect(100, 700, 600, 300) << 200 << QPoint(120, 1024 - 150);
        QTest::newRow("too far right") << QRect(1000, 50, 270, 500) << 300 << QPoint(960, 370);
        // A 1275-wide window on a 1280-wide screen is placed at x 0.
        QTest::newRow("wider than the screen keeps to its left edge")
            << QRect(10, 50, 900, 500) << 300 << QPoint(0, 370);
    }
    // The window is 1275 wide when the main window is wider than 800 and 440 otherwise, always 150
    // high, on a 1280 by 1024 screen.
    void placement() {
        QFETCH(QRect, main);
        QFETCH(int, panelTop);
        QFETCH(QPoint, expected);
        const QSize size(main.width() > 800 ? 1275 : 440, 150);
        QCOMPARE(DateWindowPosition(main, panelTop, size, QRect(0, 0, 1280, 1024)), expected);
    }

    // The first Execute shows 01.01.2000 and today in dd.MM.yyyy, the Russian title and button
    // texts, and the difference of the two dates in italic with style 3.
    void firstOpeningShowsTheDefaultsAndTheirDifference() {
        Window w;
        w.date->Execute();
        QVERIFY(w.date->isVisible());
        QCOMPARE(w.date->windowTitle(),
                 QString::fromUtf8("Количество лет, месяцев, дней между двумя датами"));
        QCOMPARE(w.date->firstDate->Text(), QStringLiteral("01.01.2000"));
        const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        QCOMPARE(w.date->secondDate->Text(), today);
        QCOMPARE(w.date->differenceLabel->text(),
                 DateCalculatorText(QStringLiteral("01.01.2000"), today, "rus").text);
        QCOMPARE(w.date->ResultStyle(), 3);
        QVERIFY(w.date->differenceLabel->font().italic());
        QCOMPARE(w.date->okButton->text(), QStringLiteral("Ok"));
        QCOMPARE(w.date->exitButton->text(), QString::fromUtf8("Выход"));
    }

    // Eight digits typed over the selected mask fill it as 31.02.2008; the label shows the error
    // in bold red with style 14, Exit is disabled while OK stays enabled, and a valid date
    // restores Exit and style 3.
    void anImpossibleDateShowsTheErrorAndDisablesExit() {
        Window w;
        w.date->Execute();
        w.date->firstDate->edit->setFocus();
        w.date->firstDate->edit->selectAll();
        QTest::keyClicks(w.date->firstDate->edit, QStringLiteral("31022008"));
        QCOMPARE(w.date->firstDate->Text(), QStringLiteral("31.02.2008"));
        QCOMPARE(w.date->differenceLabel->text(), QString::fromUtf8("Неправильная дата"));
        QCOMPARE(w.date->ResultStyle(), 14);
        QVERIFY(w.date->differenceLabel->font().bold());
        QCOMPARE(w.date->differenceLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(!w.date->exitButton->isEnabled());
        QVERIFY(w.date->okButton->isEnabled());
        w.date->firstDate->setText(QStringLiteral("28.02.2008"));
        QVERIFY(w.date->exitButton->isEnabled());
        QCOMPARE(w.date->ResultStyle(), 3);
    }

    void okWritesTheQuestionAndEvaluatesIt() {
        Window w;
        w.form->editor()->setPlainText(QStringLiteral("1+1\n"));
        w.form->editor()->moveCursor(QTextCursor::End);
        w.date->Execute();
        w.date->firstDate->setText(QStringLiteral("01.01.2000"));
        w.date->secondDate->setText(QStringLiteral("06.03.2001"));
        w.date->okButton->click();
        QVERIFY(!w.date->isVisible());
        QVERIFY(w.form->editor()->toPlainText().startsWith(
            QStringLiteral("1+1\nAdates({01.01.2000},{06.03.2001})")));
        QCOMPARE(w.form->resultsView()->lineText(1), Words(1, 2, 5, "rus"));
        // The fields keep their dates for the next opening.
        w.date->Execute();
        QCOMPARE(w.date->secondDate->Text(), QStringLiteral("06.03.2001"));
    }

    // OK does not refuse an impossible date: the question is written with it as typed.
    void okStillWritesAnInvalidDate() {
        Window w;
        w.date->Execute();
        w.date->firstDate->setText(QStringLiteral("31.02.2008"));
        w.date->okButton->click();
        QVERIFY(w.form->editor()->toPlainText().startsWith(QStringLiteral("Adates({31.02.2008},")));
        QVERIFY(!w.date->isVisible());
    }

    // While the first field holds an impossible date, moving focus to the second field sends it
    // back to the first; QTRY_VERIFY waits for that return.
    void aWrongFieldKeepsTheFocus() {
        Window w;
        w.date->Execute();
        w.date->activateWindow();
        QTRY_VERIFY(w.date->isActiveWindow());
        w.date->firstDate->setText(QStringLiteral("31.02.2008"));
        w.date->firstDate->edit->setFocus();
        QTRY_VERIFY(w.date->firstDate->edit->hasFocus());
        w.date->secondDate->edit->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w.date->firstDate->edit->hasFocus());
        // Towards OK the focus may go.
        w.date->okButton->setFocus(Qt::TabFocusReason);
        // The short wait gives any focus return time to happen before checking that OK kept the
        // focus.
        QTest::qWait(20);
        QVERIFY(w.date->okButton->hasFocus());
    }

    // Clicking a day in the dropped-down calendar writes it into the field as dd.MM.yyyy and
    // closes the calendar.
    void calendarPicksADate() {
        Window w;
        w.date->Execute();
        w.date->secondDate->DropDown();
        QCalendarWidget* calendar = w.date->secondDate->Calendar();
        QVERIFY(calendar->isVisible());
        emit calendar->clicked(QDate(2010, 7, 4));
        QCOMPARE(w.date->secondDate->Text(), QStringLiteral("04.07.2010"));
        QVERIFY(!calendar->isVisible());
    }

    // After the English action the language getter yields the English error text for an impossible
    // date.
    void englishErrorAfterASwitch() {
        Window w;
        w.form->action(ActionId::English)->trigger();
        w.date->Execute();
        w.date->firstDate->setText(QStringLiteral("99.99.9999"));
        QCOMPARE(w.date->differenceLabel->text(), QStringLiteral("Not correct date"));
    }

    // Escape closes the window even with focus in the second field.
    void escapeCloses() {
        Window w;
        w.date->Execute();
        w.date->activateWindow();
        w.date->firstDate->edit->setFocus();
        QTRY_VERIFY(w.date->firstDate->edit->hasFocus());
        QTest::keyClick(w.date->firstDate->edit, Qt::Key_Return); // Enter moves to the next field
        QTRY_VERIFY(w.date->secondDate->edit->hasFocus());
        QTest::keyClick(w.date->secondDate->edit, Qt::Key_Escape);
        QVERIFY(!w.date->isVisible());
    }
};

QTEST_MAIN(DateCalculatorTest)
#include "date_calculator_test.moc"
