// ProgramSettingsDialog: the program settings dialog. How the program starts, where it goes when
// minimised or closed, NumLock, the global hot key and the floating window's opacity. It changes
// the main window's settings in memory only; Config.si is written at the next save.
#pragma once

#include "gui/app/owner_window.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace quillmox {

class FloatingWindow;
struct ConfigModel;
struct ExtraSettings;

class ProgramSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // Edits `settings`; the opacity shows at once on `floating` (may be null); OK shows or hides
    // it and calls `floatingWindowChosen` with the choice. `caption` gives the window title.
    ProgramSettingsDialog(OwnerWindow owner, ConfigModel& settings, FloatingWindow* floating,
                          std::function<QString()> caption, std::function<void(bool)> floatingWindowChosen);

    QGroupBox* startGroup = nullptr;
    QCheckBox* autostartCheck = nullptr;
    QCheckBox* calculatorModeCheck = nullptr;
    QGroupBox* hideGroup = nullptr;
    QCheckBox* trayCheck = nullptr;
    QCheckBox* floatingWindowCheck = nullptr;
    QGroupBox* numLockGroup = nullptr;
    QCheckBox* numLockOnCheck = nullptr;
    QCheckBox* numLockOffCheck = nullptr;
    QLabel* opacityCaption = nullptr;
    QSlider* opacitySlider = nullptr;
    QLabel* opacityValue = nullptr;
    QGroupBox* hotKeyGroup = nullptr;
    QCheckBox* hotKeyCheck = nullptr;
    QCheckBox* ctrlCheck = nullptr;
    QCheckBox* altCheck = nullptr;
    QCheckBox* winCheck = nullptr;
    QCheckBox* shiftCheck = nullptr;
    QComboBox* hotKeyCombo = nullptr;
    QGroupBox* editorGroup = nullptr;
    QCheckBox* completionCheck = nullptr;  // completion and call tips (kept beside Config.si)
    QGroupBox* resultsGroup = nullptr; // the settings kept beside Config.si
    QCheckBox* liveResultsCheck = nullptr;
    QPushButton* okButton = nullptr;       // OK
    QPushButton* exitButton = nullptr;     // Exit
    QPushButton* defaultsButton = nullptr; // Defaults

    // The settings kept beside Config.si that the dialog edits too; OK stores them and calls
    // `applied`. Without them their controls stay hidden.
    void setExtraSettings(ExtraSettings* settings, std::function<void()> applied);

    // Fills the controls from the main window's settings and shows the dialog.
    void Execute();
    // Where the completion check box reads its state from when the dialog opens and stores it
    // on OK; without them it only shows the default.
    void setCompletionSetting(std::function<bool()> get, std::function<void(bool)> set) {
        completionGet_ = std::move(get);
        completionSet_ = std::move(set);
    }
    // The opacity Exit puts back.
    int RememberedOpacity() const { return remembered_; }

    // Handlers.
    void Activated();
    void OpacityChanged(int value);
    void Confirm();         // OK: store and close
    void Dismiss();         // Exit: put the opacity back and close
    void RestoreDefaults(); // Defaults, on the controls only

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetTexts();

    OwnerWindow owner_;
    ConfigModel& settings_;
    FloatingWindow* floating_;
    std::function<QString()> caption_;
    std::function<void(bool)> floatingWindowChosen_;
    std::function<bool()> completionGet_;
    std::function<void(bool)> completionSet_;
    ExtraSettings* extra_ = nullptr;
    std::function<void()> extraApplied_;
    int remembered_ = 150;
    bool centred_ = false;
};

} // namespace quillmox
