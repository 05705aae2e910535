// The colourer's passes and the style buffer that carries them out over a plain text.
#include "gui/editor/colourer.h"

#include "functions/function_table.h"

#include <algorithm>

namespace quillmox {

namespace {

// These style numbers follow the order of the dark colour table: strings 7, dates 8, numbers 9,
// statement keywords 10, function names 11, arithmetic signs 12.
constexpr int kStyleDate = 8;
constexpr int kStyleString = 7;
constexpr int kStyleNumber = 9;
constexpr int kStyleOperator = 10;
constexpr int kStyleFunction = 11;
constexpr int kStyleArithmetic = 12;

// '\r' counts as a break too, so both characters of CRLF end words and split single-line ranges.
bool IsLineBreak(QChar c) {
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QLatin1Char('\r');
}

// Statement keywords; each full form comes right before its short form.
constexpr const char* kKeywords[] = {"parameters", "para",  "function",  "func",  "procedure", "proc",
                                     "return",     "retu",  "endfor",    "endf",  "for",       "do",
                                     "while",      "enddo", "otherwise", "other", "endcase",   "endc",
                                     "endif",      "endi",  "case",      "if",    "else"};

} // namespace

const QStringList& FunctionNameList() {
    // The list is built once, on the first call, from every table row. QStringList::sort sorts
    // case-sensitively.
    static const QStringList names = [] {
        QStringList list;
        for (int i = 0; i < kFunctionCount; ++i)
            list << QString::fromLatin1(FunctionRow(i).Name);
        list.sort();
        return list;
    }();
    return names;
}

void ColorizeEditor(ColouringSurface& editor) {
    // Digits are coloured as text, even inside names; the function-name pass that follows
    // recolours whole names such as a name ending in digits.
    for (char d = '0'; d <= '9'; ++d)
        editor.ColorizeText(QString(QLatin1Char(d)), kStyleNumber);
    for (int i = 0; i < kFunctionCount; ++i) {
        const TFunction& row = FunctionRow(i);
        // Rows with ColourFirst equal to 1 get their name, and their alias when it has a first
        // character, before the sorted list. The list pass then colours every table name with the
        // same style.
        if (row.ColourFirst != 1) continue;
        editor.ColorizeWord(QString::fromLatin1(row.Name), kStyleFunction);
        if (row.Alias[0] != '\0') editor.ColorizeWord(QString::fromLatin1(row.Alias), kStyleFunction);
    }
    for (const QString& name : FunctionNameList())
        editor.ColorizeWord(name, kStyleFunction);
    // "*", "/" and "=" are also editor delimiters. As text they are coloured wherever they occur,
    // independent of word boundaries.
    for (const char* sign : {"^", "*", "/", "+", "-", "%", "="})
        editor.ColorizeText(QString::fromLatin1(sign), kStyleArithmetic);
    // The exponent pass runs after the signs so that the sign in 1.5E-3 ends with the number style
    // instead of the arithmetic style.
    editor.ColorizeExponents(kStyleNumber);
    for (const char* keyword : kKeywords)
        editor.ColorizeWord(QString::fromLatin1(keyword), kStyleOperator);
    // The ranges run last, so quoted strings and {dates} override every earlier style inside them.
    // None of them spans lines.
    editor.ColorizeRange(QLatin1Char('\''), QLatin1Char('\''), false, kStyleString, kStyleString);
    editor.ColorizeRange(QLatin1Char('"'), QLatin1Char('"'), false, kStyleString, kStyleString);
    editor.ColorizeRange(QLatin1Char('{'), QLatin1Char('}'), false, kStyleDate, kStyleDate);
}

void ColouringPlan::ColorizeWord(const QString& word, int style) {
    // The text is stored upper-cased; StyleBuffer upper-cases it again, with the same result.
    ops_.push_back({Kind::Word, word.toUpper(), {}, {}, false, style, 0});
}

void ColouringPlan::ColorizeText(const QString& text, int style) {
    ops_.push_back({Kind::Text, text.toUpper(), {}, {}, false, style, 0});
}

void ColouringPlan::ColorizeRange(QChar open, QChar close, bool multiLine, int contentStyle,
                                  int delimiterStyle) {
    ops_.push_back({Kind::Range, {}, open, close, multiLine, contentStyle, delimiterStyle});
    // Each distinct delimiter is recorded once, even when several ranges share it, as the two
    // quote ranges would if they used the same character.
    for (QChar c : {open, close})
        if (!rangeCharacters_.contains(c)) rangeCharacters_ += c;
}

void ColouringPlan::ColorizeExponents(int style) {
    ops_.push_back({Kind::Exponents, {}, {}, {}, false, style, 0});
}

void ColouringPlan::applyTo(ColouringSurface& surface) const {
    // Operations are replayed in the order they were recorded. That order is what makes later
    // passes override earlier ones on any surface.
    for (const Op& op : ops_) {
        switch (op.kind) {
        case Kind::Word:
            surface.ColorizeWord(op.text, op.style);
            break;
        case Kind::Text:
            surface.ColorizeText(op.text, op.style);
            break;
        case Kind::Range:
            surface.ColorizeRange(op.open, op.close, op.multiLine, op.style, op.delimiterStyle);
            break;
        case Kind::Exponents:
            surface.ColorizeExponents(op.style);
            break;
        }
    }
}

bool ColouringPlan::lineByLine() const {
    int ranges = 0;
    for (const Op& op : ops_) {
        if (op.kind == Kind::Range) {
            // A blank as a delimiter would meet the no-break spaces the whole text shows as blanks.
            const auto special = [](QChar c) { return IsLineBreak(c) || c.isSpace(); };
            // Each range takes two bits of RangeStates, so the fifteen allowed use 30 of its 32
            // bits; the sixteenth range rejects line-by-line colouring.
            if (op.multiLine || special(op.open) || special(op.close) || ++ranges > kMaxLineRanges)
                return false;
        } else if (std::any_of(op.text.begin(), op.text.end(), IsLineBreak)) {
            return false;
        }
    }
    return true;
}


StyleBuffer::StyleBuffer(const QString& line, const QString& delimiters, LineContext& context)
    : StyleBuffer(line, delimiters) {
    // A non-null line_ switches ColorizeRange to colorizeRangeInLine for every range operation on
    // this buffer.
    line_ = &context;
}

StyleBuffer::StyleBuffer(const QString& text, const QString& delimiters)
    : upper_(text), delimiters_(delimiters), styles_(static_cast<std::size_t>(text.size()), 0) {
    // Upper-case character by character so that positions never shift.
    QChar* p = upper_.data();
    for (qsizetype i = 0, n = upper_.size(); i < n; ++i) {
        const QChar c = p[i];
        // ASCII letters are shifted directly. A surrogate half is left as it is, since
        // upper-casing half of a pair on its own could change it wrongly.
        if (c.unicode() < 128) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) p[i] = QChar(c.unicode() - 32);
        } else if (!c.isSurrogate()) {
            p[i] = c.toUpper();
        }
    }
}

