// The constants table of CONST and the search for the names nearest to a misspelt one.
#include "functions/constants.h"

#include <algorithm>
#include <cctype>
#include <numbers>

namespace quillmox {
namespace {

using std::numbers::pi;

// The defining constants of the SI and what follows from them exactly.
constexpr double kC = 299792458.0;
constexpr double kH = 6.62607015e-34;
constexpr double kE = 1.602176634e-19;
constexpr double kK = 1.380649e-23;
// hbar, R, F, sigma, Phi_0, K_J, R_K, b, c_2 and V_m are derived from these in the table and
// marked exact, because the SI fixes them through these values; as doubles they are as exact as
// the arithmetic allows.
constexpr double kNA = 6.02214076e23;
// The root of x = 5 (1 - exp(-x)), which ties Wien's constant to the second radiation constant.
constexpr double kWienX = 4.965114231744276303;

// The fewest single-character insertions, deletions and substitutions turning a into b, each
// costing 1, computed with one rolling row of b.size() + 1 entries. Characters are compared byte
// by byte, with foldCase through std::tolower in the current C locale. Example: "g" to "G" is 0
// folded and 1 exact; "kitten" to "sitting" is 3.
std::size_t EditDistance(std::string_view a, std::string_view b, bool foldCase) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // diagonal keeps the previous row's value one column to the left; row[0] becomes i, the
        // deletions that empty the first i characters of a.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const auto ca = static_cast<unsigned char>(a[i - 1]);
            const auto cb = static_cast<unsigned char>(b[j - 1]);
            const bool same = foldCase ? std::tolower(ca) == std::tolower(cb) : ca == cb;
            // row[j] still holds the row above (a deletion), row[j - 1] already the current row
            // (an insertion), diagonal a substitution that costs nothing when the characters
            // match.
            const std::size_t next = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            // The old row[j] is saved before it is overwritten, because it is the next column's
            // diagonal.
            diagonal = row[j];
            row[j] = next;
        }
    }
    return row[b.size()];
}

} // namespace

