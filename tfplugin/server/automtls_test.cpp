#include "tfplugin/server/automtls.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace tivrak::tfplugin::server {
namespace {

struct Parsed {
  std::unique_ptr<X509, decltype(&X509_free)> cert{nullptr, X509_free};
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
};

Parsed Parse(const Certificate& c) {
  Parsed p;
  std::unique_ptr<BIO, decltype(&BIO_free)> cb(BIO_new_mem_buf(c.cert_pem.data(), static_cast<int>(c.cert_pem.size())),
                                               BIO_free);
  std::unique_ptr<BIO, decltype(&BIO_free)> kb(BIO_new_mem_buf(c.key_pem.data(), static_cast<int>(c.key_pem.size())),
                                               BIO_free);
  p.cert.reset(PEM_read_bio_X509(cb.get(), nullptr, nullptr, nullptr));
  p.key.reset(PEM_read_bio_PrivateKey(kb.get(), nullptr, nullptr, nullptr));
  return p;
}

TEST(AutoMTLSTest, CertificateCarriesTheKeyItIsSignedWith) {
  auto c = GenerateCertificate();
  ASSERT_TRUE(c.ok()) << c.error().Message();
  Parsed p = Parse(*c);
  ASSERT_TRUE(p.cert && p.key);
  EXPECT_EQ(X509_check_private_key(p.cert.get(), p.key.get()), 1);
  EXPECT_EQ(X509_verify(p.cert.get(), X509_get0_pubkey(p.cert.get())), 1);
  char group[32] = {};
  ASSERT_EQ(EVP_PKEY_get_group_name(X509_get0_pubkey(p.cert.get()), group, sizeof group, nullptr), 1);
  EXPECT_STREQ(group, "secp521r1");

  // The DER announced in the handshake is the PEM's certificate.
  int n = i2d_X509(p.cert.get(), nullptr);
  std::string der(static_cast<size_t>(n), '\0');
  auto* out = reinterpret_cast<unsigned char*>(der.data());
  i2d_X509(p.cert.get(), &out);
  EXPECT_EQ(der, c->cert_der);
}

TEST(AutoMTLSTest, EveryCallMakesAFreshKey) {
  auto a = GenerateCertificate();
  auto b = GenerateCertificate();
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_NE(a->key_pem, b->key_pem);
  Parsed pa = Parse(*a);
  Parsed pb = Parse(*b);
  EXPECT_NE(ASN1_INTEGER_cmp(X509_get0_serialNumber(pa.cert.get()), X509_get0_serialNumber(pb.cert.get())), 0);
  EXPECT_NE(X509_check_private_key(pa.cert.get(), pb.key.get()), 1);
}

}  // namespace
}  // namespace tivrak::tfplugin::server
