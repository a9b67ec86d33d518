// The one base for what a security configuration version holds: a setting of the version or of
// one of its policies (which always exists: create and update write it, delete resets or forgets
// it), or an object found by an ID of its own (named by the configuration or by the platform).
// A family turns its rows into `VersionObject` rows; the four steps are written here once:
//
//   create  the place from the attributes, the family's input, the editable version, the write,
//           the ID in state;
//   read    the place from the ID, the latest version, the family's get, the place and then the
//           family's members in state (a gone object, or configuration, leaves state with
//           "<display> not found");
//   update  as create, at the place of the ID; a failed update keeps the prior state;
//   delete  the family's removal in the editable version, or only forgetting the resource; an
//           object or configuration gone already is deleted.
//
// Input is read and checked before the version is looked up, so a write refused for its input
// never leaves a cloned version behind. What differs between families lives in their hooks: the
// calls and how their failures are worded, the record and how it is stored, the caches a write
// clears.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apiclient/errs/problem.h"
#include "base/error.h"
#include "base/result.h"
#include "base/wording.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/resource.h"
#include "provider/core/schemamap/schemamap.h"
#include "provider/products/appsec/import_id.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/versions.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::appsec {

// Where an object lives: a configuration version, the policy for a policy's object, and the
// object's own ID (empty for a setting of its place).
struct DocumentPlace {
  int64_t config_id = 0, version = 0;
  std::string policy_id{}, id{};
};

// A request record of a place: ConfigID, Version, the policy where the record has one, and the
// payload where it has one (under either spelling).
template <typename R>
R RequestAt(const DocumentPlace& p, std::string payload = {}) {
  R r;
  r.ConfigID = p.config_id;
  r.Version = p.version;
  if constexpr (requires { r.SecurityPolicyID; }) r.SecurityPolicyID = p.policy_id;
  if constexpr (requires { r.JsonPayload; }) r.JsonPayload.text = std::move(payload);
  if constexpr (requires { r.JSONPayload; }) r.JSONPayload.text = std::move(payload);
  return r;
}

namespace version_object {

// A step with the product's client `C` beside the security client, and the notes of the step it
// runs in: the base's, or, for a frame a family makes in a step on schemamap::NewResource, those of
// that step's operation.
template <typename C>
struct Frame : Step {
  Frame(const Context& ctx, const tfplugin::sdk::Meta& m, std::string_view name, std::string_view product,
        auto make, schemamap::StepNotes& notes)
      : Step(ctx, m, name, product), api(this->meta->Client()->Get(make)), notes_(&notes) {
    Enter();
  }
  Frame(const schemamap::Op& op, std::string_view name, std::string_view product, auto make)
      : Frame(op.ctx, op.meta, name, product, make, op.notes()) {}
  // Hides Step::Call: a row's worded failure line, checked when built.
  template <typename T>
  Result<T> Call(const Wording<std::string>& line, Result<T> r) const {
    if (!r.ok()) log->Error(line(r.error().Message()));
    return r;
  }
  // A removal whose object is gone already (404) did what it was for; another failure is logged
  // with `line` and returned.
  Status Removed(const Wording<std::string>& line, const Status& removed) const {
    if (removed.ok() || Is(removed.error(), apiclient::errs::StatusTarget(404))) return Ok();
    log->Error(line(removed.error().Message()));
    return removed.error();
  }
  // What the step shows with its end, failed or not, under the schema-map operation's names
  // (schemamap::Op): a warning, or diagnostics of the hook's own (what the platform reports
  // beside an answer, common::reported), Append giving schemamap::ErrReported when they hold an
  // error.
  void AddWarning(std::string summary, std::string detail = {}) const {
    notes_->warnings.AddWarning(std::move(summary), std::move(detail));
  }
  Status Append(const tfplugin::sdk::Diagnostics& d) const {
    notes_->warnings.Append(d);
    return d.HasError() ? Status(schemamap::ErrReported) : Ok();
  }
  std::shared_ptr<C> api;

