// TForm1: the main window. It holds the editor `rve`, the results pane `rvR`, the button panel
// `rv`, the status bar, the menus and toolbar bound to one list of actions, the settings of
// Config.si and the session every evaluation runs in.
#pragma once

#include "quillmox/core.h"
#include "mainwindow/program_files.h"
#include "mainwindow/results_view.h"
#include "mainwindow/text_styles.h"
#include "settings/config.h"
#include "settings/interface_texts.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QTextDocument;
class QFrame;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;

namespace quillmox {

class GuiSystemServices;
class TBusyIndicator;
class TButtonPanel;
class TFindReplace;
class TFormAbout;
class TFormFloatWindows;
class TFormSetUpPgm;
class TGlobalHotKey;
class TTrayIcon;
class TTrayMenu;
class TFormDate;
class TFormHelp;
class TPreviewForm;
class TPrintComponent;
class TEvaluationRunner;
class TSession;
class TSiteLink;
class TSyntaxRichViewEdit;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `arguments` are the command-line arguments after the program name.
    explicit TForm1(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // Controls, named as the window names them.
    TSyntaxRichViewEdit* rve = nullptr;
    TResultsView* rvR = nullptr;
    TButtonPanel* rv = nullptr;
    QSplitter* SplitterUpper = nullptr;  // between rve and rvR
    QSplitter* SplitterBottom = nullptr; // between the upper area and the bottom panel
    QFrame* BottomPanel = nullptr;
    QFrame* StatusBar1 = nullptr;
    QLabel* LabelXY = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LDec = nullptr;
    QToolButton* sbUp = nullptr;
    QToolButton* sbDown = nullptr;
    QToolButton* SbScale = nullptr;
    TSiteLink* site = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QMenu* MenuFile = nullptr;
    QMenu* MenuEdit = nullptr;
    QMenu* MenuView = nullptr;
    QMenu* MenuHelp = nullptr;
    QMenu* PopupScale = nullptr;

    // Actions, one list for menus and toolbar.
    QAction *Run1 = nullptr, *FileFunction = nullptr, *FileProc = nullptr, *FileDate = nullptr;
    QAction *FileNew1 = nullptr, *FileOpen1 = nullptr, *FileSave1 = nullptr, *FileSaveAs1 = nullptr;
    QAction *FilePreview1 = nullptr, *FilePrint1 = nullptr, *FileExit1 = nullptr;
    QAction *EditUndo = nullptr, *EditRedo = nullptr, *EditCut = nullptr, *EditCopy = nullptr;
    QAction *EditPaste = nullptr, *EditDelete = nullptr, *EditFind = nullptr, *EditReplace = nullptr;
    QAction* EditSelectAll = nullptr;
    QAction *ViewFloat = nullptr, *ViewOnTop = nullptr, *ViewCalc = nullptr, *ViewProgram = nullptr;
    QAction *ViewEnglish = nullptr, *ViewRussian = nullptr, *ViewAction = nullptr, *ViewNumber = nullptr;
    QAction *ViewSetUp = nullptr, *ViewSintax = nullptr, *HelpHelp = nullptr, *HelpAbout = nullptr;
    QAction* Edit = nullptr; // refreshes the enabled state of the edit actions (not shown)
    QAction *s10 = nullptr, *s16 = nullptr, *s8 = nullptr, *s2 = nullptr; // result-base menu items
    // All actions by name ("Run1", "EditUndo", ...).
    QAction* action(const QString& name) const;
    const QList<QAction*>& actions() const { return actionList_; }

    // State.
    QString ProgramDir;
    QString CurrentFile;
    QString CurrentFileName;
    bool TextChanged = false;
    bool ResultsFollowEditor = false;
    int ResultBase = 10;
    bool TrayStart = false;
    bool FirstActivationDone = false;
    bool ProcFileMode = false;
    int NumberPanelHeight = 0;
    ConfigModel Settings; // every Config.si setting the window keeps
    TTextStyles rvs;      // the style sheet of rve, rvR and printing

    TSession& session() { return *session_; }
    TEvaluationRunner& runner() { return *runner_; }
    const InterfaceTexts& Texts() const { return *texts_; }
    bool IsCalculatorMode() const;
    int Decimals() const;
    // The two parts of the title.
    QString TitlePart1() const { return titlePart1_; }
    QString TitlePart2() const { return titlePart2_; }
    // `CalculatorTitle` or `InterpreterTitle` of the current language.
    QString ModeTitle() const;
    // RelativeName of a path: the rest after the program folder, or the path itself.
    QString RelativeName(const QString& path) const;
    // The file name the open and save dialogs start from; the file Save writes to.
    QString OpenDialogFileName() const { return openDialogFileName_; }
    // How the file Save writes to is stored (encoding, line breaks).
    const ProgramFileFormat& CurrentFileFormat() const { return currentFileFormat_; }

    // The secondary windows, created with the main window and reused.
    TFormAbout* FormAbout = nullptr;
    TPreviewForm* PreviewForm = nullptr;
    TFormHelp* FormHelp = nullptr;
    TFormDate* FormDate = nullptr;
    TFindReplace* FindReplace = nullptr;
    // Tray icon and menu, floating window and program settings dialog (tform1_system.cpp).
    TTrayMenu* MenuTray = nullptr;
    TTrayIcon* RxTrayIcon1 = nullptr;
    TFormFloatWindows* FormFloatWindows = nullptr;
    TFormSetUpPgm* FormSetUpPgm = nullptr;
    // The print component: the printer and the document printing and the preview lay out.
    TPrintComponent& PrintComponent() { return *printComponent_; }

    // Operations other parts call.
    void RunEvaluation();
    void LoadConfig();
    void SaveConfig();
    void ApplyLanguage();
    void ShowButtonPanel();
    void ApplyStyles(); // draws rve and rvR with the fonts and colours of rvs
    void SetOnTop(bool onTop);
    // Shows the floating window and the tray icon as FloatWin and Tray say and hides the window;
    // with neither able to hold it (no tray on this desktop) the window is minimised instead.
    void HideToTray();
    // Shows, raises and activates the window (on the screen) and takes the tray icon away.
    void ShowMainWindow();
    // Shows the window after creation, or with "/TRAY" hides it to the tray at once.
    void StartUp();
    // Lock key 0 CapsLock, 1 NumLock, 2 ScrollLock to the toggle state `wanted`.
    void SetLockKey(int key, bool wanted);
    void setLockKeyHandler(std::function<void(int, bool)> handler) { lockKeyHandler_ = std::move(handler); }
    // Writes (on) or removes (off) the autostart entry; failures stay silent.
    void WriteAutorun(bool on);
    // Exit of the tray menu: saves the settings and ends without the closing steps.
    void TrayExit();
    // The global hot key was pressed.
    void HotKeyPressed(int id);
    bool HotKeyRegistered() const;
    // The program has ended (by a close with Tray and FloatWin off, or by the tray's Exit).
    bool ProgramEnded() const { return programEnded_; }

    // Shows an error message with the program's title; tests may take the messages instead.
    void ShowErrorBox(const QString& text);
    void ShowMessageBox(const QString& caption, const QString& text, QMessageBox::Icon icon);
    void setMessageBoxHandler(std::function<void(const QString&)> handler) {
        messageBoxHandler_ = std::move(handler);
    }
    // Asks a question with Yes, No and Cancel; tests may answer it instead.
    QMessageBox::StandardButton AskQuestion(const QString& text);
    void setQuestionHandler(std::function<QMessageBox::StandardButton(const QString&)> handler) {
        questionHandler_ = std::move(handler);
    }
    // The open (`save` false) or save dialog for program files, starting at `start`; the chosen
    // path or empty when cancelled. Tests may choose instead.
    QString ChooseProgramFile(bool save, const QString& start);
    void setFileDialogHandler(std::function<QString(bool save, const QString& start)> handler) {
        fileDialogHandler_ = std::move(handler);
    }
    const EvaluationOutcome& LastOutcome() const { return lastOutcome_; }

    // Handlers of the window's events, named after the control and the event.
    void FormCreate(const QStringList& arguments);
    void FormActivate();
    void FormDeactivate();
    void rveChange();
    void rveSelect();
    void rveCaretMove();
    void rveVScrolled(int value);
    void rvRVScrolled(int value);
    void rveColorize(TSyntaxRichViewEdit* sender);
    void rveColorized();
    void rvJump(const QString& name);
    void rvItemHint(const QString& name, QString* hint);
    void s10Click(QAction* item);
    void sbUpClick();
    void sbDownClick();
    void SbScaleClick();
    void siteClick();
    void Run1Execute();
    void FileExit1Execute();
    void EditUndoExecute();
    void EditRedoExecute();
    void EditCutExecute();
    void EditCopyExecute();
    void EditPasteExecute();
    void EditDeleteExecute();
    void EditSelectAllExecute();
    void EditExecute();
    void ViewCalcExecute();
    void ViewProgramExecute();
    void ViewEnglishExecute();
    void ViewRussianExecute();
    void ViewActionExecute();
    void ViewNumberExecute();
    void ViewOnTopExecute();
    void ViewFloatExecute();
    void ViewSetUpExecute();
    void ViewSintaxExecute();
    void FileFunctionExecute();
    void FileDateExecute();
    void HelpAboutExecute();
    void EditFindExecute();
    void EditReplaceExecute();
    // Program files.
    void FileNew1Execute();
    void FileOpen1Execute();
    bool FileSave1Execute(); // false when a write failed
    bool FileSaveAs1Execute();
    void FileProcExecute();
    // Opens a program file into the editor as Open does after its dialog; false when it could
    // not be read (the editor then keeps its text).
    bool OpenProgramFile(const QString& path);
    // The question about unsaved changes of the current file; true when the caller may go on
    // (saved, or the changes are to be dropped), false when the user cancelled or saving failed.
    bool AskToSaveChanges();
    // Printing.
    void FilePrint1Execute();
    void FilePreview1Execute();
    // The calculation table of calculator mode: the editor's lines beside their results.
    std::unique_ptr<QTextDocument> BuildPrintDocument();

    // Aligns rvR with the lines rve shows.
    void AlignResultsWithEditor();
    // Gives each result line the height of its editor line.
    void SyncResultLineHeights();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString startFile_; // a program file named on the command line, opened at first activation
    void CreateSystemIntegration();
    void DestroySystemIntegration();
    void ApplySystemLanguage();
    void RegisterHotKey();
    bool CanHideToTray() const;
    void ReportNoTray(); // once per run: there is no tray to hide to
    void ControlWindow();
    void MainWindowActivated();
    // Closing steps before the question: autostart entry, Config.si, NumLock, and hiding when
    // Tray or FloatWin is set (true: hidden, the close is refused).
    bool FormCloseSteps();
    void EndProgram();
    void CreateControls();
    void CreateStatusBar();
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    bool FormKeyDown(QObject* watched, QKeyEvent* event);
    bool rveKeyDown(QKeyEvent* event);
    void OpenNewLineAfterEvaluation();
    void SetTitle(const QString& part1, const QString& part2);
    void ApplyBackground();
    void ApplySettingsAfterLoad(const ConfigLoadResult& result);
    void CollectSettingsForSave();
    void UpdateDecimalsLabel();
    void UpdateScaleButton();
    void LoadUserProcedures();
    void CreateSecondaryWindows();
    // The document Print and Preview lay out: the table or the coloured program.
    std::unique_ptr<QTextDocument> PrintSource(bool selectionOnly);
    void ReportFileError(bool writing, const QString& path, const QString& reason);
    QAction* NewAction(const QString& name, const char* icon, const QKeySequence& shortcut = {});
    ScreenArea Screen() const;

    std::unique_ptr<GuiSystemServices> services_;
    std::unique_ptr<TSession> session_;
    TEvaluationRunner* runner_ = nullptr;
    const InterfaceTexts* texts_ = nullptr;
    QActionGroup* modeGroup_ = nullptr;
    QActionGroup* languageGroup_ = nullptr;
    QActionGroup* baseGroup_ = nullptr;
    QList<QAction*> actionList_;
    QString titlePart1_;
    QString titlePart2_;
    QString openDialogFileName_;
    std::function<void(const QString&)> messageBoxHandler_;
    std::function<QMessageBox::StandardButton(const QString&)> questionHandler_;
    std::function<QString(bool, const QString&)> fileDialogHandler_;
    ProgramFileFormat currentFileFormat_;
    std::unique_ptr<TPrintComponent> printComponent_;
    EvaluationOutcome lastOutcome_;
    bool syncingScroll_ = false;
    bool shownOnce_ = false;
    bool closing_ = false;
    TGlobalHotKey* hotKey_ = nullptr;
    std::function<void(int, bool)> lockKeyHandler_;
    bool programEnded_ = false;
    bool noTrayReported_ = false;
};

} // namespace quillmox
