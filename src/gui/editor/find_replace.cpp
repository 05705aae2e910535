// The find and replace dialogs and the searches and replacements they run in the main editor.
#include "gui/editor/find_replace.h"

#include "gui/app/utf8_text.h"
#include "gui/editor/code_editor.h"
#include "gui/editor/colourer.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <utility>

namespace quillmox {

namespace {} // namespace

// Builds either kind of dialog; in the find dialog the replace widgets are never created and stay
// null, which is why ApplyLanguage, UpdateButtons and the tab chain below check them. The dialog
// is modeless, so the editor stays usable while it is open.
FindDialog::FindDialog(QWidget* parent, bool replace) : QDialog(parent), replace_(replace) {
    setObjectName(replace ? QStringLiteral("rd") : QStringLiteral("FindDialog1"));
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    findLabel_ = new QLabel(this);
    findText = new QLineEdit(this);
    findText->setObjectName(QStringLiteral("FindText"));
    findLabel_->setBuddy(findText);
    matchCase = new QCheckBox(this);
    matchCase->setObjectName(QStringLiteral("MatchCase"));
    wholeWord = new QCheckBox(this);
    wholeWord->setObjectName(QStringLiteral("WholeWord"));
    direction_ = new QGroupBox(this);
    upButton = new QRadioButton(direction_);
    downButton = new QRadioButton(direction_);
    // Down is the default direction, so Options().down starts true.
    downButton->setChecked(true);
    auto* dirLayout = new QHBoxLayout(direction_);
    dirLayout->addWidget(upButton);
    dirLayout->addWidget(downButton);
    findNextButton = new QPushButton(this);
    findNextButton->setObjectName(QStringLiteral("FindNext"));
    // Enter in a text field presses Find Next; the other buttons have auto-default turned off so
    // focus on them does not take Enter away.
    findNextButton->setDefault(true);
    cancelButton = new QPushButton(this);
    cancelButton->setObjectName(QStringLiteral("Cancel"));
    cancelButton->setAutoDefault(false);

    auto* fields = new QGridLayout();
    fields->addWidget(findLabel_, 0, 0);
    fields->addWidget(findText, 0, 1);
    if (replace) {
        replaceLabel_ = new QLabel(this);
        replaceText = new QLineEdit(this);
        replaceText->setObjectName(QStringLiteral("ReplaceText"));
        replaceLabel_->setBuddy(replaceText);
        fields->addWidget(replaceLabel_, 1, 0);
        fields->addWidget(replaceText, 1, 1);
    }
    auto* options = new QHBoxLayout();
    auto* checks = new QVBoxLayout();
    checks->addWidget(matchCase);
    checks->addWidget(wholeWord);
    checks->addStretch(1);
    options->addLayout(checks);
    options->addWidget(direction_);
    auto* left = new QVBoxLayout();
    left->addLayout(fields);
    left->addLayout(options);
    auto* buttons = new QVBoxLayout();
    buttons->addWidget(findNextButton);
    if (replace) {
        replaceButton = new QPushButton(this);
        replaceButton->setObjectName(QStringLiteral("Replace"));
        replaceAllButton = new QPushButton(this);
        replaceAllButton->setObjectName(QStringLiteral("ReplaceAll"));
        for (QPushButton* b : {replaceButton, replaceAllButton}) {
            b->setAutoDefault(false);
            buttons->addWidget(b);
        }
        connect(replaceButton, &QPushButton::clicked, this, &FindDialog::ReplaceOne);
        connect(replaceAllButton, &QPushButton::clicked, this, &FindDialog::ReplaceEvery);
    }
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    // Tab goes through the texts first, then the options, then the buttons.
    QWidget* const chain[] = {findText,   replaceText,    matchCase,     wholeWord,        upButton,
                              downButton, findNextButton, replaceButton, replaceAllButton, cancelButton};
    QWidget* previous = nullptr;
    for (QWidget* next : chain) {
        // In the find dialog replaceText, replaceButton and replaceAllButton are null and are
        // skipped, so findText links straight to matchCase and findNextButton to cancelButton.
        if (!next) continue;
        if (previous) setTabOrder(previous, next);
        previous = next;
    }

    // The click is forwarded as the dialog's Find signal; FindReplace connects to it and runs the
    // search.
    connect(findNextButton, &QPushButton::clicked, this, &FindDialog::Find);
    // close() hides the dialog, and hideEvent then emits Closed.
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);
    connect(findText, &QLineEdit::textChanged, this, &FindDialog::UpdateButtons);
    // The search text starts empty, so the buttons start disabled.
    UpdateButtons();
    // Russian captions only until the first show; FindReplace applies the owner's current texts
    // each time it shows a dialog.
    ApplyLanguage(InterfaceTextsFor(InterfaceLanguage::Russian));
}

