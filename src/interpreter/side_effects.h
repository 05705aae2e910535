// Whether compiled operations can change anything outside the interpreter's own variables:
// the judgement that lets graphs run user expressions and procedures unasked.
#pragma once

#include "interpreter/operations.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillmox {

struct Algoritms;

// The name of the first function, procedure or statement in operations that may have side
// effects (a marked row of the function table, SET, a procedure not known to be free of them),
// or "" when there is none. loaded: the procedures a call may reach. In a private session a SET
// statement changes nothing but that session, so privateSession lets it pass.
std::string FirstSideEffect(const std::vector<TOperInfo>& operations, const std::vector<Algoritms>& loaded,
                            bool privateSession = false);

// What running a calculator line a second time does, judged from its compiled operations.
enum class Rerun : std::uint8_t {
    Same,      // the same result and state: operators, literals, variables and pure functions only
    MayDiffer, // a result that may differ (the clock, random numbers, the machine's state)
    Effect,    // it changes the session or reaches outside (SET, procedures, files, anything else)
};
Rerun RerunOf(const std::vector<TOperInfo>& operations);

// What the loaded procedures' operations reach, noted as each procedure is compiled so that the
// operations themselves need not be kept: for each procedure whether its own operations have a
// side effect (a marked function, SET) and which procedures it calls. Everything lies in a few
// flat lists, whatever the number of procedures.
class ProcedureReach {
public:
    // Notes the operations of the next procedure (procedures are noted in registry order).
    void Note(const std::vector<TOperInfo>& operations);
    void Clear();
    std::size_t Count() const { return ownEffect_.size(); }

    // Sets SideEffectFree on every loaded procedure (loaded[i] noted i-th) whose own operations,
    // and everything it calls in turn, have no side effect. Procedures that call each other are
    // free together when nothing else is in the way. Linear in the procedures and their calls.
    void MarkSideEffectFree(std::vector<Algoritms>& loaded) const;

private:
    std::vector<std::uint8_t> ownEffect_; // per procedure
    std::vector<std::size_t> callsFrom_;  // per procedure: where its calls start in calls_
    std::vector<int> calls_;              // the registry numbers called, procedure after procedure
};

} // namespace quillmox
