// A provider written directly on the protocol interface that, on request, breaks one rule of
// the protocol at a time. Without a fault it behaves correctly, so the driver's own tests use it
// as their well-behaved provider.
//
// Types: resource "faulty_thing" (schema version 1; version 0 named "name" "title"), data source
// "faulty_info", action "faulty_ping".
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tfplugin/server/provider.h"

namespace tivrak::faultyprovider {

enum class Fault {
  kNone,
  kPlanDropsConfigured,     // planned labels null although configured
  kPlanChangesConfigured,   // planned name differs from the configured one
  kPlanSetsNonComputed,     // plans labels although not configured
  kPlanWrongType,           // planned size is a string
  kPlanUnknownBlock,        // the rule blocks planned as an unknown list
  kPlanDropsBlock,          // configured rule blocks missing from the plan
  kPlanDropsNested,         // the configured opts object planned as null
  kPlanUnknownNested,       // the configured opts object planned as unknown
  kPlanWriteOnly,           // the write-only secret returned in the plan
  kPlanDeferred,            // a deferred answer although deferrals are not allowed
  kPlanLegacyDiffers,       // changes the name but says legacy_type_system
  kRequiresReplaceBadPath,  // requires_replace names an attribute that does not exist
  kReplaceOnlyWhenKnown,    // requires replacement of region only once it is known
  kReplaceOnWriteOnly,      // requires replacement on the write-only secret, whose value is never stored
  kFinalPlanChangesKnown,   // the apply-time plan changes a value known at plan time
  kFinalPlanLegacy,         // the same, with legacy_type_system set
  kDestroyPlanNonNull,      // plans a destroy as a non-null object
  kApplyDiffers,            // the applied name differs from the planned one
  kApplyLeavesUnknown,      // digest still unknown after apply
  kApplyNull,               // create answered with a null object
  kApplyWriteOnly,          // the write-only secret returned after apply
  kDeleteNonNull,           // delete answered with the object
  kPlanNonceInMemory,       // plans a value only this process knows (plan and apply must not share one)
  kReadDropsPrivate,        // ReadResource forgets the private bytes, and planning depends on them
  kPerpetualDiff,           // every plan changes size
  kRefreshUnknown,          // ReadResource answers an unknown digest
  kRefreshWrongType,        // ReadResource answers a number for the name
  kUpgradeUnknown,          // UpgradeResourceState answers an unknown id
  kImportNothing,           // ImportResourceState answers no object
  kImportNoType,            // the imported object has no type name
  kImportGone,              // ReadResource after import finds nothing
  kDataNull,                // ReadDataSource answers null
  kDataUnknown,             // ReadDataSource leaves value unknown
  kSchemaInvalid,           // an attribute that is neither required, optional nor computed
  kSchemaSetDynamic,        // a SET block with an attribute of dynamic type
  kSchemaRequiredOptional,  // an attribute both required and optional
  kSchemaRequiredComputed,  // an attribute both required and computed
  kSchemaBlockName,         // a block type name with capital letters
  kSchemaNameClash,         // a block type named like an attribute
  kSchemaSingleItems,       // a SINGLE block with max_items 2
  kSchemaListItems,         // a LIST block with min_items above max_items
  kSchemaMapItems,          // a MAP block with max_items set
  kSchemaNegativeVersion,   // a data source schema version below zero
  kSchemaSetWriteOnly,      // a SET block with a write-only attribute
  kPlanNull,                // a create planned as a null object
  kUpdateChangesConfigured, // an update plans a name that is neither the configured nor the prior one
  kApplyWrongType,          // the applied name is a number
  kApplyNullLegacy,         // create answered with a null object, legacy_type_system set
  kApplyLegacyDiffers,      // the applied name differs from the planned one, legacy_type_system set
  kApplyCrash,              // the process dies during apply (only through the plug-in binary)
  kRefreshWriteOnly,        // ReadResource returns the write-only secret
  kRefreshDeferred,         // ReadResource defers although deferrals are not allowed
  kUpgradeWrongType,        // UpgradeResourceState answers a number for the name
  kUpgradeWriteOnly,        // UpgradeResourceState returns the write-only secret
  kImportMultiple,          // ImportResourceState answers two objects
  kImportNull,              // ImportResourceState answers an object with a null state
  kImportWriteOnly,         // the imported object carries the write-only secret
  kImportDeferred,          // ImportResourceState defers although deferrals are not allowed
  kDataWrongType,           // ReadDataSource answers a number for value
  kDataDeferred,            // ReadDataSource defers although deferrals are not allowed
};

// "none", "plan_drops_configured", ...: the names the plug-in binary reads from FAULTY_FAULT.
std::string_view FaultName(Fault f);
bool ParseFault(std::string_view name, Fault* out);

// Shared by every object a factory makes, so tests can look across "processes".
struct Stats {
  std::atomic<int> active_plans{0};
  std::atomic<int> max_active_plans{0};
  std::condition_variable plans_cv;  // with mu
  bool plans_met = false;
  std::atomic<int> configures{0};
  std::atomic<int> instances{0};
  std::mutex mu;
  std::map<std::string, int> invoke_count;
  // Every ApplyResourceChange in the order it arrived: "create NAME", "update NAME" or "delete NAME"
  // (with mu), so a test can tell the order of the objects' changes.
  std::vector<std::string> applies;
};

struct Options {
  Fault fault = Fault::kNone;
  bool plan_destroy = true;
  bool schema_optional = true;
  // The first this many plans wait for each other (a minute at most, for a driver gone wrong), so
  // that a test sees how many run at once without racing the clock; 0: none wait.
  int plans_together = 0;
  // Marks rule.proto sensitive: a type with a sensitive attribute deep in a block.
  bool sensitive_proto = false;
};

class FaultyProvider final : public tfplugin::server::ProviderServer {
 public:
  explicit FaultyProvider(Options options = {}, std::shared_ptr<Stats> stats = nullptr);

