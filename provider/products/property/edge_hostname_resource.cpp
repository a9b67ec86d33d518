// tivrak_edge_hostname: created through the property API; its time to live, IP behaviour and
// HTTPS service binding are changed, and it is deleted, through change requests of the
// edge-hostname API, which the resource follows until they end and the change shows.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include "apiclient/dorvu/dorvu.h"
#include "apiclient/tumvel/tumvel.h"
#include "apiclient/tumvel/validation.h"
#include "base/rehearsal.h"
#include "base/request_counts.h"
#include "base/text.h"
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/importid/importid.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/schemamap.h"
#include "provider/core/timeouts/timeouts.h"
#include "provider/products/property/edgehostnames.h"
#include "provider/products/property/internal.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/validation.h"
#include "tfplugin/value/rule_text.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;
namespace tumvel = apiclient::tumvel;
namespace dorvu = apiclient::dorvu;
using common::str::AddPrefix;

namespace {

constexpr std::string_view kPending = "PENDING";

std::shared_ptr<tumvel::TUMVEL> TUMVEL(const sdk::Meta& m) {
  return meta::Must(m)->Client()->Get(tumvel::Client, true);
}
std::shared_ptr<dorvu::DORVU> DORVU(const sdk::Meta& m) {
  return meta::Must(m)->Client()->Get(dorvu::Client);
}

std::string SecureNetworkOf(std::string_view suffix) {
  if (suffix == tumvel::kSharedCertSuffix) return "SHARED_CERT";
  if (suffix == tumvel::kEnhancedTLSSuffix) return "ENHANCED_TLS";
  return "STANDARD_TLS";
}

// The failure of a change, in the words the resource uses for every change: the client's own
// failures carry them already.
Error ChangeFailed(const Error& cause) {
  if (Is(cause, dorvu::ErrUpdateEdgeHostname)) return cause;
  return Errorf("{}: {}", Text{dorvu::ErrUpdateEdgeHostname}, cause);
}

// States a change request never leaves and whose change never shows.
bool ChangeRequestFailed(std::string_view status) {
  return status == "FAILED" || status == "REJECTED" || status == "CANCELLED";
}

// Waits until a change request has left PENDING. One that failed ends the wait at once: its
// change will never show, so waiting for it would only end in a time-out.
Status FollowChangeRequest(const Context& ctx, dorvu::DORVU& client, int64_t change_id, Duration interval) {
  return WaitUntil(ctx, {.interval = interval}, [&](const Context& c) -> Result<bool> {
    TIVRAK_ASSIGN_OR_RETURN(
        dorvu::ChangeRequest cr,
        client.GetChangeRequest(c, {.ChangeID = change_id, .IncludeDeliveryPolicy = std::nullopt}));
    if (ChangeRequestFailed(cr.Status)) {
      RequestCounts::Denied(c);
      return Errorf("change request {} ended in status {}: {}", change_id, cr.Status, cr.StatusMessage);
    }
    return cr.Status != kPending;
  });
}

struct Desired {
  std::optional<int64_t> ttl;
  std::string ip_behavior;
  std::string https_service_binding;
};

// Where the change API finds an edge hostname, and who hears of its changes.
struct Address {
  EdgeHostnameParts parts;
  std::vector<std::string> emails;
};

Address AddressOf(const sdk::ResourceData& d) {
  return {SplitEdgeHostname(d.Get("edge_hostname").String()),
          common::tf::InterfaceSliceToStringSlice(d.Get("status_update_email").List())};
}

// One item of a patch, `value` written by `attribute` (base/rehearsal.h).
struct Item {
  dorvu::UpdateEdgeHostnameRequestBody body;
  const char* attribute;
};

// Sends the changed fields as one patch and waits until the platform shows them.
Status Patch(const Context& ctx, const sdk::ResourceData& d, const sdk::Meta& m,
             const SecureEdgeHostNameResourceConfig& cfg, const std::vector<Item>& changed_items,
             const Desired& want) {
  if (changed_items.empty()) return Ok();
  Rehearsal::Wrote(ctx, "edge_hostname", "DNSZone");
  Rehearsal::Wrote(ctx, "edge_hostname", "RecordName");
  Rehearsal::Filled(ctx, "Body.*.Op", "the operation the argument's change takes");
  Rehearsal::Filled(ctx, "Body.*.Path", "the member the argument's change writes");
  std::vector<dorvu::UpdateEdgeHostnameRequestBody> items;
  for (const Item& item : changed_items) {
    Rehearsal::Wrote(ctx, item.attribute, fmt::format("Body.{}.Value", items.size()));
    items.push_back(item.body);
  }
  Address at = AddressOf(d);
  auto client = DORVU(m);
  auto changed = client->UpdateEdgeHostname(ctx, {.DNSZone = at.parts.suffix,
                                                  .RecordName = at.parts.prefix,
                                                  .StatusUpdateEmail = std::move(at.emails),
                                                  .Comments = {},
                                                  .Body = std::move(items)});
  if (!changed.ok()) return ChangeFailed(changed.error());
  if (Status s = FollowChangeRequest(ctx, *client, changed->ChangeID, cfg.edgeHostnamePollInterval);
      !s.ok()) {
    return ChangeFailed(s.error());
  }
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, common::str::GetInt64ID(d.Id(), "ehn_"));
  Status shown = WaitUntil(
      ctx,
      {.interval = cfg.edgeHostnamePollInterval,
       .after = cfg.dorvuPropagationPollIntervalThreshold,
       .after_interval = cfg.dorvuPropagationPollIntervalAfterThreshold},
      [&](const Context& c) -> Result<bool> {
        auto got = client->GetEdgeHostname(c, {.EdgeHostnameID = id, .IncludeDeliveryPolicy = std::nullopt});
        if (!got.ok()) {
          if (Is(got.error(), dorvu::ErrNotFound)) return false;  // not propagated yet
          return got.error();
        }
        return (!want.ttl || got->TTL == *want.ttl) && got->IPVersionBehavior == want.ip_behavior &&
               got->HTTPSServiceBinding.value_or("") == want.https_service_binding;
      });
  return shown.ok() ? Ok() : ChangeFailed(shown.error());
}