bool StyleBuffer::isDelimiter(QChar c) const {
    return delimiters_.contains(c);
}

bool StyleBuffer::isBoundary(qsizetype pos) const {
    // A position outside the text counts as a boundary, so a word at the very start or end of the
    // text is whole.
    if (pos < 0 || pos >= upper_.size()) return true;
    const QChar c = upper_.at(pos);
    return IsLineBreak(c) || isDelimiter(c);
}

void StyleBuffer::fill(qsizetype from, qsizetype to, int style) {
    // The range is half-open, [from, to), and the style is truncated to 8 bits.
    std::fill(styles_.begin() + from, styles_.begin() + to, static_cast<std::uint8_t>(style));
}

void StyleBuffer::buildWordIndex() {
    // The index is built once. upper_ never changes after construction, so it stays valid for
    // every later word pass.
    indexed_ = true;
    const qsizetype n = upper_.size();
    qsizetype i = 0;
    while (i < n) {
        // Each maximal run of non-boundary characters is one word, recorded by its start under its
        // upper-cased text.
        while (i < n && isBoundary(i))
            ++i;
        const qsizetype start = i;
        while (i < n && !isBoundary(i))
            ++i;
        if (i > start) wordStarts_[upper_.mid(start, i - start)].push_back(start);
    }
}

