// The log-stream resource and its data sources under the test driver, against the fake platform's
// model of both log-streaming APIs. The stream flow also runs through the plug-in binary; the rest
// run in process, with short status waits. Each apply is followed by a plan
// that must be empty.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "provider/products/larkflow/larkflow.h"
#include "provider/products/larkflow/stream.h"
#include "provider/products/larkflow/testsupport/fake_api.h"
#include "testing/producte2e/error_at.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::larkflow {
namespace {

using tivrak::testing::producte2e::ErrorAt;

using nlohmann::json;
using testsupport::FakeAPI;
namespace producte2e = tivrak::testing::producte2e;
using producte2e::Config;

// The address of the resource that StreamConfig writes: its type and the name "s". StreamID and
// BlockField read the state here, so a change to either name must be made in both places.
constexpr const char* kStream = "tivrak_larkflow.s";
// One recognisable value for the credentials in these tests, so that a single search of logs,
// warnings and diagnostics finds a leak. ArgumentValue appends the argument name to it, and the
// same search still matches.
constexpr const char* kSecret = "S3CR3T-token-value";

// Each test gets a provider with this one product, and api_ to arrange and inspect what the
// platform holds. The test body drives Terraform operations through a driver, then compares the
// driver's state with the fake's streams and the requests recorded in fp_.
class LarkflowE2E : public producte2e::ProductE2E {
 protected:
  // Two milliseconds replace the default of ten minutes. A test that makes a status change take
  // several reads would otherwise pause for ten minutes between them.
  LarkflowE2E() : ProductE2E({NewSubprovider({.poll_interval = std::chrono::milliseconds(2)})}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // The base SetUp may skip the test, and GoogleTest then does not run the body, so api_ may
    // stay null. That is also why the fake is made here and not in the constructor.
    if (!IsSkipped()) api_ = std::make_unique<FakeAPI>(fp_);
  }
  bool InProcess() const { return GetParam() == producte2e::Mode::kInProcess; }
  // std::stoll throws on text that is not a number, so call this only once an apply has put the
  // stream in state.
  int64_t StreamID(tfdriver::Driver& d) { return std::stoll(d.StateString(kStream, "id")); }

  std::unique_ptr<FakeAPI> api_;
};

// Builds the delivery block as an array of one object, with one frequency block inside. A
// STRUCTURED format gets the delimiter SPACE by default, and `extra` is laid over the result last.
// So Delivery("STRUCTURED", {{"field_delimiter", nullptr}}) ends with a null delimiter and not
// with SPACE, which is how the tests express a missing one.
json Delivery(std::string format = "JSON", json extra = json::object()) {
  json d = {{"format", format}, {"frequency", {{{"interval_in_secs", 30}}}}};
  if (format == "STRUCTURED") d["field_delimiter"] = "SPACE";
  d.update(extra);
  return json::array({d});
}

// BASIC authentication brings in both a user name and a password. The platform never answers the
// password, so an empty plan after an apply also shows that state kept it from the configuration.
json HTTPS() {
  return json::array({{{"display_name", "hook"},
                       {"endpoint", "https://logs.example.net/in"},
                       {"authentication_type", "BASIC"},
                       {"user_name", "u"},
                       {"password", kSecret}}});
}

// The IDs mix forms on purpose: "ctr_C-1", "grp_42" and "prp_101" carry a prefix, "102" does not.
// Tests built on this body therefore also cover the stripping of prefixes, and an empty plan shows
// that the written and the stored spelling count as equal.
json CdnStream(bool active) {
  return {{"stream_name", "cdn-stream"},
          {"active", active},
          {"contract_id", "ctr_C-1"},
          {"group_id", "grp_42"},
          {"dataset_fields", {1000, 1002, 1100}},
          {"properties", {"prp_101", "102"}},
          {"delivery_configuration", Delivery()},
          {"https_connector", HTTPS()}};
}

// The HTTPS connector with `changes` laid over it.
json Connector(const json& changes) {
  // The block is an array of one element, so the changes go into c[0]. A key already there is
  // replaced and a new one is added: {{"user_name", ""}} blanks the user and leaves the password
  // as it was.
  json c = HTTPS();
  c[0].update(changes);
  return c;
}

// The resource is named "s" to match kStream. A test that needs several streams builds its own
// Config.
std::string StreamConfig(json body) { return Config().Resource("tivrak_larkflow", "s", std::move(body)).str(); }

// A field of the one element of a block (a set) of the stream, "" when absent.
std::string BlockField(tfdriver::Driver& d, const std::string& block, const std::string& field) {
  auto v = d.StateAttr(kStream, block);
  if (!v || !v->IsKnown() || v->IsNull() || v->Elements().empty()) return "<none>";
  auto f = v->Elements()[0].GetAttr(field);
  // AsString fits string arguments only, so use this helper for those and read a boolean through
  // StateAttr.
  return f.IsKnown() && !f.IsNull() ? f.AsString() : "";
}

// Counts over the requests recorded so far, so a test interested in one step takes the number
// before it and compares afterwards. The search covers the whole target, query included, which
// lets callers look for "?activate=true" or "cursor=".
size_t Count(const tivrak::testing::fakeplatform::FakePlatform& fp, const std::string& method, const std::string& part) {
  size_t n = 0;
  for (const auto& r : fp.Requests()) {
    if (r.method == method && r.Target().find(part) != std::string::npos) ++n;
  }
  return n;
}

// Walks one stream through its life: create active, reorder without change, update while active,
// switch off, switch on, destroy. The steps share one driver, so each starts from the state that
// the previous one left.
TIVRAK_PRODUCT_E2E_BINARY_FLOW(LarkflowE2E, CdnStreamCreatedUpdatedSwitchedAndDestroyed) {
  auto d = NewDriver();
  // The binary waits ten minutes between status reads: there every change is immediate.
  api_->set_transition_reads(InProcess() ? 2 : 0);
  std::string cfg = StreamConfig(CdnStream(true));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  // The ID is taken once and used to the end. If a later step replaced the stream instead of
  // updating it, the checks on this ID would fail.
  const int64_t id = StreamID(*d);
  FakeAPI::Stream s = api_->Get(id);
  EXPECT_EQ(s.status, "ACTIVATED") << "the create waited for the activation";
  // The configuration says "ctr_C-1" and the request carries "C-1". The group goes further: the
  // string "grp_42" is sent as the number 42.
  EXPECT_EQ(s.body["contractId"], "C-1");
  EXPECT_EQ(s.body["groupId"], 42);
  EXPECT_FALSE(s.body["deliveryConfiguration"].contains("uploadFilePrefix")) << "an HTTP destination takes no names";
  EXPECT_EQ(s.body["destination"]["destinationType"], "HTTPS");
  EXPECT_EQ(d->StateString(kStream, "log_type"), "CDN");
  // The configuration sets no suffix, yet state holds the default "lf" although the request left
  // the names out. PlanChecks relies on the same default when it quotes "lf" in its error for a
  // prefix set alone.
  EXPECT_EQ(BlockField(*d, "delivery_configuration", "upload_file_suffix"), "lf");
  EXPECT_EQ(BlockField(*d, "https_connector", "password"), kSecret) << "kept from the configuration";
  // The ID appears unquoted after the key, as a JSON number. The space after the colon is part of
  // the match, so this check depends on how the JSON is laid out.
  EXPECT_NE(d->StateString(kStream, "tumvel_json").find("\"logStreamName\": " + std::to_string(id)), std::string::npos);
  if (!InProcess()) {  // each binary walk starts a plug-in: the rest of the flow runs in process
    // A rename is the smallest update that proves the binary can change a stream in place: the
    // same ID must then answer the new name.
    json renamed = CdnStream(true);
    renamed["stream_name"] = "renamed";
    cfg = StreamConfig(renamed);
    auto updated = d->Apply(cfg);
    ASSERT_TRUE(updated.ok()) << updated.Report();
    EXPECT_EQ(api_->Get(id).body["streamName"], "renamed");
    ExpectEmptyPlan(*d, cfg);
    ASSERT_TRUE(d->Destroy(cfg).ok());
    EXPECT_FALSE(api_->Has(id));
    ExpectSigned();
    return;
  }

  // Fields in another order (JSON format), properties with and without prefixes: no change.
  json same = CdnStream(true);
  // The order of the fields may change freely here because the format is JSON. The properties swap
  // places and also swap which of them carries a prefix.
  same["dataset_fields"] = {1100, 1000, 1002};
  same["properties"] = {"102", "101"};
  ExpectEmptyPlan(*d, StreamConfig(same));

  // Delivery settings change while the stream stays active: one update asking for activation.
  json changed = CdnStream(true);
  changed["delivery_configuration"] = Delivery("STRUCTURED");
  changed["stream_name"] = "renamed";
  // The number is taken before the apply. The check after it demands exactly one more request, and
  // that it carries activate=true for this ID.
  const size_t updates = Count(fp_, "PUT", "/streams/");
  cfg = StreamConfig(changed);
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  EXPECT_EQ(Count(fp_, "PUT", "/streams/" + std::to_string(id) + "?activate=true"), updates + 1);
  // SPACE comes from Delivery, which adds the delimiter by itself when the format is STRUCTURED.
  EXPECT_EQ(api_->Get(id).body["deliveryConfiguration"]["fieldDelimiter"], "SPACE");
  ExpectEmptyPlan(*d, cfg);

  // Deactivate alone: no update request.
  changed["active"] = false;
  cfg = StreamConfig(changed);
  // Switching off must go only through the deactivation. An update sent beside it would raise this
  // count, even if the stream ended in the right status.
  const size_t puts = Count(fp_, "PUT", "/streams/");
  auto off = d->Apply(cfg);
  ASSERT_TRUE(off.ok()) << off.Report();
  // The fake still needs two reads for a status change, so a final status at this point shows that
  // the apply waited and did not return at DEACTIVATING.
  EXPECT_EQ(api_->Get(id).status, "DEACTIVATED");
  EXPECT_EQ(Count(fp_, "PUT", "/streams/"), puts);
  ExpectEmptyPlan(*d, cfg);

  // And on again.
  changed["active"] = true;
  cfg = StreamConfig(changed);
  auto on = d->Apply(cfg);
  ASSERT_TRUE(on.ok()) << on.Report();
  EXPECT_EQ(api_->Get(id).status, "ACTIVATED");
  ExpectEmptyPlan(*d, cfg);

  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->Has(id)) << "deactivated, then deleted on the platform";
  // Each configuration applied above held kSecret as the HTTPS password, so no line of the
  // driver's log may contain it.
  for (const std::string& line : d->Logs()) EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
  ExpectSigned();
}

