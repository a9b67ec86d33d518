// The certificate upload's tables: the PEM pairs it accepts, the body it sends, the PEMs it reads
// back from the change history, and PEM values compared without surrounding white space.
#include <gtest/gtest.h>

#include "apiclient/harlo/harlo.h"
#include "provider/products/harlo/harlo.h"
#include "provider/products/harlo/shared.h"

namespace tivrak::provider::products::harlo {
namespace {

namespace api = apiclient::harlo;

// Arguments run certificates first, then chains, with ECDSA before RSA in each pair, so Pems("E",
// "", "", "RC") is an ECDSA certificate beside an RSA chain. An empty string stands for a PEM that
// is not given.
UploadAttrs Pems(std::string ecdsa, std::string rsa, std::string ecdsa_chain = "",
                 std::string rsa_chain = "") {
  UploadAttrs a;
  a.certificate_ecdsa = std::move(ecdsa);
  a.certificate_rsa = std::move(rsa);
  a.trust_chain_ecdsa = std::move(ecdsa_chain);
  a.trust_chain_rsa = std::move(rsa_chain);
  return a;
}

TEST(UploadCertificateTest, ATrustChainNeedsItsCertificateRSAFirst) {
  struct Case {
    std::string name;
    UploadAttrs a;
    std::string error;  // "" for none
  };
  const std::string rsa =
      "provided RSA trust chain without RSA certificate. Please remove it or add a certificate";
  const std::string ecdsa =
      "provided ECDSA trust chain without ECDSA certificate. Please remove it or add a certificate";
  // With both certificates missing, only the RSA message is expected: the check stops at its first
  // finding, and RSA is looked at before ECDSA. A certificate without a chain is accepted; just
  // the reverse is an error.
  const Case cases[] = {
      {"RSA chain alone", Pems("E", "", "", "RC"), rsa},   {"ECDSA chain alone", Pems("", "R", "EC"), ecdsa},
      {"both incomplete", Pems("", "", "EC", "RC"), rsa},  {"both complete", Pems("E", "R", "EC", "RC"), ""},
      {"certificates without chains", Pems("E", "R"), ""},
  };
  for (const Case& c : cases) {
    Status st = CheckForTrustChainWithoutCert(c.a);
    if (c.error.empty()) {
      EXPECT_TRUE(st.ok()) << c.name << ": " << st.error();
    } else {
      // The assertion has to end the test here, because the next line reads an error that exists
      // only in a failed status.
      ASSERT_FALSE(st.ok()) << c.name;
      EXPECT_EQ(st.error().Message(), c.error) << c.name;
    }
  }
}

TEST(UploadCertificateTest, OneEntryPerCertificateECDSAFirst) {
  // Holds the three fields of a body entry that matter here. The defaulted equality lets whole
  // vectors be compared, so a wrong order or an extra entry fails as well as a wrong value.
  struct Entry {
    std::string certificate, chain, algorithm;
    bool operator==(const Entry&) const = default;
  };
  struct Case {
    std::string name;
    UploadAttrs a;
    std::vector<Entry> want;
  };
  // A certificate that is absent gives no entry at all, while an absent chain gives an entry with
  // an empty chain: Pems("", "R") becomes the single entry {"R", "", "RSA"}.
  const Case cases[] = {
      {"both", Pems("E", "R", "EC", "RC"), {{"E", "EC", "ECDSA"}, {"R", "RC", "RSA"}}},
      {"RSA alone, no chain", Pems("", "R"), {{"R", "", "RSA"}}},
      {"ECDSA alone", Pems("E", "", "EC"), {{"E", "EC", "ECDSA"}}},
  };
  for (const Case& c : cases) {
    std::vector<Entry> got;
    for (const api::CertificateAndTrustChain& e : UploadBody(c.a).CertificatesAndTrustChains)
      got.push_back({e.Certificate, e.TrustChain, e.KeyAlgorithm});
    EXPECT_EQ(got, c.want) << c.name;
  }
}

// The chain comes last here, after the algorithm, unlike the order in Entry above. An empty PEM
// makes the change count as having no primary certificate.
api::CertificateChangeHistory Cert(std::string pem, std::string algorithm, std::string chain = "") {
  api::CertificateChangeHistory c;
  c.Certificate = std::move(pem);
  c.KeyAlgorithm = std::move(algorithm);
  c.TrustChain = std::move(chain);
  return c;
}

api::ChangeHistory Change(api::CertificateChangeHistory primary,
                          std::vector<api::CertificateChangeHistory> multi = {}) {
  api::ChangeHistory h;
  h.PrimaryCertificate = std::move(primary);
  for (auto& m : multi) h.MultiStackedCertificates.push_back(std::move(m));
  return h;
}

TEST(UploadCertificateTest, PEMsComeFromTheFirstChangeWithAPrimaryCertificate) {
  struct Case {
    std::string name;
    std::vector<api::ChangeHistory> changes;
    std::string ecdsa, ecdsa_chain, rsa, rsa_chain;
  };
  // Position decides among the multi-stacked certificates. R2, first in its list, replaces the RSA
  // primary R1 together with its chain, but E2, second in its list, leaves R in place. A
  // multi-stacked certificate is also ignored when its change has no primary PEM, as with M.
  const Case cases[] = {
      {"no history", {}, "", "", "", ""},
      {"no change with a primary certificate",
       {Change(Cert("", "RSA"), {Cert("M", "ECDSA")})},
       "",
       "",
       "",
       ""},
      {"RSA primary and ECDSA multi-stacked",
       {Change(Cert("R", "RSA", "RC"), {Cert("E", "ECDSA", "EC"), Cert("E2", "RSA")})},
       "E",
       "EC",
       "R",
       "RC"},
      {"both RSA: the multi-stacked pair wins",
       {Change(Cert("R1", "RSA", "C1"), {Cert("R2", "RSA", "C2")})},
       "",
       "",
       "R2",
       "C2"},
      {"an algorithm other than RSA counts as ECDSA", {Change(Cert("X", "", "XC"))}, "X", "XC", "", ""},
      {"older changes are not looked at, empty ones are skipped",
       {Change(Cert("", "RSA")), Change(Cert("NEW", "ECDSA")), Change(Cert("OLD", "RSA"))},
       "NEW",
       "",
       "",
       ""},
  };
  for (const Case& c : cases) {
    api::GetChangeHistoryResponse history;
    for (const auto& ch : c.changes) history.Changes.push_back(ch);
    AttrMap got = AttrsFromChangeHistory(history);
    // All four keys are expected even for an empty history, so a PEM that was not found reads as
    // an empty string and not as a missing attribute.
    ASSERT_EQ(got.size(), 4u) << c.name;
    EXPECT_EQ(got["certificate_ecdsa_pem"].String(), c.ecdsa) << c.name;
    EXPECT_EQ(got["trust_chain_ecdsa_pem"].String(), c.ecdsa_chain) << c.name;
    EXPECT_EQ(got["certificate_rsa_pem"].String(), c.rsa) << c.name;
    EXPECT_EQ(got["trust_chain_rsa_pem"].String(), c.rsa_chain) << c.name;
  }
}

TEST(UploadCertificateTest, PEMValuesDifferingOnlyInSurroundingWhiteSpaceAreEqual) {
  struct Case {
    std::string old_value, new_value;
    bool equal;
  };
  // Only the ends are trimmed: the space before AB inside the PEM still counts as a difference. An
  // empty value equals one of two spaces because both trim to nothing. The no-break space takes
  // two bytes in UTF-8, so trimming ASCII white space alone would fail that row.
  const Case cases[] = {
      {"-----BEGIN-----\nAB\n-----END-----\n", "-----BEGIN-----\nAB\n-----END-----", true},
      {"  \t-----BEGIN-----\nAB\n-----END-----", "\n-----BEGIN-----\nAB\n-----END-----\r\n", true},
      {"PEM\u00a0", "PEM", true},  // Unicode white space too
      {"-----BEGIN-----\nAB\n-----END-----", "-----BEGIN-----\n AB\n-----END-----", false},
      {"PEM-A", "PEM-B", false},
      {"", "  ", true},
  };
  // The resource and its empty state serve only to build the ResourceData argument. The rows vary
  // nothing but the old and the new value.
  const auto res = std::make_shared<tfplugin::sdk::Resource>(UploadCertificateResource(Duration(1)));
  const tfplugin::sdk::ResourceData d = tfplugin::sdk::ResourceData::ForState(res, {});
  for (const Case& c : cases) {
    EXPECT_EQ(WhitespaceDiffSuppress("certificate_rsa_pem", c.old_value, c.new_value, d), c.equal)
        << "[" << c.old_value << "] vs [" << c.new_value << "]";
  }
}

}  // namespace
}  // namespace tivrak::provider::products::harlo
