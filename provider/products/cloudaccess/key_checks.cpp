// The access key's schema rules, its configuration and plan checks, and the model helpers the
// operations share.
#include <algorithm>

#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/products/cloudaccess/cloudaccess.h"
#include "provider/products/cloudaccess/key.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::cloudaccess::key {

using framework::Bool;
using framework::Int64;
using framework::String;

namespace {

// The one method with length limits of its own. ConfigProblems tests it twice: to hold back the
// missing ID message for an empty ID, and to choose the length rules.
constexpr const char* kQelt = "QELT";

// For these two methods a slot may leave its key ID out, and an additional CDN is refused.
// KeyRules spells the same two names in its sentences, so a change here has to be made there too.
bool WithoutKeyID(const String& method) {
  return method.ValueString() == "KOVRAD_CLOUDINARY" || method.ValueString() == "ZEVLO_QUEUE_IT";
}

// Null and unknown slots both come back as nullptr, so a caller that tests the pointer skips a
// slot whose content is not settled yet. The pointer borrows from the model and must not outlive
// the slot.
const CredentialsModel* Present(const framework::Nested<CredentialsModel>& slot) {
  return slot.IsKnown() ? &*slot : nullptr;
}

framework::AttributePath At(Slot s, const char* attr) { return framework::AttributePath().Attr(SlotName(s)).Attr(attr); }

}  // namespace

framework::Attribute MethodRules(framework::Attribute a) {
  // Three of the six get special treatment in ConfigProblems: KOVRAD_CLOUDINARY and ZEVLO_QUEUE_IT
  // through WithoutKeyID, QELT through kQelt. A method added here only has to name a key ID,
  // unless ConfigProblems is changed as well.
  return std::move(a)
      .Validators({framework::StringOneOf({"ZEQOR4_HMAC_SHA256", "KOVRAD_CLOUDINARY", "AWS4_HMAC_SHA256",
                                           "GOOG4_HMAC_SHA256", "QELT", "ZEVLO_QUEUE_IT"})})
      .PlanModifiers({planmodifiers::PreventStringUpdate()});
}

// A contract written with or without its prefix is the same contract: the row's StoredAsWritten
// comes ahead of these.
framework::Attribute ContractRules(framework::Attribute a) {
  return typed::NotEmpty(std::move(a)).PlanModifiers({planmodifiers::PreventStringUpdate()});
}

framework::Attribute GroupRules(framework::Attribute a) {
  return std::move(a).PlanModifiers({planmodifiers::PreventInt64Update()});
}

framework::Attribute CDNRules(framework::Attribute a) {
  return std::move(a)
      .Validators({framework::StringOneOf({"CHINA_CDN", "RUSSIA_CDN"})})
      .PlanModifiers({planmodifiers::PreventStringUpdate()});
}

framework::Attribute SecureNetworkRules(framework::Attribute a) {
  return std::move(a)
      .Validators({framework::StringOneOf({"STANDARD_TLS", "ENHANCED_TLS"})})
      .PlanModifiers({planmodifiers::PreventStringUpdate()});
}

// Only the description of `a` survives; the attribute is otherwise built anew, so anything else
// set on the incoming one is lost. The defaults come from a default-constructed Timings, not from
// the one handed to NewKeyResource.
framework::Attribute TimeoutsRules(framework::Attribute a) {
  const char* kText = "Optional configurable resource {} timeout, polling every minute.";
  // text("update") gives "Optional configurable resource update timeout, polling every minute."
  // The template has to keep its braces, since replace throws when find returns npos.
  auto text = [&](const char* what) {
    std::string s = kText;
    return s.replace(s.find("{}"), 2, what);
  };
  framework::Attribute t = framework::TimeoutsAttribute(
      {.create = true,
       .update = true,
       .del = true,
       .descriptions = {{"create", text("create")}, {"update", text("update")}, {"delete", text("delete")}},
       .defaults = {{"create", Timings{}.create_timeout},
                    {"update", Timings{}.update_timeout},
                    {"delete", Timings{}.delete_timeout}}});
  if (!a.description.empty()) t.description = a.description;
  return t;
}

