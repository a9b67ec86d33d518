// The package's shared pieces on virtual time: the activation wait and its diagnostics, the
// signed-certificate wait, the key-spec validator and the record-to-model mappings.
#include <gtest/gtest.h>

#include "apiclient/frame/double.h"
#include "provider/products/cloudcertificates/cloudcertificates.h"
#include "provider/products/cloudcertificates/internal.h"

namespace tivrak::apiclient::cloudcertificates::testing {
class Double final : public CloudCertificates {
 public:
#define TIVRAK_OP TIVRAK_OP_DOUBLE
#include "apiclient/cloudcertificates/operations.def"
};
}  // namespace tivrak::apiclient::cloudcertificates::testing

namespace tivrak::provider::products::cloudcertificates {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

api::GetActivationStatusResponse Act(int64_t id, std::string network, std::string status = "PENDING") {
  api::GetActivationStatusResponse a;
  a.ActivationID = id;
  a.LineageID = 7;
  a.TargetEnvironment = std::move(network);
  a.ActivationStatus = std::move(status);
  return a;
}

// Each error built here has status 409 and the same outer error, so a test that expects different
// diagnostics for two of them shows that the choice rests on the record's type, found beneath the
// wrapping.
Error API(std::string type) {
  api::Error e;
  e.Type = "/error-types/" + type;
  e.Status = 409;
  return Errorf("{}: {}", api::ErrPromoteLineage, Error::FromRecord(e));
}

class Await : public ::testing::Test {
 protected:
  // Answers the statuses in order, the last one from then on.
  void Statuses(std::vector<std::string> statuses, std::vector<api::ActivationError> errors = {}) {
    // The request is recorded before the index is worked out, so the first read has size 1 and
    // takes entry 0. With four statuses a fifth read gives min(5, 4) - 1 = 3, the last entry
    // again. An empty list would make the subtraction wrap, so callers pass at least one status.
    // Both vectors are captured by copy because the handler runs after this function has returned.
    client_.onGetActivationStatus = [this, statuses, errors](const Context&, api::GetActivationStatusRequest r)
        -> Result<api::GetActivationStatusResponse> {
      EXPECT_EQ(r.LineageID, 7);
      asked_.push_back(r.ActivationID);
      api::GetActivationStatusResponse a = Act(r.ActivationID, "STAGING", statuses[std::min(asked_.size(), statuses.size()) - 1]);
      a.Errors = errors;
      return a;
    };
  }
  // Picking 91 from these candidates takes both a filter by network and a stop at the first match:
  // 90 comes first but is on the wrong network, and 92 is a second one for staging.
  AwaitResult Run(const Context& ctx, std::string_view network = "STAGING") {
    return awaitNetworkActivation(ctx, client_, 7, network, {Act(90, "PRODUCTION"), Act(91, "STAGING"), Act(92, "STAGING")},
                                  seconds(15), [this](int64_t id) { found_ = id; });
  }