// The stream is never activated, so it stays INACTIVE, a status apart from the DEACTIVATED that
// follows an activation.
TEST_P(LarkflowE2E, JsonOnlyConnectorCreatedInactiveKeepsItsUnsetContentType) {
  auto d = NewDriver();
  json body = CdnStream(false);
  // CdnStream brings an HTTPS connector. It is erased first so that the stream ends up with a
  // single connector.
  body.erase("https_connector");
  body["new_relic_connector"] = json::array({{{"display_name", "nr"}, {"endpoint", "https://log-api.example/v1"},
                                              {"auth_token", kSecret}}});
  const std::string cfg = StreamConfig(body);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->Get(StreamID(*d)).status, "INACTIVE");
  EXPECT_EQ(BlockField(*d, "new_relic_connector", "content_type"), "");
  ExpectEmptyPlan(*d, cfg);
  // An inactive create must not switch the stream on and off again, so the activation request is
  // looked for and not just the final status.
  EXPECT_EQ(Count(fp_, "POST", "/activate"), 0u);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok());
  EXPECT_EQ(api_->Count(), 0u);
  // No diagnostic shows the connector's token.
  for (const auto* run : {&created, &destroyed}) {
    for (const tfdriver::Problem& p : run->problems()) EXPECT_EQ(p.ToString().find(kSecret), std::string::npos);
  }
}

// The counterpart of the HTTPS case: a connector that writes files does send the upload names, so
// the configured prefix "logs" has to reach the request body.
TEST_P(LarkflowE2E, FileConnectorKeepsItsUploadNames) {
  auto d = NewDriver();
  json body = CdnStream(false);
  body.erase("https_connector");
  body["delivery_configuration"] = Delivery("JSON", {{"upload_file_prefix", "logs"}, {"upload_file_suffix", "gz"}});
  body["s3_connector"] = json::array({{{"display_name", "s3"}, {"bucket", "b"}, {"path", "p"}, {"region", "eu"},
                                       {"access_key", "AK"}, {"secret_access_key", kSecret}}});
  const std::string cfg = StreamConfig(body);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->Get(StreamID(*d)).body["deliveryConfiguration"]["uploadFilePrefix"], "logs");
  // As with the HTTPS password, the secret key in state is the one configured, and the empty plan
  // below depends on it.
  EXPECT_EQ(BlockField(*d, "s3_connector", "secret_access_key"), kSecret);
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(LarkflowE2E, ZimbrelStreamGoesThroughTheStreamAPI) {
  auto d = NewDriver();
  // No contract and no group are given, because the plan refuses both once zimbrel_support is
  // true.
  json body = {{"stream_name", "env-stream"},
               {"active", true},
               {"zimbrel_support", true},
               {"dataset_fields", {1000, 1100}},
               {"websocket_dataset_fields", {3001}},
               {"environments", {12, 11}},
               // Answered by ID: the configured order stays in state, as planned.
               {"properties", {"prp_202", "201"}},
               {"delivery_configuration", Delivery()},
               {"datadog_connector", json::array({{{"display_name", "dd"}, {"endpoint", "https://dd.example"},
                                                   {"auth_token", kSecret}}})}};
  std::string cfg = StreamConfig(body);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const int64_t id = StreamID(*d);
  FakeAPI::Stream s = api_->Get(id);
  EXPECT_TRUE(s.v4);
  EXPECT_EQ(s.status, "ACTIVATED");
  EXPECT_EQ(s.body["fields"]["websocket"], json({3001}));
  // Properties and environments travel in one list: 2 properties plus 2 environments make 4
  // objects. Dropping environment 12 below leaves 3.
  EXPECT_EQ(s.body["objects"].size(), 4u);
  // The configuration lists prp_202 before 201. State keeps that order and drops only the prefix,
  // so element 0 is "202".
  EXPECT_EQ(d->StateString(kStream, "properties[0]"), "202");
  EXPECT_EQ(BlockField(*d, "datadog_connector", "display_name"), "dd") << "kept: the API answers none";
  EXPECT_EQ(Count(fp_, "", "/larkflow-config-api/v3/"), 0u);

  body["environments"] = {11};
  cfg = StreamConfig(body);
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  EXPECT_EQ(api_->Get(id).body["objects"].size(), 3u);
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Destroy(cfg).ok());
  EXPECT_FALSE(api_->Has(id));
}

