/*
 * Runs the part of a typed call that does not depend on the model: opening it, reporting how it
 * ended, and deciding what a vanished or half-made object means for the state. Core::Start builds
 * the Op, the product's function works through it, and Core then reads the flags that function
 * left behind. ErrReported ties the two together, since an error carrying it gets no second
 * diagnostic. Gone, Removed, Deleted and NotReadBack have to run before Finish, which turns
 * whatever failure is left into the final message.
 */
#include "provider/core/typed/typed.h"

#include <fmt/format.h>

#include "base/rehearsal.h"
#include "provider/core/common/gone/gone.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::typed {

namespace framework = tfplugin::framework;
namespace hostlog = tfplugin::hostlog;
namespace value = tfplugin::value;

Error Op::AddError(std::string summary, std::string detail, std::optional<framework::AttributePath> path) {
  diags_->AddError(std::move(summary), std::move(detail), std::move(path));
  return ErrReported;
}

Error Op::AddAPIError(std::string summary, const Error& err) {
  // Start sets gone_ for reads and deletes alone, so in a create or update a matching error is
  // reported like any other. In a read the flag outlives the function's own result: Core::Gone
  // removes the object even if the function then returns Ok.
  if (gone_ && !deleting_ && common::gone::Matches(err, *gone_)) {
    found_gone_ = true;
    return err;
  }
  if (gone_ && deleting_ && destroy_.Gone(err, *gone_)) return err;
  return AddError(std::move(summary), err.Message());
}

void Op::AddWarning(std::string summary, std::string detail, std::optional<framework::AttributePath> path) {
  diags_->AddWarning(std::move(summary), std::move(detail), std::move(path));
}

Error Op::RemoveWithWarning(std::string summary, std::string detail) {
  // Nothing reaches the diagnostics yet, although ErrReported is returned; Core::Removed must turn
  // the stored pair into a warning or an error. A second call replaces the first pair.
  removal_.emplace(std::move(summary), std::move(detail));
  return ErrReported;
}

void Op::Progress(const std::string& message) {
  hostlog::FromContext(ctx)->Debug(message);
  // Empty unless Start was given a callback, and calling an empty std::function throws.
  if (progress_) progress_(message);
}

Status Op::Append(const framework::Diagnostics& d) {
  diags_->Append(d);
  // Looks at `d` alone, so errors already in the call's diagnostics do not make this append fail.
  if (d.HasError()) return ErrReported;
  return Ok();
}

