// Calling table functions by name in tests, and tables of expected results or errors.
#pragma once

#include "support/fake_services.h"

#include "base/codepage.h"
#include "functions/function_table.h"
#include "base/datetime.h"
#include "base/errors.h"
#include "interpreter/session.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace quillmox::testing {

inline Value I(std::int32_t v) {
    return Value::Int32(v);
}
inline Value R(double v) {
    return Value::Real(v);
}
inline Value L(bool v) {
    return Value::Logical(v);
}
// A text given in UTF-8, held as cp1251 like every text of the core.
inline Value T(const char* utf8) {
    return Value::Text(Utf8ToCp1251(utf8));
}
inline Value D(int year, int month, int day, double time = 0) {
    double dayNumber = 0;
    EXPECT_TRUE(TryEncodeDate(year, month, day, dayNumber));
    return Value::Date(dayNumber + time);
}

// One call and what it must give: a value of exactly that kind, or a run-time error message.
struct FunctionCase {
    const char* name;
    std::vector<Value> args;
    Value expected;
    const char* error = nullptr;
};

inline std::string Describe(const Value& v) {
    static const char* kKinds[] = {"Empty", "Int32", "Int16",     "UInt16", "UInt8",
                                   "Int64", "Real",  "Character", "Date",   "Logical"};
    std::string text;
    try {
        text = v.isReal() ? std::to_string(v.realRaw()) + " / " + v.asText() : Cp1251ToUtf8(v.asText());
    } catch (const std::exception&) {
        text = "?";
    }
    return std::string(kKinds[static_cast<int>(v.kind())]) + " \"" + text + "\"";
}

// Same kind and the same content; reals may differ in the last two bits.
inline ::testing::AssertionResult SameValue(const Value& actual, const Value& expected) {
    bool same = actual.kind() == expected.kind();
    if (same) {
        switch (expected.kind()) {
        case ValueKind::Real:
        case ValueKind::Date: {
            double a = actual.realRaw(), e = expected.realRaw();
            same = (std::isnan(a) && std::isnan(e)) || a == e ||
                   (std::isfinite(e) && std::fabs(a - e) <= 4e-16 * std::fabs(e));
            break;
        }
        case ValueKind::Character:
            same = actual.text() == expected.text();
            break;
        case ValueKind::Logical:
            same = actual.logicalRaw() == expected.logicalRaw();
            break;
        case ValueKind::Empty:
            break;
        default:
            same = actual.wholeRaw() == expected.wholeRaw();
            break;
        }
    }
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << Describe(actual) << ", expected " << Describe(expected);
}

class FunctionTest : public ::testing::Test {
protected:
    FakeSystemServices services;
    TSession session{services};

    // Calls the row the name denotes with the arguments, as the executor would: unused argument
    // slots hold the whole number 0.
    Value Call(const char* name, const std::vector<Value>& args) {
        int row = FindFunction(name);
        EXPECT_GE(row, 0) << name;
        const TFunction& f = FunctionRow(row);
        EXPECT_GE(static_cast<int>(args.size()), f.MinArgs) << name;
        EXPECT_LE(static_cast<int>(args.size()), f.MaxArgs) << name;
        std::array<Value, 30> slots;
        slots.fill(Value::Int32(0));
        for (std::size_t i = 0; i < args.size(); ++i)
            slots[i] = args[i];
        CallContext ctx{session, static_cast<int>(args.size())};
        return CallFunction(row, ctx, slots.data());
    }

    void Check(const FunctionCase& c) {
        std::string trace = std::string(c.name) + "(";
        for (std::size_t i = 0; i < c.args.size(); ++i)
            trace += (i ? ", " : "") + Describe(c.args[i]);
        SCOPED_TRACE(trace + ")");
        if (c.error != nullptr) {
            try {
                Value v = Call(c.name, c.args);
                ADD_FAILURE() << "expected the error \"" << c.error << "\", got " << Describe(v);
            } catch (const ERunError& e) {
                EXPECT_EQ(std::string(e.what()), c.error);
            }
            return;
        }
        try {
            EXPECT_TRUE(SameValue(Call(c.name, c.args), c.expected));
        } catch (const ERunError& e) {
            ADD_FAILURE() << "unexpected error " << e.className() << ": " << e.what();
        }
    }

    void CheckAll(const std::vector<FunctionCase>& cases) {
        for (const FunctionCase& c : cases)
            Check(c);
    }
};

} // namespace quillmox::testing
