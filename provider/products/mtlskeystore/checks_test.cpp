// The association checks, the import helpers and the deployment wait of the keystore types.
#include <gtest/gtest.h>

#include "provider/products/mtlskeystore/internal.h"
#include "provider/products/mtlskeystore/testsupport/fake_api.h"
#include "testing/apitest/apitest.h"

namespace tivrak::provider::products::mtlskeystore {
namespace {

namespace apitest = tivrak::testing::apitest;

// Builds a version whose property and environment entries are empty, since these checks report
// nothing but counts. Version(2, 0, 3, 1) is version 2 with no listed property and an associations
// record of three properties and one environment.
api::ClientCertificateVersion Version(int64_t n, int listed_properties, int assoc_properties, int environments,
                                      bool aliased = false) {
  api::ClientCertificateVersion v;
  v.Version = n;
  for (int i = 0; i < listed_properties; ++i) v.AssociatedProperties.push_back({});
  // The optional record stays unset when both counts are zero, so Version(1, 1, 0, 0) exercises a
  // listed property with no associations record at all.
  if (assoc_properties || environments) {
    v.Associations.emplace();
    for (int i = 0; i < assoc_properties; ++i) v.Associations->Properties.push_back({});
    for (int i = 0; i < environments; ++i) v.Associations->Environments.push_back({});
  }
  if (aliased) v.VersionAlias = "CURRENT";
  return v;
}

// Runs CheckVersionAssociations over a table. An unset numbers checks the whole listing, while a
// list limits the check to the versions it names.
TEST(ChecksTest, VersionAssociations) {
  struct Case {
    const char* name;
    std::vector<api::ClientCertificateVersion> versions;
    std::optional<std::vector<int64_t>> numbers;
    std::string error;  // empty: passes
  };
  // Version(2, 0, 3, 1) has both properties and an environment, yet the expected text names the
  // three properties, so properties are reported ahead of environments. The unset list and the
  // empty list are separate cases on purpose: the same Version(1, 1, 0, 0) fails under the first
  // and passes under the second.
  const std::vector<Case> cases = {
      {"one listed property", {Version(1, 1, 0, 0)}, std::nullopt,
       "cannot delete client certificate version 1: associated with 1 Tumvel property(ies)"},
      {"properties of the associations record", {Version(2, 0, 3, 1)}, std::nullopt,
       "cannot delete client certificate version 2: associated with 3 Tumvel property(ies)"},
      {"two environments", {Version(3, 0, 0, 2)}, std::nullopt,
       "cannot delete client certificate version 3: associated with 2 Zimbrel environment(s)"},
      {"an empty list checks nothing", {Version(1, 1, 0, 0)}, std::vector<int64_t>{}, ""},
      {"numbers not listed are skipped", {Version(1, 1, 0, 0), Version(2, 0, 0, 0)}, std::vector<int64_t>{2}, ""},
      {"aliased entries are checked too", {Version(2, 0, 0, 0), Version(2, 0, 0, 1, true)}, std::nullopt,
       "cannot delete client certificate version 2: associated with 1 Zimbrel environment(s)"},
      {"the first failing entry wins", {Version(4, 0, 0, 1), Version(5, 2, 0, 0)}, std::nullopt,
       "cannot delete client certificate version 4: associated with 1 Zimbrel environment(s)"},
      {"unused versions pass", {Version(1, 0, 0, 0), Version(2, 0, 0, 0)}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Status st = CheckVersionAssociations(c.versions, c.numbers);
    // The error is read after ok() has been tested, and a pass is turned into empty text, so one
    // comparison covers passing and failing rows.
    EXPECT_EQ(st.ok() ? "" : st.error().Message(), c.error);
  }
}

TEST(ChecksTest, TheImportIDsCertificateNumber) {
  // A sign and surrounding blanks are accepted in the number, and so is a negative value; the
  // format tests whether the text is an integer, not whether such a certificate can exist.
  for (const char* good : {"12345", "+7", "-3", " 12 "})
    EXPECT_TRUE(cert::ImportIDFormat().Parse(good).ok()) << good;
  EXPECT_EQ(cert::ImportIDFormat().Parse("+7")->Int(0), 7);
  EXPECT_EQ(cert::ImportIDFormat().Parse("7, 456,C-1")->Text(1), " 456") << "the parts keep their blanks";
  // The last entry has digits only but exceeds the int64 maximum of 9223372036854775807, so
  // overflow is refused like any other text that is no integer. For "12a,1,C" the detail quotes
  // "12a", the part before the first comma, not the whole ID.
  for (const char* bad : {"12a", "", "12a,1,C", "99999999999999999999"}) {
    auto r = cert::ImportIDFormat().Parse(bad);
    ASSERT_FALSE(r.ok()) << bad;
    const auto* refusal = As<importid::Refusal>(r.error());
    // This must be an ASSERT, because the lines below dereference the pointer, which is null when
    // the error is of another type.
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->summary, "Invalid Certificate ID");
    EXPECT_EQ(refusal->detail,
              std::string("failed to parse certificate ID as an integer: ") + Split(bad, ",")[0]);
  }
  // One part or three parts parse, but two do not. The number 7 is valid here, so the refusal
  // concerns the count of parts and carries a different summary from that of a bad number.
  auto two = cert::ImportIDFormat().Parse("7,456");
  ASSERT_FALSE(two.ok());
  EXPECT_EQ(As<importid::Refusal>(two.error())->summary, "Incorrect import ID: ");
}

// Covers the two steps in the order a caller takes them: SubjectContainsContractAndGroup splits
// out the fields and says whether they are usable, then ExtractContractAndGroup reads the contract
// and group from them.
TEST(ChecksTest, ContractAndGroupFromTheSubject) {
  struct Case {
    const char* subject;
    bool usable;
    std::vector<std::string> fields;
    std::string contract, group, error;
  };
  // In these rows the fields come from the component just before CN, split on runs of blanks:
  // "OU=A-1  C-2\t7" gives three fields, with C-2 as the contract and 7 as the group. Usable means
  // that there are enough fields, not that they make sense, so "O=Acme O=Corp 42" and "OU=A-1 C-1
  // grp" pass the first step and fail in the second.
  const std::vector<Case> cases = {
      {"/C=US/O=Tivrak/OU=V1 ctr_C-1 42/CN=origin/", true, {"OU=V1", "ctr_C-1", "42"}, "ctr_C-1", "42", ""},
      {"/C=US/OU=A-1  C-2\t7/CN=x/", true, {"OU=A-1", "C-2", "7"}, "C-2", "7", ""},
      {"/C=US/OU=V1/CN=origin/", false, {"OU=V1"}, "", "", ""},
      {"/CN=origin/", false, {}, "", "", ""},
      {"/C=US/O=Acme O=Corp 42/CN=x/", true, {"O=Acme", "O=Corp", "42"}, "", "",
       "unable to extract group and contract from subject: '/C=US/O=Acme O=Corp 42/CN=x/'"},
      {"/C=US/OU=A-1 C-1 grp/CN=x/", true, {"OU=A-1", "C-1", "grp"}, "", "",
       "unable to extract group and contract from subject: '/C=US/OU=A-1 C-1 grp/CN=x/'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    auto [usable, fields] = SubjectContainsContractAndGroup(c.subject);
    EXPECT_EQ(usable, c.usable);
    EXPECT_EQ(fields, c.fields);
    // An unusable subject stops here, so the contract, group and error columns of such a row are
    // not compared.
    if (!usable) continue;
    auto got = ExtractContractAndGroup(c.subject, fields);
    if (!c.error.empty()) {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().Message(), c.error);
      continue;
    }
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(got->first, c.contract);
    EXPECT_EQ(got->second, c.group);
  }
}

// Member order matters: api_ and client_ are both built from p_, so p_ has to be declared first
// and is destroyed last. GoogleTest makes a new fixture for each test, so certificates and request
// counts do not carry over.
class PlatformChecksTest : public ::testing::Test {
 protected:
  apitest::Platform p_;
  testsupport::FakeAPI api_{p_.fp};
  std::unique_ptr<api::MTLSKeystore> client_ = api::Client(p_.session);
};

TEST_F(PlatformChecksTest, CheckStatusListsWithAssociationsAndWrapsItsFailure) {
  const int64_t id = api_.AddCertificate("c", "TIVRAK", "/CN=c/");
  api_.Associate(id, 1, 0, 2);
  Status st = CheckStatus(apitest::Bg(), *client_, id, std::nullopt);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message(), "cannot delete client certificate version 1: associated with 2 Zimbrel environment(s)");
  // Read this before the next CheckStatus call, which sends a request of its own and would replace
  // the last one. Both flags have to be in the query, or the associations would be missing from
  // the answer that is checked.
  EXPECT_EQ(p_.fp.LastRequest().raw_query, "includeAssociatedProperties=true&includeAssociations=true");
  Status missing = CheckStatus(apitest::Bg(), *client_, 999, std::nullopt);
  ASSERT_FALSE(missing.ok());
  // rfind with position 0 can match nowhere but at the start, which makes it a prefix test; the
  // rest of the API's text is left open.
  EXPECT_EQ(missing.error().Message().rfind("failed to get client certificate versions: API error: ", 0), 0u)
      << missing.error();
  // The added prefix must not hide the cause: callers can still recognise a missing certificate
  // through the wrapped error.
  EXPECT_TRUE(Is(missing.error(), api::ErrClientCertificateNotFound));
}

// A third-party listing repeats its current version under the alias: one version, not two.
TEST_F(PlatformChecksTest, OnlyOneVersionPendingDeleteCountsBySigner) {
  const int64_t id = api_.AddCertificate("c", "THIRD_PARTY", "/CN=c/");
  EXPECT_FALSE(*OnlyOneVersionPendingDelete(apitest::Bg(), *client_, id, "THIRD_PARTY"));
  api_.MarkPendingDelete(id, 1);
  EXPECT_TRUE(*OnlyOneVersionPendingDelete(apitest::Bg(), *client_, id, "THIRD_PARTY"));
  // The listing holds version 1 and its aliased copy. Counted as they stand these are two entries,
  // so the same data that gave true for THIRD_PARTY gives false for TIVRAK.
  EXPECT_FALSE(*OnlyOneVersionPendingDelete(apitest::Bg(), *client_, id, "TIVRAK"))
      << "every entry counts for a platform-signed certificate";
  // Rotation adds a second version, so the one pending deletion is no longer the only version.
  ASSERT_TRUE(client_->RotateClientCertificateVersion(apitest::Bg(), {id}).ok());
  EXPECT_FALSE(*OnlyOneVersionPendingDelete(apitest::Bg(), *client_, id, "THIRD_PARTY"));
}

// The 30-minute default on a fake clock: the wait lists at once, then every interval, and ends
// with the timeout text; a cancelled call ends at once with the same text.
TEST_F(PlatformChecksTest, DeploymentWaitEndsAtItsTimeoutOrCancellation) {
  // With -1 the version does not become deployed during the wait, which therefore has to run into
  // its deadline.
  api_.set_deploy_after(-1);
  auto made = client_->CreateClientCertificate(
      apitest::Bg(), {"w", "C-1", api::kGeographyCore, 42, std::nullopt, apitest::Strings({"a@example.com"}),
                      std::nullopt, api::kStandardTLS, api::kSignerTivrak, std::nullopt});
  ASSERT_TRUE(made.ok()) << made.error();
  auto clock = std::make_shared<FakeClock>();
  const TimePoint start = clock->Now();
  const Context ctx = Context::WithClock(clock);
  // Taken after the certificate is created, so that the difference below counts the requests of
  // the wait alone.
  const size_t before = p_.fp.RequestCount();
  auto waited = cert::WaitUntilVersionDeployed(ctx, *client_, made->CertificateID, std::chrono::seconds(30),
                                               std::chrono::minutes(30));
  ASSERT_FALSE(waited.ok());
  EXPECT_EQ(waited.error().Message(), "timeout 30m0s waiting for client certificate deployment exceeded specified limit");
  EXPECT_EQ(clock->Now() - start, std::chrono::minutes(30));
  // Listings fall at 0:00, 0:30 and so on up to 29:30, which makes 1800 / 30 = 60. None is made at
  // 30:00, when the deadline has been reached.
  EXPECT_EQ(p_.fp.RequestCount() - before, 60u) << "one listing at once and one every 30 s before the deadline";

  // Cancelled before the call, so the wait has to notice it ahead of its first listing, which is
  // otherwise immediate.
  auto cancelable = ctx.WithCancel();
  cancelable.cancel();
  const size_t again = p_.fp.RequestCount();
  auto cancelled = cert::WaitUntilVersionDeployed(cancelable.ctx, *client_, made->CertificateID,
                                                  std::chrono::seconds(30), std::chrono::minutes(30));
  ASSERT_FALSE(cancelled.ok());
  EXPECT_EQ(cancelled.error().Message(),
            "timeout 30m0s waiting for client certificate deployment exceeded specified limit");
  EXPECT_EQ(p_.fp.RequestCount(), again) << "nothing is listed once the call is cancelled";

  api_.set_deploy_after(0);
  ASSERT_TRUE(client_->RotateClientCertificateVersion(apitest::Bg(), {made->CertificateID}).ok());
  // No certificate 999 exists, so the listing itself fails. That error ends the wait under its own
  // prefix and is not reported as a timeout.
  auto failing = cert::WaitUntilVersionDeployed(ctx, *client_, 999, std::chrono::seconds(30), std::chrono::minutes(30));
  ASSERT_FALSE(failing.ok());
  EXPECT_EQ(failing.error().Message().rfind("error getting client certificate versions: ", 0), 0u) << failing.error();
}

}  // namespace
}  // namespace tivrak::provider::products::mtlskeystore
