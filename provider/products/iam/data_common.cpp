/*
 * Writes API times as text in two forms and unrolls a self-nesting attribute list to a fixed
 * depth, for the data sources that share these helpers.
 */
#include <fmt/format.h>

#include "provider/products/iam/shared.h"

namespace tivrak::provider::products::iam {

namespace fw = tfplugin::framework;

// The zero time becomes an empty text, unlike in LongDateText.
std::string DateText(const Time& t) { return t.IsZero() ? std::string() : FormatRFC3339Nano(t); }

// Half a second past gives "2026-01-02 03:04:05.5 +0000 UTC"; an offset of -19800 seconds gives
// "-0530 -0530" at the end.
std::string LongDateText(const Time& t) {
  const Time::Civil c = t.Fields();
  std::string text = fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", c.year, c.month, c.day, c.hour, c.minute,
                                 c.second);
  if (t.Nanosecond() != 0) {
    // Padding to nine digits keeps leading zeros: 50000000 ns becomes ".05".
    std::string fraction = fmt::format("{:09}", t.Nanosecond());
    while (fraction.back() == '0') fraction.pop_back();
    text += "." + fraction;
  }
  const int32_t offset = t.Offset();
  const int32_t minutes = (offset < 0 ? -offset : offset) / 60;
  const std::string zone = fmt::format("{}{:02}{:02}", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
  // A zone without a name shows its offset a second time.
  return fmt::format("{} {} {}", text, zone, offset == 0 ? "UTC" : zone);
}

// With `levels` 3 the child is nested twice and the third level has none; with 1 it is dropped at
// once, which ends the recursion.
std::vector<fw::Attribute> Levels(const std::vector<fw::Attribute>& level, std::string_view child, int levels) {
  std::vector<fw::Attribute> out;
  for (const fw::Attribute& a : level) {
    if (a.name != child) {
      out.push_back(a);
    } else if (levels > 1) {
      out.push_back(a);
      out.back().attributes = Levels(level, child, levels - 1);
    }
  }
  return out;
}

}  // namespace tivrak::provider::products::iam
