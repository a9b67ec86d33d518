// What every traffic-management step starts with, and how it reports a failure.
#pragma once

#include <charconv>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "apiclient/log/log.h"
#include "apiclient/sarn/sarn.h"
#include "base/context.h"
#include "base/rehearsal.h"
#include "base/result.h"
#include "provider/core/importid/importid.h"
#include "provider/core/schemamap/schemamap.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::sarn {

// The step's logger ({"Tivrak SARN": step}), a request context carrying it (so the client logs
// through it too) and a client over the configure call's session.
struct Operation {
  Operation(const Context& ctx, const tfplugin::sdk::Meta& meta, std::string_view name,
            std::string_view product = "Tivrak SARN");
  std::shared_ptr<apiclient::log::Interface> log;
  Context ctx;
  std::shared_ptr<apiclient::sarn::SARN> client;
};

// The message of a write the platform refused to propagate ("DENIED"); nullptr when it accepted
// it. An answer without a status counts as accepted.
const std::string* Denied(const std::optional<apiclient::sarn::ResponseStatus>& status);

// A step that takes the resource's fixed timings.
template <typename Timings>
using TimedStep = tfplugin::sdk::Diagnostics (*)(const Context&, tfplugin::sdk::ResourceData&,
                                                 const tfplugin::sdk::Meta&, const Timings&);

// The resource of these steps, its create, update and delete bound to `timings`.
template <typename Timings>
tfplugin::sdk::Resource NewResource(tfplugin::sdk::SchemaMap schema, Timings timings,
                                    TimedStep<Timings> create, tfplugin::sdk::CrudFunc read,
                                    TimedStep<Timings> update, TimedStep<Timings> delete_,
                                    tfplugin::sdk::ImportFunc import) {
  // The traffic-management base: create, update and delete take the resource's timings.
  tfplugin::sdk::Resource r;
  r.schema = std::move(schema);
  const auto bind = [timings](TimedStep<Timings> step) {
    return [timings, step](const Context& ctx, tfplugin::sdk::ResourceData& d, const tfplugin::sdk::Meta& m) {
      return step(ctx, d, m, timings);
    };
  };
  r.create = bind(create);
  r.read = std::move(read);
  r.update = bind(update);
  r.delete_ = bind(delete_);
  r.importer = tfplugin::sdk::Importer{std::move(import)};
  r.stated = {tfplugin::value::Stated::NeverSentText(
      "wait_on_complete", "Read only by the plug-in, which then waits until the change has propagated: the platform "
                          "never receives it."),
              tfplugin::value::Stated::StoredByImport("wait_on_complete")};
  return r;
}

// The line of `domain` of an object a domain holds: a replaced domain takes it along, by a name
// the replacement keeps.
tfplugin::value::Stated HeldByDomain();

// What wrote each member of the request a create (`create`) or an update of an object of a domain
// sends (base/rehearsal.h): the domain (configured for a create, the ID's for an update), the
// object's record `record` ("Property"), and each of `members`, an attribute and the member of the
// record it writes ("Name").
void TieObject(const Operation& op, bool create, const std::string& record,
               std::initializer_list<std::pair<const char*, const char*>> members);
// The read the write makes of the object by its name, `read` ("GetResource"), and the member that
// names it there (`member`, "ResourceName"): `name` in a create, the ID's name in an update.
void TieNamedRead(const Operation& op, bool create, const std::string& read, const std::string& member);

// Whether `held`, the read a create makes of the name it is about to take, found an object there.
// A rehearsal is answered nothing real: it finds none, so the create goes on to what it sends.
template <typename T>
bool FoundHeld(const Operation& op, const Result<T>& held) {
  return held.ok() && !Rehearsal::Active(op.ctx);
}
// Whether that read failed otherwise than by finding nothing.
template <typename T>
bool UnreadHeld(const Operation&, const Result<T>& held) {
  return !held.ok() && !Is(held.error(), apiclient::sarn::ErrNotFound);
}

// The refusal of a create whose `name` the platform holds already in `where` ("the domain"),
// `summary` the start of the refusal's summary: the object is to be imported instead.
tfplugin::value::Rule AlreadyHeld(std::string summary, std::string_view where);

