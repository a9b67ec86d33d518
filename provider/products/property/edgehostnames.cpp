/*
 * Supplies the default poll timings, the edge-hostname name rules and the polling loop of the
 * property product. Names are first completed by AppendDefaultSuffixToEdgeHostname: the diff
 * check, the split and, through the split, the prefix check all start from that form, so a short
 * name and its full form are treated alike. WaitUntil runs retry::Poll in one phase, or in two
 * with different intervals, and KeepPriorStateOnFailure wraps an update step. No mutable state
 * outlives a call.
 */
#include "provider/products/property/edgehostnames.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "apiclient/tumvel/tumvel.h"
#include "base/json.h"
#include "apiclient/tumvel/validation.h"
#include "provider/core/retry/poll.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/val.h"

namespace tivrak::provider::products::property {

using namespace std::chrono_literals;
namespace tumvel = apiclient::tumvel;

CPCodeResourceConfig DefaultCPCodeResourceConfig() {
  return {.updatePollMinimum = 1min, .updatePollInterval = 1min, .cpCodeResourceUpdateTimeout = 30min};
}

SecureEdgeHostNameResourceConfig DefaultSecureEdgeHostNameResourceConfig() {
  return {.edgeHostnamePollInterval = 1min,
          .dorvuPropagationPollIntervalThreshold = 20min,
          .dorvuPropagationPollIntervalAfterThreshold = 5min,
          .getEdgeHostnamePollInterval = 10s,
          .edgeHostnameReadTimeout = 1min};
}

namespace {

constexpr std::array<std::string_view, 3> kSuffixes = {tumvel::kStandardTLSSuffix, tumvel::kSharedCertSuffix,
                                                       tumvel::kEnhancedTLSSuffix};

// The name must be longer than the suffix, which also keeps the index of the dot in range, and the
// dot must be there: `myedge.tivrak.net` does not count as ending in `edge.tivrak.net`.
bool EndsWithSuffix(std::string_view name, std::string_view suffix) {
  return name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix &&
         name[name.size() - suffix.size() - 1] == '.';
}

}  // namespace

std::string AppendDefaultSuffixToEdgeHostname(const tfplugin::sdk::Val& v) {
  const std::string& name = v.String();
  for (std::string_view s : kSuffixes) {
    if (EndsWithSuffix(name, s)) return name;
  }
  return name + "." + std::string(tumvel::kStandardTLSSuffix);
}

bool DiffSuppressEdgeHostname(std::string_view, std::string_view old_value, std::string_view new_value,
                              const tfplugin::sdk::ResourceData&) {
  return AppendDefaultSuffixToEdgeHostname(std::string(old_value)) ==
         AppendDefaultSuffixToEdgeHostname(std::string(new_value));
}

bool SuppressEdgeHostnameUseCases(std::string_view, std::string_view old_value, std::string_view new_value,
                                  const tfplugin::sdk::ResourceData&) {
  // Checked first: the comparison below recurses as deep as the text nests.
  if (!tivrak::json::Valid(old_value).ok() || !tivrak::json::Valid(new_value).ok()) return false;
  using nlohmann::json;
  const json a = json::parse(old_value, nullptr, false);
  const json b = json::parse(new_value, nullptr, false);
  if (a.is_discarded() || b.is_discarded() || !a.is_array() || !b.is_array() || a.size() != b.size())
    return false;
  // Sorting the copies drops the order of the elements but keeps duplicates, so [a, a, b] and [a,
  // b, b] still differ. Objects compare by content, whatever the order of their keys in the text.
  std::vector<json> left(a.begin(), a.end()), right(b.begin(), b.end());
  std::sort(left.begin(), left.end());
  std::sort(right.begin(), right.end());
  return left == right;
}

EdgeHostnameParts SplitEdgeHostname(std::string_view name) {
  const std::string full = AppendDefaultSuffixToEdgeHostname(std::string(name));
  for (std::string_view s : kSuffixes) {
    if (EndsWithSuffix(full, s)) return {full.substr(0, full.size() - s.size() - 1), std::string(s)};
  }
  return {full, ""};  // not reached: the name now ends in a suffix
}

std::string EdgeHostnameSuffixesText() {
  std::string names;
  for (size_t i = 0; i < kSuffixes.size(); ++i) {
    // The separator is chosen by position: nothing before the first name, " and " before the last,
    // ", " between, which gives "`a`, `b` and `c`" for three.
    names += fmt::format("{}`{}`", i == 0 ? "" : i + 1 == kSuffixes.size() ? " and " : ", ", kSuffixes[i]);
  }
  return fmt::format(
      "The platform's suffixes are {}, and a name with any other ending, a mistyped suffix too, gets `.{}` "
      "added after it.",
      names, tumvel::kStandardTLSSuffix);
}

Status ValidateDomainPrefix(std::string_view name) {
  const EdgeHostnameParts parts = SplitEdgeHostname(name);
  return tumvel::ValidateDomainPrefix(parts.prefix, parts.suffix);
}

schemamap::Step KeepPriorStateOnFailure(schemamap::Step update) {
  return [update = std::move(update)](const Context& ctx, tfplugin::sdk::ResourceData& d,
                                      const tfplugin::sdk::Meta& m) {
    Status s = update(ctx, d, m);
    if (!s.ok()) d.Partial(true);
    return s;
  };
}

Status WaitUntil(const Context& ctx, const WaitOptions& opts,
                 const std::function<Result<bool>(const Context&)>& done) {
  // `phase_end`: the fetches run under the caller's context, so that the end of the phase stops
  // the polling between attempts and never cuts a fetch short (which would fail in its own words).
  auto poll = [&](Duration interval, Duration phase_end) -> Status {
    // A fetch of the first phase fails in its own words even when the phase ended meanwhile: the
    // phase's end cannot have cut it short.
    std::optional<Error> failed;
    retry::Fetched<bool> o =
        retry::Poll<bool>(ctx, {.fn = [&](const Context& c) -> retry::Fetched<bool> {
                                  Result<bool> r = done(phase_end > Duration::zero() ? ctx : c);
                                  if (!r.ok()) {
                                    // Left unset once the caller's context has ended, so that a
                                    // cancellation is returned as the poll's own error and not
                                    // worded as a failed fetch.
                                    if (phase_end > Duration::zero() && !ctx.Done()) failed = r.error();
                                    return r.error();
                                  }
                                  return *r;
                                },
                                .should_retry_data = [](bool finished) { return !finished; },
                                .interval = interval,
                                .deadline = phase_end});
    if (o.ok()) return Ok();
    if (failed) return Errorf("not retrying due to non-retriable error: {}", *failed);
    return *o.error;
  };
  // Without `after` there is one phase with no deadline of its own: it ends when `done` answers
  // true or fails, or with the caller's context.
  if (opts.after <= Duration::zero()) return poll(opts.interval, Duration::zero());
  Status first = poll(opts.interval, opts.after);
  // Only the first phase's own deadline leads on to the second. With 1min, 20min and 5min the
  // polls come every minute for twenty minutes and every five minutes from then on; a success or
  // an ended caller's context returns here.
  if (first.ok() || ctx.Done() || !Is(first.error(), ErrDeadlineExceeded())) return first;
  return poll(opts.after_interval, Duration::zero());
}

}  // namespace tivrak::provider::products::property
