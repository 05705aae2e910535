// The main window's settings: Config.si read and applied, collected and written; the interface
// language; the button panel's visibility and background; the styles of the two panes.
#include "gui/app/utf8_text.h"

#include "gui/app/evaluation_runner.h"
#include "gui/app/gui_system_services.h"
#include "gui/app/qt_translations.h"
#include "gui/editor/code_editor.h"
#include "gui/main_window/keypad.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/site_link.h"
#include "gui/main_window/variables_panel.h"
#include "gui/main_window/window_layout.h"
#include "quillmox/core.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace quillmox {

namespace {

// Stored bounds below these sizes are replaced by the default size when they are applied.
constexpr int kMinimumWindowWidth = 200;
constexpr int kMinimumWindowHeight = 150;

// Config.si is resolved through ProgramFile, so it lives wherever the program keeps its other
// files.
std::filesystem::path ConfigPath(const MainWindow& window) {
    return std::filesystem::path(window.ProgramFile(QString::fromLatin1(kConfigFileName)).toStdString());
}

// Gives the lower pane of a vertical splitter a height, the upper pane the rest.
void SetLowerHeight(QSplitter* splitter, int height) {
    // The splitter's current total is kept, but it is raised to at least height plus
    // kMinimumPaneHeight; sizes {300, 100} with height 150 give {250, 150}.
    QList<int> sizes = splitter->sizes();
    int total = 0;
    for (int s : sizes)
        total += s;
    // A splitter not yet laid out reports a total of 0, so the total becomes height plus the
    // minimum pane height and the upper pane still gets kMinimumPaneHeight.
    total = std::max(total, height + kMinimumPaneHeight);
    splitter->setSizes({total - height, height});
}

// True when the window's place and size came from Config.si: the file was read and no damaged
// entry touched them (a damaged file leaves the reader's fallback bounds, a small window in the
// screen's corner, which must not pass for the user's choice).
bool StoredBoundsUsable(const ConfigLoadResult& result, const ConfigModel& m) {
    // Any status other than Loaded, such as a missing or unreadable file, means the bounds were
    // not read.
    if (result.status != ConfigLoadStatus::Loaded) return false;
    if (result.problems.empty()) return true;
    const ConfigModel fallback;
    // If all four bounds equal a default ConfigModel's, the reader's fallback was most likely left
    // in place, so they are not trusted.
    if (m.Width == fallback.Width && m.Height == fallback.Height && m.Left == fallback.Left &&
        m.Top == fallback.Top)
        return false;
    // A problem message that names one of the bound keys means that bound was damaged.
    for (const std::string& problem : result.problems)
        for (const char* key : {"Width=", "Height=", "Left=", "Top="})
            if (problem.find(key) != std::string::npos) return false;
    return true;
}

} // namespace

// Returns the window bounds for a first start: the designed first-start size, capped at 85% of the
// work area on each axis, centred in that area. For a 1000-pixel-wide area at x 0, with a designed
// width above 850, the width is 850 and the left edge is (1000 - 850) / 2 = 75.
QRect FirstStartBounds(const QRect& area) {
    const QSize size(std::min(kFirstStartWidth, area.width() * 85 / 100),
                     std::min(kFirstStartHeight, area.height() * 85 / 100));
    return QRect(QPoint(area.left() + (area.width() - size.width()) / 2,
                        area.top() + (area.height() - size.height()) / 2),
                 size);
}

// Keeps the results pane at a fixed fraction of the splitter width as the window resizes. The
// results pane stays at least 20 pixels wide and the editor at least 50 where there is room; at a
// total of 900 with a share of 1/3, the results pane gets 300 and the editor 600.
void MainWindow::KeepPaneShares() {
    const QList<int> sizes = editorSplitter_->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // Before the splitter is shown or laid out there is no real width to take a share of.
    if (total <= 0 || !editorSplitter_->isVisible()) return;
    // A negative share means the stored pixel width has not yet been turned into a fraction; this
    // happens once, at the first real width.
    if (resultsShare_ < 0) {
        // The first real width: the stored pixel width of the results pane, as far as it fits.
        const int results = std::clamp(storedResultWidth_, 20, std::max(20, total - 50));
        resultsShare_ = double(results) / total;
    }
    const int results = std::clamp(int(std::lround(total * resultsShare_)), 20, std::max(20, total - 50));
    if (sizes.value(1) != results) {
        // keepingShares_ is set only while these sizes change, so code that reads the flag can
        // tell this change from others.
        keepingShares_ = true;
        editorSplitter_->setSizes({total - results, results});
        keepingShares_ = false;
    }
}

