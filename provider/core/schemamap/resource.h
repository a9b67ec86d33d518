// A schema-map resource as its rows, its names and one function per step; the base builds the
// steps every such resource repeats and words their common failures:
//
//   sdk::Resource ListResource() {
//     return schemamap::NewResource({.log_key = "NETWORKLIST", .name = "Network List",
//                                    .gone = {api::StatusError(404)}, .attrs = &Rows(),
//                                    .create = Create, .read = Read, .update = Update, .delete_ = Delete});
//   }
//
//   Status Read(schemamap::Op& op) {
//     TIVRAK_ASSIGN_OR_RETURN(auto got, op.Calling("getNetworkList", ClientOf(op.meta)->Get(op.ctx,
//     {op.d.Id()}))); return op.Write(*got);
//   }
//
// - every step logs through the host logger with {log_key: "resource<Name>Create"} (the name
//   without spaces; `log_names` spells a step whose name differs);
// - `op.Calling("<op>", result)` logs "calling '<op>': <error>" at error level when the call
//   failed and hands the result on, so a failed call is one TIVRAK_ASSIGN_OR_RETURN;
// - a failed state write reads "setting property value: <cause>";
// - the read removes an object that one of `gone` says is gone, with the warning "<name> not
//   found" naming its ID; the read after a create or update reports every failure instead;
// - a create or update ends with that read; a failed update keeps the prior state, or the plan
//   once the step said `op.Accepted()` (the platform took the write);
// - a delete that fails with one of `gone` succeeds: the object is gone already, unless the step
//   said `op.Sent()` before it (its own request went out, and what follows it is a failed read);
// - `op.AddWarning` adds a warning ahead of whatever the step ends with, and `op.SkipReadBack()`
//   ends a create or update without its read.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "base/result.h"
#include "provider/core/clients/clients.h"
#include "provider/core/schemamap/attrs.h"
#include "provider/core/schemamap/schemamap.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::apiclient::log {
class Interface;
}

namespace tivrak::provider::schemamap {

enum class Verb { kCreate, kRead, kUpdate, kDelete };

// Logs "calling '<op>': <error>" at error level: how every step says which API call failed.
void LogCallFailed(const apiclient::log::Interface& log, std::string_view op, const Error& err);

// `result` as it is, logged first with LogCallFailed when it failed.
template <typename T>
Result<T> Calling(const apiclient::log::Interface& log, std::string_view op, Result<T> result) {
  if (!result.ok()) LogCallFailed(log, op, result.error());
  return result;
}

// A step that said what failed through `op.Append` returns this; only what it appended is shown.
extern const Error ErrReported;

// What a step leaves beside its result.
struct StepNotes {
  tfplugin::sdk::Diagnostics warnings;  // and, through Append, errors
  bool skip_read_back = false;
  bool accepted = false;          // the platform took the write (Op::Accepted)
  common::gone::Destroy destroy;  // a delete's own request (Op::Sent)
};

// A step that leaves its notes in the last argument.
using NotingStep = std::function<Status(const Context&, tfplugin::sdk::ResourceData&,
                                        const tfplugin::sdk::Meta&, StepNotes&)>;
// Composes the plain step, given the notes it leaves, into a toolkit function (ThenRead, ReadOrRemove, ...).
using Compose = std::function<tfplugin::sdk::CrudFunc(Step, const StepNotes&)>;
// `step`, composed by `compose`, with fresh notes each call, shown ahead of what the function ends
// with; a failure that only says ErrReported adds nothing to them. The steps NewResource builds are
// these; a base of its own builds its steps so too.
tfplugin::sdk::CrudFunc Noted(NotingStep step, Compose compose);

// One step's view of its call.
class Op {
 public:
  Op(const Context& ctx, tfplugin::sdk::ResourceData& d, const tfplugin::sdk::Meta& meta, const Attrs* attrs,
     std::shared_ptr<apiclient::log::Interface> log, StepNotes& notes)
      : ctx(ctx), d(d), meta(meta), attrs_(attrs), log_(std::move(log)), notes_(&notes) {}

  const Context& ctx;
  tfplugin::sdk::ResourceData& d;
  const tfplugin::sdk::Meta& meta;

  // A client over the call's session: `op.Client(apiclient::iam::Client)`.
  template <typename Make, typename... Args>
  auto Client(Make make, Args&&... args) const {
    return Clients().Get(make, std::forward<Args>(args)...);
  }
  const clients::Client& Clients() const;

  // The step's logger ({log_key: step name}).
  apiclient::log::Interface& log() const { return *log_; }
  // The same, for a context that makes an API client log through it.
  const std::shared_ptr<apiclient::log::Interface>& logger() const { return log_; }

