// The light and dark colour schemes of the editor, the results pane and the keypad, the choice
// between them (follow the desktop, or always light or dark) and the contrast rule they obey.
#pragma once

#include "gui/editor/text_styles.h"

#include <QColor>
#include <QPalette>
#include <QString>

#include <array>
#include <vector>

namespace quillmox {

enum class ThemeChoice { System, Light, Dark };

// The colours of a scheme as drawn: a text and a background colour per style (invalid: the style
// has no background of its own) and the background of the editor and the results pane.
struct SchemeColours {
    std::array<QColor, kTextStyleCount> text;
    std::array<QColor, kTextStyleCount> back;
    QColor window;
    bool operator==(const SchemeColours& other) const = default;
};

// The dark scheme as designed.
SchemeColours DesignedDarkColours();
// The colours of a style sheet as drawn now (system colours resolved through the palette).
SchemeColours ColoursOf(const TextStyles& styles);
// Puts a scheme's colours into a style sheet, leaving its fonts.
void PutColours(TextStyles& styles, const SchemeColours& colours);

// The faces and labels of the keypad's four groups (digits, functions, operators, logical words).
struct KeypadColours {
    std::array<QColor, 4> face;
    std::array<QColor, 4> ink;
    QColor hoverFace;   // the top of a key under the mouse
    QColor hoverBorder; // its frame
};
KeypadColours LightKeypadColours();
KeypadColours DarkKeypadColours();

// The colour of the decimals and result-base figures in the status bar.
QColor StatusAccentColour(bool dark);
// The palettes the window takes when the theme is chosen rather than followed.
QPalette LightWindowPalette();
QPalette DarkWindowPalette();
// A palette is dark when its window colour is: Qt has no query of the desktop's colour scheme.
bool PaletteIsDark(const QPalette& palette);

// Contrast ratio of two colours (1 to 21) by relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);
// `text` itself when it reads on `back` with at least `minimum` contrast, otherwise the nearest
// colour of the same hue made darker (on a light background) or lighter (on a dark one) that does.
QColor LegibleOn(const QColor& text, const QColor& back, double minimum = 4.5);

// The style sheet the panes draw with: the light sheet's fonts with the colours of the chosen
// scheme, every text colour made legible on its background.
TextStyles DrawnStyles(const TextStyles& light, const SchemeColours& dark, bool useDark);

// One text colour on one background, named for a failure message.
struct ColourPair {
    QString what;
    QColor text;
    QColor back;
};
// Every text-on-background pair the panes, the keypad and the status bar draw in a scheme.
std::vector<ColourPair> SchemePairs(const TextStyles& drawn, const KeypadColours& keypad,
                                    const QColor& accent, const QColor& statusBack);

// The theme settings in Quillmox.ini: the choice and the dark scheme (missing keys keep the
// designed colours).
struct ThemeSettings {
    ThemeChoice choice = ThemeChoice::System;
    SchemeColours dark = DesignedDarkColours();
};
ThemeSettings LoadThemeSettings(const QString& iniPath);
void SaveThemeSettings(const QString& iniPath, const ThemeSettings& settings);

} // namespace quillmox
