#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/automation/member_table.h"

namespace qorven {

// A published enumeration: its name and its constants in order.
struct Enumeration {
  std::string name;
  std::vector<std::pair<std::string, std::int32_t>> values;
};

// A class that clients create by ProgID.
struct CreatableClass {
  std::string progId;
  std::string className;
  std::function<ObjectRef()> create;
};

// What a server publishes: the dispatch tables of its classes, the classes that
// clients may create by ProgID, and its enumerations. Class names and ProgIDs
// compare without regard to case.
class TypeLibrary {
 public:
  void AddClass(ClassInfo info) { classes_.push_back(std::move(info)); }
  void AddCreatable(std::string progId, std::string className, std::function<ObjectRef()> create) {
    creatables_.push_back({std::move(progId), std::move(className), std::move(create)});
  }
  void AddEnumeration(Enumeration enumeration) { enumerations_.push_back(std::move(enumeration)); }

  // The table of the class of that name; nullptr when none.
  const ClassInfo* FindClass(const std::string& name) const;

  // A new object of the class registered under progId. Raises Cannot create object
  // (429) for a ProgID this library does not publish.
  ObjectRef Create(const std::string& progId) const;

  const std::vector<ClassInfo>& Classes() const { return classes_; }
  const std::vector<CreatableClass>& Creatables() const { return creatables_; }
  const std::vector<Enumeration>& Enumerations() const { return enumerations_; }

 private:
  std::vector<ClassInfo> classes_;
  std::vector<CreatableClass> creatables_;
  std::vector<Enumeration> enumerations_;
};

}  // namespace qorven