SearchOptions FindDialog::Options() const {
    SearchOptions options;
    options.matchCase = matchCase->isChecked();
    options.wholeWord = wholeWord->isChecked();
    options.down = downButton->isChecked();
    return options;
}

void FindDialog::ApplyLanguage(const InterfaceTexts& t) {
    setWindowTitle(FromUtf8(t[replace_ ? TextId::ReplaceDialogTitle : TextId::FindDialogTitle]));
    findLabel_->setText(FromUtf8(t[TextId::FindWhat]));
    if (replaceLabel_) replaceLabel_->setText(FromUtf8(t[TextId::ReplaceWith]));
    matchCase->setText(FromUtf8(t[TextId::MatchCase]));
    wholeWord->setText(FromUtf8(t[TextId::WholeWordOnly]));
    direction_->setTitle(FromUtf8(t[TextId::SearchDirection]));
    upButton->setText(FromUtf8(t[TextId::SearchUp]));
    downButton->setText(FromUtf8(t[TextId::SearchDown]));
    findNextButton->setText(FromUtf8(t[TextId::FindNextButton]));
    if (replaceButton) replaceButton->setText(FromUtf8(t[TextId::ReplaceButton]));
    if (replaceAllButton) replaceAllButton->setText(FromUtf8(t[TextId::ReplaceAllButton]));
    cancelButton->setText(FromUtf8(t[TextId::CancelButton]));
}

void FindDialog::UpdateButtons() {
    // An empty search text disables every search and replace button; FindInText would find nothing
    // for it anyway.
    const bool any = !findText->text().isEmpty();
    findNextButton->setEnabled(any);
    if (replaceButton) replaceButton->setEnabled(any);
    if (replaceAllButton) replaceAllButton->setEnabled(any);
}

void FindDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Emitted after every hide, whether by Cancel, the window's close button or ShowReplace
    // closing the find dialog.
    emit Closed();
}

FindReplace::FindReplace(OwnerWindow owner, CodeEditor& editor)
    : QObject(owner.widget), owner_(std::move(owner)), editor_(editor) {
    // Both dialogs are made once and reused, so the typed texts and options persist between shows.
    findDialog = new FindDialog(owner_.widget, false);
    replaceDialog = new FindDialog(owner_.widget, true);
    connect(findDialog, &FindDialog::Find, this, &FindReplace::FindFromFindDialog);
    connect(findDialog, &FindDialog::Closed, this, &FindReplace::FindDialogClosed);
    connect(replaceDialog, &FindDialog::Find, this, &FindReplace::FindFromReplaceDialog);
    connect(replaceDialog, &FindDialog::ReplaceOne, this, &FindReplace::ReplaceOnce);
    connect(replaceDialog, &FindDialog::ReplaceEvery, this, &FindReplace::ReplaceEverywhere);
    connect(replaceDialog, &FindDialog::Closed, this, &FindReplace::ReplaceDialogClosed);
}

QString FindReplace::Text(TextId id) const {
    // Looks the text up in the owner's current texts, so a language switch is followed.
    return FromUtf8(owner_.texts()[id]);
}

void FindReplace::ReturnToEditor() {
    owner_.widget->activateWindow();
    editor_.setFocus();
}

void FindReplace::ShowFind() {
    // Captions are applied on each show, which picks up a language change made while the dialog
    // was hidden.
    findDialog->ApplyLanguage(owner_.texts());
    findDialog->show();
    findDialog->raise();
    findDialog->activateWindow();
    findDialog->findText->setFocus();
    findDialog->findText->selectAll();
}

void FindReplace::ShowReplace() {
    editor_.setFocus();
    // Only one dialog is shown at a time; closing the find dialog emits Closed, which also returns
    // focus to the editor.
    if (findDialog->isVisible()) findDialog->close();
    const QTextCursor cursor = editor_.textCursor();
    if (cursor.hasSelection()) {
        QString text = cursor.selectedText();
        // Only the selection's first line is taken; selectedText writes paragraph breaks as
        // U+2029, so "abc" U+2029 "def" becomes "abc". Without a selection the last search text
        // stays.
        const qsizetype cut = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n\\x{2029}\\x{2028}]")));
        if (cut >= 0) text.truncate(cut);
        replaceDialog->findText->setText(text);
    }
    replaceDialog->ApplyLanguage(owner_.texts());
    replaceDialog->show();
    replaceDialog->raise();
    replaceDialog->activateWindow();
    replaceDialog->findText->setFocus();
}

