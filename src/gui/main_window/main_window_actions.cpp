// The main window's action list, its four menus, the toolbar and the result-base menu.
#include "gui/app/program_dir.h"
#include "gui/main_window/main_window.h"

#include "gui/app/gui_system_services.h"
#include "gui/editor/code_editor.h"
#include "gui/graph/graph_hook.h"
#include "quillmox/core.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>

#include <iterator>

namespace quillmox {

// Save and Save as do nothing while the window is hidden; closing still saves through them.
void MainWindow::SaveCommand() {
    if (isVisible()) SaveFile();
}

void MainWindow::SaveAsCommand() {
    if (isVisible()) SaveFileAs();
}

namespace {

// One row per command: its object name (also the key of its caption and hint in the interface
// texts), toolbar picture, shortcut, whether it is checked on and off, and its handler.
struct ActionRow {
    // The row's place in kActionRows must equal this id's numeric value: CreateActions asserts it
    // and stores the action in actions_ at that index, which is where action() later finds it.
    ActionId id;
    // Becomes both the object name and the first caption of the QAction; DateCalculator's caption
    // is then cleared again after the loop.
    const char* name;
    const char* icon; // nullptr: none
    // A default-constructed combination, kNoKey, leaves the action without a shortcut.
    QKeyCombination shortcut;
    bool checkable;
    // A member function with no arguments, connected to triggered; the signal's checked flag is
    // dropped.
    void (MainWindow::*handler)(); // nullptr: none
};

// Compared against each row in CreateActions, so rows without a key never call setShortcut.
constexpr QKeyCombination kNoKey{};

// Rows must stay in ActionId order: the static_assert below checks only the count, and the
// Q_ASSERT in CreateActions checks each position when assertions are on.
const ActionRow kActionRows[] = {
    {ActionId::Run, "Run1", "run", Qt::Key_F9, false, &MainWindow::RunCommand},
    {ActionId::FunctionHelp, "FileFunction", "functions", Qt::ALT | Qt::Key_F, false,
     &MainWindow::ShowFunctionHelp},
    {ActionId::OpenProcedures, "FileProc", nullptr, kNoKey, false, &MainWindow::OpenProcedures},
    {ActionId::DateCalculator, "FileDate", "date", kNoKey, false, &MainWindow::ShowDateCalculator},
    {ActionId::NewFile, "FileNew1", "new", Qt::CTRL | Qt::Key_N, false, &MainWindow::NewFile},
    {ActionId::OpenFile, "FileOpen1", "open", Qt::CTRL | Qt::Key_O, false, &MainWindow::OpenFile},
    {ActionId::SaveFile, "FileSave1", "save", Qt::CTRL | Qt::Key_S, false, &MainWindow::SaveCommand},
    {ActionId::SaveFileAs, "FileSaveAs1", nullptr, kNoKey, false, &MainWindow::SaveAsCommand},
    {ActionId::PrintPreview, "FilePreview1", "preview", kNoKey, false, &MainWindow::ShowPrintPreview},
    {ActionId::Print, "FilePrint1", "print", Qt::CTRL | Qt::Key_P, false, &MainWindow::Print},
    {ActionId::Exit, "FileExit1", nullptr, kNoKey, false, &MainWindow::ExitCommand},
    {ActionId::Undo, "EditUndo", "undo", Qt::CTRL | Qt::Key_Z, false, &MainWindow::Undo},
    {ActionId::Redo, "EditRedo", "redo", Qt::CTRL | Qt::Key_Y, false, &MainWindow::Redo},
    {ActionId::Cut, "EditCut", "cut", Qt::CTRL | Qt::Key_X, false, &MainWindow::Cut},
    {ActionId::Copy, "EditCopy", "copy", Qt::CTRL | Qt::Key_C, false, &MainWindow::Copy},
    {ActionId::Paste, "EditPaste", "paste", Qt::CTRL | Qt::Key_V, false, &MainWindow::Paste},
    {ActionId::Delete, "EditDelete", "delete", Qt::CTRL | Qt::Key_Delete, false,
     &MainWindow::DeleteSelection},
    {ActionId::Find, "EditFind", "find", Qt::CTRL | Qt::Key_F, false, &MainWindow::ShowFind},
    {ActionId::Replace, "EditReplace", "replace", Qt::CTRL | Qt::Key_G, false, &MainWindow::ShowReplace},
    {ActionId::SelectAll, "EditSelectAll", nullptr, Qt::CTRL | Qt::Key_A, false, &MainWindow::SelectAll},
    {ActionId::FloatingWindow, "ViewFloat", nullptr, kNoKey, true, &MainWindow::ToggleFloatingWindow},
    {ActionId::OnTop, "ViewOnTop", nullptr, kNoKey, true, &MainWindow::ToggleOnTop},
    {ActionId::CalculatorMode, "ViewCalc", nullptr, kNoKey, true, &MainWindow::SwitchToCalculatorMode},
    {ActionId::ProgramMode, "ViewProgram", nullptr, kNoKey, true, &MainWindow::SwitchToProgramMode},
    {ActionId::English, "ViewEnglish", nullptr, kNoKey, true, &MainWindow::SwitchToEnglish},
    {ActionId::Russian, "ViewRussian", nullptr, kNoKey, true, &MainWindow::SwitchToRussian},
    {ActionId::ShowToolBar, "ViewAction", nullptr, kNoKey, true, &MainWindow::ToggleToolBar},
    {ActionId::ShowKeypad, "ViewNumber", nullptr, kNoKey, true, &MainWindow::ToggleKeypad},
    {ActionId::ProgramSettings, "ViewSetUp", nullptr, kNoKey, false, &MainWindow::ShowProgramSettings},
    {ActionId::ColourSettings, "ViewSintax", nullptr, kNoKey, false, &MainWindow::ShowColourSettings},
    {ActionId::Help, "HelpHelp", nullptr, Qt::Key_F1, false, &MainWindow::ShowHelpPage},
    {ActionId::About, "HelpAbout", nullptr, kNoKey, false, &MainWindow::ShowAboutBox},
    {ActionId::CopyWithResults, "EditCopyResults", nullptr, Qt::CTRL | Qt::SHIFT | Qt::Key_C, false,
     &MainWindow::CopyWithResults},
    {ActionId::ExportMarkdown, "FileExportMarkdown", nullptr, kNoKey, false, &MainWindow::ExportMarkdown},
    {ActionId::ExportCsv, "FileExportCsv", nullptr, kNoKey, false, &MainWindow::ExportCsv},
    {ActionId::ExportHtml, "FileExportHtml", nullptr, kNoKey, false, &MainWindow::ExportHtml},
    {ActionId::ExportText, "FileExportText", nullptr, kNoKey, false, &MainWindow::ExportText},
    {ActionId::RefreshEditActions, "Edit", nullptr, kNoKey, false, &MainWindow::RefreshEditActions},
};
// Adding an ActionId that raises kActionCount without adding a row here stops the build.
static_assert(std::size(kActionRows) == kActionCount);

} // namespace

void MainWindow::CreateActions() {
    for (const ActionRow& row : kActionRows) {
        // Same address means row number equals id, e.g. the fifth row must carry the id whose
        // value is 4.
        Q_ASSERT(&row == &kActionRows[static_cast<std::size_t>(row.id)]);
        // Parented to the window, which deletes it with itself.
        auto* a = new QAction(this);
        const QString name = QLatin1String(row.name);
        a->setObjectName(name);
        a->setText(name);
        if (row.icon) a->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(row.icon))));
        if (row.shortcut != kNoKey) a->setShortcut(QKeySequence(row.shortcut));
        // The shortcut fires while this window is active, whichever child has focus.
        a->setShortcutContext(Qt::WindowShortcut);
        a->setCheckable(row.checkable);
        // Adding the action to the window itself keeps its shortcut working even for rows that
        // appear in neither the menus nor the toolbar built here, such as CopyWithResults or
        // RefreshEditActions.
        addAction(a);
        // actionList_ keeps table order; actions_ is indexed by id, so both name the same objects.
        actionList_.push_back(a);
        actions_[static_cast<std::size_t>(row.id)] = a;
        if (row.handler) connect(a, &QAction::triggered, this, row.handler);
    }
    // The date calculator is placed only on the toolbar below, where it shows just its icon.
    action(ActionId::DateCalculator)->setText(QString());
    // Action groups are exclusive by default, so checking one mode or one language unchecks its
    // partner.
    modeGroup_ = new QActionGroup(this);
    modeGroup_->addAction(action(ActionId::CalculatorMode));
    modeGroup_->addAction(action(ActionId::ProgramMode));
    languageGroup_ = new QActionGroup(this);
    languageGroup_->addAction(action(ActionId::English));
    languageGroup_->addAction(action(ActionId::Russian));
    // These two captions override the object names set in the loop and carry their own mnemonics.
    action(ActionId::English)->setText(QStringLiteral("&Language English"));
    action(ActionId::Russian)->setText(QStringLiteral("L&anguage Russian"));

    // The result-base menu.
    resultBaseMenu_ = new QMenu(this);
    resultBaseMenu_->setObjectName(QStringLiteral("PopupScale"));
    baseGroup_ = new QActionGroup(this);
    // The order of these four calls is the menu's order and must match bases below, which the loop
    // pairs with the actions by index.
    base10Action_ = resultBaseMenu_->addAction(QStringLiteral("10"));
    base16Action_ = resultBaseMenu_->addAction(QStringLiteral("16"));
    base8Action_ = resultBaseMenu_->addAction(QStringLiteral("8"));
    base2Action_ = resultBaseMenu_->addAction(QStringLiteral("2"));
    const int bases[] = {10, 16, 8, 2};
    int i = 0;
    for (QAction* a : {base10Action_, base16Action_, base8Action_, base2Action_}) {
        a->setObjectName(QStringLiteral("s%1").arg(bases[i]));
        // i grows once per action, after its value is read for both the object name and the data,
        // giving s10/10, s16/16, s8/8 and s2/2.
        a->setData(bases[i++]);
        a->setCheckable(true);
        baseGroup_->addAction(a);
    }
    // Base 10 is the one checked at start; the exclusive group keeps exactly one of the four
    // checked afterwards.
    base10Action_->setChecked(true);
    // The group's triggered signal hands the chosen action to ResultBaseChosen, whose data holds
    // the base as an int.
    connect(baseGroup_, &QActionGroup::triggered, this, &MainWindow::ResultBaseChosen);
    // resultBaseButton_ is dereferenced here, so it must exist before CreateActions runs.
    resultBaseButton_->setMenu(resultBaseMenu_);
    // A click opens the menu at once; the button has no default action of its own.
    resultBaseButton_->setPopupMode(QToolButton::InstantPopup);
}

