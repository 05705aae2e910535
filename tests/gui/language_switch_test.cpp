// Every window follows the interface language: one row per window, its texts after a switch to
// English, and the Russian texts back after the switch back.
#include "gui/desktop/floating_window.h"
#include "gui/desktop/tray.h"
#include "gui/dialogs/about_box.h"
#include "gui/dialogs/colour_settings_dialog.h"
#include "gui/dialogs/date_calculator.h"
#include "gui/dialogs/function_help_window.h"
#include "gui/dialogs/program_settings_dialog.h"
#include "gui/editor/find_replace.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/variables_panel.h"
#include "gui/printing/print_preview.h"
#include "main_window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <map>

using namespace quillmox;

namespace {

// Opens a window of the main window and reads its texts.
using WindowTexts = std::function<QStringList(MainWindow&)>;

// Maps each row name to a function that opens one window of the main window where needed and
// returns its texts in a fixed order. The test calls each function three times on the same main
// window, so each must cope with being called again and keep its order. Row names must match the
// window column of the data table exactly, because the test looks them up with at(), which throws
// on an unknown key.
const std::map<QString, WindowTexts>& Windows() {
    // A function-local static built on the first call; the lambdas capture nothing, so one map
    // serves every row and every fixture.
    static const std::map<QString, WindowTexts> windows = {
        {QStringLiteral("main window"),
         [](MainWindow& f) {
             // Nothing is opened here: the title, a menu, actions, tool tips and captions are read
             // straight off the main window, in the order of the English list of its row.
             return QStringList{f.windowTitle(),
                                f.viewMenu()->title(),
                                f.action(ActionId::Run)->text(),
                                f.action(ActionId::SaveFileAs)->text(),
                                f.action(ActionId::Paste)->toolTip(),
                                f.base8Action()->text(),
                                f.resultBaseButton()->toolTip(),
                                f.decimalsCaption()->text(),
                                f.decimalsUpButton()->toolTip(),
                                f.action(ActionId::English)->text(),
                                f.action(ActionId::Russian)->text()};
         }},
        {QStringLiteral("about box"),
         [](MainWindow& f) {
             // Execute runs on every call, so the box is opened again before each read, after each
             // language switch too.
             f.aboutBox()->Execute();
             return QStringList{f.aboutBox()->windowTitle(), f.aboutBox()->closeButton->text()};
         }},
        {QStringLiteral("date calculator"),
         [](MainWindow& f) {
             f.dateCalculator()->Execute();
             return QStringList{f.dateCalculator()->windowTitle(), f.dateCalculator()->exitButton->text()};
         }},
        {QStringLiteral("find"),
         [](MainWindow& f) {
             f.findReplace()->ShowFind();
             // Find and replace are two separate FindDialog objects, reached through findDialog
             // and replaceDialog after ShowFind or ShowReplace.
             const FindDialog& d = *f.findReplace()->findDialog;
             return QStringList{d.windowTitle(),       d.matchCase->text(),  d.wholeWord->text(),
                                d.upButton->text(),    d.downButton->text(), d.findNextButton->text(),
                                d.cancelButton->text()};
         }},
        {QStringLiteral("replace"),
         [](MainWindow& f) {
             f.findReplace()->ShowReplace();
             const FindDialog& d = *f.findReplace()->replaceDialog;
             // Only the texts the replace dialog adds are read; its title and its button both read
             // "Replace" in English, which is why that row repeats the word.
             return QStringList{d.windowTitle(), d.replaceButton->text(), d.replaceAllButton->text()};
         }},
        {QStringLiteral("function help"),
         [](MainWindow& f) {
             f.functionHelp()->Execute();
             return QStringList{f.functionHelp()->windowTitle(), f.functionHelp()->okButton->text(),
                                f.functionHelp()->searchField->placeholderText()};
         }},
        {QStringLiteral("print preview"),
         [](MainWindow& f) {
             f.printPreview()->Execute();
             // Taken after Execute so that the tool tips are read from the preview that was just
             // opened.
             PrintPreview& p = *f.printPreview();
             return QStringList{p.windowTitle(), p.pageCaption->text(), p.closeButton->text(),
                                p.firstPageButton->toolTip(), p.fitWidthButton->toolTip(),
                                p.zoomCombo->toolTip(), p.zoomInButton->toolTip()};
         }},
        {QStringLiteral("program settings"),
         [](MainWindow& f) {
             ProgramSettingsDialog& d = *f.programSettings();
             // Both this row and the next open the same settings dialog; this row reads the start,
             // hide and hot key parts, the next the results group.
             d.Execute();
             return QStringList{d.windowTitle(),          d.startGroup->title(),
                                d.autostartCheck->text(), d.calculatorModeCheck->text(),
                                d.hideGroup->title(),     d.floatingWindowCheck->text(),
                                d.numLockOnCheck->text(), d.numLockOffCheck->text(),
                                d.opacityCaption->text(), d.hotKeyGroup->title(),
                                d.hotKeyCheck->text(),    d.okButton->text(),
                                d.exitButton->text(),     d.defaultsButton->text()};
         }},
        {QStringLiteral("live results and variables"),
         [](MainWindow& f) {
             ProgramSettingsDialog& d = *f.programSettings();
             d.Execute();
             VariablesPanel& v = *f.variablesPanel();
             // The variables panel and the results view are read without being opened; text(2) is
             // the third header column, "Value" in English.
             return QStringList{d.resultsGroup->title(),
                                d.liveResultsCheck->text(),
                                v.windowTitle(),
                                v.toggleViewAction()->text(),
                                v.filter()->placeholderText(),
                                v.list()->headerItem()->text(2),
                                f.resultsView()->waitingHint()};
         }},
        {QStringLiteral("colour settings"),
         [](MainWindow& f) {
             // A fresh dialog is built from the window's current Texts() on each call and
             // destroyed when the lambda returns, so it shows whatever language is active at that
             // moment. The fixed indexes need at least one element in the list and seven
             // placements in the combo.
             ColourSettingsDialog d(&f, f.Texts(), f.StylesToEdit());
             d.show();
             return QStringList{d.windowTitle(), d.elementList->item(0)->text(),
                                d.placementCombo->itemText(6), d.sampleCaption->text(), d.exitButton->text()};
         }},
        {QStringLiteral("font and colour"),
         [](MainWindow& f) {
             FontColourDialog d(FontColourChoice{}, f.Texts(), &f);
             // The colour button is found by its object name, so renaming that object breaks this
             // row.
             return QStringList{d.windowTitle(), d.findChild<QPushButton*>(QStringLiteral("fdColor"))->text()};
         }},
        {QStringLiteral("tray and floating window"),
         [](MainWindow& f) {
             // The tray menu, tray hint and floating window tool tip are read without showing
             // anything; in English the last two are both the program title.
             const TrayMenu& menu = *f.trayMenu();
             return QStringList{menu.runItem->text(),   menu.settingsItem->text(),
                                menu.aboutItem->text(), menu.exitItem->text(),
                                f.trayIcon()->Hint(),   f.floatingWindow()->toolTip()};
         }},
    };
    return windows;
}

} // namespace

