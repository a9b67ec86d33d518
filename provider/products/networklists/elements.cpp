/*
 * Works out which elements a list request sends and which ones the state shows, from the mode, the
 * configured elements and those on the platform. CreateList, UpdateList and ReadList each call one
 * of the three public functions. Elements are compared without regard to case; requests mostly go
 * out in lower case, and the state gets the configuration's spelling back so that case alone plans
 * no change. The functions keep no state between calls.
 */
#include <algorithm>
#include <cctype>

#include "base/text.h"
#include "provider/products/networklists/networklists.h"

namespace tivrak::provider::products::networklists {

namespace {

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> Lowered(const std::vector<std::string>& in) {
  std::vector<std::string> out;
  out.reserve(in.size());
  for (const std::string& e : in) out.push_back(Lower(e));
  return out;
}

bool Configured(const std::vector<std::string>& configured, const std::string& element) {
  return std::any_of(configured.begin(), configured.end(),
                     [&](const std::string& c) { return EqualFold(c, element); });
}

}  // namespace

std::vector<std::string> ElementsToCreate(std::string_view mode, const std::vector<std::string>& configured) {
  // A new list has nothing to remove from, and nothing of another list is copied into it.
  if (mode == "REMOVE") return {};
  return Lowered(configured);
}

std::vector<std::string> ElementsToUpdate(std::string_view mode, const std::vector<std::string>& configured,
                                          const std::vector<std::string>& current) {
  if (mode == "APPEND") {
    std::vector<std::string> out = Lowered(current);
    // Each element is checked against the growing result, so configured "MX" and "mx" add a single
    // "mx". Duplicates already in the current list stay.
    for (std::string e : Lowered(configured)) {
      if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(std::move(e));
    }
    return out;
  }
  if (mode == "REMOVE") {
    std::vector<std::string> out;
    for (const std::string& e : current) {
      if (!Configured(configured, e)) out.push_back(e);
    }
    return out;
  }
  // REPLACE and any other mode, the empty one included, end here, and the current elements are
  // ignored.
  return Lowered(configured);
}

std::vector<std::string> ElementsToState(std::string_view mode, const std::vector<std::string>& configured,
                                         const std::vector<std::string>& current) {
  std::vector<std::string> found;
  if (mode == "APPEND") {
    for (const std::string& e : current) {
      for (const std::string& c : configured) {
        if (EqualFold(c, e)) found.push_back(Lower(e));
      }
    }
  } else if (mode == "REMOVE") {
    for (const std::string& c : configured) {
      for (const std::string& e : current) {
        if (EqualFold(c, e)) found.push_back(Lower(e));
      }
    }
    // None of the configured elements is left on the platform, so the removal worked, and showing
    // them all plans nothing. If "fr" came back for configured "us" and "FR", only "FR" is shown,
    // and the difference plans the removal again.
    if (found.empty()) found = Lowered(configured);
  } else {
    found = Lowered(current);
  }
  // Sorted while everything is still in lower case, so the spelling does not affect the order:
  // "ca" stays before "MX", which a byte sort after the respelling would reverse.
  std::sort(found.begin(), found.end());

  // Elements the configuration names keep its spelling, so a mixed-case configuration plans no
  // change; the others take the case of the configuration's last element.
  const bool lower = !configured.empty() && Lower(configured.back()) == configured.back();
  for (std::string& e : found) {
    auto it = std::find_if(configured.begin(), configured.end(), [&](const std::string& c) { return EqualFold(c, e); });
    e = it != configured.end() ? *it : lower ? e : Upper(e);
  }
  return found;
}

}  // namespace tivrak::provider::products::networklists
