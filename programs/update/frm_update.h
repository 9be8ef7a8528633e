#pragma once

#include <QList>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "programs/update/cls_sys_tray.h"
#include "programs/update/ftp_client.h"

class QAction;
class QLabel;
class QMenu;

namespace qorven {

// The updater's title: message boxes show it, and it names the suite's key of the
// registry store in the letter case the updater reads it with.
inline constexpr const char* kUpdaterTitle = "Qorven";

// The registry store's section of the updater's texts, below the suite's key.
inline constexpr const char* kUpdaterTextsSection = "Language\\\\qvn_update";

// The registry store's section of the update server's account, below the suite's
// key, written at install: "Host" (a host name or address, optionally with
// ":port"), "User", "Password", "RequireTls" (the account goes only over TLS
// unless it is "0", and then in clear to a server that does not offer TLS) and
// "MaxFileBytes" (the most bytes a downloaded file may have: a whole number from
// 1, blanks around it allowed).
inline constexpr const char* kUpdateAccountSection = "Update";

// The updater's window. It is never shown on its own: its load puts the icon in
// the notification area, tells the update state in a balloon and a message box and
// ends the process when the box is closed. While the box is open, the icon's menu
// ("Salir" ends the process) serves the user.
class frmUpdate : public QWidget, public clsSysTrayEvents {
 public:
  frmUpdate();
  // Unload: the icon leaves the notification area.
  ~frmUpdate() override;

  // The load, once per window: topmost, the icon, the texts, the balloon and the
  // message box (text m001064), then the end of the process (status 0). An error
  // raised on the way is shown in a message box, "Error <number>: <description>",
  // and ends the process with status 1.
  void Load();
  bool Loaded() const { return loaded_; }

  // Shows the window modeless, loading it first when it is not loaded.
  void ShowModeless();

  // The window's and the picture's mouse moves: the icon's notifications arrive so,
  // with the message number as x (see DeliverNotifyIconMessage).
  void Form_MouseMove(int Button, int Shift, float X, float Y);
  void pic_MouseMove(int Button, int Shift, float X, float Y);

  // Pops the icon's menu up at the mouse.
  void RightClick() override;

  // A click on item Index of the icon's menu: 1 ("Salir") ends the process; during
  // a synchronisation it stops the transfer under way, whose partial file is
  // removed, and then ends it.
  void mnuPopup_Click(int Index);

  // Brings the program folder (AppPath) in line with the update server's tree:
  // connects with the account of the registry store, goes to the remote root and
  // downloads what is missing or newer, telling the progress and the outcome in
  // balloons (m001061 connected, m001060 and the percentage, m001057 files came
  // over, m001064 nothing to bring), then ends the process (status 0). A step that
  // fails shows balloon m001058 and returns, the process going on; an error raised
  // on the way is shown in a message box and the routine returns. When the run left
  // out anything listed (refused, of a time that cannot be read, or failed to
  // come), its last balloon says so instead of m001064, after m001057 or m001058,
  // and names what was left (LeftOutBalloon); a run that ends the process then ends
  // it with status 1. Every warning and what was left, with the reasons, go to
  // standard error and, written anew by each run, to the log (UpdateLogPath()); so
  // does a MaxFileBytes setting that is no number of bytes, and the default cap then
  // holds. Needs a loaded window for its balloons.
  void qvn_Ckupdate();

  // Events of the FTP client.
  void ftp_PercentDone(int percentDone, int& abort);
  void ftp_ProgressInfo(const std::string& name, const std::string& value);
  void ftp_AbortCheck(int& abort);

  // Asks a running synchronisation to stop (balloon m001059): the transfer under
  // way stops, its partial file is removed, and the process ends.
  void CancelUpdate();

  QLabel* pic;
  QMenu* mnuSysTray;
  QList<QAction*> mnuPopup;  // 0 the separator, 1 "Salir"
  std::unique_ptr<clsSysTray> SysTray;
  std::unique_ptr<FtpClient> ftp;
  bool UpdateCancelled = false;
  bool UpdateBusy = false;  // while a synchronisation runs
  std::string AppPath;      // the program folder: the executable's

  // The updater's texts, read at load; a missing one is empty. m001065 and m001066
  // tell what a synchronisation left out (LeftOutBalloon).
  std::string m001054, m001057, m001058, m001059, m001060, m001061, m001064, m001065, m001066;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  // Unload: the icon leaves the notification area.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void runLoad();
  void readTexts();
  void balloon(const std::string& text);
  void synchronise();

  bool loaded_ = false;
};

}  // namespace qorven
