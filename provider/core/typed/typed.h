// The typed CRUD base: a product writes a resource or data source as its model, its schema and
// one function per operation; the base does the rest of every call.
//
//   framework::ResourceFactory GroupResource() {
//     return typed::NewResource<GroupModel>({
//         .type_name = "tivrak_example_group",
//         .name = "Group",                       // "Unable to create Group", "Group not found"
//         .identity = {"group_id"},              // kept after a failed create, named in messages
//         .gone = {example::ErrNotFound},        // a read failing with these removes the group
//         .schema = GroupSchema,
//         .create = [](typed::Op& op, GroupModel& m) -> Status {
//           TIVRAK_ASSIGN_OR_RETURN(auto made, op.Client(example::Client)->CreateGroup(op.ctx, ToAPI(m)));
//           m.group_id = framework::Int64::Known(made.ID);
//           return FromAPI(op, made, m);
//         },
//         .read = ..., .update = ..., .delete_ = ...});
//   }
//
// Around each function the base decodes the plan, state or configuration into the model, refuses
// to run before the provider is configured ("Unconfigured provider"), logs the step and writes the
// state back. A function reports failure by returning an error: one it already reported
// (`op.AddError`, `op.AddAPIError`, `op.Append`, all returning ErrReported) ends the call as it
// is; any other error (an API call's, passed on by TIVRAK_ASSIGN_OR_RETURN) becomes "Unable to
// <create|read|update|delete|import> <name>" with the error's text. Then:
// - create: on success the model is the state; on failure after the object came to exist (the
//   function set an identity attribute the plan left unknown, or called op.MarkCreated()) the
//   known identity attributes are still written, so Terraform taints the object instead of
//   losing it;
// - read: an error matching `gone` (returned, or met by op.AddAPIError) removes the object from
//   state with the warning "<name> not found" naming it; any other failure keeps the prior state
//   (a create or update that reads back and finds the object gone fails as any other failure:
//   what it wrote stays in state);
// - update: on failure the prior state stays, not the plan;
// - delete: an error matching `gone` says the object is gone already, so the delete succeeds,
//   unless the function said op.Sent() before it: a failure while it follows its own request is
//   a failed read; on any other failure the object stays in state.
// Instances keep nothing between calls: the framework makes a new one per call, and everything a
// call needs lives in its Op.
//
// An action is its configuration model, its schema and one invoke function (NewAction): the base
// decodes the configuration, refuses to run unconfigured, and turns a failure into one error
// diagnostic as above ("Unable to invoke <name>" for an unreported one). `op.Progress` shows a
// message to the user at once; an action writes no state.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/result.h"
#include "provider/core/common/gone/gone.h"
#include "provider/core/meta/meta.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/framework/resource.h"

namespace tivrak::provider::typed {

// What a function returns once its failure is in the diagnostics.
inline const Error ErrReported = Error::New("reported in the diagnostics");

namespace detail {
class Core;
}

// The view of one call that the product's functions work through.
class Op {
 public:
  Op(Context ctx, tfplugin::framework::Diagnostics* diags, std::shared_ptr<clients::Client> client,
     std::shared_ptr<cache::Cache> cache, tfplugin::framework::PrivateState* private_state)
      : ctx(std::move(ctx)),
        private_state(private_state),
        diags_(diags),
        client_(std::move(client)),
        cache_(std::move(cache)) {}

  // The call's context; its logger carries the object's identity attributes once known.
  const Context ctx;
  // The resource's private state; null for data sources.
  tfplugin::framework::PrivateState* const private_state;

  // False only while planning before the provider is configured; the other steps never run then.
  bool Configured() const { return client_ != nullptr; }
  // A new API client over the configure call's session (clients::Client::Get).
  template <typename Make, typename... Args>
  auto Client(Make make, Args&&... args) const {
    return client_->Get(make, std::forward<Args>(args)...);
  }
  const std::shared_ptr<cache::Cache>& Cache() const { return cache_; }

