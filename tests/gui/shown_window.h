// A shown main window with its own program folder, whose message boxes the test collects.
#pragma once

#include "mainwindow/tform1.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace quillmox::test {

struct ShownMainWindow {
    QTemporaryDir home;
    std::unique_ptr<TForm1> form;
    QStringList messages;

    ShownMainWindow() {
        qputenv("QUILLMOX_HOME", home.path().toLocal8Bit());
        form = std::make_unique<TForm1>();
        form->setMessageBoxHandler([this](const QString& text) { messages << text; });
        form->show();
        QTRY_VERIFY(form->FirstActivationDone);
    }
};

} // namespace quillmox::test
