/*
 * Runs a sample resource, data source and action built on the typed base through a Terraform test
 * driver, against an in-memory double of a small client API. The callbacks reach the double
 * through op.Client(NewThings), and the tests compare what they leave in the model or return as an
 * error with the state and diagnostics the driver reports. Drivers made within one test share the
 * fixture's double but hold separate state, so one can create a thing that another imports or
 * lists. The double is steered by refusal texts and by special names such as "broken", "retired",
 * "unseen" and "half". The last two tests use no driver and call an action and a resource that
 * were not configured.
 */
#include "provider/core/typed/typed.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "base/text.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/productprovider/product_provider.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/framework/planmodifiers.h"

namespace tivrak::provider::typed {
namespace {

namespace framework = tfplugin::framework;
using framework::Int64;
using framework::Nested;
using framework::String;
using ::testing::HasSubstr;

// ---- a client package in miniature, and an in-memory double of it ----

inline const Error ErrThingNotFound = Error::New("thing not found");

struct Thing {
  int64_t id = 0;
  std::string name;
  // The double keeps this at the byte length of the name given to Create or Update, so tests can
  // predict it: "abc" gives 3.
  int64_t size = 0;
};

class Things {
 public:
  virtual ~Things() = default;
  virtual Result<Thing> Create(const Context& ctx, const std::string& name) = 0;
  virtual Result<Thing> Get(const Context& ctx, int64_t id) = 0;
  virtual Result<Thing> Update(const Context& ctx, int64_t id, const std::string& name) = 0;
  virtual Status Delete(const Context& ctx, int64_t id) = 0;
  virtual Result<std::vector<Thing>> List(const Context& ctx) = 0;
};

// The package's constructor; tests always install the double in its place.
std::unique_ptr<Things> NewThings(std::shared_ptr<apiclient::session::Session>) { return nullptr; }

// Holds things by ID under one mutex, which each method takes for its whole body. The helpers from
// Has to Count act behind the provider's back and ignore the refusal texts, so a test can change
// things while the interface's own calls are refused.
class FakeThings final : public Things {
 public:
  Result<Thing> Create(const Context&, const std::string& name) override {
    std::lock_guard lock(mu_);
    // Checked before an ID is taken or anything is stored, so a refused create leaves no trace.
    if (!refuse.empty()) return Error::New(refuse);
    Thing t{next_++, name, int64_t(name.size())};
    // The map takes its copy before the answer is spoiled: "broken" is stored with size 6 while
    // the caller sees -1. The thing therefore exists although its create fails, and later reads of
    // it succeed.
    things_[t.id] = t;
    if (name == "broken") t.size = -1;  // only this answer is unusable
    return t;
  }
  Result<Thing> Get(const Context&, int64_t id) override {
    std::lock_guard lock(mu_);
    if (!refuse_reads.empty()) return Error::New(refuse_reads);
    auto it = things_.find(id);
    // The sentinel is passed in as an error, not as text, and the base must still match it against
    // a resource's .gone list with these words around it.
    if (it == things_.end()) return Errorf("get thing {}: {}", id, ErrThingNotFound);
    return it->second;
  }
  Result<Thing> Update(const Context&, int64_t id, const std::string& name) override {
    std::lock_guard lock(mu_);
    if (!refuse.empty()) return Error::New(refuse);
    // at() throws for an unknown ID, so an update needs a thing that exists; there is no not-found
    // answer here.
    Thing& t = things_.at(id);
    t.name = name;
    t.size = int64_t(name.size());
    return t;
  }
  Status Delete(const Context&, int64_t id) override {
    std::lock_guard lock(mu_);
    if (!refuse.empty()) return Error::New(refuse);
    // With the flag set this erase takes the thing first, so the next one removes nothing and the
    // not-found error comes back although the thing is really gone.
    if (vanish_before_delete) things_.erase(id);
    if (things_.erase(id) == 0) return Errorf("delete thing {}: {}", id, ErrThingNotFound);
    return Ok();
  }
  Result<std::vector<Thing>> List(const Context&) override {
    std::lock_guard lock(mu_);
    if (!refuse_reads.empty()) return Error::New(refuse_reads);
    std::vector<Thing> out;
    // The map is ordered by ID, so the list comes out in order of creation.
    for (const auto& [id, t] : things_) out.push_back(t);
    return out;
  }
  bool Has(int64_t id) {
    std::lock_guard lock(mu_);
    return things_.count(id) > 0;
  }
  void Remove(int64_t id) {
    std::lock_guard lock(mu_);
    things_.erase(id);
  }
  void Rename(int64_t id, std::string name) {
    std::lock_guard lock(mu_);
    // Only the name changes; size keeps its old value, so "abc" renamed to "retired" still has
    // size 3. The ID must exist, or at() throws.
    things_.at(id).name = std::move(name);
  }
  size_t Count() {
    std::lock_guard lock(mu_);
    return things_.size();
  }
  // Changes (or reads) fail with this text; "" for none.
  void Refuse(std::string text) {
    std::lock_guard lock(mu_);
    refuse = std::move(text);
  }
  void RefuseReads(std::string text) {
    std::lock_guard lock(mu_);
    refuse_reads = std::move(text);
  }

