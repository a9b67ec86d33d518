/*
 * Implements a small widget API in memory and a Terraform provider on top of it. The provider
 * definition passes one shared Store to its resource and data source through Configure, so they
 * all see the same records. A widget goes from model to record through ToRecord, which drops the
 * prefixes, and comes back through FromRecord in the API's form; the prefix type and the owner's
 * plan modifier keep that from showing up as a change. Private state links the calls: create, or
 * the first read after an import, writes rule_version, and update and delete stop with an error
 * without it.
 */
#include "testing/frameworktestprovider/test_provider.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tfplugin/framework/model.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/timeouts.h"

namespace tivrak::testing::fwtest {

namespace fw = tfplugin::framework;
namespace value = tfplugin::value;
using fw::AttributePath;
using fw::Diagnostics;

// Ids come from a counter that only goes up, so a deleted id is not given out again: with next_ at
// 3 the record is stored as "w3" and next_ becomes 4.
std::string Store::Create(WidgetRecord r) {
  std::lock_guard lock(mu_);
  ++calls_;
  std::string id = "w" + std::to_string(next_++);
  widgets_[id] = std::move(r);
  return id;
}
// Copies the record out under the lock. It does not count as an API call, and for an unknown id it
// returns false and leaves *out alone.
bool Store::Get(const std::string& id, WidgetRecord* out) const {
  std::lock_guard lock(mu_);
  auto it = widgets_.find(id);
  if (it == widgets_.end()) return false;
  *out = it->second;
  return true;
}
// Replaces an existing record and does not insert a missing one. The call is counted before the
// lookup, so a failed update counts too.
bool Store::Update(const std::string& id, WidgetRecord r) {
  std::lock_guard lock(mu_);
  ++calls_;
  auto it = widgets_.find(id);
  if (it == widgets_.end()) return false;
  it->second = std::move(r);
  return true;
}
// Returns false if there was nothing to erase; the call is counted either way.
bool Store::Delete(const std::string& id) {
  std::lock_guard lock(mu_);
  ++calls_;
  return widgets_.erase(id) > 0;
}
int Store::api_calls() const {
  std::lock_guard lock(mu_);
  return calls_;
}
size_t Store::Count(const std::string& zone) const {
  std::lock_guard lock(mu_);
  return size_t(std::count_if(widgets_.begin(), widgets_.end(), [&](const auto& w) { return w.second.zone == zone; }));
}

// Writes the counters along with the records, so that ids go on from where they stopped after a
// Load. JSON objects keep their keys sorted, so equal contents give equal text, which main relies
// on to tell whether anything changed.
std::string Store::Save() const {
  std::lock_guard lock(mu_);
  nlohmann::json widgets = nlohmann::json::object();
  for (const auto& [id, w] : widgets_) {
    widgets[id] = {{"zone", w.zone}, {"name", w.name},   {"owner", w.owner},
                   {"tags", w.tags}, {"ports", w.ports}, {"revision", w.revision}};
  }
  return nlohmann::json{{"next", next_}, {"calls", calls_}, {"widgets", widgets}}.dump();
}

// Records are parsed into a local map before the lock is taken, so a malformed one leaves widgets_
// as it was. at() and get throw on a missing field or a wrong type, and the handler below turns
// that into false.
bool Store::Load(std::string_view text) {
  try {
    auto j = nlohmann::json::parse(text);
    std::map<std::string, WidgetRecord> widgets;
    for (const auto& [id, w] : j.at("widgets").items()) {
      WidgetRecord r;
      w.at("zone").get_to(r.zone);
      w.at("name").get_to(r.name);
      w.at("owner").get_to(r.owner);
      w.at("tags").get_to(r.tags);
      w.at("ports").get_to(r.ports);
      w.at("revision").get_to(r.revision);
      widgets.emplace(id, std::move(r));
    }
    std::lock_guard lock(mu_);
    next_ = j.at("next").get<int>();
    calls_ = j.at("calls").get<int>();
    widgets_ = std::move(widgets);
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

namespace {

// rfind with position 0 matches only at the start. "usr_bob" becomes "bob", "bob" stays as it is,
// and only one prefix is removed.
std::string Strip(const std::string& s, const std::string& prefix) {
  return s.rfind(prefix, 0) == 0 ? s.substr(prefix.size()) : s;
}

// A string type whose values are the same with or without the prefix. It lets the state keep the
// text the user wrote although the API answers without the prefix.
class PrefixType final : public fw::StringType {
 public:
  explicit PrefixType(std::string prefix) : prefix_(std::move(prefix)) {}
  std::string ToString() const override { return "PrefixType(\"" + prefix_ + "\")"; }
  bool Equal(const fw::AttrType& o) const override {
    // The prefix is part of the type's identity, so the "usr_" and "tag_" types are not equal; the
    // cast gives null for any other type.
    auto* p = dynamic_cast<const PrefixType*>(&o);
    return p && p->prefix_ == prefix_;
  }
  bool StringSemanticEquals(const Context&, const fw::String& prior, const fw::String& proposed,
                            Diagnostics*) const override {
    // A prior "usr_bob" and a new "bob" both strip to "bob", so they count as equal.
    return Strip(prior.ValueString(), prefix_) == Strip(proposed.ValueString(), prefix_);
  }

 private:
  std::string prefix_;
};

// Covers the case the type's own equality is not used for here, a plan that differs from the
// state: with "bob" in the state and "usr_bob" configured, the plan keeps "bob" and shows no
// change.
fw::PlanModifierPtr UseStateIfEqualUpTo(std::string prefix) {
  return fw::MakePlanModifier<fw::String>(
      "keeps the state value when it differs only by " + prefix,
      [prefix](const Context&, const fw::TypedPlanModifierRequest<fw::String>& req,
               fw::TypedPlanModifierResponse<fw::String>* resp) {
        // Without a state value there is nothing to keep, and an unknown configuration value may
        // turn out to be anything, so the state must not be planned for it.
        if (req.state_value.IsNull() || req.config_value.IsUnknown()) return;
        if (Strip(req.plan_value.ValueString(), prefix) == Strip(req.state_value.ValueString(), prefix)) {
          resp->plan_value = req.state_value;
        }
      });
}

const fw::TimeoutsOptions kTimeouts{.create = true, .del = true};

struct TagModel {
  fw::String code;
  fw::String label;
  TIVRAK_MODEL(TagModel, code, label)
};

struct RuleModel {
  fw::Int64 port;
  TIVRAK_MODEL(RuleModel, port)
};

// Has one field for each attribute and block of the widget's schema. tags is wrapped because the
// attribute can be null or unknown as a whole, while rule is a plain vector, as a block that is
// left out is just an empty list.
struct WidgetModel {
  fw::String id;
  fw::String name;
  fw::String zone;
  fw::Int64 revision;
  fw::String owner;
  fw::Nested<std::vector<TagModel>> tags;
  fw::String mode;
  std::vector<RuleModel> rule;
  fw::Timeouts timeouts;
  TIVRAK_MODEL(WidgetModel, id, name, zone, revision, owner, tags, mode, rule, timeouts)
};

// The API's form of a widget written into a model: unprefixed identifiers, tags in API order.
void FromRecord(const std::string& id, const WidgetRecord& r, WidgetModel* m) {
  // The record has no mode or timeouts, so m keeps the values that the caller put there.
  m->id = fw::String::Known(id);
  m->name = fw::String::Known(r.name);
  m->zone = fw::String::Known(r.zone);
  m->revision = fw::Int64::Known(r.revision);
  // An owner that was never set is stored as an empty string and must come back as null, or it
  // would differ from the configuration. Empty tags become null below for the same reason.
  m->owner = r.owner.empty() ? fw::String::Null() : fw::String::Known(r.owner);
  if (r.tags.empty()) {
    m->tags = fw::Nested<std::vector<TagModel>>::Null();
  } else {
    m->tags.emplace();
    for (const std::string& t : r.tags) m->tags->push_back({fw::String::Known(t), fw::String::Known("L-" + t)});
  }
  // m may already hold the rules of the plan or state, and without the clear the ports would be
  // appended to them.
  m->rule.clear();
  for (int64_t p : r.ports) m->rule.push_back({fw::Int64::Known(p)});
}

// Strips the prefixes and sorts the tags in descending order, so "tag_a", "tag_b" is stored as
// "b", "a". Two models that differ only in prefixes or tag order thus give equal records, which
// ModifyPlan relies on. The caller picks the revision: 1 on create, the prior one plus 1 on
// update, 0 for a mere comparison.
WidgetRecord ToRecord(const WidgetModel& m, int64_t revision) {
  WidgetRecord r;
  r.zone = m.zone.ValueString();
  r.name = m.name.ValueString();
  r.owner = Strip(m.owner.ValueString(), "usr_");
  // Null or unknown tags leave the list empty.
  if (m.tags.IsKnown()) {
    for (const TagModel& t : *m.tags) r.tags.push_back(Strip(t.code.ValueString(), "tag_"));
  }
  // The API keeps its own order.
  std::sort(r.tags.rbegin(), r.tags.rend());
  for (const RuleModel& p : m.rule) r.ports.push_back(p.port.ValueInt64());
  r.revision = revision;
  return r;
}

class Widget final : public fw::Resource {
 public:
  void Metadata(const Context&, const fw::MetadataRequest& req, fw::MetadataResponse* resp) override {
    resp->type_name = req.provider_type_name + "_widget";
  }
  void Schema(const Context&, fw::SchemaResponse* resp) override {
    // id keeps its state value in an update plan, but revision has no such modifier and becomes
    // unknown when something changes. Update depends on that to tell a real change from a
    // timeouts-only one. A new zone forces a replacement.
    resp->schema = fw::Schema{
        .description = "A widget.",
        .attributes =
            {
                fw::StringAttribute("id").Computed().PlanModifiers({fw::UseStateForUnknown()}),
                fw::StringAttribute("name").Required().Validators({fw::StringLengthAtLeast(1)}),
                fw::StringAttribute("zone").Required().PlanModifiers({fw::RequiresReplace()}),
                fw::Int64Attribute("revision").Computed(),
                fw::StringAttribute("owner")
                    .Optional()
                    .CustomType(std::make_shared<PrefixType>("usr_"))
                    .PlanModifiers({UseStateIfEqualUpTo("usr_")}),
                fw::SetNestedAttribute("tags", {fw::StringAttribute("code").Required().CustomType(
                                                    std::make_shared<PrefixType>("tag_")),
                                                fw::StringAttribute("label").Computed()})
                    .Optional(),
                fw::StringAttribute("mode").OptionalComputed().Default(fw::StaticString("fast")),
            },
        .blocks = {fw::ListNestedBlock("rule", {fw::Int64Attribute("port").Required().Validators({fw::Int64AtLeast(1)})}),
                   fw::TimeoutsBlock(kTimeouts)}};
  }
  void Configure(const Context&, const fw::ConfigureRequest& req, fw::ConfigureResponse* resp) override {
    // Without provider data store_ stays unset and no error is raised here; Ready reports it when
    // a method needs the store.
    if (!req.provider_data.has_value()) return;
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. The held
    // type must be exactly std::shared_ptr<Store>, as the provider's Configure sets it.
    if (auto* s = std::any_cast<std::shared_ptr<Store>>(&req.provider_data)) {
      store_ = *s;
    } else {
      resp->diagnostics.AddError("Unexpected Resource Configure Type", "");
    }
  }

  void ModifyPlan(const Context&, const fw::ModifyPlanRequest& req, fw::ModifyPlanResponse* resp) override {
    // A null plan is a destroy; the warning does not stop it.
    if (req.plan.IsNull()) {
      resp->diagnostics.AddWarning("Deletion May Not Succeed", "The widget may still be in use.");
      return;
    }
    // On create there is no prior state to compare with.
    if (req.state.IsNull()) return;
    // A change of nothing but timeouts needs no API call: plan the prior values with the new
    // timeouts.
    WidgetModel plan, prior;
    resp->diagnostics.Append(req.plan.Get(&plan));
    resp->diagnostics.Append(req.state.Get(&prior));
    if (resp->diagnostics.HasError() || plan.timeouts == prior.timeouts) return;
    // Both records get revision 0, so the revision plays no part in the comparison, and "usr_bob"
    // against "bob" is no difference. mode is not in the record and is compared on its own.
    WidgetRecord a = ToRecord(plan, 0), b = ToRecord(prior, 0);
    if (a.name != b.name || a.zone != b.zone || a.owner != b.owner || a.tags != b.tags || a.ports != b.ports ||
        plan.mode != prior.mode) {
      return;
    }
    // Starting from prior puts the known revision and labels back into the plan, and only the
    // timeouts are new. A known revision is also what tells Update to skip the API.
    prior.timeouts = plan.timeouts;
    resp->diagnostics.Append(resp->plan.Set(prior));
    resp->diagnostics.AddWarning("Update with no API calls", "Only timeouts changed.");
  }

  void Create(const Context&, const fw::CreateRequest& req, fw::CreateResponse* resp) override {
    WidgetModel plan;
    resp->diagnostics.Append(req.plan.Get(&plan));
    if (resp->diagnostics.HasError() || !Ready(&resp->diagnostics)) return;
    std::string id = store_->Create(ToRecord(plan, 1));
    WidgetRecord r;
    // The record is read back so that the state shows what the API holds, including its tag order
    // and labels.
    store_->Get(id, &r);
    WidgetModel out = plan;
    FromRecord(id, r, &out);
    out.mode = plan.mode;
    out.timeouts = plan.timeouts;
    resp->diagnostics.Append(resp->state.Set(out));
    // Update and Delete refuse to run without this key, so it must be stored together with the new
    // state.
    resp->diagnostics.Append(resp->private_state.SetKey("rule_version", std::to_string(r.revision)));
  }

  void Read(const Context&, const fw::ReadRequest& req, fw::ReadResponse* resp) override {
    WidgetModel m;
    resp->diagnostics.Append(req.state.Get(&m));
    if (resp->diagnostics.HasError() || !Ready(&resp->diagnostics)) return;
    WidgetRecord r;
    // A missing widget is a warning, not an error: with the resource removed from state, the next
    // plan can create it again.
    if (!store_->Get(m.id.ValueString(), &r)) {
      resp->diagnostics.AddWarning("Widget not found", "Removing it from state.");
      resp->state.RemoveResource();
      return;
    }
    FromRecord(m.id.ValueString(), r, &m);
    // The API does not hold the mode, so after an import it is null. Filling in the schema's
    // default keeps the next plan from showing a change.
    if (m.mode.IsNull()) m.mode = fw::String::Known("fast");
    resp->diagnostics.Append(resp->state.Set(m));
    // ImportState sets this key but not rule_version, so the first read after it has to write the
    // version; otherwise an imported widget could be neither updated nor deleted.
    if (req.private_state.GetKey("importing")) {
      resp->diagnostics.Append(resp->private_state.SetKey("importing", ""));
      resp->diagnostics.Append(resp->private_state.SetKey("rule_version", std::to_string(r.revision)));
    }
  }

  void Update(const Context&, const fw::UpdateRequest& req, fw::UpdateResponse* resp) override {
    // Checked before anything is sent to the store, so a lost private state changes nothing there.
    if (!req.private_state.GetKey("rule_version")) {
      resp->diagnostics.AddError("Missing rule_version", "private state lost");
      return;
    }
    WidgetModel plan, prior;
    resp->diagnostics.Append(req.plan.Get(&plan));
    resp->diagnostics.Append(req.state.Get(&prior));
    if (resp->diagnostics.HasError() || !Ready(&resp->diagnostics)) return;
    // ModifyPlan has put the prior revision back in this case, for example a known 2; a change to
    // any other attribute leaves it unknown.
    if (!plan.revision.IsUnknown()) return;  // timeouts only: the plan is the new state
    std::string id = prior.id.ValueString();
    // The new revision is built from the prior state: 1 becomes 2.
    store_->Update(id, ToRecord(plan, prior.revision.ValueInt64() + 1));
    WidgetRecord r;
    store_->Get(id, &r);
    // Written over the plan itself, so mode and timeouts stay as planned while the unknown
    // revision and labels get their values.
    FromRecord(id, r, &plan);
    resp->diagnostics.Append(resp->state.Set(plan));
    resp->diagnostics.Append(resp->private_state.SetKey("rule_version", std::to_string(r.revision)));
  }

  void Delete(const Context&, const fw::DeleteRequest& req, fw::DeleteResponse* resp) override {
    if (!req.private_state.GetKey("rule_version")) {
      resp->diagnostics.AddError("Missing rule_version", "private state lost");
      return;
    }
    fw::String id;
    resp->diagnostics.Append(req.state.GetAttribute(AttributePath().Attr("id"), &id));
    if (resp->diagnostics.HasError() || !Ready(&resp->diagnostics)) return;
    // The result is not looked at, so deleting a widget that is already gone raises no error.
    store_->Delete(id.ValueString());
  }

  void ImportState(const Context&, const fw::ImportStateRequest& req, fw::ImportStateResponse* resp) override {
    // Splits at the first colon: "us:w2" gives zone "us" and id "w2", and a further colon would
    // belong to the id. A missing colon or an empty part on either side is an error.
    size_t colon = req.id.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == req.id.size()) {
      resp->diagnostics.AddError("Incorrect import ID", "Expected zone:id, got \"" + req.id + "\".");
      return;
    }
    resp->diagnostics.Append(resp->state.SetAttribute(AttributePath().Attr("zone"), fw::String::Known(req.id.substr(0, colon))));
    resp->diagnostics.Append(resp->state.SetAttribute(AttributePath().Attr("id"), fw::String::Known(req.id.substr(colon + 1))));
    // Only zone and id are set here; the key asks the read that follows to finish the import.
    resp->diagnostics.Append(resp->private_state.SetKey("importing", "true"));
  }

 private:
  // Each method that reaches the store calls this first, because store_ is null until Configure
  // has been given one.
  bool Ready(Diagnostics* diags) {
    if (store_) return true;
    diags->AddError("Provider not configured", "");
    return false;
  }
  std::shared_ptr<Store> store_;
};

class Zone final : public fw::DataSource {
 public:
  void Metadata(const Context&, const fw::MetadataRequest& req, fw::MetadataResponse* resp) override {
    resp->type_name = req.provider_type_name + "_zone";
  }
  void Schema(const Context&, fw::SchemaResponse* resp) override {
    resp->schema = fw::Schema{.attributes = {fw::StringAttribute("name").Required(), fw::Int64Attribute("widgets").Computed()}};
  }
  void Configure(const Context&, const fw::ConfigureRequest& req, fw::ConfigureResponse*) override {
    // Unlike the widget's Configure, this reports nothing when the data has another type; store_
    // then stays null.
    if (auto* s = std::any_cast<std::shared_ptr<Store>>(&req.provider_data)) store_ = *s;
  }
  void Read(const Context&, const fw::DataSourceReadRequest& req, fw::DataSourceReadResponse* resp) override {
    fw::String name;
    resp->diagnostics.Append(req.config.GetAttribute(AttributePath().Attr("name"), &name));
    if (resp->diagnostics.HasError() || !store_) return;
    // Zone names are matched exactly, and a zone without widgets gives 0, not an error.
    resp->diagnostics.Append(resp->state.SetAttribute(AttributePath().Attr("widgets"),
                                                      fw::Int64::Known(int64_t(store_->Count(name.ValueString())))));
  }

 private:
  std::shared_ptr<Store> store_;
};

// Needs no store and so has no Configure; it only echoes its target.
class Ping final : public fw::Action {
 public:
  void Metadata(const Context&, const fw::MetadataRequest& req, fw::MetadataResponse* resp) override {
    resp->type_name = req.provider_type_name + "_ping";
  }
  void Schema(const Context&, fw::SchemaResponse* resp) override {
    resp->schema = fw::Schema{.attributes = {fw::StringAttribute("target").Required(),
                                             fw::TimeoutsAttribute({.invoke = true})}};
  }
  void Invoke(const Context&, const fw::InvokeRequest& req, fw::InvokeResponse* resp) override {
    fw::String target;
    resp->diagnostics.Append(req.config.GetAttribute(AttributePath().Attr("target"), &target));
    if (resp->diagnostics.HasError()) return;
    // The two messages go out in this order while the action runs; the warning comes with the
    // final result.
    resp->send_progress("pinging " + target.ValueString());
    resp->send_progress("pong from " + target.ValueString());
    resp->diagnostics.AddWarning("Ping sent", "Run a refresh to see the widget's new revision.");
  }
};

class Definition final : public fw::ProviderDefinition {
 public:
  explicit Definition(std::shared_ptr<Store> store) : store_(std::move(store)) {}
  void Metadata(const Context&, fw::ProviderMetadataResponse* resp) override {
    resp->type_name = "fwtest";
    resp->version = "0.0.1";
  }
  void Schema(const Context&, fw::SchemaResponse* resp) override {
    resp->schema = fw::Schema{.attributes = {fw::StringAttribute("endpoint").Optional()}};
  }
  void Configure(const Context&, const fw::ProviderConfigureRequest&, fw::ProviderConfigureResponse* resp) override {
    // Each field receives the shared pointer itself, which is the type that the resource and the
    // data source cast back to.
    resp->resource_data = store_;
    resp->data_source_data = store_;
    resp->action_data = store_;
  }
  std::vector<fw::ResourceFactory> Resources(const Context&) override {
    // The factory makes a new Widget for each call, so nothing may be kept in its members between
    // requests except what Configure sets again.
    return {[] { return std::make_unique<Widget>(); }};
  }
  std::vector<fw::DataSourceFactory> DataSources(const Context&) override {
    return {[] { return std::make_unique<Zone>(); }};
  }
  std::vector<fw::ActionFactory> Actions(const Context&) override { return {[] { return std::make_unique<Ping>(); }}; }

 private:
  std::shared_ptr<Store> store_;
};

}  // namespace

// The caller keeps its own pointer to the same store: the flow test counts calls and widgets
// through it, and main saves it after serving.
std::shared_ptr<fw::ProviderDefinition> NewProvider(std::shared_ptr<Store> store) {
  return std::make_shared<Definition>(std::move(store));
}

}  // namespace tivrak::testing::fwtest
