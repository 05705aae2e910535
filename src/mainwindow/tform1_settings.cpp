// The main window's settings: Config.si read and applied, collected and written; the interface
// language; the button panel's visibility and background; the styles of the two panes.
#include "mainwindow/tform1.h"

#include "quillmox/core.h"
#include "mainwindow/button_panel.h"
#include "mainwindow/evaluation_runner.h"
#include "mainwindow/gui_system_services.h"
#include "mainwindow/site_link.h"
#include "mainwindow/syntax_edit.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QSplitter>
#include <QSplitterHandle>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>

namespace quillmox {

namespace {

// Bottom pane height with only the status bar showing, and the height at or below which the button
// panel counts as collapsed.
constexpr int kStatusBarHeight = 22;
// Button panel height used when no remembered height above the status bar exists.
constexpr int kDesignedNumberHeight = 148;
// Least height of the visible button panel; SetLowerHeight also keeps this much room beyond the
// lower pane.
constexpr int kMinimumPaneHeight = 100;
// Saved widths and heights below these fall back to ConfigModel's defaults.
constexpr int kMinimumWindowWidth = 200;
constexpr int kMinimumWindowHeight = 150;

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::filesystem::path ConfigPath(const QString& programDir) {
    return std::filesystem::path(programDir.toStdString()) / std::string(kConfigFileName);
}

// Gives the lower pane of a vertical splitter a height, the upper pane the rest.
void SetLowerHeight(QSplitter* splitter, int height) {
    QList<int> sizes = splitter->sizes();
    int total = 0;
    for (int s : sizes)
        total += s;
    // With two panes, sizes 60 and 20 and a height of 148 give a total of 248, so 100 above and
    // 148 below.
    total = std::max(total, height + kMinimumPaneHeight);
    splitter->setSizes({total - height, height});
}

} // namespace

void TForm1::LoadConfig() {
    // Reads Config.si from ProgramDir into Settings, using the screen, then applies the result.
    const ConfigLoadResult result = quillmox::LoadConfig(ConfigPath(ProgramDir), Settings, Screen());
    ApplySettingsAfterLoad(result);
}

// Position and size are applied when the file was read, or on a load before the window was first
// shown; splitter sizes only when it was read; check marks, decimals and fonts always. The
// language and view marks set here are read by ApplyLanguage and ShowButtonPanel.
void TForm1::ApplySettingsAfterLoad(const ConfigLoadResult& result) {
    const ConfigModel& m = Settings;
    if (result.status == ConfigLoadStatus::Loaded || !shownOnce_) {
        // A bound the file lacked (0) or one too small to use keeps the window usable.
        const int width = m.Width >= kMinimumWindowWidth ? m.Width : ConfigModel().Width;
        const int height = m.Height >= kMinimumWindowHeight ? m.Height : ConfigModel().Height;
        move(m.Left, m.Top);
        resize(width, height);
    }
    SetOnTop(m.OnTop);
    // Either saved flag opens in calculator mode.
    if (m.Calculate || m.CalcMode)
        ViewCalc->setChecked(true);
    else
        ViewProgram->setChecked(true);
    ViewFloat->setChecked(m.FloatWin);
    ViewNumber->setChecked(m.NumberPanel);
    if (result.status == ConfigLoadStatus::Loaded) {
        // The button panel is never lower than the status bar.
        const int bottom = std::max(m.NumberHeight, kStatusBarHeight);
        SetLowerHeight(SplitterBottom, bottom);
        NumberPanelHeight = bottom;
        const QList<int> sizes = SplitterUpper->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        // The result pane keeps at least 20 pixels and the editor at least 50.
        const int width = std::max(m.ResultWidth, 20);
        SplitterUpper->setSizes({std::max(total - width, 50), width});
    }
    ViewAction->setChecked(m.ActionPanel);
    (m.Language == InterfaceLanguage::English ? ViewEnglish : ViewRussian)->setChecked(true);
    // Only the low eight bits of the saved value are kept.
    session_->Decimals = m.Decimals & 0xFF;
    for (int i = 0; i < kFontSectionCount; ++i)
        rvs.applyInfoFont(static_cast<FontSection>(i), m.Fonts[static_cast<std::size_t>(i)]);
}

// Copies the window and view state into Settings. A maximized window stores its normal bounds and
// position with FullScreen set.
void TForm1::CollectSettingsForSave() {
    ConfigModel& m = Settings;
    const QRect bounds = isMaximized() ? normalGeometry() : geometry();
    const QPoint at = isMaximized() ? normalGeometry().topLeft() : pos();
    m.Left = at.x();
    m.Top = at.y();
    m.Width = bounds.width();
    m.Height = bounds.height();
    m.FullScreen = isMaximized();
    m.OnTop = ViewOnTop->isChecked();
    m.FloatWin = ViewFloat->isChecked();
    m.NumberPanel = ViewNumber->isChecked();
    // The designed height is the fallback when the splitter has no lower pane.
    m.NumberHeight = SplitterBottom->sizes().value(1, kDesignedNumberHeight);
    m.ActionPanel = ViewAction->isChecked();
    m.Language = ViewRussian->isChecked() ? InterfaceLanguage::Russian : InterfaceLanguage::English;
    // Editing Proc.prg is stored as calculator mode.
    m.Calculate = IsCalculatorMode() || ProcFileMode;
    m.Decimals = session_->Decimals;
    m.ResultWidth = SplitterUpper->sizes().value(1, rvR->width());
    for (int i = 0; i < kFontSectionCount; ++i)
        m.Fonts[static_cast<std::size_t>(i)] = rvs.infoFont(static_cast<FontSection>(i));
}

void TForm1::SaveConfig() {
    CollectSettingsForSave();
    const ConfigModel before = Settings;
    BringOnScreenForSave(Settings, Screen());
    // The window is moved only when BringOnScreenForSave changed the position, so it stands where
    // the saved settings say.
    if (Settings.Left != before.Left || Settings.Top != before.Top) move(Settings.Left, Settings.Top);
    std::string error;
    // Failures to write are not reported: the settings are then simply not saved.
    (void)quillmox::SaveConfig(ConfigPath(ProgramDir), Settings, &error);
}

// Picks the texts for the checked language and sets the menu titles, action captions, tooltips and
// status tips, the base menu, the control hints, the runner's texts and the title. Rows naming an
// action the form lacks are skipped.
void TForm1::ApplyLanguage() {
    const InterfaceLanguage language =
        ViewRussian->isChecked() ? InterfaceLanguage::Russian : InterfaceLanguage::English;
    texts_ = &InterfaceTextsFor(language);
    const InterfaceTexts& t = *texts_;
    session_->LanguageCode = std::string(t.LanguageCode());
    // Indexed by position in kMainMenuTitleIds, so the order must match that list, and the list
    // must not hold more than these four.
    QMenu* menus[] = {MenuFile, MenuEdit, MenuView, MenuHelp};
    for (std::size_t i = 0; i < kMainMenuTitleIds.size(); ++i)
        menus[i]->setTitle(Utf8(t[kMainMenuTitleIds[i]]));
    for (const ActionTextRow& row : kActionTexts) {
        QAction* a = action(Utf8(row.action));
        if (!a) continue;
        if (row.caption) a->setText(Utf8(t[*row.caption]));
        if (row.hint) {
            // Accelerator marks are stripped from tooltips; the status tip reuses the tooltip.
            a->setToolTip(Utf8(t[*row.hint]).remove(QLatin1Char('&')));
            a->setStatusTip(a->toolTip());
        }
    }
    // The language actions keep their captions in both languages.
    ViewEnglish->setText(QStringLiteral("&Language English"));
    ViewRussian->setText(QStringLiteral("L&anguage Russian"));
    for (const BaseMenuRow& row : kBaseMenuTexts) {
        // Each base caption goes to the item whose data holds that base.
        for (QAction* item : {s10, s16, s8, s2})
            if (item->data().toInt() == row.base) item->setText(Utf8(t[row.caption]));
    }
    SbScale->setToolTip(Utf8(t[TextId::ResultFormatHint]));
    rve->viewport()->update();
    site->setToolTip(Utf8(t[TextId::SiteHint]));
    SetTitle(ModeTitle() + QLatin1Char(' '), openDialogFileName_);
    Label1->setText(Utf8(t[TextId::DecText]));
    sbUp->setToolTip(Utf8(t[TextId::MoreDecimalsHint]));
    sbDown->setToolTip(Utf8(t[TextId::FewerDecimalsHint]));
    if (language == InterfaceLanguage::Russian)
        runner_->setTexts(QStringLiteral("Вычисление..."), QStringLiteral("Стоп"));
    else
        runner_->setTexts(QStringLiteral("Calculating..."), QStringLiteral("Stop"));
    services_->setTitle(ModeTitle());
    ApplySystemLanguage();
}

// Shows or hides the button panel from ViewNumber, clearing it first. Shown: the handle appears,
// the panel may grow, a lower pane no taller than the status bar gets NumberPanelHeight or 148,
// and the panel is built again. Hidden: a height above the status bar is remembered in
// NumberPanelHeight and the pane is fixed at 22.
void TForm1::ShowButtonPanel() {
    rv->Clear();
    QSplitterHandle* handle = SplitterBottom->handle(1);
    if (ViewNumber->isChecked()) {
        rv->show();
        if (handle) handle->show();
        BottomPanel->setMinimumHeight(kMinimumPaneHeight);
        BottomPanel->setMaximumHeight(QWIDGETSIZE_MAX);
        const int current = SplitterBottom->sizes().value(1);
        if (current <= kStatusBarHeight || !rv->isBuilt()) {
            const int height =
                NumberPanelHeight > kStatusBarHeight ? NumberPanelHeight : kDesignedNumberHeight;
            if (current <= kStatusBarHeight) SetLowerHeight(SplitterBottom, height);
        }
        rv->BuildButtonPanel();
    } else {
        const int current = SplitterBottom->sizes().value(1);
        if (current > kStatusBarHeight) NumberPanelHeight = current;
        rv->hide();
        if (handle) handle->hide();
        BottomPanel->setMinimumHeight(kStatusBarHeight);
        BottomPanel->setMaximumHeight(kStatusBarHeight);
        SetLowerHeight(SplitterBottom, kStatusBarHeight);
    }
}

void TForm1::ApplyStyles() {
    rve->setStyleSheetStyles(rvs);
    rvR->setStyleSheetStyles(rvs);
    SyncResultLineHeights();
}

// When the stored background path is not a file, its file name is looked for in ProgramDir and
// that path is stored back, e.g. "C:\old\bg.jpg" becomes ProgramDir + "/bg.jpg". A picture that is
// still missing leaves an empty pixmap; an empty style name means stretched.
void TForm1::ApplyBackground() {
    QString path = QString::fromStdString(Settings.BackGround);
    if (!QFileInfo(path).isFile()) {
        const qsizetype cut =
            std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
        path = ProgramDir + QLatin1Char('/') + path.mid(cut + 1);
        Settings.BackGround = path.toStdString();
    }
    QPixmap picture;
    if (QFileInfo(path).isFile()) picture.load(path);
    const BackgroundPlacement placement = Settings.BackGroundStyle.empty()
                                              ? BackgroundPlacement::Stretched
                                              : BackgroundStyleFromName(Settings.BackGroundStyle);
    rv->setBackgroundPicture(picture, placement);
}

} // namespace quillmox
