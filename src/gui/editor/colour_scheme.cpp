// The designed schemes, the contrast rule and the theme settings in Quillmox.ini.
#include "gui/editor/colour_scheme.h"

#include <QSettings>

#include <algorithm>
#include <cmath>

namespace quillmox {

namespace {

// Every key below lives in this one group, which both LoadThemeSettings and SaveThemeSettings open
// with beginGroup, so the per-style key names are relative to it.
const QString kGroup = QStringLiteral("Theme");
const QString kChoice = QStringLiteral("Choice");
const QString kWindow = QStringLiteral("DarkWindow");
// Indexed by the ThemeChoice value: saving writes kChoiceNames[choice], and loading maps a
// matching name back to its index, so this order must follow the enum's order System, Light, Dark.
constexpr const char* kChoiceNames[] = {"System", "Light", "Dark"};

// Dark text colours by style number: each light colour's hue, light enough for a dark window.
constexpr QRgb kDarkText[kTextStyleCount] = {
    0xE6E6E6,                     // normal text
    0x8AB4F8,                     // heading (blue)
    0xA8C7FA,                     // subheading (navy)
    0xF2A7A7,                     // keywords (maroon)
    0xF2A7A7, 0xF2A7A7, 0xF2A7A7, // the three jumps (maroon)
    0xFF8A80,                     // strings (red)
    0x81C995,                     // dates (green)
    0x8AB4F8,                     // numbers (blue)
    0xE6E6E6,                     // statement keywords
    0xA8C7FA,                     // function names (navy)
    0xE1A6F5,                     // arithmetic signs (purple)
    0xE6E6E6,                     // logical results
    0xFF8A80,                     // errors (red)
};
// Also the dark Base colour in kPaletteRows, so the editor background and the dark palette's Base
// agree.
constexpr QRgb kDarkWindow = 0x1E1F22;

// Linearises one channel given in 0..1: values up to 0.03928 scale linearly, larger ones go
// through the 2.4 power curve; for example, 0.5 gives about 0.214.
double Channel(double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance in 0..1, weighting the linear channels 0.2126, 0.7152 and 0.0722; white gives
// 1 and black gives 0.
double Luminance(const QColor& c) {
    return 0.2126 * Channel(c.redF()) + 0.7152 * Channel(c.greenF()) + 0.0722 * Channel(c.blueF());
}

// The window palettes of the two themes, one row per colour role (All: every colour group).
struct PaletteRow {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    QRgb light;
    QRgb dark;
};
// Rows are applied in order, so the Disabled rows after the All rows of the same roles override
// them for the disabled group only.
constexpr PaletteRow kPaletteRows[] = {
    {QPalette::All, QPalette::Base, 0xFFFFFF, kDarkWindow},
    {QPalette::All, QPalette::AlternateBase, 0xF7F7F7, 0x282A2E},
    {QPalette::All, QPalette::Text, 0x000000, 0xE6E6E6},
    {QPalette::All, QPalette::WindowText, 0x000000, 0xE6E6E6},
    {QPalette::All, QPalette::ButtonText, 0x000000, 0xE6E6E6},
    {QPalette::All, QPalette::BrightText, 0xFFFFFF, 0xFFFFFF},
    {QPalette::All, QPalette::ToolTipBase, 0xFFFFDC, 0x3A3D44},
    {QPalette::All, QPalette::ToolTipText, 0x000000, 0xE6E6E6},
    {QPalette::All, QPalette::Highlight, 0x308CC6, 0x3D6FB5},
    {QPalette::All, QPalette::HighlightedText, 0xFFFFFF, 0xFFFFFF},
    {QPalette::All, QPalette::Link, 0x0000FF, 0x8AB4F8},
    {QPalette::All, QPalette::PlaceholderText, 0x6E6E6E, 0x9A9A9A},
    {QPalette::Disabled, QPalette::Text, 0x787878, 0x8C8C8C},
    {QPalette::Disabled, QPalette::WindowText, 0x787878, 0x8C8C8C},
    {QPalette::Disabled, QPalette::ButtonText, 0x787878, 0x8C8C8C},
};

QPalette WindowPalette(bool dark) {
    // Qt's two-colour constructor derives the roles this table does not set from a button and a
    // window colour; the dark window 0x2B2D31 has lightness below 0.5, so PaletteIsDark reports
    // this palette as dark.
    QPalette p = dark ? QPalette(QColor(0x35, 0x37, 0x3C), QColor(0x2B, 0x2D, 0x31))
                      : QPalette(QColor(0xEF, 0xEF, 0xEF), QColor(0xEF, 0xEF, 0xEF));
    for (const PaletteRow& row : kPaletteRows)
        p.setColor(row.group, row.role, QColor::fromRgb(dark ? row.dark : row.light));
    return p;
}

// Style 3 gives DarkText3 and DarkBack3; loading and saving both build their keys through these
// two helpers.
QString TextKey(int style) {
    return QStringLiteral("DarkText%1").arg(style);
}

QString BackKey(int style) {
    return QStringLiteral("DarkBack%1").arg(style);
}

} // namespace

// Only the text and window colours are filled; every back entry stays an invalid QColor, so no
// style has a background of its own in the designed dark scheme.
SchemeColours DesignedDarkColours() {
    SchemeColours c;
    for (int i = 0; i < kTextStyleCount; ++i)
        c.text[static_cast<std::size_t>(i)] = QColor::fromRgb(kDarkText[i]);
    c.window = QColor::fromRgb(kDarkWindow);
    return c;
}

SchemeColours ColoursOf(const TextStyles& styles) {
    SchemeColours c;
    for (int i = 0; i < kTextStyleCount; ++i) {
        c.text[static_cast<std::size_t>(i)] = styles.textColor(i);
        c.back[static_cast<std::size_t>(i)] = styles.backColor(i);
    }
    c.window = styles.windowQColor();
    return c;
}

void PutColours(TextStyles& styles, const SchemeColours& colours) {
    for (int i = 0; i < kTextStyleCount; ++i) {
        styles.style(i).color = StoredColor(colours.text[static_cast<std::size_t>(i)]);
        styles.style(i).backColor = StoredColor(colours.back[static_cast<std::size_t>(i)]);
    }
    styles.setWindowColor(StoredColor(colours.window));
}

// Face and ink entries are paired by index. SchemePairs checks each ink both on its face and on
// hoverFace, so a changed face or hover colour must still contrast with every ink.
KeypadColours LightKeypadColours() {
    return {{QColor(0xF4, 0xF6, 0xFA), QColor(0xD9, 0xE8, 0xFB), QColor(0xFC, 0xE6, 0xC8),
             QColor(0xDD, 0xF2, 0xDA)},
            {QColor(0x10, 0x20, 0x50), QColor(0x00, 0x00, 0x80), QColor(0x80, 0x00, 0x80),
             QColor(0x10, 0x60, 0x10)},
            Qt::white,
            QColor(0x30, 0x78, 0xD8)};
}

KeypadColours DarkKeypadColours() {
    return {{QColor(0x3A, 0x3D, 0x44), QColor(0x24, 0x3B, 0x5C), QColor(0x4D, 0x35, 0x1C),
             QColor(0x22, 0x44, 0x2A)},
            {QColor(0xEE, 0xF1, 0xF7), QColor(0xBF, 0xD7, 0xFF), QColor(0xFF, 0xD0, 0x9A),
             QColor(0xB8, 0xE8, 0xB8)},
            QColor(0x55, 0x5A, 0x66),
            QColor(0x8A, 0xB4, 0xF8)};
}

// The dark accent is the purple of the dark scheme's arithmetic signs; the light one is the light
// keypad's third ink.
QColor StatusAccentColour(bool dark) {
    return dark ? QColor(0xE1, 0xA6, 0xF5) : QColor(0x80, 0x00, 0x80);
}

QPalette LightWindowPalette() {
    return WindowPalette(false);
}

QPalette DarkWindowPalette() {
    return WindowPalette(true);
}

bool PaletteIsDark(const QPalette& palette) {
    // This uses HSL lightness, so a window colour of exactly 0.5 counts as light.
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The order of the arguments does not matter. The 0.05 offsets bound the ratio: black on white
    // gives 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor LegibleOn(const QColor& text, const QColor& back, double minimum) {
    // Invalid colours pass through unchanged, so a style with no background of its own is never
    // adjusted against an invalid colour.
    if (!text.isValid() || !back.isValid() || ContrastRatio(text, back) >= minimum) return text;
    // Towards black on a background that contrasts more with black, else towards white.
    const bool darken = ContrastRatio(Qt::black, back) >= ContrastRatio(Qt::white, back);
    float h = 0, s = 0, l = 0, a = 1;
    text.getHslF(&h, &s, &l, &a);
    // This keeps hue, saturation and alpha and moves lightness 0.01 per step. It returns the first
    // candidate that meets the minimum; reaching lightness 0 or 1 returns that extreme even when
    // it still falls short.
    for (int step = 0; step < 100; ++step) {
        l = darken ? std::max(0.0f, l - 0.01f) : std::min(1.0f, l + 0.01f);
        const QColor candidate = QColor::fromHslF(h, s, l, a);
        if (ContrastRatio(candidate, back) >= minimum || l <= 0.0f || l >= 1.0f) return candidate;
    }
    return darken ? QColor(Qt::black) : QColor(Qt::white);
}

TextStyles DrawnStyles(const TextStyles& light, const SchemeColours& dark, bool useDark) {
    // The light scheme also goes through the legibility pass, so both schemes end up at 4.5 or
    // more where the hue allows it.
    SchemeColours colours = useDark ? dark : ColoursOf(light);
    for (int i = 0; i < kTextStyleCount; ++i) {
        const auto n = static_cast<std::size_t>(i);
        // A style without its own background is measured against the window colour, the same
        // fallback SchemePairs uses.
        const QColor back = colours.back[n].isValid() ? colours.back[n] : colours.window;
        colours.text[n] = LegibleOn(colours.text[n], back);
    }
    // The copy keeps the light sheet's fonts; PutColours then replaces only the colours.
    TextStyles drawn = light;
    PutColours(drawn, colours);
    return drawn;
}

std::vector<ColourPair> SchemePairs(const TextStyles& drawn, const KeypadColours& keypad,
                                    const QColor& accent, const QColor& statusBack) {
    std::vector<ColourPair> pairs;
    // This gives kTextStyleCount pairs, then two per keypad group, then the status pair. Each name
    // carries its index, as in "keypad group 2 under the mouse".
    for (int i = 0; i < kTextStyleCount; ++i) {
        const QColor back = drawn.backColor(i).isValid() ? drawn.backColor(i) : drawn.windowQColor();
        pairs.push_back({QStringLiteral("style %1").arg(i), drawn.textColor(i), back});
    }
    for (std::size_t g = 0; g < keypad.face.size(); ++g) {
        pairs.push_back({QStringLiteral("keypad group %1").arg(g), keypad.ink[g], keypad.face[g]});
        pairs.push_back(
            {QStringLiteral("keypad group %1 under the mouse").arg(g), keypad.ink[g], keypad.hoverFace});
    }
    pairs.push_back({QStringLiteral("status figures"), accent, statusBack});
    return pairs;
}

ThemeSettings LoadThemeSettings(const QString& iniPath) {
    ThemeSettings settings;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(kGroup);
    // A missing or unrecognised name matches none of the three, so the choice stays System.
    const QString choice = ini.value(kChoice).toString();
    for (int i = 0; i < 3; ++i)
        if (choice.compare(QLatin1String(kChoiceNames[i]), Qt::CaseInsensitive) == 0)
            settings.choice = static_cast<ThemeChoice>(i);
    // A key that is absent, or whose value does not parse as a colour, leaves the designed colour
    // already in settings.
    auto read = [&ini](const QString& key, QColor& colour) {
        const QColor stored(ini.value(key).toString());
        if (stored.isValid()) colour = stored;
    };
    read(kWindow, settings.dark.window);
    for (int i = 0; i < kTextStyleCount; ++i) {
        read(TextKey(i), settings.dark.text[static_cast<std::size_t>(i)]);
        read(BackKey(i), settings.dark.back[static_cast<std::size_t>(i)]);
    }
    return settings;
}

void SaveThemeSettings(const QString& iniPath, const ThemeSettings& settings) {
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(kGroup);
    ini.setValue(kChoice, QLatin1String(kChoiceNames[static_cast<int>(settings.choice)]));
    // Colours are stored as name() strings, the form the QColor(QString) in LoadThemeSettings
    // parses back.
    ini.setValue(kWindow, settings.dark.window.name());
    for (int i = 0; i < kTextStyleCount; ++i) {
        ini.setValue(TextKey(i), settings.dark.text[static_cast<std::size_t>(i)].name());
        const QColor back = settings.dark.back[static_cast<std::size_t>(i)];
        // Removing the key for a style without a background makes a later load keep that entry
        // invalid instead of reading a stale colour.
        if (back.isValid())
            ini.setValue(BackKey(i), back.name());
        else
            ini.remove(BackKey(i));
    }
    ini.endGroup();
    // sync writes the file before returning instead of leaving it to QSettings' later flush.
    ini.sync();
}

} // namespace quillmox
