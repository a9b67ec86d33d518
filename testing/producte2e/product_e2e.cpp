/*
 * Builds the drivers and players a flow runs against the fake platform, and holds the multi-step
 * expectations that flows share. The test parameter picks the route: a provider made in process,
 * the plug-in binary under the driver, or the Terraform CLI, the last two told through environment
 * variables how to reach the fake. Expectations apply, plan or destroy through the player, then
 * judge the reported changes and the stored state. Settings such as the clock and the retries are
 * read when a driver or player is made, so a flow calls their setters first. When a state
 * directory is set, commands are recorded as they end and written out by the destructor.
 */
#include "testing/producte2e/product_e2e.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "testing/hcl/terraform_json.h"
#include "testing/producte2e/machine_refusals.h"
#include "testing/tfdriver/checks.h"
#include "testing/tfdriver/config.h"
#include "tfplugin/value/plan_judge.h"

namespace tivrak::testing::producte2e {

namespace {

// What the flow said of its refusals (machine_refusals.h); one flow runs at a time.
struct Told {
  // Guards the flag below, which the flow sets and the refusal callback reads, possibly from a
  // thread running a command (see WhenThere).
  std::mutex mu;
  bool machine = false;
};

// A function-local static is built on first use and shared by the fixture and the free function
// below, which has no fixture to hold the flag.
Told& TheFlow() {
  static Told t;
  return t;
}

}  // namespace

// The flag stays set through every driver the flow makes; the fixture's destructor clears it, so
// the next flow in this process starts strict again.
void RefusesWhatTheMachineHolds() {
  Told& t = TheFlow();
  std::lock_guard<std::mutex> hold(t.mu);
  t.machine = true;
}

// Installs the default refusal check and the plan check, and turns recording on only when a state
// directory is given and a test is running. Otherwise recording_ stays null, which the destructor
// and NewDriver() take as off.
ProductE2E::ProductE2E(provider::registry::SubproviderList subproviders, productprovider::Options options,
                       std::string binary)
    : subproviders_(std::move(subproviders)), options_(std::move(options)), binary_(std::move(binary)) {
  // A refusal of the configuration alone is one of the type's declared rules, which its page
  // states and which run before anything is sent; a type's own steps refuse only what the
  // platform answered.
  if (!options_.heard) {
    // Set only when the caller gave no callback of its own; a caller's callback therefore does not
    // consult the flow's flag. With the flag set only refusals of the "plan" step pass, and those
    // of other steps are still judged.
    options_.heard = [](const productprovider::Refusal& r) {
      {
        // The inner block ends the lock before the refusal is judged, so the mutex is not held
        // while that code runs.
        Told& t = TheFlow();
        std::lock_guard<std::mutex> hold(t.mu);
        if (t.machine && r.step == "plan") return;
      }
      productprovider::FailUnexplained(r);
    };
  }
  // Nor does a step overwrite a configured value, which Terraform lets pass for a schema-map type.
  tfplugin::value::plan_judge::Install(tfdriver::TerraformPlanCheck());
  // The platform answers the documents it holds with members of its own, and every plan after an
  // apply is empty all the same.
  fp_.AddMembers();
  // An empty variable counts as unset, so no files land in the working directory by accident.
  const char* dir = std::getenv("TIVRAK_E2E_STATE_DIR");
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (dir == nullptr || *dir == '\0' || info == nullptr) return;
  record_dir_ = dir;
  std::string program = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  flow_name_ = program + "." + info->test_suite_name() + "." + info->name();
  // Parameterized test names hold slashes, which would read as directories:
  // "prog.Modes/GroupE2E.Flow/InProcess" becomes "prog.Modes.GroupE2E.Flow.InProcess".
  for (char& c : flow_name_) {
    if (c == '/') c = '.';
  }
  // Shared with each driver's callback, which keeps the list alive even if a driver outlives the
  // fixture.
  recording_ = std::make_shared<nlohmann::json>(nlohmann::json::array());
}

// Resets the flow's flag whether or not anything was recorded, then writes one file per flow. A
// flow that made no driver, such as a skipped one, writes none.
ProductE2E::~ProductE2E() {
  {
    Told& t = TheFlow();
    std::lock_guard<std::mutex> hold(t.mu);
    t.machine = false;
  }
  if (!recording_ || recording_->empty()) return;
  std::filesystem::create_directories(record_dir_);
  std::ofstream(std::filesystem::path(record_dir_) / (flow_name_ + ".json")) << recording_->dump(1) << "\n";
}

void ProductE2E::SetUp() {
  // Runs in process need no binary, so this test lets them through whatever binary_ holds.
  if (GetParam() != Mode::kInProcess && (binary_.empty() || !std::filesystem::exists(binary_))) {
    GTEST_SKIP() << "plug-in binary not built";
  }
  if (GetParam() == Mode::kTerraform) {
    tfcli::Found found = tfcli::FindTerraform();
    if (found.wrong) GTEST_FAIL() << found.why;
    if (found.path.empty()) GTEST_SKIP() << found.why;
    terraform_ = found.path;
  }
}

// Makes a driver for the current mode. The options common to both kinds are set first; the clock
// goes only to a provider in process, since an object of this process cannot be handed to a
// launched one.
std::unique_ptr<tfdriver::Driver> ProductE2E::NewDriver() {
  tfdriver::Options o;
  if (recording_) {
    // One object at a time, so the fake hands out its numbers in the same order on every run.
    o.parallelism = 1;
    recording_->push_back(nlohmann::json::array());
    // The index is fixed after this driver's list is appended, so the first driver writes to list
    // 0 and a second to list 1 even when their commands alternate.
    o.after_command = [rec = recording_, index = recording_->size() - 1](std::string_view command,
                                                                         const tfdriver::State& state) {
      // With exceptions off, state text that does not parse yields a discarded value instead of
      // throwing out of the callback.
      nlohmann::json parsed = nlohmann::json::parse(state.ToJSON(), nullptr, false);
      (*rec)[index].push_back({{"command", command}, {"state", std::move(parsed)}});
    };
  }
  o.read_hcl = hcl::ReadConfig;
  // A neighbour reads the planned value in the same apply, so every type's result is its plan.
  o.results_held_to_plan = tfdriver::AllTypes;
  if (GetParam() == Mode::kInProcess) {
    o.clock = clock_;
    // The factory reads the fixture's members through this when it is called, so the fixture must
    // outlive the driver.
    return std::make_unique<tfdriver::Driver>(
        [this] { return productprovider::New(fp_, subproviders_, options_); }, o);
  }
  o.leak_scan = false;
  auto d = std::make_unique<tfdriver::Driver>(binary_, o);
  for (auto& [k, v] : PluginEnv()) d->Env(k, v);
  return d;
}

// Maps the fixture's settings to the variables of a launched plug-in. Without options_.retries,
// retrying is disabled and no wait bounds are passed.
std::map<std::string, std::string> ProductE2E::PluginEnv() const {
  std::map<std::string, std::string> env = {
      {"TIVRAK_HOST", fp_.host()},
      {"TIVRAK_CLIENT_TOKEN", fp_.credentials().client_token},
      {"TIVRAK_CLIENT_SECRET", fp_.credentials().client_secret},
      {"TIVRAK_ACCESS_TOKEN", fp_.credentials().access_token},
      {"SSL_CERT_FILE", fakeplatform::FakePlatform::ca_file()},
      {"TIVRAK_RETRY_DISABLED", options_.retries ? "false" : "true"}};
  if (options_.retries) {
    // Durations are cut to whole seconds, so 1500 ms is passed as "1". A bound of zero means not
    // given and its variable is left out.
    auto seconds = [](Duration d) { return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(d).count()); };
    if (options_.retries->wait_min != Duration::zero()) env["TIVRAK_RETRY_WAIT_MIN"] = seconds(options_.retries->wait_min);
    if (options_.retries->wait_max != Duration::zero()) env["TIVRAK_RETRY_WAIT_MAX"] = seconds(options_.retries->wait_max);
  }
  return env;
}

