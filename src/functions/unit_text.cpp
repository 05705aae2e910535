// Russian unit symbols turned into the units library's notation, and the catalogue of common
// units the editor offers.
#include "functions/unit_text.h"

#include <array>
#include <utility>

namespace quillmox {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// Russian symbols of units, without prefixes.
constexpr std::array kRussianUnits = {
    Pair{"м", "m"},     Pair{"г", "g"},     Pair{"с", "s"},     Pair{"сек", "s"},    Pair{"л", "l"},
    Pair{"т", "t"},     Pair{"мин", "min"}, Pair{"ч", "h"},     Pair{"час", "h"},    Pair{"сут", "d"},
    Pair{"Па", "Pa"},   Pair{"Дж", "J"},    Pair{"Вт", "W"},    Pair{"Н", "N"},      Pair{"Гц", "Hz"},
    Pair{"В", "V"},     Pair{"А", "A"},     Pair{"Ом", "ohm"},  Pair{"К", "K"},      Pair{"Кл", "C"},
    Pair{"Ф", "F"},     Pair{"Гн", "H"},    Pair{"Тл", "T"},    Pair{"Вб", "Wb"},    Pair{"моль", "mol"},
    Pair{"кд", "cd"},   Pair{"лм", "lm"},   Pair{"лк", "lx"},   Pair{"рад", "rad"},  Pair{"ср", "sr"},
    Pair{"Бк", "Bq"},   Pair{"Гр", "Gy"},   Pair{"Зв", "Sv"},   Pair{"эВ", "eV"},    Pair{"бар", "bar"},
    Pair{"кал", "cal"}, Pair{"атм", "atm"}, Pair{"га", "ha"},   Pair{"миля", "mi"},  Pair{"фут", "ft"},
    Pair{"дюйм", "in"}, Pair{"ярд", "yd"},  Pair{"фунт", "lb"}, Pair{"унция", "oz"}, Pair{"галлон", "gal"},
    Pair{"уз", "kn"},   Pair{"узел", "kn"}, Pair{"год", "yr"},  Pair{"нед", "week"}, Pair{"°С", "°C"},
};

// Russian prefixes; longer ones first, so that мкм is micro-metre.
constexpr std::array kRussianPrefixes = {
    Pair{"мк", "u"}, Pair{"да", "da"}, Pair{"к", "k"}, Pair{"М", "M"}, Pair{"Г", "G"},
    Pair{"Т", "T"},  Pair{"П", "P"},   Pair{"д", "d"}, Pair{"с", "c"}, Pair{"м", "m"},
    Pair{"н", "n"},  Pair{"п", "p"},   Pair{"г", "h"},
};

// Russian symbols of more than one word.
constexpr std::array kRussianPhrases = {
    Pair{"мм рт. ст.", "mmHg"},         Pair{"мм рт.ст.", "mmHg"},         Pair{"мм рт ст", "mmHg"},
    Pair{"л. с.", "metric_horsepower"}, Pair{"л.с.", "metric_horsepower"},
};

// Linear search by exact byte match of the key. The returned pointer points into the constexpr
// table itself, so it stays valid for the whole run; nullptr means the key is absent.
template <class Table> const std::string_view* Find(const Table& table, std::string_view key) {
    for (const Pair& p : table)
        if (p.first == key) return &p.second;
    return nullptr;
}

// The length of the word character at text[i], or 0 when it is none: ASCII letters, '_', '%',
// Cyrillic letters, '°' and 'µ'.
std::size_t WordCharLength(std::string_view text, std::size_t i) {
    // Callers pass i < text.size(). The byte is read unsigned so that bytes above 0x7F compare
    // against the hex bounds below rather than as negative chars.
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '%') return 1;
    // A two-byte character needs a second byte. At the last byte of the text a non-ASCII byte
    // counts as no word character, so a truncated sequence never reads past the end.
    if (i + 1 >= text.size()) return 0;
    const auto d = static_cast<unsigned char>(text[i + 1]);
    // A Cyrillic letter in UTF-8 is a lead byte 0xD0 or 0xD1 followed by a continuation byte. A
    // continuation byte met on its own returns 0, so a scan must start on a character boundary.
    if ((c == 0xD0 || c == 0xD1) && d >= 0x80 && d <= 0xBF) return 2;
    // The two-byte forms of '°' and 'µ' named above. Other two-byte characters, such as the '·' of
    // кВт·ч, return 0 and are later copied byte by byte.
    if (c == 0xC2 && (d == 0xB0 || d == 0xB5)) return 2;
    return 0;
}

// True when the character that ends just before text[i] is a word character.
bool IsWordByteBefore(std::string_view text, std::size_t i) {
    // The two-byte case is tested first: when text[i-2] starts a two-byte word character, the byte
    // at i-1 is its continuation and would give 0 alone. Example: in "мл.с." the first '.' is byte
    // 4 and text[2] begins л, so that '.' follows a word.
    if (i >= 2 && WordCharLength(text, i - 2) == 2) return true;
    return WordCharLength(text, i - 1) == 1;
}