// Logs "<summary>: <why>" at error level; the diagnostic `summary` with the text of `why` as detail.
tfplugin::sdk::Diagnostics Failed(const Operation& op, std::string_view summary, const Error& why);
// A delete whose object (or its domain) the platform does not find (`why` matches `gone`): it is
// where the destroy wants it, so the ID is cleared and the delete succeeds (true). False for any
// other error. `noun`, when given, leads the logged warning.
bool GoneAtDelete(const Operation& op, tfplugin::sdk::ResourceData& d, const Error& why,
                  const Error& gone = apiclient::sarn::ErrNotFound, std::string_view noun = {});
// A delete's failure: nothing when it is GoneAtDelete, else Failed, its detail naming the object
// (`what` and its ID: "SARN datacenter storefront.sarn.net:3131: ...").
tfplugin::sdk::Diagnostics FailedAtDelete(const Operation& op, tfplugin::sdk::ResourceData& d,
                                          std::string_view summary, std::string_view what, const Error& why);
// A write the platform refused: its message logged and as the diagnostic's summary; nullopt when
// it accepted the write.
std::optional<tfplugin::sdk::Diagnostics> Refused(
    const Operation& op, const std::optional<apiclient::sarn::ResponseStatus>& status);

// The value of `key` when it is set (not empty, not zero) or, with `or_changed`, when the plan
// changes it (then possibly the zero value, so clearing the attribute clears it on the platform).
std::optional<tfplugin::sdk::Val> SetOrChanged(const tfplugin::sdk::ResourceData& d, std::string_view key,
                                               bool or_changed);

// `out` (text, number) takes the value of `key` when SetOrChanged gives one; it keeps what it held
// otherwise.
template <typename G>
void Put(const tfplugin::sdk::ResourceData& d, std::string_view key, G& out, bool or_changed = false) {
  std::optional<tfplugin::sdk::Val> v = SetOrChanged(d, key, or_changed);
  if (!v) return;
  if constexpr (std::is_same_v<G, std::string>) {
    out = v->kind() == tfplugin::sdk::Val::Kind::kString ? v->String() : std::string();
  } else if constexpr (std::is_same_v<G, double>) {
    out = v->Float();
  } else {
    out = static_cast<G>(v->Int());
  }
}

using schemamap::Fail;

// A single-precision field as the decimal the platform wrote: 0.1 stays 0.1 in state rather than
// 0.10000000149011612, which differs from the configured 0.1 and planned a change on every run.
inline double FromFloat32(float f) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, f);
  if (ec != std::errc()) return static_cast<double>(f);
  *end = '\0';
  return std::strtod(buf, nullptr);
}
using schemamap::RemoveGone;
// A write's diagnostics followed by the read's.
tfplugin::sdk::Diagnostics Then(tfplugin::sdk::Diagnostics first, const tfplugin::sdk::Diagnostics& read);

// Held by every datacenter create in the process (the platform numbers a domain's datacenters one
// create at a time), and by the maps' create of the default datacenter.
std::mutex& DatacenterCreateLock();

// A property, resource or map ID: "domain:name", split at the first colon.
struct ObjectID {
  std::string domain, name;
};
// Fails with "invalid resource ID: <id>" unless both parts are non-empty.
Result<ObjectID> ParseResourceStringID(std::string_view id);
// That ID as a type declares it, its name part called `shown` in the page's form ("MAP_NAME").
importid::Format ObjectImportID(std::string shown);

// Texts of an API answer as the toolkit holds a list.
std::vector<tfplugin::sdk::Val> ConvertStringToInterfaceList(const std::vector<std::string>& values);
// `read` merged into the list the state holds: the values still read, in the state's order, then
// the new ones in the order read; each value once. A refresh then keeps the user's order.
std::vector<tfplugin::sdk::Val> ReconcileTerraformLists(const std::vector<tfplugin::sdk::Val>& held,
                                                        const std::vector<tfplugin::sdk::Val>& read);

// The wait after a change, reported the way every resource reports it: a failure as the error
// diagnostic `summary` with its text as detail, a change still pending as a warning naming
// `what`; nothing when it completed. `verb` is logged ("Domain create completed").
tfplugin::sdk::Diagnostics AwaitPropagation(const Operation& op, std::string_view domain, Duration interval,
                                            std::string_view verb, std::string_view summary,
                                            std::string_view what);

}  // namespace tivrak::provider::products::sarn
