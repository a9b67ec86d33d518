// tivrak_property_hostname_bucket: the hostnames of one property on one network, changed through
// hostname-bucket patches (never a property version), each followed to its hostname activation.
#include <fmt/format.h>

#include "base/text.h"
#include "provider/core/common/str/str.h"
#include "provider/core/importid/importid.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/schemamap/activation.h"
#include "provider/core/typed/typed.h"
#include "provider/products/property/hostname_bucket.h"
#include "provider/products/property/internal.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::property {

namespace {

namespace framework = tfplugin::framework;
namespace tumvel = apiclient::tumvel;
namespace value = tfplugin::value;
using bucket::Hostname;
using bucket::Hostnames;
using framework::Int64;
using framework::String;
using typed::Op;

// The schema default, the texts that quote it and the value Import stores all read this constant,
// so they change together.
constexpr int64_t kDefaultTimeoutMinutes = 120;
// Serves both as the page limit and as the offset step in ListHostnames. The two must stay equal:
// a step larger than the limit would skip hostnames, a smaller one would list some twice.
constexpr int64_t kPage = 999;
constexpr const char* kNoReply = "no-reply@tivrak.com";
// Read returns this error as it is, without adding a diagnostic, and the registration lists it in
// `.gone` beside tumvel::ErrNotFound. An empty bucket is thereby reported the same way as a
// missing property.
const Error ErrNoHostnames = Error::New("the hostname bucket holds no hostname on the network");

// The plan, prior and state values of one resource. The field names match the attribute names in
// Schema, and each field is named again in TIVRAK_MODEL, so a new attribute needs an entry in all
// three places.
struct BucketModel {
  String property_id, contract_id, group_id, network, note;
  framework::List notify_emails;
  String activation_id, id;
  framework::Map hostnames;
  Int64 timeout_for_activation, hostname_count, pending_default_certs;
  TIVRAK_MODEL(BucketModel, property_id, contract_id, group_id, network, note, notify_emails, activation_id,
               id, hostnames, timeout_for_activation, hostname_count, pending_default_certs)

