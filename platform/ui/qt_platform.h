#pragma once

namespace qorven {

// Chooses Qt's offscreen platform when the session has no display (neither DISPLAY
// nor WAYLAND_DISPLAY set) and QT_QPA_PLATFORM names none, so that a program that
// runs to completion works headless. Call it before the QApplication is created.
void ChooseQtPlatform();

}  // namespace qorven