// Settings are applied even when some entries are damaged. The problems are reported only once per
// window.
void MainWindow::LoadConfig() {
    const ConfigLoadResult result = quillmox::LoadConfig(ConfigPath(*this), Settings, Screen());
    ApplySettingsAfterLoad(result);
    const bool unreadable = result.status == ConfigLoadStatus::ReadError;
    // Returns without further work when the file was readable and either had no problems or its
    // problems were already reported.
    if (!unreadable && (result.problems.empty() || configProblemsReported_)) return;
    // The unreadable file is moved aside, a damaged one copied aside (its sound parts were read),
    // before the next save could overwrite it; the user is told once, when the event loop runs
    // (the window may not be shown yet).
    configProblemsReported_ = true;
    const QString file = QString::fromStdString(ConfigPath(*this).string());
    const QString kept = file + QStringLiteral(".bad");
    // QFile::copy and QFile::rename do not overwrite an existing file, so an older .bad copy is
    // removed first.
    QFile::remove(kept);
    if (!unreadable)
        QFile::copy(file, kept);
    else if (!QFile::rename(file, kept))
        QDir().rename(file, kept);
    QString error = QString::fromStdString(result.error);
    for (const std::string& problem : result.problems)
        error += (error.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromStdString(problem);
    // A zero-time single shot runs the message box once control returns to the event loop.
    QTimer::singleShot(0, this, [this, kept, error] {
        ShowMessageBox(QApplication::applicationDisplayName(),
                       FromUtf8(Texts()[TextId::SettingsUnreadable]).arg(kept, error), QMessageBox::Warning);
    });
}

void MainWindow::ApplySettingsAfterLoad(const ConfigLoadResult& result) {
    const ConfigModel& m = Settings;
    const bool boundsUsable = StoredBoundsUsable(result, m);
    // The stored position and size are used only when StoredBoundsUsable accepts them.
    if (boundsUsable) {
        // A bound the file lacked (0) or one too small to use keeps the window usable.
        const int width = m.Width >= kMinimumWindowWidth ? m.Width : ConfigModel().Width;
        const int height = m.Height >= kMinimumWindowHeight ? m.Height : ConfigModel().Height;
        move(m.Left, m.Top);
        resize(width, height);
    } else if (!shownOnce_) {
        // The first start (or a damaged file): a size fit for today's screens, in the middle of
        // the work area, the results pane a third of the width.
        const QScreen* s = QGuiApplication::primaryScreen();
        // With no primary screen, a 1024 by 728 area at the origin is used.
        const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1024, 728);
        const QRect first = FirstStartBounds(area);
        move(first.topLeft());
        resize(first.size());
        resultsShare_ = 1.0 / 3;
    }
    SetOnTop(m.OnTop);
    // Either stored flag selects calculator mode; otherwise program mode is checked.
    if (m.Calculate || m.CalcMode)
        action(ActionId::CalculatorMode)->setChecked(true);
    else
        action(ActionId::ProgramMode)->setChecked(true);
    action(ActionId::FloatingWindow)->setChecked(m.FloatWin);
    action(ActionId::ShowKeypad)->setChecked(m.NumberPanel);
    if (boundsUsable) {
        // The keypad pane is never given less than the status bar height.
        const int bottom = std::max(m.NumberHeight, kStatusBarHeight);
        SetLowerHeight(keypadSplitter_, bottom);
        NumberPanelHeight = bottom;
        const QList<int> sizes = editorSplitter_->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        const int width = std::max(m.ResultWidth, 20);
        // The editor keeps at least 50 pixels even when the stored results width fills the
        // splitter.
        editorSplitter_->setSizes({std::max(total - width, 50), width});
        // The stored width holds at the window's stored size; from there both panes keep their share.
        storedResultWidth_ = width;
        // Resetting the share to -1 makes KeepPaneShares derive it from storedResultWidth_ at the
        // first real width.
        resultsShare_ = -1;
    }
    action(ActionId::ShowToolBar)->setChecked(m.ActionPanel);
    (m.Language == InterfaceLanguage::English ? action(ActionId::English) : action(ActionId::Russian))
        ->setChecked(true);
    // Only the low byte of the stored decimals is used.
    session_->Decimals = m.Decimals & 0xFF;
    for (int i = 0; i < kFontSectionCount; ++i)
        textStyles_.applyInfoFont(static_cast<FontSection>(i), m.Fonts[static_cast<std::size_t>(i)]);
}

