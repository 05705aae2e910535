// Writing Config.si: the fixed 31-line layout, the choice of encoding and the safe replacement.
#include "settings/config.h"

#include "base/codepage.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace quillmox {
namespace {

constexpr char kLineEnd = '\r';

// A stored text as it can go between double quotes: it is written without escaping, so a double
// quote, a line end or a zero byte inside it would break the file; those are left out.
std::string QuotableText(std::string_view text) {
    std::string clean = IsValidUtf8(text) ? std::string(text) : Cp1251ToUtf8(Utf8ToCp1251(text));
    std::erase_if(clean, [](char c) { return c == '"' || c == '\r' || c == '\n' || c == '\0'; });
    return clean;
}

void AppendPair(std::string& out, std::string_view before, std::string_view value) {
    out += before;
    out += value;
}

void AppendPair(std::string& out, std::string_view before, long long value) {
    out += before;
    out += std::to_string(value);
}

void AppendPair(std::string& out, std::string_view before, bool value) {
    out += before;
    out += BoolText(value);
}

void AppendQuoted(std::string& out, std::string_view before, std::string_view text) {
    out += before;
    out += '"';
    out += QuotableText(text);
    out += '"';
}

std::string PropertyLine(const ConfigModel& m) {
    std::string line;
    AppendPair(line, "Width=", static_cast<long long>(m.Width));
    AppendPair(line, ", Height=", static_cast<long long>(m.Height));
    AppendPair(line, ", Left=", static_cast<long long>(m.Left));
    AppendPair(line, ", Top=", static_cast<long long>(m.Top));
    AppendPair(line, ", TopFloatWindow=", static_cast<long long>(m.TopFloatWindow));
    AppendPair(line, ", LeftFloatWindow=", static_cast<long long>(m.LeftFloatWindow));
    AppendPair(line, ", Count=", static_cast<long long>(m.Count));
    AppendPair(line, ", NumLockOff=", m.NumLockOff);
    AppendPair(line, ", NumLockOn=", m.NumLockOn);
    AppendPair(line, ", CalcMode=", m.CalcMode);
    AppendPair(line, ", OnTop=", m.OnTop);
    AppendPair(line, ", Tray=", m.Tray);
    AppendPair(line, ", FloatWin=", m.FloatWin);
    AppendPair(line, ", VisibleFloatWin=", static_cast<long long>(m.VisibleFloatWin));
    AppendPair(line, ", HotKey=", m.HotKey);
    AppendPair(line, ", Ctrl=", m.Ctrl);
    AppendPair(line, ", Alt=", m.Alt);
    AppendPair(line, ", Win=", m.Win);
    AppendPair(line, ", Shift=", m.Shift);
    AppendQuoted(line, ", Key=", m.Key);
    AppendPair(line, ", FullScreen=", m.FullScreen);
    AppendPair(line, ", NumberPanel=", m.NumberPanel);
    AppendPair(line, ", NumberHeight=", static_cast<long long>(m.NumberHeight));
    AppendPair(line, ", ActionPanel=", m.ActionPanel);
    AppendPair(line, ", Language=", LanguageWord(m.Language));
    AppendPair(line, ", Calculate=", m.Calculate);
    AppendPair(line, ", Autorun=", m.Autorun);
    AppendPair(line, ", Decimals=", static_cast<long long>(m.Decimals));
    AppendPair(line, ", ResultWidth=", static_cast<long long>(m.ResultWidth));
    AppendQuoted(line, ", BackGround=", m.BackGround);
    AppendQuoted(line, ", BackGroundStyle=", m.BackGroundStyle);
    line += ';';
    return line;
}

std::string FontLine(const InfoFont& font) {
    std::string line;
    AppendPair(line, "Color=", static_cast<long long>(font.Color));
    AppendPair(line, ",BackColor=", static_cast<long long>(font.BackColor));
    AppendPair(line, ",Size=", static_cast<long long>(font.Size));
    AppendQuoted(line, ",Name=", font.FontName);
    AppendPair(line, ",Bold=", font.Bold);
    AppendPair(line, ", Italic=", font.Italic);
    AppendPair(line, ", UnderLine=", font.UnderLine);
    AppendPair(line, ", StrikeOut=", font.StrikeOut);
    line += ';';
    return line;
}

void AppendSection(std::string& out, std::string_view openTag, const std::string& data,
                   std::string_view closeTag) {
    for (const std::string_view line : {openTag, std::string_view(data), closeTag}) {
        out += line;
        out += kLineEnd;
    }
}

// The file as UTF-8 text: eight sections of three lines with an empty line between sections.
std::string ConfigFileText(const ConfigModel& model) {
    std::string text;
    AppendSection(text, "<FormProperty>", PropertyLine(model), "<\\FormProperty>");
    for (int i = 0; i < kFontSectionCount; ++i) {
        const auto section = static_cast<FontSection>(i);
        const FontSectionInfo& info = FontSectionInfoOf(section);
        text += kLineEnd;
        AppendSection(text, info.openTag, FontLine(model.Font(section)), info.closeTag);
    }
    return text;
}

} // namespace

void BringOnScreenForSave(ConfigModel& model, const ScreenArea& screen) {
    if (model.Top >= screen.height) model.Top = 0;
    if (model.Left >= screen.width) model.Left = 0;
}

std::string ConfigFileBytes(const ConfigModel& model) {
    std::string utf8 = ConfigFileText(model);
    if (model.Encoding == ConfigEncoding::Utf8) return utf8;
    // cp1251 unless a text has no cp1251 form, or the cp1251 bytes would read back as UTF-8.
    std::string cp1251 = Utf8ToCp1251(utf8);
    if (Cp1251ToUtf8(cp1251) != utf8 || LooksLikeUtf8Text(cp1251)) return utf8;
    return cp1251;
}

bool SaveConfig(const std::filesystem::path& file, const ConfigModel& model, std::string* error) {
    const std::string bytes = ConfigFileBytes(model);
    // Write a new file beside the old one and put it in place only when it is complete, so a
    // failed write never leaves a truncated settings file behind.
    // A settings file that is a symbolic link keeps being one: the file it points to is replaced.
    std::error_code linkError;
    const bool isLink = std::filesystem::is_symlink(std::filesystem::symlink_status(file, linkError));
    linkError.clear();
    const std::filesystem::path target = isLink ? std::filesystem::weakly_canonical(file, linkError) : file;
    if (linkError) {
        if (error) *error = "cannot write " + file.string() + ": " + linkError.message();
        return false;
    }
    std::filesystem::path temporary = target;
    temporary += ".new";
    auto fail = [&](const std::string& reason) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        if (error) *error = "cannot write " + file.string() + ": " + reason;
        return false;
    };
    {
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return fail(errno ? std::strerror(errno) : "cannot create the file");
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) return fail(errno ? std::strerror(errno) : "write failed");
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) return fail(ec.message());
    if (error) error->clear();
    return true;
}

} // namespace quillmox
