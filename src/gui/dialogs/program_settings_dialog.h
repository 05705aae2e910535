// ProgramSettingsDialog: the program settings dialog. How the program starts, where it goes when
// minimised or closed, NumLock, the global hot key and the floating window's opacity. It changes
// the main window's settings in memory only; Config.si is written at the next save.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace quillmox {

class MainWindow;

class ProgramSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProgramSettingsDialog(MainWindow& main);

    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* cbAutoLoad = nullptr;
    QCheckBox* cbCalc = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QCheckBox* cbTray = nullptr;
    QCheckBox* cbFloat = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QCheckBox* cbNumLockOn = nullptr;
    QCheckBox* cbNumLockOff = nullptr;
    QLabel* Label1 = nullptr;
    QSlider* RxSlider1 = nullptr;
    QLabel* sv = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QCheckBox* cbHotKey = nullptr;
    QCheckBox* cbCtrl = nullptr;
    QCheckBox* cbAlt = nullptr;
    QCheckBox* cbWin = nullptr;
    QCheckBox* cbShift = nullptr;
    QComboBox* ComboHotKey = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // Exit
    QPushButton* BitBtn3 = nullptr; // Defaults
    // Never shown: they hold the pictures of the tray menu's items.
    QPushButton* BitBtnExit = nullptr;
    QPushButton* BitBtnRun = nullptr;
    QPushButton* BitBtnAbout = nullptr;
    QPushButton* BitBtnSetUp = nullptr;

    // Fills the controls from the main window's settings and shows the dialog.
    void Execute();
    // The opacity Exit puts back.
    int RememberedOpacity() const { return remembered_; }

    // Handlers.
    void FormActivate();
    void RxSlider1Change(int value);
    void BitBtn1Click(); // OK: store and close
    void BitBtn2Click(); // Exit: put the opacity back and close
    void BitBtn3Click(); // Defaults, on the controls only

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetTexts();

    MainWindow& main_;
    int remembered_ = 150;
    bool centred_ = false;
};

} // namespace quillmox
