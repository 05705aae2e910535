// CONVERT and CONST: a number from one unit of measurement into another, and the physical and
// mathematical constants. Their failures name the unit or constant in the interface language.
#include "functions/computations.h"

#include "base/codepage.h"
#include "base/errors.h"
#include "base/session_state.h"
#include "functions/constants.h"
#include "functions/unit_conversion.h"

namespace quillmox {
namespace {

// A message in both interface languages; %1 and %2 mark where a unit, constant name or list goes.
struct Text {
    const char* en;
    const char* ru;
};

constexpr Text kUnknownUnit{"Unknown unit \"%1\"", "Неизвестная единица измерения \"%1\""};
constexpr Text kBadText{"Error in unit text \"%1\"", "Ошибка в записи единицы измерения \"%1\""};
constexpr Text kIncompatible{"Units \"%1\" and \"%2\" are incompatible",
                             "Единицы \"%1\" и \"%2\" несовместимы"};
constexpr Text kNoDatabase{"The units database could not be read (udunits2.xml)",
                           "Не удалось прочитать базу единиц измерения (udunits2.xml)"};
constexpr Text kUnavailable{"Unit conversion is not available in this build",
                            "Перевод единиц измерения недоступен в этой сборке"};
constexpr Text kUnknownConstant{"Unknown constant \"%1\"; nearest: %2",
                                "Неизвестная константа \"%1\"; ближайшие: %2"};

// The text in the session's language, cp1251, with %1 and %2 replaced by UTF-8 arguments.
std::string Compose(const CallContext& ctx, const Text& text, const std::string& first = {},
                    const std::string& second = {}) {
    // Any language code other than "rus" gets the English text. Only the first %1 and first %2 are
    // replaced, %1 before %2, and a missing mark leaves its argument unused. Example: kUnknownUnit
    // with "foo" gives Unknown unit "foo".
    std::string out = ctx.session.LanguageCode == "rus" ? text.ru : text.en;
    for (const auto& [mark, argument] : {std::pair{"%1", &first}, std::pair{"%2", &second}}) {
        const std::size_t at = out.find(mark);
        if (at != std::string::npos) out.replace(at, 2, *argument);
    }
    // The arguments are UTF-8, and the whole message is converted to cp1251 once at the end. That
    // is why the callers turn cp1251 text into UTF-8 before passing it.
    return Utf8ToCp1251(out);
}

} // namespace

Value ComputeConvert(CallContext& ctx, const Value* args) {
    const double value = args[0].asNumber();
    // The unit texts arrive in cp1251, and ConvertUnits takes UTF-8, so Russian symbols survive
    // the call.
    const std::string from = Cp1251ToUtf8(args[1].asText());
    const std::string to = Cp1251ToUtf8(args[2].asText());
    const UnitConversion result = ConvertUnits(value, from, to);
    // No fault case has a break: each relies on RaiseRunError leaving the function, so that only
    // UnitFault::None reaches the return.
    switch (result.fault) {
    case UnitFault::None:
        break;
    case UnitFault::UnknownUnit:
        RaiseRunError("EUnitError", Compose(ctx, kUnknownUnit, result.unit));
    case UnitFault::BadText:
        RaiseRunError("EUnitError", Compose(ctx, kBadText, result.unit));
    case UnitFault::Incompatible:
        RaiseRunError("EUnitError", Compose(ctx, kIncompatible, result.unit, result.otherUnit));
    case UnitFault::NoDatabase:
        RaiseRunError("EUnitError", Compose(ctx, kNoDatabase));
    case UnitFault::Unavailable:
        RaiseRunError("ENotAvailable", Compose(ctx, kUnavailable));
    }
    return Value::Real(CheckFloat(result.value, value, 0.0));
}

Value ComputeConst(CallContext& ctx, const Value* args) {
    const std::string name = args[0].asText();
    // The cp1251 name is looked up as it is; it is converted to UTF-8 only for the message.
    if (const PhysicalConstant* constant = FindConstant(name)) return Value::Real(constant->value);
    std::string nearest;
    // Up to three suggestions are joined with ", ", e.g. "a, b, c"; with none, %2 becomes empty.
    for (const std::string& candidate : NearestConstantNames(name, 3))
        nearest += (nearest.empty() ? "" : ", ") + candidate;
    RaiseRunError("EConstError", Compose(ctx, kUnknownConstant, Cp1251ToUtf8(name), nearest));
}

} // namespace quillmox