 private:
  schemamap::StepNotes* notes_;  // never null
};

// The delete of what the platform cannot remove: sends nothing, logs `line` at info level and
// forgets the resource.
Status Forget(const Context& ctx, tfplugin::sdk::ResourceData& d, const tfplugin::sdk::Meta& meta,
              std::string_view name, std::string_view product, std::string_view line);

// What a read's latest-version look-up fails with, beside its own error, when the configuration
// is gone (IsGone): every row's refresh then removes the object, whatever the row's `gone` names.
inline const Error ErrConfigurationGone = Error::New("security configuration gone");
Result<int64_t> LatestOrGone(const Step& f, int64_t config_id);

// What a create's Send fails with when the platform made the object and the write still failed:
// the ID in the place goes to state first, so Terraform taints the object instead of losing it.
inline const Error ErrMadeThenFailed = Error::New("object made, write failed");

// Where the policy of a place comes from.
enum class Policy {
  kNone,        // the configuration's own
  kRequired,    // a policy's own; the ID holds it
  kOptional,    // the configuration's or a policy's: ID "configID" or "configID:policyID"
  kAttributes,  // the configuration's or a policy's, always from the attributes; ID "configID:policyID"
};

// How a place is written in the ID and read from the attributes.
struct Layout {
  Policy policy = Policy::kNone;
  // The object's own ID attribute; none: a setting of its place.
  std::string id_attribute{};
  bool named = false;    // the configuration names the object (else the platform does)
  bool numeric = false;  // the object's ID is a decimal number, stored as one
  // The object's part in the messages of a malformed ID, where they do not name it as Hint does:
  // "group" for `attack_group`.
  std::string id_name{};
};

bool PolicyScope(const Layout& l);
// The ID's parts as the messages of a malformed one name them: the attributes' names in camel
// case ("configID:securityPolicyID:ratePolicyID"), a policy the ID may leave out "policyID".
std::string Hint(const Layout& l);
// The ID's one format: FromID parses by it, and ImportIDOf declares what its parts hold.
importid::Format FormatOf(const Layout& l);
std::string IDOf(const Layout& l, const DocumentPlace& p);
// What IDOf makes the ID of, as the type declares its import ID: `config_id`, the policy where the
// place has one (which a setting of the configuration or of a policy may leave out), the object's
// own ID.
tfplugin::value::ImportID ImportIDOf(const Layout& l);
Result<DocumentPlace> FromAttributes(const Layout& l, const tfplugin::sdk::ResourceData& d);
Result<DocumentPlace> FromID(const Layout& l, const tfplugin::sdk::ResourceData& d);
// The place's members in state: `config_id`, `security_policy_id`, the object's ID.
Status StorePlace(const Layout& l, tfplugin::sdk::ResourceData& d, const DocumentPlace& p);
// What the read of a setting of `p`'s version (one without an ID of its own, `display`) fails with
// once the configuration listed that version: the setting unread (VersionMemberUnread); but an
// entry missing from a list the read took it from, the object gone, as it is.
Error SettingReadFailure(const Step& f, const Layout& l, const DocumentPlace& p, std::string_view display,
                         const Error& err);

}  // namespace version_object

// A row of the base over the product's client `C`.
template <typename C>
struct VersionObject {
  template <typename T>
  using Hook = std::function<T>;
  using Frame = version_object::Frame<C>;
  // A write made from the attributes before the version is looked up (`create` tells which step
  // makes it), sent once the version is known. A write that makes the object sets `place.id`.
  using Send = std::function<Status(const Frame&, DocumentPlace& place, bool create)>;

