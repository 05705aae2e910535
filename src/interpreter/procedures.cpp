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

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>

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

std::string SecondWord(std::string_view line) {
    const std::size_t first = line.find(' ');
    if (first == std::string_view::npos) return std::string();
    const std::size_t second = line.find(' ', first + 1);
    return TrimBlanks(
        std::string(line.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1)));
}

// The name the header line's PROCEDURE statement gives, read as the lexer reads it.
std::string HeaderName(std::string_view line) {
    std::size_t pos = line.find(' ');
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    return ReadProcedureName(line, pos);
}

// Where the line that starts at `at` ends: at the first CR or LF, or at the end of the text.
std::size_t LineEnd(std::string_view text, std::size_t at) {
    const char* begin = text.data() + at;
    const std::size_t rest = text.size() - at;
    const void* lf = std::memchr(begin, '\n', rest);
    const std::size_t beforeLf = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : rest;
    const void* cr = std::memchr(begin, '\r', beforeLf);
    return at + (cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - begin) : beforeLf);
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
    // The latest procedure's text runs from its header to the end of its last line. Written
    // with CR LF between lines, it is that part of the file as it stands; otherwise its lines
    // are joined with CR LF.
    std::size_t sourceStart = 0;
    std::size_t sourceEnd = 0;
    bool crLfOnly = true;
    auto endSource = [&]() {
        if (procedures.empty()) return;
        std::string& source = procedures.back().source;
        if (crLfOnly) {
            source.assign(text, sourceStart, sourceEnd - sourceStart);
            return;
        }
        // Each lone CR or LF becomes two characters: room for lines of eight characters and more.
        source.reserve(sourceEnd - sourceStart + (sourceEnd - sourceStart) / 8 + 8);
        for (std::size_t at = sourceStart;;) {
            const std::size_t end = std::min(LineEnd(text, at), sourceEnd);
            source.append(text, at, end - at);
            if (end >= sourceEnd) break;
            source.append("\r\n");
            at = end + (end + 1 < sourceEnd && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        }
    };
    // Lines end at CR LF, CR or LF; they are looked at where they stand in the text.
    bool breakWasCrLf = true; // the line break before the line being looked at
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = LineEnd(text, at);
        const std::string_view line(text.data() + at, end - at);
        const std::size_t lineStart = at;
        const bool crLf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
        at = end + (crLf ? 2 : 1);
        ++lineNumber;
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string_view::npos && line[first] == '*')
            latestComment = line.substr(first, line.find_last_not_of(' ') - first + 1);
        const std::string_view header = Unindented(line);
        if (IsHeaderLine(header)) {
            endSource();
            ProcedureText procedure;
            procedure.writtenName = SecondWord(header);
            procedure.name = HeaderName(header);
            procedure.description = latestComment.empty() ? std::string() : std::string(latestComment.substr(1, 100));
            procedure.firstLine = lineNumber;
            procedures.push_back(std::move(procedure));
            sourceStart = lineStart + static_cast<std::size_t>(header.data() - line.data());
            sourceEnd = end;
            crLfOnly = true;
        } else if (!procedures.empty()) {
            if (!breakWasCrLf) crLfOnly = false;
            sourceEnd = end;
        }
        breakWasCrLf = crLf;
    }
    endSource();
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
    operationsWritten_ = false;
    store_ = std::make_unique<TVars>();
    Registry.ClearProcedures();

    ProcedureLoadError error;
    const MessageSet& m = MessagesOf(session.LanguageCode);
    // Every name is known before any body is compiled, so a procedure may call one written
    // after it. A header without a name or with a name taken before cannot be registered.
    std::vector<ProcedureText> candidates = CutProcedures(text);
    Registry.Reserve(candidates.size());
    std::size_t kept = 0;
    for (ProcedureText& procedure : candidates) {
        if (procedure.name.empty()) {
            error.failures.push_back({procedure.writtenName, procedure.firstLine, m.MsgProcedureName});
            continue;
        }
        if (Registry.FindProcedure(procedure.name) >= 0) {
            error.failures.push_back({procedure.writtenName, procedure.firstLine,
                                      DuplicateProcedureError(m, procedure.firstLine, procedure.name)});
            continue;
        }
        Registry.AddProcedure(procedure.name);
        if (&candidates[kept] != &procedure) candidates[kept] = std::move(procedure);
        ++kept;
    }
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(kept), candidates.end());

    // A procedure that does not compile is left out, and the rest are compiled again without its
    // name, until every one that remains compiles: a call to a left-out procedure is then refused
    // in its caller, never run.
    ProcedureReach reach;
    std::vector<std::uint8_t> compiled;
    for (bool firstPass = true;; firstPass = false) {
        if (!firstPass) {
            store_ = std::make_unique<TVars>();
            Registry.ClearProcedures();
            Registry.Reserve(candidates.size());
            for (const ProcedureText& procedure : candidates)
                Registry.AddProcedure(procedure.name);
        }
        Loaded.clear();
        Loaded.reserve(candidates.size());
        reach.Clear();
        compiled.assign(candidates.size(), 0);
        bool allCompiled = true;
        // One interpreter compiles them all, its storage serving procedure after procedure.
        Interpreter interpreter(session, *store_);
        TranslationScratch translation;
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
            if (CompileProcedure(interpreter, procedure, static_cast<int>(i), session, entry, failure, reach,
                                 translation)) {
                // The texts move to the entry; a pass after this one takes them back.
                entry.Source = std::move(procedure.source);
                entry.Description = std::move(procedure.description);
                Loaded.push_back(std::move(entry));
                compiled[i] = 1;
            } else {
                error.failures.push_back(std::move(failure));
                allCompiled = false;
            }
        }
        if (allCompiled) break;
        std::size_t next = 0;
        std::size_t loaded = 0;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            if (!compiled[i]) continue;
            Algoritms& entry = Loaded[loaded++];
            if (next != i) candidates[next] = std::move(candidates[i]);
            candidates[next].source = std::move(entry.Source);
            candidates[next].description = std::move(entry.Description);
            ++next;
        }
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(next), candidates.end());
    }
    std::stable_sort(
        error.failures.begin(), error.failures.end(),
        [](const ProcedureLoadFailure& a, const ProcedureLoadFailure& b) { return a.line < b.line; });
    error.failed = !error.failures.empty();

    for (const Algoritms& entry : Loaded) {
        const int row = FindFunction(entry.Name);
        if (row >= 0 && FunctionRow(row).Added)
            error.hiddenFunctions.push_back({entry.Name, FunctionRow(row).Name});
    }
    reach.MarkSideEffectFree(Loaded);
    executor_ = std::make_unique<Executor>(session, *store_);
    callable_ = Loaded.size();
    return error;
}

