// An object gone on the platform: a read that fails with one of the API's not-found errors
// removes it from state with one warning naming it, so the next plan creates it again (a refresh
// error would block every plan until the user edits the state by hand).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"

namespace tivrak::provider::common::gone {

// Whether `err` matches (Is) one of `targets`.
bool Matches(const Error& err, const std::vector<Error>& targets);

// Summary "<name> not found" and a detail naming the object by `id` (may be empty).
std::pair<std::string, std::string> Warning(std::string_view name, std::string_view id);

}  // namespace tivrak::provider::common::gone
