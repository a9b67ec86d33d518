// Code bundles built in memory for tests and benchmarks: tar archives of chosen entries in a
// chosen order, gzip-compressed at a chosen level.
#pragma once

#include <string>
#include <vector>

namespace tivrak::provider::products::morviks::testsupport {

struct TarEntry {
  std::string name;
  std::string data{};
  bool directory = false;
};

// A POSIX tar archive of `entries` in the order given, ended by its end-of-archive marker.
std::string Tar(const std::vector<TarEntry>& entries);
// One gzip member holding `data`.
std::string Gzip(const std::string& data, int level = 6);
// Gzip(Tar(entries)).
std::string Bundle(const std::vector<TarEntry>& entries, int level = 6);

}  // namespace tivrak::provider::products::morviks::testsupport
