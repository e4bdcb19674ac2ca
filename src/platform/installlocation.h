#pragma once

#include <string>
#include <vector>

// Where the simulator package was installed, as its installer recorded it.
namespace platform
{
// The files that stand for the package's two uninstall entries, in the order
// they are consulted (machine entry first, then the user's).
std::vector<std::string> InstallEntryFiles();

// The value "InstallLocation" at the top level (before any [section]) of the
// first of `files` that gives a non-empty one, with $VAR and ${VAR} expanded.
// Missing files or keys read as empty.
std::string ReadInstallLocation(const std::vector<std::string>& files);

// Expands $VAR and ${VAR} from the environment; an unknown variable stays as
// written, as the expansion of an expandable registry string leaves it.
std::string ExpandEnvironmentText(const std::string& text);

// The file-name suffix of executables ("" or ".exe").
const char* ExecutableSuffix();
} // namespace platform
