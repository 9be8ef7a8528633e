#pragma once

class QWidget;

namespace qorven {

// Puts the window above all windows that are not topmost (Topmost true), or takes
// it back among them (false), through its stays-on-top hint, without moving,
// sizing, showing or hiding it. A child widget acts on the window that holds it;
// a null window, or a window already in the state asked for, is left as it is.
void SetTopmost(QWidget* hWnd, bool Topmost);

}  // namespace qorven
