// User procedures: loading Proc.prg, the name registry and the call.
#include "interpreter/procedures.h"

#include "base/codepage.h"
#include "base/errors.h"
#include "base/messages.h"
#include "base/text_lines.h"
#include "functions/function_table.h"
#include "interpreter/interpreter.h"
#include "interpreter/lexer.h"
#include "interpreter/session.h"
#include "interpreter/side_effects.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <new>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace quillmox {
namespace {

// The line without the blanks and tabs that indent it.
std::string_view Unindented(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view() : line.substr(start);
}

// A header line begins (after any indentation) with PROCEDURE or FUNCTION (or a start of at
// least 4 letters of either) followed by a blank.
bool IsHeaderLine(std::string_view line) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos || blank < 4 || blank > 9) return false;
    char word[9];
    for (std::size_t i = 0; i < blank; ++i)
        word[i] = static_cast<char>(UpperCp1251(static_cast<unsigned char>(line[i])));
    const std::string_view upper(word, blank);
    return std::string_view("PROCEDURE").starts_with(upper) || std::string_view("FUNCTION").starts_with(upper);
}

std::string SecondWord(const std::string& line) {
    const std::size_t first = line.find(' ');
    if (first == std::string::npos) return std::string();
    const std::size_t second = line.find(' ', first + 1);
    return TrimBlanks(
        line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
}

// The name the header line's PROCEDURE statement gives, read as the lexer reads it.
std::string HeaderName(const std::string& line) {
    std::size_t pos = line.find(' ');
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    return ReadProcedureName(line, pos);
}

} // namespace

std::string ProcedureFileText(std::string bytes) {
    // An editor's UTF-8 byte order mark is no part of the text.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bytes.erase(0, 3);
        return Utf8ToCp1251(bytes);
    }
    return LooksLikeUtf8Text(bytes) ? Utf8ToCp1251(bytes) : bytes;
}

std::vector<ProcedureText> CutProcedures(const std::string& text) {
    std::vector<ProcedureText> procedures;
    std::string_view latestComment;
    int lineNumber = 0;
    // Lines end at CR LF, CR or LF; they are looked at where they stand in the text.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        const std::string_view line(text.data() + at, end - at);
        at = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        ++lineNumber;
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string_view::npos && line[first] == '*')
            latestComment = line.substr(first, line.find_last_not_of(' ') - first + 1);
        const std::string_view header = Unindented(line);
        if (IsHeaderLine(header)) {
            ProcedureText procedure;
            procedure.source = header;
            procedure.writtenName = SecondWord(procedure.source);
            procedure.name = HeaderName(procedure.source);
            procedure.description = latestComment.empty() ? std::string() : std::string(latestComment.substr(1, 100));
            procedure.firstLine = lineNumber;
            procedures.push_back(std::move(procedure));
        } else if (!procedures.empty()) {
            procedures.back().source.append("\r\n").append(line);
        }
    }
    return procedures;
}

int TProcs::FindProcedure(const std::string& name) const {
    const auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
}

int TProcs::AddProcedure(const std::string& name) {
    TProcedures record;
    record.Name = name;
    records_.push_back(std::move(record));
    const int index = static_cast<int>(records_.size()) - 1;
    index_.emplace(name, index);
    return index;
}

void TProcs::Truncate(int count) {
    if (count < 0 || static_cast<std::size_t>(count) >= records_.size()) return;
    for (std::size_t i = static_cast<std::size_t>(count); i < records_.size(); ++i) {
        const auto it = index_.find(records_[i].Name);
        if (it != index_.end() && it->second == static_cast<int>(i)) index_.erase(it);
    }
    records_.resize(static_cast<std::size_t>(count));
}

ProcedureLibrary::ProcedureLibrary() : store_(std::make_unique<TVars>()) {}
ProcedureLibrary::~ProcedureLibrary() = default;

