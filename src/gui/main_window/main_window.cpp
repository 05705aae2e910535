// The main window: creation, its controls and status bar, and the window's own events
// (show, activation, keys seen before any control, resizing and closing).
#include "gui/main_window/main_window.h"
#include "gui/editor/error_marks.h"

#include "gui/editor/editor_assist.h"

#include "gui/app/evaluation_runner.h"
#include "gui/app/gui_system_services.h"
#include "gui/app/program_dir.h"
#include "gui/app/text_journal.h"
#include "gui/app/utf8_text.h"
#include "gui/editor/code_editor.h"
#include "gui/main_window/keypad.h"
#include "gui/main_window/site_link.h"
#include "gui/main_window/window_layout.h"
#include "gui/printing/print_document.h"
#include "quillmox/core.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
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
    Q_INIT_RESOURCE(action_icons);
}

namespace quillmox {

namespace {

constexpr int kDesignedResultWidth = 148;
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);

// The digit-group separator of shown numbers: the system's, with "." (the decimal point here)
// shown as a blank and a missing one as a comma.
char ThousandsSeparatorFromLocale() {
    const QString group = QLocale::system().groupSeparator();
    if (group.isEmpty()) return ',';
    if (group == QLatin1String(".")) return ' ';
    const std::string cp = Utf8ToCp1251(group.toStdString());
    if (cp.size() != 1 || cp[0] == '?') return ' ';
    return cp[0];
}

} // namespace

MainWindow::MainWindow(const QStringList& arguments, QWidget* parent) : QMainWindow(parent) {
    InitResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/quillmox.svg")));
    services_ = std::make_unique<GuiSystemServices>(this, [this](bool on) {
        if (editor_) editor_->setOverwriteMode(on);
    });
    session_ = std::make_unique<TSession>(*services_);
    session_->ThousandsSeparator = ThousandsSeparatorFromLocale();
    texts_ = &InterfaceTextsFor(InterfaceLanguage::Russian);
    CreateControls();
    CreateActions();
    CreateMenus();
    CreateToolBar();
    runner_ = new EvaluationRunner(this);
    Initialise(arguments);
    CreateAccessCommands();
    CreateSecondaryWindows();
    CreateLiveResults();
    CreateSystemIntegration();
}

MainWindow::~MainWindow() {
    journalWriter_.reset(); // its last write ends while the window is whole
    qApp->removeEventFilter(this);
    DestroySystemIntegration();
}

QAction* MainWindow::action(const QString& name) const {
    for (QAction* a : actionList_)
        if (a->objectName() == name) return a;
    return nullptr;
}

bool MainWindow::IsCalculatorMode() const {
    return action(ActionId::CalculatorMode)->isChecked();
}

int MainWindow::Decimals() const {
    return session_->Decimals;
}

QString MainWindow::ModeTitle() const {
    const TextId id = IsCalculatorMode() ? TextId::CalculatorTitle : TextId::InterpreterTitle;
    return FromUtf8(texts_->Text(id));
}

QString MainWindow::RelativeName(const QString& path) const {
    return quillmox::RelativeName(ProgramDir, path);
}

void MainWindow::SetTitle(const QString& part1, const QString& part2) {
    titlePart1_ = part1;
    titlePart2_ = part2;
    ShowTitle();
}

void MainWindow::ShowTitle() {
    const bool marked = TextChanged && !IsCalculatorMode();
    const QString title = (titlePart1_.trimmed() + QLatin1Char(' ') + titlePart2_.trimmed()).trimmed();
    setWindowTitle((marked ? QStringLiteral("*") : QString()) + title);
}

