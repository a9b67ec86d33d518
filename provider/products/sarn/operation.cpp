/*
 * Opens a step with a logger, context and client, and turns what the platform answers into
 * diagnostics. Refused picks out a write the platform denied, AwaitPropagation reports how the
 * wait for a change ended, and FailedAtDelete treats an object already gone as success. The rest
 * splits object IDs at the colon, merges list values read back with those held, and records what
 * filled each request member. Apart from the process-wide datacenter mutex, the functions here
 * keep no mutable state of their own.
 */
#include "provider/products/sarn/operation.h"

#include <fmt/format.h>

#include <set>

#include "apiclient/session/session.h"
#include "base/request_counts.h"
#include "provider/core/importid/importid.h"
#include "provider/core/meta/meta.h"
#include "provider/products/sarn/sarn.h"

namespace tivrak::provider::products::sarn {

namespace sdk = tfplugin::sdk;

// The members initialise in their declaration order, log, ctx, client, and ctx relies on it:
// WithContextLog takes the `log` built just before. Inside the initialiser `ctx` names the
// parameter, so the member wraps the caller's context.
Operation::Operation(const Context& ctx, const sdk::Meta& meta, std::string_view name,
                     std::string_view product)
    : log(meta::Must(meta)->Log({std::string(product), std::string(name)})),
      ctx(apiclient::session::ContextWithOptions(ctx, {apiclient::session::WithContextLog(log)})),
      client(meta::Must(meta)->Client()->Get(apiclient::sarn::Client)) {}

// The pointer looks into the caller's `status` and is valid only while that object lives and is
// unchanged.
const std::string* Denied(const std::optional<apiclient::sarn::ResponseStatus>& status) {
  return status && status->PropagationStatus == "DENIED" ? &status->Message : nullptr;
}

// With an attribute changed from 5 to 0, GetOk reports it unset; `or_changed` then lets HasChange
// return the 0, while without it the result is nullopt and Put leaves its target alone.
std::optional<sdk::Val> SetOrChanged(const sdk::ResourceData& d, std::string_view key, bool or_changed) {
  if (d.GetOk(key).second || (or_changed && d.HasChange(key))) return d.Get(key);
  return std::nullopt;
}

tfplugin::value::Stated HeldByDomain() {
  return tfplugin::value::Stated::NamesByWhatAReplacementKeeps(
      "domain", "tivrak_sarn_domain", "id",
      "the platform deletes what a domain holds with it, so this object stays in the state while the platform holds "
      "it no longer, until the next apply creates it again");
}

void TieObject(const Operation& op, bool create, const std::string& record,
               std::initializer_list<std::pair<const char*, const char*>> members) {
  if (create) {
    Rehearsal::Wrote(op.ctx, "domain", "DomainName");
  } else {
    Rehearsal::Filled(op.ctx, "DomainName", "the domain of the object's ID");
  }
  Rehearsal::Filled(op.ctx, record, "the object the write sends");
  for (const auto& [attribute, member] : members) Rehearsal::Wrote(op.ctx, attribute, record + "." + member);
}

void TieNamedRead(const Operation& op, bool create, const std::string& read, const std::string& member) {
  if (create) {
    Rehearsal::Wrote(op.ctx, "name", member, read);
  } else {
    Rehearsal::Filled(op.ctx, member, "the name of the object's ID", read);
  }
}

sdk::Diagnostics Failed(const Operation& op, std::string_view summary, const Error& why) {
  op.log->Errorf("{}: {}", summary, why.Message());
  return Fail(std::string(summary), why.Message());
}

bool GoneAtDelete(const Operation& op, sdk::ResourceData& d, const Error& why, const Error& gone,
                  std::string_view noun) {
  if (!Is(why, gone)) return false;
  op.log->Warnf("{}{}{} not found or appears to already be deleted.", noun, noun.empty() ? "" : " ", d.Id());
  // Cleared after the warning, which still prints the ID.
  d.SetId("");
  return true;
}

sdk::Diagnostics FailedAtDelete(const Operation& op, sdk::ResourceData& d, std::string_view summary,
                                std::string_view what, const Error& why) {
  const std::string named = fmt::format("{} {}: {}", what, d.Id(), why.Message());
  if (GoneAtDelete(op, d, why)) return {};
  op.log->Errorf("{}: {}", summary, named);
  return Fail(std::string(summary), named);
}

std::optional<sdk::Diagnostics> Refused(const Operation& op,
                                        const std::optional<apiclient::sarn::ResponseStatus>& status) {
  const std::string* why = Denied(status);
  if (!why) return std::nullopt;
  // Counted only for a denied write; an accepted one has returned above.
  RequestCounts::Denied(op.ctx);
  op.log->Errorf("{}", *why);
  return Fail(*why);
}

tfplugin::value::Rule AlreadyHeld(std::string summary, std::string_view where) {
  return tfplugin::value::Rule::Asks(
             fmt::format("A create refuses a `name` that {} holds already: import that object instead.", where))
      .Says(std::move(summary))
      .About({"name"})
      .At(tfplugin::value::RuleStep::kApply);
}

sdk::Diagnostics Then(sdk::Diagnostics first, const sdk::Diagnostics& read) {
  first.Append(read);
  return first;
}

std::mutex& DatacenterCreateLock() {
  // A function-local static: built once, on first use, even when several threads arrive together.
  // The caller does the locking.
  static std::mutex mu;
  return mu;
}

importid::Format ObjectImportID(std::string shown) {
  // Split at the first ":"; a name may hold more.
  const importid::Words invalid{"invalid resource ID: {id}: it must be {form}"};
  return importid::Format(
             ":", {importid::Part("domain").NotEmpty().Say(invalid).Attribute("domain"),
                   importid::Part("name").NotEmpty().Say(invalid).Attribute("name", std::move(shown))})
      .WrongCount(invalid)
      .SplitWith([](std::string_view whole) -> Result<std::vector<std::string>> {
        // At most two pieces: "d.sarn.net:www:eu" gives "d.sarn.net" and "www:eu". Without a colon
        // there is one piece, which WrongCount refuses; "d.sarn.net:" leaves an empty name, which
        // NotEmpty refuses with the same message.
        return SplitN(whole, ":", 2);
      })
      .Whole("id");
}

Result<ObjectID> ParseResourceStringID(std::string_view id) {
  static const importid::Format kID = ObjectImportID("NAME");
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, kID.Parse(id));
  // Parts are numbered in the order ObjectImportID declares them, domain then name.
  return ObjectID{parts.Text(0), parts.Text(1)};
}

