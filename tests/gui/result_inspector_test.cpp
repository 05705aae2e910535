// The result inspector: its texts for a table of values, the bit grid that flips bits, the copy
// buttons, and the popup a click on a result opens.
#include "gui/editor/code_editor.h"
#include "gui/main_window/result_inspector.h"
#include "main_window_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QToolButton>

using namespace quillmox;

namespace {

using Rows = QList<QPair<QString, QString>>;

// 05.01.2024, the day the date rows count from.
constexpr double kToday = 45296;

// Turns each inspection row's label id into its English label and pairs it with the row's text, so
// the tables below can name rows as a reader sees them. The ',' argument is the grouping
// separator, which is why 1234567.891 shows as "1,234,567.891".
Rows Inspected(const Value& value) {
    const InterfaceTexts& english = InterfaceTextsFor(InterfaceLanguage::English);
    Rows rows;
    for (const InspectionRow& row : InspectValue(value, kToday, english, ',').rows)
        rows.append(
            {QString::fromUtf8(english[row.label].data(), qsizetype(english[row.label].size())), row.text});
    return rows;
}

} // namespace

// Lets Value serve as a QTest data column in textsOfEveryKind_data.
Q_DECLARE_METATYPE(Value)

class ResultInspectorTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a value with the complete list of rows the inspector gives for it in order,
    // so a missing or extra row also fails the comparison.
    void textsOfEveryKind_data() {
        QTest::addColumn<Value>("value");
        QTest::addColumn<Rows>("rows");
        QTest::newRow("whole, also a date")
            << Value::Int32(255)
            << Rows{{"Decimal", "255"}, {"Scientific", "2.55e+02"}, {"Hexadecimal", "FF"},
                    {"Octal", "377"},   {"Binary", "11111111"},     {"As a date", "11.09.1900"}};
        // A negative whole number shows in the bases as its 64-bit two's complement: 16 hex F's,
        // 22 octal digits and 64 ones. It gets no "As a date" row, unlike 255 above.
        QTest::newRow("negative: two's complement") << Value::Int32(-1)
                                                    << Rows{{"Decimal", "-1"},
                                                            {"Scientific", "-1e+00"},
                                                            {"Hexadecimal", "FFFFFFFFFFFFFFFF"},
                                                            {"Octal", "1777777777777777777777"},
                                                            {"Binary", QString(64, QLatin1Char('1'))}};
        // The bases show only the whole part, 1234567, which is 0x12D687, and the fraction carries
        // into the date as a time of day.
        QTest::newRow("real: grouped, whole part in the bases")
            << Value::Real(1234567.891)
            << Rows{{"Decimal", "1,234,567.891"},        {"Scientific", "1.234567891e+06"},
                    {"Hexadecimal", "12D687"},           {"Octal", "4553207"},
                    {"Binary", "100101101011010000111"}, {"As a date", "15.02.5280 21:23:02"}};
        // 0.1 + 0.2 printed to 15 significant digits reads "0.3", which does not read back as the
        // same double, so an extra "Exact binary value" row gives the shortest text that does. Its
        // whole part is 0 in every base.
        QTest::newRow("15 digits, then the shortest text that reads back")
            << Value::Real(0.1 + 0.2)
            << Rows{{"Decimal", "0.3"},
                    {"Exact binary value", "0.30000000000000004"},
                    {"Scientific", "3.0000000000000004e-01"},
                    {"Hexadecimal", "0"},
                    {"Octal", "0"},
                    {"Binary", "0"}};
        // A magnitude past 64 bits gets no base rows and no date row, only the two decimal forms.
        QTest::newRow("beyond 64 bits")
            << Value::Real(1e300) << Rows{{"Decimal", "1e+300"}, {"Scientific", "1e+300"}};
        // Days from today is the serial minus kToday: 37653 - 45296 = -7643.
        QTest::newRow("date") << Value::Date(37653)
                              << Rows{{"Value", "01.02.2003"},
                                      {"Weekday", "Saturday"},
                                      {"Day of the year", "32"},
                                      {"ISO week", "2003-W05"},
                                      {"Days from today", "-7643"},
                                      {"Difference to today", "20 years, 11 months, 4 days"}};
        // 45290 - 45296 = -6 days.
        QTest::newRow("date at the end of a year")
            << Value::Date(45290) // 30.12.2023, a Saturday, still in 2023's last ISO week
            << Rows{{"Value", "30.12.2023"},    {"Weekday", "Saturday"},
                    {"Day of the year", "364"}, {"ISO week", "2023-W52"},
                    {"Days from today", "-6"},  {"Difference to today", "0 years, 0 months, 6 days"}};
        // 2012 is a leap year, so 31 December is its 366th day, and 41274 - 45296 = -4022.
        QTest::newRow("date in the next year's first ISO week")
            // Monday 31.12.2012 belongs to 2013-W01; eleven years on is 31.12.2023, five days
            // before today.
            << Value::Date(41274)
            << Rows{{"Value", "31.12.2012"},      {"Weekday", "Monday"},
                    {"Day of the year", "366"},   {"ISO week", "2013-W01"},
                    {"Days from today", "-4022"}, {"Difference to today", "11 years, 0 months, 5 days"}};
        // The text is held in cp1251, so its length counts two characters, and the codes row lists
        // the cp1251 byte values rather than the Unicode code points.
        QTest::newRow("text") << Value::Text(Utf8ToCp1251("Aб"))
                              << Rows{{"Length", "2"},
                                      {"cp1251 codes", "65 225"},
                                      {"Unicode", "U+0041 U+0431"}};
        QTest::newRow("logical") << Value::Logical(true) << Rows{{"Value", ".T."}};
        // An empty Value yields no rows at all.
        QTest::newRow("empty") << Value() << Rows{};
    }

    void textsOfEveryKind() {
        QFETCH(Value, value);
        QFETCH(Rows, rows);
        QCOMPARE(Inspected(value), rows);
    }

    // 5 has bits 0 and 2 set. The flipped text stays empty while the bits match the inspected
    // value and otherwise shows the new value in decimal and, in parentheses, hexadecimal.
    void bitGridFlipsBitsAndCopyButtonsCopy() {
        ResultInspector inspector;
        inspector.inspect(Value::Int32(5), QStringLiteral("5"), kToday,
                          InterfaceTextsFor(InterfaceLanguage::English), ',');
        QVERIFY(inspector.bitButton(0)->isChecked() && inspector.bitButton(2)->isChecked());
        QVERIFY(!inspector.bitButton(1)->isChecked());
        QCOMPARE(inspector.flippedText(), QString());
        inspector.bitButton(1)->click();
        QCOMPARE(inspector.flippedText(), QStringLiteral("7  (7)"));
        // Setting bit 63 on 7 gives 0x8000000000000007, which reads as a signed 64-bit number:
        // -9223372036854775801.
        inspector.bitButton(63)->click(); // the sign bit
        QCOMPARE(inspector.flippedText(), QStringLiteral("-9223372036854775801  (8000000000000007)"));
        // Flipping both bits back restores 5, so the flipped text empties again.
        inspector.bitButton(63)->click();
        inspector.bitButton(1)->click();
        QCOMPARE(inspector.flippedText(), QString());
        // Each row's button copies that row's text.
        inspector.copyButton(2)->click(); // hexadecimal
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("5"));
        inspector.copyButton(4)->click(); // binary
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("101"));
    }

    void clickingAResultOpensTheInspector() {
        test::MainWindowFixture w;
        w.form->editor()->setPlainText(QStringLiteral("'text'\n2 ^ 10"));
        w.form->editor()->moveCursor(QTextCursor::End);
        QTest::keyClick(w.form->editor(), Qt::Key_Return);
        ResultsView& results = *w.form->resultsView();
        QTest::mouseClick(results.viewport(), Qt::LeftButton, {}, results.lineRect(1).center().toPoint());
        ResultInspector* inspector = w.form->resultInspector();
        QTRY_VERIFY(inspector->isVisible());
        // Row 2 is Hexadecimal, and 1024 is 0x400.
        QCOMPARE(inspector->rows().value(2).second, QStringLiteral("400"));
        inspector->hide();
        QTest::mouseClick(results.viewport(), Qt::LeftButton, {}, results.lineRect(0).center().toPoint());
        QTRY_VERIFY(inspector->isVisible());
        // For the text 'text', row 0 is its Length, 4.
        QCOMPARE(inspector->rows().value(0).second, QStringLiteral("4"));
        inspector->hide();
        // The empty closing line has no value to show.
        QTest::mouseClick(results.viewport(), Qt::LeftButton, {}, results.lineRect(2).center().toPoint());
        QVERIFY(!inspector->isVisible());
    }
};

QTEST_MAIN(ResultInspectorTest)
#include "result_inspector_test.moc"
