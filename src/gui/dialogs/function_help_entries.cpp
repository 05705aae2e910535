// The rows of the function help window's groups and the insertion texts of its links.
#include "gui/dialogs/function_help_entries.h"

#include "quillmox/core.h"
#include "gui/app/utf8_text.h"

#include <algorithm>

namespace quillmox {

namespace {

// Procedure names and descriptions are stored in cp1251 and pass through UTF-8 on their way to
// QString.
QString FromCp1251(const std::string& text) {
    return QString::fromStdString(Cp1251ToUtf8(text));
}

} // namespace

// The Russian interface gets the Russian text, and every other language gets the English one.
QString FunctionDescription(const TFunction& function, const InterfaceTexts& texts) {
    return QString::fromUtf8(texts.Language() == InterfaceLanguage::Russian ? function.DescriptionRu
                                                                            : function.DescriptionEn);
}

QString StatementDescription(const InterfaceTexts& texts, std::string_view statement) {
    // The first row whose statement matches wins.
    for (const StatementTextRow& row : kStatementTexts)
        if (row.statement == statement) return FromUtf8(texts[row.description]);
    return QString();
}

namespace {

QString IifDescription(const InterfaceTexts& texts) {
    // The IIF row of the conditions group shows the same text as the IIF function.
    for (const TFunction& f : FunctionTable())
        if (std::string_view(f.Name) == "IIF") return FunctionDescription(f, texts);
    return QString();
}

} // namespace

std::vector<HelpEntry> HelpGroupEntries(int code, const InterfaceTexts& texts,
                                        const std::vector<Algoritms>& procedures) {
    std::vector<HelpEntry> entries;
    // Codes up to 99 are function table categories, and code 0 lists nothing. Other codes that
    // match no special code give an empty list.
    if (code <= 99) {
        for (const TFunction& f : FunctionTable())
            if (f.Category == code && code != 0)
                entries.push_back({QString::fromUtf8(f.Name), FunctionDescription(f, texts)});
    } else if (code == kHelpCodeConditions) {
        entries.push_back(
            {QStringLiteral("DO CASE...CASE...ENDCASE"), StatementDescription(texts, "DO CASE")});
        entries.push_back({QStringLiteral("IF...ELSE...ENDIF"), StatementDescription(texts, "IF")});
        entries.push_back({QStringLiteral("IIF"), IifDescription(texts)});
    } else if (code == kHelpCodeCycles) {
        entries.push_back({QStringLiteral("FOR...ENDFOR"), StatementDescription(texts, "FOR")});
        entries.push_back({QStringLiteral("DO WHILE...ENDDO"), StatementDescription(texts, "DO WHILE")});
    } else if (code == kHelpCodeConstants) {
        const bool russian = texts.Language() == InterfaceLanguage::Russian;
        // Each row reads "description = value", with the value in %g form to 12 significant
        // digits, so 6.62607015e-34 shows as written.
        for (const PhysicalConstant& c : PhysicalConstants())
            entries.push_back(
                {QString::fromUtf8(c.name), QStringLiteral("%1 = %2")
                                                .arg(QString::fromStdString(ConstantDescription(c, russian)))
                                                .arg(c.value, 0, 'g', 12)});
    } else if (code == kHelpCodeUserFunctions) {
        // Procedures without a name are left out.
        for (const Algoritms& procedure : procedures)
            if (!procedure.Name.empty())
                entries.push_back({FromCp1251(procedure.Name), FromCp1251(procedure.Description)});
    }
    // The sort compares names only and keeps equal names in their source order. As a result, the
    // lists for the two languages come out in the same order, which ShownRows relies on.
    std::stable_sort(entries.begin(), entries.end(), [](const HelpEntry& a, const HelpEntry& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

HelpInsertion HelpInsertionFor(const QString& linkText) {
    static const QString kEllipsis = QStringLiteral("...");
    // Example: "SIN" becomes "SIN()" with caretBack 1, so the caret ends up between the
    // parentheses.
    if (!linkText.contains(kEllipsis)) return {linkText + QStringLiteral("()"), 1};
    QString text = linkText;
    // At most 100 of them, as the statement links never hold more than a few.
    for (int i = 0; i < 100 && text.contains(kEllipsis); ++i)
        text.replace(text.indexOf(kEllipsis), kEllipsis.size(), QStringLiteral("\n"));
    return {text + QLatin1Char('\n'), 0};
}

HelpInsertion HelpEntryInsertion(int code, const QString& linkText) {
    // Example: the name "c" inserts CONST("c") with the caret after it. The name is inserted
    // without escaping.
    if (code == kHelpCodeConstants) return {QStringLiteral("CONST(\"%1\")").arg(linkText), 0};
    return HelpInsertionFor(linkText);
}

} // namespace quillmox
