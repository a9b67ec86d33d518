// Every rule a served type declares (tfplugin/value/rules.h), broken on purpose: the walks before
// play the example's literals and its second configuration, so a branch the example does not take
// stays unwalked. From each rule's declaration the walk builds a configuration that breaks it (a
// structured rule from its parts, a named check by trying values for what it is about against the
// check itself, in process) and plays it on the walks' one runner (docsgen/walk.h):
//
// - known, the rule refuses it at the step it declares (validate, plan or apply; an update for a
//   rule that reads the stored object), at the attribute it names, with its own words, and no write
//   of the type's reaches the platform;
// - its inputs known only after apply (through `terraform_data`, as docsgen/unknowns.h writes them),
//   nothing is refused at plan, and the apply refuses it before the type writes anything.
//
// Rules that touch different arguments are broken in one configuration, and a rule of the validate
// step is only validated. A rule the platform's answer decides (Rule::Asks) is left out: no
// configuration breaks it without the platform. What a type cannot pass is named below with its
// reason; an entry that passes fails the test until it goes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "docsgen/lifecycle/builder.h"
#include "docsgen/unknowns.h"
#include "docsgen/walk.h"
#include "testing/hcl/hcl.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/decode.h"
#include "testing/tfdriver/json.h"
#include "tfplugin/server/forwarding.h"
#include "tfplugin/value/rules.h"

namespace tivrak::docsgen {
namespace {

namespace value = tfplugin::value;
namespace server = tfplugin::server;
using lifecycle::Argument;
using lifecycle::Break;
using lifecycle::Breaker;
using lifecycle::Candidate;
using lifecycle::CaseName;
using lifecycle::Edited;
using lifecycle::EveryArgument;
using lifecycle::Exception;
using lifecycle::Exceptions;
using lifecycle::Failed;
using lifecycle::Json;
using lifecycle::kNoConfiguration;
using lifecycle::kNoneRefused;
using lifecycle::Pointer;
using lifecycle::RegisterTables;
using lifecycle::RequestText;
using lifecycle::RunWalk;
using lifecycle::RequestText;
using lifecycle::ShardedByProduct;
using lifecycle::StepOf;
using lifecycle::Tables;
using lifecycle::Walk;
using lifecycle::Walked;
using lifecycle::WritesOf;
using value::RuleStep;

// `p` without its steps into a list's elements: a toolkit names the element of a block of one
// ("network[0].port") where the rule's view names the block ("network.port").
std::optional<value::AttributePath> Unindexed(const std::optional<value::AttributePath>& p) {
  if (!p) return p;
  value::AttributePath out;
  for (const value::PathStep& s : p->steps()) {
    if (s.kind == value::PathStep::Kind::kAttribute) out = out.Attr(s.name);
    if (s.kind == value::PathStep::Kind::kStringKey) out = out.Key(s.name);
  }
  return out;
}

// Whether `got` holds an error the type's own rule made like `want`: at the type's block, at its
// path, with its summary (or, `leading`, beginning with it).
bool Refuses(const std::vector<tfdriver::Problem>& got, const std::string& address,
             const value::Diagnostic& want, bool leading = false) {
  return std::any_of(got.begin(), got.end(), [&](const tfdriver::Problem& p) {
    const bool words = leading ? p.summary.starts_with(want.summary) : p.summary == want.summary;
    return p.from_provider && p.by_rule && p.address == address && words &&
           Unindexed(p.path) == Unindexed(want.attribute);
  });
}

std::string Expected(const value::Diagnostics& d) {
  std::string out;
  for (const value::Diagnostic& e : d) {
    out += "  \"" + e.summary + "\" at " +
           (e.attribute ? e.attribute->ToString() : std::string("the block")) + "\n";
  }
  return out;
}

// ---- the plug-in, watched ----

// The writes that reached the platform while the walked type planned or applied what it refused,
// each "METHOD path": the call of the object the refusal is of, not of another block of its type.
struct Writes {
  std::mutex mu;
  std::vector<std::string> seen;
};

// The walk's plug-in, keeping the writes that reach the platform while the walked type plans or
// applies what it refuses (one call at a time: the walk's driver plays with parallelism 1).
class Watched final : public server::ForwardingServer {
 public:
  Watched(std::shared_ptr<server::ProviderServer> inner, const fakeplatform::FakePlatform& fp,
          std::string type, std::shared_ptr<Writes> writes)
      : ForwardingServer(std::move(inner)), fp_(fp), type_(std::move(type)), writes_(std::move(writes)) {}

  server::PlanResourceChangeResponse PlanResourceChange(
      const Context& ctx, const server::PlanResourceChangeRequest& req) override {
    const size_t since = fp_.RequestCount();
    server::PlanResourceChangeResponse r = ForwardingServer::PlanResourceChange(ctx, req);
    if (req.type_name == type_ && r.diagnostics.HasError()) Keep(since);
    return r;
  }
  server::ApplyResourceChangeResponse ApplyResourceChange(
      const Context& ctx, const server::ApplyResourceChangeRequest& req) override {
    const size_t since = fp_.RequestCount();
    server::ApplyResourceChangeResponse r = ForwardingServer::ApplyResourceChange(ctx, req);
    if (req.type_name == type_ && r.diagnostics.HasError()) Keep(since);
    return r;
  }

