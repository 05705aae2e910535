// The program settings dialog: filling from the settings, the live opacity slider, OK, Exit,
// Escape and Defaults, the hot-key list, keys, languages and the on-top level.
#include "system_test_support.h"

#include "gui/desktop/floating_window.h"
#include "gui/desktop/on_top.h"
#include "gui/dialogs/program_settings_dialog.h"
#include "gui/desktop/tray.h"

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
    void executeFillsTheControlsFromTheSettings() {
        QFETCH(QString, property);
        QFETCH(QString, key);
        SystemWindow w(property);
        MainWindow& f = *w.form;
        ProgramSettingsDialog& d = *f.FormSetUpPgm;
        f.ViewSetUp->trigger();
        QVERIFY(d.isVisible());
        QVERIFY(!d.isModal());
        const ConfigModel& s = f.Settings;
        QCOMPARE(d.windowTitle(), QString::fromUtf8("Настройки..."));
        QCOMPARE(d.cbAutoLoad->isChecked(), s.Autorun);
        QCOMPARE(d.cbTray->isChecked(), s.Tray);
        QCOMPARE(d.cbFloat->isChecked(), s.FloatWin);
        QCOMPARE(d.cbCalc->isChecked(), s.CalcMode);
        QCOMPARE(d.cbNumLockOn->isChecked(), s.NumLockOn);
        QCOMPARE(d.cbNumLockOff->isChecked(), s.NumLockOff);
        QCOMPARE(d.cbHotKey->isChecked(), s.HotKey);
        QCOMPARE(d.cbCtrl->isChecked(), s.Ctrl);
        QCOMPARE(d.cbAlt->isChecked(), s.Alt);
        QCOMPARE(d.cbWin->isChecked(), s.Win);
        QCOMPARE(d.cbShift->isChecked(), s.Shift);
        QCOMPARE(d.RxSlider1->value(), s.VisibleFloatWin);
        QCOMPARE(d.sv->text(), QString::number(s.VisibleFloatWin));
        QCOMPARE(d.ComboHotKey->count(), 38);
        QCOMPARE(d.ComboHotKey->itemText(0), QStringLiteral("A"));
        QCOMPARE(d.ComboHotKey->itemText(25), QStringLiteral("Z"));
        QCOMPARE(d.ComboHotKey->itemText(26), QStringLiteral("F1"));
        QCOMPARE(d.ComboHotKey->itemText(37), QStringLiteral("F12"));
        QCOMPARE(d.ComboHotKey->currentText(), key);
        QCOMPARE(d.BitBtn1->text(), QString::fromUtf8("Записать"));
        QCOMPARE(d.BitBtn2->text(), QString::fromUtf8("Выход"));
        QCOMPARE(d.BitBtn3->text(), QString::fromUtf8("Параметры по умолчанию..."));
        QCOMPARE(d.cbTray->text(), QString::fromUtf8("Сворачивать в системный трей"));
        QCOMPARE(d.GroupBox3->title(), QStringLiteral("NumLock"));
        for (QPushButton* hidden : {d.BitBtnExit, d.BitBtnRun, d.BitBtnAbout, d.BitBtnSetUp}) {
            QVERIFY(!hidden->isVisible());
            QVERIFY(!hidden->icon().isNull());
        }
    }

    void sliderChangesTheOpacityAtOnceExitPutsItBackOkKeepsIt() {
        SystemWindow w(QStringLiteral("VisibleFloatWin=200;"));
        MainWindow& f = *w.form;
        ProgramSettingsDialog& d = *f.FormSetUpPgm;
        FloatingWindow& fw = *f.FormFloatWindows;
        d.Execute();
        d.RxSlider1->setValue(60);
        QCOMPARE(f.Settings.VisibleFloatWin, 60);
        QVERIFY(qAbs(fw.windowOpacity() - 60 / 255.0) < 0.01);
        QCOMPARE(d.sv->text(), QStringLiteral("60"));
        d.BitBtn2->click();
        QVERIFY(!d.isVisible());
        QCOMPARE(f.Settings.VisibleFloatWin, 200);
        QVERIFY(qAbs(fw.windowOpacity() - 200 / 255.0) < 0.01);

        d.Execute();
        d.RxSlider1->setValue(90);
        d.BitBtn1->click();
        QCOMPARE(f.Settings.VisibleFloatWin, 90);
        QVERIFY(qAbs(fw.windowOpacity() - 90 / 255.0) < 0.01);
    }

    void outOfRangeOpacityIsKeptWithinTheSlider() {
        SystemWindow w(QStringLiteral("VisibleFloatWin=900;"));
        ProgramSettingsDialog& d = *w.form->FormSetUpPgm;
        d.Execute();
        QCOMPARE(d.RxSlider1->value(), 255);
        QCOMPARE(w.form->Settings.VisibleFloatWin, 255);
        QCOMPARE(d.RememberedOpacity(), 255);
    }

    void okStoresEveryControl() {
        SystemWindow w;
        MainWindow& f = *w.form;
        ProgramSettingsDialog& d = *f.FormSetUpPgm;
        d.Execute();
        d.cbAutoLoad->setChecked(true);
        d.cbTray->setChecked(false);
        d.cbFloat->setChecked(false);
        d.cbCalc->setChecked(false);
        d.cbNumLockOn->setChecked(true);
        d.cbNumLockOff->setChecked(true);
        d.cbHotKey->setChecked(false);
        d.cbCtrl->setChecked(true);
        d.cbAlt->setChecked(true);
        d.cbWin->setChecked(false);
        d.cbShift->setChecked(true);
        d.ComboHotKey->setCurrentIndex(d.ComboHotKey->findText(QStringLiteral("F7")));
        d.BitBtn1->click();
        const ConfigModel& s = f.Settings;
        QVERIFY(s.Autorun && !s.Tray && !s.FloatWin && !s.CalcMode && s.NumLockOn && s.NumLockOff);
        QVERIFY(!s.HotKey && s.Ctrl && s.Alt && !s.Win && s.Shift);
        QCOMPARE(s.Key, std::string("F7"));
        QVERIFY(!f.ViewFloat->isChecked());
        QVERIFY(!f.FormFloatWindows->isVisible()); // FloatWin off hides the floating window
        QVERIFY(!d.isVisible());
        // Checked again, OK shows it.
        d.Execute();
        d.cbFloat->setChecked(true);
        d.BitBtn1->click();
        QVERIFY(f.ViewFloat->isChecked());
        QVERIFY(f.FormFloatWindows->isVisible());
    }

    void escapeStoresAsOkDoes() {
        SystemWindow w;
        MainWindow& f = *w.form;
        ProgramSettingsDialog& d = *f.FormSetUpPgm;
        d.Execute();
        d.cbAutoLoad->setChecked(true);
        d.cbAutoLoad->setFocus();
        QTest::keyClick(d.cbAutoLoad, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QVERIFY(f.Settings.Autorun);
    }

    void enterMovesToTheNextControlAndClosesNothing() {
        SystemWindow w;
        ProgramSettingsDialog& d = *w.form->FormSetUpPgm;
        d.Execute();
        QApplication::setActiveWindow(&d);
        d.cbAutoLoad->setFocus();
        QVERIFY(d.cbAutoLoad->hasFocus());
        QTest::keyClick(d.cbAutoLoad, Qt::Key_Return);
        QVERIFY(d.isVisible());
        QVERIFY(!d.cbAutoLoad->hasFocus());
        QVERIFY(!d.cbAutoLoad->isChecked());
    }

    void keyOutsideTheListLeavesNoSelectionAndOkStoresNone() {
        SystemWindow w(QStringLiteral("Key=\"7\";"));
        ProgramSettingsDialog& d = *w.form->FormSetUpPgm;
        d.Execute();
        QCOMPARE(d.ComboHotKey->currentIndex(), -1);
        d.BitBtn1->click();
        QCOMPARE(w.form->Settings.Key, std::string());
    }

    void defaultsThenExitChangesNothing() {
        SystemWindow w(
            QStringLiteral("Autorun=false, Tray=false, FloatWin=false, CalcMode=false, NumLockOn=true, "
                           "NumLockOff=true, VisibleFloatWin=33, Ctrl=true, Key=\"Q\";"));
        MainWindow& f = *w.form;
        ProgramSettingsDialog& d = *f.FormSetUpPgm;
        const ConfigModel before = f.Settings;
        d.Execute();
        d.cbCtrl->setChecked(false);
        d.BitBtn3->click();
        // Defaults on the controls, the opacity at once; the hot-key controls untouched.
        QVERIFY(d.cbAutoLoad->isChecked() && d.cbFloat->isChecked() && d.cbTray->isChecked() &&
                d.cbCalc->isChecked());
        QVERIFY(!d.cbNumLockOn->isChecked() && !d.cbNumLockOff->isChecked());
        QCOMPARE(d.RxSlider1->value(), 150);
        QCOMPARE(f.Settings.VisibleFloatWin, 150);
        QVERIFY(qAbs(f.FormFloatWindows->windowOpacity() - 150 / 255.0) < 0.01);
        QVERIFY(!d.cbCtrl->isChecked());
        QCOMPARE(d.ComboHotKey->currentText(), QStringLiteral("Q"));
        QVERIFY(!f.Settings.Autorun); // not stored before OK
        d.BitBtn2->click();
        QVERIFY(SameSettings(f.Settings, before));
        QVERIFY(qAbs(f.FormFloatWindows->windowOpacity() - 33 / 255.0) < 0.01);
    }

    void closeBoxDiscardsAsExitDoes() {
        SystemWindow w(QStringLiteral("VisibleFloatWin=40;"));
        ProgramSettingsDialog& d = *w.form->FormSetUpPgm;
        d.Execute();
        d.RxSlider1->setValue(220);
        d.cbAutoLoad->setChecked(true);
        d.close();
        QCOMPARE(w.form->Settings.VisibleFloatWin, 40);
        QVERIFY(!w.form->Settings.Autorun);
    }

    void activationReloadsTheHotKeyControlsOnly() {
        SystemWindow w;
        ProgramSettingsDialog& d = *w.form->FormSetUpPgm;
        d.Execute();
        d.cbShift->setChecked(true);
        d.cbAutoLoad->setChecked(true);
        d.FormActivate();
        QVERIFY(!d.cbShift->isChecked()); // an unconfirmed hot-key change is lost
        QVERIFY(d.cbAutoLoad->isChecked());
    }

    void englishTexts() {
        SystemWindow w;
        MainWindow& f = *w.form;
        f.ViewEnglish->trigger();
        ProgramSettingsDialog& d = *f.FormSetUpPgm;
        d.Execute();
        QCOMPARE(d.windowTitle(), QStringLiteral("Preferenses..."));
        QCOMPARE(d.GroupBox1->title(), QStringLiteral("To load"));
        QCOMPARE(d.cbAutoLoad->text(), QStringLiteral("Start on system startup"));
        QCOMPARE(d.cbCalc->text(), QStringLiteral("Always in the mode of calculator"));
        QCOMPARE(d.GroupBox2->title(), QStringLiteral("To displace"));
        QCOMPARE(d.cbFloat->text(), QStringLiteral("Minimize to Drop Zone"));
        QCOMPARE(d.cbNumLockOn->text(), QStringLiteral("To switch on NumLock at opening"));
        QCOMPARE(d.cbNumLockOff->text(), QStringLiteral("To switch off NumLock at closing"));
        QCOMPARE(d.Label1->text(), QStringLiteral("Transparency ( 0-255 )"));
        QCOMPARE(d.GroupBox4->title(), QStringLiteral("Hot key"));
        QCOMPARE(d.cbHotKey->text(), QStringLiteral("Call from a keyboard"));
        QCOMPARE(d.BitBtn1->text(), QStringLiteral("Ok"));
        QCOMPARE(d.BitBtn2->text(), QStringLiteral("Exit"));
        QCOMPARE(d.BitBtn3->text(), QStringLiteral("Restore default settings..."));
        QVERIFY(d.cbNumLockOff->minimumWidth() >=
                d.cbNumLockOff->fontMetrics().horizontalAdvance(d.cbNumLockOff->text()) + 20);
    }

    void trayMenuOpensTheDialogWhileTheWindowIsHidden() {
        SystemWindow w;
        MainWindow& f = *w.form;
        QTRY_VERIFY(f.FirstActivationDone);
        f.close();
        QTRY_VERIFY(!f.isVisible());
        f.MenuTray->actions()[2]->trigger();
        QVERIFY(f.FormSetUpPgm->isVisible());
        f.FormSetUpPgm->BitBtn1->click();
        QVERIFY(!f.ProgramEnded());
        QVERIFY(!f.isVisible());
    }
};

QTEST_MAIN(ProgramSettingsDialogTest)
#include "program_settings_dialog_test.moc"
