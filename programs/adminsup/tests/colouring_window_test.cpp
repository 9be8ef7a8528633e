#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "programs/adminsup/frm_colores_superficie.h"
#include "programs/adminsup/frm_paleta.h"
#include "programs/adminsup/tests/explorer_fixture.h"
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
    for (int n = 1; n <= 100; ++n) texts.push_back(n == 67 ? " Pendientes" : "t" + std::to_string(n));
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
