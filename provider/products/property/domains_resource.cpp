// tivrak_property_domainownership_domains: domains registered for ownership validation. `id`
// names the registered domains ("name:SCOPE,..."), so a create that the platform accepted only in
// part leaves exactly the accepted ones in state, and import takes the same text.
#include <map>

#include "apiclient/domainownership/domainownership.h"
#include "base/rehearsal.h"
#include "base/request_counts.h"
#include "provider/core/typed/typed.h"
#include "provider/products/property/domainownership.h"
#include "provider/products/property/edgehostnames.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::property {

namespace framework = tfplugin::framework;
namespace dom = domainownership;
namespace api = apiclient::domainownership;
using dom::DomainModel;
using framework::String;
using typed::Op;

namespace {

inline const Error ErrNoDomainLeft = Error::New("none of the domains is registered any more");

struct DomainsModel {
  String id;
  framework::Nested<std::vector<DomainModel>> domains;
  TIVRAK_MODEL(DomainsModel, id, domains)
};

std::string KeyText(const tfplugin::value::Value& element) {
  return element.GetAttr("domain_name").AsString() + "\n" + element.GetAttr("validation_scope").AsString();
}

// A set of nested objects is planned from the configuration alone, which would show every
// computed field unknown, and so every domain replaced where one changes. A configured domain the
// state holds is planned as stored, since the update leaves it as it is (it registers the new ones
// and removes the dropped ones); only a new one waits for the platform's answer.
framework::PlanModifierPtr KeepStoredDomains() {
  return framework::MakePlanModifier<framework::Set>(
      "Keeps each stored domain the configuration still names as stored.",
      [](const Context&, const framework::TypedPlanModifierRequest<framework::Set>& req,
         framework::TypedPlanModifierResponse<framework::Set>* resp) {
        if (req.state_value.IsNull() || !req.plan_value.IsKnown() || req.state_value.IsUnknown()) return;
        std::map<std::string, tfplugin::value::Value> stored;
        for (const auto& e : req.state_value.Elements()) stored.emplace(KeyText(e), e);
        std::vector<tfplugin::value::Value> planned;
        for (const auto& e : req.plan_value.Elements()) {
          const bool keyed = e.GetAttr("domain_name").IsKnown() && e.GetAttr("validation_scope").IsKnown();
          const auto it = keyed ? stored.find(KeyText(e)) : stored.end();
          planned.push_back(it == stored.end() ? e : it->second);
        }
        resp->plan_value = framework::Set::Known(req.plan_value.ElementType(), std::move(planned));
      });
}

framework::Schema Schema() {
  auto fields = dom::DomainKeyAttributes(true);
  for (auto& a : dom::ComputedDomainAttributes()) fields.push_back(std::move(a));
  return {.description = "Registers domains whose ownership is to be validated.",
          .attributes = {framework::StringAttribute("id").Computed().Description(
                             "The registered domains, as \"name:SCOPE,...\"."),
                         framework::SetNestedAttribute("domains", std::move(fields))
                             .Required()
                             .Validators({framework::SetSizeAtLeast(1)})
                             .PlanModifiers({KeepStoredDomains()})
                             .Description("The domains to register.")}};
}

api::Domain Key(const DomainModel& d) {
  return {d.domain_name.ValueString(), api::ValidationScope(d.validation_scope.ValueString())};
}

bool Same(const api::Domain& a, const api::Domain& b) {
  return a.DomainName == b.DomainName && a.ValidationScope == b.ValidationScope;
}

std::vector<api::Domain> Keys(const DomainsModel& m) {
  std::vector<api::Domain> out;
  for (const DomainModel& d : m.domains.ValueOrEmpty()) out.push_back(Key(d));
  return out;
}

// `a` without what `b` holds.
std::vector<api::Domain> Minus(const std::vector<api::Domain>& a, const std::vector<api::Domain>& b) {
  std::vector<api::Domain> out;
  for (const api::Domain& d : a) {
    if (std::none_of(b.begin(), b.end(), [&](const api::Domain& x) { return Same(d, x); })) out.push_back(d);
  }
  return out;
}

// Registers `domains`; each refused one is an error diagnostic. Returns the accepted ones.
std::vector<DomainModel> Add(Op& op, api::DomainOwnership& client, const std::vector<api::Domain>& domains,
                             Status* status) {
  *status = Ok();
  Rehearsal::Wrote(op.ctx, "domains", "Domains");
  Rehearsal::Wrote(op.ctx, "domains.*.domain_name", "Domains.*.DomainName");
  Rehearsal::Wrote(op.ctx, "domains.*.validation_scope", "Domains.*.ValidationScope");
  auto added = client.AddDomains(op.ctx, {.Domains = domains});
  if (!added.ok()) {
    *status = op.AddAPIError("Unable to add domains", added.error());
    return {};
  }
  std::vector<DomainModel> accepted;
  for (const api::AddDomainSuccess& s : added->Successes) accepted.push_back(dom::DomainFrom(s));
  for (const api::AddDomainError& e : added->Errors) {
    *status = op.AddError(e.Title, e.DomainName + " (" + e.ValidationScope + "): " + e.Detail);
  }
  if (!added->Errors.empty()) RequestCounts::Denied(op.ctx);
  return accepted;
}

// The registered domains among `wanted`, in that order, as the platform reports them.
Status Refresh(Op& op, api::DomainOwnership& client, const std::vector<api::Domain>& wanted,
               DomainsModel& m) {
  TIVRAK_ASSIGN_OR_RETURN(api::SearchDomainsResponse got,
                          client.SearchDomains(op.ctx, {.IncludeAll = false, .Body = {.Domains = wanted}}));
  std::vector<DomainModel> found;
  std::vector<api::Domain> keys;
  for (const api::Domain& w : wanted) {
    for (const api::SearchDomainItem& item : got.Domains) {
      if (item.DomainName == w.DomainName && item.ValidationScope == std::string_view(w.ValidationScope)) {
        found.push_back(dom::DomainFrom(item));
        keys.push_back(w);
        break;
      }
    }
  }
  if (found.empty()) return ErrNoDomainLeft;
  m.domains = std::move(found);
  m.id = String::Known(dom::JoinDomains(keys));
  return Ok();
}

Status Create(Op& op, DomainsModel& m) {
  auto client = op.Client(api::Client);
  Status st;
  std::vector<DomainModel> accepted = Add(op, *client, Keys(m), &st);
  if (!accepted.empty()) {
    std::vector<api::Domain> keys;
    for (const DomainModel& d : accepted) keys.push_back(Key(d));
    m.id = String::Known(dom::JoinDomains(keys));
    m.domains = std::move(accepted);
  }
  return st;
}

Status Read(Op& op, DomainsModel& m) {
  std::vector<api::Domain> wanted = Keys(m);
  if (wanted.empty()) {
    // After an import or a create accepted in part only the ID names the domains.
    TIVRAK_ASSIGN_OR_RETURN(wanted, dom::SplitDomains(m.id.ValueString()));
  }
  return Refresh(op, *op.Client(api::Client), wanted, m);
}

Status Update(Op& op, DomainsModel& m, const DomainsModel& prior) {
  auto client = op.Client(api::Client);
  const std::vector<api::Domain> want = Keys(m), had = Keys(prior);
  if (auto gone = Minus(had, want); !gone.empty()) {
    TIVRAK_RETURN_IF_ERROR(client->DeleteDomains(op.ctx, {.Domains = gone}));
  }
  if (auto added = Minus(want, had); !added.empty()) {
    Status st;
    Add(op, *client, added, &st);
    TIVRAK_RETURN_IF_ERROR(st);
  }
  TIVRAK_RETURN_IF_ERROR(Refresh(op, *client, want, m));
  // A domain it kept is as planned, as stored: what changed on it outside the apply is the next
  // refresh's to show.
  std::vector<DomainModel> domains = m.domains.ValueOrEmpty();
  for (DomainModel& d : domains) {
    for (const DomainModel& p : prior.domains.ValueOrEmpty()) {
      if (Same(Key(d), Key(p))) d = p;
    }
  }
  m.domains = std::move(domains);
  return Ok();
}

const std::vector<Error>& Gone() {
  static const std::vector<Error> gone = {ErrNoDomainLeft, api::StatusError(404)};
  return gone;
}

Status Delete(Op& op, const DomainsModel& m) {
  std::vector<api::Domain> domains = Keys(m);
  if (domains.empty()) {
    TIVRAK_ASSIGN_OR_RETURN(domains, dom::SplitDomains(m.id.ValueString()));
  }
  auto client = op.Client(api::Client);
  Status st = client->DeleteDomains(op.ctx, {.Domains = domains});
  if (st.ok() || !common::gone::Matches(st.error(), Gone())) return st;
  // One of them is gone already: those still registered go; none left is done.
  DomainsModel left;
  TIVRAK_RETURN_IF_ERROR(Refresh(op, *client, domains, left));
  return client->DeleteDomains(op.ctx, {.Domains = Keys(left)});
}

Status Import(Op& op, std::string_view id, DomainsModel& m) {
  auto domains = dom::SplitDomains(id);
  if (!domains.ok()) return op.AddError("Invalid import ID", domains.error().Message());
  m.id = String::Known(dom::JoinDomains(*domains));
  return Ok();
}

}  // namespace

framework::ResourceFactory NewDomainsResource() {
  return typed::NewResource<DomainsModel>({.type_name = "tivrak_property_domainownership_domains",
                                           .name = "Domains",
                                           .identity = {"id"},
                                           // The ID lists the domains as the import takes them.
                                           .import_id = tfplugin::value::ImportID::Formed(
                                                            "DOMAIN_NAME:SCOPE[,DOMAIN_NAME:SCOPE...]")
                                                            .Whole("id"),
                                           .gone = Gone(),
                                           .schema = Schema,
                                           .create = Create,
                                           .read = Read,
                                           .update = Update,
                                           .delete_ = Delete,
                                           .destroys = tfplugin::value::Destroys::Deletes("every domain it "
                                                                                          "holds from the "
                                                                                          "account"),
                                           .import = Import,
                                           .stated = {tfplugin::value::Stated::Text(
                                               "", "A create the platform accepts in part keeps the accepted "
                                                   "domains in state, tainted. The platform registers a domain "
                                                   "once, so with `create_before_destroy` the replacement is "
                                                   "refused for each of them: leave it off, and the next apply "
                                                   "removes them and registers the configured domains again.")}});
}

}  // namespace tivrak::provider::products::property
