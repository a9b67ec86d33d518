// The two generations' policy operations behind PolicyStrategy.
#include <fmt/format.h>
#include <re2/re2.h>

#include <array>
#include <utility>

#include "apiclient/errs/problem.h"
#include "apiclient/fennics/fennics.h"
#include "apiclient/fennics/v3/v3.h"
#include "base/json.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/decoded/decoded.h"
#include "provider/core/common/gone/gone.h"
#include "provider/core/common/jsonutil/jsonutil.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/attrs.h"
#include "provider/products/fennics/policy.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::fennics {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
namespace older = apiclient::fennics;
namespace shared = apiclient::fennics::v3;
using sdk::Val;

namespace {

constexpr int64_t kPageSize = 1000;
const std::vector<std::string> kPlatformMembers = {"location", "tivrakRuleId"};

// Indented JSON of a list, "" for an empty one.
template <typename L>
Result<std::string> IndentedOrEmpty(const L& list) {
  if (list.empty()) return std::string();
  return json::MarshalIndent(list, "", "  ");
}

template <typename Rules>
Result<std::string> RulesText(Rules& rules) {
  for (auto& rule : rules) {
    if (rule) rule->ClearPlatformMembers();
  }
  return IndentedOrEmpty(rules);
}

template <typename Rules>
Result<Rules> DecodeRules(const json::Any* clean) {
  Rules rules;
  rules = Rules(std::vector<typename Rules::value_type>{});  // sent as [] when empty
  if (clean == nullptr) return rules;
  if (Status st = rules.FromAny(*clean); !st.ok()) {
    return Errorf("unmarshalling match rules JSON: {}", Text(st.error()));
  }
  return rules;
}

template <typename Warnings>
Status SetWarnings(sdk::ResourceData& d, const Warnings& warnings) {
  TIVRAK_ASSIGN_OR_RETURN(std::string text, IndentedOrEmpty(warnings));
  return d.Set("warnings", Val(text));
}

Status StoreVersion(sdk::ResourceData& d, int64_t version) {
  if (Status st = d.Set("version", Val::Int64(version)); !st.ok()) return schemamap::SetFailed(st.error());
  return Ok();
}

template <typename T>
Status Dropped(Result<T> r) {
  if (!r.ok()) return r.error();
  return Ok();
}

// The latest version was listed a moment ago: its read failing, a 404 too, says nothing of the
// policy being gone, so it fails the read naming the version instead of leaving the state.
Error ListedVersionUnread(int64_t id, int64_t version, const Error& e) {
  return common::gone::ListedUnread(fmt::format("version {} of policy {}", version, id), e);
}

// What wrote the members of a policy's records and of its versions' (base/rehearsal.h), on either
// API: the arguments, and what the platform gave (the policy's ID, the stored version number).
void TiePolicy(const Context& ctx) {
  Rehearsal::Wrote(ctx, "name", "Name");
  Rehearsal::Wrote(ctx, "fennic_code", "FennicID");
  Rehearsal::Wrote(ctx, "fennic_code", "FennicType");
  Rehearsal::Wrote(ctx, "group_id", "GroupID");
  Rehearsal::Wrote(ctx, "group_id", "Body.GroupID");
  for (const char* op : {"CreatePolicy", "UpdatePolicy"}) {
    Rehearsal::Filled(ctx, "Description", "never written: each version holds its own description", op);
  }
  Rehearsal::Filled(ctx, "Body.Description", "never written: each version holds its own description");
  Rehearsal::Filled(ctx, "PropertyName", "never written: a policy is made for no property");
  Rehearsal::Filled(ctx, "PolicyType", "never written: the API's own default");
  Rehearsal::Filled(ctx, "PolicyID", "the policy's ID, as its create answered it");
  Rehearsal::Filled(ctx, "Offset", "the page of a listing");
  Rehearsal::Filled(ctx, "Page", "the page of a listing");
  Rehearsal::Filled(ctx, "Size", "the page size of a listing");
}
void TieVersion(const Context& ctx) {
  TiePolicy(ctx);
  Rehearsal::Wrote(ctx, "description", "Description");
  Rehearsal::Wrote(ctx, "match_rule_format", "MatchRuleFormat");
  // The list's own check keys its rules under its name again.
  Rehearsal::Document(ctx, "match_rules", "MatchRules");
  Rehearsal::Document(ctx, "match_rules", "MatchRules.MatchRules");
  Rehearsal::Filled(ctx, "Version", "the version number the last read stored");
  Rehearsal::Filled(ctx, "PolicyVersion", "the version number the last read stored");
}

// One poll interval, or the end of the operation.
Status Pause(const Context& ctx, Duration poll) {
  if (Status st = ctx.Sleep(poll); !st.ok()) return Errorf("retry timeout reached: {}", Text(st.error()));
  return Ok();
}

// A read between two pauses: one that the end of the operation cut short ends the wait as a pause
// would have.
template <typename T>
Result<T> WaitRead(const Context& ctx, Result<T> got) {
  if (!got.ok() && ctx.Done()) return Errorf("retry timeout reached: {}", Text(*ctx.Err()));
  return got;
}

// ---- the older API ----

class Older final : public PolicyStrategy {
 public:
  explicit Older(std::shared_ptr<older::Fennics> client) : client_(std::move(client)) {}

