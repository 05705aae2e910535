// The results pane as a list of result lines for assistive technology, and what is said when a
// result changes.
#include "gui/main_window/results_accessibility.h"

#include "gui/editor/text_styles.h"
#include "gui/main_window/results_view.h"
#include "quillmox/core.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>

#include <algorithm>

namespace quillmox {

namespace {

// Events are made only while assistive technology listens: a long output costs nothing else.
bool Listening() {
    // True only while an accessibility client is active.
    return QAccessible::isActive();
}

// Negative or too-large indices give null instead of reading the vector.
const ResultLine* LineAt(const std::vector<ResultLine>& lines, int i) {
    return i >= 0 && i < static_cast<int>(lines.size()) ? &lines[static_cast<std::size_t>(i)] : nullptr;
}

// Two nulls count as equal, and one null against a line counts as different. Only text, style and
// waiting are compared, so a change of hint alone is not a change.
bool SameShown(const ResultLine* a, const ResultLine* b) {
    if (!a || !b) return !a && !b;
    return a->text == b->text && a->style == b->style && a->waiting == b->waiting;
}

// One result line: no object of its own, so the list keeps it by its number.
class ResultLineAccessible final : public QAccessibleInterface {
public:
    // The item is tied to a line index, not to a line's content. After the lines change, it
    // reports whatever line now sits at that index.
    ResultLineAccessible(ResultsView* view, int index) : view_(view), index_(index) {}

    // The QPointer turns null when the view is destroyed. An index at or past the current count is
    // invalid too, as happens to an item not yet trimmed.
    bool isValid() const override { return view_ && index_ < view_->lineCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        const ResultLine& line = view_->lines()[static_cast<std::size_t>(index_)];
        const ResultsSpokenTexts& texts = view_->spokenTexts();
        switch (t) {
        case QAccessible::Name:
            return SpokenName(line, texts);
        case QAccessible::Description:
            return texts.itemDescription.arg(SpokenKind(line, texts)).arg(index_ + 1);
        case QAccessible::Help:
            return line.waiting ? view_->waitingHint() : line.hint;
        default:
            return {};
        }
    }

    QRect rect() const override {
        if (!isValid()) return {};
        // The line's rectangle is clipped to the viewport. A line scrolled out of view gives a
        // null rect, which state() reports as offscreen. Otherwise the rect is mapped to global
        // screen coordinates.
        const QRect r = view_->lineRect(index_).toAlignedRect().intersected(view_->viewport()->rect());
        return r.isEmpty() ? QRect() : QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.selectable = true;
        s.readOnly = true;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // Only the current line is selected, and it is focused only while the view also has
        // keyboard focus.
        const bool current = view_->currentLine() == index_;
        s.selected = current;
        s.focused = current && view_->hasFocus();
        s.offscreen = rect().isEmpty();
        return s;
    }

private:
    QPointer<ResultsView> view_;
    int index_;
};

// The pane: a list of its lines (its scroll bars are reached through the editor they follow).
class ResultsViewAccessible final : public QAccessibleWidget {
public:
    explicit ResultsViewAccessible(ResultsView* view) : QAccessibleWidget(view, QAccessible::List) {}
    // trim(0) sends no destroyed events, because count is 0. It only deletes the registered
    // interfaces.
    ~ResultsViewAccessible() override { trim(0); }

    ResultsView* view() const { return static_cast<ResultsView*>(widget()); }

    int childCount() const override { return view()->lineCount(); }

    // Items are made lazily and in order. Asking for child 10 when none exist registers items 0 to
    // 10. items_ keeps only the ids from registerAccessibleInterface, and it is mutable because
    // this const method fills it.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        while (static_cast<int>(items_.size()) <= index) {
            auto* item = new ResultLineAccessible(view(), static_cast<int>(items_.size()));
            items_.push_back(QAccessible::registerAccessibleInterface(item));
        }
        return QAccessible::accessibleInterface(items_[static_cast<std::size_t>(index)]);
    }

    // An item kept past the current line count, not yet trimmed, reports -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (QAccessible::accessibleInterface(items_[i]) == child)
                return static_cast<int>(i) < childCount() ? static_cast<int>(i) : -1;
        return -1;
    }

    // lineAt gets a viewport-local point. An index out of range, such as -1, makes child return
    // null.
    QAccessibleInterface* childAt(int x, int y) const override {
        return child(view()->lineAt(view()->viewport()->mapFromGlobal(QPoint(x, y))));
    }

    QAccessibleInterface* focusChild() const override {
        return view()->hasFocus() ? child(view()->currentLine()) : nullptr;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        s.readOnly = true;
        return s;
    }

    // Forgets the items from `count` on, telling assistive technology they are gone.
    void trim(int count) {
        // Items are removed from the back. Destroyed events are sent only while listening and only
        // when some items remain. When everything is cleared, NotifyResultLinesChanged sends one
        // reorder instead.
        while (static_cast<int>(items_.size()) > count) {
            if (Listening() && count > 0) {
                QAccessibleEvent gone(QAccessible::accessibleInterface(items_.back()),
                                      QAccessible::ObjectDestroyed);
                QAccessible::updateAccessibility(&gone);
            }
            QAccessible::deleteAccessibleInterface(items_.back());
            items_.pop_back();
        }
    }