 private:
  void Keep(size_t since) {
    std::lock_guard hold(writes_->mu);
    for (const fakeplatform::RecordedRequest& w : WritesOf(fp_, since))
      writes_->seen.push_back(RequestText(w));
  }

  const fakeplatform::FakePlatform& fp_;
  std::string type_;
  std::shared_ptr<Writes> writes_;
};

// ---- the walk ----

// The walk's steps of a rule, as its tables name them: broken by no configuration it builds, or
// refused known, with its inputs known only after apply, and replaced at apply.
constexpr const char* kRule = "rule";
constexpr const char* kRefusal = "refusal";
constexpr const char* kRefusalAtApply = "refusal at apply";
constexpr const char* kReplacementAtApply = "replacement at apply";

// Why no configuration breaks a check of the schema-map toolkit's plan in process.
constexpr const char* kToolkitsPlan =
    "a check of the schema-map toolkit's plan, which reads what only that plan holds (the change it plans, "
    "the "
    "stored ID): the walk cannot try a configuration against it in process";

class Broken : public Walk {
 public:
  Broken(const Walked& w, const Tables& tables)
      : Walk(w, tables),
        breaker_(t(), Json::parse(config()), ex().main_addresses.front(), EveryArgument(ex(), t())),
        run_(breaker_.run()),
        address_(breaker_.address()) {
    options().parallelism = 1;
  }

  // A named check of the schema-map toolkit's plan or apply reads the toolkit's own plan (the
  // change it plans, the stored ID), which no view of values outside it has.
  bool ReadsTheToolkitsPlan(const value::Rule& r) const {
    return t().zero_is_unset && r.kind() == value::Rule::Kind::kCheck && !r.RunsAt(RuleStep::kValidate);
  }

  static std::string NothingToPlay(const TypeInfo& t) {
    const bool any =
        std::any_of(t.declared.begin(), t.declared.end(), [](const value::Rule& r) { return !r.asks(); });
    return any ? "" : "declares no rule a configuration breaks";
  }

  void Play() override {
    std::vector<Break> breaks;
    for (const value::Rule& r : t().declared) {
      if (r.asks()) {
        Line(r.Sentence(), "left out: the platform's answer decides it");
        continue;
      }
      std::string why;
      if (std::optional<Break> b = breaker_.BreakOf(r, &why)) {
        breaks.push_back(std::move(*b));
      } else if (ReadsTheToolkitsPlan(r)) {
        Check(StepOf(kRule, r.Sentence()), std::string(kToolkitsPlan) + ": " + why);
      } else {
        Check(StepOf(kRule, r.Sentence()), "no configuration the walk builds breaks it in process: " + why);
      }
    }
    std::vector<const Break*> all;
    for (const Break& b : breaks) all.push_back(&b);
    PlayInGroups(all, [&](const std::vector<const Break*>& g, bool alone) { return PlayKnown(g, alone); });
    std::vector<const Break*> late, replaced;
    for (const Break& b : breaks) {
      if (b.inputs.empty()) {
        Line(b.sentence, "no input to give unknown: it breaks by what it leaves out");
      } else {
        (b.rule->replaced_while_unknown() ? replaced : late).push_back(&b);
      }
    }
    PlayInGroups(late, [&](const std::vector<const Break*>& g, bool alone) { return PlayUnknown(g, alone); });
    PlayInGroups(replaced,
                 [&](const std::vector<const Break*>& g, bool alone) { return PlayReplaced(g, alone); });
  }

 private:
  // ---- the plays ----

  // Breaks played together where they touch different arguments and each still refuses in
  // process; a group that fails is played again one break at a time.
  template <typename PlayFn>
  void PlayInGroups(const std::vector<const Break*>& breaks, const PlayFn& play) {
    std::vector<std::vector<const Break*>> groups;
    for (const Break* b : breaks) {
      bool placed = false;
      for (std::vector<const Break*>& g : groups) {
        if (g.front()->update() != b->update() || g.front()->step != b->step) continue;
        if (!std::all_of(g.begin(), g.end(), [&](const Break* o) { return Disjoint(o->how, b->how); }))
          continue;
        std::vector<const Break*> with = g;
        with.push_back(b);
        if (!breaker_.StillRefused(with)) continue;
        g = std::move(with);
        placed = true;
        break;
      }
      if (!placed) groups.push_back({b});
    }
    for (const std::vector<const Break*>& g : groups) {
      if (g.size() == 1) {
        play(g, true);
      } else if (!play(g, false)) {
        ForgetHeard();  // played again alone, each says how it fails
        for (const Break* b : g) play({b}, true);
      }
    }
  }

