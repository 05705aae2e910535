// The completion entries, their prefix lookup, and the call tips with the argument under the
// caret.
#include "gui/editor/completion_index.h"

#include "gui/app/utf8_text.h"
#include "gui/dialogs/function_help_entries.h"
#include "quillmox/core.h"

#include <algorithm>
#include <string_view>

namespace quillmox {

namespace {

// Statement words and the statement whose description they show.
struct StatementWord {
    // The text offered in the list and matched by Lookup; a word may hold a space, as "DO CASE"
    // does, and is matched as a whole prefix.
    const char* word;
    const char* statement; // a row of kStatementTexts, or "" for none
};
// Several words share one statement, so ELSE and ENDIF show the description of IF and TO and STEP
// show that of FOR; Rebuild turns each row into a Statement entry.
constexpr StatementWord kStatementWords[] = {
    {"IF", "IF"},           {"ELSE", "IF"},      {"ENDIF", "IF"},
    {"DO CASE", "DO CASE"}, {"CASE", "DO CASE"}, {"OTHERWISE", "DO CASE"},
    {"ENDCASE", "DO CASE"}, {"FOR", "FOR"},      {"TO", "FOR"},
    {"STEP", "FOR"},        {"ENDFOR", "FOR"},   {"DO WHILE", "DO WHILE"},
    {"ENDDO", "DO WHILE"},  {"LOOP", ""},        {"EXIT", ""},
    {"PROCEDURE", ""},      {"FUNCTION", ""},    {"PARAMETERS", ""},
    {"RETURN", ""},         {"SET", ""},
};

// Arguments past this many are shown as one repeating argument ("[<expr3>...]").
constexpr int kShownArguments = 4;

// Procedure names, descriptions, parameters and variable names arrive as cp1251 bytes; they are
// turned into UTF-8 first because QString::fromStdString reads UTF-8.
QString FromCp1251(const std::string& text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}

// QChar::isLetterOrNumber is Unicode-wide, so Cyrillic letters count as word characters as well as
// Latin ones.
bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Walks a line up to `column`, calling `open(nameStart, nameEnd)` for "(", `close()` for ")",
// and `comma()` for ","; strings and dates are stepped over. Returns false when `column` lies
// inside a string or a date.
template <typename Open, typename Close, typename Comma>
bool ScanLine(const QString& line, int column, Open open, Close close, Comma comma) {
    // A column past the end of the line reads the whole line rather than indexing beyond it.
    const int end = std::min<int>(column, static_cast<int>(line.size()));
    for (int i = 0; i < end; ++i) {
        const QChar c = line.at(i);
        // Each text is skipped whole by finding its closing character after it; when that lies at
        // or past `end`, the caret is inside it. Example: in `x = "ab` with column 7 there is no
        // closing quote, so the scan returns false.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('{')) {
            const QChar closing = c == QLatin1Char('{') ? QLatin1Char('}') : c;
            const int match = static_cast<int>(line.indexOf(closing, i + 1));
            if (match < 0 || match >= end) return false;
            i = match;
        } else if (c == QLatin1Char('(')) {
            // The name is the run of word characters just before "("; "LEFT(" at columns 0..4
            // calls open(0, 4), while a bare "(" after a space calls open(i, i), an empty name.
            int start = i;
            while (start > 0 && IsWordChar(line.at(start - 1)))
                --start;
            open(start, i);
        } else if (c == QLatin1Char(')')) {
            // The callbacks get no check that a "(" is open; each caller guards its own empty
            // stack against a stray ")" or ",".
            close();
        } else if (c == QLatin1Char(',')) {
            comma();
        }
    }
    return true;
}

} // namespace

