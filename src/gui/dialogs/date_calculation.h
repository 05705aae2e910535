// The date calculator's logic without its window: the difference text of two date fields, the
// ADATES expression the OK button writes, and where the window is placed.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <string>

namespace quillmox {

// What the result pane shows for two field texts.
struct DateCalcText {
    bool valid = false; // both fields hold existing dates
    QString text;       // the difference in words, or the error text
    int style = 0;      // text style: 3 for a difference, 14 for the error
};

// The day number of a field text read as day.month.year (digits in three fields split at ".";
// blanks and other characters ignored); false when it is no existing date.
bool DateFieldToDayNumber(const QString& text, double& dayNumber);

// Years, months and days between the two fields in the language of `languageCode` ("rus" or
// "eng"), or "Неправильная дата" / "Not correct date" when either field is no date.
DateCalcText DateCalculatorText(const QString& first, const QString& second, const std::string& languageCode);

// "Adates({first},{second})" with every blank of the two texts removed.
QString AdatesExpression(const QString& first, const QString& second);

// The window's top left: 20 pixels below the top of the main window's bottom panel and 20 to the
// right of the main window's left edge; moved up to end at the screen's bottom, and to the
// main window's left minus 40 when it would pass the screen's right edge (never left of the
// screen). `mainFrame` is the main window's frame, `bottomPanelTop` the panel's top inside it.
QPoint DateWindowPosition(const QRect& mainFrame, int bottomPanelTop, const QSize& size, const QRect& screen);

} // namespace quillmox