void StyleBuffer::ColorizeWord(const QString& word, int style) {
    if (upper_.isEmpty() || word.isEmpty()) return;
    const QString key = word.toUpper();
    const bool plainWord =
        std::none_of(key.begin(), key.end(), [this](QChar c) { return IsLineBreak(c) || isDelimiter(c); });
    if (plainWord) {
        // A whole word without delimiters is exactly one of the text's words.
        if (!indexed_) buildWordIndex();
        const auto it = wordStarts_.constFind(key);
        if (it == wordStarts_.constEnd()) return;
        for (qsizetype start : *it)
            fill(start, start + key.size(), style);
        return;
    }
    // This path is for keys that contain a delimiter, such as "A B". After a whole match the
    // search resumes past it, so matches never overlap; otherwise it moves on one character.
    qsizetype from = 0;
    while ((from = upper_.indexOf(key, from)) >= 0) {
        if (isBoundary(from - 1) && isBoundary(from + key.size())) {
            fill(from, from + key.size(), style);
            from += key.size();
        } else {
            ++from;
        }
    }
}

void StyleBuffer::ColorizeText(const QString& text, int style) {
    if (upper_.isEmpty() || text.isEmpty()) return;
    const QString key = text.toUpper();
    // A single character is matched with a direct scan instead of indexOf.
    if (key.size() == 1) {
        const QChar c = key.at(0);
        const QChar* p = upper_.constData();
        for (qsizetype i = 0, n = upper_.size(); i < n; ++i)
            if (p[i] == c) styles_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(style);
        return;
    }
    qsizetype from = 0;
    // Matches are taken left to right without overlap: "AAA" searched for "AA" colours only
    // positions 0 and 1.
    while ((from = upper_.indexOf(key, from)) >= 0) {
        fill(from, from + key.size(), style);
        from += key.size();
    }
}

bool StyleBuffer::markNextRange(QChar open, QChar close, int delimiterStyle, qsizetype from, qsizetype& start,
                                qsizetype& end) {
    start = upper_.indexOf(open, from);
    if (start < 0) return false;
    // The opening delimiter is styled even when no close follows.
    styles_[static_cast<std::size_t>(start)] = static_cast<std::uint8_t>(delimiterStyle);
    // The search for the close starts after the opening character, so for quotes, where open and
    // close are the same, one quote cannot close itself.
    end = upper_.indexOf(close, start + 1);
    if (end >= 0) styles_[static_cast<std::size_t>(end)] = static_cast<std::uint8_t>(delimiterStyle);
    return true;
}

void StyleBuffer::ColorizeRange(QChar open, QChar close, bool multiLine, int contentStyle,
                                int delimiterStyle) {
    if (line_) {
        colorizeRangeInLine(open, close, contentStyle, delimiterStyle);
        return;
    }
    // One RangeStop is pushed per operation before any early return, so rangeStops() has an entry
    // for every range operation in order, even on empty text.
    stops_.push_back({});
    if (upper_.isEmpty()) return;
    const qsizetype n = upper_.size();
    qsizetype from = 0;
    for (qsizetype start = 0, end = 0; markNextRange(open, close, delimiterStyle, from, start, end);) {
        if (end < 0) {
            // No closing delimiter: look for a further opening one after this.
            lookedPast_.emplace_back(int(stops_.size()) - 1, start);
            // With open equal to close, as for quotes, no later opening character can exist here
            // either, so the loop ends at the next search.
            from = start + 1;
            if (from >= n) return;
            continue;
        }
        if (!multiLine) {
            for (qsizetype i = start + 1; i < end; ++i) {
                if (IsLineBreak(upper_.at(i))) {
                    // Returning here leaves the rest of the text untouched by this operation; only
                    // this range's two delimiters were already marked.
                    stops_.back() = {start, end};
                    lookedPast_.emplace_back(int(stops_.size()) - 1, start);
                    return;
                }
            }
        }
        // The content lies strictly between the delimiters, which keep delimiterStyle.
        fill(start + 1, end, contentStyle);
        from = end + 1;
    }
}

