// The side-effect column of the function table: exactly the rows that reach outside the
// interpreter are marked, and no unmarked row asks the machine to change anything.
#include "functions/function_table.h"
#include "base/errors.h"
#include "interpreter/operations.h"
#include "interpreter/session.h"

#include "function_test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quillmox {
namespace {

// Reads answer with fixed facts; every request that would change something is counted.
class RecordingServices : public SystemServices {
public:
    // Each request that would change the machine is recorded here by name, in call order. A call
    // has asked for no change only if this vector is still empty afterwards.
    std::vector<std::string> changes;

    // Every lock key reads as off. A query therefore never needs a change, and only a set request
    // is recorded.
    bool lockKeyState(LockKey) override { return false; }
    void setLockKeyState(LockKey, bool) override { changes.push_back("setLockKeyState"); }
    void beep() override { changes.push_back("beep"); }
    bool playWave(const std::string&) override {
        changes.push_back("playWave");
        return true;
    }
    void showMessage(const std::string&) override { changes.push_back("showMessage"); }
    std::string systemName() override { return "Linux 6.1.0"; }
    // 1u << 30 is 1 GiB. The reads below are fixed, so repeated calls give the same answers.
    std::uint64_t totalPhysicalMemory() override { return 1u << 30; }
    std::int64_t diskFree(int) override { return 1 << 20; }
    LocalDateTime now() override { return {2024, 3, 1, 12, 0, 0, 0}; }
    std::uint64_t highResolutionCounter() override { return 42; }
    bool fileExists(const std::string&) override { return true; }
    // The handle 7 matches the one the test puts into OpenFiles. A file function given 7 therefore
    // finds it open and does not fail early on an unknown handle.
    int createFile(const std::string&) override {
        changes.push_back("createFile");
        return 7;
    }
    int openFile(const std::string&, FileAccess, FileSharing) override {
        changes.push_back("openFile");
        return 7;
    }
    // The fake claims the whole buffer was written, so a caller sees success.
    std::size_t writeFile(int, const char*, std::size_t size) override {
        changes.push_back("writeFile");
        return size;
    }
    std::int64_t seekFile(int, std::int64_t offset) override {
        changes.push_back("seekFile");
        return offset;
    }
    bool closeFile(int) override {
        changes.push_back("closeFile");
        return true;
    }
};

// The expected names are compared as sets, so the table's row order does not matter. A name
// missing from the table, or an extra marked row, fails the test. Either way, the marked column
// has to match this list exactly.
TEST(FunctionSideEffects, ExactlyTheRowsThatReachOutsideAreMarked) {
    const std::set<std::string> expected = {"CAPSLOCK",    "NUMLOCK", "INSMODE", "BEEP",
                                            "SHOWMESSAGE", "FCREATE", "FPUTS",   "FWRITE",
                                            "FCLOSE",      "FSEEK",   "FOPEN",   "ADATES"};
    std::set<std::string> marked;
    for (const TFunction& row : FunctionTable())
        if (row.SideEffects) marked.insert(row.Name);
    EXPECT_EQ(marked, expected);
}

// Argument lists of every kind, so that each computation gets past its argument checks at least once.
std::vector<std::vector<Value>> ArgumentListsFor(const TFunction& row) {
    using testing::D;
    // There are seven kinds of list, each with three values. Any count up to 3 can be cut from the
    // front of every kind.
    const std::vector<Value> kinds[] = {
        {Value::Int32(2), Value::Int32(1), Value::Int32(1)},
        {Value::Real(0.5), Value::Real(2.5), Value::Real(3)},
        {Value::Text("Q.TXT"), Value::Int32(1), Value::Int32(2)},
        {Value::Text("Q.TXT"), Value::Text("Q"), Value::Text("Z")},
        {D(2024, 1, 5), D(2023, 2, 7), Value::Int32(1)},
        {Value::Logical(true), Value::Int32(1), Value::Int32(2)},
        {Value::Int32(7), Value::Text("line"), Value::Int32(0)},
    };
    std::vector<std::vector<Value>> lists;
    // Counts run from the row's MinArgs up to MaxArgs, capped at 3 because each kind holds three
    // values. For example, MinArgs 1 and MaxArgs 5 gives counts 1, 2 and 3, so 3 × 7 = 21 lists. A
    // MinArgs of 0 also yields seven empty lists.
    for (int count = row.MinArgs; count <= std::min<int>(row.MaxArgs, 3); ++count)
        for (const auto& kind : kinds)
            lists.emplace_back(kind.begin(), kind.begin() + count);
    return lists;
}

TEST(FunctionSideEffects, UnmarkedRowsAskForNoChange) {
    // Indices are walked rather than rows, because CallFunction takes the row's index.
    for (int index = 0; index < kFunctionCount; ++index) {
        const TFunction& row = FunctionRow(index);
        if (row.SideEffects) continue;
        SCOPED_TRACE(row.Name);
        for (const std::vector<Value>& list : ArgumentListsFor(row)) {
            // A fresh service and session for each list keep one call's records and state out of
            // the next call's checks.
            RecordingServices services;
            TSession session(services);
            session.OpenFiles.insert(7); // a handle a file function could otherwise use
            std::vector<Value> slots(list);
            // Unused slots are padded with Int32(0) up to kMaxCallArguments. A function may then
            // read any slot, while ctx carries the real count.
            slots.resize(kMaxCallArguments, Value::Int32(0));
            CallContext ctx{session, static_cast<int>(list.size())};
            try {
                CallFunction(index, ctx, slots.data());
            } catch (const ERunError&) {
                // a refused argument is fine: only what the call asked of the machine counts
            }
            // Google Test evaluates the streamed message only when the expectation fails. front()
            // is therefore read only when the vector holds at least one entry.
            EXPECT_TRUE(services.changes.empty())
                << services.changes.front() << " with " << list.size() << " arguments";
            // The ADATES total and the set of open files must both end as they began. A call that
            // records nothing through the services could still change the session.
            EXPECT_EQ(session.AdatesTotal.count, 0);
            EXPECT_EQ(session.OpenFiles, std::set<int>{7});
        }
    }
}

} // namespace
} // namespace quillmox
