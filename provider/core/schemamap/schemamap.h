// Steps schema-map resources repeat, written once. A product writes its steps as functions that
// return Status and composes them:
//
//   r.read = schemamap::ReadOrRemove("Edge Hostname", {dorvu::ErrNotFound}, Read);
//   r.create = schemamap::ThenRead(Create, r.read);
//   r.update = schemamap::ThenRead(schemamap::KeepStateOnFailure(Update), r.read);
//   r.delete_ = schemamap::RunDelete({dorvu::ErrNotFound}, Delete);   // Delete(ctx, d, meta[, destroy])
//
// A failed step is the error's diagnostic (its text as the summary).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/result.h"
#include "provider/core/common/gone/gone.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::schemamap {

using Step = std::function<Status(const Context& ctx, tfplugin::sdk::ResourceData& d,
                                  const tfplugin::sdk::Meta& meta)>;

tfplugin::sdk::CrudFunc Run(Step step);

// A read whose error matches one of `gone` removes the object from state (the next plan creates
// it again) with the warning "<name> not found" naming it (RemoveGone); any other error is
// reported.
tfplugin::sdk::CrudFunc ReadOrRemove(std::string name, std::vector<Error> gone, Step read);

// A delete whose error matches one of `gone` found the object (or what it hangs on) gone already,
// which is what it was for: it succeeds and the object leaves state. Any other error is reported
// and the object stays.
tfplugin::sdk::CrudFunc RunDelete(std::vector<Error> gone, Step del);
// The same for a delete that follows a request of its own (a deactivation, a delete): it says
// `destroy.Sent()` where the request goes out, and a failure from then on is reported, "not
// found" included (common::gone::Destroy).
using DeleteStep = std::function<Status(const Context& ctx, tfplugin::sdk::ResourceData& d,
                                        const tfplugin::sdk::Meta& meta, common::gone::Destroy& destroy)>;
tfplugin::sdk::CrudFunc RunDelete(std::vector<Error> gone, DeleteStep del);

// A create or update that ends by reading the object back, so the state holds what the platform
// answers rather than what was sent. The read may be the refresh's ReadOrRemove: there a gone
// object is an error and stays in state.
tfplugin::sdk::CrudFunc ThenRead(Step write, tfplugin::sdk::CrudFunc read);

// One error diagnostic, for steps that word their own: `summary`, `detail` under it.
tfplugin::sdk::Diagnostics Fail(std::string summary, std::string detail = {});
inline tfplugin::sdk::Diagnostics Fail(const Error& err) { return Fail(err.Message()); }

// The object is gone on the platform: out of state with the warning "<name> not found" naming it
// as it is imported (the resource's `import_id`, ResourceData::ImportID), so the next plan creates
// it again. In the read that ends a create or an update (Writing) the write went through and the
// platform does not show it yet: an error of the same summary, and the ID stays (a created object
// is tainted, to be replaced by the next apply).
tfplugin::sdk::Diagnostics RemoveGone(tfplugin::sdk::ResourceData& d, std::string_view name);

// An update whose failure keeps the prior state (the toolkit would store the plan), so the
// change that did not happen is planned again: ThenRead(KeepStateOnFailure(Update), read).
Step KeepStateOnFailure(Step update);

// Holds an existing resource to the objects its `keys` name (a parent's ID), as the typed
// planmodifiers::HeldToItsObject does: where one of them is known only at apply, as when what it
// names is replaced in the same apply, the resource is replaced with it. Updated in place, it
// would stay on the removed object until the apply is over, and the platform may refuse to remove
// what it still holds. The step runs before the type's own, which then see the replacement
// planned; a known change is the type's to take or refuse, and an empty prior holds to nothing.
void ReplacedWhereUnknown(tfplugin::sdk::Resource& r, std::vector<std::string> keys);
// The same, said on the page of each key (planmodifiers::kReplacedWithWhatItNames), for a type
// whose rules do not say it already.
void HeldToWhatTheyName(tfplugin::sdk::Resource& r, std::vector<std::string> keys);

}  // namespace tivrak::provider::schemamap
