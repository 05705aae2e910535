// The main window for a screen reader and the keyboard: names and descriptions of its controls,
// the result base and the decimals as menu commands with shortcuts, Enter on a result; and the
// colour theme, light or dark, chosen or following the desktop.
#include "gui/app/accessible_names.h"
#include "gui/app/extra_settings.h"
#include "gui/app/utf8_text.h"
#include "gui/editor/code_editor.h"
#include "gui/main_window/keypad.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/site_link.h"
#include "gui/main_window/variables_panel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace quillmox {

namespace {

struct ThemeRow {
    ThemeChoice choice;
    TextId caption;
    const char* name;
};
// Each row gives one item of View › Theme: its choice, the text id of its caption and its object
// name. The row order is the order of the menu items, but `themeActions_` is indexed by the
// choice, not by the row.
constexpr ThemeRow kThemeRows[] = {
    {ThemeChoice::System, TextId::ThemeSystem, "ViewThemeSystem"},
    {ThemeChoice::Light, TextId::ThemeLight, "ViewThemeLight"},
    {ThemeChoice::Dark, TextId::ThemeDark, "ViewThemeDark"},
};

// The result base commands: Ctrl+Alt and a digit of the base.
struct BaseKeyRow {
    int base;
    Qt::Key key;
};
// Each base is matched to a key for Ctrl+Alt: 10 → Ctrl+Alt+1, 16 → Ctrl+Alt+6, 8 → Ctrl+Alt+8, 2
// → Ctrl+Alt+2. A base item with no row here gets no shortcut.
constexpr BaseKeyRow kBaseKeys[] = {{10, Qt::Key_1}, {16, Qt::Key_6}, {8, Qt::Key_8}, {2, Qt::Key_2}};

// Removes the mnemonic markers from a menu caption so it can serve as an accessible name. The text
// is taken by value, so the caller's string is left as it was.
QString WithoutAmpersand(QString text) {
    return text.remove(QLatin1Char('&'));
}

} // namespace

// Dereferences the four base actions, `viewMenu_`, the ProgramSettings action, `resultsView_` and
// `keypad_`, so all of them must exist before this runs.
void MainWindow::CreateAccessCommands() {
    // View › Result base holds the items of the status bar's base menu, with shortcuts.
    resultBaseViewMenu_ = new QMenu(this);
    resultBaseViewMenu_->setObjectName(QStringLiteral("MenuResultBase"));
    // The status bar's own QAction objects are added, not copies, so the shortcut set here also
    // belongs to the items of the status bar's base menu.
    for (QAction* item : {base10Action_, base16Action_, base8Action_, base2Action_}) {
        // `data()` holds the item's base. For example, data 16 meets the row {16, Key_6} and gets
        // Ctrl+Alt+6.
        for (const BaseKeyRow& row : kBaseKeys)
            if (item->data().toInt() == row.base)
                item->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | row.key));
        // With WindowShortcut the keys work while any widget of the main window has focus.
        item->setShortcutContext(Qt::WindowShortcut);
        resultBaseViewMenu_->addAction(item);
    }
    // The two decimal commands get their captions in ApplyAccessibleTexts, which is called at the
    // end of this method.
    moreDecimalsAction_ = new QAction(this);
    moreDecimalsAction_->setObjectName(QStringLiteral("ViewMoreDecimals"));
    moreDecimalsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Up));
    connect(moreDecimalsAction_, &QAction::triggered, this, &MainWindow::IncreaseDecimals);
    fewerDecimalsAction_ = new QAction(this);
    fewerDecimalsAction_->setObjectName(QStringLiteral("ViewFewerDecimals"));
    fewerDecimalsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Down));
    connect(fewerDecimalsAction_, &QAction::triggered, this, &MainWindow::DecreaseDecimals);

    themeMenu_ = new QMenu(this);
    themeMenu_->setObjectName(QStringLiteral("MenuTheme"));
    // A QActionGroup is exclusive by default, so checking one theme unchecks the other two.
    // ApplyTheme checks the current theme.
    auto* themeGroup = new QActionGroup(this);
    for (const ThemeRow& row : kThemeRows) {
        QAction* a = themeMenu_->addAction(QString());
        a->setObjectName(QLatin1String(row.name));
        a->setCheckable(true);
        themeGroup->addAction(a);
        // Stored under the choice so that ApplyTheme can check the item of
        // `themeSettings_.choice`. PaletteChanged reads slot 0 to tell whether the commands exist
        // yet.
        themeActions_[static_cast<std::size_t>(row.choice)] = a;
        // The choice is captured by value, so each item sets its own theme.
        connect(a, &QAction::triggered, this, [this, choice = row.choice] { SetTheme(choice); });
    }

    // After Colors...: what is shown, then how it looks.
    QAction* before = action(ActionId::ProgramSettings);
    // All of it goes before Program settings, in this order: the base submenu, the two decimal
    // commands, a separator, the Theme submenu, a separator.
    viewMenu_->insertMenu(before, resultBaseViewMenu_);
    viewMenu_->insertActions(before, {moreDecimalsAction_, fewerDecimalsAction_});
    viewMenu_->insertSeparator(before);
    viewMenu_->insertMenu(before, themeMenu_);
    viewMenu_->insertSeparator(before);

    // Enter on a result opens the inspector, as a click does.
    connect(resultsView_, &ResultsView::LineActivated, this, [this](int line, QPoint globalPos) {
        const ResultLine& result = resultsView_->lines()[static_cast<std::size_t>(line)];
        // Enter does nothing on a line that has no value, is still waiting, or has an empty value.
        if (result.hasValue && !result.waiting && !result.value.isEmpty()) InspectResult(line, globalPos);
    });
    // Builds a key's spoken description from the KeypadButtonDescription template. The template is
    // filled with the key's inserted text (or the name when FindPanelButton finds no key) and its
    // hint, whose "\n\r" breaks become spaces so that it reads as one line.
    keypad_->setDescriber([this](const QString& name) {
        const KeypadKey* key = FindPanelButton(name);
        const QString hint = FromUtf8(Texts().ButtonHint(name.toStdString()))
                                 .replace(QStringLiteral("\n\r"), QStringLiteral(" "));
        return FromUtf8(Texts()[TextId::KeypadButtonDescription])
            .arg(key ? QString::fromLatin1(key->inserted).trimmed() : name, hint)
            .trimmed();
    });

    // Picture buttons and fields of every window are named by their hints as they show.
    static AccessibleNameKeeper* keeper = nullptr;
    // The keeper is static, so it is made and installed on the application only once per process,
    // however many main windows are built. Its parent is qApp, so the application deletes it.
    if (!keeper) {
        keeper = new AccessibleNameKeeper(qApp);
        qApp->installEventFilter(keeper);
    }
    AccessibleNameKeeper::NameControls(this);

    // The theme settings must be loaded before ApplyTheme, which reads `themeSettings_.choice`.
    themeSettings_ = LoadThemeSettings(ExtensionSettingsFile());
    ApplyAccessibleTexts();
    ApplyTheme();
}

