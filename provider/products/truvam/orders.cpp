// The orders as resources, one row each: create and update replace the whole list in the
// editable version, a read stores the platform's list in its order, and delete only forgets the
// resource (the platform keeps the last order written). An order whose policy or category is gone
// leaves the state with a warning.
#include "provider/products/truvam/orders.h"

#include <fmt/format.h>

#include "apiclient/errs/problem.h"
#include "base/wording.h"
#include "provider/products/truvam/truvam.h"

namespace tivrak::provider::products::truvam {

namespace {

namespace api = apiclient::truvam;
namespace sdk = tfplugin::sdk;
using appsec::DocumentPlace;
using Frame = appsec::document_settings::Frame<api::Truvam>;

struct Order {
  std::string type{};
  std::string display{};  // the warning of a read that finds it gone: "<display> not found"
  std::string scope{};    // "security_policy_id", "category_id", or none: the configuration's
  std::string list{};     // the IDs
  std::string hint{};     // the ID's form with a scope
  std::string label{};    // names the writer in the version look-up's log
  std::string create_name{}, update_name{}, read_name{}, delete_name{};
  Wording<std::string> write_failed{}, read_failed{};  // "{}" the error's text
  std::string forgotten{};
  std::string scope_description{}, list_description{};
  std::function<Status(api::Truvam&, const Context&, const DocumentPlace&, const std::string& scope,
                       std::vector<std::string>)>
      write{};
  OrderRead read{};
};

// A write whose answer (the list again) is not read.
template <typename T>
Status Written(const Result<T>& r) {
  if (!r.ok()) return r.error();
  return Ok();
}

struct Place {
  DocumentPlace at{};
  std::string scope{};  // the category (a policy is in `at`)
};

Result<Place> ParsePlace(const Order& o, std::string_view id) {
  if (o.scope.empty()) {
    TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, appsec::ParseID(id));
    return Place{{config_id, 0, ""}, ""};
  }
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> parts, appsec::SplitID(id, 2, o.hint));
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, appsec::ParseID(parts[0]));
  Place p{{config_id, 0, ""}, parts[1]};
  if (o.scope == "security_policy_id") p.at.policy_id = p.scope;
  return p;
}

std::string IDOf(const Order& o, const Place& p) {
  return o.scope.empty() ? std::to_string(p.at.config_id) : fmt::format("{}:{}", p.at.config_id, p.scope);
}

Status Read(const Order& o, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Frame f(ctx, meta, o.read_name, kProduct, api::Client);
  TIVRAK_ASSIGN_OR_RETURN(Place p, ParsePlace(o, d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(p.at.version, f.Latest(p.at.config_id));
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> ids, f.Call(o.read_failed, o.read(*f.api, f.ctx, p.at, p.scope)));
  TIVRAK_RETURN_IF_ERROR(appsec::Set(d, "config_id", sdk::Val::Int64(p.at.config_id)));
  if (!o.scope.empty()) TIVRAK_RETURN_IF_ERROR(appsec::Set(d, o.scope, p.scope));
  TIVRAK_RETURN_IF_ERROR(appsec::Set(d, o.list, sdk::Val(ids)));
  d.SetId(IDOf(o, p));
  return Ok();
}

// Create and update: the whole list, as written, to the editable version.
Status Write(const Order& o, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta, bool create) {
  Frame f(ctx, meta, create ? o.create_name : o.update_name, kProduct, api::Client);
  Place p;
  TIVRAK_ASSIGN_OR_RETURN(p.at.config_id, appsec::RequiredInt(d, "config_id"));
  TIVRAK_ASSIGN_OR_RETURN(p.at.version, f.Modifiable(p.at.config_id, o.label));
  if (!o.scope.empty()) {
    TIVRAK_ASSIGN_OR_RETURN(p.scope, appsec::RequiredString(d, o.scope));
  }
  if (o.scope == "security_policy_id") p.at.policy_id = p.scope;
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> ids, appsec::Strings(d, o.list, true));
  Status written = o.write(*f.api, f.ctx, p.at, p.scope, std::move(ids));
  if (!written.ok()) {
    f.log->Error(o.write_failed(written.error().Message()));
    return written.error();
  }
  if (create) d.SetId(IDOf(o, p));
  return Ok();
}

