/*
 * Drives the adapter through a generated client stub and an in-process server, with a fake
 * provider that counts calls and records requests. One fixture runs without a carried answer;
 * those derived from it fill `carried_` in their constructors, before SetUp starts the server with
 * it. Values are encoded with the type implied by the fake's own schema, so both ends agree on the
 * form. Calls that pause do so on a clock held by the test, and a semaphore counts how often the
 * server lets go of the carried bytes.
 */
#include "tfplugin/server/grpc_adapter.h"

#include <grpcpp/grpcpp.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <semaphore>
#include <stdexcept>
#include <thread>

#include "tfplugin/proto/tfplugin6.grpc.pb.h"
#include "tfplugin/server/convert.h"
#include "testing/clock/wait_clock.h"
#include "tfplugin/server/inprocess.h"
#include "tfplugin/server/provider.h"
#include "tfplugin/server/schema_wire.h"
#include "tfplugin/value/codec.h"

namespace tivrak::tfplugin::server {
namespace {

using value::AttributePath;
using value::Type;
using value::Value;

// A resource schema with one of each shape the conversion has to handle: plain attributes, a map,
// a nested attribute and two nested blocks. Tests refer to the parts by position, so their order
// matters.
value::Schema ThingSchema() {
  value::Schema s;
  // Differs from the default, so that a version lost in conversion shows.
  s.version = 2;
  value::Attribute id;
  id.name = "id";
  id.type = Type::String();
  id.computed = true;
  value::Attribute name;
  name.name = "name";
  name.type = Type::String();
  name.required = true;
  name.description = "The **name**.";
  name.description_kind = value::StringKind::kMarkdown;
  value::Attribute tags;
  tags.name = "tags";
  tags.type = Type::Map(Type::String());
  tags.optional = true;
  value::Attribute settings;
  settings.name = "settings";
  // Has no plain type: its shape is given by `nested` below.
  settings.optional = true;
  auto obj = std::make_shared<value::NestedObject>();
  obj->nesting = value::NestingMode::kSet;
  value::Attribute mode;
  mode.name = "mode";
  mode.type = Type::String();
  mode.optional = true;
  // Set on an attribute inside the nested object, to check that flags are carried over below the
  // top level too.
  mode.sensitive = true;
  obj->attributes.push_back(mode);
  settings.nested = obj;
  // The schema test relies on these positions: id 0, name 1, tags 2, settings 3.
  s.block.attributes = {id, name, tags, settings};

  auto rule = std::make_shared<value::Block>();
  value::Attribute port;
  port.name = "port";
  port.type = Type::Number();
  port.required = true;
  rule->attributes.push_back(port);
  value::NestedBlock rules;
  rules.type_name = "rule";
  rules.block = rule;
  rules.nesting = value::NestingMode::kList;
  rules.max_items = 3;
  value::NestedBlock group;
  group.type_name = "group";
  // A block without content, whose value is an object with no attributes.
  group.block = std::make_shared<value::Block>();
  group.nesting = value::NestingMode::kGroup;
  // Here too the order counts: rule is block type 0 and group is 1.
  s.block.block_types = {rules, group};
  return s;
}

// Worked out from the schema in the same way as the adapter does it, so the test and the server
// encode alike.
Type ThingType() { return value::ImpliedType(ThingSchema().block); }

// Overrides only what the tests need. Other calls go to the defaults of ProviderServer, which
// answer with an "Unsupported provider call" error.
class FakeProvider : public ProviderServer {
 public:
  GetProviderSchemaResponse GetProviderSchema(const Context&, const GetProviderSchemaRequest&) override {
    // Tells the tests whether the adapter built the schema at all, and how often.
    schema_calls++;
    GetProviderSchemaResponse r;
    // No provider_meta is declared, so the adapter leaves that value null in requests.
    r.resource_schemas["test_thing"] = ThingSchema();
    // An empty schema gives an object type without attributes, enough to make the name known.
    r.data_source_schemas["test_info"] = value::Schema{};
    r.action_schemas["test_act"] = value::Schema{};
    r.server_capabilities.plan_destroy = true;
    return r;
  }