  tfdriver::Driver WatchedDriver() {
    writes_ = std::make_shared<Writes>();
    std::shared_ptr<server::ProviderServer> inner = p().server;
    const fakeplatform::FakePlatform* fp = &p().fp;
    const std::string type = t().name;
    auto writes = writes_;
    return tfdriver::Driver(
        [inner, fp, type, writes] { return std::make_shared<Watched>(inner, *fp, type, writes); }, options());
  }

  // Whether the run refused each break of `group` as its rule does; each that it did not, or that
  // a write reached the platform before, fails at `step` (alone) or makes the group fail.
  bool Judge(const std::vector<const Break*>& group, const tfdriver::RunResult& r,
             const std::vector<std::string>& writes, bool alone, bool known, const std::string& at) {
    const std::vector<tfdriver::Problem> errors = r.Errors();
    std::vector<std::string> failed(group.size());
    for (size_t i = 0; i < group.size(); ++i) {
      const Break& b = *group[i];
      if (!std::all_of(b.expected.begin(), b.expected.end(), [&](const value::Diagnostic& want) {
            return Refuses(errors, address_, want, b.reads_references);
          })) {
        failed[i] = "not refused " + at + " by the rule, which refuses in process:\n" + Expected(b.expected) +
                    r.Report();
      } else if (!writes.empty()) {
        failed[i] =
            "writes of the type reached the platform before the refusal:\n" + Lines(writes) + r.Report();
      }
    }
    const bool all =
        std::all_of(failed.begin(), failed.end(), [](const std::string& f) { return f.empty(); });
    if (!all && !alone) return false;
    for (size_t i = 0; i < group.size(); ++i) {
      const Break& b = *group[i];
      if (failed[i].empty()) {
        Line(b.sentence, "refused " + at + (known ? ", known" : ", its inputs unknown at plan"));
      } else {
        Check(StepOf(known ? kRefusal : kRefusalAtApply, b.sentence), failed[i]);
      }
    }
    return all;
  }

  // Fails each break of the group (alone) with `how`, or says the group failed.
  bool Fail(const std::vector<const Break*>& group, bool alone, bool known, const std::string& how) {
    if (alone) {
      for (const Break* b : group) Check(StepOf(known ? kRefusal : kRefusalAtApply, b->sentence), how);
    }
    return false;
  }

  // The group known: refused at its step (validated only, for the validate step), not before it.
  bool PlayKnown(const std::vector<const Break*>& group, bool alone) {
    const Break& head = *group.front();
    const Candidate c = *Breaker::Together(group);
    const Json made = Edited(run_, c.edits);
    const Json next = Edited(made, c.changes);
    if (head.step == RuleStep::kValidate) {
      tfdriver::Driver d = WatchedDriver();
      return Judge(group, d.Validate(next.dump()), {}, alone, true, "at validate");
    }
    Renew();
    tfdriver::Driver d = WatchedDriver();
    if (head.update()) {
      if (std::string h = Failed(d.Apply(made.dump())); !h.empty()) {
        return Fail(group, alone, true, "the configuration it is changed from does not apply:\n" + h);
      }
    } else if (head.step == RuleStep::kPlan) {
      const tfdriver::RunResult v = d.Validate(next.dump());
      if (!v.ok())
        return Fail(group, alone, true, "refused at validate, before its step (plan):\n" + v.Report());
    }
    if (head.step == RuleStep::kApply) {
      const tfdriver::RunResult planned = d.Plan(next.dump());
      if (!planned.ok())
        return Fail(group, alone, true, "refused before its step (apply):\n" + planned.Report());
      writes_->seen.clear();
      const tfdriver::RunResult r = d.Apply(next.dump());
      return Judge(group, r, writes_->seen, alone, true, "at apply");
    }
    writes_->seen.clear();
    const tfdriver::RunResult r = d.Plan(next.dump());
    return Judge(group, r, writes_->seen, alone, true, "at plan");
  }

  // The group's configuration with its inputs given through terraform_data, where `d` applied the
  // configuration it is changed from (for an update); none, saying why, where that does not apply.
  std::optional<Json> Late(const std::vector<const Break*>& group, tfdriver::Driver& d, std::string* why) {
    const Candidate c = *Breaker::Together(group);
    const Json made = Edited(run_, c.edits);
    Json next = Edited(made, c.changes);
    std::vector<unknowns::Late> late;
    for (const Break* b : group) {
      for (const Pointer& p : b->inputs) {
        Argument a;
        a.where = p;
        late.push_back({a, next.at(p)});
      }
    }
    if (group.front()->update()) {
      if (std::string h = Failed(d.Apply(made.dump())); !h.empty()) {
        *why = "the configuration it is changed from does not apply:\n" + h;
        return std::nullopt;
      }
    }
    return unknowns::WithLate(next, late);
  }

