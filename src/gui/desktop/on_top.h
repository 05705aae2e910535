// Puts a window on the topmost level or back to the normal one without moving or resizing it.
#pragma once

class QWidget;

namespace quillmox {

// A shown window changes its level in place; a hidden one takes it when next shown.
void ApplyOnTop(QWidget* window, bool onTop);

// True when the window asks to stay on top.
bool IsOnTop(const QWidget* window);

} // namespace quillmox
