// tivrak_property_hostname_activation (one hostname activation of a bucket, optionally with its
// hostnames), tivrak_property_hostname_activations (all of a property, optionally of one network)
// and tivrak_property_hostname_audit_history (what was done to one hostname).
#include "apiclient/tumvel/tumvel.h"
#include "base/text.h"
#include "provider/core/common/date/date.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "provider/products/property/hostname_bucket.h"
#include "provider/products/property/property.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::property {

namespace framework = tfplugin::framework;
namespace tumvel = apiclient::tumvel;
namespace value = tfplugin::value;
namespace date = common::date;
using framework::Computed;
using framework::String;

namespace {

// Both activation schemas use this text, for the single activation and for each element of the
// list, so an edit here changes the documentation of both data sources. The same holds for the
// other shared description constants below.
constexpr const char* kStatusDescription =
    "The activation's status. `ACTIVE` if currently serving traffic. `INACTIVE` if another activation has "
    "superseded "
    "this one. `PENDING` if not yet active. `ABORTED` if the client followed up with a `DELETE` request in "
    "time. "
    "`FAILED` if the activation causes a range of edge network errors that may cause a fallback to the "
    "previous "
    "activation. `PENDING_DEACTIVATION` or `DEACTIVATED` when the `activation_type` is `DEACTIVATE` to no "
    "longer "
    "serve traffic.";
constexpr const char* kActivationType = "The activation type, either `ACTIVATE` or `DEACTIVATE`.";
constexpr const char* kNote = "Assigns a log message to the activation request.";
constexpr const char* kEmails = "Email addresses to notify when the activation status changes.";
constexpr const char* kAccount = "Identifies the prevailing account under which you requested the data.";
constexpr const char* kPropertyName =
    "A descriptive name for the property with the hostname bucket the activated property hostnames belong "
    "to.";

// Both activation schemas take the attribute from here, so its element type is set once. It has to
// stay the same as the type EmailList passes when it builds the value.
framework::Attribute Emails() {
  return framework::ListAttribute("notify_emails", value::Type::String()).Computed().Description(kEmails);
}

// The element type is passed explicitly, so an empty input still gives a typed, known list with no
// elements rather than a null one. The addresses keep the order of the response, and duplicates
// are kept too.
framework::List EmailList(const json::List<std::string>& emails) {
  std::vector<value::Value> out;
  for (const std::string& e : emails) out.push_back(value::Value::String(e));
  return framework::List::Known(value::Type::String(), std::move(out));
}

// ---- tivrak_property_hostname_activation ----

struct ActivationHostnameModel {
  // These names match the nested attributes under `hostnames` in ActivationSchema one for one. A
  // field added here needs its attribute there and its assignment in ReadActivation.
  String edge_hostname_id, cname_from, cname_to, cert_provisioning_type, action;
  TIVRAK_MODEL(ActivationHostnameModel, edge_hostname_id, cname_from, cname_to, cert_provisioning_type,
               action)
};

// Holds the configuration and the result in one object: ReadActivation first builds its request
// from the identifiers and the flag, then overwrites most of the fields with the response. Code
// that needs the configured contract or group must therefore read it before those assignments.
struct HostnameActivationModel {
  String property_id, hostname_activation_id, contract_id, group_id;
  // Input only: the read passes it on in the request and never assigns it, so it keeps the
  // configured value.
  framework::Bool include_hostnames;
  String account_id, activation_type, network, note;
  framework::List notify_emails;
  String property_name, status, submit_date, update_date;
  framework::Nested<std::vector<ActivationHostnameModel>> hostnames;
  TIVRAK_MODEL(HostnameActivationModel, property_id, hostname_activation_id, contract_id, group_id,
               include_hostnames, account_id, activation_type, network, note, notify_emails, property_name,
               status, submit_date, update_date, hostnames)
};

// Only `property_id` and `hostname_activation_id` are required. `contract_id` and `group_id` are
// optional and computed because ReadActivation fills them from the response even when the
// configuration leaves them out; with plain optional attributes the read would have no right to
// supply a value.
framework::Schema ActivationSchema() {
  return {
      .description = "Property hostname activation data source",
      .attributes = {
          typed::NotEmpty(framework::StringAttribute("property_id"))
              .Required()
              .Description("The unique identifier for the property."),
          typed::NotEmpty(framework::StringAttribute("hostname_activation_id"))
              .Required()
              .Description("The unique identifier for the hostname activation."),
          framework::StringAttribute("contract_id")
              .OptionalComputed()
              .Description("The unique identifier for the contract."),
          framework::StringAttribute("group_id")
              .OptionalComputed()
              .Description("The unique identifier for the group."),
          framework::BoolAttribute("include_hostnames")
              .Optional()
              .Description(
                  "Whether the response should include the property hostnames associated with an "
                  "activation and the related certificate status on staging and production networks."),
          Computed("account_id", kAccount),
          Computed("activation_type", kActivationType),
          Computed("network", "The network of activation, either `STAGING` or `PRODUCTION`."),
          Computed("note", kNote),
          Emails(),
          Computed("property_name", kPropertyName),
          Computed("status", kStatusDescription),
          Computed("submit_date", "The ISO 8601 timestamp indicating when the activation was initiated."),
          Computed("update_date", "The ISO 8601 timestamp indicating when the `status` last changed."),
          framework::ListNestedAttribute(
              "hostnames",
              {Computed("edge_hostname_id",
                        "Identifies the edge hostname you mapped your traffic to on the production network."),
               Computed("cname_from",
                        "The hostname that your end users see, indicated by the Host header in end user "
                        "requests."),
               Computed("cname_to",
                        "The edge hostname you point the property hostname to so that you can start serving "
                        "traffic through Tivrak servers."),
               Computed(
                   "cert_provisioning_type",
                   "The certificate's provisioning type. Either `HARLO_MANAGED` for the certificates you "
                   "create with the Harlo (HARLO) API, or `DEFAULT` for the Domain Validation (DV) "
                   "certificates created automatically. Note that you can't specify the `DEFAULT` value if "
                   "your property hostname uses the `tivrakedge.net` edge hostname domain."),
               Computed(
                   "action",
                   "Specifies whether a given activation adds or removes a hostname item. Available options "
                   "are `ADD` and `REMOVE`.")})
              .Computed()
              .Description("The set of hostnames activated within a given property activation on the staging "
                           "and production networks."),
      }};
}

// Looks up one activation with a single call and maps it onto the model. The request is completed
// before any field of the model is assigned, since `contract_id`, `group_id` and
// `hostname_activation_id` serve as both input and output.
Status ReadActivation(typed::Op& op, HostnameActivationModel& m) {
  apiclient::log::FromContext(op.ctx)->Debug("Property HostnameActivationDataSource Read");
  tumvel::GetPropertyHostnameActivationRequest req;
  req.PropertyID = m.property_id.ValueString();
  req.HostnameActivationID = m.hostname_activation_id.ValueString();
  req.ContractID = m.contract_id.ValueString();
  req.GroupID = m.group_id.ValueString();
  req.IncludeHostnames = m.include_hostnames.ValueBool();
  Result<tumvel::GetPropertyHostnameActivationResponse> got =
      op.Client(tumvel::Client, true)->GetPropertyHostnameActivation(op.ctx, std::move(req));
  // Returning here leaves the model as it was configured, because the assignments all come after
  // this check.
  if (!got.ok()) return op.AddError("fetching hostname activation failed", got.error().Message());
  // This is a reference into `got`, not a copy, so `got` has to stay alive and unmoved until the
  // hostnames have been copied below.
  const tumvel::HostnameActivationGetItem& a = got->HostnameActivation;
  m.hostname_activation_id = String::Known(a.HostnameActivationID);
  // Group, contract and account come from the envelope of the response, while the fields read
  // through `a` belong to the activation itself.
  m.group_id = String::Known(got->GroupID);
  m.contract_id = String::Known(got->ContractID);
  m.account_id = String::Known(got->AccountID);
  m.activation_type = String::Known(a.ActivationType);
  m.network = String::Known(a.Network.str());
  m.note = String::Known(a.Note);
  m.property_name = String::Known(a.PropertyName);
  m.status = String::Known(a.Status);
  // The schema promises ISO 8601 timestamps, and RFC 3339 is a profile of that standard. Both
  // dates go through the same formatter here and in ReadActivations, so the two data sources write
  // a given moment alike.
  m.submit_date = String::Known(date::FormatRFC3339Nano(a.SubmitDate));
  m.update_date = String::Known(date::FormatRFC3339Nano(a.UpdateDate));
  m.notify_emails = EmailList(a.NotifyEmails);
  // Creating the list before the loop makes `hostnames` present even if the response carries none,
  // for example when they were not asked for. The result is then an empty list instead of an unset
  // one.
  auto& hostnames = m.hostnames.emplace();
  for (const tumvel::PropertyHostnameItem& h : a.Hostnames) {
    // Designated initializers must follow the declaration order of ActivationHostnameModel, so
    // reordering the fields of that struct means reordering them here as well.
    hostnames.push_back({.edge_hostname_id = String::Known(h.EdgeHostnameID),
                         .cname_from = String::Known(h.CnameFrom),
                         .cname_to = String::Known(h.CnameTo),
                         .cert_provisioning_type = String::Known(h.CertProvisioningType.str()),
                         .action = String::Known(h.Action)});
  }
  return Ok();
}

// ---- tivrak_property_hostname_activations ----

struct ActivationItemModel {
  // One element of `hostname_activations`. It has no property name, because that is the same for
  // the whole property and sits once on HostnameActivationsModel.
  String activation_type, network, note;
  framework::List notify_emails;
  String status, submit_date, update_date, hostname_activation_id;
  TIVRAK_MODEL(ActivationItemModel, activation_type, network, note, notify_emails, status, submit_date,
               update_date, hostname_activation_id)
};

// `property_id`, `network`, `contract_id` and `group_id` are the inputs. Of these, ReadActivations
// replaces only the contract and the group with what the response reports; `network` stays as the
// user wrote it, including its letter case.
struct HostnameActivationsModel {
  String property_id, network, contract_id, group_id, account_id, property_name;
  framework::Nested<std::vector<ActivationItemModel>> hostname_activations;
  TIVRAK_MODEL(HostnameActivationsModel, property_id, network, contract_id, group_id, account_id,
               property_name, hostname_activations)
};

// The pattern for `network` is anchored at both ends and ignores case: `Staging` and an empty
// string pass, while `prod` is rejected because it is only part of a permitted word. Since any
// letter case gets through, ReadActivations has to compare without regard to case. A `contract_id`
// that is given must have at least one character.
framework::Schema ActivationsSchema() {
  return {.description = "Property hostname activations data source",
          .attributes = {
              typed::NotEmpty(framework::StringAttribute("property_id"))
                  .Required()
                  .Description("The unique identifier for the property."),
              framework::StringAttribute("network")
                  .Optional()
                  .Validators({framework::StringRegexMatches(
                      "(?i)^(production|staging)?$", "must be one of `STAGING`, `PRODUCTION` or empty")})
                  .Description("The network of activation, either `STAGING`, `PRODUCTION`, or none."),
              framework::StringAttribute("contract_id")
                  .OptionalComputed()
                  .Validators({framework::StringLengthAtLeast(1)})
                  .Description("The unique identifier for the contract."),
              framework::StringAttribute("group_id")
                  .OptionalComputed()
                  .Description("The unique identifier for the group."),
              Computed("account_id", kAccount),
              Computed("property_name", kPropertyName),
              framework::ListNestedAttribute(
                  "hostname_activations",
                  {Computed("activation_type", kActivationType),
                   Computed("network", "The network of activation, either `STAGING` or `PRODUCTION`.`"),
                   Computed("note", kNote), Emails(), Computed("status", kStatusDescription),
                   Computed("submit_date", "The timestamp indicating when the activation was initiated."),
                   Computed("update_date", "The ISO 8601 timestamp indicating when the status last changed."),
                   Computed("hostname_activation_id",
                            "The ISO 8601 timestamp property hostname activation's unique identifier.")})
                  .Computed()
                  .Description("The hostname activations of the property, one element per activation."),
          }};
}

// Fetches the activations of the property on both networks through the paging helper and narrows
// them down afterwards, as the list request carries no network. A narrow filter therefore saves no
// calls: the pages are all fetched either way.
Status ReadActivations(typed::Op& op, HostnameActivationsModel& m) {
  apiclient::log::FromContext(op.ctx)->Debug("Property HostnameActivationsDataSource Read");
  Result<tumvel::ListPropertyHostnameActivationsResponse> got =
      bucket::ListHostnameActivations(op.ctx, *op.Client(tumvel::Client, true), m.property_id.ValueString(),
                                      m.contract_id.ValueString(), m.group_id.ValueString());
  // The helper returns an error if any page fails, so a partial list never reaches the model.
  if (!got.ok()) return op.AddError("fetching property hostname activations failed", got.error().Message());
  // The network in any letter case; all of them without one.
  const std::string& network = m.network.ValueString();
  // An empty `network` keeps every item. With `production` and items on STAGING, PRODUCTION and
  // STAGING, only the second one stays. The filter works in place and has to run before `items` is
  // used for the property name and the output.
  std::erase_if(got->HostnameActivations.Items, [&](const tumvel::HostnameActivationListItem& a) {
    return !network.empty() && !EqualFold(a.Network.str(), network);
  });
  // These three come from the response envelope, so they are set even when the filter has removed
  // every activation.
  m.account_id = String::Known(got->AccountID);
  m.contract_id = String::Known(got->ContractID);
  m.group_id = String::Known(got->GroupID);
  const auto& items = got->HostnameActivations.Items;
  // The name is only available on the activations, so it is taken from the first one left after
  // filtering and is null when none is left. The emptiness check must come first, because calling
  // `front()` on an empty vector is undefined behaviour.
  m.property_name = items.empty() ? String::Null() : String::Known(items.front().PropertyName);
  // The list is created before the loop, so a property without matching activations gives an empty
  // list and a successful read, not an unset attribute.
  auto& out = m.hostname_activations.emplace();
  for (const tumvel::HostnameActivationListItem& a : items) {
    // The elements keep the order in which the pages delivered them; nothing is sorted here. The
    // initializers follow the declaration order of ActivationItemModel, as the language requires.
    out.push_back({.activation_type = String::Known(a.ActivationType),
                   .network = String::Known(a.Network.str()),
                   .note = String::Known(a.Note),
                   .notify_emails = EmailList(a.NotifyEmails),
                   .status = String::Known(a.Status),
                   .submit_date = String::Known(date::FormatRFC3339Nano(a.SubmitDate)),
                   .update_date = String::Known(date::FormatRFC3339Nano(a.UpdateDate)),
                   .hostname_activation_id = String::Known(a.HostnameActivationID)});
  }
  return Ok();
}

// ---- tivrak_property_hostname_audit_history ----

struct HistoryItemModel {
  // One event in the history of a hostname. Contract, group and property are kept per event, since
  // a hostname can move from one property to another and its events need not share them.
  String action, cert_provisioning_type, cname_to, contract_id, edge_hostname_id, group_id, network,
      property_id, timestamp, user;
  TIVRAK_MODEL(HistoryItemModel, action, cert_provisioning_type, cname_to, contract_id, edge_hostname_id,
               group_id, network, property_id, timestamp, user)
};

// `hostname` is the only input and is not assigned by the read; `history` is the only output.
struct AuditHistoryModel {
  String hostname;
  framework::Nested<std::vector<HistoryItemModel>> history;
  TIVRAK_MODEL(AuditHistoryModel, hostname, history)
};

// `hostname` must be 1 to 253 characters long, the upper bound being the longest DNS name in text
// form. An empty name is thus rejected by validation and does not get as far as ReadAuditHistory.
framework::Schema AuditHistorySchema() {
  // Builds a computed string attribute whose text is set as Markdown. It serves the three
  // attributes whose descriptions contain backquoted values; the remaining ones have plain text
  // and use Computed.
  const auto markdown = [](const char* name, const char* description) {
    return framework::StringAttribute(name).Computed().MarkdownDescription(description);
  };
  return {
      .description = "Property Hostname Audit History data source",
      .attributes = {
          framework::StringAttribute("hostname")
              .Required()
              .Validators({framework::StringLengthBetween(1, 253)})
              .Description(
                  "The hostname to fetch audit history for. It is the cnameFrom for the hostname your end "
                  "users see, indicated by the Host header in end user requests."),
          framework::ListNestedAttribute(
              "history",
              {markdown(
                   "action",
                   "The action performed on the hostname: `ACTIVATE` (the hostname is serving traffic), "
                   "`DEACTIVATE` (it is not serving traffic), `ADD` or `REMOVE` (a user asked to add it to "
                   "or "
                   "remove it from a property), `MOVE` (it was moved from one property to another), `MODIFY` "
                   "(the `edgeHostnameId` or `certProvisioningType` of the activated hostname changed), "
                   "`ABORTED` (the user cancelled the hostname activation) or `ERROR` (the hostname "
                   "activation "
                   "failed)."),
               markdown("cert_provisioning_type",
                        "The certificate's provisioning type: `HARLO_MANAGED` for the certificates created "
                        "with the "
                        "Harlo API (HARLO), `DEFAULT` for the Domain Validation (DV) certificates deployed "
                        "automatically, or `OSTREL` for the certificates of outside issuers created with the "
                        "Dwelmor."),
               Computed("cname_to", "The edge hostname that the hostname points to."),
               Computed("contract_id",
                        "Identifies the prevailing contract under which the data was requested."),
               Computed("edge_hostname_id", "Id of the edge hostname the hostname points to."),
               Computed("group_id", "Identifies the group under which the property is activated."),
               markdown("network",
                        "The network of the action: `STAGING` (the staging network) or `PRODUCTION` (the "
                        "production network)."),
               Computed("property_id", "Unique identifier for the property."),
               Computed("timestamp", "Indicates when the action occurred."),
               Computed("user", "The user who initiated the action.")})
              .Computed()
              .Description("Audit history of the hostname."),
      }};
}

// Makes one call with the hostname alone, without contract, group or property, and copies the
// events over in the order received. If the call fails, the error is recorded and `history` is
// left untouched.
Status ReadAuditHistory(typed::Op& op, AuditHistoryModel& m) {
  apiclient::log::FromContext(op.ctx)->Debug("Hostname Audit History Data Source Read");
  Result<tumvel::GetAuditHistoryResponse> got =
      op.Client(tumvel::Client, true)->GetAuditHistory(op.ctx, {.Hostname = m.hostname.ValueString()});
  if (!got.ok()) return op.AddError("Read Hostname Audit History failed", got.error().Message());
  // As in the other reads, the list exists before the loop, so a response without events gives an
  // empty history.
  auto& out = m.history.emplace();
  for (const tumvel::HostnameHistoryItem& h : got->History.Items) {
    // The values are passed on as the API sends them. `timestamp` in particular is already text
    // here and is not reformatted, unlike the dates of the activations above.
    out.push_back({.action = String::Known(h.Action),
                   .cert_provisioning_type = String::Known(h.CertProvisioningType),
                   .cname_to = String::Known(h.CnameTo),
                   .contract_id = String::Known(h.ContractID),
                   .edge_hostname_id = String::Known(h.EdgeHostnameID),
                   .group_id = String::Known(h.GroupID),
                   .network = String::Known(h.Network),
                   .property_id = String::Known(h.PropertyID),
                   .timestamp = String::Known(h.Timestamp),
                   .user = String::Known(h.User)});
  }
  return Ok();
}

}  // namespace

