// Configurations, versions, activations, host moves, failover and hostnames on the wire.
#include <gtest/gtest.h>

#include "apiclient/appsec/export_types.h"
#include "apiclient/appsec/test_support.h"

namespace tivrak::apiclient::appsec {
namespace {

using namespace testing;  // NOLINT: the shared test vocabulary
using apitest::Platform;

// The staging entry has no time, unlike the production one, so the rows that use this text cover a
// network that was given a status but no date.
constexpr const char* kVersion =
    R"({"configId":5,"configName":"c","version":3,"versionNotes":"n","createDate":"2024-01-02T03:04:05Z",)"
    R"("createdBy":"u","basedOn":2,"production":{"status":"Active","time":"2024-01-03T00:00:00Z"},)"
    R"("staging":{"status":"Inactive"}})";
// Serves the read of an activation and the removal alike, since both answer with an activation.
constexpr const char* kActivation =
    R"({"dispatchCount":1,"activationId":42,"action":"ACTIVATE","status":"ACTIVATED","network":"STAGING",)"
    R"("estimate":"PT5M","createdBy":"u","createDate":"2024-01-02T03:04:05Z","activationConfigs":)"
    R"([{"configId":5,"configName":"c","configVersion":3,"previousConfigVersion":2}]})";
// Holds no configuration ID and no version. The failover test relies on that to show where the ID
// in its result comes from.
constexpr const char* kHostnames = R"({"hostnameList":[{"hostname":"a.example.com"}]})";

using C = ClientRecord;

// Each row gives the operation, the call, the method, path, query and body expected, the status
// and answer to reply with, and the text that opens a failure. The requests are filled by
// position, so a member added in the middle of a request type shifts the values here; the expected
// path and body then show it.
std::vector<Case> Cases() {
  return {
      Row(
          "GetConfigurations", [](C& c) { return Encoded(c.GetConfigurations(Ctx(), {})); }, "GET",
          "/appsec/v1/configs", "", "", 200,
          R"({"configurations":[{"description":"d","fileType":"TAPPSEC","id":5,"latestVersion":3,"name":"c",)"
          R"("stagingVersion":2,"targetProduct":"WAP","productionHostnames":["a.example.com"],"productionVersion":1}]})",
          "get configurations request failed"),
      Row(
          "GetConfiguration", [](C& c) { return Encoded(c.GetConfiguration(Ctx(), {5})); }, "GET",
          "/appsec/v1/configs/5", "", "", 200, R"({"id":5,"name":"c","latestVersion":3})",
          "get configuration request failed"),
      Row(
          "CreateConfiguration",
          [](C& c) {
            // All five members go into the body and none into the path. This create is answered
            // with 201, while the clone below is answered with 200.
            return Encoded(c.CreateConfiguration(Ctx(), {"c", "d", "C-1", 12, {"a.example.com"}}));
          },
          "POST", "/appsec/v1/configs", "",
          R"({"name":"c","description":"d","contractId":"C-1","groupId":12,"hostnames":["a.example.com"]})",
          201, R"({"configId":5,"version":1,"description":"d","name":"c"})",
          "create configuration request failed")
          .Wrong(202),
      Row(
          "UpdateConfiguration",
          [](C& c) {
            // An empty description is sent as "" and not left out, and the 5 appears in the path
            // but not in the body.
            return Encoded(c.UpdateConfiguration(Ctx(), {5, "n", ""}));
          },
          "PUT", "/appsec/v1/configs/5", "", R"({"name":"n","description":""})", 201,
          R"({"name":"n","description":""})", "update configuration request failed")
          .Wrong(204),
      Row(
          "RemoveConfiguration", [](C& c) { return Encoded(c.RemoveConfiguration(Ctx(), {5})); }, "DELETE",
          "/appsec/v1/configs/5", "", "", 204, "", "remove configuration request failed")
          .Decoded("{}")
          .Wrong(202),
      Row(
          "GetConfigurationClone",
          [](C& c) {
            // The same GET as GetConfigurationVersion further down; the two rows differ in the
            // operation's name, the answer and the failure text.
            return Encoded(c.GetConfigurationClone(Ctx(), {5, 3}));
          },
          "GET", "/appsec/v1/configs/5/versions/3", "", "", 200, kVersion,
          "get configuration clone request failed"),
      Row(
          "CreateConfigurationClone",
          [](C& c) {
            // The path ends in a slash, unlike that of CreateConfiguration. The empty hostname
            // list is written as null, and the last pair, {5, 3}, becomes the nested "createFrom":
            // version 3 of configuration 5 is the source.
            return Encoded(c.CreateConfigurationClone(Ctx(), {"c2", "d", "C-1", 12, {}, {5, 3}}));
          },
          "POST", "/appsec/v1/configs/", "",
          R"({"name":"c2","description":"d","contractId":"C-1","groupId":12,"hostnames":null,)"
          R"("createFrom":{"configId":5,"version":3}})",
          200, R"({"configId":6,"version":1,"description":"d","name":"c2"})",
          "create configuration clone request failed")
          .Wrong(202),
      Row(
          "GetConfigurationVersions",
          [](C& c) {
            // The 7 goes into the path, but the 99 shows up neither there nor in the query, which
            // asks for page -1 without details.
            return Encoded(c.GetConfigurationVersions(Ctx(), {7, 99}));
          },
          "GET", "/appsec/v1/configs/7/versions", "detail=false&page=-1", "", 200,
          R"({"configId":7,"configName":"c","lastCreatedVersion":4,"page":1,"pageSize":10,"totalSize":4,)"
          R"("versionList":[{"configId":7,"production":{"status":"Active","time":"2024-01-02T03:04:05Z"},)"
          R"("staging":{"time":"0001-01-01T00:00:00Z"},"version":4,"basedOn":3}]})",
          "get configuration versions request failed"),
      Row(
          "GetConfigurationVersion",
          [](C& c) {
            // Here both networks have a time, so together with kVersion a present and an absent
            // staging time are covered.
            return Encoded(c.GetConfigurationVersion(Ctx(), {5, 3}));
          },
          "GET", "/appsec/v1/configs/5/versions/3", "", "", 200,
          R"({"basedOn":2,"configId":5,"configName":"c","createDate":"2024-01-02T03:04:05Z","createdBy":"u",)"
          R"("production":{"status":"Active","time":"2024-01-03T00:00:00Z"},)"
          R"("staging":{"status":"Inactive","time":"2024-01-04T00:00:00Z"},"version":3,"versionNotes":"n"})",
          "get configuration version request failed"),
      Row(
          "GetConfigurationVersionClone",
          [](C& c) {
            return Encoded(c.GetConfigurationVersionClone(Ctx(), {5, 3}));
          },
          "GET", "/appsec/v1/configs/5/versions/3", "", "", 200, kVersion,
          "get configuration version clone request failed"),
      Row(
          "CreateConfigurationVersionClone",
          [](C& c) {
            // The configuration is named by the path alone. The body holds the version to copy
            // from, and ruleUpdate is written although it is false.
            return Encoded(c.CreateConfigurationVersionClone(Ctx(), {5, 3, false}));
          },
          "POST", "/appsec/v1/configs/5/versions", "", R"({"createFromVersion":3,"ruleUpdate":false})", 200,
          kVersion, "create configuration version clone request failed")
          .Wrong(202),
      Row(
          "RemoveConfigurationVersionClone",
          [](C& c) {
            // The answer's configId and version do not reach the caller: the decoded result is an
            // empty object.
            return Encoded(c.RemoveConfigurationVersionClone(Ctx(), {5, 4}));
          },
          "DELETE", "/appsec/v1/configs/5/versions/4", "", "", 200, R"({"configId":5,"version":4})",
          "remove configuration version clone request failed")
          .Decoded("{}")
          .Wrong(202),
      Row(
          "GetContractsGroups",
          [](C& c) {
            // The last member is the group, and 0 turns the narrowing off. That is why contract
            // C-1 is returned although C-9 was asked for.
            return Encoded(c.GetContractsGroups(Ctx(), {0, 0, "", "C-9", 0}));
          },
          "GET", "/appsec/v1/contracts-groups", "", "", 200,
          R"({"contract_groups":[{"contractId":"C-1","displayName":"d","groupId":12}]})",
          "get contracts groups request failed"),
      Row(
          "GetActivations", [](C& c) { return Encoded(c.GetActivations(Ctx(), {42})); }, "GET",
          "/appsec/v1/activations/42", "updateLatestNetworkStatus=true", "", 200, kActivation,
          "get activations request failed"),
      Row(
          "GetActivationHistory", [](C& c) { return Encoded(c.GetActivationHistory(Ctx(), {5})); }, "GET",
          "/appsec/v1/configs/5/activations", "", "", 200,
          R"({"configId":5,"activationHistory":[{"activationId":42,"version":3,"status":"ACTIVATED",)"
          R"("Network":"STAGING","activatedBy":"u","activationDate":"2024-01-02T03:04:05Z","notes":"n",)"
          R"("notificationEmails":["a@example.com"]}]})",
          "get activation history request failed"),
      Row(
          "RemoveActivations",
          [](C& c) {
            // Removal is a POST to the path that also activates; the action "DEACTIVATE" in the
            // body makes the difference, and the caller has to supply it. The activation ID 42 is
            // not sent.
            return Encoded(
                c.RemoveActivations(Ctx(), {42, "DEACTIVATE", "STAGING", "n", {"a@example.com"}, {{5, 3}}}));
          },
          "POST", "/appsec/v1/activations", "",
          R"({"action":"DEACTIVATE","network":"STAGING","note":"n","notificationEmails":["a@example.com"],)"
          R"("activationConfigs":[{"configId":5,"configVersion":3}]})",
          200, kActivation, "remove activations request failed"),
      Row(
          "GetHostMoveValidation",
          [](C& c) {
            // The three members fill the path in order: configuration 3, version 4, network. The
            // failure text starts with that of ErrAPICallFailure, and the deeper cause is kept as
            // text only, as WhatEachFailureLetsACallerMatch checks.
            return Encoded(c.GetHostMoveValidation(Ctx(), {3, 4, "STAGING"}));
          },
          "GET", "/appsec/v1/configs/3/versions/4/network/STAGING/host-move-validation", "", "", 200,
          R"({"hostsToMove":[{"allowed":true,"fromConfig":{"configId":9,"configName":"old","configVersion":2,)"
          R"("invalidHosts":[]},"host":"a.example.com","toConfig":{"configId":3,"configName":"new",)"
          R"("configVersion":4,"invalidHosts":["b.example.com"]}}],"network":"STAGING"})",
          "API call failure: get host move validation request failed")
          .CauseAsText(),
      Row(
          "CreateActivationsWithHostMove",
          [](C& c) {
            // The 3 and the 4 go into the path and the rest into the body. The ninth member, the
            // hosts to move, is empty and is written as null, so the key is present even when
            // there is nothing to move.
            return Encoded(c.CreateActivationsWithHostMove(Ctx(), {3,
                                                                   4,
                                                                   "ACTIVATE",
                                                                   "STAGING",
                                                                   "n",
                                                                   {"a@example.com"},
                                                                   {"b.example.com"},
                                                                   {{9, {"b.example.com"}}},
                                                                   {},
                                                                   "S-1"}));
          },
          "POST", "/appsec/v1/configs/3/versions/4/activations-with-host-move", "",
          R"({"action":"ACTIVATE","network":"STAGING","note":"n","notificationEmails":["a@example.com"],)"
          R"("acknowledgedInvalidHosts":["b.example.com"],"acknowledgedInvalidHostsByConfig":[{"configId":9,)"
          R"("invalidHosts":["b.example.com"]}],"hostsToMove":null,"supportId":"S-1"})",
          200,
          R"({"action":"ACTIVATE","activationConfigs":[{"configId":3,"configName":"new","configVersion":4}],)"
          R"("activationId":43,"createDate":"2024-01-02T03:04:05Z","createdBy":"u","network":"STAGING",)"
          R"("status":"RECEIVED"})",
          "API call failure: create activations with host move request failed")
          .CauseAsText(),
      Row(
          "GetFailoverHostnames", [](C& c) { return Encoded(c.GetFailoverHostnames(Ctx(), {5})); }, "GET",
          "/appsec/v1/configs/5/failover-hostnames", "", "", 200, kHostnames,
          "get failover hostnames request failed"),
      Row(
          "GetSelectableHostnames",
          [](C& c) {
            // With configuration 5 set, contract "C-1" and group 12 have no effect on the request.
            return Encoded(c.GetSelectableHostnames(Ctx(), {5, 3, "C-1", 12}));
          },
          "GET", "/appsec/v1/configs/5/versions/3/selectable-hostnames", "", "", 200,
          R"({"configId":5,"configVersion":3,"protectARLInclusionHost":true,"availableSet":[{"activeInProduction":true,)"
          R"("activeInStaging":true,"arlInclusion":true,"hostname":"a.example.com","configIdInProduction":9,)"
          R"("configNameInProduction":"old"}]})",
          "get selectable hostnames request failed"),
      Row(
          "GetSelectableHostnames",
          [](C& c) {
            // With no configuration the contract and group form the path. The slash and the
            // question mark in the contract ID must be escaped: a bare slash would add a path
            // segment and a bare question mark would start the query.
            return Encoded(c.GetSelectableHostnames(Ctx(), {0, 0, "C-1/x?y", 42}));
          },
          "GET", "/appsec/v1/contracts/C-1%2Fx%3Fy/groups/42/selectable-hostnames", "", "", 200,
          R"({"availableSet":[{"hostname":"a.example.com"}]})", "get selectable hostnames request failed"),
      Row(
          "GetSelectedHostname",
          [](C& c) {
            // The hostname in the request leaves no trace in this GET, neither in the path nor in
            // a body.
            return Encoded(c.GetSelectedHostname(Ctx(), {5, 3, {{"ignored"}}}));
          },
          "GET", "/appsec/v1/configs/5/versions/3/selected-hostnames", "", "", 200, kHostnames,
          "get selected hostname request failed"),
      Row(
          "GetSelectedHostnames",
          [](C& c) {
            return Encoded(c.GetSelectedHostnames(Ctx(), {5, 3, {}}));
          },
          "GET", "/appsec/v1/configs/5/versions/3/selected-hostnames", "", "", 200, kHostnames,
          "get selected hostnames request failed"),
      Row(
          "UpdateSelectedHostname",
          [](C& c) {
            // The configuration and version stand in the body as well as in the path. This row
            // answers with 201 and the next with 200, so both statuses of an update are covered.
            return Encoded(c.UpdateSelectedHostname(Ctx(), {5, 3, {{"a.example.com"}}}));
          },
          "PUT", "/appsec/v1/configs/5/versions/3/selected-hostnames", "",
          R"({"configId":5,"version":3,"hostnameList":[{"hostname":"a.example.com"}]})", 201, kHostnames,
          "update selected hostname request failed")
          .Wrong(204),
      Row(
          "UpdateSelectedHostnames",
          [](C& c) {
            // An empty list goes out as null and not as [].
            return Encoded(c.UpdateSelectedHostnames(Ctx(), {5, 3, {}}));
          },
          "PUT", "/appsec/v1/configs/5/versions/3/selected-hostnames", "",
          R"({"configId":5,"version":3,"hostnameList":null})", 200, kHostnames,
          "update selected hostnames request failed")
          .Wrong(204),
      Row(
          "GetFZQSelectedHostnames",
          [](C& c) {
            // The policy ID is escaped like the contract ID above, so "pol/1" stays one path
            // segment.
            return Encoded(c.GetFZQSelectedHostnames(Ctx(), {5, 3, "pol/1"}));
          },
          "GET", "/appsec/v1/configs/5/versions/3/security-policies/pol%2F1/fzq-selected-hostnames", "", "",
          200, R"({"protectedHostnames":["a.example.com"],"evalHostnames":["b.example.com"]})",
          "get FZQ selected hostnames request failed"),
      Row(
          "UpdateFZQSelectedHostnames",
          [](C& c) {
            // Here too the IDs are repeated in the body, the policy's under "securityPolicyID".
            // The empty evaluation list is sent as null, while the answer carries it as [].
            return Encoded(c.UpdateFZQSelectedHostnames(Ctx(), {5, 3, "pol_1", {"a.example.com"}, {}}));
          },
          "PUT", "/appsec/v1/configs/5/versions/3/security-policies/pol_1/fzq-selected-hostnames", "",
          R"({"configId":5,"version":3,"securityPolicyID":"pol_1","protectedHostnames":["a.example.com"],)"
          R"("evalHostnames":null})",
          200, R"({"protectedHostnames":["a.example.com"],"evalHostnames":[]})",
          "update FZQ selected hostnames request failed")
          .Wrong(202),
      Row(
          "GetVersionNotes",
          [](C& c) {
            return Encoded(c.GetVersionNotes(Ctx(), {5, 3}));
          },
          "GET", "/appsec/v1/configs/5/versions/3/version-notes", "", "", 200, R"({"notes":"n"})",
          "get version notes request failed"),
      Row(
          "UpdateVersionNotes",
          [](C& c) {
            // Empty notes are sent as "", so a caller can clear the notes of a version.
            return Encoded(c.UpdateVersionNotes(Ctx(), {5, 3, ""}));
          },
          "PUT", "/appsec/v1/configs/5/versions/3/version-notes", "", R"({"notes":""})", 200,
          R"({"notes":""})", "update version notes request failed")
          .Wrong(202),
  };
}

TEST(ConfigTest, EachOperation) { ExpectEachCase(Cases()); }

TEST(ConfigTest, InvalidRequestsAreNotSent) {
  // The messages come in the two forms of check.h. The host-move and export requests put one field
  // on a line; the others join the fields with semicolons and end in a full stop. Either way the
  // fields are sorted by key, not by their order in the request.
  ExpectEachInvalid({
      {"GetConfiguration", [](C& c) { return Drop(c.GetConfiguration(Ctx(), {})); },
       "struct validation: ConfigID: cannot be blank."},
      {"UpdateConfiguration",
       [](C& c) {
         // With the name and description filled in, the ID is the one thing left to report.
         return Drop(c.UpdateConfiguration(Ctx(), {0, "n", "d"}));
       },
       "struct validation: ConfigID: cannot be blank."},
      {"RemoveConfiguration", [](C& c) { return Drop(c.RemoveConfiguration(Ctx(), {})); },
       "struct validation: ConfigID: cannot be blank."},
      {"GetConfigurationVersion", [](C& c) { return Drop(c.GetConfigurationVersion(Ctx(), {})); },
       "struct validation: ConfigID: cannot be blank; Version: cannot be blank."},
      {"GetConfigurationClone",
       [](C& c) {
         // Zero is the blank value of a number, so a version left unset and a version of 0 are
         // refused alike.
         return Drop(c.GetConfigurationClone(Ctx(), {5, 0}));
       },
       "struct validation: Version: cannot be blank."},
      {"RemoveConfigurationVersionClone",
       [](C& c) {
         // One missing identifier of two gives a single entry with no semicolon.
         return Drop(c.RemoveConfigurationVersionClone(Ctx(), {0, 3}));
       },
       "struct validation: ConfigID: cannot be blank."},
      {"CreateConfigurationClone", [](C& c) { return Drop(c.CreateConfigurationClone(Ctx(), {})); },
       "struct validation: CreateFromConfigID: cannot be blank."},
      {"CreateConfigurationVersionClone",
       [](C& c) {
         // The source version is reported as "Version", although the body calls it
         // "createFromVersion".
         return Drop(c.CreateConfigurationVersionClone(Ctx(), {5, 0, true}));
       },
       "struct validation: Version: cannot be blank."},
      {"GetActivations", [](C& c) { return Drop(c.GetActivations(Ctx(), {})); },
       "struct validation: activationid: cannot be blank."},
      {"GetActivationHistory", [](C& c) { return Drop(c.GetActivationHistory(Ctx(), {})); },
       "struct validation: configId: cannot be blank."},
      {"GetHostMoveValidation",
       [](C& c) {
         // The network is compared with its case: "production" is refused here, while "PRODUCTION"
         // passes the check in the next test.
         return Drop(c.GetHostMoveValidation(Ctx(), {3, 4, "production"}));
       },
       "struct validation: Network: must be a valid value"},
      {"CreateActivationsWithHostMove", [](C& c) { return Drop(c.CreateActivationsWithHostMove(Ctx(), {})); },
       "struct validation: Action: cannot be blank\nConfigID: cannot be blank\nConfigVersion: cannot be "
       "blank\n"
       "Network: cannot be blank"},
      {"GetExportConfiguration",
       [](C& c) {
         // The source is case-sensitive as well, and it may be left empty. Unlike the other rows,
         // this message has the operation's own text in front of "struct validation".
         return Drop(c.GetExportConfiguration(Ctx(), {5, 3, "tf"}));
       },
       "get export configuration: struct validation: Source: value 'tf' is invalid. Must be one of: 'TF' or "
       "empty"},
      {"GetSelectableHostnames", [](C& c) { return Drop(c.GetSelectableHostnames(Ctx(), {})); },
       "struct validation: ContractID: cannot be blank; GroupID: cannot be blank."},
      {"GetSelectableHostnames",
       [](C& c) {
         // A set configuration ID selects the path with the version, so the version becomes
         // required and the contract and group cannot replace it. The empty request in the row
         // above takes the other branch and is asked for the contract and group instead.
         return Drop(c.GetSelectableHostnames(Ctx(), {5, 0, "C-1", 12}));
       },
       "struct validation: Version: cannot be blank."},
      {"GetSelectedHostnames",
       [](C& c) {
         return Drop(c.GetSelectedHostnames(Ctx(), {0, 3, {}}));
       },
       "struct validation: ConfigID: cannot be blank."},
      {"UpdateSelectedHostname",
       [](C& c) {
         // The empty hostname list draws no complaint, so an update may send no hostnames, as the
         // row with a null list does.
         return Drop(c.UpdateSelectedHostname(Ctx(), {5, 0, {}}));
       },
       "struct validation: Version: cannot be blank."},
      {"GetFZQSelectedHostnames",
       [](C& c) {
         // An empty policy ID would leave an empty segment in the middle of the path, so it has to
         // be caught before the call is built.
         return Drop(c.GetFZQSelectedHostnames(Ctx(), {5, 3, ""}));
       },
       "struct validation: SecurityPolicyID: cannot be blank."},
      {"UpdateFZQSelectedHostnames", [](C& c) { return Drop(c.UpdateFZQSelectedHostnames(Ctx(), {})); },
       "struct validation: ConfigID: cannot be blank; SecurityPolicyID: cannot be blank; Version: cannot be "
       "blank."},
      {"GetVersionNotes",
       [](C& c) {
         return Drop(c.GetVersionNotes(Ctx(), {5, 0}));
       },
       "struct validation: Version: cannot be blank."},
      {"UpdateVersionNotes",
       [](C& c) {
         return Drop(c.UpdateVersionNotes(Ctx(), {0, 3, "n"}));
       },
       "struct validation: ConfigID: cannot be blank."},
  });
}

// Only the sentinel of an invalid host move is matchable, and only "struct validation" of an
// invalid export; the host moves' other failures keep their causes as text behind the package's
// values.
TEST(ConfigTest, WhatEachFailureLetsACallerMatch) {
  Platform p;
  auto c = Client(p.session);
  Status invalid = Drop(c->GetExportConfiguration(Ctx(), {5, 3, "xml"}));
  ASSERT_FALSE(invalid.ok());
  // Both texts are in the message, but only the general cause can be matched. A caller who wants
  // to know which operation failed cannot learn it through Is.
  EXPECT_TRUE(Is(invalid.error(), ErrStructValidation));
  EXPECT_FALSE(Is(invalid.error(), ErrGetExportConfiguration));

  Platform down;
  // An accepted status with a body that is not JSON, so the failure arises in decoding and not
  // from a refused status.
  down.AnswerAll(200, "not json");
  Status moved = Drop(Client(down.session)->GetHostMoveValidation(Ctx(), {3, 4, "PRODUCTION"}));
  ASSERT_FALSE(moved.ok());
  // The package's own value takes the place of the frame's cause: ErrAPICallFailure matches, and
  // the unmarshaling error survives only as words.
  EXPECT_TRUE(Is(moved.error(), ErrAPICallFailure));
  EXPECT_FALSE(Is(moved.error(), session::ErrUnmarshalingOutput));
  // A prefix test, since rfind from position 0 can match only at the start. What follows is the
  // JSON reader's own text, which is not pinned here.
  EXPECT_EQ(moved.error().Message().rfind(
                "API call failure: get host move validation request failed: unmarshaling output", 0),
            0u)
      << moved.error();
}

TEST(ConfigTest, ContractsAndGroupsNarrowOnBothIDs) {
  // Three entries share group 12 and two share contract C-1, so a filter on either ID alone would
  // let a second entry through.
  const std::string answer =
      R"({"contract_groups":[{"contractId":"C-1","groupId":12},{"contractId":"C-2","groupId":12},)"
      R"({"contractId":"","groupId":12},{"contractId":"C-1","groupId":13}]})";
  struct Want {
    GetContractsGroupsRequest req;
    std::string encoded;
  };
  // Group 0 keeps the whole answer. "C-1" with 12 keeps one entry. An empty contract is no
  // wildcard: it keeps only the entry whose contract is empty. "c-1" matches nothing because case
  // counts, and the list left empty is encoded as null.
  for (const Want& w : std::vector<Want>{
           {{0, 0, "", "C-1", 0}, answer},
           {{0, 0, "", "C-1", 12},
            R"({"contract_groups":[{"contractId":"C-1","displayName":"","groupId":12}]})"},
           {{0, 0, "", "", 12}, R"({"contract_groups":[{"contractId":"","displayName":"","groupId":12}]})"},
           {{0, 0, "", "c-1", 12}, R"({"contract_groups":null})"},
       }) {
    SCOPED_TRACE(w.encoded);
    Platform p;
    p.AnswerAll(200, answer);
    Result<std::string> got = Encoded(Client(p.session)->GetContractsGroups(Ctx(), w.req));
    ASSERT_TRUE(got.ok()) << got.error();
    // The whole answer cannot be compared as text, because encoding adds an empty displayName to
    // each entry. Finding "C-2" is enough to show that the contract did not narrow it.
    if (w.req.GroupID == 0) {
      EXPECT_NE(got->find("C-2"), std::string::npos) << "no group: the answer as it is";
    } else {
      EXPECT_EQ(*got, w.encoded);
    }
  }
}

TEST(ConfigTest, FailoverHostnamesNameTheConfigurationAskedFor) {
  Platform p;
  p.AnswerAll(200, kHostnames);
  Result<GetFailoverHostnamesResponse> got = Client(p.session)->GetFailoverHostnames(Ctx(), {5});
  ASSERT_TRUE(got.ok()) << got.error();
  // The 5 can come only from the request, as the answer holds nothing but hostnames. The version
  // is filled by neither and stays 0.
  EXPECT_EQ(got->ConfigID, 5);
  EXPECT_EQ(got->ConfigVersion, 0);
}

// The accepted activation is read back; the read's answer fills over the POST's.
TEST(ConfigTest, CreateActivationsReadsTheActivationBack) {
  Platform p;
  // The empty list of addresses must arrive as null. The body names no acknowledgement, so both
  // passes of the loop below have to match this one expectation.
  p.fp.Expect("POST", "/appsec/v1/activations")
      .WithBody(R"({"action":"ACTIVATE","network":"STAGING","note":"n","notificationEmails":null,)"
                R"("activationConfigs":[{"configId":5,"configVersion":3}]})")
      .Reply(200, R"({"activationId":77,"estimate":"PT5M","status":"RECEIVED"})");
  // The read-back asks without a query, unlike GetActivations, which adds
  // updateLatestNetworkStatus=true. This answer leaves out the estimate on purpose, to see whether
  // the POST's value is kept.
  p.fp.Expect("GET", "/appsec/v1/activations/77")
      .WithQuery("")
      .Reply(200, R"({"activationId":77,"status":"ACTIVATED"})");
  auto c = Client(p.session);
  for (bool acknowledge : {false, true}) {
    Result<CreateActivationsResponse> got =
        c->CreateActivations(Ctx(), {"ACTIVATE", "STAGING", "n", {}, {{5, 3}}}, acknowledge);
    ASSERT_TRUE(got.ok()) << got.error();
    // The status was RECEIVED in the POST's answer and is replaced by the read's; the estimate is
    // in the POST's answer alone and must survive the second decoding.
    EXPECT_EQ(got->Status, "ACTIVATED");
    EXPECT_EQ(got->Estimate, "PT5M");
  }
  // Two passes, each with one POST and one GET.
  EXPECT_EQ(p.fp.RequestCount(), 4u);
  EXPECT_EQ(p.fp.UnmatchedCount(), 0u);
  // The read-back runs through a row of its own, which must stay silent, or one call would look
  // like two operations in the log.
  EXPECT_EQ(p.lines.All().find("GetActivation"), std::string::npos) << "one debug line, the operation's";
}

// A failed read-back still names the activation the platform accepted.
TEST(ConfigTest, ActivationAcceptedButNotReadBack) {
  Platform p;
  p.fp.Expect("POST", "/appsec/v1/activations").Reply(200, R"({"activationId":77})");
  p.fp.Expect("GET", "/appsec/v1/activations/77").Reply(404, kProblem);
  // The request is empty and is sent all the same: CreateActivations builds its call without
  // handing over the request for a check, so no "struct validation" can come from it.
  Result<CreateActivationsResponse> got = Client(p.session)->CreateActivations(Ctx(), {}, false);
  ASSERT_FALSE(got.ok());
  const ActivationAccepted* accepted = As<ActivationAccepted>(got.error());
  ASSERT_NE(accepted, nullptr);
  EXPECT_EQ(accepted->ActivationID, 77);
  // One error gives up both records: As finds the wrapper itself and, through its Unwrap, the
  // API's answer to the read.
  const Error* api = As<Error>(got.error());
  ASSERT_NE(api, nullptr);
  EXPECT_EQ(api->StatusCode, 404);
  // The text is that of the failed read and does not mention the activation, so a caller has to
  // take the ID from the record.
  EXPECT_EQ(got.error().Message(), "Title: Not here; Type: t; Detail: d");
  EXPECT_TRUE(Is(got.error(), StatusError(404))) << "a status target matches whatever the text";
  EXPECT_FALSE(Is(got.error(), StatusError(403)));
  // An error that holds no API record does not match a status target.
  EXPECT_FALSE(Is(tivrak::Error::New("connection refused"), StatusError(404)));

  Platform refused;
  // The body looks like an accepted activation, but the POST takes 201 as a refusal. The status
  // decides, not the body.
  refused.AnswerAll(201, R"({"activationId":77})");
  got = Client(refused.session)->CreateActivations(Ctx(), {}, false);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(As<ActivationAccepted>(got.error()), nullptr) << "nothing was accepted";
  // Only the POST went out: without an accepted activation there is nothing to read back.
  EXPECT_EQ(refused.fp.RequestCount(), 1u);
}

}  // namespace
}  // namespace tivrak::apiclient::appsec
