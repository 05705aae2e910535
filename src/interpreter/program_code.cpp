// A long program's compact code, translated part by part.
#include "interpreter/program_code.h"

#include <cstdint>
#include <cstring>

namespace quillmox {

ProgramCode::ProgramCode(TVars& store, std::size_t textSize) : store_(store) {
    // A line of a program makes an instruction or two and takes a few characters at least.
    code_.instructions.reserve(textSize / 4 + 8);
}

void ProgramCode::AddPart(std::vector<TOperInfo>& operations) {
    auto part = std::make_unique<CompactCode>();
    TranslateOperations(operations, store_, *part);
    operations.clear();
    DropUnusedSlots(*part);
    std::vector<CompactInstruction>& joined = code_.instructions;
    const int offset = static_cast<int>(joined.size());
    // The part's End is left out: a jump there goes on with the next part (or the program's End).
    const std::size_t count = part->instructions.size() - 1;
    const CompactInstruction* first = part->instructions.data();
    for (std::size_t i = 0; i < count; ++i) {
        const CompactInstruction& in = joined.emplace_back(part->instructions[i]);
        const CompactFlow flow = FlowOf(in.op);
        const bool jumps = flow == CompactFlow::Jump || flow == CompactFlow::FlagJump;
        targets_.push_back(jumps ? offset + static_cast<int>(in.jumpTo - first) : -1);
    }
    std::vector<CompactInstruction>().swap(part->instructions);
    parts_.push_back(std::move(part));
}

CompactCode& ProgramCode::Finish() {
    std::vector<CompactInstruction>& joined = code_.instructions;
    joined.emplace_back().op = CompactOp::End;
    targets_.push_back(-1);
    // The instructions are all in place: jumps can point at theirs.
    for (std::size_t k = 0; k < joined.size(); ++k)
        if (targets_[k] >= 0) joined[k].jumpTo = &joined[static_cast<std::size_t>(targets_[k])];
    std::vector<int>().swap(targets_);
    code_.linked = false;
    return code_;
}

namespace {

bool UsesFlag(const CompactInstruction& in) {
    const CompactFlow flow = FlowOf(in.op);
    return flow == CompactFlow::Flag || flow == CompactFlow::FlagJump;
}

} // namespace

// Most operations of a long program make a result no operand reads ("? 1" lines), and those all
// share one place; the part's slot list still has one per operation. The slots something points
// at move into a list of their own and every pointer to them is moved along.
void ProgramCode::DropUnusedSlots(CompactCode& part) {
    std::vector<Value>& slots = part.resultSlots;
    if (slots.empty()) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(slots.data());
    const std::uintptr_t bytes = slots.size() * sizeof(Value);
    // The slot p points at, or -1 when it points at none.
    const auto slotAt = [&](const void* p) -> std::ptrdiff_t {
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p) - begin;
        return at < bytes && at % sizeof(Value) == 0 ? static_cast<std::ptrdiff_t>(at / sizeof(Value)) : -1;
    };
    std::vector<int> newPlace(slots.size(), -1);
    const auto mark = [&](const void* p) {
        const std::ptrdiff_t slot = slotAt(p);
        if (slot >= 0) newPlace[static_cast<std::size_t>(slot)] = 0;
    };
    for (const CompactInstruction& in : part.instructions) {
        mark(in.a);
        mark(in.b);
        mark(in.dst);
        if (UsesFlag(in)) mark(in.flag);
        // A pointer into the slots in a field not named here: the slots stay as they are.
        CompactInstruction rest = in;
        rest.a = rest.b = nullptr;
        rest.dst = nullptr;
        if (UsesFlag(rest)) rest.flag = nullptr;
        std::uintptr_t words[(sizeof(CompactInstruction) + sizeof(std::uintptr_t) - 1) / sizeof(std::uintptr_t)] = {};
        std::memcpy(words, &rest, sizeof rest);
        for (std::uintptr_t word : words)
            if (word - begin < bytes) return;
    }
    for (const Value* p : part.argPointers)
        mark(p);
    for (int slot : part.slotsKeptAcrossCalls)
        newPlace[static_cast<std::size_t>(slot)] = 0;
    std::size_t kept = 0;
    for (int& place : newPlace)
        if (place == 0) place = static_cast<int>(kept++) + 1; // 1-based while marking
    if (kept == slots.size()) return;
    std::vector<Value> compact(kept);
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (newPlace[i] > 0) compact[static_cast<std::size_t>(newPlace[i] - 1)] = std::move(slots[i]);
    const auto moved = [&](const Value* p) -> Value* {
        const std::ptrdiff_t slot = slotAt(p);
        if (slot < 0) return const_cast<Value*>(p);
        return &compact[static_cast<std::size_t>(newPlace[static_cast<std::size_t>(slot)] - 1)];
    };
    for (CompactInstruction& in : part.instructions) {
        in.a = moved(in.a);
        in.b = moved(in.b);
        in.dst = moved(in.dst);
        if (UsesFlag(in)) in.flag = moved(in.flag);
    }
    for (const Value*& p : part.argPointers)
        p = moved(p);
    for (int& slot : part.slotsKeptAcrossCalls)
        slot = newPlace[static_cast<std::size_t>(slot)] - 1;
    slots.swap(compact);
}

} // namespace quillmox