namespace detail {

namespace {

// For kCreate and the name "Group" these give "Creating Group", "Group created" and "Unable to
// create Group".
struct Words {
  const char* doing;  // "Creating"
  const char* done;   // "created"
  const char* verb;   // "create"
};

Words WordsOf(Step step) {
  switch (step) {
    case Step::kCreate:
      return {"Creating", "created", "create"};
    case Step::kRead:
      return {"Reading", "read", "read"};
    case Step::kUpdate:
      return {"Updating", "updated", "update"};
    case Step::kDelete:
      return {"Deleting", "deleted", "delete"};
    case Step::kImport:
      return {"Importing", "imported", "import"};
    case Step::kPlan:
      return {"Planning", "planned", "plan"};
    case Step::kInvoke:
      return {"Invoking", "invoked", "invoke"};
  }
  return {"", "", ""};
}

// Lets callers pass a null object, as a create does to Start, or a name the type lacks, without
// reaching GetAttr.
value::Value AttrOrNull(const value::Value& object, const std::string& name) {
  if (object.IsNull() || !object.IsKnown() || !object.type().AttributeType(name)) return value::Value();
  return object.GetAttr(name);
}

}  // namespace

std::optional<Op> Core::Start(const Context& ctx, Step step, const value::Value& known,
                              const std::shared_ptr<clients::Client>& client,
                              const std::shared_ptr<cache::Cache>& cache, framework::Diagnostics* diags,
                              framework::PrivateState* priv,
                              std::function<void(const std::string&)> progress) const {
  hostlog::Args fields;
  for (const std::string& name : info_.identity) {
    if (auto text = value::PartText(AttrOrNull(known, name))) {
      fields.emplace_back(name);
      fields.emplace_back(*text);
    }
  }
  auto logger = hostlog::FromContext(ctx);
  if (!fields.empty()) logger = logger->With(fields);
  // A write rehearsed while it is planned is no create or update to log.
  if (!Rehearsal::Active(ctx)) logger->Debug(fmt::format("{} {}", WordsOf(step).doing, info_.name));
  if (!client) {
    diags->AddError("Unconfigured provider", "The provider was not configured before this call.");
    return std::nullopt;
  }
  Op op(hostlog::WithLogger(ctx, logger), diags, client, cache, priv);
  op.progress_ = std::move(progress);
  // Points into this Core's info_, so the Op must not outlive the Core.
  if (step == Step::kRead || step == Step::kDelete) op.gone_ = &info_.gone;
  op.deleting_ = step == Step::kDelete;
  return op;
}

bool Core::Finish(Op& op, Step step, const Status& st) const {
  // A function that returns Ok after adding an error has still failed.
  if (st.ok() && !op.diagnostics().HasError()) {
    hostlog::FromContext(op.ctx)->Debug(fmt::format("{} {}", info_.name, WordsOf(step).done));
    return true;
  }
  if (!st.ok() && !Is(st.error(), ErrReported)) {
    // In a read or delete AddAPIError can hand a gone error back unreported, so such a match must
    // be settled before this point or the call would fail without a message.
    op.AddAPIError(fmt::format("Unable to {} {}", WordsOf(step).verb, info_.name), st.error());
  }
  return false;
}

std::string Core::IdentityOf(const value::Value& object) const {
  if (std::optional<std::string> id = info_.import_id.Of(object)) return *id;
  std::string id;
  for (const std::string& name : info_.identity) {
    // Parts without text are skipped: values 7 and 12 give "7,12", and 12 alone gives "12".
    if (auto text = value::PartText(AttrOrNull(object, name))) id += (id.empty() ? "" : ",") + *text;
  }
  return id;
}

bool Core::Gone(const Op& op, const Status& st, framework::State& state,
                framework::Diagnostics* diags) const {
  if (!op.found_gone_ && (st.ok() || !common::gone::Matches(st.error(), info_.gone))) return false;
  // The identity is read from the state, so this has to come before RemoveResource.
  auto [summary, detail] = common::gone::Warning(info_.name, IdentityOf(state.Raw()));
  diags->AddWarning(std::move(summary), std::move(detail));
  state.RemoveResource();
  return true;
}

// Uses the same destroy_ that AddAPIError consults, so Sent and Settled count for both.
Status Core::Deleted(const Op& op, const Status& st) const { return op.destroy_.Deleted(st, info_.gone); }

void Core::Removed(Op& op, Step step, const value::Value& known) const {
  // Requires op.removed(). The pair is copied, so the moves below leave removal_ intact.
  auto [summary, detail] = *op.removal_;
  if (step == Step::kRead) {
    op.AddWarning(std::move(summary), std::move(detail));
    return;
  }
  auto [gone, after] = common::gone::AfterWrite(info_.name, IdentityOf(known), step == Step::kCreate);
  // The function's own wording is dropped here. The added error makes Finish fail even if the
  // function returned Ok.
  op.AddError(std::move(gone), std::move(after));
}

bool Core::Created(const Op& op, const value::Value& planned, const value::Value& attempted) const {
  bool created = op.created();
  for (const std::string& name : info_.identity) {
    // An identity planned as unknown that now reads 42 proves the object was made; one configured
    // as 42 from the start proves nothing, and then only MarkCreated counts.
    created = created || (!AttrOrNull(planned, name).IsKnown() && value::PartText(AttrOrNull(attempted, name)));
  }
  return created;
}

Status Core::NotReadBack(Op& op, const Status& st, const value::Value& planned, const value::Value& attempted) const {
  // Without proof of creation a gone error may concern something else the create needed, so it
  // stays an ordinary failure.
  if (st.ok() || !common::gone::Matches(st.error(), info_.gone) || !Created(op, planned, attempted)) return st;
  auto [gone, after] = common::gone::AfterWrite(info_.name, IdentityOf(attempted), true);
  return op.AddError(std::move(gone), std::move(after));
}

void Core::KeepIdentity(const Op& op, const value::Value& planned, const value::Value& attempted,
                        framework::State& state) const {
  // Nothing on the platform yet: a state naming configured values only would point at nothing.
  if (!Created(op, planned, attempted)) return;
  for (const std::string& name : info_.identity) {
    value::Value v = AttrOrNull(attempted, name);
    if (value::PartText(v)) (void)state.SetAttribute(framework::AttributePath().Attr(name), v);
  }
}

}  // namespace detail

}  // namespace tivrak::provider::typed
