/*
 * A colour picker for the colouring window that owns it. It draws two palette pictures in code, a
 * swatch chart and a colour wheel, and shows them in labels under a dropper pointer. A press or
 * drag over a picture runs through eventFilter, picturePoint and PickAt to Set_Picker_Colour,
 * which unpacks the value in Convert_To_RGB. The three scroll bars and value boxes set one channel
 * each, and onScroll and onValueEdited keep Selected_R, Selected_G, Selected_B, Selected_Col and
 * the owner's sample in step. Every write to the owner checks target_ first, so writes stop once
 * that window is gone.
 */
#include "programs/adminsup/frm_paleta.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

#include "platform/ui/desktop.h"
#include "platform/ui/topmost.h"
#include "programs/adminsup/frm_colores_superficie.h"
#include "programs/adminsup/widgets.h"
#include "programs/common/leading_number.h"
#include "surface/support/rounding.h"

namespace qorven {
namespace {

using namespace widgets;

// Channel names used in the sample tooltips and in the title of the out-of-range message.
const char* const kChannelNames[3] = {"Red", "Green", "Blue"};

// The pointer over the palettes: a dropper whose tip, a ring around one pixel, lies
// frmPaleta::kPickOffset pixels left of its hot spot, its handle rising to the right.
QCursor DropperPointer() {
  constexpr int kSize = 32;
  const QPoint hotSpot(kSize / 2, kSize / 2);
  // With kSize 32 and kPickOffset 10, the hot spot is (16, 16) and the tip is (6, 16).
  const QPoint tip = hotSpot - QPoint(frmPaleta::kPickOffset, 0);
  QPixmap picture(kSize, kSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // Each stroke is drawn wide in white and then narrow in black, so the dropper keeps a light halo
  // that shows on dark colours too.
  for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 4.0}, std::pair{QColor(Qt::black), 2.0}}) {
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(tip + QPoint(3, -3), tip + QPoint(16, -16));
    painter.drawEllipse(QPointF(tip), 2.5, 2.5);
  }
  painter.end();
  return QCursor(picture, hotSpot.x(), hotSpot.y());
}

}  // namespace

// Each swatch is a 14 x 14 fill on a 15-pixel column and 16-pixel row pitch, which leaves white
// gaps. Column 11 covers x 169 to 182 and row 4 covers y 66 to 79.
QImage frmPaleta::SwatchChart() {
  QImage image(191, 83, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // Rows of saturated hues, tints, shades and greys, 12 swatches of 15 x 15 each.
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 12; ++column) {
      QColor colour;
      if (row == 4) {
        // Integer division gives greys 0, 23, 46, ... 255: column 5 is 115 and column 11 is 255.
        const int grey = column * 255 / 11;
        colour = QColor(grey, grey, grey);
      } else {
        const int saturation[] = {255, 128, 255, 255};
        const int value[] = {255, 255, 170, 100};
        // Hues step by 30 degrees from 0 to 330. Row 1 halves saturation for tints, and rows 2 and
        // 3 lower value to 170 and 100 for shades.
        colour = QColor::fromHsv(column * 30, saturation[row], value[row]);
      }
      painter.fillRect(3 + column * 15 + 1, 1 + row * 16 + 1, 14, 14, colour);
    }
  }
  return image;
}

