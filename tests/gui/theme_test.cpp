// The light and dark colour schemes: contrast of every text on its background, following the
// desktop's palette, View › Theme, the dark scheme in Quillmox.ini and in the colour settings
// dialog, and pictures of the window in both schemes.
#include "main_window_fixture.h"

#include "gui/dialogs/colour_settings_dialog.h"
#include "gui/editor/code_editor.h"
#include "gui/editor/colour_scheme.h"
#include "gui/main_window/keypad.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>

using namespace quillmox;

namespace {

struct Window : test::MainWindowFixture {
    using MainWindowFixture::MainWindowFixture;
    ~Window() { QApplication::setPalette(QPalette()); }
    QString ini() const { return home.filePath(QStringLiteral("Quillmox.ini")); }
};

// The share of a picture's pixels whose colour contrasts with `back` at least `ratio`.
double ShareContrasting(const QImage& image, const QColor& back, double ratio) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ContrastRatio(image.pixelColor(x, y), back) >= ratio) ++count;
    return image.isNull() ? 0 : double(count) / (image.width() * image.height());
}

} // namespace

class ThemeTest : public QObject {
    Q_OBJECT
private slots:
    void contrastRatioMatchesKnownPairs_data() {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("same colour") << QColor(0x80, 0x40, 0x20) << QColor(0x80, 0x40, 0x20) << 1.0;
        QTest::newRow("red on white") << QColor(Qt::red) << QColor(Qt::white) << 3.998;
        QTest::newRow("grey 767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
        QTest::newRow("blue on white") << QColor(Qt::blue) << QColor(Qt::white) << 8.59;
    }
    void contrastRatioMatchesKnownPairs() {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(ContrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(ContrastRatio(a, b))));
        QCOMPARE(ContrastRatio(a, b), ContrastRatio(b, a));
    }

    // A colour too faint for its background is moved just far enough, keeping its hue; a
    // legible one stays as it is.
    void legibleColoursKeepTheirHue_data() {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("back");
        QTest::addColumn<bool>("kept");
        QTest::newRow("red on white") << QColor(Qt::red) << QColor(Qt::white) << false;
        QTest::newRow("yellow on white") << QColor(Qt::yellow) << QColor(Qt::white) << false;
        QTest::newRow("navy on black") << QColor(0, 0, 128) << QColor(Qt::black) << false;
        QTest::newRow("purple on near black")
            << QColor(0x80, 0x00, 0x80) << QColor(0x1E, 0x1F, 0x22) << false;
        QTest::newRow("blue on white") << QColor(Qt::blue) << QColor(Qt::white) << true;
        QTest::newRow("light grey on dark") << QColor(0xE6, 0xE6, 0xE6) << QColor(0x1E, 0x1F, 0x22) << true;
    }
    void legibleColoursKeepTheirHue() {
        QFETCH(QColor, text);
        QFETCH(QColor, back);
        QFETCH(bool, kept);
        const QColor legible = LegibleOn(text, back);
        QVERIFY2(ContrastRatio(legible, back) >= 4.5, qPrintable(legible.name()));
        QCOMPARE(legible == text, kept);
        if (!kept && text.hslSaturation() > 0) QVERIFY(qAbs(legible.hslHue() - text.hslHue()) <= 2);
        // Not further than needed: a step back toward the original would read too faintly.
        if (!kept) QVERIFY(ContrastRatio(legible, back) < 5.0);
    }

