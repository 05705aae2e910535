// String functions: extraction, search, padding, trimming, case, character tests, replacement
// and the code-page conversions. Positions count from 1; characters are cp1251 bytes.
#include "functions/computations.h"

#include "base/codepage.h"
#include "base/system_services.h"
#include "functions/text_routines.h"
#include "base/errors.h"
#include "base/session_state.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <string_view>

namespace quillmox {
namespace {

unsigned char FirstByte(const std::string& s) {
    return s.empty() ? 0 : static_cast<unsigned char>(s[0]);
}

bool IsDigitCode(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool IsUpperCode(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 192 && c <= 223);
}
bool IsLowerCode(unsigned char c) {
    return (c >= 'a' && c <= 'z') || c >= 224;
}

bool MatchesAt(std::string_view s, std::size_t pos, std::string_view t) {
    return s.size() - pos >= t.size() && std::memcmp(s.data() + pos, t.data(), t.size()) == 0;
}

// The position (from 1) of the k-th occurrence of t in s, overlapping occurrences counted; with
// fewer than k occurrences, the last one met; 0 when there is none. k = 0 counts as 1.
std::int32_t FindOccurrence(std::string_view t, std::string_view s, std::int32_t k, bool fromRight) {
    if (k == 0) k = 1;
    if (t.size() > s.size()) return 0;
    std::int32_t found = 0;
    std::int64_t count = 0;
    const std::int32_t length = static_cast<std::int32_t>(s.size());
    for (std::int32_t i = 0; i < length; ++i) {
        std::int32_t p = fromRight ? length - i : i + 1;
        if (MatchesAt(s, static_cast<std::size_t>(p - 1), t)) {
            found = p;
            if (++count == k) break;
        }
    }
    return found;
}

Value Search(const Value* args, bool fromRight, bool ignoreCase) {
    std::string t = args[0].asText();
    std::string s = args[1].asText();
    std::int32_t k = args[2].asWhole();
    if (ignoreCase) {
        t = UpperCp1251(t);
        s = UpperCp1251(s);
    }
    return Value::Int32(FindOccurrence(t, s, k, fromRight));
}

// unit repeated times times. A long text is built by copying what is already there, a block at a
// time, looking at the stop flag between blocks so that a stop or a time limit ends it at once.
std::string Repeat(std::string_view unit, std::int64_t times, const std::atomic<bool>* stop = nullptr) {
    constexpr std::size_t kBlock = std::size_t{4} << 20;
    std::string out;
    if (times <= 0 || unit.empty()) return out;
    CheckTextLength(static_cast<std::uint64_t>(times) * unit.size());
    const std::size_t total = static_cast<std::size_t>(times) * unit.size();
    out.reserve(total);
    out.append(unit);
    while (out.size() < total) {
        if (stop && stop->load(std::memory_order_relaxed)) ThrowStopped();
        // Whole units only: the text so far is a run of units, so any prefix of whole units is too.
        const std::size_t units = std::min({out.size(), kBlock, total - out.size()}) / unit.size();
        out.append(out, 0, std::max<std::size_t>(units, 1) * unit.size());
    }
    return out;
}

enum class PadSide { Left, Right, Centre };

Value Pad(const CallContext& ctx, const Value* args, PadSide side) {
    std::string s = args[0].asText();
    std::int32_t n = args[1].asWhole();
    // Without a fill the unit is a blank; a fill given as the number 0 pads with the digit 0.
    std::string fill = ctx.argCount >= 3 ? args[2].asText() : std::string(" ");
    if (TrimControl(fill).empty()) fill = " ";
    if (n == 0) return Value::Text(std::move(s));
    if (n < 0) return Value::Text(std::string());
    std::size_t width = static_cast<std::size_t>(n);
    if (s.size() >= width) return Value::Text(s.substr(0, width));
    std::int64_t k = static_cast<std::int64_t>(width - s.size());
    std::int64_t before = side == PadSide::Left ? k : (side == PadSide::Centre ? k / 2 : 0);
    std::int64_t after = k - before;
    CheckTextLength(s.size() + static_cast<std::uint64_t>(k) * fill.size());
    return Value::Text(Repeat(fill, before, &ctx.session.StopRequested) + s +
                       Repeat(fill, after, &ctx.session.StopRequested));
}

} // namespace

Value ComputeLen(CallContext&, const Value* args) {
    return WholeResult(static_cast<std::int64_t>(args[0].asText().size()));
}

Value ComputeLeft(CallContext&, const Value* args) {
    std::string s = args[0].asText();
    std::int32_t n = args[1].asWhole();
    if (n <= 0) return Value::Text(std::string());
    return Value::Text(s.substr(0, static_cast<std::size_t>(n)));
}

Value ComputeRight(CallContext&, const Value* args) {
    std::string s = args[0].asText();
    std::int32_t n = args[1].asWhole();
    if (n <= 0) return Value::Text(std::string());
    std::size_t count = static_cast<std::size_t>(n);
    if (count >= s.size()) return Value::Text(std::move(s));
    return Value::Text(s.substr(s.size() - count));
}

Value ComputeSubstr(CallContext& ctx, const Value* args) {
    std::string s = args[0].asText();
    std::int32_t p = args[1].asWhole();
    // Only a left-out length means "to the end"; a length of 0 written in the call takes nothing.
    const bool toEnd = ctx.argCount < 3;
    std::int32_t n = toEnd ? 0 : args[2].asWhole();
    if (p <= 0 || static_cast<std::size_t>(p) > s.size() || n < 0) return Value::Text(std::string());
    std::size_t start = static_cast<std::size_t>(p - 1);
    return Value::Text(toEnd ? s.substr(start) : s.substr(start, static_cast<std::size_t>(n)));
}

Value ComputeAsc(CallContext&, const Value* args) {
    return Value::Int32(FirstByte(args[0].asText()));
}

Value ComputeChr(CallContext&, const Value* args) {
    return Value::Text(std::string(1, static_cast<char>(static_cast<std::uint8_t>(args[0].asWhole()))));
}

Value ComputeReplicate(CallContext& ctx, const Value* args) {
    std::string s = args[0].asText();
    return Value::Text(Repeat(s, args[1].asWhole(), &ctx.session.StopRequested));
}

Value ComputeSpace(CallContext& ctx, const Value* args) {
    return Value::Text(Repeat(" ", args[0].asWhole(), &ctx.session.StopRequested));
}

Value ComputeAt(CallContext&, const Value* args) {
    return Search(args, false, false);
}
Value ComputeAtc(CallContext&, const Value* args) {
    return Search(args, false, true);
}
Value ComputeRat(CallContext&, const Value* args) {
    return Search(args, true, false);
}

Value ComputeOccurs(CallContext&, const Value* args) {
    std::string t = args[0].asText();
    std::string s = args[1].asText();
    if (t.empty() || s.empty()) return Value::Int32(0);
    std::int32_t count = 0;
    std::size_t p = 0;
    while (p < s.size()) {
        if (MatchesAt(s, p, t)) {
            ++count;
            p += t.size();
        } else {
            ++p;
        }
    }
    return Value::Int32(count);
}

Value ComputePadL(CallContext& ctx, const Value* args) {
    return Pad(ctx, args, PadSide::Left);
}
Value ComputePadR(CallContext& ctx, const Value* args) {
    return Pad(ctx, args, PadSide::Right);
}
Value ComputePadC(CallContext& ctx, const Value* args) {
    return Pad(ctx, args, PadSide::Centre);
}

Value ComputeAllTrim(CallContext&, const Value* args) {
    return Value::Text(std::string(TrimControl(args[0].asText())));
}
Value ComputeLTrim(CallContext&, const Value* args) {
    return Value::Text(std::string(TrimControlLeft(args[0].asText())));
}
Value ComputeRTrim(CallContext&, const Value* args) {
    return Value::Text(std::string(TrimControlRight(args[0].asText())));
}

Value ComputeUpper(CallContext&, const Value* args) {
    return Value::Text(UpperCp1251(args[0].asText()));
}
Value ComputeLower(CallContext&, const Value* args) {
    return Value::Text(LowerCp1251(args[0].asText()));
}

Value ComputeProper(CallContext&, const Value* args) {
    std::string s = args[0].asText();
    bool wordStart = true;
    for (char& ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            wordStart = true;
        } else if (wordStart) {
            ch = static_cast<char>(UpperCp1251(c));
            wordStart = false;
        } else {
            ch = static_cast<char>(LowerCp1251(c));
        }
    }
    return Value::Text(std::move(s));
}

