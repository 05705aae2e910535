// Names for assistive technology of controls that show only a picture or a placeholder: a
// button's hint or a field's placeholder becomes its accessible name, and follows later changes
// of that text (a language switch), in every window of the program.
#pragma once

#include <QObject>

class QWidget;

namespace quillmox {

// The name a control would be given from its hint or placeholder (empty: none, or it needs none).
QString NameFromHint(const QWidget* control);

// Installed on the application: names controls as they are shown and as their hints change.
class AccessibleNameKeeper : public QObject {
    Q_OBJECT
public:
    explicit AccessibleNameKeeper(QObject* parent = nullptr) : QObject(parent) {}
    // Names the controls of one window now.
    static void NameControls(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace quillmox
