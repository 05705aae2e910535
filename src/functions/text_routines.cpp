// Trimming, field splitting and digit reading shared across the program.
#include "functions/text_routines.h"

#include "base/errors.h"

#include <limits>

namespace quillmox {
// Trims s before counting, so blanks or control characters at the ends never make a field; then
// steps past n-1 separators and takes text up to the next one or the end, trimmed again. Example:
// FieldOf(" a, b ,c", 2, ",") gives "b"; asking for field 4 there gives "".
std::string FieldOf(std::string_view s, int n, std::string_view sep) {
    s = TrimControl(s);
    if (s.empty() || n < 1) return std::string();
    if (sep.size() != 1) return n == 1 ? std::string(s) : std::string();
    int field = 1;
    std::size_t start = 0;
    while (field < n) {
        std::size_t next = s.find(sep[0], start);
        if (next == std::string_view::npos) return std::string();
        start = next + 1;
        ++field;
    }
    std::size_t end = s.find(sep[0], start);
    std::string_view f =
        s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    return std::string(TrimControl(f));
}

// Every character but minus signs and digits is dropped first, so "x-12y3" reads as -123 and "1-2"
// fails, since a minus is allowed only in front.
std::int32_t DigitsToNumber(std::string_view s) {
    std::string kept;
    for (char c : TrimControl(s))
        if (c == '-' || (c >= '0' && c <= '9')) kept.push_back(c);
    if (kept.empty() || kept == "-") return 0;
    std::size_t i = kept[0] == '-' ? 1 : 0;
    if (i == kept.size()) ThrowInvalidInteger(kept);
    std::int64_t v = 0;
    for (std::size_t k = i; k < kept.size(); ++k) {
        if (kept[k] == '-') ThrowInvalidInteger(kept);
        v = v * 10 + (kept[k] - '0');
        // The bound is one above the int32 maximum so that "-2147483648" can be read; the same
        // magnitude without a minus is rejected after the sign is applied.
        if (v > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) ThrowInvalidInteger(kept);
    }
    if (i == 1) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max()) ThrowInvalidInteger(kept);
    return static_cast<std::int32_t>(v);
}

// Only the space character is removed; tabs and other control characters stay.
std::string RemoveBlanks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ') out.push_back(c);
    return out;
}

} // namespace quillmox
