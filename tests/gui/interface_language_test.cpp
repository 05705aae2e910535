// One language at a time: every text of every window (captions, hints, accessible names, list
// items, the status bar), the messages of a run, the save question and the export files are
// walked in the English interface looking for Cyrillic, and in the Russian one for English words.
#include "gui/dialogs/about_box.h"
#include "gui/dialogs/date_calculator.h"
#include "gui/dialogs/function_help_window.h"
#include "gui/dialogs/program_settings_dialog.h"
#include "gui/editor/code_editor.h"
#include "gui/editor/find_replace.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/variables_panel.h"
#include "gui/printing/print_preview.h"
#include "main_window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QtTest>

using namespace quillmox;

namespace {

// Every text a user can see or hear of a widget and its children, each with where it was found.
void CollectTexts(QWidget* widget, QStringList& texts) {
    const QString where =
        widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName() + QStringLiteral(":\t");
    const auto add = [&](const QString& text) {
        if (!text.isEmpty()) texts << where + text;
    };
    if (widget->isWindow()) add(widget->windowTitle());
    add(widget->toolTip());
    add(widget->accessibleName());
    add(widget->accessibleDescription());
    if (auto* label = qobject_cast<QLabel*>(widget)) add(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) add(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(widget)) add(group->title());
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) add(edit->placeholderText());
    if (auto* menu = qobject_cast<QMenu*>(widget)) add(menu->title());
    if (auto* dock = qobject_cast<QDockWidget*>(widget)) add(dock->windowTitle());
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        for (int i = 0; i < combo->count(); ++i)
            add(combo->itemText(i));
    if (auto* list = qobject_cast<QListWidget*>(widget))
        for (int i = 0; i < list->count(); ++i)
            add(list->item(i)->text());
    if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
        for (int c = 0; c < tree->columnCount(); ++c)
            add(tree->headerItem()->text(c));
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            add(tree->topLevelItem(i)->text(0));
    }
    for (QAction* action : widget->actions()) {
        add(action->text());
        add(action->toolTip());
        add(action->statusTip());
        if (action->menu()) CollectTexts(action->menu(), texts);
    }
    for (QObject* child : widget->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !(w->isWindow() && !w->isVisible()))
            CollectTexts(w, texts); // a window that is not shown takes its texts when it is
}

// Opens every window the main window has and collects the texts of all of them.
QStringList EveryWindowText(test::MainWindowFixture& w) {
    MainWindow& f = *w.form;
    f.aboutBox()->Execute();
    f.dateCalculator()->Execute();
    f.findReplace()->ShowReplace();
    f.functionHelp()->Execute();
    f.printPreview()->Execute();
    f.programSettings()->Execute();
    f.variablesPanel()->toggleViewAction()->trigger();
    QStringList texts;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) CollectTexts(top, texts); // what a user (or a screen reader) meets
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &f && top->isVisible()) top->hide();
    return texts;
}

const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
// English words a Russian text has no place for (program names and the language menu items are
// Latin in both languages).
const QRegularExpression kEnglishWords(
    QStringLiteral("\\b(String|Error|Exit|Export|Graph|True|False|Save|Cancel|Close|Division|Variables|"
                   "Procedures|Run-time|Function)\\b"));

// The window in one language, after a run of a calculator text.
MainWindow& RunIn(test::MainWindowFixture& w, bool english, const QString& text) {
    MainWindow& f = *w.form;
    f.action(english ? ActionId::English : ActionId::Russian)->trigger();
    f.editor()->setPlainText(text);
    f.RunEvaluation();
    return f;
}

// The texts (after the tab that ends where they were found) written in the other language.
QStringList Offending(const QStringList& texts, const QRegularExpression& foreign) {
    QStringList found;
    for (const QString& text : texts)
        if (text.section(QLatin1Char('\t'), -1).contains(foreign)) found << text;
    for (const QString& text : found)
        qWarning("%s", qPrintable(text));
    return found;
}

} // namespace

class InterfaceLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void everyWindowSpeaksOnlyTheInterfaceLanguage_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("English") << true;
        QTest::newRow("Russian") << false;
    }
    void everyWindowSpeaksOnlyTheInterfaceLanguage() {
        QFETCH(bool, english);
        test::MainWindowFixture w;
        MainWindow& f = RunIn(w, english, QStringLiteral("2+2\n10/4"));
        QStringList texts = EveryWindowText(w);
        // The question about unsaved changes, and the export files with their headings.
        f.CurrentFile = w.path(QStringLiteral("a.prg"));
        f.TextChanged = true;
        f.AskToSaveChanges();
        texts << QStringLiteral("question:\t") + w.questions.join(QLatin1Char(' '));
        for (SheetFormat format : {SheetFormat::Markdown, SheetFormat::Csv, SheetFormat::Html, SheetFormat::Text})
            texts << QStringLiteral("export:\t") + QString::fromUtf8(f.ExportContents(format));
        QVERIFY(texts.size() > 200);
        const QStringList wrong = Offending(texts, english ? kCyrillic : kEnglishWords);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join(QLatin1Char('\n'))));
    }

    // The messages of a run (refusals, run-time failures) and the logical words in the results,
    // the status bar and the exports.
    void runMessagesSpeakTheInterfaceLanguage_data() { everyWindowSpeaksOnlyTheInterfaceLanguage_data(); }
    void runMessagesSpeakTheInterfaceLanguage() {
        QFETCH(bool, english);
        test::MainWindowFixture w;
        MainWindow& f = RunIn(w, english, QStringLiteral("SIN()\n1/0\n.T.\n1 > 2"));
        QStringList texts;
        for (int i = 0; i < f.resultsView()->lineCount(); ++i)
            texts << QStringLiteral("result %1:\t").arg(i) + f.resultsView()->lineText(i);
        texts << QStringLiteral("status:\t") + f.statusMessage()->text();
        for (SheetFormat format : {SheetFormat::Markdown, SheetFormat::Text})
            texts << QStringLiteral("export:\t") + QString::fromUtf8(f.ExportContents(format));
        const QStringList wrong = Offending(texts, english ? kCyrillic : kEnglishWords);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 5).join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(InterfaceLanguageTest)
#include "interface_language_test.moc"