  tfplugin::framework::Diagnostics& diagnostics() { return *diags_; }
  Error AddError(std::string summary, std::string detail = {},
                 std::optional<tfplugin::framework::AttributePath> path = std::nullopt);
  // An API call's failure: `summary` ("Unable to ...") with the error's text as the detail. In a
  // read or a delete, an error matching the type's `gone` is handed back unreported instead: the
  // object (or what it hangs on) is gone, so the read removes it with the warning "<name> not
  // found", whatever the function returns then, and the delete is done, until Sent().
  Error AddAPIError(std::string summary, const Error& err);
  void AddWarning(std::string summary, std::string detail = {},
                  std::optional<tfplugin::framework::AttributePath> path = std::nullopt);
  // Appends `d`; ErrReported when it holds an error, so TIVRAK_RETURN_IF_ERROR(op.Append(...)).
  Status Append(const tfplugin::framework::Diagnostics& d);

  // Says the object now exists on the platform, for a create whose identity is all configured
  // (a computed identity attribute set by the function says so by itself).
  void MarkCreated() { created_ = true; }
  bool created() const { return created_; }
  // Says the destroy's own request (a deactivation, a delete) went out: from here on a failure
  // of the delete is a read that failed, never the object gone (common::gone::Destroy), so it
  // fails the destroy and the object stays in state. In the other steps it changes nothing.
  void Sent() { destroy_.Sent(); }
  // Says the wait saw that request end, before the delete makes another one, whose finding the
  // object gone is done again.
  void Settled() { destroy_.Settled(); }
  // Says the model, as the function leaves it, is what the platform holds even when the step
  // fails part-way: a failed create or update then stores it (the create's object is tainted),
  // so the change that did not happen is planned again and nothing that did is hidden.
  void KeepModel() { keep_model_ = true; }
  bool keeps_model() const { return keep_model_; }
  // Says a read found the object gone in a way `gone` cannot match (or with a warning of the
  // product's own words): the object is removed from state with this warning. Reached from a
  // create or an update, the object was just written: the call fails with "<name> not found"
  // and the object stays in state.
  Error RemoveWithWarning(std::string summary, std::string detail);
  bool removed() const { return removal_.has_value(); }

  // An action's progress message, shown to the user at once; other steps only log it.
  void Progress(const std::string& message);

 private:
  friend class detail::Core;
  tfplugin::framework::Diagnostics* diags_;
  std::shared_ptr<clients::Client> client_;
  std::shared_ptr<cache::Cache> cache_;
  bool created_ = false;
  bool keep_model_ = false;
  const std::vector<Error>* gone_ = nullptr;  // the type's `gone`, in a read or a delete
  bool deleting_ = false;
  bool found_gone_ = false;  // a read's AddAPIError met one of `gone_`
  common::gone::Destroy destroy_;
  std::optional<std::pair<std::string, std::string>> removal_;  // summary, detail
  std::function<void(const std::string&)> progress_;
};

// What ModifyPlan sees. Whatever the function leaves in `*plan` is planned.
template <typename M>
struct Change {
  M* plan = nullptr;         // null when destroying
  const M* prior = nullptr;  // null when creating
  std::vector<tfplugin::framework::AttributePath>* requires_replace = nullptr;
  const M* config = nullptr;  // null when destroying

  bool IsCreate() const { return plan && !prior; }
  bool IsUpdate() const { return plan && prior; }
  bool IsDestroy() const { return !plan; }
};

namespace detail {

// The parts of a definition that do not depend on the model.
struct Info {
  std::string type_name;
  std::string name;
  std::vector<std::string> identity;
  // What the import ID is made of: the definition's, else the identity attributes joined by ",".
  tfplugin::value::ImportID import_id;
  std::vector<Error> gone;
  std::function<tfplugin::framework::Schema()> schema;
  std::vector<tfplugin::framework::ConfigValidatorPtr> config_validators;
};

enum class Step { kCreate, kRead, kUpdate, kDelete, kImport, kPlan, kInvoke };

// The shared steps of every typed resource and data source, kept out of the templates.
class Core {
 public:
  explicit Core(Info info) : info_(std::move(info)) {}

