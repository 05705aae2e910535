// The font and colour dialog: a QFontDialog shown as a plain widget, a colour button and OK/Cancel.
#include "gui/dialogs/font_colour_dialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmox {

FontColourDialog::FontColourDialog(const FontColourChoice& initial, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fd"));
    setWindowTitle(tr("Font"));
    fonts_ = new QFontDialog(initial.font, this);
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts_->setWindowFlags(Qt::Widget);
    fonts_->setCurrentFont(initial.font);
    colorButton_ = new QPushButton(tr("Colour..."), this);
    colorButton_->setObjectName(QStringLiteral("fdColor"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* colorRow = new QHBoxLayout();
    colorRow->addWidget(new QLabel(tr("Text colour:"), this));
    colorRow->addWidget(colorButton_);
    colorRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
    setColor(initial.color);
    connect(colorButton_, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(color_, this);
        if (chosen.isValid()) setColor(chosen);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void FontColourDialog::setColor(const QColor& color) {
    color_ = color.isValid() ? color : QColor(Qt::black);
    QPixmap swatch(28, 14);
    swatch.fill(color_);
    QPainter(&swatch).drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    colorButton_->setIcon(QIcon(swatch));
    colorButton_->setIconSize(swatch.size());
}

FontColourChoice FontColourDialog::choice() const {
    return {fonts_->currentFont(), color_};
}

bool ChooseFontAndColor(QWidget* parent, FontColourChoice& choice) {
    FontColourDialog dialog(choice, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = dialog.choice();
    return true;
}

} // namespace quillmox