 private:
  std::mutex mu_;
  std::map<int64_t, Thing> things_;
  // IDs are not reused within one double, so a replacement can be told from the thing it replaced.
  // Starting above 0 also leaves 0 free to mean "no ID" in the fixture's ID().
  int64_t next_ = 7;
  // refuse stops Create, Update and Delete, refuse_reads stops Get and List. Keeping them apart
  // lets a refresh succeed just before a change is refused. Each stays in force until it is set
  // again.
  std::string refuse, refuse_reads;

 public:
  // Someone else deletes the thing between the refresh and the delete.
  bool vanish_before_delete = false;
};

// ---- a resource and a data source on the base ----

struct DetailModel {
  Int64 size;
  TIVRAK_MODEL(DetailModel, size)
};

// Serves both as the resource's whole model and as one element of the data source's list, so a
// field added here needs its attribute in ThingAttributes(), which both schemas use.
struct ThingModel {
  Int64 id;
  String name;
  // Nested so that the whole object can be unknown in a plan, not just the size inside it.
  Nested<DetailModel> detail;
  TIVRAK_MODEL(ThingModel, id, name, detail)
};

struct ThingsModel {
  Nested<std::vector<ThingModel>> things;
  TIVRAK_MODEL(ThingsModel, things)
};

// The order matters: DefaultedThingResource() replaces the entry at index 1, which must stay
// "name". Only id carries its state value into an update's plan; detail does not, because its size
// follows the name and the old value could be wrong after the change.
std::vector<framework::Attribute> ThingAttributes() {
  return {
      framework::Int64Attribute("id").Computed().PlanModifiers({framework::UseStateForUnknown()}),
      framework::StringAttribute("name").Required(),
      framework::SingleNestedAttribute("detail", {framework::Int64Attribute("size").Computed()}).Computed()};
}

// A negative size stands for an answer that cannot be stored.
Status FromAPI(Op& op, const Thing& t, ThingModel& m) {
  // Returns before touching the model, so whatever the caller has already set survives. The create
  // callback depends on this to keep the ID of a thing whose answer is unusable.
  if (t.size < 0) return op.AddError("Unusable answer", "The thing's size is negative.");
  m.id = Int64::Known(t.id);
  m.name = String::Known(t.name);
  m.detail = DetailModel{Int64::Known(t.size)};
  return Ok();
}

// A name beginning with "half" stands for a step that fails after the platform took the change.
Status HalfWay(Op& op, const ThingModel& m) {
  // Must run after FromAPI has filled the model, since KeepModel stores what the model then holds.
  // Both "half" and "halfway" match.
  if (!m.name.ValueString().starts_with("half")) return Ok();
  // Without this call a failed create would store the identity alone and a failed update would
  // leave the prior state.
  op.KeepModel();
  return op.AddError("Stopped half-way");
}

// Needs nothing but the ID in the model, which is why an import can set that one field and leave
// the rest to this read.
Status ReadThing(Op& op, ThingModel& m) {
  // A failed Get returns here unreported, and the base sorts it: an error listed in .gone removes
  // the object with a warning, another one becomes "Unable to read Thing" and the state stays.
  TIVRAK_ASSIGN_OR_RETURN(Thing t, op.Client(NewThings)->Get(op.ctx, m.id.ValueInt64()));
  // A retired thing is as good as gone, in words of the product's own.
  if (t.name == "retired") return op.RemoveWithWarning("Thing retired", "It will be created again.");
  return FromAPI(op, t, m);
}

// A thing written as "retired" reads back through the read, which finds it gone; one written as
// "unseen" is not shown by the platform yet, whose answer is the not-found error itself.
Status ReadBackRetired(Op& op, ThingModel& m) {
  // Shifting the ID by 1000 asks for a thing that does not exist: thing 7 is looked up as 1007.
  // This gives a genuine not-found error while the thing just written stays in place.
  if (m.name.ValueString() == "unseen") {
    Result<Thing> got = op.Client(NewThings)->Get(op.ctx, m.id.ValueInt64() + 1000);
    return got.ok() ? Ok() : Status(got.error());
  }
  // Names other than these two skip the read, so an ordinary create or update makes just its one
  // call. The ID must be in the model by now.
  return m.name.ValueString() == "retired" ? ReadThing(op, m) : Ok();
}

// An error returned without op.AddError gets its summary from .name and the step, as in "Unable to
// create Thing"; one added by the callback keeps its own words and is not reported a second time.
framework::ResourceFactory ThingResource() {
  return NewResource<ThingModel>({
      .type_name = "tivrak_thing",
      .name = "Thing",
      .identity = {"id"},
      .gone = {ErrThingNotFound},
      .schema = [] { return framework::Schema{.attributes = ThingAttributes()}; },
      .create = [](Op& op, ThingModel& m) -> Status {
        // If this fails the model's ID is still unknown, so there is no identity to keep and
        // nothing enters the state.
        TIVRAK_ASSIGN_OR_RETURN(Thing t, op.Client(NewThings)->Create(op.ctx, m.name.ValueString()));
        // Set before FromAPI, which can fail without writing. From here on the thing exists, and a
        // failure that lost its ID would leave it with no state to delete it by.
        m.id = Int64::Known(t.id);
        TIVRAK_RETURN_IF_ERROR(FromAPI(op, t, m));
        TIVRAK_RETURN_IF_ERROR(ReadBackRetired(op, m));
        return HalfWay(op, m);
      },
      .read = ReadThing,
      .update = [](Op& op, ThingModel& m, const ThingModel& prior) -> Status {
        // The ID comes from the prior state, which names the existing thing, and the name from the
        // plan.
        TIVRAK_ASSIGN_OR_RETURN(
            Thing t, op.Client(NewThings)->Update(op.ctx, prior.id.ValueInt64(), m.name.ValueString()));
        TIVRAK_RETURN_IF_ERROR(FromAPI(op, t, m));
        TIVRAK_RETURN_IF_ERROR(ReadBackRetired(op, m));
        return HalfWay(op, m);
      },
      .delete_ = [](Op& op,
                    const ThingModel& m) { return op.Client(NewThings)->Delete(op.ctx, m.id.ValueInt64()); },
      .import = [](Op& op, std::string_view id, ThingModel& m) -> Status {
        // Takes a whole decimal number that fits 64 bits; "x1" is reported as an invalid import ID
        // before any call to the client.
        Result<int64_t> n = ParseInt(id, 10, 64);
        if (!n.ok()) return op.AddError("Invalid import ID", n.error().Message());
        // Name and detail stay unset here; the read that follows an import fills them.
        m.id = Int64::Known(*n);
        return Ok();
      },
      .modify_plan = [](Op& op, Change<ThingModel>& c) -> Status {
        // IsUpdate() comes first, so c.plan is not looked at for other kinds of change. A create
        // with this name is not refused.
        if (c.IsUpdate() && c.plan->name.ValueString() == "forbidden") {
          return op.AddError("Name refused", "", framework::AttributePath().Attr("name"));
        }
        return Ok();
      },
  });
}

// Applies tell the platform where the name came from: the configuration, or the schema default.
framework::ResourceFactory DefaultedThingResource() {
  // The model cannot answer this, because by apply time its name already holds "unnamed" where the
  // user wrote nothing. In the configuration that same name is still null.
  auto source = [](const ThingModel& config) { return config.name.IsNull() ? "default" : "config"; };
  return NewResource<ThingModel>({
      .type_name = "tivrak_defaulted_thing",
      .name = "Defaulted thing",
      .identity = {"id"},
      .gone = {ErrThingNotFound},
      .schema =
          [] {
            auto attrs = ThingAttributes();
            // Replaces the required "name" by position. Computed goes with Default, since the
            // provider supplies the value when the user gives none.
            attrs[1] = framework::StringAttribute("name").Optional().Computed().Default(
                framework::StaticString("unnamed"));
            return framework::Schema{.attributes = attrs};
          },
      .read = [](Op&, ThingModel&) -> Status { return Ok(); },
      .create_configured = [source](Op& op, ThingModel& m, const ThingModel& config) -> Status {
        // The source word is sent in place of the name, while m.name keeps the planned value.
        // Filling the model through FromAPI would overwrite "unnamed" with "default", and the
        // result would no longer match the plan.
        TIVRAK_ASSIGN_OR_RETURN(Thing t, op.Client(NewThings)->Create(op.ctx, source(config)));
        m.id = Int64::Known(t.id);
        // A computed value has to be known once the create ends. This resource's read changes
        // nothing, so the 0 stays in state until an update.
        m.detail = DetailModel{Int64::Known(0)};
        return Ok();
      },
      .update_configured = [source](Op& op, ThingModel& m, const ThingModel& prior,
                                    const ThingModel& config) -> Status {
        TIVRAK_ASSIGN_OR_RETURN(Thing t, op.Client(NewThings)->Update(op.ctx, prior.id.ValueInt64(), source(config)));
        // Here the size does come from the answer: after "config" is sent it is 6, whatever the
        // planned name is.
        m.detail = DetailModel{Int64::Known(t.size)};
        return Ok();
      },
      // Reports its own failure, as deletes that word it do.
      .delete_ = [](Op& op, const ThingModel& m) -> Status {
        // The error itself is handed to AddAPIError, so the base can still see a not-found behind
        // the callback's own wording and let the destroy succeed.
        Status st = op.Client(NewThings)->Delete(op.ctx, m.id.ValueInt64());
        if (!st.ok()) return op.AddAPIError("Deleting thing failed", st.error());
        return Ok();
      },
  });
}

framework::DataSourceFactory ThingsDataSource() {
  return NewDataSource<ThingsModel>({
      .type_name = "tivrak_things",
      .name = "Things",
      .schema =
          [] {
            // Each list element has the resource's attributes, which lets FromAPI fill both.
            return framework::Schema{
                .attributes = {framework::ListNestedAttribute("things", ThingAttributes()).Computed()}};
          },
      .read = [](Op& op, ThingsModel& m) -> Status {
        TIVRAK_ASSIGN_OR_RETURN(auto list, op.Client(NewThings)->List(op.ctx));
        // Done before the loop so that a platform with no things yields an empty list and not an
        // absent one.
        std::vector<ThingModel>& out = m.things.emplace();
        // The new element is used only during this call, so later growth of the vector cannot
        // leave a stale reference. One unusable thing fails the whole read.
        for (const Thing& t : list) TIVRAK_RETURN_IF_ERROR(FromAPI(op, t, out.emplace_back()));
        return Ok();
      },
  });
}

struct ProbeModel {
  Int64 id;
  TIVRAK_MODEL(ProbeModel, id)
};

// Tells progress before and after its call, refuses retired things in its own words, and lets an
// API failure through unreported.
framework::ActionFactory ProbeAction() {
  return NewAction<ProbeModel>({
      .type_name = "tivrak_probe",
      .name = "Probe",
      .schema = [] { return framework::Schema{.attributes = {framework::Int64Attribute("id").Required()}}; },
      .invoke = [](Op& op, const ProbeModel& m) -> Status {
        const std::string id = std::to_string(m.id.ValueInt64());
        // Sent before the call, so a failed probe still shows that it started. The second message
        // waits until both the call and the check for retired things have passed.
        op.Progress("Probing thing " + id + "...");
        TIVRAK_ASSIGN_OR_RETURN(Thing t, op.Client(NewThings)->Get(op.ctx, m.id.ValueInt64()));
        if (t.name == "retired") return op.AddError("Probe refused", "Thing " + id + " is retired.");
        op.Progress("Thing " + id + " answered.");
        op.AddWarning("Probe sent", "Refresh to see " + t.name + ".");
        return Ok();
      },
  });
}

// Must match the type and label that Config() writes.
constexpr const char* kAddr = "tivrak_thing.t";

// The name goes into the JSON text as it is, so it must not hold quotes or backslashes.
std::string Config(const std::string& name) {
  return R"({"provider":{"tivrak":{}},"resource":{"tivrak_thing":{"t":{"name":")" + name + R"("}}}})";
}

// GoogleTest builds a new fixture for each test, so every one starts with an empty double, no
// refusals and IDs from 7.
class TypedBaseTest : public ::testing::Test {
 protected:
  // The provider factory captures the fixture, so a driver must not outlive the test. Each call
  // returns a driver with empty state, but its provider uses the same api_ as the others.
  std::unique_ptr<tfdriver::Driver> NewDriver() {
    return std::make_unique<tfdriver::Driver>([this] {
      return testing::productprovider::New(
          fp_,
          {{.framework_resources = {ThingResource(), DefaultedThingResource()},
            .framework_data_sources = {ThingsDataSource()},
            .framework_actions = {ProbeAction()}}},
          {.clients = [this](clients::Client& c) { c.Install<Things>(api_); }});
    });
  }
  // Gives 0 when the attribute is missing, unknown or null. The double does not hand out 0, so
  // Has(0) is false and a lost ID shows up in the checks that follow.
  static int64_t ID(tfdriver::Driver& d) {
    auto v = d.StateAttr(kAddr, "id");
    return v && v->IsKnown() && !v->IsNull() ? v->AsNumber().ToInt64().value_or(0) : 0;
  }