  const Info& info() const { return info_; }
  // Logs the step and checks that the provider is configured (else one diagnostic and nullopt).
  // `known` (a state or null) gives the identity attributes the context's logger carries.
  std::optional<Op> Start(const Context& ctx, Step step, const tfplugin::value::Value& known,
                          const std::shared_ptr<clients::Client>& client,
                          const std::shared_ptr<cache::Cache>& cache, tfplugin::framework::Diagnostics* diags,
                          tfplugin::framework::PrivateState* priv,
                          std::function<void(const std::string&)> progress = nullptr) const;
  // True when the function succeeded; otherwise its error is in the diagnostics.
  bool Finish(Op& op, Step step, const Status& st) const;
  // True (and the object removed with the warning) when a failed read's error, or one it met in
  // AddAPIError, says it is gone.
  bool Gone(const Op& op, const Status& st, tfplugin::framework::State& state,
            tfplugin::framework::Diagnostics* diags) const;
  // A delete's result: Ok when it failed because the object is gone already, before its own
  // request went out (Op::Sent).
  Status Deleted(const Op& op, const Status& st) const;
  // A function that said RemoveWithWarning: at a read its warning; in a create or an update
  // (`step`) the error "<name> not found" naming the object by the identity `known` holds.
  void Removed(Op& op, Step step, const tfplugin::value::Value& known) const;
  // After a failed create that made the object: the identity attributes `attempted` knows,
  // written into `state`.
  void KeepIdentity(const Op& op, const tfplugin::value::Value& planned,
                    const tfplugin::value::Value& attempted, tfplugin::framework::State& state) const;
  // A create that made the object and then failed with one of the `gone` errors (its read back
  // found nothing): the error "<name> not found", as for RemoveWithWarning, and ErrReported;
  // any other outcome is `st` itself.
  Status NotReadBack(Op& op, const Status& st, const tfplugin::value::Value& planned,
                     const tfplugin::value::Value& attempted) const;

