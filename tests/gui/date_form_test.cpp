// The date calculator: the difference and error texts, the ADATES expression, the placement, and
// the window computing while the user types and writing its question into the main editor.
#include "base/codepage.h"
#include "functions/dates.h"
#include "interpreter/session.h"
#include "mainwindow/date_calc.h"
#include "mainwindow/date_form.h"
#include "mainwindow/results_view.h"
#include "mainwindow/syntax_edit.h"
#include "mainwindow/text_styles.h"
#include "mainwindow/tform1.h"
#include "shown_window.h"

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

// Tests the date difference and error texts, the Adates expression and the window placement
// directly, then drives the TFormDate window on a shown main window. Words builds the expected
// difference text by converting DifferenceText's CP1251 output for a years, months and days triple
// to UTF-8, so rows compare against the program's own wording. Window creates a TFormDate from the
// fixture's form, so each test starts from a fresh calculator. The window tests open it with
// Execute, change DateEdit1 and DateEdit2 and check the rvDate label, BitBtn1 and BitBtn2, the
// focus, and what OK writes into the form's rve editor.
QString Words(int y, int m, int d, const std::string& language) {
    return QString::fromStdString(Cp1251ToUtf8(DifferenceText({y, m, d}, language)));
}

// Each test gets its own shown main window and a TFormDate made from its form.
struct Window : test::ShownMainWindow {
    TFormDate* date = new TFormDate(*form);
};

} // namespace

class DateFormTest : public QObject {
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
        // The swapped order gives the same text, so it does not matter which field holds the
        // earlier date.
        QTest::newRow("swapped") << "06.03.2001"
                                 << "01.01.2000"
                                 << "rus" << true << Words(1, 2, 5, "rus") << 3;
        QTest::newRow("english") << "01.01.2000"
                                 << "06.03.2001"
                                 << "eng" << true << Words(1, 2, 5, "eng") << 3;
        QTest::newRow("same day") << "15.05.2020"
                                  << "15.05.2020"
                                  << "eng" << true << Words(0, 0, 0, "eng") << 3;
        // A blank stands where a leading zero would be, so 1 January against 1 February gives one
        // month.
        QTest::newRow("blanks of the mask") << " 1.01.2000"
                                            << "01. 2.2000"
                                            << "eng" << true << Words(0, 1, 0, "eng") << 3;
        // 31.02.2008 does not exist, and the next row's 29.02.2001 falls in a year without 29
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

