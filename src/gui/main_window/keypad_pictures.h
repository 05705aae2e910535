// The pictures of the button panel, painted at the screen's resolution: one normal and one hover
// picture per button, numbered as the panel's image list numbers them.
#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace quillmox {
struct KeypadColours;
}

namespace quillmox {

// Size of one picture in device-independent pixels.
inline constexpr int kButtonPictureWidth = 32;
inline constexpr int kButtonPictureHeight = 22;
inline constexpr int kButtonPictureCount = 88;

// Paints picture `index` (0..87) into `rect` in the colours of a scheme.
void PaintButtonPicture(QPainter& painter, const QRectF& rect, int index, const KeypadColours& colours);

// The text a picture shows on its face ("7", "Sin", "√", ...).
QString ButtonPictureFace(int index);

} // namespace quillmox