  testing::fakeplatform::FakePlatform fp_;
  std::shared_ptr<FakeThings> api_ = std::make_shared<FakeThings>();
};

TEST_F(TypedBaseTest, CreateReadUpdateDeleteWriteWhatTheFunctionsLeaveInTheModel) {
  auto d = NewDriver();
  auto created = d->Apply(Config("abc"));
  ASSERT_TRUE(created.ok()) << created.Report();
  const int64_t id = ID(*d);
  EXPECT_TRUE(api_->Has(id));
  EXPECT_EQ(d->StateAttr(kAddr, "detail.size")->AsNumber().ToInt64(), 3);
  // An empty plan shows that the stored model agrees with the configuration and that the refresh
  // found no drift.
  EXPECT_TRUE(d->Plan(Config("abc")).Empty());

  auto renamed = d->Apply(Config("abcdef"));
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  ASSERT_NE(renamed.FindChange(kAddr), nullptr);
  EXPECT_EQ(renamed.FindChange(kAddr)->action, tfdriver::Action::kUpdate);
  // The same ID proves that the thing was changed in place and not replaced.
  EXPECT_EQ(ID(*d), id);
  EXPECT_EQ(d->StateAttr(kAddr, "detail.size")->AsNumber().ToInt64(), 6);
  EXPECT_TRUE(d->Plan(Config("abcdef")).Empty());

  auto destroyed = d->Destroy(Config("abcdef"));
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(api_->Count(), 0u);
}

// A type that asks for it gets the configuration beside the plan, which the default has filled.
TEST_F(TypedBaseTest, ConfiguredCreateAndUpdateSeeWhatTheUserWrote) {
  auto cfg = [](const std::string& body) {
    return R"({"provider":{"tivrak":{}},"resource":{"tivrak_defaulted_thing":{"t":{)" + body + "}}}}";
  };
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg("")).ok());
  auto id = d->StateAttr("tivrak_defaulted_thing.t", "id")->AsNumber().ToInt64();
  ASSERT_TRUE(id.has_value());
  // Asks the double directly, because the source word was sent there and is not what the state
  // holds as the name.
  auto listed = api_->List(Context::Background());
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().name, "default");
  EXPECT_EQ(d->StateString("tivrak_defaulted_thing.t", "name"), "unnamed") << "the plan holds the default";
  // The name goes from "unnamed" to "mine", so this apply runs the configured update and not a
  // second create.
  ASSERT_TRUE(d->Apply(cfg(R"("name":"mine")")).ok());
  listed = api_->List(Context::Background());
  EXPECT_EQ(listed->front().name, "config");
}

