// ResultInspector: the popup that shows everything about one result (the texts of
// InspectValue, each with a copy button) and, for a number, its 64 bits, where a click flips a
// bit and shows the value that gives.
#pragma once

#include "gui/main_window/value_inspection.h"

#include <QFrame>

#include <array>

class QGridLayout;
class QLabel;
class QToolButton;

namespace quillmox {

class ResultInspector : public QFrame {
    Q_OBJECT
public:
    explicit ResultInspector(QWidget* parent = nullptr);

    // Fills the popup for a value; `shown` is the value's text as the results show it.
    void inspect(const Value& value, const QString& shown, double today, const InterfaceTexts& texts,
                 char thousandsSeparator);
    // Shows the popup with its top left corner at a screen point.
    void popupAt(const QPoint& globalPoint);

    // For the tests: the texts shown (label, text) and the bit buttons (bit 0 first).
    QList<QPair<QString, QString>> rows() const;
    QToolButton* bitButton(int bit) const { return bits_[static_cast<std::size_t>(bit)]; }
    QToolButton* copyButton(int row) const;
    // The value the flipped bits give, as shown (empty while no bit is flipped).
    QString flippedText() const;

private:
    void clearRows();
    void addRow(const QString& label, const QString& text);
    void bitClicked();

    QLabel* title_;
    QGridLayout* rowsLayout_;
    QWidget* bitsBox_;
    QLabel* bitsCaption_;
    QLabel* flippedCaption_;
    QLabel* flipped_;
    std::array<QToolButton*, 64> bits_{};
    QList<QLabel*> labels_;
    QList<QLabel*> texts_;
    QList<QToolButton*> copies_;
    std::uint64_t original_ = 0;
    const InterfaceTexts* interfaceTexts_ = nullptr;
    double today_ = 0;
    char separator_ = ',';
};

} // namespace quillmox