void MainWindow::ApplyAccessibleTexts() {
    const InterfaceTexts& t = Texts();
    // Every text is read from the current Texts(), so calling the method again re-captions the
    // controls in the language then in use.
    const auto text = [&t](TextId id) { return FromUtf8(t[id]); };
    editor_->setAccessibleName(text(TextId::EditorName));
    resultsView_->setAccessibleName(text(TextId::ResultsPaneName));
    resultsView_->setAccessibleDescription(text(TextId::ResultsPaneDescription));
    ResultsSpokenTexts spoken;
    spoken.number = text(TextId::KindNumber);
    spoken.text = text(TextId::KindResultText);
    spoken.date = text(TextId::KindDate);
    spoken.logical = text(TextId::KindLogical);
    spoken.error = text(TextId::KindError);
    spoken.output = text(TextId::KindOutput);
    spoken.separator = text(TextId::KindSeparator);
    spoken.waiting = text(TextId::KindWaiting);
    spoken.itemDescription = text(TextId::ResultItemDescription);
    spoken.lineAnnouncement = text(TextId::ResultLineAnnouncement);
    spoken.outputAnnouncement = text(TextId::OutputAnnouncement);
    resultsView_->setSpokenTexts(spoken);
    resultsView_->setAnnouncementTarget(editor_, text(TextId::EditorDescription));

    // The keypad and the toolbar take the captions of their View commands as accessible names.
    keypad_->setAccessibleName(WithoutAmpersand(text(TextId::ViewNumberCaption)));
    caretLabel_->setAccessibleDescription(text(TextId::CaretPositionDescription));
    decimalsCaption_->setAccessibleDescription(text(TextId::DecimalsDescription));
    decimalsLabel_->setAccessibleDescription(text(TextId::DecimalsDescription));
    decimalsUpButton_->setAccessibleName(text(TextId::MoreDecimalsHint));
    decimalsDownButton_->setAccessibleName(text(TextId::FewerDecimalsHint));
    resultBaseButton_->setAccessibleDescription(text(TextId::ResultFormatHint));
    siteLink_->setAccessibleDescription(text(TextId::SiteHint));
    toolBar_->setAccessibleName(WithoutAmpersand(text(TextId::ViewActionCaption)));
    // The variables panel may not exist yet; it is then skipped.
    if (variablesPanel_) variablesPanel_->list()->setAccessibleName(text(TextId::VariablesCaption));
    // `themeMenu_` is created after the base submenu and the decimal actions, so once it exists
    // all of them do.
    if (!themeMenu_) return; // before the commands exist
    resultBaseViewMenu_->setTitle(text(TextId::ResultBaseMenu));
    moreDecimalsAction_->setText(text(TextId::MoreDecimalsHint));
    fewerDecimalsAction_->setText(text(TextId::FewerDecimalsHint));
    themeMenu_->setTitle(text(TextId::ThemeMenu));
    for (const ThemeRow& row : kThemeRows)
        themeActions_[static_cast<std::size_t>(row.choice)]->setText(text(row.caption));
    // The keypad's descriptions are redone through the describer that CreateAccessCommands set.
    keypad_->describeButtons();
}