  PlanResourceChangeResponse PlanResourceChange(const Context&, const PlanResourceChangeRequest& req) override {
    plan_calls++;
    // Keeps the decoded request, so a test can compare it with what it encoded.
    last_plan = req;
    PlanResourceChangeResponse r;
    // An unknown value, as for an id that exists only after the apply; it has to survive the
    // encoding as unknown and not as null.
    r.planned_state = req.proposed_new_state.WithAttr("id", Value::Unknown(Type::String()));
    r.requires_replace = {AttributePath().Attr("name")};
    // Joins the incoming private data with a suffix, so a single check covers both directions: "p"
    // comes back as "p+planned".
    r.planned_private = req.prior_private + "+planned";
    r.legacy_type_system = true;
    // The path mixes attribute names with a list index, so both kinds of step are converted.
    r.diagnostics.AddWarning("Check the port", "", AttributePath().Attr("rule").Index(1).Attr("port"));
    return r;
  }

  ReadResourceResponse ReadResource(const Context& ctx, const ReadResourceRequest& req) override {
    // The private data selects the failure, as it reaches the provider unchanged. The throw comes
    // before the sleep, so this case does not need the clock.
    if (req.private_ == "throw") throw std::runtime_error("boom");
    // Waits like a poll loop would, until StopProvider ends it.
    Status st = ctx.Sleep(std::chrono::seconds(20));
    ReadResourceResponse r;
    r.new_state = req.current_state;
    r.private_ = req.private_;
    // The sleep ends with an error when the Context is cancelled, and the test reads that message
    // in the diagnostic.
    if (!st.ok()) r.diagnostics.AddError("Interrupted", st.error().Message());
    return r;
  }

  ValidateResourceConfigResponse ValidateResourceConfig(const Context& ctx,
                                                        const ValidateResourceConfigRequest& req) override {
    last_validate = req;
    ValidateResourceConfigResponse r;
    // Shows up as a diagnostic if a new call is given a Context that an earlier stop has
    // cancelled.
    if (ctx.Done()) r.diagnostics.AddError("context already done");
    // A message that quotes a cut input: half of a two-byte character.
    const Value name = req.config.GetAttr("name");
    // Known and not null are checked first, so that the string is read only where there is one.
    if (name.IsKnown() && !name.IsNull() && name.AsString() == "cut") {
      // The byte c3 opens a two-byte UTF-8 character. The detail holds one complete character (c3
      // a9) followed by a lone c3, to show that a repair touches only the broken part. The key in
      // the path is invalid as well.
      r.diagnostics.AddError("invalid character '\xc3'", "near \"\xc3\xa9\xc3\"", AttributePath().Attr("tags").Key("k\xff"));
    }
    return r;
  }

  StopProviderResponse StopProvider(const Context&, const StopProviderRequest&) override {
    stop_calls++;
    return {};
  }

  InvokeActionResponse InvokeAction(const Context&, const InvokeActionRequest& req,
                                    const InvokeActionProgressFn& progress) override {
    // Two reports before returning, which the stream test expects as two events ahead of the final
    // one.
    progress({"step 1 of " + req.action_type});
    progress({"step 2"});
    InvokeActionResponse r;
    r.diagnostics.AddWarning("done with a warning");
    return r;
  }

  // The counters are atomic because server threads raise them while the test thread reads.
  std::atomic<int> schema_calls{0};
  std::atomic<int> plan_calls{0};
  std::atomic<int> stop_calls{0};
  // Plain objects, read by a test only after the call that wrote them has been answered.
  PlanResourceChangeRequest last_plan;
  ValidateResourceConfigRequest last_validate;
};

// Starts a new server, fake and stub for every test, so counts begin at zero.
class AdapterTest : public ::testing::Test {
 protected:
  // Runs after all constructors, so a derived fixture can still choose or change `carried_` there.
  void SetUp() override {
    provider_ = std::make_shared<FakeProvider>();
    // The fake runs under the test's clock, and the hook releases the semaphore each time gRPC is
    // done with the carried bytes. With `carried_` empty, the service builds its answer from the
    // provider.
    auto s = InProcessServer::Start(provider_, Context::WithClock(clock_),
                                    {carried_, [this] { carried_sent_.release(); }});
    ASSERT_TRUE(s.ok()) << s.error().Message();
    server_ = std::move(s).value();
    stub_ = tfplugin6::Provider::NewStub(server_->channel());
  }

  // Writes msgpack, with the type the server expects for a test_thing.
  std::string Encode(const Value& v) { return value::EncodeMsgpack(v, ThingType()); }

  // Sets only the name and the two blocks. The list of rules is empty but still needs its element
  // type, taken from the implied type.
  Value Thing(std::string name) {
    return Value::Object(ThingType(), {{"name", Value::String(std::move(name))},
                                       {"rule", Value::List(ThingType().Attributes().at("rule").Element(), {})},
                                       {"group", Value::Object(ThingType().Attributes().at("group"), {})}});
  }

