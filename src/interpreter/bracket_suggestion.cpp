// Bracketing a line's comparisons: a small scan of its items, independent of variables and
// functions, so the editor can offer the fix without compiling.
#include "interpreter/bracket_suggestion.h"

#include "base/codepage.h"

#include <algorithm>
#include <vector>

namespace quillmox {
namespace {

enum class ItemKind {
    Operand,    // literal, variable, a function name before its "("
    Arithmetic, // + - * / ^ % **
    Boundary,   // comparison, AND/OR/XOR/NOT, ",", "?", a statement word, an assigning "="
    Compare,    // = < > <= >= <> != (also a boundary)
    Open,
    Close,
};

struct Item {
    ItemKind kind;
    std::size_t begin; // offsets in the line
    std::size_t end;
    int depth; // brackets open around it; "(" and ")" carry the depth outside them
};

// Bytes 192 and above count as letters, so a cp1251 name written in Cyrillic letters scans as one
// word.
bool IsLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 192 || c == '_';
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Each word here ends a side of a comparison, as does an operator word; RETU and RETUR are matched
// as written, so other shortened forms scan as operands.
bool IsStatementWord(const std::string& w) {
    static const char* const kWords[] = {"IF",    "CASE", "DO",   "WHILE", "RETURN",   "RETU",
                                         "RETUR", "TO",   "STEP", "FOR",   "SET",      "ELSE",
                                         "NOT",   "AND",  "OR",   "XOR",   "OTHERWISE"};
    return std::find_if(std::begin(kWords), std::end(kWords), [&](const char* k) { return w == k; }) !=
           std::end(kWords);
}

std::string Word(std::string_view s, const Item& item) {
    return UpperCp1251(s.substr(item.begin, item.end - item.begin));
}

// Items come out in one left-to-right pass; a quote or "{" with no closing partner makes an
// operand of the rest of the line.
std::vector<Item> Scan(std::string_view s) {
    std::vector<Item> items;
    int depth = 0;
    std::size_t i = 0;
    // "(" is recorded before depth rises and ")" after it falls, so in "(a)" both brackets have
    // depth 0 and a has depth 1.
    auto add = [&](ItemKind kind, std::size_t begin, std::size_t end) {
        if (kind == ItemKind::Close) --depth;
        items.push_back(Item{kind, begin, end, depth});
        if (kind == ItemKind::Open) ++depth;
    };
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const unsigned char n = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        const std::size_t b = i;
        if (c == ' ' || c == '\t') {
            ++i;
        } else if ((c == '&' && n == '&') || (c == '/' && n == '/') || (c == '*' && items.empty())) {
            break; // a comment ends what there is to bracket
        } else if (c == '"' || c == '\'') {
            const std::size_t close = s.find(static_cast<char>(c), i + 1);
            i = close == std::string_view::npos ? s.size() : close + 1;
            add(ItemKind::Operand, b, i);
        } else if (c == '{') {
            const std::size_t close = s.find('}', i + 1);
            i = close == std::string_view::npos ? s.size() : close + 1;
            add(ItemKind::Operand, b, i);
        } else if (IsDigit(c)) {
            while (i < s.size() && (IsDigit(static_cast<unsigned char>(s[i])) || s[i] == '.'))
                ++i;
            // An exponent is taken only when a digit follows the e and its optional sign; in "2e"
            // the number stops at 2 and "e" scans next as a word.
            if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
                std::size_t e = i + 1;
                if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
                if (e < s.size() && IsDigit(static_cast<unsigned char>(s[e]))) {
                    i = e;
                    while (i < s.size() && IsDigit(static_cast<unsigned char>(s[i])))
                        ++i;
                }
            }
            add(ItemKind::Operand, b, i);
        } else if (IsLetter(c)) {
            while (i < s.size() &&
                   (IsLetter(static_cast<unsigned char>(s[i])) || IsDigit(static_cast<unsigned char>(s[i]))))
                ++i;
            const std::string word = UpperCp1251(s.substr(b, i - b));
            add(IsStatementWord(word) ? ItemKind::Boundary : ItemKind::Operand, b, i);
        } else if (c == '.') {
            ++i;
            while (i < s.size() && (IsLetter(static_cast<unsigned char>(s[i])) || s[i] == '.'))
                ++i;
            const std::string word = UpperCp1251(s.substr(b, i - b));
            // Only the logical literals are operands; any other dotted word ends a side.
            add(word == ".T." || word == ".F." ? ItemKind::Operand : ItemKind::Boundary, b, i);
        } else if (c == '(' || c == ')') {
            ++i;
            add(c == '(' ? ItemKind::Open : ItemKind::Close, b, i);
        } else if (c == ',' || c == '?' || c == '!') {
            i += c == '!' && n == '=' ? 2 : 1;
            // A lone "!" is a boundary, while "!=" compares.
            add(c == '!' && n == '=' ? ItemKind::Compare : ItemKind::Boundary, b, i);
        } else if (c == '<' || c == '>' || c == '=') {
            i += (c == '<' && (n == '=' || n == '>')) || (c == '>' && n == '=') ? 2 : 1;
            // "name = ..." at the start of a statement (or after FOR) assigns.
            const bool assigns = c == '=' && !items.empty() && items.back().kind == ItemKind::Operand &&
                                 IsLetter(static_cast<unsigned char>(s[items.back().begin])) &&
                                 (items.size() == 1 || (items.size() == 2 && Word(s, items[0]) == "FOR"));
            add(assigns ? ItemKind::Boundary : ItemKind::Compare, b, i);
        } else if (c == '+' || c == '-' || c == '*' || c == '/' || c == '^' || c == '%') {
            i += c == '*' && n == '*' ? 2 : 1;
            add(ItemKind::Arithmetic, b, i);
        } else {
            ++i; // anything else is the compiler's to refuse
        }
    }
    return items;
}