    // Every text the panes, the keypad and the status bar draw reads on its background at 4.5:1
    // at least, in both schemes; the dark scheme is legible as designed, without correction.
    void everyPairOfBothSchemesHasContrast() {
        Window w;
        for (const bool dark : {false, true}) {
            const TextStyles drawn = DrawnStyles(w.form->textStyles(), DesignedDarkColours(), dark);
            const QColor statusBack =
                (dark ? DarkWindowPalette() : LightWindowPalette()).color(QPalette::Window);
            const auto pairs = SchemePairs(drawn, dark ? DarkKeypadColours() : LightKeypadColours(),
                                           StatusAccentColour(dark), statusBack);
            QVERIFY(pairs.size() >= kTextStyleCount + 8);
            for (const ColourPair& p : pairs)
                QVERIFY2(ContrastRatio(p.text, p.back) >= 4.5,
                         qPrintable(QStringLiteral("%1 scheme, %2: %3 on %4 = %5")
                                        .arg(dark ? "dark" : "light", p.what, p.text.name(), p.back.name())
                                        .arg(ContrastRatio(p.text, p.back))));
        }
        const SchemeColours designed = DesignedDarkColours();
        for (int i = 0; i < kTextStyleCount; ++i)
            QCOMPARE(LegibleOn(designed.text[static_cast<std::size_t>(i)], designed.window),
                     designed.text[static_cast<std::size_t>(i)]);
    }

    // Following the desktop: a dark palette at start or later shows the dark scheme; a light one
    // the light scheme, with Config.si's colours.
    void systemThemeFollowsThePalette() {
        QApplication::setPalette(DarkWindowPalette());
        Window w;
        QCOMPARE(w.form->Theme(), ThemeChoice::System);
        QVERIFY(w.form->DarkSchemeShown());
        QVERIFY(w.form->themeAction(ThemeChoice::System)->isChecked());
        QCOMPARE(w.form->resultsView()->palette().color(QPalette::Base), DesignedDarkColours().window);
        QApplication::setPalette(LightWindowPalette());
        QTRY_VERIFY(!w.form->DarkSchemeShown());
        QCOMPARE(w.form->resultsView()->palette().color(QPalette::Base), w.form->textStyles().windowQColor());
        QApplication::setPalette(DarkWindowPalette());
        QTRY_VERIFY(w.form->DarkSchemeShown());
        QCOMPARE(w.form->keypad()->colours().face, DarkKeypadColours().face);
    }

    // View › Theme overrides the desktop and is kept in Quillmox.ini; Config.si is not touched.
    void chosenThemeIsKept() {
        QByteArray configBefore;
        {
            Window w;
            w.form->SaveConfig();
            QFile config(w.home.filePath(QStringLiteral("Config.si")));
            QVERIFY(config.open(QIODevice::ReadOnly));
            configBefore = config.readAll();
            w.form->themeAction(ThemeChoice::Dark)->trigger();
            QVERIFY(w.form->DarkSchemeShown());
            QVERIFY(PaletteIsDark(QApplication::palette()));
            QCOMPARE(
                QSettings(w.ini(), QSettings::IniFormat).value(QStringLiteral("Theme/Choice")).toString(),
                QStringLiteral("Dark"));
            w.form->SaveConfig();
            QFile after(w.home.filePath(QStringLiteral("Config.si")));
            QVERIFY(after.open(QIODevice::ReadOnly));
            QCOMPARE(after.readAll(), configBefore);
            // The next start comes up dark although the desktop is light.
            QApplication::setPalette(LightWindowPalette());
            w.open();
            QVERIFY(w.form->DarkSchemeShown());
            QVERIFY(w.form->themeAction(ThemeChoice::Dark)->isChecked());
            w.form->themeAction(ThemeChoice::Light)->trigger();
            QVERIFY(!w.form->DarkSchemeShown());
            QVERIFY(!PaletteIsDark(QApplication::palette()));
        }
    }

