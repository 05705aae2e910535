// A long program's compact code, translated part by part as the compiler hands the parts over
// (Compiler::HandOverParts), so that the program's operations are never all held at once: each
// part's operations are translated and dropped, and only the instructions and what they point
// at stay.
#pragma once

#include "interpreter/compact_code.h"
#include "interpreter/operations.h"

#include <memory>
#include <vector>

namespace quillmox {

class TVars;

class ProgramCode {
public:
    // store: the variable store the program is compiled against and runs on; textSize: the
    // program text's length, from which room for the instructions is set aside up front (pages
    // never written cost no memory, and the instructions are not copied as they grow unless
    // the text needs more than that).
    ProgramCode(TVars& store, std::size_t textSize);
    ProgramCode(const ProgramCode&) = delete;
    ProgramCode& operator=(const ProgramCode&) = delete;

    // Translates the next part (operations numbered from the part's start) and drops its
    // operations. A jump to the part's end goes on with the next part.
    void AddPart(std::vector<TOperInfo>& operations);
    // Ends the code after the last part; the code is valid while this object lives.
    CompactCode& Finish();

private:
    // The results that no operand of the part reads keep no slot of their own.
    static void DropUnusedSlots(CompactCode& part);

    TVars& store_;
    // The parts' translations: their result slots, constants and argument pointers stay where
    // they are, since the instructions point at them; their instructions are appended to code_'s
    // as each part comes.
    std::vector<std::unique_ptr<CompactCode>> parts_;
    CompactCode code_;
    // Each joined instruction's jump target in code_ (-1 for none) until Finish links them.
    std::vector<int> targets_;
};

} // namespace quillmox