void MainWindow::CreateControls() {
    editor_ = new CodeEditor(this);
    editor_->setObjectName(QStringLiteral("rve"));
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor_->setTabChangesFocus(false);

    resultsView_ = new ResultsView(this);
    resultsView_->setObjectName(QStringLiteral("rvR"));

    editorSplitter_ = new QSplitter(Qt::Horizontal, this);
    editorSplitter_->setObjectName(QStringLiteral("SplitterUpper"));
    editorSplitter_->addWidget(editor_);
    editorSplitter_->addWidget(resultsView_);
    editorSplitter_->setStretchFactor(0, 1);
    editorSplitter_->setStretchFactor(1, 0);
    editorSplitter_->setHandleWidth(4);
    editorSplitter_->setChildrenCollapsible(false);
    editorSplitter_->setMinimumHeight(kMinimumPaneHeight);

    keypad_ = new Keypad(this);
    bottomPanel_ = new QFrame(this);
    bottomPanel_->setObjectName(QStringLiteral("BottomPanel"));
    auto* bottom = new QVBoxLayout(bottomPanel_);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottom->addWidget(keypad_, 1);
    CreateStatusBar();
    bottom->addWidget(statusPanel_, 0);

    keypadSplitter_ = new QSplitter(Qt::Vertical, this);
    keypadSplitter_->setObjectName(QStringLiteral("SplitterBottom"));
    keypadSplitter_->addWidget(editorSplitter_);
    keypadSplitter_->addWidget(bottomPanel_);
    keypadSplitter_->setStretchFactor(0, 1);
    keypadSplitter_->setStretchFactor(1, 0);
    keypadSplitter_->setHandleWidth(4);
    keypadSplitter_->setChildrenCollapsible(false);
    for (QSplitter* splitter : {editorSplitter_, keypadSplitter_}) {
        splitter->setStyleSheet(
            QStringLiteral("QSplitter::handle { background: %1; }").arg(kMoneyGreen.name()));
    }
    setCentralWidget(keypadSplitter_);
    editorSplitter_->setSizes({311, kDesignedResultWidth});
    // Narrowing or widening the window keeps both panes' shares (the application-wide event filter
    // sees the splitter's resizing); the user's drag sets a new share.
    connect(editorSplitter_, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = editorSplitter_->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        if (total > 0 && !keepingShares_) resultsShare_ = double(sizes.value(1)) / total;
    });
    keypadSplitter_->setSizes({150, kDesignedNumberHeight});

    connect(editor_, &CodeEditor::Changed, this, &MainWindow::EditorChanged);
    errorMarks_ = new ErrorMarks(editor_);
    // The journal is written a moment after the user stops typing.
    journalTimer_ = new QTimer(this);
    journalTimer_->setSingleShot(true);
    journalTimer_->setInterval(kJournalPauseMilliseconds);
    connect(journalTimer_, &QTimer::timeout, this, &MainWindow::PostJournal);
    connect(editor_, &CodeEditor::Changed, journalTimer_, qOverload<>(&QTimer::start));
    // The program text differs from its file exactly while the document says it is modified
    // (an undo back to the saved text clears it).
    connect(editor_->document(), &QTextDocument::modificationChanged, this, [this](bool modified) {
        TextChanged = modified;
        ShowTitle();
        journalTimer_->start();
    });
    connect(editor_, &QPlainTextEdit::selectionChanged, this, &MainWindow::EditorSelectionChanged);
    connect(editor_, &QPlainTextEdit::cursorPositionChanged, this, &MainWindow::EditorCaretMoved);
    connect(editor_, &CodeEditor::OnColorize, this, &MainWindow::ColourEditor);
    connect(editor_, &CodeEditor::OverwriteModeChanged, this,
            [this](bool on) { services_->setOverwriteState(on); });
    connect(keypad_, &Keypad::Jump, this, &MainWindow::KeypadKeyClicked);
    connect(keypad_, &Keypad::ItemHint, this, &MainWindow::KeypadKeyHint);
}

