// Find and replace in the main editor: two modeless dialogs beside the editor, with match case,
// whole word and direction; every search runs in the editor, which selects what it finds.
#pragma once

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

class MainWindow;

// The dialog of either kind; the replace dialog adds the replacement text and its two buttons.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    FindDialog(QWidget* parent, bool replace);

    QLineEdit* FindText = nullptr;
    QLineEdit* ReplaceText = nullptr; // replace dialog only
    QCheckBox* MatchCase = nullptr;
    QCheckBox* WholeWord = nullptr;
    QRadioButton* Up = nullptr;
    QRadioButton* Down = nullptr;
    QPushButton* FindNext = nullptr;
    QPushButton* Replace = nullptr;    // replace dialog only
    QPushButton* ReplaceAll = nullptr; // replace dialog only
    QPushButton* Cancel = nullptr;

    SearchOptions Options() const;
    // Captions in Russian or English.
    void ApplyLanguage(bool russian);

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
    explicit FindReplace(MainWindow& main);

    FindDialog* FindDialog1 = nullptr;
    FindDialog* rd = nullptr;

    // The main window's commands.
    void EditFind();
    void EditReplace();

    // Handlers of the dialogs.
    void FindDialog1Find();
    void rdFind();
    void rdReplace();    // Replace
    void rdReplaceAll(); // Replace All
    void FindDialog1Close();
    void rdClose();

    // Searches the editor from its caret; selects and shows what it finds.
    bool SearchEditor(const QString& pattern, const SearchOptions& options);

private:
    bool russian() const;
    MainWindow& main_;
};

} // namespace quillmox