void MainWindow::CollectSettingsForSave() {
    ConfigModel& m = Settings;
    // A maximized window saves its normal geometry, so restoring it brings back the unmaximized
    // size and place.
    const QRect bounds = isMaximized() ? normalGeometry() : geometry();
    const QPoint at = isMaximized() ? normalGeometry().topLeft() : pos();
    m.Left = at.x();
    m.Top = at.y();
    m.Width = bounds.width();
    m.Height = bounds.height();
    m.FullScreen = isMaximized();
    m.OnTop = action(ActionId::OnTop)->isChecked();
    m.FloatWin = action(ActionId::FloatingWindow)->isChecked();
    m.NumberPanel = action(ActionId::ShowKeypad)->isChecked();
    // If the splitter reports no second size, the designed keypad height is saved.
    m.NumberHeight = keypadSplitter_->sizes().value(1, kDesignedNumberHeight);
    m.ActionPanel = action(ActionId::ShowToolBar)->isChecked();
    m.Language =
        action(ActionId::Russian)->isChecked() ? InterfaceLanguage::Russian : InterfaceLanguage::English;
    // Calculate is saved as true in calculator mode and also when ProcFileMode is set.
    m.Calculate = IsCalculatorMode() || ProcFileMode;
    m.Decimals = session_->Decimals;
    m.ResultWidth = editorSplitter_->sizes().value(1, resultsView_->width());
    for (int i = 0; i < kFontSectionCount; ++i)
        m.Fonts[static_cast<std::size_t>(i)] = textStyles_.infoFont(static_cast<FontSection>(i));
}

void MainWindow::SaveConfig() {
    CollectSettingsForSave();
    const ConfigModel before = Settings;
    // BringOnScreenForSave may shift the stored position; the window is moved to match, so the
    // saved and the shown places agree.
    BringOnScreenForSave(Settings, Screen());
    if (Settings.Left != before.Left || Settings.Top != before.Top) move(Settings.Left, Settings.Top);
    std::string error;
    // The user is not interrupted when the settings cannot be written (they are then simply
    // not saved), but the reason goes to the log.
    if (!quillmox::SaveConfig(ConfigPath(*this), Settings, &error))
        qWarning("Config.si was not written: %s", error.c_str());
}

// The Russian action decides the language, and every other choice falls to English. Qt's own
// translations are reloaded only when the language differs from the one last loaded.
void MainWindow::ApplyLanguage() {
    const InterfaceLanguage language =
        action(ActionId::Russian)->isChecked() ? InterfaceLanguage::Russian : InterfaceLanguage::English;
    texts_ = &InterfaceTextsFor(language);
    if (language != qtTextsLanguage_) {
        UseQtTranslations(language);
        qtTextsLanguage_ = language;
    }
    const InterfaceTexts& t = *texts_;
    session_->LanguageCode = std::string(t.LanguageCode());
    // Menu titles are matched to kMainMenuTitleIds by position, so the two must stay in the same
    // order.
    QMenu* menus[] = {fileMenu_, editMenu_, viewMenu_, helpMenu_};
    for (std::size_t i = 0; i < kMainMenuTitleIds.size(); ++i)
        menus[i]->setTitle(FromUtf8(t[kMainMenuTitleIds[i]]));
    for (const ActionTextRow& row : kActionTexts) {
        QAction* a = action(FromUtf8(row.action));
        // Rows that name an action this window does not have are skipped.
        if (!a) continue;
        if (row.caption) a->setText(FromUtf8(t[*row.caption]));
        if (row.hint) {
            // Tooltips drop the '&' mnemonic markers, and the status tip repeats the tooltip.
            a->setToolTip(FromUtf8(t[*row.hint]).remove(QLatin1Char('&')));
            a->setStatusTip(a->toolTip());
        }
    }
    // The language actions keep their captions in both languages.
    action(ActionId::English)->setText(QStringLiteral("&Language English"));
    action(ActionId::Russian)->setText(QStringLiteral("L&anguage Russian"));
    for (const BaseMenuRow& row : kBaseMenuTexts) {
        // Each base menu row is matched to its action through the base value stored in the
        // action's data.
        for (QAction* item : {base10Action_, base16Action_, base8Action_, base2Action_})
            if (item->data().toInt() == row.base) item->setText(FromUtf8(t[row.caption]));
    }
    resultBaseButton_->setToolTip(FromUtf8(t[TextId::ResultFormatHint]));
    editor_->setBracketFixText(FromUtf8(t[TextId::BracketFix]));
    editor_->viewport()->update();
    siteLink_->setToolTip(FromUtf8(t[TextId::SiteHint]));
    SetTitle(ModeTitle() + QLatin1Char(' '), openDialogFileName_);
    decimalsCaption_->setText(FromUtf8(t[TextId::DecText]));
    decimalsUpButton_->setToolTip(FromUtf8(t[TextId::MoreDecimalsHint]));
    decimalsDownButton_->setToolTip(FromUtf8(t[TextId::FewerDecimalsHint]));
    runner_->setTexts(FromUtf8(t[TextId::CalculatingText]), FromUtf8(t[TextId::StopButton]));
    resultsView_->setCopyCaptions(FromUtf8(t[TextId::CopyResultCaption]),
                                  FromUtf8(t[TextId::CopyLineWithResultCaption]));
    resultsView_->setWaitingHint(FromUtf8(t[TextId::WaitingForEnterHint]));
    if (variablesPanel_) variablesPanel_->setTexts(t);
    services_->setTitle(ModeTitle());
    ApplySystemLanguage();
    ApplyAccessibleTexts();
    ApplyLanguageToAddedCommands();
}

