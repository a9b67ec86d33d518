// The fixture of a product's end-to-end tests: every TEST_P runs on the in-process product
// provider, against `fp_`; one flow per family (the one that goes through the most of the
// protocol: create, update, import, refresh after the object vanished, destroy) also runs through
// the real plug-in binary, and one flow per family, written in HCL against a tfdriver::Player,
// runs under the driver in process and under the Terraform CLI itself. Each start of the sanitized
// plug-in costs about a CPU-second, so the binary and Terraform runs are the larger part of the
// test bill: one of each per family, no more.
//
//   class GroupE2E : public producte2e::ProductE2E {
//    protected:
//     GroupE2E() : ProductE2E({example::NewSubprovider()}) {}
//   };
//   TEST_P(GroupE2E, RefusedChanges) { auto d = NewDriver(); ... }
//   TIVRAK_PRODUCT_E2E_BINARY_FLOW(GroupE2E, CreateUpdateImportVanishAndDestroy) {
//     auto d = NewDriver(); ... ExpectEmptyPlan(*d, cfg); ExpectSigned();
//   }
//   TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(GroupE2E, UnderTerraform) {
//     auto tf = NewPlayer(); ... ExpectAction(tf->Apply(hcl), "tivrak_x.g", tfdriver::Action::kCreate);
//     ExpectEmptyPlan(*tf, hcl); ExpectSigned();
//   }
//   TIVRAK_PRODUCT_E2E_MODES(GroupE2E);
//
// The test target comes from tivrak_product_e2e_test (cmake/product_test.cmake), which defines
// PLUGIN_BINARY and gives each binary flow a ctest entry of its own (label "binary") and each
// Terraform flow two, in process (label "e2e") and under the CLI (label "terraform"); without the
// plug-in the binary and CLI runs are skipped, and so are the CLI runs where no terraform is found
// (docs/dev/tfcli.md). The run in process never skips.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "provider/core/registry/registry.h"
#include "testing/clock/wait_clock.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/productprovider/product_provider.h"
#include "testing/tfcli/tfcli.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/driver.h"

#ifdef PLUGIN_BINARY
#define TIVRAK_PLUGIN_BINARY PLUGIN_BINARY
#else
#define TIVRAK_PLUGIN_BINARY ""
#endif

namespace tivrak::testing::producte2e {

enum class Mode { kInProcess, kBinary, kTerraform };

class ProductE2E : public ::testing::TestWithParam<Mode> {
 protected:
  // `subproviders` serve the in-process runs; the binary serves its own product list.
  explicit ProductE2E(provider::registry::SubproviderList subproviders, productprovider::Options options = {},
                      std::string binary = TIVRAK_PLUGIN_BINARY);
  // With TIVRAK_E2E_STATE_DIR set, writes the state after every command of every driver the
  // flow made to <dir>/<program>.<flow>.json, so a change can be shown to leave states alone.
  // Those drivers then walk one object at a time, so objects created side by side get the same
  // numbers on every run.
  ~ProductE2E() override;

  // Skips the binary and Terraform runs when the plug-in is not built, and the Terraform runs when
  // no terraform is found (failing where TIVRAK_TERRAFORM names none); a derived SetUp returns
  // when IsSkipped().
  void SetUp() override;