// A value for an argument of a connector block that its rules take.
json ArgumentValue(const std::string& block, const tfplugin::value::Attribute& a) {
  // The order of these tests matters. A boolean is settled by its type before its name is looked
  // at, and a sensitive argument takes a secret whatever it is called. Only then do the names with
  // a required form get their value.
  if (a.type.kind() == tfplugin::value::TypeKind::kBool) return true;
  // The name is appended so that two secrets of one block differ. With "-auth_token" and
  // "-password" at their ends, values stored in each other's place would not pass unnoticed.
  if (a.sensitive) return std::string(kSecret) + "-" + a.name;
  if (a.name == "authentication_type") return "BASIC";
  if (a.name == "content_type") return "application/json";
  if (a.name == "custom_header_name") return "X-Trace";
  if (a.name == "tls_hostname") return "logs.example.net";
  // Any other text argument gets a value derived from its name, "bucket" giving "bucket-1". An
  // argument added to the schema is thus covered at once, unless its rules ask for a particular
  // form; then it needs a line above.
  if (a.name != "endpoint") return a.name + "-1";
  // These two blocks get an endpoint of a particular shape, while the general address at the end,
  // with the block name as its path, serves the rest.
  if (block == "sorvane_connector") return "https://ingest.example.net/ingest/event?table=t&token=k";
  if (block == "dynatrace_connector") return "https://env1.live.dynatrace.com/api/v2/logs/ingest";
  return "https://logs.example.net/" + block;
}

// Every connector block, each of its arguments set, credentials included, is applied as planned:
// Terraform has no difference to tolerate, and so none to print with the credentials in its log.
// One stream per block, in one apply.
TEST_P(LarkflowE2E, EveryConnectorIsAppliedAsPlanned) {
  auto d = NewDriver();
  ASSERT_TRUE(d->LoadSchema().ok());
  // The connector blocks are taken from the provider's own schema, so a new one is tested without
  // a change here. The reference points into the driver's schema, so the driver must outlive it.
  const tfplugin::value::Block& stream = d->schema()->resource_schemas.at("tivrak_larkflow").block;
  Config c;
  std::vector<std::string> blocks;
  for (const tfplugin::value::NestedBlock& nb : stream.block_types) {
    // The suffix tells connectors from the stream's other nested blocks, such as
    // delivery_configuration, which CdnStream already fills.
    if (!nb.type_name.ends_with("_connector")) continue;
    json element = json::object();
    for (const tfplugin::value::Attribute& a : nb.block->attributes) {
      // An attribute that is neither required nor optional is computed by the provider, and
      // Terraform rejects a configuration that sets it.
      if (a.required || a.optional) element[a.name] = ArgumentValue(nb.type_name, a);
    }
    json body = CdnStream(false);
    body.erase("https_connector");
    body[nb.type_name] = json::array({element});
    // The block name doubles as the resource name, which keeps the streams apart in one
    // configuration and names the connector in a failure report.
    c.Resource("tivrak_larkflow", nb.type_name, body);
    blocks.push_back(nb.type_name);
  }
  std::vector<std::string> all = ConnectorBlockNames();
  // Only the provider's list is sorted. The other side is in the order of the schema, so the
  // comparison holds as long as the schema lists its connector blocks by name, and it fails if
  // either side has a block that the other lacks.
  std::sort(all.begin(), all.end());
  EXPECT_EQ(blocks, all);
  const std::string cfg = c.str();
  auto r = d->Apply(cfg);
  ASSERT_TRUE(r.ok()) << r.Report();
  for (const std::string& w : r.legacy_warnings()) EXPECT_EQ(w.find(kSecret), std::string::npos) << w;
  // One stream per connector block must have reached the platform, so a block that was dropped on
  // the way shows here.
  EXPECT_EQ(api_->Count(), all.size());
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Destroy(cfg).ok());
  EXPECT_EQ(api_->Count(), 0u);
}

// What the delivery's format takes beside a connector is refused when the configuration is
// validated, before a plan, each connector that sends JSON only naming itself.
TEST_P(LarkflowE2E, AFormatItsConnectorCannotSendIsRefusedAtValidate) {
  auto d = NewDriver();
  ASSERT_TRUE(d->LoadSchema().ok());
  const tfplugin::value::Block& stream = d->schema()->resource_schemas.at("tivrak_larkflow").block;
  // Builds a stream with the given delivery. An empty block name keeps the HTTPS connector of
  // CdnStream; any other name replaces it with that block, filled with its required arguments
  // only, so that nothing optional can cause the error looked for.
  const auto with = [&](const std::string& block, json delivery) {
    json body = CdnStream(false);
    body["delivery_configuration"] = std::move(delivery);
    if (block.empty()) return body;
    body.erase("https_connector");
    json element = json::object();
    for (const tfplugin::value::NestedBlock& nb : stream.block_types) {
      if (nb.type_name != block) continue;
      for (const tfplugin::value::Attribute& a : nb.block->attributes) {
        // Optional arguments stay out, unlike in EveryConnectorIsAppliedAsPlanned, where each one
        // that can be set is set.
        if (a.required) element[a.name] = ArgumentValue(block, a);
      }
    }
    body[block] = json::array({element});
    return body;
  };
  struct Case {
    json body;
    std::string error;  // empty: validated
  };
  // The null delimiter replaces the SPACE that Delivery adds, which leaves a STRUCTURED format
  // without one. The last case keeps that SPACE and must pass, so the errors above it come from
  // the delimiter alone.
  std::vector<Case> cases = {
      {with("", Delivery("STRUCTURED", {{"field_delimiter", nullptr}})),
       "`field_delimiter` is required for the \"STRUCTURED\" format"},
      {with("", Delivery("JSON", {{"field_delimiter", "TAB"}})),
       "`field_delimiter` must be left unset for the \"JSON\" format"},
      {with("", Delivery("STRUCTURED")), ""},
  };
  // An empty list would leave the loop below with nothing to check, and the test would pass
  // without trying a single connector.
  ASSERT_FALSE(JsonOnlyConnectors().empty());
  for (const std::string& c : JsonOnlyConnectors()) {
    // Each connector is tried with both formats. The JSON case has the same arguments and must
    // pass, which ties the refusal to the format and not to the block's other values.
    cases.push_back({with(c, Delivery("STRUCTURED")), "'" + c + "' supports only JSON log format"});
    cases.push_back({with(c, Delivery("JSON")), ""});
  }
  for (const Case& c : cases) {
    auto v = d->Validate(StreamConfig(c.body));
    if (c.error.empty()) {
      EXPECT_TRUE(v.ok()) << c.body.dump() << "\n" << v.Report();
    } else {
      EXPECT_TRUE(v.HasError(c.error)) << c.error << "\n" << v.Report();
    }
  }
  // The rules are decided from the configuration alone, so the platform must not have been asked
  // anything.
  EXPECT_EQ(fp_.RequestCount(), 0u);
}

