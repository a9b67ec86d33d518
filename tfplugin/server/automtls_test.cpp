// The engine API is what gRPC's TLS setup loads a key reference with.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "tfplugin/server/automtls.h"

#include <gtest/gtest.h>
#include <openssl/engine.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/err.h>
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

// Loaded as gRPC loads an "engine:<engine>:<id>" key, each reference gives its own certificate's
// key; an ID never handed out gives none.
TEST(AutoMTLSTest, KeyReferenceLoadsTheCertificatesKey) {
  auto a = GenerateCertificate();
  auto b = GenerateCertificate();
  ASSERT_TRUE(a.ok() && b.ok());
  auto ra = KeyReference(*a);
  auto rb = KeyReference(*b);
  ASSERT_TRUE(ra.ok() && rb.ok());
  ASSERT_EQ(ra->rfind("engine:tivrak_automtls:", 0), 0u) << *ra;
  EXPECT_NE(*ra, *rb);

  auto load = [](const std::string& ref) -> std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> {
    const size_t colon = ref.find(':', 7);
    ENGINE* e = ENGINE_by_id(ref.substr(7, colon - 7).c_str());
    EXPECT_NE(e, nullptr);
    EXPECT_EQ(ENGINE_init(e), 1);
    EVP_PKEY* k = ENGINE_load_private_key(e, ref.substr(colon + 1).c_str(), nullptr, nullptr);
    ENGINE_finish(e);
    ENGINE_free(e);
    return {k, EVP_PKEY_free};
  };
  for (auto [cert, ref] : {std::pair{&*a, *ra}, std::pair{&*b, *rb}}) {
    auto key = load(ref);
    ASSERT_NE(key, nullptr) << ref;
    EXPECT_EQ(X509_check_private_key(Parse(*cert).cert.get(), key.get()), 1) << ref;
  }
  EXPECT_NE(X509_check_private_key(Parse(*a).cert.get(), load(*rb).get()), 1);
  EXPECT_EQ(load("engine:tivrak_automtls:0"), nullptr);
  ERR_clear_error();
}

}  // namespace
}  // namespace tivrak::tfplugin::server
