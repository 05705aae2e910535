// The program settings dialog: filling from the settings, the live opacity slider, OK, Exit,
// Escape and Defaults, the hot-key list, keys, languages and the on-top level.
#include "system_test_support.h"

#include "gui/desktop/floating_window.h"
#include "gui/desktop/on_top.h"
#include "gui/desktop/tray.h"
#include "gui/dialogs/program_settings_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace quillmox;
using quillmox::test::SystemWindow;

namespace {

// Compares only the fields the dialog's controls show: the check boxes, the opacity, the hot-key
// modifiers and the key. Other ConfigModel fields may differ and this still returns true, which is
// all the Exit check needs.
bool SameSettings(const ConfigModel& a, const ConfigModel& b) {
    return a.Autorun == b.Autorun && a.Tray == b.Tray && a.FloatWin == b.FloatWin &&
           a.CalcMode == b.CalcMode && a.NumLockOn == b.NumLockOn && a.NumLockOff == b.NumLockOff &&
           a.VisibleFloatWin == b.VisibleFloatWin && a.HotKey == b.HotKey && a.Ctrl == b.Ctrl &&
           a.Alt == b.Alt && a.Win == b.Win && a.Shift == b.Shift && a.Key == b.Key;
}

} // namespace

class ProgramSettingsDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Two rows. The empty property keeps every default, and its expected key is C. The second
    // flips every check box, sets the opacity to 77 and the key to F11, so each control is seen
    // both ways.
    void executeFillsTheControlsFromTheSettings_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("key");
        QTest::newRow("defaults") << ""
                                  << "C";
        QTest::newRow("all changed")
            << "Autorun=true, Tray=false, FloatWin=false, CalcMode=false, NumLockOn=true, "
               "NumLockOff=true, HotKey=false, Ctrl=true, Alt=true, Win=false, "
               "Shift=true, Key=\"F11\", VisibleFloatWin=77;"
            << "F11";
    }
    // Opens the dialog through the menu action, not Execute, so the action's wiring is covered
    // too. The dialog must stay non-modal while each control mirrors the matching field of
    // f.Settings.
    void executeFillsTheControlsFromTheSettings() {
        QFETCH(QString, property);
        QFETCH(QString, key);
        SystemWindow w(property);
        MainWindow& f = *w.form;
        ProgramSettingsDialog& d = *f.programSettings();
        f.action(ActionId::ProgramSettings)->trigger();
        QVERIFY(d.isVisible());
        QVERIFY(!d.isModal());
        const ConfigModel& s = f.Settings;
        // With no Language in Config.si the interface is Russian, so the titles and button texts
        // are compared in Russian.
        QCOMPARE(d.windowTitle(), QString::fromUtf8("Настройки..."));
        QCOMPARE(d.autostartCheck->isChecked(), s.Autorun);
        QCOMPARE(d.trayCheck->isChecked(), s.Tray);
        QCOMPARE(d.floatingWindowCheck->isChecked(), s.FloatWin);
        QCOMPARE(d.calculatorModeCheck->isChecked(), s.CalcMode);
        QCOMPARE(d.numLockOnCheck->isChecked(), s.NumLockOn);
        QCOMPARE(d.numLockOffCheck->isChecked(), s.NumLockOff);
        QCOMPARE(d.hotKeyCheck->isChecked(), s.HotKey);
        QCOMPARE(d.ctrlCheck->isChecked(), s.Ctrl);
        QCOMPARE(d.altCheck->isChecked(), s.Alt);
        QCOMPARE(d.winCheck->isChecked(), s.Win);
        QCOMPARE(d.shiftCheck->isChecked(), s.Shift);
        QCOMPARE(d.opacitySlider->value(), s.VisibleFloatWin);
        QCOMPARE(d.opacityValue->text(), QString::number(s.VisibleFloatWin));
        // The key list is A to Z, then F1 to F12: 26 + 12 = 38 items. Index 25 is Z, 26 is F1 and
        // 37 is F12.
        QCOMPARE(d.hotKeyCombo->count(), 38);
        QCOMPARE(d.hotKeyCombo->itemText(0), QStringLiteral("A"));
        QCOMPARE(d.hotKeyCombo->itemText(25), QStringLiteral("Z"));
        QCOMPARE(d.hotKeyCombo->itemText(26), QStringLiteral("F1"));
        QCOMPARE(d.hotKeyCombo->itemText(37), QStringLiteral("F12"));
        QCOMPARE(d.hotKeyCombo->currentText(), key);
        QCOMPARE(d.okButton->text(), QString::fromUtf8("Записать"));
        QCOMPARE(d.exitButton->text(), QString::fromUtf8("Выход"));
        QCOMPARE(d.defaultsButton->text(), QString::fromUtf8("Параметры по умолчанию..."));
        QCOMPARE(d.trayCheck->text(), QString::fromUtf8("Сворачивать в системный трей"));
        QCOMPARE(d.numLockGroup->title(), QStringLiteral("NumLock"));
        // The tray menu's items carry their pictures.
        const TrayMenu& tray = *f.trayMenu();
        // The tray menu is built with the main window, so its icons can be checked without opening
        // the tray.
        for (QAction* item : {tray.runItem, tray.settingsItem, tray.aboutItem, tray.exitItem})
            QVERIFY(!item->icon().isNull());
    }

    // Moving the slider writes Settings.VisibleFloatWin and the floating window's opacity at once,
    // as value / 255. For example 60 gives about 0.235, checked within 0.01. Exit restores the 200
    // remembered by Execute. The second Execute remembers 200 again, and OK then keeps 90.
    void sliderChangesTheOpacityAtOnceExitPutsItBackOkKeepsIt() {
        SystemWindow w(QStringLiteral("VisibleFloatWin=200;"));
        MainWindow& f = *w.form;
        ProgramSettingsDialog& d = *f.programSettings();
        FloatingWindow& fw = *f.floatingWindow();
        d.Execute();
        d.opacitySlider->setValue(60);
        QCOMPARE(f.Settings.VisibleFloatWin, 60);
        QVERIFY(qAbs(fw.windowOpacity() - 60 / 255.0) < 0.01);
        QCOMPARE(d.opacityValue->text(), QStringLiteral("60"));
        d.exitButton->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(f.Settings.VisibleFloatWin, 200);
        QVERIFY(qAbs(fw.windowOpacity() - 200 / 255.0) < 0.01);

        d.Execute();
        d.opacitySlider->setValue(90);
        d.okButton->click();
        QCOMPARE(f.Settings.VisibleFloatWin, 90);
        QVERIFY(qAbs(fw.windowOpacity() - 90 / 255.0) < 0.01);
    }

    // 900 is above the slider's top of 255. Execute clamps it in the slider, in Settings and in
    // the remembered opacity, so a later Exit restores 255, not 900.
    void outOfRangeOpacityIsKeptWithinTheSlider() {
        SystemWindow w(QStringLiteral("VisibleFloatWin=900;"));
        ProgramSettingsDialog& d = *w.form->programSettings();
        d.Execute();
        QCOMPARE(d.opacitySlider->value(), 255);
        QCOMPARE(w.form->Settings.VisibleFloatWin, 255);
        QCOMPARE(d.RememberedOpacity(), 255);
    }

    // Each control is set opposite to its default, and the key is picked by its text. After OK
    // every field must match. FloatWin off must also uncheck the FloatingWindow action and hide
    // the window, and turning it back on must reverse both.
    void okStoresEveryControl() {
        SystemWindow w;
        MainWindow& f = *w.form;
        ProgramSettingsDialog& d = *f.programSettings();
        d.Execute();
        d.autostartCheck->setChecked(true);
        d.trayCheck->setChecked(false);
        d.floatingWindowCheck->setChecked(false);
        d.calculatorModeCheck->setChecked(false);
        d.numLockOnCheck->setChecked(true);
        d.numLockOffCheck->setChecked(true);
        d.hotKeyCheck->setChecked(false);
        d.ctrlCheck->setChecked(true);
        d.altCheck->setChecked(true);
        d.winCheck->setChecked(false);
        d.shiftCheck->setChecked(true);
        // findText returns -1 for a missing item, which would leave no selection. F7 is in the
        // list, so a real index is chosen.
        d.hotKeyCombo->setCurrentIndex(d.hotKeyCombo->findText(QStringLiteral("F7")));
        d.okButton->click();
        const ConfigModel& s = f.Settings;
        QVERIFY(s.Autorun && !s.Tray && !s.FloatWin && !s.CalcMode && s.NumLockOn && s.NumLockOff);
        QVERIFY(!s.HotKey && s.Ctrl && s.Alt && !s.Win && s.Shift);
        QCOMPARE(s.Key, std::string("F7"));
        QVERIFY(!f.action(ActionId::FloatingWindow)->isChecked());
        QVERIFY(!f.floatingWindow()->isVisible()); // FloatWin off hides the floating window
        QVERIFY(!d.isVisible());
        // Checked again, OK shows it.
        d.Execute();
        d.floatingWindowCheck->setChecked(true);
        d.okButton->click();
        QVERIFY(f.action(ActionId::FloatingWindow)->isChecked());
        QVERIFY(f.floatingWindow()->isVisible());
    }

    // Escape on a control closes the dialog and keeps the change, unlike the close box and Exit.
    void escapeStoresAsOkDoes() {
        SystemWindow w;
        MainWindow& f = *w.form;
        ProgramSettingsDialog& d = *f.programSettings();
        d.Execute();
        d.autostartCheck->setChecked(true);
        d.autostartCheck->setFocus();
        QTest::keyClick(d.autostartCheck, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QVERIFY(f.Settings.Autorun);
    }

    // Without an active window, setFocus would not give the check box focus, and the hasFocus
    // checks would fail. Return must move focus onward, leave the dialog open and leave the check
    // box unchanged.
    void enterMovesToTheNextControlAndClosesNothing() {
        SystemWindow w;
        ProgramSettingsDialog& d = *w.form->programSettings();
        d.Execute();
        QApplication::setActiveWindow(&d);
        d.autostartCheck->setFocus();
        QVERIFY(d.autostartCheck->hasFocus());
        QTest::keyClick(d.autostartCheck, Qt::Key_Return);
        QVERIFY(d.isVisible());
        QVERIFY(!d.autostartCheck->hasFocus());
        QVERIFY(!d.autostartCheck->isChecked());
    }

    // "7" is not among the 38 items, so the combo has no current item. OK then stores an empty key
    // rather than keeping "7".
    void keyOutsideTheListLeavesNoSelectionAndOkStoresNone() {
        SystemWindow w(QStringLiteral("Key=\"7\";"));
        ProgramSettingsDialog& d = *w.form->programSettings();
        d.Execute();
        QCOMPARE(d.hotKeyCombo->currentIndex(), -1);
        d.okButton->click();
        QCOMPARE(w.form->Settings.Key, std::string());
    }

    // Every field starts away from its default, so Defaults visibly changes each check box and the
    // opacity.
    void defaultsThenExitChangesNothing() {
        SystemWindow w(
            QStringLiteral("Autorun=false, Tray=false, FloatWin=false, CalcMode=false, NumLockOn=true, "
                           "NumLockOff=true, VisibleFloatWin=33, Ctrl=true, Key=\"Q\";"));
        MainWindow& f = *w.form;
        ProgramSettingsDialog& d = *f.programSettings();
        const ConfigModel before = f.Settings;
        d.Execute();
        // Cleared before Defaults to show that Defaults leaves the hot-key controls as the user
        // set them.
        d.ctrlCheck->setChecked(false);
        d.defaultsButton->click();
        // Defaults on the controls, the opacity at once; the hot-key controls untouched.
        QVERIFY(d.autostartCheck->isChecked() && d.floatingWindowCheck->isChecked() &&
                d.trayCheck->isChecked() && d.calculatorModeCheck->isChecked());
        QVERIFY(!d.numLockOnCheck->isChecked() && !d.numLockOffCheck->isChecked());
        // Defaults sets opacity 150 and, like the slider, writes it to Settings and the window at
        // once. The other defaults stay on the controls only.
        QCOMPARE(d.opacitySlider->value(), 150);
        QCOMPARE(f.Settings.VisibleFloatWin, 150);
        QVERIFY(qAbs(f.floatingWindow()->windowOpacity() - 150 / 255.0) < 0.01);
        QVERIFY(!d.ctrlCheck->isChecked());
        QCOMPARE(d.hotKeyCombo->currentText(), QStringLiteral("Q"));
        QVERIFY(!f.Settings.Autorun); // not stored before OK
        // Exit puts back the whole model, including the opacity 33 changed live by Defaults.
        d.exitButton->click();
        QVERIFY(SameSettings(f.Settings, before));
        QVERIFY(qAbs(f.floatingWindow()->windowOpacity() - 33 / 255.0) < 0.01);
    }

    // The close box discards like Exit: the live opacity 220 returns to 40, and the unconfirmed
    // Autorun is not stored.
    void closeBoxDiscardsAsExitDoes() {
        SystemWindow w(QStringLiteral("VisibleFloatWin=40;"));
        ProgramSettingsDialog& d = *w.form->programSettings();
        d.Execute();
        d.opacitySlider->setValue(220);
        d.autostartCheck->setChecked(true);
        d.close();
        QCOMPARE(w.form->Settings.VisibleFloatWin, 40);
        QVERIFY(!w.form->Settings.Autorun);
    }

    // Activated reloads only the hot-key controls from Settings. The Shift change is lost, while
    // the Autorun check box keeps its unsaved state.
    void activationReloadsTheHotKeyControlsOnly() {
        SystemWindow w;
        ProgramSettingsDialog& d = *w.form->programSettings();
        d.Execute();
        d.shiftCheck->setChecked(true);
        d.autostartCheck->setChecked(true);
        d.Activated();
        QVERIFY(!d.shiftCheck->isChecked()); // an unconfirmed hot-key change is lost
        QVERIFY(d.autostartCheck->isChecked());
    }

    // After switching to English, the check box must be at least as wide as its text plus 20
    // pixels, so the longer English text is not cut off.
    void checkBoxesFitTheirEnglishTexts() {
        SystemWindow w;
        MainWindow& f = *w.form;
        f.action(ActionId::English)->trigger();
        ProgramSettingsDialog& d = *f.programSettings();
        d.Execute();
        QVERIFY(d.numLockOffCheck->minimumWidth() >=
                d.numLockOffCheck->fontMetrics().horizontalAdvance(d.numLockOffCheck->text()) + 20);
    }

    // Waits for the first activation before closing, then checks that closing only hides the
    // window. Item 2 of the tray menu must open the dialog while the window is hidden. OK must
    // neither end the program nor show the main window again.
    void trayMenuOpensTheDialogWhileTheWindowIsHidden() {
        SystemWindow w;
        MainWindow& f = *w.form;
        QTRY_VERIFY(f.FirstActivationDone);
        f.close();
        QTRY_VERIFY(!f.isVisible());
        f.trayMenu()->actions()[2]->trigger();
        QVERIFY(f.programSettings()->isVisible());
        f.programSettings()->okButton->click();
        QVERIFY(!f.ProgramEnded());
        QVERIFY(!f.isVisible());
    }
};

QTEST_MAIN(ProgramSettingsDialogTest)
#include "program_settings_dialog_test.moc"
