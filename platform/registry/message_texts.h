#pragma once

#include <string>
#include <string_view>

#include "platform/registry/registry_store.h"

namespace qorven {

// Writes the user-interface texts of every program, in one language, into the
// store. The texts of a language are the file "<textsFolder>/<language>.reg", in
// the store's own syntax, with one key per program (for instance
// "SOFTWARE\TALMERA\QORVEN\Language\qvn_adminsup"). Each key that the file holds
// replaces the store's key of that name whole, so no text of the language installed
// before lingers; other keys are kept.
// Returns RegistrySuccess; RegistryInvalidParameter when the code is empty or not
// a plain name (ASCII letters, digits, "-" and "_"); RegistryNotFound when the
// language has no texts file; RegistryInvalidData when that file is malformed
// (nothing is written); or the store's code of a failed write.
int InstallMessageTexts(const RegistryStore& store, const std::string& textsFolder, std::string_view language);

// Writes the installation's settings, the file "<textsFolder>/settings.reg" in the
// store's syntax, keeping every value the store already holds, so that running the
// set-up again never undoes a setting the user changed. The one exception is a
// default that an earlier set-up wrote and this one changed for safety
// (RequireTls "0" in SOFTWARE\TALMERA\QORVEN\Update): a store written by that
// earlier set-up and still holding it gets the new default, once; the store
// records the revision of the settings written in SOFTWARE\TALMERA\QORVEN\Setup,
// value "SettingsRevision". Returns RegistrySuccess
// (also when there is no such file), RegistryInvalidData for a malformed file
// (nothing is written), or the store's code of a failed write.
int InstallSettings(const RegistryStore& store, const std::string& textsFolder);

}  // namespace qorven