// Only lead bytes are checked. In valid UTF-8, continuation bytes are 0x80–0xBF, so either value
// found marks the start of a Cyrillic letter.
bool HasCyrillic(std::string_view word) {
    for (const char ch : word) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0xD0 || c == 0xD1) return true;
    }
    return false;
}

// Latin words skip both tables, so "m", "kg" or "Pa" pass untouched and are never split into a
// prefix. The whole-word lookup comes first, so "мин" gives "min" and "Гц" gives "Hz" before any
// prefix is tried.
std::string LibraryWord(std::string_view word) {
    if (!HasCyrillic(word)) return std::string(word);
    if (const std::string_view* unit = Find(kRussianUnits, word)) return std::string(*unit);
    // Prefixes are tried in table order, and the first whose remainder is a whole unit wins; a
    // prefix with an unknown remainder does not stop the search. Example: "мкм" matches "мк" and
    // leaves "м", giving "um"; "см" gets past "мк" through "д", then "с" leaves "м", giving "cm";
    // "гПа" gives "hPa". Only one prefix is stripped.
    for (const Pair& prefix : kRussianPrefixes) {
        if (!word.starts_with(prefix.first)) continue;
        if (const std::string_view* unit = Find(kRussianUnits, word.substr(prefix.first.size())))
            return std::string(prefix.second) + std::string(*unit);
    }
    return std::string(word);
}

// Only spaces and tabs are removed. The result is a view into s, so it lives only as long as the
// caller's text.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

LibraryUnitText ToLibraryNotation(std::string_view utf8) {
    const std::string_view text = Trimmed(utf8);
    LibraryUnitText out;
    std::size_t i = 0;
    // Each pass consumes one phrase, one word or one non-word byte, so i only grows and the loop
    // ends.
    while (i < text.size()) {
        // A phrase begins a word: "мл.с." holds no horsepower.
        const Pair* phrase = nullptr;
        // i == 0 is tested first because IsWordByteBefore reads text[i - 1], which would wrap
        // around at 0. A phrase at the start, such as "мм рт. ст.", becomes one "mmHg" instead of
        // words and dots.
        const bool wordStart = i == 0 || !IsWordByteBefore(text, i);
        for (const Pair& p : kRussianPhrases)
            if (wordStart && text.substr(i).starts_with(p.first)) phrase = &p;
        // A phrase is stored as a single UnitWord, so words can hold entries with blanks and dots,
        // e.g. {"л.с.", "metric_horsepower"}.
        if (phrase != nullptr) {
            out.words.push_back({std::string(phrase->first), std::string(phrase->second)});
            out.text += phrase->second;
            i += phrase->first.size();
            continue;
        }
        std::size_t end = i;
        // The run grows by whole characters: one byte for ASCII letters, '_' and '%', and two for
        // the two-byte ones. Digits, '/', '.' and blanks end the run, so "км/ч" gives words "км"
        // and "ч" and text "km/h", and "м2" gives "m2".
        while (end < text.size() && WordCharLength(text, end) > 0)
            end += WordCharLength(text, end);
        // A byte that starts no word is copied unchanged and is not recorded in words. A
        // multi-byte character such as '·' passes one byte per pass, so "кВт·ч" becomes "kW·h".
        if (end == i) {
            out.text.push_back(text[i++]);
            continue;
        }
        const std::string_view word = text.substr(i, end - i);
        UnitWord w{std::string(word), LibraryWord(word)};
        out.text += w.library;
        out.words.push_back(std::move(w));
        i = end;
    }
    return out;
}

