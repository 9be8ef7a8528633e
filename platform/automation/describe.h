#pragma once

#include <QJsonObject>

#include "platform/automation/type_library.h"

namespace qorven {

// The type library as data, the answer to "describe": every class with the ProgIDs
// that create it, its members (kind, type, parameters with their modes, optional
// ones with their defaults, dispatch identifiers) and its events, and every
// enumeration with its constants. The layout is given in platform/automation/README.md.
QJsonObject DescribeLibrary(const TypeLibrary& library);

}  // namespace qorven