TEST_P(LarkflowE2E, ImportInBothFormsProbesTheLogType) {
  auto d = NewDriver();
  // An APPSEC stream, because a CDN one could not show the probing: the import ID carries no log
  // type, and CDN might simply have been assumed.
  json appsec = {{"stream_name", "waf"}, {"active", false}, {"log_type", "APPSEC"}, {"contract_id", "C-9"},
                 {"group_id", "7"}, {"app_sec_configs", {11}}, {"delivery_configuration", Delivery()},
                 {"https_connector", HTTPS()}};
  std::string cfg = StreamConfig(appsec);
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string id = d->StateString(kStream, "id");

  // A new driver starts with an empty state, so what it holds after the import comes from the
  // import alone.
  auto fresh = NewDriver();
  // The spaces around the ID are deliberate. State must hold the ID without them.
  auto imported = fresh->Import(cfg, kStream, " " + id + " ");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(fresh->StateString(kStream, "id"), id);
  EXPECT_EQ(fresh->StateString(kStream, "log_type"), "APPSEC") << "probed";
  EXPECT_EQ(BlockField(*fresh, "https_connector", "password"), "") << "never answered";
  // The secret comes from the configuration on the next apply; nothing else changes.
  auto plan = fresh->Plan(cfg);
  ASSERT_TRUE(plan.ok()) << plan.Report();

  json env = {{"stream_name", "env"}, {"active", false}, {"zimbrel_support", true}, {"dataset_fields", {1000}},
              {"environments", {5}}, {"delivery_configuration", Delivery()}, {"https_connector", HTTPS()}};
  auto zd = NewDriver();
  ASSERT_TRUE(zd->Apply(StreamConfig(env)).ok());
  const std::string env_id = zd->StateString(kStream, "id");
  auto with_option = NewDriver();
  // The space after the comma is accepted, as were the spaces around a lone ID.
  auto imported_v4 = with_option->Import(StreamConfig(env), kStream, env_id + ", with_zimbrel_support");
  ASSERT_TRUE(imported_v4.ok()) << imported_v4.Report();
  EXPECT_EQ(with_option->StateString(kStream, "log_type"), "CDN");
  // StateString gives "" for this attribute although it is set, because it holds a boolean. The
  // flag itself is read through StateAttr below.
  EXPECT_EQ(with_option->StateString(kStream, "zimbrel_support"), "");
  auto zimbrel = with_option->StateAttr(kStream, "zimbrel_support");
  ASSERT_TRUE(zimbrel.has_value());
  EXPECT_TRUE(zimbrel->AsBool());

  // Without the option the stream needs the stream API: read there, no warning after an import.
  auto without = NewDriver();
  // The ID is given without the option, yet the result must be the same as with it. A refresh that
  // makes the same discovery does warn, as
  // AStreamThatGainedZimbrelConfigurationsIsReadThroughTheStreamAPI shows.
  auto fell_back = without->Import(StreamConfig(env), kStream, env_id);
  ASSERT_TRUE(fell_back.ok()) << fell_back.Report();
  EXPECT_TRUE(fell_back.Warnings().empty()) << fell_back.Report();
  EXPECT_TRUE(without->StateAttr(kStream, "zimbrel_support")->AsBool());

  // Malformed IDs, each with the error it must give: a stream ID that is not a number, an option
  // in the wrong letter case, an empty second part after a trailing comma, and three parts where
  // two are the limit.
  struct Bad {
    std::string id, error;
  } bad[] = {
      {"abc,with_zimbrel_support", "the import ID must be the stream ID, optionally followed by `,with_zimbrel_support`: \"abc,with_zimbrel_support\""},
      {id + ",WITH_ZIMBREL_SUPPORT", "unsupported import option \"WITH_ZIMBREL_SUPPORT\": only `with_zimbrel_support` is supported"},
      {id + ",", "importID part 2 cannot be empty"},
      {"1,2,3", "invalid number of importID parts: 3"},
  };
  for (const Bad& b : bad) {
    // Each ID gets its own driver, so no attempt meets a stream left in state by another.
    auto other = NewDriver();
    EXPECT_TRUE(other->Import(cfg, kStream, b.id).HasError(b.error)) << b.id;
  }
}

// An import block with a configuration that says what the platform holds plans no change: the
// written `false` of `active` and `zimbrel_support` included.
TEST_P(LarkflowE2E, ImportOfWhatThePlatformHoldsPlansNoChange) {
  auto d = NewDriver();
  // The connector uses authentication NONE and so has no password. With a secret the plan could
  // not be empty, because the platform does not answer it and the imported state would lack it.
  json ondrel = {{"stream_name", "edge-dns"},
                 {"active", false},
                 {"zimbrel_support", false},
                 {"log_type", "ONDREL"},
                 {"contract_id", "C-9"},
                 {"group_id", "7"},
                 {"service_ids", {3}},
                 {"dataset_fields", {1000, 1002}},
                 {"delivery_configuration", Delivery()},
                 {"https_connector", json::array({{{"display_name", "hook"},
                                                   {"endpoint", "https://logs.example.net/in"},
                                                   {"authentication_type", "NONE"}}})}};
  const std::string cfg = StreamConfig(ondrel);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  auto fresh = NewDriver();
  // The import runs in a driver that has never seen the stream, so the comparison is between the
  // configuration and what the platform answered.
  ExpectImported(*fresh, cfg, kStream, d->StateString(kStream, "id"));
}

TEST_P(LarkflowE2E, ARefreshAfterTheStreamVanishedRemovesItWithAWarning) {
  auto d = NewDriver();
  const std::string cfg = StreamConfig(CdnStream(false));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const int64_t id = StreamID(*d);
  // The stream is removed behind Terraform's back: state still holds it, and the refresh is the
  // first to notice.
  api_->Remove(id);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  ASSERT_EQ(refreshed.Warnings().size(), 1u) << refreshed.Report();
  EXPECT_EQ(refreshed.Warnings()[0].summary, "Stream not found");
  // The warning has to name the stream's ID, since state no longer has it and the user has no
  // other record of which stream it was.
  EXPECT_NE(refreshed.Warnings()[0].detail.find(std::to_string(id)), std::string::npos);
  EXPECT_FALSE(d->StateValue(kStream).has_value());
  auto plan = d->Plan(cfg);
  ASSERT_NE(plan.FindChange(kStream), nullptr);
  // The action must be a plain create. Nothing is left in state that would have to be deleted
  // first.
  EXPECT_EQ(plan.FindChange(kStream)->action, tfdriver::Action::kCreate);
}

// The read right after the create does not find the stream yet (404): its warning would drop
// the stream from state, but the create made it, so the apply fails and keeps it tainted; the next
// apply replaces it and a destroy leaves nothing.
TEST_P(LarkflowE2E, AStreamNotShownRightAfterItsCreateStaysInState) {
  // The canned 404 answers one GET of a single CDN stream and is then used up, so later reads
  // reach the fake's model. It is set before the apply because the read it must catch follows the
  // create immediately.
  fp_.ExpectMatching("GET", "/larkflow-config-api/v3/log/cdn/streams/\\d+")
      .Reply(404, R"({"type":"not-found","title":"Not Found","status":404})")
      .Times(1);
  auto d = NewDriver();
  const std::string cfg = StreamConfig(CdnStream(false));
  auto failed = d->Apply(cfg);
  EXPECT_TRUE(failed.HasError("Stream not found")) << failed.Report();
  for (const auto& w : failed.Warnings()) EXPECT_EQ(w.summary.find("not found"), std::string::npos) << w.ToString();
  ASSERT_NE(d->state().Find(kStream), nullptr) << "the stream made is never orphaned";
  // Tainted is what makes Terraform replace the stream on the next apply, while its ID in state
  // still allows a delete.
  EXPECT_TRUE(d->state().Find(kStream)->tainted);
  const int64_t first = StreamID(*d);
  // The platform does hold the stream; only the read of it failed.
  EXPECT_EQ(api_->Count(), 1u);

  auto replaced = d->Apply(cfg);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  // The tainted stream is deleted before the new one is made. The ID changes and the count stays
  // at 1, so the first stream was not left behind.
  EXPECT_EQ(replaced.FindChange(kStream)->action, tfdriver::Action::kDeleteThenCreate);
  EXPECT_NE(StreamID(*d), first);
  EXPECT_EQ(api_->Count(), 1u);
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Destroy(cfg).ok());
  EXPECT_EQ(api_->Count(), 0u);
}

