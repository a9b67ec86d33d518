// The plug-in's own certificate for AutoMTLS: a fresh ECDSA P-521 key and a self-signed
// certificate for "localhost" that serves both as server certificate and as its own CA.
#pragma once

#include <string>

#include "base/result.h"

namespace tivrak::tfplugin::server {

struct Certificate {
  std::string cert_pem;
  std::string key_pem;
  std::string cert_der;
};

Result<Certificate> GenerateCertificate();

}  // namespace tivrak::tfplugin::server
