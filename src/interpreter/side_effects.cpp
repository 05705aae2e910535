// Side-effect judgement of compiled operations and of the loaded procedures.
#include "interpreter/side_effects.h"

#include "functions/function_table.h"
#include "interpreter/procedures.h"

namespace quillmox {
namespace {

// The culprit among operations, judging procedure calls by the SideEffectFree marks as they are.
std::string CulpritOf(const std::vector<TOperInfo>& operations, const std::vector<Algoritms>& loaded,
                      bool privateSession = false) {
    for (const TOperInfo& op : operations) {
        if (op.Kind == LexemeKind::Set && !privateSession) return "SET";
        if (op.Kind == LexemeKind::FunctionCall && op.Index >= 0 && op.Index < kFunctionCount &&
            FunctionRow(op.Index).SideEffects)
            return FunctionRow(op.Index).Name;
        if (op.Kind == LexemeKind::ProcedureCall) {
            const bool known = op.Index >= 0 && static_cast<std::size_t>(op.Index) < loaded.size();
            if (!known) return "?";
            const Algoritms& callee = loaded[static_cast<std::size_t>(op.Index)];
            if (!callee.SideEffectFree) return callee.Name;
        }
    }
    return std::string();
}

} // namespace

std::string FirstSideEffect(const std::vector<TOperInfo>& operations, const std::vector<Algoritms>& loaded,
                            bool privateSession) {
    return CulpritOf(operations, loaded, privateSession);
}

void MarkSideEffectFreeProcedures(std::vector<Algoritms>& loaded) {
    // Start from "all free" and withdraw the mark until nothing changes: what remains marked calls
    // only marked procedures, so recursion among free procedures keeps them free.
    for (Algoritms& proc : loaded)
        proc.SideEffectFree = true;
    bool changed = true;
    while (changed) {
        changed = false;
        for (Algoritms& proc : loaded) {
            if (proc.SideEffectFree && !CulpritOf(proc.Operations, loaded).empty()) {
                proc.SideEffectFree = false;
                changed = true;
            }
        }
    }
}

} // namespace quillmox