TextStyles MainWindow::ShownStyles() const {
    return DrawnStyles(textStyles_, themeSettings_.dark, darkSchemeShown_);
}

void MainWindow::SetTheme(ThemeChoice choice) {
    themeSettings_.choice = choice;
    // The choice is written to the extension settings file before it is put to work.
    SaveThemeSettings(ExtensionSettingsFile(), themeSettings_);
    ApplyTheme();
}

void MainWindow::ApplyTheme() {
    // Any re-entry while a theme is being applied, for example through a palette change this call
    // itself causes, returns at once.
    if (applyingTheme_) return;
    applyingTheme_ = true;
    const ThemeChoice choice = themeSettings_.choice;
    // A chosen theme brings its own window palette; System gives the desktop's back.
    switch (choice) {
    case ThemeChoice::System:
        // The default palette is restored only if a chosen one had replaced it. Starting with
        // System therefore leaves the desktop's palette untouched.
        if (paletteChosen_) QApplication::setPalette(QPalette());
        paletteChosen_ = false;
        break;
    case ThemeChoice::Light:
        QApplication::setPalette(LightWindowPalette());
        paletteChosen_ = true;
        break;
    case ThemeChoice::Dark:
        QApplication::setPalette(DarkWindowPalette());
        paletteChosen_ = true;
        break;
    }
    // Qt hands a new application palette on to no widget that a style sheet styles (the
    // splitters' handles give the whole central area one): they get it here.
    const QPalette windowPalette = QApplication::palette();
    // The `window() == this` test leaves out dialogs and other top-level windows that are children
    // of this window.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->testAttribute(Qt::WA_StyleSheet) && w->window() == this) w->setPalette(windowPalette);
    // For example, System with a dark desktop palette gives true. Light gives false whatever the
    // desktop shows.
    darkSchemeShown_ = choice == ThemeChoice::Dark ||
                       (choice == ThemeChoice::System && PaletteIsDark(QApplication::palette()));
    if (QAction* a = themeActions_[static_cast<std::size_t>(choice)]) a->setChecked(true);
    ApplyStyles();
    keypad_->setColours(darkSchemeShown_ ? DarkKeypadColours() : LightKeypadColours());
    // The decimals label and the base button share one accent colour. The menu-indicator rule
    // hides the button's arrow.
    const QString accent = StatusAccentColour(darkSchemeShown_).name();
    decimalsLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(accent));
    resultBaseButton_->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; } QToolButton::menu-indicator { image: none; }")
            .arg(accent));
    // The viewports are repainted so that both panes show the new colours at once.
    editor_->viewport()->update();
    resultsView_->viewport()->update();
    applyingTheme_ = false;
}

void MainWindow::PaletteChanged() {
    // The desktop switched between light and dark (or a chosen palette arrived): only following
    // the system can change which scheme shows.
    if (applyingTheme_ || !themeActions_[0] || themeSettings_.choice != ThemeChoice::System) return;
    // Only a change between light and dark applies the theme again. A palette change that keeps
    // the same darkness changes nothing.
    if (PaletteIsDark(QApplication::palette()) != darkSchemeShown_) ApplyTheme();
}

ColourSettingsTarget MainWindow::DarkStylesToEdit() {
    // The dialog edits a copy that has the light fonts and the dark colours.
    darkStylesToEdit_ = textStyles_;
    PutColours(darkStylesToEdit_, themeSettings_.dark);
    // The dialog's caption is the Colour settings command's text followed by the dark-scheme
    // suffix.
    return {action(ActionId::ColourSettings)->text() + FromUtf8(Texts()[TextId::DarkSchemeSuffix]),
            darkStylesToEdit_, *keypad_, Settings, [this] {
                // The colours belong to the dark scheme, the fonts to both.
                themeSettings_.dark = ColoursOf(darkStylesToEdit_);
                TextStyles fonts = darkStylesToEdit_;
                // For each of the kTextStyleCount styles, the light foreground and background
                // colours are put back over the edited ones. `textStyles_` thus takes only the
                // edited fonts, while the edited colours go to `themeSettings_.dark`.
                for (int i = 0; i < kTextStyleCount; ++i) {
                    fonts.style(i).color = textStyles_.style(i).color;
                    fonts.style(i).backColor = textStyles_.style(i).backColor;
                }
                fonts.setWindowColor(textStyles_.windowColor());
                textStyles_ = fonts;
                // Only the theme settings are saved here, to the extension file; then the panes
                // are redrawn.
                SaveThemeSettings(ExtensionSettingsFile(), themeSettings_);
                ApplyStyles();
            }};
}

} // namespace quillmox
