// The colourer: the fixed sequence of passes that gives digits, function names, signs, keywords,
// strings and dates their text styles, and the style buffer the passes work on.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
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

// A text with one style number per character; positions count a line break as one character
// ("\n" or the paragraph separator U+2029). Implements the colourer's operations.
class StyleBuffer final : public ColouringSurface {
public:
    StyleBuffer(const QString& text, const QString& delimiters);

    void ColorizeWord(const QString& word, int style) override;
    void ColorizeText(const QString& text, int style) override;
    void ColorizeRange(QChar open, QChar close, bool multiLine, int contentStyle,
                       int delimiterStyle) override;
    void ColorizeExponents(int style) override;

    const std::vector<std::uint8_t>& styles() const { return styles_; }
    std::vector<std::uint8_t> takeStyles() { return std::move(styles_); }

private:
    bool isDelimiter(QChar c) const;
    bool isBoundary(qsizetype pos) const; // delimiter, line break or outside the text
    void fill(qsizetype from, qsizetype to, int style);
    void buildWordIndex();

    QString upper_; // the text with each character upper-cased on its own
    QString delimiters_;
    std::vector<std::uint8_t> styles_;
    bool indexed_ = false;
    QHash<QString, std::vector<qsizetype>> wordStarts_; // upper-cased whole word -> its starts
};

// The styles the colourer gives a text (convenience for printing, previews and tests).
std::vector<std::uint8_t> ColorizedStyles(const QString& text, const QString& delimiters = kEditorDelimiters);

} // namespace quillmox
