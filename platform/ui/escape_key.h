#pragma once

#include <QObject>

namespace qorven {

// Follows the Escape key through an application-wide event filter: down from its
// key press until its key release (repeats of a held key change nothing), up again
// when the application loses the keyboard, since the release then goes elsewhere.
class EscapeKey : public QObject {
 public:
  // Installs the filter on the running application (none: the key stays up).
  EscapeKey();
  ~EscapeKey() override;
  EscapeKey(const EscapeKey&) = delete;
  EscapeKey& operator=(const EscapeKey&) = delete;

  bool Down() const { return down_; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool down_ = false;
};

}  // namespace qorven
