#include "platform/ui/scripted_desktop.h"

namespace qorven {

MsgBoxResult ScriptedDesktop::MessageBox(const std::string& text, int style, const std::string& title) {
  Asked.push_back({Kind::MessageBox, text, style, title});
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
  Asked.push_back({Kind::OpenFileName, title, 0, folder});
  return nextFile();
}

std::string ScriptedDesktop::SaveFileName(const std::string& title, const std::string& folder,
                                          const std::string& /*filter*/) {
  Asked.push_back({Kind::SaveFileName, title, 0, folder});
  return nextFile();
}

void ScriptedDesktop::ShowHelp(const std::string& helpFile, int topic) {
  Asked.push_back({Kind::Help, helpFile, topic, {}});
}

void ScriptedDesktop::OpenFolder(const std::string& folder) { Asked.push_back({Kind::Folder, folder, 0, {}}); }

void ScriptedDesktop::EndProcess(int exitStatus) {
  EndedWith = exitStatus;
  throw ProcessEnded{exitStatus};
}

}  // namespace qorven
