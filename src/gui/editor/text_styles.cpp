// The fifteen text styles and the conversion between stored and drawn fonts and colours.
#include "gui/editor/text_styles.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

namespace quillmox {

namespace {

// Colours in the stored form used by TextStyle; kWindowText and kWindow are the two system-colour
// codes that DrawnColor maps to the desktop palette's Text and Base colours.
constexpr std::int32_t kBlack = ColorFromRgb(0, 0, 0);
constexpr std::int32_t kBlue = ColorFromRgb(0, 0, 255);
constexpr std::int32_t kNavy = ColorFromRgb(0, 0, 128);
constexpr std::int32_t kMaroon = ColorFromRgb(128, 0, 0);
constexpr std::int32_t kRed = ColorFromRgb(255, 0, 0);
constexpr std::int32_t kGreen = ColorFromRgb(0, 128, 0);
constexpr std::int32_t kPurple = ColorFromRgb(128, 0, 128);
constexpr std::int32_t kWindowText = SystemColor(8);
constexpr std::int32_t kWindow = SystemColor(5);

// Sets only the name, the text colour and three flags; size, font name, background and strike-out
// keep TextStyle's defaults (10 points, Arial, kColorNone, off).
TextStyle Make(const char* name, std::int32_t color, bool bold = false, bool italic = false,
               bool underline = false) {
    TextStyle s;
    s.name = QString::fromUtf8(name);
    s.color = color;
    s.bold = bold;
    s.italic = italic;
    s.underline = underline;
    return s;
}

} // namespace

TextStyles::TextStyles() {
    // The order must follow TextStyleNumber, because style(n) indexes this array directly: entry 0
    // is kNormalText and entry 14 is kErrorText.
    styles_ = {
        Make("Normal text", kWindowText),
        Make("Heading", kBlue, true),
        Make("Subheading", kNavy, true),
        Make("Keywords", kMaroon, false, true),
        Make("Jump 1", kMaroon),
        Make("Jump 2", kMaroon, false, false, true),
        Make("Jump3", kMaroon, true),
        Make("String", kRed),
        Make("Date", kGreen),
        Make("Number", kBlue, true),
        Make("Operator", kWindowText, true),
        Make("Function", kNavy, true),
        Make("Arithmetic", kPurple, true),
        Make("Logical", kWindowText),
        Make("", kRed, true),
    };
    (void)kBlack;
    // The designed fonts are indexed by section number, one entry per FontSection. Each entry
    // overwrites every field except the name of the style its section names, so only styles
    // without a section keep the colours and flags listed above.
    const auto designed = DesignedFonts();
    for (int i = 0; i < kFontSectionCount; ++i)
        applyInfoFont(static_cast<FontSection>(i), designed[static_cast<std::size_t>(i)]);
}

QString TextStyles::DrawnFamily(const QString& fontName) {
    // The lookup is done once per stored name for the life of the process. A fallback family is
    // cached too, so a font installed later is not picked up until restart.
    static QHash<QString, QString> cache;
    auto it = cache.constFind(fontName);
    if (it != cache.constEnd()) return *it;
    QString family;
    // Order of choice: the stored family if installed; for Arial, Liberation Sans if installed;
    // otherwise the system's general font. An empty name always takes the system font.
    if (!fontName.isEmpty() && QFontDatabase::hasFamily(fontName))
        family = fontName;
    else if (fontName.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 &&
             QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")))
        family = QStringLiteral("Liberation Sans");
    else
        family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    cache.insert(fontName, family);
    return family;
}

QFont TextStyles::font(int number) const {
    const TextStyle& s = style(number);
    QFont f(DrawnFamily(s.fontName));
    // A stored size of 0 or less draws at 10 points.
    f.setPointSize(s.size > 0 ? s.size : 10);
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    f.setStrikeOut(s.strikeOut);
    return f;
}

QColor DrawnColor(std::int32_t stored, const QColor& fallback) {
    // The two system colours the editor uses follow the desktop's palette.
    if (stored == SystemColor(5)) return QApplication::palette().color(QPalette::Base);
    // These two system codes are checked before ColorToRgb, so they follow a palette change
    // instead of freezing to one RGB value.
    if (stored == SystemColor(8)) return QApplication::palette().color(QPalette::Text);
    const auto rgb = ColorToRgb(stored);
    // "None", "default" and codes with no RGB value all land here.
    if (!rgb) return fallback;
    // A full alpha byte is added to the RGB value, so every drawn stored colour is opaque.
    return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | *rgb));
}

std::int32_t StoredColor(const QColor& color) {
    if (!color.isValid()) return kColorNone;
    // Alpha is dropped, and a palette colour comes back as its plain RGB, not as a system code.
    return ColorFromRgb(color.red(), color.green(), color.blue());
}

QColor TextStyles::textColor(int number) const {
    return DrawnColor(style(number).color, QApplication::palette().color(QPalette::Text));
}

QColor TextStyles::backColor(int number) const {
    // The invalid fallback tells charFormat to set no background, so the window colour shows
    // through.
    return DrawnColor(style(number).backColor, QColor());
}

QColor TextStyles::windowQColor() const {
    return DrawnColor(windowColor_, QApplication::palette().color(QPalette::Base));
}

QTextCharFormat TextStyles::charFormat(int number) const {
    QTextCharFormat f;
    // FontPropertiesAll makes every property of the style's font replace the document's default,
    // including the family chosen by DrawnFamily.
    f.setFont(font(number), QTextCharFormat::FontPropertiesAll);
    f.setForeground(textColor(number));
    const QColor back = backColor(number);
    if (back.isValid()) f.setBackground(back);
    return f;
}

void TextStyles::applyInfoFont(FontSection section, const InfoFont& info) {
    const int n = FontSectionInfoOf(section).styleNumber;
    TextStyle& s = style(n);
    // The Normal text section's background becomes the window colour, not the style's own
    // background, so normal text never paints a background of its own. infoFont reads it back the
    // same way, so the two functions round-trip.
    if (n == kNormalText)
        windowColor_ = info.BackColor;
    else
        s.backColor = info.BackColor;
    s.color = info.Color;
    s.size = info.Size;
    s.fontName = QString::fromStdString(info.FontName);
    s.bold = info.Bold;
    s.italic = info.Italic;
    s.underline = info.UnderLine;
    s.strikeOut = info.StrikeOut;
}

InfoFont TextStyles::infoFont(FontSection section) const {
    const int n = FontSectionInfoOf(section).styleNumber;
    const TextStyle& s = style(n);
    InfoFont info;
    info.Color = s.color;
    info.BackColor = n == kNormalText ? windowColor_ : s.backColor;
    info.Size = s.size;
    info.FontName = s.fontName.toStdString();
    info.Bold = s.bold;
    info.Italic = s.italic;
    info.UnderLine = s.underline;
    info.StrikeOut = s.strikeOut;
    return info;
}

bool TextStyles::operator==(const TextStyles& other) const {
    // Two sheets are equal only when the window colour and every field of all fifteen styles
    // match, names included.
    if (windowColor_ != other.windowColor_) return false;
    for (int i = 0; i < kTextStyleCount; ++i) {
        const TextStyle& a = style(i);
        const TextStyle& b = other.style(i);
        if (a.name != b.name || a.color != b.color || a.backColor != b.backColor || a.size != b.size ||
            a.fontName != b.fontName || a.bold != b.bold || a.italic != b.italic ||
            a.underline != b.underline || a.strikeOut != b.strikeOut)
            return false;
    }
    return true;
}

} // namespace quillmox