// The model type, the schema and the read function belong together: an attribute changed in one of
// them has to be changed in the other two. `type_name` is the name that users write in their
// configuration, so renaming it breaks existing configurations.
framework::DataSourceFactory NewHostnameActivationDataSource() {
  return typed::NewDataSource<HostnameActivationModel>({.type_name = "tivrak_property_hostname_activation",
                                                        .name = "Property Hostname Activation",
                                                        .schema = ActivationSchema,
                                                        .nothing_matches = typed::NothingMatches::Error(),
                                                        .read = ReadActivation});
}

// Unlike the other two data sources, this one declares an empty result for the case that nothing
// matches. `hostname_activations` and `property_id` are given here as strings, so the compiler
// does not notice when the attributes are renamed in ActivationsSchema and these names are not.
framework::DataSourceFactory NewHostnameActivationsDataSource() {
  return typed::NewDataSource<HostnameActivationsModel>({.type_name = "tivrak_property_hostname_activations",
                                                         .name = "Property Hostname Activations",
                                                         .schema = ActivationsSchema,
                                                         .nothing_matches = typed::NothingMatches::Empty("hostname_activations")
                                                                                .UnknownParent({"property_id"}),
                                                         .read = ReadActivations});
}

// Uses the same settings as the single activation, with an error declared for the case that
// nothing matches, although ReadAuditHistory itself returns Ok for a response without events.
framework::DataSourceFactory NewHostnameAuditHistoryDataSource() {
  return typed::NewDataSource<AuditHistoryModel>({.type_name = "tivrak_property_hostname_audit_history",
                                                  .name = "Property Hostname Audit History",
                                                  .schema = AuditHistorySchema,
                                                  .nothing_matches = typed::NothingMatches::Error(),
                                                  .read = ReadAuditHistory});
}

}  // namespace tivrak::provider::products::property
