#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <optional>

#include "programs/adminsup/frm_colores_superficie.h"
#include "programs/adminsup/frm_paleta.h"
#include "programs/adminsup/tests/explorer_fixture.h"
#include "tests/support/fake_host.h"
#include "tests/support/process_locale.h"

namespace qorven {
namespace {

using testing_support::Bytes;
using testing_support::ExplorerTest;
using testing_support::InUsersForm;

class ColouringWindowTest : public ExplorerTest {
 protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    std::vector<std::string> texts;
    for (int n = 1; n <= 105; ++n) texts.push_back(n == 67 ? " Pendientes" : "t" + std::to_string(n));
    State.Texts = MessageList(texts);
    WriteSurface(Surfaces, "terrain", "terrain", 100, 2);  // z from 100 (south) to 102 (north)
    Open();
    Press("cmdColores");
    Window = Find<frmColoresSuperficie>("frmColoresSuperficie");
    ASSERT_NE(Window, nullptr);
  }

  void ChoosePalette(const QString& name) {
    auto* combo = Window->findChild<QComboBox*>("Combo2");
    const int index = combo->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }

  void Apply() { Window->findChild<QPushButton*>("cmdCalcular")->click(); }

  std::vector<std::string> Lines(const std::string& file) const {
    std::vector<std::string> lines;
    std::istringstream in(Bytes(file));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  frmColoresSuperficie* Window = nullptr;
};

TEST_F(ColouringWindowTest, ElevationPaletteBuildsBandsForTheSurfaceAndColoursThem) {
  EXPECT_EQ(Window->findChild<QLineEdit*>("Text1")->text().toStdString(), InUsersForm("100.000"));
  EXPECT_EQ(Window->findChild<QLineEdit*>("Text2")->text().toStdString(), InUsersForm("102.000"));
  ChoosePalette("GRISES");
  EXPECT_EQ(Window->Ranges(), (std::vector<ColourRange>{{"100", "101", "40", "40", "40"},
                                                         {"101", "102", "136", "136", "136"}}));
  EXPECT_EQ(Bytes(Surfaces.File("terrain.rgb")), "100 101 40 40 40\r\n101 102 136 136 136\r\n");
  Apply();
  const auto lines = Lines(Surfaces.File("terrain.col"));
  ASSERT_GE(lines.size(), 2u);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.substr(0, 3), "(0 ");
    EXPECT_EQ(line.back(), '\r');
  }
}

// Memory that runs out while the colour file is written (a pass of the message loop that
// fails to allocate stands for it) left the handler for the event loop, which ended the
// program: it is now told, no colour file is left, and the next Apply writes it.
TEST_F(ColouringWindowTest, MemoryRunningOutWhileColouringIsToldAndWritesNothing) {
  ChoosePalette("GRISES");
  test::FakeHost host = test::OutOfMemoryAtFirstPass();
  SetHostServices(&host);
  Apply();
  SetHostServices(nullptr);
  EXPECT_GE(host.messageLoopPasses, 1);
  EXPECT_EQ(Desktop.MessagesShown(), std::vector<std::string>{"Out of memory"});
  EXPECT_FALSE(std::filesystem::exists(Surfaces.File("terrain.col")));
  Apply();
  EXPECT_GE(Lines(Surfaces.File("terrain.col")).size(), 2u);
}

TEST_F(ColouringWindowTest, SlopePaletteTakesItsRangesAsWritten) {
  ChoosePalette("PENDIENTES");
  EXPECT_EQ(Window->Ranges().front(), (ColourRange{"0", "5", "0", "150", "0"}));
  Apply();
  const auto lines = Lines(Surfaces.File("terrain.col"));
  ASSERT_EQ(lines.size(), 2u);
  // The surface rises 2 m over 10 m, about 11 degrees: the second range.
  EXPECT_EQ(lines[0].substr(0, 13), InUsersForm("(1 9884160 0."));
}