  Result<int64_t> CreatePolicy(const Context& ctx, const std::string& name, const std::string& code,
                               int64_t group) override {
    TiePolicy(ctx);
    older::CreatePolicyRequest req;
    req.Name = name;
    // The plan check admits any letter case; a code the table lacks sends the API's own default.
    req.FennicID = PolicyTypeID(code).value_or(0);
    req.GroupID = group;
    TIVRAK_ASSIGN_OR_RETURN(older::Policy made, client_->CreatePolicy(ctx, std::move(req)));
    return made.PolicyID;
  }

  Status DeletePolicy(const Context& ctx, int64_t id, Duration poll, common::gone::Destroy&) override {
    TIVRAK_ASSIGN_OR_RETURN(std::vector<older::PolicyVersion> versions,
                            AllOlderPolicyVersions(ctx, *client_, id));
    // A version or policy gone already (404) is where the delete wants it.
    for (const older::PolicyVersion& v : versions) {
      Status deleted = client_->DeletePolicyVersion(ctx, {.PolicyID = id, .Version = v.Version});
      if (!deleted.ok() && !Is(deleted.error(), apiclient::errs::StatusTarget(404))) return deleted;
    }
    for (;;) {
      TIVRAK_RETURN_IF_ERROR(Pause(ctx, poll));
      Status removed = client_->RemovePolicy(ctx, {.PolicyID = id});
      if (removed.ok() || Is(removed.error(), apiclient::errs::StatusTarget(404))) return Ok();
      // The removal is what this wait repeats: one that the end of the operation cut short ends it.
      if (ctx.Done()) return Errorf("retry timeout reached: {}", Text(*ctx.Err()));
      const older::Error* api = As<older::Error>(removed.error());
      if (api != nullptr &&
          api->Detail.find(
              "Unable to delete policy because an activation for this policy is still pending") !=
              std::string::npos) {
        continue;
      }
      return Errorf("remove policy error: {}", Text(removed.error()));
    }
  }

  bool IsFirstVersionCreated() const override { return true; }

  Result<bool> NewPolicyVersionIsNeeded(const Context& ctx, int64_t id, int64_t version) override {
    TIVRAK_ASSIGN_OR_RETURN(
        older::PolicyVersion v,
        client_->GetPolicyVersion(ctx, {.PolicyID = id, .Version = version, .OmitRules = true}));
    return !v.Activations.empty();
  }