// Clears the keypad, then shows or hides it. Showing it gives the bottom pane a usable height and
// rebuilds the buttons. Hiding it pins the bottom panel to the status bar height.
void MainWindow::ShowButtonPanel() {
    keypad_->Clear();
    QSplitterHandle* handle = keypadSplitter_->handle(1);
    if (action(ActionId::ShowKeypad)->isChecked()) {
        keypad_->show();
        if (handle) handle->show();
        bottomPanel_->setMinimumHeight(kMinimumPaneHeight);
        bottomPanel_->setMaximumHeight(QWIDGETSIZE_MAX);
        const int current = keypadSplitter_->sizes().value(1);
        if (current <= kStatusBarHeight || !keypad_->isBuilt()) {
            // The remembered keypad height is used if it is above the status bar height; otherwise
            // the designed height is used.
            const int height =
                NumberPanelHeight > kStatusBarHeight ? NumberPanelHeight : kDesignedNumberHeight;
            // The pane height is restored only when the pane is collapsed to the status bar, so a
            // height the user chose is kept.
            if (current <= kStatusBarHeight) SetLowerHeight(keypadSplitter_, height);
        }
        keypad_->BuildButtonPanel();
    } else {
        const int current = keypadSplitter_->sizes().value(1);
        // The current height is remembered for the next time the keypad is shown, unless the pane
        // is already collapsed.
        if (current > kStatusBarHeight) NumberPanelHeight = current;
        keypad_->hide();
        if (handle) handle->hide();
        bottomPanel_->setMinimumHeight(kStatusBarHeight);
        bottomPanel_->setMaximumHeight(kStatusBarHeight);
        SetLowerHeight(keypadSplitter_, kStatusBarHeight);
    }
}

void MainWindow::ApplyStyles() {
    // The editor and the results view get the same styles, and the results layout is then updated
    // for them.
    const TextStyles shown = ShownStyles();
    editor_->setStyleSheetStyles(shown);
    resultsView_->setStyleSheetStyles(shown);
    UpdateResultsLayout();
}

void MainWindow::ApplyBackground() {
    QString path = QString::fromStdString(Settings.BackGround);
    // When the stored picture path is not a file, only its file name (after the last '/' or '\\')
    // is kept and looked for in ProgramDir; "C:\\old\\pic.bmp" becomes ProgramDir + "/pic.bmp".
    // The rewritten path is stored back in Settings.
    if (!QFileInfo(path).isFile()) {
        const qsizetype cut =
            std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
        path = ProgramDir + QLatin1Char('/') + path.mid(cut + 1);
        Settings.BackGround = path.toStdString();
    }
    QPixmap picture;
    // If the file is still missing, the pixmap stays null.
    if (QFileInfo(path).isFile()) picture.load(path);
    // An empty style name gives a stretched picture.
    const BackgroundPlacement placement = Settings.BackGroundStyle.empty()
                                              ? BackgroundPlacement::Stretched
                                              : BackgroundStyleFromName(Settings.BackGroundStyle);
    keypad_->setBackgroundPicture(picture, placement);
}

} // namespace quillmox
