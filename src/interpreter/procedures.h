// User procedures: the registry of their names, the loaded procedures from Proc.prg, their
// variable store and the call.
#pragma once

#include "interpreter/compact_code.h"
#include "interpreter/executor.h"
#include "interpreter/operations.h"
#include "interpreter/variables.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillmox {

class Interpreter;
class TSession;
struct MessageSet;

struct TProcedures {
    std::string Name; // upper case
    int ParamCount = 0;
    std::vector<std::string> ParamNames;
};

// Turns a procedure name into its index.
class TProcs {
public:
    int FindProcedure(const std::string& name) const;
    int AddProcedure(const std::string& name);
    void ClearProcedures() {
        records_.clear();
        index_.clear();
    }
    int Count() const { return static_cast<int>(records_.size()); }
    // Forgets the names registered after the first `count` (names a run registered for itself).
    void Truncate(int count);
    const TProcedures& Record(int index) const { return records_[static_cast<std::size_t>(index)]; }

private:
    std::vector<TProcedures> records_;
    // Name to the first record of that name, so a file of many procedures loads in linear time.
    std::unordered_map<std::string, int> index_;
};

inline constexpr int kMaxProcedureParameters = 31;
inline constexpr int kMaxProcedureDepth = 1000;
// The stack of a thread that runs user code: procedures nested kMaxProcedureDepth deep need
// well under a megabyte in an optimised build; the rest is room for builds that use much more
// per call (debugging, sanitizers). Every such thread is started with this size, whatever the
// platform's default (which `ulimit -s` sets) is.
inline constexpr unsigned kUserCodeStackBytes = 32u * 1024 * 1024;

// One loaded procedure.
struct Algoritms {
    std::string Name;
    std::string Source;
    std::string Description; // cp1251, at most 100 characters
    int FirstLine = 1;       // the header's line in the procedures file
    std::vector<std::string> ParamNames;
    int ParamCount = 0;
    int OpCount = 0;
    std::vector<TOperInfo> Operations;
    // Store indexes of the parameters and of every variable of the procedure's scope.
    std::vector<int> ParamVariables;
    // The same as places in the store (nullptr for none), set with RunningState.
    std::vector<Value*> ParamPlaces;
    std::vector<int> ScopeVariables;
    // The operations translated for the executor's loop, bound to the procedures' store.
    std::shared_ptr<CompactCode> Code;
    // What a run of it keeps while it calls itself: its variables and the results of Code it
    // still needs after a call.
    std::vector<Value*> RunningState;
    int ActiveCalls = 0;         // calls of this procedure currently running
    bool SideEffectFree = false; // nothing it runs reaches outside the interpreter (set on loading)
};

// One procedure of the procedures file that could not be loaded.
struct ProcedureLoadFailure {
    std::string procedureName; // as written on its header line
    int line = 0;              // the line of the file the failure names
    std::string message;       // the compile error's message (cp1251)
};

// A loaded procedure whose name calls it instead of an added built-in function.
struct HiddenFunction {
    std::string procedure; // upper case, cp1251
    std::string function;  // the function's name in the table
};

// What went wrong loading the procedures file: every procedure that could not be loaded, in file
// order. The others are loaded all the same.
struct ProcedureLoadError {
    bool failed = false;
    std::vector<ProcedureLoadFailure> failures;
    bool stopped = false; // the session's stop flag ended the load: nothing is loaded
    // Loaded procedures that hide a function added beyond the classic library (not failures).
    std::vector<HiddenFunction> hiddenFunctions;
};

// One procedure as cut from the procedures file, before it is compiled.
struct ProcedureText {
    std::string writtenName; // the header line's second word, as written
    std::string name;        // the name its PROCEDURE statement gives (upper case), empty if none
    std::string source;      // the header line and the body lines, joined with CR LF
    std::string description; // the latest comment line above the header
    int firstLine = 1;       // the header's line in the file
};

// Cuts the text of a procedures file (cp1251) into its procedures, in file order.
std::vector<ProcedureText> CutProcedures(const std::string& text);

class ProcedureLibrary {
public:
    ProcedureLibrary();
    ~ProcedureLibrary();

    TProcs Registry;
    std::vector<Algoritms> Loaded;

    // Loads ProgramDir/Proc.prg. A missing file leaves everything as it was.
    ProcedureLoadError LoadProcedures(const std::string& programDir, TSession& session);
    // Loads procedures from the text of a procedures file (cp1251). Every name is registered
    // before any body is compiled, so a procedure may call any other of the file. A procedure
    // that does not compile is left out and reported; the others load.
    ProcedureLoadError LoadFromText(const std::string& text, TSession& session);
    // Runs procedure `index` with count argument values; throws ERunError.
    Value CallProcedure(int index, const Value* args, int count, TSession& session);
    // The same with the arguments where they lie (the compact code's operands).
    Value CallProcedure(int index, const Value* const* args, int count, TSession& session);
    // The procedures' variable store.
    TVars& Store() { return *store_; }
    // Calls run the operations as compiled instead of their translation: the reference the
    // translation is compared with (tests, the differential fuzz target).
    void RunOperationsAsCompiled(bool on) { operationsAsCompiled_ = on; }

private:
    // Compiles one procedure as registry entry `index` into entry with interpreter (bound to the
    // procedures' store); false with the failure when it is refused.
    bool CompileProcedure(Interpreter& interpreter, const ProcedureText& procedure, int index, TSession& session,
                          Algoritms& entry, ProcedureLoadFailure& failure);

    // argumentAt(i) gives argument i; overlaps(proc, passed) tells whether an argument is a
    // parameter of proc that an earlier argument is written to.
    template <class ArgumentAt, class Overlaps>
    Value Call(int index, int count, ArgumentAt argumentAt, Overlaps overlaps, TSession& session);
    [[noreturn]] void RaiseNotLoaded(int index) const;
    [[noreturn]] void RaiseTooDeep() const;
    // The frame of a call deeper than any before.
    ExecFrame& AddFrame();
    // Pushes a running procedure's variables and kept results before it runs again; the restore
    // pops them back from `from`.
    void SaveRunningState(const Algoritms& proc);
    void GrowSavedState(std::size_t need);
    void RestoreRunningState(Algoritms& proc, std::size_t from);

    std::unique_ptr<TVars> store_;
    std::unique_ptr<Executor> executor_;             // runs the calls
    std::size_t callable_ = 0; // the procedures that can be called: all loaded ones once loading ended
    std::vector<std::unique_ptr<ExecFrame>> frames_; // one per call depth, reused
    // The variables of procedures that call themselves, saved while the inner call runs: a stack
    // shared by all depths, so a recursive call allocates nothing once it has grown.
    // Every saved copy is put back by the call that saved it, even when the call fails.
    std::vector<Value::Saved> savedVariables_;
    std::size_t savedTop_ = 0; // the values in use; the ones above are left from deeper calls
    int depth_ = 0;
    bool operationsAsCompiled_ = false;
};

// The bytes of a procedures file as text (cp1251): UTF-8 (with or without a byte order mark) is
// converted, anything else is taken as cp1251.
std::string ProcedureFileText(std::string bytes);

// The text of the procedures-file error box: headline, then for each failure the procedure with
// the file line and the message.
std::string ProcedureLoadErrorText(const std::string& headline, const ProcedureLoadError& error,
                                   const std::string& languageCode = "eng");
// "Procedure "CONV" of Proc.prg hides the built-in function CONVERT" in the language of m.
std::string HiddenFunctionNotice(const MessageSet& m, const HiddenFunction& hidden);

} // namespace quillmox
