// Speed of the window program: a colouring pass over a long program, a calculator run of many
// lines into the results pane, and start-up to a shown window. Runs under the offscreen platform.
#include "gui/app/allocator_tuning.h"
#include "gui/editor/code_editor.h"
#include "gui/editor/colourer.h"
#include "gui/editor/completion_index.h"
#include "gui/main_window/live_results.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/results_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <ctime>
#include <memory>

#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QUILLMOX_BENCH_CALLGRIND 1
#else
#define QUILLMOX_BENCH_CALLGRIND 0
#endif

using namespace quillmox;

namespace {

// A program of `lines` lines with every kind of colouring: keywords, functions, signs, strings
// and dates.
QString LongProgram(int lines) {
    static const char* kLines[] = {
        "PROCEDURE Area",
        "PARAMETERS r",
        "RETURN Pi() * r ^ 2",
        "x = Sqrt(16) + Sin(0.5) * 3 - Int(7.9) % 4",
        "s = 'text with if and for' + \"more\"",
        "d = {01.02.2003} + 30",
        "IF x >= 10 .AND. Len(s) > 3",
        "   ? 'big', x",
        "ELSE",
        "   ? 'small', Round(x, 2)",
        "ENDIF",
        "FOR i = 1 TO 10",
        "   y = Log10(i) + Mod(i, 3)",
        "ENDFOR",
        "DO CASE",
        "CASE x = 1",
        "   z = Upper(Substr(s, 2, 3))",
        "OTHERWISE",
        "   z = Dtoc(Date())",
        "ENDCASE",
    };
    constexpr int kCount = sizeof(kLines) / sizeof(kLines[0]);
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QString::fromLatin1(kLines[i % kCount]);
    return text.join(QLatin1Char('\n'));
}

QString CalculatorLines(int lines) {
    QStringList text;
    for (int i = 0; i < lines; ++i) {
        switch (i % 5) {
        case 0:
            text << QStringLiteral("%1 + %2 * 3").arg(i).arg(i % 7);
            break;
        case 1:
            text << QStringLiteral("Sqrt(%1) / 7").arg(i);
            break;
        case 2:
            text << QStringLiteral("'a' + Str(%1, 6)").arg(i);
            break;
        case 3:
            text << QStringLiteral("{01.02.2003} + %1").arg(i);
            break;
        default:
            text << QStringLiteral("%1 > 1000").arg(i);
            break;
        }
    }
    return text.join(QLatin1Char('\n'));
}

// The colourer's passes alone over a 5,000-line program.
void BM_ColourerPasses5000Lines(benchmark::State& state) {
    const QString text = LongProgram(5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorizedStyles(text));
    state.counters["chars"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ColourerPasses5000Lines)->Unit(benchmark::kMillisecond);

// A whole colouring pass of the editor after one typed character: passes and redrawing.
void BM_EditorPassAfterEdit5000Lines(benchmark::State& state) {
    CodeEditor edit;
    QObject::connect(&edit, &CodeEditor::OnColorize, &edit,
                     [](CodeEditor* sender) { ColorizeEditor(*sender); });
    edit.resize(600, 400);
    edit.setPlainText(LongProgram(5000));
    edit.DoColorize();
    QTextCursor cursor(edit.document());
    for (auto _ : state) {
        state.PauseTiming();
        cursor.insertText(QStringLiteral("1"));
        state.ResumeTiming();
        edit.DoColorize();
    }
}
BENCHMARK(BM_EditorPassAfterEdit5000Lines)->Unit(benchmark::kMillisecond);

// The first pass over a freshly loaded 5,000-line program: every line gets its styles.
void BM_EditorFirstPass5000Lines(benchmark::State& state) {
    CodeEditor edit;
    QObject::connect(&edit, &CodeEditor::OnColorize, &edit,
                     [](CodeEditor* sender) { ColorizeEditor(*sender); });
    edit.resize(600, 400);
    const QString text = LongProgram(5000);
    for (auto _ : state) {
        state.PauseTiming();
        edit.setPlainText(text);
        state.ResumeTiming();
        edit.DoColorize();
    }
}
BENCHMARK(BM_EditorFirstPass5000Lines)->Unit(benchmark::kMillisecond);

// A main window on a private program folder, shown and past its first activation; its message
// boxes are answered at once.
struct ShownWindow {
    QTemporaryDir home;
    std::unique_ptr<MainWindow> window;
    ShownWindow() {
        qputenv("QUILLMOX_HOME", home.path().toLocal8Bit());
        window = std::make_unique<MainWindow>();
        window->setMessageBoxHandler([](const QString&) {});
        window->show();
        while (!window->FirstActivationDone)
            QApplication::processEvents();
    }
};

// Enter in calculator mode on 2,000 lines: the run on its worker thread, the results pane filled
// and levelled with the editor, and the new line opened.
void BM_CalculatorRun2000LinesIntoPane(benchmark::State& state) {
    ShownWindow started;
    MainWindow& window = *started.window;
    const QString text = CalculatorLines(2000);
    for (auto _ : state) {
        state.PauseTiming();
        window.editor()->setPlainText(text);
        window.editor()->moveCursor(QTextCursor::End);
        state.ResumeTiming();
        window.RunEvaluation();
    }
    if (window.resultsView()->lineCount() < 2000) state.SkipWithError("the results pane is not filled");
}
BENCHMARK(BM_CalculatorRun2000LinesIntoPane)->Unit(benchmark::kMillisecond);

// A 5,000-line paste and Enter in calculator mode, to results drawn level with their lines: the
// paste, the run, the pane filled, the new line opened and both panes painted.
void BM_Paste5000LinesEnterToAlignedResults(benchmark::State& state) {
    ShownWindow started;
    MainWindow& window = *started.window;
    QMimeData pasted;
    pasted.setText(CalculatorLines(5000));
    for (auto _ : state) {
        state.PauseTiming();
        window.editor()->clear();
        window.resultsView()->clearLines();
        QApplication::processEvents();
        state.ResumeTiming();
        window.editor()->setFocus();
        window.editor()->insertPlainText(pasted.text());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(window.editor(), &enter);
        window.editor()->viewport()->repaint();
        window.resultsView()->viewport()->repaint();
    }
    if (window.resultsView()->lineCount() < 5000) state.SkipWithError("the results pane is not filled");
}
BENCHMARK(BM_Paste5000LinesEnterToAlignedResults)->Unit(benchmark::kMillisecond);

// Results while typing on 2,000 mixed lines after one character typed at line 1,000: from the end
// of the pause to the new results drawn beside their lines (the run on its worker thread, the
// results view filled and painted). The pause itself is not counted.
void BM_LiveResultsAfterOneCharacter2000Lines(benchmark::State& state) {
    ShownWindow started;
    MainWindow& window = *started.window;
    window.liveResults()->setEnabled(true);
    window.liveResults()->setPauseMilliseconds(1000000); // the benchmark ends the pause itself
    bool shown = false;
    QObject::connect(&window, &MainWindow::LiveResultsShown, &window, [&shown] { shown = true; });
    window.editor()->setPlainText(CalculatorLines(2000));
    QTextCursor cursor(window.editor()->document()->findBlockByNumber(1000));
    cursor.movePosition(QTextCursor::EndOfBlock);
    for (auto _ : state) {
        state.PauseTiming();
        cursor.insertText(QStringLiteral("1"));
        window.editor()->setTextCursor(cursor);
        QApplication::processEvents();
        shown = false;
        state.ResumeTiming();
        window.liveResults()->runNow();
        while (!shown)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window.resultsView()->viewport()->repaint();
    }
    if (window.resultsView()->lineCount() < 2000 || window.resultsView()->isWaiting(1999))
        state.SkipWithError("not every line has its live result");
}
BENCHMARK(BM_LiveResultsAfterOneCharacter2000Lines)->Unit(benchmark::kMillisecond);

// A calculator sheet as people paste it from a spreadsheet or a log: mostly arithmetic lines,
// with an assignment now and then, totals that use it, and a few text lines.
QString PastedSheet(int lines) {
    QStringList text;
    text.reserve(lines);
    for (int i = 0; i < lines; ++i) {
        const int a = 100 + (i * 37) % 900, b = 100 + (i * 53) % 900, c = (i * 7919) % 99991;
        if (i % 50 == 7)
            text << QStringLiteral("rate%1 = %2.5").arg(i % 4).arg(a % 20);
        else if (i % 50 == 19)
            text << QStringLiteral("%1 * rate%2 - %3").arg(a).arg(i % 4 == 3 ? 2 : i % 4).arg(b);
        else if (i % 100 == 41)
            text << QStringLiteral("'Subtotal ' + Str(%1, 8)").arg(c);
        else
            text << QStringLiteral("%1*%2+%3").arg(a).arg(b).arg(c);
    }
    return text.join(QLatin1Char('\n'));
}

// CPU time of the calling (window) thread, in seconds.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double ResidentMiB() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Lets the window do everything a pause after an edit starts (colouring, the live run and its
// results, the journal): events are handled until nothing happened for `quiet` milliseconds
// after the last timer could have fired. The waiting costs the thread no CPU time.
void Settle(MainWindow& window, int quietMilliseconds = 1300) {
    QElapsedTimer quiet;
    quiet.start();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (quiet.elapsed() >= quietMilliseconds && !window.liveResults()->isRunning() &&
            !window.liveResults()->isContinuing() && !window.editor()->ColorizePending())
            loop.quit();
    });
    tick.start();
    loop.exec();
}

