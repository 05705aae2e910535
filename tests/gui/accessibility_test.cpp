// The main window as a screen reader and the keyboard reach it: the results as a list of lines,
// what is said when a result changes, names of every control in both languages, keyboard
// commands for what the mouse reaches, and mnemonics that never collide.
#include "main_window_fixture.h"

#include "gui/dialogs/about_box.h"
#include "gui/dialogs/colour_settings_dialog.h"
#include "gui/dialogs/date_calculator.h"
#include "gui/dialogs/font_colour_dialog.h"
#include "gui/dialogs/function_help_window.h"
#include "gui/dialogs/help_page.h"
#include "gui/dialogs/program_settings_dialog.h"
#include "gui/editor/code_editor.h"
#include "gui/editor/find_replace.h"
#include "gui/graph/graph_window.h"
#include "gui/main_window/keypad.h"
#include "gui/main_window/result_inspector.h"
#include "gui/main_window/results_accessibility.h"
#include "gui/main_window/variables_panel.h"
#include "gui/printing/print_preview.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace quillmox;

namespace {

struct Window : test::MainWindowFixture {
    // English first, so names and announcements compare with English texts.
    Window() { form->action(ActionId::English)->trigger(); }
    CodeEditor& editor() { return *form->editor(); }
    ResultsView& results() { return *form->resultsView(); }
    // Return in the editor evaluates the sheet and opens a new line, so the caret ends on an empty
    // line below the last result.
    void enter(const QString& text) {
        editor().setPlainText(text);
        editor().moveCursor(QTextCursor::End);
        editor().setFocus();
        QTest::keyClick(&editor(), Qt::Key_Return);
    }
};

ResultLine Line(const QString& text, int style) {
    ResultLine line;
    line.text = text;
    line.style = style;
    return line;
}

QString AccessibleName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    // An empty name when Qt gives no accessible interface for the widget.
    return iface ? iface->text(QAccessible::Name) : QString();
}

// The controls of a window a user operates, with no accessible name.
QStringList UnnamedControls(QWidget* window) {
    QStringList unnamed;
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // Widgets of other windows, hidden ones, and parts Qt adds itself (scroll bars, splitter
        // handles, toolbar extensions, qt_-named children) are not checked.
        if (w->window() != window || !w->isVisibleTo(window) || w->inherits("QScrollBar") || w->inherits("QSplitterHandle") ||
            w->inherits("QToolBarExtension") || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        if (!iface) continue;
        // Only roles a user operates are checked; labels, frames and the like may go without a
        // name.
        switch (iface->role()) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::EditableText:
        case QAccessible::SpinBox:
        case QAccessible::ComboBox:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::Tree:
            // Whitespace alone counts as no name; each miss is listed as objectName (class) for
            // the failure message.
            if (iface->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << QStringLiteral("%1 (%2)").arg(w->objectName(),
                                                         QLatin1String(w->metaObject()->className()));
            break;
        default:
            break;
        }
    }
    return unnamed;
}

// The Alt+letter mnemonics a window's own texts give, each with where it comes from.
QMultiHash<QChar, QString> Mnemonics(QWidget* window) {
    QMultiHash<QChar, QString> found;
    auto add = [&found](const QString& text, const QString& where) {
        // The loop stops one short of the end, so a trailing & gives nothing.
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text.at(i) != QLatin1Char('&')) continue;
            // && is a literal ampersand, skipped with its pair: "Save && E&xit" gives X.
            if (text.at(i + 1) == QLatin1Char('&')) {
                ++i;
                continue;
            }
            // The letter is upper-cased so a and A collide; the break keeps only the first
            // mnemonic of a text.
            found.insert(text.at(i + 1).toUpper(), where + QStringLiteral(" \"") + text + QLatin1Char('"'));
            break;
        }
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->window() != window) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b->text(), w->objectName());
        // A label counts only with a buddy, the widget its Alt+letter moves the focus to.
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) add(l->text(), w->objectName());
        if (auto* g = qobject_cast<QGroupBox*>(w)) add(g->title(), w->objectName());
        if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i), w->objectName());
        // Menu titles are all recorded as "menu", so two titles with the same letter collide.
        if (auto* bar = qobject_cast<QMenuBar*>(w))
            for (QAction* a : bar->actions())
                add(a->text(), QStringLiteral("menu"));
    }
    return found;
}

