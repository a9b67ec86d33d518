/*
 * Answers two yes-or-no questions about a path with lstat and stat, and turns a failed call into
 * an error that names the call, the path and the system's reason with its first letter in lower
 * case.
 */
#include "provider/core/files/files.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace tivrak::provider::files {

namespace {

Error StatError(const char* op, const std::string& path, int err) {
  std::string reason = std::strerror(err);
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return Error::New(std::string(op) + " " + path + ": " + reason);
}

}  // namespace

Result<bool> IsSymlink(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return StatError("lstat", path, errno);
  return S_ISLNK(st.st_mode);
}

Result<bool> IsSymlinkToDir(const std::string& path) {
  Result<bool> link = IsSymlink(path);
  // An error or a plain false is passed on as it is, so stat runs only for a path known to be a
  // link.
  if (!link.ok() || !*link) return link;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return StatError("stat", path, errno);
  return S_ISDIR(st.st_mode);
}

}  // namespace tivrak::provider::files