  std::string type{};
  std::string product = "APPSEC";  // the logger's
  std::string create_name{}, read_name{}, update_name{}, delete_name{};
  std::string display{};  // the warning of a read that finds it gone: "<display> not found"
  // Names the writer in the version look-up's log, for create and update, and for delete.
  std::string label{}, update_label{}, delete_label{};
  version_object::Layout layout{};
  tfplugin::sdk::SchemaMap schema{};
  Hook<Result<Send>(const tfplugin::sdk::ResourceData&, const DocumentPlace&, bool create)> input{};
  // What a read found, written to state once the place is there.
  using Found = std::function<Status(tfplugin::sdk::ResourceData&)>;
  // The read (`refresh`: of a refresh, else the read-back after a write); `Reads` makes it from
  // a get of the family's records and their store, so the steps are one code for every record.
  Hook<Result<Found>(const Frame&, const DocumentPlace&, bool refresh)> get{};
  // Runs before the read parses the ID.
  Hook<void(const Frame&, std::string_view id)> check_id{};
  bool id_from_read = false;  // the read writes the ID again, normalised
  // The read after a write is the refresh's (a gone object there is the error "<display> not
  // found", the object kept), else it reads the object alone and a failure is its error.
  bool read_back_as_refresh = false;
  // Delete's write; none: delete only forgets the resource, logging `forgotten` when there is one.
  Hook<Status(const Frame&, const DocumentPlace&)> remove{};
  std::optional<std::string> forgotten{};
  // What `remove` does on the platform (deletes the object, or writes what stands without it);
  // a row without one only forgets, as its page says unless this says more.
  tfplugin::value::Destroys destroys{};
  // The errors of a read that finds the object gone; none: the security client's (IsGone). A
  // configuration gone is always one. A delete meeting one of them, or IsGone, succeeds.
  std::vector<Error> gone{};
  // A plan step of the type's own (one that plans, not one that refuses).
  tfplugin::sdk::CustomizeDiffFunc plan_check{};
  // What the type refuses, each at its step; its page states them.
  tfplugin::value::Rules rules{};
  std::optional<tfplugin::sdk::Importer> importer = tfplugin::sdk::PassthroughImporter();

  // Names the steps a row leaves unnamed "resource<name>Create", "...Read", "...Update", "...Delete".
  void NameSteps(std::string_view name) {
    for (auto [step, verb] : {std::pair{&create_name, "Create"}, std::pair{&read_name, "Read"},
                              std::pair{&update_name, "Update"}, std::pair{&delete_name, "Delete"}}) {
      if (step->empty()) *step = fmt::format("resource{}{}", name, verb);
    }
  }
};

namespace version_object {

// A row's `get` from a get of records `R` and their store in state.
template <typename R, typename C, typename Get, typename Store>
auto Reads(Get get, Store store) {
  using Found = typename VersionObject<C>::Found;
  return [get = std::move(get), store = std::move(store)](const Frame<C>& f, const DocumentPlace& p,
                                                          bool refresh) -> Result<Found> {
    TIVRAK_ASSIGN_OR_RETURN(R got, get(f, p, refresh));
    return Found([store, got = std::move(got), p](tfplugin::sdk::ResourceData& d) mutable {
      return store(d, std::move(got), p);
    });
  };
}

template <typename C, typename Make>
Status Write(const VersionObject<C>& o, Make make, const Context& ctx, tfplugin::sdk::ResourceData& d,
             const tfplugin::sdk::Meta& meta, bool create, schemamap::StepNotes& notes) {
  Frame<C> f(ctx, meta, create ? o.create_name : o.update_name, o.product, make, notes);
  TIVRAK_ASSIGN_OR_RETURN(DocumentPlace p, create ? FromAttributes(o.layout, d) : FromID(o.layout, d));
  RehearseTheLookUp(f.ctx, p.config_id, *f.client);
  TIVRAK_ASSIGN_OR_RETURN(auto send, o.input(d, p, create));
  TIVRAK_ASSIGN_OR_RETURN(p.version, f.Modifiable(p.config_id, create || o.update_label.empty() ? o.label
                                                                                               : o.update_label));
  Status sent = send(f, p, create);
  if (!sent.ok() && !(create && Is(sent.error(), ErrMadeThenFailed))) return sent;
  // The platform made it: in state before anything else can fail, so it is never orphaned.
  if (create || o.layout.policy == Policy::kAttributes) d.SetId(IDOf(o.layout, p));
  return sent;
}

template <typename C, typename Make>
Status Read(const VersionObject<C>& o, Make make, const Context& ctx, tfplugin::sdk::ResourceData& d,
            const tfplugin::sdk::Meta& meta, bool refresh, schemamap::StepNotes& notes) {
  Frame<C> f(ctx, meta, o.read_name, o.product, make, notes);
  if (o.check_id) o.check_id(f, d.Id());
  TIVRAK_ASSIGN_OR_RETURN(DocumentPlace p, FromID(o.layout, d));
  TIVRAK_ASSIGN_OR_RETURN(p.version, LatestOrGone(f, p.config_id));
  auto found = o.get(f, p, refresh);
  if (!found.ok()) return SettingReadFailure(f, o.layout, p, o.display, found.error());
  TIVRAK_RETURN_IF_ERROR(StorePlace(o.layout, d, p));
  TIVRAK_RETURN_IF_ERROR((*found)(d));
  if (o.id_from_read) d.SetId(IDOf(o.layout, p));
  return Ok();
}

template <typename C, typename Make>
Status Delete(const VersionObject<C>& o, Make make, const Context& ctx, tfplugin::sdk::ResourceData& d,
              const tfplugin::sdk::Meta& meta, schemamap::StepNotes& notes) {
  if (!o.remove) return Forget(ctx, d, meta, o.delete_name, o.product, *o.forgotten);
  Frame<C> f(ctx, meta, o.delete_name, o.product, make, notes);
  TIVRAK_ASSIGN_OR_RETURN(DocumentPlace p, FromID(o.layout, d));
  TIVRAK_ASSIGN_OR_RETURN(p.version, f.Modifiable(p.config_id, o.delete_label.empty() ? o.label : o.delete_label));
  TIVRAK_RETURN_IF_ERROR(o.remove(f, p));
  d.SetId("");
  return Ok();
}

}  // namespace version_object

