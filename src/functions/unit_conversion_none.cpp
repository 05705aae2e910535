// Unit conversion in a build without the units library: every conversion says so.
#include "functions/unit_conversion.h"

namespace quillmox {

UnitConversion ConvertUnits(double, std::string_view, std::string_view) {
    return {UnitFault::Unavailable, 0.0, {}, {}};
}

bool UnitDatabaseLoaded() {
    return false;
}

} // namespace quillmox
