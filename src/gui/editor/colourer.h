// The colourer: the fixed sequence of passes that gives digits, function names, signs, keywords,
// strings and dates their text styles, and the style buffer the passes work on.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace quillmox {

// What the colourer asks of an editor. All three search from the start of the text downwards and
// ignore letter case.
class ColouringSurface {
public:
    virtual ~ColouringSurface() = default;
    // Every whole-word occurrence of `word` gets `style`. A word is whole when the characters
    // before and after it are word delimiters, line breaks or absent.
    virtual void ColorizeWord(const QString& word, int style) = 0;
    // Every occurrence of `text`, also inside words, gets `style`.
    virtual void ColorizeText(const QString& text, int style) = 0;
    // Every range from `open` to the next `close` gets `delimiterStyle` on the two delimiters and
    // `contentStyle` between them. When not `multiLine`, the first range that spans a line break
    // ends the operation: its delimiters keep `delimiterStyle`, its content and the rest of the
    // text keep their styles.
    virtual void ColorizeRange(QChar open, QChar close, bool multiLine, int contentStyle,
                               int delimiterStyle) = 0;
    // The exponent of every number literal (the "e" or "E" right after its digits, the sign and
    // the digits after it, as in 1.5E-3) gets `style`.
    virtual void ColorizeExponents(int style) = 0;
};

// The editor's word delimiters of the main window: space ; , ( ) { } / < > ! * =
inline const QString kEditorDelimiters = QStringLiteral(" ;,(){}/<>!*=");

// Runs the passes on an editor, in order; a later pass overrides an earlier one where they meet.
void ColorizeEditor(ColouringSurface& editor);

// The names of the function table in sorted order (the second source of function names).
const QStringList& FunctionNameList();

// The operations a colouring handler asked for, kept so they can be applied again: to the whole
// text, or to one line at a time when only a few lines changed.
class ColouringPlan final : public ColouringSurface {
public:
    void ColorizeWord(const QString& word, int style) override;
    void ColorizeText(const QString& text, int style) override;
    void ColorizeRange(QChar open, QChar close, bool multiLine, int contentStyle,
                       int delimiterStyle) override;
    void ColorizeExponents(int style) override;

    // Applies the operations in the order they were asked for.
    void applyTo(ColouringSurface& surface) const;
    // True when a line's styles depend on other lines only through the ranges' states (no
    // operation looks across a line break, and the states fit a block's state number).
    bool lineByLine() const;
    // The characters that open or close a range, upper-cased as the passes compare them.
    const QString& rangeCharacters() const { return rangeCharacters_; }
    bool operator==(const ColouringPlan& other) const { return ops_ == other.ops_; }

private:
    enum class Kind : std::uint8_t { Word, Text, Range, Exponents };
    struct Op {
        Kind kind;
        QString text;
        QChar open, close;
        bool multiLine = false;
        int style = 0, delimiterStyle = 0;
        bool operator==(const Op& other) const = default;
    };
    std::vector<Op> ops_;
    QString rangeCharacters_;
};

// Where each range operation stands at a line's start when a text is coloured line by line: two
// bits per operation, in the order they run (0 looking for ranges, 1 waiting for the close of a
// range that crossed a line break, 2 stopped).
using RangeStates = std::uint32_t;
inline constexpr int kMaxLineRanges = 15;

// What a line needs to be coloured on its own: the range states at its start (at its end once
// coloured), and whether a character occurs in the text after the line.
struct LineContext {
    RangeStates states = 0;
    std::function<bool(QChar)> occursAfter;
    std::uint32_t askedAfter = 0; // bit per range operation whose styles depended on occursAfter
};

// A text with one style number per character; positions count a line break as one character
// ("\n" or the paragraph separator U+2029). Implements the colourer's operations.
class StyleBuffer final : public ColouringSurface {
public:
    StyleBuffer(const QString& text, const QString& delimiters);
    // One line of a longer text, its ranges continuing from and into the other lines as
    // `context` says; the styles are those the line gets when the whole text is coloured.
    StyleBuffer(const QString& line, const QString& delimiters, LineContext& context);

    void ColorizeWord(const QString& word, int style) override;
    void ColorizeText(const QString& text, int style) override;
    void ColorizeRange(QChar open, QChar close, bool multiLine, int contentStyle,
                       int delimiterStyle) override;
    void ColorizeExponents(int style) override;

    const std::vector<std::uint8_t>& styles() const { return styles_; }
    std::vector<std::uint8_t> takeStyles() { return std::move(styles_); }

    // For each range operation of a whole text, in order: where the range that crossed a line
    // break opened and closed (-1: none did), and the opening characters whose range had to look
    // past their own line for its close (operation, position).
    struct RangeStop {
        qsizetype open = -1;
        qsizetype close = -1;
    };
    const std::vector<RangeStop>& rangeStops() const { return stops_; }
    const std::vector<std::pair<int, qsizetype>>& lookedPastLine() const { return lookedPast_; }

private:
    void colorizeRangeInLine(QChar open, QChar close, int contentStyle, int delimiterStyle);
    // Marks the delimiters of the next range from `from`: its opening one at `start` and its
    // closing one at `end` (-1: none follows). False when no range opens any more.
    bool markNextRange(QChar open, QChar close, int delimiterStyle, qsizetype from, qsizetype& start,
                       qsizetype& end);

    bool isDelimiter(QChar c) const;
    bool isBoundary(qsizetype pos) const; // delimiter, line break or outside the text
    void fill(qsizetype from, qsizetype to, int style);
    void buildWordIndex();

    QString upper_; // the text with each character upper-cased on its own
    QString delimiters_;
    std::vector<std::uint8_t> styles_;
    bool indexed_ = false;
    QHash<QString, std::vector<qsizetype>> wordStarts_; // upper-cased whole word -> its starts
    LineContext* line_ = nullptr; // colouring one line of a longer text
    int rangeIndex_ = 0;          // the range operations run so far
    std::vector<RangeStop> stops_;
    std::vector<std::pair<int, qsizetype>> lookedPast_;
};

// The styles the colourer gives a text (convenience for printing, previews and tests).
std::vector<std::uint8_t> ColorizedStyles(const QString& text, const QString& delimiters = kEditorDelimiters);

} // namespace quillmox