  Result<std::map<std::string, Val>> ReadPolicy(const Context& ctx, int64_t id,
                                                std::optional<int64_t> version) override {
    TIVRAK_ASSIGN_OR_RETURN(older::Policy p, client_->GetPolicy(ctx, {.PolicyID = id}));
    std::map<std::string, Val> out = {{"name", Val(p.Name)},
                                      {"group_id", Val(std::to_string(p.GroupID))},
                                      {"fennic_code", Val(p.FennicCode)},
                                      {"fennic_id", Val::Int64(p.FennicID)},
                                      {"is_shared", Val(false)}};
    if (!version) return out;
    Result<older::PolicyVersion> read =
        client_->GetPolicyVersion(ctx, {.PolicyID = id, .Version = *version, .OmitRules = false});
    if (!read.ok()) return ListedVersionUnread(id, *version, read.error());
    const older::PolicyVersion& v = *read;
    TIVRAK_ASSIGN_OR_RETURN(std::string rules, RulesText(v.MatchRules));
    out["description"] = Val(v.Description);
    out["match_rule_format"] = Val(v.MatchRuleFormat.str());
    out["match_rules"] = Val(rules);
    out["version"] = Val::Int64(v.Version);
    return out;
  }

  Status SetPolicyType(sdk::ResourceData& d) const override { return d.Set("is_shared", Val(false)); }

  Status UpdatePolicy(const Context& ctx, int64_t id, int64_t group, const std::string& name) override {
    TiePolicy(ctx);
    older::UpdatePolicyRequest req;
    req.PolicyID = id;
    req.Name = name;
    req.GroupID = group;
    return Dropped(client_->UpdatePolicy(ctx, std::move(req)));
  }

  VersionWrite UpdatePolicyVersion(const Context& ctx, sdk::ResourceData& d, int64_t id, int64_t version,
                                   const std::string& description, const json::Any* clean,
                                   bool new_version) override {
    TieVersion(ctx);
    Result<older::MatchRules> rules = DecodeRules<older::MatchRules>(clean);
    if (!rules.ok()) return {rules.error(), std::nullopt};
    Result<std::string> format = tf::GetStringValue("match_rule_format", d);
    if (!format.ok() && !Is(format.error(), tf::ErrNotFound())) return {format.error(), std::nullopt};
    const std::string format_text = format.ok() ? *format : std::string();
    if (new_version) {
      older::CreatePolicyVersionRequest req;
      req.PolicyID = id;
      req.Description = description;
      req.MatchRuleFormat = older::MatchRuleFormat(format_text);
      req.MatchRules = std::move(*rules);
      Result<older::PolicyVersion> made = client_->CreatePolicyVersion(ctx, std::move(req));
      if (!made.ok()) return {made.error(), std::nullopt};
      if (Status st = StoreVersion(d, made->Version); !st.ok()) return {st.error(), std::nullopt};
      if (Status st = SetWarnings(d, made->Warnings); !st.ok()) return {st.error(), std::nullopt};
      return {};
    }
    older::UpdatePolicyVersionRequest req;
    req.PolicyID = id;
    req.Version = version;
    req.Description = description;
    req.MatchRuleFormat = older::MatchRuleFormat(format_text);
    req.MatchRules = std::move(*rules);
    Result<older::PolicyVersion> stored = client_->UpdatePolicyVersion(ctx, std::move(req));
    if (!stored.ok()) return {std::nullopt, stored.error()};
    if (Status st = SetWarnings(d, stored->Warnings); !st.ok()) return {st.error(), std::nullopt};
    return {};
  }

  Result<std::optional<int64_t>> FindLatestPolicyVersion(const Context& ctx, int64_t id) override {
    TIVRAK_ASSIGN_OR_RETURN(std::vector<older::PolicyVersion> all, AllOlderPolicyVersions(ctx, *client_, id));
    if (all.empty()) return std::optional<int64_t>();
    return std::optional<int64_t>(all.front().Version);
  }

