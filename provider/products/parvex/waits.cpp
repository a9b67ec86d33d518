/*
 * Polls a configuration until its deletion or activation is over and turns the outcome into a
 * status, adding a diagnostic to the operation on failure. Both functions give retry::Poll a read
 * and a retry condition, then accept only a result that is without error and true. They differ on
 * failed reads: the deletion wait asks again, the activation wait gives up.
 */
#include "provider/products/parvex/waits.h"

#include <optional>

#include "provider/core/retry/poll.h"

namespace tivrak::provider::products::parvex {

namespace api = apiclient::parvex;

Status WaitForDeletion(typed::Op& op, const Context& ctx, api::Parvex& client, int64_t id, Duration interval) {
  retry::Fetched<bool> out = retry::Poll<bool>(
      ctx, {.fn = [&](const Context& c) -> retry::Fetched<bool> {
              Result<api::Configuration> got = client.GetConfiguration(c, {id});
              // Each outcome becomes a plain value and no error leaves the read: not found gives
              // true, while a server error or a configuration that can still be read gives false,
              // which means another round.
              return !got.ok() && Is(got.error(), api::ErrConfigurationNotFound);
            },
            .should_retry_data = [](bool gone) { return !gone; },
            .interval = interval});
  if (out.ok() && out.value.value_or(false)) return Ok();
  return op.AddError("Deletion Terminated", "context terminated the wait for deletion to finish");
}

Status WaitForActivation(typed::Op& op, const Context& ctx, api::Parvex& client, int64_t id, Duration interval) {
  // Set only by a genuine read failure, so that after the poll it can be told apart from an ended
  // context.
  std::optional<Error> failed;
  retry::Fetched<bool> out = retry::Poll<bool>(
      ctx, {.fn = [&](const Context&) -> retry::Fetched<bool> {
              // The read itself is not bound by the wait's deadline, only by the operation.
              Result<api::Configuration> got = client.GetConfiguration(op.ctx, {id});
              if (!got.ok()) {
                // A read that the end of the operation cut short ends the wait as a pause would have.
                if (!op.ctx.Done()) failed = got.error();
                return got.error();
              }
              return got->Status == api::kStatusActive;
            },
            .should_retry_data = [](bool active) { return !active; },
            .interval = interval});
  // Has to come before the timeout report below, which would otherwise describe a failed read as a
  // timeout.
  if (failed) return op.AddError("could not read Config from API", failed->Message());
  if (out.ok() && out.value.value_or(false)) return Ok();
  std::optional<Error> why = ctx.Err();
  return op.AddError("Reached Activation Timeout", why ? why->Message() : "the wait ended");
}

}  // namespace tivrak::provider::products::parvex