ProcedureLoadError ProcedureLibrary::LoadProcedures(const std::string& programDir, TSession& session) {
    std::ifstream in(programDir + "/Proc.prg", std::ios::binary);
    if (!in) {
        // No file, no procedures: names of an earlier load must not outlive their procedures.
        Loaded.clear();
        Registry.ClearProcedures();
        executor_.reset();
        callable_ = 0;
        return ProcedureLoadError{};
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return LoadFromText(ProcedureFileText(bytes.str()), session);
}

ProcedureLoadError ProcedureLibrary::LoadFromText(const std::string& text, TSession& session) {
    Loaded.clear();
    executor_.reset();
    callable_ = 0;
    store_ = std::make_unique<TVars>();
    Registry.ClearProcedures();

    ProcedureLoadError error;
    const MessageSet& m = MessagesOf(session.LanguageCode);
    // Every name is known before any body is compiled, so a procedure may call one written
    // after it. A header without a name or with a name taken before cannot be registered.
    std::vector<ProcedureText> candidates;
    std::unordered_set<std::string> names;
    for (ProcedureText& procedure : CutProcedures(text)) {
        if (procedure.name.empty()) {
            error.failures.push_back({procedure.writtenName, procedure.firstLine, m.MsgProcedureName});
            continue;
        }
        if (!names.insert(procedure.name).second) {
            error.failures.push_back({procedure.writtenName, procedure.firstLine,
                                      DuplicateProcedureError(m, procedure.firstLine, procedure.name)});
            continue;
        }
        candidates.push_back(std::move(procedure));
    }

    // A procedure that does not compile is left out, and the rest are compiled again without its
    // name, until every one that remains compiles: a call to a left-out procedure is then refused
    // in its caller, never run.
    for (;;) {
        store_ = std::make_unique<TVars>();
        Registry.ClearProcedures();
        for (const ProcedureText& procedure : candidates)
            Registry.AddProcedure(procedure.name);
        Loaded.clear();
        Loaded.reserve(candidates.size());
        std::vector<ProcedureText> compiled;
        compiled.reserve(candidates.size());
        // One interpreter compiles them all, its storage serving procedure after procedure.
        Interpreter interpreter(session, *store_);
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (session.StopRequested.load(std::memory_order_relaxed)) {
                Loaded.clear();
                Registry.ClearProcedures();
                error.failed = error.stopped = true;
                return error;
            }
            ProcedureText& procedure = candidates[i];
            Algoritms entry;
            ProcedureLoadFailure failure;
            if (CompileProcedure(interpreter, procedure, static_cast<int>(i), session, entry, failure)) {
                Loaded.push_back(std::move(entry));
                compiled.push_back(std::move(procedure));
            } else {
                error.failures.push_back(std::move(failure));
            }
        }
        const bool allCompiled = compiled.size() == candidates.size();
        candidates = std::move(compiled);
        if (allCompiled) break;
    }
    std::stable_sort(
        error.failures.begin(), error.failures.end(),
        [](const ProcedureLoadFailure& a, const ProcedureLoadFailure& b) { return a.line < b.line; });
    error.failed = !error.failures.empty();

    std::unordered_map<std::string, std::vector<Algoritms*>> byName;
    for (Algoritms& entry : Loaded)
        byName[entry.Name].push_back(&entry);
    for (int i = 0; i < store_->Count(); ++i) {
        const auto it = byName.find(store_->Record(i).Scope);
        if (it != byName.end())
            for (Algoritms* entry : it->second)
                entry->ScopeVariables.push_back(i);
    }
    for (const Algoritms& entry : Loaded) {
        const int row = FindFunction(entry.Name);
        if (row >= 0 && FunctionRow(row).Added)
            error.hiddenFunctions.push_back({entry.Name, FunctionRow(row).Name});
    }
    MarkSideEffectFreeProcedures(Loaded);
    // The store is complete: the translations may point into it.
    for (Algoritms& entry : Loaded) {
        entry.Code = std::make_shared<CompactCode>();
        TranslateOperations(entry.Operations, *store_, *entry.Code);
        for (int var : entry.ScopeVariables)
            entry.RunningState.push_back(&store_->At(var));
        for (int var : entry.ParamVariables)
            entry.ParamPlaces.push_back(var >= 0 ? &store_->At(var) : nullptr);
        for (int slot : entry.Code->slotsKeptAcrossCalls)
            entry.RunningState.push_back(&entry.Code->resultSlots[static_cast<std::size_t>(slot)]);
    }
    executor_ = std::make_unique<Executor>(session, *store_);
    callable_ = Loaded.size();
    return error;
}

