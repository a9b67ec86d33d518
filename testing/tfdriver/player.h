// What a flow's step asks of Terraform, whoever plays it: the driver (`tfdriver::Driver`, in process
// or through the plug-in binary) or the Terraform CLI itself (`tfcli::Runner`). A step is a
// configuration and its checks; written against a Player, it runs under both:
//
//   void CreateAndForget(tfdriver::Player& p, const std::string& cfg) {
//     auto r = p.Apply(cfg);
//     ASSERT_TRUE(r.ok()) << r.Report();
//     EXPECT_TRUE(p.Plan(cfg).Empty());
//     EXPECT_TRUE(p.StateRm("tivrak_x.a").ok());
//   }
//
// The driver reads configurations in Terraform's JSON form, and in HCL when its options name a
// reader (testing/hcl); the CLI reads HCL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/tfdriver/result.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfdriver {

struct PlanOptions {
  std::vector<std::string> replace;  // -replace=ADDR
  bool refresh = true;               // -refresh=false when off
  bool refresh_only = false;         // -refresh-only: the changes are the drift found
};

class Player {
 public:
  virtual ~Player() = default;

  // terraform plan: Empty() when it found nothing to change.
  virtual RunResult Plan(std::string_view config, const PlanOptions& options = {}) = 0;
  // Plan, then apply what was planned; the state is kept. Import blocks in `config` import.
  virtual RunResult Apply(std::string_view config, const PlanOptions& options = {}) = 0;
  // terraform apply -refresh-only: reads every object and data source and stores the results.
  virtual RunResult Refresh(std::string_view config) = 0;
  // terraform import ADDRESS ID (the legacy command: import and read, no plan).
  virtual RunResult Import(std::string_view config, std::string_view address, std::string_view id) = 0;
  // terraform state rm ADDRESS: Terraform forgets the object, the platform keeps it.
  virtual RunResult StateRm(std::string_view address) = 0;
  virtual RunResult Destroy(std::string_view config) = 0;

  // A stored object; nullopt when absent. The driver types it by the schema; the CLI runner by the
  // state file's JSON (objects, tuples for lists and sets, exact numbers), so compare texts and
  // numbers, not collections.
  virtual std::optional<tfplugin::value::Value> StateValue(std::string_view address) const = 0;
  // The addresses of the stored objects, data sources among them (not deposed objects).
  virtual std::vector<std::string> StateAddresses() const = 0;

  // The value at `path` ("rule[0].port") of a stored object.
  std::optional<tfplugin::value::Value> StateAttr(std::string_view address, std::string_view path) const;
  // A string attribute of a stored object, "" when absent or not a known string.
  std::string StateString(std::string_view address, std::string_view path) const;
  // A whole-number attribute of a stored object, 0 when absent or not a number that fits.
  int64_t StateInt(std::string_view address, std::string_view path) const;
};

}  // namespace tivrak::tfdriver