  bool IsGroupIDDefined() const { return !group_id.IsNull() && !group_id.IsUnknown(); }
};

// Keeps the state's spelling of an ID when the configured one differs only by the prefix. With
// "ehn_", a state of "ehn_123" and a configuration of "123" give no change in the plan.
framework::PlanModifierPtr SameUpToPrefix(std::string_view prefix) {
  return planmodifiers::StringUseStateIf(planmodifiers::EqualUpToPrefixFunc(std::string(prefix)));
}

// The prefix is optional but the digits are not: for "ehn_" both "ehn_123" and "123" match, while
// "ehn_" alone and an empty string fail. The prefix goes into the expression unescaped, so a
// prefix with regex metacharacters would be read as a pattern.
framework::ValidatorPtr IDPattern(std::string_view prefix) {
  return framework::StringRegexMatches(
      fmt::format(R"(^({})?\d+$)", prefix),
      fmt::format("must start with '{}' prefix followed by digits, or be digits only", prefix));
}

framework::Schema Schema() {
  // Builds contract_id and group_id, which differ only in name, prefix and partner. Each requires
  // the other in the configuration, so they are given as a pair or both left for SetIDs to fill.
  const auto id_with = [](const char* name, std::string_view prefix, const char* other,
                          const char* description) {
    // The order of the plan modifiers counts. A mere prefix difference is settled first and an
    // unknown value is taken from the state next, so the last modifier, which refuses updates,
    // sees only real changes of the ID.
    return framework::StringAttribute(name)
        .OptionalComputed()
        .Validators({framework::AlsoRequires({framework::PathExpression::MatchRoot(other)})})
        .PlanModifiers({SameUpToPrefix(prefix), framework::UseStateForUnknown(),
                        planmodifiers::PreventStringUpdateIfKnown(name)})
        .Description(description);
  };
  // note, notify_emails and timeout_for_activation have defaults, so leaving them out still plans
  // a known value. activation_id has no modifier that carries the state over, which is why
  // ModifyPlan and Update copy the prior one themselves. The hostnames map needs at least one
  // entry, so emptying a bucket is done by destroying the resource, not by planning an empty map.
  return {
      .description = "Manages the hostnames of a property on one network through the hostname bucket, without "
                     "new property versions.",
      .attributes = {
          framework::StringAttribute("property_id")
              .Required()
              .Validators({IDPattern(kPropertyPrefix)})
              // A property replaced in the same apply replaces the bucket, made on the new one.
              .PlanModifiers({SameUpToPrefix(kPropertyPrefix), planmodifiers::HeldToItsObject()})
              .Description("The unique identifier for the property."),
          id_with("contract_id", kContractPrefix, "group_id",
                  "The unique identifier for the contract. Provide it if resolving the property without "
                  "'contract_id' and 'group_id' is not possible"),
          id_with("group_id", kGroupPrefix, "contract_id",
                  "The unique identifier for the group. Provide it if resolving the property without "
                  "'contract_id' and 'group_id' is not possible"),
          framework::StringAttribute("network")
              .Required()
              .Validators({framework::StringOneOf({"STAGING", "PRODUCTION"})})
              .PlanModifiers({planmodifiers::PreventStringUpdate()})
              .Description("The network to activate on, either `STAGING` or `PRODUCTION`."),
          framework::StringAttribute("note")
              .OptionalComputed()
              .Default(framework::StaticString("   "))
              .Description("Assigns a log message to the request."),
          framework::ListAttribute("notify_emails", value::Type::String())
              .OptionalComputed()
              .Default(framework::StaticValue(
                  value::Value::List(value::Type::String(), {value::Value::String(kNoReply)})))
              .Description("Email addresses to notify when the activation status changes."),
          framework::StringAttribute("activation_id")
              .Computed()
              .Description("The ID of the latest hostname bucket activation."),
          framework::Int64Attribute("timeout_for_activation")
              .OptionalComputed()
              .Default(framework::StaticInt64(kDefaultTimeoutMinutes))
              .Description(
                  fmt::format("The timeout value in minutes after which a single hostname activation "
                              "will be canceled. Defaults to {} minutes.",
                              kDefaultTimeoutMinutes)),
          framework::StringAttribute("id")
              .Computed()
              .PlanModifiers({framework::UseStateForUnknown()})
              .Description("The resource ID in the <property_id:network> format."),
          framework::Int64Attribute("hostname_count")
              .OptionalComputed()
              .Description("The computed number of hostnames after applying desired modifications. Used only "
                           "to informduring the plan phase about the number of hostnames that will be active "
                           "after making the changes."),
          framework::MapNestedAttribute(
              "hostnames",
              {framework::StringAttribute("cert_provisioning_type")
                   .Required()
                   .Validators({framework::StringOneOf({"DEFAULT", "HARLO_MANAGED"})})
                   .Description("Indicates the type of the certificate used in the property hostname. Either "
                                "`HARLO_MANAGED` for certificates you create with the Harlo (HARLO) API, or "
                                "`DEFAULT` for Domain Validation (DV) certificates deployed automatically."),
               framework::StringAttribute("edge_hostname_id")
                   .Required()
                   .Validators({IDPattern("ehn_")})
                   .PlanModifiers({SameUpToPrefix("ehn_")})
                   .Description("Identifies the edge hostname you mapped your traffic to on the production "
                                "network."),
               framework::StringAttribute("cname_to")
                   .Computed()
                   .Description("The edge hostname you point the property hostname to so that you can start "
                                "serving traffic through Tivrak servers. This member corresponds to the edge "
                                "hostname object's `edgeHostnameDomain` member.")})
              .Required()
              .Validators({framework::MapSizeBetween(1, 99999)})
              .PlanModifiers({bucket::HostnamesPlanModifier()})
              .Description(
                  "The hostnames mapping. The key represents 'cname_from' and the value contains "
                  "hostnames details, consisting of certificate provisioning type and edge hostname."),
          framework::Int64Attribute("pending_default_certs")
              .Computed()
              .Description("The number of hostnames with a `DEFAULT` certificate type that are still in the "
                           "`PENDING` state."),
      }};
}

// A null or unknown map gives an empty result rather than an error. Read depends on this after an
// import, where the map is null and the hostnames all come from the platform. `out` is cleared
// first, so nothing from earlier use survives.
Status ToHostnames(Op& op, const framework::Map& m, Hostnames* out) {
  out->clear();
  if (m.IsNull() || m.IsUnknown()) return Ok();
  return op.Append(framework::ElementsAs(m, out));
}

// The inverse of ToHostnames. The element type comes from bucket::HostnameType(), the same one
// Import uses for its null map, so both produce maps of one type.
Status ToMap(Op& op, const Hostnames& in, framework::Map* out) {
  return op.Append(framework::MapValueFrom(bucket::HostnameType(), in, out));
}

// Gathers what accompanies a patch apart from the hostnames. The initializer is positional, so its
// order has to follow the member order of bucket::Target; several neighbours are strings, and a
// swap would still compile.
Result<bucket::Target> TargetOf(Op& op, const BucketModel& m) {
  bucket::Target t{m.property_id.ValueString(), m.contract_id.ValueString(), m.group_id.ValueString(),
                   m.network.ValueString(),     m.note.ValueString(),        {}};
  // A null or unknown list leaves the addresses empty instead of being converted.
  if (!m.notify_emails.IsNull() && !m.notify_emails.IsUnknown()) {
    TIVRAK_RETURN_IF_ERROR(op.Append(framework::ElementsAs(m.notify_emails, &t.emails)));
  }
  return t;
}

// Reads the activation ID out of the model, so the model must already hold the ID of the patch
// being followed. SendRequests stores it just before calling this.
bucket::Wait WaitOf(const BucketModel& m, const HostnameBucketResourceConfig& cfg) {
  // A non-zero forced duration from the config wins over the user's setting. With a forced
  // duration of zero and timeout_for_activation at its default, the wait gets 120 minutes.
  const Duration timeout = cfg.forceTimeoutDuration != Duration::zero()
                               ? cfg.forceTimeoutDuration
                               : std::chrono::minutes(m.timeout_for_activation.ValueInt64());
  return {m.property_id.ValueString(),
          m.contract_id.ValueString(),
          m.group_id.ValueString(),
          m.activation_id.ValueString(),
          timeout,
          cfg.getHostnameBucketActivationInterval};
}

using WaitFunc = Status (*)(const Context&, tumvel::TUMVEL&, const bucket::Wait&);

// Sends the patches in order, each followed by its wait; the first failure ends the sequence and
// the patches sent before it stay applied.
Status SendRequests(Op& op, tumvel::TUMVEL& client,
                    std::vector<tumvel::PatchPropertyHostnameBucketRequest> requests, BucketModel& m,
                    const HostnameBucketResourceConfig& cfg, WaitFunc wait) {
  auto logger = apiclient::log::FromContext(op.ctx);
  // Requests go out strictly one at a time. If the second of three fails in its wait, the first
  // stays applied, the third is never sent, and `m` holds the activation ID of the second. Each
  // wait is handed the full timeout, so three patches at 120 minutes can take up to 360 minutes of
  // waiting in total.
  for (size_t i = 0; i < requests.size(); ++i) {
    // The sizes are logged before the send because the request is moved into the client call below
    // and must not be read afterwards.
    logger->Debug("sending patch requests",
                  apiclient::log::Fields{{"index", static_cast<int64_t>(i)},
                                         {"add", static_cast<int64_t>(requests[i].Body.Add.size())},
                                         {"remove", static_cast<int64_t>(requests[i].Body.Remove.size())}});
    // A failure here returns before MarkCreated, so when the very first patch is refused the
    // operation is not marked as having created anything.
    TIVRAK_ASSIGN_OR_RETURN(tumvel::PatchPropertyHostnameBucketResponse sent,
                            client.PatchPropertyHostnameBucket(op.ctx, std::move(requests[i])));
    // The bucket has changed on the platform from here on; in a destroy, a 404 while the
    // removal is followed is a read that failed, never the bucket gone.
    op.MarkCreated();
    // Sent and Settled bracket the wait. When the wait fails, the early return skips Settled, and
    // the operation is left with a patch sent but not settled.
    op.Sent();
    // Logged before the assignment below, while the model still holds the previous activation ID.
    logger->Debug("set new activation_id value",
                  apiclient::log::Fields{{"previous_activation_id", m.activation_id.ValueString()},
                                         {"new_activation_id", sent.ActivationID},
                                         {"new_activation_link", sent.ActivationLink}});
    // Must come before WaitOf, which takes the ID to follow from the model. It also stays in the
    // caller's model when the wait fails, so the model then names the activation that was last
    // started.
    m.activation_id = String::Known(sent.ActivationID);
    TIVRAK_RETURN_IF_ERROR(wait(op.ctx, client, WaitOf(m, cfg)));
    op.Settled();
  }
  return Ok();
}

// Reads the whole active hostname list of the model's network, page by page. The first failing
// page discards the earlier ones and returns the error, so callers get either the full list or
// none of it. On success there is at least one page, even when the bucket is empty.
Result<std::vector<tumvel::ListActivePropertyHostnamesResponse>> ListHostnames(const Context& ctx,
                                                                               tumvel::TUMVEL& client,
                                                                               const BucketModel& m) {
  std::vector<tumvel::ListActivePropertyHostnamesResponse> pages;
  // The loop has no condition of its own; it ends through the total the platform reports. With
  // 1500 hostnames, offset 0 covers up to 999 and goes on, then offset 999 covers up to 1998 and
  // returns two pages. A total of exactly 999 or of 0 returns after one page.
  for (int64_t offset = 0;; offset += kPage) {
    tumvel::ListActivePropertyHostnamesRequest req;
    req.PropertyID = m.property_id.ValueString();
    req.Offset = offset;
    req.Limit = kPage;
    req.Sort = tumvel::kSortAscending;
    req.Network = tumvel::ActivationNetwork(m.network.ValueString());
    req.ContractID = m.contract_id.ValueString();
    req.GroupID = m.group_id.ValueString();
    // CountPendingDefaultCerts skips items without a certificate status, so without this flag the
    // pending count could not be worked out.
    req.IncludeCertStatus = true;
    TIVRAK_ASSIGN_OR_RETURN(tumvel::ListActivePropertyHostnamesResponse page,
                            client.ListActivePropertyHostnames(ctx, std::move(req)));
    // Taken before the page is moved into the vector, since `page` must not be read after that.
    const int64_t total = page.Hostnames.TotalItems;
    pages.push_back(std::move(page));
    if (total <= offset + kPage) return pages;
  }
}

// Flattens the pages into one list and keeps the order in which the platform gave them.
std::vector<tumvel::HostnameItem> Items(
    const std::vector<tumvel::ListActivePropertyHostnamesResponse>& pages) {
  std::vector<tumvel::HostnameItem> out;
  for (const auto& p : pages) out.insert(out.end(), p.Hostnames.Items.begin(), p.Hostnames.Items.end());
  return out;
}

// Fills `cname_to` of the entries the platform lists; with `add`, lists the others too.
void SetHostnameDetails(const std::vector<tumvel::HostnameItem>& items, Hostnames& hostnames,
                        const std::string& network, bool add) {
  for (const tumvel::HostnameItem& item : items) {
    const bool staging = network == "STAGING";
    // Any other network name matches no set of fields, so the map is left untouched.
    if (!staging && network != "PRODUCTION") continue;
    const std::string& type = staging ? item.StagingCertType.str() : item.ProductionCertType.str();
    const std::string& edge = staging ? item.StagingEdgeHostnameID : item.ProductionEdgeHostnameID;
    const std::string& target = staging ? item.StagingCnameTo : item.ProductionCnameTo;
    auto it = hostnames.find(item.CnameFrom);
    // An entry already in the map keeps its own certificate type and edge hostname ID; only
    // `cname_to` is taken from the platform. That preserves the user's spelling of the ID, such as
    // "123" without its prefix.
    if (it != hostnames.end()) {
      it->second.cname_to = String::Known(target);
    } else if (add) {
      // Reached only from Read, which passes `add` as true. Finish passes false, so a hostname
      // outside the plan does not enter the result of an apply.
      hostnames[item.CnameFrom] = {String::Known(type), String::Known(edge), String::Known(target)};
    }
  }
}

// Counts hostnames, not certificates: an item is counted at most once, whichever network its
// certificate is pending on.
int64_t CountPendingDefaultCerts(const std::vector<tumvel::HostnameItem>& items) {
  int64_t n = 0;
  for (const tumvel::HostnameItem& item : items) {
    // Items that carry no certificate status are left out, which also guards the dereferences
    // below.
    if (!item.CertStatus) continue;
    if (item.ProductionCertType.str() != "DEFAULT" && item.StagingCertType.str() != "DEFAULT") continue;
    // Only the first status in the list is looked at, and an empty list counts as not pending.
    const auto pending = [](const json::List<tumvel::StatusItem>& l) {
      return !l.empty() && l.front().Status == "PENDING";
    };
    // The `||` gives a bool, which adds 0 or 1, so an item pending on both networks still adds 1.
    n += pending(item.CertStatus->Staging) || pending(item.CertStatus->Production);
  }
  return n;
}

// Warns without failing the operation, and stays silent at zero. For 1 the text reads "there is 1
// default certificate that is not active", for 3 "there are 3 default certificates that are not
// active".
void WarnPending(Op& op, int64_t n) {
  if (n <= 0) return;
  const bool one = n == 1;
  op.AddWarning(
      fmt::format("there {} {} default {} that {} not active", one ? "is" : "are", n,
                  one ? "certificate" : "certificates", one ? "is" : "are"),
      "use 'tivrak_property_hostnames' data source with the 'filter_pending_default_certs' set to true to "
      "get more details");
}

// An empty ID becomes null, so the state does not hold a bare prefix that looks like an ID.
String PrefixedOrNull(const std::string& v, std::string_view prefix) {
  return v.empty() ? String::Null() : String::Known(common::str::AddPrefix(v, prefix));
}

// Takes the contract and group from the first page and overwrites both fields, so callers first
// check IsGroupIDDefined to keep IDs the user gave. The check for no pages protects the front()
// calls below.
Status SetIDs(BucketModel& m, const std::vector<tumvel::ListActivePropertyHostnamesResponse>& pages) {
  if (pages.empty()) return Error::New("there are no responses from ListActivePropertyHostnames endpoint");
  m.group_id = PrefixedOrNull(pages.front().GroupID, kGroupPrefix);
  m.contract_id = PrefixedOrNull(pages.front().ContractID, kContractPrefix);
  return Ok();
}

// After create or update: the planned hostnames with the platform's `cname_to`, and the counters.
Status Finish(Op& op, tumvel::TUMVEL& client, BucketModel& m, const Hostnames& planned, const char* summary,
              const char* ids_summary) {
  // The patch responses are not used for hostname details; the list is read again after the last
  // wait, because `cname_to` and the certificate states come from the platform.
  Result<std::vector<tumvel::ListActivePropertyHostnamesResponse>> pages = ListHostnames(op.ctx, client, m);
  if (!pages.ok()) return op.AddError(summary, pages.error().Message());
  const std::vector<tumvel::HostnameItem> items = Items(*pages);
  // Starts from the planned hostnames, not from the listed ones, so the stored map has exactly the
  // planned keys. Terraform rejects an apply whose result differs from known planned values.
  Hostnames hostnames = planned;
  SetHostnameDetails(items, hostnames, m.network.ValueString(), false);
  TIVRAK_RETURN_IF_ERROR(ToMap(op, hostnames, &m.hostnames));
  // Only fills in IDs that were not given. Replacing configured ones with the platform's spelling
  // could make the result differ from the plan.
  if (!m.IsGroupIDDefined()) {
    if (Status st = SetIDs(m, *pages); !st.ok()) return op.AddError(ids_summary, st.error().Message());
  }
  // The size of the planned map, which is the same number ModifyPlan put into the plan.
  m.hostname_count = Int64::Known(static_cast<int64_t>(hostnames.size()));
  // Counted over every listed item of the network, whereas hostname_count covers the planned
  // entries.
  m.pending_default_certs = Int64::Known(CountPendingDefaultCerts(items));
  WarnPending(op, m.pending_default_certs.ValueInt64());
  return Ok();
}

// Finds the activation that Read compares with the recorded one. The network has to match as well
// as the status, because the list is requested by property, contract and group only. Having no
// match is an ordinary error, distinct from tumvel::ErrNotFound, so Read reports it as a
// diagnostic.
Result<tumvel::HostnameActivationListItem> FindCurrentActivation(const Context& ctx, tumvel::TUMVEL& client,
                                                                 const BucketModel& m) {
  TIVRAK_ASSIGN_OR_RETURN(
      tumvel::ListPropertyHostnameActivationsResponse all,
      bucket::ListHostnameActivations(ctx, client, m.property_id.ValueString(), m.contract_id.ValueString(),
                                      m.group_id.ValueString()));
  for (const tumvel::HostnameActivationListItem& a : all.HostnameActivations.Items) {
    // The first match in the platform's order wins.
    if (a.Status == "ACTIVE" && a.Network.str() == m.network.ValueString()) return a;
  }
  return Error::New("there is no active hostname activation for given property");
}

// Carries out the four operations of the resource. It holds nothing but the config and its methods
// are const, so one instance serves all callbacks; everything about a single bucket travels in the
// model.
class BucketOps {
 public:
  explicit BucketOps(HostnameBucketResourceConfig cfg) : cfg_(cfg) {}

