// A graph whose curve calls a procedure nested as deep as the interpreter allows. The test also
// runs under a small default stack (see CMakeLists.txt): the graph's computing thread must bring
// its own.
#include "gui/graph/graph_chart.h"
#include "gui/graph/graph_window.h"

#include "support/fake_services.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXYSeries>

namespace quillmox {

class GraphDeepRecursionTest : public QObject {
    Q_OBJECT

private slots:
    void curveOfTheDeepestProcedureIsDrawn() {
        testing::FakeSystemServices services;
        QTemporaryDir home;
        QFile proc(home.filePath(QStringLiteral("Proc.prg")));
        QVERIFY(proc.open(QIODevice::WriteOnly));
        // DEEP(998) runs 999 nested calls, one below the depth limit.
        proc.write(
            "PROCEDURE Deep\r\nPARAMETERS n\r\nIF n <= 0\r\nRETURN 0\r\nENDIF\r\nRETURN DEEP(n - 1) + 1\r\n");
        proc.close();
        GraphContext context;
        context.services = &services;
        context.environment = [&home] {
            GraphEnvironment environment;
            environment.programDir = home.path().toStdString();
            environment.decimals = 2;
            environment.languageCode = "eng";
            return environment;
        };
        context.resultBase = [] { return 10; };
        context.insertAtCaret = [](const QString&) {};
        context.settingsPath = home.filePath(QStringLiteral("Quillmox.ini"));
        GraphWindow window(context);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.setRange(QStringLiteral("0"), QStringLiteral("1"));
        QSignalSpy shown(&window, &GraphWindow::graphShown);
        window.plotExpressions({QStringLiteral("DEEP(998) + X")});
        QVERIFY(shown.wait(60000));
        QCOMPARE(window.statusText(), QString());
        const std::vector<QXYSeries*>& series = window.chart()->seriesOf(0);
        QVERIFY(!series.empty() && series.front()->count() > 0);
        const QPointF first = series.front()->at(0);
        QCOMPARE(first.y(), 998 + first.x());
    }
};

} // namespace quillmox

QTEST_MAIN(quillmox::GraphDeepRecursionTest)
#include "graph_deep_recursion_test.moc"