// The resource of a row over the client that `make` gives.
template <typename C, typename Make>
tfplugin::sdk::Resource VersionObjectResource(VersionObject<C> row, Make make) {
  namespace sdk = tfplugin::sdk;
  namespace vo = version_object;
  auto o = std::make_shared<const VersionObject<C>>(std::move(row));
  // Each step with the notes its hooks leave (Frame::AddWarning, Frame::Append), shown ahead of its
  // end; the delete's too.
  auto read = [o, make](bool refresh) -> schemamap::NotingStep {
    return [o, make, refresh](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                              schemamap::StepNotes& notes) {
      return vo::Read(*o, make, ctx, d, meta, refresh, notes);
    };
  };
  auto write = [o, make](bool create) -> schemamap::NotingStep {
    return [o, make, create](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                             schemamap::StepNotes& notes) {
      return vo::Write(*o, make, ctx, d, meta, create, notes);
    };
  };
  // The version-object base: its steps turn on the version (docs/dev/architecture.md).
  sdk::Resource r;
  r.schema = o->schema;
  // The IDs of the place that every step goes by: a policy the place needs, and the object's ID
  // where the configuration names it.
  if (o->layout.policy == vo::Policy::kRequired) RefuseEmpty(r.schema, {"security_policy_id"});
  if (o->layout.named) RefuseEmpty(r.schema, {o->layout.id_attribute});
  std::vector<Error> read_gone = o->gone;
  read_gone.push_back(vo::ErrConfigurationGone);
  r.read = schemamap::Noted(read(true), [o, read_gone](schemamap::Step s) {
    return o->gone.empty() ? ReadOrRemove(o->display, std::move(s))
                           : schemamap::ReadOrRemove(o->display, read_gone, std::move(s));
  });
  sdk::CrudFunc then_read =
      o->read_back_as_refresh
          ? r.read
          : schemamap::Noted(read(false), [](schemamap::Step s) { return schemamap::Run(std::move(s)); });
  r.create = schemamap::Noted(
      write(true), [then_read](schemamap::Step s) { return schemamap::ThenRead(std::move(s), then_read); });
  r.update = schemamap::Noted(
      write(false), [then_read](schemamap::Step s) { return UpdateThenRead(std::move(s), then_read); });
  if (o->remove || o->forgotten) {
    std::vector<Error> gone = GoneErrors();
    gone.insert(gone.end(), o->gone.begin(), o->gone.end());
    r.delete_ = schemamap::Noted(
        [o, make](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                  schemamap::StepNotes& notes) { return vo::Delete(*o, make, ctx, d, meta, notes); },
        [gone = std::move(gone)](schemamap::Step s) { return schemamap::RunDelete(gone, std::move(s)); });
  } else {
    r.delete_ = Forget();
  }
  r.destroys = o->remove || o->destroys.declared() ? o->destroys : tfplugin::value::Destroys::OnlyForgets();
  r.customize_diff = o->plan_check;
  r.rules = o->rules;
  if (o->importer) r.importer = *o->importer;
  r.import_id = vo::ImportIDOf(o->layout);
  PlanOutputTextOnUpdate(r);
  return r;
}

}  // namespace tivrak::provider::products::appsec
