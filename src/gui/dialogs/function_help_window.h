// FunctionHelpWindow: the function help window. Eight groups (the function categories, the condition and
// loop statements, the user's procedures) open and close by their marks; an open group shows a
// table of names and descriptions; clicking a name inserts a call into the main editor.
#pragma once

#include "gui/dialogs/activation_tracker.h"

#include <QString>
#include <QWidget>

#include <array>

class QPushButton;
class QTextBrowser;
class QUrl;

namespace quillmox {

class MainWindow;
class KeyPreview;

class FunctionHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit FunctionHelpWindow(MainWindow& main);

    // One group of the list.
    struct InfoFunc {
        QString Title;
        int Code = 0;
        bool Expanded = false;
    };

    // Shows the window, not modally, on top of others when the main window is.
    void Execute();

    // Controls.
    QTextBrowser* rvF = nullptr;
    QWidget* Panel = nullptr;
    QPushButton* BitBtn1 = nullptr; // OkText
    QPushButton* BitBtn2 = nullptr; // ExitText

    const std::array<InfoFunc, 8>& Groups() const { return groups_; }
    // The text the last click inserted into the editor (cleared by Execute).
    const QString& InsertedText() const { return insertion_; }

    // Handlers.
    void FormActivate();
    void BuildList();
    // A click on a link of rvF: "fn:K" (a mark), "group:K" (a heading) or "item:NAME".
    void rvRJump(const QUrl& link);
    // Clicks the link whose text is `text` (a group heading or a row name); false when the list
    // shows no such link.
    bool ClickLink(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString BuildGroup(int k) const;
    void Insert(const QString& linkText);
    void PlaceButtons();
    void Hover(const QUrl& link);
    void SetMarkPictures();

    MainWindow& main_;
    std::array<InfoFunc, 8> groups_{};
    QString insertion_;
    int hoverGroup_ = -1;
    ActivationTracker activation_;
    bool placed_ = false;
    KeyPreview* keys_ = nullptr;
};

} // namespace quillmox
