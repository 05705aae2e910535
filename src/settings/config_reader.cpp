// Reading Config.si: the tolerant line reader, the pair parser and the rules applied after them.
#include "settings/config.h"

#include "base/codepage.h"
#include "base/text_lines.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace quillmox {
namespace {

// Everything one read gathers besides the model itself.
struct ReaderState {
    ConfigModel& model;
    ConfigEncoding encoding;
    InfoFont info{}; // the font values of the current line
    int pendingLeft = 0;
    int pendingTop = 0;
    int pendingHeight = 0;
    int pendingWidth = 0;
    // What makes the file look damaged, one note each; the values concerned keep their defaults.
    std::vector<std::string> problems{};
    std::string key{};           // the key being applied, as the file spells it
    std::string fontSizeFault{}; // why the Size of the current line cannot be used, if it cannot
    bool anyKeyRecognised = false;
    std::array<bool, kFontSectionCount> sectionSeen{};
    bool anySectionSeen = false;
};

// Limits of the numbers a sound file holds. Screen coordinates and sizes beyond 16 bits no window
// system uses; a font of more than 1,000 points is not one a user chose (0, the size of a font line
// without one, leaves the size to the font).
constexpr int kCoordinateLimit = 32767;
constexpr int kLargestFontSize = 1000;

void NoteProblem(ReaderState& s, std::string note) {
    s.problems.push_back(std::move(note));
}

// The integer of a key's value when it converts and lies in [low, high]; otherwise the fault is
// noted and nothing is returned, so the field keeps its default.
std::optional<int> CheckedInteger(ReaderState& s, std::string_view value, int low, int high);
// The fault of a value that does not convert or lies outside [low, high]; empty when `number` is set.
std::string IntegerFault(const ReaderState& s, std::string_view value, int low, int high,
                         std::optional<int>& number);

// A decimal integer that fills the whole value: an optional "-" and digits, within 32 bits.
std::optional<int> IntegerValue(std::string_view value) {
    int number = 0;
    const char* end = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), end, number);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return number;
}

// A text value in the model's UTF-8: a cp1251 file's bytes are converted; pieces of a UTF-8 file
// that are not well-formed on their own (letters picked up outside quotes) become "?".
std::string TextValue(std::string_view value, ConfigEncoding encoding) {
    if (encoding == ConfigEncoding::Cp1251) return Cp1251ToUtf8(value);
    if (IsValidUtf8(value)) return std::string(value);
    return Cp1251ToUtf8(Utf8ToCp1251(value));
}

using KeyAction = void (*)(ReaderState&, std::string_view);

template <bool ConfigModel::*Field> void SetBool(ReaderState& s, std::string_view v) {
    s.model.*Field = IsTrueText(v);
}
template <int ConfigModel::*Field, int Low = INT_MIN, int High = INT_MAX>
void SetInteger(ReaderState& s, std::string_view v) {
    if (const auto n = CheckedInteger(s, v, Low, High)) s.model.*Field = *n;
}
template <std::string ConfigModel::*Field> void SetText(ReaderState& s, std::string_view v) {
    s.model.*Field = TextValue(v, s.encoding);
}
template <int ReaderState::*Field, int Low, int High> void SetPending(ReaderState& s, std::string_view v) {
    if (const auto n = CheckedInteger(s, v, Low, High)) s.*Field = *n;
}
template <std::int32_t InfoFont::*Field> void SetFontInteger(ReaderState& s, std::string_view v) {
    if (const auto n = CheckedInteger(s, v, INT_MIN, INT_MAX)) s.info.*Field = *n;
}
// A font size is judged only when the line reaches a style (ApplyFontSection).
void SetFontSize(ReaderState& s, std::string_view v) {
    std::optional<int> size;
    s.fontSizeFault = IntegerFault(s, v, 0, kLargestFontSize, size);
    if (size) s.info.Size = *size;
}
template <bool InfoFont::*Field> void SetFontBool(ReaderState& s, std::string_view v) {
    s.info.*Field = IsTrueText(v);
}
void SetFontName(ReaderState& s, std::string_view v) {
    s.info.FontName = TextValue(v, s.encoding);
}
void SetDecimals(ReaderState& s, std::string_view v) {
    // Only the low 8 bits are kept: 300 gives 44.
    if (const auto n = CheckedInteger(s, v, INT_MIN, INT_MAX))
        s.model.Decimals = static_cast<int>(static_cast<unsigned>(*n) & 0xFFu);
}
void SetLanguage(ReaderState& s, std::string_view v) {
    if (v == "Russian") s.model.Language = InterfaceLanguage::Russian;
    if (v == "English") s.model.Language = InterfaceLanguage::English;
}

