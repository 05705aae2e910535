// Helpers shared by the computations of the function table: text limits, stopping, whole results.
#include "functions/computations.h"

#include "base/errors.h"
#include "base/session_state.h"

#include <limits>

namespace quillmox {

void CheckStopRequested(const CallContext& ctx) {
    if (ctx.session.StopRequested.load(std::memory_order_relaxed)) ThrowStopped();
}

Value WholeResult(std::int64_t v) {
    if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
        return Value::Int32(static_cast<std::int32_t>(v));
    return Value::Real(static_cast<double>(v));
}

} // namespace quillmox