QImage frmPaleta::ColourWheel() {
  QImage image(137, 137, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Hue follows the pixel's angle around the centre (68, 68), and saturation grows with its
  // distance up to 66. Pixels farther out stay white.
  const double centre = 68, radius = 66;
  for (int y = 0; y < 137; ++y) {
    for (int x = 0; x < 137; ++x) {
      const double dx = x - centre, dy = y - centre, distance = std::hypot(dx, dy);
      if (distance > radius) continue;
      // atan2 gives -180 to 180 degrees, and adding 360 before fmod maps it into 0 to 360. With y
      // pointing down, hue increases clockwise. (134, 68) is hue 0 at full saturation, pure red,
      // and the centre has saturation 0, white.
      const double hue = std::fmod(std::atan2(dy, dx) * 180 / M_PI + 360, 360);
      image.setPixelColor(x, y, QColor::fromHsv(static_cast<int>(hue), static_cast<int>(255 * distance / radius), 255));
    }
  }
  return image;
}

// The picker is a window whose parent is the colouring window, so Qt deletes it along with that
// window.
frmPaleta::frmPaleta(const AdminState& state, frmColoresSuperficie* target)
    : QWidget(target, Qt::Window),
      state_(state),
      target_(target),
      pictures_{SwatchChart(), ColourWheel()},
      Simplified_UI(Button("Simplified_UI", "<")),
      OK(Button("OK", "Aceptar")) {
  setObjectName("frmPaleta");
  setWindowTitle(Q(state_.Text(62).empty() ? "Seleccion de color" : state_.Text(62)));
  Simplified_UI->setToolTip("Click to Simplify Interface");
  auto* pictures = new QHBoxLayout;
  for (int i = 0; i < 2; ++i) {
    Palette_Frame[i] = new QFrame;
    Col_Palette[i] = Label(i == 0 ? "Col_Palette0" : "Col_Palette1");
    Col_Palette[i]->setPixmap(QPixmap::fromImage(pictures_[i]));
    Col_Palette[i]->setFixedSize(pictures_[i].size());
    Col_Palette[i]->setToolTip("Click to pick from palette");
    Col_Palette[i]->setCursor(DropperPointer());
    // The filter sends each label's mouse events to eventFilter, which picks the colour.
    Col_Palette[i]->installEventFilter(this);
    (new QHBoxLayout(Palette_Frame[i]))->addWidget(Col_Palette[i]);
    pictures->addWidget(Palette_Frame[i]);
  }
  auto* channels = new QGridLayout;
  const char* sampleNames[3] = {"R_In_Colour", "G_In_Colour", "B_In_Colour"};
  const char* barNames[3] = {"Adjust_R", "Adjust_G", "Adjust_B"};
  const char* valueNames[3] = {"R_Value", "G_Value", "B_Value"};
  for (int c = 0; c < 3; ++c) {
    In_Colour[c] = Label(sampleNames[c]);
    In_Colour[c]->setFixedSize(24, 24);
    In_Colour[c]->setAutoFillBackground(true);
    In_Colour[c]->setToolTip(QString("Sample ") + kChannelNames[c]);
    Adjust[c] = new QScrollBar(Qt::Vertical);
    Adjust[c]->setObjectName(barNames[c]);
    Adjust[c]->setRange(0, 255);
    Adjust[c]->setMinimumHeight(160);  // tall enough to set a channel of 0 to 255 by hand
    Value[c] = TextBox(valueNames[c], "255");
    // Wide enough for five zeros plus a margin, so three digits never scroll.
    Value[c]->setFixedWidth(Value[c]->fontMetrics().horizontalAdvance("00000") + 12);
    Value[c]->setToolTip(QString(kChannelNames[c]) + " Value");
    // Only digits reach the box (backspace and deletion still work).
    Value[c]->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), Value[c]));
    channels->addWidget(Label("Label1", c == 0 ? "R" : c == 1 ? "G" : "B"), 0, c);
    channels->addWidget(In_Colour[c], 1, c);
    channels->addWidget(Adjust[c], 2, c);
    channels->addWidget(Value[c], 3, c);
    // valueChanged also fires when code calls setValue, so Convert_To_RGB and SetSelected update
    // each channel through here. textEdited fires only on typing, so the setText calls here do not
    // loop back.
    connect(Adjust[c], &QScrollBar::valueChanged, this, [this, c](int value) { onScroll(c, value); });
    connect(Value[c], &QLineEdit::textEdited, this, [this, c] { onValueEdited(c); });
  }
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Simplified_UI);
  buttons->addWidget(OK);
  auto* layout = new QGridLayout(this);
  layout->addLayout(pictures, 0, 0);
  layout->addLayout(channels, 0, 1);
  layout->addLayout(buttons, 1, 0, 1, 2);
  // As small as its contents: the compact layout then narrows the window.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  connect(Simplified_UI, &QPushButton::clicked, this, [this] { toggleLayout(); });
  // OK hides the picker instead of closing it, so the same window can be shown again.
  connect(OK, &QPushButton::clicked, this, [this] { hide(); });
  SetTopmost(this, true);
  paintSamples();
}

bool frmPaleta::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 2; ++i) {
    if (watched != Col_Palette[i]) continue;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // Only the left button held alone picks, and a drag keeps picking as the pointer moves.
      if (mouse->buttons() == Qt::LeftButton) {
        const QPoint point = picturePoint(i, mouse->position());
        PickAt(i, point.x(), point.y());
      }
    }
  }
  // The event still goes on to the label, so its own handling is kept.
  return QWidget::eventFilter(watched, event);
}

QPoint frmPaleta::picturePoint(int index, QPointF pointer) const {
  const QLabel& label = *Col_Palette[index];
  // alignedRect gives where the label draws its pixmap under its alignment, and subtracting that
  // corner turns label coordinates into picture coordinates.
  const QRect drawn = QStyle::alignedRect(label.layoutDirection(), label.alignment(), pictures_[index].size(),
                                          label.contentsRect());
  return QPoint(RoundToInt32(pointer.x()), RoundToInt32(pointer.y())) - drawn.topLeft();
}

void frmPaleta::PickAt(int index, int x, int y) {
  const QImage& picture = pictures_[index];
  // The tip lies left of the pointer: a pointer at picture x 15 picks column 5, and one at x 5
  // reaches -5, outside the picture, so nothing changes.
  const QPoint point(x - kPickOffset, y);
  if (!picture.valid(point)) return;
  const QColor colour = picture.pixelColor(point);
  Set_Picker_Colour(RgbValue(colour.red(), colour.green(), colour.blue()));
}

