// The main window: creation, its controls and status bar, and the window's own events
// (show, activation, keys seen before any control, resizing and closing).
#include "mainwindow/tform1.h"

#include "quillmox/core.h"
#include "mainwindow/button_panel.h"
#include "mainwindow/evaluation_runner.h"
#include "mainwindow/gui_system_services.h"
#include "mainwindow/print_document.h"
#include "mainwindow/program_dir.h"
#include "mainwindow/site_link.h"
#include "mainwindow/syntax_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The icons live in this static library; its resources must be registered explicitly.
static void InitResources() {
    // The macro is called from a function outside namespace quillmox, which is where
    // Q_INIT_RESOURCE has to be invoked. The constructor runs it before the window icon is loaded
    // from ":/icons/".
    Q_INIT_RESOURCE(quillmox);
}

namespace quillmox {

namespace {

// The status bar's fixed height. Each separator is 2 pixels shorter (20). The stacked arrow
// buttons fill the same 20: 9 + 9 plus 1-pixel margins above and below.
constexpr int kStatusBarHeight = 22;
// The starting width of rvR. SplitterUpper gives the editor 311 beside it.
constexpr int kDesignedResultWidth = 148;
// The starting height of the bottom panel. SplitterBottom gives the upper area 150 above it.
constexpr int kDesignedNumberHeight = 148;
// The smallest height of the editor and results area. SplitterBottom cannot squeeze it below this.
constexpr int kMinimumPaneHeight = 100;
// The tooltip duration of the status-bar buttons and the site link, 200 seconds.
constexpr int kHintMilliseconds = 200000;
// The colour of both splitter handles. It is put into a style sheet through its #RRGGBB name.
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);

// The digit-group separator of shown numbers: the system's, with "." (the decimal point here)
// shown as a blank and a missing one as a comma.
char ThousandsSeparatorFromLocale() {
    const QString group = QLocale::system().groupSeparator();
    // With no group separator reported, a comma is used.
    if (group.isEmpty()) return ',';
    if (group == QLatin1String(".")) return ' ';
    // The session keeps a single char. A separator that does not become exactly one code-page
    // byte, or that becomes '?', is shown as a blank, as '.' is.
    const std::string cp = Utf8ToCp1251(group.toStdString());
    if (cp.size() != 1 || cp[0] == '?') return ' ';
    return cp[0];
}

} // namespace

// The order of these steps matters. services_ comes before session_, which is built on it. The
// controls come before the actions, because CreateActions attaches PopupScale to SbScale and
// CreateMenus hands rve to the graph window. FormCreate needs the actions and ToolBar1 to exist
// already.
TForm1::TForm1(const QStringList& arguments, QWidget* parent) : QMainWindow(parent) {
    InitResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quillmox.svg")));
    // rve is still null until CreateControls runs, so the overwrite callback checks it before use.
    services_ = std::make_unique<GuiSystemServices>(this, [this](bool on) {
        if (rve) rve->setOverwriteMode(on);
    });
    session_ = std::make_unique<TSession>(*services_);
    // This is set before LoadConfig and before the first evaluation, so every result is shown with
    // it.
    session_->ThousandsSeparator = ThousandsSeparatorFromLocale();
    // The Russian texts are used first. FormCreate checks ViewRussian to match, and ApplyLanguage
    // may switch after the settings load.
    texts_ = &InterfaceTextsFor(InterfaceLanguage::Russian);
    CreateControls();
    CreateActions();
    CreateMenus();
    CreateToolBar();
    runner_ = new TEvaluationRunner(this);
    FormCreate(arguments);
    CreateSecondaryWindows();
    CreateSystemIntegration();
}

TForm1::~TForm1() {
    // The application-wide filter is removed first, so key events stop reaching eventFilter while
    // the members are torn down.
    qApp->removeEventFilter(this);
    DestroySystemIntegration();
}

// A linear search of actionList_ in creation order; null when no action has the name. The
// result-base items s10 to s2 are added to PopupScale rather than through NewAction, so they are
// never found here.
QAction* TForm1::action(const QString& name) const {
    for (QAction* a : actionList_)
        if (a->objectName() == name) return a;
    return nullptr;
}

