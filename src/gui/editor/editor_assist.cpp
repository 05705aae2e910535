// The completion list and the call tip of the code editor, and their setting.
#include "gui/editor/editor_assist.h"

#include "gui/app/utf8_text.h"
#include "quillmox/core.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTreeWidget>

namespace quillmox {

namespace {

// Together these form the settings key "Editor/Completion".
const QString kGroup = QStringLiteral("Editor");
const QString kCompletionKey = QStringLiteral("Completion");
// The list is never taller than this many rows; further entries scroll.
constexpr int kVisibleRows = 10;

// Variable, and any kind not listed in the switch, falls through to the variable text.
TextId KindText(CompletionKind kind) {
    switch (kind) {
    case CompletionKind::Function:
        return TextId::CompletionKindFunction;
    case CompletionKind::Procedure:
        return TextId::CompletionKindProcedure;
    case CompletionKind::Statement:
        return TextId::CompletionKindStatement;
    case CompletionKind::Unit:
        return TextId::CompletionKindUnit;
    case CompletionKind::Variable:
        break;
    }
    return TextId::CompletionKindVariable;
}

bool IsNavigationKey(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

// Tab, Return and Enter take the selected entry while the list is shown; otherwise they reach the
// editor.
bool IsTakeKey(int key) {
    return key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// With no settings file, or no key in it, completion is on.
bool LoadCompletionSetting(const QString& iniPath) {
    if (iniPath.isEmpty()) return true;
    QSettings ini(iniPath, QSettings::IniFormat);
    return ini.value(kGroup + QLatin1Char('/') + kCompletionKey, true).toBool();
}

// Nothing is stored without a path. sync writes the value at once instead of when the QSettings
// object goes away.
void SaveCompletionSetting(const QString& iniPath, bool enabled) {
    if (iniPath.isEmpty()) return;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.setValue(kGroup + QLatin1Char('/') + kCompletionKey, enabled);
    ini.sync();
}

// Parented to the editor, so this object is destroyed with it. Texts and procedures are read
// through functions on each use of index(), so their changes are noticed.
EditorAssist::EditorAssist(QPlainTextEdit& editor, std::function<const InterfaceTexts&()> texts,
                           std::function<const std::vector<Algoritms>&()> procedures)
    : QObject(&editor), editor_(editor), texts_(std::move(texts)), procedures_(std::move(procedures)) {
    // Children of the editor's window, so they may reach past the editor's edges; they never take
    // the focus from the editor.
    QWidget* host = editor_.window();
    popup_ = new QTreeWidget(host);
    popup_->setObjectName(QStringLiteral("CompletionList"));
    popup_->setColumnCount(2);
    popup_->setHeaderHidden(true);
    popup_->setRootIsDecorated(false);
    // With no focus the editor keeps receiving every key, and eventFilter forwards navigation keys
    // to the list.
    popup_->setFocusPolicy(Qt::NoFocus);
    popup_->setUniformRowHeights(true);
    popup_->setSelectionMode(QAbstractItemView::SingleSelection);
    popup_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    popup_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    popup_->header()->setStretchLastSection(true);
    popup_->setFrameShape(QFrame::Box);
    popup_->hide();
    // itemClicked fires after the click has made the row current, so Complete takes the clicked
    // row.
    connect(popup_, &QTreeWidget::itemClicked, this, [this] { Complete(); });

    tip_ = new QLabel(host);
    tip_->setObjectName(QStringLiteral("CallTip"));
    tip_->setTextFormat(Qt::RichText);
    tip_->setWordWrap(false);
    tip_->setFocusPolicy(Qt::NoFocus);
    // Clicks pass through the tip to the editor underneath it.
    tip_->setAttribute(Qt::WA_TransparentForMouseEvents);
    tip_->setMargin(4);
    tip_->setFrameShape(QFrame::Box);
    tip_->setAutoFillBackground(true);
    QPalette palette = tip_->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 225));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    tip_->setPalette(palette);
    tip_->hide();

    // The filter sees each key before the editor does, so keys meant for the list are never typed
    // as text.
    editor_.installEventFilter(this);
    connect(&editor_, &QPlainTextEdit::textChanged, this, &EditorAssist::TextChanged);
    connect(&editor_, &QPlainTextEdit::cursorPositionChanged, this, &EditorAssist::CaretMoved);
    // Scrolling moves the caret on screen, so both windows close rather than stay at stale
    // positions.
    connect(editor_.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        ClosePopup();
        CloseCallTip();
    });
}

// Turning assistance off also closes anything shown.
void EditorAssist::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        ClosePopup();
        CloseCallTip();
    }
}