void MainWindow::CreateStatusBar() {
    statusPanel_ = new QFrame(this);
    statusPanel_->setObjectName(QStringLiteral("StatusBar1"));
    statusPanel_->setFrameShape(QFrame::Panel);
    statusPanel_->setFrameShadow(QFrame::Sunken);
    statusPanel_->setFixedHeight(kStatusBarHeight);
    auto* layout = new QHBoxLayout(statusPanel_);
    layout->setContentsMargins(4, 0, 23, 0);
    layout->setSpacing(4);
    auto separator = [this] {
        auto* line = new QFrame(statusPanel_);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setFixedSize(3, kStatusBarHeight - 2);
        return line;
    };
    caretLabel_ = new QLabel(statusPanel_);
    caretLabel_->setObjectName(QStringLiteral("LabelXY"));
    caretLabel_->setMinimumWidth(64);
    QFont bold = caretLabel_->font();
    bold.setBold(true);
    caretLabel_->setFont(bold);
    decimalsCaption_ = new QLabel(statusPanel_);
    decimalsCaption_->setObjectName(QStringLiteral("Label1"));
    decimalsLabel_ = new QLabel(statusPanel_);
    decimalsLabel_->setObjectName(QStringLiteral("LDec"));
    decimalsLabel_->setFont(bold);
    decimalsLabel_->setStyleSheet(QStringLiteral("color: purple;"));
    decimalsLabel_->setMinimumWidth(16);
    auto arrowButton = [this](const char* name, Qt::ArrowType arrow) {
        auto* b = new QToolButton(statusPanel_);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(arrow);
        b->setAutoRaise(true);
        b->setFixedSize(16, 9);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTipDuration(kHintMilliseconds);
        return b;
    };
    decimalsUpButton_ = arrowButton("sbUp", Qt::UpArrow);
    decimalsDownButton_ = arrowButton("sbDown", Qt::DownArrow);
    auto* arrows = new QVBoxLayout();
    arrows->setContentsMargins(0, 1, 0, 1);
    arrows->setSpacing(0);
    arrows->addWidget(decimalsUpButton_);
    arrows->addWidget(decimalsDownButton_);
    resultBaseButton_ = new QToolButton(statusPanel_);
    resultBaseButton_->setObjectName(QStringLiteral("SbScale"));
    resultBaseButton_->setAutoRaise(true);
    resultBaseButton_->setFont(bold);
    resultBaseButton_->setStyleSheet(
        QStringLiteral("QToolButton { color: purple; } QToolButton::menu-indicator { image: none; }"));
    resultBaseButton_->setFocusPolicy(Qt::NoFocus);
    resultBaseButton_->setToolTipDuration(kHintMilliseconds);
    siteLink_ = new SiteLink(statusPanel_);
    siteLink_->setToolTipDuration(kHintMilliseconds);

    layout->addWidget(caretLabel_);
    layout->addWidget(separator());
    layout->addWidget(decimalsCaption_);
    layout->addWidget(decimalsLabel_);
    layout->addLayout(arrows);
    layout->addWidget(separator());
    layout->addWidget(resultBaseButton_);
    layout->addWidget(separator());
    // The first error of the last run, or what just happened (procedures loaded again).
    statusMessage_ = new QLabel(statusPanel_);
    statusMessage_->setObjectName(QStringLiteral("StatusMessage"));
    statusMessage_->setMinimumWidth(0);
    statusMessage_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(statusMessage_, 1);
    layout->addWidget(siteLink_);

    connect(decimalsUpButton_, &QToolButton::clicked, this, &MainWindow::IncreaseDecimals);
    connect(decimalsDownButton_, &QToolButton::clicked, this, &MainWindow::DecreaseDecimals);
    connect(resultBaseButton_, &QToolButton::clicked, this, &MainWindow::ResultBaseButtonClicked);
    connect(siteLink_, &SiteLink::Clicked, this, &MainWindow::OpenSite);
}