TEST_P(LarkflowE2E, AStreamThatGainedZimbrelConfigurationsIsReadThroughTheStreamAPI) {
  auto d = NewDriver();
  const std::string cfg = StreamConfig(CdnStream(false));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const int64_t id = StreamID(*d);
  // The stream was created through the per-log-type API and its configuration does not mention
  // zimbrel_support. From here on only the stream API can read it.
  api_->MarkV4(id);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  ASSERT_EQ(refreshed.Warnings().size(), 1u) << refreshed.Report();
  EXPECT_EQ(refreshed.Warnings()[0].summary, "Stream requires Zimbrel support");
  // The refresh records the switch in state, so that later operations know which API the stream
  // belongs to.
  EXPECT_TRUE(d->StateAttr(kStream, "zimbrel_support")->AsBool());
  EXPECT_EQ(d->StateString(kStream, "log_type"), "CDN");
  EXPECT_GE(Count(fp_, "GET", "/larkflow-config-api/v4/streams/" + std::to_string(id)), 1u);
}

TEST_P(LarkflowE2E, DestroyFromEveryStatus) {
  // Covers a stream that is active, one on its way in either direction, one that was switched off,
  // one never active, one pending, and one without a status. Those that are active or moving have
  // to come to rest before the delete.
  for (const std::string status : {"ACTIVATED", "ACTIVATING", "DEACTIVATING", "DEACTIVATED", "INACTIVE", "PENDING", ""}) {
    SCOPED_TRACE(status);
    auto d = NewDriver();
    json body = CdnStream(false);
    if (status.empty()) {  // an empty status is what the stream API may answer
      body = {{"stream_name", "z"}, {"active", false}, {"zimbrel_support", true}, {"dataset_fields", {1000}},
              {"environments", {5}}, {"delivery_configuration", Delivery()}, {"https_connector", HTTPS()}};
    }
    const std::string cfg = StreamConfig(body);
    ASSERT_TRUE(d->Apply(cfg).ok());
    const int64_t id = StreamID(*d);
    // Set after the apply, so that only the status changes of the destroy take two reads.
    api_->set_transition_reads(2);
    // The status is forced on the fake whatever the stream went through. The configuration still
    // says inactive, so the destroy must go by the status it reads and not by the configured
    // value.
    api_->SetStatus(id, status);
    auto destroyed = d->Destroy(cfg);
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    EXPECT_FALSE(api_->Has(id)) << "the delete request was sent";
    EXPECT_FALSE(d->StateValue(kStream).has_value());
    // The fake outlives the iteration, so the setting is put back before the next apply creates
    // its stream.
    api_->set_transition_reads(0);
  }
}

// Removed outside Terraform before the delete reads it, or between that read and the
// deactivation: the stream is where the destroy wants it, and the destroy succeeds.
TEST_P(LarkflowE2E, ADeleteThatFindsTheStreamGoneSucceeds) {
  auto d = NewDriver();
  const std::string cfg = StreamConfig(CdnStream(true));
  ASSERT_TRUE(d->Apply(cfg).ok());
  api_->Remove(StreamID(*d));
  // An ordinary destroy refreshes first, and that refresh would drop the missing stream from state
  // before any delete ran. Skipping it makes the delete itself meet the missing stream.
  auto removed = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(removed.ok()) << removed.Report();
  EXPECT_FALSE(d->StateValue(kStream).has_value());

  ASSERT_TRUE(d->Apply(cfg).ok());
  // Second case: the stream can still be read and only the deactivation answers 404, once. An
  // ordinary destroy is fine here, because its refresh finds the stream and leaves it in state.
  fp_.Expect("POST",
             "/larkflow-config-api/v3/log/cdn/streams/" + std::to_string(StreamID(*d)) + "/deactivate")
      .Reply(404, R"({"type":"not-found","title":"Not Found","status":404})")
      .Times(1);
  auto deactivated = d->Destroy(cfg);
  ASSERT_TRUE(deactivated.ok()) << deactivated.Report();
  EXPECT_FALSE(d->StateValue(kStream).has_value());
  ExpectSigned();
}

// The deactivation sent, then the stream answers 404 while it is followed: the destroy cannot tell
// the deactivation ended, so it fails before the delete and the stream stays in state.
TEST_P(LarkflowE2E, AnUnreadStreamAfterItsDeactivationFailsTheDestroy) {
  auto d = NewDriver();
  const std::string cfg = StreamConfig(CdnStream(true));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const int64_t id = StreamID(*d);
  // One read passes before a deactivation ends, so the destroy has to follow the stream, and the
  // read it follows it with is the one that is lost.
  api_->set_transition_reads(1);
  api_->LoseReadsAfterDeactivation(1);
  auto destroyed = DestroyWithoutRefresh(*d);
  EXPECT_TRUE(destroyed.HasError("Stream " + std::to_string(id) + " does not exist")) << destroyed.Report();
  EXPECT_EQ(api_->Get(id).status, "DEACTIVATING") << "the deactivation was sent";
  EXPECT_TRUE(d->StateValue(kStream).has_value()) << "a destroy that failed keeps the stream";
  // The second destroy starts from a stream that is already DEACTIVATING. It can finish because
  // the single lost read is used up and the stream is still in state.
  ASSERT_TRUE(DestroyWithoutRefresh(*d).ok());
  EXPECT_FALSE(api_->Has(id));
  api_->set_transition_reads(0);
  ExpectSigned();
}

TEST_P(LarkflowE2E, AFailedDeleteKeepsTheStream) {
  auto d = NewDriver();
  const std::string cfg = StreamConfig(CdnStream(false));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const int64_t id = StreamID(*d);
  // DestroyFromEveryStatus shows that a PENDING stream can be deleted, so the refusal set next is
  // the one thing that stops this destroy.
  api_->SetStatus(id, "PENDING");
  api_->set_refuse_deletes(409);
  auto refused = d->Destroy(cfg);
  EXPECT_FALSE(refused.ok());
  EXPECT_TRUE(refused.HasError("the stream cannot be deleted now")) << refused.Report();
  EXPECT_TRUE(d->StateValue(kStream).has_value());
  EXPECT_TRUE(api_->Has(id));
  // Zero ends the refusal. The destroy then succeeds from the state that the failed one kept,
  // which shows that nothing was lost by the failure.
  api_->set_refuse_deletes(0);
  ASSERT_TRUE(d->Destroy(cfg).ok());
  EXPECT_FALSE(api_->Has(id));
}

