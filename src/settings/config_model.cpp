// The pieces of the settings model: colours, font sections, background placements, designed fonts.
#include "settings/config.h"

#include <algorithm>

namespace quillmox {
namespace {

constexpr std::array<FontSectionInfo, kFontSectionCount> kFontSectionTable = {{
    {"<FormFont>", "<\\FormFont>", "FORMFONT", 0},
    {"<StringFont>", "<\\StringFont>", "STRINGFONT", 7},
    {"<DateFont>", "<\\DateFont>", "DATEFONT", 8},
    {"<NumberFont>", "<\\NumberFont>", "NUMBERFONT", 9},
    // The operator section has always been closed with this spelling; files in use carry it.
    {"<OperatorFont>", "<\\OperatopFont>", "OPERATORFONT", 10},
    {"<FunctionFont>", "<\\FunctionFont>", "FUNCTIONFONT", 11},
    {"<ArithmeticFont>", "<\\ArithmeticFont>", "ARITHMETICFONT", 12},
}};

constexpr std::array<std::string_view, kBackgroundPlacementCount> kPlacementNames = {
    "NoBitmap", "Stretched", "Tiled",      "TiledAndScrolled", "Centered",
    "TopLeft",  "TopRight",  "BottomLeft", "BottomRight"};

// The usual shades of the system colours 0..30 (scroll bar, desktop, captions, menu, window,
// window frame, menu text, window text, ...), as 0xRRGGBB.
constexpr std::array<std::uint32_t, 31> kSystemColors = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0};

} // namespace

std::optional<std::uint32_t> ColorToRgb(std::int32_t color) {
    const auto bits = static_cast<std::uint32_t>(color);
    if ((bits & 0xFF000000u) == 0) {
        return ((bits & 0xFF) << 16) | (bits & 0xFF00) | ((bits >> 16) & 0xFF);
    }
    if ((bits & 0xFFFFFF00u) == 0xFF000000u && (bits & 0xFF) < kSystemColors.size()) {
        return kSystemColors[bits & 0xFF];
    }
    return std::nullopt;
}

const FontSectionInfo& FontSectionInfoOf(FontSection section) {
    return kFontSectionTable[static_cast<std::size_t>(section)];
}

std::optional<FontSection> FontSectionOfStyle(int styleNumber) {
    for (std::size_t i = 0; i < kFontSectionTable.size(); ++i) {
        if (kFontSectionTable[i].styleNumber == styleNumber) return static_cast<FontSection>(i);
    }
    return std::nullopt;
}

std::string_view BackgroundStyleName(BackgroundPlacement placement) {
    const auto index = static_cast<std::size_t>(placement);
    return index < kPlacementNames.size() ? kPlacementNames[index] : kPlacementNames[0];
}

BackgroundPlacement BackgroundStyleFromName(std::string_view name) {
    const auto found = std::find(kPlacementNames.begin(), kPlacementNames.end(), name);
    if (found == kPlacementNames.end()) return BackgroundPlacement::NoBitmap;
    return static_cast<BackgroundPlacement>(found - kPlacementNames.begin());
}

std::array<InfoFont, kFontSectionCount> DesignedFonts() {
    // All styles use Arial; the stored styles differ by colour and weight only.
    auto style = [](std::int32_t color, std::int32_t backColor, bool bold) {
        InfoFont font;
        font.Color = color;
        font.BackColor = backColor;
        font.Size = 10;
        font.FontName = "Arial";
        font.Bold = bold;
        return font;
    };
    return {
        style(ColorFromRgb(0, 0, 0), ColorFromRgb(255, 255, 255), false), // normal text on the window
        style(ColorFromRgb(255, 0, 0), kColorNone, false),                // string: red
        style(ColorFromRgb(0, 128, 0), kColorNone, false),                // date: green
        style(ColorFromRgb(0, 0, 255), kColorNone, true),                 // number: bold blue
        style(ColorFromRgb(0, 0, 0), kColorNone, true),                   // operator: bold
        style(ColorFromRgb(0, 0, 128), kColorNone, true),                 // function: bold navy
        style(ColorFromRgb(128, 0, 128), kColorNone, true),               // arithmetic: bold purple
    };
}

bool IsTrueText(std::string_view text) {
    // Upper-casing cp1251 or UTF-8 never turns a non-ASCII byte into an ASCII letter, so ASCII
    // upper-casing decides the same as the code page's would.
    if (text.size() != 4) return false;
    constexpr std::string_view kTrue = "TRUE";
    for (std::size_t i = 0; i < kTrue.size(); ++i) {
        const char c = text[i];
        if ((c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) != kTrue[i]) return false;
    }
    return true;
}

std::string_view BoolText(bool flag) {
    return flag ? "true" : "false";
}

} // namespace quillmox
