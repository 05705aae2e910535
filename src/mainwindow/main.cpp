// quillmox: the window program.
#include "mainwindow/tform1.h"

#include <QApplication>

#include <clocale>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The interpreter reads and writes numbers with "." whatever the user's locale says.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("quillmox"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillmox"));
    QApplication::setOrganizationName(QStringLiteral("quillmox"));
    QApplication::setDesktopFileName(QStringLiteral("quillmox"));
    quillmox::TForm1 window(app.arguments().mid(1));
    window.show();
    return app.exec();
}
