// The button panel: layout of the 44 buttons, their painting, clicks and hints, and the
// background picture in its nine placements.
#include "gui/main_window/keypad.h"

#include "gui/main_window/keypad_pictures.h"
#include "gui/main_window/window_layout.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

namespace quillmox {

namespace {

// Horizontal gaps in pixels. With eleven 32-pixel keys, seven button gaps and three group gaps, a
// row is 11*32 + 7*4 + 3*12 = 416 pixels wide between its stretches.
constexpr int kButtonGap = 4; // one space after a button
constexpr int kGroupGap = 12; // three spaces after the last button of a group

} // namespace

// Built once on first call. BuildButtonPanel reads entry r*kPanelColumns + c, so the order must
// stay row by row and hold exactly kPanelRows*kPanelColumns (44) entries. Digit keys pair picture
// n with n+10; the others pair an even picture with the next odd one.
const std::vector<KeypadKey>& PanelButtons() {
    // Label (also the object name and the key of the hint in the interface texts), the text a
    // click inserts, and the normal and hover pictures.
    static const std::vector<KeypadKey> buttons = {
        {"Exp()", "Exp()", 46, 47},
        {"Sec()", "Sec()", 80, 81},
        {"LogN()", "LogN()", 48, 49},
        {"7", "7", 7, 17},
        {"8", "8", 8, 18},
        {"9", "9", 9, 19},
        {"/", "/", 24, 25},
        {"^", "^", 32, 33},
        {"<=", "<=", 58, 59},
        {"Mod()", "Mod()", 64, 65},
        {"And", "And", 66, 67},
        {"Sin()", "Sin()", 40, 41},
        {"Asin()", "Asin()", 82, 83},
        {"Ln()", "Ln()", 50, 51},
        {"4", "4", 4, 14},
        {"5", "5", 5, 15},
        {"6", "6", 6, 16},
        {"*", "*", 26, 27},
        {"Sqrt( )", "Sqrt( )", 34, 35},
        {">=", ">=", 60, 61},
        {"Int()", "Int()", 68, 69},
        {"Or", "Or", 70, 71},
        {"Cos()", "Cos()", 42, 43},
        {"Acos()", "Acos()", 84, 85},
        {"Log2()", "Log2()", 52, 53},
        {"1", "1", 1, 11},
        {"2", "2", 2, 12},
        {"3", "3", 3, 13},
        {"-", "-", 28, 29},
        {"%", "%", 36, 37},
        {"<>", "<>", 62, 63},
        {"Asc()", "Asc()", 72, 73},
        {"Xor", "Xor", 74, 75},
        {"Tan()", "Tan()", 44, 45},
        {"Atan()", "Atan()", 86, 87},
        {"Log10()", "Log10()", 54, 55},
        {"0", "0", 0, 10},
        {"Pi()", "Pi()", 20, 21},
        {"Point", ".", 22, 23},
        {"+", "+", 30, 31},
        {"!", "Factor()", 56, 57},
        {"=", "=", 38, 39},
        {"Val()", "Val()", 76, 77},
        {"Not", "Not", 78, 79},
    };
    return buttons;
}

// Examples: "Sin()" gives 1, which puts the caret between the parentheses. "Pi()" and "pi()" give
// 0 because the compare ignores case. "7" and "." give 0.
int CaretBackAfterInsertion(const QString& inserted) {
    if (!inserted.endsWith(QLatin1String("()"))) return 0;
    return inserted.compare(QLatin1String("Pi()"), Qt::CaseInsensitive) == 0 ? 0 : 1;
}

// Matches the label exactly and with case, not the inserted text. "!" finds the key that inserts
// "Factor()", but "Factor()" finds nothing.
const KeypadKey* FindPanelButton(const QString& name) {
    for (const KeypadKey& key : PanelButtons())
        if (name == QLatin1String(key.name)) return &key;
    return nullptr;
}

KeypadButton::KeypadButton(const KeypadKey& info, Keypad* panel)
    : QAbstractButton(panel), name_(QString::fromLatin1(info.name)), picture_(info.picture),
      hoverPicture_(info.hoverPicture), panel_(panel) {
    // The object name is the label, the same name that clicks and hint requests report.
    setObjectName(name_);
    // Clicking a key leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover, true);
    // Fixed at the picture size (32 by 22), so the row layout never stretches a key.
    setFixedSize(sizeHint());
    setToolTipDuration(kHintMilliseconds);
    // Named for what a click inserts: the picture may show another sign (a times sign for "*").
    setAccessibleName(QString::fromLatin1(info.inserted).trimmed());
}

QSize KeypadButton::sizeHint() const {
    return {kButtonPictureWidth, kButtonPictureHeight};
}

void KeypadButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A pressed key keeps its hover picture even when the mouse has left it.
    const bool hover = underMouse() || isDown();
    PaintButtonPicture(painter, QRectF(rect()), hover ? hoverPicture_ : picture_, panel_->colours());
}

bool KeypadButton::event(QEvent* event) {
    // The hint comes from the panel at the moment it is shown. Returning true stops the default
    // tooltip handling, and an empty hint hides any tip already shown.
    if (event->type() == QEvent::ToolTip) {
        const QString hint = panel_->hintFor(name_);
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint, this, QRect(),
                               kHintMilliseconds);
        return true;
    }
    // The picture depends on underMouse(), so entering or leaving must repaint the key.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
    return QAbstractButton::event(event);
}

