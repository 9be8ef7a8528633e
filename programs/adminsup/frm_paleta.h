#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "programs/adminsup/admin_state.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace qorven {

class frmColoresSuperficie;

// An RGB value as the windows take it: red + 256 green + 65536 blue.
constexpr std::int32_t RgbValue(int red, int green, int blue) { return red + 256 * green + 65536 * blue; }

// The colour picker: a colour is taken from one of two palette pictures or set
// channel by channel, and written straight into the colouring window that opened
// it, while that window exists. Over the pictures the pointer is a dropper whose tip
// lies kPickOffset pixels left of the pointer's position: the colour taken is the
// one under the tip.
class frmPaleta : public QWidget {
 public:
  static constexpr int kPickOffset = 10;

  frmPaleta(const AdminState& state, frmColoresSuperficie* target);

  int Selected_R = 0;
  int Selected_G = 0;
  int Selected_B = 0;
  std::int32_t Selected_Col = 0;

  // Sets the picker to an RGB value: components, scroll bars, samples, value boxes,
  // and the colouring window's pickColor and components caption.
  void Convert_To_RGB(std::int32_t colour);
  // The same, and the colouring window's sample.
  void Set_Picker_Colour(std::int32_t colour);
  // Sets the three components and the colouring window's sample only.
  void SetSelected(int red, int green, int blue);

  // Takes the colour of palette picture `index` at (x, y) of the picture,
  // kPickOffset pixels to the left; a point outside the picture changes nothing.
  void PickAt(int index, int x, int y);

  static QImage SwatchChart();  // 191 x 83
  static QImage ColourWheel();  // 137 x 137 on white

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onScroll(int channel, int value);
  void onValueEdited(int channel);
  void paintSamples();
  void toggleLayout();
  // The point of palette picture `index` under a point of its label.
  QPoint picturePoint(int index, QPointF pointer) const;

  const AdminState& state_;
  QPointer<frmColoresSuperficie> target_;
  QImage pictures_[2];
  QLabel* Col_Palette[2];
  QFrame* Palette_Frame[2];
  QLabel* In_Colour[3];
  QScrollBar* Adjust[3];
  QLineEdit* Value[3];
  QPushButton* Simplified_UI;
  QPushButton* OK;
};

}  // namespace qorven