// A log type and a latency profile are accepted in any letter case and stored in upper case; a
// second stream that takes one from the first is planned with the stored form, so its plan holds
// at apply.
TEST_P(LarkflowE2E, ReferencesSeeTheStoredLogTypeAndLatencyProfile) {
  struct Case {
    const char* attribute;
    const char* written;
    const char* stored;
  };
  for (const Case& c : {Case{"log_type", "cdn", "CDN"}, Case{"latency_profile", "faster_latency", "FASTER_LATENCY"}}) {
    SCOPED_TRACE(c.attribute);
    json first = CdnStream(false);
    first[c.attribute] = c.written;
    json second = CdnStream(false);
    second["stream_name"] = "mirror";
    // The second stream takes the value through a Terraform reference, so it sees what the
    // provider planned for the first and not the text written in the configuration.
    second[c.attribute] = std::string("${tivrak_larkflow.s.") + c.attribute + "}";
    const std::string cfg =
        Config().Resource("tivrak_larkflow", "s", first).Resource("tivrak_larkflow", "m", second).str();
    auto d = NewDriver();
    auto created = d->Apply(cfg);
    if (!created.ok()) {
      ADD_FAILURE() << created.Report();
      // Goes on with the other attribute, where an ASSERT would leave the test and hide its
      // result.
      continue;
    }
    ExpectEmptyPlan(*d, cfg);
    EXPECT_EQ(d->StateString(kStream, c.attribute), c.stored);
    EXPECT_EQ(d->StateString("tivrak_larkflow.m", c.attribute), c.stored);
    ASSERT_TRUE(d->Destroy(cfg).ok());
  }
}

TEST_P(LarkflowE2E, PlanChecks) {
  auto d = NewDriver();
  // Each body starts as the inactive CDN stream with its HTTPS connector. The changes replace
  // whole top-level arguments and the drops come last, so an argument named in both ends up
  // absent.
  auto with = [](std::initializer_list<std::pair<const char*, json>> changes, std::vector<std::string> drop = {}) {
    json b = CdnStream(false);
    for (const auto& [k, v] : changes) b[k] = v;
    for (const std::string& k : drop) b.erase(k);
    return b;
  };
  // Each error listed must be found in the plan's report, and further errors beside it do not fail
  // the case. Some rows differ by one detail: a JSON format with the delimiter "SPACE" is refused,
  // while with "" it passes, because an empty delimiter counts as unset. Likewise "grp_0" is a
  // valid number below the minimum of 1, and "grp_abc" is reported without its prefix, as "abc".
  struct Case {
    json body;
    std::vector<std::string> errors;  // empty: the plan passes
  } cases[] = {
      {with({}), {}},
      {with({{"log_type", "APPSEC"}, {"latency_profile", "COMPLETENESS"}, {"app_sec_configs", {1}}}, {"dataset_fields", "properties"}),
       {"`latency_profile` is supported only for log_type \"CDN\", not \"APPSEC\""}},
      {with({{"latency_profile", "faster_latency"}}), {}},
      {with({}, {"properties"}), {"`properties` are required for log_type \"CDN\""}},
      {with({{"environments", {5}}}, {"properties"}), {"`environments` requires `zimbrel_support = true`"}},
      {with({{"websocket_dataset_fields", {3001}}}), {"`websocket_dataset_fields` requires `zimbrel_support = true`"}},
      {with({{"dataset_fields", {1000, 2051}},
             {"delivery_configuration", Delivery("JSON", {{"upload_file_prefix", "x"}})}}),
       {"dataset field 2051 (midgress) cannot be manually specified in dataset_fields"}},
      {with({{"delivery_configuration", Delivery("JSON", {{"upload_file_prefix", "x"}})}}),
       {"upload_file_prefix (x) / upload_file_suffix (lf) cannot be used with https_connector"}},
      // A prefix known only at apply may be the default one: the apply tells.
      {with({{"delivery_configuration",
              Delivery("JSON", {{"upload_file_prefix", json::parse(tfdriver::Unknown("\"x\""))}})}}),
       {}},
      {with({{"delivery_configuration", Delivery("JSON", {{"upload_file_suffix", "lf"}, {"upload_file_prefix", "zq"}})}}), {}},
      {with({{"delivery_configuration", Delivery("STRUCTURED", {{"field_delimiter", "TAB"}})}}), {}},
      {with({{"delivery_configuration", Delivery("STRUCTURED", {{"field_delimiter", "COMMA"}})}}),
       {"`field_delimiter` must be one of SPACE, TAB, got: COMMA"}},
      {with({{"delivery_configuration", Delivery("STRUCTURED", {{"field_delimiter", nullptr}})}}),
       {"`field_delimiter` is required for the \"STRUCTURED\" format"}},
      {with({{"delivery_configuration", Delivery("JSON", {{"field_delimiter", "SPACE"}})}}),
       {"`field_delimiter` must be left unset for the \"JSON\" format"}},
      {with({{"delivery_configuration", Delivery("JSON", {{"field_delimiter", ""}})}}), {}},
      {with({{"group_id", "grp_0"}}), {"`group_id` must be at least 1 for log_type \"CDN\""}},
      {with({{"group_id", "grp_abc"}}), {"invalid `group_id` \"abc\""}},
      {with({{"log_type", "ONDREL"}, {"service_ids", {3}}}, {"properties", "contract_id"}),
       {"`contract_id` is required for log_type \"ONDREL\""}},
      {with({{"zimbrel_support", true}, {"properties", json::array()}}, {}),
       {"`contract_id` isn't supported with `zimbrel_support = true`"}},
      // Decided by what it reads, while an argument it does not read is known only at apply.
      {with({{"zimbrel_support", true},
              {"properties", json::array()},
              {"stream_name", json::parse(tfdriver::Unknown("\"late\""))}},
            {}),
       {"`contract_id` isn't supported with `zimbrel_support = true`"}},
      {with({{"log_type", "APPSEC"}, {"zimbrel_support", true}, {"app_sec_configs", {1}}}, {"dataset_fields", "properties"}),
       {"log_type \"APPSEC\" isn't supported with `zimbrel_support = true`"}},
      // What the client would refuse at apply, refused here from the same fields of the table.
      {with({{"https_connector", Connector({{"user_name", ""}, {"password", ""}})}}),
       {"`user_name` is required when `authentication_type` is `BASIC`",
        "`password` is required when `authentication_type` is `BASIC`"}},
      {with({{"https_connector", Connector({{"authentication_type", "NONE"}, {"user_name", ""}, {"password", ""}})}}), {}},
      {with({{"https_connector", Connector({{"custom_header_name", "X-Id"}})}}),
       {"`custom_header_name` and `custom_header_value` are set together or not at all"}},
      {with({{"https_connector", Connector({{"custom_header_value", "v"}})}}),
       {"`custom_header_name` and `custom_header_value` are set together or not at all"}},
      {with({{"https_connector", Connector({{"custom_header_name", "X-Id"}, {"custom_header_value", "v"}})}}), {}},
      {with({{"delivery_configuration", json::array({{{"format", "JSON"}, {"frequency", {{{"interval_in_secs", 45}}}}}})}}),
       {"expected interval_in_secs to be one of [30 60], got 45"}},
  };
  // A stream of 1001 properties with zimbrel_support and a configured group fails two steps, in order.
  json many = with({{"zimbrel_support", true}}, {"contract_id"});
  // The two properties of CdnStream are thrown away so that the loop alone sets the number: 1 to
  // 1001, one more than the limit of 1000. The contract was dropped above, which leaves the group
  // as the argument that zimbrel_support refuses.
  many["properties"] = json::array();
  for (int i = 1; i <= 1001; ++i) many["properties"].push_back(std::to_string(i));
  for (const Case& c : cases) {
    auto plan = d->Plan(StreamConfig(c.body));
    if (c.errors.empty()) {
      EXPECT_TRUE(plan.ok()) << c.body.dump() << "\n" << plan.Report();
    }
    for (const std::string& e : c.errors) EXPECT_TRUE(plan.HasError(e)) << e << "\n" << plan.Report();
  }
  // Both errors must be in one report, so the first step to fail does not end the checks.
  // Comparing their positions then fixes the order in which the steps run.
  auto both = d->Plan(StreamConfig(many));
  ASSERT_FALSE(both.ok());
  const std::string report = both.Report();
  const size_t scope = report.find("`group_id` isn't supported with `zimbrel_support = true`");
  const size_t limit = report.find("a stream can monitor at most 1000 properties and environments together, got 1001 "
                                   "properties and 0 environments");
  ASSERT_NE(scope, std::string::npos) << report;
  ASSERT_NE(limit, std::string::npos) << report;
  EXPECT_LT(scope, limit);
  EXPECT_EQ(fp_.RequestCount(), 0u) << "plans call no API";
}