void EditorAssist::SetVariables(const std::vector<std::string>& names) {
    index_.SetVariables(names);
}

// A signature is built from the language code and each procedure's name, description and parameter
// count. A different signature, or an empty index on first use, causes a rebuild.
CompletionIndex& EditorAssist::index() {
    // Built anew when the language or the loaded procedures changed.
    const InterfaceTexts& texts = texts_();
    const std::vector<Algoritms>& procedures = procedures_();
    QString signature =
        QString::fromLatin1(texts.LanguageCode().data(), qsizetype(texts.LanguageCode().size()));
    for (const Algoritms& p : procedures)
        signature += QLatin1Char('\n') + QString::fromStdString(Cp1251ToUtf8(p.Name + '\t' + p.Description)) +
                     QString::number(p.ParamNames.size());
    if (signature != indexSignature_ || index_.size() == 0) {
        indexSignature_ = signature;
        index_.Rebuild(texts, procedures);
    }
    return index_;
}

bool EditorAssist::PopupShown() const {
    return !popup_->isHidden();
}

bool EditorAssist::CallTipShown() const {
    return !tip_->isHidden();
}

QStringList EditorAssist::PopupNames() const {
    QStringList names;
    for (int i = 0; i < popup_->topLevelItemCount(); ++i)
        names << popup_->topLevelItem(i)->text(0);
    return names;
}

// Reports the keys eventFilter swallows while the list or the tip is shown (Ctrl+Space excepted).
bool EditorAssist::WantsKey(const QKeyEvent* event) const {
    const int key = event->key();
    if (PopupShown() && (IsNavigationKey(key) || IsTakeKey(key) || key == Qt::Key_Escape)) return true;
    return CallTipShown() && key == Qt::Key_Escape;
}

bool EditorAssist::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &editor_) return false;
    // Losing focus, hiding or resizing closes both windows; the event itself still goes on to the
    // editor.
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide ||
        event->type() == QEvent::Resize) {
        ClosePopup();
        CloseCallTip();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (PopupShown()) {
        if (IsNavigationKey(key->key())) {
            // Forwarding moves the list's selection while the focus stays in the editor.
            QApplication::sendEvent(popup_, key);
            return true;
        }
        if (IsTakeKey(key->key())) {
            Complete();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            ClosePopup();
            return true;
        }
    } else if (CallTipShown() && key->key() == Qt::Key_Escape) {
        CloseCallTip();
        return true;
    }
    // Ctrl+Space opens the list even for a word shorter than the usual minimum.
    if (enabled_ && key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier)) {
        OpenPopup();
        return true;
    }
    // The brackets a completion wrote: typing "(" or ")" right after it steps over them rather
    // than doubling them ("substr(" + "(" would give "substr(()").
    if (bracketsAt_ >= 0) {
        QTextCursor cursor = editor_.textCursor();
        const bool inPlace = !cursor.hasSelection() && cursor.position() == bracketsAt_;
        // Cleared on the first key after a completion whatever it is, so only the very next "(" or
        // ")" is stepped over.
        bracketsAt_ = -1;
        // The "(" the completion wrote is already there, so the typed one is dropped.
        if (inPlace && key->text() == QLatin1String("(")) return true;
        if (inPlace && key->text() == QLatin1String(")") &&
            editor_.document()->characterAt(cursor.position()) == QLatin1Char(')')) {
            cursor.movePosition(QTextCursor::NextCharacter);
            editor_.setTextCursor(cursor);
            return true;
        }
    }
    const QString text = key->text();
    // Only a printable key, or Backspace while the list is open, lets the coming textChanged
    // update the list. Edits by paste, undo or completion do not open it.
    typing_ = enabled_ && ((!text.isEmpty() && text.at(0).isPrint()) ||
                           (key->key() == Qt::Key_Backspace && PopupShown()));
    return false;
}

