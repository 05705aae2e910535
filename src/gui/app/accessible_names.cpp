// Accessible names taken from hints and placeholders.
#include "gui/app/accessible_names.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

namespace quillmox {

namespace {

// The name this keeper gave last, so a name the program set itself is never overwritten.
constexpr const char* kGivenName = "quillmoxGivenAccessibleName";

// Every ampersand is removed and only the trimmed first line is kept, so "&Save\nCtrl+S" becomes
// "Save".
QString FirstLine(QString text) {
    text.remove(QLatin1Char('&'));
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    return (end < 0 ? text : text.left(end)).trimmed();
}

void Name(QWidget* control) {
    const QString given = control->property(kGivenName).toString();
    // A name that differs from the one recorded under kGivenName was set by someone else and is
    // left alone. An empty name, or one this keeper gave earlier, may be replaced.
    if (!control->accessibleName().isEmpty() && control->accessibleName() != given) return;
    const QString name = NameFromHint(control);
    // An empty or unchanged name writes nothing, so repeated Show events cost no property updates.
    if (name.isEmpty() || name == control->accessibleName()) return;
    control->setAccessibleName(name);
    control->setProperty(kGivenName, name);
}

} // namespace

// A button with visible text gets no name, because its text already names it. A line edit prefers
// its tooltip and falls back to its placeholder. Combo and spin boxes use only the tooltip.
QString NameFromHint(const QWidget* control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        if (!FirstLine(button->text()).isEmpty()) return {};
        return FirstLine(button->toolTip());
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(control)) {
        const QString hint = FirstLine(field->toolTip());
        return hint.isEmpty() ? FirstLine(field->placeholderText()) : hint;
    }
    if (qobject_cast<const QComboBox*>(control) || qobject_cast<const QAbstractSpinBox*>(control))
        return FirstLine(control->toolTip());
    return {};
}

// Covers the root and every descendant widget, however deeply nested.
void AccessibleNameKeeper::NameControls(QWidget* root) {
    Name(root);
    for (QWidget* w : root->findChildren<QWidget*>())
        Name(w);
}

bool AccessibleNameKeeper::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::ToolTipChange) && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Showing a window names its whole tree. Any other Show, or a tooltip change, renames just
        // that widget. The event is always passed on.
        if (type == QEvent::Show && widget->isWindow())
            NameControls(widget);
        else
            Name(widget);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillmox
