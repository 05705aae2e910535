// The settings of the main window as Config.si keeps them: the model, its reader and its writer.
#pragma once

#include "settings/language.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmox {

// Name of the settings file inside the program folder.
inline constexpr std::string_view kConfigFileName = "Config.si";

// Colours are kept in the file's own form, a signed 32-bit number: 0x00BBGGRR for a plain colour
// (red in the low byte, so 255 is red), 0xFF0000nn for the system colour number nn (negative as a
// signed number), kColorNone for "no colour" (a style without a background of its own).
inline constexpr std::int32_t kColorNone = 0x1FFFFFFF;
inline constexpr std::int32_t kColorDefault = 0x20000000;

// The stored form of a plain colour from its red, green and blue parts (0..255 each).
constexpr std::int32_t ColorFromRgb(int red, int green, int blue) {
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

// The stored form of the system colour with the given number (0..30, e.g. 5 window, 8 window text).
constexpr std::int32_t SystemColor(int index) {
    return static_cast<std::int32_t>(0xFF000000u | static_cast<std::uint32_t>(index & 0xFF));
}

// 0xRRGGBB of a stored colour; a system colour gives its usual default shade; kColorNone,
// kColorDefault and unknown codes give nothing (the caller keeps its own colour or none).
std::optional<std::uint32_t> ColorToRgb(std::int32_t color);

// The font and colours of one text style, as one font line of the file holds them.
struct InfoFont {
    std::int32_t Color = 0;     // text colour
    std::int32_t BackColor = 0; // background colour (for the FormFont section: the editor's)
    std::int32_t Size = 0;      // points
    std::string FontName;       // UTF-8
    bool Bold = false;
    bool Italic = false;
    bool UnderLine = false;
    bool StrikeOut = false;

    bool operator==(const InfoFont&) const = default;
};

// The seven font sections of the file, in the order the writer emits them.
enum class FontSection {
    FormFont,
    StringFont,
    DateFont,
    NumberFont,
    OperatorFont,
    FunctionFont,
    ArithmeticFont
};
inline constexpr int kFontSectionCount = 7;

// One font section: its tags as written, the name the reader compares, and its text style number.
struct FontSectionInfo {
    std::string_view openTag;   // "<FormFont>"
    std::string_view closeTag;  // "<\FormFont>"; the operator section closes with "<\OperatopFont>"
    std::string_view upperName; // "FORMFONT"
    int styleNumber;            // 0, 7, 8, 9, 10, 11, 12
};

// The section's tags, name and style number.
const FontSectionInfo& FontSectionInfoOf(FontSection section);
// The section that stores a text style, or nothing for a style the file does not keep.
std::optional<FontSection> FontSectionOfStyle(int styleNumber);

// Placements of the button panel's background picture, in the order of the stored numbers.
enum class BackgroundPlacement {
    NoBitmap,
    Stretched,
    Tiled,
    TiledAndScrolled,
    Centered,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight
};
inline constexpr int kBackgroundPlacementCount = 9;

// The name a placement is stored under ("NoBitmap", "Stretched", ...).
std::string_view BackgroundStyleName(BackgroundPlacement placement);
// The placement of an exact, case-sensitive name; NoBitmap for any other text.
BackgroundPlacement BackgroundStyleFromName(std::string_view name);

// The byte encoding of a settings file: cp1251 unless it was valid UTF-8 with non-ASCII text.
enum class ConfigEncoding { Cp1251, Utf8 };

// The fonts and colours of the seven stored styles as the program is designed with them.
std::array<InfoFont, kFontSectionCount> DesignedFonts();

// Every setting of Config.si, one field per key, named after the key. Texts are UTF-8.
// The member initialisers are the values at the main window's creation, before any file is read.
struct ConfigModel {
    int Width = 459; // main window bounds
    int Height = 324;
    int Left = 66;
    int Top = 37;
    int TopFloatWindow = 0; // floating window position
    int LeftFloatWindow = 0;
    int Count = 0;             // number of loads; raised by each load of an existing file
    bool NumLockOff = false;   // NumLock off when the program ends
    bool NumLockOn = false;    // NumLock on when the main window is activated
    bool CalcMode = true;      // always start in calculator mode
    bool OnTop = false;        // always-on-top action checked
    bool Tray = true;          // minimise and close to the tray
    bool FloatWin = true;      // minimise and close to the floating window
    int VisibleFloatWin = 150; // opacity of the floating window, 0..255
    bool HotKey = true;        // register the global hot key at start
    bool Ctrl = false;         // hot-key modifiers
    bool Alt = false;
    bool Win = true;
    bool Shift = false;
    std::string Key = "C";    // hot key: "A".."Z" or "F1".."F12"
    bool FullScreen = false;  // main window maximised
    bool NumberPanel = true;  // button panel shown
    int NumberHeight = 148;   // height of the bottom panel (button panel and status bar)
    bool ActionPanel = false; // toolbar shown
    InterfaceLanguage Language = InterfaceLanguage::Russian;
    bool Calculate = true;       // calculator mode (false: program mode)
    bool Autorun = false;        // start with the system
    int Decimals = 2;            // decimal places of results, 0..255
    int ResultWidth = 148;       // width of the result pane
    std::string BackGround;      // path of the button panel's background picture
    std::string BackGroundStyle; // placement name of that picture (see BackgroundStyleName)
    std::array<InfoFont, kFontSectionCount> Fonts = DesignedFonts(); // indexed by FontSection
    ConfigEncoding Encoding = ConfigEncoding::Cp1251; // encoding of the file read, used when writing

    InfoFont& Font(FontSection section) { return Fonts[static_cast<int>(section)]; }
    const InfoFont& Font(FontSection section) const { return Fonts[static_cast<int>(section)]; }

    bool operator==(const ConfigModel&) const = default;
};

// The screen as the reader and writer need it to keep the main window reachable.
struct ScreenArea {
    int width = 0;          // screen width
    int height = 0;         // screen height
    int workAreaHeight = 0; // screen height less the task bar
};

// Outcome of LoadConfig.
enum class ConfigLoadStatus {
    Loaded,   // the file was read and applied
    NoFile,   // no file: only the reader's own defaults were set
    ReadError // the file exists but could not be read: as NoFile, and `error` says why
};
struct ConfigLoadResult {
    ConfigLoadStatus status = ConfigLoadStatus::NoFile;
    std::string error; // empty unless status is ReadError
    // A file that was read but looks damaged (Loaded): one note per fault, in the file's order.
    std::vector<std::string> problems;
};

// True exactly when the text, upper-cased, is "TRUE".
bool IsTrueText(std::string_view text);
// "true" or "false".
std::string_view BoolText(bool flag);

// Sets the defaults the reader owns (Count, hot key, tray, floating window, NumLock, CalcMode,
// VisibleFloatWin, FullScreen) and the encoding of a new file; the other fields keep their values.
void ResetLoadDefaults(ConfigModel& model);

// Applies the content of a settings file to the model, as LoadConfig does for an existing file:
// reader defaults, every recognised pair, the bounds rule of FullScreen, CalcMode, the reachable
// window (when a screen is given) and Count raised by one. Never throws on bad input; the model
// is changed only as a whole. What looks damaged goes to `problems` (when given), and the setting
// concerned keeps its default: a number that does not convert or lies outside what the setting can
// hold, a font line with an impossible size, a file without any setting,
// or one with only some of the seven font sections.
void LoadConfigFromBytes(std::string_view bytes, ConfigModel& model,
                         const std::optional<ScreenArea>& screen = std::nullopt,
                         std::vector<std::string>* problems = nullptr);

// Reads the settings file `file` into the model. A missing or unreadable file sets only the
// reader's defaults (window bounds stay as they are). After a ReadError the caller should not
// save over the file without asking, or the settings it could not read are lost.
ConfigLoadResult LoadConfig(const std::filesystem::path& file, ConfigModel& model,
                            const std::optional<ScreenArea>& screen = std::nullopt);

// Moves a main window that lies below or right of the screen back to 0 before saving (the
// window itself should take the changed bounds too).
void BringOnScreenForSave(ConfigModel& model, const ScreenArea& screen);

// The 31 lines of the settings file for the model, each ended by a carriage return, in the
// model's encoding (UTF-8 instead of cp1251 when a text has no cp1251 form, so nothing is lost).
std::string ConfigFileBytes(const ConfigModel& model);

// Writes the settings file; the old file is replaced only once the new one is complete.
// Returns false and sets `error` (when given) if the file could not be written.
[[nodiscard]] bool SaveConfig(const std::filesystem::path& file, const ConfigModel& model,
                              std::string* error = nullptr);

} // namespace quillmox
