// The keypad: 44 painted buttons in four rows of four groups, each inserting its text
// into the editor, with hints in the interface language and an optional background picture.
#pragma once

#include "gui/editor/colour_scheme.h"
#include "settings/config.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace quillmox {

// One button of the panel: its text (the name the click and the hint look at) and its pictures.
struct KeypadKey {
    const char* name; // the label; a click inserts `inserted` (a caret inside "()" of a call)
    const char* inserted;
    int picture;      // normal picture
    int hoverPicture; // picture while the mouse is over it
};

// The 44 buttons, row by row, left to right.
const std::vector<KeypadKey>& PanelButtons();
// The key of that name, or nullptr.
const KeypadKey* FindPanelButton(const QString& name);
// Where the caret goes after a key's text is inserted, counted back from the text's end: inside
// the parentheses of a call that takes arguments, after those of one that takes none (Pi()).
int CaretBackAfterInsertion(const QString& inserted);
inline constexpr int kPanelRows = 4;
inline constexpr int kPanelColumns = 11;

class Keypad;

// A hot-spot picture of the panel. It never takes the keyboard focus.
class KeypadButton : public QAbstractButton {
    Q_OBJECT
public:
    KeypadButton(const KeypadKey& info, Keypad* panel);
    const QString& name() const { return name_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString name_;
    int picture_;
    int hoverPicture_;
    Keypad* panel_;
};

class Keypad : public QWidget {
    Q_OBJECT
public:
    explicit Keypad(QWidget* parent = nullptr);

    // Removes every button (the panel then shows only its background).
    void Clear();
    // Adds the 44 buttons row by row with the spaces between groups.
    void BuildButtonPanel();
    bool isBuilt() const { return !buttons_.empty(); }

    // The button with a name, or nullptr.
    KeypadButton* button(const QString& name) const;
    const std::vector<KeypadButton*>& buttons() const { return buttons_; }

    // Hints are asked for only while this is on (the main window is active).
    bool ItemHintsEnabled() const { return itemHints_; }
    void setItemHintsEnabled(bool on) { itemHints_ = on; }

    // The background picture and its placement; a null picture draws the plain colour.
    void setBackgroundPicture(const QPixmap& picture, BackgroundPlacement placement);
    BackgroundPlacement backgroundPlacement() const { return placement_; }
    const QPixmap& backgroundPicture() const { return background_; }

    // The hint of a button as the window gives it (empty: no hint).
    QString hintFor(const QString& name);

    // The colours the keys are painted in.
    void setColours(const KeypadColours& colours);
    const KeypadColours& colours() const { return colours_; }
    // What a screen reader says of a button beside its name (what it inserts), in the interface
    // language; applied now and to every button built later.
    void setDescriber(std::function<QString(const QString& name)> describer);
    void describeButtons();

signals:
    // A button was clicked (`rvJump`).
    void Jump(const QString& name);
    // The hint of a button is asked for (`rvItemHint`); the handler may replace `hint`.
    void ItemHint(const QString& name, QString* hint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<KeypadButton*> buttons_;
    QWidget* grid_ = nullptr;
    bool itemHints_ = true;
    QPixmap background_;
    BackgroundPlacement placement_ = BackgroundPlacement::Stretched;
    KeypadColours colours_ = LightKeypadColours();
    std::function<QString(const QString&)> describer_;
};

} // namespace quillmox