  // Declared before bounded_, whose initialiser reads it. Members are built in declaration order,
  // so swapping the two would use the clock before it exists.
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  Context::Cancelable bounded_ = Context::WithClock(clock_).WithTimeout(minutes(30));
  api::testing::Double client_;
  std::vector<int64_t> asked_;
  int64_t found_ = 0;
};

// Neither PRE_EMPTED nor IN_PROGRESS counts as final, so the wait takes four reads with three
// pauses between them, 3 x 15 s = 45 s. asked_ also shows that it stays with 91 and does not move
// on to 92.
TEST_F(Await, FollowsTheFirstActivationOfTheNetworkUntilItIsFinal) {
  Statuses({"PENDING", "PRE_EMPTED", "IN_PROGRESS", "COMPLETE"});
  AwaitResult r = Run(bounded_.ctx);
  ASSERT_TRUE(r.activation.has_value());
  EXPECT_TRUE(r.diagnostics.empty());
  EXPECT_EQ(found_, 91);
  EXPECT_EQ(asked_, (std::vector<int64_t>{91, 91, 91, 91}));
  EXPECT_EQ(clock_->Slept(), seconds(45)) << "the first read at once, then one every 15 s";
}

TEST_F(Await, NoActivationForTheNetworkMakesNoRequest) {
  // A fresh double without handlers takes the place of client_, since the answer has to come from
  // the list of activations alone. The network reaches the message in lower case, PRODUCTION as
  // production.
  api::testing::Double none;
  AwaitResult r = awaitNetworkActivation(bounded_.ctx, none, 7, "PRODUCTION", {Act(91, "STAGING")}, seconds(15));
  EXPECT_FALSE(r.activation.has_value());
  ASSERT_EQ(r.diagnostics.size(), 1u);
  EXPECT_EQ(r.diagnostics[0].summary, "Unexpected Response");
  EXPECT_EQ(r.diagnostics[0].detail, "Did not receive a production activation for lineage 7.");
}

// Reads fall at 0 s, 15 s and so on up to 1785 s, which makes 1800 / 15 = 120. The next would fall
// on the deadline itself and is not made, so the time slept stays within the thirty minutes.
TEST_F(Await, ThirtyMinutesOfANonFinalStatusReachTheTimeout) {
  Statuses({"PRE_EMPTED"});
  AwaitResult r = Run(bounded_.ctx);
  EXPECT_FALSE(r.activation.has_value());
  ASSERT_EQ(r.diagnostics.size(), 1u);
  EXPECT_EQ(r.diagnostics[0].summary, "Reached Activation Timeout");
  EXPECT_EQ(r.diagnostics[0].detail,
            "Activation 91 for lineage 7 did not reach a terminal status within the configured timeout.");
  EXPECT_EQ(asked_.size(), 120u) << "one read per 15 s of the 30 minutes";
  EXPECT_LE(clock_->Slept(), minutes(30));
}

// StopProvider cancels the call's context: the wait ends at once, as a failed read, not a timeout.
TEST_F(Await, CancellationEndsTheWait) {
  Context::Cancelable stop = bounded_.ctx.WithCancel();
  client_.onGetActivationStatus = [&](const Context&, api::GetActivationStatusRequest r)
      -> Result<api::GetActivationStatusResponse> {
    asked_.push_back(r.ActivationID);
    // Cancelled while the second read is being answered. That read still returns PENDING, so the
    // wait has to notice the cancellation before it asks a third time, which the count of two at
    // the end pins down.
    if (asked_.size() == 2) stop.cancel();
    return Act(r.ActivationID, "STAGING");
  };
  AwaitResult r = Run(stop.ctx);
  EXPECT_FALSE(r.activation.has_value());
  ASSERT_EQ(r.diagnostics.size(), 1u);
  EXPECT_EQ(r.diagnostics[0].summary, "Failed To Read Activation Status");
  EXPECT_NE(r.diagnostics[0].detail.find("Failed to read activation 91 for lineage 7: context terminated"),
            std::string::npos)
      << r.diagnostics[0].detail;
  EXPECT_EQ(asked_.size(), 2u);
}

TEST_F(Await, FinalStatusesAndFailedReads) {
  struct C {
    std::string status;
    std::vector<api::ActivationError> errors;
    bool record;
    // The letter before the colon is the expected severity and the text from index 2 the summary:
    // E:Activation Failed stands for an error titled Activation Failed. An empty string means that
    // no diagnostic is expected.
    std::string severity_summary, detail;
  };
  // The message comes first and the type second, while the diagnostic prints them the other way
  // round: edge refused with deploy becomes "deploy: edge refused". Without errors, as for
  // ABORTED, the detail has no Errors part, and COMPLETE gives no diagnostic even with both.
  const std::vector<api::ActivationError> two = {{"edge refused", "deploy"}, {"late", "timeout"}};
  for (const C& c : std::vector<C>{
           {"FAILED", two, false, "E:Activation Failed",
            "Activation 91 for lineage 7 ended with status FAILED. Errors: deploy: edge refused; timeout: late."},
           {"ABORTED", {}, false, "E:Activation Aborted", "Activation 91 for lineage 7 ended with status ABORTED."},
           {"PARTIAL_SUCCESS", {}, true, "W:Activation Partially Succeeded",
            "Activation 91 for lineage 7 ended with status PARTIAL_SUCCESS."},
           {"COMPLETE", two, true, "", ""},
       }) {
    SCOPED_TRACE(c.status);
    asked_.clear();
    Statuses({c.status}, c.errors);
    AwaitResult r = Run(bounded_.ctx);
    EXPECT_EQ(r.activation.has_value(), c.record || c.status == "FAILED" || c.status == "ABORTED")
        << "a final record comes back with its diagnostics";
    if (c.severity_summary.empty()) {
      EXPECT_TRUE(r.diagnostics.empty());
      continue;
    }
    ASSERT_EQ(r.diagnostics.size(), 1u);
    const bool error = c.severity_summary[0] == 'E';
    EXPECT_EQ(r.diagnostics.HasError(), error);
    EXPECT_EQ(r.diagnostics[0].summary, c.severity_summary.substr(2));
    EXPECT_EQ(r.diagnostics[0].detail, c.detail);
  }

  client_.onGetActivationStatus = [](const Context&, api::GetActivationStatusRequest)
      -> Result<api::GetActivationStatusResponse> { return API("activation-not-found"); };
  AwaitResult failed = Run(bounded_.ctx);
  ASSERT_EQ(failed.diagnostics.size(), 1u);
  EXPECT_EQ(failed.diagnostics[0].summary, "Failed To Read Activation Status");

  Statuses({"PENDING"});
  // This context has the clock but no deadline. The status stays PENDING, so polling would have no
  // end; the wait asks for a deadline instead, under the summary of a failed read.
  AwaitResult unbounded = Run(Context::WithClock(clock_));
  ASSERT_EQ(unbounded.diagnostics.size(), 1u);
  EXPECT_EQ(unbounded.diagnostics[0].summary, "Failed To Read Activation Status");
  EXPECT_NE(unbounded.diagnostics[0].detail.find("either provide a context with deadline"), std::string::npos);
}

TEST(SharedActivationErrors, OnePatternEachInOrder) {
  struct C {
    std::string type, summary, detail;
  };
  for (const C& c : std::vector<C>{
           {"lineage-not-found", "Lineage Not Found", "No certificate lineage found with ID 7."},
           {"single-generation-activation-not-supported", "Activation Not Supported",
            "Lineage 7 is a SINGLE_GENERATION lineage; activation operations are not supported."},
           {"activation-cooldown-in-effect", "Activation Cooldown In Effect",
            "Lineage 7 had a recent activation that is still propagating; wait before starting another."},
           {"pending-activation-in-progress", "Pending Activation In Progress",
            "Lineage 7 already has a pending activation in progress; wait for it to complete before starting "
            "another."},
           {"upstream-activation-error", "Upstream Activation Error",
            "An upstream service error occurred while processing the rollback; this is typically transient and "
            "retrying may succeed."},
       }) {
    SCOPED_TRACE(c.type);
    // The last argument names the operation and lands in the upstream error's text; the lineage
    // number fills in the other four.
    Diagnostics d = sharedActivationErrorDiagnostics(API(c.type), 7, "rollback");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_TRUE(d.HasError());
    EXPECT_EQ(d[0].summary, c.summary);
    EXPECT_EQ(d[0].detail, c.detail);
  }
  EXPECT_TRUE(sharedActivationErrorDiagnostics(API("rollback-unavailable"), 7, "rollback").empty());
}

TEST(SignedWait, EndsWhenEveryWantedKeyTypeIsSignedOrAtTheTimeout) {
  auto clock = std::make_shared<FakeClock>();
  const Context ctx = Context::WithClock(clock);
  api::testing::Double client;
  int reads = 0;
  client.onGetGeneration = [&](const Context&, api::GetGenerationRequest r) -> Result<api::GetGenerationResponse> {
    EXPECT_EQ(r.GenerationID, 5);
    api::GetGenerationResponse g;
    g.GenerationID = 5;
    // Both algorithms are in the answer from the first read and only their certificates arrive
    // later, RSA on the second read and ECDSA on the third. Being listed must not count as being
    // signed.
    api::Algorithm rsa, ecdsa;
    rsa.KeyType = "RSA";
    ecdsa.KeyType = "ECDSA";
    if (++reads >= 2) rsa.SignedCertificatePEM = "PEM";
    if (reads >= 3) ecdsa.SignedCertificatePEM = "PEM";
    g.Algorithms = std::vector<api::Algorithm>{rsa, ecdsa};
    return g;
  };
  // ECDSA is still unsigned when this returns, so a key type that was not asked for does not hold
  // up the wait. Two reads have one pause between them, hence 5 s.
  auto rsa_only = waitForSignedAlgorithms(ctx, client, 7, 5, {"RSA"}, seconds(5), minutes(2));
  ASSERT_TRUE(rsa_only.ok()) << rsa_only.error();
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(clock->Slept(), seconds(5));

  // Counting from -1000 it takes 1002 reads to reach the first certificate, far more than the 120
  // / 5 = 24 that fit. The clock already stands at 5 s from the first wait, so 24 also shows that
  // the two minutes start with this call.
  reads = -1000;  // never signed within the two minutes
  auto late = waitForSignedAlgorithms(ctx, client, 7, 5, {"RSA", "ECDSA"}, seconds(5), minutes(2));
  ASSERT_FALSE(late.ok());
  EXPECT_TRUE(Is(late.error(), ErrDeadlineExceeded())) << late.error();
  EXPECT_EQ(reads, -1000 + 24) << "a read every 5 s for 2 minutes";
}

TEST(KeySpecs, EachKeyTypeWithItsSizes) {
  struct C {
    const char* name;
    std::map<std::string, std::string> specs;
    std::vector<std::string> details;
  };
  // Validity belongs to the pair: P-256 is right for ECDSA and refused for RSA. A bad key type is
  // reported without a word on its size, and one bad entry does not stop the check of the other,
  // so two give two messages.
  for (const C& c : std::vector<C>{
           {"both kinds", {{"RSA", "2048"}, {"ECDSA", "P-384"}}, {}},
           {"size of the other kind", {{"RSA", "P-256"}},
            {"key_size \"P-256\" is not valid for key_type \"RSA\"; must be one of: 2048, 4096."}},
           {"lower case", {{"rsa", "2048"}}, {"key_type \"rsa\" is not valid; must be one of: RSA, ECDSA."}},
           {"two bad entries", {{"DSA", "1024"}, {"ECDSA", "4096"}},
            {"key_type \"DSA\" is not valid; must be one of: RSA, ECDSA.",
             "key_size \"4096\" is not valid for key_type \"ECDSA\"; must be one of: P-256, P-384."}},
       }) {
    SCOPED_TRACE(c.name);
    std::map<std::string, tfplugin::value::Value> elements;
    for (const auto& [k, v] : c.specs) elements[k] = tfplugin::value::Value::String(v);
    framework::ValidatorRequest req;
    req.path = framework::AttributePath::Root().Attr("key_specs");
    req.config_value = tfplugin::value::Value::Map(tfplugin::value::Type::String(), elements);
    Diagnostics d;
    keySpecsValidator()->Validate(Context::Background(), req, &d);
    std::vector<std::string> details;
    for (const auto& x : d) details.push_back(x.detail);
    std::sort(details.begin(), details.end());
    std::vector<std::string> want = c.details;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(details, want);
  }
  // An entry not known yet is skipped, whatever its key.
  framework::ValidatorRequest req;
  req.config_value = tfplugin::value::Value::Map(
      tfplugin::value::Type::String(), {{"DSA", tfplugin::value::Value::Unknown(tfplugin::value::Type::String())}});
  Diagnostics d;
  keySpecsValidator()->Validate(Context::Background(), req, &d);
  EXPECT_TRUE(d.empty());
}

TEST(Mappings, NullsTimesAndRepeatedKeyTypes) {
  EXPECT_TRUE(mapLineageAlgorithms({}).IsNull()) << "no algorithm instances: a null map";
  // Both entries carry the key type RSA, the key of the resulting map, so just one can remain. The
  // second has an issuer set to empty text and a certificate left unset, which keeps
  // known-but-empty apart from null.
  api::Algorithm first, second;
  first.KeyType = second.KeyType = "RSA";
  first.AlgorithmInstanceID = 1;
  second.AlgorithmInstanceID = 2;
  second.SignedCertificateIssuer = "";
  // The fraction and the offset are there to be seen in the result: .75 is cut, not rounded up to
  // 10:00:01, and the time is not turned into UTC, where it would read 08:00.
  ASSERT_TRUE(json::Unmarshal(R"("2025-05-01T10:00:00.75+02:00")", second.CSRExpirationDate.emplace()).ok());
  auto mapped = mapLineageAlgorithms({first, second});
  ASSERT_TRUE(mapped.IsKnown());
  ASSERT_EQ(mapped->size(), 1u);
  const algorithmModel& a = mapped->at("RSA");
  EXPECT_EQ(a.algorithm_instance_id.ValueInt64(), 2) << "the later entry wins";
  EXPECT_TRUE(a.csr_pem.IsNull());
  EXPECT_TRUE(a.certificate_status.IsKnown());
  EXPECT_EQ(a.certificate_status.ValueString(), "");
  EXPECT_TRUE(a.signed_certificate_issuer.IsKnown()) << "present but empty stays known";
  EXPECT_TRUE(a.signed_certificate_pem.IsNull());
  EXPECT_EQ(a.csr_expiration_date.ValueString(), "2025-05-01T10:00:00+02:00") << "whole seconds, own offset";

  api::GetActivationStatusResponse act = Act(91, "STAGING", "COMPLETE");
  ASSERT_TRUE(json::Unmarshal(R"("2025-05-03T10:00:00Z")", act.ActivationCreatedTime).ok());
  networkActivationModel m = mapActivationCore(act);
  EXPECT_TRUE(m.errors.IsNull());
  EXPECT_TRUE(m.pre_empted_by.IsNull());
  EXPECT_EQ(m.activation_id.ValueInt64(), 91);
  EXPECT_EQ(m.activation_created_time.ValueString(), "2025-05-03T10:00:00Z");
}

// Needs no more than a Metadata method, so it serves resources, data sources and actions alike.
// The provider's name goes in with the request and leads the type name that comes back.
template <typename T>
std::string TypeName(T& component) {
  tfplugin::framework::MetadataResponse resp;
  component.Metadata(Context::Background(), {"tivrak"}, &resp);
  return resp.type_name;
}

TEST(Subprovider, ListsTheTypedTypesInOrder) {
  subprovider::Subprovider sub = NewSubprovider();
  std::vector<std::string> resources, data, actions;
  // Each factory is run and its product asked for its own name. The object made lives to the end
  // of the statement and TypeName returns a string by value, so nothing points into it afterwards.
  for (const auto& make : sub.framework_resources) resources.push_back(TypeName(*make()));
  for (const auto& make : sub.framework_data_sources) data.push_back(TypeName(*make()));
  for (const auto& make : sub.framework_actions) actions.push_back(TypeName(*make()));
  const std::string p = "tivrak_cloudcertificates_";
  EXPECT_EQ(resources, (std::vector<std::string>{p + "activation", p + "lineage", p + "upload"}));
  EXPECT_EQ(data, (std::vector<std::string>{p + "activation_status", p + "activations", p + "archived_generations",
                                            p + "bindings", p + "activity", p + "generation", p + "lineage",
                                            p + "lineages"}));
  EXPECT_EQ(actions,
            (std::vector<std::string>{p + "renew", p + "rollback", p + "replace_staging", p + "delete_generation"}));
  EXPECT_TRUE(sub.sdk_resources.empty());
  EXPECT_TRUE(sub.sdk_data_sources.empty());
}

// These defaults match the values the tests above pass themselves: 30 minutes / 15 s = 120
// activation reads and 2 minutes / 5 s = 24 certificate reads. A changed default therefore shows
// up here, not there.
TEST(Subprovider, DefaultTiming) {
  const subproviderConfig c;
  EXPECT_EQ(c.activation.defaultTimeout, minutes(30));
  EXPECT_EQ(c.activation.pollInterval, seconds(15));
  EXPECT_EQ(c.upload.pollInterval, seconds(5));
  EXPECT_EQ(c.upload.pollTimeout, minutes(2));
  EXPECT_EQ(c.rollback.defaultTimeout, minutes(30));
  EXPECT_EQ(c.replaceStaging.pollInterval, seconds(15));
}

}  // namespace
}  // namespace tivrak::provider::products::cloudcertificates