 private:
  bool Created(const Op& op, const tfplugin::value::Value& planned, const tfplugin::value::Value& attempted) const;
  // How messages name the object: its import ID, formed from what `object` holds; else its known
  // identity attributes joined by ",".
  std::string IdentityOf(const tfplugin::value::Value& object) const;
  Info info_;
};

}  // namespace detail

template <typename M>
struct ResourceDef {
  std::string type_name{};
  // How messages call one object: "Reporting Group".
  std::string name{};
  // Top-level attributes that identify the object on the platform.
  std::vector<std::string> identity{};
  // What the import ID is made of (tfplugin/value/import_id.h), where it is more than the
  // identity attributes joined by ",": the page shows its form, the ID of a stored object is
  // formed from it, and messages that say the object is gone name it so, as the user imports it.
  tfplugin::value::ImportID import_id{};
  // Errors (matched with Is) by which a read says the object no longer exists; a delete failing
  // with one has nothing left to delete.
  std::vector<Error> gone{};
  std::function<tfplugin::framework::Schema()> schema{};
  std::function<Status(Op&, M& plan)> create{};
  std::function<Status(Op&, M& state)> read{};
  std::function<Status(Op&, M& plan, const M& prior)> update{};
  // In place of create and update, for a type whose apply needs what the user wrote as well as
  // what was planned (a default or the prior state fills the plan where the configuration is
  // silent).
  std::function<Status(Op&, M& plan, const M& config)> create_configured{};
  std::function<Status(Op&, M& plan, const M& prior, const M& config)> update_configured{};
  std::function<Status(Op&, const M& state)> delete_{};
  // What the delete does on the platform (the page says it; the sweep holds the delete to it).
  tfplugin::value::Destroys destroys{};
  // Fills what the import ID gives (Terraform reads afterwards); without it import is refused.
  std::function<Status(Op&, std::string_view id, M& m)> import{};
  // What the import stores that a configuration must match (the page's import section says it).
  tfplugin::value::ImportStores import_stores{};
  // What the steps do beyond refusing configuration (a destroy that deletes nothing), each a
  // sentence of the page built from the step's constants.
  std::vector<tfplugin::value::Stated> stated{};
  std::function<Status(Op&, Change<M>&)> modify_plan{};
  std::vector<tfplugin::framework::ConfigValidatorPtr> config_validators{};
  // What the type refuses beyond its attributes' own checks, each at its step with its message;
  // its page states each one (tfplugin/value/rules.h, typed::Check).
  tfplugin::value::Rules rules{};
  // A configuration check that asks the platform (which the rules cannot), run while Terraform
  // validates, `op.Configured()` false before the provider is configured. It reports through the
  // diagnostics; a `Rule::Asks` among `rules` (at RuleStep::kValidate, where it runs by default)
  // states it on the page and marks its refusals that the platform's answer decided.
  std::function<Status(Op&, const M& config)> validate_config{};
};

// A data source's answer when nothing matches: NothingMatches::Empty("groups").
using NothingMatches = tfplugin::value::NothingMatches;

template <typename M>
struct DataSourceDef {
  std::string type_name{};
  std::string name{};
  std::function<tfplugin::framework::Schema()> schema{};
  // What the read answers when nothing matches (its page says it; a test holds the read to it).
  tfplugin::value::NothingMatches nothing_matches{};
  // What the read does beyond refusing configuration, each a sentence of the page.
  std::vector<tfplugin::value::Stated> stated{};
  // `m` starts as the configuration; what it holds afterwards is the state.
  std::function<Status(Op&, M& m)> read{};
  std::vector<tfplugin::framework::ConfigValidatorPtr> config_validators{};
  tfplugin::value::Rules rules{};
};

template <typename M>
struct ActionDef {
  std::string type_name{};
  // How messages call the action: "Unable to invoke Renewal".
  std::string name{};
  std::function<tfplugin::framework::Schema()> schema{};
  std::function<Status(Op&, const M& config)> invoke{};
  std::vector<tfplugin::framework::ConfigValidatorPtr> config_validators{};
};

namespace detail {

template <typename M>
bool Decode(const tfplugin::framework::Snapshot& from, M* m, tfplugin::framework::Diagnostics* diags) {
  diags->Append(from.Get(m));
  return !diags->HasError();
}

template <typename M>
tfplugin::value::Value Encode(const M& m, const tfplugin::framework::Snapshot& like) {
  tfplugin::value::Value v;
  (void)tfplugin::framework::ValueFrom(m, like.type(), &v);
  return v;
}

// The type name, schema and configuration validators of a resource or data source.
template <typename Base>
class Described : public Base {
 public:
  explicit Described(std::shared_ptr<const Core> core) : core_(std::move(core)) {}

  void Metadata(const Context&, const tfplugin::framework::MetadataRequest&,
                tfplugin::framework::MetadataResponse* resp) override {
    resp->type_name = core_->info().type_name;
  }
  void Schema(const Context&, tfplugin::framework::SchemaResponse* resp) override {
    resp->schema = core_->info().schema();
  }
  std::vector<tfplugin::framework::ConfigValidatorPtr> ConfigValidators(const Context&) override {
    return core_->info().config_validators;
  }

 protected:
  std::shared_ptr<const Core> core_;
};

template <typename M>
class TypedResource final : public Described<meta::Resource> {
 public:
  TypedResource(std::shared_ptr<const ResourceDef<M>> def, std::shared_ptr<const Core> core)
      : Described(std::move(core)), def_(std::move(def)) {}
  tfplugin::value::Rules Rules() const override { return def_->rules; }