  // `result` as it is; when it failed, "calling '<op>': <error>" is logged first.
  template <typename T>
  Result<T> Calling(std::string_view op, Result<T> result) const {
    return schemamap::Calling(*log_, op, std::move(result));
  }

  // The rows' copies of `answer` and `more` written into the state (Attrs::Write).
  template <typename R>
  Status Write(const R& answer, const std::map<std::string, tfplugin::sdk::Val>& more = {}) const {
    return attrs_->Write(d, answer, more);
  }
  // Only `values`, worded like Write.
  Status Set(const std::map<std::string, tfplugin::sdk::Val>& values) const;
  // A request with the rows' copies from the resource data (Attrs::Fill).
  template <typename R>
  R Fill(R request = {}) const {
    return attrs_->Fill(d, std::move(request));
  }

  // A warning the step's diagnostics carry ahead of its end, failed or not.
  void AddWarning(std::string summary, std::string detail = {}) const;
  // Diagnostics of the step's own (several errors, errors with paths): ErrReported when they
  // hold an error, for the step to return.
  Status Append(const tfplugin::sdk::Diagnostics& diags) const;
  // A create or update that ends here: the state keeps what the step left, without the read.
  void SkipReadBack() const;
  // Says the platform took the update's write (an activation it runs on): an update that fails
  // from here on, its wait ended first, keeps the planned state instead of the prior one, so no
  // apply sends again what runs. In the other steps it changes nothing.
  void Accepted() const;
  // Says the destroy's own request (a deactivation, a delete) went out: from here on a failure
  // of the delete is a read that failed, never the object gone (common::gone::Destroy), so it
  // fails the destroy and the object stays in state. In the other steps it changes nothing.
  void Sent() const;
  // Says the wait saw that request end, before the delete makes another one, whose finding the
  // object gone is done again.
  void Settled() const;
  // The step's notes, for a frame of a family's own that the step makes: it adds to them too.
  StepNotes& notes() const { return *notes_; }

 private:
  const Attrs* attrs_;
  std::shared_ptr<apiclient::log::Interface> log_;
  StepNotes* notes_;  // never null
};

using OpFunc = std::function<Status(Op&)>;

// A data source's answer when nothing matches: NothingMatches::Empty("groups").
using NothingMatches = tfplugin::value::NothingMatches;

struct ResourceDef {
  // The logger field of the product's lines ("NETWORKLIST").
  std::string log_key{};
  // How messages call one object ("Network List"); log names are "resource" + the name without
  // spaces + the step.
  std::string name{};
  // A step whose log name differs from the rule: {{Verb::kDelete, "resourceNetworkListRemove"}}.
  std::map<Verb, std::string> log_names{};
  // Errors (matched with Is) by which a read says the object no longer exists; a delete failing
  // with one has nothing left to delete.
  std::vector<Error> gone{};
  // What the import ID is made of, where it is more than the resource ID (the result's
  // `import_id`): the gone warning names the object so.
  tfplugin::value::ImportID import_id{};
  // The step's logger also goes into `op.ctx`, so the API client's own lines carry its field.
  bool client_logs_with_step = false;
  // The rows; the schema is theirs. Lives as long as the provider (a function's static).
  const Attrs* attrs = nullptr;
  OpFunc create{}, read{}, update{}, delete_{};
  // What `delete_` does on the platform (the result's `destroys`).
  tfplugin::value::Destroys destroys{};
};

// The steps with the base's wording around them; importer, customize_diff, timeouts and the like
// are the caller's to add to the result.
tfplugin::sdk::Resource NewResource(ResourceDef def);

struct DataSourceDef {
  // The logger fields of the read: {log_key: log_name} ("PROPERTY", "dataPropertyGroupRead"); a
  // read without a log_key has no logger (op.log() and op.Calling are not for it).
  std::string log_key{};
  std::string log_name{};
  std::string description{};
  // The read's logger also goes into `op.ctx`, so the API client's own lines carry its field.
  bool client_logs_with_step = false;
  // The rows, their schema the data source's; or, for a data source without copies, `schema`.
  const Attrs* attrs = nullptr;
  tfplugin::sdk::SchemaMap schema{};
  // Set aside until the first call that needs it (a table-built schema).
  std::function<tfplugin::sdk::SchemaMap()> schema_func{};
  // What the read answers when nothing matches (its page says it; a test holds the read to it).
  tfplugin::value::NothingMatches nothing_matches{};
  OpFunc read{};
};

// A data source as its rows and its read, on the same per-call Op as NewResource: a failed read
// is the error's diagnostic, warnings it adds come ahead of it.
tfplugin::sdk::Resource NewDataSource(DataSourceDef def);

// The name a step logs under: "resource" + `name` without spaces + "Create" (or the override).
std::string StepLogName(const ResourceDef& def, Verb verb);

}  // namespace tivrak::provider::schemamap
