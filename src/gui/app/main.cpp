// quillmox: the window program.
#include "gui/app/single_instance.h"

#include "gui/main_window/main_window.h"

#include <QApplication>
#include <QMessageBox>

#include <clocale>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The interpreter reads and writes numbers with "." whatever the user's locale says.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("quillmox"));
    QApplication::setOrganizationName(QStringLiteral("quillmox"));
    QApplication::setDesktopFileName(QStringLiteral("quillmox"));

    // One program at a time: a second start says so and ends; the running one is left as it is.
    quillmox::SingleInstance instance;
    if (!instance.TryAcquire()) {
        std::fprintf(stderr, "%s\n", quillmox::kAlreadyRunningText);
        QMessageBox box(QMessageBox::Warning, QString::fromLatin1(quillmox::kAlreadyRunningCaption),
                        QString::fromLatin1(quillmox::kAlreadyRunningText), QMessageBox::Ok);
        box.exec();
        return 1;
    }

    QApplication::setApplicationDisplayName(QStringLiteral("Quillmox"));
    // The program lives on in the tray or the floating window when its windows are closed; it
    // ends when the main window says so.
    QApplication::setQuitOnLastWindowClosed(false);
    quillmox::MainWindow window(app.arguments().mid(1));
    window.StartUp();
    return app.exec();
}
