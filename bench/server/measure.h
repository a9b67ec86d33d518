// What the start-up benchmarks share: milliseconds, medians, this process's resident memory, and
// a sample taken in a fresh process (a first build happens once per process).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace tivrak::bench {

inline double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// -1 for no values.
inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

inline double RssMB() {
  std::ifstream f("/proc/self/status");
  std::string key;
  while (f >> key) {
    if (key == "VmRSS:") {
      long kib;
      f >> kib;
      return kib / 1024.0;
    }
    f.ignore(1 << 20, '\n');
  }
  return -1;
}

// Runs `sample` in a fresh process and returns what it filled in (an array of doubles); every
// value is -1 when it failed.
template <typename Figures>
Figures InChild(const std::function<bool(Figures&)>& sample) {
  Figures out;
  out.fill(-1);
  int fds[2];
  if (::pipe(fds) != 0) return out;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    Figures f;
    f.fill(-1);
    if (!sample(f)) f.fill(-1);
    (void)!::write(fds[1], f.data(), sizeof f);
    ::_exit(0);
  }
  ::close(fds[1]);
  if (::read(fds[0], out.data(), sizeof out) != sizeof out) out.fill(-1);
  ::close(fds[0]);
  int status;
  ::waitpid(pid, &status, 0);
  return out;
}

}  // namespace tivrak::bench
