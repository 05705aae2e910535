// The style sheet: the fifteen numbered text styles shared by the editor, the results pane
// and printing, with their fonts and colours in the stored form of the settings file.
#pragma once

#include "settings/config.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextCharFormat>

#include <array>
#include <cstdint>

namespace quillmox {

// Style numbers the rest of the program addresses styles by.
enum TextStyleNumber : int {
    kNormalText = 0,
    kHeading = 1,
    kSubheading = 2,
    kKeywords = 3,
    kJump1 = 4,
    kJump2 = 5,
    kJump3 = 6,
    kString = 7,
    kDate = 8,
    kNumber = 9,
    kOperator = 10,
    kFunction = 11,
    kArithmetic = 12,
    kLogical = 13,
    kErrorText = 14,
};
inline constexpr int kTextStyleCount = 15;

// One text style: font and colours as Config.si keeps them (colours in the stored form).
struct TextStyle {
    QString name;
    std::int32_t color = SystemColor(8); // text colour
    std::int32_t backColor = kColorNone; // background; kColorNone: none of its own
    int size = 10;                       // points; 0 or less draws at the default size
    QString fontName = QStringLiteral("Arial");
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

class TextStyles {
public:
    TextStyles(); // the designed styles

    const TextStyle& style(int number) const { return styles_[static_cast<std::size_t>(number)]; }
    TextStyle& style(int number) { return styles_[static_cast<std::size_t>(number)]; }

    // Background of the editor and the results pane (stored with the FormFont section).
    std::int32_t windowColor() const { return windowColor_; }
    void setWindowColor(std::int32_t color) { windowColor_ = color; }

    // Font, colours and character format of a style as the widgets draw them.
    QFont font(int number) const;
    QColor textColor(int number) const;
    QColor backColor(int number) const; // invalid: no background of its own
    QColor windowQColor() const;
    QTextCharFormat charFormat(int number) const;

    // Copies a stored font section into its style (FormFont also sets the window colour) and back.
    void applyInfoFont(FontSection section, const InfoFont& info);
    InfoFont infoFont(FontSection section) const;

    // Font family drawn for a stored name: the name itself when installed, else a metric-compatible
    // or the system's sans-serif family.
    static QString DrawnFamily(const QString& fontName);

    bool operator==(const TextStyles& other) const;

private:
    std::array<TextStyle, kTextStyleCount> styles_;
    std::int32_t windowColor_ = SystemColor(5);
};

// The drawn colour of a stored colour; `fallback` for "none", "default" and unknown codes.
QColor DrawnColor(std::int32_t stored, const QColor& fallback);
// The stored form of a drawn colour.
std::int32_t StoredColor(const QColor& color);

} // namespace quillmox