// The outer vertical layout later holds grid_; BuildButtonPanel casts layout() back to this
// QVBoxLayout.
Keypad::Keypad(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rv"));
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 4, 6, 4);
    outer->setSpacing(0);
}

// The handler fills `hint` through the pointer before emit returns. With hints off or no handler,
// the result is empty and no tip shows.
QString Keypad::hintFor(const QString& name) {
    if (!itemHints_) return {};
    QString hint;
    emit ItemHint(name, &hint);
    return hint;
}

void Keypad::Clear() {
    buttons_.clear();
    // Deleting grid_ also deletes the buttons, because BuildButtonPanel reparents them to it. The
    // vector is emptied so no dangling pointers stay.
    delete grid_;
    grid_ = nullptr;
}

void Keypad::BuildButtonPanel() {
    // Clearing first lets a rebuild replace the keys instead of adding a second set.
    Clear();
    grid_ = new QWidget(this);
    grid_->setAttribute(Qt::WA_TranslucentBackground);
    auto* rows = new QVBoxLayout(grid_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(3);
    const auto& infos = PanelButtons();
    for (int r = 0; r < kPanelRows; ++r) {
        auto* row = new QHBoxLayout();
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The keys stay together in the middle of a wider panel, not at its left edge.
        row->addStretch(1);
        for (int c = 0; c < kPanelColumns; ++c) {
            const KeypadKey& info = infos[static_cast<std::size_t>(r * kPanelColumns + c)];
            auto* button = new KeypadButton(info, this);
            // Reparented to grid_ so that Clear removes every key together with it.
            button->setParent(grid_);
            // The signal carries the label, not the inserted text ("Point", not ".").
            connect(button, &QAbstractButton::clicked, this, [this, button] { emit Jump(button->name()); });
            buttons_.push_back(button);
            row->addWidget(button);
            // Groups end after columns 2, 5 and 8, which gives groups of 3, 3, 3 and 2 keys. The
            // last column gets no trailing gap.
            const bool groupEnd = c == 2 || c == 5 || c == 8;
            if (c != kPanelColumns - 1) row->addSpacing(groupEnd ? kGroupGap : kButtonGap);
        }
        row->addStretch(1);
        rows->addLayout(row);
    }
    rows->addStretch(1);
    rows->insertStretch(0, 1); // and in the middle of a taller one
    // Applies a describer set before the keys existed.
    describeButtons();
    static_cast<QVBoxLayout*>(layout())->addWidget(grid_);
    // grid_ is created after the panel may already be visible, and a child added then stays hidden
    // until shown.
    grid_->show();
}

KeypadButton* Keypad::button(const QString& name) const {
    for (KeypadButton* b : buttons_)
        if (b->name() == name) return b;
    return nullptr;
}

void Keypad::setColours(const KeypadColours& colours) {
    // Keys read the panel's colours when they paint, so each one must repaint.
    colours_ = colours;
    for (KeypadButton* b : buttons_)
        b->update();
    update();
}

void Keypad::setDescriber(std::function<QString(const QString&)> describer) {
    describer_ = std::move(describer);
    describeButtons();
}

void Keypad::describeButtons() {
    // Without a describer, the buttons keep whatever description they had.
    if (!describer_) return;
    for (KeypadButton* b : buttons_)
        b->setAccessibleDescription(describer_(b->name()));
}

void Keypad::setBackgroundPicture(const QPixmap& picture, BackgroundPlacement placement) {
    background_ = picture;
    placement_ = placement;
    update();
}

void Keypad::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Filled first, so a null picture or NoBitmap leaves the plain window colour.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (background_.isNull() || placement_ == BackgroundPlacement::NoBitmap) return;
    // Logical size. A 64 by 44 pixmap at ratio 2 is placed as 32 by 22.
    const QSize size = background_.size() / background_.devicePixelRatio();
    const QRect r = rect();
    switch (placement_) {
    case BackgroundPlacement::NoBitmap:
        break;
    case BackgroundPlacement::Stretched:
        painter.drawPixmap(r, background_);
        break;
    case BackgroundPlacement::Tiled:
    case BackgroundPlacement::TiledAndScrolled:
        // Both tiled placements draw the same way here.
        painter.drawTiledPixmap(r, background_);
        break;
    case BackgroundPlacement::Centered:
        // A picture larger than the panel gets negative offsets and is clipped equally on both
        // sides.
        painter.drawPixmap(
            QRect(QPoint((r.width() - size.width()) / 2, (r.height() - size.height()) / 2), size),
            background_);
        break;
    case BackgroundPlacement::TopLeft:
        painter.drawPixmap(QRect(r.topLeft(), size), background_);
        break;
    case BackgroundPlacement::TopRight:
        // r.right() is width-1, so adding 1 puts the picture's right edge on the panel's edge.
        painter.drawPixmap(QRect(QPoint(r.right() - size.width() + 1, 0), size), background_);
        break;
    case BackgroundPlacement::BottomLeft:
        painter.drawPixmap(QRect(QPoint(0, r.bottom() - size.height() + 1), size), background_);
        break;
    case BackgroundPlacement::BottomRight:
        painter.drawPixmap(QRect(QPoint(r.right() - size.width() + 1, r.bottom() - size.height() + 1), size),
                           background_);
        break;
    }
}

} // namespace quillmox
