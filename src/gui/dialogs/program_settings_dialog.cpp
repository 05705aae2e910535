// The program settings dialog: controls and layout, filling, the live opacity slider, keys, and
// the OK, Exit and Defaults buttons.
#include "gui/dialogs/program_settings_dialog.h"

#include "gui/desktop/floating_window.h"
#include "gui/desktop/on_top.h"
#include "gui/main_window/main_window.h"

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

namespace quillmox {

namespace {

QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The dialog's own texts: Russian and English.
struct TextPair {
    const char* rus;
    const char* eng;
};
constexpr TextPair kGroupLoad{"Загружать", "To load"};
constexpr TextPair kAutoLoad{"Загружать при запуске системы", "Start on system startup"};
constexpr TextPair kCalc{"Всегда в режиме калькулятора", "Always in the mode of calculator"};
constexpr TextPair kGroupDisplace{"Сворачивать", "To displace"};
constexpr TextPair kTray{"Сворачивать в системный трей", "Minimize to system tray"};
constexpr TextPair kFloat{"Сворачивать в прозрачное окошко", "Minimize to Drop Zone"};
constexpr TextPair kNumLockOn{"Включать NumLock при активизации", "To switch on NumLock at opening"};
constexpr TextPair kNumLockOff{"Выключать NumLock при закрытии", "To switch off NumLock at closing"};
constexpr TextPair kTransparency{"Прозрачность ( 0-255 )", "Transparency ( 0-255 )"};
constexpr TextPair kGroupHotKey{"Горячая клавиша", "Hot key"};
constexpr TextPair kHotKey{"Вызов с клавиатуры", "Call from a keyboard"};

constexpr int kDefaultOpacity = 150;

QPushButton* HiddenPictureButton(QWidget* parent, const char* name, const char* icon) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
    button->hide();
    return button;
}

} // namespace

ProgramSettingsDialog::ProgramSettingsDialog(MainWindow& main)
    : QDialog(&main, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      main_(main) {
    setObjectName(QStringLiteral("FormSetUpPgm"));
    setModal(false);
    auto check = [this](const char* name) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    GroupBox1 = new QGroupBox(this);
    cbAutoLoad = check("cbAutoLoad");
    cbCalc = check("cbCalc");
    auto* load = new QVBoxLayout(GroupBox1);
    load->addWidget(cbAutoLoad);
    load->addWidget(cbCalc);

    GroupBox2 = new QGroupBox(this);
    cbTray = check("cbTray");
    cbFloat = check("cbFloat");
    auto* displace = new QVBoxLayout(GroupBox2);
    displace->addWidget(cbTray);
    displace->addWidget(cbFloat);

    GroupBox3 = new QGroupBox(QStringLiteral("NumLock"), this);
    cbNumLockOn = check("cbNumLockOn");
    cbNumLockOff = check("cbNumLockOff");
    auto* numLock = new QVBoxLayout(GroupBox3);
    numLock->addWidget(cbNumLockOn);
    numLock->addWidget(cbNumLockOff);

    Label1 = new QLabel(this);
    RxSlider1 = new QSlider(Qt::Horizontal, this);
    RxSlider1->setObjectName(QStringLiteral("RxSlider1"));
    RxSlider1->setRange(0, 255);
    RxSlider1->setSingleStep(1);
    RxSlider1->setPageStep(16);
    sv = new QLabel(this);
    sv->setObjectName(QStringLiteral("sv"));
    sv->setMinimumWidth(sv->fontMetrics().horizontalAdvance(QStringLiteral("255")) + 4);

    GroupBox4 = new QGroupBox(this);
    cbHotKey = check("cbHotKey");
    cbCtrl = check("cbCtrl");
    cbAlt = check("cbAlt");
    cbWin = check("cbWin");
    cbShift = check("cbShift");
    cbCtrl->setText(QStringLiteral("CTRL"));
    cbAlt->setText(QStringLiteral("ALT"));
    cbWin->setText(QStringLiteral("WIN"));
    cbShift->setText(QStringLiteral("SHIFT"));
    ComboHotKey = new QComboBox(this);
    ComboHotKey->setObjectName(QStringLiteral("ComboHotKey"));
    ComboHotKey->setEditable(false);
    auto* hotKey = new QGridLayout(GroupBox4);
    hotKey->addWidget(cbHotKey, 0, 0, 1, 4);
    hotKey->addWidget(cbCtrl, 1, 0);
    hotKey->addWidget(cbAlt, 1, 1);
    hotKey->addWidget(cbWin, 1, 2);
    hotKey->addWidget(cbShift, 1, 3);
    hotKey->addWidget(ComboHotKey, 1, 4);

    BitBtn1 = new QPushButton(QIcon(QStringLiteral(":/icons/run.svg")), QString(), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QIcon(QStringLiteral(":/icons/exit.svg")), QString(), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QIcon(QStringLiteral(":/icons/settings.svg")), QString(), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    BitBtnExit = HiddenPictureButton(this, "BitBtnExit", "exit");
    BitBtnRun = HiddenPictureButton(this, "BitBtnRun", "run");
    BitBtnAbout = HiddenPictureButton(this, "BitBtnAbout", "about");
    BitBtnSetUp = HiddenPictureButton(this, "BitBtnSetUp", "settings");

    auto* opacity = new QHBoxLayout();
    opacity->addWidget(Label1);
    opacity->addWidget(RxSlider1, 1);
    opacity->addWidget(sv);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addWidget(GroupBox3);
    layout->addLayout(opacity);
    layout->addWidget(GroupBox4);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(RxSlider1, &QSlider::valueChanged, this, &ProgramSettingsDialog::RxSlider1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &ProgramSettingsDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &ProgramSettingsDialog::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &ProgramSettingsDialog::BitBtn3Click);

    // The window sees key strokes before its controls.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    SetTexts();
}

void ProgramSettingsDialog::Execute() {
    ApplyOnTop(this, main_.ViewOnTop->isChecked());
    setWindowTitle(main_.ViewSetUp->text());
    const ConfigModel& s = main_.Settings;
    cbAutoLoad->setChecked(s.Autorun);
    cbTray->setChecked(s.Tray);
    cbFloat->setChecked(s.FloatWin);
    cbCalc->setChecked(s.CalcMode);
    cbNumLockOn->setChecked(s.NumLockOn);
    cbNumLockOff->setChecked(s.NumLockOff);
    RxSlider1->setValue(s.VisibleFloatWin);
    // The slider keeps the value within 0..255; the setting follows it even when it did not move.
    RxSlider1Change(RxSlider1->value());
    remembered_ = main_.Settings.VisibleFloatWin;
    FormActivate();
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
    const bool russian = main_.Texts().Language() == InterfaceLanguage::Russian;
    auto text = [russian](const TextPair& pair) { return QString::fromUtf8(russian ? pair.rus : pair.eng); };
    GroupBox1->setTitle(text(kGroupLoad));
    cbAutoLoad->setText(text(kAutoLoad));
    cbCalc->setText(text(kCalc));
    GroupBox2->setTitle(text(kGroupDisplace));
    cbTray->setText(text(kTray));
    cbFloat->setText(text(kFloat));
    cbNumLockOn->setText(text(kNumLockOn));
    cbNumLockOff->setText(text(kNumLockOff));
    Label1->setText(text(kTransparency));
    GroupBox4->setTitle(text(kGroupHotKey));
    cbHotKey->setText(text(kHotKey));
    const InterfaceTexts& t = main_.Texts();
    BitBtn1->setText(Utf8(t[TextId::OkText]));
    BitBtn2->setText(Utf8(t[TextId::ExitText]));
    BitBtn3->setText(Utf8(t[TextId::DefaultsText]));
    for (QCheckBox* box : {cbAutoLoad, cbCalc, cbFloat, cbTray, cbNumLockOn, cbNumLockOff, cbHotKey})
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(box->text()) + 20);
}

void ProgramSettingsDialog::FormActivate() {
    const ConfigModel& s = main_.Settings;
    ComboHotKey->clear();
    for (char c = 'A'; c <= 'Z'; ++c)
        ComboHotKey->addItem(QString(QLatin1Char(c)));
    for (int n = 1; n <= 12; ++n)
        ComboHotKey->addItem(QStringLiteral("F%1").arg(n));
    cbHotKey->setChecked(s.HotKey);
    cbCtrl->setChecked(s.Ctrl);
    cbAlt->setChecked(s.Alt);
    cbWin->setChecked(s.Win);
    cbShift->setChecked(s.Shift);
    ComboHotKey->setCurrentIndex(ComboHotKey->findText(QString::fromStdString(s.Key), Qt::MatchExactly));
    SetTexts();
}

void ProgramSettingsDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Coming back from the combo box's own list is no activation of the window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !ComboHotKey->view()->isVisible())
        FormActivate();
}