Desired DesiredOf(const sdk::ResourceData& d) {
  Desired want{.ttl = std::nullopt,
               .ip_behavior = d.Get("ip_behavior").String(),
               .https_service_binding = d.Get("https_service_binding").String()};
  if (int64_t ttl = d.Get("ttl").Int(); ttl != 0) want.ttl = ttl;
  return want;
}

Item Replace(std::string path, std::string value, const char* attribute) {
  return {{.Op = "replace", .Path = std::move(path), .Value = std::move(value)}, attribute};
}

Result<json::List<tumvel::UseCase>> UseCases(const std::string& text) {
  json::List<tumvel::UseCase> out;
  if (text.empty()) return out;
  if (!json::Valid(text).ok()) return Error::New("use_cases must be a JSON list of use cases");
  const auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array())
    return Error::New("use_cases must be a JSON list of use cases");
  for (const auto& u : parsed) {
    if (!u.is_object()) return Error::New("use_cases must be a JSON list of use cases");
    tumvel::UseCase& c = out.emplace_back();
    const auto fields = {std::pair{"option", &c.Option}, {"type", &c.Type}, {"useCase", &c.UseCaseName}};
    for (auto [key, field] : fields) {
      if (!u.contains(key)) continue;
      if (!u[key].is_string()) return Errorf("use_cases: {} must be a string", key);
      *field = u[key].get<std::string>();
    }
    // The create sends these three alone: another member would be dropped, and the read-back would
    // replace the edge hostname on every plan.
    for (const auto& [key, value] : u.items()) {
      const bool known =
          std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return key == f.first; });
      if (!known) return Errorf("use_cases: {} is no member of a use case", Quote(key));
    }
  }
  return out;
}

std::string UseCasesText(const json::List<tumvel::UseCase>& cases) {
  if (cases.empty()) return "";
  auto list = nlohmann::json::array();
  for (const auto& u : cases)
    list.push_back({{"option", u.Option}, {"type", u.Type}, {"useCase", u.UseCaseName}});
  return list.dump();
}

Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m);

