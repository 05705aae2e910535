// A main window for the tests of start-up, tray, floating window and settings dialogs: a program
// folder and an autostart folder of its own, messages, questions and lock-key switches collected.
#pragma once

#include "gui/main_window/main_window.h"

#include <QFile>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace quillmox::test {

// The text of a Config.si holding only a property line.
inline QString PropertyConfig(const QString& property) {
    return QStringLiteral("<FormProperty>\r%1\r<\\FormProperty>\r").arg(property);
}

struct SystemWindow {
    QTemporaryDir home;
    std::unique_ptr<MainWindow> form;
    QStringList messages;
    QStringList questions;
    QList<QPair<int, bool>> lockKeys; // (key, wanted) of every SetLockKey

    // Creates the window from a Config.si property line (none: no file) and the arguments; with
    // `start`, runs StartUp as the program does.
    explicit SystemWindow(const QString& property = {}, const QStringList& arguments = {},
                          bool start = true) {
        qputenv("QUILLMOX_HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        if (!property.isEmpty()) {
            QFile file(home.filePath(QStringLiteral("Config.si")));
            if (file.open(QIODevice::WriteOnly)) file.write(PropertyConfig(property).toUtf8());
        }
        form = std::make_unique<MainWindow>(arguments);
        form->setMessageBoxHandler([this](const QString& text) { messages << text; });
        form->setQuestionHandler([this](const QString& text) {
            questions << text;
            return QMessageBox::No;
        });
        form->setLockKeyHandler([this](int key, bool wanted) { lockKeys.append({key, wanted}); });
        if (start) form->StartUp();
    }

    QString autorunEntry() const {
        return home.filePath(QStringLiteral("config/autostart/quillmox.desktop"));
    }
    QString configFile() const { return home.filePath(QStringLiteral("Config.si")); }
};

} // namespace quillmox::test
