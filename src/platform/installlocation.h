#pragma once

#include <string>
#include <vector>

// Where the simulator package was installed, as its installer recorded it.
namespace platform
{
// The package's two uninstall entries, in the order they are consulted
// (machine entry first, then the user's): on Windows the full names of the
// registry keys, elsewhere the files that stand for them.
std::vector<std::string> InstallEntryFiles();

// The value "InstallLocation" of the first of `files` that gives a non-empty
// one, expanded. In a file the value sits at the top level (before any
// [section]) and $VAR and ${VAR} are expanded; in the registry it is read in
// the 32-bit view and an expandable string has its %VAR% expanded. Missing
// files, keys or values read as empty.
std::string ReadInstallLocation(const std::vector<std::string>& files);

// Expands environment variables ($VAR and ${VAR}; %VAR% on Windows); an
// unknown variable stays as written, as the expansion of an expandable
// registry string leaves it.
std::string ExpandEnvironmentText(const std::string& text);

// The file-name suffix of executables ("" or ".exe").
const char* ExecutableSuffix();
} // namespace platform
