#pragma once

#include "platform/automation/member_table.h"

namespace qorven {

// The dispatch table of clsFunciones: its 44 members by their published names, with
// their parameter modes and dispatch identifiers (60030000 hexadecimal upwards).
ClassInfo clsFuncionesClass();

}  // namespace qorven