// The plan of a new thing keeps its computed nested value unknown through ModifyPlan.
TEST_F(TypedBaseTest, PlanKeepsAnUnknownNestedValueUnknown) {
  auto d = NewDriver();
  auto plan = d->Plan(Config("abc"));
  ASSERT_TRUE(plan.ok()) << plan.Report();
  ASSERT_NE(plan.FindChange(kAddr), nullptr);
  // Looks at detail as a whole, which is how the plan of a new thing must show it.
  EXPECT_FALSE(plan.FindChange(kAddr)->after.GetAttr("detail").IsKnown());
}

// A failure after the platform made the object keeps its ID, so Terraform taints it and the next
// destroy deletes it; a failure before keeps nothing.
TEST_F(TypedBaseTest, FailedCreateKeepsTheIdentityOnlyWhenTheObjectExists) {
  auto d = NewDriver();
  auto broken = d->Apply(Config("broken"));
  EXPECT_TRUE(broken.HasError("Unusable answer")) << broken.Report();
  // One error only: the failure FromAPI reported must not come back as "Unable to create Thing" as
  // well.
  EXPECT_EQ(broken.Errors().size(), 1u) << broken.Report();
  const int64_t id = ID(*d);
  ASSERT_TRUE(api_->Has(id));
  ASSERT_NE(d->state().Find(kAddr), nullptr);
  EXPECT_TRUE(d->state().Find(kAddr)->tainted);
  EXPECT_TRUE(d->StateAttr(kAddr, "name")->IsNull()) << "only the identity is written";
  // The delete needs just the ID, so the little that was stored is enough to clean up.
  ASSERT_TRUE(d->Destroy(Config("broken")).ok());
  EXPECT_FALSE(api_->Has(id));

  api_->Refuse("quota reached");
  // A second driver starts without the first one's state, so anything found at this address would
  // come from the refused create.
  auto again = NewDriver();
  auto refused = again->Apply(Config("abc"));
  EXPECT_TRUE(refused.HasError("Unable to create Thing")) << refused.Report();
  EXPECT_TRUE(refused.HasError("quota reached")) << refused.Report();
  EXPECT_EQ(refused.Errors().size(), 1u) << refused.Report();
  EXPECT_FALSE(again->StateValue(kAddr).has_value());
}