struct KeyRule {
    std::string_view upperKey;
    KeyAction apply;
};

// Every key the reader knows, upper-cased; each is recognised on any line that is not a tag.
constexpr KeyRule kKeyRules[] = {
    {"DECIMALS", SetDecimals},
    {"BACKGROUND", SetText<&ConfigModel::BackGround>},
    {"BACKGROUNDSTYLE", SetText<&ConfigModel::BackGroundStyle>},
    {"FULLSCREEN", SetBool<&ConfigModel::FullScreen>},
    {"ONTOP", SetBool<&ConfigModel::OnTop>},
    {"NUMLOCKOFF", SetBool<&ConfigModel::NumLockOff>},
    {"NUMLOCKON", SetBool<&ConfigModel::NumLockOn>},
    {"CALCMODE", SetBool<&ConfigModel::CalcMode>},
    {"TRAY", SetBool<&ConfigModel::Tray>},
    {"FLOATWIN", SetBool<&ConfigModel::FloatWin>},
    {"COUNT", SetInteger<&ConfigModel::Count, 0>},
    {"TOPFLOATWINDOW", SetInteger<&ConfigModel::TopFloatWindow, -kCoordinateLimit, kCoordinateLimit>},
    {"LEFTFLOATWINDOW", SetInteger<&ConfigModel::LeftFloatWindow, -kCoordinateLimit, kCoordinateLimit>},
    {"VISIBLEFLOATWIN", SetInteger<&ConfigModel::VisibleFloatWin>}, // only its low 8 bits are used
    {"HOTKEY", SetBool<&ConfigModel::HotKey>},
    {"CTRL", SetBool<&ConfigModel::Ctrl>},
    {"ALT", SetBool<&ConfigModel::Alt>},
    {"WIN", SetBool<&ConfigModel::Win>},
    {"SHIFT", SetBool<&ConfigModel::Shift>},
    {"KEY", SetText<&ConfigModel::Key>}, // a key outside the list is shown as none chosen
    {"LEFT", SetPending<&ReaderState::pendingLeft, -kCoordinateLimit, kCoordinateLimit>},
    {"TOP", SetPending<&ReaderState::pendingTop, -kCoordinateLimit, kCoordinateLimit>},
    {"HEIGHT", SetPending<&ReaderState::pendingHeight, 0, kCoordinateLimit>},
    {"WIDTH", SetPending<&ReaderState::pendingWidth, 0, kCoordinateLimit>},
    {"NUMBERHEIGHT", SetInteger<&ConfigModel::NumberHeight, 0, kCoordinateLimit>},
    {"RESULTWIDTH", SetInteger<&ConfigModel::ResultWidth, 0, kCoordinateLimit>},
    {"NUMBERPANEL", SetBool<&ConfigModel::NumberPanel>},
    {"ACTIONPANEL", SetBool<&ConfigModel::ActionPanel>},
    {"LANGUAGE", SetLanguage},
    {"CALCULATE", SetBool<&ConfigModel::Calculate>},
    {"AUTORUN", SetBool<&ConfigModel::Autorun>},
    {"COLOR", SetFontInteger<&InfoFont::Color>},
    {"BACKCOLOR", SetFontInteger<&InfoFont::BackColor>},
    {"SIZE", SetFontSize},
    {"NAME", SetFontName},
    {"FONTNAME", SetFontName},
    {"BOLD", SetFontBool<&InfoFont::Bold>},
    {"ITALIC", SetFontBool<&InfoFont::Italic>},
    {"UNDERLINE", SetFontBool<&InfoFont::UnderLine>},
    {"STRIKEOUT", SetFontBool<&InfoFont::StrikeOut>},
};

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        c = UpperAscii(c);
    return upper;
}