 private:
  std::shared_ptr<older::Fennics> client_;
};

// ---- the shared API ----

Result<std::vector<shared::ListPolicyVersionsItem>> AllSharedPolicyVersions(const Context& ctx,
                                                                            shared::Fennics& client,
                                                                            int64_t id) {
  std::vector<shared::ListPolicyVersionsItem> out;
  for (int64_t page = 0;; ++page) {
    TIVRAK_ASSIGN_OR_RETURN(
        std::optional<shared::ListPolicyVersions> got,
        client.ListPolicyVersions(ctx, {.PolicyID = id, .Page = page, .Size = kPageSize}));
    const size_t n = got ? got->PolicyVersions.size() : 0;
    if (got) out.insert(out.end(), got->PolicyVersions.begin(), got->PolicyVersions.end());
    if (n < static_cast<size_t>(kPageSize)) return out;
  }
}

bool InProgress(const shared::Policy& p) {
  const auto running = [](const std::optional<shared::PolicyActivation>& a) {
    return a && a->Status.str() == "IN_PROGRESS";
  };
  return running(p.CurrentActivations.Staging.Latest) || running(p.CurrentActivations.Production.Latest);
}

bool Deactivated(const shared::Policy& p) {
  const auto gone = [](const std::optional<shared::PolicyActivation>& a) {
    return !a || a->Operation.str() == "DEACTIVATION";
  };
  return gone(p.CurrentActivations.Staging.Effective) && gone(p.CurrentActivations.Production.Effective);
}

class Shared final : public PolicyStrategy {
 public:
  explicit Shared(std::shared_ptr<shared::Fennics> client) : client_(std::move(client)) {}

  Result<int64_t> CreatePolicy(const Context& ctx, const std::string& name, const std::string& code,
                               int64_t group) override {
    TiePolicy(ctx);
    shared::CreatePolicyRequest req;
    // The plan takes the code in any letter case and holds it in upper case, the only form this API takes.
    req.FennicType = shared::FennicType(ToUpperASCII(code));
    req.GroupID = group;
    req.Name = name;
    TIVRAK_ASSIGN_OR_RETURN(shared::Policy made, client_->CreatePolicy(ctx, std::move(req)));
    return made.ID;
  }

  Status DeletePolicy(const Context& ctx, int64_t id, Duration poll,
                      common::gone::Destroy& destroy) override {
    TIVRAK_RETURN_IF_ERROR(DeactivateVersions(ctx, id, poll, destroy));
    return client_->DeletePolicy(ctx, {.PolicyID = id});
  }

  bool IsFirstVersionCreated() const override { return false; }

  Result<bool> NewPolicyVersionIsNeeded(const Context& ctx, int64_t id, int64_t version) override {
    TIVRAK_ASSIGN_OR_RETURN(shared::PolicyVersion v,
                            client_->GetPolicyVersion(ctx, {.PolicyID = id, .PolicyVersion = version}));
    return v.Immutable;
  }

  Result<std::map<std::string, Val>> ReadPolicy(const Context& ctx, int64_t id,
                                                std::optional<int64_t> version) override {
    TIVRAK_ASSIGN_OR_RETURN(shared::Policy p, client_->GetPolicy(ctx, {.PolicyID = id}));
    std::map<std::string, Val> out = {{"name", Val(p.Name)},
                                      {"group_id", Val(std::to_string(p.GroupID))},
                                      {"fennic_code", Val(p.FennicType.str())},
                                      {"is_shared", Val(true)},
                                      {"description", Val("")},
                                      {"match_rules", Val("")}};
    if (!version) return out;
    Result<shared::PolicyVersion> read =
        client_->GetPolicyVersion(ctx, {.PolicyID = id, .PolicyVersion = *version});
    if (!read.ok()) return ListedVersionUnread(id, *version, read.error());
    const shared::PolicyVersion& v = *read;
    TIVRAK_ASSIGN_OR_RETURN(std::string rules, RulesText(v.MatchRules));
    out["description"] = Val(v.Description.value_or(""));
    out["match_rules"] = Val(rules);
    out["version"] = Val::Int64(v.Version);
    return out;
  }

  Status SetPolicyType(sdk::ResourceData& d) const override { return d.Set("is_shared", Val(true)); }

  Status UpdatePolicy(const Context& ctx, int64_t id, int64_t group, const std::string&) override {
    // A shared policy keeps its name: only the group is sent.
    TiePolicy(ctx);
    shared::UpdatePolicyRequest req;
    req.PolicyID = id;
    req.Body.GroupID = group;
    return Dropped(client_->UpdatePolicy(ctx, std::move(req)));
  }

