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
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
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

int buttonState(Qt::MouseButtons buttons) {
  return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
         (buttons & Qt::MiddleButton ? 4 : 0);
}

int shiftState(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
         (modifiers & Qt::AltModifier ? 4 : 0);
}

// A setting that holds a whole number of bytes; nothing for any other text.
std::optional<std::uint64_t> wholeNumber(const std::string& text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A line of the updater's own on standard error; what came from elsewhere (a
// server's names, the settings) cannot steer the terminal.
void say(const std::string& line) { std::cerr << "qvn_update: " << PrintableText(line) << std::endl; }

}  // namespace

frmUpdate::frmUpdate()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      pic(new QLabel(this)),
      mnuSysTray(new QMenu("QORVEN", this)),
      AppPath(ProgramFolder()) {
  setWindowTitle("Hard Drive");
  setWindowIcon(updaterIcon());
  setMouseTracking(true);
  pic->setFixedSize(32, 32);
  pic->setAutoFillBackground(true);
  QPalette magenta = pic->palette();
  magenta.setColor(QPalette::Window, QColor(255, 0, 255));
  pic->setPalette(magenta);
  pic->setMouseTracking(true);
  pic->installEventFilter(this);

  mnuPopup.push_back(mnuSysTray->addSeparator());
  mnuPopup.push_back(mnuSysTray->addAction("Salir"));
  for (int index = 0; index < mnuPopup.size(); ++index) {
    connect(mnuPopup[index], &QAction::triggered, this, [this, index] { mnuPopup_Click(index); });
  }
}

frmUpdate::~frmUpdate() = default;

void frmUpdate::Load() {
  if (loaded_) return;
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
  SysTray = std::make_unique<clsSysTray>(this);
  setWindowState(windowState() | Qt::WindowMinimized);
  QCoreApplication::processEvents();
  hide();
  SysTray->Init(this, kTooltip);
  readTexts();
  setWindowTitle(QString::fromStdString(m001054 + " " + kCaptionNotice));
  balloon(m001064);
  CurrentDesktop().MessageBox(m001064, vbOKOnly, kUpdaterTitle);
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
  ftp = std::make_unique<FtpClient>();
  ftp->PercentDone = [this](int percentDone, int& abort) { ftp_PercentDone(percentDone, abort); };
  ftp->ProgressInfo = [this](const std::string& name, const std::string& value) { ftp_ProgressInfo(name, value); };
  ftp->AbortCheck = [this](int& abort) { ftp_AbortCheck(abort); };
  UpdateCancelled = false;

  const auto setting = [](const char* name) { return ReadRegString(kUpdaterTitle, kUpdateAccountSection, name, ""); };
  ftp->Hostname = setting("Host");
  ftp->Username = setting("User");
  ftp->Password = setting("Password");
  // Only an explicit "0" lets the account go without TLS.
  ftp->RequireTls = setting("RequireTls") != "0";
  if (!ftp->RequireTls) {
    say("RequireTls is \"0\": the update account goes to " + ftp->Hostname + " in clear unless the server offers TLS");
  }
  if (const std::optional<std::uint64_t> ceiling = wholeNumber(setting("MaxFileBytes"))) ftp->MaxFileBytes = *ceiling;

  UpdateBusy = true;
  int done = ftp->Connect();
  if (done == 1) {
    balloon(m001061);
    done = ftp->ChangeRemoteDir("/");
  }
  if (done == 1) done = ftp->SyncLocalTree(AppPath, 2);
  UpdateBusy = false;
  for (const std::string& warning : ftp->Warnings()) say(warning);
  std::vector<std::string> leftOut;  // what was not brought over, and why
  for (const std::string& refused : ftp->Refused()) leftOut.push_back("refused " + refused);
  leftOut.insert(leftOut.end(), ftp->Failed().begin(), ftp->Failed().end());
  for (const std::string& line : leftOut) say(line);
  // A stop asked for ends the process once the partial file is gone.
  if (UpdateCancelled) CurrentDesktop().EndProcess(0);
  if (done != 1 && ftp->Failed().empty()) say(ftp->LastErrorText());
  if (ftp->LeftOut().empty()) {
    balloon(done != 1 ? m001058 : ftp->DownloadCount() != 0 ? m001057 : m001064);
  } else {
    // Being up to date cannot be said of a folder that lacks what was left out.
    balloon(leftOutBalloon(done != 1 ? m001058 : ftp->DownloadCount() != 0 ? m001057 : "", leftOut));
  }
  if (done != 1) return;
  ftp->Disconnect();
  CurrentDesktop().EndProcess(0);
}

std::string frmUpdate::leftOutBalloon(const std::string& outcome, const std::vector<std::string>& leftOut) {
  std::string listPath = LeftOutListPath();
  if (const int error = WriteLeftOutList(listPath, leftOut); error != 0) {
    say("the list of what was left out could not be written to " + listPath + ": " + std::strerror(error));
    listPath.clear();
  }
  return LeftOutBalloon(outcome, m001065, ftp->LeftOut(), m001066, listPath);
}

void frmUpdate::ftp_PercentDone(int percentDone, int& /*abort*/) {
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
  Host().DoEvents();
}

void frmUpdate::CancelUpdate() {
  if (!UpdateBusy) return;
  balloon(m001059);
  UpdateCancelled = true;
}

void frmUpdate::ShowModeless() {
  Load();
  show();
}

void frmUpdate::Form_MouseMove(int Button, int /*Shift*/, float X, float /*Y*/) {
  if (SysTray != nullptr) SysTray->MouseMove(Button, RoundToInt32(X));
}

void frmUpdate::pic_MouseMove(int Button, int Shift, float X, float Y) { Form_MouseMove(Button, Shift, X, Y); }

void frmUpdate::RightClick() { mnuSysTray->popup(QCursor::pos()); }

void frmUpdate::mnuPopup_Click(int Index) {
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
  SysTray.reset();
  QWidget::closeEvent(event);
}

bool frmUpdate::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pic && event->type() == QEvent::MouseMove) {
    const auto* move = static_cast<QMouseEvent*>(event);
    pic_MouseMove(buttonState(move->buttons()), shiftState(move->modifiers()),
                  static_cast<float>(move->position().x()), static_cast<float>(move->position().y()));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace qorven
