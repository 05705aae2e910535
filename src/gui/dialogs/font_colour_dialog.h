// A font dialog that also chooses the text colour: the platform's font chooser with a colour
// button beside it, as the colour settings dialog needs for a text style.
#pragma once

#include "settings/interface_texts.h"

#include <QColor>
#include <QDialog>
#include <QFont>

class QFontDialog;
class QPushButton;

namespace quillmox {

// A font and its text colour.
struct FontColourChoice {
    QFont font;
    QColor color;
};

class FontColourDialog : public QDialog {
    Q_OBJECT
public:
    // The texts of its own are in the interface language of `texts`.
    FontColourDialog(const FontColourChoice& initial, const InterfaceTexts& texts, QWidget* parent = nullptr);

    FontColourChoice choice() const;
    void setColor(const QColor& color);

private:
    QFontDialog* fonts_ = nullptr;
    QPushButton* colorButton_ = nullptr;
    QColor color_;
};

// Shows the dialog; true and `choice` changed when the user confirms.
bool ChooseFontAndColor(QWidget* parent, const InterfaceTexts& texts, FontColourChoice& choice);

} // namespace quillmox