TEST_F(TypedBaseTest, GoneAtReadIsRemovedWithAWarningOtherFailuresKeepTheState) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config("abc")).ok());
  const int64_t id = ID(*d);

  api_->RefuseReads("forbidden");
  auto failed = d->Refresh(Config("abc"));
  EXPECT_TRUE(failed.HasError("Unable to read Thing")) << failed.Report();
  EXPECT_TRUE(failed.HasError("forbidden")) << failed.Report();
  EXPECT_EQ(d->StateString(kAddr, "name"), "abc");
  // Get checks the refusal before it looks for the thing, so leaving it set would hide the
  // not-found answer the next step needs.
  api_->RefuseReads("");

  api_->Remove(id);
  auto refreshed = d->Refresh(Config("abc"));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kAddr).has_value());
  ASSERT_EQ(refreshed.Warnings().size(), 1u) << refreshed.Report();
  EXPECT_EQ(refreshed.Warnings()[0].summary, "Thing not found");
  EXPECT_THAT(refreshed.Warnings()[0].detail, HasSubstr("Thing " + std::to_string(id) + " was not found"));
  auto plan = d->Plan(Config("abc"));
  ASSERT_NE(plan.FindChange(kAddr), nullptr);
  // With the object out of the state, the same configuration plans a new one.
  EXPECT_EQ(plan.FindChange(kAddr)->action, tfdriver::Action::kCreate);
}