  void Create(const Context& ctx, const tfplugin::framework::CreateRequest& req,
              tfplugin::framework::CreateResponse* resp) override {
    M m;
    if (!Decode(req.plan, &m, &resp->diagnostics)) return;
    std::optional<M> config;
    if (def_->create_configured && !Decode(req.config, &config.emplace(), &resp->diagnostics)) return;
    auto op = core_->Start(ctx, Step::kCreate, tfplugin::value::Value(), client, cache, &resp->diagnostics,
                           &resp->private_state);
    if (!op) return;
    Status st = config ? def_->create_configured(*op, m, *config) : def_->create(*op, m);
    if (op->removed()) {
      core_->Removed(*op, Step::kCreate, Encode(m, req.plan));
    } else {
      st = core_->NotReadBack(*op, st, req.plan.Raw(), Encode(m, req.plan));
    }
    if (core_->Finish(*op, Step::kCreate, st) || op->keeps_model()) {
      resp->diagnostics.Append(resp->state.Set(m));
    } else {
      core_->KeepIdentity(*op, req.plan.Raw(), Encode(m, req.plan), resp->state);
    }
  }

  void Read(const Context& ctx, const tfplugin::framework::ReadRequest& req,
            tfplugin::framework::ReadResponse* resp) override {
    M m;
    if (!Decode(req.state, &m, &resp->diagnostics)) return;
    auto op = core_->Start(ctx, Step::kRead, req.state.Raw(), client, cache, &resp->diagnostics,
                           &resp->private_state);
    if (!op) return;
    Status st = def_->read(*op, m);
    if (op->removed()) {
      core_->Removed(*op, Step::kRead, req.state.Raw());
      return resp->state.RemoveResource();
    }
    if (core_->Gone(*op, st, resp->state, &resp->diagnostics)) return;
    if (core_->Finish(*op, Step::kRead, st)) resp->diagnostics.Append(resp->state.Set(m));
  }

  void Update(const Context& ctx, const tfplugin::framework::UpdateRequest& req,
              tfplugin::framework::UpdateResponse* resp) override {
    // The response starts as the plan; until the function succeeds it must not claim values the
    // platform does not hold.
    resp->state.SetRaw(req.state.Raw());
    M m, prior;
    if (!Decode(req.plan, &m, &resp->diagnostics) || !Decode(req.state, &prior, &resp->diagnostics)) return;
    std::optional<M> config;
    if (def_->update_configured && !Decode(req.config, &config.emplace(), &resp->diagnostics)) return;
    auto op = core_->Start(ctx, Step::kUpdate, req.state.Raw(), client, cache, &resp->diagnostics,
                           &resp->private_state);
    if (!op) return;
    const Status st = config ? def_->update_configured(*op, m, prior, *config) : def_->update(*op, m, prior);
    if (op->removed()) core_->Removed(*op, Step::kUpdate, req.state.Raw());
    if (core_->Finish(*op, Step::kUpdate, st) || op->keeps_model())
      resp->diagnostics.Append(resp->state.Set(m));
  }

  void Delete(const Context& ctx, const tfplugin::framework::DeleteRequest& req,
              tfplugin::framework::DeleteResponse* resp) override {
    M m;
    if (!Decode(req.state, &m, &resp->diagnostics)) return;
    auto op = core_->Start(ctx, Step::kDelete, req.state.Raw(), client, cache, &resp->diagnostics,
                           &resp->private_state);
    if (!op) return;
    core_->Finish(*op, Step::kDelete, core_->Deleted(*op, def_->delete_(*op, m)));
  }