void ProgramSettingsDialog::RxSlider1Change(int value) {
    main_.Settings.VisibleFloatWin = value;
    if (main_.FormFloatWindows) main_.FormFloatWindows->ApplyOpacity(value);
    sv->setText(QString::number(value));
}

void ProgramSettingsDialog::BitBtn1Click() {
    ConfigModel& s = main_.Settings;
    s.Autorun = cbAutoLoad->isChecked();
    s.Tray = cbTray->isChecked();
    s.FloatWin = cbFloat->isChecked();
    s.CalcMode = cbCalc->isChecked();
    s.NumLockOn = cbNumLockOn->isChecked();
    s.NumLockOff = cbNumLockOff->isChecked();
    s.VisibleFloatWin = RxSlider1->value();
    main_.ViewFloat->setChecked(s.FloatWin);
    s.HotKey = cbHotKey->isChecked();
    s.Ctrl = cbCtrl->isChecked();
    s.Alt = cbAlt->isChecked();
    s.Win = cbWin->isChecked();
    s.Shift = cbShift->isChecked();
    s.Key = ComboHotKey->currentIndex() >= 0 ? ComboHotKey->currentText().toStdString() : std::string();
    if (main_.FormFloatWindows) {
        if (s.FloatWin)
            main_.FormFloatWindows->Execute();
        else
            main_.FormFloatWindows->hide();
    }
    hide();
}

void ProgramSettingsDialog::BitBtn2Click() {
    RxSlider1Change(remembered_);
    hide();
}

void ProgramSettingsDialog::BitBtn3Click() {
    cbAutoLoad->setChecked(true);
    cbFloat->setChecked(true);
    cbTray->setChecked(true);
    cbCalc->setChecked(true);
    cbNumLockOn->setChecked(false);
    cbNumLockOff->setChecked(false);
    RxSlider1->setValue(kDefaultOpacity);
    RxSlider1Change(RxSlider1->value());
}

void ProgramSettingsDialog::closeEvent(QCloseEvent* event) {
    // The close box confirms nothing: as Exit.
    RxSlider1Change(remembered_);
    event->accept();
}

bool ProgramSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        BitBtn1Click();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quillmox
