// quillmox: the window program.
#include "gui/app/allocator_tuning.h"
#include "gui/app/instance_channel.h"
#include "gui/app/single_instance.h"

#include "gui/main_window/main_window.h"

#include <QApplication>
#include <QMessageBox>

#include <clocale>
#include <cstdio>

int main(int argc, char* argv[]) {
    quillmox::TuneAllocator();
    QApplication app(argc, argv);
    // The interpreter reads and writes numbers with "." whatever the user's locale says.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("quillmox"));
    QApplication::setOrganizationName(QStringLiteral("quillmox"));
    QApplication::setDesktopFileName(QStringLiteral("quillmox"));

    // One program at a time: a second start brings the running program's window to the front
    // and ends; only where the running one does not answer does it say that one runs.
    quillmox::SingleInstance instance;
    const QString channelName = quillmox::InstanceChannelName(quillmox::InstanceLockFolder());
    if (!instance.TryAcquire()) {
        const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
        if (quillmox::AskRunningProgramToActivate(channelName, token)) return 0;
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
    quillmox::InstanceChannel channel;
    if (instance.Held()) channel.Listen(channelName);
    QObject::connect(&channel, &quillmox::InstanceChannel::Activate, &window,
                     [&window](const QString& token) {
                         // Wayland lets a window take the focus only with the token the starter was given.
                         if (!token.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
                         window.ShowMainWindow();
                     });
    window.StartUp();
    return app.exec();
}
