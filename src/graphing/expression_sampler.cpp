// The private session of a graph and the compiled expressions it evaluates.
#include "graphing/expression_sampler.h"

#include "functions/function_table.h"
#include "interpreter/interpreter.h"
#include "base/errors.h"
#include "interpreter/evaluation.h"
#include "interpreter/procedures.h"
#include "interpreter/session.h"
#include "interpreter/side_effects.h"
#include "base/text_lines.h"
#include "interpreter/variables.h"

#include <cmath>
#include <limits>
#include <new>

namespace quillmox {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// Blanks are trimmed and one trailing '=' is dropped, so "2+3=" compiles as "2+3"; blanks before
// that '=' stay.
std::string CalculatorLine(const std::string& raw) {
    std::string line = TrimBlanks(raw);
    if (!line.empty() && line.back() == '=') line.pop_back();
    return line;
}

} // namespace

// One session and one variable store are shared by every analyzer made here. Names defined while
// prepare runs the editor lines are therefore visible to curves and constants compiled later.
struct ExpressionSampler::Private {
    explicit Private(SystemServices& services) : session(services) {}

    // Each curve keeps its own analyzer, operations and frame, reused on every evaluation. The
    // flags dates, whole and anyNumber accumulate over all of its evaluations.
    struct Curve {
        std::unique_ptr<Interpreter> analyzer;
        std::vector<TOperInfo> operations;
        ExecFrame frame;
        bool dates = false;
        bool whole = true;
        bool anyNumber = false;
    };

    TSession session;
    TVars store;
    // Index of X in store, set by prepare. evaluate writes through it, so prepare must run before
    // evaluate.
    int xIndex = -1;
    std::vector<Curve> curves;

    std::unique_ptr<Interpreter> newAnalyzer() {
        auto analyzer = std::make_unique<Interpreter>(session, store);
        analyzer->NumberEveryLine(1);
        return analyzer;
    }

    // Compiles a text; a refusal is described in `compiled`.
    bool compile(Interpreter& analyzer, const std::string& text, CompiledExpression& compiled) {
        // On refusal, compiled.curve is -1 and the detail carries the error text or the
        // side-effect culprit.
        try {
            analyzer.Compile(text);
        } catch (const ESyntaxError& e) {
            compiled = {-1, ExpressionRefusal::CompileError, CompileErrorText(e.what())};
            return false;
        } catch (const ERunError& e) {
            compiled = {-1, ExpressionRefusal::CompileError, CompileErrorText(e.what())};
            return false;
        } catch (const std::bad_alloc&) {
            compiled = {-1, ExpressionRefusal::CompileError, "Out of memory"};
            return false;
        }
        // Runs only after a successful compile, on the compiled operations and the loaded
        // procedures; any non-empty name refuses the text.
        const std::string culprit = FirstSideEffect(analyzer.Operations(), session.procedures().Loaded);
        if (!culprit.empty()) {
            compiled = {-1, ExpressionRefusal::SideEffect, culprit};
            return false;
        }
        return true;
    }

    // Runs operations; false when they fail (the stop flag included).
    bool run(Interpreter& analyzer, const std::vector<TOperInfo>& operations, ExecFrame& frame,
             Value& result) {
        try {
            // Output is cleared before each run. Only ERunError and bad_alloc turn into false;
            // other exceptions reach the caller, and result keeps its old value on failure.
            analyzer.ClearOutput();
            result = analyzer.Run(operations, frame);
            return true;
        } catch (const ERunError&) {
        } catch (const std::bad_alloc&) {
        }
        return false;
    }
};

ExpressionSampler::ExpressionSampler(SystemServices& services) : d_(std::make_unique<Private>(services)) {}

void ExpressionSampler::prepare(const GraphEnvironment& environment) {
    TSession& session = d_->session;
    session.Decimals = environment.decimals;
    session.LanguageCode = environment.languageCode;
    session.ThousandsSeparator = environment.thousandsSeparator;
    if (!environment.programDir.empty()) session.procedures().LoadProcedures(environment.programDir, session);
    // The editor's lines in order, as a calculator run would take them; a line that fails, or that
    // could change anything outside, is passed over with whatever it would have defined.
    for (const std::string& raw : SplitLines(environment.editorText, false)) {
        // Checked between lines, so a stop requested during prepare skips the lines still to run.
        if (session.StopRequested.load()) break;
        const std::string line = CalculatorLine(raw);
        if (line.empty()) continue;
        auto analyzer = d_->newAnalyzer();
        CompiledExpression refused;
        if (!d_->compile(*analyzer, line, refused)) continue;
        ExecFrame frame;
        Value ignored;
        // The result and any failure are discarded; the line matters only for what it leaves in
        // the shared store.
        d_->run(*analyzer, analyzer->TakeOperations(), frame, ignored);
    }
    d_->xIndex = d_->store.SetVariable("X", Value::Real(0), "");
}