// The edge hostname is made but its time to live is not: the state holds what the platform holds
// (a time to live it does not know, none), so the change shows again once the object is no longer
// tainted. The platform holds the name once, so no replacement can make it again beside it.
Status MadeWithoutTTL(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m, const Error& cause) {
  if (!Read(ctx, d, m).ok()) (void)d.Set("ttl", sdk::Val());
  return Errorf("edge hostname {} was created, but its time to live was not set: {}. The platform holds an "
                "edge hostname's name once, so a replacement cannot make it again beside it (nor can "
                "create_before_destroy): run `terraform untaint` on it, and the next apply sends the time to "
                "live to this edge hostname",
                d.Id(), cause);
}

// What wrote the members of the create (base/rehearsal.h): the name gives its prefix and suffix,
// and the suffix the secure network.
void TieCreate(const Context& ctx) {
  Rehearsal::Wrote(ctx, "contract_id", "ContractID");
  Rehearsal::Wrote(ctx, "group_id", "GroupID");
  Rehearsal::Wrote(ctx, "product_id", "EdgeHostname.ProductID");
  Rehearsal::Wrote(ctx, "edge_hostname", "EdgeHostname.DomainPrefix");
  Rehearsal::Wrote(ctx, "edge_hostname", "EdgeHostname.DomainSuffix");
  Rehearsal::Wrote(ctx, "edge_hostname", "EdgeHostname.SecureNetwork");
  Rehearsal::Wrote(ctx, "certificate", "EdgeHostname.CertEnrollmentID");
  Rehearsal::Wrote(ctx, "ip_behavior", "EdgeHostname.IPVersionBehavior");
  Rehearsal::Document(ctx, "use_cases", "EdgeHostname.UseCases");
  Rehearsal::Wrote(ctx, "https_service_binding", "EdgeHostname.HTTPSServiceBinding");
}

Status Create(const SecureEdgeHostNameResourceConfig& cfg, const Context& ctx, sdk::ResourceData& d,
              const sdk::Meta& m) {
  TieCreate(ctx);
  // The type's rules have held the product, the name's prefix and the use cases to theirs.
  const std::string product = d.Get("product_id").String();
  const EdgeHostnameParts parts = SplitEdgeHostname(d.Get("edge_hostname").String());
  TIVRAK_ASSIGN_OR_RETURN(json::List<tumvel::UseCase> use_cases, UseCases(d.Get("use_cases").String()));
  const std::string network = SecureNetworkOf(parts.suffix);
  const std::string contract = AddPrefix(d.Get("contract_id").String(), "ctr_");
  const std::string group = AddPrefix(d.Get("group_id").String(), "grp_");
  auto client = TUMVEL(m);
  TIVRAK_ASSIGN_OR_RETURN(
      tumvel::CreateEdgeHostnameResponse made,
      client->CreateEdgeHostname(
          ctx, {.ContractID = contract,
                .GroupID = group,
                .EdgeHostname = {.ProductID = AddPrefix(product, "prd_"),
                                 .DomainPrefix = parts.prefix,
                                 .DomainSuffix = parts.suffix,
                                 .Secure = network != "STANDARD_TLS",
                                 .SecureNetwork = network,
                                 .SlotNumber = 0,
                                 .IPVersionBehavior = d.Get("ip_behavior").String(),
                                 .CertEnrollmentID = d.Get("certificate").Int(),
                                 .UseCases = std::move(use_cases),
                                 .HTTPSServiceBinding = d.Get("https_service_binding").String()}}));
  // From here on the edge hostname exists: a later failure leaves it in state, tainted.
  d.SetId(made.EdgeHostnameID);

  Context listed = ctx.WithTimeout(cfg.edgeHostnameReadTimeout).ctx;
  Status s =
      WaitUntil(listed, {.interval = cfg.getEdgeHostnamePollInterval}, [&](const Context& c) -> Result<bool> {
        auto got = client->GetEdgeHostname(
            c,
            {.EdgeHostnameID = made.EdgeHostnameID, .ContractID = contract, .GroupID = group, .Options = {}});
        if (got.ok()) return true;
        if (Is(got.error(), tumvel::ErrNotFound)) return false;
        return got.error();
      });
  if (!s.ok()) {
    if (listed.Done()) {
      return Errorf("{}: {}", ErrGetEdgeHostnameContextTerminated, Text{s.error()});
    }
    return s;
  }
  if (int64_t ttl = d.Get("ttl").Int(); ttl != 0) {
    if (Status set = Patch(ctx, d, m, cfg, {Replace("/ttl", std::to_string(ttl), "ttl")}, DesiredOf(d));
        !set.ok()) {
      return MadeWithoutTTL(ctx, d, m, set.error());
    }
  }
  return Ok();
}

Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
  TIVRAK_ASSIGN_OR_RETURN(
      tumvel::GetEdgeHostnamesResponse got,
      TUMVEL(m)->GetEdgeHostname(ctx, {.EdgeHostnameID = d.Id(),
                                       .ContractID = AddPrefix(d.Get("contract_id").String(), "ctr_"),
                                       .GroupID = AddPrefix(d.Get("group_id").String(), "grp_"),
                                       .Options = {}}));
  const tumvel::EdgeHostnameGetItem& eh = got.EdgeHostname;
  std::map<std::string, sdk::Val> attrs = {{"product_id", eh.ProductID},
                                           {"ip_behavior", eh.IPVersionBehavior}};
  // Without a binding the stored one is cleared, and none stored stays null, as a create that
  // writes none stores it.
  const std::string binding = eh.HTTPSServiceBinding.value_or("");
  if (!binding.empty() || !d.Get("https_service_binding").String().empty())
    attrs["https_service_binding"] = binding;
  if (d.Get("edge_hostname").String().empty())
    attrs["edge_hostname"] = eh.DomainPrefix + "." + eh.DomainSuffix;
  // The stored text stays while it names the same use cases; none, where none is stored, stays
  // null, as a create without them stores it.
  const std::string use_cases = UseCasesText(eh.UseCases);
  const std::string stored_cases = d.Get("use_cases").String();
  if ((!use_cases.empty() || !stored_cases.empty()) &&
      !SuppressEdgeHostnameUseCases("use_cases", stored_cases, use_cases, d)) {
    attrs["use_cases"] = use_cases;
  }
  // Only a time to live the configuration names is followed (an import takes one the platform
  // has set); without one the platform keeps what it has, as no change restores the default. The
  // change API's record holds nothing else the state keeps, and right after a create it may not
  // know the hostname yet: it is asked only for a time to live.
  if (d.Get("ttl").Int() != 0) {
    TIVRAK_ASSIGN_OR_RETURN(int64_t id, common::str::GetInt64ID(d.Id(), "ehn_"));
    TIVRAK_ASSIGN_OR_RETURN(
        dorvu::EdgeHostname record,
        DORVU(m)->GetEdgeHostname(ctx, {.EdgeHostnameID = id, .IncludeDeliveryPolicy = std::nullopt}));
    attrs["ttl"] = sdk::Val::Int64(record.TTL);
  }
  return common::tf::SetAttrs(d, attrs);
}

