// The family of curve colours.
#include "gui/graph/graph_colours.h"

#include <algorithm>

namespace quillmox {

QColor CurveColour(const QColor& numberColour, int index) {
    QColor base = numberColour.isValid() ? numberColour.toHsl() : QColor(Qt::blue).toHsl();
    // A grey number colour has no hue to vary: start the family from a blue of its lightness.
    int saturation = base.hslSaturation();
    int hue = base.hslHue();
    if (hue < 0 || saturation < 60) {
        hue = 220;
        saturation = 180;
    }
    // Dark enough to read on white, light enough to tell apart from black grid lines.
    int lightness = std::clamp(base.lightness(), 60, 150);
    if (index == 0) return QColor::fromHsl(hue, saturation, lightness);
    const int step = (index + 1) / 2;              // 1, 1, 2, 2, 3, ...
    const int direction = index % 2 == 1 ? 1 : -1; // warmer, cooler, ...
    hue = ((hue + direction * step * 47) % 360 + 360) % 360;
    lightness = std::clamp(lightness + (step % 2 == 1 ? -20 : 20), 50, 160);
    return QColor::fromHsl(hue, std::max(saturation, 140), lightness);
}

} // namespace quillmox
