// A shown main window with its own program folder, whose message boxes the test collects.
#pragma once

#include "gui/main_window/main_window.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace quillmox::test {

struct ShownMainWindow {
    QTemporaryDir home;
    std::unique_ptr<MainWindow> form;
    QStringList messages;

    ShownMainWindow() {
        qputenv("QUILLMOX_HOME", home.path().toLocal8Bit());
        form = std::make_unique<MainWindow>();
        form->setMessageBoxHandler([this](const QString& text) { messages << text; });
        form->show();
        QTRY_VERIFY(form->FirstActivationDone);
    }
};

} // namespace quillmox::test