// The same operation on one line: a range whose close is on a later line ends the operation
// there, its close being the first such character of the lines after.
void StyleBuffer::colorizeRangeInLine(QChar open, QChar close, int contentStyle, int delimiterStyle) {
    // The index follows the order in which range operations run on each line, so every line must
    // run the same operations in the same order for its bits to match. Index 2, for example, uses
    // bits 4 and 5.
    const int index = rangeIndex_++;
    const int shift = 2 * index;
    const auto state = (line_->states >> shift) & 3u;
    const auto setState = [&](unsigned s) { line_->states = (line_->states & ~(3u << shift)) | (s << shift); };
    // This operation stopped on an earlier line; in whole-text colouring it has returned already,
    // so nothing on this line is coloured.
    if (state == 2) return;
    if (state == 1) {
        // Only the first close on the line is marked. The content before it keeps its styles, as
        // the content of a crossing range does when the whole text is coloured.
        const qsizetype end = upper_.indexOf(close);
        if (end < 0) return;
        styles_[static_cast<std::size_t>(end)] = static_cast<std::uint8_t>(delimiterStyle);
        setState(2);
        return;
    }
    qsizetype from = 0;
    for (qsizetype start = 0, end = 0; markNextRange(open, close, delimiterStyle, from, start, end);) {
        if (end < 0) {
            // Marks that this line's styles depended on the text after it, so they may need
            // redoing when that text changes.
            line_->askedAfter |= 1u << index;
            // If no occursAfter function was set, the close is treated as absent and the search
            // continues from the next character.
            if (line_->occursAfter && line_->occursAfter(close)) {
                setState(1);
                return;
            }
            from = start + 1;
            continue;
        }
        fill(start + 1, end, contentStyle);
        from = end + 1;
    }
}

void StyleBuffer::ColorizeExponents(int style) {
    const qsizetype n = upper_.size();
    // Only ASCII digits count, so other Unicode digits never start or continue a number.
    auto digit = [&](qsizetype i) { return i < n && upper_.at(i).isDigit() && upper_.at(i).unicode() < 128; };
    auto wordChar = [&](qsizetype i) {
        return i >= 0 && (upper_.at(i).isLetterOrNumber() || upper_.at(i) == QLatin1Char('_'));
    };
    for (qsizetype i = 0; i < n; ++i) {
        // A number starts at a digit that is not part of a name.
        if (!digit(i) || wordChar(i - 1)) continue;
        while (digit(i))
            ++i;
        // The fraction is taken only when a digit follows the point, so in 1.E5 the scan stops at
        // '.' and no exponent is coloured.
        if (i + 1 < n && upper_.at(i) == QLatin1Char('.') && digit(i + 1)) {
            i += 1;
            while (digit(i))
                ++i;
        }
        if (i >= n || upper_.at(i) != QLatin1Char('E')) continue;
        qsizetype end = i + 1;
        if (end < n && (upper_.at(end) == QLatin1Char('+') || upper_.at(end) == QLatin1Char('-'))) ++end;
        if (!digit(end)) continue;
        while (digit(end))
            ++end;
        // Only the exponent is coloured. In 1.5E-3 the scan reaches 'E' at position 3, takes '-'
        // and '3', and fills positions 3 to 5, leaving the mantissa as it was.
        fill(i, end, style);
        // The loop's ++i then resumes right after the exponent.
        i = end - 1;
    }
}

std::vector<std::uint8_t> ColorizedStyles(const QString& text, const QString& delimiters) {
    // The whole text is coloured in one buffer, with no line context, and its styles are moved out
    // when done.
    StyleBuffer buffer(text, delimiters);
    ColorizeEditor(buffer);
    return buffer.takeStyles();
}

} // namespace quillmox
