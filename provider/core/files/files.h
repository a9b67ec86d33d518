// Symbolic-link checks for walks over template and snippet directories.
#pragma once

#include <string>

#include "base/result.h"

namespace tivrak::provider::files {

// Whether `path` itself is a symbolic link (the link is not followed). Errors read
// "lstat <path>: <reason>".
Result<bool> IsSymlink(const std::string& path);
// Whether `path` is a symbolic link whose target is a directory. A dangling link is an error
// ("stat <path>: <reason>").
Result<bool> IsSymlinkToDir(const std::string& path);

}  // namespace tivrak::provider::files