bool ProcedureLibrary::CompileProcedure(Interpreter& interpreter, const ProcedureText& procedure, int index,
                                        TSession& session, Algoritms& entry, ProcedureLoadFailure& failure) {
    entry.Name = procedure.writtenName;
    entry.Source = procedure.source;
    entry.Description = procedure.description;
    entry.FirstLine = procedure.firstLine;
    const MessageSet& m = MessagesOf(session.LanguageCode);
    interpreter.StartAtLine(procedure.firstLine);
    interpreter.LoadProcedure(index);
    auto fail = [&](const std::string& message, int line) {
        failure =
            ProcedureLoadFailure{procedure.writtenName, line > 0 ? line : interpreter.FailedLine(), message};
        return false;
    };
    try {
        interpreter.Compile(entry.Source);
    } catch (const ESyntaxError& e) {
        return fail(e.what(), e.line());
    } catch (const ERunError& e) {
        return fail(e.what(), 0);
    }
    std::vector<TOperInfo> operations = interpreter.TakeOperations();
    entry.Operations.reserve(operations.size());
    for (TOperInfo& op : operations) {
        if (op.Kind == LexemeKind::ProcedureHeader) {
            entry.Name = UpperCp1251(op.Name.str());
            op.Kind = LexemeKind::Copy;
            entry.Operations.insert(entry.Operations.begin(), std::move(op));
            continue;
        }
        if (op.Kind == LexemeKind::Parameter) {
            if (entry.ParamNames.size() >= static_cast<std::size_t>(kMaxProcedureParameters))
                return fail(m.MsgParameters, op.Line);
            entry.ParamNames.push_back(op.Name.str());
            op.Kind = LexemeKind::Copy;
        }
        entry.Operations.push_back(std::move(op));
    }
    entry.ParamCount = static_cast<int>(entry.ParamNames.size());
    entry.OpCount = static_cast<int>(entry.Operations.size());
    for (const std::string& param : entry.ParamNames)
        entry.ParamVariables.push_back(store_->FindVariable(param, entry.Name));
    return true;
}

Value ProcedureLibrary::CallProcedure(int index, const Value* args, int count, TSession& session) {
    // The values are a copy of the caller's (the reference executor's argument slots).
    return Call(
        index, count, [args](int i) -> const Value& { return args[i]; },
        [](const Algoritms&, int) { return false; }, session);
}

Value ProcedureLibrary::CallProcedure(int index, const Value* const* args, int count, TSession& session) {
    return Call(
        index, count, [args](int i) -> const Value& { return *args[i]; },
        [args](const Algoritms& proc, int passed) {
            for (int i = 1; i < passed; ++i)
                for (int j = 0; j < i; ++j)
                    if (args[i] == proc.ParamPlaces[static_cast<std::size_t>(j)]) return true;
            return false;
        },
        session);
}

void ProcedureLibrary::RaiseNotLoaded(int index) const {
    const std::string name = index >= 0 && index < Registry.Count() ? Registry.Record(index).Name : "?";
    RaiseRunError("EProcedureError", MessageId::MsgNotLoaded, {name});
}

// Saving and restoring run on every recursive call: inline into Call, with only the growth of
// the stack out of line.
#if defined(__GNUC__) || defined(__clang__)
#define QMX_CALL_STEP [[gnu::always_inline]] inline
#define QMX_OUT_OF_LINE [[gnu::noinline]]
#else
#define QMX_CALL_STEP inline
#define QMX_OUT_OF_LINE
#endif

void ProcedureLibrary::GrowSavedState(std::size_t need) {
    savedVariables_.resize(std::max(need, 2 * savedVariables_.size()));
}

QMX_CALL_STEP void ProcedureLibrary::SaveRunningState(const Algoritms& proc) {
    const std::size_t need = savedTop_ + proc.RunningState.size();
    // The stack only grows: a recursion allocates nothing once it has been this deep.
    if (savedVariables_.size() < need) GrowSavedState(need);
    Value::Saved* out = savedVariables_.data() + savedTop_;
    for (const Value* place : proc.RunningState)
        *out++ = place->saveCopy();
    savedTop_ = need;
}

QMX_CALL_STEP void ProcedureLibrary::RestoreRunningState(Algoritms& proc, std::size_t from) {
    const Value::Saved* in = savedVariables_.data() + from;
    for (Value* place : proc.RunningState)
        place->restoreFrom(*in++);
    savedTop_ = from;
}