  tfplugin::server::GetProviderSchemaResponse GetProviderSchema(
      const Context&, const tfplugin::server::GetProviderSchemaRequest&) override;
  tfplugin::server::ValidateProviderConfigResponse ValidateProviderConfig(
      const Context&, const tfplugin::server::ValidateProviderConfigRequest&) override;
  tfplugin::server::ConfigureProviderResponse ConfigureProvider(
      const Context&, const tfplugin::server::ConfigureProviderRequest&) override;
  tfplugin::server::ValidateResourceConfigResponse ValidateResourceConfig(
      const Context&, const tfplugin::server::ValidateResourceConfigRequest&) override;
  tfplugin::server::ValidateDataResourceConfigResponse ValidateDataResourceConfig(
      const Context&, const tfplugin::server::ValidateDataResourceConfigRequest&) override;
  tfplugin::server::UpgradeResourceStateResponse UpgradeResourceState(
      const Context&, const tfplugin::server::UpgradeResourceStateRequest&) override;
  tfplugin::server::ReadResourceResponse ReadResource(const Context&,
                                                      const tfplugin::server::ReadResourceRequest&) override;
  tfplugin::server::PlanResourceChangeResponse PlanResourceChange(
      const Context&, const tfplugin::server::PlanResourceChangeRequest&) override;
  tfplugin::server::ApplyResourceChangeResponse ApplyResourceChange(
      const Context&, const tfplugin::server::ApplyResourceChangeRequest&) override;
  tfplugin::server::ImportResourceStateResponse ImportResourceState(
      const Context&, const tfplugin::server::ImportResourceStateRequest&) override;
  tfplugin::server::ReadDataSourceResponse ReadDataSource(
      const Context&, const tfplugin::server::ReadDataSourceRequest&) override;
  tfplugin::server::ValidateActionConfigResponse ValidateActionConfig(
      const Context&, const tfplugin::server::ValidateActionConfigRequest&) override;
  tfplugin::server::PlanActionResponse PlanAction(const Context&,
                                                  const tfplugin::server::PlanActionRequest&) override;
  tfplugin::server::InvokeActionResponse InvokeAction(
      const Context&, const tfplugin::server::InvokeActionRequest&,
      const tfplugin::server::InvokeActionProgressFn&) override;

 private:
  Options options_;
  std::shared_ptr<Stats> stats_;
  std::atomic<bool> configured_{false};
  std::string nonce_;  // differs in every object, as it would in every process
};

}  // namespace tivrak::faultyprovider