namespace {

// The operations of a procedure's text as a call runs them: the header first, as a plain copy
// (a header would end the run), and the parameters as copies; the procedure's name and its
// parameters' names are read from them. False, with the line, for too many parameters.
bool ShapeProcedureOperations(std::vector<TOperInfo>& operations, std::string& name,
                              std::vector<std::string>& paramNames, int& failedLine) {
    std::size_t header = operations.size();
    std::size_t parameters = 0;
    for (const TOperInfo& op : operations)
        parameters += op.Kind == LexemeKind::Parameter ? 1 : 0;
    paramNames.reserve(std::min<std::size_t>(parameters, kMaxProcedureParameters));
    for (std::size_t i = 0; i < operations.size(); ++i) {
        TOperInfo& op = operations[i];
        if (op.Kind == LexemeKind::ProcedureHeader) {
            name = UpperCp1251(op.Name.str());
            op.Kind = LexemeKind::Copy;
            header = i;
        } else if (op.Kind == LexemeKind::Parameter) {
            if (paramNames.size() >= static_cast<std::size_t>(kMaxProcedureParameters)) {
                failedLine = op.Line;
                return false;
            }
            paramNames.push_back(op.Name.str());
            op.Kind = LexemeKind::Copy;
        }
    }
    if (header < operations.size())
        std::rotate(operations.begin(), operations.begin() + static_cast<std::ptrdiff_t>(header),
                    operations.begin() + static_cast<std::ptrdiff_t>(header) + 1);
    return true;
}

} // namespace