void frmPaleta::Set_Picker_Colour(std::int32_t colour) {
  // The packed value holds red in its low byte, then green, then blue.
  if (target_) target_->SetSampleColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  Convert_To_RGB(colour);
  Selected_Col = colour;
}

void frmPaleta::Convert_To_RGB(std::int32_t colour) {
  // RgbValue(255, 128, 0) is 33023. Red is 33023 % 256 = 255, green is 32768 / 256 = 128, and blue
  // is 0.
  Selected_R = colour % 256;
  Selected_G = ((colour & ~0xFF) / 256) % 256;
  Selected_B = (colour & 0xFF0000) / 65536;
  const int components[3] = {Selected_R, Selected_G, Selected_B};
  for (int c = 0; c < 3; ++c) Adjust[c]->setValue(components[c]);
  paintSamples();
  for (int c = 0; c < 3; ++c) Value[c]->setText(QString::number(components[c]));
  if (!target_) return;
  const std::string r = Value[0]->text().toStdString(), g = Value[1]->text().toStdString(),
                    b = Value[2]->text().toStdString();
  // pickColor gets the three box texts separated by tabs, for example "255\t128\t0".
  target_->pickColor = r + "\t" + g + "\t" + b;
  target_->SetComponentsCaption("R: " + r + "  G: " + g + "  B: " + b + " ");
}

void frmPaleta::SetSelected(int red, int green, int blue) {
  Selected_R = red;
  Selected_G = green;
  Selected_B = blue;
  const int components[3] = {red, green, blue};
  // When a value changes, setValue runs onScroll, which also rewrites that channel's box. This
  // path sets neither pickColor nor the caption.
  for (int c = 0; c < 3; ++c) Adjust[c]->setValue(components[c]);
  paintSamples();
  Selected_Col = RgbValue(red, green, blue);
  if (target_) target_->SetSampleColour(red, green, blue);
}

void frmPaleta::onScroll(int channel, int value) {
  int* component[3] = {&Selected_R, &Selected_G, &Selected_B};
  *component[channel] = value;
  // Selected_Col is repacked on every change, so it always matches the three components.
  Selected_Col = RgbValue(Selected_R, Selected_G, Selected_B);
  if (target_) target_->SetSampleColour(Selected_R, Selected_G, Selected_B);
  Value[channel]->setText(QString::number(value));
  paintSamples();
}

void frmPaleta::onValueEdited(int channel) {
  const std::string text = Value[channel]->text().toStdString();
  const double number = LeadingNumber(text);
  // The validator lets only digits through, so only values above 255 are refused. Typing "300"
  // shows the message, cuts the box to "30" and applies 30. Two digits never exceed 99, so the
  // second call does not recurse again.
  if (number > 255) {
    CurrentDesktop().MessageBox("Invalid value. Range must be within (0-255).", vbOKOnly,
                                std::string("Can't Set ") + kChannelNames[channel]);
    Value[channel]->setText(QString::fromStdString(text.substr(0, 2)));
    Value[channel]->setCursorPosition(Value[channel]->text().size());
    onValueEdited(channel);
    return;
  }
  const int value = RoundToInt32(number);
  int* component[3] = {&Selected_R, &Selected_G, &Selected_B};
  *component[channel] = value;
  // A changed value runs onScroll, which rewrites the box with the plain number and repaints the
  // samples. This function paints nothing itself.
  if (Adjust[channel]->value() != value) Adjust[channel]->setValue(value);
  Selected_Col = RgbValue(Selected_R, Selected_G, Selected_B);
  if (target_) target_->SetSampleColour(Selected_R, Selected_G, Selected_B);
}

void frmPaleta::paintSamples() {
  // Each sample shows its channel alone, with the other two at zero.
  const QColor colours[3] = {QColor(Selected_R, 0, 0), QColor(0, Selected_G, 0), QColor(0, 0, Selected_B)};
  for (int c = 0; c < 3; ++c) {
    QPalette palette = In_Colour[c]->palette();
    palette.setColor(QPalette::Window, colours[c]);
    In_Colour[c]->setPalette(palette);
  }
}

void frmPaleta::toggleLayout() {
  // "<" means the full layout is showing, so a click switches to compact, which hides the wheel,
  // and the colouring window is told which layout is in use.
  const bool compact = Simplified_UI->text() == "<";
  Palette_Frame[1]->setVisible(!compact);
  Simplified_UI->setText(compact ? ">" : "<");
  if (target_) target_->SetSampleCompact(compact);
  // With the fixed-size constraint, resizing now fits the window to the remaining contents.
  adjustSize();
}

}  // namespace qorven