void MainWindow::Initialise(const QStringList& arguments) {
    ResultsFollowEditor = false;
    TrayStart = false;
    FirstActivationDone = false;
    for (const QString& argument : arguments) {
        if (argument.toUpper() == QLatin1String("/TRAY")) TrayStart = true;
        // A program file named on the command line ("Open with", the desktop entry's %f) is
        // opened once the window has come up; any other argument is ignored.
        else if (startFile_.isEmpty() && argument.endsWith(QLatin1String(".prg"), Qt::CaseInsensitive))
            startFile_ = QFileInfo(argument).absoluteFilePath();
    }
    session_->Decimals = 2;
    CurrentFile.clear();
    action(ActionId::Russian)->setChecked(true);
    SetTitle(ModeTitle() + QLatin1Char(' '), QString());
    programFiles_ = FindProgramFolderFiles();
    ProgramDir = programFiles_.folder;
    editor_->setDelimiters(kEditorDelimiters);
    editor_->clear();
    keypad_->setBackgroundRole(QPalette::Window);
    action(ActionId::ShowKeypad)->setChecked(true);
    action(ActionId::CalculatorMode)->setChecked(true);
    Settings.BackGround.clear();
    Settings.BackGroundStyle.clear();
    LoadConfig();
    editorHoldsCalculator_ = IsCalculatorMode();
    toolBar_->setVisible(action(ActionId::ShowToolBar)->isChecked());
    ApplyStyles();
    ApplyLanguage();
    ApplyBackground();
    ShowButtonPanel();
    SetTitle(ModeTitle() + QLatin1Char(' '), QString());
    RestoreJournal();
    SetTitle(ModeTitle() + QLatin1Char(' '), titlePart2_);
    UpdateDecimalsLabel();
    UpdateScaleButton();
    caretLabel_->clear();
    RefreshEditActions();
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &MainWindow::RefreshEditActions);
    CreateEditorAssist();
    qApp->installEventFilter(this);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        // The first activation also runs when the platform never reports one (offscreen, tests).
        QTimer::singleShot(0, this, [this] {
            if (!FirstActivationDone) WindowActivated();
        });
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) ControlWindow();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        PaletteChanged();
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            WindowActivated();
        else
            WindowDeactivated();
    }
}

void MainWindow::WindowActivated() {
    keypad_->setItemHintsEnabled(true);
    MainWindowActivated();
    if (FirstActivationDone) return;
    FirstActivationDone = true;
    if (Settings.NumLockOn) SetLockKey(1, true);
    if (Settings.FullScreen) setWindowState(windowState() | Qt::WindowMaximized);
    ProcFileMode = false;
    ApplyLanguage();
    CheckProgramFolderWritable();
    LoadUserProcedures();
    // Base 10 evaluates the calculator's lines; a program (perhaps one the journal restored) never
    // runs by itself at start.
    if (IsCalculatorMode()) {
        ResultBaseChosen(base10Action_);
        RunEvaluation();
    } else {
        ResultBase = 10;
        base10Action_->setChecked(true);
        UpdateScaleButton();
    }
    editor_->setFocus();
    // Opened after the first evaluation, so the file is shown as File › Open shows it, not run.
    if (!startFile_.isEmpty()) {
        const QString file = startFile_;
        startFile_.clear();
        OpenProgramFile(file);
    }
}

