// tivrak_iam_ip_allowlist: the account-wide switch of the IP allowlist. The switch exists
// whatever Terraform does; the resource holds the wished position.
#include "apiclient/iam/iam.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "provider/products/iam/shared.h"

namespace tivrak::provider::products::iam {

namespace {

namespace api = apiclient::iam;
namespace framework = tfplugin::framework;
using typed::Op;

// Copy ties the attribute to the answer's Enabled field, so typed::FromAPI can fill it on a read
// and a switch flipped outside Terraform reaches the state.
struct AllowlistModel {
  framework::Bool enable;
  TIVRAK_ROWS(AllowlistModel, TIVRAK_ATTR(enable)
                                  .Required("Whether to enable or disable the IP allowlist.")
                                  .Copy(&api::GetIPAllowlistStatusResponse::Enabled))
};

// Serves both read and import. When the call fails it returns before typed::FromAPI, so the model
// keeps what it held.
Status ReadStatus(Op& op, AllowlistModel& m) {
  Result<api::GetIPAllowlistStatusResponse> got = op.Client(api::Client)->GetIPAllowlistStatus(op.ctx);
  if (!got.ok()) return op.AddAPIError("cannot fetch IP Allowlist status", got.error());
  typed::FromAPI(*got, m);
  return Ok();
}

// Switches only when the allowlist is not yet where it should be.
Status Switch(Op& op, bool on) {
  auto client = op.Client(api::Client);
  Result<api::GetIPAllowlistStatusResponse> got = client->GetIPAllowlistStatus(op.ctx);
  if (!got.ok()) return op.AddAPIError("cannot fetch IP Allowlist status", got.error());
  // With `on` true and Enabled already true, the work ends after this one status call, so no
  // enable request is sent; the same holds for switching off.
  if (got->Enabled == on) return Ok();
  if (on) {
    Status st = client->EnableIPAllowlist(op.ctx);
    if (!st.ok()) return op.AddAPIError("enable ip allowlist fail", st.error());
  } else {
    Status st = client->DisableIPAllowlist(op.ctx);
    if (!st.ok()) return op.AddAPIError("disable IP allowlist fail", st.error());
  }
  return Ok();
}

}  // namespace

// Create and update share Switch. Update ignores the prior model because Switch asks the API for
// the current position instead. Delete goes by the state: with enable = true it runs Switch(op,
// false), with enable = false it returns Ok() without an API call, so an allowlist the state has
// as off is left as it is. Import drops its text and fills the model from the status, as a plain
// read does.
framework::ResourceFactory IPAllowlistResource() {
  return typed::NewResource<AllowlistModel>(
      {.type_name = "tivrak_iam_ip_allowlist",
       .name = "IP Allowlist",
       // There is one switch: any text imports it.
       .import_id = tfplugin::value::ImportID::Formed(
           "ANY_TEXT", [](const tfplugin::value::Value&) { return std::optional<std::string>("allowlist"); }),
       .schema = typed::RowsSchema<AllowlistModel>(
           "Switches the account's IP allowlist on or off; its entries are managed by "
           "`tivrak_iam_cidr_block`. The switch is account-wide."),
       .create = [](Op& op, AllowlistModel& m) { return Switch(op, m.enable.ValueBool()); },
       .read = ReadStatus,
       .update = [](Op& op, AllowlistModel& m,
                    const AllowlistModel&) { return Switch(op, m.enable.ValueBool()); },
       .delete_ = [](Op& op,
                     const AllowlistModel& m) { return m.enable.ValueBool() ? Switch(op, false) : Ok(); },
       .destroys = tfplugin::value::Destroys::WritesDefaults("it switches the account's allowlist off when "
                                                             "the state has it on"),
       .import = [](Op& op, std::string_view, AllowlistModel& m) { return ReadStatus(op, m); }});
}

}  // namespace tivrak::provider::products::iam