  VersionWrite UpdatePolicyVersion(const Context& ctx, sdk::ResourceData& d, int64_t id, int64_t version,
                                   const std::string& description, const json::Any* clean,
                                   bool new_version) override {
    TieVersion(ctx);
    Result<shared::MatchRules> rules = DecodeRules<shared::MatchRules>(clean);
    if (!rules.ok()) return {rules.error(), std::nullopt};
    if (new_version) {
      shared::CreatePolicyVersionRequest req;
      req.PolicyID = id;
      req.Description = description;
      req.MatchRules = std::move(*rules);
      Result<shared::PolicyVersion> made = client_->CreatePolicyVersion(ctx, std::move(req));
      if (!made.ok()) return {made.error(), std::nullopt};
      if (Status st = StoreVersion(d, made->Version); !st.ok()) return {st.error(), std::nullopt};
      if (Status st = SetWarnings(d, made->MatchRulesWarnings); !st.ok()) return {st.error(), std::nullopt};
      return {};
    }
    shared::UpdatePolicyVersionRequest req;
    req.PolicyID = id;
    req.PolicyVersion = version;
    req.Description = description;
    req.MatchRules = std::move(*rules);
    Result<shared::PolicyVersion> stored = client_->UpdatePolicyVersion(ctx, std::move(req));
    if (!stored.ok()) return {std::nullopt, stored.error()};
    if (Status st = SetWarnings(d, stored->MatchRulesWarnings); !st.ok()) return {st.error(), std::nullopt};
    return {};
  }

  Result<std::optional<int64_t>> FindLatestPolicyVersion(const Context& ctx, int64_t id) override {
    TIVRAK_ASSIGN_OR_RETURN(std::vector<shared::ListPolicyVersionsItem> all,
                            AllSharedPolicyVersions(ctx, *client_, id));
    if (all.empty()) return std::optional<int64_t>();
    return std::optional<int64_t>(all.front().PolicyVersion);
  }

 private:
  // Deactivates the policy on every network where a version is in effect and waits until that
  // has taken effect; running activations are waited for first.
  Status DeactivateVersions(const Context& ctx, int64_t id, Duration poll, common::gone::Destroy& destroy) {
    TIVRAK_ASSIGN_OR_RETURN(shared::Policy p, client_->GetPolicy(ctx, {.PolicyID = id}));
    while (InProgress(p)) {
      TIVRAK_RETURN_IF_ERROR(Pause(ctx, poll));
      TIVRAK_ASSIGN_OR_RETURN(p, WaitRead(ctx, client_->GetPolicy(ctx, {.PolicyID = id})));
    }
    bool requested = false;
    for (const std::optional<shared::PolicyActivation>* effective :
         {&p.CurrentActivations.Staging.Effective, &p.CurrentActivations.Production.Effective}) {
      if (!*effective || (*effective)->Operation.str() != "ACTIVATION") continue;
      TIVRAK_RETURN_IF_ERROR(Dropped(client_->DeactivatePolicy(
          ctx,
          {.PolicyID = id, .Network = (*effective)->Network, .PolicyVersion = (*effective)->PolicyVersion})));
      requested = true;
    }
    if (!requested) return Ok();
    // The deactivations went out: a 404 while they are followed is a read that failed.
    destroy.Sent();
    for (;;) {
      TIVRAK_RETURN_IF_ERROR(Pause(ctx, poll));
      TIVRAK_ASSIGN_OR_RETURN(shared::Policy now, WaitRead(ctx, client_->GetPolicy(ctx, {.PolicyID = id})));
      if (Deactivated(now)) break;
    }
    // Ended: the delete that follows finds the policy gone, or not, on its own.
    destroy.Settled();
    return Ok();
  }

  std::shared_ptr<shared::Fennics> client_;
};

}  // namespace

const std::vector<Error>& PolicyGone() {
  static const std::vector<Error> gone = {apiclient::errs::StatusTarget(404), shared::ErrPolicyNotFound};
  return gone;
}