void EditorAssist::TextChanged() {
    // typing_ is consumed once, by the first text change after the key.
    if (completing_ || !typing_) return;
    typing_ = false;
    const QTextCursor cursor = editor_.textCursor();
    const QString line = cursor.block().text();
    const int column = cursor.positionInBlock();
    // Typing "(" or "," switches the call tip on; for example "LEFT(" shows LEFT's syntax.
    if (column > 0 && (line.at(column - 1) == QLatin1Char('(') || line.at(column - 1) == QLatin1Char(',')))
        tipActive_ = true;
    UpdatePopup(false);
    UpdateCallTip();
}

void EditorAssist::CaretMoved() {
    if (completing_) return;
    if (PopupShown()) {
        const QTextCursor cursor = editor_.textCursor();
        bool unit = false;
        const TypedWord word = TypedAtCaret(unit);
        // The list closes once the caret leaves its word: no word or unit text remains, the mode
        // changed between names and units, or the word now begins elsewhere.
        if ((word.text.isEmpty() && !unit) || unit != unitPopup_ ||
            cursor.block().position() + word.start != wordStart_)
            ClosePopup();
    }
    UpdateCallTip();
}

TypedWord EditorAssist::TypedAtCaret(bool& unit) const {
    const QTextCursor cursor = editor_.textCursor();
    const QString line = cursor.block().text();
    const UnitArgument argument = UnitArgumentAt(line, cursor.positionInBlock());
    unit = argument.inUnit;
    // A unit text inside CONVERT takes precedence over an ordinary word.
    return unit ? TypedWord{argument.text, argument.start} : WordBefore(line, cursor.positionInBlock());
}

void EditorAssist::OpenPopup() {
    UpdatePopup(true);
}

void EditorAssist::UpdatePopup(bool force) {
    if (!enabled_) return;
    const QTextCursor cursor = editor_.textCursor();
    bool unit = false;
    const TypedWord word = TypedAtCaret(unit);
    // Inside CONVERT's unit texts the list offers units from the first letter.
    const int minimum = unit ? 1 : kMinimumPrefix;
    // An empty word closes the list unless Ctrl+Space was pressed inside a unit text, which lists
    // every unit. The minimum length applies only to opening the list, so Backspace does not close
    // a list already shown.
    if ((word.text.isEmpty() && !(unit && force)) ||
        (!force && !PopupShown() && word.text.size() < minimum)) {
        ClosePopup();
        return;
    }
    const std::vector<const CompletionItem*> found =
        unit ? index().LookupUnits(word.text) : index().Lookup(word.text);
    unitPopup_ = unit;
    // Nothing to offer, or only the word as it is already written.
    if (found.empty() ||
        (found.size() == 1 && found.front()->name.compare(word.text, Qt::CaseInsensitive) == 0)) {
        ClosePopup();
        return;
    }
    const InterfaceTexts& texts = texts_();
    popup_->clear();
    for (const CompletionItem* item : found) {
        QString detail = FromUtf8(texts[KindText(item->kind)]);
        if (!item->description.isEmpty()) detail += QStringLiteral(" · ") + item->description;
        auto* row = new QTreeWidgetItem(popup_, {item->name, detail});
        row->setForeground(1, QColor(110, 110, 110));
        row->setToolTip(1, item->description);
    }
    popup_->setCurrentItem(popup_->topLevelItem(0));
    // wordStart_ is a document position, not a column, and Complete and CaretMoved compare against
    // it.
    wordStart_ = cursor.block().position() + word.start;
    // Before the list is laid out, sizeHintForRow may give no height, so the editor's line height
    // is used instead.
    const int rowHeight =
        popup_->sizeHintForRow(0) > 0 ? popup_->sizeHintForRow(0) : editor_.fontMetrics().height();
    const int rows = std::min<int>(kVisibleRows, static_cast<int>(found.size()));
    // The list is at most 520 pixels wide and never wider than the window less 8; its height fits
    // up to kVisibleRows rows plus the frame.
    popup_->resize(std::min(520, editor_.window()->width() - 8),
                   rows * rowHeight + 2 * popup_->frameWidth() + 2);
    QTextCursor start = cursor;
    start.setPosition(wordStart_);
    // The negative offset shifts the list left by the width of the typed word, so it lines up with
    // the word's start.
    PlaceBelowCaret(popup_, editor_.cursorRect(start).left() - editor_.cursorRect(cursor).left());
    popup_->show();
    popup_->raise();
    if (CallTipShown()) tip_->hide(); // the list takes its place under the caret
}

