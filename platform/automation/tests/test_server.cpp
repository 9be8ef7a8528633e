// The automation server that the end-to-end tests start through activation. It
// publishes "qvn_test.Probe", whose members let a test share an object between
// clients, watch objects die, take many objects at once, let the message loop run,
// hold file sets, draw large answers and raise errors.
#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <cstdlib>

#include "platform/automation/automation_server.h"
#include "platform/automation/class_builder.h"
#include "platform/automation/file_sets_in_use.h"
#include "platform/automation/library_classes.h"
#include "platform/ui/qt_host_services.h"
#include "platform/ui/qt_platform.h"
#include "surface/support/number_text.h"
#include "surface/support/status.h"
#include "surface/tin/triangle_mesh.h"

namespace qorven {
namespace {

// A counted object: LiveTallies tells how many exist in the server.
class Tally : public AutomationObject {
 public:
  Tally() { ++live; }
  ~Tally() override { --live; }
  const char* ClassName() const override { return "Tally"; }
  std::int32_t Value = 0;
  static inline std::int32_t live = 0;
};

class Probe : public AutomationObject {
 public:
  const char* ClassName() const override { return "Probe"; }
};

// Process-wide state, as a server's shared model is.
std::shared_ptr<TriangleMesh> sharedModel;
bool waiting = false;
bool signalled = false;
bool windowLoaded = false;
std::int32_t texts = 0;

// Lets the message loop run until another call signals, or `seconds` pass;
// whether the signal came.
bool waitForSignal(double seconds) {
  signalled = false;
  waiting = true;
  const QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000));
  while (!signalled && !deadline.hasExpired()) {
    Host().DoEvents();
    QThread::msleep(1);
  }
  waiting = false;
  return signalled;
}

// The by-reference arguments of NewTallies: a hundred Tally outputs.
std::vector<ParamInfo> tallyOutputs() {
  std::vector<ParamInfo> outputs;
  for (int i = 0; i < 100; ++i) outputs.push_back(ByRef("tally" + std::to_string(i), ObjectOf("Tally")));
  return outputs;
}

TypeLibrary probeLibrary() {
  TypeLibrary library;
  AddLibraryClasses(library);
  library.AddCreatable("qvn_test.Status", "Status", [] { return std::make_shared<Status>(); });
  library.AddClass(ClassBuilder<Tally>("Tally").Field("Value", &Tally::Value).Build());
  library.AddClass(
      ClassBuilder<Probe>("Probe")
          .Method("Model", {}, ObjectOf("TriangleMesh"),
                  [](Probe&, CallArgs&) {
                    if (!sharedModel) sharedModel = std::make_shared<TriangleMesh>();
                    return Variant(sharedModel);
                  })
          .Method("NewTally", {}, ObjectOf("Tally"), [](Probe&, CallArgs&) { return Variant(std::make_shared<Tally>()); })
          // A new Tally in each by-reference argument, and one more as the result.
          .Method("NewTallies", tallyOutputs(), ObjectOf("Tally"),
                  [](Probe&, CallArgs& a) {
                    for (std::size_t i = 0; i < 100; ++i) a.SetObject(i, std::make_shared<Tally>());
                    return Variant(std::make_shared<Tally>());
                  })
          .Property("LiveTallies", tLong, [](Probe&) { return Variant(Tally::live); })
          .Property("Waiting", tBoolean, [](Probe&) { return Variant(waiting); })
          .Method("WaitForSignal", {ByVal("seconds", tDouble)}, tBoolean,
                  [](Probe&, CallArgs& a) { return Variant(waitForSignal(a.Double(0))); })
          .Sub("Signal", {}, [](Probe&, CallArgs&) { signalled = true; })
          // Holds the file set of `path`, or of every file of the folder for a path
          // that ends in "/", while it waits for a signal (for `seconds` greater
          // than 0).
          .Method("HoldFiles", {ByVal("path", tString), ByVal("seconds", tDouble)}, tBoolean,
                  [](Probe&, CallArgs& a) {
                    const std::string& path = a.String(0);
                    const FileSetsInUse holding(path.ends_with('/') ? FileSet::Folder(path) : FileSet::Of(path));
                    return Variant(a.Double(1) <= 0 || waitForSignal(a.Double(1)));
                  })
          // A text of `length` letters: a large answer to a small call; Texts
          // counts them.
          .Method("Text", {ByVal("length", tLong)}, tString,
                  [](Probe&, CallArgs& a) {
                    ++texts;
                    return Variant(std::string(static_cast<std::size_t>(a.Long(0)), 't'));
                  })
          .Property("Texts", tLong, [](Probe&) { return Variant(texts); })
          .Sub("Fail", {ByVal("number", tLong)}, [](Probe&, CallArgs& a) { Raise(a.Long(0), "Probe failed", "Probe"); })
          .Property(
              "WindowLoaded", tBoolean, [](Probe&) { return Variant(windowLoaded); },
              [](Probe&, const Variant& v) { windowLoaded = v.IntegerValue() != 0; })
          .Build());
  library.AddCreatable("qvn_test.Probe", "Probe", [] { return std::make_shared<Probe>(); });
  return library;
}

}  // namespace
}  // namespace qorven

// QVN_TEST_UNREAD_ANSWERS_MS, when set, shortens the unread-answers timeout;
// QVN_TEST_HOLD_NESTED_CALLS, when set, holds nested calls as the modeller does.
int main(int argc, char** argv) {
  qorven::ChooseQtPlatform();
  QApplication application(argc, argv);
  qorven::QtHostServices host;
  qorven::SetHostServices(&host);
  const qorven::TypeLibrary library = qorven::probeLibrary();
  qorven::AutomationServer server("qvn_test", library);
  server.SetWindowsLoaded([] { return qorven::windowLoaded; });
  if (const char* timeout = std::getenv("QVN_TEST_UNREAD_ANSWERS_MS")) {
    server.SetUnreadAnswersTimeout(static_cast<int>(qorven::FullStopNumber(timeout)));
  }
  if (std::getenv("QVN_TEST_HOLD_NESTED_CALLS") != nullptr) server.SetNestedCalls(qorven::NestedCalls::Held);
  const int status = qorven::RunAutomationServer(server);
  qorven::SetHostServices(nullptr);
  return status;
}
