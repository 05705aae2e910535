// CONVERT and CONST: conversions against exact and published factors, Russian symbols, the
// errors in both languages, the constants and the names offered for a misspelt one.
#include "function_test_support.h"

#include "functions/constants.h"
#include "functions/unit_conversion.h"
#include "functions/unit_text.h"

#include <gtest/gtest.h>

#include <span>

namespace quillmox::testing {
namespace {

struct ConversionCase {
    double value;
    const char* from;
    const char* to;
    double expected; // exact by definition where the definition is exact
};

class UnitsTest : public FunctionTest {
protected:
    double Convert(double value, const char* from, const char* to) {
        const Value v = Call("CONVERT", {R(value), T(from), T(to)});
        EXPECT_TRUE(v.isReal());
        return v.asNumber();
    }
    // Each case converted, within `relative` of the expected value (1 and more in absolute terms).
    void CheckConversions(std::span<const ConversionCase> cases, double relative) {
        for (const ConversionCase& c : cases) {
            SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
            EXPECT_NEAR(Convert(c.value, c.from, c.to), c.expected,
                        relative * std::max(1.0, std::fabs(c.expected)));
        }
    }
    std::string Error(const std::vector<Value>& args, const char* name = "CONVERT") {
        try {
            const Value v = Call(name, args);
            return "no error: " + Describe(v);
        } catch (const ERunError& e) {
            return Cp1251ToUtf8(e.what());
        }
    }
};

#if QUILLMOX_TEST_HAVE_UDUNITS

// The factors are the SI's and the international yard and pound's exact definitions; the
// others are the conventional values (standard atmosphere, thermochemical calorie not used).
TEST_F(UnitsTest, ConvertsByExactFactors) {
    const ConversionCase cases[] = {
        {1, "mi", "km", 1.609344},
        {1, "mile", "m", 1609.344},
        {1, "atm", "Pa", 101325},
        {1, "atm", "kPa", 101.325},
        {760, "Torr", "atm", 1},
        {0, "degC", "K", 273.15},
        {0, "°C", "K", 273.15},
        {-40, "degC", "degF", -40},
        {37, "degC", "degF", 98.6},
        {212, "degF", "degC", 100},
        {100, "km/h", "m/s", 100.0 / 3.6},
        {36, "km/h", "m/s", 10},
        {60, "mph", "km/h", 96.56064},
        {2, "kWh", "MJ", 7.2},
        {1, "kW h", "J", 3.6e6},
        {1, "m^2", "cm^2", 1e4},
        {1, "m2", "cm2", 1e4},
        {1, "km2", "ha", 100},
        {1, "ft", "in", 12},
        {1, "in", "mm", 25.4},
        {1, "lb", "kg", 0.45359237},
        {16, "oz", "lb", 1},
        {1, "gal", "l", 3.785411784},
        {128, "floz", "gal", 1},
        {1, "nmi", "m", 1852},
        {1, "kn", "km/h", 1.852},
        {1, "eV", "J", 1.602176634e-19},
        {1, "MeV", "J", 1.602176634e-13},
        {1, "hp", "W", 745.69987158227022},
        {1, "kgf", "N", 9.80665},
        {1, "cal", "J", 4.1868},
        {1, "ly", "m", 9460730472580800},
        {180, "deg", "rad", 3.14159265358979323846},
        {1, "h", "s", 3600},
        {1, "week", "h", 168},
        {60, "rpm", "Hz", 1},
        {180, "deg/s", "rad/s", 3.14159265358979323846},
        {1, "sr", "deg2", 3282.8063500117437},
        {2.5, "t", "kg", 2500},
        {-3, "m", "cm", -300},
        {1e-3, "km", "mm", 1e3},
    };
    CheckConversions(cases, 1e-12);
}

TEST_F(UnitsTest, ReadsRussianSymbols) {
    const ConversionCase cases[] = {
        {100, "км/ч", "м/с", 100.0 / 3.6},
        {1, "кг", "г", 1000},
        {1, "т", "кг", 1000},
        {20, "°С", "K", 293.15}, // a Cyrillic С after the degree sign
        {20, "°C", "К", 293.15},
        {1, "кВт·ч", "МДж", 3.6},
        {1, "кВт*ч", "кДж", 3600},
        {1, "мм рт. ст.", "Па", 133.322387415}, // the conventional millimetre of mercury
        {1, "л.с.", "Вт", 735.49875},
        {1, "мкм", "нм", 1000},
        {1, "см", "мм", 10},
        {1, "сут", "мин", 1440},
        {1, "ккал", "кДж", 4.1868},
        {1, "гПа", "Па", 100},
        {1, "миля", "км", 1.609344},
        {1, "м2", "см2", 1e4},
    };
    CheckConversions(cases, 1e-9);
}

// Every unit the editor offers is one CONVERT knows.
TEST_F(UnitsTest, EveryOfferedUnitIsKnown) {
    for (const UnitCatalogueEntry& unit : UnitCatalogue()) {
        const UnitConversion r = ConvertUnits(1, unit.symbol, unit.symbol);
        EXPECT_EQ(r.fault, UnitFault::None) << unit.symbol;
        EXPECT_NEAR(r.value, 1, 1e-12) << unit.symbol; // through kelvin for degF
    }
}

TEST_F(UnitsTest, FailuresNameTheUnitInTheInterfaceLanguage) {
    struct Case {
        const char* from;
        const char* to;
        const char* english;
        const char* russian;
    };
    const Case cases[] = {
        {"km", "kg", "Units \"km\" and \"kg\" are incompatible", "Единицы \"km\" и \"kg\" несовместимы"},
        {" degC ", "m", "Units \"degC\" and \"m\" are incompatible", "Единицы \"degC\" и \"m\" несовместимы"},
        {"km/h", "furlongz", "Unknown unit \"furlongz\"", "Неизвестная единица измерения \"furlongz\""},
        {"км/чяс", "м/с", "Unknown unit \"чяс\"", "Неизвестная единица измерения \"чяс\""},
        {"km//h", "m/s", "Error in unit text \"km//h\"", "Ошибка в записи единицы измерения \"km//h\""},
        {"", "m", "Error in unit text \"\"", "Ошибка в записи единицы измерения \"\""},
    };
    for (const Case& c : cases) {
        session.LanguageCode = "eng";
        EXPECT_EQ(Error({R(1), T(c.from), T(c.to)}), c.english);
        session.LanguageCode = "rus";
        EXPECT_EQ(Error({R(1), T(c.from), T(c.to)}), c.russian);
    }
}

// Units the database reads otherwise than people write them: mph is not a milli-phot, gal is
// the US gallon rather than the galileo, oz the ounce of mass.
TEST_F(UnitsTest, CommonSymbolsMeanWhatPeopleMean) {
    EXPECT_EQ(ConvertUnits(1, "mph", "m/s").fault, UnitFault::None);
    EXPECT_EQ(ConvertUnits(1, "gal", "m/s2").fault, UnitFault::Incompatible);
    EXPECT_EQ(ConvertUnits(1, "oz", "ml").fault, UnitFault::Incompatible);
}

// The library counts angles as pure numbers; different powers of the radian are refused rather
// than converted by a factor off by 2 pi.
TEST_F(UnitsTest, AnglesAreNotPureNumbers) {
    for (const auto& [from, to] :
         {std::pair{"Hz", "rad/s"}, std::pair{"rpm", "rad/s"}, std::pair{"m", "m/rad"}, std::pair{"rad", "1"},
          std::pair{"lm", "cd"}, std::pair{"W/sr", "W"}})
        EXPECT_EQ(ConvertUnits(1, from, to).fault, UnitFault::Incompatible) << from << " -> " << to;
}

#else

TEST_F(UnitsTest, ConvertSaysItIsUnavailable) {
    session.LanguageCode = "eng";
    EXPECT_EQ(Error({R(1), T("km"), T("m")}), "Unit conversion is not available in this build");
}

#endif

TEST_F(UnitsTest, ConstGivesCodataAndExactSiValues) {
    const std::pair<const char*, double> cases[] = {
        {"c", 299792458},
        {"h", 6.62607015e-34},
        {"hbar", 1.054571817e-34},
        {"e", 1.602176634e-19},
        {"k", 1.380649e-23},
        {"N_A", 6.02214076e23},
        {"R", 8.314462618},
        {"F", 96485.33212},
        {"sigma", 5.670374419e-8},
        {"G", 6.67430e-11},
        {"eps0", 8.8541878128e-12},
        {"mu0", 1.25663706212e-6},
        {"m_e", 9.1093837015e-31},
        {"m_p", 1.67262192369e-27},
        {"g_n", 9.80665},
        {"atm", 101325},
        {"Phi_0", 2.067833848e-15},
        {"R_K", 25812.80745},
        {"b", 2.897771955e-3},
        {"V_m", 22.41396954e-3},
        {"pi", 3.14159265358979323846},
        {"euler_e", 2.71828182845904523536},
        {"phi", 1.61803398874989484820},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        const Value v = Call("CONST", {T(name)});
        ASSERT_TRUE(v.isReal());
        // Published values carry 10 significant digits; the exact ones are the double nearest.
        EXPECT_NEAR(v.asNumber(), expected, 1e-9 * std::fabs(expected));
    }
    EXPECT_DOUBLE_EQ(Call("CONST", {T("c")}).asNumber(), 299792458);
    EXPECT_EQ(Call("CONST", {T("G")}).asNumber(), 6.67430e-11); // G is not g_n
}

TEST_F(UnitsTest, UnknownConstantListsTheNearestNames) {
    session.LanguageCode = "eng";
    EXPECT_EQ(Error({T("hbarr")}, "CONST"), "Unknown constant \"hbarr\"; nearest: hbar, h, a_0");
    EXPECT_EQ(Error({T("n_a")}, "CONST"), "Unknown constant \"n_a\"; nearest: N_A, Z_0, m_e");
    session.LanguageCode = "rus";
    EXPECT_EQ(Error({T("пи")}, "CONST").rfind("Неизвестная константа \"пи\"; ближайшие: ", 0), 0u);
    for (const PhysicalConstant& c : PhysicalConstants())
        EXPECT_EQ(NearestConstantNames(c.name, 1), std::vector<std::string>{c.name});
}

TEST(UnitText, RussianSymbolsBecomeTheLibrarysWordByWord) {
    const std::pair<const char*, const char*> cases[] = {
        {"км/ч", "km/h"},
        {" м/с ", "m/s"},
        {"кВт·ч", "kW·h"},
        {"мкм", "um"},
        {"мм", "mm"},
        {"мс", "ms"},
        {"мин", "min"},
        {"гПа", "hPa"},
        {"°С", "°C"},
        {"мм рт. ст./м", "mmHg/m"},
        {"km/h", "km/h"},
        {"абв", "абв"},
        {"Дж/(кг·К)", "J/(kg·K)"},
        {"мл.с.", "ml.s."},
    };
    for (const auto& [written, library] : cases)
        EXPECT_EQ(ToLibraryNotation(written).text, library) << written;
    const LibraryUnitText t = ToLibraryNotation("км/чяс");
    ASSERT_EQ(t.words.size(), 2u);
    EXPECT_EQ(t.words[1].written, "чяс");
}

} // namespace
} // namespace quillmox::testing
