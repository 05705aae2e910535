// The find and replace dialogs and the searches and replacements they run in the main editor.
#include "gui/editor/find_replace.h"

#include "gui/editor/colourer.h"
#include "gui/editor/code_editor.h"
#include "gui/main_window/main_window.h"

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

namespace quillmox {

namespace {

// The dialogs' own captions; the program's messages below are Russian in both languages.
struct DialogText {
    const char* russian;
    const char* english;
};
enum DialogTextId {
    kFindTitle,
    kReplaceTitle,
    kFindWhat,
    kReplaceWith,
    kMatchCase,
    kWholeWord,
    kDirection,
    kUp,
    kDown,
    kFindNext,
    kReplace,
    kReplaceAll,
    kCancel,
    kDialogTextCount
};
constexpr DialogText kDialogTexts[kDialogTextCount] = {
    {"Найти", "Find"},
    {"Заменить", "Replace"},
    {"Что:", "Find what:"},
    {"Заменить на:", "Replace with:"},
    {"С учетом регистра", "Match case"},
    {"Только слово целиком", "Match whole word only"},
    {"Направление", "Direction"},
    {"Вверх", "Up"},
    {"Вниз", "Down"},
    {"Найти далее", "Find Next"},
    {"Заменить", "Replace"},
    {"Заменить все", "Replace All"},
    {"Отмена", "Cancel"},
};

QString DialogString(DialogTextId id, bool russian) {
    return QString::fromUtf8(russian ? kDialogTexts[id].russian : kDialogTexts[id].english);
}

const QString kFindCaption = QString::fromUtf8("Поиск выполнен");
const QString kReplaceCaption = QString::fromUtf8("Найти и заменить");
const QString kCannotFind = QString::fromUtf8("Не могу найти");
const QString kNotFound = QString::fromUtf8("Строка не найдена");

} // namespace

FindDialog::FindDialog(QWidget* parent, bool replace) : QDialog(parent), replace_(replace) {
    setObjectName(replace ? QStringLiteral("rd") : QStringLiteral("FindDialog1"));
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    findLabel_ = new QLabel(this);
    FindText = new QLineEdit(this);
    FindText->setObjectName(QStringLiteral("FindText"));
    findLabel_->setBuddy(FindText);
    MatchCase = new QCheckBox(this);
    MatchCase->setObjectName(QStringLiteral("MatchCase"));
    WholeWord = new QCheckBox(this);
    WholeWord->setObjectName(QStringLiteral("WholeWord"));
    direction_ = new QGroupBox(this);
    Up = new QRadioButton(direction_);
    Down = new QRadioButton(direction_);
    Down->setChecked(true);
    auto* dirLayout = new QHBoxLayout(direction_);
    dirLayout->addWidget(Up);
    dirLayout->addWidget(Down);
    FindNext = new QPushButton(this);
    FindNext->setObjectName(QStringLiteral("FindNext"));
    FindNext->setDefault(true);
    Cancel = new QPushButton(this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Cancel->setAutoDefault(false);

    auto* fields = new QGridLayout();
    fields->addWidget(findLabel_, 0, 0);
    fields->addWidget(FindText, 0, 1);
    if (replace) {
        replaceLabel_ = new QLabel(this);
        ReplaceText = new QLineEdit(this);
        ReplaceText->setObjectName(QStringLiteral("ReplaceText"));
        replaceLabel_->setBuddy(ReplaceText);
        fields->addWidget(replaceLabel_, 1, 0);
        fields->addWidget(ReplaceText, 1, 1);
    }
    auto* options = new QHBoxLayout();
    auto* checks = new QVBoxLayout();
    checks->addWidget(MatchCase);
    checks->addWidget(WholeWord);
    checks->addStretch(1);
    options->addLayout(checks);
    options->addWidget(direction_);
    auto* left = new QVBoxLayout();
    left->addLayout(fields);
    left->addLayout(options);
    auto* buttons = new QVBoxLayout();
    buttons->addWidget(FindNext);
    if (replace) {
        Replace = new QPushButton(this);
        Replace->setObjectName(QStringLiteral("Replace"));
        ReplaceAll = new QPushButton(this);
        ReplaceAll->setObjectName(QStringLiteral("ReplaceAll"));
        for (QPushButton* b : {Replace, ReplaceAll}) {
            b->setAutoDefault(false);
            buttons->addWidget(b);
        }
        connect(Replace, &QPushButton::clicked, this, &FindDialog::ReplaceOne);
        connect(ReplaceAll, &QPushButton::clicked, this, &FindDialog::ReplaceEvery);
    }
    buttons->addWidget(Cancel);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(FindNext, &QPushButton::clicked, this, &FindDialog::Find);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(FindText, &QLineEdit::textChanged, this, &FindDialog::UpdateButtons);
    UpdateButtons();
    ApplyLanguage(true);
}

SearchOptions FindDialog::Options() const {
    SearchOptions options;
    options.matchCase = MatchCase->isChecked();
    options.wholeWord = WholeWord->isChecked();
    options.down = Down->isChecked();
    return options;
}

void FindDialog::ApplyLanguage(bool russian) {
    setWindowTitle(DialogString(replace_ ? kReplaceTitle : kFindTitle, russian));
    findLabel_->setText(DialogString(kFindWhat, russian));
    if (replaceLabel_) replaceLabel_->setText(DialogString(kReplaceWith, russian));
    MatchCase->setText(DialogString(kMatchCase, russian));
    WholeWord->setText(DialogString(kWholeWord, russian));
    direction_->setTitle(DialogString(kDirection, russian));
    Up->setText(DialogString(kUp, russian));
    Down->setText(DialogString(kDown, russian));
    FindNext->setText(DialogString(kFindNext, russian));
    if (Replace) Replace->setText(DialogString(kReplace, russian));
    if (ReplaceAll) ReplaceAll->setText(DialogString(kReplaceAll, russian));
    Cancel->setText(DialogString(kCancel, russian));
}

void FindDialog::UpdateButtons() {
    const bool any = !FindText->text().isEmpty();
    FindNext->setEnabled(any);
    if (Replace) Replace->setEnabled(any);
    if (ReplaceAll) ReplaceAll->setEnabled(any);
}

void FindDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    emit Closed();
}

FindReplace::FindReplace(MainWindow& main) : QObject(&main), main_(main) {
    FindDialog1 = new FindDialog(&main, false);
    rd = new FindDialog(&main, true);
    connect(FindDialog1, &FindDialog::Find, this, &FindReplace::FindDialog1Find);
    connect(FindDialog1, &FindDialog::Closed, this, &FindReplace::FindDialog1Close);
    connect(rd, &FindDialog::Find, this, &FindReplace::rdFind);
    connect(rd, &FindDialog::ReplaceOne, this, &FindReplace::rdReplace);
    connect(rd, &FindDialog::ReplaceEvery, this, &FindReplace::rdReplaceAll);
    connect(rd, &FindDialog::Closed, this, &FindReplace::rdClose);
}

bool FindReplace::russian() const {
    return main_.ViewRussian->isChecked();
}

void FindReplace::EditFind() {
    FindDialog1->ApplyLanguage(russian());
    FindDialog1->show();
    FindDialog1->raise();
    FindDialog1->activateWindow();
    FindDialog1->FindText->setFocus();
    FindDialog1->FindText->selectAll();
}

void FindReplace::EditReplace() {
    main_.rve->setFocus();
    if (FindDialog1->isVisible()) FindDialog1->close();
    const QTextCursor cursor = main_.rve->textCursor();
    if (cursor.hasSelection()) {
        QString text = cursor.selectedText();
        const qsizetype cut = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n\\x{2029}\\x{2028}]")));
        if (cut >= 0) text.truncate(cut);
        rd->FindText->setText(text);
    }
    rd->ApplyLanguage(russian());
    rd->show();
    rd->raise();
    rd->activateWindow();
    rd->FindText->setFocus();
}