// Collects what it finds instead of stopping at the first problem. ConfigClause later picks
// problems by their summary, so a summary reworded here needs the same change in KeyRules;
// otherwise no rule would report it.
std::vector<Problem> ConfigProblems(const KeyModel& c) {
  std::vector<Problem> out;
  const String& method = c.authentication_method;
  // An unknown method may still turn out to be one that takes no key ID, so the check waits until
  // it is settled.
  if (!method.IsUnknown() && !WithoutKeyID(method)) {
    for (Slot s : {Slot::kA, Slot::kB}) {
      const CredentialsModel* slot = Present(SlotOf(c, s));
      // An empty ID is none (the client would refuse the create after the plan); the QELT length
      // rule below refuses it in its own words.
      const bool empty = slot && slot->cloud_access_key_id.IsKnown() &&
                         slot->cloud_access_key_id.ValueString().empty() && method.ValueString() != kQelt;
      // Null and empty IDs count as missing; an unknown one does not, as it may get a value at
      // apply.
      if (slot && (slot->cloud_access_key_id.IsNull() || empty)) {
        out.push_back({"cloud access key id missing error",
                       std::string("for the selected authentication method `cloud_access_key_id` in `") + SlotName(s) +
                           "` cannot be empty",
                       At(s, "cloud_access_key_id")});
      }
    }
  }
  // An additional CDN known only at apply may be none.
  if (method.IsKnown() && WithoutKeyID(method) && c.network_configuration.IsKnown() &&
      !c.network_configuration->additional_cdn.IsNull() &&
      !c.network_configuration->additional_cdn.IsUnknown()) {
    // One problem for the whole key, not one a slot, because both slots share the network
    // configuration.
    out.push_back({"additional cdn not allowed error",
                   "for the selected authentication method `additional_cdn` must not be specified",
                   framework::AttributePath().Attr("network_configuration").Attr("additional_cdn")});
  }
  if (method.IsKnown() && method.ValueString() == kQelt) {
    for (Slot s : {Slot::kA, Slot::kB}) {
      const CredentialsModel* slot = Present(SlotOf(c, s));
      // An unknown ID or secret puts off both length checks of this slot, even when the other
      // value is known. The other slot is still checked.
      if (!slot || slot->cloud_access_key_id.IsUnknown() || slot->cloud_secret_access_key.IsUnknown()) continue;
      const size_t id = slot->cloud_access_key_id.ValueString().size();
      // size() counts bytes: an ASCII ID of 8 letters passes and one of 9 does not, and a letter
      // that takes two bytes in UTF-8 counts as two.
      if (id == 0 || id > 8) {
        out.push_back({"cloud access key id value error",
                       std::string("for the selected authentication method `cloud_access_key_id` in `") + SlotName(s) +
                           "` should be between 1 and 8 characters long",
                       At(s, "cloud_access_key_id")});
      }
      const size_t secret = slot->cloud_secret_access_key.ValueString().size();
      // Both ends are allowed: 32 and 64 pass, 31 and 65 do not. A bad ID does not end the round,
      // so one slot can add two problems.
      if (secret < 32 || secret > 64) {
        out.push_back({"cloud secret access key value error",
                       std::string("for the selected authentication method `cloud_secret_access_key` in `") +
                           SlotName(s) + "` should be between 32 and 64 characters long",
                       At(s, "cloud_secret_access_key")});
      }
    }
  }
  return out;
}