  // Declared before `server_`, as is the semaphore, so both are destroyed after it: the server
  // views these bytes and its hook uses the semaphore.
  std::string carried_;  // a carried answer, if any
  std::counting_semaphore<> carried_sent_{0};  // released each time the server is done with it
  // Calls pause on it until they are stopped.
  std::shared_ptr<tivrak::testing::WaitClock> clock_ = std::make_shared<tivrak::testing::WaitClock>();
  std::shared_ptr<FakeProvider> provider_;
  std::unique_ptr<InProcessServer> server_;
  std::unique_ptr<tfplugin6::Provider::Stub> stub_;
};

// Checks the content of the first answer in detail, then only that the later ones have the same
// bytes.
TEST_F(AdapterTest, SchemaIsConvertedOnceAndTheSameBytesAreServedEachTime) {
  std::string first;
  for (int i = 0; i < 3; ++i) {
    grpc::ClientContext ctx;
    tfplugin6::GetProviderSchema::Response resp;
    ASSERT_TRUE(stub_->GetProviderSchema(&ctx, {}, &resp).ok());
    std::string bytes;
    ASSERT_TRUE(resp.SerializeToString(&bytes));
    if (i == 0) {
      first = bytes;
      EXPECT_TRUE(resp.has_provider());
      EXPECT_TRUE(resp.server_capabilities().plan_destroy());
      EXPECT_FALSE(resp.server_capabilities().get_provider_schema_optional());
      const auto& thing = resp.resource_schemas().at("test_thing");
      EXPECT_EQ(thing.version(), 2);
      ASSERT_EQ(thing.block().attributes_size(), 4);
      // Types travel as JSON text: a primitive is a quoted name, hence the quotation marks within
      // the string.
      EXPECT_EQ(thing.block().attributes(1).type(), "\"string\"");
      EXPECT_TRUE(thing.block().attributes(1).required());
      EXPECT_EQ(thing.block().attributes(1).description_kind(), tfplugin6::MARKDOWN);
      // A collection type is a JSON array of its kind and its element type.
      EXPECT_EQ(thing.block().attributes(2).type(), "[\"map\",\"string\"]");
      const auto& settings = thing.block().attributes(3);
      // An attribute with a nested type leaves the plain type empty; only one of the two is
      // filled.
      EXPECT_TRUE(settings.type().empty());
      EXPECT_EQ(settings.nested_type().nesting(), tfplugin6::Schema::Object::SET);
      EXPECT_TRUE(settings.nested_type().attributes(0).sensitive());
      ASSERT_EQ(thing.block().block_types_size(), 2);
      EXPECT_EQ(thing.block().block_types(0).nesting(), tfplugin6::Schema::NestedBlock::LIST);
      EXPECT_EQ(thing.block().block_types(0).max_items(), 3);
      EXPECT_EQ(thing.block().block_types(1).nesting(), tfplugin6::Schema::NestedBlock::GROUP);
      EXPECT_EQ(resp.data_source_schemas().count("test_info"), 1u);
      EXPECT_EQ(resp.action_schemas().count("test_act"), 1u);
    } else {
      EXPECT_EQ(bytes, first);
    }
  }
  grpc::ClientContext ctx;
  tfplugin6::ProviderMetadata::Response meta;
  ASSERT_TRUE(stub_->GetMetadata(&ctx, {}, &meta).ok());
  ASSERT_EQ(meta.resources_size(), 1);
  EXPECT_EQ(meta.resources(0).type_name(), "test_thing");
  EXPECT_EQ(meta.actions(0).type_name(), "test_act");
  // GetMetadata's default reads the provider's schema again; the adapter's own copy is built once.
  EXPECT_EQ(provider_->schema_calls.load(), 2);
}

// Served with a carried answer: the fake's own types, with one more resource and
// another capability, so that only serving the given bytes passes.
class AdapterCarriedTest : public AdapterTest {
 protected:
  // Prepares the answer before SetUp hands it to the server.
  AdapterCarriedTest() {
    // Uses a fake of its own, so that the schema count of `provider_` stays at zero and the tests
    // can require that.
    GetProviderSchemaResponse own = FakeProvider().GetProviderSchema(Context::Background(), {});
    tfplugin6::GetProviderSchema::Response made;
    ToProto(own, &made);
    // The fake does not set this capability, so an answer built from it would differ.
    made.mutable_server_capabilities()->set_get_provider_schema_optional(true);
    (*made.mutable_resource_schemas())["test_carried"].set_version(7);
    // Written with a fixed order of map entries, so that equal answers have equal bytes.
    carried_ = DeterministicBytes(made);
  }