  Status Create(Op& op, BucketModel& m) const {
    apiclient::log::FromContext(op.ctx)->Debug("Creating Property Hostname Bucket Resource");
    // The same "property:network" form that Import builds, for example "123:STAGING".
    m.id = String::Known(fmt::format("{}:{}", m.property_id.ValueString(), m.network.ValueString()));
    Hostnames planned;
    TIVRAK_RETURN_IF_ERROR(ToHostnames(op, m.hostnames, &planned));
    TIVRAK_ASSIGN_OR_RETURN(bucket::Target target, TargetOf(op, m));
    auto client = op.Client(tumvel::Client, true);
    constexpr const char* kSummary = "Create Property Hostname Bucket error";
    // The stored set is passed as empty, so every planned hostname counts as new.
    Status sent = SendRequests(op, *client, bucket::BuildRequests(op.ctx, target, planned, {}), m, cfg_,
                               bucket::WaitForActivation);
    // `m` may already carry the ID of an activation that was started, as SendRequests writes to it
    // directly.
    if (!sent.ok()) return op.AddError(kSummary, sent.error().Message());
    return Finish(op, *client, m, planned, kSummary, "Create Property Hostname Bucket Resource error");
  }

  Status Read(Op& op, BucketModel& m) const {
    apiclient::log::FromContext(op.ctx)->Debug("Reading Property Hostname Bucket Resource");
    constexpr const char* kSummary = "Read Property Hostname Bucket Resource error";
    auto client = op.Client(tumvel::Client, true);
    // The hostname list gives no note, addresses or activation ID, so the activation is looked up
    // first.
    Result<tumvel::HostnameActivationListItem> current = FindCurrentActivation(op.ctx, *client, m);
    if (!current.ok()) {
      // Passed on unwrapped so that it still matches the errors in `.gone`; turning it into a
      // diagnostic would make a vanished property a failed read.
      if (Is(current.error(), tumvel::ErrNotFound)) return current.error();  // the property is gone
      return op.AddError(kSummary, current.error().Message());
    }
    // The activation the state records keeps the state's note and addresses, which wait there for
    // the next patch; another one (made outside Terraform, or the first read of an import) brings
    // its own.
    if (current->HostnameActivationID != m.activation_id.ValueString()) {
      m.note = String::Known(current->Note);
      TIVRAK_RETURN_IF_ERROR(op.Append(framework::ListValueFrom(
          value::Type::String(),
          std::vector<std::string>(current->NotifyEmails.begin(), current->NotifyEmails.end()),
          &m.notify_emails)));
    }
    // Has to follow the comparison above; set any earlier, the two IDs would always be equal and a
    // foreign activation's note and addresses would never be taken over.
    m.activation_id = String::Known(current->HostnameActivationID);
    Result<std::vector<tumvel::ListActivePropertyHostnamesResponse>> pages =
        ListHostnames(op.ctx, *client, m);
    if (!pages.ok()) {
      // The property can vanish between the two calls, so a not-found error is passed on here as
      // well.
      if (Is(pages.error(), tumvel::ErrNotFound)) return pages.error();
      return op.AddError(kSummary, pages.error().Message());
    }
    const std::vector<tumvel::HostnameItem> items = Items(*pages);
    // Nothing left on the network: the next plan adds the hostnames again.
    if (items.empty()) return ErrNoHostnames;
    Hostnames hostnames;
    TIVRAK_RETURN_IF_ERROR(ToHostnames(op, m.hostnames, &hostnames));
    // Starting from the state's entries keeps their spelling, and adding the others makes
    // hostnames created elsewhere show up as drift.
    SetHostnameDetails(items, hostnames, m.network.ValueString(), true);
    std::set<std::string> listed;
    // The merge only adds, so entries the platform no longer lists are dropped separately. With a
    // and b in the state and b and c listed, the merge gives a, b and c, and the erase leaves b
    // and c.
    for (const tumvel::HostnameItem& item : items) listed.insert(item.CnameFrom);
    std::erase_if(hostnames, [&](const auto& e) { return !listed.count(e.first); });
    TIVRAK_RETURN_IF_ERROR(ToMap(op, hostnames, &m.hostnames));
    // True after an import without contract and group, which leaves both unknown.
    if (!m.IsGroupIDDefined()) {
      if (Status st = SetIDs(m, *pages); !st.ok()) return op.AddError(kSummary, st.error().Message());
    }
    m.hostname_count = Int64::Known(static_cast<int64_t>(hostnames.size()));
    m.pending_default_certs = Int64::Known(CountPendingDefaultCerts(items));
    WarnPending(op, m.pending_default_certs.ValueInt64());
    return Ok();
  }

