/*
 * Implements the test desktop: each request is appended to Asked, and answers come from FIFO
 * queues that the test fills before the code under test asks. Notification-area commands are also
 * kept in NotifyIconCalls and mirrored in icons_, a list keyed by owner window and uID, as in the
 * Qt one. EndProcess throws instead of exiting, so a test can catch ProcessEnded and then inspect
 * EndedWith.
 */
#include "platform/ui/scripted_desktop.h"

#include <algorithm>

namespace qorven {

MsgBoxResult ScriptedDesktop::MessageBox(const std::string& text, int style, const std::string& title) {
  Asked.push_back({Kind::MessageBox, text, style, title});
  // Scripted answers are used first, in order, then the fallback, then the default below.
  if (!answers_.empty()) {
    const MsgBoxResult answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  if (fallback_) return *fallback_;
  return HostServices().MessageBox(text, style, title);  // the first button of the set
}

std::vector<std::string> ScriptedDesktop::MessagesShown() const {
  std::vector<std::string> texts;
  for (const Request& request : Asked) {
    if (request.kind == Kind::MessageBox) texts.push_back(request.text);
  }
  return texts;
}

std::string ScriptedDesktop::nextFile() {
  if (files_.empty()) return {};
  std::string path = std::move(files_.front());
  files_.pop_front();
  return path;
}

std::string ScriptedDesktop::OpenFileName(const std::string& title, const std::string& folder,
                                          const std::string& /*filter*/) {
  // The dialog title goes into text and the folder into title; the filter is not recorded.
  Asked.push_back({Kind::OpenFileName, title, 0, folder});
  return nextFile();
}

std::string ScriptedDesktop::SaveFileName(const std::string& title, const std::string& folder,
                                          const std::string& /*filter*/, ReplaceQuestion replace) {
  Asked.push_back({Kind::SaveFileName, title, 0, folder, replace});
  return nextFile();
}

void ScriptedDesktop::ShowHelp(const std::string& helpFile, int topic) {
  Asked.push_back({Kind::Help, helpFile, topic, {}});
}

void ScriptedDesktop::OpenFolder(const std::string& folder) { Asked.push_back({Kind::Folder, folder, 0, {}}); }

bool ScriptedDesktop::ShellNotifyIcon(NotifyIconCommand dwMessage, const NOTIFYICONDATA& lpData) {
  NotifyIconCalls.push_back({dwMessage, lpData});
  if (!HasNotificationArea) return false;
  auto found = std::find_if(icons_.begin(), icons_.end(), [&](const NOTIFYICONDATA& icon) {
    return icon.hWnd == lpData.hWnd && icon.uID == lpData.uID;
  });
  // Fails when adding an icon that exists, or when modifying or deleting one that does not.
  if ((dwMessage == NIM_ADD) != (found == icons_.end())) return false;
  if (dwMessage == NIM_ADD) {
    NOTIFYICONDATA icon;
    icon.hWnd = lpData.hWnd;
    icon.uID = lpData.uID;
    // A new record holds only the icon's identity; its parts are then set below exactly as a
    // modify would set them.
    found = icons_.insert(icons_.end(), icon);
  }
  if (dwMessage == NIM_DELETE) {
    icons_.erase(found);
    return true;
  }
  // Only the parts named in uFlags are copied, so Icons() keeps every part as it was last set.
  if (lpData.uFlags & NIF_MESSAGE) found->uCallbackMessage = lpData.uCallbackMessage;
  if (lpData.uFlags & NIF_ICON) found->hIcon = lpData.hIcon;
  if (lpData.uFlags & NIF_TIP) found->szTip = lpData.szTip;
  if (lpData.uFlags & NIF_INFO) {
    found->szInfo = lpData.szInfo;
    found->szInfoTitle = lpData.szInfoTitle;
    found->uTimeout = lpData.uTimeout;
    found->dwInfoFlags = lpData.dwInfoFlags;
    // Balloons are also recorded as requests, with the balloon's icon flags in style.
    Asked.push_back({Kind::Balloon, lpData.szInfo.toStdString(), static_cast<int>(lpData.dwInfoFlags),
                     lpData.szInfoTitle.toStdString()});
  }
  return true;
}

void ScriptedDesktop::SendNotifyIconMessage(int message) {
  if (icons_.empty()) return;
  // Uses the callback message stored for the first icon; unless it is WM_MOUSEMOVE, nothing
  // reaches the window.
  DeliverNotifyIconMessage(icons_.front().hWnd, icons_.front().uCallbackMessage, message);
}

void ScriptedDesktop::EndProcess(int exitStatus) {
  EndedWith = exitStatus;
  throw ProcessEnded{exitStatus};
}

}  // namespace qorven