// Only the Terraform mode gets the CLI runner, which needs the path SetUp() stored in terraform_;
// the other modes fall back to a driver.
std::unique_ptr<tfdriver::Player> ProductE2E::NewPlayer() {
  if (GetParam() != Mode::kTerraform) return NewDriver();
  return std::make_unique<tfcli::Runner>(
      tfcli::Options{.terraform = terraform_, .plugin = binary_, .env = PluginEnv(), .leak_scan = false});
}

// Replaces the whole list given to the constructor rather than adding to it. Runs of the binary
// are unaffected.
void ProductE2E::ServeInProcess(provider::registry::SubproviderList subproviders) {
  subproviders_ = std::move(subproviders);
}

void ProductE2E::UseClock(std::shared_ptr<const Clock> clock) { clock_ = std::move(clock); }

void ProductE2E::EnableRetries(productprovider::Retries retries) { options_.retries = retries; }

// Checks everything the fake has seen so far, so it belongs at the end of a flow. Each bad
// signature is reported by its request, and the unmatched count covers requests the fake had no
// answer for.
void ProductE2E::ExpectSigned() {
  for (const auto& r : fp_.Requests()) {
    EXPECT_TRUE(r.signature_ok) << r.method << " " << r.Target() << ": " << r.signature_problem;
  }
  EXPECT_EQ(fp_.UnmatchedCount(), 0u);
}