namespace {

// The clauses of PlanProblem, each a rule of its own; `prior` is null at creation, `plan` at
// destruction.
using PlanClauseFn = std::optional<Problem> (*)(const KeyModel* prior, const KeyModel* plan);

// A non-null prior means an update or a destruction, and both pass at once. At creation one slot
// is enough, whichever it is, since Create can start the key with either pair.
std::optional<Problem> NoSlot(const KeyModel* prior, const KeyModel* plan) {
  if (prior || (plan && (Present(plan->credentials_a) || Present(plan->credentials_b)))) return std::nullopt;
  return Problem{"at least one credentials are required for creation",
                 "`credentials_a` or `credentials_b` must be specified"};
}

// Judges the planned result alone, so moving the flag from one slot to the other in a single
// update passes.
std::optional<Problem> TwoPrimaries(const KeyModel*, const KeyModel* plan) {
  const CredentialsModel* pa = plan ? Present(plan->credentials_a) : nullptr;
  const CredentialsModel* pb = plan ? Present(plan->credentials_b) : nullptr;
  if (!pa || !pb || !pa->primary_key.ValueBool() || !pb->primary_key.ValueBool()) return std::nullopt;
  return Problem{"primary version of access key error",
                 "only one pair of access key version can have 'primary_key' set as 'true'"};
}

// Null IDs are not known and so are not compared, which lets two slots without an ID stand side by
// side under a method that needs none.
std::optional<Problem> SameKeyID(const KeyModel*, const KeyModel* plan) {
  const CredentialsModel* pa = plan ? Present(plan->credentials_a) : nullptr;
  const CredentialsModel* pb = plan ? Present(plan->credentials_b) : nullptr;
  // Two IDs known only at apply may differ: the apply tells.
  if (!pa || !pb || !pa->cloud_access_key_id.IsKnown() || !pb->cloud_access_key_id.IsKnown() ||
      !(pa->cloud_access_key_id == pb->cloud_access_key_id)) {
    return std::nullopt;
  }
  return Problem{"cloud access key id of access key error",
                 "'cloud_access_key_id' should be unique for each pair of credentials"};
}

// Update works slot by slot and would take crossed IDs for two rotations, deleting both versions
// and making both again. With K1 in A and K2 in B, a plan of K2 in A and K1 in B is refused, while
// K2 in A and K3 in B passes.
std::optional<Problem> Swapped(const KeyModel* prior, const KeyModel* plan) {
  if (!prior || !plan) return std::nullopt;
  const CredentialsModel *pa = Present(plan->credentials_a), *pb = Present(plan->credentials_b);
  const CredentialsModel *sa = Present(prior->credentials_a), *sb = Present(prior->credentials_b);
  if (!pa || !pb || !sa || !sb) return std::nullopt;
  const bool ids_crossed = pb->cloud_access_key_id == sa->cloud_access_key_id &&
                           pa->cloud_access_key_id == sb->cloud_access_key_id;
  const bool secrets_crossed = pb->cloud_secret_access_key == sa->cloud_secret_access_key &&
                               pa->cloud_secret_access_key == sb->cloud_secret_access_key;
  // The bools add up to 0, 1 or 2 planned IDs that are null. At 0 the crossed IDs settle it and
  // the secrets are not looked at.
  const int null_ids = pa->cloud_access_key_id.IsNull() + pb->cloud_access_key_id.IsNull();
  bool crossed = ids_crossed;
  // With one null ID the secrets must have crossed too; an ID that moves to the other slot with a
  // new secret is let through.
  if (null_ids == 1) crossed = ids_crossed && secrets_crossed;
  // With both null, crossed IDs say only that the stored ones were null as well, so the secrets
  // decide. S1 and S2 turned into S2 and S1 is a swap; S1 in both slots crosses with itself though
  // nothing moved, hence the last condition.
  if (null_ids == 2) {
    crossed = ids_crossed && secrets_crossed && !(pa->cloud_secret_access_key == pb->cloud_secret_access_key);
  }
  if (!crossed) return std::nullopt;
  return Problem{"access key credentials error",
                 "cannot change order of `credentials_a` and `credentials_b`"};
}

// Compares each slot with itself across the two models. K1 with S1 turned into K1 with S2 is
// refused, because Update replaces a version that has an ID only when that ID changes and would
// send the new secret nowhere. K2 with S2 is a rotation and passes.
std::optional<Problem> SecretAlone(const KeyModel* prior, const KeyModel* plan) {
  if (!prior || !plan) return std::nullopt;
  for (auto [stored, planned] : {std::pair{Present(prior->credentials_a), Present(plan->credentials_a)},
                                 std::pair{Present(prior->credentials_b), Present(plan->credentials_b)}}) {
    // A secret or an ID known only at apply may be the stored one: the apply tells.
    if (!stored || !planned || !planned->cloud_access_key_id.IsKnown() ||
        !planned->cloud_secret_access_key.IsKnown())
      continue;
    // Only known planned IDs get here. A slot with a null ID is left alone, as there Update takes
    // a changed secret as reason enough for a new version.
    if (planned->cloud_access_key_id.ValueString() != stored->cloud_access_key_id.ValueString()) continue;
    // An empty stored secret is what PopulateFromVersions leaves, as after an import. The first
    // configured secret is then let in, and Update adopts it.
    if (stored->cloud_secret_access_key.ValueString().empty()) continue;
    if (planned->cloud_secret_access_key.ValueString() != stored->cloud_secret_access_key.ValueString()) {
      return Problem{"access key credentials error",
                     "cannot update cloud access secret without update of cloud access key id, expect update of "
                     "secret after import with no API calls"};
    }
  }
  return std::nullopt;
}

// The order decides which problem PlanProblem reports. KeyRules names the clauses one by one and
// does not read this table, so a new clause has to be entered in both places.
constexpr PlanClauseFn kPlanClauses[] = {NoSlot, TwoPrimaries, SameKeyID, Swapped, SecretAlone};

}  // namespace

