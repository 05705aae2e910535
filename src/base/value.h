// The tagged value of the interpreter: Empty, whole and real numbers, text, dates and logicals.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmox {

// The representation a value is held in. All whole and real forms are the one kind Numeric.
enum class ValueKind : std::uint8_t { Empty, Int32, Int16, UInt16, UInt8, Int64, Real, Character, Date, Logical };

// Operator classes that decide how two operands combine.
enum class OperandClass : std::uint8_t { Empty, Whole, Wide, Real, Character, Logical, Date };

enum class ArithOp : std::uint8_t { Add, Subtract, Multiply, Divide };
enum class CompareOp : std::uint8_t { Equal, Less, Greater, LessEqual, GreaterEqual, NotEqual };
enum class BitOp : std::uint8_t { And, Or, Xor };

// A value. Numbers, dates and logicals live inline; text is shared and reference-counted, so
// copying a value never copies its text. Not thread-safe: one value belongs to one thread.
class Value {
public:
    Value() noexcept : kind_(ValueKind::Empty), i_(0) {}
    Value(const Value& other) noexcept : kind_(other.kind_), i_(other.i_) {
        if (kind_ == ValueKind::Character) text_->refs++;
    }
    Value(Value&& other) noexcept : kind_(other.kind_), i_(other.i_) { other.kind_ = ValueKind::Empty; }
    // Both assignments are safe for a value assigned to itself without testing for it: the
    // copy takes its reference before giving the old one back, the move empties the source
    // before releasing the target.
    Value& operator=(const Value& other) noexcept {
        if (other.kind_ == ValueKind::Character) other.text_->refs++;
        const ValueKind kind = other.kind_;
        const std::int64_t bits = other.i_;
        release();
        kind_ = kind;
        i_ = bits;
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        const ValueKind kind = other.kind_;
        const std::int64_t bits = other.i_;
        other.kind_ = ValueKind::Empty;
        release();
        kind_ = kind;
        i_ = bits;
        return *this;
    }
    ~Value() { release(); }

    // A value's bits held outside any Value, owning its share of a text: a copy saved while
    // the value's place is used for something else, to be put back into it later. Every saved
    // copy must be put back once (or its text is never freed).
    struct Saved {
        ValueKind kind;
        std::int64_t word;
    };
    Saved saveCopy() const noexcept {
        if (kind_ == ValueKind::Character) text_->refs++;
        return Saved{kind_, i_};
    }
    void restoreFrom(Saved saved) noexcept {
        release();
        kind_ = saved.kind;
        i_ = saved.word;
    }

    static Value Int32(std::int32_t v) noexcept { return Value(ValueKind::Int32, v); }
    static Value Int16(std::int16_t v) noexcept { return Value(ValueKind::Int16, v); }
    static Value UInt16(std::uint16_t v) noexcept { return Value(ValueKind::UInt16, v); }
    static Value UInt8(std::uint8_t v) noexcept { return Value(ValueKind::UInt8, v); }
    static Value Int64(std::int64_t v) noexcept { return Value(ValueKind::Int64, v); }
    static Value Real(double v) noexcept {
        Value r;
        r.kind_ = ValueKind::Real;
        r.d_ = v;
        return r;
    }
    static Value Text(std::string v);
    static Value Text(std::string_view v) { return Text(std::string(v)); }
    static Value Text(const char* v) { return Text(std::string(v)); }
    static Value Date(double dayNumber) noexcept;
    static Value Logical(bool v) noexcept { return Value(ValueKind::Logical, v ? 1 : 0); }

    ValueKind kind() const noexcept { return kind_; }
    OperandClass operandClass() const noexcept;
    bool isEmpty() const noexcept { return kind_ == ValueKind::Empty; }
    bool isNumeric() const noexcept { return kind_ >= ValueKind::Int32 && kind_ <= ValueKind::Real; }
    bool isWhole() const noexcept { return kind_ >= ValueKind::Int32 && kind_ <= ValueKind::Int64; }
    bool isReal() const noexcept { return kind_ == ValueKind::Real; }
    bool isText() const noexcept { return kind_ == ValueKind::Character; }
    bool isDate() const noexcept { return kind_ == ValueKind::Date; }
    bool isLogical() const noexcept { return kind_ == ValueKind::Logical; }

    // Raw contents; valid only for the matching kind.
    std::int64_t wholeRaw() const noexcept { return i_; }
    double realRaw() const noexcept { return d_; }
    double dateRaw() const noexcept { return d_; }
    bool logicalRaw() const noexcept { return i_ != 0; }
    const std::string& text() const noexcept;

    // Conversions; each throws ERunError when the value cannot be converted.
    double asNumber() const {
        return kind_ == ValueKind::Real || kind_ == ValueKind::Date ? d_ : otherAsNumber();
    }
    std::int32_t asWhole() const;   // rounded half to even, range-checked to 32 bits
    std::int64_t asWhole64() const; // the same in 64 bits, for the Wide class
    std::string asText() const;
    bool asLogical() const;
    double asDate() const;

    // Makes this value the real number v in place (the executor's loops keep their numbers
    // without building a temporary value).
    void setReal(double v) noexcept {
        release();
        kind_ = ValueKind::Real;
        d_ = v;
    }

    // The same for a value known to be Real already: only the number changes.
    void replaceReal(double v) noexcept { d_ = v; }

    // Appends to a Character value in place (the text is copied first only when shared).
    void appendText(std::string_view tail);
    // True when this Character value is the only owner of its text.
    bool ownsTextAlone() const noexcept { return kind_ == ValueKind::Character && text_->refs == 1; }

private:
    double otherAsNumber() const; // asNumber of the kinds other than Real and Date
    struct TextRep {
        std::size_t refs;
        std::string s;
    };
    Value(ValueKind k, std::int64_t v) noexcept : kind_(k), i_(v) {}
    void release() noexcept {
        if (kind_ == ValueKind::Character) releaseText();
    }
    // Out of line: numbers never pay for it, and the compiler does not analyse a delete on
    // union bits it cannot prove belong to text.
    void releaseText() noexcept;

    ValueKind kind_;
    union {
        std::int64_t i_;
        double d_;
        TextRep* text_;
    };
};

// The display name of a value's kind: "Цифровой", "Символьный", "Дата", "Логический", "Время" or "".
std::string KindName(const Value& v);

// Binary operators of the language.
Value Arithmetic(ArithOp op, const Value& left, const Value& right);
Value Percent(const Value& left, const Value& right);
Value Power(const Value& left, const Value& right);
double PowerOf(double base, double exponent);
Value Bitwise(BitOp op, const Value& left, const Value& right);
bool Compare(CompareOp op, const Value& left, const Value& right);
// Three-way comparison under the comparison rules: negative, zero or positive.
int CompareValues(const Value& left, const Value& right);

// General decimal text of a real number: at most 15 significant digits, exponent form
// ("1E20", "1.5E-7") for very large or small magnitudes.
std::string GeneralNumberText(double v);
// Parses a number: blanks around, optional sign, digits with an optional "." fraction and an
// optional exponent. Returns false when the text is not such a number.
bool ParseNumber(std::string_view text, double& out);

} // namespace quillmox
