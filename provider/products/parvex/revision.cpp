/*
 * Lays the parts out as one text, comments first and locations last, and keeps the first 20
 * characters of its SHA-256 digest in hex. Sorting happens on copies, so the caller's lists keep
 * their order.
 */
#include "provider/products/parvex/revision.h"

#include <algorithm>
#include <tuple>

#include "base/crypto.h"

namespace tivrak::provider::products::parvex {

namespace {

// The unit separator: no part of a configuration carries it.
constexpr char kSeparator = '\x1f';

// The order is that of text, not of numbers: "1000" comes before "200". An empty list gives an
// empty string.
std::string Joined(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ":" : "") + items[i];
  return out;
}

}  // namespace

std::string CalculateRevision(apiclient::parvex::Configuration c) {
  std::string text = c.Comments;
  const auto part = [&text](const std::string& p) {
    text += kSeparator;
    text += p;
  };
  part(Joined(c.PropertyIDs));
  part(c.RetainIdleObjects ? "true" : "false");
  // No threshold leaves an empty part while a threshold of 0 writes "0", so the two give different
  // texts.
  part(c.CapacityAlertsThreshold ? std::to_string(*c.CapacityAlertsThreshold) : "");
  part(Joined(c.NotificationEmails));
  std::vector<apiclient::parvex::ConfigLocationResp> locations = c.Locations;
  // The traffic type decides the order but is not written to the text. The other keys settle ties,
  // so locations that still tie add identical parts.
  std::sort(locations.begin(), locations.end(), [](const auto& a, const auto& b) {
    return std::tie(a.TrafficTypeID, a.Comments, a.Capacity.Value, a.Capacity.Unit) <
           std::tie(b.TrafficTypeID, b.Comments, b.Capacity.Value, b.Capacity.Unit);
  });
  for (const auto& l : locations) {
    part(l.Comments);
    part(std::to_string(l.Capacity.Value));
    part(l.Capacity.Unit);
  }
  return Sha256Hex(text).substr(0, 20);
}

}  // namespace tivrak::provider::products::parvex