  // Parses the answer and writes it again in the fixed form, which makes it comparable with
  // `carried_`.
  std::string ServedSchema() {
    grpc::ClientContext ctx;
    tfplugin6::GetProviderSchema::Response resp;
    // EXPECT and not ASSERT, since ASSERT can only be used in functions that return void.
    EXPECT_TRUE(stub_->GetProviderSchema(&ctx, {}, &resp).ok());
    return DeterministicBytes(resp);
  }

  // The plan of a new test_thing "a".
  tfplugin6::PlanResourceChange::Request NewThingPlan() {
    const Value config = Thing("a");
    tfplugin6::PlanResourceChange::Request req;
    req.set_type_name("test_thing");
    // A null prior state says that the resource does not exist yet.
    req.mutable_prior_state()->set_msgpack(Encode(Value::Null(ThingType())));
    req.mutable_config()->set_msgpack(Encode(config));
    req.mutable_proposed_new_state()->set_msgpack(Encode(config));
    return req;
  }

  // Plans test_thing twice; each answer holds the fake's one warning.
  void PlanTwice() {
    // The second round shows that a type already used once can be used again.
    const tfplugin6::PlanResourceChange::Request req = NewThingPlan();
    for (int i = 0; i < 2; ++i) {
      grpc::ClientContext ctx;
      tfplugin6::PlanResourceChange::Response resp;
      ASSERT_TRUE(stub_->PlanResourceChange(&ctx, req, &resp).ok());
      // Exactly one, the fake's warning: a call that could not be typed would have an error here
      // instead.
      ASSERT_EQ(resp.diagnostics_size(), 1) << resp.DebugString();
      EXPECT_EQ(resp.diagnostics(0).severity(), tfplugin6::Diagnostic::WARNING);
    }
    EXPECT_EQ(provider_->last_plan.config, Thing("a"));
  }
};

TEST_F(AdapterCarriedTest, TheAnswerIsServedAsItIsAndCallsAreTypedFromItWithoutBuildingTheSchema) {
  // Asked for twice, because serving the bytes must not use them up.
  EXPECT_EQ(ServedSchema(), carried_);
  EXPECT_EQ(ServedSchema(), carried_);
  PlanTwice();

  // A type the answer does not hold is unknown, as with a built schema.
  tfplugin6::ReadDataSource::Request read;
  // Needs no configuration: the name is looked up first, and the call ends there.
  read.set_type_name("test_missing");
  grpc::ClientContext ctx;
  tfplugin6::ReadDataSource::Response resp;
  ASSERT_TRUE(stub_->ReadDataSource(&ctx, read, &resp).ok());
  ASSERT_EQ(resp.diagnostics_size(), 1);
  EXPECT_EQ(resp.diagnostics(0).summary(), "Unknown data source type");

  // Neither serving the answer, nor typing two plans, nor failing to find a name asked the
  // provider for its schema.
  EXPECT_EQ(provider_->schema_calls.load(), 0);
  // Asked once more after calls were typed, to show that indexing leaves the bytes unchanged.
  EXPECT_EQ(ServedSchema(), carried_);
}

// A length-delimited field of a message in protobuf's wire form (short bytes only).
std::string Delimited(int field, const std::string& bytes) {
  // A tag byte (field number times 8, plus 2 for length-delimited), a length byte, then the
  // content. Field 1 with "ab" gives 0a 02 61 62. Both must fit in one varint byte, so fields go
  // up to 15 and lengths up to 127.
  return std::string(1, static_cast<char>(field << 3 | 2)) + std::string(1, static_cast<char>(bytes.size())) + bytes;
}

// A carried answer that does not parse, whole or in one entry. The plug-in's own is
// made and checked when it is built, so this is a broken build: the calls that need what does not
// parse fail saying so, the others are still typed from the answer, and the provider's schema is
// never built in its place.
struct UnreadableAnswer {
  // Also becomes the last part of the test's name, so it may hold only letters, digits and
  // underscores.
  const char* name;
  // Edits the good answer in place.
  std::function<void(std::string& answer)> spoil;
  const char* detail;    // what the plan of test_thing is told
  bool provider_typed;   // the provider block still types its configuration
};

// GoogleTest finds this by its name and prints the case with it, in place of a dump of the
// struct's bytes.
void PrintTo(const UnreadableAnswer& c, std::ostream* os) { *os << c.name; }

class AdapterCarriedUnreadableTest : public AdapterCarriedTest,
                                     public ::testing::WithParamInterface<UnreadableAnswer> {
 protected:
  // The base constructor has made the good answer by now, and SetUp starts the server only later,
  // so the server sees just the spoiled one.
  AdapterCarriedUnreadableTest() { GetParam().spoil(carried_); }
};

TEST_P(AdapterCarriedUnreadableTest, TheCallsThatNeedItFailSayingWhatDoesNotParse) {
  {
    grpc::ClientContext ctx;
    tfplugin6::PlanResourceChange::Response resp;
    // The call itself succeeds: an answer that cannot be read is reported in the diagnostics and
    // not as a gRPC status.
    ASSERT_TRUE(stub_->PlanResourceChange(&ctx, NewThingPlan(), &resp).ok());
    ASSERT_EQ(resp.diagnostics_size(), 1) << resp.DebugString();
    EXPECT_EQ(resp.diagnostics(0).severity(), tfplugin6::Diagnostic::ERROR);
    EXPECT_EQ(resp.diagnostics(0).summary(), "Plugin error");
    EXPECT_THAT(resp.diagnostics(0).detail(), ::testing::HasSubstr(GetParam().detail));
    // The provider was not reached, so there is no plan to return, not even an empty one.
    EXPECT_FALSE(resp.has_planned_state());
  }
  {
    // Each call needs a ClientContext of its own, as gRPC does not allow one to be reused.
    grpc::ClientContext ctx;
    tfplugin6::ValidateProviderConfig::Response resp;
    ASSERT_TRUE(stub_->ValidateProviderConfig(&ctx, {}, &resp).ok());
    // One diagnostic in both cases: either the adapter's "Plugin error", or the default answer of
    // a provider call the fake does not override. The summary tells them apart.
    ASSERT_EQ(resp.diagnostics_size(), 1) << resp.DebugString();
    // Typed, the call reaches the fake, which does not validate provider configurations.
    EXPECT_EQ(resp.diagnostics(0).summary() != "Plugin error", GetParam().provider_typed) << resp.DebugString();
  }
  // No case may reach the plan or fall back to the provider's schema.
  EXPECT_EQ(provider_->plan_calls.load(), 0);
  EXPECT_EQ(provider_->schema_calls.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, AdapterCarriedUnreadableTest,
    ::testing::Values(
        UnreadableAnswer{"Whole", [](std::string& a) { a = "\xff\xff not a message"; },
                         "the carried schema answer does not parse", false},
        UnreadableAnswer{"OneType",
                         [](std::string& a) {
                           // Takes the good entry out first, then adds a spoiled one of the same
                           // name as raw bytes at the end. This works because map entries are
                           // repeated fields, which may stand anywhere in a message.
                           tfplugin6::GetProviderSchema::Response made;
                           EXPECT_TRUE(made.ParseFromString(a));
                           made.mutable_resource_schemas()->erase("test_thing");
                           // A map entry of resource_schemas: key "test_thing", a value that is no Schema.
                           a = DeterministicBytes(made) +
                               Delimited(tfplugin6::GetProviderSchema::Response::kResourceSchemasFieldNumber,
                                         Delimited(kMapEntryKey, "test_thing") + Delimited(kMapEntryValue, "\xff\xff"));
                         },
                         "holds resource type \"test_thing\", but its schema does not parse", true},
        UnreadableAnswer{"ProviderMeta",
                         [](std::string& a) {
                           // The entry for test_thing stays readable, but a plan also asks for the
                           // provider_meta type and fails there. Validating the provider
                           // configuration does not ask for it and goes through.
                           a += Delimited(tfplugin6::GetProviderSchema::Response::kProviderMetaFieldNumber, "\xff\xff");
                         },
                         "holds the provider_meta block, but its schema does not parse", true}),
    [](const ::testing::TestParamInfo<UnreadableAnswer>& info) { return std::string(info.param.name); });

TEST_F(AdapterCarriedTest, TheOwnerOfTheAnswerIsToldOnceEachCallIsDoneWithIt) {
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(ServedSchema(), carried_);
    // The release may come from another thread after the client already has its answer, so the
    // test waits for it, up to a limit.
    EXPECT_TRUE(carried_sent_.try_acquire_for(std::chrono::seconds(30))) << "call " << i;
  }
  // Two calls gave two releases, both taken above, so a third here would mean the hook ran twice
  // for one call.
  EXPECT_FALSE(carried_sent_.try_acquire());
}

TEST_F(AdapterTest, PlanDecodesRequestValuesAndEncodesTheAnswer) {
  const Value config = Thing("a");
  // Differs from the configuration in its id, so that a mix-up of the two values would be noticed.
  const Value prior = config.WithAttr("id", Value::String("x1"));
  tfplugin6::PlanResourceChange::Request req;
  req.set_type_name("test_thing");
  req.mutable_prior_state()->set_msgpack(Encode(prior));
  req.mutable_config()->set_msgpack(Encode(config));
  req.mutable_proposed_new_state()->set_msgpack(Encode(config));
  req.set_prior_private("p");
  // Off unless set, so finding it true in the fake's request proves that it was passed on.
  req.mutable_client_capabilities()->set_write_only_attributes_allowed(true);

  grpc::ClientContext ctx;
  tfplugin6::PlanResourceChange::Response resp;
  ASSERT_TRUE(stub_->PlanResourceChange(&ctx, req, &resp).ok());

  // Compares decoded values and not bytes: the fake must have received what was encoded above.
  EXPECT_EQ(provider_->last_plan.prior_state, prior);
  EXPECT_EQ(provider_->last_plan.config, config);
  EXPECT_EQ(provider_->last_plan.prior_private, "p");
  EXPECT_TRUE(provider_->last_plan.client_capabilities.write_only_attributes_allowed);
  // The fake's schema has no provider_meta block, so there is nothing to decode and the value
  // stays null.
  EXPECT_TRUE(provider_->last_plan.provider_meta.IsNull());

  auto planned = value::DecodeMsgpack(resp.planned_state().msgpack(), ThingType());
  ASSERT_TRUE(planned.ok()) << planned.error().Message();
  // The fake made the id unknown, and it must arrive that way.
  EXPECT_FALSE(planned->GetAttr("id").IsKnown());
  EXPECT_EQ(planned->GetAttr("name"), Value::String("a"));
  EXPECT_EQ(resp.planned_private(), "p+planned");
  EXPECT_TRUE(resp.legacy_type_system());
  ASSERT_EQ(resp.requires_replace_size(), 1);
  EXPECT_EQ(resp.requires_replace(0).steps(0).attribute_name(), "name");
  ASSERT_EQ(resp.diagnostics_size(), 1);
  const auto& d = resp.diagnostics(0);
  EXPECT_EQ(d.severity(), tfplugin6::Diagnostic::WARNING);
  // The path rule, index 1, port becomes three steps, with the index sent as an integer key and
  // the names as attribute names.
  ASSERT_EQ(d.attribute().steps_size(), 3);
  EXPECT_EQ(d.attribute().steps(0).attribute_name(), "rule");
  EXPECT_EQ(d.attribute().steps(1).element_key_int(), 1);
  EXPECT_EQ(d.attribute().steps(2).attribute_name(), "port");
}

TEST_F(AdapterTest, RequestsThatCannotBeDecodedAreAnsweredWithAnErrorDiagnostic) {
  // The thing with `tags` sent as a list: the decoder's error points at the attribute.
  std::map<std::string, Type> attrs = ThingType().Attributes();
  // Only this attribute changes its type, so the decoder has a single place to object to.
  attrs["tags"] = Type::List(Type::String());
  const Type wrong = Type::Object(attrs);
  // Encoded with the altered type, which makes it well-formed msgpack that does not fit the real
  // schema.
  const std::string wrong_tags = value::EncodeMsgpack(
      Value::Object(wrong, {{"name", Value::String("a")},
                            {"tags", Value::List(Type::String(), {Value::String("x")})},
                            {"rule", Value::List(attrs.at("rule").Element(), {})},
                            {"group", Value::Object(attrs.at("group"), {})}}),
      wrong);
  // Each case gives a resource type, the configuration bytes, and the summary and path expected in
  // return.
  struct Case {
    const char* name;
    std::string type_name;
    std::string msgpack;
    std::string summary;
    std::string path;  // of the diagnostic, "" for none
  };
  // The cases run from a name that fails before any decoding, through bytes that are no complete
  // msgpack value, to complete values of the wrong type. The bytes 93 01 02 03 are an array of
  // three integers where an object is wanted.
  const Case cases[] = {
      {"unknown type", "test_nope", Encode(Thing("a")), "Unknown resource type", ""},
      {"reserved msgpack byte", "test_thing", "\xc1", "Invalid request", ""},
      {"truncated object", "test_thing", Encode(Thing("a")).substr(0, 5), "Invalid request", ""},
      {"wrong shape", "test_thing", std::string("\x93\x01\x02\x03", 4), "Invalid request", ""},
      {"wrong attribute type", "test_thing", wrong_tags, "Invalid request", "tags"},
  };
  for (const Case& c : cases) {
    tfplugin6::PlanResourceChange::Request req;
    req.set_type_name(c.type_name);
    // The prior and proposed states stay unset. They are decoded before the configuration and
    // raise no error, so the one diagnostic is about the configuration.
    req.mutable_config()->set_msgpack(c.msgpack);
    grpc::ClientContext ctx;
    tfplugin6::PlanResourceChange::Response resp;
    ASSERT_TRUE(stub_->PlanResourceChange(&ctx, req, &resp).ok()) << c.name;
    ASSERT_EQ(resp.diagnostics_size(), 1) << c.name;
    EXPECT_EQ(resp.diagnostics(0).severity(), tfplugin6::Diagnostic::ERROR) << c.name;
    EXPECT_EQ(resp.diagnostics(0).summary(), c.summary) << c.name;
    // The path is converted back and printed as text; a diagnostic without one gives an empty
    // string.
    EXPECT_EQ(FromProto(resp.diagnostics(0).attribute()).ToString(), c.path) << c.name;
    EXPECT_FALSE(resp.has_planned_state()) << c.name;
  }
  // Checked once after the loop, so it covers all cases: none of them got as far as the provider.
  EXPECT_EQ(provider_->plan_calls.load(), 0);
}

TEST_F(AdapterTest, DiagnosticsThatAreNotUTF8AreRepairedRatherThanFailingTheCall) {
  tfplugin6::ValidateResourceConfig::Request req;
  req.set_type_name("test_thing");
  // The name "cut" makes the fake answer with broken text; the request itself is valid.
  req.mutable_config()->set_json(R"({"name":"cut","tags":{},"rule":[],"group":{}})");
  grpc::ClientContext ctx;
  tfplugin6::ValidateResourceConfig::Response resp;
  const grpc::Status st = stub_->ValidateResourceConfig(&ctx, req, &resp);
  // Protobuf string fields must hold valid UTF-8, so the broken bytes have to be replaced before
  // the response is sent.
  ASSERT_TRUE(st.ok()) << st.error_message();
  ASSERT_EQ(resp.diagnostics_size(), 1);
  // The bytes ef bf bd are U+FFFD, the Unicode replacement character, here in place of the lone
  // c3.
  EXPECT_EQ(resp.diagnostics(0).summary(), "invalid character '\xef\xbf\xbd'");
  // The complete character c3 a9 is kept, and only the cut one after it is replaced.
  EXPECT_EQ(resp.diagnostics(0).detail(), "near \"\xc3\xa9\xef\xbf\xbd\"");
  // Keys within an attribute path are strings on the wire too and get the same repair.
  EXPECT_EQ(resp.diagnostics(0).attribute().steps(1).element_key_string(), "k\xef\xbf\xbd");
}

TEST_F(AdapterTest, JSONDynamicValueIsReadWhenMsgpackIsEmpty) {
  tfplugin6::ValidateResourceConfig::Request req;
  req.set_type_name("test_thing");
  // Leaves out id and settings, which the decoder has to fill in.
  req.mutable_config()->set_json(R"({"name":"j","tags":{"k":"v"},"rule":[],"group":{}})");
  grpc::ClientContext ctx;
  tfplugin6::ValidateResourceConfig::Response resp;
  ASSERT_TRUE(stub_->ValidateResourceConfig(&ctx, req, &resp).ok());
  // The text after << is evaluated only when the check fails, that is, when there is a first
  // diagnostic to show.
  EXPECT_EQ(resp.diagnostics_size(), 0) << resp.diagnostics(0).detail();
  EXPECT_EQ(provider_->last_validate.config.GetAttr("name"), Value::String("j"));
  // An attribute missing from the JSON is read as null.
  EXPECT_TRUE(provider_->last_validate.config.GetAttr("id").IsNull());
}

TEST_F(AdapterTest, StopProviderCancelsRunningCallsOnly) {
  // Runs on a thread of its own, since the call does not return until the stop below ends it.
  auto read = std::async(std::launch::async, [&] {
    tfplugin6::ReadResource::Request req;
    req.set_type_name("test_thing");
    req.mutable_current_state()->set_msgpack(Encode(Thing("r")));
    req.set_private_("keep");
    grpc::ClientContext ctx;
    tfplugin6::ReadResource::Response resp;
    EXPECT_TRUE(stub_->ReadResource(&ctx, req, &resp).ok());
    return resp;
  });
  // The read pauses on the held clock: only the stop can end that pause.
  const bool pausing = clock_->AwaitHeld();

  grpc::ClientContext ctx;
  tfplugin6::StopProvider::Response stop;
  // Sent even if the wait above failed; otherwise the read would keep sleeping on the held clock.
  ASSERT_TRUE(stub_->StopProvider(&ctx, {}, &stop).ok());
  EXPECT_EQ(stop.error(), "");
  EXPECT_EQ(provider_->stop_calls.load(), 1);

  auto resp = read.get();
  // Checked only after the read has ended. Leaving the test earlier would block in the destructor
  // of the future, which waits for its thread.
  ASSERT_TRUE(pausing);
  ASSERT_EQ(resp.diagnostics_size(), 1);
  EXPECT_EQ(resp.diagnostics(0).detail(), "context canceled");
  // The provider returned normally after its interrupted sleep, so the rest of its answer is
  // delivered beside the error.
  EXPECT_EQ(resp.private_(), "keep");

  // A call that starts after the stop gets a live context.
  tfplugin6::ValidateResourceConfig::Request vreq;
  vreq.set_type_name("test_thing");
  vreq.mutable_config()->set_msgpack(Encode(Thing("v")));
  grpc::ClientContext vctx;
  tfplugin6::ValidateResourceConfig::Response vresp;
  ASSERT_TRUE(stub_->ValidateResourceConfig(&vctx, vreq, &vresp).ok());
  // The fake reports an error when its Context is already done, so no diagnostics means the new
  // call was not touched by the stop.
  EXPECT_EQ(vresp.diagnostics_size(), 0);
}

TEST_F(AdapterTest, InvokeActionStreamsProgressThenCompleted) {
  tfplugin6::InvokeAction::Request req;
  req.set_action_type("test_act");
  // The byte 80 is an empty msgpack map, which fits an action whose schema has no attributes.
  req.mutable_config()->set_msgpack(std::string("\x80", 1));
  grpc::ClientContext ctx;
  auto reader = stub_->InvokeAction(&ctx, req);
  std::vector<tfplugin6::InvokeAction::Event> events;
  tfplugin6::InvokeAction::Event ev;
  while (reader->Read(&ev)) events.push_back(ev);
  // Read returned false, so the stream is at its end and Finish can give the final status.
  ASSERT_TRUE(reader->Finish().ok());
  // Two progress events and the completed one, in the order they were written.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].progress().message(), "step 1 of test_act");
  EXPECT_EQ(events[1].progress().message(), "step 2");
  ASSERT_TRUE(events[2].has_completed());
  ASSERT_EQ(events[2].completed().diagnostics_size(), 1);
  EXPECT_EQ(events[2].completed().diagnostics(0).summary(), "done with a warning");
}

TEST_F(AdapterTest, AFailingProviderBecomesADiagnosticAndUnservedCallsAreUnimplemented) {
  tfplugin6::ReadResource::Request req;
  req.set_type_name("test_thing");
  // Makes the fake throw. The current state stays unset, and the call still gets as far as the
  // provider.
  req.set_private_("throw");
  grpc::ClientContext ctx;
  tfplugin6::ReadResource::Response resp;
  // The exception costs neither the server nor the call: the status is OK and the failure is in
  // the diagnostics.
  ASSERT_TRUE(stub_->ReadResource(&ctx, req, &resp).ok());
  ASSERT_EQ(resp.diagnostics_size(), 1);
  EXPECT_EQ(resp.diagnostics(0).summary(), "Plugin error");
  EXPECT_THAT(resp.diagnostics(0).detail(), ::testing::HasSubstr("boom"));

  grpc::ClientContext mctx;
  tfplugin6::MoveResourceState::Response move;
  // The adapter does not override this method, so the generated base class answers it.
  EXPECT_EQ(stub_->MoveResourceState(&mctx, {}, &move).error_code(), grpc::StatusCode::UNIMPLEMENTED);

  grpc::ClientContext ictx;
  tfplugin6::GetResourceIdentitySchemas::Response ids;
  // This one is overridden with an empty answer, so it succeeds where the call above does not.
  ASSERT_TRUE(stub_->GetResourceIdentitySchemas(&ictx, {}, &ids).ok());
  EXPECT_EQ(ids.identity_schemas_size(), 0);

  // The default of a call the provider does not override.
  tfplugin6::ReadDataSource::Request dreq;
  // A known data source with an empty schema, so the call passes the typing and ends in the
  // provider's default.
  dreq.set_type_name("test_info");
  grpc::ClientContext dctx;
  tfplugin6::ReadDataSource::Response dresp;
  ASSERT_TRUE(stub_->ReadDataSource(&dctx, dreq, &dresp).ok());
  ASSERT_EQ(dresp.diagnostics_size(), 1);
  EXPECT_EQ(dresp.diagnostics(0).summary(), "Unsupported provider call");
}

}  // namespace
}  // namespace tivrak::tfplugin::server
