// The main-window fixture as the tests of start-up, tray, floating window and settings dialogs
// use it: a Config.si of one property line, the command-line arguments, and StartUp.
#pragma once

#include "main_window_fixture.h"

namespace quillmox::test {

struct SystemWindow : MainWindowFixture {
    // Creates the window from a Config.si property line (none: no file) and the arguments; with
    // `start`, runs StartUp as the program does.
    explicit SystemWindow(const QString& property = {}, const QStringList& arguments = {}, bool start = true)
        : MainWindowFixture(Options{property.isEmpty() ? QString() : PropertyConfig(property),
                                    {},
                                    arguments,
                                    start ? Start::StartUp : Start::None}) {}
};

} // namespace quillmox::test
