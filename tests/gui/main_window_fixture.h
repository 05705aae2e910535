// The one main-window fixture of the window tests: a program folder and an autostart folder of
// its own, message boxes, questions, file dialogs and lock-key switches collected, not shown.
#pragma once

#include "gui/main_window/live_results.h"
#include "gui/main_window/main_window.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace quillmox::test {

// The text of a Config.si holding only a property line.
inline QString PropertyConfig(const QString& property) {
    return QStringLiteral("<FormProperty>\r%1\r<\\FormProperty>\r").arg(property);
}

struct MainWindowFixture {
    // How the window comes up: shown and activated, through StartUp as the program does, or not.
    enum class Start { Show, StartUp, None };
    struct Options {
        QString config;        // Config.si (none: no file)
        QByteArray procedures; // Proc.prg (none: no file)
        QStringList arguments;
        Start start = Start::Show;
    };

    QTemporaryDir home;
    std::unique_ptr<MainWindow> form;
    QStringList messages;
    QStringList questions;
    QMessageBox::StandardButton answer = QMessageBox::No; // to every question
    QString chosenFile;                                   // what the file dialogs choose (empty: cancel)
    QList<bool> dialogs;                                  // save (true) or open (false), in order
    QList<QPair<int, bool>> lockKeys;                     // (key, wanted) of every SetLockKey

    MainWindowFixture() : MainWindowFixture(Options{}) {}
    explicit MainWindowFixture(const Options& options) {
        qputenv("QUILLMOX_HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        // Documents, where file dialogs start, lies in the test's folder too.
        qputenv("HOME", home.path().toLocal8Bit());
        QDir(home.path()).mkpath(QStringLiteral("Documents"));
        if (!options.config.isEmpty()) write(QStringLiteral("Config.si"), options.config.toUtf8());
        if (!options.procedures.isEmpty()) write(QStringLiteral("Proc.prg"), options.procedures);
        open(options.arguments, options.start);
    }

    void write(const QString& name, const QByteArray& bytes) {
        QFile file(home.filePath(name));
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }

    void open(const QStringList& arguments = {}, Start start = Start::Show) {
        form = std::make_unique<MainWindow>(arguments);
        form->setMessageBoxHandler([this](const QString& text) { messages << text; });
        form->setQuestionHandler([this](const QString& text) {
            questions << text;
            return answer;
        });
        form->setFileDialogHandler([this](bool save, const QString&) {
            dialogs << save;
            return chosenFile;
        });
        form->setLockKeyHandler([this](int key, bool wanted) { lockKeys.append({key, wanted}); });
        // Results while typing are off unless a test turns them on, so what a test reads after
        // an edit does not depend on how long it took.
        form->liveResults()->setEnabled(false);
        if (start == Start::Show) {
            form->show();
            QTRY_VERIFY(form->FirstActivationDone);
        } else if (start == Start::StartUp) {
            form->StartUp();
        }
    }

    // Closes the window and opens a new one on the same program folder.
    void reopen() {
        form->close();
        form.reset();
        open();
    }

    QString path(const QString& name) const { return home.filePath(name); }
    QString configFile() const { return path(QStringLiteral("Config.si")); }
    QString autorunEntry() const { return path(QStringLiteral("config/autostart/quillmox.desktop")); }
};

} // namespace quillmox::test
