// The main window's action list, its four menus, the toolbar and the result-base menu.
#include "mainwindow/tform1.h"

#include "functions/codepage.h"
#include "gui/graph/graph_hook.h"
#include "interpreter/session.h"
#include "mainwindow/gui_system_services.h"
#include "mainwindow/syntax_edit.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace quillmox {

// Every main action is made here and owned by the window. It is added to the window so its
// shortcut works even with ToolBar1 hidden, and appended to actionList_ for action() and
// actions(). Its text starts as its name.
QAction* TForm1::NewAction(const QString& name, const char* icon, const QKeySequence& shortcut) {
    auto* a = new QAction(this);
    a->setObjectName(name);
    a->setText(name);
    // An icon name such as "run" becomes ":/icons/run.svg". A null name gives no icon.
    if (icon) a->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    // The shortcuts fire anywhere in this window, but not while another top-level window is
    // active.
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    actionList_.push_back(a);
    return a;
}

void TForm1::CreateActions() {
    // The creation order here is the order of actionList_.
    Run1 = NewAction(QStringLiteral("Run1"), "run", QKeySequence(Qt::Key_F9));
    FileFunction = NewAction(QStringLiteral("FileFunction"), "functions", QKeySequence(Qt::ALT | Qt::Key_F));
    FileProc = NewAction(QStringLiteral("FileProc"), nullptr);
    FileDate = NewAction(QStringLiteral("FileDate"), "date");
    // FileDate has no text. It appears only on ToolBar1, which shows icons only.
    FileDate->setText(QString());
    FileNew1 = NewAction(QStringLiteral("FileNew1"), "new", QKeySequence(Qt::CTRL | Qt::Key_N));
    FileOpen1 = NewAction(QStringLiteral("FileOpen1"), "open", QKeySequence(Qt::CTRL | Qt::Key_O));
    FileSave1 = NewAction(QStringLiteral("FileSave1"), "save", QKeySequence(Qt::CTRL | Qt::Key_S));
    FileSaveAs1 = NewAction(QStringLiteral("FileSaveAs1"), nullptr);
    FilePreview1 = NewAction(QStringLiteral("FilePreview1"), "preview");
    FilePrint1 = NewAction(QStringLiteral("FilePrint1"), "print", QKeySequence(Qt::CTRL | Qt::Key_P));
    FileExit1 = NewAction(QStringLiteral("FileExit1"), nullptr);
    EditUndo = NewAction(QStringLiteral("EditUndo"), "undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    EditRedo = NewAction(QStringLiteral("EditRedo"), "redo", QKeySequence(Qt::CTRL | Qt::Key_Y));
    EditCut = NewAction(QStringLiteral("EditCut"), "cut", QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCopy = NewAction(QStringLiteral("EditCopy"), "copy", QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPaste = NewAction(QStringLiteral("EditPaste"), "paste", QKeySequence(Qt::CTRL | Qt::Key_V));
    EditDelete = NewAction(QStringLiteral("EditDelete"), "delete", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EditFind = NewAction(QStringLiteral("EditFind"), "find", QKeySequence(Qt::CTRL | Qt::Key_F));
    EditReplace = NewAction(QStringLiteral("EditReplace"), "replace", QKeySequence(Qt::CTRL | Qt::Key_G));
    EditSelectAll = NewAction(QStringLiteral("EditSelectAll"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_A));
    ViewFloat = NewAction(QStringLiteral("ViewFloat"), nullptr);
    ViewOnTop = NewAction(QStringLiteral("ViewOnTop"), nullptr);
    ViewCalc = NewAction(QStringLiteral("ViewCalc"), nullptr);
    ViewProgram = NewAction(QStringLiteral("ViewProgram"), nullptr);
    ViewEnglish = NewAction(QStringLiteral("ViewEnglish"), nullptr);
    ViewRussian = NewAction(QStringLiteral("ViewRussian"), nullptr);
    ViewAction = NewAction(QStringLiteral("ViewAction"), nullptr);
    ViewNumber = NewAction(QStringLiteral("ViewNumber"), nullptr);
    ViewSetUp = NewAction(QStringLiteral("ViewSetUp"), nullptr);
    ViewSintax = NewAction(QStringLiteral("ViewSintax"), nullptr);
    HelpHelp = NewAction(QStringLiteral("HelpHelp"), nullptr, QKeySequence(Qt::Key_F1));
    HelpAbout = NewAction(QStringLiteral("HelpAbout"), nullptr);
    Edit = NewAction(QStringLiteral("Edit"), nullptr);

    // These eight become checkable. The others stay plain commands.
    for (QAction* a :
         {ViewFloat, ViewOnTop, ViewCalc, ViewProgram, ViewEnglish, ViewRussian, ViewAction, ViewNumber})
        a->setCheckable(true);
    // Action groups are exclusive by default, so at most one of calculator and program mode is
    // checked. FormCreate checks ViewCalc to start.
    modeGroup_ = new QActionGroup(this);
    modeGroup_->addAction(ViewCalc);
    modeGroup_->addAction(ViewProgram);
    // The two language items are exclusive in the same way. FormCreate checks ViewRussian.
    languageGroup_ = new QActionGroup(this);
    languageGroup_->addAction(ViewEnglish);
    languageGroup_->addAction(ViewRussian);
    // Fixed English captions, with different mnemonics, L and a, so each language item can be
    // reached from the keyboard.
    ViewEnglish->setText(QStringLiteral("&Language English"));
    ViewRussian->setText(QStringLiteral("L&anguage Russian"));

    // Commands whose windows come with later parts of the program: present, never silent.
    HelpHelp->setEnabled(false);

    // Each action's triggered signal goes to its Execute handler.
    connect(Run1, &QAction::triggered, this, &TForm1::Run1Execute);
    connect(FileExit1, &QAction::triggered, this, &TForm1::FileExit1Execute);
    connect(EditUndo, &QAction::triggered, this, &TForm1::EditUndoExecute);
    connect(EditRedo, &QAction::triggered, this, &TForm1::EditRedoExecute);
    connect(EditCut, &QAction::triggered, this, &TForm1::EditCutExecute);
    connect(EditCopy, &QAction::triggered, this, &TForm1::EditCopyExecute);
    connect(EditPaste, &QAction::triggered, this, &TForm1::EditPasteExecute);
    connect(EditDelete, &QAction::triggered, this, &TForm1::EditDeleteExecute);
    connect(EditSelectAll, &QAction::triggered, this, &TForm1::EditSelectAllExecute);
    connect(ViewCalc, &QAction::triggered, this, &TForm1::ViewCalcExecute);
    connect(ViewProgram, &QAction::triggered, this, &TForm1::ViewProgramExecute);
    connect(ViewEnglish, &QAction::triggered, this, &TForm1::ViewEnglishExecute);
    connect(ViewRussian, &QAction::triggered, this, &TForm1::ViewRussianExecute);
    connect(ViewAction, &QAction::triggered, this, &TForm1::ViewActionExecute);
    connect(ViewNumber, &QAction::triggered, this, &TForm1::ViewNumberExecute);
    connect(ViewOnTop, &QAction::triggered, this, &TForm1::ViewOnTopExecute);
    connect(Edit, &QAction::triggered, this, &TForm1::EditExecute);
    connect(FileFunction, &QAction::triggered, this, &TForm1::FileFunctionExecute);
    connect(FileProc, &QAction::triggered, this, &TForm1::FileProcExecute);
    connect(FileDate, &QAction::triggered, this, &TForm1::FileDateExecute);
    connect(FileNew1, &QAction::triggered, this, &TForm1::FileNew1Execute);
    connect(FileOpen1, &QAction::triggered, this, &TForm1::FileOpen1Execute);
    // Save and Save as do nothing while the window is hidden; closing still saves through them.
    connect(FileSave1, &QAction::triggered, this, [this] {
        // The bool that FileSave1Execute returns is dropped here.
        if (isVisible()) FileSave1Execute();
    });
    connect(FileSaveAs1, &QAction::triggered, this, [this] {
        if (isVisible()) FileSaveAs1Execute();
    });
    connect(FilePreview1, &QAction::triggered, this, &TForm1::FilePreview1Execute);
    connect(FilePrint1, &QAction::triggered, this, &TForm1::FilePrint1Execute);
    connect(EditFind, &QAction::triggered, this, &TForm1::EditFindExecute);
    connect(EditReplace, &QAction::triggered, this, &TForm1::EditReplaceExecute);
    connect(HelpAbout, &QAction::triggered, this, &TForm1::HelpAboutExecute);

    // The result-base menu.
    PopupScale = new QMenu(this);
    PopupScale->setObjectName(QStringLiteral("PopupScale"));
    baseGroup_ = new QActionGroup(this);
    s10 = PopupScale->addAction(QStringLiteral("10"));
    s16 = PopupScale->addAction(QStringLiteral("16"));
    s8 = PopupScale->addAction(QStringLiteral("8"));
    s2 = PopupScale->addAction(QStringLiteral("2"));
    // bases runs in the same order as the list below, so s10 gets 10, s16 gets 16, s8 gets 8 and
    // s2 gets 2.
    const int bases[] = {10, 16, 8, 2};
    int i = 0;
    for (QAction* a : {s10, s16, s8, s2}) {
        a->setObjectName(QStringLiteral("s%1").arg(bases[i]));
        // i is advanced only after both the object name and the data have read the same entry.
        a->setData(bases[i++]);
        a->setCheckable(true);
        baseGroup_->addAction(a);
    }
    // Base 10 is checked to start, matching ResultBase's initial 10.
    s10->setChecked(true);
    // The group passes the chosen item, so s10Click serves all four. Exclusivity keeps exactly one
    // base checked after any choice.
    connect(baseGroup_, &QActionGroup::triggered, this, &TForm1::s10Click);
    SbScale->setMenu(PopupScale);
    // Pressing SbScale opens PopupScale at once, below the button.
    SbScale->setPopupMode(QToolButton::InstantPopup);
}

void TForm1::CreateMenus() {
    // Menu titles and groups are fixed here. The File menu holds Run1, the functions and
    // procedures, the file commands, printing and Exit, split by separators.
    MenuFile = menuBar()->addMenu(QStringLiteral("&File"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    MenuFile->addAction(Run1);
    MenuFile->addSeparator();
    MenuFile->addActions({FileFunction, FileProc});
    MenuFile->addSeparator();
    MenuFile->addActions({FileNew1, FileOpen1, FileSave1, FileSaveAs1});
    MenuFile->addSeparator();
    MenuFile->addActions({FilePreview1, FilePrint1});
    MenuFile->addSeparator();
    MenuFile->addAction(FileExit1);

    MenuEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
    MenuEdit->setObjectName(QStringLiteral("MenuEdit"));
    MenuEdit->addActions({EditUndo, EditRedo});
    MenuEdit->addSeparator();
    MenuEdit->addActions({EditCut, EditCopy, EditPaste, EditDelete});
    MenuEdit->addSeparator();
    MenuEdit->addActions({EditFind, EditReplace});
    MenuEdit->addSeparator();
    MenuEdit->addAction(EditSelectAll);

    MenuView = menuBar()->addMenu(QStringLiteral("&View"));
    MenuView->setObjectName(QStringLiteral("MenuView"));
    MenuView->addActions({ViewFloat, ViewOnTop});
    MenuView->addSeparator();
    MenuView->addActions({ViewCalc, ViewProgram});
    MenuView->addSeparator();
    MenuView->addActions({ViewEnglish, ViewRussian});
    MenuView->addSeparator();
    MenuView->addActions({ViewAction, ViewNumber});
    MenuView->addSeparator();
    MenuView->addActions({ViewSetUp, ViewSintax});
    // View › Graph (F6) and the editor's context-menu entry on a line with X; the graph's settings
    // go to Quillmox.ini beside Config.si.
    AttachGraphWindow(
        this, MenuView, rve,
        [this] {
            // The graph window builds its context through this lambda. The inner lambdas read rve,
            // ProgramDir, session_ and ResultBase when they are called, so values set later in
            // FormCreate are seen. ProgramDir is still empty at this point.
            return GraphContext{services_.get(),
                                [this] {
                                    // The editor text and the program folder are handed over as
                                    // code-page bytes, along with the session's decimals, language
                                    // code and digit separator.
                                    return GraphEnvironment{Utf8ToCp1251(rve->toPlainText().toStdString()),
                                                            Utf8ToCp1251(ProgramDir.toStdString()),
                                                            session_->Decimals, session_->LanguageCode,
                                                            session_->ThousandsSeparator};
                                },
                                [this] { return ResultBase; },
                                [this](const QString& text) {
                                    // Text from the graph window is inserted only when the editor
                                    // is not read-only.
                                    if (!rve->isReadOnly()) rve->insertPlainText(text);
                                },
                                rvs.textColor(kStyleNumber),
                                QDir(ProgramDir).filePath(QStringLiteral("Quillmox.ini"))};
        },
        [this] { return ViewEnglish->isChecked() ? InterfaceLanguage::English : InterfaceLanguage::Russian; },
        [this] { return rvs.textColor(kStyleNumber); });

    MenuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    MenuHelp->setObjectName(QStringLiteral("MenuHelp"));
    MenuHelp->addAction(HelpHelp);
    MenuHelp->addSeparator();
    MenuHelp->addAction(HelpAbout);
    // Tooltips are shown in all four menus.
    for (QMenu* menu : {MenuFile, MenuEdit, MenuView, MenuHelp})
        menu->setToolTipsVisible(true);
}

void TForm1::CreateToolBar() {
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The toolbar is fixed in place, shows icons only, and uses 20-pixel icons.
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(20, 20));
    // Its toggle action is hidden, so no context menu offers to hide the toolbar. Its visibility
    // follows ViewAction instead.
    ToolBar1->toggleViewAction()->setVisible(false);
    // The toolbar carries a subset of the actions. FileProc, FileSaveAs1, FileExit1, EditSelectAll
    // and the View and Help items are not on it, while FileDate is only here.
    ToolBar1->addAction(Run1);
    ToolBar1->addSeparator();
    ToolBar1->addActions({FileFunction, FileDate});
    ToolBar1->addSeparator();
    ToolBar1->addActions({FileNew1, FileOpen1, FileSave1});
    ToolBar1->addSeparator();
    ToolBar1->addActions({FilePreview1, FilePrint1});
    ToolBar1->addSeparator();
    ToolBar1->addActions({EditCut, EditCopy, EditPaste, EditDelete});
    ToolBar1->addSeparator();
    ToolBar1->addActions({EditUndo, EditRedo});
    ToolBar1->addSeparator();
    ToolBar1->addActions({EditFind, EditReplace});
    // widgetForAction gives null for separators, and those are skipped. The buttons get the same
    // 200-second tooltips as the status bar.
    for (QAction* a : ToolBar1->actions())
        if (QWidget* w = ToolBar1->widgetForAction(a)) w->setToolTipDuration(200000);
}

} // namespace quillmox
