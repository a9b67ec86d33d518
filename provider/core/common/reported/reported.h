// What the platform reports of a write it accepted, beside its answer: the entries of its check
// of what it was given (errors, notices, warnings, each a title and a detail). The platform took
// the write, so the write did not fail: every entry, errors included, is a warning, as a refresh
// or a data source that meets the same report shows it. Only a write the platform refuses fails,
// with its own error, never with a report. Every type whose answers carry such a report shows it
// through `Accepted`, so no type words it otherwise.
#pragma once

#include <string>
#include <string_view>

#include "tfplugin/value/path.h"

namespace tivrak::provider::common::reported {

// Every entry of `lists` (records with `Title` and `Detail`), list by list and in order, as one
// warning each; an entry without a title is shown under `untitled`, never with an empty summary.
template <typename... Lists>
tfplugin::value::Diagnostics Accepted(std::string_view untitled, const Lists&... lists) {
  tfplugin::value::Diagnostics d;
  const auto add = [&](const auto& list) {
    for (const auto& e : list) d.AddWarning(e.Title.empty() ? std::string(untitled) : std::string(e.Title), e.Detail);
  };
  (add(lists), ...);
  return d;
}

}  // namespace tivrak::provider::common::reported