private:
    mutable std::vector<QAccessible::Id> items_;
};

} // namespace

// Checks run in order: waiting, separator, the kept value's kind, then the style. Example: a
// kLogical-styled line holding a numeric value is said as a number. An error-styled line skips the
// value test and reaches the kErrorText case.
QString SpokenKind(const ResultLine& line, const ResultsSpokenTexts& texts) {
    if (line.waiting) return texts.waiting;
    if (line.separator) return texts.separator;
    // A result that keeps its value is said by the value's kind (a logical one is drawn plain).
    if (line.hasValue && line.style != kErrorText) {
        if (line.value.isNumeric()) return texts.number;
        if (line.value.isText()) return texts.text;
        if (line.value.isDate()) return texts.date;
        if (line.value.isLogical()) return texts.logical;
    }
    switch (line.style) {
    case kNumber:
        return texts.number;
    case kString:
        return texts.text;
    case kDate:
        return texts.date;
    case kLogical:
        return texts.logical;
    case kErrorText:
        return texts.error;
    default:
        return texts.output;
    }
}

QString SpokenName(const ResultLine& line, const ResultsSpokenTexts& texts) {
    if (line.waiting) return texts.waiting;
    if (line.separator) return texts.separator;
    return line.text;
}

// A caret line out of range gives a null caret line, and an empty before gives a null last line.
QString ResultAnnouncement(const std::vector<ResultLine>& before, const std::vector<ResultLine>& after,
                           int caretLine, const ResultsSpokenTexts& texts) {
    return ResultAnnouncement(LineAt(before, caretLine), before.size(), before.empty() ? nullptr : &before.back(),
                              after, caretLine, texts);
}

QString ResultAnnouncement(const ResultLine* beforeAtCaret, std::size_t beforeCount, const ResultLine* beforeLast,
                           const std::vector<ResultLine>& after, int caretLine, const ResultsSpokenTexts& texts) {
    if (caretLine >= 0) {
        const ResultLine* now = LineAt(after, caretLine);
        if (SameShown(beforeAtCaret, now) || !now || now->text.isEmpty()) return {};
        return texts.lineAnnouncement.arg(caretLine + 1)
            .arg(SpokenKind(*now, texts), SpokenName(*now, texts));
    }
    // Program mode stays silent when there is no output, or when the count and the last line are
    // both unchanged. Example: 12 lines ending in "done" gives "Output, 12 lines, the last: done".
    // Only the first error line is said.
    if (after.empty() || (beforeCount == after.size() && SameShown(beforeLast, &after.back()))) return {};
    // A run's error is said as it is; otherwise how much the program printed and its last line.
    const auto error = std::find_if(after.begin(), after.end(),
                                    [](const ResultLine& line) { return line.style == kErrorText; });
    if (error != after.end()) return texts.error + QStringLiteral(": ") + error->text;
    return texts.outputAnnouncement.arg(after.size()).arg(SpokenName(after.back(), texts));
}

// Only an object whose class name matches and which is a widget gets the list interface, since
// QAccessibleWidget wraps a QWidget. Any other object gives null.
QAccessibleInterface* ResultsAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("quillmox::ResultsView") && object && object->isWidgetType())
        return new ResultsViewAccessible(static_cast<ResultsView*>(object));
    return nullptr;
}

// The static_cast assumes the view's interface came from ResultsAccessibleFactory. Items past the
// new count are trimmed first. Emptying the list sends one reorder event.
void NotifyResultLinesChanged(ResultsView* view, int oldCount, int changedLine) {
    if (!Listening()) return;
    auto* list = static_cast<ResultsViewAccessible*>(QAccessible::queryAccessibleInterface(view));
    if (!list) return;
    const int count = view->lineCount();
    list->trim(count);
    if (count < oldCount && count == 0) {
        QAccessibleEvent reorder(view, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
    // New items are announced one by one only for the few lines a calculation adds at a time.
    if (count > oldCount && count - oldCount <= 64) {
        for (int i = oldCount; i < count; ++i) {
            QAccessibleEvent added(view, QAccessible::ObjectCreated);
            added.setChild(i);
            QAccessible::updateAccessibility(&added);
        }
    } else if (count > oldCount) {
        QAccessibleEvent reorder(view, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
    // A changedLine of -1, or one past the new count, sends no name change.
    if (changedLine >= 0 && changedLine < count) {
        QAccessibleEvent renamed(view, QAccessible::NameChanged);
        renamed.setChild(changedLine);
        QAccessible::updateAccessibility(&renamed);
    }
}

// Nothing is sent when there is no current line (-1). Selection is always sent for the current
// line, and Focus only while the view has focus.
void NotifyCurrentResultLine(ResultsView* view) {
    if (!Listening() || view->currentLine() < 0) return;
    for (const QAccessible::Event type : {QAccessible::Selection, QAccessible::Focus}) {
        if (type == QAccessible::Focus && !view->hasFocus()) continue;
        QAccessibleEvent event(view, type);
        event.setChild(view->currentLine());
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace quillmox