ExpressionSampler::~ExpressionSampler() = default;

CompiledExpression ExpressionSampler::addExpression(const std::string& expression) {
    CompiledExpression compiled;
    auto analyzer = d_->newAnalyzer();
    if (!d_->compile(*analyzer, CalculatorLine(expression), compiled)) return compiled;
    Private::Curve curve;
    // Operations are taken before the analyzer moves into the curve, while the local pointer still
    // owns it. Curves are numbered 0, 1, 2 in the order they are added.
    curve.operations = analyzer->TakeOperations();
    curve.analyzer = std::move(analyzer);
    d_->curves.push_back(std::move(curve));
    compiled.curve = static_cast<int>(d_->curves.size()) - 1;
    return compiled;
}

double ExpressionSampler::evaluate(int curve, double x) {
    // curve must be an index that addExpression returned; it is not checked.
    Private::Curve& c = d_->curves[static_cast<std::size_t>(curve)];
    // An expression may assign X or anything else; each sample starts from the given X.
    d_->store.At(d_->xIndex) = datesOfX_ ? Value::Date(x) : Value::Real(x);
    Value result;
    if (!d_->run(*c.analyzer, c.operations, c.frame, result)) return kNoValue;
    // A date is tested before the numeric case and returned as its raw number. It sets dates but
    // leaves whole and anyNumber unchanged.
    if (result.isDate()) {
        c.dates = true;
        return result.dateRaw();
    }
    if (!result.isNumeric()) return kNoValue;
    c.whole = c.whole && result.isWhole();
    c.anyNumber = true;
    const double y = result.asNumber();
    // Infinite results become NaN, so the sampler treats them as points without a value.
    return std::isfinite(y) ? y : kNoValue;
}

bool ExpressionSampler::resultIsDate(int curve) const {
    return d_->curves[static_cast<std::size_t>(curve)].dates;
}

bool ExpressionSampler::resultIsWhole(int curve) const {
    const Private::Curve& c = d_->curves[static_cast<std::size_t>(curve)];
    // Example: results 1, 2 and 3.5 give false; 1 and 2 give true; a curve with no numeric result
    // yet gives false.
    return c.anyNumber && c.whole && !c.dates;
}

ConstantResult ExpressionSampler::evaluateConstant(const std::string& text) {
    ConstantResult outcome;
    auto analyzer = d_->newAnalyzer();
    CompiledExpression refused;
    if (!d_->compile(*analyzer, CalculatorLine(text), refused)) {
        outcome.refusal = refused.refusal;
        outcome.detail = refused.detail;
        return outcome;
    }
    ExecFrame frame;
    // Unlike run, errors here are turned into text in the session's language. value is set only on
    // success, and bad_alloc becomes the out-of-memory run error.
    try {
        outcome.value = analyzer->Run(analyzer->TakeOperations(), frame);
        return outcome;
    } catch (const ERunError& e) {
        outcome.detail = RunErrorText(e, d_->session.LanguageCode);
    } catch (const std::bad_alloc&) {
        outcome.detail = RunErrorText(ERunError("EOutOfMemory", MessageId::MsgOutOfMemory), d_->session.LanguageCode);
    }
    outcome.refusal = ExpressionRefusal::RunError;
    return outcome;
}

void ExpressionSampler::requestStop() {
    // Sets the session flag that prepare checks between lines; nothing here clears it.
    d_->session.StopRequested.store(true);
}

bool ExpressionSampler::stopRequested() const {
    return d_->session.StopRequested.load();
}

std::vector<std::string> ExpressionSampler::variableNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < d_->store.Count(); ++i)
        if (d_->store.Record(i).Scope.empty()) names.push_back(d_->store.Record(i).Name);
    return names;
}

} // namespace quillmox
