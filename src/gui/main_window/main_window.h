// MainWindow: the main window. It holds the code editor, the results view, the keypad, the
// status bar, the menus and toolbar bound to one list of actions, the settings of
// Config.si and the session every evaluation runs in.
#pragma once

#include "gui/app/extra_settings.h"
#include "gui/app/owner_window.h"
#include "gui/app/program_dir.h"
#include "gui/app/program_files.h"
#include "gui/desktop/window_rules.h"
#include "gui/dialogs/colour_settings_dialog.h"
#include "gui/editor/colour_scheme.h"
#include "gui/editor/text_styles.h"
#include "gui/main_window/actions.h"
#include "gui/main_window/results_view.h"
#include "gui/printing/sheet_export.h"
#include "quillmox/core.h"
#include "settings/config.h"
#include "settings/interface_texts.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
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
class QTimer;
class QFileSystemWatcher;

namespace quillmox {

class GuiSystemServices;
class BusyIndicator;
class Keypad;
class FindReplace;
class AboutBox;
class FloatingWindow;
class ProgramSettingsDialog;
class GlobalHotKey;
class TrayIcon;
class TrayMenu;
class DateCalculator;
class FunctionHelpWindow;
class PrintPreview;
class DocumentPrinter;
class JournalWriter;
struct JournalEntry;
class EvaluationRunner;
class TSession;
class SiteLink;
class CodeEditor;
class EditorAssist;
class HelpPage;
class LiveResults;
struct LiveOutcome;
class VariablesPanel;
class ResultInspector;
class ErrorMarks;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `arguments` are the command-line arguments after the program name.
    explicit MainWindow(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The controls, for the secondary windows and the tests.
    CodeEditor* editor() const { return editor_; }
    ResultsView* resultsView() const { return resultsView_; }
    Keypad* keypad() const { return keypad_; }
    QSplitter* editorSplitter() const { return editorSplitter_; }
    QSplitter* keypadSplitter() const { return keypadSplitter_; }
    QFrame* bottomPanel() const { return bottomPanel_; }
    QFrame* statusPanel() const { return statusPanel_; }
    QLabel* caretLabel() const { return caretLabel_; }
    QLabel* decimalsCaption() const { return decimalsCaption_; }
    QLabel* decimalsLabel() const { return decimalsLabel_; }
    QToolButton* decimalsUpButton() const { return decimalsUpButton_; }
    QToolButton* decimalsDownButton() const { return decimalsDownButton_; }
    QToolButton* resultBaseButton() const { return resultBaseButton_; }
    SiteLink* siteLink() const { return siteLink_; }
    QToolBar* toolBar() const { return toolBar_; }
    QMenu* fileMenu() const { return fileMenu_; }
    QMenu* editMenu() const { return editMenu_; }
    QMenu* viewMenu() const { return viewMenu_; }
    QMenu* helpMenu() const { return helpMenu_; }
    QMenu* resultBaseMenu() const { return resultBaseMenu_; }

    // The action of a command, shared by the menus and the toolbar.
    QAction* action(ActionId id) const { return actions_[static_cast<std::size_t>(id)]; }
    // An action by its object name ("Run1", "EditUndo", ...).
    QAction* action(const QString& name) const;
    const QList<QAction*>& actions() const { return actionList_; }
    // The item of the result-base menu for base 10, 16, 8 or 2.
    QAction* base10Action() const { return base10Action_; }
    QAction* base16Action() const { return base16Action_; }
    QAction* base8Action() const { return base8Action_; }
    QAction* base2Action() const { return base2Action_; }

    // State.
    QString ProgramDir; // the program folder (or a private one when it is not the user's own)
    // A file of the program folder by name ("Config.si"): there, or in a private folder of this
    // process when that file is refused (not the user's own), so it is neither read nor replaced.
    QString ProgramFile(const QString& name) const { return programFiles_.file(name); }
    // The folder Proc.prg is loaded from (a private one, without Proc.prg, when it is refused).
    QString ProceduresFolder() const;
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
    // The style sheet of the editor, the results view and printing.
    TextStyles& textStyles() { return textStyles_; }

    TSession& session() { return *session_; }
    EvaluationRunner& runner() { return *runner_; }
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

    // Completion and call tips in the editor.
    EditorAssist* editorAssist() const { return editorAssist_; }
    // The file beside Config.si for the settings Config.si has no key for.
    QString ExtensionSettingsFile() const;

    // The secondary windows, created with the main window and reused.
    AboutBox* aboutBox() const { return aboutBox_; }
    PrintPreview* printPreview() const { return printPreview_; }
    FunctionHelpWindow* functionHelp() const { return functionHelp_; }
    DateCalculator* dateCalculator() const { return dateCalculator_; }
    FindReplace* findReplace() const { return findReplace_; }
    // Tray icon and menu, floating window and program settings dialog (main_window_desktop.cpp).
    TrayMenu* trayMenu() const { return trayMenu_; }
    TrayIcon* trayIcon() const { return trayIcon_; }
    FloatingWindow* floatingWindow() const { return floatingWindow_; }
    ProgramSettingsDialog* programSettings() const { return programSettings_; }
    // The print component: the printer and the document printing and the preview lay out.
    DocumentPrinter& PrintComponent() { return *printComponent_; }

    // The text of the mode the editor does not show now, kept until the user switches back.
    struct KeptModeText {
        QString text;
        bool modified = false;
        QString currentFile;
        QString currentFileName;
        QString openDialogFileName;
        ProgramFileFormat format;
        bool procFileMode = false;
        QString titlePart2;
        std::vector<ResultLine> results;
    };
    const KeptModeText& OtherModeText() const { return otherModeText_; }
    // Writes the journal of both modes' texts now (otherwise a moment after the last edit).
    void WriteJournal();
    QString JournalFile() const;

    // Operations other parts call.
    void RunEvaluation();
    void LoadConfig();
    void SaveConfig();
    void ApplyLanguage();
    void ShowButtonPanel();
    void ApplyStyles(); // draws editor_ and resultsView_ with the fonts and colours of textStyles_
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
    // Says that this desktop gives no global hot key, once ever (remembered in Quillmox.ini).
    void ReportNoHotKeyOnce();
    // The program has ended (by a close with Tray and FloatWin off, or by the tray's Exit).
    bool ProgramEnded() const { return programEnded_; }

    // What the secondary windows are given of this window.
    OwnerWindow Owner();
    // What the colour settings dialog edits.
    ColourSettingsTarget StylesToEdit();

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
    // The first line the last Enter evaluated (0: the whole text; more: it went on from a
    // checkpoint of the Enter before it).
    int EnterFirstLine() const { return enterFirstLine_; }
    // Results while typing, and the settings kept in Quillmox.ini (main_window_live.cpp).
    LiveResults* liveResults() const { return liveResults_; }
    ExtraSettings& Extras() { return extraSettings_; }
    // Puts changed extra settings to work and writes them to Quillmox.ini.
    void ApplyExtraSettings();
    // Shows a live run's outcome in the results view.
    void ShowLiveResults(std::shared_ptr<LiveOutcome> outcome);
    // View › Variables.
    VariablesPanel* variablesPanel() const { return variablesPanel_; }
    void ShowVariables(std::vector<std::pair<std::string, Value>> variables);
    // The marks of refused and failed lines in the editor, and the status bar's message
    // (main_window_errors.cpp).
    ErrorMarks* errorMarks() const { return errorMarks_; }
    QLabel* statusMessage() const { return statusMessage_; }
    void ShowStatusMessage(const QString& text, bool error);
    // Warns once, in the status bar, when the program folder cannot be written, or names the
    // files of it (or the folder) that are not the user's own and so are not used.
    void CheckProgramFolderWritable();
    // Proc.prg of the program folder, watched: a change on disk loads the procedures again and
    // says so in the status bar (main_window_procedures.cpp).
    QString ProceduresFile() const;
    void ReloadProcedures();
    // Marks the errors a run reported (program mode: the refusal's line) and names the first in
    // the status bar; after Enter or F9 (`moveCaret`) the caret goes to it. False: no error. A
    // run that started at `firstLine` keeps the marks above it.
    bool ShowRunErrors(const RecordedRun& run, const EvaluationOutcome& outcome, bool moveCaret, int firstLine = 0);
    // The popup a click on a result opens.
    ResultInspector* resultInspector() const { return resultInspector_; }
    void InspectResult(int line, QPoint globalPos);

    // Handlers of the window's events and of its commands.
    void Initialise(const QStringList& arguments);
    void WindowActivated();
    void WindowDeactivated();
    void EditorChanged();
    void EditorSelectionChanged();
    void EditorCaretMoved();
    void ColourEditor(CodeEditor* sender);
    void EditorColoured();
    void KeypadKeyClicked(const QString& name);
    void KeypadKeyHint(const QString& name, QString* hint);
    void ResultBaseChosen(QAction* item);
    void IncreaseDecimals();
    void DecreaseDecimals();
    void ResultBaseButtonClicked();
    void OpenSite();
    void RunCommand();
    void ExitCommand();
    void Undo();
    void Redo();
    void Cut();
    void Copy();
    void Paste();
    void DeleteSelection();
    void SelectAll();
    void RefreshEditActions();
    void SwitchToCalculatorMode();
    void SwitchToProgramMode();
    void SwitchToEnglish();
    void SwitchToRussian();
    void ToggleToolBar();
    void ToggleKeypad();
    void ToggleOnTop();
    void ToggleFloatingWindow();
    void ShowProgramSettings();
    void ShowColourSettings();
    void ShowFunctionHelp();
    void ShowDateCalculator();
    void ShowAboutBox();
    void ShowHelpPage(); // Help › Help: the manual in the interface language
    // Edit › Copy with results and File › Export (main_window_export.cpp).
    void CopyWithResults();
    void ExportMarkdown();
    void ExportCsv();
    void ExportHtml();
    void ExportText();
    // The file an export writes, in UTF-8 (the selection plays no part).
    QByteArray ExportContents(SheetFormat format);
    // The text Copy with results puts on the clipboard.
    QString CopyWithResultsText();
    // The save dialog of an export, starting at `suggested`; tests may choose instead.
    void setExportFileHandler(std::function<QString(const QString& suggested)> handler) {
        exportFileHandler_ = std::move(handler);
    }
    QMenu* exportMenu() const { return exportMenu_; }
    HelpPage* helpPage() const { return helpPage_; }
    void ShowFind();
    void ShowReplace();
    // Program files.
    void NewFile();
    void OpenFile();
    bool SaveFile(); // false when a write failed
    bool SaveFileAs();
    // Save and Save as of the menus: nothing while the window is hidden.
    void SaveCommand();
    void SaveAsCommand();
    void OpenProcedures();
    // Opens a program file into the editor as Open does after its dialog; false when it could
    // not be read (the editor then keeps its text).
    bool OpenProgramFile(const QString& path);
    // The question about unsaved changes of the current file; true when the caller may go on
    // (saved, or the changes are to be dropped), false when the user cancelled or saving failed.
    // A program without a file is asked about only `evenUnnamed` (New would drop it).
    bool AskToSaveChanges(bool evenUnnamed = false);
    // Printing.
    void Print();
    void ShowPrintPreview();
    // The calculation table of calculator mode: the editor's lines beside their results.
    std::unique_ptr<QTextDocument> BuildPrintDocument();

    // In calculator mode the results follow the editor's lines; in program mode they are output.
    void UpdateResultsLayout();

    // Accessibility, keyboard commands and the colour theme (main_window_access.cpp).
    // Names and descriptions of the controls for assistive technology, in the interface language.
    void ApplyAccessibleTexts();
    // Puts the chosen theme to work: the window's palette, the panes' and the keypad's colours.
    void ApplyTheme();
    void SetTheme(ThemeChoice choice);
    ThemeChoice Theme() const { return themeSettings_.choice; }
    // True while the panes show the dark scheme.
    bool DarkSchemeShown() const { return darkSchemeShown_; }
    const ThemeSettings& Themes() const { return themeSettings_; }
    // The style sheet the panes draw with now (the light or dark colours, made legible).
    TextStyles ShownStyles() const;
    QAction* themeAction(ThemeChoice choice) const { return themeActions_[static_cast<std::size_t>(choice)]; }
    QAction* moreDecimalsAction() const { return moreDecimalsAction_; }
    QAction* fewerDecimalsAction() const { return fewerDecimalsAction_; }
    QMenu* resultBaseViewMenu() const { return resultBaseViewMenu_; }
    QMenu* themeMenu() const { return themeMenu_; }

signals:
    // A live run's results are in the results view.
    void LiveResultsShown();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateAccessCommands();
    void PaletteChanged();
    ColourSettingsTarget DarkStylesToEdit();
    ThemeSettings themeSettings_;
    bool darkSchemeShown_ = false;
    bool applyingTheme_ = false;
    bool paletteChosen_ = false;  // the application palette is the chosen theme's, not the desktop's
    TextStyles darkStylesToEdit_; // the dark colours with the light fonts, while the dialog edits them
    std::array<QAction*, 3> themeActions_{};
    QAction* moreDecimalsAction_ = nullptr;
    QAction* fewerDecimalsAction_ = nullptr;
    QMenu* resultBaseViewMenu_ = nullptr;
    QMenu* themeMenu_ = nullptr;
    QString startFile_; // a program file named on the command line, opened at first activation
    void CreateSystemIntegration();
    void DestroySystemIntegration();
    void ApplySystemLanguage();
    void RegisterHotKey();
    bool CanHideToTray() const;
    HidingPlan HidingPlanNow() const;
    // Moves (and if need be shrinks) the window to lie fully on a screen, its menu clear of the
    // floating window.
    void KeepOnScreen();
    // Hides the find, replace and preview windows along with the main window.
    void HideOwnedWindows();
    void ReportNoTray(); // once per run: there is no tray to hide to
    void ControlWindow();
    void MainWindowActivated();
    // Closing steps before the question: autostart entry, Config.si, NumLock, and hiding when
    // Tray or FloatWin is set (true: hidden, the close is refused).
    bool CloseSteps();
    void EndProgram();
    void CreateControls();
    void CreateStatusBar();
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    bool WindowKeyDown(QObject* watched, QKeyEvent* event);
    // Escape hides the window only from the editor, with no popup open and the key not taken by
    // another window, menu or popup in the same delivery.
    bool EscapeMayHide(QObject* watched, QKeyEvent* event);
    bool escapeTakenElsewhere_ = false;
    QElapsedTimer popupClosed_; // since a popup, list or tip last closed
    bool EditorKeyDown(QKeyEvent* event);
    void OpenNewLineAfterEvaluation();
    void SetTitle(const QString& part1, const QString& part2);
    // The title with the mark of a program whose text differs from its file.
    void ShowTitle();
    // Swaps the editor's text (and what belongs to it) with the kept text of the other mode.
    void SwapModeTexts();
    // Puts the texts of the last journal back into both modes.
    void RestoreJournal();
    void ApplyBackground();
    void ApplySettingsAfterLoad(const ConfigLoadResult& result);
    void CollectSettingsForSave();
    void UpdateDecimalsLabel();
    // Shows the results again in the current base and decimals from the values they keep.
    void ShowResultsAgain();
    void UpdateScaleButton();
    void LoadUserProcedures();
    // Says once per session that a loaded procedure hides a function added to the library.
    void AnnounceHiddenFunctions(const ProcedureLoadError& error);
    QStringList announcedHidden_;
    void CreateSecondaryWindows();
    void CreateEditorAssist();
    void ConnectEditorAssistSetting(); // the program settings dialog's completion check box
    void AddExportCommands();          // Copy with results in Edit, the Export submenu in File
    // The texts of the commands added to the menus outside the action table (Export, Graph).
    void ApplyLanguageToAddedCommands();
    // The errors a live run showed (status bar, marks) are said again in the interface language:
    // the live run is made again from the top.
    void RedoLiveErrorsInLanguage();
    void Export(SheetFormat format);
    // The rows of the calculator sheet (of the selected lines when `selectionOnly`), numbers
    // without grouping when `plainNumbers`.
    std::vector<PrintRow> SheetRows(bool selectionOnly, bool plainNumbers) const;
    void CreateLiveResults();
    // The document Print and Preview lay out: the table or the coloured program.
    std::unique_ptr<QTextDocument> PrintSource(bool selectionOnly);
    void ReportFileError(bool writing, const QString& path, const QString& reason);
    ScreenArea Screen() const;

    CodeEditor* editor_ = nullptr;
    ResultsView* resultsView_ = nullptr;
    Keypad* keypad_ = nullptr;
    QSplitter* editorSplitter_ = nullptr; // between the editor and the results view
    QSplitter* keypadSplitter_ = nullptr; // between the upper area and the bottom panel
    QFrame* bottomPanel_ = nullptr;       // keypad and status panel
    QFrame* statusPanel_ = nullptr;
    QLabel* caretLabel_ = nullptr; // line and column of the caret
    QLabel* decimalsCaption_ = nullptr;
    QLabel* decimalsLabel_ = nullptr;
    QToolButton* decimalsUpButton_ = nullptr;
    QToolButton* decimalsDownButton_ = nullptr;
    QToolButton* resultBaseButton_ = nullptr;
    SiteLink* siteLink_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QMenu* resultBaseMenu_ = nullptr;
    std::array<QAction*, kActionCount> actions_{};
    QAction *base10Action_ = nullptr, *base16Action_ = nullptr, *base8Action_ = nullptr,
            *base2Action_ = nullptr;
    TextStyles textStyles_;
    AboutBox* aboutBox_ = nullptr;
    PrintPreview* printPreview_ = nullptr;
    FunctionHelpWindow* functionHelp_ = nullptr;
    DateCalculator* dateCalculator_ = nullptr;
    FindReplace* findReplace_ = nullptr;
    TrayMenu* trayMenu_ = nullptr;
    TrayIcon* trayIcon_ = nullptr;
    FloatingWindow* floatingWindow_ = nullptr;
    ProgramSettingsDialog* programSettings_ = nullptr;

    bool configProblemsReported_ = false; // a damaged Config.si is reported once per run
    // The language Qt's own texts were last put into (English: Qt's own).
    InterfaceLanguage qtTextsLanguage_ = InterfaceLanguage::English;
    // The results pane's share of the upper area, kept as the window is resized (negative: not
    // known yet; the stored pixel width then holds at the first real size).
    double resultsShare_ = -1;
    int storedResultWidth_ = 148;
    bool keepingShares_ = false;
    void KeepPaneShares();
    std::unique_ptr<GuiSystemServices> services_;
    std::unique_ptr<TSession> session_;
    EvaluationRunner* runner_ = nullptr;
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
    KeptModeText otherModeText_;
    QTimer* journalTimer_ = nullptr;
    // The journal written when the typing pauses, off the window's thread.
    std::unique_ptr<JournalWriter> journalWriter_;
    JournalEntry JournalNow() const;
    void PostJournal();
    bool editorHoldsCalculator_ = true; // which mode's text the editor holds
    std::unique_ptr<DocumentPrinter> printComponent_;
    EvaluationOutcome lastOutcome_;
    bool liveErrorsShown_ = false; // the errors in place came from a live run
    // What the last Enter in calculator mode ran, for the next one to start at a checkpoint above
    // the first line changed since.
    struct EnterMemory {
        bool valid = false;
        std::string text; // cp1251
        std::vector<CalculatorCheckpoint> checkpoints;
        int firstChanging = -1;     // the first line whose result may differ on a second run
        bool sessionChanged = true; // a line changed the session or reached outside
        int resultBase = 10;
        int decimals = 2;
        std::string languageCode;
        char thousandsSeparator = ',';
    };
    EnterMemory enter_;
    int enterFirstLine_ = 0;
    // The checkpoint of the last Enter that this Enter (of `text`) may start at, or null.
    const CalculatorCheckpoint* EnterStartingPoint(const std::string& text) const;
    bool shownOnce_ = false;
    bool closing_ = false;
    GlobalHotKey* hotKey_ = nullptr;
    std::function<void(int, bool)> lockKeyHandler_;
    bool programEnded_ = false;
    bool noTrayReported_ = false;
    EditorAssist* editorAssist_ = nullptr;
    HelpPage* helpPage_ = nullptr;
    QMenu* exportMenu_ = nullptr;
    std::function<QString(const QString&)> exportFileHandler_;
    LiveResults* liveResults_ = nullptr;
    VariablesPanel* variablesPanel_ = nullptr;
    ResultInspector* resultInspector_ = nullptr;
    ExtraSettings extraSettings_;
    ErrorMarks* errorMarks_ = nullptr;
    QLabel* statusMessage_ = nullptr;
    QString lastingWarning_; // shown whenever no error is
    ProgramFolderFiles programFiles_; // the program folder and its refused files
    void WatchProcedures();
    void ProceduresFileChanged();
    bool ShowsProceduresFile() const; // the editor holds Proc.prg
    QFileSystemWatcher* proceduresWatcher_ = nullptr;
    QTimer* proceduresSettle_ = nullptr;
    qint64 proceduresStamp_ = -1; // time and size of the Proc.prg last loaded
};

} // namespace quillmox
