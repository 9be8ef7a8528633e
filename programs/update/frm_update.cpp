/*
 * Implements the updater's hidden tool window. The constructor builds a 32 by 32 magenta picture
 * and the icon's menu. Load puts the tray icon up, reads the texts from the registry store, shows
 * a balloon and a message box and ends the process. qvn_Ckupdate drives FtpClient through Connect,
 * ChangeRemoteDir and SyncLocalTree; it turns the client's progress into balloons, answers its
 * abort checks from the cancel flag, and sends warnings to standard error and to a log. Mouse
 * moves on the window and the picture become button and shift bitmasks and go to clsSysTray, which
 * reads the x coordinate as an icon notification. The menu, CancelUpdate and the abort check share
 * UpdateBusy and UpdateCancelled.
 */
#include "programs/update/frm_update.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/registry/printable_text.h"
#include "platform/registry/program_folder.h"
#include "platform/ui/desktop.h"
#include "platform/ui/topmost.h"
#include "programs/update/left_out_report.h"
#include "qorven_version.h"
#include "surface/support/automation_error.h"
#include "surface/support/host_services.h"
#include "surface/support/number_text.h"
#include "surface/support/registry_reader.h"
#include "surface/support/rounding.h"

namespace qorven {

namespace {

constexpr const char* kTooltip = "QORVEN Update";
constexpr const char* kBalloonTitle = "QORVEN";
constexpr int kBalloonTimeout = 30000;  // ms
// The version text is joined to the literal at compile time.
constexpr const char* kCaptionNotice = "- QORVEN " QORVEN_VERSION_TEXT;

// The window's icon, which the notification area shows: a white Q on blue.
QIcon updaterIcon() {
  QPixmap picture(32, 32);
  picture.fill(QColor(0, 70, 140));
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(24);
  painter.setFont(font);
  painter.drawText(picture.rect(), Qt::AlignCenter, "Q");
  return QIcon(picture);
}

// Left is 1, right is 2 and middle is 4, so left and right pressed together give 3.
int buttonState(Qt::MouseButtons buttons) {
  return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
         (buttons & Qt::MiddleButton ? 4 : 0);
}

// Shift is 1, Control is 2 and Alt is 4.
int shiftState(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
         (modifiers & Qt::AltModifier ? 4 : 0);
}

// The number of bytes that MaxFileBytes holds: a whole number from 1, blanks
// around it allowed; nothing for any other text.
std::optional<std::uint64_t> byteCount(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  // Spaces and tabs are trimmed at both ends, so " 4096\t" becomes "4096".
  text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Signs, trailing text such as "12kB", values too large for 64 bits, and 0 all give nothing.
  if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

// The text of a setting of the update account; nothing when the store holds no
// such value (an empty value reads as a missing one with an empty default only).
std::optional<std::string> setting(const char* name) {
  const std::string text = ReadRegString(kUpdaterTitle, kUpdateAccountSection, name, "");
  // The value is read with two defaults. A missing value comes back as "" and then as "-", but a
  // stored empty value comes back as "" both times, so it is still returned.
  if (!text.empty() || ReadRegString(kUpdaterTitle, kUpdateAccountSection, name, "-") != "-") return text;
  return std::nullopt;
}

// A line of the updater's own on standard error; what came from elsewhere (a
// server's names, the settings) cannot steer the terminal.
void say(const std::string& line) { std::cerr << "qvn_update: " << PrintableText(line) << std::endl; }

// Writes the run's log; returns its path, or "" when it could not be written (which
// is said).
std::string writeLog(const std::vector<std::string>& told) {
  const std::string path = UpdateLogPath();
  // A non-zero result is treated as an errno value and shown with strerror.
  if (const int error = WriteUpdateLog(path, told); error != 0) {
    say("the log could not be written to " + path + ": " + std::strerror(error));
    return "";
  }
  return path;
}

}  // namespace

frmUpdate::frmUpdate()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      pic(new QLabel(this)),
      mnuSysTray(new QMenu("QORVEN", this)),
      AppPath(ProgramFolder()) {
  // This title holds only until the load replaces it with m001054 and the version notice.
  setWindowTitle("Hard Drive");
  setWindowIcon(updaterIcon());
  setMouseTracking(true);
  pic->setFixedSize(32, 32);
  pic->setAutoFillBackground(true);
  QPalette magenta = pic->palette();
  magenta.setColor(QPalette::Window, QColor(255, 0, 255));
  pic->setPalette(magenta);
  pic->setMouseTracking(true);
  // The filter routes the picture's mouse moves to pic_MouseMove.
  pic->installEventFilter(this);

  mnuPopup.push_back(mnuSysTray->addSeparator());
  mnuPopup.push_back(mnuSysTray->addAction("Salir"));
  for (int index = 0; index < mnuPopup.size(); ++index) {
    // Each action captures its own index, so mnuPopup_Click receives its position in mnuPopup: 0
    // for the separator, 1 for "Salir".
    connect(mnuPopup[index], &QAction::triggered, this, [this, index] { mnuPopup_Click(index); });
  }
}

frmUpdate::~frmUpdate() = default;

void frmUpdate::Load() {
  if (loaded_) return;
  // The flag is set before runLoad, so a load that threw still counts as done and is never
  // retried.
  loaded_ = true;
  try {
    runLoad();
  } catch (const AutomationError& e) {
    CurrentDesktop().MessageBox("Error " + std::to_string(e.Number()) + ": " + e.Description(), vbOKOnly,
                                kUpdaterTitle);
    CurrentDesktop().EndProcess(1);
  }
}

void frmUpdate::runLoad() {
  SetTopmost(this, true);
  // The window receives the icon's events and owns the icon.
  SysTray = std::make_unique<clsSysTray>(this);
  setWindowState(windowState() | Qt::WindowMinimized);
  QCoreApplication::processEvents();
  hide();
  // Init takes the window's icon, which the constructor set to updaterIcon.
  SysTray->Init(this, kTooltip);
  // The texts must be read before the title and the balloon use them.
  readTexts();
  setWindowTitle(QString::fromStdString(m001054 + " " + kCaptionNotice));
  balloon(m001064);
  CurrentDesktop().MessageBox(m001064, vbOKOnly, kUpdaterTitle);
  // The process ends only when the message box closes; until then the icon's menu is served.
  CurrentDesktop().EndProcess(0);
}

void frmUpdate::readTexts() {
  const auto text = [](const char* name) { return ReadRegString(kUpdaterTitle, kUpdaterTextsSection, name, ""); };
  m001054 = text("m001054");
  m001057 = text("m001057");
  m001058 = text("m001058");
  m001059 = text("m001059");
  m001060 = text("m001060");
  m001061 = text("m001061");
  m001064 = text("m001064");
  m001065 = text("m001065");
  m001066 = text("m001066");
}

void frmUpdate::balloon(const std::string& text) {
  // Before the load, or after closeEvent has dropped the icon, balloons are skipped.
  if (SysTray != nullptr) SysTray->ShowBalloonTip(text, 0, kBalloonTitle, kBalloonTimeout);
}

void frmUpdate::qvn_Ckupdate() {
  try {
    synchronise();
  } catch (const AutomationError& e) {
    const std::string number = std::to_string(e.Number());
    CurrentDesktop().MessageBox("Error " + number + ": " + number, vbOKOnly, kUpdaterTitle);
  }
}

void frmUpdate::synchronise() {
  // Each call gets a new client, with its callbacks bound to this window.
  ftp = std::make_unique<FtpClient>();
  ftp->PercentDone = [this](int percentDone, int& abort) { ftp_PercentDone(percentDone, abort); };
  ftp->ProgressInfo = [this](const std::string& name, const std::string& value) { ftp_ProgressInfo(name, value); };
  ftp->AbortCheck = [this](int& abort) { ftp_AbortCheck(abort); };
  UpdateCancelled = false;

  // What the run tells on standard error; its log keeps the same lines.
  std::vector<std::string> told;
  // Each line goes to standard error at once and is kept for the log.
  const auto tell = [&told](const std::string& line) {
    say(line);
    told.push_back(line);
  };
  // Missing settings give empty strings.
  ftp->Hostname = setting("Host").value_or("");
  ftp->Username = setting("User").value_or("");
  ftp->Password = setting("Password").value_or("");
  // Only an explicit "0" lets the account go without TLS.
  ftp->RequireTls = setting("RequireTls") != "0";
  if (!ftp->RequireTls) {
    tell("RequireTls is \"0\": the update account goes to " + ftp->Hostname + " in clear unless the server offers TLS");
  }
  // A missing MaxFileBytes leaves the client's default cap; a present one that byteCount rejects
  // is reported and ignored.
  if (const std::optional<std::string> cap = setting("MaxFileBytes")) {
    if (const std::optional<std::uint64_t> bytes = byteCount(*cap)) {
      ftp->MaxFileBytes = *bytes;
    } else {
      tell("MaxFileBytes \"" + *cap + "\" is not a whole number of bytes from 1 to " +
           std::to_string(std::numeric_limits<std::uint64_t>::max()) +
           ": it is ignored, and a file may have at most " + std::to_string(ftp->MaxFileBytes) + " bytes");
    }
  }

  // Only between these assignments do CancelUpdate and "Salir" work as a stop; each step runs only
  // when the one before it returned 1.
  UpdateBusy = true;
  int done = ftp->Connect();
  if (done == 1) {
    balloon(m001061);
    done = ftp->ChangeRemoteDir("/");
  }
  if (done == 1) done = ftp->SyncLocalTree(AppPath, 2);
  UpdateBusy = false;
  for (const std::string& warning : ftp->Warnings()) tell(warning);
  // What was not brought over, and why.
  for (const std::string& refused : ftp->Refused()) tell("refused " + refused);
  const std::vector<std::string>& failed = ftp->Failed();
  for (const std::string& line : failed) tell(line);
  // The last error is told only when it is not already among the failed lines, so it is not
  // printed twice.
  if (done != 1 && std::find(failed.begin(), failed.end(), ftp->LastErrorText()) == failed.end()) {
    tell(ftp->LastErrorText());
  }
  // The log is written before a requested stop ends the process, so it keeps the lines of a
  // stopped run too.
  const std::string logPath = writeLog(told);
  // A stop asked for ends the process once the partial file is gone.
  if (UpdateCancelled) CurrentDesktop().EndProcess(0);
  const bool whole = ftp->LeftOut().empty();
  // A failure gives m001058, downloads give m001057, and a complete run with nothing new gives
  // m001064. A successful run with no downloads but something left out gives "", which
  // LeftOutBalloon completes.
  const std::string outcome = done != 1 ? m001058 : ftp->DownloadCount() != 0 ? m001057 : whole ? m001064 : "";
  // Being up to date cannot be said of a folder that lacks what was left out.
  balloon(whole ? outcome : LeftOutBalloon(outcome, m001065, ftp->LeftOut(), m001066, logPath));
  // After a failure the client is not disconnected and the process goes on.
  if (done != 1) return;
  ftp->Disconnect();
  // Status 1 tells the caller that something was left out.
  CurrentDesktop().EndProcess(whole ? 0 : 1);
}

void frmUpdate::ftp_PercentDone(int percentDone, int& /*abort*/) {
  // The client reports every percentage in turn, so each quarter produces one balloon per run.
  if (percentDone == 25 || percentDone == 50 || percentDone == 75 || percentDone == 100) {
    balloon(m001060 + " " + NumberText(percentDone) + "%");
  }
}

void frmUpdate::ftp_ProgressInfo(const std::string& /*name*/, const std::string& /*value*/) {}

void frmUpdate::ftp_AbortCheck(int& abort) {
  if (UpdateCancelled) {
    abort = 1;
    return;
  }
  // Pumping events here lets menu clicks and icon notifications arrive while a transfer runs.
  Host().DoEvents();
}

void frmUpdate::CancelUpdate() {
  // Outside a synchronisation nothing is stopped.
  if (!UpdateBusy) return;
  balloon(m001059);
  UpdateCancelled = true;
}

void frmUpdate::ShowModeless() {
  Load();
  show();
}

void frmUpdate::Form_MouseMove(int Button, int /*Shift*/, float X, float /*Y*/) {
  // The rounded x is the notification number that clsSysTray maps to an event.
  if (SysTray != nullptr) SysTray->MouseMove(Button, RoundToInt32(X));
}

void frmUpdate::pic_MouseMove(int Button, int Shift, float X, float Y) { Form_MouseMove(Button, Shift, X, Y); }

void frmUpdate::RightClick() { mnuSysTray->popup(QCursor::pos()); }

void frmUpdate::mnuPopup_Click(int Index) {
  // Index 0 is the separator and does nothing.
  if (Index != 1) return;
  // During a synchronisation the request under way stops first and the process
  // ends once its partial file is gone.
  if (UpdateBusy) {
    UpdateCancelled = true;
    return;
  }
  CurrentDesktop().EndProcess(0);
}

void frmUpdate::mouseMoveEvent(QMouseEvent* event) {
  Form_MouseMove(buttonState(event->buttons()), shiftState(event->modifiers()),
                 static_cast<float>(event->position().x()), static_cast<float>(event->position().y()));
}

void frmUpdate::closeEvent(QCloseEvent* event) {
  // Destroying clsSysTray removes the icon from the notification area.
  SysTray.reset();
  QWidget::closeEvent(event);
}

bool frmUpdate::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pic && event->type() == QEvent::MouseMove) {
    const auto* move = static_cast<QMouseEvent*>(event);
    pic_MouseMove(buttonState(move->buttons()), shiftState(move->modifiers()),
                  static_cast<float>(move->position().x()), static_cast<float>(move->position().y()));
    // Returning true consumes the picture's mouse move, so it is handled only once.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace qorven
