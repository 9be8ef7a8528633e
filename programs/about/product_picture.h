#pragma once

#include <QImage>

namespace qorven {

// The product picture: a triangulated hillside under an evening sky, its contour
// lines, and the product's name, drawn for the given size.
QImage ProductPicture(int width, int height);

}  // namespace qorven
