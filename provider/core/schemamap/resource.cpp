/*
 * Turns a definition into the toolkit's create, read, update and delete functions by wrapping
 * plain step functions in logging, warnings and common error handling. Bind makes the logger and
 * the Op for one call and runs the step; Noted gives that call its StepNotes and lets a composer
 * such as ReadOrRemove or ThenRead wrap the step. The Op methods write into those notes, the
 * composers look at them once the step has run, and Joined puts the noted diagnostics ahead of the
 * result. Creates and updates end in the finished read function, unless the step asked to skip it.
 */
#include "provider/core/schemamap/resource.h"

#include <algorithm>
#include <array>

#include "apiclient/log/log.h"
#include "apiclient/session/session.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/schemamap.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::schemamap {

namespace sdk = tfplugin::sdk;

// Joined recognises this error by its message, so the text must not equal the summary of a
// diagnostic that a step wants shown.
const Error ErrReported = Error::New("reported through the step's diagnostics");

Status Op::Append(const sdk::Diagnostics& diags) const {
  // Warnings and errors go into the same list; a set holding just warnings gives Ok, so the step
  // carries on.
  notes_->warnings.Append(diags);
  return diags.HasError() ? Status(ErrReported) : Ok();
}

const clients::Client& Op::Clients() const { return *meta::Must(meta)->Client(); }

Status Op::Set(const std::map<std::string, sdk::Val>& values) const { return SetAttrs(d, values); }

void Op::AddWarning(std::string summary, std::string detail) const {
  notes_->warnings.AddWarning(std::move(summary), std::move(detail));
}

void Op::SkipReadBack() const { notes_->skip_read_back = true; }

void Op::Accepted() const { notes_->accepted = true; }

void Op::Sent() const { notes_->destroy.Sent(); }

void Op::Settled() const { notes_->destroy.Settled(); }

void LogCallFailed(const apiclient::log::Interface& log, std::string_view op, const Error& err) {
  log.Errorf("calling '{}': {}", op, err.Message());
}

// A spelled-out name wins; otherwise spaces are dropped and the verb added, so "Network List" with
// kRead gives "resourceNetworkListRead".
std::string StepLogName(const ResourceDef& def, Verb verb) {
  if (auto it = def.log_names.find(verb); it != def.log_names.end()) return it->second;
  std::string name = def.name;
  std::erase(name, ' ');
  static constexpr auto kSteps = std::to_array<std::string_view>({"Create", "Read", "Update", "Delete"});
  // kSteps is indexed by the verb's number, so its order must follow Verb. With kDelete at 3 the
  // check wants 4 entries; it catches a missing name but not a swapped one.
  static_assert(kSteps.size() == static_cast<size_t>(Verb::kDelete) + 1);
  return "resource" + name + std::string(kSteps[static_cast<size_t>(verb)]);
}

namespace {

// The step's logger, and the context the call runs under (which carries it when asked to).
Context StepContext(const Context& ctx, const std::shared_ptr<apiclient::log::Interface>& log,
                    bool client_logs_with_step) {
  if (!client_logs_with_step) return ctx;
  return apiclient::session::ContextWithOptions(ctx, {apiclient::session::WithContextLog(log)});
}

// The step's notes ahead of its result; a result that only says ErrReported adds nothing.
sdk::Diagnostics Joined(StepNotes& notes, sdk::Diagnostics result) {
  // Without notes the result passes unfiltered, so a step that returns ErrReported but appended
  // nothing still fails visibly.
  if (notes.warnings.empty()) return result;
  sdk::Diagnostics out = std::move(notes.warnings);
  for (auto& d : result) {
    if (d.summary != ErrReported.Message()) out.push_back(std::move(d));
  }
  return out;
}

// A step of the definition; what it notes beside its result goes into the last argument.
using Bound = NotingStep;

Bound Bind(std::shared_ptr<const ResourceDef> def, Verb verb, OpFunc ResourceDef::*func) {
  // The name is worked out before def is moved into the closure, which then holds its own share of
  // the definition.
  std::string log_name = StepLogName(*def, verb);
  return [def = std::move(def), func, log_name = std::move(log_name)](
             const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta, StepNotes& notes) -> Status {
    auto log = meta::Must(meta)->Log({def->log_key, log_name});
    // Op keeps a reference to its context, so step_ctx has to be a local that outlives op. The
    // logger is shared with the context first and moved into op afterwards.
    const Context step_ctx = StepContext(ctx, log, def->client_logs_with_step);
    Op op(step_ctx, d, meta, def->attrs, std::move(log), notes);
    return ((*def).*func)(op);
  };
}

}  // namespace