TEST_F(ColouringWindowTest, PickerSetsTheRangeColourAndRefusesValuesAboveAByte) {
  ChoosePalette("GRISES");
  Window->findChild<QPushButton*>("Show_Selected")->click();
  auto* picker = Window->findChild<frmPaleta*>("frmPaleta");
  ASSERT_NE(picker, nullptr);
  picker->Set_Picker_Colour(RgbValue(255, 128, 0));
  EXPECT_EQ(Window->pickColor, "255\t128\t0");
  EXPECT_EQ(Window->findChild<QLabel*>("Label14")->text(), "R: 255  G: 128  B: 0 ");
  EXPECT_EQ(picker->Selected_Col, 33023);

  // Bounds typed in the user's form or in the full-stop form of the list itself.
  Window->findChild<QLineEdit*>("Text5")->setText(QString::fromStdString(InUsersForm("1.5")));
  Window->findChild<QLineEdit*>("Text6")->setText("2.25");
  Window->findChild<QPushButton*>("cmdAgregar")->click();
  EXPECT_EQ(Window->Ranges().back(), (ColourRange{"1.5", "2.25", "255", "128", "0"}));

  auto* blue = picker->findChild<QLineEdit*>("B_Value");
  blue->setText("300");
  emit blue->textEdited("300");
  ASSERT_FALSE(Desktop.Asked.empty());
  EXPECT_EQ(Desktop.Asked.back().title, "Can't Set Blue");
  EXPECT_EQ(blue->text(), "30");
  EXPECT_EQ(picker->Selected_B, 30);

  picker->PickAt(0, 5, 5);  // 10 pixels to the left lies outside the picture
  EXPECT_EQ(picker->Selected_B, 30);
}

// Where `part` is drawn inside `whole`, found by its pixels.
std::optional<QPoint> Locate(const QImage& whole, const QImage& part) {
  const QImage w = whole.convertToFormat(QImage::Format_RGB32), p = part.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y + p.height() <= w.height(); ++y) {
    for (int x = 0; x + p.width() <= w.width(); ++x) {
      bool same = true;
      for (int py = 0; py < p.height() && same; py += 2) {
        for (int px = 0; px < p.width() && same; px += 2) same = w.pixel(x + px, y + py) == p.pixel(px, py);
      }
      if (same) return QPoint(x, y);
    }
  }
  return std::nullopt;
}

// The pointer's place in the picture's label was taken for a place in the picture,
// which the label draws centred: a click on the chart's top row gave the colour two
// rows lower, and a click on its grey row gave nothing.
TEST_F(ColouringWindowTest, PickerTakesTheColourUnderThePointerOnEveryRowOfItsChart) {
  Window->findChild<QPushButton*>("Show_Selected")->click();
  auto* picker = Window->findChild<frmPaleta*>("frmPaleta");
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));
  const QImage shown = picker->grab().toImage();
  const std::optional<QPoint> chart = Locate(shown, frmPaleta::SwatchChart());
  ASSERT_TRUE(chart) << "the swatch chart is not drawn whole";

  for (int row = 0; row < 5; ++row) {
    for (const int column : {0, 6, 11}) {
      // The middle of the swatch: 12 of 15 pixels across, rows 16 pixels apart.
      const QPoint tip = *chart + QPoint(3 + column * 15 + 8, 1 + row * 16 + 8);
      const QColor under = shown.pixelColor(tip);
      QTest::mouseClick(picker->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        tip + QPoint(frmPaleta::kPickOffset, 0));
      const std::string expected = std::to_string(under.red()) + "\t" + std::to_string(under.green()) + "\t" +
                                   std::to_string(under.blue());
      EXPECT_EQ(Window->pickColor, expected) << "row " << row << ", column " << column;
    }
  }
}

TEST_F(ColouringWindowTest, CompactPickerNarrowsTheSample) {
  auto* sample = Window->findChild<QPushButton*>("Show_Selected");
  sample->click();
  auto* picker = Window->findChild<frmPaleta*>("frmPaleta");
  ASSERT_NE(picker, nullptr);
  auto* layout = picker->findChild<QPushButton*>("Simplified_UI");
  const int full = sample->width();
  layout->click();
  EXPECT_EQ(layout->text(), ">");
  EXPECT_LT(sample->width(), full);
  layout->click();
  EXPECT_EQ(layout->text(), "<");
  EXPECT_EQ(sample->width(), full);
}

TEST_F(ColouringWindowTest, ClosingTheColouringWindowLeavesNoPickerBehind) {
  Window->findChild<QPushButton*>("Show_Selected")->click();
  QPointer<frmPaleta> picker = Window->findChild<frmPaleta*>("frmPaleta");
  ASSERT_TRUE(picker);
  Window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(picker);
}

}  // namespace
}  // namespace qorven