bool FindReplace::SearchEditor(const QString& pattern, const SearchOptions& options) {
    CodeEditor* rve = main_.rve;
    QTextCursor cursor = rve->textCursor();
    const qsizetype from = SearchStart(cursor.selectionStart(), cursor.selectionEnd(), options.down);
    const qsizetype at = FindInText(rve->toPlainText(), pattern, from, options, rve->Delimiters());
    if (at < 0) return false;
    cursor.setPosition(static_cast<int>(at));
    cursor.setPosition(static_cast<int>(at + pattern.size()), QTextCursor::KeepAnchor);
    rve->setTextCursor(cursor);
    rve->ensureCursorVisible();
    return true;
}

void FindReplace::FindDialog1Find() {
    if (!SearchEditor(FindDialog1->FindText->text(), FindDialog1->Options()))
        main_.ShowMessageBox(kFindCaption, kCannotFind, QMessageBox::Warning);
    main_.activateWindow();
    main_.rve->setFocus();
}

void FindReplace::rdFind() {
    if (!SearchEditor(rd->FindText->text(), rd->Options()))
        main_.ShowMessageBox(kReplaceCaption, kNotFound, QMessageBox::Warning);
}

void FindReplace::rdReplace() {
    const QString pattern = rd->FindText->text();
    const SearchOptions options = rd->Options();
    CodeEditor* rve = main_.rve;
    QTextCursor cursor = rve->textCursor();
    // Only an exact occurrence is replaced, whatever the match-case option says.
    if (cursor.hasSelection() && cursor.selectedText() == pattern) {
        const int start = cursor.selectionStart();
        cursor.insertText(rd->ReplaceText->text());
        // Searching upwards starts before the inserted text, so it is never found again.
        if (!options.down) cursor.setPosition(start);
        rve->setTextCursor(cursor);
    }
    if (!SearchEditor(pattern, options))
        main_.ShowMessageBox(kReplaceCaption, kNotFound, QMessageBox::Warning);
}

void FindReplace::rdReplaceAll() {
    CodeEditor* rve = main_.rve;
    QTextCursor cursor = rve->textCursor();
    const ReplaceAllPlan plan =
        PlanReplaceAll(rve->toPlainText(), cursor.selectionStart(), cursor.selectionEnd(),
                       rd->FindText->text(), rd->ReplaceText->text(), rd->Options(), rve->Delimiters());
    if (!plan.edits.empty()) {
        // One undo step takes the whole replacement back.
        QTextCursor edit(rve->document());
        edit.beginEditBlock();
        for (const TextEdit& e : plan.edits) {
            edit.setPosition(static_cast<int>(e.position));
            edit.setPosition(static_cast<int>(e.position + e.removed), QTextCursor::KeepAnchor);
            edit.insertText(e.inserted);
        }
        edit.endEditBlock();
        cursor.setPosition(static_cast<int>(plan.caret));
        rve->setTextCursor(cursor);
        rve->ensureCursorVisible();
    }
    main_.ShowMessageBox(kReplaceCaption, QString::asprintf("Заменено %d ", plan.count()),
                         QMessageBox::Warning);
}

void FindReplace::FindDialog1Close() {
    main_.activateWindow();
    main_.rve->setFocus();
}

void FindReplace::rdClose() {
    main_.activateWindow();
    main_.rve->setFocus();
}

} // namespace quillmox