// Built once, on the first call, with thread-safe initialization of the function-local static, and
// kept for the rest of the program; the entries' order is the one NearestConstantNames uses to
// break ties.
const std::vector<PhysicalConstant>& PhysicalConstants() {
    static const std::vector<PhysicalConstant> kConstants = {
        {"c", kC, "m/s", true, "Speed of light in vacuum", "Скорость света в вакууме"},
        {"G", 6.67430e-11, "m3/(kg s2)", false, "Newtonian constant of gravitation",
         "Гравитационная постоянная"},
        {"h", kH, "J s", true, "Planck constant", "Постоянная Планка"},
        {"hbar", kH / (2 * pi), "J s", true, "Reduced Planck constant h/2pi",
         "Приведённая постоянная Планка h/2pi"},
        {"e", kE, "C", true, "Elementary charge (Euler's number is euler_e)",
         "Элементарный заряд (число Эйлера: euler_e)"},
        {"k", kK, "J/K", true, "Boltzmann constant", "Постоянная Больцмана"},
        {"N_A", kNA, "1/mol", true, "Avogadro constant", "Постоянная Авогадро"},
        {"R", kNA * kK, "J/(mol K)", true, "Molar gas constant", "Универсальная газовая постоянная"},
        {"F", kNA * kE, "C/mol", true, "Faraday constant", "Постоянная Фарадея"},
        {"sigma", 2 * pi * pi * pi * pi * pi * kK * kK * kK * kK / (15 * kH * kH * kH * kC * kC), "W/(m2 K4)",
         true, "Stefan-Boltzmann constant", "Постоянная Стефана-Больцмана"},
        {"eps0", 8.8541878128e-12, "F/m", false, "Vacuum electric permittivity (epsilon 0)",
         "Электрическая постоянная (эпсилон 0)"},
        {"mu0", 1.25663706212e-6, "N/A2", false, "Vacuum magnetic permeability (mu 0)",
         "Магнитная постоянная (мю 0)"},
        {"Z_0", 376.730313668, "ohm", false, "Characteristic impedance of vacuum",
         "Волновое сопротивление вакуума"},
        {"alpha", 7.2973525693e-3, "", false, "Fine-structure constant", "Постоянная тонкой структуры"},
        {"m_e", 9.1093837015e-31, "kg", false, "Electron mass", "Масса электрона"},
        {"m_p", 1.67262192369e-27, "kg", false, "Proton mass", "Масса протона"},
        {"m_n", 1.67492749804e-27, "kg", false, "Neutron mass", "Масса нейтрона"},
        {"m_u", 1.66053906660e-27, "kg", false, "Atomic mass constant (dalton)",
         "Атомная единица массы (дальтон)"},
        {"R_inf", 10973731.568160, "1/m", false, "Rydberg constant", "Постоянная Ридберга"},
        {"a_0", 5.29177210903e-11, "m", false, "Bohr radius", "Боровский радиус"},
        {"mu_B", 9.2740100783e-24, "J/T", false, "Bohr magneton", "Магнетон Бора"},
        {"mu_N", 5.0507837461e-27, "J/T", false, "Nuclear magneton", "Ядерный магнетон"},
        {"Phi_0", kH / (2 * kE), "Wb", true, "Magnetic flux quantum h/2e", "Квант магнитного потока h/2e"},
        {"K_J", 2 * kE / kH, "Hz/V", true, "Josephson constant 2e/h", "Постоянная Джозефсона 2e/h"},
        {"R_K", kH / (kE * kE), "ohm", true, "Von Klitzing constant h/e2", "Постоянная фон Клитцинга h/e2"},
        {"b", kH * kC / kK / kWienX, "m K", true, "Wien wavelength displacement law constant",
         "Постоянная закона смещения Вина"},
        {"c_2", kH * kC / kK, "m K", true, "Second radiation constant", "Вторая радиационная постоянная"},
        {"V_m", kNA * kK * 273.15 / 101325.0, "m3/mol", true,
         "Molar volume of an ideal gas at 273.15 K and 101.325 kPa",
         "Молярный объём идеального газа при 273,15 K и 101,325 кПа"},
        {"g_n", 9.80665, "m/s2", true, "Standard acceleration of gravity",
         "Нормальное ускорение свободного падения"},
        {"atm", 101325.0, "Pa", true, "Standard atmosphere", "Стандартная атмосфера"},
        {"T_0", 273.15, "K", true, "Zero of the Celsius scale", "Ноль шкалы Цельсия"},
        {"eV", kE, "J", true, "Electronvolt", "Электронвольт"},
        {"dnu_Cs", 9192631770.0, "Hz", true, "Hyperfine transition frequency of caesium-133",
         "Частота сверхтонкого перехода цезия-133"},
        {"K_cd", 683.0, "lm/W", true, "Luminous efficacy of 540 THz radiation",
         "Световая эффективность излучения 540 ТГц"},
        {"au", 149597870700.0, "m", true, "Astronomical unit", "Астрономическая единица"},
        {"ly", 9460730472580800.0, "m", true, "Light year", "Световой год"},
        {"pi", pi, "", false, "The number pi", "Число пи"},
        {"euler_e", std::numbers::e, "", false, "Euler's number e, the base of natural logarithms",
         "Число Эйлера e, основание натуральных логарифмов"},
        {"phi", std::numbers::phi, "", false, "The golden ratio", "Золотое сечение"},
    };
    return kConstants;
}

// A linear scan with a case-sensitive comparison: "G" is found, "g" is not.
const PhysicalConstant* FindConstant(std::string_view name) {
    for (const PhysicalConstant& c : PhysicalConstants())
        if (name == c.name) return &c;
    return nullptr;
}

// Every name in the table is scored twice, case-folded and exact; the sort puts the smaller folded
// distance first, then the smaller exact one, and stable_sort keeps table order among equal
// scores. Example for "g" with count 3: "G" scores 0 and 1, every other one-letter name 1 and 1,
// so the result is "G", "c", "h".
std::vector<std::string> NearestConstantNames(std::string_view name, std::size_t count) {
    struct Candidate {
        std::size_t folded, exact, order;
        const char* name;
    };
    std::vector<Candidate> candidates;
    std::size_t order = 0;
    for (const PhysicalConstant& c : PhysicalConstants())
        candidates.push_back(
            {EditDistance(name, c.name, true), EditDistance(name, c.name, false), order++, c.name});
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.folded != b.folded ? a.folded < b.folded : a.exact < b.exact;
    });
    std::vector<std::string> names;
    // A count of 0 gives an empty list; a count above the table's size gives every name.
    for (std::size_t i = 0; i < candidates.size() && i < count; ++i)
        names.emplace_back(candidates[i].name);
    return names;
}

std::string ConstantDescription(const PhysicalConstant& constant, bool russian) {
    // The Russian description stays UTF-8. A unit is added after a comma only when it is not
    // empty, so "alpha" gives "Fine-structure constant" alone; exact constants end with the
    // marker.
    std::string text = russian ? constant.descriptionRu : constant.descriptionEn;
    if (*constant.unit != '\0') text += std::string(", ") + constant.unit;
    if (constant.exact) text += russian ? " (точно)" : " (exact)";
    return text;
}

} // namespace quillmox