  // In process: through the gRPC adapter, as the plug-in is reached. Binary: the credentials of
  // `fp_` in the environment, its CA trusted, retries off, and no leak scan at the plug-in's exit
  // (half a CPU-second a start; the plug-in's own end-to-end suite keeps it).
  std::unique_ptr<tfdriver::Driver> NewDriver();
  // The player of a Terraform flow: the Terraform CLI, with the plug-in's environment of the
  // binary run, in the flow's Terraform run; NewDriver() in the others. Drivers of this fixture
  // read HCL as well as JSON.
  std::unique_ptr<tfdriver::Player> NewPlayer();
  // Drivers made after this call serve these in process instead: for settings that name `fp_`'s
  // address, which is not known when the fixture's base is built.
  void ServeInProcess(provider::registry::SubproviderList subproviders);
  // Drivers made after this call run the in-process provider's calls on `clock`: a flow that stops
  // or times out a wait holds the provider's pauses on a testing::WaitClock, so it knows when the
  // provider is pausing and that the stop alone ended the pause.
  void UseClock(std::shared_ptr<const Clock> clock);
  // Drivers made after this call retry as the plug-in does unless TIVRAK_RETRY_DISABLED is set.
  void EnableRetries(productprovider::Retries retries = {});
  // The models answer every document as it was sent (FakePlatform::AddMembers), for a flow that
  // checks what a read of a document gives member by member.
  void AnswerDocumentsAsSent() { fp_.AddMembers(false); }
  // Every request the fake saw carried a valid signature, and every one was answered.
  void ExpectSigned();
  // "METHOD path" of each request but GETs, from the `from`th (a RequestCount()) on: what was
  // written to the platform.
  std::vector<std::string> WritesSince(size_t from) const;
  // The steps below hold under either player.
  // A plan finds nothing to change.
  static void ExpectEmptyPlan(tfdriver::Player& p, const std::string& cfg);
  // `r` plans `action` for the object at `address`; kNoOp holds too where no change is listed in a
  // result that lists no no-ops (Terraform's message stream leaves them out). `why` goes into the
  // failure.
  static void ExpectAction(const tfdriver::RunResult& r, const std::string& address, tfdriver::Action action,
                           const std::string& why = "");
  // Destroys what `d` holds without a refresh first, so each delete meets what the platform holds
  // now (an object removed on the fake) instead of the refresh removing it from state.
  static tfdriver::RunResult DestroyWithoutRefresh(tfdriver::Driver& d);
  // What an object gone on the platform meets, each way: `vanish` takes the object at `address`
  // away (or what it hangs on) once `cfg()` is applied. Then a destroy without a refresh
  // succeeds, its delete meeting the not-found; applied again (after `restore`, which makes what
  // the object needs to be made again, and may change what `cfg()` gives) and taken away, a plan
  // warns `warning` with a detail that holds `named(d)` (read from the state before the vanish)
  // and plans to create it again, and a destroy after a refresh succeeds.
  struct Gone {
    std::function<std::string()> cfg;
    std::string address, warning;
    std::function<std::string(tfdriver::Driver&)> named;
    std::function<void()> vanish, restore = [] {};
  };
  static void ExpectGoneHandled(tfdriver::Driver& d, const Gone& gone);
  // A value an update gives anew (`attr` of `address`) reaches an object whose text attribute
  // (`text` of `referring`) refers to it. `cfg(words, updated)` is the configuration before or
  // after the update, with `words` as the referring text, which changes with the update too, so
  // that the referring object is planned again at apply, where a value planned as known but given
  // anew fails the final plan. Expects both applies, the value to change, the referring text to
  // hold the new one, and then an empty plan.
  static void ExpectReferenceFollowsUpdate(tfdriver::Player& p,
                                           const std::function<std::string(const std::string& words, bool updated)>& cfg,
                                           const std::string& address, const std::string& attr,
                                           const std::string& referring, const std::string& text);
  // What an import may leave to its apply: the top-level attributes of the object whose value the
  // configuration holds and the platform cannot give back as written (a secret or a local path it
  // never answers, a document it holds with members of its own). An attribute that is unknown in
  // that plan follows the update and is not named here.
  struct ImportOptions {
    std::vector<std::string> may_differ;
  };
  // The platform's object `id` is taken in through an import block added to `cfg` (HCL, or
  // Terraform's JSON syntax under the driver): an object made outside Terraform, or one
  // forgotten. Since `cfg` says what the platform holds, the import plans no change but to the
  // `may_differ` attributes; the apply imports `address` and stores it, and `cfg` then plans no
  // change. Returns the import's apply, whose other changes the caller checks (ExpectAction).
  static tfdriver::RunResult ExpectImported(tfdriver::Player& p, const std::string& cfg, const std::string& address,
                                            const std::string& id, const ImportOptions& options = {});
  // `address` is forgotten (state rm), then ExpectImported.
  static tfdriver::RunResult ExpectImportedAgain(tfdriver::Player& p, const std::string& cfg,
                                                 const std::string& address, const std::string& id,
                                                 const ImportOptions& options = {});
  // `child` names `parent` in its `replace_triggered_by` as its page advises, and `cfg(word)` is the
  // configuration with `word` in an argument of `parent` that changes in place: once `cfg("one")`
  // is applied, `cfg("two")` updates the parent and leaves the child as it is, an apply that
  // replaces the parent replaces the child with it, and the plan after it is empty.
  static void ExpectReplacedOnlyWithItsParent(tfdriver::Player& p,
                                              const std::function<std::string(const std::string& word)>& cfg,
                                              const std::string& parent, const std::string& child);
  // `address` was deleted outside Terraform: a plan warns `warning` and creates it again.
  static void ExpectPlannedAgain(tfdriver::Player& p, const std::string& cfg, const std::string& address,
                                 const std::string& warning);

  fakeplatform::FakePlatform fp_;

 private:
  // What a launched plug-in needs to reach `fp_`: its credentials, its CA, the retry settings.
  std::map<std::string, std::string> PluginEnv() const;