// Each "(" pushes an entry that counts its own commas and each ")" pops it, so commas inside a
// finished inner call never reach the outer one.
CaretCall CallAtCaret(const QString& line, int column) {
    struct Open {
        QString name;
        int commas = 0;
    };
    std::vector<Open> stack;
    const bool outside = ScanLine(
        line, column,
        [&](int start, int end) {
            stack.push_back({line.mid(start, end - start), 0});
        },
        [&] {
            if (!stack.empty()) stack.pop_back();
        },
        [&] {
            if (!stack.empty()) ++stack.back().commas;
        });
    // A caret inside a string or a date gives an empty name and argument 0. Otherwise the
    // innermost entry with a name not starting with a digit wins. Example: "LEFT(a, (b, c" gives
    // LEFT with argument 1, because the second comma counts toward the unnamed group.
    if (!outside) return {};
    // The innermost parenthesis that follows a name; a plain group inside a call stays in it.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (!it->name.isEmpty() && !it->name.at(0).isDigit()) return {it->name, it->commas};
    return {};
}

TypedWord WordBefore(const QString& line, int column) {
    // A column outside the line is clamped to it, so a caret past the end reads the word that ends
    // the line.
    column = std::clamp(column, 0, static_cast<int>(line.size()));
    int start = column;
    while (start > 0 && IsWordChar(line.at(start - 1)))
        --start;
    // No word, or a run that begins with a digit such as "12ab", gives an empty text positioned at
    // the caret.
    if (start == column || line.at(start).isDigit()) return {QString(), column};
    // Not inside a string or a date, and not the letter of a logical literal (.T.) or an operator
    // word (.AND.).
    if (!ScanLine(
            line, start, [](int, int) {}, [] {}, [] {}))
        return {QString(), column};
    // A word right after "." is the letter of a literal or the word of an operator, so nothing is
    // offered for it.
    if (start > 0 && line.at(start - 1) == QLatin1Char('.')) return {QString(), column};
    // Only the part before the caret is returned, so in "SUBSTR" with the caret after "SUB" the
    // text is "SUB".
    return {line.mid(start, column - start), start};
}

// Quote pairs are scanned here rather than with ScanLine, because the position of the unclosed
// opening quote is needed.
UnitArgument UnitArgumentAt(const QString& line, int column) {
    column = std::clamp(column, 0, static_cast<int>(line.size()));
    for (int i = 0; i < column; ++i) {
        const QChar c = line.at(i);
        if (c != QLatin1Char('\'') && c != QLatin1Char('"') && c != QLatin1Char('{')) continue;
        const QChar closing = c == QLatin1Char('{') ? QLatin1Char('}') : c;
        const int match = static_cast<int>(line.indexOf(closing, i + 1));
        // A text that closes before the caret is stepped over whole, and the scan goes on after
        // it.
        if (match >= 0 && match < column) {
            i = match;
            continue;
        }
        // The caret is inside the text that opens at i: a unit when it is CONVERT's 2nd or 3rd.
        const CaretCall call = c == QLatin1Char('{') ? CaretCall{} : CallAtCaret(line, i);
        const int row =
            call.name.isEmpty() ? -1 : FindFunction(Utf8ToCp1251(call.name.toUpper().toStdString()));
        // The table row's Name is compared rather than the typed name, so any name FindFunction
        // maps to the CONVERT row qualifies. Arguments 1 and 2 are the second and third.
        if (row >= 0 && std::string_view(FunctionRow(row).Name) == "CONVERT" &&
            (call.argument == 1 || call.argument == 2))
            return {line.mid(i + 1, column - i - 1), i + 1, true};
        // Only the first unclosed text decides; nothing after it is examined.
        break;
    }
    return {QString(), column, false};
}

// Returns -1 when no argument is bold. An argument number past the list falls on the last part
// only when that part repeats. Example: with three parts ending in "[<expr3>...]", argument 5
// gives 2.
int CallTip::boldArgument(int argument) const {
    if (arguments.isEmpty()) return -1;
    const bool repeats = arguments.back().endsWith(QLatin1String("...]"));
    if (argument < arguments.size()) return argument;
    return repeats ? static_cast<int>(arguments.size()) - 1 : -1;
}

