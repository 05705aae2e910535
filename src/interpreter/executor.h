// The executor: runs a list of compiled operations against a variable store and gives the
// result. It knows nothing of texts or lexemes; everything it needs is in the operations.
#pragma once

#include "base/value.h"
#include "interpreter/operations.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillmox {

class TSession;
class TVars;

// Per-run state of an execution: each operation's last result and FOR counter. A procedure
// call gets a frame of its own, so recursion does not overwrite its callers' intermediate results.
struct ExecFrame {
    ExecFrame();
    std::vector<Value> Results;
    std::vector<std::int32_t> Counters;
    // The argument slots of calls: the first kDefaultedSlots hold the whole number 0 unless a
    // call wrote them; SlotsWritten counts how many leading slots a call may have changed.
    std::array<Value, kMaxCallArguments> Slots;
    int SlotsWritten = 0;
    static constexpr int kDefaultedSlots = 10;
    // A compact run's last computed value, copied here when its place is about to change.
    Value Held;
    // Makes the frame ready for a run of count operations (kept storage is reused).
    void Reset(std::size_t count);
    // Gives the argument slots back their state of a fresh frame.
    void ResetSlots();
    // Copies a call's arguments into the slots; past them, slots an earlier call wrote hold
    // 0 again (up to the defaulted ones).
    template <class ArgumentAt> void LoadSlots(int argc, ArgumentAt argumentAt);
};

class CompactCode;

template <class ArgumentAt> void ExecFrame::LoadSlots(int argc, ArgumentAt argumentAt) {
    for (int i = 0; i < argc; ++i)
        Slots[static_cast<std::size_t>(i)] = argumentAt(i);
    for (int i = argc; i < SlotsWritten && i < kDefaultedSlots; ++i)
        Slots[static_cast<std::size_t>(i)] = Value::Int32(0);
    // Slots past the defaulted ones are not cleared within a run: they stay counted.
    SlotsWritten = SlotsWritten > kDefaultedSlots ? std::max(SlotsWritten, argc) : argc;
}

class Executor {
public:
    Executor(TSession& session, TVars& store);
    ~Executor();
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;

    // Runs operations on the store; returns the result (the last computed value, or RETURN's).
    // Throws ERunError. The operations are translated into compact code, which runs.
    Value Run(const std::vector<TOperInfo>& operations);
    Value Run(const std::vector<TOperInfo>& operations, ExecFrame& frame);
    // Runs compact code translated for this executor's store; frame gives the argument slots.
    Value RunCompact(CompactCode& code, ExecFrame& frame);

    // The lines "?" wrote, in order; when OutputSink is set they go there as they are written
    // instead, so a long run's output is not held in memory.
    std::vector<std::string> OutputLines;
    std::function<void(const std::string&)> OutputSink;
    // The decimals SET DECIMALS chose last (also written to the session).
    int Decimals = 2;
    // Compact: what every run does. Reference: the operations run one by one by the reference
    // executor instead, for the tests and the differential fuzz target that compare the two.
    enum class Translation { Compact, Reference };
    Translation Translate = Translation::Compact;

private:
    Value RunReference(const std::vector<TOperInfo>& operations, ExecFrame& frame);

    TSession& session_;
    TVars& store_;
    // The last run's translation, whose storage the next run reuses.
    std::unique_ptr<CompactCode> scratch_;
    bool scratchInUse_ = false;
};

} // namespace quillmox