bool ProcedureLibrary::CompileProcedure(Interpreter& interpreter, const ProcedureText& procedure, int index,
                                        TSession& session, Algoritms& entry, ProcedureLoadFailure& failure,
                                        ProcedureReach& reach, TranslationScratch& translation) {
    entry.Name = procedure.writtenName;
    entry.FirstLine = procedure.firstLine;
    const MessageSet& m = MessagesOf(session.LanguageCode);
    interpreter.StartAtLine(procedure.firstLine);
    interpreter.LoadProcedure(index);
    auto fail = [&](const std::string& message, int line) {
        failure =
            ProcedureLoadFailure{procedure.writtenName, line > 0 ? line : interpreter.FailedLine(), message};
        return false;
    };
    const int variablesBefore = store_->Count();
    try {
        interpreter.Compile(procedure.source);
    } catch (const ESyntaxError& e) {
        return fail(e.what(), e.line());
    } catch (const ERunError& e) {
        return fail(e.what(), 0);
    }
    std::vector<TOperInfo>& operations = interpreter.EditOperations();
    int failedLine = 0;
    if (!ShapeProcedureOperations(operations, entry.Name, entry.ParamNames, failedLine))
        return fail(m.MsgParameters, failedLine);
    entry.ParamCount = static_cast<int>(entry.ParamNames.size());
    entry.OpCount = static_cast<int>(operations.size());
    entry.ParamPlaces.reserve(entry.ParamNames.size());
    for (const std::string& param : entry.ParamNames) {
        const int var = store_->FindVariable(param, entry.Name);
        entry.ParamPlaces.push_back(var >= 0 ? &store_->At(var) : nullptr);
    }
    reach.Note(operations);
    // The translation points into the store, whose variables stay where they are as it grows.
    entry.Code = std::make_shared<CompactCode>();
    TranslateOperations(operations, *store_, *entry.Code, translation);
    // The variables of its scope are the ones its text made: the procedures are compiled one
    // after another, each in a scope of its own name.
    std::size_t scopeVariables = 0;
    for (int i = variablesBefore; i < store_->Count(); ++i)
        scopeVariables += store_->Record(i).Scope == entry.Name ? 1 : 0;
    entry.RunningState.reserve(scopeVariables + entry.Code->slotsKeptAcrossCalls.size());
    for (int i = variablesBefore; i < store_->Count(); ++i)
        if (store_->Record(i).Scope == entry.Name) entry.RunningState.push_back(&store_->At(i));
    for (int slot : entry.Code->slotsKeptAcrossCalls)
        entry.RunningState.push_back(&entry.Code->resultSlots[static_cast<std::size_t>(slot)]);
    return true;
}

void ProcedureLibrary::CompileOperationsAsWritten(TSession& session) {
    // Compiled against a copy of the store: the same texts find the same variables at the same
    // places, and the compilation's writes (parameters start as .F.) leave the real ones alone.
    TVars scratch = *store_;
    Interpreter interpreter(session, scratch);
    for (std::size_t i = 0; i < Loaded.size(); ++i) {
        Algoritms& entry = Loaded[i];
        interpreter.StartAtLine(entry.FirstLine);
        interpreter.LoadProcedure(static_cast<int>(i));
        interpreter.Compile(entry.Source); // it compiled when loaded: the same text compiles again
        std::vector<TOperInfo> operations = interpreter.TakeOperations();
        std::string name;
        std::vector<std::string> paramNames;
        int failedLine = 0;
        ShapeProcedureOperations(operations, name, paramNames, failedLine);
        entry.Operations = std::move(operations);
    }
    operationsWritten_ = true;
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
        if (!operationsWritten_) CompileOperationsAsWritten(session);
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