sdk::CrudFunc Noted(NotingStep step, Compose compose) {
  return [step = std::move(step), compose = std::move(compose)](const Context& ctx, sdk::ResourceData& d,
                                                                const sdk::Meta& meta) {
    // Fresh notes for this call, since a flag such as accepted must not carry over to the next
    // one. They live on this frame, so plain and the composed function, which refer to them, must
    // not outlast it.
    StepNotes notes;
    Step plain = [&](const Context& c, sdk::ResourceData& data, const sdk::Meta& m) {
      return step(c, data, m, notes);
    };
    // The composed function runs to its end before Joined's body starts, so Joined sees the notes
    // the step left.
    return Joined(notes, compose(std::move(plain), notes)(ctx, d, meta));
  };
}

sdk::Resource NewResource(ResourceDef def) {
  // The closures below outlive this call, so they share one immutable copy of the definition.
  auto shared = std::make_shared<const ResourceDef>(std::move(def));
  sdk::Resource r;
  if (shared->attrs) r.schema = shared->attrs->Schema();
  r.name = shared->name;
  r.import_id = shared->import_id;
  r.destroys = shared->destroys;
  // The read is bound without a check, unlike the other three steps, so a definition has to supply
  // one.
  const Bound read = Bind(shared, Verb::kRead, &ResourceDef::read);
  r.read = Noted(read, [shared](Step s, const StepNotes&) {
    return ReadOrRemove(shared->name, shared->gone, std::move(s));
  });
  // The same read after a write: an object it does not find is kept and the write fails.
  const sdk::CrudFunc read_back = r.read;
  // A write that skips its read back ends with its own result.
  auto then_read = [read_back](Step write, const StepNotes& notes) {
    return ThenRead(std::move(write),
                    [read_back, &notes](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
                      // The flag is looked at here, after the write has run; at the time then_read
                      // itself is called it is still false.
                      return notes.skip_read_back ? sdk::Diagnostics{} : read_back(ctx, d, meta);
                    });
  };
  if (shared->create) r.create = Noted(Bind(shared, Verb::kCreate, &ResourceDef::create), then_read);
  if (shared->update) {
    const Bound update = Bind(shared, Verb::kUpdate, &ResourceDef::update);
    r.update = Noted(
        [update](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta, StepNotes& notes) {
          // KeepStateOnFailure cannot serve here, as it does not see the notes and would drop the
          // plan even after op.Accepted().
          const Status st = update(ctx, d, meta, notes);
          // A change that did not happen is planned again; one the platform took stays as sent.
          if (!st.ok() && !notes.accepted) d.Partial(true);
          return st;
        },
        then_read);
  }
  if (shared->delete_) {
    r.delete_ = Noted(Bind(shared, Verb::kDelete, &ResourceDef::delete_),
                      [gone = shared->gone](Step s, const StepNotes& notes) {
                        return Run([gone, s = std::move(s), &notes](const Context& ctx, sdk::ResourceData& d,
                                                                    const sdk::Meta& meta) {
                          const Status st = s(ctx, d, meta);
                          // The notes carry the Destroy that op.Sent() and op.Settled() marked,
                          // and the status is weighed against gone with those marks in mind.
                          return notes.destroy.Deleted(st, gone);
                        });
                      });
  }
  return r;
}

// No composer stands around this read, so a not-found error is reported like any other. Rows take
// precedence over schema_func, and schema_func over schema.
sdk::Resource NewDataSource(DataSourceDef def) {
  auto shared = std::make_shared<const DataSourceDef>(std::move(def));
  sdk::Resource r;
  r.description = shared->description;
  r.nothing_matches = shared->nothing_matches;
  if (shared->attrs) {
    r.schema = shared->attrs->Schema();
  } else if (shared->schema_func) {
    r.schema_func = shared->schema_func;
  } else {
    r.schema = shared->schema;
  }
  r.read = [shared](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
    StepNotes notes;
    sdk::Diagnostics result = Run([&](const Context& c, sdk::ResourceData& data, const sdk::Meta& m) {
      // A read that needs nothing of the provider (a local file, the configuration) has no logger.
      std::shared_ptr<apiclient::log::Interface> log;
      if (!shared->log_key.empty()) log = meta::Must(m)->Log({shared->log_key, shared->log_name});
      const Context step_ctx = StepContext(c, log, shared->client_logs_with_step);
      Op op(step_ctx, data, m, shared->attrs, std::move(log), notes);
      return shared->read(op);
    })(ctx, d, meta);
    return Joined(notes, std::move(result));
  };
  return r;
}

}  // namespace tivrak::provider::schemamap
