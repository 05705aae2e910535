// Completion and call tips in the main window's editor, and their setting beside Config.si.
#include "gui/main_window/main_window.h"

#include "gui/dialogs/program_settings_dialog.h"
#include "gui/editor/code_editor.h"
#include "gui/editor/editor_assist.h"

#include <QDir>

namespace quillmox {

QString MainWindow::ExtensionSettingsFile() const {
    // An empty ProgramDir gives an empty path rather than one relative to the working directory.
    return ProgramDir.isEmpty() ? QString() : ProgramFile(QStringLiteral("Quillmox.ini"));
}

void MainWindow::CreateEditorAssist() {
    // Both lambdas are evaluated on demand, so language changes and newly loaded procedures reach
    // the assist without rebuilding it.
    editorAssist_ = new EditorAssist(
        *editor_, [this]() -> const InterfaceTexts& { return Texts(); },
        [this]() -> const std::vector<Algoritms>& { return session_->procedures().Loaded; });
    editorAssist_->setEnabled(LoadCompletionSetting(ExtensionSettingsFile()));
}

void MainWindow::ConnectEditorAssistSetting() {
    programSettings_->setCompletionSetting([this] { return editorAssist_->isEnabled(); },
                                           [this](bool on) {
                                               // Unchanged values return early, so the settings
                                               // file is written only on a real change.
                                               if (on == editorAssist_->isEnabled()) return;
                                               editorAssist_->setEnabled(on);
                                               SaveCompletionSetting(ExtensionSettingsFile(), on);
                                           });
}

} // namespace quillmox
