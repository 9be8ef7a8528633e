#include <unistd.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/ui/qt_desktop.h"
#include "platform/ui/tests/offscreen_application.h"

namespace qorven {
namespace {

// An open dialog (no value), or a save dialog and who asks before it replaces a file.
using DialogUse = std::optional<ReplaceQuestion>;

class DialogFolderTest : public OffscreenApplicationTest {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("qorven-dialog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

class FileDialogTest : public DialogFolderTest, public testing::WithParamInterface<DialogUse> {};
class SaveDialogTest : public DialogFolderTest, public testing::WithParamInterface<ReplaceQuestion> {};

// The dialogs were given "<folder>/Surfaces", which a save dialog took as the file
// name "Surfaces": Save pressed at once wrote "<folder>/Surfaces" without extension.
TEST_P(FileDialogTest, OpensInTheFolderWithNoFileNameAndTakesNoEmptyOne) {
  const std::unique_ptr<QFileDialog> dialog =
      MakeFileDialog("Exportar LandXML", folder_.string(), "Archivos LandXML (*.xml)", GetParam());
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

// Typing valle.dsp over an existing surface in the surface manager's save-as asked
// twice: Qt's own "already exists" box, in English, then the program's question
// about the surface's whole set of files. A caller that asks itself gets no box.
TEST_P(SaveDialogTest, ASaveOverAnExistingFileAsksOnlyWhereTheDialogIsToAsk) {
  std::ofstream(folder_ / "valle.dsp") << "surface";
  const std::unique_ptr<QFileDialog> dialog =
      MakeFileDialog("Guardar superficie como", folder_.string(), "Superficies (*.dsp)", GetParam());
  EXPECT_EQ(dialog->testOption(QFileDialog::DontConfirmOverwrite), GetParam() == ReplaceQuestion::Caller);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  QTest::keyClicks(name, "valle.dsp");

  // The dialog's question, answered No, as it comes.
  QString asked;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      asked = box->text();
      box->reject();
    }
  });
  answer.start(10);
  QTest::keyClick(name, Qt::Key_Return);
  answer.stop();

  if (GetParam() == ReplaceQuestion::Dialog) {
    EXPECT_TRUE(asked.contains("valle.dsp")) << asked.toStdString();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
  } else {
    EXPECT_TRUE(asked.isEmpty()) << asked.toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    EXPECT_EQ(std::filesystem::path(dialog->selectedFiles().front().toStdString()), folder_ / "valle.dsp");
  }
}

std::string askerName(ReplaceQuestion replace) {
  return replace == ReplaceQuestion::Dialog ? "dialog_asks" : "caller_asks";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, FileDialogTest,
                         testing::Values(std::nullopt, ReplaceQuestion::Dialog, ReplaceQuestion::Caller),
                         [](const testing::TestParamInfo<DialogUse>& p) {
                           return p.param ? "save_" + askerName(*p.param) : std::string("open");
                         });
INSTANTIATE_TEST_SUITE_P(Savers, SaveDialogTest, testing::Values(ReplaceQuestion::Dialog, ReplaceQuestion::Caller),
                         [](const testing::TestParamInfo<ReplaceQuestion>& p) { return askerName(p.param); });

}  // namespace
}  // namespace qorven
