/*
 * Pins down three things the CA set code promises its callers: the default waiting times, the
 * lookup of a CA set by name, and the text that lists what still uses a set. The lookup runs
 * against a fake platform that gives one canned answer to all requests, so the test controls the
 * list the client sees and can read back the query it sent. The association tests call the
 * formatting functions directly on hand-built responses.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "provider/products/mtlstruststore/internal.h"
#include "provider/products/mtlstruststore/mtlstruststore.h"
#include "testing/apitest/apitest.h"

namespace tivrak::provider::products::mtlstruststore {
namespace {

namespace apitest = tivrak::testing::apitest;

// What the registered sub-provider waits with.
TEST(SubproviderTest, DefaultActivationTiming) {
  const CASetActivationResourceConfig c;
  EXPECT_EQ(c.deleteTimeout, std::chrono::minutes(60));
  EXPECT_EQ(c.activationTimeout, std::chrono::minutes(60));
  EXPECT_EQ(c.pollingInterval, std::chrono::seconds(5));
  EXPECT_EQ(c.ostrelMTLSDetachTimeout, std::chrono::minutes(15));
  EXPECT_EQ(c.ostrelMTLSDetachPollInterval, std::chrono::seconds(30));
}

// Builds the body of a list answer. The sets are marked DELETED, yet the lookup below still
// accepts them: it leaves the status to the query and does not check it again in the answer.
std::string Listed(std::initializer_list<std::pair<const char*, const char*>> sets) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [id, name] : sets) {
    list.push_back({{"caSetId", id}, {"caSetName", name}, {"caSetStatus", "DELETED"}});
  }
  return nlohmann::json{{"caSets", list}}.dump();
}

TEST(LookupTest, OnlyTheExactNameOfALiveCASetCounts) {
  struct L {
    const char* name;
    std::string answer;
    std::string want;  // the ID, or the error
  };
  const std::vector<L> cases = {
      {"prod", Listed({{"a", "prod-2"}, {"b", "prod"}}), "b"},
      {"pro", Listed({{"a", "prod-2"}, {"b", "prod"}}), "no CA set found with the name 'pro' and status 'NOT_DELETED'"},
      {"prod", Listed({{"a", "prod"}, {"b", "prod"}}),
       "multiple CA sets found with the name 'prod' and status 'NOT_DELETED': [a b]. Use the ID to fetch a specific CA "
       "set"},
      {"Prod", Listed({{"a", "prod"}}), "no CA set found with the name 'Prod' and status 'NOT_DELETED'"},
  };
  for (const L& l : cases) {
    SCOPED_TRACE(l.name);
    apitest::Platform p;
    p.AnswerAll(200, l.answer);
    auto got = FindNotDeletedCASetByName(apitest::Bg(), *api::Client(p.session), l.name);
    EXPECT_EQ(got.ok() ? got->CASetID : got.error().Message(), l.want);
    // The platform filters by prefix, so asking for 'pro' may bring back 'prod' and 'prod-2'; the
    // exact, case-sensitive match is the lookup's own work.
    EXPECT_EQ(p.fp.LastRequest().raw_query, "caSetNamePrefix=" + std::string(l.name) + "&caSetStatus=NOT_DELETED");
  }
  apitest::Platform p;
  p.AnswerAll(500, R"({"type":"/mtls-edge-truststore/error-types/internal-error","title":"boom"})");
  auto got = FindNotDeletedCASetByName(apitest::Bg(), *api::Client(p.session), "prod");
  ASSERT_FALSE(got.ok());
  // rfind with position 0 tests for a prefix, which leaves the rest of the API error's text open.
  EXPECT_EQ(got.error().Message().rfind(
                "could not find CA set with the name 'prod' and status 'NOT_DELETED'. API error: API error: \n", 0),
            0u);
  EXPECT_TRUE(Is(got.error(), api::ErrInternal)) << "the client's error stays the cause";
}

TEST(AssociationsTest, EnrollmentsFirstElseProperties) {
  api::ListCASetAssociationsResponse both;
  both.Associations.Enrollments = std::vector<api::AssociationEnrollment>{{11, "", {}, {}, "alpha"}, {12, "", {}, {}, "beta"}};
  both.Associations.Properties = std::vector<api::AssociationProperty>{{"p1", "www", "", {}, {}, {}}};
  // The properties in the response are passed over once there are enrollments. This form ends in a
  // newline, the one for properties does not.
  EXPECT_EQ(GetAssociationDetails(both), "CA set is in use by 2 enrollments: 'alpha' (11), 'beta' (12)\n");
  api::ListCASetAssociationsResponse props;
  props.Associations.Properties = std::vector<api::AssociationProperty>{{"p1", std::nullopt, "", {}, {}, {}},
                                                                        {"p2", "www", "", {}, {}, {}}};
  EXPECT_EQ(GetAssociationDetails(props), "CA set is in use by 2 properties: '' (p1), 'www' (p2)");
  EXPECT_TRUE(HasAssociations(props));
  // An empty response still yields a sentence, so HasAssociations has to decide whether there is
  // anything to report.
  EXPECT_EQ(GetAssociationDetails({}), "CA set is in use by 0 properties: ");
  EXPECT_FALSE(HasAssociations({}));
}

}  // namespace
}  // namespace tivrak::provider::products::mtlstruststore
