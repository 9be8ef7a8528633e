#include "surface/tin/triangle_mesh.h"

#include "surface/support/automation_error.h"
#include "surface/support/table_access.h"

namespace qorven {

void TriangleMesh::GetLabel(std::int32_t Index, double& X, double& Y, double& Elevation, float& Angle) const {
  if (Index > LabelCount) return;
  if (Index < 0) Raise(errSubscriptOutOfRange);
  // A surface never loaded with labels holds no table; its spare label reads as zeros.
  const LabelRecord label = Index == 0 && labelTable_.empty() ? LabelRecord{} : TableElement(labelTable_, Index);
  X = label.X;
  Y = label.Y;
  Elevation = label.Elevation;
  Angle = label.Angle;
}

}  // namespace qorven