// The update leaves the group out, so another group is refused at plan rather than planned,
// reported done and read back as the old one; its spellings are no change.
TEST_P(LarkflowE2E, AnotherGroupIsRefusedAtPlan) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(StreamConfig(CdnStream(false))).ok());
  // The create's requests come before this mark and may write. After it only reads are allowed,
  // since a plan refreshes the stream it holds in state.
  const size_t sent = fp_.RequestCount();
  json other = CdnStream(false);
  other["group_id"] = "grp_43";
  auto refused = d->Plan(StreamConfig(other));
  EXPECT_TRUE(refused.HasError("group_id cannot be changed")) << refused.Report();
  const auto requests = fp_.Requests();
  EXPECT_TRUE(std::all_of(requests.begin() + sent, requests.end(), [](const auto& r) { return r.method == "GET"; }))
      << "nothing written";
  // "42" names the group that was created as "grp_42". If the spellings were compared as plain
  // text, this plan would be refused as a change of group.
  other["group_id"] = "42";
  ExpectEmptyPlan(*d, StreamConfig(other));
}

// What the API clients refuse of a connector is refused at plan, at its block, in either API and in
// a create or an update (an active stream's update too, which waits before it writes); a value known
// only at apply is refused then, before anything is sent.
TEST_P(LarkflowE2E, TheClientsChecksRefuseAtTheConnectorBeforeAnyWrite) {
  auto d = NewDriver();
  // The space in "X Team" makes it an invalid HTTP header name. The value is set too, so that the
  // rule that both go together is met and cannot be the error found.
  const json header = {{"custom_header_name", "X Team"}, {"custom_header_value", "v"}};
  // The same stream for the stream API. Contract and group are erased because the plan refuses
  // them with zimbrel_support, and that error would come on top of the one looked for.
  json zimbrel = CdnStream(true);
  zimbrel.erase("contract_id");
  zimbrel.erase("group_id");
  zimbrel["zimbrel_support"] = true;
  for (json body : {CdnStream(true), zimbrel}) {
    body["https_connector"] = Connector(header);
    auto plan = d->Plan(StreamConfig(body));
    // ErrorAt picks the problem attached to the connector block, so an error with the right text
    // at another place does not satisfy the test.
    const tfdriver::Problem* at = ErrorAt(plan, "https_connector");
    ASSERT_NE(at, nullptr) << plan.Report();
    // The text is compared only up to the first colon; what follows it is free to change.
    EXPECT_EQ(at->detail.substr(0, at->detail.find(':')),
              "https_connector.custom_header_name must be in a valid format")
        << at->detail;
  }

  const size_t before = fp_.RequestCount();
  json late = CdnStream(true);
  // At plan the header name is unknown, so the check has nothing to decide on. It becomes "X Team"
  // during the apply, and the refusal must come before the first request.
  late["https_connector"] = Connector(
      {{"custom_header_name", json::parse(tfdriver::Unknown("\"X Team\""))}, {"custom_header_value", "v"}});
  auto applied = d->Apply(StreamConfig(late));
  ASSERT_NE(ErrorAt(applied, "https_connector"), nullptr) << applied.Report();
  EXPECT_EQ(fp_.RequestCount(), before);

  // A valid active stream is created first, so that the next plan is an update.
  const std::string cfg = StreamConfig(CdnStream(true));
  ASSERT_TRUE(d->Apply(cfg).ok());
  json changed = CdnStream(true);
  changed["https_connector"] = Connector(header);
  auto update = d->Plan(StreamConfig(changed));
  ASSERT_NE(ErrorAt(update, "https_connector"), nullptr) << update.Report();
  // The refused update left both state and platform as they were, so the original configuration
  // still has nothing to change.
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(LarkflowE2E, StreamListsThroughBothAPIs) {
  auto d = NewDriver();
  api_->set_page_size(2);
  // Environment IDs run downwards, 9 for the first stream to 5 for the last, so names and IDs sort
  // in opposite directions.
  for (int i = 0; i < 5; ++i) api_->AddV4({{"name", "v4-" + std::to_string(i)}, {"objects", {{{"environmentId", 9 - i}}}}}, "ACTIVATED");
  const std::string cfg = Config()
                              .Data("tivrak_larkflows", "all", {{"zimbrel_support", true}})
                              .Data("tivrak_larkflows", "v3", json::object())
                              .str();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  auto v4 = d->StateAttr("data.tivrak_larkflows.all", "streams_details");
  ASSERT_TRUE(v4.has_value());
  EXPECT_EQ(v4->Elements().size(), 5u) << "three pages of two";
  // The two listings have different IDs, which shows that each instance used the API it was asked
  // for.
  EXPECT_EQ(d->StateString("data.tivrak_larkflows.all", "id"), "tivrak_larkflows_v4");
  EXPECT_EQ(d->StateString("data.tivrak_larkflows.v3", "id"), "tivrak_larkflows");
  // Five streams in pages of two take three requests. The first has no cursor, so two of them
  // carry one.
  EXPECT_EQ(Count(fp_, "GET", "cursor="), 2u);
  ExpectSigned();
}

TEST_P(LarkflowE2E, LookUpDataSources) {
  auto d = NewDriver();
  // Three pages holding 2, 1 and 1 IDs. A reader that stopped early would return fewer than the 4
  // expected below, and the request count shows that each page was asked for once.
  api_->set_service_pages({{1, 2}, {3}, {4}});
  api_->AddContract("C-1", {12});
  const std::string stream = StreamConfig(CdnStream(false));
  // The stream is applied on its own first, because the history data source below needs its ID as
  // a number in the configuration text.
  ASSERT_TRUE(d->Apply(stream).ok());
  const std::string id = d->StateString(kStream, "id");
  Config c;
  // The second configuration starts from the first one's JSON. Without the stream in it, the
  // second apply would destroy the stream whose history is read.
  c.root = json::parse(stream);
  c.Data("tivrak_larkflow_ondrel_service_ids", "svc", {{"contract_id", "ctr_C-1"}})
      .Data("tivrak_larkflow_dataset_fields", "f", json::object())
      .Data("tivrak_larkflow_dataset_fields", "z", {{"zimbrel_support", true}})
      .Data("tivrak_larkflow_appsec_configs", "a", {{"group_id", "grp_12"}, {"contract_id", "ctr_C-1"}})
      .Data("tivrak_larkflow_activation_history", "h", {{"stream_id", std::stoll(id)}, {"log_type", "cdn"}});
  const std::string cfg = c.str();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  EXPECT_EQ(d->StateAttr("data.tivrak_larkflow_ondrel_service_ids.svc", "service_ids")->Elements().size(), 4u);
  // The count is checked before ExpectEmptyPlan, because a plan reads the data sources again and
  // would add requests.
  EXPECT_EQ(Count(fp_, "GET", "ondrelSSIDs?page="), 3u);
  EXPECT_EQ(d->StateString("data.tivrak_larkflow_activation_history.h", "id"), id);
  EXPECT_EQ(d->StateString("data.tivrak_larkflow_dataset_fields.z", "dataset_fields[5].dataset_field_type"), "WebSocket");
  // The two instances differ only in zimbrel_support, and their IDs must differ with it.
  EXPECT_NE(d->StateString("data.tivrak_larkflow_dataset_fields.f", "id"),
            d->StateString("data.tivrak_larkflow_dataset_fields.z", "id"));
  EXPECT_EQ(d->StateString("data.tivrak_larkflow_appsec_configs.a", "app_sec_configs[0].name"), "waf");
  EXPECT_NE(fp_.LastRequest().Target(), "");
  ExpectEmptyPlan(*d, cfg);
}

// An active stream and an inactive one of the same contract, group and fields. The IDs are
// written as the state holds them: prefixes would come back without them, and a reference to
// them would change under Terraform's final plan.
std::string StreamsHCL(const std::string& name, const std::string& format) {
  // Stream t takes its name, contract, group and fields from s, so Terraform handles s first and a
  // rename of s reaches t as well. The delimiter line is written only for STRUCTURED, since JSON
  // refuses one. Name and format go into the text as they are, so they must not contain quotes or
  // "${".
  return R"(
resource "tivrak_larkflow" "s" {
  stream_name    = ")" + name + R"("
  active         = true
  contract_id    = "C-1"
  group_id       = "42"
  properties     = ["101", "102"]
  dataset_fields = [1000, 1002, 1100]

  delivery_configuration {
    format = ")" + format + R"(")" + (format == "STRUCTURED" ? "\n    field_delimiter = \"SPACE\"" : "") + R"(
    frequency {
      interval_in_secs = 30
    }
  }

  https_connector {
    display_name        = "hook"
    endpoint            = "https://logs.example.net/in"
    authentication_type = "BASIC"
    user_name           = "u"
    password            = ")" + kSecret + R"("
  }
}

