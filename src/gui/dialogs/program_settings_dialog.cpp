// The program settings dialog: controls and layout, filling, the live opacity slider, keys, and
// the OK, Exit and Defaults buttons.
#include "gui/dialogs/program_settings_dialog.h"

#include "gui/app/extra_settings.h"
#include "gui/app/utf8_text.h"
#include "gui/desktop/floating_window.h"
#include "gui/desktop/on_top.h"
#include "settings/config.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>
#include <utility>

namespace quillmox {

namespace {

// The opacity Defaults puts on the slider, within the slider's 0..255 range; it equals the
// starting value of remembered_.
constexpr int kDefaultOpacity = 150;

} // namespace

ProgramSettingsDialog::ProgramSettingsDialog(OwnerWindow owner, ConfigModel& settings,
                                             FloatingWindow* floating, std::function<QString()> caption,
                                             std::function<void(bool)> floatingWindowChosen)
    : QDialog(owner.widget, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      owner_(std::move(owner)), settings_(settings), floating_(floating), caption_(std::move(caption)),
      floatingWindowChosen_(std::move(floatingWindowChosen)) {
    setObjectName(QStringLiteral("FormSetUpPgm"));
    setModal(false);
    // Each check box gets the dialog as its parent and an object name; its caption comes later
    // from SetTexts.
    auto check = [this](const char* name) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    startGroup = new QGroupBox(this);
    autostartCheck = check("cbAutoLoad");
    calculatorModeCheck = check("cbCalc");
    auto* load = new QVBoxLayout(startGroup);
    load->addWidget(autostartCheck);
    load->addWidget(calculatorModeCheck);

    hideGroup = new QGroupBox(this);
    trayCheck = check("cbTray");
    floatingWindowCheck = check("cbFloat");
    auto* displace = new QVBoxLayout(hideGroup);
    displace->addWidget(trayCheck);
    displace->addWidget(floatingWindowCheck);

    numLockGroup = new QGroupBox(QStringLiteral("NumLock"), this);
    numLockOnCheck = check("cbNumLockOn");
    numLockOffCheck = check("cbNumLockOff");
    auto* numLock = new QVBoxLayout(numLockGroup);
    numLock->addWidget(numLockOnCheck);
    numLock->addWidget(numLockOffCheck);

    opacityCaption = new QLabel(this);
    opacitySlider = new QSlider(Qt::Horizontal, this);
    opacitySlider->setObjectName(QStringLiteral("RxSlider1"));
    // OpacityChanged passes this 0..255 value to the floating window unchanged. PageUp and
    // PageDown move it by 16.
    opacitySlider->setRange(0, 255);
    opacitySlider->setSingleStep(1);
    opacitySlider->setPageStep(16);
    opacityValue = new QLabel(this);
    opacityValue->setObjectName(QStringLiteral("sv"));
    // Leaves room for three digits plus a margin, so the row keeps its width as the number grows
    // from 9 to 255.
    opacityValue->setMinimumWidth(opacityValue->fontMetrics().horizontalAdvance(QStringLiteral("255")) + 4);

    hotKeyGroup = new QGroupBox(this);
    hotKeyCheck = check("cbHotKey");
    ctrlCheck = check("cbCtrl");
    altCheck = check("cbAlt");
    winCheck = check("cbWin");
    shiftCheck = check("cbShift");
    // The modifier names are fixed. SetTexts never touches them, so they stay the same in every
    // interface language.
    ctrlCheck->setText(QStringLiteral("CTRL"));
    altCheck->setText(QStringLiteral("ALT"));
    winCheck->setText(QStringLiteral("WIN"));
    shiftCheck->setText(QStringLiteral("SHIFT"));
    hotKeyCombo = new QComboBox(this);
    hotKeyCombo->setObjectName(QStringLiteral("ComboHotKey"));
    hotKeyCombo->setEditable(false);
    auto* hotKey = new QGridLayout(hotKeyGroup);
    // Row 0 holds the hot key check across four columns; row 1 holds the four modifiers and the
    // key list.
    hotKey->addWidget(hotKeyCheck, 0, 0, 1, 4);
    hotKey->addWidget(ctrlCheck, 1, 0);
    hotKey->addWidget(altCheck, 1, 1);
    hotKey->addWidget(winCheck, 1, 2);
    hotKey->addWidget(shiftCheck, 1, 3);
    hotKey->addWidget(hotKeyCombo, 1, 4);

    editorGroup = new QGroupBox(this);
    editorGroup->setObjectName(QStringLiteral("EditorGroup"));
    completionCheck = check("cbCompletion");
    // Starts checked. Execute replaces this only when setCompletionSetting gave a getter.
    completionCheck->setChecked(true);
    auto* editorAssist = new QVBoxLayout(editorGroup);
    editorAssist->addWidget(completionCheck);

    okButton = new QPushButton(QIcon(QStringLiteral(":/icons/run.svg")), QString(), this);
    okButton->setObjectName(QStringLiteral("BitBtn1"));
    exitButton = new QPushButton(QIcon(QStringLiteral(":/icons/exit.svg")), QString(), this);
    exitButton->setObjectName(QStringLiteral("BitBtn2"));
    defaultsButton = new QPushButton(QIcon(QStringLiteral(":/icons/settings.svg")), QString(), this);
    defaultsButton->setObjectName(QStringLiteral("BitBtn3"));
    // No button is a default, so Enter never presses OK; eventFilter turns Enter into a move to
    // the next control.
    for (QPushButton* b : {okButton, exitButton, defaultsButton}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    resultsGroup = new QGroupBox(this);
    liveResultsCheck = check("cbLiveResults");
    auto* results = new QVBoxLayout(resultsGroup);
    results->addWidget(liveResultsCheck);
    // Stays hidden until setExtraSettings is given settings that are not null.
    resultsGroup->hide();

    auto* opacity = new QHBoxLayout();
    opacity->addWidget(opacityCaption);
    opacity->addWidget(opacitySlider, 1);
    opacity->addWidget(opacityValue);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(defaultsButton);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(exitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(startGroup);
    layout->addWidget(hideGroup);
    layout->addWidget(numLockGroup);
    layout->addLayout(opacity);
    layout->addWidget(hotKeyGroup);
    layout->addWidget(editorGroup);
    layout->addWidget(resultsGroup);
    layout->addLayout(buttons);
    // The dialog takes the size its layout asks for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(opacitySlider, &QSlider::valueChanged, this, &ProgramSettingsDialog::OpacityChanged);
    connect(okButton, &QPushButton::clicked, this, &ProgramSettingsDialog::Confirm);
    connect(exitButton, &QPushButton::clicked, this, &ProgramSettingsDialog::Dismiss);
    connect(defaultsButton, &QPushButton::clicked, this, &ProgramSettingsDialog::RestoreDefaults);

    // The window sees key strokes before its controls.
    installEventFilter(this);
    // Only the children that exist now get the filter; a control added later would get its keys
    // without the dialog seeing them first.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    SetTexts();
}

void ProgramSettingsDialog::setExtraSettings(ExtraSettings* settings, std::function<void()> applied) {
    extra_ = settings;
    extraApplied_ = std::move(applied);
    // A null pointer hides the group again, and Confirm then leaves the extra settings alone.
    resultsGroup->setVisible(extra_ != nullptr);
}

void ProgramSettingsDialog::Execute() {
    // The on-top state follows the owner each time the dialog opens.
    ApplyOnTop(this, owner_.onTop());
    setWindowTitle(caption_());
    const ConfigModel& s = settings_;
    autostartCheck->setChecked(s.Autorun);
    trayCheck->setChecked(s.Tray);
    floatingWindowCheck->setChecked(s.FloatWin);
    calculatorModeCheck->setChecked(s.CalcMode);
    numLockOnCheck->setChecked(s.NumLockOn);
    numLockOffCheck->setChecked(s.NumLockOff);
    if (extra_) liveResultsCheck->setChecked(extra_->liveResults);
    opacitySlider->setValue(s.VisibleFloatWin);
    // The slider keeps the value within 0..255; the setting follows it even when it did not move.
    OpacityChanged(opacitySlider->value());
    // remembered_ takes the value after the slider clamped it, so Exit and the close box restore a
    // value within range. Example: a stored 300 puts the slider, the setting and remembered_ at
    // 255.
    remembered_ = settings_.VisibleFloatWin;
    if (completionGet_) completionCheck->setChecked(completionGet_());
    // Activated rebuilds the hot key list and sets the texts, so the dialog always opens with both
    // up to date.
    Activated();
    // Centres the dialog on the primary screen only the first time; later openings keep its place.
    if (!centred_) {
        adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        centred_ = true;
    }
    show();
    raise();
    activateWindow();
}

void ProgramSettingsDialog::SetTexts() {
    const InterfaceTexts& t = owner_.texts();
    auto text = [&t](TextId id) { return FromUtf8(t[id]); };
    startGroup->setTitle(text(TextId::SettingsLoadGroup));
    autostartCheck->setText(text(TextId::SettingsAutoLoad));
    calculatorModeCheck->setText(text(TextId::SettingsCalculatorMode));
    hideGroup->setTitle(text(TextId::SettingsMinimizeGroup));
    trayCheck->setText(text(TextId::SettingsTray));
    floatingWindowCheck->setText(text(TextId::SettingsFloatingWindow));
    numLockOnCheck->setText(text(TextId::SettingsNumLockOn));
    numLockOffCheck->setText(text(TextId::SettingsNumLockOff));
    opacityCaption->setText(text(TextId::SettingsTransparency));
    hotKeyGroup->setTitle(text(TextId::SettingsHotKeyGroup));
    hotKeyCheck->setText(text(TextId::SettingsHotKey));
    editorGroup->setTitle(text(TextId::SettingsEditorGroup));
    completionCheck->setText(text(TextId::SettingsCompletion));
    resultsGroup->setTitle(text(TextId::SettingsResultsGroup));
    liveResultsCheck->setText(text(TextId::SettingsLiveResults));
    okButton->setText(FromUtf8(t[TextId::OkText]));
    exitButton->setText(FromUtf8(t[TextId::DialogCancelButton]));
    defaultsButton->setText(FromUtf8(t[TextId::DefaultsText]));
    for (QCheckBox* box : {autostartCheck, calculatorModeCheck, floatingWindowCheck, trayCheck,
                           numLockOnCheck, numLockOffCheck, hotKeyCheck, completionCheck, liveResultsCheck})
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(box->text()) + 20);
}

// Runs on Execute and on each activation of the window. It resets the hot key controls from the
// settings, so hot key changes made before OK are lost when the window is activated again.
void ProgramSettingsDialog::Activated() {
    const ConfigModel& s = settings_;
    // The list holds A to Z and then F1 to F12, 38 entries in all.
    hotKeyCombo->clear();
    for (char c = 'A'; c <= 'Z'; ++c)
        hotKeyCombo->addItem(QString(QLatin1Char(c)));
    for (int n = 1; n <= 12; ++n)
        hotKeyCombo->addItem(QStringLiteral("F%1").arg(n));
    hotKeyCheck->setChecked(s.HotKey);
    ctrlCheck->setChecked(s.Ctrl);
    altCheck->setChecked(s.Alt);
    winCheck->setChecked(s.Win);
    shiftCheck->setChecked(s.Shift);
    // findText gives -1 for a stored key that is not in the list, such as an empty one. The list
    // then shows no choice, and Confirm stores an empty key.
    hotKeyCombo->setCurrentIndex(hotKeyCombo->findText(QString::fromStdString(s.Key), Qt::MatchExactly));
    SetTexts();
}

void ProgramSettingsDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Coming back from the combo box's own list is no activation of the window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !hotKeyCombo->view()->isVisible())
        Activated();
}

void ProgramSettingsDialog::OpacityChanged(int value) {
    // The setting changes at once, before OK, so the floating window shows the opacity live;
    // Dismiss and closeEvent put back remembered_.
    settings_.VisibleFloatWin = value;
    if (floating_) floating_->ApplyOpacity(value);
    opacityValue->setText(QString::number(value));
}

void ProgramSettingsDialog::Confirm() {
    ConfigModel& s = settings_;
    s.Autorun = autostartCheck->isChecked();
    s.Tray = trayCheck->isChecked();
    s.FloatWin = floatingWindowCheck->isChecked();
    s.CalcMode = calculatorModeCheck->isChecked();
    s.NumLockOn = numLockOnCheck->isChecked();
    s.NumLockOff = numLockOffCheck->isChecked();
    s.VisibleFloatWin = opacitySlider->value();
    // Gets the new floating window choice before the hot key fields are stored.
    floatingWindowChosen_(s.FloatWin);
    s.HotKey = hotKeyCheck->isChecked();
    s.Ctrl = ctrlCheck->isChecked();
    s.Alt = altCheck->isChecked();
    s.Win = winCheck->isChecked();
    s.Shift = shiftCheck->isChecked();
    // With no entry chosen, the key is stored as an empty string.
    s.Key = hotKeyCombo->currentIndex() >= 0 ? hotKeyCombo->currentText().toStdString() : std::string();
    if (completionSet_) completionSet_(completionCheck->isChecked());
    if (extra_) {
        extra_->liveResults = liveResultsCheck->isChecked();
        if (extraApplied_) extraApplied_();
    }
    // The floating window is shown or hidden according to the choice just stored.
    if (floating_) {
        if (s.FloatWin)
            floating_->Execute();
        else
            floating_->hide();
    }
    // hide rather than close, so closeEvent, which would put back the remembered opacity, does not
    // run.
    hide();
}

void ProgramSettingsDialog::Dismiss() {
    // Only the opacity needs undoing, because it is the one control written live. The next Execute
    // fills the other controls again from the settings.
    OpacityChanged(remembered_);
    hide();
}

// Changes the controls only, apart from the opacity: it goes into the settings and the floating
// window at once, as a slider move does, and Exit puts it back. The hot key controls stay as they
// are.
void ProgramSettingsDialog::RestoreDefaults() {
    autostartCheck->setChecked(true);
    floatingWindowCheck->setChecked(true);
    trayCheck->setChecked(true);
    calculatorModeCheck->setChecked(true);
    numLockOnCheck->setChecked(false);
    numLockOffCheck->setChecked(false);
    completionCheck->setChecked(true);
    // The default for live results is the value a newly built ExtraSettings holds.
    liveResultsCheck->setChecked(ExtraSettings().liveResults);
    opacitySlider->setValue(kDefaultOpacity);
    // setValue sends no signal when the slider is already at 150, so the setting and the label are
    // updated here as well.
    OpacityChanged(opacitySlider->value());
}

void ProgramSettingsDialog::closeEvent(QCloseEvent* event) {
    // The close box confirms nothing: as Exit.
    OpacityChanged(remembered_);
    // Accepting lets the dialog close after the opacity has been put back.
    event->accept();
}

bool ProgramSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    // Every event other than a key press gets the dialog's normal handling.
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Escape runs Confirm and stores the controls as OK does, unlike Exit and the close box.
    if (key == Qt::Key_Escape) {
        Confirm();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Return and keypad Enter move the focus to the next control in Tab order; the control
        // that had the focus never gets the key.
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quillmox
