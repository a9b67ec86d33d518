// Plan modifiers shared by the typed resources: refuse changes the platform cannot make, keep
// the prior value where the new one means the same, demand a value on creation; tests that tell
// create, update and destroy plans apart; and a string default that yields null.
//
//   StringAttribute("contract_id").Required().PlanModifiers({StringUseStateIf(EqualUpToPrefixFunc("ctr_"))})
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/value/rules.h"

namespace tivrak::provider::planmodifiers {

// Only the prior and planned objects as a whole are looked at.
bool IsCreate(const tfplugin::framework::ModifyPlanRequest& req);  // no prior state
bool IsUpdate(const tfplugin::framework::ModifyPlanRequest& req);  // prior state and a planned state
bool IsDelete(const tfplugin::framework::ModifyPlanRequest& req);  // prior state, null plan

// (a, b) -> equal once each loses one leading `prefix` where present.
std::function<bool(const std::string&, const std::string&)> EqualUpToPrefixFunc(std::string prefix);

// "Update not Supported" / "updating field `<path>` is not possible" when the planned value
// differs from a non-null prior value. A value known only at apply is checked once known, at the
// apply's final plan, so that one which turns out to be the stored value changes nothing.
tfplugin::framework::PlanModifierPtr PreventBoolUpdate();
tfplugin::framework::PlanModifierPtr PreventInt64Update();
// As above, but on any existing resource: a string never set cannot be set later either.
tfplugin::framework::PlanModifierPtr PreventStringUpdate();
// What a resource held to an object it names (a parent's ID) does with a value known only at apply:
// that object is replaced in the same apply, and the resource is replaced with it. Updated in
// place, it would be refused by the apply's final plan once the new object is made, and stay in
// state on the removed one.
inline constexpr std::string_view kReplacedWithWhatItNames = tfplugin::value::kReplacedWhileUnknown;
// Holds an existing resource to the object the attribute names, of any value kind: a known change
// is refused as the update refusals above refuse it ("Update not Supported"), and a value known only
// at apply replaces the resource (kReplacedWithWhatItNames). A null prior value holds to nothing.
tfplugin::framework::PlanModifierPtr HeldToItsObject();
// Only the second half of HeldToItsObject, for an attribute whose known change another modifier
// judges: a value known only at apply replaces the resource.
tfplugin::framework::PlanModifierPtr ReplacedWhenUnknown();
// "validation error" / "updating '<path>' is not allowed" (`path` as given) when prior and plan
// are both non-null, the planned text is not empty and they differ.
tfplugin::framework::PlanModifierPtr PreventStringUpdateIfKnown(std::string path);
// "Required Field Missing" / "field `<path>` is required during creation" for a null plan on
// create; unknown passes.
tfplugin::framework::PlanModifierPtr StringRequiredForCreate();
// Plans the prior value when `pred(planned text, prior text)` holds.
tfplugin::framework::PlanModifierPtr StringUseStateIf(
    std::function<bool(const std::string& planned, const std::string& prior)> pred);
// Replaces each planned element by the first prior element `equal(prior, planned)` accepts.
tfplugin::framework::PlanModifierPtr SetUseStateIf(
    std::function<bool(const std::string& prior, const std::string& planned)> equal);
// Plans the prior JSON text when the planned one has the same meaning with arrays in any order.
tfplugin::framework::PlanModifierPtr StringSuppressJSONListReorder();

// Plans the prior value of an existing resource where the configuration leaves the attribute out
// (null), so a default fills only a create's plan: leaving it out keeps what the platform holds.
tfplugin::framework::PlanModifierPtr KeptWhenLeftOut();

// A string default of null ("value defaults to null").
tfplugin::framework::DefaultPtr NullString();

}  // namespace tivrak::provider::planmodifiers
