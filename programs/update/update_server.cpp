/*
 * Publishes the updater's automation type library, where creating "qvn_update.server" makes a
 * server bound to the one window, and its update call hands the window's show to the message loop.
 */
#include "programs/update/update_server.h"

#include <QTimer>

#include "platform/automation/class_builder.h"
#include "programs/update/frm_update.h"

namespace qorven {

void server::update() {
  frmUpdate* window = &window_;
  // A zero-delay timer on the window lets the call return its empty answer before the modeless
  // show runs.
  QTimer::singleShot(0, window, [window] { window->ShowModeless(); });
}

TypeLibrary UpdateTypeLibrary(frmUpdate& window) {
  TypeLibrary library;
  library.AddClass(ClassBuilder<server>("server")
                       .Method("update", {}, tVariant,
                               [](server& object, CallArgs&) {
                                 object.update();
                                 return Variant();
                               })
                       .Build());
  library.AddCreatable("qvn_update.server", "server", [&window] { return std::make_shared<server>(window); });
  return library;
}

}  // namespace qorven