std::string IntegerFault(const ReaderState& s, std::string_view value, int low, int high,
                         std::optional<int>& number) {
    number = IntegerValue(value);
    if (!number) return s.key + "=" + std::string(value) + " is not a whole number";
    if (*number >= low && *number <= high) return {};
    number.reset();
    return s.key + "=" + std::string(value) + " is out of the range " + std::to_string(low) + ".." +
           std::to_string(high);
}

std::optional<int> CheckedInteger(ReaderState& s, std::string_view value, int low, int high) {
    std::optional<int> number;
    std::string fault = IntegerFault(s, value, low, high, number);
    if (!fault.empty()) NoteProblem(s, std::move(fault));
    return number;
}

void ApplyPair(ReaderState& state, std::string_view name, std::string_view value) {
    const std::string key = UpperAscii(name);
    for (const KeyRule& rule : kKeyRules) {
        if (rule.upperKey == key) {
            state.key = TextValue(name, state.encoding);
            state.anyKeyRecognised = true;
            rule.apply(state, value);
            return;
        }
    }
}

bool IsNameLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 192;
}

// Splits one line into pairs and applies each recognised key when its "," or ";" arrives; the
// font values of the line start from zero. A quoted value keeps every byte, commas included.
void ParseSettingsLine(ReaderState& state, std::string_view line) {
    state.info = InfoFont{};
    state.fontSizeFault.clear();
    std::string name;
    std::string value;
    bool afterEquals = false;
    bool inQuotes = false;
    for (const char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (inQuotes && afterEquals) {
            value += ch;
        } else if (IsNameLetter(c)) {
            (afterEquals ? value : name) += ch;
        } else if ((c == '-' || (c >= '0' && c <= '9')) && afterEquals) {
            value += ch;
        } else if (c == '=') {
            afterEquals = true;
        } else if (c == ',' || c == ';') {
            ApplyPair(state, name, value);
            name.clear();
            value.clear();
            afterEquals = false;
        }
    }
}

// Gives one font section's style the values of the current line. A Size that does not convert or
// that no one could have chosen is noted, and the style keeps the size it had.
void ApplyFontSection(ReaderState& state, FontSection section) {
    state.sectionSeen[static_cast<std::size_t>(section)] = true;
    if (!state.fontSizeFault.empty()) {
        NoteProblem(state, std::string(FontSectionInfoOf(section).openTag) + " " + state.fontSizeFault);
        state.info.Size = state.model.Font(section).Size;
    }
    state.model.Font(section) = state.info;
}

// A file that holds no setting at all, or only some of the font sections the program always writes
// together (a file cut short), is noted.
void NoteMissingParts(ReaderState& state) {
    if (!state.anyKeyRecognised) {
        NoteProblem(state, "no settings were found in the file");
        return;
    }
    if (!state.anySectionSeen) return; // a file of properties only, as one writes by hand
    std::string missing;
    for (int i = 0; i < kFontSectionCount; ++i) {
        if (state.sectionSeen[static_cast<std::size_t>(i)]) continue;
        if (!missing.empty()) missing += ", ";
        missing += FontSectionInfoOf(static_cast<FontSection>(i)).openTag;
    }
    if (!missing.empty()) NoteProblem(state, "the font sections " + missing + " are missing");
}

// The font section a tag line opens, or nothing for a closing tag or any other section.
std::optional<FontSection> SectionOfTag(std::string_view tag) {
    if (tag.size() >= 2 && tag[1] == '\\') return std::nullopt;
    const std::string name = UpperAscii(tag.size() >= 2 ? tag.substr(1, tag.size() - 2) : std::string_view());
    for (int i = 0; i < kFontSectionCount; ++i) {
        const auto section = static_cast<FontSection>(i);
        if (FontSectionInfoOf(section).upperName == name) return section;
    }
    return std::nullopt;
}

