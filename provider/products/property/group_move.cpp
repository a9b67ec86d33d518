// Moving a property to another group: the identity API moves it, the property-configuration API
// is then watched until it shows the property in its new group.
#include <fmt/format.h>

#include "apiclient/iam/iam.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/str/str.h"
#include "provider/products/property/internal.h"

namespace tivrak::provider::products::property {

namespace tumvel = apiclient::tumvel;
using apiclient::log::Fields;
using apiclient::log::FromContext;
using common::str::GetIntID;

namespace {

// Counts look-ups, not pauses. With the wait doubling from one second, five look-ups are parted by
// pauses of 1, 2, 4 and 8 seconds, 15 in all, plus the time the calls take.
constexpr int kMoveAttempts = 5;
constexpr Duration kFirstMoveWait = std::chrono::seconds(1);

}  // namespace

// The doubled braces in the format are literal ones, so the key prints as "{property group
// contract}". It is used in log fields and error texts.
std::string PropertyKey::String() const {
  return fmt::format("{{{} {} {}}}", property_id, group_id, contract_id);
}

// Compares the numbers parsed from the ids, not their text, so two spellings of one number count
// as the same group. An id that doesn't parse gives an error and not "different".
Result<bool> AreGroupIDsDifferent(std::string_view a, std::string_view b) {
  TIVRAK_ASSIGN_OR_RETURN(int64_t first, GetIntID(a, kGroupPrefix));
  TIVRAK_ASSIGN_OR_RETURN(int64_t second, GetIntID(b, kGroupPrefix));
  return first != second;
}

// Safe to repeat in its effect: if the property already shows in the target group, it returns Ok
// before the activation check and the move call. Otherwise Ok means that the property API has
// shown the new group, not merely that the move was accepted.
Status GroupMover::Move(const Context& ctx, const PropertyKey& from, std::string_view asset_id,
                        std::string_view dest_group_id) const {
  auto logger = FromContext(ctx)->With(
      "", Fields{{"key", from.String()}, {"assetID", asset_id}, {"destGroupID", dest_group_id}});
  logger->Debug("moveProperty");
  // Carries the logger's fields on, so that the helpers called with it log the key, asset and
  // target group too.
  const Context c = apiclient::log::NewContext(ctx, logger);

  // All three ids are parsed before the first request, so a malformed one fails with nothing
  // changed. The identity API takes them as numbers, the property API as strings.
  Result<int64_t> src = GetIntID(from.group_id, kGroupPrefix);
  if (!src.ok()) return Errorf("error parsing src group id: {}", src.error());
  Result<int64_t> dst = GetIntID(dest_group_id, kGroupPrefix);
  if (!dst.ok()) return Errorf("error parsing dst group id: {}", dst.error());
  Result<int64_t> asset = GetIntID(asset_id, kAssetPrefix);
  if (!asset.ok()) return Errorf("error parsing asset id: {}", asset.error());

  // The same property and contract under the new group: this key is used both for the check before
  // the move and for the wait after it.
  const PropertyKey to{from.property_id, std::string(dest_group_id), from.contract_id};
  Result<bool> there = IsInGroup(c, to);
  if (!there.ok()) return Errorf("error checking if property in group: {}", there.error());
  if (*there) {
    logger->Debugf("Changing group id from {} to {}: skipping, group already changed", from.group_id,
                   dest_group_id);
    return Ok();
  }
  // Looks under the old group, where the property still is at this point, and has to pass before
  // anything is moved.
  TIVRAK_RETURN_IF_ERROR(Validate(c, from));

  logger->Debugf("Changing group id from {} to {} for IAM id {}", *src, *dst, *asset);
  Rehearsal::Filled(ctx, "PropertyID", "the property's asset number in state");
  Rehearsal::Wrote(ctx, "group_id", "Body.DestinationGroupID");
  Rehearsal::Filled(ctx, "Body.SourceGroupID", "the group in state");
  apiclient::iam::MovePropertyRequest req;
  req.PropertyID = *asset;
  req.Body.DestinationGroupID = *dst;
  req.Body.SourceGroupID = *src;
  if (Status st = iam_.MoveProperty(c, req); !st.ok())
    return Errorf("error calling move property API: {}", st.error());
  // An error from here on comes after the move was accepted, so the property may already be in its
  // new group. A later call then stops at the group check above, once the change is visible.
  if (Status st = WaitForGroup(c, to, kMoveAttempts, kFirstMoveWait); !st.ok()) {
    return Errorf("error waiting for group id change: {}", st.error());
  }
  return Ok();
}

// False means "not in that group", as far as the API shows. Other failures come back as errors, so
// the wait loop can tell "not yet" from a call that went wrong.
Result<bool> GroupMover::IsInGroup(const Context& ctx, const PropertyKey& key) const {
  auto logger = FromContext(ctx)->With("", Fields{{"key", key.String()}});
  Rehearsal::Filled(ctx, "PropertyID", "the property's ID in state", "GetProperty");
  Result<tumvel::Property> got =
      FetchLatestProperty(ctx, tumvel_, key.property_id, key.group_id, key.contract_id);
  if (!got.ok()) {
    // The platform answers 403 for a property it does not see in that group.
    if (const auto* api = As<tumvel::Error>(got.error()); api && api->StatusCode == 403) {
      logger->Debug(fmt::format("no such property in group {}: HTTP 403 received", key.group_id), "error",
                    got.error());
      return false;
    }
    return Errorf("unexpected http error for {}: {}", key.String(), got.error());
  }
  // A successful answer isn't enough: the platform may return the property with another group id
  // than the one asked for, and that counts as not there.
  TIVRAK_ASSIGN_OR_RETURN(bool differ, AreGroupIDsDifferent(key.group_id, got->GroupID));
  if (differ) {
    logger->Debugf("fetched property has group id {} different than expected {}", got->GroupID, key.group_id);
    return false;
  }
  return true;
}

// Refuses a property without a single activation, before the move is tried. Neither the state of
// an activation nor its network is looked at; one entry of any kind passes.
Status GroupMover::Validate(const Context& ctx, const PropertyKey& key) const {
  Result<tumvel::GetActivationsResponse> got =
      tumvel_.GetActivations(ctx, {key.property_id, key.contract_id, key.group_id});
  if (!got.ok()) return Errorf("error getting activations list for {}: {}", key.String(), got.error());
  if (got->Activations.Items.empty()) {
    return Errorf(
        "moving properties that have never been activated is not supported (property id: {}, contract id: "
        "{}, "
        "group id {})",
        key.property_id, key.contract_id, key.group_id);
  }
  return Ok();
}

// Looks first and pauses afterwards, so a change that is visible at once costs no wait.
Status GroupMover::WaitForGroup(const Context& ctx, const PropertyKey& key, int attempts,
                                Duration first_wait) const {
  auto logger = FromContext(ctx)->With("", Fields{{"key", key.String()}, {"maxAttempts", attempts}});
  logger->Debug("waitForPropertyGroupIDChange");
  Duration wait = first_wait;
  // Has no end condition of its own: the loop is left only by the returns for success, failure, a
  // finished context or used-up attempts.
  for (int left = attempts;;) {
    Result<bool> looked = IsInGroup(ctx, key);
    // A look-up that the end of the context cut short ends the wait as a pause would have.
    if (!looked.ok() && ctx.Done()) return *ctx.Err();
    // An error ends the wait at once and is not retried; only a look-up that answers false leads
    // to another attempt.
    TIVRAK_ASSIGN_OR_RETURN(bool there, looked);
    if (there) {
      logger->Debug("waitForPropertyGroupIDChange: success");
      return Ok();
    }
    // Counted after the look-up, so five attempts mean five look-ups and four pauses, with no
    // useless pause before giving up. An `attempts` of zero or less still looks once.
    if (--left <= 0) {
      return Errorf(
          "waiting for groupID change to: {} for propertyID: {}, contractID: {} in {} attempts failed",
          key.group_id, key.property_id, key.contract_id, attempts);
    }
    logger->Debugf(
        "waitForPropertyGroupIDChange: new group id still not visible, {} attempts left, waiting {}...", left,
        FormatDuration(wait));
    // A context that ends during the pause stops the wait here, with the pause's own error passed
    // on to the caller.
    TIVRAK_RETURN_IF_ERROR(ctx.Sleep(wait));
    wait *= 2;
  }
}

}  // namespace tivrak::provider::products::property