Status Update(const SecureEdgeHostNameResourceConfig& cfg, const Context& ctx, sdk::ResourceData& d,
              const sdk::Meta& m) {
  std::vector<Item> items;
  if (d.HasChange("ttl") && d.Get("ttl").Int() != 0)
    items.push_back(Replace("/ttl", std::to_string(d.Get("ttl").Int()), "ttl"));
  if (d.HasChange("ip_behavior"))
    items.push_back(Replace("/ipVersionBehavior", d.Get("ip_behavior").String(), "ip_behavior"));
  if (d.HasChange("https_service_binding")) {
    const auto [before, after] = d.GetChange("https_service_binding");
    if (after.String().empty()) {
      items.push_back({{.Op = "remove", .Path = "/httpsServiceBinding", .Value = ""}, "https_service_binding"});
    } else {
      items.push_back({{.Op = before.String().empty() ? "add" : "replace",
                        .Path = "/httpsServiceBinding",
                        .Value = after.String()},
                       "https_service_binding"});
    }
  }
  return Patch(ctx, d, m, cfg, items, DesiredOf(d));
}

Status Delete(const SecureEdgeHostNameResourceConfig& cfg, const Context& ctx, sdk::ResourceData& d,
              const sdk::Meta& m) {
  Address at = AddressOf(d);
  auto client = DORVU(m);
  auto deleted = client->DeleteEdgeHostname(ctx, {.DNSZone = at.parts.suffix,
                                                  .RecordName = at.parts.prefix,
                                                  .StatusUpdateEmail = std::move(at.emails),
                                                  .Comments = {}});
  if (!deleted.ok()) {
    if (Is(deleted.error(), dorvu::ErrNotFound)) return Ok();  // already gone
    return deleted.error();
  }
  return FollowChangeRequest(ctx, *client, deleted->ChangeID, cfg.edgeHostnamePollInterval);
}

