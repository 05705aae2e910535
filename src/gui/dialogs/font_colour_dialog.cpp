// The font and colour dialog: a QFontDialog shown as a plain widget, a colour button and OK/Cancel.
#include "gui/dialogs/font_colour_dialog.h"

#include "gui/app/utf8_text.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QAbstractItemView>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillmox {

namespace {

// The font chooser labels each of its columns (family, style, size) once, above a field and a
// list; only one of the two is the label's buddy. Both take the label's text as their
// accessible name, so a screen reader says which list it is in.
void NameFontColumns(QFontDialog* fonts) {
    // Without a grid layout the chooser's controls keep the names they had.
    auto* grid = qobject_cast<QGridLayout*>(fonts->layout());
    if (!grid) return;
    for (int i = 0; i < grid->count(); ++i) {
        auto* label = qobject_cast<QLabel*>(grid->itemAt(i)->widget());
        // Only labels with a buddy name a column; others, such as a preview caption, are skipped.
        if (!label || !label->buddy()) continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        // The mnemonic marker is removed, so "&Font" becomes "Font".
        const QString name = QString(label->text()).remove(QLatin1Char('&'));
        for (int j = 0; j < grid->count(); ++j) {
            QWidget* control = grid->itemAt(j)->widget();
            if (!qobject_cast<QLineEdit*>(control) && !qobject_cast<QAbstractItemView*>(control)) continue;
            int r = 0, c = 0;
            grid->getItemPosition(j, &r, &c, &rows, &columns);
            // A control takes the name of a label only if it is in the label's column and below
            // it. One that already has a name keeps it, so a control under two such labels takes
            // the first label in layout order.
            if (c == column && r > row && control->accessibleName().isEmpty()) control->setAccessibleName(name);
        }
    }
}

} // namespace

// The texts are read once here, so the dialog keeps the interface language it was built in.
FontColourDialog::FontColourDialog(const FontColourChoice& initial, const InterfaceTexts& texts, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("fd"));
    setWindowTitle(FromUtf8(texts[TextId::FontDialogCaption]));
    fonts_ = new QFontDialog(initial.font, this);
    // The chooser's own buttons are left out because this dialog brings OK and Cancel. It is asked
    // for the Qt-drawn widget rather than the platform dialog.
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // As a plain widget it lays out inside this dialog instead of opening as a window of its own.
    fonts_->setWindowFlags(Qt::Widget);
    fonts_->setCurrentFont(initial.font);
    NameFontColumns(fonts_);
    colorButton_ = new QPushButton(FromUtf8(texts[TextId::FontDialogChooseColour]), this);
    colorButton_->setObjectName(QStringLiteral("fdColor"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* colorRow = new QHBoxLayout();
    auto* colorLabel = new QLabel(FromUtf8(texts[TextId::FontDialogColour]), this);
    colorLabel->setBuddy(colorButton_);
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(colorButton_);
    colorRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addLayout(colorRow);
    layout->addWidget(buttons);
    // An invalid initial colour shows as black.
    setColor(initial.color);
    connect(colorButton_, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(color_, this);
        // getColor returns an invalid colour when cancelled, so the colour stays as it was.
        if (chosen.isValid()) setColor(chosen);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void FontColourDialog::setColor(const QColor& color) {
    color_ = color.isValid() ? color : QColor(Qt::black);
    // A 28×14 swatch with a one-pixel outline in the default pen. The rectangle is shrunk by one
    // pixel so its right and bottom edges fall inside the pixmap. The temporary painter ends at
    // the semicolon, so the pixmap is drawn before it becomes the icon.
    QPixmap swatch(28, 14);
    swatch.fill(color_);
    QPainter(&swatch).drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    colorButton_->setIcon(QIcon(swatch));
    colorButton_->setIconSize(swatch.size());
}

FontColourChoice FontColourDialog::choice() const {
    // The font comes from the chooser as it stands now, so changes the user made are included.
    return {fonts_->currentFont(), color_};
}

bool ChooseFontAndColor(QWidget* parent, const InterfaceTexts& texts, FontColourChoice& choice) {
    FontColourDialog dialog(choice, texts, parent);
    // On Cancel or close the caller's choice is left untouched.
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = dialog.choice();
    return true;
}

} // namespace quillmox