void EditorAssist::PlaceBelowCaret(QWidget* widget, int xOffset) {
    QWidget* host = editor_.window();
    const QRect caret = editor_.cursorRect();
    QPoint below = editor_.viewport()->mapTo(host, caret.bottomLeft() + QPoint(xOffset, 2));
    // When the widget would pass the window's bottom, it goes above the caret's line instead.
    if (below.y() + widget->height() > host->height()) // no room below: above the line
        below.setY(editor_.viewport()->mapTo(host, caret.topLeft()).y() - widget->height() - 2);
    // x is kept inside the window and y is kept at 0 or below it, so a widget larger than the
    // window sticks to its top-left corner.
    below.setX(std::clamp(below.x(), 0, std::max(0, host->width() - widget->width())));
    below.setY(std::max(0, below.y()));
    widget->move(below);
}

void EditorAssist::Complete() {
    QTreeWidgetItem* current = popup_->currentItem();
    if (!current) {
        ClosePopup();
        return;
    }
    const QString name = current->text(0);
    QTextCursor cursor = editor_.textCursor();
    // The typed part from wordStart_ to the caret is replaced.
    if (unitPopup_) { // a unit symbol is taken as it is written, case and all
        ClosePopup();
        completing_ = true;
        cursor.setPosition(wordStart_, QTextCursor::KeepAnchor);
        cursor.insertText(name);
        editor_.setTextCursor(cursor);
        completing_ = false;
        UpdateCallTip();
        return;
    }
    const QString typed = editor_.document()->toPlainText().mid(wordStart_, cursor.position() - wordStart_);
    // Written as the user writes: a word typed in lower case is completed in lower case.
    const QString written = typed == typed.toLower() ? name.toLower() : name;
    // The taken name is looked up again to find its kind. Since names are unique, the first entry
    // found is that name itself.
    const std::vector<const CompletionItem*> found = index().Lookup(name);
    const bool call = !found.empty() && (found.front()->kind == CompletionKind::Function ||
                                         found.front()->kind == CompletionKind::Procedure);
    ClosePopup();
    // completing_ stops TextChanged and CaretMoved from reacting to this edit, and the edit block
    // makes it a single undo step.
    completing_ = true;
    cursor.beginEditBlock();
    cursor.setPosition(wordStart_, QTextCursor::KeepAnchor);
    cursor.insertText(written);
    const QString after = cursor.block().text().mid(cursor.positionInBlock(), 1);
    // A function or procedure gets "()" unless "(" already follows. The caret is left between the
    // brackets, and bracketsAt_ remembers that spot for the next key.
    if (call && after != QLatin1String("(")) {
        cursor.insertText(QStringLiteral("()"));
        cursor.movePosition(QTextCursor::PreviousCharacter);
        bracketsAt_ = cursor.position();
    }
    cursor.endEditBlock();
    editor_.setTextCursor(cursor);
    completing_ = false;
    if (call) {
        // When "(" already followed the word, the caret moves past it so the tip shows the first
        // argument.
        if (after == QLatin1String("(")) cursor.movePosition(QTextCursor::NextCharacter);
        editor_.setTextCursor(cursor);
        tipActive_ = true;
    }
    UpdateCallTip();
}

void EditorAssist::ClosePopup() {
    if (popup_->isHidden()) return;
    popup_->hide();
    // Clearing drops the rows so a later list never shows stale entries.
    popup_->clear();
    UpdateCallTip(); // a call tip the list covered comes back
}

void EditorAssist::CloseCallTip() {
    tipActive_ = false;
    tip_->hide();
}

void EditorAssist::UpdateCallTip() {
    // While the list is shown the tip waits hidden; it is only hidden outright when it is no
    // longer active.
    if (!enabled_ || !tipActive_ || PopupShown()) {
        if (!tipActive_) tip_->hide();
        return;
    }
    const QTextCursor cursor = editor_.textCursor();
    const CaretCall context = CallAtCaret(cursor.block().text(), cursor.positionInBlock());
    const CallTip tip = context.name.isEmpty() ? CallTip{} : index().TipFor(context.name);
    if (!tip.valid()) {
        CloseCallTip();
        return;
    }
    // The comma count under the caret picks the bold argument.
    tip_->setText(tip.html(context.argument));
    // The label is resized to its new text before PlaceBelowCaret uses its height.
    tip_->adjustSize();
    PlaceBelowCaret(tip_, 0);
    tip_->show();
    tip_->raise();
}

} // namespace quillmox
