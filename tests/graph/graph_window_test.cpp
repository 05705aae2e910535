// The graph window: curves and their gaps as series, date axes, side effects refused, the
// crosshair and clicks, pan and zoom, Stop, settings in the extension file, export files.
#include "gui/graph/graph_chart.h"
#include "gui/graph/graph_view.h"
#include "gui/graph/graph_window.h"

#include "support/fake_services.h"

#include <QDateTimeAxis>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <QXmlStreamReader>

#include <memory>

namespace quillmox {

// Each test builds a fresh window over one shared fake services object. Before each test, init
// replaces the temporary home and clears the editor text, the inserted values and the fake's
// records, so no test sees another's settings file, procedures, messages or beeps.
class GraphWindowTest : public QObject {
    Q_OBJECT

private:
    testing::FakeSystemServices services_;
    // Replaced by init for every test; its path serves both as the program folder and as the
    // settings file's folder.
    std::unique_ptr<QTemporaryDir> home_;
    // Read by the environment callback each time it runs, so text set after makeWindow still
    // reaches the interpreter.
    QString editorText_;
    // Collects, in order, every text the window asks to insert at the caret.
    QStringList inserted_;

    QString settingsPath() const { return home_->filePath(QStringLiteral("Quillmox.ini")); }

    // Returns null when the window is never exposed, so each caller must QVERIFY the result before
    // using it.
    std::unique_ptr<GraphWindow> makeWindow(InterfaceLanguage language = InterfaceLanguage::English) {
        GraphContext context;
        context.services = &services_;
        context.environment = [this] {
            GraphEnvironment environment;
            environment.editorText = editorText_.toStdString();
            environment.programDir = home_->path().toStdString();
            environment.decimals = 2;
            environment.languageCode = "eng";
            return environment;
        };
        context.resultBase = [] { return 10; };
        context.insertAtCaret = [this](const QString& text) { inserted_ << text; };
        // The curve colours derive from this colour; the colour test expects curve 0 to take its
        // hue.
        context.numberColour = QColor(0, 0, 160);
        context.settingsPath = settingsPath();
        context.language = language;
        auto window = std::make_unique<GraphWindow>(context);
        window->resize(800, 600);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
        return window;
    }

    // Plots and waits until the curves are shown.
    static bool plotAndWait(GraphWindow& window, const QStringList& expressions, const QString& from,
                            const QString& to) {
        // The spy is created before plotting so that a graphShown emitted during plotExpressions
        // is not missed. The range tests show the signal also comes when plotting ends in an
        // error.
        window.setRange(from, to);
        QSignalSpy shown(&window, &GraphWindow::graphShown);
        window.plotExpressions(expressions);
        return shown.wait(20000);
    }

    // A curve with gaps is split into several series, so its points are summed over all of its
    // pieces.
    static int pointCount(const std::vector<QXYSeries*>& series) {
        int count = 0;
        for (const QXYSeries* s : series)
            count += static_cast<int>(s->count());
        return count;
    }

    // Where the value y of the curve at x is drawn, in the view's viewport coordinates.
    static QPoint viewPositionOf(GraphWindow& window, double x, double y) {
        // Values first pass through the chart's X and Y scales, because series coordinates are the
        // scales' output rather than raw values. The result then goes from chart to scene to
        // viewport.
        GraphChart* chart = window.chart();
        const QPointF inChart = chart->mapToPosition(
            QPointF(chart->xScale().toChart(x), chart->yScale().toChart(y)), chart->seriesOf(0).front());
        return window.view()->mapFromScene(chart->mapToScene(inChart));
    }

private slots:
    void init() {
        home_ = std::make_unique<QTemporaryDir>();
        editorText_.clear();
        inserted_.clear();
        services_.messages.clear();
        services_.beeps = 0;
    }

