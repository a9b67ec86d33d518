// Every resource type the plug-in serves, taken from the registry, run through its whole life as
// its page shows it, one flow per type:
//
// - its example (examples/resources/<type>, every use) is applied against its product's fake and
//   planned with nothing to do, before and after a refresh that stores what the platform reads;
// - each of the type's objects is forgotten and imported by the ID its state forms (the type's
//   declared import ID, TypeInfo::import_id), and the plan after that is empty, or differs only
//   in what the type's ImportStores declares;
// - each argument its example writes as a literal is changed, one at a time, and applied: the
//   apply sends the platform a write (or replaces the object, or a declared rule refuses the
//   change, or the argument is one the platform never receives), and the next plan is empty;
// - it is destroyed;
// - the state that apply stored is then played against the same plug-in on a new fake of the
//   product, which holds nothing the apply made and holds the security configurations the examples
//   look up by name under other IDs: so the type's object, or its parent (the configuration, the
//   policy, the zone, the property ...), is gone. A refresh drops each of the type's objects with
//   the gone warning, the next plan creates them again, and a destroy of the stored state
//   succeeds, with its refresh and without one (each delete then meets the platform's 404).
//
// A step a type cannot pass is named below with its reason: for good in CannotTable(), or in
// PendingTable() as a fault still to mend. Either way the type must fail there: an entry that
// passes fails the test until it goes, so no entry outlives its reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "docsgen/lifecycle.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen {
namespace {

namespace fs = std::filesystem;
namespace value = tfplugin::value;
using namespace lifecycle;  // NOLINT: the walk's own pieces

// The walks, in the order they are played.
enum class Step {
  kApply,          // the example applied
  kPlanAgain,      // a plan after it, a refresh and a plan from what the refresh stored: nothing to do
  kImport,         // the type's objects forgotten, imported by the ID their state forms, and planned
  kChange,         // one argument changed, applied and planned
  kDestroy,        // its destroy
  kRefreshGone,    // the stored state refreshed on the platform that no longer holds it
  kPlanGone,       // the plan after that refresh
  kDestroyGone,    // a destroy of the stored state
  kDestroyUnread,  // a destroy of the stored state without a refresh
};

std::string_view StepName(Step s) {
  switch (s) {
    case Step::kApply: return "apply";
    case Step::kPlanAgain: return "plan after apply";
    case Step::kImport: return "import";
    case Step::kChange: return "change";
    case Step::kDestroy: return "destroy";
    case Step::kRefreshGone: return "refresh of the vanished";
    case Step::kPlanGone: return "plan after that refresh";
    case Step::kDestroyGone: return "destroy of the vanished";
    case Step::kDestroyUnread: return "destroy of the vanished without a refresh";
  }
  return "";
}

// Where a type fails: a step, and for a change the argument changed, in Terraform's display form
// within its block ("timeouts[0].default").
struct At {
  Step step = Step::kApply;
  std::string argument{};
  auto operator<=>(const At&) const = default;
};

std::string Name(const At& at) {
  return at.argument.empty() ? std::string(StepName(at.step))
                             : std::string(StepName(at.step)) + " of " + at.argument;
}

// Steps a type cannot pass for good.
const Exceptions& CannotTable() {
  static const Exceptions table{
      {"tivrak_iam_ip_allowlist",
       {Name({Step::kRefreshGone}), "the account's own switch: no platform is without it, so it is never gone"}},
      {"tivrak_iam_ip_allowlist",
       {Name({Step::kDestroy}),
        "the change walk leaves the switch off, and the destroy of a switch that is off has nothing to write"}},
      {"tivrak_property",
       {Name({Step::kChange, "group_id"}),
        "the platform moves only a property activated before, and the example's property is never activated"}},
      {"tivrak_property_activation",
       {Name({Step::kDestroy}),
        "a change of network activates the version there in place and leaves the first network active, which no "
        "resource then holds, so the platform refuses the property's delete"}},
      {"tivrak_networklist_subscription",
       {Name({Step::kRefreshGone}),
        "the platform's answer says nothing of whom a list mails, so no read finds a subscription gone; a list "
        "made again has another ID, which plans the subscription's update"}},
      {"tivrak_property_bootstrap",
       {Name({Step::kChange, "group_id"}),
        "the platform moves only a property activated before, and the example's property is never activated"}},
      {"tivrak_larkflow",
       {Name({Step::kChange, "latency_profile"}),
        "a profile added to a stream whose read gives none plans nothing (the account's default stays): only a new "
        "stream takes one"}},
      {"tivrak_dns_record",
       {Name({Step::kChange, "email_address"}), "a field of SOA records, which the example's A record never sends"}},
      {"tivrak_property_include_activation",
       {Name({Step::kChange, "group_id"}),
        "an include is activated under the group that holds it: another group names no include of its own"}},
      {"tivrak_property_include_activation",
       {Name({Step::kChange, "contract_id"}),
        "an include is activated under the contract that holds it: another contract names no include of its own"}},
      {"tivrak_quinby_application",
       {Name({Step::kChange, "domain"}),
        "the platform takes the domain as its own number for it, which no spelling of the word carries"}},
      {"tivrak_quinby_application",
       {Name({Step::kChange, "service"}),
        "a service's type picks which of the application's services the write goes to: only its status is sent"}},
  };
  static const Exceptions with_fields = [] {
    Exceptions out = table;
    for (const char* field : {"algorithm", "digest_type", "expiry", "fingerprint_type", "flags", "iterations", "keytag",
                              "labels", "match_type", "nxdomain_ttl", "order", "original_ttl", "port", "preference",
                              "priority", "priority_increment", "protocol", "refresh", "retry", "selector", "subtype",
                              "svc_priority", "type_value", "usage", "weight"}) {
      out.insert({"tivrak_dns_record",
                  {Name({Step::kChange, field}),
                   "a field of other record types, which the second configuration's TXT record never sends"}});
    }
    // Every argument they take is written as a reference to the example's other objects (the
    // configuration, the policy, the items in their order), whose changes are their own walks'.
    for (const char* type : {"tivrak_appsec_bypass_network_lists", "tivrak_kelvor_user_allow_list",
                             "tivrak_truvam_content_protection_rule_sequence",
                             "tivrak_truvam_custom_bot_category_item_sequence",
                             "tivrak_truvam_custom_bot_category_sequence", "tivrak_truvam_custom_client_sequence"}) {
      out.insert({type,
                  {Name({Step::kChange}),
                   "every argument it takes is a reference to the example's other objects, whose changes are their "
                   "own, and a second configuration cannot refer to them"}});
    }
    for (const char* field : {"host", "port_range", "proto_type"}) {
      out.insert({"tivrak_quinby_application",
                  {Name({Step::kChange, std::string("tunnel_internal_hosts[0].") + field}),
                   "only a tunnel application takes tunnel hosts, and the example's is an enterprise application"}});
    }
    return out;
  }();
  return with_fields;
}

// Faults found and not mended yet. The cause names what holds the fault: the type's own code, its
// example, or the product's fake (which grows from the API's description, in
// provider/products/<product>/testsupport), or, for the sweep's own want of a value, its
// second configuration (docsgen/changes). Empty while every type passes.
const Exceptions& PendingTable() {
  static const Exceptions table{};
  static const Exceptions with_fields = [] {
    Exceptions out = table;
    for (const char* connector : {"datadog_connector", "https_connector", "splunk_connector"}) {
      out.insert({"tivrak_larkflow",
                  {Name({Step::kChange, std::string(connector) + "[0].compress_logs"}),
                   "the walk: the destination block it adds stands beside another it added, which exactly one of "
                   "them refuses"}});
    }
    return out;
  }();
  return with_fields;
}

// Each of the type's objects has left the state with its gone warning, which names it as the user
// imports it again (GoneNamed).
std::string DroppedWithWarnings(const tfdriver::RunResult& r, const tfdriver::Driver& d, const TypeInfo& t,
                                const std::map<std::string, std::string>& names) {
  std::string out = GoneNamed(t, r.Warnings(), names);
  for (const auto& [a, name] : names) {
    if (d.state().Find(a)) out += a + ": still in state\n";
  }
  return out.empty() ? "" : out + r.Report();
}

// How an attribute the plan after an import updates may differ from what the import stored.
// An unknown in the planned value stands for any value: what the update gives anew.
enum class Holds { kSame, kNothing, kMore, kOtherCase, kUnprefixed, kOwnKeys };

Holds HoldsFor(value::Stored s) {
  switch (s) {
    case value::Stored::kNothing: return Holds::kNothing;
    case value::Stored::kMore: return Holds::kMore;
    case value::Stored::kOtherCase: return Holds::kOtherCase;
    case value::Stored::kUnprefixed: return Holds::kUnprefixed;
    case value::Stored::kOwnKeys: return Holds::kOwnKeys;
    case value::Stored::kOwnForm: break;
  }
  return Holds::kSame;
}

// A text without its platform prefix ("cpc_123456" is "123456").
std::string Unprefixed(const std::string& s) {
  const bool prefixed = s.size() > 4 && s[3] == '_' &&
                        std::all_of(s.begin(), s.begin() + 3, [](char c) { return std::islower(static_cast<unsigned char>(c)); });
  return prefixed ? s.substr(4) : s;
}

bool IsEmptyValue(const value::Value& v) {
  if (v.IsNull()) return true;
  if (!v.IsKnown()) return false;
  switch (v.type().kind()) {
    case value::TypeKind::kString: return v.AsString().empty();
    case value::TypeKind::kList:
    case value::TypeKind::kSet:
    case value::TypeKind::kMap: return v.Length() == 0;
    default: return false;
  }
}

// A JSON document holds another: each of the other's members and elements is among its own.
bool HoldsDocument(const Json& stored, const Json& planned) {
  if (planned.is_object()) {
    if (!stored.is_object()) return false;
    for (auto it = planned.begin(); it != planned.end(); ++it) {
      if (!stored.contains(it.key()) || !HoldsDocument(stored.at(it.key()), it.value())) return false;
    }
    return true;
  }
  if (planned.is_array()) {
    if (!stored.is_array()) return false;
    std::vector<bool> taken(stored.size());
    for (const Json& p : planned) {
      bool found = false;
      for (size_t i = 0; i < stored.size() && !found; ++i) {
        if (!taken[i] && HoldsDocument(stored[i], p)) found = taken[i] = true;
      }
      if (!found) return false;
    }
    return true;
  }
  return stored == planned;
}

bool Agrees(const value::Value& stored, const value::Value& planned, Holds how);

// Each element of `planned` agrees with one of `stored` of its own; with `all`, none of `stored`
// is left over.
bool Paired(const std::vector<value::Value>& stored, const std::vector<value::Value>& planned, Holds how, bool all) {
  if (all ? stored.size() != planned.size() : stored.size() < planned.size()) return false;
  std::vector<bool> taken(stored.size());
  for (const value::Value& p : planned) {
    bool found = false;
    for (size_t i = 0; i < stored.size() && !found; ++i) {
      if (!taken[i] && Agrees(stored[i], p, how)) found = taken[i] = true;
    }
    if (!found) return false;
  }
  return true;
}

bool Agrees(const value::Value& stored, const value::Value& planned, Holds how) {
  if (!planned.IsKnown()) return true;
  if (how == Holds::kNothing && IsEmptyValue(stored)) return true;
  if (planned.IsNull() || stored.IsNull()) return planned.IsNull() && (stored.IsNull() || how == Holds::kMore);
  if (!stored.IsKnown()) return false;
  switch (planned.type().kind()) {
    case value::TypeKind::kString: {
      if (stored.type().kind() != value::TypeKind::kString) return false;
      const std::string& s = stored.AsString();
      const std::string& p = planned.AsString();
      if (how == Holds::kOtherCase) {
        return s.size() == p.size() && std::equal(s.begin(), s.end(), p.begin(), [](char a, char b) {
                 return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
      }
      if (how == Holds::kUnprefixed) return Unprefixed(s) == Unprefixed(p);
      if (how == Holds::kMore && s != p) {
        const Json sd = Json::parse(s, nullptr, false), pd = Json::parse(p, nullptr, false);
        return !sd.is_discarded() && !pd.is_discarded() && HoldsDocument(sd, pd);
      }
      return s == p;
    }
    case value::TypeKind::kList:
    case value::TypeKind::kTuple:
      if (how == Holds::kMore) return Paired(stored.Elements(), planned.Elements(), how, false);
      if (stored.Length() != planned.Length()) return false;
      for (size_t i = 0; i < planned.Length(); ++i) {
        if (!Agrees(stored.Elements()[i], planned.Elements()[i], how)) return false;
      }
      return true;
    case value::TypeKind::kSet: return Paired(stored.Elements(), planned.Elements(), how, how != Holds::kMore);
    case value::TypeKind::kMap:
      if (how == Holds::kOwnKeys) {
        std::vector<value::Value> s, p;
        for (const auto& [k, v] : stored.MapElements()) s.push_back(v);
        for (const auto& [k, v] : planned.MapElements()) p.push_back(v);
        return Paired(s, p, Holds::kSame, true);
      }
      [[fallthrough]];
    case value::TypeKind::kObject: {
      if (how != Holds::kMore && stored.Length() != planned.Length()) return false;
      for (const auto& [k, v] : planned.MapElements()) {
        const std::optional<value::Value> s = planned.type().kind() == value::TypeKind::kObject
                                                  ? std::optional(stored.GetAttr(k))
                                                  : stored.MapElement(k);
        if (!s || !Agrees(*s, v, how)) return false;
      }
      return true;
    }
    default: return stored == planned;
  }
}

// `after` with `before`'s values at `path` (an attribute within objects and lists of them): what
// the platform never receives within an attribute is no difference an import made.
value::Value Keeping(const value::Value& before, const value::Value& after, std::string_view path) {
  if (path.empty()) return before;
  if (before.IsNullOrUnknown() || after.IsNullOrUnknown()) return after;
  const size_t dot = path.find('.');
  const std::string name(path.substr(0, dot));
  const std::string_view rest = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  const value::TypeKind kind = after.type().kind();
  if (kind == value::TypeKind::kObject && after.type().AttributeType(name) && before.type().AttributeType(name)) {
    return after.WithAttr(name, Keeping(before.GetAttr(name), after.GetAttr(name), rest));
  }
  if (kind == value::TypeKind::kList && before.Length() == after.Length()) {
    std::vector<value::Value> out;
    for (size_t i = 0; i < after.Length(); ++i) out.push_back(Keeping(before.Elements()[i], after.Elements()[i], path));
    return value::Value::List(after.type().Element(), std::move(out));
  }
  return after;
}

// What the plan after an import updates in one of the type's objects otherwise than the type
// declares: each top-level attribute whose planned value is not what the import stored where it
// is known, but for the difference its ImportStores names for it and what the platform never
// receives. Empty where the update differs only so.
std::vector<std::string> Undeclared(const tfdriver::Change& c, const TypeInfo& t) {
  std::vector<std::string> out;
  if (c.before.IsNullOrUnknown() || !c.after.IsKnown() || c.after.IsNull()) return {"the whole object"};
  bool differs = false;
  for (const auto& [name, planned] : c.after.MapElements()) {
    const value::Value before = c.before.GetAttr(name);
    value::Value after = planned;
    for (const std::string& p : t.never_sent) {
      if (p.starts_with(name + ".")) after = Keeping(before, after, std::string_view(p).substr(name.size() + 1));
    }
    if (Agrees(before, after, Holds::kSame)) continue;
    differs = true;
    const auto declared = std::find_if(t.import_stores.attributes.begin(), t.import_stores.attributes.end(),
                                       [&](const value::StoredAttribute& a) { return a.name == name; });
    if (declared != t.import_stores.attributes.end()) {
      const bool agrees = declared->as == value::Stored::kOwnForm ? !IsEmptyValue(before)
                                                                  : Agrees(before, after, HoldsFor(declared->as));
      if (agrees) continue;
      out.push_back(name + " (" + before.DebugString() + " planned as " + after.DebugString() +
                    ", which is not the difference its ImportStores names)");
      continue;
    }
    // What the platform never receives no import reads.
    if (NeverSent(t, name)) continue;
    out.push_back(name + " (" + before.DebugString() + " planned as " + after.DebugString() + ")");
  }
  if (!differs) out.push_back("nothing that differs where it is known (an update of unknowns alone)");
  return out;
}

// The plan after an import: no change but the update of what the type declares an import stores
// otherwise than a configuration writes it, and of what the platform never receives, which no
// import can read.
std::string PlannedAfterImport(const tfdriver::RunResult& r, const std::vector<std::string>& imported,
                               const TypeInfo& t) {
  if (!r.ok()) return r.Report();
  std::string out;
  for (const tfdriver::Change& c : r.changes()) {
    if (c.action == tfdriver::Action::kNoOp || c.action == tfdriver::Action::kRead) continue;
    const bool own = std::find(imported.begin(), imported.end(), c.address) != imported.end();
    if (own && c.action == tfdriver::Action::kUpdate) {
      const std::vector<std::string> undeclared = Undeclared(c, t);
      if (undeclared.empty()) continue;
      out += c.address + ": updates\n" + Lines(undeclared) + "  which its ImportStores does not declare\n";
      continue;
    }
    out += c.address + ": " + std::string(tfdriver::ActionName(c.action)) + "\n";
  }
  return out.empty() ? "" : out + r.Report();
}

// ---- the flow ----

// What the flow found: the steps that failed and how, and what each argument's change took.
struct Outcome {
  std::map<At, std::string> failed;
  std::vector<std::string> changes;  // "path: how its changed value came, what the apply did"
};

class Flow {
 public:
  Flow(const TypeInfo& t, const LoadedExample& ex, const Packages& packages, Given given)
      : t_(t), ex_(ex), packages_(packages), p_(SweepPlanning(packages)), given_(std::move(given)) {
    // Every wait of the plug-in (polls, back-offs) passes in virtual time at once.
    options_.clock = std::make_shared<FakeClock>();
  }

  Outcome Play() {
    // A refusal no declared rule made fails the step it ends, so that the type's entries can
    // say why; the heard text goes with that step's failure.
    p_.heard = [this](const testing::productprovider::Refusal& r) {
      if (const std::string why = r.Unexplained(); !why.empty()) {
        heard_ += "the " + r.step + " refused it, and " + why + ": " + r.message + "\n";
      }
    };
    struct Unhear {
      Planning& p;
      ~Unhear() { p.heard = nullptr; }
    } unhear{p_};
    const std::string cfg = ex_.run.json();
    Renew(p_, packages_, fakeplatform::Seeds::kFirst);
    tfdriver::Driver d(p_.Factory(), options_);
    if (Check({Step::kApply}, Failed(d.Apply(cfg)))) return std::move(out_);
    const tfdriver::State stored = d.state();
    const std::map<std::string, std::string> names = GoneNames(t_, d, ex_.main_addresses);
    const bool steady = !Check({Step::kPlanAgain}, [&] {
      if (std::string h = NotEmpty(d.Plan(cfg), "the plan after the apply"); !h.empty()) return h;
      if (std::string h = Failed(d.Refresh(cfg)); !h.empty()) return "the refresh after the apply:\n" + h;
      return NotEmpty(d.Plan(cfg), "the plan after the refresh");
    }());
    std::string current = cfg;
    if (steady && t_.importable) Import(d, cfg);
    if (steady) current = Changes(d, cfg);
    Check({Step::kDestroy}, DestroyOwnFirst(d, p_.fp, current, t_));
    Vanished(cfg, stored, names);
    if (!heard_.empty()) ADD_FAILURE() << t_.name << ", with no step failed by it: " << heard_;
    return std::move(out_);
  }

 private:
  // Keeps a failure; true when `how` is one.
  bool Check(const At& at, std::string how) {
    if (how.empty()) return false;
    if (!heard_.empty()) how = std::exchange(heard_, "") + how;
    out_.failed.emplace(at, std::move(how));
    return true;
  }

  void Import(tfdriver::Driver& d, const std::string& cfg) {
    const tfdriver::State before = d.state();
    const value::ImportID& ids = t_.import_id;
    Check({Step::kImport}, [&]() -> std::string {
      for (const std::string& a : ex_.main_addresses) {
        const std::optional<value::Value> state = d.StateValue(a);
        if (!state) return a + ": not in state";
        const std::optional<std::string> id = ids.Of(*state);
        if (!id) return a + ": no import ID (" + ids.Form() + ") is formed from its state";
        d.StateRm(a);
        if (std::string h = Failed(d.Import(cfg, a, *id)); !h.empty()) return "importing " + a + " as " + *id + ":\n" + h;
      }
      return PlannedAfterImport(d.Plan(cfg), ex_.main_addresses, t_);
    }());
    d.state() = before;
  }

  // How an argument's change is named: its path within the block, and for a block of another use
  // than the first its address before it.
  std::string NameOf(const Argument& a) const {
    return a.address == ex_.main_addresses.front() ? a.path : a.address + "." + a.path;
  }

  // The second configuration's values within `a` (a container it adds), by display path.
  std::map<std::string, Json> GivenWithin(const Argument& a) const {
    std::map<std::string, Json> out;
    for (const auto& [key, v] : given_) {
      if (key.first == a.address && (key.second.starts_with(a.path + ".") || key.second.starts_with(a.path + "["))) {
        out.emplace(key.second, v);
      }
    }
    return out;
  }

  // Every argument a user may write, set or changed in turn on the configuration the changes
  // before it left (an argument the example does not write is set, one it writes changed); the
  // configuration at the end.
  std::string Changes(tfdriver::Driver& d, const std::string& cfg) {
    Json current = Json::parse(cfg);
    std::set<std::pair<std::string, std::string>> used;  // the second configuration's entries taken
    size_t taken = 0;                                     // the changes that ended one of the four ways
    // The containers the walk made, by where each goes and what it is: one with nothing of its
    // own to send (no required member) goes in with the first of its members that the walk sets,
    // and one an alternative took away (exactly one of them) comes back with its member.
    std::map<std::pair<std::string, std::string>, std::pair<Pointer, Json>> made;
    for (const Argument& a : InWalkOrder(EveryArgument(ex_, t_))) {
      const std::string name = NameOf(a);
      const At at{Step::kChange, name};
      const std::pair<std::string, std::string> within{a.address, a.within};
      // A member of a block or object whose adding failed: that failure says why.
      if (!a.within.empty() && !made.count(within)) continue;
      // The toolkits' own timeouts, which no platform receives, are changed where the example
      // writes them (each typed type's example does), not added to every type; nor is what the
      // schema calls deprecated, which its page tells the user to leave out.
      if (!a.written && (a.schema == "timeouts" || a.schema.starts_with("timeouts."))) continue;
      if (!a.written && a.shape.deprecated) {
        out_.changes.push_back(name + ": deprecated, not set");
        continue;
      }
      const AttrFacts* facts = FactsOf(t_, a.schema);
      const Json now = current.contains(a.where) ? current.at(a.where) : Json();
      // What the platform holds there before the change: what an argument the example leaves out
      // is changed from.
      const Json stored = now.is_null() ? StoredAt(d, a) : now;
      const auto declared = given_.find({a.address, a.path});
      std::optional<Json> changed;
      std::string from = a.written ? "derived" : "set";
      bool guessed = false;
      if (declared != given_.end()) used.insert(declared->first);
      if (declared != given_.end() && declared->second != now) {
        changed = declared->second;
        from = "second configuration";
      } else if (!now.is_null() && !(now.is_structured() && now.empty()) && IsLiteral(now)) {
        changed = Derived(now, facts);
      } else if (!now.is_null() && !IsLiteral(now)) {
        changed = DerivedAround(now, facts);
        if (!changed) {
          out_.changes.push_back(name + ": written as a reference to another object, whose change is its own");
          continue;
        }
      } else {
        const std::map<std::string, Json> within = GivenWithin(a);
        for (const auto& [path, v] : within) used.insert({a.address, path});
        changed = Made(a, t_, stored, within, &guessed);
      }
      if (!changed) {
        Check(at, "no value of its kind and checks derives from " + now.dump() + ": give one in docsgen/changes/" +
                      t_.name + ".tf");
        continue;
      }
      const bool container = a.shape.form != Shape::Form::kValue && !a.written;
      if (container && !Leaf(Json(), *changed, "")) {
        made[{a.address, a.path}] = {a.where, *changed};
        continue;
      }
      Json next = current;
      if (const auto c = made.find(within); c != made.end() && !next.contains(c->second.first)) {
        next[c->second.first] = c->second.second;
      }
      next[a.where] = *changed;
      // What may not be set beside it goes (a written alternative of exactly one of them).
      for (const std::string& other : ConflictingWith(t_, a.schema)) {
        const size_t dot = a.schema.rfind('.');
        if (other.rfind('.') != dot || other.compare(0, dot + 1, a.schema, 0, dot + 1) != 0) continue;
        Json& parent = next[a.where.parent_pointer()];
        if (parent.is_object()) parent.erase(other.substr(dot + 1));
      }
      const std::string text = next.dump();
      const tfdriver::State before = d.state();
      const size_t since = p_.fp.RequestCount();
      const tfdriver::RunResult applied = d.Apply(text);
      const std::vector<fakeplatform::RecordedRequest> writes = WritesOf(p_.fp, since);
      const tfdriver::Change* c = applied.FindChange(a.address);
      const bool replaces = c && (c->action == tfdriver::Action::kDeleteThenCreate ||
                                  c->action == tfdriver::Action::kCreateThenDelete);
      const std::string leaf = a.schema.substr(a.schema.rfind('.') + 1);
      const std::optional<Needle> needle = Leaf(stored, *changed, leaf);
      const std::string value = changed->dump() + " (" + from + ")";
      if (!applied.ok()) {
        // A refusal of a guess (a word where a pattern is asked) says nothing of the argument; one
        // of what it is set beside does.
        const std::vector<tfdriver::Problem> errors = applied.Errors();
        const std::string top = a.schema.substr(0, a.schema.find('.'));
        // A rule across attributes refuses the argument beside another, whatever its value.
        const bool across = std::any_of(t_.rules.begin(), t_.rules.end(), [&](const Rule& r) {
          const std::set<std::string> about = RuleIsAbout(r);
          return r.kind == Rule::Kind::kDeclared && about.count(top) && about.size() > 1;
        });
        const bool at_guess = guessed && !across && std::any_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& e) {
          return e.path && !e.path->steps().empty() && e.path->steps().front().name == top;
        });
        if (!at_guess && RefusedByRule(applied, a, t_, !writes.empty())) {
          out_.changes.push_back(name + ": " + from + ", refused by a declared rule");
          ++taken;
          continue;
        }
        Check(at, (replaces ? "the replacement's apply failed for " : "applying ") + value +
                      (guessed ? ", a value of its kind alone: give one the type takes in docsgen/changes/" +
                                     t_.name + ".tf" : "") + ":\n" + applied.Report());
        Realign(d, before, current.dump());
        continue;
      }
      const bool never_sent = NeverSent(t_, a.schema);
      std::string did;
      if (!c || c->action == tfdriver::Action::kNoOp) {
        if (never_sent) {
          did = "plans nothing (never sent on its own)";
        } else if (!needle) {
          did = "adds nothing of its own";  // a block or object with nothing in it to send
        } else {
          Check(at, value + " plans no change: the type declares it never sent on its own, or docsgen/changes/" +
                        t_.name + ".tf gives a value that differs\n" + applied.Report());
          continue;
        }
      } else if (c->action == tfdriver::Action::kUpdate || replaces) {
        if (never_sent) {
          did = "never sent";
        } else if (needle && !Carries(writes, *needle)) {
          Check(at, "the apply of " + value + (replaces ? ", which replaces the object," : "") +
                        (writes.empty() ? " sent nothing" : " sent no write that carries " + needle->value.dump()) +
                        ":\n" + Lines(Requests(writes)) + applied.Report());
          Realign(d, before, current.dump());
          continue;
        } else {
          did = replaces ? "replaces" : "sent";
        }
      } else {
        Check(at, value + " plans " + std::string(tfdriver::ActionName(c->action)) + "\n" + applied.Report());
        Realign(d, before, current.dump());
        continue;
      }
      if (Check(at, NotEmpty(d.Plan(text), "the plan after changing " + a.path + " to " + value))) {
        Realign(d, before, current.dump());
        continue;
      }
      out_.changes.push_back(name + ": " + from + ", " + did);
      ++taken;
      // A switch the example writes (a bool, one of a few values: a mode), changed in place, goes
      // back with the next change's apply, since left changed it would change what the arguments
      // after it mean; every other change stays.
      if (container) made[{a.address, a.path}] = {a.where, *changed};
      if (replaces || !a.written || !Switch(a)) current = std::move(next);
    }
    for (const auto& [key, v] : given_) {
      if (used.count(key)) continue;
      Check({Step::kChange, key.first == ex_.main_addresses.front() ? key.second : key.first + "." + key.second},
            "docsgen/changes/" + t_.name + ".tf gives " + key.first + "." + key.second + " = " + v.dump() +
                ", which no change of the walk takes: an argument the type does not serve, or one it sets otherwise");
    }
    // A type whose walk took no change at all says nothing of its arguments.
    const bool failed = std::any_of(out_.failed.begin(), out_.failed.end(),
                                    [](const auto& f) { return f.first.step == Step::kChange; });
    if (taken == 0 && !failed) {
      Check({Step::kChange}, "no argument a user may write was set or changed: give values in docsgen/changes/" +
                                 t_.name + ".tf, or an entry that says why");
    }
    return current.dump();
  }

  // Whether an argument is a switch: a bool, or one of the values its check allows.
  bool Switch(const Argument& a) const {
    const AttrFacts* f = FactsOf(t_, a.schema);
    return a.value.is_boolean() || (f && !f->allowed.empty() && !f->allowed_elements);
  }

  // The example's own arguments first, then those it leaves out, their bools last: what the walk
  // sets stays set for the changes after it, and a switch (a lock, an object turned off) may
  // refuse them.
  static std::vector<Argument> InWalkOrder(std::vector<Argument> args) {
    const auto rank = [](const Argument& a) {
      if (a.written) return 0;
      return a.shape.form == Shape::Form::kValue && a.shape.type.kind() == value::TypeKind::kBool ? 2 : 1;
    };
    std::stable_sort(args.begin(), args.end(), [&](const Argument& x, const Argument& y) { return rank(x) < rank(y); });
    return args;
  }

  // What changes, as ChangedPart finds it; none where a block or object adds nothing to look for.
  static std::optional<Needle> Leaf(const Json& before, const Json& changed, const std::string& name) {
    Needle n = ChangedPart(before, changed, name);
    if (n.value.is_structured() || n.value.is_null()) return std::nullopt;
    return n;
  }

  static std::vector<std::string> Requests(const std::vector<fakeplatform::RecordedRequest>& writes) {
    std::vector<std::string> out;
    for (const fakeplatform::RecordedRequest& r : writes) out.push_back(r.method + " " + r.Target() + " " + r.body);
    return out;
  }

  // After a change that failed: the state before it, and the platform made to hold that
  // configuration again, so the next argument's change starts from both agreeing.
  void Realign(tfdriver::Driver& d, const tfdriver::State& before, const std::string& cfg) {
    d.state() = before;
    d.Apply(cfg);
    heard_.clear();  // the failure before it said what went wrong
  }

  void Vanished(const std::string& cfg, const tfdriver::State& stored,
                const std::map<std::string, std::string>& names) {
    Renew(p_, packages_, fakeplatform::Seeds::kOtherIDs);
    tfdriver::Driver gone(p_.Factory(), options_);
    gone.state() = stored;
    const bool dropped = !Check({Step::kRefreshGone}, [&] {
      const tfdriver::RunResult r = gone.Refresh(cfg);
      return r.ok() ? DroppedWithWarnings(r, gone, t_, names) : r.Report();
    }());
    if (dropped) {  // else the plan after it is not played
      Check({Step::kPlanGone}, [&] {
        const tfdriver::RunResult r = gone.Plan(cfg);
        if (!r.ok()) return r.Report();
        for (const std::string& a : ex_.main_addresses) {
          const tfdriver::Change* c = r.FindChange(a);
          if (!c || c->action != tfdriver::Action::kCreate) return a + ": not created again\n" + r.Report();
        }
        return std::string();
      }());
    }
    for (const Step s : {Step::kDestroyGone, Step::kDestroyUnread}) {
      tfdriver::Driver destroying(p_.Factory(), options_);
      destroying.state() = stored;
      Check({s}, NothingLeft(destroying.Destroy(cfg, {.replace = {}, .refresh = s == Step::kDestroyGone}), destroying));
    }
  }

  const TypeInfo& t_;
  const LoadedExample& ex_;
  const Packages& packages_;
  Planning& p_;
  const Given given_;
  tfdriver::Options options_;
  Outcome out_;
  std::string heard_;  // the refusals no declared rule made since the last failure
};

// ---- the sweep's own checks ----

// The plan after an import, judged attribute by attribute: an unknown stands for any value but
// skips nothing else, and a declared difference passes only as the one it names.
TEST(SweepChecks, ThePlanAfterAnImportDiffersOnlyAsDeclared) {
  using V = value::Value;
  const value::Type host = value::Type::Object({{"name", value::Type::String()}, {"status", value::Type::String()}});
  const auto hosts = [&](std::vector<V> e) { return V::Set(host, std::move(e)); };
  const auto one = [&](V status) { return hosts({V::Object(host, {{"name", V::String("www.example.com")}, {"status", status}})}); };
  const auto object = [](V hostnames, V document) {
    return V::ObjectOf({{"hostnames", std::move(hostnames)}, {"document", std::move(document)}});
  };
  const V unknown = V::Unknown(value::Type::String());
  // `says`: what the judgement names, empty where the plan passes.
  struct Case {
    const char* what;
    V before, after;
    std::vector<value::StoredAttribute> declared;
    const char* says;
  };
  const V doc = V::String(R"({"name":"bot"})");
  const V ok = V::String("ok");
  const std::vector<Case> cases = {
      {"an update of unknowns alone", object(one(ok), doc), object(one(unknown), doc), {}, "unknowns alone"},
      {"a set the read left out, planned with unknowns in it", object(hosts({}), doc), object(one(unknown), doc), {},
       "hostnames"},
      {"a document stored with the platform's members, declared more", object(one(ok), V::String(R"({"name":"bot","id":7})")),
       object(one(unknown), doc), {{"document", value::Stored::kMore}}, ""},
      {"a document stored empty, declared more", object(one(ok), V::String("{}")), object(one(ok), doc),
       {{"document", value::Stored::kMore}}, "not the difference its ImportStores names"},
      {"a document stored empty, declared nothing", object(one(ok), V::String("")), object(one(ok), doc),
       {{"document", value::Stored::kNothing}}, ""},
      {"another document, declared nothing", object(one(ok), V::String(R"({"name":"other"})")), object(one(ok), doc),
       {{"document", value::Stored::kNothing}}, "not the difference its ImportStores names"},
      {"a name in other letters, declared so",
       object(hosts({V::Object(host, {{"name", V::String("WWW.EXAMPLE.COM")}, {"status", ok}})}), doc),
       object(one(ok), doc), {{"hostnames", value::Stored::kOtherCase}}, ""},
      {"an ID without its prefix, declared so", object(one(ok), V::String("123456")),
       object(one(ok), V::String("cpc_123456")), {{"document", value::Stored::kUnprefixed}}, ""},
      {"another ID, declared without its prefix", object(one(ok), V::String("123457")),
       object(one(ok), V::String("cpc_123456")), {{"document", value::Stored::kUnprefixed}},
       "not the difference its ImportStores names"},
      {"the difference of an attribute that is not declared", object(one(ok), V::String("{}")), object(one(ok), doc),
       {{"hostnames", value::Stored::kMore}}, "document"},
  };
  for (const Case& c : cases) {
    TypeInfo t;
    t.import_stores.attributes = c.declared;
    tfdriver::Change change;
    change.address = "tivrak_x.example";
    change.action = tfdriver::Action::kUpdate;
    change.before = c.before;
    change.after = c.after;
    const std::vector<std::string> undeclared = Undeclared(change, t);
    if (std::string(c.says).empty()) {
      EXPECT_THAT(undeclared, ::testing::IsEmpty()) << c.what;
    } else {
      EXPECT_THAT(undeclared, ::testing::ElementsAre(::testing::HasSubstr(c.says))) << c.what;
    }
  }
}

// "Sent" is a write that carries the changed value, in the forms a type sends it in.
TEST(SweepChecks, AWriteCarriesTheChangedValue) {
  const auto write = [](std::string path, std::string body, std::string query = "") {
    fakeplatform::RecordedRequest r;
    r.method = "PUT";
    r.path = r.raw_path = std::move(path);
    r.raw_query = std::move(query);
    r.body = std::move(body);
    return r;
  };
  struct Case {
    const char* what;
    Needle needle;
    fakeplatform::RecordedRequest sent;
    bool carried;
  };
  const std::vector<Case> cases = {
      {"a text in the body", {Json("Blocked ranges 2"), "description"},
       write("/lists/1", R"({"name":"Blocked","description":"Blocked ranges 2"})"), true},
      {"the old text in the body", {Json("Blocked ranges 2"), "description"},
       write("/lists/1", R"({"name":"Blocked","description":"Blocked ranges"})"), false},
      {"a text in other letters", {Json("PRODUCTION"), "network"}, write("/activate", R"({"network":"production"})"), true},
      {"an ID without its prefix, in the path", {Json("grp_12346"), "group_id"}, write("/groups/12346/move", ""), true},
      {"a number as a number", {Json(301), "ttl"}, write("/records", R"({"ttl":301})"), true},
      {"a number within a longer one", {Json(30), "ttl"}, write("/records", R"({"ttl":301})"), false},
      {"a number in a query", {Json(301), "ttl"}, write("/records", "", "ttl=301"), true},
      {"a number among an address's digits", {Json(1), "priority"}, write("/records", R"({"rdata":["192.0.2.1"]})"), false},
      {"a number as a prefixed ID in the path", {Json(123456), "cp_code"}, write("/cpcodes/cpc_123456", ""), true},
      {"a bool under its name in another spelling", {Json(true), "enable_mfa"}, write("/u", R"({"enableMfa":true,"x":false})"), true},
      {"a bool under its name of the other value", {Json(true), "enable_mfa"}, write("/u", R"({"enableMfa":false,"x":true})"), false},
      {"a bool where no member is named so", {Json(false), "enabled"}, write("/p", R"({"applyProtection":false})"), true},
      {"a bool that picks the request", {Json(true), "lock"}, write("/users/1/lock", ""), true},
      {"a bool that picks the request by its other word", {Json(false), "enable"}, write("/allowlist/disable", ""), true},
      {"a contract in a header", {Json("ctr_2-ABCDE"), "contract_id"},
       [&] {
         fakeplatform::RecordedRequest r = write("/policysets", R"({"name":"Images"})");
         r.headers = {{"Contract", "ctr_2-ABCDE"}};
         return r;
       }(),
       true},
      {"a time in another spelling", {Json("2030-01-01T00:00:00Z"), "expiration_date"},
       write("/items", R"({"expirationDate":"2030-01-01T00:00:00.000+00:00"})"), true},
      {"another time", {Json("2030-01-01T00:00:00Z"), "expiration_date"},
       write("/items", R"({"expirationDate":"2030-01-01T00:00:01.000+00:00"})"), false},
      {"the changed word of a name sent in parts",
       {Json("downloads2.example.com.secure.tivrak.net"), "edge_hostname", Json("downloads.example.com.secure.tivrak.net")},
       write("/edgehostnames", R"({"domainPrefix":"downloads2.example.com","domainSuffix":"secure.tivrak.net"})"), true},
      {"the old word of a name sent in parts",
       {Json("downloads2.example.com.secure.tivrak.net"), "edge_hostname", Json("downloads.example.com.secure.tivrak.net")},
       write("/edgehostnames", R"({"domainPrefix":"downloads.example.com","domainSuffix":"secure.tivrak.net"})"), false},
      {"a member of a document sent as a text", {Json(true), "valueWildcard"},
       write("/bots", R"({"doc":"{\"valueWildcard\":true}"})"), true},
  };
  for (const Case& c : cases) EXPECT_EQ(Carries({c.sent}, c.needle), c.carried) << c.what;
}

// What a change changes is the one value that differs, a JSON document's member included.
TEST(SweepChecks, TheChangedPartIsTheValueThatDiffers) {
  EXPECT_EQ(ChangedPart(Json("a"), Json("b"), "name").value, Json("b"));
  const Needle member = ChangedPart(Json(R"({"name":"bot","wild":false})"), Json(R"({"name":"bot","wild":true})"), "doc");
  EXPECT_EQ(member.value, Json(true));
  EXPECT_EQ(member.name, "wild");
  EXPECT_EQ(ChangedPart(Json::array({"a", "b"}), Json::array({"a", "c"}), "list").value, Json("c"));
  EXPECT_EQ(ChangedPart(Json(), Json{{"$blocks", Json::array({Json{{"port", 8080}}})}}, "origin").value, Json(8080));
}

// A text that holds references is changed in its literal part, the references kept.
TEST(SweepChecks, ADocumentWithReferencesChangesAroundThem) {
  const Json doc(R"({"id": ${tivrak_x.a.id}, "policy": "${data.tivrak_y.b.id}", "negative": false})");
  const std::optional<Json> changed = DerivedAround(doc, nullptr);
  ASSERT_TRUE(changed);
  const std::string& text = changed->get_ref<const std::string&>();
  EXPECT_THAT(text, ::testing::HasSubstr(R"("id": ${tivrak_x.a.id})"));
  EXPECT_THAT(text, ::testing::HasSubstr(R"("policy": "${data.tivrak_y.b.id}")"));
  EXPECT_THAT(text, ::testing::HasSubstr(R"("negative": true)"));
  EXPECT_FALSE(DerivedAround(Json("${tivrak_x.a.id}"), nullptr));
  EXPECT_EQ(DerivedAround(Json("${var.name}-logs"), nullptr), Json("${var.name}-logs2"));
}

// A refusal is a declared rule's only where the rule marked it.
TEST(SweepChecks, OnlyAMarkedRefusalIsADeclaredRules) {
  const Argument a{.address = "tivrak_x.example", .where = Pointer("/name"), .path = "name", .schema = "name"};
  TypeInfo t;
  t.rules = {Rule{.kind = Rule::Kind::kDeclared, .paths = {"name", "label"}, .sentence = "Set together."}};
  const auto refused = [&](bool marked, std::string at, std::string address = "tivrak_x.example") {
    tfdriver::RunResult r;
    tfdriver::Problem p;
    p.summary = "Invalid name";
    p.address = std::move(address);
    p.from_provider = true;
    p.by_rule = marked;
    p.path = value::AttributePath().Attr(std::move(at));
    r.AddProblem(std::move(p));
    return r;
  };
  EXPECT_TRUE(RefusedByRule(refused(true, "name"), a, t, false));
  EXPECT_TRUE(RefusedByRule(refused(true, "label"), a, t, false)) << "at what the rule about it is about too";
  EXPECT_FALSE(RefusedByRule(refused(false, "name"), a, t, false)) << "a check's refusal that no rule marked";
  EXPECT_TRUE(RefusedByRule(refused(true, "other"), a, t, false)) << "at another attribute the change made refused";
  EXPECT_FALSE(RefusedByRule(refused(true, "name", "tivrak_x.other"), a, t, false)) << "of another object";
  EXPECT_FALSE(RefusedByRule(refused(true, "name"), a, t, true)) << "after a write went out";
}

// Every second configuration is of a type the registry serves: the walk of that type then holds
// each of its entries to an argument the type serves.
TEST(SecondConfigurations, EachIsOfAServedType) {
  for (const fs::directory_entry& f : fs::directory_iterator(Root() / "docsgen" / "changes")) {
    const std::string type = f.path().stem().string();
    EXPECT_EQ(f.path().extension(), ".tf") << f.path();
    EXPECT_TRUE(TheOwners().count({Kind::kResource, type})) << f.path() << " is of no resource type served";
  }
}

// ---- every resource type served ----

class ResourceSweep : public ::testing::TestWithParam<std::string> {};

TEST_P(ResourceSweep, ItsExampleLivesItsWholeLife) {
  const std::string& type = GetParam();
  const TypeInfo* t = Served(Kind::kResource, type);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(HasFake(t->package)) << t->package << " has no fake in main/product_fakes.cpp";
  const Example e{Kind::kResource, type, Root() / "examples" / "resources" / type};
  ASSERT_TRUE(fs::exists(e.dir)) << type << " has no example (" << e.dir.string() << ")";
  auto loaded = LoadExample(e, *t, InputFor);
  ASSERT_TRUE(loaded.ok()) << loaded.error().Message();

  std::string problem;
  Given given = SecondConfiguration(*t, &problem);
  ASSERT_TRUE(problem.empty()) << problem;
  Outcome o;
  {
    const Packages packages = PackagesOf(loaded->run, t->package);
    const InFolder in(e.dir);
    o = Flow(*t, *loaded, packages, std::move(given)).Play();
  }
  for (const std::string& c : o.changes) std::cout << "[ change   ] " << type << "." << c << "\n";

  std::map<std::string, std::string> failed;
  for (auto& [at, how] : o.failed) failed.emplace(Name(at), std::move(how));
  const auto [wrong, excepted] = Judge(type, std::move(failed), CannotTable(), PendingTable());
  EXPECT_TRUE(wrong.empty()) << wrong;
  if (wrong.empty() && !excepted.empty()) GTEST_SKIP() << type << " fails where its entries say:" << excepted;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(Resources, ResourceSweep, ::testing::ValuesIn(ShardedByProduct()), TestName);

}  // namespace
}  // namespace tivrak::docsgen