sdk::Resource OrderResource(const Order& o) {
  sdk::Resource r;
  sdk::Schema list = sdk::ListOf(sdk::String()).Required();
  if (!o.list_description.empty()) list = std::move(list).Description(o.list_description);
  r.schema = {{"config_id", appsec::ConfigIDArg()}, {o.list, std::move(list)}};
  if (o.scope == "security_policy_id") {
    r.schema.emplace(o.scope, appsec::PolicyIDArg(true));
  } else if (!o.scope.empty()) {
    r.schema.emplace(o.scope, sdk::String().Required().Description(o.scope_description));
  }
  auto read = [&o](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) { return Read(o, ctx, d, meta); };
  auto write = [&o](bool create) -> schemamap::Step {
    return [&o, create](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
      return Write(o, ctx, d, meta, create);
    };
  };
  sdk::CrudFunc then_read = schemamap::Run(read);
  r.read = schemamap::ReadOrRemove(o.display, {apiclient::errs::StatusTarget(404)}, read);
  r.create = schemamap::ThenRead(write(true), then_read);
  r.update = appsec::UpdateThenRead(write(false), then_read);
  r.delete_ = schemamap::Run([&o](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
    return appsec::document_settings::Forget(ctx, d, meta, o.delete_name, kProduct, o.forgotten);
  });
  r.importer = sdk::PassthroughImporter();
  std::vector<sdk::CustomizeDiffFunc> checks = {appsec::VerifyUnchanged(std::string(kProduct), "config_id")};
  if (!o.scope.empty()) checks.push_back(appsec::VerifyUnchanged(std::string(kProduct), o.scope));
  r.customize_diff = appsec::PlanChecks(std::move(checks));
  return r;
}

std::string Forgotten(std::string_view what) {
  return fmt::format("Truvam API does not support {} deletion - resource will only be removed from state", what);
}