    // Blanks are removed rather than turned into zeros: " 1. 2.2001" becomes 1.2.2001 and an empty
    // mask leaves only two dots inside the braces.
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
        // A 1275-wide window on a 1280-wide screen starts at x 0.
        QTest::newRow("wider than the screen keeps to its left edge")
            << QRect(10, 50, 900, 500) << 300 << QPoint(0, 370);
    }
    void placement() {
        QFETCH(QRect, main);
        QFETCH(int, panelTop);
        QFETCH(QPoint, expected);
        // The window is 1275 wide when the main window is wider than 800 and 440 otherwise, always
        // 150 high, on a 1280 by 1024 screen.
        const QSize size(main.width() > 800 ? 1275 : 440, 150);
        QCOMPARE(DateWindowPosition(main, panelTop, size, QRect(0, 0, 1280, 1024)), expected);
    }

    // The first Execute shows 01.01.2000 and today in dd.MM.yyyy, the Russian title and button
    // texts, and the difference in italic with style 3.
    void firstOpeningShowsTheDefaultsAndTheirDifference() {
        Window w;
        w.date->Execute();
        QVERIFY(w.date->isVisible());
        QCOMPARE(w.date->windowTitle(),
                 QString::fromUtf8("Количество лет, месяцев, дней между двумя датами"));
        QCOMPARE(w.date->DateEdit1->Text(), QStringLiteral("01.01.2000"));
        const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        QCOMPARE(w.date->DateEdit2->Text(), today);
        QCOMPARE(w.date->rvDate->text(), DateCalculatorText(QStringLiteral("01.01.2000"), today, "rus").text);
        QCOMPARE(w.date->ResultStyle(), 3);
        QVERIFY(w.date->rvDate->font().italic());
        QCOMPARE(w.date->BitBtn1->text(), QStringLiteral("Ok"));
        QCOMPARE(w.date->BitBtn2->text(), QString::fromUtf8("Выход"));
    }

    // Eight digits typed over the selected mask fill it as 31.02.2008; rvDate shows the error in
    // bold red with style 14, BitBtn2 is disabled while BitBtn1 stays enabled, and a valid date
    // restores both.
    void anImpossibleDateShowsTheErrorAndDisablesExit() {
        Window w;
        w.date->Execute();
        w.date->DateEdit1->Edit->setFocus();
        w.date->DateEdit1->Edit->selectAll();
        QTest::keyClicks(w.date->DateEdit1->Edit, QStringLiteral("31022008"));
        QCOMPARE(w.date->DateEdit1->Text(), QStringLiteral("31.02.2008"));
        QCOMPARE(w.date->rvDate->text(), QString::fromUtf8("Неправильная дата"));
        QCOMPARE(w.date->ResultStyle(), 14);
        QVERIFY(w.date->rvDate->font().bold());
        QCOMPARE(w.date->rvDate->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(!w.date->BitBtn2->isEnabled());
        QVERIFY(w.date->BitBtn1->isEnabled());
        w.date->DateEdit1->setText(QStringLiteral("28.02.2008"));
        QVERIFY(w.date->BitBtn2->isEnabled());
        QCOMPARE(w.date->ResultStyle(), 3);
    }

    void okWritesTheQuestionAndEvaluatesIt() {
        Window w;
        w.form->rve->setPlainText(QStringLiteral("1+1\n"));
        w.form->rve->moveCursor(QTextCursor::End);
        w.date->Execute();
        w.date->DateEdit1->setText(QStringLiteral("01.01.2000"));
        w.date->DateEdit2->setText(QStringLiteral("06.03.2001"));
        w.date->BitBtn1->click();
        QVERIFY(!w.date->isVisible());
        QVERIFY(
            w.form->rve->toPlainText().startsWith(QStringLiteral("1+1\nAdates({01.01.2000},{06.03.2001})")));
        QCOMPARE(w.form->rvR->lineText(1), Words(1, 2, 5, "rus"));
        // The fields keep their dates for the next opening.
        w.date->Execute();
        QCOMPARE(w.date->DateEdit2->Text(), QStringLiteral("06.03.2001"));
    }

    // An impossible date does not stop BitBtn1: the question is written with the date as typed.
    void okStillWritesAnInvalidDate() {
        Window w;
        w.date->Execute();
        w.date->DateEdit1->setText(QStringLiteral("31.02.2008"));
        w.date->BitBtn1->click();
        QVERIFY(w.form->rve->toPlainText().startsWith(QStringLiteral("Adates({31.02.2008},")));
        QVERIFY(!w.date->isVisible());
    }

    // While DateEdit1 holds an impossible date, moving focus to DateEdit2 sends it back;
    // QTRY_VERIFY waits for that return.
    void aWrongFieldKeepsTheFocus() {
        Window w;
        w.date->Execute();
        w.date->activateWindow();
        QTRY_VERIFY(w.date->isActiveWindow());
        w.date->DateEdit1->setText(QStringLiteral("31.02.2008"));
        w.date->DateEdit1->Edit->setFocus();
        QTRY_VERIFY(w.date->DateEdit1->Edit->hasFocus());
        w.date->DateEdit2->Edit->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w.date->DateEdit1->Edit->hasFocus());
        // Towards OK the focus may go.
        w.date->BitBtn1->setFocus(Qt::TabFocusReason);
        // The short wait gives any focus return time to happen before checking that BitBtn1 kept
        // the focus.
        QTest::qWait(20);
        QVERIFY(w.date->BitBtn1->hasFocus());
    }

    // A day clicked in the dropped-down calendar is written as dd.MM.yyyy and the calendar closes.
    void calendarPicksADate() {
        Window w;
        w.date->Execute();
        w.date->DateEdit2->DropDown();
        QCalendarWidget* calendar = w.date->DateEdit2->Calendar();
        QVERIFY(calendar->isVisible());
        emit calendar->clicked(QDate(2010, 7, 4));
        QCOMPARE(w.date->DateEdit2->Text(), QStringLiteral("04.07.2010"));
        QVERIFY(!calendar->isVisible());
    }

    // After ViewEnglish is triggered, the title, the Exit button and the error text all appear in
    // English.
    void englishAfterASwitch() {
        Window w;
        w.form->ViewEnglish->trigger();
        w.date->Execute();
        QCOMPARE(w.date->windowTitle(), QStringLiteral("Amount of years, months, days between two dates"));
        QCOMPARE(w.date->BitBtn2->text(), QStringLiteral("Exit"));
        w.date->DateEdit1->setText(QStringLiteral("99.99.9999"));
        QCOMPARE(w.date->rvDate->text(), QStringLiteral("Not correct date"));
    }

    // Escape closes the window even with focus in DateEdit2.
    void escapeCloses() {
        Window w;
        w.date->Execute();
        w.date->activateWindow();
        w.date->DateEdit1->Edit->setFocus();
        QTRY_VERIFY(w.date->DateEdit1->Edit->hasFocus());
        QTest::keyClick(w.date->DateEdit1->Edit, Qt::Key_Return); // Enter moves to the next field
        QTRY_VERIFY(w.date->DateEdit2->Edit->hasFocus());
        QTest::keyClick(w.date->DateEdit2->Edit, Qt::Key_Escape);
        QVERIFY(!w.date->isVisible());
    }
};

QTEST_MAIN(DateFormTest)
#include "date_form_test.moc"