// A function-local static that C++ initialises once, on the first call, even across threads. The
// returned reference stays valid for the rest of the program. Some units appear under both
// symbols, e.g. "km" and "км".
const std::vector<UnitCatalogueEntry>& UnitCatalogue() {
    static const std::vector<UnitCatalogueEntry> kCatalogue = {
        {"m", "metre", "метр"},
        {"km", "kilometre", "километр"},
        {"cm", "centimetre", "сантиметр"},
        {"mm", "millimetre", "миллиметр"},
        {"um", "micrometre", "микрометр"},
        {"nm", "nanometre", "нанометр"},
        {"mi", "mile (1609.344 m)", "миля (1609,344 м)"},
        {"nmi", "nautical mile (1852 m)", "морская миля (1852 м)"},
        {"yd", "yard", "ярд"},
        {"ft", "foot", "фут"},
        {"in", "inch", "дюйм"},
        {"au", "astronomical unit", "астрономическая единица"},
        {"ly", "light year", "световой год"},
        {"pc", "parsec", "парсек"},
        {"m2", "square metre", "квадратный метр"},
        {"km2", "square kilometre", "квадратный километр"},
        {"ha", "hectare", "гектар"},
        {"acre", "acre", "акр"},
        {"m3", "cubic metre", "кубический метр"},
        {"l", "litre", "литр"},
        {"ml", "millilitre", "миллилитр"},
        {"gal", "US gallon", "галлон США"},
        {"floz", "US fluid ounce", "жидкая унция США"},
        {"kg", "kilogram", "килограмм"},
        {"g", "gram", "грамм"},
        {"mg", "milligram", "миллиграмм"},
        {"t", "tonne", "тонна"},
        {"lb", "pound", "фунт"},
        {"oz", "ounce", "унция"},
        {"s", "second", "секунда"},
        {"min", "minute", "минута"},
        {"h", "hour", "час"},
        {"d", "day", "сутки"},
        {"week", "week", "неделя"},
        {"m/s", "metre per second", "метр в секунду"},
        {"km/h", "kilometre per hour", "километр в час"},
        {"mph", "mile per hour", "миля в час"},
        {"kn", "knot", "узел"},
        {"m/s2", "metre per second squared", "метр на секунду в квадрате"},
        {"N", "newton", "ньютон"},
        {"kgf", "kilogram-force", "килограмм-сила"},
        {"Pa", "pascal", "паскаль"},
        {"kPa", "kilopascal", "килопаскаль"},
        {"MPa", "megapascal", "мегапаскаль"},
        {"bar", "bar", "бар"},
        {"atm", "standard atmosphere (101325 Pa)", "физическая атмосфера (101325 Па)"},
        {"mmHg", "millimetre of mercury", "миллиметр ртутного столба"},
        {"psi", "pound per square inch", "фунт на квадратный дюйм"},
        {"J", "joule", "джоуль"},
        {"kJ", "kilojoule", "килоджоуль"},
        {"MJ", "megajoule", "мегаджоуль"},
        {"cal", "calorie (4.1868 J)", "калория (4,1868 Дж)"},
        {"kcal", "kilocalorie", "килокалория"},
        {"Wh", "watt-hour", "ватт-час"},
        {"kWh", "kilowatt-hour", "киловатт-час"},
        {"eV", "electronvolt", "электронвольт"},
        {"W", "watt", "ватт"},
        {"kW", "kilowatt", "киловатт"},
        {"hp", "horsepower (745.7 W)", "лошадиная сила (британская, 745,7 Вт)"},
        {"K", "kelvin", "кельвин"},
        {"degC", "degree Celsius", "градус Цельсия"},
        {"°C", "degree Celsius", "градус Цельсия"},
        {"degF", "degree Fahrenheit", "градус Фаренгейта"},
        {"rad", "radian", "радиан"},
        {"deg", "degree of angle", "угловой градус"},
        {"Hz", "hertz", "герц"},
        {"rpm", "revolutions per minute", "оборотов в минуту"},
        {"V", "volt", "вольт"},
        {"A", "ampere", "ампер"},
        {"ohm", "ohm", "ом"},
        {"C", "coulomb", "кулон"},
        {"Ah", "ampere-hour", "ампер-час"},
        {"mol", "mole", "моль"},
        {"м", "metre", "метр"},
        {"км", "kilometre", "километр"},
        {"см", "centimetre", "сантиметр"},
        {"мм", "millimetre", "миллиметр"},
        {"км/ч", "kilometre per hour", "километр в час"},
        {"м/с", "metre per second", "метр в секунду"},
        {"кг", "kilogram", "килограмм"},
        {"г", "gram", "грамм"},
        {"т", "tonne", "тонна"},
        {"л", "litre", "литр"},
        {"мл", "millilitre", "миллилитр"},
        {"с", "second", "секунда"},
        {"мин", "minute", "минута"},
        {"ч", "hour", "час"},
        {"сут", "day", "сутки"},
        {"Па", "pascal", "паскаль"},
        {"кПа", "kilopascal", "килопаскаль"},
        {"атм", "standard atmosphere", "физическая атмосфера"},
        {"мм рт. ст.", "millimetre of mercury", "миллиметр ртутного столба"},
        {"Дж", "joule", "джоуль"},
        {"кДж", "kilojoule", "килоджоуль"},
        {"кал", "calorie", "калория"},
        {"ккал", "kilocalorie", "килокалория"},
        {"Вт", "watt", "ватт"},
        {"кВт", "kilowatt", "киловатт"},
        {"кВт·ч", "kilowatt-hour", "киловатт-час"},
        {"л.с.", "metric horsepower (735.49875 W)", "лошадиная сила (735,49875 Вт)"},
        {"Н", "newton", "ньютон"},
        {"К", "kelvin", "кельвин"},
    };
    return kCatalogue;
}

} // namespace quillmox