    // pieces counts the series a curve is cut into at its gaps. TAN between -5 and 5 has poles
    // near ±1.57 and ±4.71, and four breaks make five pieces. 1/X fails only at 0, giving two.
    // MONTH over 2024 changes eleven times, giving twelve.
    void curvesAndGaps_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<bool>("datesOfX");
        QTest::addColumn<bool>("datesOfY");
        QTest::newRow("smooth") << "SIN(X)*X"
                                << "0"
                                << "20" << 1 << false << false;
        QTest::newRow("poles of TAN") << "TAN(X)"
                                      << "-5"
                                      << "5" << 5 << false << false;
        // Five pieces mean four jumps between -5 and 5.
        QTest::newRow("steps") << "INT(X/2)"
                               << "-5"
                               << "5" << 5 << false << false;
        QTest::newRow("constant") << "7"
                                  << "0"
                                  << "1" << 1 << false << false;
        QTest::newRow("error at one X") << "1/X"
                                        << "-1"
                                        << "1" << 2 << false << false;
        // A range given as dates gives a date X axis. MONTH returns numbers, so Y keeps a value
        // axis here, while X + 7 over dates has dates on both axes.
        QTest::newRow("month steps over a date range") << "MONTH(X)"
                                                       << "{01.01.2024}"
                                                       << "{31.12.2024}" << 12 << true << false;
        // The start can be an expression such as a CTOD call, not only a date literal.
        QTest::newRow("date values") << "X + 7"
                                     << "CTOD('01.03.2024')"
                                     << "{31.03.2024}" << 1 << true << true;
    }