bool EndsOperand(std::string_view s, const Item& item) {
    return item.kind == ItemKind::Operand || item.kind == ItemKind::Close ||
           (item.kind == ItemKind::Arithmetic && s[item.begin] == '%'); // a percent sign ends its operand
}

// Whether items [from, to) hold, at depth d, an operator between two operands.
bool HoldsArithmetic(std::string_view s, const std::vector<Item>& items, std::size_t from, std::size_t to,
                     int d) {
    // k starts one past from and stops one short of to, so the operator needs an item on each side
    // within the range.
    for (std::size_t k = from + 1; k + 1 < to; ++k)
        if (items[k].kind == ItemKind::Arithmetic && items[k].depth == d && EndsOperand(s, items[k - 1]))
            return true;
    return false;
}

bool Stops(const Item& item, int d) {
    if (item.depth < d) return true; // the bracket that encloses the comparison
    return item.depth == d && (item.kind == ItemKind::Boundary || item.kind == ItemKind::Compare);
}

} // namespace

std::string SuggestComparisonBrackets(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::string();
    line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
    const std::vector<Item> items = Scan(line);
    std::vector<std::pair<std::size_t, char>> inserts; // offset, bracket
    for (std::size_t c = 0; c < items.size(); ++c) {
        if (items[c].kind != ItemKind::Compare) continue;
        const int d = items[c].depth;
        std::size_t from = c;
        // Both scans stop at the first stopping item at depth d, or at an enclosing bracket,
        // leaving [from, to) as the comparison's two sides.
        while (from > 0 && !Stops(items[from - 1], d))
            --from;
        std::size_t to = c + 1;
        while (to < items.size() && !Stops(items[to], d))
            ++to;
        // For "2 * 3 = 6" the items are 2, *, 3, =, 6 with c = 3, from = 0 and to = 5; the left
        // side holds "*", so "(" goes at offset 0 and ")" after the 3, giving "(2 * 3) = 6"; the
        // right side is only 6 and stays bare.
        if (HoldsArithmetic(line, items, from, c, d)) {
            inserts.emplace_back(items[from].begin, '(');
            inserts.emplace_back(items[c - 1].end, ')');
        }
        if (HoldsArithmetic(line, items, c + 1, to, d)) {
            inserts.emplace_back(items[c + 1].begin, '(');
            inserts.emplace_back(items[to - 1].end, ')');
        }
    }
    // A side between two comparisons is bracketed once; later offsets go in first.
    std::sort(inserts.begin(), inserts.end());
    inserts.erase(std::unique(inserts.begin(), inserts.end()), inserts.end());
    std::string out(line);
    // Going from the highest offset down keeps every lower offset valid, since each insert shifts
    // only the text after it.
    for (auto it = inserts.rbegin(); it != inserts.rend(); ++it)
        out.insert(it->first, 1, it->second);
    return out;
}

} // namespace quillmox