// Data driven: one row per entry of Windows(), each checked on its own main window fixture.
class LanguageSwitchTest : public QObject {
    Q_OBJECT
private slots:
    // Each row names its window twice, as the row tag and as the key into Windows(), and lists the
    // expected English texts in the order its function returns them.
    void windowTextsFollowTheLanguage_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("english");
        // The ampersands of menu mnemonics are part of the compared text, so moving a mnemonic
        // changes the expectation as well.
        QTest::newRow("main window") << QStringLiteral("main window")
                                     << QStringList{"Calculator Quillmox",
                                                    "&View",
                                                    "Run",
                                                    "&Save as...",
                                                    "Paste",
                                                    "Octal",
                                                    "Result format",
                                                    "Dec",
                                                    "Increase the number of decimal places",
                                                    "&Language English",
                                                    "L&anguage Russian"};
        QTest::newRow("about box") << QStringLiteral("about box")
                                   << QStringList{"About the program", "Close"};
        QTest::newRow("date calculator")
            << QStringLiteral("date calculator")
            << QStringList{"Number of years, months and days between two dates", "Exit"};
        QTest::newRow("find") << QStringLiteral("find")
                              << QStringList{"Find",      "Match case", "Match whole word only", "Up", "Down",
                                             "Find Next", "Cancel"};
        QTest::newRow("replace") << QStringLiteral("replace")
                                 << QStringList{"Replace", "Replace", "Replace All"};
        QTest::newRow("function help")
            << QStringLiteral("function help")
            << QStringList{"List of functions", "Close", "Search by name or description"};
        QTest::newRow("print preview")
            << QStringLiteral("print preview")
            << QStringList{"Print preview", "Page:", "Close", "First page", "Page width", "Zoom", "Zoom in"};
        // The settings title, "Preferences...", is also the text of the tray menu's settings item
        // in the last row.
        QTest::newRow("program settings") << QStringLiteral("program settings")
                                          << QStringList{"Preferences...",
                                                         "Start-up",
                                                         "Start on system startup",
                                                         "Always start in calculator mode",
                                                         "Hide to",
                                                         "Hide to the floating window",
                                                         "Switch NumLock on at activation",
                                                         "Switch NumLock off at closing",
                                                         "Transparency ( 0-255 )",
                                                         "Hot key",
                                                         "Call from the keyboard",
                                                         "OK",
                                                         "Cancel",
                                                         "Restore the default settings..."};
        // The last entry is the results view's waiting hint, compared as one whole sentence.
        QTest::newRow("live results and variables")
            << QStringLiteral("live results and variables")
            << QStringList{
                   "Results",
                   "Show results while typing",
                   "Variables",
                   "Variables",
                   "Filter",
                   "Value",
                   "Press Enter: the line calls a function with an outside effect, is unfinished or takes "
                   "too long"};
        QTest::newRow("colour settings")
            << QStringLiteral("colour settings")
            << QStringList{"Colors...", "Window of expressions", "Tiled and scrolled",
                           "Windows of expressions and results:", "Cancel"};
        QTest::newRow("font and colour") << QStringLiteral("font and colour") << QStringList{"Font", "Colour..."};
        QTest::newRow("tray and floating window")
            << QStringLiteral("tray and floating window")
            << QStringList{"Run",   "Preferences...",      "About...",
                           "&Exit", "Calculator Quillmox", "Calculator Quillmox"};
    }

    // The fixture's starting texts are recorded first, then compared with English after one switch
    // and with the recording after the switch back, which shows that switching restores every text
    // rather than only changing it once.
    void windowTextsFollowTheLanguage() {
        QFETCH(QString, window);
        QFETCH(QStringList, english);
        // Looked up before the fixture is built, so a misspelt row fails before any window exists.
        const WindowTexts& texts = Windows().at(window);
        test::MainWindowFixture w;
        MainWindow& f = *w.form;
        const QStringList russian = texts(f);
        // Equal sizes catch a function and its data row that have drifted apart in length.
        QCOMPARE(russian.size(), english.size());
        // Lists differ if any single entry differs, so this does not require every text to be
        // translated.
        QVERIFY(russian != english);
        f.action(ActionId::English)->trigger();
        // Each call runs the function again, reopening dialogs or building new ones, so texts are
        // read after the switch rather than kept from before it.
        QCOMPARE(texts(f), english);
        f.action(ActionId::Russian)->trigger();
        // Must equal the first reading entry for entry, mnemonics included.
        QCOMPARE(texts(f), russian);
        // No message may have been raised by the fixture while opening windows and switching
        // languages.
        QVERIFY(w.messages.isEmpty());
    }
};

// The generated moc file is included because the Q_OBJECT test class is declared in this source
// file rather than in a header.
QTEST_MAIN(LanguageSwitchTest)
#include "language_switch_test.moc"
