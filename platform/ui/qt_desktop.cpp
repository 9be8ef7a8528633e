/*
 * Implements the Qt desktop and the process-wide choice of desktop: installed points at a static
 * QtDesktop until SetDesktop swaps it, and CurrentDesktop dereferences it. A message box turns a
 * MsgBoxStyle into Qt buttons, an icon and an escape button, then maps the button pressed back to
 * a MsgBoxResult. Both file dialogs go through AskFileName, which builds the dialog with
 * MakeFileDialog and returns "" for any cancel. Message boxes, file dialogs and OpenFolder first
 * check DialogsCanBeAnswered, so a headless run never blocks in exec().
 */
#include "platform/ui/qt_desktop.h"

#include <unistd.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/registry/printable_text.h"
#include "platform/ui/qt_notification_area.h"

namespace qorven {

namespace {

// The default desktop; installed never becomes null, because SetDesktop maps nullptr back to it.
QtDesktop qtDesktop;
Desktop* installed = &qtDesktop;
// Empty until SetProgramTitle is called, so a box without a title of its own then shows an empty
// title.
std::string programTitle;

struct Buttons {
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton escape;  // what closing the box answers
};

Buttons buttonsOf(int style) {
  // The low three bits of the style choose the button set; a value not listed falls back to OK
  // alone, which is also its escape button.
  switch (style & 7) {
    case vbOKCancel: return {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel};
    case vbAbortRetryIgnore:
      return {QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Ignore};
    case vbYesNoCancel: return {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel};
    case vbYesNo: return {QMessageBox::Yes | QMessageBox::No, QMessageBox::No};
    case vbRetryCancel: return {QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Cancel};
    default: return {QMessageBox::Ok, QMessageBox::Ok};
  }
}

QMessageBox::Icon iconOf(int style) {
  // Bits 4 to 6 of the style choose the icon; any other value shows none.
  switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

MsgBoxResult resultOf(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Cancel: return vbCancel;
    case QMessageBox::Abort: return vbAbort;
    case QMessageBox::Retry: return vbRetry;
    case QMessageBox::Ignore: return vbIgnore;
    case QMessageBox::Yes: return vbYes;
    case QMessageBox::No: return vbNo;
    // Ok and any button not listed read as vbOK.
    default: return vbOK;
  }
}

QString titleOrProgram(const std::string& title) {
  return QString::fromStdString(title.empty() ? programTitle : title);
}

}  // namespace

void SetProgramTitle(const std::string& title) { programTitle = title; }

bool DialogsCanBeAnswered() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
         QGuiApplication::platformName() != QLatin1String("offscreen");
}

MsgBoxResult QtDesktop::MessageBox(const std::string& text, int style, const std::string& title) {
  const Buttons buttons = buttonsOf(style);
  // The text may carry names from anywhere: each shows as it is, never as another.
  const std::string shown = PrintableLines(text);
  // With nobody to answer, the box goes to standard error and is answered with its escape button:
  // a vbYesNo box returns vbNo, a vbAbortRetryIgnore box vbIgnore.
  if (!DialogsCanBeAnswered()) {
    std::cerr << titleOrProgram(title).toStdString() << ": " << shown << std::endl;
    return resultOf(buttons.escape);
  }
  QMessageBox box(iconOf(style), titleOrProgram(title), QString::fromStdString(shown), buttons.buttons);
  box.setEscapeButton(buttons.escape);
  // exec() returns the standard button pressed, or the escape button when the box is closed.
  return resultOf(static_cast<QMessageBox::StandardButton>(box.exec()));
}

std::unique_ptr<QFileDialog> MakeFileDialog(const std::string& title, const std::string& folder,
                                            const std::string& filter, std::optional<ReplaceQuestion> save) {
  auto dialog = std::make_unique<QFileDialog>(nullptr, QString::fromStdString(title));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  // The overwrite prompt is turned off only when the caller asks its own question; for an open
  // dialog save is nullopt, and the option stays on but is never used.
  dialog->setOption(QFileDialog::DontConfirmOverwrite, save == ReplaceQuestion::Caller);
  dialog->setNameFilter(QString::fromStdString(filter));
  dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Given as the starting path, a folder that does not exist yet would be taken for
  // a file name in its parent.
  dialog->setDirectory(QString::fromStdString(folder));
  // Clears the name field so that no file is preselected.
  dialog->selectFile(QString());
  return dialog;
}

namespace {

std::string AskFileName(const std::string& title, const std::string& folder, const std::string& filter,
                        std::optional<ReplaceQuestion> save) {
  // Headless, the dialog reads as cancelled.
  if (!DialogsCanBeAnswered()) return {};
  const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(title, folder, filter, save);
  // A rejected dialog, or one with no file selected, gives the empty path that callers take as a
  // cancel.
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  return dialog->selectedFiles().front().toStdString();
}

}  // namespace

std::string QtDesktop::OpenFileName(const std::string& title, const std::string& folder, const std::string& filter) {
  return AskFileName(title, folder, filter, std::nullopt);
}

std::string QtDesktop::SaveFileName(const std::string& title, const std::string& folder, const std::string& filter,
                                    ReplaceQuestion replace) {
  return AskFileName(title, folder, filter, replace);
}

void QtDesktop::ShowHelp(const std::string& helpFile, int /*topic*/) {
  // The desktop's viewers take a file, not a topic: the help opens at its start.
  const QString path = QString::fromStdString(helpFile);
  // isFile is false both for a missing path and for a folder, so either case opens nothing.
  if (QFileInfo(path).isFile()) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtDesktop::OpenFolder(const std::string& folder) {
  if (DialogsCanBeAnswered()) QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder)));
}

bool QtDesktop::ShellNotifyIcon(NotifyIconCommand dwMessage, const NOTIFYICONDATA& lpData) {
  return QtShellNotifyIcon(dwMessage, lpData);
}

void QtDesktop::EndProcess(int exitStatus) {
  std::cout.flush();
  std::cerr.flush();
  // fflush(nullptr) flushes every C stdio output stream; std::_Exit then ends the process without
  // running atexit handlers or the destructors of statics.
  std::fflush(nullptr);
  std::_Exit(exitStatus);
}

Desktop& CurrentDesktop() { return *installed; }

// The desktop is not owned here; nullptr reinstalls the Qt one.
void SetDesktop(Desktop* desktop) { installed = desktop != nullptr ? desktop : &qtDesktop; }

}  // namespace qorven