std::optional<Problem> PlanProblem(const KeyModel* prior, const KeyModel* plan) {
  for (PlanClauseFn clause : kPlanClauses) {
    // The first hit ends the search: a plan with two primaries and the same ID in both slots
    // yields just the primary problem.
    if (std::optional<Problem> p = clause(prior, plan)) return p;
  }
  return std::nullopt;
}

namespace {

// The clause of ConfigProblems whose problems have one of `summaries`, as a rule about `about`.
tfplugin::value::Rule ConfigClause(std::string sentence, std::vector<std::string> summaries,
                                   std::vector<std::string> about) {
  // Runs the whole of ConfigProblems and lets through the problems whose summary is listed,
  // compared as exact text. The list is moved into the closure, so the rule owns it after this
  // function returns.
  return typed::Check<KeyModel>(
             std::move(sentence),
             [summaries = std::move(summaries)](const typed::Checked<KeyModel>& c,
                                                framework::Diagnostics* out) {
               for (const Problem& p : ConfigProblems(c.m)) {
                 if (std::find(summaries.begin(), summaries.end(), p.summary) != summaries.end())
                   out->AddError(p.summary, p.detail, p.path);
               }
             })
      .About(std::move(about));
}

// A clause of PlanProblem, checked at plan, and at apply too where what it compares may be known
// only then.
tfplugin::value::Rule PlanClause(std::string sentence, PlanClauseFn clause, bool at_apply = false) {
  using tfplugin::value::RuleStep;
  return typed::Check<KeyModel>(std::move(sentence),
                                [clause](const typed::Checked<KeyModel>& c, framework::Diagnostics* out) {
                                  // The plan handed on is never null here, so a clause called this
                                  // way sees a creation or an update. A null `c.prior` is what
                                  // NoSlot takes for a creation.
                                  if (std::optional<Problem> p = clause(c.prior, &c.m))
                                    out->AddError(p->summary, p->detail, p->path);
                                })
      .About({"credentials_a", "credentials_b"})
      .At(at_apply ? std::vector{RuleStep::kPlan, RuleStep::kApply} : std::vector{RuleStep::kPlan});
}

}  // namespace

