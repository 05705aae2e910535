// Whether the main window lies uncovered on the screen: four points of its frame are probed for
// the window on top there, through the X11 stacking order (other programs' windows included) or,
// without X11, through Qt's own windows.
#pragma once

#include <QPoint>
#include <QRect>

#include <array>

class QWidget;

namespace quillmox {

// The probe points of a window's frame: two on its top edge area, two near its bottom corners.
std::array<QPoint, 4> ProbePoints(const QRect& frame);

// How many probe points of `main` show `main` itself on top; windows listed in `ignore` (such as
// the small floating window, which sits above everything) are looked through.
int UncoveredProbePoints(const QWidget* main, const QWidget* ignore = nullptr);

// Four points showing the main window: it is uncovered.
inline constexpr int kAllProbePoints = 4;

} // namespace quillmox
