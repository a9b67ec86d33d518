// The plug-in's own certificate for AutoMTLS: a fresh ECDSA P-521 key and a self-signed
// certificate for "localhost" that serves both as server certificate and as its own CA.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

struct evp_pkey_st;

namespace tivrak::tfplugin::server {

struct Certificate {
  std::string cert_pem;
  std::string key_pem;
  std::string cert_der;
  std::shared_ptr<evp_pkey_st> key;  // the key itself
};

Result<Certificate> GenerateCertificate();

// The certificate's key as gRPC's TLS setup takes it in place of its PEM text: a reference
// ("engine:<engine>:<id>") that an OpenSSL engine of this process answers with the key object
// itself. Decoding a PEM key costs OpenSSL 3 half a millisecond, as much as making it.
Result<std::string> KeyReference(const Certificate& cert);

// Whether `pem` holds a certificate OpenSSL can read, as gRPC's TLS setup needs of the client's.
bool HoldsCertificate(std::string_view pem);

}  // namespace tivrak::tfplugin::server
