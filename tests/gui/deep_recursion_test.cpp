// A procedure nested as deep as the interpreter allows, run live while typing and by Enter. The
// test also runs under a small default stack (see CMakeLists.txt): the threads that run user code
// must bring their own.
#include "gui/editor/code_editor.h"
#include "gui/main_window/live_results.h"
#include "main_window_fixture.h"

#include <QTest>

using namespace quillmox;

namespace {

// DEEP(n) calls itself n times: DEEP(998) runs 999 nested calls, one below the depth limit.
const QByteArray kDeep = "PROCEDURE Deep\r\nPARAMETERS n\r\nIF n <= 0\r\nRETURN 0\r\nENDIF\r\n"
                         "RETURN DEEP(n - 1) + 1\r\n";

struct Window : test::MainWindowFixture {
    Window() : MainWindowFixture(Options{{}, kDeep, {}, Start::Show}) {}
    CodeEditor& editor() { return *form->editor(); }
    QStringList shown() {
        QStringList texts;
        for (int i = 0; i < form->resultsView()->lineCount(); ++i)
            texts << form->resultsView()->lineText(i);
        return texts;
    }
};

} // namespace

class DeepRecursionTest : public QObject {
    Q_OBJECT

private slots:
    void liveAndWindowRunsReachTheDepthLimit() {
        Window w;
        w.form->liveResults()->setEnabled(true);
        w.editor().setFocus();
        QTest::keyClicks(&w.editor(), QStringLiteral("Deep(998)"));
        QTRY_COMPARE_WITH_TIMEOUT(w.shown(), (QStringList{"998", ""}), 20000);
        // Enter runs the same on the window's evaluation thread.
        w.editor().moveCursor(QTextCursor::End);
        QTest::keyClick(&w.editor(), Qt::Key_Return);
        QCOMPARE(w.shown().value(0), QStringLiteral("998"));
        QVERIFY2(w.messages.isEmpty(), qPrintable(w.messages.join(QLatin1Char('|'))));
    }
};

QTEST_MAIN(DeepRecursionTest)
#include "deep_recursion_test.moc"