// Under `perf record --control=fifo:FIFO -D -1`, QUILLMOX_PERF_CONTROL=FIFO makes the profile
// cover only the measured keystrokes; under `valgrind --tool=callgrind --instr-atstart=no`
// callgrind counts only while they are handled.
void Profile(bool on) {
#if QUILLMOX_BENCH_CALLGRIND
    if (RUNNING_ON_VALGRIND) {
        if (on)
            CALLGRIND_START_INSTRUMENTATION;
        else
            CALLGRIND_STOP_INSTRUMENTATION;
        return;
    }
#endif
    static FILE* control = [] {
        const QByteArray path = qgetenv("QUILLMOX_PERF_CONTROL");
        return path.isEmpty() ? nullptr : std::fopen(path.constData(), "w");
    }();
    if (!control) return;
    std::fputs(on ? "enable\n" : "disable\n", control);
    std::fflush(control);
}

void SendKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(to, &release);
}

// The window as a user has it after pasting a sheet of `lines` lines and pausing: live results
// on, every line run, coloured and journalled.
struct PastedWindow : ShownWindow {
    explicit PastedWindow(int lines) {
        window->resize(900, 700);
        window->liveResults()->setEnabled(true);
        QApplication::clipboard()->setText(PastedSheet(lines));
        window->editor()->setFocus();
        window->Paste();
        Settle(*window);
    }
    // Paints both panes, as the screen would show the key's effect.
    void paint() {
        window->editor()->viewport()->repaint();
        window->resultsView()->viewport()->repaint();
    }
};