    void curvesAndGaps() {
        QFETCH(QString, expression);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, pieces);
        QFETCH(bool, datesOfX);
        QFETCH(bool, datesOfY);
        auto window = makeWindow();
        QVERIFY(window);
        QVERIFY(plotAndWait(*window, {expression}, from, to));
        QCOMPARE(window->statusText(), QString());
        const std::vector<QXYSeries*>& series = window->chart()->seriesOf(0);
        QCOMPARE(static_cast<int>(series.size()), pieces);
        // At least 2000 points overall shows the range is sampled densely, however many pieces
        // there are.
        QVERIFY2(pointCount(series) >= 2000, qPrintable(QString::number(pointCount(series))));
        const bool xDates =
            qobject_cast<QDateTimeAxis*>(window->chart()->axes(Qt::Horizontal).front()) != nullptr;
        const bool yDates =
            qobject_cast<QDateTimeAxis*>(window->chart()->axes(Qt::Vertical).front()) != nullptr;
        QCOMPARE(xDates, datesOfX);
        QCOMPARE(yDates, datesOfY);
        // One legend entry for the curve, however many pieces it has (shown once laid out).
        const auto legendEntries = [&window] {
            int entries = 0;
            for (QLegendMarker* marker : window->chart()->legend()->markers())
                entries += marker->isVisible();
            return entries;
        };
        QTRY_COMPARE(legendEntries(), 1);
        // The series is named after the expression as typed.
        QCOMPARE(series.front()->name(), expression);
    }

    void curveOfThousandsOfBreaksIsDrawnAsDots() {
        auto window = makeWindow();
        QVERIFY(window);
        // About 1,000 breaks would make about 1,000 pieces; instead the curve becomes a single
        // scatter series of at least 2000 dots.
        QVERIFY(plotAndWait(*window, {"X*100 - INT(X*100)"}, "0", "10")); // a saw of 1,000 teeth
        const std::vector<QXYSeries*>& series = window->chart()->seriesOf(0);
        QCOMPARE(static_cast<int>(series.size()), 1);
        QVERIFY(qobject_cast<QScatterSeries*>(series.front()));
        QVERIFY(pointCount(series) >= 2000);
    }

    void severalCurvesShareTheLegendAndColourFamily() {
        auto window = makeWindow();
        QVERIFY(window);
        QVERIFY(plotAndWait(*window, {"SIN(X)", "COS(X)", "X/5"}, "-6", "6"));
        QCOMPARE(window->chart()->legend()->markers().size(), 3);
        // Curve 0 takes the hue of the number colour given in makeWindow, with saturation 255 and
        // lightness 80.
        QCOMPARE(window->chart()->colourOf(0), QColor::fromHsl(QColor(0, 0, 160).hslHue(), 255, 80));
        QVERIFY(window->chart()->colourOf(1) != window->chart()->colourOf(2));
    }

    void sideEffectFunctionsAreRefused() {
        // The editor text both defines K and holds a SHOWMESSAGE line. K must reach the third
        // curve, while neither the listed calls nor the editor's line may produce a message or a
        // beep.
        editorText_ = QStringLiteral("K = 3\nSHOWMESSAGE('editor')");
        auto window = makeWindow();
        QVERIFY(window);
        QVERIFY(plotAndWait(*window, {"SHOWMESSAGE(DTOC(DATE()))", "X + BEEP()", "X * K"}, "0", "1"));
        // A curve that calls SHOWMESSAGE or BEEP gets no series at all, and the status names each
        // refused function.
        QVERIFY(window->chart()->seriesOf(0).empty());
        QVERIFY(window->chart()->seriesOf(1).empty());
        QCOMPARE(pointCount(window->chart()->seriesOf(2)) >= 2000, true);
        QVERIFY(window->statusText().contains(QLatin1String("\"SHOWMESSAGE\" acts outside")));
        QVERIFY(window->statusText().contains(QLatin1String("\"BEEP\" acts outside")));
        // The fake services recorded nothing, so the refused calls never ran.
        QVERIFY(services_.messages.empty());
        QCOMPARE(services_.beeps, 0);
    }

    void rangeProblemsAreExplained_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("reversed") << "5"
                                  << "1"
                                  << "The range start must be less than its end";
        QTest::newRow("mixed kinds") << "1"
                                     << "{01.01.2024}"
                                     << "two numbers or two dates";
        // The error from 1/0 is reported against the range start, which is where that expression
        // appears.
        QTest::newRow("failing end") << "1/0"
                                     << "1"
                                     << "Range start: ";
    }

    void rangeProblemsAreExplained() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        auto window = makeWindow();
        QVERIFY(window);
        // plotAndWait succeeds here as well: graphShown comes even when the range is rejected, and
        // the reason goes to the status text.
        QVERIFY(plotAndWait(*window, {"X"}, from, to));
        QVERIFY2(window->statusText().contains(message), qPrintable(window->statusText()));
    }

    void crosshairReadsTheGridAndAClickInsertsTheValue() {
        auto window = makeWindow();
        QVERIFY(window);
        QVERIFY(plotAndWait(*window, {"X*X", "X+1"}, "0", "10"));
        // The point (8, 64) lies on X*X.
        const QPoint onCurve = viewPositionOf(*window, 8, 64);
        QTest::mouseMove(window->view()->viewport(), onCurve);
        window->view()->showCrosshairAt(onCurve);
        // The crosshair snaps to the nearest grid index, so X is read back from the grid and only
        // has to be within 0.05 of 8.
        const int index = window->view()->crosshairIndex();
        QVERIFY(index >= 0);
        const double x = window->chart()->result().grid[static_cast<std::size_t>(index)];
        QVERIFY(std::abs(x - 8) < 0.05);
        const QString readout = window->view()->crosshairText();
        // The readout holds X and each curve's value at that grid point, formatted the way the
        // window formats them.
        QVERIFY2(readout.contains(QStringLiteral("X = %1").arg(window->xText(x))), qPrintable(readout));
        QVERIFY(readout.contains(window->valueText(0, x * x)));
        QVERIFY(readout.contains(window->valueText(1, x + 1)));
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, Qt::NoModifier, onCurve);
        // The click lies only on curve 0, so exactly its value is inserted, beginning with 64.
        QCOMPARE(inserted_, QStringList{window->valueText(0, x * x)});
        QVERIFY(inserted_.front().startsWith(QLatin1String("64")));
        // Away from every curve a click inserts nothing.
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          viewPositionOf(*window, 5, 60));
        // At X = 5 the curves are at 25 and 6, both far from 60, so the list keeps its single
        // entry.
        QCOMPARE(inserted_.size(), 1);
    }

    void wheelZoomsAndTheViewIsSampledAgain() {
        auto window = makeWindow();
        QVERIFY(window);
        QVERIFY(plotAndWait(*window, {"SIN(X)"}, "-10", "10"));
        GraphView* view = window->view();
        // The ranges before any zoom, for the comparisons below.
        const ValueRange x0 = window->chart()->xRange(), y0 = window->chart()->yRange();

        // Factor 0.5 at the centre with Control changes only X: the width must fall below 0.6 of
        // the old width, while Y's low end stays exactly the same.
        view->zoomAt(view->plotCentre(), 0.5, Qt::ControlModifier); // X only
        QVERIFY(window->chart()->xRange().high - window->chart()->xRange().low < (x0.high - x0.low) * 0.6);
        QCOMPARE(window->chart()->yRange().low, y0.low);

        const ValueRange x1 = window->chart()->xRange();
        // With Shift only Y shrinks, and X stays exactly where the previous step left it.
        view->zoomAt(view->plotCentre(), 0.5, Qt::ShiftModifier); // Y only
        QCOMPARE(window->chart()->xRange().low, x1.low);
        QVERIFY(window->chart()->yRange().high - window->chart()->yRange().low < (y0.high - y0.low) * 0.6);

        QSignalSpy shown(window.get(), &GraphWindow::graphShown);
        // One wheel notch of 120 eighths of a degree, with no modifier, sent straight to the
        // viewport.
        QWheelEvent wheel(QPointF(view->plotCentre()),
                          view->viewport()->mapToGlobal(QPointF(view->plotCentre())), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        // The visible range is read right after the event, before resampling ends, so the new grid
        // can be checked against it.
        const ValueRange zoomed = window->chart()->xRange();
        QVERIFY(shown.wait(20000));
        // The new samples cover the visible range densely, and Y stays where the user put it.
        const std::vector<double>& grid = window->chart()->result().grid;
        // The resampled grid runs exactly from the visible low end to the visible high end.
        QCOMPARE(grid.front(), zoomed.low);
        QCOMPARE(grid.back(), zoomed.high);
        QVERIFY(grid.size() >= 2000);
        QVERIFY(pointCount(window->chart()->seriesOf(0)) >= 2000);
    }

    void dragPansAndDoubleClickResets() {
        auto window = makeWindow();
        QVERIFY(window);
        QVERIFY(plotAndWait(*window, {"X"}, "0", "10"));
        GraphView* view = window->view();
        const QPoint centre = view->plotCentre();
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        // The move event is built by hand so that it reports the left button as held; it moves 100
        // pixels to the left.
        QMouseEvent move(QEvent::MouseMove, QPointF(centre + QPoint(-100, 0)),
                         view->viewport()->mapToGlobal(QPointF(centre + QPoint(-100, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre + QPoint(-100, 0));
        QVERIFY(window->chart()->xRange().low > 0.5); // dragged left: larger X comes into view
        QVERIFY(inserted_.isEmpty());                 // a drag is no click

        QSignalSpy shown(window.get(), &GraphWindow::graphShown);
        // A double-click returns to the range that plotAndWait set and samples again; the test
        // waits until graphShown has arrived and computing has ended.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty() && !window->isComputing(), 20000);
        QCOMPARE(window->chart()->xRange().low, 0.0);
        QCOMPARE(window->chart()->xRange().high, 10.0);
    }

    void stopEndsASlowProcedure() {
        // Proc.prg in the home folder, which is the program folder, defines SLOW as an endless
        // loop, so only Stop can end its evaluation.
        QFile proc(home_->filePath(QStringLiteral("Proc.prg")));
        QVERIFY(proc.open(QIODevice::WriteOnly));
        proc.write("PROCEDURE Slow\r\nPARAMETERS n\r\nDO WHILE .T.\r\nn = n + 1\r\nENDDO\r\nRETURN n\r\n");
        proc.close();
        auto window = makeWindow();
        QVERIFY(window);
        window->setRange(QStringLiteral("0"), QStringLiteral("1"));
        QSignalSpy shown(window.get(), &GraphWindow::graphShown);
        window->plotExpressions({QStringLiteral("SLOW(X)")});
        // plotExpressions returns while the evaluation is still running.
        QVERIFY(window->isComputing());
        QTest::qWait(100);
        // This depends on the window's push buttons being found in an order that puts Stop second.
        window->findChildren<QPushButton*>().at(1)->click(); // Stop
        // Stop must end the evaluation within 5 seconds and leave Stopped in the status.
        QVERIFY(shown.wait(5000));
        QVERIFY2(window->statusText().contains(QLatin1String("Stopped")), qPrintable(window->statusText()));
    }

    void settingsPersistInTheExtensionFileOnly() {
        {
            auto window = makeWindow();
            QVERIFY(window);
            // The range end is an expression: the two dates are 7 days apart, so after reloading,
            // the plotted range must end at 7.
            QVERIFY(plotAndWait(*window, {"X*2", "SQRT(X)"}, "1", "{01.01.2024} - {25.12.2023}"));
        }
        auto again = makeWindow();
        QVERIFY(again);
        QCOMPARE(again->expressions(), (QStringList{"X*2", "SQRT(X)"}));
        // The settings live in the file given as settingsPath, and no Config.si appears in the
        // program folder.
        QVERIFY(QFile::exists(settingsPath()));
        QVERIFY(!QFile::exists(home_->filePath(QStringLiteral("Config.si"))));
        QSignalSpy shown(again.get(), &GraphWindow::graphShown);
        // plot() without arguments uses the reloaded expressions and range.
        again->plot();
        QVERIFY(shown.wait(20000));
        QCOMPARE(again->chart()->result().to, 7.0);
    }

    void titleInBothLanguages() {
        auto window = makeWindow(InterfaceLanguage::Russian);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QString::fromUtf8("График"));
        // Switching the language retitles the open window at once.
        window->setLanguage(InterfaceLanguage::English);
        QCOMPARE(window->windowTitle(), QStringLiteral("Graph"));
    }

    void exportWritesReadableFiles() {
        auto window = makeWindow();
        QVERIFY(window);
        QVERIFY(plotAndWait(*window, {"SIN(X)"}, "0", "6"));
        const QString png = home_->filePath(QStringLiteral("graph.png"));
        const QString svg = home_->filePath(QStringLiteral("graph.svg"));
        const QString pdf = home_->filePath(QStringLiteral("graph.pdf"));
        QVERIFY(window->exportTo(png));
        QVERIFY(window->exportTo(svg));
        // Only the PDF export is timed; it must finish within 5 seconds and stay under 400 KB.
        QElapsedTimer pdfTime;
        pdfTime.start();
        QVERIFY(window->exportTo(pdf));
        // Vectors and text, not a page-sized picture: small, quick, its words selectable.
        QVERIFY2(QFileInfo(pdf).size() < 400 * 1024, qPrintable(QString::number(QFileInfo(pdf).size())));
        QVERIFY2(pdfTime.elapsed() < 5000, qPrintable(QString::number(pdfTime.elapsed())));

        const QImage image(png);
        // The PNG has the view's pixel size.
        QCOMPARE(image.size(), window->view()->size());

        QFile svgFile(svg);
        QVERIFY(svgFile.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&svgFile);
        // The SVG file's first element must be the svg root.
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name().toString(), QStringLiteral("svg"));

        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        // Without pdfinfo the test is skipped from here on, so the later checks, including the
        // failing export, run only where pdfinfo is installed.
        if (pdfinfo.isEmpty()) QSKIP("pdfinfo (poppler-utils) is not installed");
        QProcess info;
        info.start(pdfinfo, {pdf});
        QVERIFY(info.waitForFinished(20000));
        QCOMPARE(info.exitCode(), 0);
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        // "Pages: 1" shows the whole graph is on a single page.
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(out));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // pdftotext is optional; when it is present, the axis labels must come out as text.
        if (!pdftotext.isEmpty()) {
            QProcess words;
            words.start(pdftotext, {pdf, QStringLiteral("-")});
            QVERIFY(words.waitForFinished(20000));
            const QString text = QString::fromUtf8(words.readAllStandardOutput());
            QVERIFY2(text.contains(QStringLiteral("0.5")), qPrintable(text)); // the axes' labels as text
        }

        // A path into a folder that does not exist must make exportTo return false.
        QVERIFY(!window->exportTo(home_->filePath(QStringLiteral("no/such/folder/graph.png"))));
    }
};

} // namespace quillmox

QTEST_MAIN(quillmox::GraphWindowTest)
#include "graph_window_test.moc"