Value ComputeIsUpper(CallContext&, const Value* args) {
    std::string s = args[0].asText();
    return Value::Logical(!s.empty() && IsUpperCode(FirstByte(s)));
}

Value ComputeIsLower(CallContext&, const Value* args) {
    std::string s = args[0].asText();
    return Value::Logical(!s.empty() && IsLowerCode(FirstByte(s)));
}

Value ComputeIsDigit(CallContext&, const Value* args) {
    std::string s = args[0].asText();
    return Value::Logical(!s.empty() && IsDigitCode(FirstByte(s)));
}

Value ComputeIsAlpha(CallContext&, const Value* args) {
    std::string s = args[0].asText();
    unsigned char c = FirstByte(s);
    return Value::Logical(!s.empty() && (IsUpperCode(c) || IsLowerCode(c)));
}

Value ComputeStuff(CallContext&, const Value* args) {
    std::string s = args[0].asText();
    std::int64_t p = args[1].asWhole();
    std::int64_t n = args[2].asWhole();
    std::string r = args[3].asText();
    if (p <= 0) p = 1;
    const std::int64_t length = static_cast<std::int64_t>(s.size());
    std::string out = s.substr(0, static_cast<std::size_t>(std::min(p - 1, length)));
    out += r;
    // The rest of s from position p + n, a position before the first counting as the first.
    std::int64_t tail = std::max<std::int64_t>(p + n, 1);
    if (tail <= length) out.append(s, static_cast<std::size_t>(tail - 1), std::string::npos);
    return Value::Text(std::move(out));
}