// Reads every action through action(), so CreateActions must have run first.
void MainWindow::CreateMenus() {
    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu_->setObjectName(QStringLiteral("MenuFile"));
    fileMenu_->addAction(action(ActionId::Run));
    fileMenu_->addSeparator();
    fileMenu_->addActions({action(ActionId::FunctionHelp), action(ActionId::OpenProcedures)});
    fileMenu_->addSeparator();
    fileMenu_->addActions({action(ActionId::NewFile), action(ActionId::OpenFile), action(ActionId::SaveFile),
                           action(ActionId::SaveFileAs)});
    fileMenu_->addSeparator();
    fileMenu_->addActions({action(ActionId::PrintPreview), action(ActionId::Print)});
    fileMenu_->addSeparator();
    fileMenu_->addAction(action(ActionId::Exit));

    editMenu_ = menuBar()->addMenu(QStringLiteral("&Edit"));
    editMenu_->setObjectName(QStringLiteral("MenuEdit"));
    editMenu_->addActions({action(ActionId::Undo), action(ActionId::Redo)});
    editMenu_->addSeparator();
    editMenu_->addActions(
        {action(ActionId::Cut), action(ActionId::Copy), action(ActionId::Paste), action(ActionId::Delete)});
    editMenu_->addSeparator();
    editMenu_->addActions({action(ActionId::Find), action(ActionId::Replace)});
    editMenu_->addSeparator();
    editMenu_->addAction(action(ActionId::SelectAll));

    viewMenu_ = menuBar()->addMenu(QStringLiteral("&View"));
    viewMenu_->setObjectName(QStringLiteral("MenuView"));
    viewMenu_->addActions({action(ActionId::FloatingWindow), action(ActionId::OnTop)});
    viewMenu_->addSeparator();
    viewMenu_->addActions({action(ActionId::CalculatorMode), action(ActionId::ProgramMode)});
    viewMenu_->addSeparator();
    viewMenu_->addActions({action(ActionId::English), action(ActionId::Russian)});
    viewMenu_->addSeparator();
    viewMenu_->addActions({action(ActionId::ShowToolBar), action(ActionId::ShowKeypad)});
    viewMenu_->addSeparator();
    viewMenu_->addActions({action(ActionId::ProgramSettings), action(ActionId::ColourSettings)});
    // View › Graph (F6) and the editor's context-menu entry on a line with X; the graph's settings
    // go to Quillmox.ini beside Config.si.
    AttachGraphWindow(
        this, viewMenu_, editor_,
        [this] {
            // A new GraphContext is built on each call: the services, a provider of the editor's
            // state, the current result base, a callback that inserts a value, the number colour
            // and the settings file path.
            return GraphContext{
                services_.get(),
                [this] {
                    // Taken when the graph asks for it: the editor's whole text is converted by
                    // Utf8ToCp1251, and the procedures folder, decimals, language code and
                    // thousands separator come from the session at that moment.
                    return GraphEnvironment{Utf8ToCp1251(editor_->toPlainText().toStdString()),
                                            NativePath(ProceduresFolder()), session_->Decimals,
                                            session_->LanguageCode, session_->ThousandsSeparator};
                },
                [this] { return ResultBase; },
                [this](const QString& text) {
                    // A read-only editor drops the value without inserting anything.
                    if (editor_->isReadOnly()) return;
                    const QTextCursor caret = editor_->textCursor();
                    const QString line = caret.block().text();
                    // Offsets are made relative to the caret's line: with the block at position
                    // 100 and a selection from 104 to 107, at is 4 and end is 7, so ValueToInsert
                    // sees the line's first 4 characters and everything from the eighth on.
                    const int at = caret.selectionStart() - caret.block().position();
                    const int end = caret.selectionEnd() - caret.block().position();
                    // insertPlainText replaces the current selection, or inserts at the caret when
                    // nothing is selected.
                    editor_->insertPlainText(ValueToInsert(line.left(at), line.mid(end), text));
                },
                textStyles_.textColor(kStyleNumber),
                ExtensionSettingsFile()};
        },
        [this] {
            // Only the English check decides; any other state reports Russian.
            return action(ActionId::English)->isChecked() ? InterfaceLanguage::English
                                                          : InterfaceLanguage::Russian;
        },
        [this] { return textStyles_.textColor(kStyleNumber); });

    // Runs before the Help menu is added, so Help stays after anything it adds to the menu bar.
    AddExportCommands();

    helpMenu_ = menuBar()->addMenu(QStringLiteral("&Help"));
    helpMenu_->setObjectName(QStringLiteral("MenuHelp"));
    helpMenu_->addAction(action(ActionId::Help));
    helpMenu_->addSeparator();
    helpMenu_->addAction(action(ActionId::About));
    // Without this, QMenu never shows the actions' tooltips.
    for (QMenu* menu : {fileMenu_, editMenu_, viewMenu_, helpMenu_})
        menu->setToolTipsVisible(true);
}