bool FindReplace::SearchEditor(const QString& pattern, const SearchOptions& options) {
    CodeEditor* editor = &editor_;
    QTextCursor cursor = editor->textCursor();
    // Downwards the search starts after the selection, so the occurrence already selected is not
    // found again; upwards it starts at its start. Example: a match selected at 10..13 gives 13
    // downwards, 10 upwards.
    const qsizetype from = SearchStart(cursor.selectionStart(), cursor.selectionEnd(), options.down);
    const qsizetype at = FindInText(editor->toPlainText(), pattern, from, options, editor->Delimiters());
    if (at < 0) return false;
    cursor.setPosition(static_cast<int>(at));
    // The anchor stays at the start and the caret at the end, so the next search goes on from
    // there.
    cursor.setPosition(static_cast<int>(at + pattern.size()), QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    editor->ensureCursorVisible();
    return true;
}

void FindReplace::FindFromFindDialog() {
    if (!SearchEditor(findDialog->findText->text(), findDialog->Options()))
        owner_.showMessage(Text(TextId::SearchDoneCaption), Text(TextId::CannotFindText),
                           QMessageBox::Warning);
    // Focus goes back to the editor whether or not the text was found.
    ReturnToEditor();
}

void FindReplace::FindFromReplaceDialog() {
    // Unlike the find dialog's handler, this one does not move focus to the editor.
    if (!SearchEditor(replaceDialog->findText->text(), replaceDialog->Options()))
        owner_.showMessage(Text(TextId::FindAndReplaceCaption), Text(TextId::StringNotFound),
                           QMessageBox::Warning);
}

void FindReplace::ReplaceOnce() {
    const QString pattern = replaceDialog->findText->text();
    const SearchOptions options = replaceDialog->Options();
    CodeEditor* editor = &editor_;
    QTextCursor cursor = editor->textCursor();
    // Only an exact occurrence is replaced, whatever the match-case option says.
    if (cursor.hasSelection() && cursor.selectedText() == pattern) {
        const int start = cursor.selectionStart();
        // insertText replaces the selection and leaves the caret after the inserted text, where a
        // downward search then starts.
        cursor.insertText(replaceDialog->replaceText->text());
        // Searching upwards starts before the inserted text, so it is never found again.
        if (!options.down) cursor.setPosition(start);
        editor->setTextCursor(cursor);
    }
    // After a replacement the next occurrence is selected; when none is left the warning is shown
    // even though one replacement was made.
    if (!SearchEditor(pattern, options))
        owner_.showMessage(Text(TextId::FindAndReplaceCaption), Text(TextId::StringNotFound),
                           QMessageBox::Warning);
}

void FindReplace::ReplaceEverywhere() {
    CodeEditor* editor = &editor_;
    QTextCursor cursor = editor->textCursor();
    // The plan is worked out on a copy of the plain text; each edit's position counts on the text
    // as the earlier edits leave it, so the edits must be applied in their order.
    const ReplaceAllPlan plan =
        PlanReplaceAll(editor->toPlainText(), cursor.selectionStart(), cursor.selectionEnd(),
                       replaceDialog->findText->text(), replaceDialog->replaceText->text(),
                       replaceDialog->Options(), editor->Delimiters());
    // Replacing with nothing deletes every match: the user says so first.
    if (!plan.edits.empty() && replaceDialog->replaceText->text().isEmpty() && owner_.confirm &&
        !owner_.confirm(Text(TextId::ReplaceAllWithNothingQuestion).arg(plan.count())))
        return;
    if (!plan.edits.empty()) {
        // One undo step takes the whole replacement back.
        QTextCursor edit(editor->document());
        edit.beginEditBlock();
        for (const TextEdit& e : plan.edits) {
            // The positions are valid only because the loop applies the edits in plan order.
            edit.setPosition(static_cast<int>(e.position));
            edit.setPosition(static_cast<int>(e.position + e.removed), QTextCursor::KeepAnchor);
            edit.insertText(e.inserted);
        }
        edit.endEditBlock();
        // plan.caret is just after the last inserted text; with no edits the caret is not moved at
        // all.
        cursor.setPosition(static_cast<int>(plan.caret));
        editor->setTextCursor(cursor);
        editor->ensureCursorVisible();
    }
    // The count, zero included, is reported after every Replace All unless the confirmation was
    // declined.
    owner_.showMessage(Text(TextId::FindAndReplaceCaption), Text(TextId::ReplacedCount).arg(plan.count()),
                       QMessageBox::Warning);
}

void FindReplace::FindDialogClosed() {
    // Whichever way the find dialog was hidden, the owner window is activated and the editor gets
    // focus.
    ReturnToEditor();
}

void FindReplace::ReplaceDialogClosed() {
    // Same as for the find dialog: focus returns to the editor.
    ReturnToEditor();
}

} // namespace quillmox