Value ComputeChrTran(CallContext&, const Value* args) {
    std::string s = args[0].asText();
    std::string from = args[1].asText();
    std::string to = args[2].asText();
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        std::size_t i = from.find(c);
        if (i == std::string::npos)
            out.push_back(c);
        else if (i < to.size())
            out.push_back(to[i]);
        // A character of `from` with no counterpart in `to` is dropped.
    }
    return Value::Text(std::move(out));
}

Value ComputeStrTran(CallContext& ctx, const Value* args) {
    std::string s = args[0].asText();
    std::string t = args[1].asText();
    // Without a replacement the occurrences are deleted.
    std::string r = ctx.argCount >= 3 ? args[2].asText() : std::string();
    std::int32_t limit = args[4].asWhole();
    if (limit <= 0) limit = 100;
    if (t.empty()) {
        // An empty t matches at position 1 of any non-empty text, every round.
        if (s.empty() || r.empty()) return Value::Text(std::move(s));
        CheckTextLength(s.size() + static_cast<std::uint64_t>(limit) * r.size());
        return Value::Text(Repeat(r, limit, &ctx.session.StopRequested) + s);
    }
    // Each round replaces the first occurrence in the text as the round before left it. Windows
    // that end before the last replacement were already found clean, so the search resumes just
    // before it; that finds exactly what a search from the start would find.
    std::size_t from = 0;
    for (std::int32_t round = 0; round < limit; ++round) {
        if ((round & 1023) == 1023) CheckStopRequested(ctx);
        std::size_t pos = s.find(t, from);
        if (pos == std::string::npos) break;
        CheckTextLength(static_cast<std::uint64_t>(s.size()) - t.size() + r.size());
        s.replace(pos, t.size(), r);
        from = pos >= t.size() - 1 ? pos - (t.size() - 1) : 0;
    }
    return Value::Text(std::move(s));
}

Value ComputeAnsiToOem(CallContext& ctx, const Value* args) {
    return Value::Text(ctx.session.services.ansiToOem(args[0].asText()));
}
Value ComputeOemToAnsi(CallContext& ctx, const Value* args) {
    return Value::Text(ctx.session.services.oemToAnsi(args[0].asText()));
}

} // namespace quillmox
