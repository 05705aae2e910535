// The colour settings dialog: its lists and texts, the coloured preview, font and colour choices
// of the classes (at once) and of the window (on OK), the background picture and its placement.
#include "system_test_support.h"

#include "gui/dialogs/colour_settings_dialog.h"
#include "gui/editor/code_editor.h"
#include "gui/main_window/keypad.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace quillmox;
using quillmox::test::SystemWindow;

namespace {

// Choosers that answer as a user would and remember what they were shown.
struct FakeChoosers {
    // The font chooser hands this back when confirm is true; size 15 and this colour are what the
    // font test expects to reach style 7.
    FontColourChoice fontAnswer{QFont(QStringLiteral("DejaVu Serif"), 15), QColor(10, 120, 30)};
    QColor colorAnswer{250, 240, 200};
    QString pictureAnswer;
    // Set to false to act as a user who cancels: every chooser then leaves its argument unchanged,
    // returns false or an empty path, and the font and colour choosers still record what they were
    // shown.
    bool confirm = true;
    // Each entry is the value a chooser was opened with, recorded before any answer overwrites it.
    QList<FontColourChoice> fontsShown;
    QList<QColor> colorsShown;

    // The lambdas capture this, so the FakeChoosers object must outlive any dialog given these
    // choosers; each test declares it before the dialog for that reason.
    ColourSettingsChoosers make() {
        ColourSettingsChoosers c;
        c.chooseFont = [this](QWidget*, const InterfaceTexts&, FontColourChoice& choice) {
            fontsShown << choice;
            if (confirm) choice = fontAnswer;
            return confirm;
        };
        c.chooseColor = [this](QWidget*, QColor& color) {
            colorsShown << color;
            if (confirm) color = colorAnswer;
            return confirm;
        };
        c.choosePicture = [this](QWidget*) { return confirm ? pictureAnswer : QString(); };
        return c;
    }
};

// Where a text starts in the sample program.
int At(const QString& text) {
    // indexOf gives -1 when the text is absent from the sample program.
    return static_cast<int>(SetUpSampleProgram().indexOf(text));
}

} // namespace

class ColourSettingsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void showingFillsTheListsAndColoursTheSample() {
        SystemWindow w;
        FakeChoosers fake;
        ColourSettingsDialog d(w.form.get(), w.form->Texts(), w.form->StylesToEdit(), fake.make());
        d.show();
        QCOMPARE(d.windowTitle(), QString::fromUtf8("Цвета..."));
        // Seven rows: the window itself plus the six text classes that StyleOfClassRow maps.
        QCOMPARE(d.elementList->count(), 7);
        QCOMPARE(d.elementList->item(0)->text(), QString::fromUtf8("Окно выражений"));
        QCOMPARE(d.elementList->item(6)->text(), QString::fromUtf8("Арифметические операции"));
        QCOMPARE(d.elementList->currentRow(), 0);
        QCOMPARE(d.placementCombo->count(), 9);
        QCOMPARE(d.placementCombo->itemText(0), QString::fromUtf8("Нет фона"));
        QCOMPARE(d.elementsCaption->text(), QString::fromUtf8("Элемент:"));
        QCOMPARE(d.pictureLink->text(), QString::fromUtf8("Фоновый рисунок:"));
        QCOMPARE(d.fontButton->toolTip(), QString::fromUtf8("Выбрать шрифт"));
        QCOMPARE(d.okButton->text(), QString::fromUtf8("Записать"));
        QVERIFY(d.sampleEditor->isReadOnly());
        QCOMPARE(d.sampleEditor->toPlainText(), SetUpSampleProgram());
        // The read-only preview holds the six-line sample program, coloured with the same style
        // numbers that the class rows edit.
        QCOMPARE(d.sampleEditor->document()->blockCount(), 6);
        QCOMPARE(d.sampleEditor->styleAt(At(QStringLiteral("100"))), 9);              // number
        QCOMPARE(d.sampleEditor->styleAt(At(QStringLiteral("sqrt"))), 11);            // function
        QCOMPARE(d.sampleEditor->styleAt(At(QStringLiteral("123456789"))), 7);        // string
        // The position checked is one character past the start of the date text.
        QCOMPARE(d.sampleEditor->styleAt(At(QStringLiteral("03.10.2008})")) + 1), 8); // date
        QCOMPARE(d.sampleEditor->styleAt(At(QStringLiteral("endfor"))), 10);          // statement
        // The placement list opens on the pane's placement: stretched, row 4.
        QCOMPARE(w.form->keypad()->backgroundPlacement(), BackgroundPlacement::Stretched);
        // Row 4 of the placement list is Stretched, the placement the pane starts with here.
        QCOMPARE(d.placementCombo->currentIndex(), 4);
    }

    void classRowsMapToTheirStyles() {
        // Row 0 is the window (style 0); rows 1 to 6 map in order to styles 7 to 12.
        const int styles[] = {0, 7, 8, 9, 10, 11, 12};
        for (int row = 0; row < 7; ++row)
            QCOMPARE(StyleOfClassRow(row), styles[row]);
    }

    void fontOfAClassChangesTheMainWindowAtOnceAndStaysAfterExit() {
        SystemWindow w;
        MainWindow& f = *w.form;
        FakeChoosers fake;
        const QFont fontBefore = f.textStyles().font(7);
        const QColor colorBefore = f.textStyles().textColor(7);
        {
            ColourSettingsDialog d(&f, f.Texts(), f.StylesToEdit(), fake.make());
            d.show();
            // Row 1 is strings, style 7, so the chooser must open with style 7's current font and
            // colour.
            d.elementList->setCurrentRow(1); // strings
            d.fontButton->click();
            QCOMPARE(fake.fontsShown.size(), 1);
            QCOMPARE(fake.fontsShown[0].font.family(), fontBefore.family());
            QCOMPARE(fake.fontsShown[0].font.pointSize(), fontBefore.pointSize());
            QCOMPARE(fake.fontsShown[0].color, colorBefore);
            QCOMPARE(f.textStyles().style(7).size, 15);
            QCOMPARE(f.textStyles().style(7).fontName, QStringLiteral("DejaVu Serif"));
            QCOMPARE(f.textStyles().textColor(7), QColor(10, 120, 30));
            // The main editor draws strings with the new font already.
            QCOMPARE(f.editor()->formatOf(7).font().pointSize(), 15);
            QCOMPARE(d.sampleEditor->formatOf(7).font().pointSize(), 15);
            // Exit keeps class font changes, as they were applied while the dialog was open.
            d.exitButton->click();
        }
        QCOMPARE(f.textStyles().style(7).size, 15);
        f.SaveConfig();
        QFile file(w.configFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The saved colour 1996810 is QColor(10, 120, 30) packed with red in the low byte: 10 +
        // 120·256 + 30·65536.
        QVERIFY(file.readAll().contains("<StringFont>\rColor=1996810,BackColor="));
    }

    // With confirm false, the chooser leaves the choice unchanged, so every style must compare
    // equal to the copy taken before.
    void cancelledFontChangesNothing() {
        SystemWindow w;
        FakeChoosers fake;
        fake.confirm = false;
        const TextStyles before = w.form->textStyles();
        ColourSettingsDialog d(w.form.get(), w.form->Texts(), w.form->StylesToEdit(), fake.make());
        d.show();
        d.elementList->setCurrentRow(3);
        d.fontButton->click();
        QVERIFY(w.form->textStyles() == before);
    }

    void doubleClickAndEnterOnAClassOpenTheFontChooser() {
        SystemWindow w;
        FakeChoosers fake;
        fake.confirm = false;
        ColourSettingsDialog d(w.form.get(), w.form->Texts(), w.form->StylesToEdit(), fake.make());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.elementList->setCurrentRow(2); // date
        QListWidgetItem* item = d.elementList->item(2);
        const QPoint centre = d.elementList->visualItemRect(item).center();
        // A single click first selects and focuses the row, then the double click on it opens the
        // chooser.
        QTest::mouseClick(d.elementList->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(d.elementList->viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(fake.fontsShown.size(), 1);
        // Row 2 (date) opens the chooser with style 8's colour.
        QCOMPARE(fake.fontsShown[0].color, w.form->textStyles().textColor(8));
        d.elementList->setCurrentRow(5); // functions
        QTest::keyClick(d.elementList, Qt::Key_Return);
        QCOMPARE(fake.fontsShown.size(), 2);
        QCOMPARE(fake.fontsShown[1].font.bold(), w.form->textStyles().font(11).bold());
        // Return on the list opens the font chooser without closing the dialog through its default
        // button.
        QVERIFY(d.isVisible());
    }

    void windowColourWaitsForOkAndReachesTheResultsPane_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("exit loses it") << false;
        QTest::newRow("ok keeps it") << true;
    }
    void windowColourWaitsForOkAndReachesTheResultsPane() {
        QFETCH(bool, ok);
        SystemWindow w;
        MainWindow& f = *w.form;
        FakeChoosers fake;
        const std::int32_t before = f.textStyles().windowColor();
        ColourSettingsDialog d(&f, f.Texts(), f.StylesToEdit(), fake.make());
        d.show();
        d.elementList->setCurrentRow(0);
        d.backgroundButton->click();
        // value(0) yields an invalid QColor if the chooser was never opened, so the comparison
        // fails rather than reading past the list.
        QCOMPARE(fake.colorsShown.value(0), f.textStyles().windowQColor());
        // The preview takes the new window colour at once, while the main window's stored value
        // waits.
        QCOMPARE(d.sampleEditor->palette().color(QPalette::Base), fake.colorAnswer);
        QCOMPARE(f.textStyles().windowColor(), before); // not before OK
        (ok ? d.okButton : d.exitButton)->click();
        // On Exit the window keeps its old stored colour, compared here as DrawnColor makes it
        // from that value with Qt::white.
        const QColor expected = ok ? fake.colorAnswer : DrawnColor(before, Qt::white);
        QCOMPARE(f.textStyles().windowQColor(), expected);
        // The chosen window colour reaches both the main editor and the results pane.
        QCOMPARE(f.editor()->palette().color(QPalette::Base), expected);
        QCOMPARE(f.resultsView()->palette().color(QPalette::Base), expected);
    }

    void backgroundOfAClassChangesAtOnce() {
        SystemWindow w;
        MainWindow& f = *w.form;
        FakeChoosers fake;
        ColourSettingsDialog d(&f, f.Texts(), f.StylesToEdit(), fake.make());
        d.show();
        d.elementList->setCurrentRow(6); // arithmetic
        // Unlike the window colour, a class background is stored at once and survives Exit.
        d.backgroundButton->click();
        QCOMPARE(f.textStyles().backColor(12), fake.colorAnswer);
        d.exitButton->click();
        QCOMPARE(f.textStyles().backColor(12), fake.colorAnswer);
    }

    void pictureAndPlacement_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("exit") << false;
        QTest::newRow("ok") << true;
    }
    void pictureAndPlacement() {
        QFETCH(bool, ok);
        SystemWindow w;
        MainWindow& f = *w.form;
        // A 16 by 16 picture is written into the test's home folder so the chooser can return a
        // readable file.
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::magenta);
        const QString path = w.home.filePath(QStringLiteral("back.bmp"));
        QVERIFY(picture.save(path));
        FakeChoosers fake;
        fake.pictureAnswer = path;
        ColourSettingsDialog d(&f, f.Texts(), f.StylesToEdit(), fake.make());
        d.show();
        QVERIFY(f.keypad()->backgroundPicture().isNull());
        d.pictureButton->click();
        // The path is taken at once; the preview shows the picture.
        QCOMPARE(QString::fromStdString(f.Settings.BackGround), path);
        QVERIFY(!d.sampleKeypad->backgroundPicture().isNull());
        d.placementCombo->setCurrentIndex(5); // tiled
        // The slot is also called directly; after it the preview keypad must show the tiled
        // placement.
        d.PlacementChanged(5);
        QCOMPARE(d.sampleKeypad->backgroundPlacement(), BackgroundPlacement::Tiled);
        (ok ? d.okButton : d.exitButton)->click();
        // Only OK hands the picture and placement to the main keypad; after Exit it has no picture
        // and stays Stretched.
        QCOMPARE(!f.keypad()->backgroundPicture().isNull(), ok);
        QCOMPARE(f.keypad()->backgroundPlacement(),
                 ok ? BackgroundPlacement::Tiled : BackgroundPlacement::Stretched);
        QCOMPARE(QString::fromStdString(f.Settings.BackGround), path); // kept either way
        if (ok) QCOMPARE(f.Settings.BackGroundStyle, std::string("Tiled"));
    }

    void labelChoosesThePictureToo() {
        SystemWindow w;
        FakeChoosers fake;
        // The file is never created; the chosen path is stored in the settings as it stands.
        fake.pictureAnswer = w.home.filePath(QStringLiteral("none.bmp"));
        ColourSettingsDialog d(w.form.get(), w.form->Texts(), w.form->StylesToEdit(), fake.make());
        d.show();
        // Clicking the caption label asks for a picture just as the picture button does.
        QTest::mouseClick(d.pictureLink, Qt::LeftButton);
        QCOMPARE(QString::fromStdString(w.form->Settings.BackGround), fake.pictureAnswer);
    }

    void escapeClosesWithoutOk() {
        SystemWindow w;
        FakeChoosers fake;
        const std::int32_t before = w.form->textStyles().windowColor();
        ColourSettingsDialog d(w.form.get(), w.form->Texts(), w.form->StylesToEdit(), fake.make());
        d.show();
        // Row 0 is current on opening, so this sets a window colour that waits for OK.
        d.backgroundButton->click(); // row 0: the window colour, waiting for OK
        QTest::keyClick(d.elementList, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        // Escape rejects the dialog, so the pending window colour is dropped.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(w.form->textStyles().windowColor(), before);
    }
};

QTEST_MAIN(ColourSettingsDialogTest)
#include "colour_settings_dialog_test.moc"