// "ehn_N,ctr_X,grp_Y", each prefix optional.
const importid::Format& EdgeHostnameImportID() {
  static const importid::Format kID =
      importid::Format(",", {importid::Part("edgeHostnameID").Int("ehn_").Attribute("id", "EDGE_HOSTNAME_ID"),
                             importid::Part("contractID").Attribute("contract_id"),
                             importid::Part("groupID").Attribute("group_id")})
          .Listed("edgeHostnameID,contractID,groupID");
  return kID;
}

Status Import(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts id_parts, EdgeHostnameImportID().Parse(d.Id()));
  const std::vector<std::string>& parts = id_parts.Texts();
  const std::string id = AddPrefix(parts[0], "ehn_");
  const int64_t number = id_parts.Int(0);
  auto record =
      DORVU(m)->GetEdgeHostname(ctx, {.EdgeHostnameID = number, .IncludeDeliveryPolicy = std::nullopt});
  if (!record.ok()) {
    if (Is(record.error(), dorvu::ErrNotFound)) return Errorf("edge hostname {} not found", id);
    return record.error();
  }
  std::map<std::string, sdk::Val> attrs = {{"edge_hostname", record->RecordName + "." + record->DNSZone},
                                           {"contract_id", AddPrefix(parts[1], "ctr_")},
                                           {"group_id", AddPrefix(parts[2], "grp_")}};
  if (!record->UseDefaultTTL) attrs["ttl"] = sdk::Val::Int64(record->TTL);
  TIVRAK_RETURN_IF_ERROR(common::tf::SetAttrs(d, attrs));
  d.SetId(id);
  return Ok();
}

tfplugin::value::Rule NotMoved(std::string path) {
  std::string summary = path + " cannot be changed";
  return tfplugin::value::Rule::NotChangeable(std::move(path))
      .Says(std::move(summary),
            "The platform changes an edge hostname's time to live, IP behaviour and HTTPS service binding "
            "only: for another contract, group or product, create another edge hostname.");
}

// A clause of what the name's prefix is held to, refused at the name.
tfplugin::value::Rule PrefixCheck(std::string sentence, Status (*clause)(const EdgeHostnameParts&)) {
  using tfplugin::value::RuleStep;
  return tfplugin::value::Rule::Check(std::move(sentence),
                                      [clause](const tfplugin::value::RuleView& v, sdk::Diagnostics* out) {
                                        const tfplugin::value::Seen name = v.At("edge_hostname");
                                        if (!name.set()) return;
                                        if (Status s = clause(SplitEdgeHostname(name.text)); !s.ok())
                                          out->AddError(s.error().Message(), "", v.PathOf("edge_hostname"));
                                      })
      .About({"edge_hostname"})
      .At({RuleStep::kValidate, RuleStep::kApply});
}

// The prefix's pattern before the shared-certificate suffix (`shared`) or before the others; a
// prefix of a length the suffix does not take is the length clause's alone.
Status Form(const EdgeHostnameParts& p, bool shared) {
  if ((p.suffix == tumvel::kSharedCertSuffix) != shared) return Ok();
  if (!tumvel::ValidateDomainPrefixLength(p.prefix, p.suffix).ok()) return Ok();
  return tumvel::ValidateDomainPrefixForm(p.prefix, p.suffix);
}