QString CallTip::html(int argument) const {
    const int bold = boldArgument(argument);
    QStringList parts;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString escaped = arguments[i].toHtmlEscaped();
        parts << (i == bold ? QStringLiteral("<b>%1</b>").arg(escaped) : escaped);
    }
    // <nobr> keeps the whole syntax on one line however narrow the label is.
    QString text =
        QStringLiteral("<nobr>%1(%2)</nobr>").arg(name.toHtmlEscaped(), parts.join(QStringLiteral(", ")));
    if (!description.isEmpty()) text += QStringLiteral("<br><i>%1</i>").arg(description.toHtmlEscaped());
    return text;
}

// Only a pointer to `texts` is kept, and TipFor reads descriptions through it later, so `texts`
// must outlive this index or the next Rebuild.
void CompletionIndex::Rebuild(const InterfaceTexts& texts, const std::vector<Algoritms>& procedures) {
    texts_ = &texts;
    // The interface's argument word replaces the default placeholder in the call tips that TipFor
    // builds.
    placeholder_ = FromUtf8(texts[TextId::ArgumentPlaceholder]);
    fixed_.clear();
    const auto& table = FunctionTable();
    for (int row = 0; row < static_cast<int>(table.size()); ++row) {
        const TFunction& f = table[static_cast<std::size_t>(row)];
        const QString description = FunctionDescription(f, texts);
        // A function's Name and Alias each become an entry sharing its row and description. Empty
        // names, and rows whose name does not begin with a Latin-1 letter (operators), are left
        // out.
        for (const char* name : {f.Name, f.Alias})
            if (name[0] != '\0' && QChar::fromLatin1(name[0]).isLetter())
                fixed_.push_back({QString::fromLatin1(name), CompletionKind::Function, description, row, -1});
    }
    procedureTips_.clear();
    for (std::size_t i = 0; i < procedures.size(); ++i) {
        const Algoritms& p = procedures[i];
        if (p.Name.empty()) continue;
        // Upper-cased so that Lookup's upper-cased key finds it. The procedure field keeps the
        // index into `procedures`, counting any nameless entries skipped, not into procedureTips_.
        CallTip tip{FromCp1251(p.Name).toUpper(), {}, FromCp1251(p.Description)};
        for (const std::string& param : p.ParamNames)
            tip.arguments << FromCp1251(param);
        fixed_.push_back({tip.name, CompletionKind::Procedure, tip.description, -1, static_cast<int>(i)});
        procedureTips_.push_back(std::move(tip));
    }
    units_.clear();
    // The interface language chooses which name of each unit is shown as its description.
    const bool russian = texts.Language() == InterfaceLanguage::Russian;
    for (const UnitCatalogueEntry& unit : UnitCatalogue())
        units_.push_back({QString::fromUtf8(unit.symbol), CompletionKind::Unit,
                          QString::fromUtf8(russian ? unit.nameRu : unit.nameEn), -1, -1});
    for (const StatementWord& s : kStatementWords)
        fixed_.push_back({QString::fromLatin1(s.word), CompletionKind::Statement,
                          StatementDescription(texts, s.statement), -1, -1});
    // fixed_ now holds everything except the variables, which Sort merges in.
    Sort();
}

// Replaces all earlier variables. Rebuild never touches variables_, so these survive a later
// rebuild.
void CompletionIndex::SetVariables(const std::vector<std::string>& names) {
    variables_.clear();
    for (const std::string& name : names)
        variables_.push_back({FromCp1251(name).toUpper(), CompletionKind::Variable, QString(), -1, -1});
    Sort();
}