  Status Update(Op& op, BucketModel& plan, const BucketModel& prior) const {
    apiclient::log::FromContext(op.ctx)->Debug("Updating Property Hostname Bucket Resource");
    Hostnames planned, stored;
    TIVRAK_RETURN_IF_ERROR(ToHostnames(op, plan.hostnames, &planned));
    TIVRAK_RETURN_IF_ERROR(ToHostnames(op, prior.hostnames, &stored));
    TIVRAK_ASSIGN_OR_RETURN(bucket::Target target, TargetOf(op, plan));
    // An applied value may not stay unknown. The prior ID is kept when nothing is sent and is
    // overwritten by SendRequests as soon as a patch goes out.
    if (plan.activation_id.IsUnknown()) plan.activation_id = prior.activation_id;
    if (plan.hostnames == prior.hostnames) {
      // The settings alone: stored as planned, sent with the next patch.
      apiclient::log::FromContext(op.ctx)->Debug("Nothing to patch: the settings are stored for the next patch");
      // Finish is skipped too, so the computed values stored here are the planned ones. ModifyPlan
      // uses the same comparison of hostnames to carry over the prior pending count.
      return Ok();
    }
    auto client = op.Client(tumvel::Client, true);
    constexpr const char* kSummary = "Update Property Hostname Bucket error";
    // Both sets are passed, so the requests can be worked out from the difference between what is
    // planned and what is stored.
    Status sent = SendRequests(op, *client, bucket::BuildRequests(op.ctx, target, planned, stored), plan,
                               cfg_, bucket::WaitForActivation);
    if (!sent.ok()) return op.AddError(kSummary, sent.error().Message());
    return Finish(op, *client, plan, planned, kSummary, "Update Property Hostname Bucket Resource error");
  }

