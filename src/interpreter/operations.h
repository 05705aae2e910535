// Compiled operations and their operands.
#pragma once

#include "base/value.h"
#include "interpreter/lexeme.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillmox {

struct TOperand {
    LexemeKind Kind = LexemeKind::EndOfStatement; // EndOfStatement marks an empty slot
    union {
        std::int32_t VariableIndex = 0; // for Variable
        std::int32_t ResultNumber;      // for ResultRef: the 1-based operation number
    };
    Value Constant; // for the literal kinds
    bool isEmpty() const { return Kind == LexemeKind::EndOfStatement; }
};
static_assert(sizeof(TOperand) <= 24, "operands stay small: a long program holds many");

// The arguments of a call: an exactly sized array, so operations without arguments stay small.
class TOperandList {
public:
    TOperandList() = default;
    TOperandList(const TOperandList& other) { *this = other; }
    TOperandList(TOperandList&&) noexcept = default;
    TOperandList& operator=(const TOperandList& other) {
        if (this != &other) {
            resize(other.size_);
            for (std::uint32_t i = 0; i < size_; ++i)
                items_[i] = other.items_[i];
        }
        return *this;
    }
    TOperandList& operator=(TOperandList&&) noexcept = default;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    TOperand& operator[](std::size_t i) { return items_[i]; }
    const TOperand& operator[](std::size_t i) const { return items_[i]; }
    const TOperand* begin() const { return items_.get(); }
    const TOperand* end() const { return items_.get() + size_; }
    // Sets the number of arguments; existing ones are kept.
    void resize(std::size_t n) {
        std::unique_ptr<TOperand[]> grown(n ? new TOperand[n] : nullptr);
        for (std::size_t i = 0; i < n && i < size_; ++i)
            grown[i] = std::move(items_[i]);
        items_ = std::move(grown);
        size_ = static_cast<std::uint32_t>(n);
    }
    void push_back(TOperand o) {
        resize(size_ + 1);
        items_[size_ - 1] = std::move(o);
    }

private:
    std::unique_ptr<TOperand[]> items_;
    std::uint32_t size_ = 0;
};

// A text that most operations do not have: empty costs one pointer.
class TOptionalText {
public:
    TOptionalText() = default;
    TOptionalText(const TOptionalText& other) { *this = other; }
    TOptionalText(TOptionalText&&) noexcept = default;
    TOptionalText& operator=(const TOptionalText& other) {
        if (this != &other) text_ = other.text_ ? std::make_unique<std::string>(*other.text_) : nullptr;
        return *this;
    }
    TOptionalText& operator=(TOptionalText&&) noexcept = default;
    TOptionalText& operator=(std::string text) {
        text_ = text.empty() ? nullptr : std::make_unique<std::string>(std::move(text));
        return *this;
    }
    const std::string& str() const {
        static const std::string kEmpty;
        return text_ ? *text_ : kEmpty;
    }
    operator const std::string&() const { return str(); }

private:
    std::unique_ptr<std::string> text_;
};

struct TOperInfo {
    LexemeKind Kind = LexemeKind::Copy;
    std::uint16_t ArgCount = 0;
    std::int32_t Target = -1; // jump target: 0-based operation index
    std::int32_t Counter = 0; // FOR iterations (the executor keeps its own per run)
    std::int32_t Index = 0;   // meaning depends on Kind: read it through the accessors below
    std::int32_t Line = 0;    // source line the operation came from
    TOperand Left;
    TOperand Right;
    TOperandList Args;  // call arguments in the order written
    TOptionalText Name; // ProcedureHeader / Parameter

    // The meanings of Index, one per kind family.
    // FunctionCall: the function table row, or kOutputCall for "?".
    int FunctionRow() const { return Index; }
    // ProcedureCall, ProcedureHeader: the procedure's number in the registry.
    int ProcedureNumber() const { return Index; }
    // For, Parameter: the variable's index in the store.
    int VariableIndex() const { return Index; }
    // Set: the row of the SET option table.
    int SetOptionRow() const { return Index; }
    // Assign: true for "name = value", false for a bare expression whose value is only shown.
    bool StoresValue() const { return Index == kAssignStores; }
    // DoCase, EndCase: the nesting depth of the DO CASE.
    int CaseDepth() const { return Index; }
    // LabelFor: the 1-based number of the loop's For operation (0 while unresolved).
    int ForOperationNumber() const { return Index; }
    void SetForOperationNumber(int number) { Index = number; }

    static constexpr std::int32_t kAssignStores = 1;
};
static_assert(sizeof(TOperInfo) <= 96, "operations stay small: a long program holds many");

inline constexpr int kMaxCallArguments = 30; // the executor's argument slots

// One row of the SET option table.
struct TSet {
    const char* OptionName;
    const char* ValueKind;
    const char* AllowedValues;
};
inline constexpr int kSetOptionCount = 11;
inline constexpr int kSetDecimalsRow = 2;
const std::array<TSet, kSetOptionCount>& SetOptionTable();

} // namespace quillmox
