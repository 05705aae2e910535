// Expressions of X compiled once and evaluated for many X in a private session: the editor's
// variables are visible, nothing of the editor's session changes, and only expressions without
// side effects run. The one place of the graphs that reaches into the interpreter.
#pragma once

#include "base/value.h"

#include <memory>
#include <string>
#include <vector>

namespace quillmox {

class SystemServices;

// What a graph's expressions see. Texts are cp1251.
struct GraphEnvironment {
    std::string editorText; // its calculator lines that run without side effects define the variables
    std::string programDir; // the folder of Proc.prg, or empty for no procedures
    int decimals = 2;
    std::string languageCode = "rus";
    char thousandsSeparator = ',';
};

// Why an expression cannot be graphed.
enum class ExpressionRefusal { None, CompileError, SideEffect, RunError };

struct CompiledExpression {
    int curve = -1; // the number evaluate() takes; -1 when refused
    ExpressionRefusal refusal = ExpressionRefusal::None;
    std::string detail; // the error as the error box shows it, or the side-effecting name
};

// A range end: a value, or why there is none.
struct ConstantResult {
    Value value;
    ExpressionRefusal refusal = ExpressionRefusal::None;
    std::string detail;
};

class ExpressionSampler {
public:
    explicit ExpressionSampler(SystemServices& services);
    ~ExpressionSampler();
    ExpressionSampler(const ExpressionSampler&) = delete;
    ExpressionSampler& operator=(const ExpressionSampler&) = delete;

    // Loads the procedures of environment.programDir and runs the editor's side-effect-free lines
    // into the private store. This and everything below run on one thread.
    void prepare(const GraphEnvironment& environment);
    // Compiles an expression in which X stands for the sampled value.
    CompiledExpression addExpression(const std::string& expression);
    // X values are dates (day numbers) instead of numbers.
    void setDatesOfX(bool dates) { datesOfX_ = dates; }
    // The value of a compiled expression at x: a number, or the day number of a date result; NaN
    // when the run fails there or the result is neither. Throws nothing.
    double evaluate(int curve, double x);
    // True once the expression gave a date.
    bool resultIsDate(int curve) const;
    // True while every value the expression gave was a whole number (and it gave one).
    bool resultIsWhole(int curve) const;
    // Evaluates a text without X (a range end).
    ConstantResult evaluateConstant(const std::string& text);

    // Asks a running evaluation to end; safe from any thread. Evaluations then give NaN.
    void requestStop();
    bool stopRequested() const;
    // Names of the variables the editor's lines defined (upper case), for tests and messages.
    std::vector<std::string> variableNames() const;

private:
    struct Private;
    std::unique_ptr<Private> d_;
    bool datesOfX_ = false;
};

} // namespace quillmox