  void ImportState(const Context& ctx, const tfplugin::framework::ImportStateRequest& req,
                   tfplugin::framework::ImportStateResponse* resp) override {
    if (!def_->import) return meta::Resource::ImportState(ctx, req, resp);
    auto op = core_->Start(ctx, Step::kImport, tfplugin::value::Value(), client, cache, &resp->diagnostics,
                           &resp->private_state);
    if (!op) return;
    M m;
    if (core_->Finish(*op, Step::kImport, def_->import(*op, req.id, m)))
      resp->diagnostics.Append(resp->state.Set(m));
  }
  tfplugin::value::ImportStores ImportStoresAnswer() const override { return def_->import_stores; }
  tfplugin::value::ImportID ImportIDAnswer() const override { return core_->info().import_id; }
  std::vector<tfplugin::value::Stated> StatedAnswer() const override { return def_->stated; }
  tfplugin::value::Destroys DestroysAnswer() const override { return def_->destroys; }

  void ValidateConfig(const Context& ctx, const tfplugin::framework::ValidateConfigRequest& req,
                      tfplugin::framework::ValidateConfigResponse* resp) override {
    if (!def_->validate_config) return;
    M m;
    resp->diagnostics.Append(req.config.Get(&m));
    if (resp->diagnostics.HasError()) return;
    Op op(ctx, &resp->diagnostics, client, cache, nullptr);
    (void)def_->validate_config(op, m);
  }

  void ModifyPlan(const Context& ctx, const tfplugin::framework::ModifyPlanRequest& req,
                  tfplugin::framework::ModifyPlanResponse* resp) override {
    if (!def_->modify_plan) return;
    std::optional<M> plan, prior, config;
    if (!req.plan.IsNull() && !Decode(req.plan, &plan.emplace(), &resp->diagnostics)) return;
    if (!req.state.IsNull() && !Decode(req.state, &prior.emplace(), &resp->diagnostics)) return;
    if (plan && !Decode(req.config, &config.emplace(), &resp->diagnostics)) return;
    Change<M> change{plan ? &*plan : nullptr, prior ? &*prior : nullptr, &resp->requires_replace,
                     config ? &*config : nullptr};
    Op op(ctx, &resp->diagnostics, client, cache, &resp->private_state);
    if (!core_->Finish(op, Step::kPlan, def_->modify_plan(op, change)) || !plan) return;
    if (!(Encode(*plan, req.plan) == req.plan.Raw())) resp->diagnostics.Append(resp->plan.Set(*plan));
  }

 private:
  std::shared_ptr<const ResourceDef<M>> def_;
};

template <typename M>
class TypedDataSource final : public Described<meta::DataSource> {
 public:
  TypedDataSource(std::shared_ptr<const DataSourceDef<M>> def, std::shared_ptr<const Core> core)
      : Described(std::move(core)), def_(std::move(def)) {}
  tfplugin::value::Rules Rules() const override { return def_->rules; }
  void Read(const Context& ctx, const tfplugin::framework::DataSourceReadRequest& req,
            tfplugin::framework::DataSourceReadResponse* resp) override {
    M m;
    if (!Decode(req.config, &m, &resp->diagnostics)) return;
    auto op =
        core_->Start(ctx, Step::kRead, tfplugin::value::Value(), client, cache, &resp->diagnostics, nullptr);
    if (!op) return;
    if (core_->Finish(*op, Step::kRead, def_->read(*op, m))) resp->diagnostics.Append(resp->state.Set(m));
  }
  tfplugin::value::NothingMatches NothingMatchesAnswer() const override { return def_->nothing_matches; }
  std::vector<tfplugin::value::Stated> StatedAnswer() const override { return def_->stated; }

 private:
  std::shared_ptr<const DataSourceDef<M>> def_;
};

template <typename M>
class TypedAction final : public Described<meta::Action> {
 public:
  TypedAction(std::shared_ptr<const ActionDef<M>> def, std::shared_ptr<const Core> core)
      : Described(std::move(core)), def_(std::move(def)) {}
  void Invoke(const Context& ctx, const tfplugin::framework::InvokeRequest& req,
              tfplugin::framework::InvokeResponse* resp) override {
    M m;
    if (!Decode(req.config, &m, &resp->diagnostics)) return;
    auto op = core_->Start(ctx, Step::kInvoke, tfplugin::value::Value(), client, nullptr, &resp->diagnostics,
                           nullptr, resp->send_progress);
    if (!op) return;
    core_->Finish(*op, Step::kInvoke, def_->invoke(*op, m));
  }