// Applies a configuration that declares only the provider, so every object in state is planned for
// deletion. Destroy() is not used because the refresh has to be switched off.
tfdriver::RunResult ProductE2E::DestroyWithoutRefresh(tfdriver::Driver& d) {
  tfdriver::PlanOptions no_refresh;
  no_refresh.refresh = false;
  return d.Apply(Config().str(), no_refresh);
}

// Makes the object twice because each way of losing it uses it up: the first round ends in a
// destroy without refresh, the second in a plan and a refreshed destroy. The ASSERTs leave only
// this helper, so the calling flow goes on after a failure.
void ProductE2E::ExpectGoneHandled(tfdriver::Driver& d, const Gone& gone) {
  auto made = d.Apply(gone.cfg());
  ASSERT_TRUE(made.ok()) << made.Report();
  gone.vanish();
  auto destroyed = DestroyWithoutRefresh(d);
  EXPECT_TRUE(destroyed.ok()) << "a destroy whose delete meets the not-found: " << destroyed.Report();
  EXPECT_FALSE(d.StateValue(gone.address).has_value()) << "the destroy dropped it from state";

  gone.restore();
  // cfg() is called again rather than kept, since restore may have changed what it gives.
  auto again = d.Apply(gone.cfg());
  ASSERT_TRUE(again.ok()) << again.Report();
  // Read while the object is still in state and on the platform; the warning must then carry this
  // name in its detail.
  const std::string name = gone.named(d);
  gone.vanish();
  auto plan = d.Plan(gone.cfg());
  EXPECT_TRUE(plan.ok()) << "a refresh error would block every plan: " << plan.Report();
  ExpectAction(plan, gone.address, tfdriver::Action::kCreate, "planned again");
  const auto warnings = plan.Warnings();
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                          [&](const tfdriver::Problem& w) {
                            return w.summary == gone.warning && w.detail.find(name) != std::string::npos;
                          }))
      << "a warning \"" << gone.warning << "\" naming " << name << ": " << plan.Report();
  auto refreshed = d.Destroy(gone.cfg());
  EXPECT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d.StateValue(gone.address).has_value());
}

// Takes the count noted before a step. With POST, GET, GET, PATCH seen and `from` 2, only the
// PATCH is listed; a `from` at or past the end gives an empty list.
std::vector<std::string> ProductE2E::WritesSince(size_t from) const {
  std::vector<std::string> out;
  const auto sent = fp_.Requests();
  for (size_t i = from; i < sent.size(); ++i) {
    if (sent[i].method != "GET") out.push_back(sent[i].method + " " + sent[i].path);
  }
  return out;
}

tfdriver::RunResult WhenThere(const std::function<tfdriver::RunResult()>& command, const std::function<bool()>& there,
                              const std::function<void()>& act) {
  // The async policy forces a separate thread; a deferred call would start only at get(), and
  // `there` would wait for a command that never began.
  auto running = std::async(std::launch::async, command);
  const bool reached = there();
  // Must come before get(), which blocks until the command ends. The failure is added only
  // afterwards, so that it can show the command's report.
  act();
  tfdriver::RunResult r = running.get();
  if (!reached) ADD_FAILURE() << "the provider never reached the state the test waits for\n" << r.Report();
  return r;
}

void ProductE2E::ExpectEmptyPlan(tfdriver::Player& p, const std::string& cfg) {
  auto plan = p.Plan(cfg);
  EXPECT_TRUE(plan.Empty()) << plan.Report();
}

