// Find and replace in the main editor: two modeless dialogs beside the editor, with match case,
// whole word and direction; every search runs in the editor, which selects what it finds.
#pragma once

#include "gui/app/owner_window.h"
#include "gui/editor/text_search.h"

#include <QDialog>
#include <QObject>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace quillmox {

class CodeEditor;

// The dialog of either kind; the replace dialog adds the replacement text and its two buttons.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    FindDialog(QWidget* parent, bool replace);

    QLineEdit* findText = nullptr;
    QLineEdit* replaceText = nullptr; // replace dialog only
    QCheckBox* matchCase = nullptr;
    QCheckBox* wholeWord = nullptr;
    QRadioButton* upButton = nullptr;
    QRadioButton* downButton = nullptr;
    QPushButton* findNextButton = nullptr;
    QPushButton* replaceButton = nullptr;    // replace dialog only
    QPushButton* replaceAllButton = nullptr; // replace dialog only
    QPushButton* cancelButton = nullptr;

    SearchOptions Options() const;
    // Captions in Russian or English.
    void ApplyLanguage(const InterfaceTexts& texts);

signals:
    void Find();
    void ReplaceOne();
    void ReplaceEvery();
    void Closed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void UpdateButtons();
    bool replace_;
    QLabel* findLabel_ = nullptr;
    QLabel* replaceLabel_ = nullptr;
    QGroupBox* direction_ = nullptr;
};

class FindReplace : public QObject {
    Q_OBJECT
public:
    FindReplace(OwnerWindow owner, CodeEditor& editor);

    FindDialog* findDialog = nullptr;
    FindDialog* replaceDialog = nullptr;

    // The main window's commands.
    void ShowFind();
    void ShowReplace();

    // Handlers of the dialogs.
    void FindFromFindDialog();
    void FindFromReplaceDialog();
    void ReplaceOnce();       // replaceButton
    void ReplaceEverywhere(); // replaceButton All
    void FindDialogClosed();
    void ReplaceDialogClosed();

    // Searches the editor from its caret; selects and shows what it finds.
    bool SearchEditor(const QString& pattern, const SearchOptions& options);

private:
    QString Text(TextId id) const;
    // Puts the focus back into the editor of the owner.
    void ReturnToEditor();
    OwnerWindow owner_;
    CodeEditor& editor_;
};

} // namespace quillmox
