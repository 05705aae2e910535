// The result inspector popup: rows with copy buttons and the bit grid.
#include "gui/main_window/result_inspector.h"

#include "gui/app/utf8_text.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillmox {

// Qt::Popup makes the frame a top-level popup window. The layout stacks the title, the grid of
// inspection rows, and the bits box (caption, bit grid, flipped row).
ResultInspector::ResultInspector(QWidget* parent) : QFrame(parent, Qt::Popup) {
    setObjectName(QStringLiteral("ResultInspector"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    title_ = new QLabel(this);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(title_);
    rowsLayout_ = new QGridLayout();
    rowsLayout_->setHorizontalSpacing(10);
    layout->addLayout(rowsLayout_);

    bitsBox_ = new QWidget(this);
    auto* bitsLayout = new QVBoxLayout(bitsBox_);
    bitsLayout->setContentsMargins(0, 4, 0, 0);
    bitsCaption_ = new QLabel(bitsBox_);
    bitsLayout->addWidget(bitsCaption_);
    auto* grid = new QGridLayout();
    grid->setSpacing(1);
    // Bit 63 at the top left, as the number is written; a gap between the bytes.
    for (int bit = 63; bit >= 0; --bit) {
        auto* button = new QToolButton(bitsBox_);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setFixedSize(18, 18);
        button->setToolTip(QString::number(bit));
        button->setObjectName(QStringLiteral("Bit%1").arg(bit));
        const int position = 63 - bit;
        const int row = position / 16;
        const int column = position % 16;
        grid->addWidget(button, row, column + column / 8);
        connect(button, &QToolButton::clicked, this, &ResultInspector::bitClicked);
        // bits_ is indexed by bit number, not by grid position, so bits_[0] is the lowest bit.
        bits_[static_cast<std::size_t>(bit)] = button;
    }
    grid->setColumnMinimumWidth(8, 8);
    bitsLayout->addLayout(grid);
    auto* flippedRow = new QHBoxLayout();
    flippedCaption_ = new QLabel(bitsBox_);
    flipped_ = new QLabel(bitsBox_);
    flipped_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    flippedRow->addWidget(flippedCaption_);
    flippedRow->addWidget(flipped_, 1);
    bitsLayout->addLayout(flippedRow);
    layout->addWidget(bitsBox_);
}

// The row widgets are deleted outright, and Qt takes a deleted widget out of its layout. The three
// lists are then emptied so no dangling pointers remain and the next addRow starts again at grid
// row 0.
void ResultInspector::clearRows() {
    for (QLabel* label : labels_ + texts_)
        delete label;
    for (QToolButton* button : copies_)
        delete button;
    labels_.clear();
    texts_.clear();
    copies_.clear();
}

// The grid row is the number of rows added so far. The copy tooltip reads interfaceTexts_, which
// inspect sets before its first addRow. The lambda captures the text by value, so each button
// copies its own row's text.
void ResultInspector::addRow(const QString& label, const QString& text) {
    const int row = static_cast<int>(labels_.size());
    auto* caption = new QLabel(label, this);
    auto* shown = new QLabel(text, this);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Only texts longer than 60 characters wrap, and no text grows wider than 420 pixels.
    shown->setWordWrap(text.size() > 60);
    shown->setMaximumWidth(420);
    auto* copy = new QToolButton(this);
    copy->setIcon(QIcon(QStringLiteral(":/icons/copy.svg")));
    copy->setToolTip(FromUtf8((*interfaceTexts_)[TextId::InspectCopy]));
    copy->setAutoRaise(true);
    connect(copy, &QToolButton::clicked, this, [text] { QGuiApplication::clipboard()->setText(text); });
    rowsLayout_->addWidget(caption, row, 0);
    rowsLayout_->addWidget(shown, row, 1);
    rowsLayout_->addWidget(copy, row, 2);
    labels_ << caption;
    texts_ << shown;
    copies_ << copy;
}

// Steps run in this order for a reason. The texts pointer is stored before the rows are rebuilt,
// because addRow reads it. original_ is set before the buttons are checked, so the later
// comparison uses the new value. setChecked does not emit clicked, so bitClicked is called by hand
// to relabel the buttons and hide the flipped row.
void ResultInspector::inspect(const Value& value, const QString& shown, double today,
                              const InterfaceTexts& texts, char thousandsSeparator) {
    interfaceTexts_ = &texts;
    today_ = today;
    separator_ = thousandsSeparator;
    clearRows();
    title_->setText(shown);
    const ValueInspection inspection = InspectValue(value, today, texts, thousandsSeparator);
    for (const InspectionRow& row : inspection.rows)
        addRow(FromUtf8(texts[row.label]), row.text);
    bitsBox_->setVisible(inspection.hasBits);
    original_ = inspection.bits;
    bitsCaption_->setText(FromUtf8(texts[TextId::InspectBits]));
    flippedCaption_->setText(FromUtf8(texts[TextId::InspectFlipped]));
    for (int bit = 0; bit < 64; ++bit)
        bits_[static_cast<std::size_t>(bit)]->setChecked((original_ >> bit) & 1U);
    bitClicked();
    adjustSize();
}

// Rebuilds the value from all 64 check states and relabels every button. Example: if original_ is
// 0x5 and bit 1 is clicked, bits becomes 0x7, and the flipped label shows
// ValueOfBits(0x7).wholeRaw() followed by "  (7)". The hex part is upper case with no leading
// zeros.
void ResultInspector::bitClicked() {
    std::uint64_t bits = 0;
    for (int bit = 0; bit < 64; ++bit)
        if (bits_[static_cast<std::size_t>(bit)]->isChecked()) bits |= std::uint64_t{1} << bit;
    for (int bit = 0; bit < 64; ++bit)
        bits_[static_cast<std::size_t>(bit)]->setText(((bits >> bit) & 1U) ? QStringLiteral("1")
                                                                           : QStringLiteral("0"));
    const bool changed = bits != original_;
    flippedCaption_->setVisible(changed);
    flipped_->setVisible(changed);
    if (!changed) {
        flipped_->clear();
        return;
    }
    flipped_->setText(QString::number(ValueOfBits(bits).wholeRaw()) + QStringLiteral("  (") +
                      QString::number(bits, 16).toUpper() + QStringLiteral(")"));
}

// Right and bottom are clamped first, then left and top, so a popup larger than the screen keeps
// its top left corner visible. Example: with an area 1920 wide, a width of 400 and x at 1800, x
// becomes 1519. A point on no screen is used unchanged.
void ResultInspector::popupAt(const QPoint& globalPoint) {
    adjustSize();
    QPoint at = globalPoint;
    if (const QScreen* screen = QGuiApplication::screenAt(globalPoint)) {
        const QRect area = screen->availableGeometry();
        at.setX(std::min(at.x(), area.right() - width()));
        at.setY(std::min(at.y(), area.bottom() - height()));
        at.setX(std::max(at.x(), area.left()));
        at.setY(std::max(at.y(), area.top()));
    }
    move(at);
    show();
}

// addRow appends to labels_ and texts_ together, so equal indices belong to the same row.
QList<QPair<QString, QString>> ResultInspector::rows() const {
    QList<QPair<QString, QString>> list;
    for (qsizetype i = 0; i < labels_.size(); ++i)
        list.append({labels_[i]->text(), texts_[i]->text()});
    return list;
}

// Out-of-range rows, negative ones included, give null.
QToolButton* ResultInspector::copyButton(int row) const {
    return row >= 0 && row < copies_.size() ? copies_[row] : nullptr;
}

// isVisibleTo checks visibility relative to the popup itself, so this works even while the popup
// is not shown.
QString ResultInspector::flippedText() const {
    return flipped_->isVisibleTo(this) ? flipped_->text() : QString();
}

} // namespace quillmox
