// Paints the 88 button pictures: a rounded key face with its label, lighter while hovered.
#include "gui/main_window/keypad_pictures.h"

#include "gui/editor/colour_scheme.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quillmox {

namespace {

// Each value indexes colours.face and colours.ink, so this order must match those arrays.
enum class Group { Digit, Function, Operator, Logical };

struct Face {
    const char* label; // UTF-8
    Group group;
};

// Faces of the pictures by their normal index (even numbers from 20 on; digits 0..9).
Face FaceOf(int normalIndex) {
    // Digit pictures 0 to 9; the other faces sit on even indices from 20. An unknown index gets an
    // empty label in the digit colours.
    if (normalIndex >= 0 && normalIndex <= 9) {
        static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        return {digits[normalIndex], Group::Digit};
    }
    switch (normalIndex) {
    case 20:
        return {"\u03C0", Group::Digit};
    case 22:
        return {".", Group::Digit};
    case 24:
        return {"\u00F7", Group::Operator};
    case 26:
        return {"\u00D7", Group::Operator};
    case 28:
        return {"\u2212", Group::Operator};
    case 30:
        return {"+", Group::Operator};
    case 32:
        return {"x\u02B8", Group::Operator};
    case 34:
        return {"\u221A", Group::Operator};
    case 36:
        return {"%", Group::Operator};
    case 38:
        return {"=", Group::Operator};
    case 40:
        return {"Sin", Group::Function};
    case 42:
        return {"Cos", Group::Function};
    case 44:
        return {"Tan", Group::Function};
    case 46:
        return {"Exp", Group::Function};
    case 48:
        return {"LogN", Group::Function};
    case 50:
        return {"Ln", Group::Function};
    case 52:
        return {"Log2", Group::Function};
    case 54:
        return {"Lg", Group::Function};
    case 56:
        return {"n!", Group::Operator};
    case 58:
        return {"\u2264", Group::Operator};
    case 60:
        return {"\u2265", Group::Operator};
    case 62:
        return {"\u2260", Group::Operator};
    case 64:
        return {"Mod", Group::Function};
    case 66:
        return {"And", Group::Logical};
    case 68:
        return {"Int", Group::Function};
    case 70:
        return {"Or", Group::Logical};
    case 72:
        return {"Asc", Group::Function};
    case 74:
        return {"Xor", Group::Logical};
    case 76:
        return {"Val", Group::Function};
    case 78:
        return {"Not", Group::Logical};
    case 80:
        return {"Sec", Group::Function};
    case 82:
        return {"Asin", Group::Function};
    case 84:
        return {"Acos", Group::Function};
    case 86:
        return {"Atan", Group::Function};
    default:
        return {"", Group::Digit};
    }
}

// Digits 0 to 9 are normal, and 10 to 19 are the hover pictures of index-10 (17 gives 7). From 20
// on, an odd index is the hover picture of the even one below (47 gives 46).
int NormalIndex(int index, bool* hover) {
    if (index >= 0 && index <= 9) {
        *hover = false;
        return index;
    }
    if (index >= 10 && index <= 19) {
        *hover = true;
        return index - 10;
    }
    *hover = (index % 2) == 1;
    return index - (index % 2);
}

} // namespace

// Only the face is used here, so the hover flag is dropped.
QString ButtonPictureFace(int index) {
    bool hover = false;
    return QString::fromUtf8(FaceOf(NormalIndex(index, &hover)).label);
}

void PaintButtonPicture(QPainter& painter, const QRectF& rect, int index, const KeypadColours& colours) {
    bool hover = false;
    const Face face = FaceOf(NormalIndex(index, &hover));
    // Restored at the end, so the caller's painter keeps its pen, font and transform.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    // Inset by half a pixel so the 1-pixel border, stroked on the path's centre, stays inside
    // `rect`.
    const QRectF key = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = 4.0;
    const auto group = static_cast<std::size_t>(face.group);
    QColor base = colours.face[group];
    // Hover lightens the face by 6%. The gradient then runs from hoverFace at the top to this
    // lightened base at the bottom, against lighter-to-darker base shades when not hovered.
    if (hover) base = base.lighter(106);
    QLinearGradient gradient(key.topLeft(), key.bottomLeft());
    gradient.setColorAt(0.0, hover ? colours.hoverFace : base.lighter(104));
    gradient.setColorAt(1.0, hover ? base : base.darker(108));
    QPainterPath path;
    path.addRoundedRect(key, radius, radius);
    painter.fillPath(path, gradient);
    painter.setPen(QPen(hover ? colours.hoverBorder : base.darker(150), hover ? 1.4 : 1.0));
    painter.drawPath(path);

    QFont font = painter.font();
    font.setBold(true);
    const QString label = QString::fromUtf8(face.label);
    // One or two signs are drawn large; words ("Ln", "Or", "Sin") small.
    const auto asciiLetter = [](QChar c) { return c.unicode() < 128 && c.isLetter(); };
    // Example: "7" and "n!" count as signs (14 px), but "Ln" and "Or" are two ASCII letters and
    // "Sin" has three characters, so they get 10 px.
    const bool symbol =
        label.size() <= 2 && !(label.size() == 2 && asciiLetter(label.at(0)) && asciiLetter(label.at(1)));
    font.setPixelSize(symbol ? 14 : 10);
    QFontMetricsF metrics(font);
    // Leaves 2 pixels of margin on each side. A 32-pixel key, inset to 31, leaves 27.
    const qreal available = key.width() - 4.0;
    const qreal wide = metrics.horizontalAdvance(label);
    painter.setFont(font);
    painter.setPen(colours.ink[group]);
    // Only the width is scaled, about the key's centre. A 36-pixel label in 27 pixels is drawn at
    // 0.75 of its width and full height.
    if (wide > available) {
        // Squeeze a long label so it stays inside the key.
        painter.translate(key.center());
        painter.scale(available / wide, 1.0);
        painter.translate(-key.center());
    }
    painter.drawText(key, Qt::AlignCenter, label);
    painter.restore();
}

} // namespace quillmox