resource "tivrak_larkflow" "t" {
  stream_name    = "${tivrak_larkflow.s.stream_name}-audit"
  active         = false
  contract_id    = tivrak_larkflow.s.contract_id
  group_id       = tivrak_larkflow.s.group_id
  properties     = ["101"]
  dataset_fields = tivrak_larkflow.s.dataset_fields

  delivery_configuration {
    format = "JSON"
    frequency {
      interval_in_secs = 60
    }
  }

  https_connector {
    display_name        = "audit"
    endpoint            = "https://audit.example.net/in"
    authentication_type = "NONE"
  }
}
)";
}

// Every status change is final at once here: the plug-in reads it once and never pauses.
TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(LarkflowE2E, StreamsCreateUpdateImportVanishAndDestroy) {
  const std::string t = "tivrak_larkflow.t";
  auto tf = NewPlayer();
  std::string hcl = StreamsHCL("cdn-stream", "JSON");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, t, tfdriver::Action::kCreate);
  // Both IDs are kept for the whole flow, so later checks show that the updates and the import
  // worked on these same streams.
  const int64_t s_id = std::stoll(tf->StateString(kStream, "id")), t_id = std::stoll(tf->StateString(t, "id"));
  ASSERT_TRUE(api_->Has(s_id));
  ASSERT_TRUE(api_->Has(t_id));
  EXPECT_EQ(api_->Get(s_id).status, "ACTIVATED");
  EXPECT_EQ(api_->Get(s_id).body["destination"]["password"], kSecret);
  const FakeAPI::Stream audit = api_->Get(t_id);
  EXPECT_EQ(audit.body["streamName"], "cdn-stream-audit");
  EXPECT_EQ(audit.body["contractId"], "C-1");
  EXPECT_EQ(audit.body["groupId"], 42);
  // The three fields were never written for t; they arrived through its reference to s.
  EXPECT_EQ(audit.body["datasetFields"].size(), 3u);
  EXPECT_NE(audit.status, "ACTIVATED");
  ExpectEmptyPlan(*tf, hcl);

  // A rename and another format while active: one update asking for activation, and the
  // stream named after it follows.
  const size_t puts = Count(fp_, "PUT", "/streams/");
  hcl = StreamsHCL("cdn-logs", "STRUCTURED");
  auto updated = tf->Apply(hcl);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectAction(updated, kStream, tfdriver::Action::kUpdate);
  ExpectAction(updated, t, tfdriver::Action::kUpdate);
  EXPECT_EQ(api_->Get(s_id).body["streamName"], "cdn-logs");
  EXPECT_EQ(api_->Get(s_id).body["deliveryConfiguration"]["format"], "STRUCTURED");
  EXPECT_EQ(api_->Get(s_id).body["deliveryConfiguration"]["fieldDelimiter"], "SPACE");
  EXPECT_EQ(api_->Get(t_id).body["streamName"], "cdn-logs-audit");
  // One update is for s and one for t, whose name follows "cdn-logs". Only s is active, so only
  // its update asks for activation.
  EXPECT_EQ(Count(fp_, "PUT", "/streams/"), puts + 2) << "one update a stream";
  EXPECT_EQ(Count(fp_, "PUT", "/streams/" + std::to_string(s_id) + "?activate=true"), 1u);
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: the platform never answers the password,
  // so the import's apply sends the stream again with the configured one; no stream is made.
  const size_t imported_from = fp_.RequestCount();
  // The connector may differ here because the imported state has no password, while the
  // configuration does.
  ExpectImportedAgain(*tf, hcl, kStream, std::to_string(s_id), {.may_differ = {"https_connector"}});
  EXPECT_EQ(tf->StateString(kStream, "log_type"), "CDN");
  // Gathers each request since the import began that is not a GET. The exact comparison below
  // rules out a create, a delete and an update of t, which refers to s and must not change with
  // it.
  std::vector<std::string> writes;
  const auto later = fp_.Requests();
  for (size_t i = imported_from; i < later.size(); ++i) {
    if (later[i].method != "GET") writes.push_back(later[i].method + " " + later[i].Target());
  }
  EXPECT_EQ(writes, (std::vector<std::string>{"PUT /larkflow-config-api/v3/log/cdn/streams/" + std::to_string(s_id) +
                                              "?activate=true"}));
  EXPECT_EQ(api_->Get(s_id).body["destination"]["password"], kSecret);
  // The stream without a secret, its `active = false` written and `zimbrel_support` left to its
  // default, imports with nothing to change.
  ExpectImportedAgain(*tf, hcl, t, std::to_string(t_id));

  // Removed directly on the platform, so that Terraform finds out by reading, as in
  // ARefreshAfterTheStreamVanishedRemovesItWithAWarning.
  api_->Remove(t_id);
  ExpectPlannedAgain(*tf, hcl, t, "Stream not found");

  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->Has(s_id)) << "deactivated, then deleted";
  EXPECT_EQ(api_->Count(), 0u);
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

// The TEST_P cases take their mode as a parameter, which InProcess reads through GetParam.
// GoogleTest runs none of them unless the suite is instantiated.
TIVRAK_PRODUCT_E2E_MODES(LarkflowE2E);

}  // namespace
}  // namespace tivrak::provider::products::larkflow