void MainWindow::CreateToolBar() {
    // The toolbar's title and object name are both ToolBar1.
    toolBar_ = addToolBar(QStringLiteral("ToolBar1"));
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(20, 20));
    // Hiding the toolbar's own toggle keeps it out of the window's context menu.
    toolBar_->toggleViewAction()->setVisible(false);
    toolBar_->addAction(action(ActionId::Run));
    toolBar_->addSeparator();
    // Save as, Exit, Select all and the View and Help commands have no toolbar button.
    toolBar_->addActions({action(ActionId::FunctionHelp), action(ActionId::DateCalculator)});
    toolBar_->addSeparator();
    toolBar_->addActions({action(ActionId::NewFile), action(ActionId::OpenFile), action(ActionId::SaveFile)});
    toolBar_->addSeparator();
    toolBar_->addActions({action(ActionId::PrintPreview), action(ActionId::Print)});
    toolBar_->addSeparator();
    toolBar_->addActions(
        {action(ActionId::Cut), action(ActionId::Copy), action(ActionId::Paste), action(ActionId::Delete)});
    toolBar_->addSeparator();
    toolBar_->addActions({action(ActionId::Undo), action(ActionId::Redo)});
    toolBar_->addSeparator();
    toolBar_->addActions({action(ActionId::Find), action(ActionId::Replace)});
    // Separators and actions without a widget are skipped by the null check; 200000 ms keeps each
    // tooltip up for 200 seconds.
    for (QAction* a : toolBar_->actions())
        if (QWidget* w = toolBar_->widgetForAction(a)) w->setToolTipDuration(200000);
}

} // namespace quillmox
