// Feeds arbitrary bytes to the point list's readers: the first byte chooses the
// properties file or the point list binary file, the rest is the file. A file must be
// refused cleanly or load into tables that the property setters, the writers and Clone
// can use: never a crash, an access out of bounds or an allocation beyond what the
// input can describe.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "surface/geometry/point_list.h"
#include "surface/support/automation_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  qorven::PointList list;
  try {
    if ((data[0] & 1) != 0) {
      list.LoadFromBinary(in);
    } else {
      list.ReadProperties(in);
    }
  } catch (const qorven::AutomationError&) {
    return 0;
  }
  // The sets a small file holds, and one past them: existing keys and new ones.
  for (std::int32_t index = 0; index <= 8; ++index) {
    list.SetPointProperty(index, "k", qorven::Variant(index));
    list.SetPointProperty(index, std::string(1, static_cast<char>('a' + index)), qorven::Variant(1.5));
    if (list.PointProperty(index, "K") != qorven::Variant(index)) __builtin_trap();
  }
  list.SetClassProperty("k", qorven::Variant("v"));
  std::ostringstream out;
  try {
    list.WriteProperties(out);
    list.SaveToBinary(out);
  } catch (const qorven::AutomationError&) {
    // A loaded value may still be refused, e.g. a string beyond 65 535 bytes once converted.
  }
  list.Clone();
  return 0;
}