void ProductE2E::ExpectAction(const tfdriver::RunResult& r, const std::string& address, tfdriver::Action action,
                              const std::string& why) {
  // Null when the result lists nothing for the address. That is accepted only for an expected
  // no-op in a result that lists none; any other expected action then fails as "no change".
  const tfdriver::Change* c = r.FindChange(address);
  const auto& changes = r.changes();
  // Terraform's message stream leaves no-ops out but for imports; a result that lists them (the
  // driver's, a shown plan) lists every object, so there a missing change means a wrong address.
  const bool lists_no_ops = std::any_of(changes.begin(), changes.end(), [](const tfdriver::Change& ch) {
    // No-ops that carry an import are not counted, since Terraform's stream lists those too and
    // they say nothing about whether plain no-ops are listed.
    return ch.action == tfdriver::Action::kNoOp && !ch.importing;
  });
  if (c == nullptr && action == tfdriver::Action::kNoOp) {
    if (!lists_no_ops) return;
    ADD_FAILURE() << address << " has no change in a result that lists no-ops: no such object? " << why << "\n"
                  << r.Report();
    return;
  }
  const std::string planned = c != nullptr ? std::string(tfdriver::ActionName(c->action)) : "no change";
  EXPECT_EQ(planned, tfdriver::ActionName(action)) << address << " " << why << "\n" << r.Report();
}

namespace {
// A stored primitive as a template writes it.
std::string Templated(const tfdriver::Player& p, const std::string& address, const std::string& attr) {
  // Strings come back without quotes, as they appear inside a larger text; other kinds use their
  // debug form. A missing, null or unknown value gives an empty string.
  std::optional<tfplugin::value::Value> v = p.StateAttr(address, attr);
  if (!v || v->IsNull() || !v->IsKnown()) return "";
  return v->type().kind() == tfplugin::value::TypeKind::kString ? v->AsString() : v->DebugString();
}
}  // namespace

// If the attribute goes from "v1" to "v2", the referring text must go from "beside v1" to "next to
// v2". Comparing `now` with `before` proves the update really changed the value; without it a
// stale reference could pass.
void ProductE2E::ExpectReferenceFollowsUpdate(
    tfdriver::Player& p, const std::function<std::string(const std::string& words, bool updated)>& cfg,
    const std::string& address, const std::string& attr, const std::string& referring, const std::string& text) {
  const std::string ref = "${" + address + "." + attr + "}";
  auto created = p.Apply(cfg("beside " + ref, false));
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string before = Templated(p, address, attr);
  ASSERT_EQ(p.StateString(referring, text), "beside " + before);
  auto updated = p.Apply(cfg("next to " + ref, true));
  ASSERT_TRUE(updated.ok()) << updated.Report();
  const std::string now = Templated(p, address, attr);
  EXPECT_NE(now, before) << "the update gives " << address << "." << attr << " anew";
  EXPECT_EQ(p.StateString(referring, text), "next to " + now);
  ExpectEmptyPlan(p, cfg("next to " + ref, true));
}

namespace {
// `cfg` with an import block of `address` by `id`, in the syntax `cfg` is written in.
std::string WithImport(const std::string& cfg, const std::string& address, const std::string& id) {
  // HCL text simply gets the block in front. JSON is parsed and the entry appended to its "import"
  // list, which is created when absent, giving {"import": [{"to": "tivrak_x.g", "id": "7"}]}
  // beside the rest.
  if (!tfdriver::IsJsonConfig(cfg)) return tfcli::ImportBlock(address, id) + cfg;
  nlohmann::json with = nlohmann::json::parse(cfg);
  with["import"].push_back({{"to", address}, {"id", id}});
  return with.dump();
}

// The top-level attributes whose planned value is known and differs from the imported one.
std::vector<std::string> KnownChanges(const tfdriver::Change& c) {
  std::vector<std::string> out;
  // A create has no value before and a delete none after, so neither has anything to compare and
  // the list is empty.
  if (c.before.IsNull() || c.after.IsNull() || !c.after.IsKnown()) return out;
  for (const auto& [name, type] : c.after.type().Attributes()) {
    const tfplugin::value::Value after = c.after.GetAttr(name);
    // A value with an unknown part anywhere inside is passed over, as it cannot be compared yet.
    // With name "a" to "b" and a tag list holding an unknown, only "name" is listed.
    if (after.IsWhollyKnown() && !(after == c.before.GetAttr(name))) out.push_back(name);
  }
  return out;
}
}  // namespace

