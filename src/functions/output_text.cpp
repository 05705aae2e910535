// The value-list text of the "?" statement.
#include "functions/output_text.h"

#include "base/codepage.h"
#include "base/datetime.h"
#include "base/messages.h"

namespace quillmox {

// Each value adds a blank, then its kind's text; kinds not named below, numbers among them, go
// through asText, and Empty adds only the blank.
std::string ValueListText(const Value* values, int count, const std::string& languageCode) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        const Value& v = values[i];
        out.push_back(' ');
        switch (v.kind()) {
        case ValueKind::Logical: out += LogicalWord(v.logicalRaw(), languageCode); break;
        case ValueKind::Character: out += v.text(); break;
        case ValueKind::Date: {
            std::string text = DateTimeText(v.dateRaw());
            // When the text starts with the date 30.12.1899, only what follows those ten
            // characters is written, so a pure time of day shows alone.
            out += text.compare(0, 10, "30.12.1899") == 0 ? text.substr(10) : text;
            break;
        }
        case ValueKind::Empty: break;
        default: out += v.asText(); break;
        }
    }
    return out;
}

} // namespace quillmox