// The association rule is only stated here; RefuseIfUsed raises it during the operations, under
// the same summary. SameKeyID and SecretAlone pass over values known only at apply, so those two
// are given `true` and run there again.
tfplugin::value::Rules KeyRules() {
  const std::string without_id = "`KOVRAD_CLOUDINARY` or `ZEVLO_QUEUE_IT`";
  return {
      // Which versions are in use only the platform knows.
      tfplugin::value::Rule::Asks(
          "An update that drops a credential slot's version refuses one the platform has "
          "assigned to a property or an environment.")
          .Says("version deletion with association error")
          .At(tfplugin::value::RuleStep::kApply),
      // One rule a clause of ConfigProblems, each refusing its own problems.
      ConfigClause("Unless `authentication_method` is " + without_id +
                       ", each credential slot that is set needs its `cloud_access_key_id`, not empty.",
                   {"cloud access key id missing error"},
                   {"authentication_method", "credentials_a.cloud_access_key_id",
                    "credentials_b.cloud_access_key_id"}),
      ConfigClause("With `authentication_method` " + without_id +
                       ", `network_configuration.additional_cdn` cannot be set.",
                   {"additional cdn not allowed error"},
                   {"authentication_method", "network_configuration.additional_cdn"}),
      ConfigClause(
          "With `authentication_method` `" + std::string(kQelt) +
              "`, a slot's `cloud_access_key_id` is 1 to 8 bytes long and its `cloud_secret_access_key` 32 "
              "to 64.",
          {"cloud access key id value error", "cloud secret access key value error"},
          {"authentication_method", "credentials_a.cloud_access_key_id",
           "credentials_a.cloud_secret_access_key", "credentials_b.cloud_access_key_id",
           "credentials_b.cloud_secret_access_key"}),
      PlanClause("A create needs `credentials_a` or `credentials_b`.", NoSlot),
      PlanClause("At most one slot has `primary_key` true.", TwoPrimaries),
      PlanClause("The two slots' `cloud_access_key_id` differ.", SameKeyID, true),
      PlanClause("An update cannot swap the two slots.", Swapped),
      PlanClause(
          "An update cannot change a slot's `cloud_secret_access_key` without its `cloud_access_key_id`.",
          SecretAlone, true),
  };
}

// Slot A is asked first, so it wins if both are flagged. The GUID is copied as it stands, null
// included, so the slots' versions have to be filled in, or settled to null, before the call.
void SetupPrimaryGUID(KeyModel& m) {
  for (Slot s : {Slot::kA, Slot::kB}) {
    const CredentialsModel* slot = Present(SlotOf(m, s));
    if (slot && slot->primary_key.ValueBool()) {
      m.primary_guid = slot->version_guid;
      return;
    }
  }
  // With no primary slot the result is a known empty string, not null; Import stores the same.
  m.primary_guid = String::Known("");
}

void PopulateFromVersions(KeyModel& m, std::vector<api::AccessKeyVersion> versions) {
  // Oldest first: with both slots empty, versions 1 and 2 land in A and B in that order, however
  // the platform lists them.
  std::stable_sort(versions.begin(), versions.end(),
                   [](const api::AccessKeyVersion& a, const api::AccessKeyVersion& b) { return a.Version < b.Version; });
  framework::Nested<CredentialsModel> a = m.credentials_a.IsKnown() ? m.credentials_a : framework::Nested<CredentialsModel>();
  framework::Nested<CredentialsModel> b = m.credentials_b.IsKnown() ? m.credentials_b : framework::Nested<CredentialsModel>();
  bool a_filled = false, b_filled = false;
  const auto holds = [](const framework::Nested<CredentialsModel>& s, int64_t v) {
    return s.IsKnown() && s->version.IsKnown() && s->version.ValueInt64() == v;
  };
  for (const api::AccessKeyVersion& v : versions) {
    const String id = String::FromPointer(v.CloudAccessKeyID);
    // What a slot gets when the version is not one it holds: an empty secret, which SecretAlone
    // and Update read as not given yet, and `primary_key` false.
    const CredentialsModel fresh{id, String::Known(""), Bool::Known(false), Int64::Known(v.Version),
                                 String::Known(v.VersionGUID)};
    // A match by number refreshes the ID alone, so the secret and `primary_key` survive. With 3 in
    // A and 1 in B after a rotation, version 1 finds B and 3 finds A; filling by position would
    // swap them.
    if (holds(a, v.Version)) {
      a->cloud_access_key_id = id;
      a_filled = true;
    } else if (holds(b, v.Version)) {
      b->cloud_access_key_id = id;
      b_filled = true;
    } else if (!a_filled) {
      // Slot A is free if no version so far has claimed it. With 1 in A gone from the platform, 2
      // in B and a new 3 listed, 2 stays in B and 3 replaces what A held.
      a = fresh;
      a_filled = true;
    } else if (!b_filled) {
      b = fresh;
      b_filled = true;
    }
  }
  // A slot that no listed version filled becomes null, so a version deleted elsewhere shows up as
  // a missing slot in the next plan.
  m.credentials_a = a_filled ? a : framework::Nested<CredentialsModel>();
  m.credentials_b = b_filled ? b : framework::Nested<CredentialsModel>();
}

}  // namespace tivrak::provider::products::cloudaccess::key
