// Qt's own texts (message-box buttons, the standard dialogs) follow the interface language.
#include "gui/app/qt_translations.h"
#include "main_window_fixture.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTest>
#include <QTranslator>

using namespace quillmox;

namespace {

// Builds a new message box on each call, so the Cancel text reflects whichever translator is
// installed at that moment.
QString CancelText() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    return box.button(QMessageBox::Cancel)->text();
}

// Looks for qtbase_ru.qm in Qt's translations folder. The Russian cases depend on it.
bool RussianQtTextsInstalled() {
    return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                             QStringLiteral("/qtbase_ru.qm"));
}

} // namespace

class QtTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void messageBoxButtonsSpeakTheInterfaceLanguage() {
        test::MainWindowFixture w; // Russian unless Config.si says otherwise
        MainWindow& f = *w.form;
        // Without the file, the Cancel text stays English even in a Russian interface, and the
        // rest of the test is skipped.
        if (!RussianQtTextsInstalled()) {
            // Without Qt's translations the window works on, its Qt texts English.
            QCOMPARE(CancelText(), QStringLiteral("Cancel"));
            QSKIP("Qt's Russian translations are not installed");
        }
        QCOMPARE(CancelText(), QString::fromUtf8("Отмена"));
        f.action(ActionId::English)->trigger();
        QCOMPARE(CancelText(), QStringLiteral("Cancel"));
        f.action(ActionId::Russian)->trigger();
        QCOMPARE(CancelText(), QString::fromUtf8("Отмена"));
    }

    // English must succeed with no translator. Russian reports whether the file loaded. Choosing
    // Russian twice must leave at most one translator on qApp, and English must remove it.
    void switchingTwiceKeepsOneTranslator() {
        QVERIFY(UseQtTranslations(InterfaceLanguage::English));
        const bool russian = UseQtTranslations(InterfaceLanguage::Russian);
        QCOMPARE(russian, RussianQtTextsInstalled());
        UseQtTranslations(InterfaceLanguage::Russian);
        QCOMPARE(qApp->findChildren<QTranslator*>().size(), russian ? 1 : 0);
        UseQtTranslations(InterfaceLanguage::English);
        QVERIFY(qApp->findChildren<QTranslator*>().isEmpty());
        QCOMPARE(CancelText(), QStringLiteral("Cancel"));
    }
};

QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_test.moc"