  // The group with its inputs known only after apply: nothing refused at plan, the apply refuses
  // before the type writes.
  bool PlayUnknown(const std::vector<const Break*>& group, bool alone) {
    Renew();
    tfdriver::Driver d = WatchedDriver();
    std::string why;
    const std::optional<Json> next = Late(group, d, &why);
    if (!next) return Fail(group, alone, false, why);
    const tfdriver::RunResult planned = d.Plan(next->dump());
    if (!planned.ok())
      return Fail(group, alone, false, "refused at plan, its inputs unknown:\n" + planned.Report());
    writes_->seen.clear();
    const tfdriver::RunResult r = d.Apply(next->dump());
    return Judge(group, r, writes_->seen, alone, false, "at apply");
  }

  // How the plan and apply of `next` fail to replace the walked object; empty where they do.
  std::string Replacement(tfdriver::Driver& d, const Json& next) {
    const tfdriver::RunResult planned = d.Plan(next.dump());
    if (!planned.ok())
      return "refused at plan, its inputs unknown, where the rule says a replacement:\n" + planned.Report();
    const tfdriver::Change* change = planned.FindChange(address_);
    if (!change || (change->action != tfdriver::Action::kDeleteThenCreate &&
                    change->action != tfdriver::Action::kCreateThenDelete)) {
      return "not replaced at plan, its inputs unknown, as the rule says:\n" + planned.Report();
    }
    // The value names what the fake may not hold, so the create may fail; not by a rule.
    const tfdriver::RunResult r = d.Apply(next.dump());
    const std::vector<tfdriver::Problem> errors = r.Errors();
    const bool refused = std::any_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& p) {
      return p.by_rule && p.address == address_;
    });
    return refused
               ? "the replacement, its inputs unknown at plan, is refused by a rule at apply:\n" + r.Report()
               : "";
  }

  // The group of rules whose value known only at apply replaces the object (ReplacedWhileUnknown),
  // with their inputs so: the plan replaces it, and no rule refuses the apply.
  bool PlayReplaced(const std::vector<const Break*>& group, bool alone) {
    Renew();
    tfdriver::Driver d = WatchedDriver();
    std::string how;
    const std::optional<Json> next = Late(group, d, &how);
    if (next) how = Replacement(d, *next);
    if (!how.empty() && !alone) return false;
    for (const Break* b : group) {
      if (how.empty()) {
        Line(b->sentence, "replaced at apply, its inputs unknown at plan, as it declares");
      } else {
        Check(StepOf(kReplacementAtApply, b->sentence), how);
      }
    }
    return how.empty();
  }

  const Breaker breaker_;
  const Json& run_;
  const std::string& address_;
  std::shared_ptr<Writes> writes_ = std::make_shared<Writes>();
};

// ---- the walk's own checks ----

TEST(RuleBreaks, ARefusalCountsWhereTheTypesRuleMadeItAtItsPathInItsWords) {
  value::Diagnostic want =
      value::Diagnostic::Error("`port` must be set.", "", value::AttributePath().Attr("port"));
  const auto problem = [](const char* address, const char* summary, const char* path, bool by_rule) {
    tfdriver::Problem p;
    p.address = address;
    p.summary = summary;
    p.path = value::AttributePath().Attr(path);
    p.from_provider = true;
    p.by_rule = by_rule;
    return p;
  };
  struct Row {
    const char* what;
    tfdriver::Problem got;
    bool counts;
  };
  const std::vector<Row> rows = {
      {"the rule's refusal", problem("tivrak_x.a", "`port` must be set.", "port", true), true},
      {"unmarked", problem("tivrak_x.a", "`port` must be set.", "port", false), false},
      {"another object's", problem("tivrak_x.b", "`port` must be set.", "port", true), false},
      {"at another path", problem("tivrak_x.a", "`port` must be set.", "host", true), false},
      {"another rule's words", problem("tivrak_x.a", "`host` must be set.", "port", true), false},
  };
  for (const Row& r : rows) EXPECT_EQ(Refuses({r.got}, "tivrak_x.a", want), r.counts) << r.what;

  // Words read from a stored value the walk could not read end where that value goes on.
  want.summary = "`port` was ";
  EXPECT_TRUE(Refuses({problem("tivrak_x.a", "`port` was 80", "port", true)}, "tivrak_x.a", want, true));
  EXPECT_FALSE(Refuses({problem("tivrak_x.a", "`port` was 80", "port", true)}, "tivrak_x.a", want));
  EXPECT_FALSE(Refuses({problem("tivrak_x.a", "`host` was 80", "port", true)}, "tivrak_x.a", want, true));
}

// ---- what a type cannot pass ----

// One entry of a table: the type, the step ("rule", "refusal", "refusal at apply") of the rule
// its sentence names, and why.
struct Entry {
  const char* type;
  const char* step;
  const char* sentence;
  const char* reason;
  const char* fails_with = nullptr;
};
Exceptions TableOf(std::initializer_list<Entry> entries) {
  Exceptions out;
  for (const Entry& e : entries)
    out.emplace(e.type, Exception{StepOf(e.step, e.sentence), e.reason, e.fails_with});
  return out;
}

constexpr const char* kKnownAtPlan =
    "the rule refuses a condition whose `type` is unknown at plan, as its sentence says: the type picks the "
    "attributes a condition takes";