// The Alt+letter keys a window's commands and shortcuts take.
QSet<QKeySequence> AltShortcuts(QWidget* window) {
    QSet<QKeySequence> keys;
    // Every key sequence is collected, not only Alt ones; the caller looks up its Alt+letter in
    // the set.
    for (QAction* a : window->findChildren<QAction*>())
        for (const QKeySequence& s : a->shortcuts())
            keys.insert(s);
    for (QShortcut* s : window->findChildren<QShortcut*>())
        for (const QKeySequence& k : s->keys())
            keys.insert(k);
    return keys;
}

// Every window and dialog a user opens beside the main window, open in the interface language:
// the main window first. The dialogs the program runs modally are made here as it makes them.
struct EveryWindow {
    // colours is declared before font so it is built first: font takes &colours as its parent.
    ColourSettingsDialog colours;
    FontColourDialog font;
    QList<QWidget*> windows;

    explicit EveryWindow(Window& w)
        : colours(w.form.get(), w.form->Texts(), w.form->StylesToEdit()),
          font(FontColourChoice{}, w.form->Texts(), &colours) {
        MainWindow& form = *w.form;
        // The View action toggles the panel, so it is triggered only while the panel is hidden.
        for (QAction* a : form.viewMenu()->actions())
            if (a->objectName() == QLatin1String("ViewVariables") && !form.variablesPanel()->isVisible())
                a->trigger();
        form.ShowFunctionHelp();
        form.ShowProgramSettings();
        form.ShowDateCalculator();
        form.ShowAboutBox();
        form.ShowHelpPage();
        form.ShowPrintPreview();
        form.ShowFind();
        form.ShowReplace(); // closes the find dialog, which keeps its texts
        for (QAction* a : form.viewMenu()->actions())
            if (a->objectName() == QLatin1String("ViewGraph")) a->trigger();
        colours.show();
        font.show();
        form.InspectResult(1, form.mapToGlobal(QPoint(20, 20)));
        GraphWindow* graph = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* g = qobject_cast<GraphWindow*>(top); g && g->isVisible()) graph = g;
        // A window not found stays nullptr in the list, which the naming test counts.
        windows = {&form,
                   form.programSettings(),
                   form.functionHelp(),
                   form.variablesPanel(),
                   form.resultInspector(),
                   form.dateCalculator(),
                   form.aboutBox(),
                   form.helpPage(),
                   form.printPreview(),
                   form.findReplace()->findDialog,
                   form.findReplace()->replaceDialog,
                   graph,
                   &colours,
                   &font};
    }
    // Each window but the form, which is first, is hidden, so the next language starts from closed
    // windows.
    ~EveryWindow() {
        for (QWidget* window : windows)
            if (window && window != windows.first()) window->hide();
    }
};

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    // Each result line is an item of the pane's list with its text, kind and line.
    void resultsAreAListOfLines() {
        Window w;
        // The third line is empty, so the cases skip it; 1 > 0 is logical and 1/0 an error.
        w.enter(QStringLiteral("2+3\n'ab' + 'c'\n\n1 > 0\n1/0"));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&w.results());
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Results"));
        // One item per result line, empty lines counted.
        QCOMPARE(list->childCount(), w.results().lineCount());
        struct Case {
            int line;
            QString name;
            QString description;
        };
        const Case cases[] = {
            {0, QStringLiteral("5"), QStringLiteral("Number, line 1")},
            {1, QStringLiteral("abc"), QStringLiteral("Text, line 2")},
            {3, w.results().lineText(3), QStringLiteral("Logical, line 4")},
            {4, w.results().lineText(4), QStringLiteral("Error, line 5")},
        };
        for (const Case& c : cases) {
            QAccessibleInterface* item = list->child(c.line);
            QVERIFY(item);
            QCOMPARE(item->role(), QAccessible::ListItem);
            QCOMPARE(item->text(QAccessible::Name), c.name);
            QCOMPARE(item->text(QAccessible::Description), c.description);
            QCOMPARE(item->parent()->object(), &w.results());
            QCOMPARE(list->indexOfChild(item), c.line);
        }
        QVERIFY(!w.results().lineText(3).isEmpty());
        QVERIFY(!w.results().lineText(4).isEmpty());
        // The items follow the lines: fewer lines, fewer items; the same item for the same line.
        QAccessibleInterface* first = list->child(0);
        w.enter(QStringLiteral("7"));
        QCOMPARE(list->childCount(), w.results().lineCount());
        QCOMPARE(list->child(0), first);
        QCOMPARE(first->text(QAccessible::Name), QStringLiteral("7"));
        QVERIFY(!list->child(w.results().lineCount()));
    }

    // caretLine -1 stands for program output: then a summary is said instead of one line's result.
    void announcementSaysTheCurrentLineOnly_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("caretLine");
        QTest::addColumn<QString>("said");
        // A line is written "text|style"; style 9 number, 14 error, 0 output, 13 logical.
        QTest::newRow("new result on the caret line")
            << QStringList{"1|9"} << QStringList{"1|9", "5|9"} << 1 << "Line 2, Number: 5";
        QTest::newRow("changed result")
            << QStringList{"5|9"} << QStringList{"6|9"} << 0 << "Line 1, Number: 6";
        // Only the caret line's result is said, and only when it changes: the same value, another
        // line's change or an empty result say nothing.
        QTest::newRow("same result: nothing") << QStringList{"5|9"} << QStringList{"5|9"} << 0 << "";
        QTest::newRow("another line changed: nothing")
            << QStringList{"5|9", "1|9"} << QStringList{"6|9", "1|9"} << 1 << "";
        QTest::newRow("error") << QStringList{} << QStringList{"Division by zero|14"} << 0
                               << "Line 1, Error: Division by zero";
        QTest::newRow("logical") << QStringList{} << QStringList{"Yes|13"} << 0 << "Line 1, Logical: Yes";
        QTest::newRow("empty line: nothing") << QStringList{"5|9"} << QStringList{"5|9", "|0"} << 1 << "";
        // Three output lines give their count and the last one; an error in output is said alone.
        QTest::newRow("program output")
            << QStringList{} << QStringList{"a|0", "b|0", "c|0"} << -1 << "Output, 3 lines, the last: c";
        QTest::newRow("program error") << QStringList{"a|0"} << QStringList{"a|0", "Variable not found|14"}
                                       << -1 << "Error: Variable not found";
        QTest::newRow("same output again: nothing") << QStringList{"a|0"} << QStringList{"a|0"} << -1 << "";
    }

    void announcementSaysTheCurrentLineOnly() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, caretLine);
        QFETCH(QString, said);
        // "text|style" is split at the first |, so "|0" is an empty text with style 0.
        auto lines = [](const QStringList& rows) {
            std::vector<ResultLine> out;
            for (const QString& row : rows)
                out.push_back(
                    Line(row.section(QLatin1Char('|'), 0, 0), row.section(QLatin1Char('|'), 1).toInt()));
            return out;
        };
        QCOMPARE(ResultAnnouncement(lines(before), lines(after), caretLine, ResultsSpokenTexts{}), said);
    }

    // Enter on a line: the editor, where the focus stays, says the new result of that line.
    void enterAnnouncesItsLine() {
        Window w;
        w.enter(QStringLiteral("1+1"));
        QTest::keyClicks(&w.editor(), "2+3");
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        // The announcement goes to the editor's accessible description, where the focus stays.
        QCOMPARE(w.editor().accessibleDescription(), QStringLiteral("Line 2, Number: 5"));
        // Evaluating again changes no result: nothing new is said.
        w.editor().setAccessibleDescription(QString());
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QVERIFY(w.editor().accessibleDescription().isEmpty());
        // Russian: the same sentence in the interface language.
        w.form->action(ActionId::Russian)->trigger();
        w.editor().moveCursor(QTextCursor::End);
        QTest::keyClicks(&w.editor(), "7*6");
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QCOMPARE(w.editor().accessibleDescription(), QStringLiteral("Строка 3, Число: 42"));
        QAccessibleInterface* item = QAccessible::queryAccessibleInterface(&w.results())->child(2);
        QCOMPARE(item->text(QAccessible::Description), QStringLiteral("Число, строка 3"));
    }

    // In the results pane the arrow keys choose a line, Ctrl+C copies its result and Enter opens
    // the inspector; the chosen line is the focused item.
    void keyboardInTheResults() {
        Window w;
        // Evaluating leaves "10\n20\n30\n": four lines, the last one without a result.
        w.enter(QStringLiteral("10\n20\n30"));
        w.results().setFocus();
        QVERIFY(w.results().hasFocus());
        // The caret is on the new empty line: the keys start at the last result above it.
        QCOMPARE(w.results().currentLine(), 2);
        QTest::keyClick(&w.results(), Qt::Key_Up);
        QCOMPARE(w.results().currentLine(), 1);
        QTest::keyClick(&w.results(), Qt::Key_Up);
        QTest::keyClick(&w.results(), Qt::Key_Up);
        QCOMPARE(w.results().currentLine(), 0);
        // The last line is the new line's, still without a result.
        QTest::keyClick(&w.results(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(w.results().currentLine(), w.results().lineCount() - 1);
        QTest::keyClick(&w.results(), Qt::Key_Down);
        // Down at the last line stays there.
        QCOMPARE(w.results().currentLine(), w.results().lineCount() - 1);
        QTest::keyClick(&w.results(), Qt::Key_Up);
        QCOMPARE(w.results().currentLine(), 2);
        // The chosen line is the list's focus child and carries the focused state for a screen
        // reader.
        QAccessibleInterface* focus = QAccessible::queryAccessibleInterface(&w.results())->focusChild();
        QVERIFY(focus);
        QCOMPARE(focus->text(QAccessible::Name), QStringLiteral("30"));
        QVERIFY(focus->state().focused);
        QTest::keyClick(&w.results(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&w.results(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("10"));
        // Enter opens the inspector instead of evaluating, so the editor text is unchanged.
        QTest::keyClick(&w.results(), Qt::Key_Return);
        QTRY_VERIFY(w.form->resultInspector()->isVisible());
        QCOMPARE(w.editor().toPlainText(), QStringLiteral("10\n20\n30\n")); // nothing evaluated or typed
    }

    // A long sheet: moving down brings the chosen result into view with its editor line.
    void arrowKeysScrollTheChosenLineIntoView() {
        Window w;
        QStringList lines;
        for (int i = 1; i <= 80; ++i)
            lines << QString::number(i);
        w.enter(lines.join(QLatin1Char('\n')));
        w.editor().verticalScrollBar()->setValue(0);
        w.results().setFocus();
        QTest::keyClick(&w.results(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 60; ++i)
            QTest::keyClick(&w.results(), Qt::Key_Down);
        QCOMPARE(w.results().currentLine(), 60);
        const QRectF rect = w.results().lineRect(60);
        QVERIFY(!rect.isEmpty());
        // The line's rectangle must end within the viewport's height, one pixel allowed for
        // rounding.
        QVERIFY(rect.bottom() <= w.results().viewport()->height() + 1);
    }

    // The result base and the decimals by keys, as the status bar's buttons set them.
    void baseAndDecimalsByKeys() {
        Window w;
        w.enter(QStringLiteral("255\n1/3"));
        const struct {
            Qt::Key key;
            int base;
            QString first;
        } bases[] = {{Qt::Key_6, 16, QStringLiteral("FF")},
                     {Qt::Key_2, 2, QStringLiteral("11111111")},
                     {Qt::Key_8, 8, QStringLiteral("377")},
                     {Qt::Key_1, 10, QStringLiteral("255")}};
        for (const auto& b : bases) {
            // Ctrl+Alt with 6, 2, 8 or 1 picks base 16, 2, 8 or 10: 255 shows as FF, 11111111, 377
            // and 255, and the status button reads "=16" and so on.
            QTest::keyClick(&w.editor(), b.key, Qt::ControlModifier | Qt::AltModifier);
            QCOMPARE(w.form->ResultBase, b.base);
            QCOMPARE(w.form->resultBaseButton()->text(), QStringLiteral("=%1").arg(b.base));
            QVERIFY2(w.results().lineText(0).contains(b.first), qPrintable(w.results().lineText(0)));
        }
        const int decimals = w.form->Decimals();
        const QString third = w.results().lineText(1);
        // Ctrl+Alt+Up adds a decimal and the 1/3 line is shown again with it.
        QTest::keyClick(&w.editor(), Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(w.form->Decimals(), decimals + 1);
        QVERIFY(w.results().lineText(1) != third); // shown again with one more decimal
        QCOMPARE(w.form->decimalsLabel()->text(), QString::number(decimals + 1));
        // Thirty steps down end at 0: the count never goes below it.
        for (int i = 0; i < 30; ++i)
            QTest::keyClick(&w.editor(), Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(w.form->Decimals(), 0);
        QCOMPARE(w.form->decimalsLabel()->text(), QStringLiteral("0"));
    }

    void functionListStartsInItsSearchField() {
        Window w;
        QTest::keyClick(&w.editor(), Qt::Key_F, Qt::AltModifier);
        // QTRY waits for the window to show and take the focus, which may come after the key.
        QTRY_VERIFY(w.form->functionHelp()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.form->functionHelp()->searchField));
        QVERIFY(!AccessibleName(w.form->functionHelp()->searchField).isEmpty());
    }

    // Every button, field and list of every window has a name, in both languages; the keypad's
    // buttons are named for what they insert.
    void everyControlHasAName() {
        Window w;
        w.enter(QStringLiteral("x = 2\nx*3"));
        // Both languages are checked, since the names come from translated texts.
        for (const ActionId language : {ActionId::English, ActionId::Russian}) {
            w.form->action(language)->trigger();
            EveryWindow every(w);
            // Every window was found, the graph window included.
            QCOMPARE(every.windows.count(nullptr), 0);
            for (QWidget* window : every.windows) {
                const QStringList unnamed = UnnamedControls(window);
                QVERIFY2(unnamed.isEmpty(), qPrintable(window->objectName() + QStringLiteral(": ") +
                                                       unnamed.join(QStringLiteral(", "))));
            }
            QVERIFY(!AccessibleName(&w.editor()).isEmpty());
            QVERIFY(!AccessibleName(w.form->decimalsUpButton()).isEmpty());
            QVERIFY(!AccessibleName(w.form->decimalsDownButton()).isEmpty());
        }
        const struct {
            const char* button;
            const char* name;
        } keys[] = {
            {"!", "Factor()"}, {"Point", "."}, {"/", "/"}, {"Sin()", "Sin()"}, {"Sqrt( )", "Sqrt( )"}};
        w.form->action(ActionId::English)->trigger();
        for (const auto& k : keys) {
            KeypadButton* b = w.form->keypad()->button(QLatin1String(k.button));
            QVERIFY(b);
            QCOMPARE(AccessibleName(b), QLatin1String(k.name));
            const QString description =
                QAccessible::queryAccessibleInterface(b)->text(QAccessible::Description);
            // The description starts with "Inserts " and the inserted text.
            QVERIFY2(description.startsWith(QStringLiteral("Inserts ") + QLatin1String(k.name)),
                     qPrintable(description));
        }
    }

    // Within each window no two controls share an Alt+letter, and none takes a shortcut of the
    // window's commands, in either language.
    void mnemonicsNeverCollide() {
        Window w;
        w.enter(QStringLiteral("x = 2\nx*3"));
        for (const ActionId language : {ActionId::English, ActionId::Russian}) {
            w.form->action(language)->trigger();
            EveryWindow every(w);
            for (QWidget* window : every.windows) {
                QVERIFY(window);
                const QSet<QKeySequence> shortcuts = AltShortcuts(window);
                const QMultiHash<QChar, QString> mnemonics = Mnemonics(window);
                for (const QChar letter : mnemonics.uniqueKeys()) {
                    const QStringList owners = mnemonics.values(letter);
                    // Two owners for one letter means one Alt+letter reaches two controls.
                    QVERIFY2(owners.size() == 1,
                             qPrintable(window->objectName() + QStringLiteral(": Alt+") + letter +
                                        QStringLiteral(" for ") + owners.join(QStringLiteral(", "))));
                    // Alt+letter is built as the Alt modifier combined with the letter's key, the
                    // form a shortcut holds.
                    const QKeySequence alt(QKeySequence(Qt::ALT)[0].toCombined() |
                                           QKeySequence(letter)[0].toCombined());
                    // A mnemonic letter must not also be an Alt shortcut of the window's commands.
                    QVERIFY2(!shortcuts.contains(alt), qPrintable(window->objectName() + QStringLiteral(": ") +
                                                                  owners.join(QString()) +
                                                                  QStringLiteral(" takes a shortcut")));
                }
            }
        }
    }
};

// QTEST_MAIN makes main; the moc include is needed because a Q_OBJECT class is declared in this
// .cpp.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