void KeepWindowReachable(ConfigModel& model, const ScreenArea& screen) {
    if (model.Left >= screen.width - 50) model.Left = screen.width - 50;
    if (model.Top >= screen.workAreaHeight - 50) model.Top = screen.workAreaHeight - 50;
}

} // namespace

void ResetLoadDefaults(ConfigModel& model) {
    model.Count = 0;
    model.HotKey = true;
    model.Ctrl = false;
    model.Alt = false;
    model.Win = true;
    model.Shift = false;
    model.Key = "C";
    model.Tray = true;
    model.FloatWin = true;
    model.CalcMode = true;
    model.NumLockOn = false;
    model.NumLockOff = false;
    model.VisibleFloatWin = 150;
    model.FullScreen = false;
    model.Encoding = ConfigEncoding::Cp1251;
}

void LoadConfigFromBytes(std::string_view bytes, ConfigModel& model, const std::optional<ScreenArea>& screen,
                         std::vector<std::string>* problems) {
    // Work on a copy so that the caller's model changes only once the whole file is applied.
    ConfigModel work = model;
    ResetLoadDefaults(work);

    const std::string_view text = bytes.substr(0, bytes.find('\0'));
    ReaderState state{work, LooksLikeUtf8Text(text) ? ConfigEncoding::Utf8 : ConfigEncoding::Cp1251};
    work.Encoding = state.encoding;

    std::optional<FontSection> section;
    for (const std::string& rawLine : SplitLines(std::string(text), false)) {
        const std::string_view line = TrimControl(rawLine);
        if (!line.empty() && line.front() == '<') {
            section = SectionOfTag(line);
            if (section) state.anySectionSeen = true;
            continue;
        }
        ParseSettingsLine(state, line);
        if (section) ApplyFontSection(state, *section);
    }

    if (work.FullScreen) {
        // The bounds a maximised window restores to; the stored ones are not used.
        work.Left = 66;
        work.Top = 37;
        work.Height = 324;
        work.Width = 459;
    } else {
        work.Left = state.pendingLeft;
        work.Top = state.pendingTop;
        work.Height = state.pendingHeight;
        work.Width = state.pendingWidth;
    }
    if (work.CalcMode) work.Calculate = true;
    if (screen) KeepWindowReachable(work, *screen);
    if (work.Count < INT_MAX) ++work.Count;

    NoteMissingParts(state);
    if (problems) *problems = std::move(state.problems);
    model = std::move(work);
}

ConfigLoadResult LoadConfig(const std::filesystem::path& file, ConfigModel& model,
                            const std::optional<ScreenArea>& screen) {
    std::error_code ec;
    errno = 0;
    const bool exists = std::filesystem::exists(file, ec);
    if (!exists && !ec) {
        ResetLoadDefaults(model);
        return {ConfigLoadStatus::NoFile, {}, {}};
    }
    std::string bytes;
    bool readOk = !ec && !std::filesystem::is_directory(file, ec) && !ec;
    if (readOk) {
        std::ifstream in(file, std::ios::binary);
        readOk = static_cast<bool>(in);
        if (readOk) {
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            readOk = !in.bad();
        }
    }
    if (!readOk) {
        // An unreadable file is treated as a missing one, so the window keeps usable bounds.
        ResetLoadDefaults(model);
        const std::string reason = ec      ? ec.message()
                                   : errno ? std::generic_category().message(errno)
                                           : std::string("not a readable file");
        return {ConfigLoadStatus::ReadError, "cannot read " + file.string() + ": " + reason, {}};
    }
    ConfigLoadResult result{ConfigLoadStatus::Loaded, {}, {}};
    LoadConfigFromBytes(bytes, model, screen, &result.problems);
    return result;
}

} // namespace quillmox
