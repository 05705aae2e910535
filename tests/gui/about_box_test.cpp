// The about box: the memory texts, the names' limit, the facts of this machine, and the window in
// both languages with its links and Escape.
#include "gui/dialogs/about_box.h"
#include "gui/dialogs/about_info.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/site_link.h"
#include "quillmox/core.h"
#include "main_window_fixture.h"

#include <QAction>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <memory>

using namespace quillmox;

namespace {

// Fixed facts and a language read from the session make the texts predictable; links are recorded
// rather than opened.
struct Window : test::MainWindowFixture {
    AboutBox* about = nullptr;
    QList<QUrl> opened;

    Window() {
        // The callback reads LanguageCode each time it is asked, so a language switch after
        // construction still shows.
        about = new AboutBox(form->Owner(), [this] { return form->session().LanguageCode; });
        about->setFactsSource([] {
            SystemFacts f;
            f.computerName = QStringLiteral("calc-host");
            f.userName = QStringLiteral("ivan");
            // 16 · 1024³ bytes, 16384 Mb in the total text.
            f.totalMemory = 17179869184ull; // 16 GiB
            // Not a whole number of megabytes: the free text shows 1177.375 Mb for it.
            f.freeMemory = 1234567890ull;
            return f;
        });
        // Clicked links land in opened, so the tests see them without a browser or mail program.
        about->setLinkHandler([this](const QUrl& url) { opened << url; });
    }
    QString text() const { return about->infoView->toPlainText(); }
};

} // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    // The total is rounded to whole megabytes; the free memory is cut to whole kilobytes and shown
    // with three decimals: 1234567890 bytes are 1205632 whole kB, and 1205632 / 1024 = 1177.375,
    // while 1.75 Mb rounds up to 2.
    void memoryTexts_data() {
        QTest::addColumn<qulonglong>("bytes");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("free");
        QTest::newRow("nothing") << 0ull << "0 Mb"
                                 << "0.000 Mb";
        QTest::newRow("16 GiB") << 17179869184ull << "16384 Mb"
                                << "16384.000 Mb";
        QTest::newRow("odd bytes") << 1234567890ull << "1177 Mb"
                                   << "1177.375 Mb";
        QTest::newRow("part of a kilobyte dropped") << 1048576ull + 1023ull << "1 Mb"
                                                    << "1.000 Mb";
        QTest::newRow("rounds up") << 1048576ull * 7 / 4 << "2 Mb"
                                   << "1.750 Mb";
    }
    void memoryTexts() {
        QFETCH(qulonglong, bytes);
        QFETCH(QString, total);
        QFETCH(QString, free);
        QCOMPARE(TotalMemoryText(bytes), total);
        QCOMPARE(FreeMemoryText(bytes), free);
    }

    void namesAreCutToFifteenCharacters() {
        // Only the first 15 characters stay; a shorter name is left whole.
        QCOMPARE(LimitName(QStringLiteral("workstation-number-twelve")), QStringLiteral("workstation-num"));
        QCOMPARE(LimitName(QStringLiteral("pc")), QStringLiteral("pc"));
    }

    void meminfoGivesTheAvailableMemory() {
        // MemAvailable is preferred over MemFree, and its kB are turned into bytes: 300 · 1024.
        QCOMPARE(AvailableMemoryFromMeminfo("MemTotal:  1000 kB\nMemFree:  200 kB\nMemAvailable:   300 kB\n"),
                 300ull * 1024);
        // Without MemAvailable, MemFree stands in; text with neither line gives 0.
        QCOMPARE(AvailableMemoryFromMeminfo("MemTotal:  1000 kB\nMemFree:  200 kB\n"), 200ull * 1024);
        QCOMPARE(AvailableMemoryFromMeminfo("garbage"), 0ull);
    }

    // Reads the real machine, so only shapes and limits are checked, not values.
    void factsOfThisMachine() {
        const SystemFacts facts = ReadSystemFacts();
        // The computer name is the host name cut to 15 characters.
        QCOMPARE(facts.computerName, QSysInfo::machineHostName().left(15));
        QVERIFY(!facts.userName.isEmpty());
        QVERIFY(facts.userName.size() <= 15);
        QVERIFY(facts.totalMemory > 0);
        QVERIFY(facts.freeMemory > 0 && facts.freeMemory <= facts.totalMemory);
        // The total is whole megabytes; the free memory has exactly three decimals.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+ Mb$"))
                    .match(TotalMemoryText(facts.totalMemory))
                    .hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d{3} Mb$"))
                    .match(FreeMemoryText(facts.freeMemory))
                    .hasMatch());
    }

    void showsTitleCreditsAndFactsInRussian() {
        Window w;
        // Russian is the starting language, and the fixed facts appear in its wording.
        w.about->Execute();
        QVERIFY(w.about->isVisible());
        QCOMPARE(w.about->windowTitle(), QString::fromUtf8("О программе"));
        QCOMPARE(w.about->closeButton->text(), QString::fromUtf8("Закрыть"));
        const QString text = w.text();
        QVERIFY2(text.contains(QString::fromUtf8("Калькулятор Quillmox v 1.0.7")), qPrintable(text));
        QVERIFY(text.contains(QString::fromUtf8("Компьютер: calc-host")));
        QVERIFY(text.contains(QString::fromUtf8("Пользователь: ivan")));
        QVERIFY(text.contains(QString::fromUtf8("Память: 16384 Mb Свободно: 1177.375 Mb")));
        QVERIFY(text.contains(QLatin1String(kContactAddress)));
        QVERIFY(text.contains(QLatin1String(kSiteAddress)));
        // A scroll bar maximum of 0 means the whole text fits without scrolling.
        QCOMPARE(w.about->infoView->verticalScrollBar()->maximum(), 0); // everything fits
    }

    void englishFactsAfterASwitch() {
        Window w;
        // The English action changes the session's language, which the box reads when it is shown.
        w.form->action(ActionId::English)->trigger();
        w.about->Execute();
        QVERIFY(w.text().contains(QStringLiteral("Calculator Quillmox v 1.0.7")));
        QVERIFY(w.text().contains(QStringLiteral("Memory: 16384 Mb Free: 1177.375 Mb")));
        QVERIFY(w.text().contains(QStringLiteral("Computer: calc-host")));
        QVERIFY(w.text().contains(QStringLiteral("User: ivan")));
    }

    void linksOpenTheSiteAndAMail() {
        Window w;
        w.about->Execute();
        // Emitting anchorClicked acts as a click on each link; both reach the handler, the mail
        // address as a mailto URL.
        emit w.about->infoView->anchorClicked(
            QUrl(QStringLiteral("mailto:") + QLatin1String(kContactAddress)));
        emit w.about->infoView->anchorClicked(QUrl(QLatin1String(kSiteAddress)));
        QCOMPARE(w.opened.size(), 2);
        QCOMPARE(w.opened[0].scheme(), QStringLiteral("mailto"));
        QCOMPARE(w.opened[1].toString(), QLatin1String(kSiteAddress));
    }

    void aSmallWindowGrowsUntilItsContentFits() {
        Window w;
        // A window too small for its text is grown by Execute until the text fits.
        w.about->resize(200, 80);
        w.about->Execute();
        QCOMPARE(w.about->infoView->verticalScrollBar()->maximum(), 0);
        QVERIFY(w.about->height() > 80);
    }

    void escapeCloses() {
        Window w;
        w.about->Execute();
        w.about->activateWindow();
        // Activation is asynchronous, so QTRY waits for it before the key is sent.
        QTRY_VERIFY(w.about->isActiveWindow());
        // Escape goes to the focused widget when there is one, as a real key press would.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.about, Qt::Key_Escape);
        QVERIFY(!w.about->isVisible());
    }
};

// QTEST_MAIN makes main; the moc include is needed because a Q_OBJECT class is declared in this
// .cpp.
QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