// The name's prefix before each suffix, on the configuration and again when a create runs (the
// name may be known only then); the product a create needs; use cases a create can send; the
// contract, group and product, which no call changes.
tfplugin::value::Rules EdgeHostnameRules() {
  using tfplugin::value::Rule;
  using tfplugin::value::RuleStep;
  using tfplugin::value::RuleView;
  return {
      PrefixCheck(EdgeHostnameSuffixesText() + " " + tumvel::DomainPrefixLengthRule(),
                  [](const EdgeHostnameParts& p) {
                    return tumvel::ValidateDomainPrefixLength(p.prefix, p.suffix);
                  }),
      PrefixCheck(tumvel::SharedDomainPrefixRule(), [](const EdgeHostnameParts& p) { return Form(p, true); }),
      PrefixCheck(tumvel::DomainPrefixFormRule(), [](const EdgeHostnameParts& p) { return Form(p, false); }),
      Rule::RequiredWhen("product_id", tfplugin::value::When::Creating())
          .At(RuleStep::kApply)
          .Says("product_id is required to create an edge hostname"),
      // The enhanced-TLS network serves a name only under a certificate enrollment of its own; the
      // platform's client refuses the create without one, in these words.
      Rule::Check(fmt::format("`certificate` is required to create an edge hostname that ends in `{}`.",
                              tumvel::kEnhancedTLSSuffix),
                  [](const RuleView& v, sdk::Diagnostics* out) {
                    const tfplugin::value::Seen name = v.At("edge_hostname");
                    const tfplugin::value::Seen certificate = v.At("certificate");
                    if (!v.creating() || !name.set() || certificate.set() || certificate.unknown()) return;
                    if (SplitEdgeHostname(name.text).suffix != tumvel::kEnhancedTLSSuffix) return;
                    out->AddError(fmt::format("certificate is required for an edge hostname that ends in {}",
                                              tumvel::kEnhancedTLSSuffix),
                                  "The enhanced-TLS network serves a name only under a certificate enrollment of its "
                                  "own: set `certificate` to the enrollment's ID.",
                                  v.PathOf("certificate"));
                  })
          .About({"certificate", "edge_hostname"})
          .At({RuleStep::kPlan, RuleStep::kApply}),
      // The change API changes the time to live, the IP behaviour and the HTTPS service binding
      // only: no call moves an edge hostname to another contract, group or product.
      NotMoved("contract_id"),
      NotMoved("group_id"),
      NotMoved("product_id"),
      // Only a create sends them: a change replaces the object.
      Rule::Check(fmt::format("`use_cases` is a JSON list of objects, each with the texts `option`, `useCase` and "
                              "`type`, which is {}, and no other member.",
                              tfplugin::value::NameList(tumvel::UseCaseTypes(), "or")),
                  [](const RuleView& v, sdk::Diagnostics* out) {
                    const tfplugin::value::Seen text = v.At("use_cases");
                    if ((v.step() == RuleStep::kApply && !v.creating()) || !text.set()) return;
                    auto cases = UseCases(text.text);
                    if (!cases.ok()) return out->AddError(cases.error().Message(), "", v.PathOf("use_cases"));
                    for (size_t i = 0; i < cases->size(); ++i) {
                      if (Status s = tumvel::ValidateUseCase((*cases)[i]); !s.ok()) {
                        out->AddError(fmt::format("use_cases: {}: {}", i, s.error().Message()), "",
                                      v.PathOf("use_cases"));
                      }
                    }
                  })
          .About({"use_cases"})
          .At({RuleStep::kValidate, RuleStep::kApply}),
  };
}

// A change of the certificate enrollment makes a new edge hostname, but not where the state
// holds none: an import cannot read it (no read of the platform gives it), so the plan after an
// import stores the configured one.
Status CertificateChange(const Context&, sdk::ResourceDiff& d, const sdk::Meta&) {
  if (d.Id().empty() || !d.HasChange("certificate")) return Ok();
  if (d.GetChange("certificate").first.Int() == 0) return Ok();
  return d.ForceNew("certificate");
}

using Step = std::function<Status(const SecureEdgeHostNameResourceConfig&, const Context&, sdk::ResourceData&,
                                  const sdk::Meta&)>;
schemamap::Step With(const SecureEdgeHostNameResourceConfig& cfg, Step step) {
  return [cfg, step = std::move(step)](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
    return step(cfg, ctx, d, m);
  };
}

}  // namespace