std::vector<sdk::Val> ConvertStringToInterfaceList(const std::vector<std::string>& values) {
  return std::vector<sdk::Val>(values.begin(), values.end());
}

// Values are matched by their ToString text. With held [b, a, b, x] and read [a, b, c], the first
// loop keeps b and a, skips the second b as taken and drops x as no longer read; the second loop
// adds c, giving [b, a, c].
std::vector<sdk::Val> ReconcileTerraformLists(const std::vector<sdk::Val>& held,
                                              const std::vector<sdk::Val>& read) {
  std::set<std::string> left, taken;
  for (const sdk::Val& v : read) left.insert(v.ToString());
  std::vector<sdk::Val> out;
  for (const sdk::Val& v : held) {
    const std::string k = v.ToString();
    if (left.contains(k) && taken.insert(k).second) out.push_back(v);
  }
  for (const sdk::Val& v : read) {
    if (taken.insert(v.ToString()).second) out.push_back(v);
  }
  return out;
}

sdk::Diagnostics AwaitPropagation(const Operation& op, std::string_view domain, Duration interval,
                                  std::string_view verb, std::string_view summary, std::string_view what) {
  Result<Propagation> done = WaitForCompletion(op.ctx, *op.client, *op.log, domain, interval);
  if (!done.ok()) {
    op.log->Errorf("{} error: {}", verb, done.error().Message());
    return Fail(std::string(summary), done.error().Message());
  }
  sdk::Diagnostics out;
  // Any result other than kComplete counts as pending: it adds a warning, not an error.
  if (*done == Propagation::kComplete) {
    op.log->Infof("{} completed", verb);
  } else {
    op.log->Infof("{} pending", verb);
    out.AddWarning(PendingWarning(what),
                   fmt::format("The platform still reports the change as PENDING after {} minutes; it may "
                               "still propagate. The next refresh shows what it holds.",
                               std::chrono::duration_cast<std::chrono::minutes>(kPropagationLimit).count()));
  }
  return out;
}

}  // namespace tivrak::provider::products::sarn