// Window-thread CPU of the paste itself, to an idle window (colouring, live results, journal).
void BM_SheetPasteToIdle(benchmark::State& state) {
    const int lines = int(state.range(0));
    double mib = 0;
    for (auto _ : state) {
        ShownWindow started;
        started.window->resize(900, 700);
        started.window->liveResults()->setEnabled(true);
        QApplication::clipboard()->setText(PastedSheet(lines));
        started.window->editor()->setFocus();
        Settle(*started.window, 100);
        Profile(true);
        const double before = ThreadSeconds();
        started.window->Paste();
        Settle(*started.window);
        state.SetIterationTime(ThreadSeconds() - before);
        Profile(false);
        mib = ResidentMiB();
        // QUILLMOX_SHOTS names a folder for pictures of the pasted window in both languages.
        const QString shots = qEnvironmentVariable("QUILLMOX_SHOTS");
        if (!shots.isEmpty()) {
            for (const ActionId language : {ActionId::English, ActionId::Russian}) {
                started.window->action(language)->trigger();
                Settle(*started.window, 300);
                started.window->grab().save(QStringLiteral("%1/sheet-%2-%3.png")
                                                .arg(shots)
                                                .arg(lines)
                                                .arg(language == ActionId::English ? "en" : "ru"));
            }
            // Scrolled to the middle and back to the end: the lines brought into view are coloured.
            QScrollBar* bar = started.window->editor()->verticalScrollBar();
            for (const int place : {bar->maximum() / 2, bar->maximum()}) {
                bar->setValue(place);
                Settle(*started.window, 300);
                started.window->grab().save(QStringLiteral("%1/sheet-%2-at-%3.png").arg(shots).arg(lines).arg(place));
            }
        }
    }
    state.counters["resident_MiB"] = mib;
}
BENCHMARK(BM_SheetPasteToIdle)->Arg(5000)->Arg(50000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// One typed character at the end or at the top of the pasted sheet: the key with both panes
// painted ("key_ms"), and everything the pause after it brings on the window's thread (the
// iteration time). `top` goes there with Ctrl+Home first, counted apart ("jump_ms").
void SheetKeystroke(benchmark::State& state, bool top) {
    PastedWindow pasted(int(state.range(0)));
    MainWindow& window = *pasted.window;
    CodeEditor* editor = window.editor();
    double key = 0, jump = 0;
    int n = 0;
    for (auto _ : state) {
        double start = ThreadSeconds();
        SendKey(editor, top ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
        pasted.paint();
        jump += ThreadSeconds() - start;
        Profile(true);
        start = ThreadSeconds();
        SendKey(editor, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        pasted.paint();
        key += ThreadSeconds() - start;
        Settle(window);
        state.SetIterationTime(ThreadSeconds() - start);
        Profile(false);
        ++n;
        if (top) {
            // The line is given back its text, so every pass types into the same sheet.
            SendKey(editor, Qt::Key_Backspace);
            Settle(window);
        }
    }
    state.counters["key_ms"] = key * 1000 / n;
    state.counters["jump_ms"] = jump * 1000 / n;
    state.counters["resident_MiB"] = ResidentMiB();
}
void BM_SheetKeystrokeAtEnd(benchmark::State& state) {
    SheetKeystroke(state, false);
}
void BM_SheetKeystrokeAtTop(benchmark::State& state) {
    SheetKeystroke(state, true);
}
BENCHMARK(BM_SheetKeystrokeAtEnd)->Arg(5000)->Arg(50000)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetKeystrokeAtTop)->Arg(5000)->Arg(50000)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

// A long program pasted in program mode: window-thread CPU of the paste to an idle window, and of
// one typed character at the end and at the top with the pause after it (colouring, journal).
void BM_ProgramPasteAndKeystrokes(benchmark::State& state) {
    const int lines = int(state.range(0));
    ShownWindow started;
    MainWindow& window = *started.window;
    CodeEditor* editor = window.editor();
    window.resize(900, 700);
    window.action(ActionId::ProgramMode)->trigger();
    QApplication::clipboard()->setText(LongProgram(lines));
    editor->setFocus();
    Settle(window, 100);
    double paste = 0, end = 0, top = 0, endWithPause = 0, topWithPause = 0;
    int n = 0;
    for (auto _ : state) {
        editor->clear();
        Settle(window, 300);
        double start = ThreadSeconds();
        window.Paste();
        Settle(window);
        paste += ThreadSeconds() - start;
        for (const bool atTop : {false, true}) {
            SendKey(editor, atTop ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
            Settle(window, 300);
            Profile(true);
            start = ThreadSeconds();
            SendKey(editor, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
            editor->viewport()->repaint();
            (atTop ? top : end) += ThreadSeconds() - start;
            Settle(window);
            const double withPause = ThreadSeconds() - start;
            (atTop ? topWithPause : endWithPause) += withPause;
            Profile(false);
            if (!atTop) state.SetIterationTime(withPause);
        }
        ++n;
    }
    state.counters["paste_ms"] = paste * 1000 / n;
    state.counters["key_end_ms"] = end * 1000 / n;
    state.counters["key_top_ms"] = top * 1000 / n;
    state.counters["end_pause_ms"] = endWithPause * 1000 / n;
    state.counters["top_pause_ms"] = topWithPause * 1000 / n;
    state.counters["resident_MiB"] = ResidentMiB();
}
BENCHMARK(BM_ProgramPasteAndKeystrokes)->Arg(5000)->Arg(50000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// Enter after a line typed at the end: the run, the results, the new line, and the pause after.
void BM_SheetEnterAtEnd(benchmark::State& state) {
    PastedWindow pasted(int(state.range(0)));
    MainWindow& window = *pasted.window;
    CodeEditor* editor = window.editor();
    double enter = 0;
    int n = 0;
    for (auto _ : state) {
        SendKey(editor, Qt::Key_End, Qt::ControlModifier);
        for (const char* key : {"7", "*", "6"})
            SendKey(editor, key[0], Qt::NoModifier, QString::fromLatin1(key));
        Settle(window);
        const double start = ThreadSeconds();
        SendKey(editor, Qt::Key_Return);
        pasted.paint();
        enter += ThreadSeconds() - start;
        Settle(window);
        state.SetIterationTime(ThreadSeconds() - start);
        ++n;
    }
    state.counters["enter_ms"] = enter * 1000 / n;
}
BENCHMARK(BM_SheetEnterAtEnd)->Arg(5000)->Arg(50000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// From the end of the pause after a character typed at line `lines - 10` to its live result
// drawn (wall time; the run is on its worker thread).
void BM_SheetLiveResultOfEditedLine(benchmark::State& state) {
    PastedWindow pasted(int(state.range(0)));
    MainWindow& window = *pasted.window;
    CodeEditor* editor = window.editor();
    window.liveResults()->setPauseMilliseconds(1000000); // the benchmark ends the pause itself
    bool shown = false;
    QObject::connect(&window, &MainWindow::LiveResultsShown, &window, [&shown] { shown = true; });
    const int line = int(state.range(0)) - 10;
    for (auto _ : state) {
        state.PauseTiming();
        QTextCursor cursor(editor->document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::EndOfBlock);
        editor->setTextCursor(cursor);
        SendKey(editor, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        Settle(window, 150);
        shown = false;
        state.ResumeTiming();
        window.liveResults()->runNow();
        while (!shown)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window.resultsView()->viewport()->repaint();
    }
    if (window.resultsView()->isWaiting(line) || window.resultsView()->isStale(line))
        state.SkipWithError("the edited line has no live result");
}
BENCHMARK(BM_SheetLiveResultOfEditedLine)->Arg(5000)->Arg(50000)->Iterations(4)->Unit(benchmark::kMillisecond);

// Resident memory of a shown, idle main window (the whole process), as a counter.
void BM_IdleMemory(benchmark::State& state) {
    ShownWindow started;
    for (auto _ : state)
        QApplication::processEvents();
    state.counters["resident_MiB"] = ResidentMiB();
}
BENCHMARK(BM_IdleMemory)->Iterations(10);

// From nothing to a shown main window that has handled its first activation.
void BM_StartupToShownWindow(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("QUILLMOX_HOME", home.path().toLocal8Bit());
    for (auto _ : state) {
        auto* window = new MainWindow();
        window->show();
        while (!window->FirstActivationDone)
            QApplication::processEvents();
        state.PauseTiming();
        delete window;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToShownWindow)->Unit(benchmark::kMillisecond);

} // namespace

// Completion lookup as the editor does it on every typed letter: the names beginning with a
// prefix, among the functions, statements, 200 procedures and 2,000 variables of a last run.
void BM_CompletionLookup(benchmark::State& state) {
    std::vector<Algoritms> procedures(200);
    for (std::size_t i = 0; i < procedures.size(); ++i) {
        procedures[i].Name = "PROC" + std::to_string(i);
        procedures[i].Description = "procedure";
        procedures[i].ParamNames = {"A", "B"};
    }
    CompletionIndex index;
    index.Rebuild(InterfaceTextsFor(InterfaceLanguage::English), procedures);
    std::vector<std::string> variables;
    for (int i = 0; i < 2000; ++i)
        variables.push_back("VALUE" + std::to_string(i));
    index.SetVariables(variables);
    const QStringList prefixes = {"su", "va", "VALUE1", "pr", "end", "do", "ar", "zz"};
    std::size_t found = 0;
    for (auto _ : state)
        for (const QString& prefix : prefixes)
            found += index.Lookup(prefix).size();
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations() * prefixes.size());
}
BENCHMARK(BM_CompletionLookup)->Unit(benchmark::kMicrosecond);

// The call tip under the caret: the call and argument of a long line, and the tip's text.
void BM_CallTipAtCaret(benchmark::State& state) {
    CompletionIndex index;
    index.Rebuild(InterfaceTextsFor(InterfaceLanguage::English), {});
    const QString line = QStringLiteral("x = Round(Substr('a,b,c', Len(s) + 1, 3) + Max(1, (2), 3, 4), 2)");
    for (auto _ : state) {
        const CaretCall call = CallAtCaret(line, 52);
        benchmark::DoNotOptimize(index.TipFor(call.name).html(call.argument));
    }
}
BENCHMARK(BM_CallTipAtCaret)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TuneAllocator(); // as the window program starts
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
