#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/progress_pace.h"
#include "programs/common/message_list.h"
#include "surface/geometry/point_list.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qorven {

// The decimation tool's one window: choose a point file and import it, thin the
// points by a radius and shift or scale their elevations, choose an output file
// and export the points. It stays above other windows. Its controls carry the
// object names of their roles (cmdImport, Text2, ...). Message boxes, file dialogs,
// help and Exit go through CurrentDesktop(); the message loop runs through Host().
class frmMain : public QWidget {
 public:
  // texts: the program's message list (a missing text shows as empty); helpFile:
  // the help file's path; programFolder: where the open dialog starts;
  // decimalPoint: the decimal separator of the user's locale, for the import.
  frmMain(MessageList texts, std::string helpFile, std::string programFolder, char decimalPoint);

  const std::string& InputFileName() const { return InputFileName_; }
  const std::string& OutputFileName() const { return OutputFileName_; }
  const std::string& FieldSeparator() const { return FieldSeparator_; }
  // The points of the last import after any Apply; empty before the first import.
  std::shared_ptr<const PointList> DecimationPoints() const { return DecimationPoints_; }

  // The handlers of the controls.
  void cmdOpenFile_Click();
  // Reads the input file into a new point list; a file that cannot be read, or memory
  // that runs out while it is read, leaves the points of the import before, says
  // why, and the window shows again the name and the line count of the file whose
  // points it holds (nothing before a first import that read its file).
  void cmdImport_Click();
  // Thins the points by the radius of Text2 (an earlier kept point less than the
  // radius away in x and in y removes a point), then corrects their elevations by
  // txtFactor unless it is 0: adding with Option1 selected, else multiplying.
  void cmdApply_Click();
  void cmdNewfile_Click();
  // Writes the points to the output file, whole or not at all.
  void cmdExport_Click();
  void cmdHelp_Click();
  void cmdExit_Click();
  void Label2_Click();
  void Option_Click();

 private:

  std::string text(int n) const;
  std::string fileFilter() const;
  void message(const std::string& body);
  // Shows shownLines_ as the count of lines imported.
  void showImported();
  // Takes the held import's file back as the input file, in Text1.
  void showHeldImport();
  void enableAfterImport();

  MessageList texts_;
  std::string helpFile_;
  std::string programFolder_;
  char decimalPoint_;

  std::string InputFileName_;
  std::string OutputFileName_;
  std::string FieldSeparator_;
  std::shared_ptr<PointList> DecimationPoints_;
  // An import, Apply or export is running: the message loop runs during it, and a
  // click that would start another one, or change the points under it, is ignored.
  bool running_ = false;
  // The file and the line count of the import whose points DecimationPoints_ holds.
  struct HeldImport {
    std::string file;
    std::int64_t lines = 0;
  };
  std::optional<HeldImport> held_;
  // What lblCont1 shows: the running count while an import reads, then the held
  // import's count; nothing before the first import.
  std::optional<std::int64_t> shownLines_;

  QLabel* Group1;
  QPushButton* cmdOpenFile;
  QLineEdit* Text1;
  QPushButton* cmdImport;
  QLabel* Label1;
  QLabel* lblCont1;
  QLabel* Group2;
  QRadioButton* Label2;
  QLineEdit* Text2;
  QRadioButton* Option1;
  QRadioButton* Option2;
  QLabel* lblFactor;
  QLineEdit* txtFactor;
  QCheckBox* Check1;
  QPushButton* cmdApply;
  QLabel* Label3;
  QLabel* lblCont2;
  QLabel* Group3;
  QPushButton* cmdNewfile;
  QLineEdit* Text3;
  QPushButton* cmdExport;
  QLabel* Label4;
  QLabel* Label5;
  QPushButton* cmdHelp;
  QPushButton* cmdExit;
  // The import shows its count of lines at this pace.
  ProgressPace pace_;
};

}  // namespace qorven
