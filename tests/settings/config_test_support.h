// Helpers shared by the settings tests: a default file, a temporary folder and file access.
#pragma once

#include "settings/config.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace quillmox::test {

// The file the writer produces for a model that was never changed.
inline constexpr std::string_view kDefaultFile =
    "<FormProperty>\r"
    "Width=459, Height=324, Left=66, Top=37, TopFloatWindow=0, LeftFloatWindow=0, Count=0, "
    "NumLockOff=false, NumLockOn=false, CalcMode=true, OnTop=false, Tray=true, FloatWin=true, "
    "VisibleFloatWin=150, HotKey=true, Ctrl=false, Alt=false, Win=true, Shift=false, Key=\"C\", "
    "FullScreen=false, NumberPanel=true, NumberHeight=148, ActionPanel=false, Language=Russian, "
    "Calculate=true, Autorun=false, Decimals=2, ResultWidth=148, BackGround=\"\", BackGroundStyle=\"\";\r"
    "<\\FormProperty>\r"
    "\r"
    "<FormFont>\r"
    "Color=0,BackColor=16777215,Size=10,Name=\"Arial\",Bold=false, Italic=false, UnderLine=false, "
    "StrikeOut=false;\r"
    "<\\FormFont>\r"
    "\r"
    "<StringFont>\r"
    "Color=255,BackColor=536870911,Size=10,Name=\"Arial\",Bold=false, Italic=false, UnderLine=false, "
    "StrikeOut=false;\r"
    "<\\StringFont>\r"
    "\r"
    "<DateFont>\r"
    "Color=32768,BackColor=536870911,Size=10,Name=\"Arial\",Bold=false, Italic=false, UnderLine=false, "
    "StrikeOut=false;\r"
    "<\\DateFont>\r"
    "\r"
    "<NumberFont>\r"
    "Color=16711680,BackColor=536870911,Size=10,Name=\"Arial\",Bold=true, Italic=false, UnderLine=false, "
    "StrikeOut=false;\r"
    "<\\NumberFont>\r"
    "\r"
    "<OperatorFont>\r"
    "Color=0,BackColor=536870911,Size=10,Name=\"Arial\",Bold=true, Italic=false, UnderLine=false, "
    "StrikeOut=false;\r"
    "<\\OperatopFont>\r"
    "\r"
    "<FunctionFont>\r"
    "Color=8388608,BackColor=536870911,Size=10,Name=\"Arial\",Bold=true, Italic=false, UnderLine=false, "
    "StrikeOut=false;\r"
    "<\\FunctionFont>\r"
    "\r"
    "<ArithmeticFont>\r"
    "Color=8388736,BackColor=536870911,Size=10,Name=\"Arial\",Bold=true, Italic=false, UnderLine=false, "
    "StrikeOut=false;\r"
    "<\\ArithmeticFont>\r";

// A model in which every setting differs from its default.
inline ConfigModel ChangedModel() {
    // Each setting is set to a value of its own type and range; Left and LeftFloatWindow are
    // negative so that signed numbers are covered by the round trips.
    ConfigModel m;
    m.Width = 800;
    m.Height = 600;
    m.Left = -12;
    m.Top = 140;
    m.TopFloatWindow = 33;
    m.LeftFloatWindow = -44;
    m.Count = 17;
    m.NumLockOff = true;
    m.NumLockOn = true;
    m.CalcMode = false;
    m.OnTop = true;
    m.Tray = false;
    m.FloatWin = false;
    m.VisibleFloatWin = 200;
    m.HotKey = false;
    m.Ctrl = true;
    m.Alt = true;
    m.Win = false;
    m.Shift = true;
    m.Key = "F11";
    m.FullScreen = false;
    m.NumberPanel = false;
    m.NumberHeight = 201;
    m.ActionPanel = true;
    m.Language = InterfaceLanguage::English;
    m.Calculate = false;
    m.Autorun = true;
    m.Decimals = 7;
    m.ResultWidth = 260;
    // The comma and semicolon are the separators of the file's lines, so this path checks that a
    // quoted text keeps them inside the value.
    m.BackGround = "C:\\Pictures, old\\sky;1.bmp";
    m.BackGroundStyle = "TiledAndScrolled";
    // Every font section gets its own values from its index i; for example i = 2 gives Color 3000,
    // BackColor -3, Size 10, FontName "Courier New 2", Bold true and the other three flags false.
    for (int i = 0; i < kFontSectionCount; ++i) {
        InfoFont& f = m.Fonts[static_cast<std::size_t>(i)];
        f.Color = 1000 * (i + 1);
        // Only the first section takes SystemColor(5); the others get small negative numbers, so
        // negative colours are also written and read back.
        f.BackColor = i == 0 ? SystemColor(5) : -(i + 1);
        f.Size = 8 + i;
        f.FontName = "Courier New " + std::to_string(i);
        f.Bold = i % 2 == 0;
        f.Italic = i % 3 == 0;
        f.UnderLine = i % 2 == 1;
        // Only index 6 is struck out, so a font's last field differs between sections.
        f.StrikeOut = i == 6;
    }
    return m;
}

// A fresh empty folder, removed with its content when the object goes.
class TempDir {
public:
    // mkdtemp replaces the trailing XXXXXX of the buffer in place and creates that folder, so the
    // pattern string must stay writable until the path is taken from it.
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qmx-settings-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        // The error_code overload keeps the destructor from throwing when the folder is already
        // gone or cannot be removed.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Copying is deleted because two owners of one path would both remove the same folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Binary mode keeps each '\r' byte as written; a file that cannot be opened yields an empty
// string.
inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    // Truncation ensures that the new bytes are the whole file, with no tail left from longer old
    // content.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The model that reading `bytes` into a default model gives.
inline ConfigModel Loaded(std::string_view bytes, ConfigModel start = {}) {
    // start is taken by value, so the caller's model is never changed; the load status is dropped
    // and only the filled model is returned.
    LoadConfigFromBytes(bytes, start);
    return start;
}

} // namespace quillmox::test
