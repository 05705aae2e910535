// What the editor offers while the user types: the names that begin with the typed letters
// (functions, user procedures, statement words, the variables of the last evaluation) and the
// call tip of the function whose parentheses hold the caret. Names and descriptions come from
// the function table and the function help window's entries, so both always say the same.
#pragma once

#include "settings/interface_texts.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace quillmox {

struct Algoritms;

enum class CompletionKind { Function, Procedure, Statement, Variable, Unit };

struct CompletionItem {
    QString name; // as the dialect writes it: upper case
    CompletionKind kind;
    QString description;  // one line in the interface language; may be empty
    int functionRow = -1; // row of the function table for functions
    int procedure = -1;   // index into the loaded procedures for procedures
};

// Where the caret stands inside a call: the name before the innermost open parenthesis and the
// number of the argument (0-based) the caret is in. Empty name when the caret is in no call.
struct CaretCall {
    QString name;
    int argument = 0;
};
// Reads the text of one line up to `column`; strings ('...', "...") and dates ({...}) are skipped.
CaretCall CallAtCaret(const QString& line, int column);

// The word the caret ends (letters, digits and "_"; beginning with a letter or "_"), and where
// it begins in the line.
struct TypedWord {
    QString text;
    int start = 0;
};
TypedWord WordBefore(const QString& line, int column);
// Inside CONVERT's second or third argument, a text naming a unit: what is typed between its
// opening quote and `column`, and where that begins. An empty text at column elsewhere, with
// `inUnit` false.
struct UnitArgument {
    QString text;
    int start = 0;
    bool inUnit = false;
};
UnitArgument UnitArgumentAt(const QString& line, int column);

// The call tip of a function or procedure: its syntax with the arguments as separate parts, so
// one of them can be shown in bold, and its description.
struct CallTip {
    QString name;
    QStringList arguments; // "<expr1>", "[<expr2>]", "<expr3>..." and so on
    QString description;
    bool valid() const { return !name.isEmpty(); }
    // The argument shown in bold for the caret's argument number (the last one repeats).
    int boldArgument(int argument) const;
    // Rich text: NAME(a, <b>b</b>, c) and the description below it, HTML-escaped.
    QString html(int argument) const;
};

class CompletionIndex {
public:
    // Functions and statement words in the language of `texts`, and the loaded procedures.
    void Rebuild(const InterfaceTexts& texts, const std::vector<Algoritms>& procedures);
    // The variables of the last evaluation (upper-case names, cp1251).
    void SetVariables(const std::vector<std::string>& names);

    // Every entry whose name begins with `prefix` (letter case ignored), sorted by name; a name
    // that is both a variable and a function is listed once, as the function. At most `limit`.
    std::vector<const CompletionItem*> Lookup(const QString& prefix, std::size_t limit = 50) const;

    // The common units whose symbols begin with `prefix` (letter case ignored), in the
    // catalogue's order; all of them for an empty prefix.
    std::vector<const CompletionItem*> LookupUnits(const QString& prefix) const;

    // The call tip of a called name (a function, its alias or a 4-letter abbreviation, or a
    // procedure); invalid when the name is neither.
    CallTip TipFor(const QString& name) const;

    std::size_t size() const { return items_.size(); }

private:
    void Sort();

    std::vector<CompletionItem> fixed_;     // functions, procedures, statements
    std::vector<CompletionItem> variables_; // of the last evaluation
    std::vector<CompletionItem> items_;     // both, sorted by name, no duplicate names
    std::vector<CompletionItem> units_;     // the unit catalogue in the interface language
    QString placeholder_ = QStringLiteral("expr");
    std::vector<CallTip> procedureTips_;
    const InterfaceTexts* texts_ = nullptr;
};

} // namespace quillmox