  Status Delete(Op& op, const BucketModel& state) const {
    apiclient::log::FromContext(op.ctx)->Debug("Deleting Property Hostname Bucket Resource");
    Hostnames stored;
    TIVRAK_RETURN_IF_ERROR(ToHostnames(op, state.hostnames, &stored));
    // Built from the state, so a note or address list that was stored without a patch goes out
    // with the removal.
    TIVRAK_ASSIGN_OR_RETURN(bucket::Target target, TargetOf(op, state));
    // SendRequests writes each new activation ID into its model, and the state is const here. The
    // copy is dropped afterwards.
    BucketModel m = state;
    // The planned set is empty, so every stored hostname is to be removed, and the wait is the one
    // for deletions.
    Status sent =
        SendRequests(op, *op.Client(tumvel::Client, true), bucket::BuildRequests(op.ctx, target, {}, stored),
                     m, cfg_, bucket::WaitForDeletion);
    // Hands over the error itself and not just its message, unlike the other operations.
    if (!sent.ok()) return op.AddAPIError("Delete Property Hostname Bucket Resource error", sent.error());
    return Ok();
  }

 private:
  HostnameBucketResourceConfig cfg_;
};

// The one definition of the import ID, used by Import for parsing and by the registration. It is a
// function-local static, so it is built on first use and the returned reference stays valid.
const importid::Format& BucketImportID() {
  constexpr const char* kSummary = "Import Property Hostname Bucket error";
  // Two parts, as in "123:STAGING", or four, as in "123:STAGING:45:67". Three parts are refused,
  // since a contract without its group, or the reverse, is of no use.
  static const importid::Format kID =
      importid::Format(":",
                       {importid::Part("property_id").Attribute("property_id"),
                        importid::Part("network")
                            .OneOf({"STAGING", "PRODUCTION"})
                            .Say({kSummary, "network must have correct value of 'STAGING' or 'PRODUCTION'"})
                            .Attribute("network"),
                        importid::Part("contract_id").Attribute("contract_id"),
                        importid::Part("group_id").Attribute("group_id")})
          .Counts({2, 4})
          .WrongCount({kSummary, "importID must be of format 'property_id:network[:contract_id:group_id]'"});
  return kID;
}

// Turns the ID into a starting model without any platform call. What it leaves null or unknown is
// filled by the Read that Terraform runs after an import.
Status Import(Op& op, std::string_view id, BucketModel& m) {
  apiclient::log::FromContext(op.ctx)->Debug("Importing Property Hostname Bucket Resource");
  Result<importid::Parts> id_parts = BucketImportID().Parse(id);
  if (!id_parts.ok()) return importid::Report(op, id_parts.error());
  // A reference into `id_parts`, which therefore has to outlive every use of `parts`.
  const std::vector<std::string>& parts = id_parts->Texts();
  m.property_id = String::Known(parts[0]);
  m.network = String::Known(parts[1]);
  m.id = String::Known(fmt::format("{}:{}", parts[0], parts[1]));
  // The contract and group count only as a pair: if either is empty, both are treated as not
  // given.
  const bool both = parts.size() == 4 && !parts[2].empty() && !parts[3].empty();
  m.contract_id = both ? String::Known(parts[2]) : String::Unknown();
  // Unknown makes IsGroupIDDefined false, which is what leads Read to call SetIDs.
  m.group_id = both ? String::Known(parts[3]) : String::Unknown();
  m.notify_emails = framework::List::Unknown(value::Type::String());
  // Null reads as an empty set in ToHostnames, so Read then adds every hostname the platform
  // lists.
  m.hostnames = framework::Map::Null(bucket::HostnameType());
  m.timeout_for_activation = Int64::Known(kDefaultTimeoutMinutes);
  m.pending_default_certs = Int64::Unknown();
  return Ok();
}

// Fills in the computed values that can be known before the apply, so the plan shows them instead
// of "known after apply". A destroy has no planned model, hence the return before `change.plan` is
// dereferenced.
Status ModifyPlan(Op&, typed::Change<BucketModel>& change) {
  if (change.IsDestroy()) return Ok();
  BucketModel& plan = *change.plan;
  // A configured count stays as written (CheckHostnameCount holds it to the hostnames); hostnames
  // not known yet have a count not known yet, which the apply then gives. A create counts them
  // too: it stores every planned hostname and no other.
  if (change.config->hostname_count.IsNull()) {
    plan.hostname_count = plan.hostnames.IsUnknown()
                              ? Int64::Unknown()
                              : Int64::Known(static_cast<int64_t>(plan.hostnames.Length()));
  }
  // The rest compares with the prior state, which a create does not have.
  if (!change.IsUpdate()) return Ok();
  const BucketModel& prior = *change.prior;
  if (!(plan.hostnames == prior.hostnames)) return Ok();
  // Without a change of hostnames nothing is sent: the other settings are planned as written and
  // stored, and go with the next patch.
  if (plan.pending_default_certs.IsUnknown() && !prior.pending_default_certs.IsNull()) {
    // Only an unknown value is replaced, and only by a prior one that is not null. Update returns
    // early in this case and would otherwise have no count to store.
    plan.pending_default_certs = prior.pending_default_certs;
  }
  // An empty prior ID is not worth promising in the plan, so the value stays unknown and Update
  // settles it.
  if (plan.activation_id.IsUnknown() && !prior.activation_id.ValueString().empty()) {
    plan.activation_id = prior.activation_id;
  }
  return Ok();
}

// The count is the plan's to give: a configured one other than the number of hostnames could
// never be applied.
void CheckHostnameCount(const BucketModel& m, framework::Diagnostics* out) {
  // Without a known value on both sides there is nothing to compare, as when the hostnames depend
  // on another resource that is not applied yet.
  if (!m.hostname_count.IsKnown() || !m.hostnames.IsKnown()) return;
  const int64_t hostnames = static_cast<int64_t>(m.hostnames.Length());
  // With hostname_count at 3 and two hostnames, the check fails with "hostname_count is 3, but
  // hostnames has 2 entries". ModifyPlan leaves a configured count alone, so this is where a
  // mismatch is caught.
  if (m.hostname_count.ValueInt64() == hostnames) return;
  out->AddError("Invalid hostname_count",
                fmt::format("hostname_count is {}, but hostnames has {} {}. Leave hostname_count unset: the plan "
                            "counts the hostnames.",
                            m.hostname_count.ValueInt64(), hostnames, hostnames == 1 ? "entry" : "entries"),
                framework::AttributePath().Attr("hostname_count"));
}

}  // namespace