void CompletionIndex::Sort() {
    // items_ is rebuilt whole from both lists, so each change of either list must be followed by
    // Sort.
    items_ = fixed_;
    items_.insert(items_.end(), variables_.begin(), variables_.end());
    // Names are ordered by UTF-16 code units, the same order Lookup's lower_bound uses. Equal
    // names are ordered by kind: Function, Procedure, Statement, Variable, Unit.
    std::stable_sort(items_.begin(), items_.end(), [](const CompletionItem& a, const CompletionItem& b) {
        const int c = QString::compare(a.name, b.name);
        return c != 0 ? c < 0 : a.kind < b.kind;
    });
    // std::unique keeps the first entry of each run of equal names, the one of the lowest kind. A
    // variable or procedure named like a function is therefore listed only as the function.
    items_.erase(
        std::unique(items_.begin(), items_.end(),
                    [](const CompletionItem& a, const CompletionItem& b) { return a.name == b.name; }),
        items_.end());
}

std::vector<const CompletionItem*> CompletionIndex::Lookup(const QString& prefix, std::size_t limit) const {
    std::vector<const CompletionItem*> found;
    // An empty prefix finds nothing; all entries are offered only through LookupUnits.
    if (prefix.isEmpty()) return found;
    // Case is ignored only because stored names are upper case and the key is upper-cased too.
    const QString key = prefix.toUpper();
    // Entries starting with the key form one run beginning at the first name not less than it.
    // Example: for "SU" the run starts at the first name from "SU" upward and ends at the first
    // name not starting with "SU".
    auto it =
        std::lower_bound(items_.begin(), items_.end(), key, [](const CompletionItem& item, const QString& k) {
            return QString::compare(item.name, k) < 0;
        });
    for (; it != items_.end() && found.size() < limit && it->name.startsWith(key); ++it)
        found.push_back(&*it);
    return found;
}

// Units keep their written case, so they are matched case-insensitively in catalogue order. An
// empty prefix matches every unit.
std::vector<const CompletionItem*> CompletionIndex::LookupUnits(const QString& prefix) const {
    std::vector<const CompletionItem*> found;
    for (const CompletionItem& unit : units_)
        if (unit.name.startsWith(prefix, Qt::CaseInsensitive)) found.push_back(&unit);
    return found;
}

CallTip CompletionIndex::TipFor(const QString& name) const {
    const QString upper = name.toUpper();
    const int row = FindFunction(Utf8ToCp1251(upper.toStdString()));
    // A procedure of the name of an added function is the one called.
    const auto procedure =
        std::find_if(procedureTips_.begin(), procedureTips_.end(), [&](const CallTip& tip) {
            // A procedure matches by the called name, or by the table row's Name when an alias or
            // another name was typed.
            return tip.name == upper || (row >= 0 && tip.name == QLatin1String(FunctionRow(row).Name));
        });
    // For a function marked Added, a procedure of its name supplies the tip with its real
    // parameter names; otherwise the table row does.
    if (row >= 0 && FunctionRow(row).Added && procedure != procedureTips_.end()) return *procedure;
    if (row >= 0) {
        const TFunction& f = FunctionRow(row);
        // Before the first Rebuild texts_ is null, and the tip then has no description.
        CallTip tip{QString::fromLatin1(f.Name), {}, texts_ ? FunctionDescription(f, *texts_) : QString()};
        // Up to four arguments are all listed, and optional ones are bracketed. Beyond four, only
        // the required ones (at least one) are listed, plus one repeating argument. Example:
        // MinArgs 2, MaxArgs 10 gives "<expr1>", "<expr2>", "[<expr3>...]".
        const int shown = f.MaxArgs > kShownArguments ? std::max<int>(f.MinArgs, 1) : f.MaxArgs;
        for (int i = 1; i <= shown; ++i) {
            const QString argument = QStringLiteral("<%1%2>").arg(placeholder_).arg(i);
            tip.arguments << (i > f.MinArgs ? QStringLiteral("[%1]").arg(argument) : argument);
        }
        if (f.MaxArgs > kShownArguments)
            tip.arguments << QStringLiteral("[<%1%2>...]").arg(placeholder_).arg(shown + 1);
        return tip;
    }
    // A name that is not in the function table may still be a procedure; with neither, the tip is
    // invalid.
    for (const CallTip& tip : procedureTips_)
        if (tip.name == upper) return tip;
    return {};
}

} // namespace quillmox