bool TForm1::IsCalculatorMode() const {
    return ViewCalc->isChecked();
}

int TForm1::Decimals() const {
    return session_->Decimals;
}

QString TForm1::ModeTitle() const {
    const TextId id = IsCalculatorMode() ? TextId::CalculatorTitle : TextId::InterpreterTitle;
    // The text is read as UTF-8 bytes with its explicit size, so it need not end in a null byte.
    return QString::fromUtf8(texts_->Text(id).data(), static_cast<qsizetype>(texts_->Text(id).size()));
}

QString TForm1::RelativeName(const QString& path) const {
    return quillmox::RelativeName(ProgramDir, path);
}

void TForm1::SetTitle(const QString& part1, const QString& part2) {
    titlePart1_ = part1;
    titlePart2_ = part2;
    // The title is both parts joined and trimmed. With part1 "X " and an empty part2, the title is
    // "X" with no trailing blank.
    setWindowTitle((part1 + part2).trimmed());
}

void TForm1::CreateControls() {
    rve = new TSyntaxRichViewEdit(this);
    rve->setObjectName(QStringLiteral("rve"));
    // With no wrapping and an always-shown horizontal scroll bar, each text line stays one editor
    // row, which the results pane lines up with.
    rve->setLineWrapMode(QPlainTextEdit::NoWrap);
    rve->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab is typed into the program text instead of moving the focus.
    rve->setTabChangesFocus(false);

    rvR = new TResultsView(this);
    rvR->setObjectName(QStringLiteral("rvR"));

    SplitterUpper = new QSplitter(Qt::Horizontal, this);
    SplitterUpper->setObjectName(QStringLiteral("SplitterUpper"));
    SplitterUpper->addWidget(rve);
    SplitterUpper->addWidget(rvR);
    // With stretch 1 against 0, the editor takes all extra width on a resize and rvR keeps its
    // width. SplitterBottom does the same vertically for the bottom panel.
    SplitterUpper->setStretchFactor(0, 1);
    SplitterUpper->setStretchFactor(1, 0);
    SplitterUpper->setHandleWidth(4);
    // Neither pane can be dragged down to nothing.
    SplitterUpper->setChildrenCollapsible(false);
    SplitterUpper->setMinimumHeight(kMinimumPaneHeight);

    rv = new TButtonPanel(this);
    BottomPanel = new QFrame(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto* bottom = new QVBoxLayout(BottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottom->addWidget(rv, 1);
    // StatusBar1 only exists after this call, so it must come before StatusBar1 is added to the
    // bottom layout.
    CreateStatusBar();
    bottom->addWidget(StatusBar1, 0);

    SplitterBottom = new QSplitter(Qt::Vertical, this);
    SplitterBottom->setObjectName(QStringLiteral("SplitterBottom"));
    SplitterBottom->addWidget(SplitterUpper);
    SplitterBottom->addWidget(BottomPanel);
    SplitterBottom->setStretchFactor(0, 1);
    SplitterBottom->setStretchFactor(1, 0);
    SplitterBottom->setHandleWidth(4);
    SplitterBottom->setChildrenCollapsible(false);
    // Both handles get the same colour through a per-splitter style sheet.
    for (QSplitter* splitter : {SplitterUpper, SplitterBottom}) {
        splitter->setStyleSheet(
            QStringLiteral("QSplitter::handle { background: %1; }").arg(kMoneyGreen.name()));
    }
    setCentralWidget(SplitterBottom);
    // The sizes are set once the splitters sit in the window: 311:148 across and 150:148 down.
    SplitterUpper->setSizes({311, kDesignedResultWidth});
    SplitterBottom->setSizes({150, kDesignedNumberHeight});

    connect(rve, &TSyntaxRichViewEdit::Changed, this, &TForm1::rveChange);
    connect(rve, &QPlainTextEdit::selectionChanged, this, &TForm1::rveSelect);
    connect(rve, &QPlainTextEdit::cursorPositionChanged, this, &TForm1::rveCaretMove);
    connect(rve, &TSyntaxRichViewEdit::OnColorize, this, &TForm1::rveColorize);
    // Overwrite mode is reported from the editor to services_. The callback given to services_ in
    // the constructor sets it on the editor the other way.
    connect(rve, &TSyntaxRichViewEdit::OverwriteModeChanged, this,
            [this](bool on) { services_->setOverwriteState(on); });
    connect(rve->verticalScrollBar(), &QScrollBar::valueChanged, this, &TForm1::rveVScrolled);
    connect(rvR->verticalScrollBar(), &QScrollBar::valueChanged, this, &TForm1::rvRVScrolled);
    // Each time lines are added to or removed from the editor, the result line heights are
    // recomputed.
    connect(rve->document(), &QTextDocument::blockCountChanged, this, [this] { SyncResultLineHeights(); });
    connect(rv, &TButtonPanel::Jump, this, &TForm1::rvJump);
    connect(rv, &TButtonPanel::ItemHint, this, &TForm1::rvItemHint);
}

void TForm1::CreateStatusBar() {
    StatusBar1 = new QFrame(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameShape(QFrame::Panel);
    StatusBar1->setFrameShadow(QFrame::Sunken);
    StatusBar1->setFixedHeight(kStatusBarHeight);
    auto* layout = new QHBoxLayout(StatusBar1);
    layout->setContentsMargins(4, 0, 23, 0);
    layout->setSpacing(4);
    // Each call makes a new sunken vertical line; three are placed in the layout.
    auto separator = [this] {
        auto* line = new QFrame(StatusBar1);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setFixedSize(3, kStatusBarHeight - 2);
        return line;
    };
    LabelXY = new QLabel(StatusBar1);
    LabelXY->setObjectName(QStringLiteral("LabelXY"));
    // Bold, and at least 64 pixels wide. FormCreate leaves it empty.
    LabelXY->setMinimumWidth(64);
    QFont bold = LabelXY->font();
    bold.setBold(true);
    LabelXY->setFont(bold);
    Label1 = new QLabel(StatusBar1);
    Label1->setObjectName(QStringLiteral("Label1"));
    LDec = new QLabel(StatusBar1);
    LDec->setObjectName(QStringLiteral("LDec"));
    LDec->setFont(bold);
    LDec->setStyleSheet(QStringLiteral("color: purple;"));
    LDec->setMinimumWidth(16);
    // NoFocus keeps keyboard focus in the editor when the arrows or SbScale are clicked.
    auto arrowButton = [this](const char* name, Qt::ArrowType arrow) {
        auto* b = new QToolButton(StatusBar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(arrow);
        b->setAutoRaise(true);
        b->setFixedSize(16, 9);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTipDuration(kHintMilliseconds);
        return b;
    };
    sbUp = arrowButton("sbUp", Qt::UpArrow);
    sbDown = arrowButton("sbDown", Qt::DownArrow);
    auto* arrows = new QVBoxLayout();
    arrows->setContentsMargins(0, 1, 0, 1);
    arrows->setSpacing(0);
    arrows->addWidget(sbUp);
    arrows->addWidget(sbDown);
    SbScale = new QToolButton(StatusBar1);
    SbScale->setObjectName(QStringLiteral("SbScale"));
    SbScale->setAutoRaise(true);
    SbScale->setFont(bold);
    // menu-indicator none hides the drop-down arrow Qt draws for a button with a menu. SbScale
    // gets PopupScale in CreateActions.
    SbScale->setStyleSheet(
        QStringLiteral("QToolButton { color: purple; } QToolButton::menu-indicator { image: none; }"));
    SbScale->setFocusPolicy(Qt::NoFocus);
    SbScale->setToolTipDuration(kHintMilliseconds);
    site = new TSiteLink(StatusBar1);
    site->setToolTipDuration(kHintMilliseconds);

    layout->addWidget(LabelXY);
    layout->addWidget(separator());
    layout->addWidget(Label1);
    layout->addWidget(LDec);
    layout->addLayout(arrows);
    layout->addWidget(separator());
    layout->addWidget(SbScale);
    layout->addWidget(separator());
    // The stretch pushes the site link to the right end, so it stays there on any width.
    layout->addStretch(1);
    layout->addWidget(site);

    connect(sbUp, &QToolButton::clicked, this, &TForm1::sbUpClick);
    connect(sbDown, &QToolButton::clicked, this, &TForm1::sbDownClick);
    connect(SbScale, &QToolButton::clicked, this, &TForm1::SbScaleClick);
    connect(site, &TSiteLink::Clicked, this, &TForm1::siteClick);
}

void TForm1::FormCreate(const QStringList& arguments) {
    ResultsFollowEditor = false;
    TrayStart = false;
    FirstActivationDone = false;
    for (const QString& argument : arguments) {
        // Comparing in upper case makes "/tray" and "/Tray" match too.
        if (argument.toUpper() == QLatin1String("/TRAY")) TrayStart = true;
        // A program file named on the command line ("Open with", the desktop entry's %f) is
        // opened once the window has come up; any other argument is ignored.
        else if (startFile_.isEmpty() && argument.endsWith(QLatin1String(".prg"), Qt::CaseInsensitive))
            startFile_ = QFileInfo(argument).absoluteFilePath();
    }
    // These are defaults set before LoadConfig, which may replace them.
    session_->Decimals = 2;
    CurrentFile.clear();
    ViewRussian->setChecked(true);
    // The title is set once before the settings load, and again below after ApplyLanguage, when
    // mode and language may have changed.
    SetTitle(ModeTitle() + QLatin1Char(' '), QString());
    // ProgramDir is found only here, after CreateMenus. The graph lambdas read it when they run,
    // not when they are made.
    ProgramDir = FindProgramDir();
    rve->setDelimiters(kEditorDelimiters);
    rve->clear();
    rv->setBackgroundRole(QPalette::Window);
    ViewNumber->setChecked(true);
    ViewCalc->setChecked(true);
    // Both are cleared before LoadConfig, so only values read from Config.si remain.
    Settings.BackGround.clear();
    Settings.BackGroundStyle.clear();
    LoadConfig();
    // The toolbar's visibility follows ViewAction as loaded.
    ToolBar1->setVisible(ViewAction->isChecked());
    ApplyStyles();
    ApplyLanguage();
    ApplyBackground();
    ShowButtonPanel();
    SetTitle(ModeTitle() + QLatin1Char(' '), QString());
    UpdateDecimalsLabel();
    UpdateScaleButton();
    LabelXY->clear();
    // The edit actions are refreshed once now, and again on every clipboard change.
    EditExecute();
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TForm1::EditExecute);
    // The filter is application-wide: every key press to any object passes through eventFilter,
    // including keys for other windows, which FormKeyDown sets aside.
    qApp->installEventFilter(this);
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // shownOnce_ makes this run only on the first show, not when the window comes back from the
    // tray.
    if (!shownOnce_) {
        shownOnce_ = true;
        // The first activation also runs when the platform never reports one (offscreen, tests).
        QTimer::singleShot(0, this, [this] {
            if (!FirstActivationDone) FormActivate();
        });
    }
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Every change of maximised or minimised state goes to ControlWindow.
    if (event->type() == QEvent::WindowStateChange) ControlWindow();
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
        else
            FormDeactivate();
    }
}

void TForm1::FormActivate() {
    // These two steps run on each activation; everything after the check below runs only on the
    // first.
    rv->setItemHintsEnabled(true);
    MainWindowActivated();
    if (FirstActivationDone) return;
    FirstActivationDone = true;
    // Key 1 is NumLock.
    if (Settings.NumLockOn) SetLockKey(1, true);
    // Maximised is added to the current state flags rather than replacing them.
    if (Settings.FullScreen) setWindowState(windowState() | Qt::WindowMaximized);
    ProcFileMode = false;
    ApplyLanguage();
    LoadUserProcedures();
    // The base-10 item is passed as if it had been chosen from PopupScale.
    s10Click(s10);
    rve->setFocus();
    // Opened after the first evaluation, so the file is shown as File › Open shows it, not run.
    if (!startFile_.isEmpty()) {
        const QString file = startFile_;
        // The path is cleared before opening, so the file is opened only once.
        startFile_.clear();
        OpenProgramFile(file);
    }
}

void TForm1::FormDeactivate() {
    // Item hints stay off while the window is inactive.
    rv->setItemHintsEnabled(false);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    // The web link keeps its place at the right edge through the status bar's layout.
    QMainWindow::resizeEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // While an evaluation runs, a close request only stops it and the window stays. A further
    // close goes through the steps below.
    if (runner_->IsRunning()) {
        runner_->Stop();
        event->ignore();
        return;
    }
    // Autostart entry, Config.si, NumLock; with Tray or FloatWin the window only hides.
    if (FormCloseSteps()) {
        event->ignore();
        return;
    }
    // Unsaved changes of the current file: save them, drop them, or stay open.
    if (!AskToSaveChanges()) {
        event->ignore();
        return;
    }
    event->accept();
    // The program is ended only after the close has been accepted.
    EndProgram();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key is consumed when either handler returns true. FormKeyDown sees every key first;
        // rveKeyDown sees only keys sent to rve.
        if (FormKeyDown(watched, key)) return true;
        if (watched == rve && rveKeyDown(key)) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TForm1::FormKeyDown(QObject* watched, QKeyEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys for other windows, or keys that arrive while a modal dialog is open, are left alone.
    if (!widget || widget->window() != this || QApplication::activeModalWidget()) return false;
    // Only the first delivery of a key (to the focused control) counts, not its propagation.
    QWidget* focus = QApplication::focusWidget();
    // Example: a key sent to rve while rve has focus counts, and the same key propagated on to its
    // parent does not. With no focus widget, only keys sent to the window itself count.
    if (focus ? widget != focus : widget != this) return false;
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Page and arrow keys set ResultsFollowEditor, and any other key clears it, so the flag
        // reflects only the last key.
        ResultsFollowEditor = true;
        break;
    default:
        ResultsFollowEditor = false;
        break;
    }
    // Only a bare Escape closes. close() goes through closeEvent, so with Tray or FloatWin set the
    // window only hides.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return true;
    }
    return false;
}

bool TForm1::rveKeyDown(QKeyEvent* event) {
    // Both the main Return key and the keypad Enter count.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter) return false;
    // In calculator mode Enter is always consumed, so a read-only editor gets no line break and no
    // run.
    if (IsCalculatorMode()) {
        // Enter evaluates every line; the new line is opened after the run.
        if (!rve->isReadOnly()) RunEvaluation();
        return true;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        // A plain line break, never a soft one, so every editor line stays one line of text.
        rve->textCursor().insertText(QStringLiteral("\n"));
        return true;
    }
    // A plain Enter in program mode is left to the editor's own handling.
    return false;
}

void TForm1::ShowErrorBox(const QString& text) {
    ShowMessageBox(QApplication::applicationDisplayName(), text, QMessageBox::Critical);
}

void TForm1::ShowMessageBox(const QString& caption, const QString& text, QMessageBox::Icon icon) {
    // When a handler is set, it alone gets the text: the caption and icon are dropped and no
    // dialog appears.
    if (messageBoxHandler_) {
        messageBoxHandler_(text);
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, this);
    // The modal dialog blocks until OK is pressed.
    box.exec();
}

void TForm1::mousePressEvent(QMouseEvent* event) {
    // FormClick: a click on the window itself gives the editor the focus.
    rve->setFocus();
    QMainWindow::mousePressEvent(event);
}

ScreenArea TForm1::Screen() const {
    ScreenArea area;
    // Falls back to the primary screen while the window has no screen. With no screen at all, the
    // default-constructed ScreenArea is returned.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) {
        area.width = s->geometry().width();
        area.height = s->geometry().height();
        // The available geometry leaves out panels and taskbars, so this can be less than the full
        // height.
        area.workAreaHeight = s->availableGeometry().height();
    }
    return area;
}

void TForm1::UpdateDecimalsLabel() {
    LDec->setText(QString::number(session_->Decimals));
}

void TForm1::UpdateScaleButton() {
    // For example, a ResultBase of 16 shows "=16".
    SbScale->setText(QStringLiteral("=%1").arg(ResultBase));
}

} // namespace quillmox