void MainWindow::WindowDeactivated() {
    keypad_->setItemHintsEnabled(false);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    // The web link keeps its place at the right edge through the status bar's layout.
    QMainWindow::resizeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (runner_->IsRunning()) {
        runner_->Stop();
        event->ignore();
        return;
    }
    // Autostart entry, Config.si, NumLock; with Tray or FloatWin the window only hides.
    if (CloseSteps()) {
        event->ignore();
        return;
    }
    // Unsaved changes of the current file: save them, drop them, or stay open.
    if (!AskToSaveChanges()) {
        event->ignore();
        return;
    }
    event->accept();
    EndProgram();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editorSplitter_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        // After the splitter's own layout has run for the new size.
        QTimer::singleShot(0, this, &MainWindow::KeepPaneShares);
    }
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        const Qt::WindowType type = static_cast<QWidget*>(watched)->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip) popupClosed_.start();
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The completion list and the call tip answer their keys first (Esc closes only them).
        if (watched == editor_ && editorAssist_ && editorAssist_->WantsKey(key))
            return QMainWindow::eventFilter(watched, event);
        if (WindowKeyDown(watched, key)) return true;
        if (watched == editor_ && EditorKeyDown(key)) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::EscapeMayHide(QObject* watched, QKeyEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || event->key() != Qt::Key_Escape) return false;
    if (widget != editor_) {
        // An Escape another window, menu or popup receives is theirs; when they hand the same key
        // on to the editor (a completer does) it must not hide the window as well.
        if (!escapeTakenElsewhere_) {
            escapeTakenElsewhere_ = true;
            QTimer::singleShot(0, this, [this] { escapeTakenElsewhere_ = false; });
        }
        return false;
    }
    if (event->modifiers() != Qt::NoModifier || escapeTakenElsewhere_) return false;
    if (QApplication::focusWidget() != editor_ || QApplication::activePopupWidget()) return false;
    // The Escape that closed a list a moment ago, or one typed twice in haste, keeps the window.
    if (popupClosed_.isValid() && popupClosed_.elapsed() < kEscapeAfterPopupMilliseconds) return false;
    // A completion list, call tip or hint still open takes the key first.
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = top->windowType();
        if (top->isVisible() && (type == Qt::Popup || type == Qt::ToolTip)) return false;
    }
    return true;
}

bool MainWindow::WindowKeyDown(QObject* watched, QKeyEvent* event) {
    const bool escapeMayHide = EscapeMayHide(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this || QApplication::activeModalWidget()) return false;
    // Only the first delivery of a key (to the focused control) counts, not its propagation.
    QWidget* focus = QApplication::focusWidget();
    if (focus ? widget != focus : widget != this) return false;
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
        ResultsFollowEditor = true;
        break;
    default:
        ResultsFollowEditor = false;
        break;
    }
    if (event->key() == Qt::Key_Escape && watched == editor_ && escapeMayHide) {
        close();
        return true;
    }
    return false;
}

bool MainWindow::EditorKeyDown(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter) return false;
    if (IsCalculatorMode()) {
        // Enter evaluates every line; the new line is opened after the run.
        if (!editor_->isReadOnly()) RunEvaluation();
        return true;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        // A plain line break, never a soft one, so every editor line stays one line of text.
        editor_->textCursor().insertText(QStringLiteral("\n"));
        return true;
    }
    return false;
}

void WidenForTitle(QMessageBox& box) {
    // A message box sizes itself to its text; a short text under a long caption would cut the
    // caption off. A spacer as wide as the caption (and the frame's buttons) keeps it whole.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleButtonsWidth;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void MainWindow::ShowErrorBox(const QString& text) {
    ShowMessageBox(QApplication::applicationDisplayName(), text, QMessageBox::Critical);
}

void MainWindow::ShowMessageBox(const QString& caption, const QString& text, QMessageBox::Icon icon) {
    if (messageBoxHandler_) {
        messageBoxHandler_(text);
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, this);
    WidenForTitle(box);
    box.exec();
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    // FormClick: a click on the window itself gives the editor the focus.
    editor_->setFocus();
    QMainWindow::mousePressEvent(event);
}

ScreenArea MainWindow::Screen() const {
    ScreenArea area;
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) {
        area.width = s->geometry().width();
        area.height = s->geometry().height();
        area.workAreaHeight = s->availableGeometry().height();
    }
    return area;
}

void MainWindow::UpdateDecimalsLabel() {
    decimalsLabel_->setText(QString::number(session_->Decimals));
}

void MainWindow::UpdateScaleButton() {
    resultBaseButton_->setText(QStringLiteral("=%1").arg(ResultBase));
}

} // namespace quillmox