TEST_F(TypedBaseTest, AReadMayRemoveTheObjectWithAWarningOfItsOwn) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config("abc")).ok());
  // Renamed behind the provider's back, so the refresh is the first to see it. The single warning
  // must be the read's own, without the base's "Thing not found" beside it.
  api_->Rename(ID(*d), "retired");
  auto refreshed = d->Refresh(Config("abc"));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kAddr).has_value());
  ASSERT_EQ(refreshed.Warnings().size(), 1u) << refreshed.Report();
  EXPECT_EQ(refreshed.Warnings()[0].summary, "Thing retired");
  EXPECT_EQ(refreshed.Warnings()[0].detail, "It will be created again.");
}

// The same read reached from a create or an update finds what was just written: the write fails
// and keeps it, a created thing tainted (replaced next time), an updated one as it was.
TEST_F(TypedBaseTest, AReadBackThatRemovesTheObjectFailsTheWriteAndKeepsIt) {
  auto d = NewDriver();
  // The create stores the thing, then ReadBackRetired calls ReadThing, which asks for removal.
  // During a write that request turns into an error.
  auto created = d->Apply(Config("retired"));
  const int64_t id = ID(*d);
  ASSERT_TRUE(api_->Has(id)) << created.Report();
  ASSERT_EQ(created.Errors().size(), 1u) << created.Report();
  EXPECT_EQ(created.Errors()[0].summary, "Thing not found");
  EXPECT_THAT(created.Errors()[0].detail, HasSubstr("Thing " + std::to_string(id) + " was created"));
  EXPECT_TRUE(created.Warnings().empty()) << "the refresh's warning would say it left the state";
  ASSERT_NE(d->state().Find(kAddr), nullptr);
  EXPECT_TRUE(d->state().Find(kAddr)->tainted);

  // Gives the thing an ordinary name again; otherwise the next refresh would drop it from the
  // state and the plan would be a plain create, not the replacement of a tainted object.
  api_->Rename(id, "abc");
  auto replaced = d->Apply(Config("abc"));
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  EXPECT_EQ(replaced.FindChange(kAddr)->action, tfdriver::Action::kDeleteThenCreate);
  EXPECT_FALSE(api_->Has(id));
  const int64_t second = ID(*d);

  // The update reaches the double before the read back fails, so the platform now says "retired"
  // while the state still says "abc".
  auto updated = d->Apply(Config("retired"));
  EXPECT_TRUE(updated.HasError("Thing not found")) << updated.Report();
  EXPECT_EQ(ID(*d), second);
  EXPECT_FALSE(d->state().Find(kAddr)->tainted);
  EXPECT_EQ(d->StateString(kAddr, "name"), "abc") << "the prior state stays";

  // Needed before the destroy: a refresh that met "retired" would take the thing out of the state,
  // nothing would delete it and the count would stay at 1.
  api_->Rename(second, "abc");
  ASSERT_TRUE(d->Destroy(Config("abc")).ok());
  EXPECT_EQ(api_->Count(), 0u);
}

// A read back that fails with the not-found error itself reads as the one outcome of an object
// written but not shown: "<name> not found", and the created object stays, tainted.
TEST_F(TypedBaseTest, ACreateWhoseReadBackAnswersNotFoundFailsAsNotFoundAndKeepsIt) {
  auto d = NewDriver();
  auto created = d->Apply(Config("unseen"));
  ASSERT_EQ(created.Errors().size(), 1u) << created.Report();
  EXPECT_EQ(created.Errors()[0].summary, "Thing not found");
  EXPECT_THAT(created.Errors()[0].detail, HasSubstr("was created, but reading it back found nothing"));
  ASSERT_NE(d->state().Find(kAddr), nullptr);
  EXPECT_TRUE(d->state().Find(kAddr)->tainted);
  // The lookup that failed used a shifted ID; under the stored one the thing is there.
  EXPECT_TRUE(api_->Has(ID(*d)));
}

TEST_F(TypedBaseTest, FailedUpdateAndDeleteKeepThePriorState) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config("abc")).ok());
  // Stops changes only, so the refresh before each step still works and the failure comes from the
  // update or delete itself.
  api_->Refuse("locked");
  auto update = d->Apply(Config("other"));
  EXPECT_TRUE(update.HasError("Unable to update Thing")) << update.Report();
  EXPECT_EQ(d->StateString(kAddr, "name"), "abc");
  EXPECT_EQ(d->StateAttr(kAddr, "detail.size")->AsNumber().ToInt64(), 3);

  auto destroy = d->Destroy(Config("abc"));
  EXPECT_TRUE(destroy.HasError("Unable to delete Thing")) << destroy.Report();
  EXPECT_TRUE(d->StateValue(kAddr).has_value());
}

