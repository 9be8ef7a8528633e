/*
 * The instance lock object stays alive through the window's load, held until Main returns.
 */
#include "programs/update/update_main.h"

#include "programs/update/frm_update.h"
#include "programs/update/instance_lock.h"

namespace qorven {

void Main(frmUpdate& window) {
  const InstanceLock instance("qvn_update");
  if (instance.HeldElsewhere()) return;
  window.Load();
}

}  // namespace qorven
