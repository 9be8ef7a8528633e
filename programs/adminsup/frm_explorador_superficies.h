#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/ui/progress_pace.h"
#include "programs/adminsup/admin_state.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace qorven {

class frmOperacionesSuperficie;

// Refills the list with one row per element of Surfaces, in order: name, point
// count, triangle count, lowest and highest elevation ("0.000"), each in the place
// of its column's heading. Nothing is selected afterwards; the selection mode stays.
void RefreshSurfaceList(QTreeWidget& list, const AdminState& state);

// The surface explorer: lists the loaded surfaces of the surfaces folder and leads
// to every other window and operation of the surface manager. Its controls carry
// their names as object names (ListBox1, cmdActual, ...); the list's column headings
// are its own header. The list starts in single selection; a left click with only
// Shift held switches it to multiple selection until the next delete. Modal windows
// (rename, statistics) open as application-modal children centred over the
// explorer, the operations and colouring windows as modeless ones beside it. The
// LandXML export shows its progress at the pace of ProgressPace.
class FrmExploradorSuperficies : public QWidget {
 public:
  explicit FrmExploradorSuperficies(AdminState& state);
  ~FrmExploradorSuperficies() override;

  // The explorer's load: topmost; Surfaces emptied and filled from the "dsp" files of
  // the folder in field 2 of the "^"-separated command line (field 1: the project
  // name); the list, labels, caption and texts set. A command line without a folder
  // field shows a refusal and returns false, loading nothing.
  bool Load(const std::string& commandLine);

  // Refills ListBox1 from Surfaces.
  void RefreshSurfaceList();

  // Asks for the save-as path (save dialog) and keeps it when one was chosen.
  void fileSuperficie();
  // Asks for a surface file to import (open dialog) and loads it with AddSurfaceFile.
  void ImportarSuperficie();

  // The surface of the selected row (the current row, when selected); none without.
  std::shared_ptr<TriangleMesh> SelectedSurface() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void setCaptions();
  bool hasRows() const;
  void onListClick();
  void onListDoubleClick();
  void onActual();
  void onExport();
  void onRenombrar();
  void onEliminar();
  void onSurfop();
  void saveSurfaceAs();
  void confirmDeleteSurfaces();
  void exportLandXml();
  void showExportProgress();

  AdminState& state_;
  std::string savePath_;
  QPointer<frmOperacionesSuperficie> operations_;

  QLabel* Label1;
  QLabel* lblProyecto;
  QLabel* Label2;
  QLabel* lblRuta;
  QTreeWidget* ListBox1;
  QPushButton* cmdActual;
  QPushButton* cmdImportar;
  QPushButton* cmdExport;
  QPushButton* cmdRenombrar;
  QPushButton* cmdEliminar;
  QPushButton* cmdCancel;
  QPushButton* cmdAyuda;
  QPushButton* cmdSurfop;
  QPushButton* cmdColores;
  QPushButton* cmdExportar;
  QProgressBar* ProgressBar1;
  QLabel* Label3;
  // The LandXML export's progress as last reported.
  std::string exportStatus_;
  int exportMaximum_ = 0;
  int exportValue_ = 0;
  ProgressPace exportPace_;
};

}  // namespace qorven