// Faults found and not mended yet, by the type and the step; the cause names what holds it.
constexpr const char* kNoValueBreaks =
    "the walk's values for what the rule reads (the example's, the allowed ones, one derived, one made, left "
    "out, "
    "the zero of its kind, a text that is no JSON object) break no case of it, or it reads nothing the "
    "example's "
    "block writes: the walk's, which is to find the value that does";
constexpr const char* kRefusedOtherwise =
    "the configuration the walk found in process is refused first by another check of the type's (an "
    "attribute's "
    "own check of a made value, another rule, a made block's own checks): the walk's, which is to try what "
    "it finds "
    "against the plug-in's validate before it plays it";
constexpr const char* kMadeIsStored =
    "the walk changes `version_number`, which the example gives by reference, to the version it makes (1), "
    "which is "
    "the stored one, and in process, where the reference and the variable `signed_certificate` read unknown, "
    "the rule "
    "takes that as a new version with the same certificate; the plug-in rightly sees nothing changed: the "
    "walk's, "
    "which is to make a value other than the one a reference stores";
constexpr const char* kComputedUnread =
    "the rule reads `versions`, which the platform computes: the walk's view of the configuration has none, "
    "so the "
    "version it revokes breaks the rule in process but is the current one at plan: the walk's";
const Exceptions& PendingTable() {
  static const Exceptions table = TableOf({
      {"tivrak_appsec_siem_settings", "rule", R"~(`siem_id` is required to create.)~", kNoValueBreaks,
       kNoConfiguration},
      {"tivrak_appsec_ip_geo", "rule", R"~(In each `asn_controls`, `asn_network_lists` must be set.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_appsec_waf_ruleset", "rule",
       R"~(Each entry of the rule list and of the attack-group list names its rule or group once, with an action of `alert`, `deny`, `deny_custom_` and a custom deny ID, or `none`, and a `condition_exception` left out or a JSON condition exception with conditions or exceptions in it.)~",
       kNoValueBreaks, kNoConfiguration},
      {"tivrak_cloudcertificates_activation", "refusal at apply",
       R"~(When both networks need a promotion in one apply, `staging_generation_id` and `production_generation_id` name the same generation: a promotion always makes the lineage's head generation active.)~",
       kRefusedOtherwise, R"~(Conflicting Promotion Targets)~"},
      {"tivrak_cloudcertificates_activation", "refusal",
       R"~(When both networks need a promotion in one apply, `staging_generation_id` and `production_generation_id` name the same generation: a promotion always makes the lineage's head generation active.)~",
       kRefusedOtherwise, R"~(Invalid Attribute Value)~"},
      {"tivrak_dns_record", "rule", R"~(A text that the `recordtype` needs is not written empty: empty is not set.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_dns_record", "rule",
       R"~(With `recordtype` `TXT`, each `target` reads as TXT text whose character-strings are at most 255 bytes each: write a longer value as several quoted strings in one target (`"v=DKIM1; p=MIIB..." "...the rest"`), which DNS clients read as one text.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_fennics_corvane", "rule",
       R"~(In each `liveness_settings`, `path` is required when `protocol` is `HTTP` or `HTTPS`.)~",
       kNoValueBreaks, kNoConfiguration},
      {"tivrak_fennics_policy", "rule", R"~(`name` is required to create.)~", kNoValueBreaks,
       kNoConfiguration},
      {"tivrak_harlo_upload_certificate", "refusal at apply",
       R"~(When `trust_chain_rsa_pem` is set, `certificate_rsa_pem` must be set too.)~", kRefusedOtherwise,
       R"~("certificate_ecdsa_pem": one of `certificate_ecdsa_pem,certificate_rsa_pem` must be specified)~"},
      {"tivrak_iam_api_client", "rule",
       R"~(In `group_access`, `groups` lists a group when `clone_authorized_user_groups` is false and none when it is true; in `api_access`, `apis` lists an API when `all_accessible_apis` is false and none when it is true, which also needs `purge_options`; `purge_options.cp_code_access.cp_codes` is empty when `all_current_and_new_cp_codes` is true.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_iam_api_client", "rule",
       R"~(While `lock` is true and stays so, a plan that changes anything else is refused; one that sets `lock` to false may change the rest with it.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_larkflow", "refusal at apply",
       R"~(In each `dynatrace_connector`, `custom_header_name` and `custom_header_value` are set together or not at all.)~",
       kRefusedOtherwise,
       R"~(invalid value for endpoint (endpoint must be in the format https://{dynatrace-environment-id}.live.dynatrace.com/api/v2/logs/ingest))~"},
      {"tivrak_larkflow", "refusal at apply",
       R"~(In each `elasticsearch_connector`, `custom_header_name` and `custom_header_value` are set together or not at all.)~",
       kRefusedOtherwise, R"~('elasticsearch_connector' supports only JSON log format)~"},
      {"tivrak_larkflow", "refusal at apply",
       R"~(In each `new_relic_connector`, `custom_header_name` and `custom_header_value` are set together or not at all.)~",
       kRefusedOtherwise, R"~('new_relic_connector' supports only JSON log format)~"},
      {"tivrak_larkflow", "refusal at apply",
       R"~(In each `sorvane_connector`, `custom_header_name` and `custom_header_value` are set together or not at all.)~",
       kRefusedOtherwise,
       R"~(invalid value for endpoint (endpoint must be in the format https://<host>/ingest/event?table=<tablename>&token=<token>))~"},
      {"tivrak_mtlskeystore_client_certificate_third_party", "refusal at apply",
       R"~(`subject` cannot change once the object is created.)~", kRefusedOtherwise,
       R"~(Cannot Update 'subject')~"},
      {"tivrak_mtlskeystore_client_certificate_third_party", "refusal",
       R"~(`subject` cannot change once the object is created.)~", kRefusedOtherwise,
       R"~(Cannot Update 'subject')~"},
      {"tivrak_mtlskeystore_client_certificate_tivrak", "refusal at apply",
       R"~(An update adds at most one version to `revoked_versions`, and only the current one (the greatest in `versions`).)~",
       kComputedUnread, R"~(Invalid Version to Revoke)~"},
      {"tivrak_mtlskeystore_client_certificate_tivrak", "refusal",
       R"~(An update adds at most one version to `revoked_versions`, and only the current one (the greatest in `versions`).)~",
       kComputedUnread, R"~(Invalid Version to Revoke)~"},
      {"tivrak_mtlskeystore_client_certificate_upload", "refusal",
       R"~(`trust_chain`, `signed_certificate`, `auto_acknowledge_warnings`, `wait_for_deployment` and `timeouts` change only with a new `version_number`, which needs a new `signed_certificate`.)~",
       kMadeIsStored, R"~(No change in signed certificate)~"},
      {"tivrak_mtlskeystore_client_certificate_upload", "refusal at apply",
       R"~(`trust_chain`, `signed_certificate`, `auto_acknowledge_warnings`, `wait_for_deployment` and `timeouts` change only with a new `version_number`, which needs a new `signed_certificate`.)~",
       kMadeIsStored, R"~(No change in signed certificate)~"},
      {"tivrak_property", "refusal at apply",
       R"~(`use_hostname_bucket` cannot change once the object is created. Checked at apply, not at plan.)~",
       kRefusedOtherwise, R"~(cannot be changed after creation (immutable))~"},
      {"tivrak_property", "refusal",
       R"~(`use_hostname_bucket` cannot change once the object is created. Checked at apply, not at plan.)~",
       kRefusedOtherwise, R"~(hostnames should be empty for use_hostname_bucket enabled)~"},
      {"tivrak_property", "rule",
       R"~(`rules` is a rule tree: a JSON object with the member `rules`, and `comments` if any.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_property_bootstrap", "rule",
       R"~(An update can read the stored and the new `group_id` as group numbers (with or without the `grp_` prefix). Checked at apply, not at plan.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_quinby_application", "rule",
       R"~(An update cannot remove every `tunnel_internal_hosts` block: keep at least one, or recreate the application.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_quinby_application", "rule",
       R"~(Each access rule of `service` has a name of its own: the platform matches rules by name.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_quinby_application", "rule",
       R"~(Each of `servers` sets `origin_host`, `origin_port` and `origin_protocol`: the platform ignores a server without all three.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_quinby_application", "rule",
       R"~(No two of `agents` differ only in letter case: they name the same connector.)~", kNoValueBreaks,
       kNoneRefused},
      {"tivrak_quinby_application", "rule",
       R"~(On a `custom` domain, `cert_type` `uploaded` needs `cert_name` known at apply: a name still to come from the platform does not count. Checked at apply, not at plan.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_quinby_application", "rule",
       R"~(On the `wapp` domain, `host` is a label without dots (the platform turns dots into dashes).)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_quinby_application", "rule",
       R"~(With `auth_enabled` `true`, `app_authentication` names its `app_idp` when it names `app_directories`.)~",
       kNoValueBreaks, kNoneRefused},
  });
  return table;
}

