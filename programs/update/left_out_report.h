#pragma once

#include <string>
#include <vector>

namespace qorven {

// How the updater tells what a synchronisation left out, where a user of the
// notification area sees it: the last balloon names it, and the whole list, with
// the reasons, goes to the run's log beside the registry store.

// The log of the last run: "qvn_update.log" in the folder of the registry store
// (RegistryFilePath), the suite's folder of the user's own.
std::string UpdateLogPath();

// Writes the lines, each as PrintableText shows it, as the whole file at path,
// replacing what the last run wrote. Returns 0, or the errno of the failed write
// (the old file is then as it was).
int WriteUpdateLog(const std::string& path, const std::vector<std::string>& lines);

// The text of the last balloon of a run that left the paths out (relative paths,
// at least one): the outcome (may be empty), then notBroughtOver, the number of
// paths in parentheses and, in byte order, as many of the paths (PrintableText) as
// the balloon shows (kBalloonLength characters), "…" standing for the rest; then, unless
// listPath is empty, "; ", listIn and the list's path.
// ("Not brought over (2): a.txt, sub; the whole list is in /home/u/.config/...").
std::string LeftOutBalloon(const std::string& outcome, const std::string& notBroughtOver,
                           const std::vector<std::string>& paths, const std::string& listIn,
                           const std::string& listPath);

}  // namespace qorven
