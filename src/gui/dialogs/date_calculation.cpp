// The date calculator's texts and placement.
#include "gui/dialogs/date_calculation.h"

#include "quillmox/core.h"
#include "functions/dates.h"
#include "functions/text_routines.h"
#include "gui/editor/text_styles.h"
#include "base/datetime.h"

#include <exception>

namespace quillmox {

bool DateFieldToDayNumber(const QString& text, double& dayNumber) {
    // The text is converted to the single-byte code page before IsDateText checks it. The digit
    // loop below walks that converted form.
    const std::string bytes = Utf8ToCp1251(text.toStdString());
    if (!IsDateText(bytes)) return false;
    int numbers[3] = {0, 0, 0};
    int field = 0;
    // Digits are added up field by field and each dot moves to the next field; digits after a
    // third dot are ignored. "03.10.2008" gives {3, 10, 2008}.
    for (char c : bytes) {
        if (c == '.')
            ++field;
        else if (c >= '0' && c <= '9' && field < 3)
            numbers[field] = numbers[field] * 10 + (c - '0');
    }
    // The fields are passed as year, month, day. TryEncodeDate fails for a date that does not
    // exist, such as 31.02.2008.
    return TryEncodeDate(numbers[2], numbers[1], numbers[0], dayNumber);
}

DateCalcText DateCalculatorText(const QString& first, const QString& second,
                                const std::string& languageCode) {
    double d1 = 0;
    double d2 = 0;
    if (DateFieldToDayNumber(first, d1) && DateFieldToDayNumber(second, d2)) {
        try {
            // The second field's day number is passed first.
            const DateDifferenceValue v = DateDifference(d2, d1);
            return {true, QString::fromStdString(Cp1251ToUtf8(DifferenceText(v, languageCode))), kKeywords};
        } catch (const std::exception&) {
            // Whole day numbers always have a difference; fall through to the error text.
        }
    }
    // Any code other than "rus" gets the English text. An error is shown in kErrorText style, a
    // difference in kKeywords style.
    const char* error = languageCode == "rus" ? "Неправильная дата" : "Not correct date";
    return {false, QString::fromUtf8(error), kErrorText};
}

QString AdatesExpression(const QString& first, const QString& second) {
    auto strip = [](const QString& s) {
        // Blanks are removed from the code-page form, and the result is converted back to UTF-8.
        return QString::fromStdString(Cp1251ToUtf8(RemoveBlanks(Utf8ToCp1251(s.toStdString()))));
    };
    return QStringLiteral("Adates({%1},{%2})").arg(strip(first), strip(second));
}

QPoint DateWindowPosition(const QRect& mainFrame, int bottomPanelTop, const QSize& size,
                          const QRect& screen) {
    int top = mainFrame.top() + bottomPanelTop + 20;
    // Example: with a frame top of 100, a panel top of 300 and a window 200 high, top is 420.
    // Against a screen whose bottom is 599, 620 > 600, so top becomes 400.
    if (top + size.height() > screen.bottom() + 1) top = screen.bottom() + 1 - size.height();
    int left = mainFrame.left() + 20;
    // Example: with a frame left of 1000, a window 300 wide and a screen right of 1279, 1320 >
    // 1280, so left becomes 960.
    if (left + size.width() > screen.right() + 1) left = mainFrame.left() - 40;
    // The final clamps keep the top-left corner from going above or left of the screen, even after
    // the moves above.
    left = std::max(left, screen.left());
    top = std::max(top, screen.top());
    return {left, top};
}

} // namespace quillmox