sdk::Resource ResourceSecureEdgeHostName(SecureEdgeHostNameResourceConfig config) {
  // A write reads back through the read that forgets a gone hostname; the base reports it.
  sdk::Resource r;
  r.schema = {
      {"product_id", PrefixedID(kProductPrefix).Optional().Computed().Description(
                         "ID of the product the edge hostname is created for")},
      {"contract_id", RequiredID(kContractPrefix).Description(
                          "ID of the contract the edge hostname belongs to")},
      {"group_id", RequiredID(kGroupPrefix).Description(
                       "ID of the group the edge hostname belongs to")},
      {"edge_hostname",
       sdk::String()
           .Required()
           .ForceNew()
           .Stored({AppendDefaultSuffixToEdgeHostname, DiffSuppressEdgeHostname})
           .Validate(common::tf::NotBlank())
           .Description("The edge hostname's domain name; \"edge.tivrak.net\" is appended when it ends in "
                        "none of the platform's edge hostname suffixes")},
      {"ttl",
       sdk::Int().Optional().Description(
           "The time to live, or number of seconds to keep an edge hostname assigned to a map or target. If "
           "not provided default value for product is used.")},
      {"ip_behavior", sdk::String()
                          .Required()
                          .Validate(common::tf::ValidateStringInSlice(tumvel::IPVersionBehaviors()))
                          .Description("The IP version the edge hostname serves: IPV4, IPV6_PERFORMANCE or "
                                       "IPV6_COMPLIANCE")},
      {"status_update_email",
       sdk::ListOf(sdk::String())
           .Optional()
           .Description("Email address that should receive updates on the IP behavior update request.")},
      {"certificate", sdk::Int().Optional().Description(
                          "ID of the certificate enrollment of an enhanced TLS edge hostname")},
      {"use_cases", sdk::String()
                        .Optional()
                        .ForceNew()
                        .DiffSuppress(SuppressEdgeHostnameUseCases)
                        .Description("A JSON encoded list of use cases")},
      {"https_service_binding",
       sdk::String()
           .Optional()
           .Validate(common::tf::ValidateStringInSlice({"H2", "H3", "H2_AND_H3"}))
           .Description("Specifies the HTTPS service binding. Allowed values: H2, H3, H2_AND_H3.")},
      {"timeouts", timeouts::Block("Enables to set timeout for processing")},
  };
  r.read = schemamap::ReadOrRemove("Edge Hostname", {tumvel::ErrNotFound}, Read);
  r.create = schemamap::ThenRead(With(config, Create), r.read);
  r.update = schemamap::ThenRead(KeepPriorStateOnFailure(With(config, Update)), r.read);
  r.delete_ = schemamap::Run(With(config, Delete));
  r.destroys = tfplugin::value::Destroys::Deletes("the edge hostname, waiting until its change request is "
                                                  "done");
  r.description = "Manages an edge hostname, which property hostnames point to so that the platform serves them.";
  r.importer = sdk::Importer{
      [](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) { return Import(ctx, d, m); }};
  r.import_id = EdgeHostnameImportID().ImportID();
  r.rules = EdgeHostnameRules();
  r.customize_diff = CertificateChange;
  r.stated = {
      tfplugin::value::Stated::NeverSentText(
          "status_update_email",
          "The addresses go out with a change of `ttl`, `ip_behavior` or `https_service_binding` and with the "
          "delete, which they hear of: a change of them alone sends nothing, and an import cannot read them."),
      // No change restores the product's default time to live, so a removed one is left as it is.
      tfplugin::value::Stated::Text("ttl",
                                    "Taken out of the configuration, it plans `-> null` and sends nothing: "
                                    "the platform keeps the time to live it has."),
      tfplugin::value::Stated::Replaces("certificate",
                                        "A change of it replaces the edge hostname, "
                                        "except where the state holds none, as after an import."),
      tfplugin::value::Stated::Text(
          "", "A create whose `ttl` change is refused after the edge hostname is made fails and keeps it in "
              "state, tainted, with the time to live the platform holds. The platform holds an edge hostname's "
              "name once, so a replacement cannot make it again beside the old one: with "
              "`create_before_destroy` every later apply is refused, and without it the next apply deletes the "
              "live edge hostname before making it again. Run `terraform untaint` on it instead: the next apply "
              "then sends the time to live to it in place."),
  };
  r.import_stores = {
      .stores = "An import cannot read the certificate enrollment (`certificate`): no read of the platform gives it.",
      .apply = "The plan after it stores the configured `certificate` without making a new edge hostname, and "
               "sends nothing for it.",
      .match = "Write `certificate` as the edge hostname was created with it: a later change of it makes a new "
               "edge hostname.",
      .attributes = {{"certificate", tfplugin::value::Stored::kNothing}}};
  return r;
}

}  // namespace tivrak::provider::products::property
