// The orders as resources, one row each: create and update replace the whole list in the
// editable version, a read stores the platform's list in its order, and delete only forgets the
// resource (the platform keeps the last order written). An order whose policy or category is gone
// leaves the state with a warning. What the platform reports of an order beside it is shown as
// warnings, by a write and by a refresh alike (a refresh without the notices, which say what the
// last write did): a write it refuses is the only failed write.
#include "provider/products/truvam/orders.h"

#include <fmt/format.h>

#include "apiclient/errs/problem.h"
#include "base/rehearsal.h"
#include "base/wording.h"
#include "provider/products/appsec/validators.h"
#include "provider/products/truvam/truvam.h"

namespace tivrak::provider::products::truvam {

namespace {

namespace api = apiclient::truvam;
namespace sdk = tfplugin::sdk;
using appsec::DocumentPlace;

struct Order {
  std::string type{};
  std::string description{};
  std::string display{};  // the warning of a read that finds it gone: "<display> not found"
  std::string scope{};    // "security_policy_id", "category_id", or none: the configuration's
  std::string list{};     // the IDs
  std::string label{};    // names the writer in the version look-up's log
  std::string create_name{}, update_name{}, read_name{}, delete_name{};
  Wording<std::string> write_failed{}, read_failed{};  // "{}" the error's text
  std::string forgotten{};
  std::string scope_description{}, list_description{};
  // What the page says of the platform's report on an order that comes with one.
  std::string report{};
  std::function<Result<OrderAnswer>(api::Truvam&, const Context&, const DocumentPlace&,
                                    const std::string& scope, std::vector<std::string>)>
      write{};
  OrderRead read{};
};

// A write's answer: only its report is read (the list is read again after the write).
template <typename T>
Result<OrderAnswer> Written(const Result<T>& r) {
  if (!r.ok()) return r.error();
  OrderAnswer a;
  TakeReport(a, *r);
  return a;
}

using Object = appsec::VersionObject<api::Truvam>;

// The ID of an order's scope: its category, or its policy (which the place holds as well).
const std::string& ScopeOf(const DocumentPlace& p) { return p.id.empty() ? p.policy_id : p.id; }

sdk::Resource OrderResource(const Order& o) {
  namespace vo = appsec::version_object;
  vo::Layout layout{};
  // Every write sends the whole list, which the platform's order cannot be without: an empty one
  // is refused while the configuration is validated, and its page says so.
  sdk::Schema list = sdk::ListOf(sdk::String()).Required().Validate(appsec::NotEmptyList());
  list = std::move(list).Description(o.list_description);
  sdk::SchemaMap schema = {{"config_id", appsec::ConfigIDArg()}, {o.list, std::move(list)}};
  if (o.scope == "security_policy_id") {
    layout.policy = vo::Policy::kRequired;
    schema.emplace(o.scope, appsec::PolicyIDArg());
  } else if (!o.scope.empty()) {
    layout.id_attribute = o.scope;
    layout.named = true;
    schema.emplace(o.scope, sdk::String().Required().Description(o.scope_description));
  }
  tfplugin::value::Rules rules = {appsec::Unchanged(std::string(kProduct), "config_id")};
  if (!o.scope.empty()) rules.push_back(appsec::Unchanged(std::string(kProduct), o.scope));
  sdk::Resource r = appsec::VersionObjectResource(
      Object{
          .type = o.type,
          .product = std::string(kProduct),
          .create_name = o.create_name,
          .read_name = o.read_name,
          .update_name = o.update_name,
          .delete_name = o.delete_name,
          .display = o.display,
          .label = o.label,
          .layout = std::move(layout),
          .schema = std::move(schema),
          // The whole list, as written, to the editable version.
          .input = [&o](const sdk::ResourceData& d, const DocumentPlace&, bool) -> Result<Object::Send> {
            TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> ids, appsec::RequiredStrings(d, o.list));
            return Object::Send(
                [&o, ids = std::move(ids)](const Object::Frame& f, DocumentPlace& p, bool) -> Status {
                  // The list goes under the member each record keys it by; the category names the
                  // order it holds (base/rehearsal.h).
                  for (const char* member : {"Sequence", "ContentProtectionRuleSequence"}) {
                    Rehearsal::Wrote(f.ctx, o.list, member);
                  }
                  Rehearsal::Wrote(f.ctx, "category_id", "CategoryID");
                  Result<OrderAnswer> written = o.write(*f.api, f.ctx, p, ScopeOf(p), ids);
                  if (!written.ok()) {
                    f.log->Error(o.write_failed(written.error().Message()));
                    return written.error();
                  }
                  return f.Append(written->report);
                });
          },
          .get = appsec::version_object::Reads<OrderAnswer, api::Truvam>(
              [&o](const Object::Frame& f, const DocumentPlace& p, bool refresh) -> Result<OrderAnswer> {
                TIVRAK_ASSIGN_OR_RETURN(OrderAnswer a,
                                        f.Call(o.read_failed, o.read(*f.api, f.ctx, p, ScopeOf(p))));
                // The read after a write would only repeat what the write's answer said.
                if (refresh) TIVRAK_RETURN_IF_ERROR(f.Append(a.report));
                return a;
              },
              [&o](sdk::ResourceData& d, OrderAnswer a, const DocumentPlace&) {
                return appsec::Set(d, o.list, sdk::Val(a.ids));
              }),
          .id_from_read = true,
          .forgotten = o.forgotten,
          .destroys = tfplugin::value::Destroys::OnlyForgets("the platform keeps the order last written"),
          .gone = {apiclient::errs::StatusTarget(404)},
          .rules = std::move(rules),
      },
      api::Client);
  r.description = o.description;
  if (!o.report.empty()) r.stated.push_back(tfplugin::value::Stated::Text(o.list, o.report));
  return r;
}

std::string Forgotten(std::string_view what) {
  return fmt::format("Truvam API does not support {} deletion - resource will only be removed from state", what);
}

// The rows outlive every call: the steps keep references to them.
const std::vector<Order>& Rows() {
  static const std::vector<Order> orders = {
      {.type = "tivrak_truvam_content_protection_rule_sequence",
       .description = "Manages the order in which a security policy evaluates its content protection rules.",
       .display = "Content Protection Rule Sequence",
       .scope = "security_policy_id",
       .list = "content_protection_rule_ids",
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
                   std::vector<std::string> ids) -> Result<OrderAnswer> {
         auto r = appsec::RequestAt<api::UpdateContentProtectionRuleSequenceRequest>(p);
         r.ContentProtectionRuleSequence.ContentProtectionRuleSequence = std::move(ids);
         return Written(c.UpdateContentProtectionRuleSequence(ctx, std::move(r)));
       },
       .read = ReadOrder(&api::Truvam::GetContentProtectionRuleSequence,
                         &api::GetContentProtectionRuleSequenceResponse::ContentProtectionRuleSequence)},
      {.type = "tivrak_truvam_custom_bot_category_item_sequence",
       .description = "Manages the order of the bots in a custom bot category.",
       .display = "Custom Bot Category Item Sequence",
       .scope = "category_id",
       .list = "bot_ids",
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
                   std::vector<std::string> ids) -> Result<OrderAnswer> {
         auto r = appsec::RequestAt<api::UpdateCustomBotCategoryItemSequenceRequest>(p);
         r.CategoryID = category;
         r.Sequence.Sequence = std::move(ids);
         return Written(c.UpdateCustomBotCategoryItemSequence(ctx, std::move(r)));
       },
       .read = ReadOrder(&api::Truvam::GetCustomBotCategoryItemSequence,
                         &api::GetCustomBotCategoryItemSequenceResponse::Sequence)},
      {.type = "tivrak_truvam_custom_bot_category_sequence",
       .description = "Manages the order in which a security configuration evaluates its custom bot categories.",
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
       .list_description = "Unique identifiers of the custom bot categories, in the order of their evaluation",
       .write = [](api::Truvam& c, const Context& ctx, const DocumentPlace& p, const std::string&,
                   std::vector<std::string> ids) -> Result<OrderAnswer> {
         auto r = appsec::RequestAt<api::UpdateCustomBotCategorySequenceRequest>(p);
         r.Sequence = std::move(ids);
         return Written(c.UpdateCustomBotCategorySequence(ctx, std::move(r)));
       },
       .read = ReadOrder(&api::Truvam::GetCustomBotCategorySequence, &api::CustomBotCategorySequenceResponse::Sequence)},
      {.type = "tivrak_truvam_custom_client_sequence",
       .description = "Manages the order in which a security configuration evaluates its custom clients.",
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
       .list_description = "Unique identifiers of the custom clients, in the order of their evaluation",
       .report = "The platform checks the order it is given and answers its report (errors, notices and "
                 "warnings) beside it: the apply shows every entry as a warning, errors included, and so "
                 "does a refresh, without the notices, which say what the write did. The platform keeps the "
                 "order as written all the same, an ID that names no custom client of the configuration "
                 "included: its report says so, the apply succeeds, and the plan after it shows no change.",
       .write = [](api::Truvam& c, const Context& ctx, const DocumentPlace& p, const std::string&,
                   std::vector<std::string> ids) -> Result<OrderAnswer> {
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
