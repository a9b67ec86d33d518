#include "tfplugin/server/automtls.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <optional>
#include <string_view>

#include "base/crypto.h"

namespace tivrak::tfplugin::server {
namespace {

template <typename T, void (*F)(T*)>
struct Deleter {
  void operator()(T* p) const { F(p); }
};
using PKey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Ext = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION, X509_EXTENSION_free>>;

std::string BioText(BIO* bio) {
  char* data = nullptr;
  long n = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<size_t>(n));
}

bool AddExt(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  Ext ext(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value));
  return ext && X509_add_ext(cert, ext.get(), -1) == 1;
}

// The key's encodings are written here directly: OpenSSL's encoder framework (X509_set_pubkey,
// PEM_write_bio_PrivateKey) cost a third of the certificate on the way to the handshake.

// secp521r1 (P-521, the key's curve), 1.3.132.0.35.
constexpr std::string_view kCurveOid("\x2b\x81\x04\x00\x23", 5);
constexpr size_t kScalarBytes = 66;

// One DER element; the contents here stay below 64 KiB.
void AppendDer(std::string& out, uint8_t tag, std::string_view content) {
  out.push_back(static_cast<char>(tag));
  const size_t n = content.size();
  if (n >= 0x100) {
    out.push_back('\x82');
    out.push_back(static_cast<char>(n >> 8));
  } else if (n >= 0x80) {
    out.push_back('\x81');
  }
  out.push_back(static_cast<char>(n & 0xff));
  out.append(content);
}

void Wipe(std::string& s) { OPENSSL_cleanse(s.data(), s.size()); }

std::string PublicPoint(EVP_PKEY* key) {
  unsigned char* point = nullptr;
  size_t len = EVP_PKEY_get1_encoded_public_key(key, &point);
  if (len == 0) return {};
  std::string out(reinterpret_cast<const char*>(point), len);
  OPENSSL_free(point);
  return out;
}

bool SetPublicKey(X509* cert, std::string_view point) {
  auto* copy = static_cast<unsigned char*>(OPENSSL_memdup(point.data(), point.size()));
  if (!copy) return false;
  // On success the certificate's public key owns the copy.
  if (X509_PUBKEY_set0_param(X509_get_X509_PUBKEY(cert), OBJ_nid2obj(NID_X9_62_id_ecPublicKey), V_ASN1_OBJECT,
                             OBJ_nid2obj(NID_secp521r1), copy, static_cast<int>(point.size())) != 1) {
    OPENSSL_free(copy);
    return false;
  }
  return true;
}

// SEC1 ECPrivateKey: version 1, the scalar, the curve and the public point.
std::optional<std::string> PrivateKeyPem(EVP_PKEY* key, std::string_view point) {
  BIGNUM* d = nullptr;
  if (EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_PRIV_KEY, &d) != 1) return std::nullopt;
  std::string scalar(kScalarBytes, '\0');
  int n = BN_bn2binpad(d, reinterpret_cast<unsigned char*>(scalar.data()), static_cast<int>(scalar.size()));
  BN_clear_free(d);
  if (n != static_cast<int>(kScalarBytes)) return std::nullopt;
  std::string curve, bits, body, der;
  AppendDer(curve, 0x06, kCurveOid);
  AppendDer(bits, 0x03, std::string(1, '\0') + std::string(point));
  AppendDer(body, 0x02, "\x01");
  AppendDer(body, 0x04, scalar);
  AppendDer(body, 0xa0, curve);
  AppendDer(body, 0xa1, bits);
  AppendDer(der, 0x30, body);
  std::string b64 = Base64Encode(der, Base64Form::kStd);
  std::string pem = "-----BEGIN EC PRIVATE KEY-----\n";
  for (size_t i = 0; i < b64.size(); i += 64) pem.append(b64, i, 64).push_back('\n');
  pem += "-----END EC PRIVATE KEY-----\n";
  Wipe(scalar);
  Wipe(body);
  Wipe(der);
  Wipe(b64);
  return pem;
}

}  // namespace

Result<Certificate> GenerateCertificate() {
  PKey key(EVP_EC_gen("P-521"));
  if (!key) return Error::New("generating the AutoMTLS key failed");

  Cert cert(X509_new());
  if (!cert || X509_set_version(cert.get(), 2) != 1) return Error::New("allocating the AutoMTLS certificate failed");

  // Random serial below 2^128.
  unsigned char serial_bytes[16];
  if (RAND_bytes(serial_bytes, sizeof serial_bytes) != 1) return Error::New("no randomness for the certificate serial");
  std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>> serial(BN_bin2bn(serial_bytes, sizeof serial_bytes, nullptr));
  if (!serial || !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get()))) {
    return Error::New("setting the certificate serial failed");
  }

  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -30);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 262980L * 3600L);

  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Tivrak"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  const std::string point = PublicPoint(key.get());
  if (point.empty() || !SetPublicKey(cert.get(), point)) return Error::New("setting the certificate's public key failed");

  if (!AddExt(cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
      !AddExt(cert.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment,keyAgreement,keyCertSign") ||
      !AddExt(cert.get(), NID_ext_key_usage, "clientAuth,serverAuth") ||
      !AddExt(cert.get(), NID_subject_alt_name, "DNS:localhost") ||
      !AddExt(cert.get(), NID_subject_key_identifier, "hash")) {
    return Error::New("adding the certificate extensions failed");
  }
  if (X509_sign(cert.get(), key.get(), EVP_sha512()) <= 0) return Error::New("signing the AutoMTLS certificate failed");

  Certificate out;
  out.key = std::shared_ptr<EVP_PKEY>(key.release(), EVP_PKEY_free);
  Bio cert_bio(BIO_new(BIO_s_mem()));
  auto key_pem = PrivateKeyPem(out.key.get(), point);
  if (!cert_bio || !key_pem || PEM_write_bio_X509(cert_bio.get(), cert.get()) != 1) {
    return Error::New("encoding the AutoMTLS certificate failed");
  }
  out.cert_pem = BioText(cert_bio.get());
  out.key_pem = std::move(*key_pem);
  int n = i2d_X509(cert.get(), nullptr);
  if (n <= 0) return Error::New("encoding the AutoMTLS certificate failed");
  out.cert_der.resize(static_cast<size_t>(n));
  auto* p = reinterpret_cast<unsigned char*>(out.cert_der.data());
  i2d_X509(cert.get(), &p);
  return out;
}

bool HoldsCertificate(std::string_view pem) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (!bio) return false;
  X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  const bool holds = cert != nullptr;
  X509_free(cert);
  BIO_free(bio);
  return holds;
}

}  // namespace tivrak::tfplugin::server