// A setting whose example is the configuration-wide one (no `security_policy_id`): what the walk
// writes there gives it a policy, which replaces it, as its page says.
constexpr const char* kPolicySentence =
    R"~(`security_policy_id` cannot change once the object is created. A value known only at apply, as when what it names is replaced in the same apply, replaces the resource.)~";
constexpr const char* kPolicyGiven =
    "the example leaves `security_policy_id` out (the configuration-wide setting), and giving it one "
    "replaces the "
    "resource (\"Setting it where it was left out, or leaving it out where it was set, replaces the "
    "resource\"): the "
    "configuration's setting and a policy's are two objects, so no update of a stored policy is there to "
    "refuse";

constexpr const char* kPolicyReplaced = "forces replacement: security_policy_id";

// What a type can never pass as this walk plays it, each with its reason.
const Exceptions& CannotTable() {
  static const Exceptions table = [] {
    Exceptions t = TableOf({
        {"tivrak_appsec_advanced_settings_attack_payload_logging", "refusal", kPolicySentence, kPolicyGiven,
         kPolicyReplaced},
        {"tivrak_appsec_advanced_settings_evasive_path_match", "refusal", kPolicySentence, kPolicyGiven,
         kPolicyReplaced},
        {"tivrak_appsec_advanced_settings_logging", "refusal", kPolicySentence, kPolicyGiven,
         kPolicyReplaced},
        {"tivrak_appsec_advanced_settings_pragma_header", "refusal", kPolicySentence, kPolicyGiven,
         kPolicyReplaced},
        {"tivrak_appsec_advanced_settings_url_evasion_defense", "refusal at apply",
         R"~(In each of `rules.conditions`, `type` is known at plan and is one of `clientListMatch`, `extensionMatch`, `filenameMatch`, `hostMatch`, `ipMatch`, `pathMatch`, `requestHeaderMatch`, `requestMethodMatch` or `uriQueryMatch`, and only the attributes of that type are set: `extensions` for `extensionMatch`, `filenames` for `filenameMatch`, `hosts` for `hostMatch`, `ips` for `ipMatch`, `methods` for `requestMethodMatch`, `paths` for `pathMatch`, `client_lists` for `clientListMatch`, `header` for `requestHeaderMatch`, `name` for `uriQueryMatch`, `value` for `requestHeaderMatch` or `uriQueryMatch`, `positive_match` for every type, `use_headers` for `ipMatch` or `clientListMatch`, `name_case_sensitive` for `uriQueryMatch`, `value_case_sensitive` for `requestHeaderMatch` or `uriQueryMatch`, `value_wildcard` for `requestHeaderMatch` or `uriQueryMatch`.)~",
         kKnownAtPlan, R"~(Invalid Condition)~"},
    });
    // The schema-map toolkit's checks of its plan, each sentence with the types that declare it.
    const std::vector<std::pair<const char*, std::vector<const char*>>> plan_checks = {
        {R"~(A `hostnames` element whose `cert_provisioning_type` is `OSTREL` has its certificate: `ostrel_cert_id`, or `ostrel_certificates` with `rsa_cert_id` or `ecdsa_cert_id`. Checked at apply, not at plan.)~",
         {"tivrak_property"}},
        {R"~(A `hostnames` element whose `cert_provisioning_type` is `OSTREL` sets `ostrel_cert_id` or `ostrel_certificates` (not both); any other leaves out those, `mtls` and `tls_configuration`.)~",
         {"tivrak_property"}},
        {R"~(An update changes `auto_acknowledge_rule_warnings` only together with `version`.)~",
         {"tivrak_property_include_activation"}},
        {R"~(An update keeps `is_shared`, and a shared policy keeps its `name`.)~",
         {"tivrak_fennics_policy"}},
        {R"~(An update keeps the sequence's `type`.)~", {"tivrak_appsec_match_target_sequence"}},
        {R"~(An update that had `hostnames` keeps at least one.)~", {"tivrak_property"}},
        {R"~(Before a record set is written, what its `recordtype` needs is set and in range: `A` needs `target`; `AAAA` needs `target`; `CNAME` needs `target`; `LOC` needs `target`; `NS` needs `target`; `PTR` needs `target`; `SPF` needs `target`; `TXT` needs `target`; `AFSDB` needs `subtype` and `target`; `HINFO` needs `hardware` and `software`; `MX` needs `target`, with `priority` from 0 to 65535; `NAPTR` needs `flagsnaptr`, `preference`, `regexp`, `replacement` and `service`, with `order` from 0 to 65535; `NSEC3` needs `flags`, `algorithm`, `iterations`, `next_hashed_owner_name`, `salt` and `type_bitmaps`; `NSEC3PARAM` needs `flags`, `algorithm`, `iterations` and `salt`; `RP` needs `mailbox` and `txt`; `RRSIG` needs `expiration`, `inception`, `original_ttl`, `algorithm`, `labels`, `keytag`, `signature`, `signer` and `type_covered`; `SSHFP` needs `algorithm` and `fingerprint_type`; `TIVRAKCDN` needs `target`; `CAA` needs `target`; `TLSA` needs `certificate` and `usage`; the messages name a type's other rules (target forms, priorities). Checked at apply, not at plan.)~",
         {"tivrak_dns_record"}},
        {R"~(Each `log_type` needs some of the lists of what a stream monitors and refuses others: `APPSEC` needs `app_sec_configs` and refuses `dataset_fields`, `environments`, `properties`, `sarn_properties`, `service_ids`, `websocket_dataset_fields` and `zones`; `BRISEL` needs `dataset_fields` and `zones` and refuses `app_sec_configs`, `environments`, `properties`, `sarn_properties`, `service_ids` and `websocket_dataset_fields`; `CDN` needs `dataset_fields` and at least one of `properties` and `environments` and refuses `app_sec_configs`, `sarn_properties`, `service_ids` and `zones`; `MORVIKS` needs none of them and refuses `app_sec_configs`, `dataset_fields`, `environments`, `properties`, `sarn_properties`, `service_ids`, `websocket_dataset_fields` and `zones`; `ONDREL` needs `dataset_fields` and `service_ids` and refuses `app_sec_configs`, `environments`, `properties`, `sarn_properties`, `websocket_dataset_fields` and `zones`; `SARN` needs `dataset_fields` and `sarn_properties` and refuses `app_sec_configs`, `environments`, `properties`, `service_ids`, `websocket_dataset_fields` and `zones`.)~",
         {"tivrak_larkflow"}},
        {R"~(In `delivery_configuration`, the `STRUCTURED` format takes a `field_delimiter` of `SPACE` or `TAB`, and the `JSON` format none.)~",
         {"tivrak_larkflow"}},
        {R"~(In a `REQUEST_HEADER_NAME_VALUE` list each item sets `key` and `values` and leaves out `value`; in any other list each item sets `value` and leaves out `key` and `values`. No two items share that `key` or `value`. An item's `expiration_date` is an ISO 8601 date-time no more precise than milliseconds.)~",
         {"tivrak_clientlist_list"}},
        {R"~(Once set, `password` cannot be removed or set to an empty text; a new password replaces it.)~",
         {"tivrak_iam_user"}},
        {R"~(Once the list has a contract or a group, an update cannot name another one.)~",
         {"tivrak_networklist_network_list"}},
        {R"~(Required when `log_type` is not `CDN`.)~", {"tivrak_larkflow"}},
        {R"~(Required when `log_type` is not `CDN`; a group number of at least 1, with or without the `grp_` prefix.)~",
         {"tivrak_larkflow"}},
        {R"~(The `percent` of the `data_centers` add up to 100.)~", {"tivrak_fennics_corvane"}},
        {R"~(When `network_configuration.enable_for_all_sans` changes to `false`, `network_configuration.dns_names` must change too.)~",
         {"tivrak_harlo_dv_enrollment", "tivrak_harlo_third_party_enrollment"}},
        {R"~(With `type` `ranked-failover`, at least one `traffic_target` is set and no two share the lowest `precedence`; a `liveness_test` whose `test_object_protocol` is `HTTP`, `HTTPS` or `FTP` sets `test_object`.)~",
         {"tivrak_sarn_property"}},
        {R"~(With `use_hostname_bucket = true`, `hostnames` is left out.)~", {"tivrak_property"}},
        {R"~(With `zimbrel_support = true` and `log_type` `CDN`, `contract_id` and `group_id` are left out: the streams are account-wide.)~",
         {"tivrak_larkflow"}},
        {R"~(With `zimbrel_support = true`, a stream monitors at most 1000 properties and environments together.)~",
         {"tivrak_larkflow"}},
        {R"~(`activation_id` is the platform's: where written, it is the ID the state holds, on an activation whose `version`, `network` and `property_id` stay.)~",
         {"tivrak_property_activation"}},
        {R"~(`auto_pin` changes only together with `version`, `network` or `morvik_id`.)~",
         {"tivrak_morviks_activation"}},
        {R"~(`fennic_code` is one of `QENL`, `WSTM`, `BROD`, `SKLV`, `TAZM` or `GORV` in a shared policy, one of `CRVN`, `QENL`, `WSTM`, `BROD`, `SKLV`, `TAZM`, `GORV` or `ZEVLO` in an older-API one (in any letter case).)~",
         {"tivrak_fennics_policy"}},
        {R"~(`latency_profile` is set only when `log_type` is `CDN`.)~", {"tivrak_larkflow"}},
        {R"~(`zimbrel_support` takes only the `CDN` log type, and `environments` and `websocket_dataset_fields` need it; `websocket_dataset_fields` lists each field once; `dataset_fields` cannot list the midgress field 2051 (`collect_midgress` asks for it); a connector that names its own files takes only the default `upload_file_prefix` and `upload_file_suffix`, and a JSON-only connector only the `JSON` format.)~",
         {"tivrak_larkflow"}},
    };
    for (const auto& [sentence, types] : plan_checks) {
      for (const char* type : types)
        t.emplace(type, Exception{StepOf("rule", sentence), kToolkitsPlan, kToolkitsPlan});
    }
    return t;
  }();
  return table;
}

const Tables& RuleTables() {
  static const Tables tables{CannotTable(), PendingTable()};
  return tables;
}
[[maybe_unused]] const bool kRuleTables = RegisterTables("rules", {Kind::kResource}, &RuleTables);

class DeclaredRules : public ::testing::TestWithParam<std::string> {};

TEST_P(DeclaredRules, EachRefusesWhatBreaksIt) {
  RunWalk<Broken>(Kind::kResource, GetParam(), RuleTables(), "rule");
}

INSTANTIATE_TEST_SUITE_P(Resources, DeclaredRules, ::testing::ValuesIn(ShardedByProduct()), CaseName());

}  // namespace
}  // namespace tivrak::docsgen
