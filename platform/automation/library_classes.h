#pragma once

#include "platform/automation/member_table.h"
#include "platform/automation/type_library.h"

namespace qorven {

// The dispatch tables of the library's published classes, by their own names and
// members: every public member, with the library's parameter modes (by reference
// unless the class says otherwise). None is creatable here: a server makes a class
// creatable under its own ProgID (TypeLibrary::AddCreatable).
ClassInfo PointListClass();
ClassInfo TriangleMeshClass();
ClassInfo QuadMeshClass();
ClassInfo TriangulatorClass();
ClassInfo StatusClass();
ClassInfo HugeTextFileClass();
// The 1-based collection of point lists that the library hands out and takes:
// Count, Item(Index), Add(Item), Remove(Index); a bad index raises Invalid
// procedure call or argument (5), as an automation collection does.
ClassInfo CollectionClass();

// Adds every table above and the enumerations cEnumModel, cExitCodes, clCurveMode,
// HTF_Errors, HTF_ACCESS, HTF_CREATION and HTF_SHARING.
void AddLibraryClasses(TypeLibrary& library);

}  // namespace qorven