 private:
  std::shared_ptr<const ActionDef<M>> def_;
};

}  // namespace detail

// The factory the sub-provider lists; every call makes a new instance over the one definition.
template <typename M>
tfplugin::framework::ResourceFactory NewResource(ResourceDef<M> def) {
  auto core = std::make_shared<const detail::Core>(detail::Info{
      def.type_name, def.name, def.identity,
      def.import_id.declared() ? def.import_id : tfplugin::value::ImportID(",", {def.identity.begin(), def.identity.end()}),
      def.gone, def.schema, def.config_validators});
  auto shared = std::make_shared<const ResourceDef<M>>(std::move(def));
  return [shared, core] { return std::make_unique<detail::TypedResource<M>>(shared, core); };
}

// What a named check of the whole model reads: the configuration at validate, the plan at plan
// and apply (`m`); the prior state at plan and apply, null when creating and at validate; and
// the configuration as written.
template <typename M>
struct Checked {
  const M& m;
  const M* prior;
  const M& config;
};

// A named check of the whole model, as a rule (tfplugin/value/rules.h): `check` adds its refusals
// with the paths they refuse. `sentence`, written from the check's own constants, is what the
// page says of it.
template <typename M>
using ModelCheckFn = std::function<void(const Checked<M>& c, tfplugin::framework::Diagnostics* out)>;

template <typename M>
tfplugin::value::Rule Check(std::string sentence, ModelCheckFn<M> check) {
  return tfplugin::value::Rule::Check(
      std::move(sentence), [check = std::move(check)](const tfplugin::value::RuleView& v,
                                                      tfplugin::framework::Diagnostics* out) {
        const auto* values = dynamic_cast<const tfplugin::value::ValueRuleView*>(&v);
        if (!values) return;
        const auto decode = [out](const tfplugin::value::Value& from, M* to) {
          const tfplugin::framework::Diagnostics d = tfplugin::framework::ValueAs(from, to);
          out->Append(d);
          return !d.HasError();
        };
        M m, config;
        if (!decode(values->object(), &m) || !decode(values->config(), &config)) return;
        std::optional<M> prior;
        if (!v.creating() && !values->prior().IsNull() && !decode(values->prior(), &prior.emplace())) return;
        // A check of its own diagnostics: what other rules found is not its to see.
        tfplugin::framework::Diagnostics found;
        check(Checked<M>{m, prior ? &*prior : nullptr, config}, &found);
        out->Append(found);
      });
}

// The same over the model alone (the configuration at validate, the plan otherwise).
template <typename M>
tfplugin::value::Rule Check(std::string sentence, void (*check)(const M& m, tfplugin::framework::Diagnostics* out)) {
  return Check<M>(std::move(sentence), ModelCheckFn<M>([check](const Checked<M>& c,
                                                               tfplugin::framework::Diagnostics* out) {
                    check(c.m, out);
                  }));
}

template <typename M>
tfplugin::framework::DataSourceFactory NewDataSource(DataSourceDef<M> def) {
  auto core = std::make_shared<const detail::Core>(
      detail::Info{def.type_name, def.name, {}, {}, {}, def.schema, def.config_validators});
  auto shared = std::make_shared<const DataSourceDef<M>>(std::move(def));
  return [shared, core] { return std::make_unique<detail::TypedDataSource<M>>(shared, core); };
}

template <typename M>
tfplugin::framework::ActionFactory NewAction(ActionDef<M> def) {
  auto core = std::make_shared<const detail::Core>(
      detail::Info{def.type_name, def.name, {}, {}, {}, def.schema, def.config_validators});
  auto shared = std::make_shared<const ActionDef<M>>(std::move(def));
  return [shared, core] { return std::make_unique<detail::TypedAction<M>>(shared, core); };
}

}  // namespace tivrak::provider::typed
