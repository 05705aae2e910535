// FunctionHelpWindow: the function help window. Its groups (the function categories, the condition and
// loop statements, the user's procedures, the constants) open and close by their marks; an open group shows a
// table of names and descriptions; clicking a name inserts a call into the main editor.
#pragma once

#include "gui/app/owner_window.h"
#include "gui/dialogs/activation_tracker.h"
#include "gui/dialogs/function_help_entries.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;
class QTextBrowser;
class QUrl;

namespace quillmox {

class CodeEditor;
struct Algoritms;
class KeyPreview;

class FunctionHelpWindow : public QWidget {
    Q_OBJECT
public:
    // A click on a row inserts into `editor`; `procedures` gives the loaded user procedures.
    FunctionHelpWindow(OwnerWindow owner, CodeEditor& editor,
                       std::function<const std::vector<Algoritms>&()> procedures);

    // One group of the list.
    struct InfoFunc {
        QString Title;
        int Code = 0;
        bool Expanded = false;
    };

    // Shows the window, not modally, on top of others when the main window is.
    void Execute();

    // Controls.
    QLineEdit* searchField = nullptr; // filters the groups by name or description, either language
    QTextBrowser* entryView = nullptr;
    QWidget* buttonPanel = nullptr;
    QPushButton* okButton = nullptr;   // CloseText: the one button, it only closes the window
    QPushButton* exitButton = nullptr; // hidden: a second button that only closes would say the same

    const std::array<InfoFunc, kHelpGroups.size()>& Groups() const { return groups_; }
    // The text the last click inserted into the editor (cleared by Execute).
    const QString& InsertedText() const { return insertion_; }

    // Handlers.
    void Activated();
    void BuildList();
    // A click on a link of entryView: "fn:K" (a mark), "group:K" (a heading) or "item:NAME".
    void EntryClicked(const QUrl& link);
    // Clicks the link whose text is `text` (a group heading or a row name); false when the list
    // shows no such link.
    bool ClickLink(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString BuildGroup(int k, const std::vector<std::size_t>& shown) const;
    // The rows of group k the search field lets through (all when it is empty).
    std::vector<std::size_t> ShownRows(int k) const;
    void Insert(const QString& linkText, int code);
    void PlaceButtons();
    void Hover(const QUrl& link);
    void SetMarkPictures();

    const std::vector<Algoritms>& Procedures() const { return procedures_(); }
    OwnerWindow owner_;
    CodeEditor& editor_;
    std::function<const std::vector<Algoritms>&()> procedures_;
    std::array<InfoFunc, kHelpGroups.size()> groups_{};
    QString insertion_;
    int hoverGroup_ = -1;
    ActivationTracker activation_;
    bool placed_ = false;
    KeyPreview* keys_ = nullptr;
};

} // namespace quillmox