// Builds the resource definition from the config, which carries the polling interval and an
// optional forced timeout.
framework::ResourceFactory NewHostnameBucketResource(HostnameBucketResourceConfig config) {
  // Each callback captures the shared pointer by value, so the operations live as long as any
  // callback that may still use them.
  auto ops = std::make_shared<const BucketOps>(config);
  // Ties the pieces together: Schema, the four operations, Import, ModifyPlan and the count check.
  // The two errors in `.gone` are the ones Read returns unwrapped, so a new way for the bucket to
  // vanish needs an entry there and an unwrapped return in Read.
  return typed::NewResource<BucketModel>(
      {.type_name = "tivrak_property_hostname_bucket",
       .name = "Property Hostname Bucket",
       .identity = {"id", "property_id", "network"},
       .import_id = BucketImportID().ImportID(),
       .gone = {tumvel::ErrNotFound, ErrNoHostnames},
       .schema = Schema,
       .create = [ops](Op& op, BucketModel& m) { return ops->Create(op, m); },
       .read = [ops](Op& op, BucketModel& m) { return ops->Read(op, m); },
       .update = [ops](Op& op, BucketModel& plan,
                       const BucketModel& prior) { return ops->Update(op, plan, prior); },
       .delete_ = [ops](Op& op, const BucketModel& m) { return ops->Delete(op, m); },
       .destroys = tfplugin::value::Destroys::Deactivates("every hostname it holds on its network, removing "
                                                          "them from the property's bucket and waiting until "
                                                          "that is done"),
       .import = Import,
       // The update stores them and sends nothing while the hostnames stay.
       .stated = {schemamap::StoredUntilActivation("note", {"hostnames"}),
                  schemamap::StoredUntilActivation("notify_emails", {"hostnames"}),
                  tfplugin::value::Stated::NeverSentText(
                      "timeout_for_activation",
                      "Read only by the plug-in, how long it waits for an activation: the platform never receives "
                      "it, and a change of it alone is stored and sends nothing."),
                  // An import stores its default, which the configuration Terraform generates writes.
                  tfplugin::value::Stated::StoredByImport("timeout_for_activation"),
                  // What the import stores is the plug-in's default, not the configuration's.
                  tfplugin::value::Stated::Text(
                      "timeout_for_activation",
                      fmt::format("An import stores the default, {} minutes, which the configuration "
                                  "`terraform plan -generate-config-out` writes then holds: put the "
                                  "configuration's own value there.",
                                  kDefaultTimeoutMinutes)),
                  // Terraform writes every optional argument it stores into the configuration it
                  // generates, and a literal count no longer matches once the hostnames change.
                  tfplugin::value::Stated::Text(
                      "hostname_count",
                      "The configuration `terraform plan -generate-config-out` writes after an import holds the "
                      "count as a literal: take that line out, or the next change of `hostnames` is refused as "
                      "\"Invalid hostname_count\".")},
       .modify_plan = ModifyPlan,
       .rules = {typed::Check<BucketModel>("Where set, `hostname_count` must be the number of entries of "
                                           "`hostnames`: leave it unset to have the plan count them.",
                                           CheckHostnameCount)
                     .About({"hostname_count"})}});
}

}  // namespace tivrak::provider::products::property