// Plans first only when some attributes may differ, to check which ones do; the apply then does
// the import itself. Failures are recorded without stopping, so the apply's result is returned in
// every case.
tfdriver::RunResult ProductE2E::ExpectImported(tfdriver::Player& p, const std::string& cfg, const std::string& address,
                                               const std::string& id, const ImportOptions& options) {
  const std::string imports = WithImport(cfg, address, id);
  if (!options.may_differ.empty()) {
    // The values of what differs, which the apply's own plan need not show (the CLI's does not).
    auto plan = p.Plan(imports);
    EXPECT_TRUE(plan.ok()) << plan.Report();
    // A missing change is not reported here; the apply below fails on it.
    if (const tfdriver::Change* planned = plan.FindChange(address)) {
      for (const std::string& name : KnownChanges(*planned)) {
        EXPECT_TRUE(std::find(options.may_differ.begin(), options.may_differ.end(), name) != options.may_differ.end())
            << address << "." << name << " differs after the import, and the platform answers it\n" << plan.Report();
      }
    }
  }
  auto imported = p.Apply(imports);
  EXPECT_TRUE(imported.ok()) << imported.Report();
  const tfdriver::Change* c = imported.FindChange(address);
  EXPECT_TRUE(c != nullptr && c->importing) << imported.Report();
  if (options.may_differ.empty()) {
    ExpectAction(imported, address, tfdriver::Action::kNoOp, "an import of what the configuration says changes nothing");
  } else if (c != nullptr) {
    // What may differ is updated in place: an import that replaces the object is no import.
    EXPECT_TRUE(c->action == tfdriver::Action::kNoOp || c->action == tfdriver::Action::kUpdate)
        << address << " plans " << tfdriver::ActionName(c->action) << " with its import\n" << imported.Report();
  }
  EXPECT_TRUE(p.StateValue(address).has_value());
  // Uses the configuration without its import block, so this holds the stored state to the
  // configuration alone.
  ExpectEmptyPlan(p, cfg);
  return imported;
}

// Removes the object from state only, so the platform still holds it and the import has something
// to find. The check in between proves the import starts from nothing stored.
tfdriver::RunResult ProductE2E::ExpectImportedAgain(tfdriver::Player& p, const std::string& cfg,
                                                    const std::string& address, const std::string& id,
                                                    const ImportOptions& options) {
  auto forgotten = p.StateRm(address);
  EXPECT_TRUE(forgotten.ok()) << forgotten.Report();
  EXPECT_FALSE(p.StateValue(address).has_value());
  return ExpectImported(p, cfg, address, id, options);
}

// Three applies in order: create, change the parent in place, replace the parent. The middle one
// shows that the child does not react to every parent change.
void ProductE2E::ExpectReplacedOnlyWithItsParent(tfdriver::Player& p,
                                                 const std::function<std::string(const std::string& word)>& cfg,
                                                 const std::string& parent, const std::string& child) {
  auto created = p.Apply(cfg("one"));
  ASSERT_TRUE(created.ok()) << created.Report();
  auto edited = p.Apply(cfg("two"));
  ASSERT_TRUE(edited.ok()) << edited.Report();
  ExpectAction(edited, parent, tfdriver::Action::kUpdate);
  ExpectAction(edited, child, tfdriver::Action::kNoOp, "an in-place change of " + parent);
  // The configuration is the one just applied, so the forced replacement is the only cause for the
  // child to change.
  auto replaced = p.Apply(cfg("two"), {.replace = {parent}});
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  ExpectAction(replaced, child, tfdriver::Action::kDeleteThenCreate, parent + " replaced");
  ExpectEmptyPlan(p, cfg("two"));
}

// Plans without applying. The warning's summary must match exactly; unlike ExpectGoneHandled, its
// detail is not checked.
void ProductE2E::ExpectPlannedAgain(tfdriver::Player& p, const std::string& cfg, const std::string& address,
                                    const std::string& warning) {
  auto plan = p.Plan(cfg);
  EXPECT_TRUE(plan.ok()) << plan.Report();
  ExpectAction(plan, address, tfdriver::Action::kCreate);
  const auto warnings = plan.Warnings();
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const auto& w) { return w.summary == warning; }))
      << plan.Report();
}

}  // namespace tivrak::testing::producte2e
