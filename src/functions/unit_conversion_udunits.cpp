// Unit conversion on UCAR's udunits2. The database (7 ms of CPU time to read) is read at the first
// conversion; a few of its units are then redefined by their exact values, and a few common
// symbols it lacks or reads otherwise (mph is not milli-phot here, gal is the US gallon, oz the
// ounce of mass) are added. udunits2 is not thread-safe: one lock serves every call.
#include "functions/unit_conversion.h"

#include "functions/unit_text.h"

#include <udunits2.h>

#include <atomic>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace quillmox {
namespace {

struct Redefinition {
    std::initializer_list<const char*> names; // symbols and names, all mapped to the unit
    const char* definition;
};

// Exact values where the database keeps rounded ones, and the symbols it lacks.
const Redefinition kRedefinitions[] = {
    {{"eV", "electronvolt", "electron_volt"}, "1.602176634e-19 J"},
    {{"hp", "horsepower", "shaft_horsepower"}, "745.69987158227022 W"}, // 550 ft lbf/s
    {{"metric_horsepower"}, "735.49875 W"},
    {{"Torr", "torr"}, "(101325/760) Pa"}, // not the millimetre of mercury
    {{"ly", "light_year"}, "9460730472580800 m"},
    {{"pc", "parsec"}, "3.0856775814913673e16 m"}, // 648000/pi au
    {{"gal", "gallon", "US_liquid_gallon", "liquid_gallon"}, "3.785411784e-3 m^3"},
    {{"floz", "fluid_ounce", "US_fluid_ounce", "US_liquid_ounce", "liquid_ounce"}, "2.95735295625e-5 m^3"},
    {{"oz", "ounce", "avoirdupois_ounce"}, "0.028349523125 kg"},
    {{"mph"}, "mi/h"},
    {{"kph", "kmh"}, "km/h"},
    {{"nmi"}, "1852 m"},
    {{"deg"}, "arc_degree"},
    {{"kn"}, "knot"},
    {{"Wh"}, "W.h"},
    {{"Ah"}, "A.h"},
    {{"kgf"}, "9.80665 N"},
    {{"week"}, "7 d"},
    {{"rpm"}, "1/min"}, // a rotational frequency: 60 rpm is 1 Hz
};

// The power of the radian in a unit (2 for the steradian). The library takes angles for pure
// numbers, so it would turn 1 Hz into 1 rad/s; a conversion between different powers of the
// radian is refused instead. 0 when the unit cannot be written out.
int RadianPower(const ut_unit* unit) {
    char text[256];
    const int length = ut_format(unit, text, sizeof text, UT_ASCII | UT_DEFINITION);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) return 0;
    int power = 0;
    std::string_view rest(text, static_cast<std::size_t>(length));
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of(". ");
        const std::string_view factor = rest.substr(0, end);
        if (factor.starts_with("rad")) {
            const std::string_view exponent = factor.substr(3);
            power += exponent.empty() ? 1 : std::atoi(std::string(exponent).c_str());
        }
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return power;
}

struct CachedConverter {
    std::string from;
    std::string to;
    cv_converter* converter;
};

class UnitLibrary {
public:
    ~UnitLibrary() {
        for (CachedConverter& c : cache_)
            cv_free(c.converter);
        ut_free_system(system_);
    }

    UnitConversion Convert(double value, std::string_view from, std::string_view to) {
        std::lock_guard lock(mutex_);
        if (!Load()) return {UnitFault::NoDatabase, 0.0, {}, {}};
        for (const CachedConverter& c : cache_)
            if (c.from == from && c.to == to)
                return {UnitFault::None, cv_convert_double(c.converter, value), {}, {}};
        UnitConversion failure;
        ut_unit* fromUnit = Parse(from, failure);
        if (fromUnit == nullptr) return failure;
        ut_unit* toUnit = Parse(to, failure);
        if (toUnit == nullptr) {
            ut_free(fromUnit);
            return failure;
        }
        cv_converter* converter =
            RadianPower(fromUnit) == RadianPower(toUnit) ? ut_get_converter(fromUnit, toUnit) : nullptr;
        ut_free(fromUnit);
        ut_free(toUnit);
        if (converter == nullptr)
            return {UnitFault::Incompatible, 0.0, std::string(Trim(from)), std::string(Trim(to))};
        if (cache_.size() >= kCacheSize) {
            cv_free(cache_.front().converter);
            cache_.erase(cache_.begin());
        }
        cache_.push_back({std::string(from), std::string(to), converter});
        return {UnitFault::None, cv_convert_double(converter, value), {}, {}};
    }

    bool Loaded() const { return loaded_.load(); }

private:
    static constexpr std::size_t kCacheSize = 32; // a graph converts between the same two units

    static std::string_view Trim(std::string_view s) {
        const std::size_t first = s.find_first_not_of(" \t");
        if (first == std::string_view::npos) return {};
        return s.substr(first, s.find_last_not_of(" \t") - first + 1);
    }

    bool Load() {
        if (tried_) return system_ != nullptr;
        tried_ = true;
        ut_set_error_message_handler(ut_ignore);
        system_ = ut_read_xml(nullptr);
        if (system_ == nullptr) return false;
        for (const Redefinition& r : kRedefinitions) {
            ut_unit* unit = ut_parse(system_, r.definition, UT_ASCII);
            if (unit == nullptr) continue;
            for (const char* name : r.names) {
                ut_unmap_symbol_to_unit(system_, name, UT_ASCII);
                ut_unmap_name_to_unit(system_, name, UT_ASCII);
                ut_map_symbol_to_unit(name, UT_ASCII, unit);
            }
            ut_free(unit);
        }
        loaded_.store(true);
        return true;
    }

    // The unit a text denotes, or nullptr with the fault: the first word the library does not
    // know, else the whole text.
    ut_unit* Parse(std::string_view written, UnitConversion& failure) {
        const LibraryUnitText text = ToLibraryNotation(written);
        ut_unit* unit = text.text.empty() ? nullptr : ut_parse(system_, text.text.c_str(), UT_UTF8);
        if (unit != nullptr) return unit;
        for (const UnitWord& word : text.words) {
            ut_unit* alone = ut_parse(system_, word.library.c_str(), UT_UTF8);
            if (alone == nullptr) {
                failure = {UnitFault::UnknownUnit, 0.0, word.written, {}};
                return nullptr;
            }
            ut_free(alone);
        }
        failure = {UnitFault::BadText, 0.0, std::string(Trim(written)), {}};
        return nullptr;
    }

    std::mutex mutex_;
    ut_system* system_ = nullptr;
    bool tried_ = false;
    std::atomic<bool> loaded_{false};
    std::vector<CachedConverter> cache_;
};

UnitLibrary& Library() {
    static UnitLibrary library;
    return library;
}

} // namespace

UnitConversion ConvertUnits(double value, std::string_view from, std::string_view to) {
    return Library().Convert(value, from, to);
}

bool UnitDatabaseLoaded() {
    return Library().Loaded();
}

} // namespace quillmox
