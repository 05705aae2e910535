// The physical and mathematical constants CONST gives: CODATA 2018 values and the exact values
// of the SI, each with its unit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmox {

struct PhysicalConstant {
    const char* name; // ASCII, case matters (G is not g)
    double value;
    const char* unit; // in CONVERT's notation; "" for a pure number
    bool exact;       // fixed by the definitions of the SI, not measured
    const char* descriptionEn;
    const char* descriptionRu; // UTF-8
};

const std::vector<PhysicalConstant>& PhysicalConstants();
// The constant of that exact name, or nullptr.
const PhysicalConstant* FindConstant(std::string_view name);
// The names nearest to a misspelt one, nearest first (at most count).
std::vector<std::string> NearestConstantNames(std::string_view name, std::size_t count);
// "Speed of light in vacuum, m/s (exact)": a constant's description with its unit.
std::string ConstantDescription(const PhysicalConstant& constant, bool russian);

} // namespace quillmox