  provider::registry::SubproviderList subproviders_;
  productprovider::Options options_;
  std::string binary_;
  std::shared_ptr<const Clock> clock_;
  std::string terraform_;
  std::string record_dir_;
  std::string flow_name_;
  // One list of {command, state} per driver, in the order the drivers were made.
  std::shared_ptr<nlohmann::json> recording_;
};

// Runs `command` (an Apply, an Invoke, ...) on its own thread; once `there` says the provider is in
// the state the test means (WaitClock::AwaitHeld, FakePlatform::AwaitStalled), runs `act`
// (Driver::Interrupt, WaitClock::Advance) and returns what the command reports. When `there` gives
// up, the test fails and `act` still runs, so that the command ends.
//
//   auto r = producte2e::WhenThere([&] { return d->Apply(cfg); }, [&] { return clock->AwaitHeld(); },
//                                  [&] { d->Interrupt(); });
tfdriver::RunResult WhenThere(const std::function<tfdriver::RunResult()>& command, const std::function<bool()>& there,
                              const std::function<void()>& act);

// A configuration in Terraform's JSON syntax, built by type and name:
//   Config().Resource("tivrak_x", "a", {{"name", "n"}}).Data("tivrak_y", "b", {}).str()
struct Config {
  nlohmann::json root = {{"provider", {{"tivrak", nlohmann::json::object()}}}};
  Config& Resource(const std::string& type, const std::string& name, nlohmann::json body) {
    root["resource"][type][name] = std::move(body);
    return *this;
  }
  Config& Data(const std::string& type, const std::string& name, nlohmann::json body) {
    root["data"][type][name] = std::move(body);
    return *this;
  }
  // Written in the native syntax, as HCL is: a body's blocks are only those that Block() writes,
  // and Terraform refuses a block where the schema has an argument and the other way round.
  Config& Native() {
    root[std::string(tfdriver::kNativeSyntax)] = true;
    return *this;
  }
  std::string str() const { return root.dump(); }
};

// One block with `body` in a native-syntax body (Config::Native): {"name": Block({...})}.
inline nlohmann::json Block(nlohmann::json body = nlohmann::json::object()) {
  return {{std::string(tfdriver::kBlocksMarker), nlohmann::json::array({std::move(body)})}};
}

// "InProcess", "Binary" or "Terraform": the last part of a flow's name.
inline std::string ModeName(const ::testing::TestParamInfo<Mode>& info) {
  switch (info.param) {
    case Mode::kInProcess: return "InProcess";
    case Mode::kBinary: return "Binary";
    case Mode::kTerraform: return "Terraform";
  }
  return "";
}

}  // namespace tivrak::testing::producte2e

// Runs every TEST_P of `Suite` in process ("Modes/Suite.Flow/InProcess").
#define TIVRAK_PRODUCT_E2E_MODES(Suite)                                                                    \
  INSTANTIATE_TEST_SUITE_P(Modes, Suite, ::testing::Values(::tivrak::testing::producte2e::Mode::kInProcess), \
                           ::tivrak::testing::producte2e::ModeName)

// The family's binary flow, followed by its body: runs in process and through the plug-in binary
// as "Modes/SuiteBinary.Flow/InProcess" and "Modes/SuiteBinary.Flow/Binary". One per suite.
#define TIVRAK_PRODUCT_E2E_BINARY_FLOW(Suite, Flow)                                               \
  class Suite##Binary : public Suite {};                                                          \
  INSTANTIATE_TEST_SUITE_P(Modes, Suite##Binary,                                                  \
                           ::testing::Values(::tivrak::testing::producte2e::Mode::kInProcess,     \
                                             ::tivrak::testing::producte2e::Mode::kBinary),       \
                           ::tivrak::testing::producte2e::ModeName);                              \
  TEST_P(Suite##Binary, Flow)

// The family's flow both players run, followed by its body: in process under the driver as
// "Modes/SuiteTerraform.Flow/InProcess" (label "e2e", never skipped) and through the Terraform CLI
// as "Modes/SuiteTerraform.Flow/Terraform" (label "terraform"), each in its own ctest entry. It
// uses NewPlayer() and HCL as a user writes it; the other flows prove the details. One per suite.
#define TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(Suite, Flow)                                                  \
  class Suite##Terraform : public Suite {};                                                             \
  INSTANTIATE_TEST_SUITE_P(Modes, Suite##Terraform,                                                     \
                           ::testing::Values(::tivrak::testing::producte2e::Mode::kInProcess,           \
                                             ::tivrak::testing::producte2e::Mode::kTerraform),          \
                           ::tivrak::testing::producte2e::ModeName);                                    \
  TEST_P(Suite##Terraform, Flow)