// Deleted elsewhere after the refresh read it: the delete finds nothing to delete, which is what it
// wanted, so the destroy succeeds, whether the delete passes the error on or reports it in words
// of its own; a refused delete keeps the thing in state.
TEST_F(TypedBaseTest, ADeleteThatFindsTheThingGoneSucceedsAnotherFailureKeepsIt) {
  // An empty error means that the destroy must succeed. Both resource types go through both
  // outcomes, since one returns the delete's error and the other reports it.
  struct Case {
    const char* type;
    bool vanish;
    std::string refuse, error;
  };
  const std::vector<Case> cases = {
      {"tivrak_thing", true, "", ""},
      {"tivrak_defaulted_thing", true, "", ""},
      {"tivrak_thing", false, "locked", "Unable to delete Thing"},
      {"tivrak_defaulted_thing", false, "locked", "Deleting thing failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.vanish ? " gone" : " refused"));
    const std::string addr = std::string(c.type) + ".t";
    const std::string cfg =
        R"({"provider":{"tivrak":{}},"resource":{")" + std::string(c.type) + R"(":{"t":{"name":"abc"}}}})";
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(cfg).ok());
    // Armed after the apply, because a refusal set earlier would already stop the create.
    api_->vanish_before_delete = c.vanish;
    api_->Refuse(c.refuse);
    auto destroy = d->Destroy(cfg);
    // Both switches are cleared at once, so that the second destroy below and the next case meet a
    // normal double.
    api_->vanish_before_delete = false;
    api_->Refuse("");
    if (c.error.empty()) {
      ASSERT_TRUE(destroy.ok()) << destroy.Report();
      EXPECT_FALSE(d->StateValue(addr).has_value());
    } else {
      EXPECT_TRUE(destroy.HasError(c.error)) << destroy.Report();
      EXPECT_TRUE(destroy.HasError("locked")) << destroy.Report();
      EXPECT_TRUE(d->StateValue(addr).has_value());
      // The kept state must be good enough for a later destroy, which also empties the double for
      // the next case.
      ASSERT_TRUE(d->Destroy(cfg).ok());
    }
    EXPECT_EQ(api_->Count(), 0u);
  }
}

// A step that keeps its model stores what reached the platform although it failed.
TEST_F(TypedBaseTest, AFailedStepThatKeepsItsModelStoresIt) {
  auto d = NewDriver();
  auto created = d->Apply(Config("half"));
  EXPECT_TRUE(created.HasError("Stopped half-way")) << created.Report();
  ASSERT_NE(d->state().Find(kAddr), nullptr);
  EXPECT_TRUE(d->state().Find(kAddr)->tainted);
  EXPECT_EQ(d->StateString(kAddr, "name"), "half");
  // The size of "half" as the platform answered it, so the full model was stored and not the
  // identity alone.
  EXPECT_EQ(d->StateAttr(kAddr, "detail.size")->AsNumber().ToInt64(), 4);

  auto again = NewDriver();
  ASSERT_TRUE(again->Apply(Config("abc")).ok());
  // The second driver has a sound "abc" in state, so this runs the update callback; "halfway"
  // matches the same prefix and has size 7.
  auto updated = again->Apply(Config("halfway"));
  EXPECT_TRUE(updated.HasError("Stopped half-way")) << updated.Report();
  EXPECT_EQ(again->StateString(kAddr, "name"), "halfway") << "not the prior state";
  EXPECT_EQ(again->StateAttr(kAddr, "detail.size")->AsNumber().ToInt64(), 7);
}

TEST_F(TypedBaseTest, ImportAndPlanChecksRunTheirFunctions) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config("abc")).ok());
  // The state holds "abc", so this plans an update, the one kind of change the check looks at.
  auto refused = d->Plan(Config("forbidden"));
  EXPECT_TRUE(refused.HasError("Name refused")) << refused.Report();

  const std::string id = std::to_string(ID(*d));
  auto other = NewDriver();
  // This driver knows nothing of the thing but shares the double, so the name it ends up with can
  // only have come from the read.
  auto imported = other->Import(Config("abc"), kAddr, id);
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(other->StateString(kAddr, "name"), "abc");
  EXPECT_TRUE(other->Plan(Config("abc")).Empty());
  auto bad = NewDriver()->Import(Config("abc"), kAddr, "x1");
  EXPECT_TRUE(bad.HasError("Invalid import ID")) << bad.Report();
}

TEST_F(TypedBaseTest, DataSourceWritesItsModelAndNamesAFailedRead) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config("abc")).ok());
  const std::string cfg = R"({"provider":{"tivrak":{}},"data":{"tivrak_things":{"all":{}}}})";
  // A separate driver reads what the first created, so the value comes through List and not from
  // resource state.
  auto reader = NewDriver();
  auto read = reader->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  EXPECT_EQ(reader->StateString("data.tivrak_things.all", "things[0].name"), "abc");
  api_->RefuseReads("unavailable");
  auto failed = NewDriver()->Apply(cfg);
  EXPECT_TRUE(failed.HasError("Unable to read Things")) << failed.Report();
}

