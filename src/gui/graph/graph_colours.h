// Curve colours: a family around the colour the results pane gives numbers.
#pragma once

#include <QColor>

namespace quillmox {

// The colour of curve `index` (0-based): the number colour itself first, then neighbours of its
// hue, alternately warmer and cooler and a little lighter or darker, all readable on white.
QColor CurveColour(const QColor& numberColour, int index);

} // namespace quillmox