    // While the dark scheme shows, the colour settings dialog edits it: the colours go to
    // Quillmox.ini, the light colours of Config.si stay.
    void colourDialogEditsTheDarkScheme() {
        Window w;
        w.form->themeAction(ThemeChoice::Dark)->trigger();
        const std::int32_t lightString = w.form->textStyles().style(7).color;
        ColourSettingsChoosers choosers;
        choosers.chooseFont = [](QWidget*, const InterfaceTexts&, FontColourChoice& choice) {
            choice.color = QColor(0xFF, 0xC0, 0x40);
            choice.font.setPointSize(13);
            return true;
        };
        choosers.chooseColor = [](QWidget*, QColor& colour) {
            colour = QColor(0x10, 0x10, 0x30);
            return true;
        };
        ColourSettingsDialog d(w.form.get(), w.form->Texts(), w.form->StylesToEdit(), choosers);
        d.show();
        QVERIFY(d.windowTitle().endsWith(QString::fromUtf8(" — темная схема")));
        d.elementList->setCurrentRow(1); // strings
        d.fontButton->click();
        d.elementList->setCurrentRow(0); // the window
        d.backgroundButton->click();
        d.okButton->click();
        QCOMPARE(w.form->Themes().dark.text[7], QColor(0xFF, 0xC0, 0x40));
        QCOMPARE(w.form->Themes().dark.window, QColor(0x10, 0x10, 0x30));
        QCOMPARE(w.form->textStyles().style(7).color, lightString); // the light scheme keeps its colour
        QCOMPARE(w.form->textStyles().style(7).size, 13);           // fonts are shared
        QCOMPARE(w.form->editor()->formatOf(7).foreground().color(), QColor(0xFF, 0xC0, 0x40));
        QCOMPARE(LoadThemeSettings(w.ini()).dark.text[7], QColor(0xFF, 0xC0, 0x40));
        QCOMPARE(LoadThemeSettings(w.ini()).dark.window, QColor(0x10, 0x10, 0x30));
    }

    // Pictures of the window in both schemes: the results pane's background is light or dark and
    // every result (a logical one too) shows on it. With QUILLMOX_SCREENSHOTS set they are kept.
    void picturesOfBothSchemes() {
        Window w;
        w.form->resize(720, 520);
        w.form->editor()->setPlainText(
            QStringLiteral("price = 1250\nprice * 1.2\nSqrt(2)\nprice > 1000\n'Total: ' + Str(price, "
                           "6)\nDate() - {01.01.2026}\n1/0"));
        w.form->editor()->moveCursor(QTextCursor::End);
        w.form->editor()->setFocus();
        w.form->RunEvaluation();
        QTest::qWait(600); // the colourer's pause after an edit
        for (const ThemeChoice theme : {ThemeChoice::Light, ThemeChoice::Dark}) {
            w.form->themeAction(theme)->trigger();
            QTest::qWait(50);
            const bool dark = theme == ThemeChoice::Dark;
            const QImage pane = w.form->resultsView()->viewport()->grab().toImage();
            const QColor back = pane.pixelColor(pane.width() - 3, pane.height() / 2);
            // The window around the panes (the status bar under the splitters) turns too.
            QCOMPARE(PaletteIsDark(w.form->statusPanel()->palette()), dark);
            QCOMPARE(PaletteIsDark(w.form->keypad()->palette()), dark);
            QCOMPARE(PaletteIsDark(QPalette(back)), dark);
            for (int line = 0; line < w.form->resultsView()->lineCount(); ++line) {
                if (w.form->resultsView()->lineText(line).trimmed().isEmpty()) continue;
                const QRect r =
                    w.form->resultsView()->lineRect(line).toAlignedRect().intersected(pane.rect());
                QVERIFY2(ShareContrasting(pane.copy(r), back, 3.0) > 0.01,
                         qPrintable(QStringLiteral("line %1 is not readable").arg(line + 1)));
            }
            const QString folder = qEnvironmentVariable("QUILLMOX_SCREENSHOTS");
            if (!folder.isEmpty()) {
                QDir().mkpath(folder);
                QVERIFY(w.form->grab().save(QDir(folder).filePath(dark ? QStringLiteral("theme-dark.png")
                                                                       : QStringLiteral("theme-light.png"))));
            }
        }
    }
};

QTEST_MAIN(ThemeTest)
#include "theme_test.moc"