std::unique_ptr<PolicyStrategy> OlderPolicyStrategy(std::shared_ptr<older::Fennics> client) {
  return std::make_unique<Older>(std::move(client));
}
std::unique_ptr<PolicyStrategy> SharedPolicyStrategy(std::shared_ptr<shared::Fennics> client) {
  return std::make_unique<Shared>(std::move(client));
}

std::unique_ptr<PolicyStrategy> StrategyFor(bool is_shared, const sdk::Meta& meta) {
  auto m = meta::Must(meta);
  if (is_shared) return SharedPolicyStrategy(m->Client()->Get(shared::Client));
  return OlderPolicyStrategy(m->Client()->Get(older::Client));
}

Result<std::vector<older::PolicyVersion>> AllOlderPolicyVersions(const Context& ctx, older::Fennics& client,
                                                                 int64_t id) {
  std::vector<older::PolicyVersion> out;
  for (int64_t offset = 0;; offset += kPageSize) {
    older::ListPolicyVersionsRequest req;
    req.PolicyID = id;
    req.Offset = offset;
    req.PageSize = kPageSize;
    TIVRAK_ASSIGN_OR_RETURN(json::List<older::PolicyVersion> page,
                            client.ListPolicyVersions(ctx, std::move(req)));
    out.insert(out.end(), page.begin(), page.end());
    if (page.size() < static_cast<size_t>(kPageSize)) return out;
  }
}

std::optional<int64_t> PolicyTypeID(std::string_view code) {
  static constexpr std::array<std::pair<std::string_view, int64_t>, 11> kIDs = {{{"SKLV", 0},
                                                                                 {"ZEVLO", 1},
                                                                                 {"TAZM", 3},
                                                                                 {"GORV", 4},
                                                                                 {"QENL", 5},
                                                                                 {"WSTM", 6},
                                                                                 {"BROD", 7},
                                                                                 {"HSRN", 8},
                                                                                 {"CRVN", 9},
                                                                                 {"ZOBB", 10},
                                                                                 {"ZOBA", 11}}};
  for (const auto& [name, id] : kIDs) {
    if (EqualFold(name, code)) return id;
  }
  return std::nullopt;
}

bool IsMissingPropertyError(std::string_view text) {
  static const re2::RE2 pattern(R"(requested propertyname \\"[A-Za-z0-9.\-_]+\\" does not exist)");
  return re2::RE2::PartialMatch(ToLowerASCII(text), pattern);
}

namespace {

// A rules text without the platform's members, decoded once for every step that reads it.
Result<std::shared_ptr<const json::Any>> Stripped(std::string_view rules) {
  static common::decoded::Kept<json::Any> kept;
  return kept.Get(
      rules, [](std::string_view text) { return common::jsonutil::ObjectsWithout(text, kPlatformMembers); });
}

}  // namespace

bool DiffMatchRules(std::string_view old_rules, std::string_view new_rules) {
  if (old_rules == new_rules) return true;
  if (old_rules.empty() || new_rules.empty()) return false;
  Result<std::shared_ptr<const json::Any>> x = Stripped(old_rules);
  Result<std::shared_ptr<const json::Any>> y = Stripped(new_rules);
  return x.ok() && y.ok() && **x == **y;
}

Result<std::shared_ptr<const json::Any>> SanitizedMatchRules(std::string_view rules) {
  if (rules.empty()) return std::shared_ptr<const json::Any>();
  Result<std::shared_ptr<const json::Any>> cleaned = Stripped(rules);
  if (!cleaned.ok()) return Errorf("unable to unmarshal match rules: {}", cleaned.error());
  return cleaned;
}

Status DecodableMatchRules(std::string_view rules, bool is_shared) {
  TIVRAK_ASSIGN_OR_RETURN(std::shared_ptr<const json::Any> clean, SanitizedMatchRules(rules));
  if (is_shared) return Dropped(DecodeRules<shared::MatchRules>(clean.get()));
  return Dropped(DecodeRules<older::MatchRules>(clean.get()));
}

}  // namespace tivrak::provider::products::fennics