TEST_F(TypedBaseTest, ActionSendsProgressInOrderAndEndsWithOneDiagnosticPerOutcome) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config("abc")).ok());
  const std::string id = std::to_string(ID(*d));
  // The resource stays in the configuration beside the action, or the plan after the invoke would
  // want to delete it and could not be empty.
  const std::string cfg = R"({"provider":{"tivrak":{}},"resource":{"tivrak_thing":{"t":{"name":"abc"}}},
      "action":{"tivrak_probe":{"p":{"config":{"id":)" +
                          id + "}}}}}";

  auto ok = d->Invoke(cfg, "action.tivrak_probe.p");
  ASSERT_TRUE(ok.ok()) << ok.Report();
  EXPECT_THAT(ok.progress(),
              ::testing::ElementsAre("Probing thing " + id + "...", "Thing " + id + " answered."));
  ASSERT_EQ(ok.Warnings().size(), 1u) << ok.Report();
  EXPECT_EQ(ok.Warnings()[0].summary, "Probe sent");
  EXPECT_EQ(ok.Warnings()[0].detail, "Refresh to see abc.");
  EXPECT_TRUE(d->Plan(cfg).Empty()) << "the action wrote nothing into state";

  // The cases run in order and build on each other: the second lifts the refusal the first one set
  // before it renames the thing.
  struct Case {
    std::string what;
    std::function<void()> arrange;
    std::string summary, detail;
  };
  const std::vector<Case> cases = {
      {"an API failure, unreported", [&] { api_->RefuseReads("service unavailable"); },
       "Unable to invoke Probe", "service unavailable"},
      {"a failure the function reported",
       [&] {
         api_->RefuseReads("");
         api_->Rename(ID(*d), "retired");
       },
       "Probe refused", "Thing " + id + " is retired."},
  };
  for (const Case& c : cases) {
    c.arrange();
    auto failed = d->Invoke(cfg, "action.tivrak_probe.p");
    ASSERT_EQ(failed.Errors().size(), 1u) << c.what << "\n" << failed.Report();
    EXPECT_EQ(failed.Errors()[0].summary, c.summary) << c.what;
    EXPECT_EQ(failed.Errors()[0].detail, c.detail) << c.what;
    // Only the opening message: both failures come before the second one is sent.
    EXPECT_THAT(failed.progress(), ::testing::ElementsAre("Probing thing " + id + "...")) << c.what;
    EXPECT_TRUE(failed.Warnings().empty()) << c.what;
  }
}

TEST(TypedBaseUnconfiguredTest, ActionRefusesToRunAndSendsNoProgress) {
  // The first call builds the factory and the second an action from it. It is not configured, so
  // it has no client.
  auto action = ProbeAction()();
  framework::SchemaResponse s;
  action->Schema(Context::Background(), &s);
  auto schema = framework::ResolvedSchema::Resolve(s.schema);
  tfplugin::value::Value config =
      tfplugin::value::Value::Object(schema->type, {{"id", tfplugin::value::Value::Int(7)}});
  std::vector<std::string> progress;
  framework::InvokeRequest req{framework::Config(schema, config)};
  // The response carries the progress callback, and this one collects each message in the vector.
  framework::InvokeResponse resp{[&](const std::string& m) { progress.push_back(m); }, {}};
  action->Invoke(Context::Background(), req, &resp);
  ASSERT_EQ(resp.diagnostics.size(), 1u);
  EXPECT_EQ(resp.diagnostics[0].summary, "Unconfigured provider");
  // The probe's first act is to send progress, so an empty list shows that its callback was not
  // entered.
  EXPECT_TRUE(progress.empty());
}

// Before configure there is no client: every step says so instead of calling through nothing.
TEST(TypedBaseUnconfiguredTest, EveryStepRefusesToRun) {
  auto resource = ThingResource()();
  framework::SchemaResponse s;
  resource->Schema(Context::Background(), &s);
  auto schema = framework::ResolvedSchema::Resolve(s.schema);
  // Shaped like the plan of a new thing: the name is known and both computed attributes are
  // unknown.
  tfplugin::value::Value planned = tfplugin::value::Value::Object(
      schema->type, {{"id", tfplugin::value::Value::Unknown(tfplugin::value::Type::Number())},
                     {"name", tfplugin::value::Value::String("abc")},
                     {"detail", tfplugin::value::Value::Unknown(*schema->type.AttributeType("detail"))}});
  framework::CreateRequest req{framework::Config(schema, planned), framework::Plan(schema, planned)};
  framework::CreateResponse resp{
      framework::State(schema, tfplugin::value::Value::Null(schema->type)), {}, {}};
  resource->Create(Context::Background(), req, &resp);
  ASSERT_EQ(resp.diagnostics.size(), 1u);
  EXPECT_EQ(resp.diagnostics[0].summary, "Unconfigured provider");
  // The state was passed in as null and must stay so, since nothing was created.
  EXPECT_TRUE(resp.state.IsNull());
}

}  // namespace
}  // namespace tivrak::provider::typed
