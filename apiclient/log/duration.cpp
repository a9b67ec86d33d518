/*
 * Fills one fixed buffer from its end towards its start: the unit letter goes in first, then the
 * fraction, then the whole number, so no length has to be known beforehand. Below one second a
 * single unit is chosen; from one second on the value is split into s, m and h.
 */
#include "apiclient/log/duration.h"

#include <cstdint>

namespace tivrak::apiclient::log {

namespace {
// Writes the fraction of v/10^prec (trailing zeros dropped) in front of buf[w]; returns the new
// start and v/10^prec.
int FmtFrac(char* buf, int w, uint64_t v, int prec, uint64_t* rest) {
  bool print = false;
  for (int i = 0; i < prec; i++) {
    int digit = static_cast<int>(v % 10);
    // Once a non-zero digit is seen, later zeros count: 1050 with prec 3 gives ".05" and rest 1.
    print = print || digit != 0;
    if (print) buf[--w] = static_cast<char>(digit + '0');
    v /= 10;
  }
  if (print) buf[--w] = '.';
  *rest = v;
  return w;
}

int FmtInt(char* buf, int w, uint64_t v) {
  if (v == 0) {
    buf[--w] = '0';
  } else {
    while (v > 0) {
      buf[--w] = static_cast<char>(v % 10 + '0');
      v /= 10;
    }
  }
  return w;
}
}  // namespace

std::string FormatDuration(Duration d) {
  char buf[40];
  int w = sizeof buf;
  int64_t n = d.count();
  uint64_t u = static_cast<uint64_t>(n);
  bool neg = n < 0;
  // Negating as unsigned also covers the smallest int64_t, whose magnitude does not fit the signed
  // type.
  if (neg) u = -u;
  constexpr uint64_t kSecond = 1000000000;
  if (u < kSecond) {
    int prec = 0;
    buf[--w] = 's';
    if (u == 0) return "0s";
    if (u < 1000) {
      prec = 0;
      buf[--w] = 'n';
    } else if (u < 1000000) {
      prec = 3;
      // "µ" in UTF-8
      buf[--w] = '\xb5';
      buf[--w] = '\xc2';
    } else {
      prec = 6;
      buf[--w] = 'm';
    }
    w = FmtFrac(buf, w, u, prec, &u);
    w = FmtInt(buf, w, u);
  } else {
    buf[--w] = 's';
    w = FmtFrac(buf, w, u, 9, &u);
    w = FmtInt(buf, w, u % 60);
    u /= 60;
    if (u > 0) {
      buf[--w] = 'm';
      w = FmtInt(buf, w, u % 60);
      u /= 60;
      if (u > 0) {
        buf[--w] = 'h';
        w = FmtInt(buf, w, u);
      }
    }
  }
  if (neg) buf[--w] = '-';
  return std::string(buf + w, sizeof buf - w);
}

}  // namespace tivrak::apiclient::log
