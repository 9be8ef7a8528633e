#include <unistd.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <string>

#include "platform/ui/qt_desktop.h"
#include "platform/ui/tests/offscreen_application.h"

namespace qorven {
namespace {

class FileDialogTest : public OffscreenApplicationTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("qorven-dialog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

// The dialogs were given "<folder>/Surfaces", which a save dialog took as the file
// name "Surfaces": Save pressed at once wrote "<folder>/Surfaces" without extension.
TEST_P(FileDialogTest, OpensInTheFolderWithNoFileNameAndTakesNoEmptyOne) {
  const bool save = GetParam();
  const std::unique_ptr<QFileDialog> dialog =
      MakeFileDialog("Exportar LandXML", folder_.string(), "Archivos LandXML (*.xml)", save);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  EXPECT_EQ(std::filesystem::path(dialog->directory().absolutePath().toStdString()), folder_);
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->text().isEmpty());

  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_NE(dialog->result(), QDialog::Accepted);
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, FileDialogTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "save" : "open"; });

}  // namespace
}  // namespace qorven