// A recursive call with several arguments: they are all read before any parameter is written,
// since they may be the procedure's own variables.
namespace {

template <class ArgumentAt>
QMX_OUT_OF_LINE void WriteParametersTogether(const Algoritms& proc, int passed, ArgumentAt argumentAt) {
    // Room for the copies, built only for the arguments passed: an array of values would be
    // built and destroyed whole on every call.
    alignas(Value) unsigned char room[kMaxProcedureParameters * sizeof(Value)];
    Value* copies = reinterpret_cast<Value*>(room);
    for (int i = 0; i < passed; ++i)
        new (copies + i) Value(argumentAt(i)); // cannot fail
    for (int i = 0; i < passed; ++i) {
        if (Value* place = proc.ParamPlaces[static_cast<std::size_t>(i)]) *place = std::move(copies[i]);
        copies[i].~Value();
    }
}

} // namespace

void ProcedureLibrary::RaiseTooDeep() const {
    RaiseRunError("EStackOverflow", MessageId::MsgNestedDeeper, {std::to_string(kMaxProcedureDepth)});
}

ExecFrame& ProcedureLibrary::AddFrame() {
    frames_.push_back(std::make_unique<ExecFrame>());
    return *frames_.back();
}

template <class ArgumentAt, class Overlaps>
Value ProcedureLibrary::Call(int index, int count, ArgumentAt argumentAt, Overlaps overlaps, TSession& session) {
    if (static_cast<std::size_t>(index) >= callable_) RaiseNotLoaded(index); // a negative one too
    // Every call looks at the stop flag: a tree of calls whose frames each run only a few
    // operations never reaches the executor's periodic check, yet can run for hours.
    if (session.StopRequested.load(std::memory_order_relaxed)) ThrowStopped();
    if (depth_ >= kMaxProcedureDepth) RaiseTooDeep();
    Algoritms& proc = Loaded[static_cast<std::size_t>(index)];
    if (depth_ == 0 && !executor_->OutputLines.empty()) executor_->OutputLines.clear();
    ExecFrame& frame = frames_.size() > static_cast<std::size_t>(depth_)
                           ? *frames_[static_cast<std::size_t>(depth_)]
                           : AddFrame();
    session.ParameterCount = count;

    // A procedure that is already running keeps its own variables, and the results its run
    // still needs, while it calls itself. Nothing from the saving to the guard below can fail:
    // the guard puts every saved value back. Arguments can only be the procedure's own
    // parameters when it calls itself, and are then all read before any parameter is written
    // when a parameter written earlier is read by a later argument.
    const std::size_t savedFrom = savedTop_;
    const int passed = std::min(count, proc.ParamCount);
    bool together = false;
    if (proc.ActiveCalls > 0) {
        SaveRunningState(proc);
        together = passed > 1 && overlaps(proc, passed);
        if (together) WriteParametersTogether(proc, passed, argumentAt);
    }
    if (!together)
        for (int i = 0; i < passed; ++i)
            if (Value* place = proc.ParamPlaces[static_cast<std::size_t>(i)]) *place = argumentAt(i);

    struct CallGuard {
        ProcedureLibrary& lib;
        Algoritms& proc;
        std::size_t savedFrom;
        TSession& session;
        ~CallGuard() {
            --lib.depth_;
            --proc.ActiveCalls;
            if (lib.savedTop_ > savedFrom) lib.RestoreRunningState(proc, savedFrom);
            session.ParameterCount = 0;
        }
    };
    ++depth_;
    ++proc.ActiveCalls;
    CallGuard guard{*this, proc, savedFrom, session};
    try {
        if (proc.Code && !operationsAsCompiled_) return executor_->RunCompact(*proc.Code, frame);
        executor_->Translate = Executor::Translation::Reference;
        return executor_->Run(proc.Operations, frame);
    } catch (ERunError& error) {
        if (error.line() > 0) error.setProcedure(proc.Name); // a failure of its own operations
        throw;
    }
}

std::string ProcedureLoadErrorText(const std::string& headline, const ProcedureLoadError& error,
                                   const std::string& languageCode) {
    const MessageSet& m = MessagesOf(languageCode);
    std::string text = headline;
    for (const ProcedureLoadFailure& failure : error.failures) {
        const std::string line = std::to_string(failure.line);
        text += "\r\n";
        text += failure.procedureName.empty()
                    ? FormatMessage(m.MsgLineAlone, {line})
                    : FormatMessage(m.MsgProcedureAt, {failure.procedureName, line});
        text += "\r\n" + FormatMessage(m.MsgLoadFailure, {failure.message});
    }
    return text;
}

std::string HiddenFunctionNotice(const MessageSet& m, const HiddenFunction& hidden) {
    return FormatMessage(m.MsgHiddenFunction, {hidden.procedure, hidden.function});
}

} // namespace quillmox