// The rows outlive every call: the steps keep references to them.
const std::vector<Order>& Rows() {
  static const std::vector<Order> orders = {
      {.type = "tivrak_truvam_content_protection_rule_sequence",
       .display = "Content Protection Rule Sequence",
       .scope = "security_policy_id",
       .list = "content_protection_rule_ids",
       .hint = "configID:securityPolicyID",
       .label = "ContentProtectionRuleSequence",
       .create_name = "resourceContentProtectionRuleSequenceUpsert",
       .update_name = "resourceContentProtectionRuleSequenceUpsert",
       .read_name = "resourceContentProtectionRuleSequenceRead",
       .delete_name = "resourceContentProtectionRuleSequenceDelete",
       .write_failed = "calling 'UpdateContentProtectionRuleSequence': {}",
       .read_failed = "calling 'GetContentProtectionRuleSequence': {}",
       .forgotten = Forgotten("content protection rule sequence"),
       .list_description = "Unique identifiers of content protection rules, listed in the order of their evaluation",
       .write = [](api::Truvam& c, const Context& ctx, const DocumentPlace& p, const std::string&,
                   std::vector<std::string> ids) -> Status {
         auto r = appsec::RequestAt<api::UpdateContentProtectionRuleSequenceRequest>(p);
         r.ContentProtectionRuleSequence.ContentProtectionRuleSequence = std::move(ids);
         return Written(c.UpdateContentProtectionRuleSequence(ctx, std::move(r)));
       },
       .read = ReadOrder(&api::Truvam::GetContentProtectionRuleSequence,
                         &api::GetContentProtectionRuleSequenceResponse::ContentProtectionRuleSequence)},
      {.type = "tivrak_truvam_custom_bot_category_item_sequence",
       .display = "Custom Bot Category Item Sequence",
       .scope = "category_id",
       .list = "bot_ids",
       .hint = "configID:categoryID",
       .label = "CustomBotCategoryItemSequence",
       .create_name = "resourceCustomBotCategoryItemSequenceUpsert",
       .update_name = "resourceCustomBotCategoryItemSequenceUpsert",
       .read_name = "resourceCustomBotCategoryItemSequenceRead",
       .delete_name = "resourceCustomBotCategoryItemSequenceDelete",
       .write_failed = "calling 'UpsertCustomBotCategoryItemSequence': {}",
       .read_failed = "calling 'GetCustomBotCategoryItemSequence': {}",
       .forgotten = Forgotten("custom bot category item sequence"),
       .scope_description = "Unique identifier of the bot category",
       .list_description = "Unique identifiers of bots in this category, sorted in preferred order",
       .write = [](api::Truvam& c, const Context& ctx, const DocumentPlace& p, const std::string& category,
                   std::vector<std::string> ids) -> Status {
         auto r = appsec::RequestAt<api::UpdateCustomBotCategoryItemSequenceRequest>(p);
         r.CategoryID = category;
         r.Sequence.Sequence = std::move(ids);
         return Written(c.UpdateCustomBotCategoryItemSequence(ctx, std::move(r)));
       },
       .read = ReadOrder(&api::Truvam::GetCustomBotCategoryItemSequence,
                         &api::GetCustomBotCategoryItemSequenceResponse::Sequence)},
      {.type = "tivrak_truvam_custom_bot_category_sequence",
       .display = "Custom Bot Category Sequence",
       .list = "category_ids",
       .label = "customBotCategorySequence",
       .create_name = "resourceCustomBotCategorySequenceCreate",
       .update_name = "resourceCustomBotCategorySequenceUpdate",
       .read_name = "resourceCustomBotCategorySequenceRead",
       .delete_name = "resourceCustomBotCategorySequenceDelete",
       .write_failed = "calling 'UpdateCustomBotCategorySequence': {}",
       .read_failed = "calling 'GetCustomBotCategorySequence': {}",
       .forgotten = Forgotten("custom bot category sequence"),
       .write = [](api::Truvam& c, const Context& ctx, const DocumentPlace& p, const std::string&,
                   std::vector<std::string> ids) -> Status {
         auto r = appsec::RequestAt<api::UpdateCustomBotCategorySequenceRequest>(p);
         r.Sequence = std::move(ids);
         return Written(c.UpdateCustomBotCategorySequence(ctx, std::move(r)));
       },
       .read = ReadOrder(&api::Truvam::GetCustomBotCategorySequence, &api::CustomBotCategorySequenceResponse::Sequence)},
      {.type = "tivrak_truvam_custom_client_sequence",
       .display = "Custom Client Sequence",
       .list = "custom_client_ids",
       .label = "customClientSequence",
       .create_name = "resourceCustomClientSequenceCreate",
       .update_name = "resourceCustomClientSequenceUpdate",
       .read_name = "resourceCustomClientSequenceRead",
       .delete_name = "resourceCustomClientSequenceDelete",
       .write_failed = "calling 'UpdateCustomClientSequence': {}",
       .read_failed = "calling 'GetCustomClientSequence': {}",
       .forgotten = Forgotten("custom client sequence"),
       .write = [](api::Truvam& c, const Context& ctx, const DocumentPlace& p, const std::string&,
                   std::vector<std::string> ids) -> Status {
         auto r = appsec::RequestAt<api::UpdateCustomClientSequenceRequest>(p);
         r.Sequence = std::move(ids);
         return Written(c.UpdateCustomClientSequence(ctx, std::move(r)));
       },
       .read = ReadOrder(&api::Truvam::GetCustomClientSequence, &api::CustomClientSequenceResponse::Sequence)},
  };
  return orders;
}

}  // namespace

Types Orders() {
  Types types;
  for (const Order& o : Rows()) types.resources.emplace_back(o.type, OrderResource(o));
  return types;
}

}  // namespace tivrak::provider::products::truvam
