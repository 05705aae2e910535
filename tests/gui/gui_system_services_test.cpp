// What a worker thread asks of the window thread through the window's system services: the Insert
// key's mode switched there, in order, and a message box that the worker waits for until the user
// closed it.
#include "gui/app/gui_system_services.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <thread>

using namespace quillmox;

class GuiSystemServicesTest : public QObject {
    Q_OBJECT
private slots:
    void theInsertKeyIsSwitchedOnTheWindowThreadInOrder() {
        QWidget window;
        QList<bool> switched;
        QList<QThread*> threads;
        GuiSystemServices services(&window, [&](bool on) {
            switched << on;
            threads << QThread::currentThread();
        });
        std::thread worker([&services] {
            for (const bool on : {true, false, true})
                services.setLockKeyState(LockKey::Insert, on);
        });
        worker.join();
        // The worker reads back what it set at once; the editor follows on its own thread.
        QVERIFY(services.lockKeyState(LockKey::Insert));
        QTRY_COMPARE(switched, (QList<bool>{true, false, true}));
        QVERIFY(threads.count(QThread::currentThread()) == threads.size());
    }

    void aWorkersMessageWaitsUntilTheBoxIsClosed() {
        QWidget window;
        GuiSystemServices services(&window, {});
        services.setTitle(QStringLiteral("Quillmox"));
        std::atomic<bool> returned{false};
        QString shown;
        bool waitedForTheBox = false;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            shown = box->text();
            waitedForTheBox = !returned.load();
            box->accept();
        });
        closer.start(20);
        std::thread worker([&] {
            services.showMessage("2 + 2 = 4");
            returned = true;
        });
        QTRY_VERIFY(returned.load());
        worker.join();
        QCOMPARE(shown, QStringLiteral("2 + 2 = 4"));
        QVERIFY(waitedForTheBox);
    }
};

QTEST_MAIN(GuiSystemServicesTest)
#include "gui_system_services_test.moc"
