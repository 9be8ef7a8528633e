/*
 * Finds published class tables by name and creates objects by ProgID, both matched with
 * EqualsIgnoringCase. When two entries fold alike, the first registered wins.
 */
#include "platform/automation/type_library.h"

#include "platform/registry/case_fold.h"
#include "surface/support/automation_error.h"

namespace qorven {

const ClassInfo* TypeLibrary::FindClass(const std::string& name) const {
  for (const ClassInfo& info : classes_) {
    if (EqualsIgnoringCase(info.name, name)) return &info;
  }
  return nullptr;
}

ObjectRef TypeLibrary::Create(const std::string& progId) const {
  for (const CreatableClass& creatable : creatables_) {
    if (EqualsIgnoringCase(creatable.progId, progId)) return creatable.create();
  }
  // Raise throws, so control never falls off the end.
  Raise(errCannotCreateObject, StandardDescription(errCannotCreateObject) + ": " + progId);
}

}  // namespace qorven
