// The key store behind KeyReference: an OpenSSL engine whose only method loads a key by its ID.
// gRPC's TLS setup loads "engine:<engine>:<id>" keys through the engine API, which OpenSSL 3
// keeps but marks deprecated; it is used here for that one call and nowhere else.
#define OPENSSL_SUPPRESS_DEPRECATED

#include <openssl/engine.h>
#include <openssl/evp.h>

#include <map>
#include <mutex>
#include <string>

#include "tfplugin/server/automtls.h"

namespace tivrak::tfplugin::server {
namespace {

constexpr const char* kEngineID = "tivrak_automtls";

struct Store {
  std::mutex mu;
  std::map<std::string, std::shared_ptr<EVP_PKEY>> keys;
  // Kept for the process's life: gRPC holds the engine initialised and never lets it go.
  ENGINE* engine = nullptr;
};

Store& TheStore() {
  static Store* s = new Store();  // outlives every TLS setup that may load from it
  return *s;
}

// A copy: OpenSSL turns a key loaded through an engine into its older form in place.
EVP_PKEY* Load(ENGINE*, const char* key_id, UI_METHOD*, void*) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mu);
  auto it = s.keys.find(key_id);
  return it == s.keys.end() ? nullptr : EVP_PKEY_dup(it->second.get());
}

ENGINE* AddEngine() {
  ENGINE* e = ENGINE_new();
  if (!e) return nullptr;
  if (ENGINE_set_id(e, kEngineID) == 1 && ENGINE_set_name(e, "AutoMTLS keys of this process") == 1 &&
      ENGINE_set_load_privkey_function(e, Load) == 1 && ENGINE_add(e) == 1) {
    return e;
  }
  ENGINE_free(e);
  return nullptr;
}

}  // namespace

Result<std::string> KeyReference(const Certificate& cert) {
  if (!cert.key) return Error::New("the certificate has no key object");
  Store& s = TheStore();
  std::lock_guard<std::mutex> lock(s.mu);
  if (!s.engine && !(s.engine = AddEngine())) return Error::New("adding the AutoMTLS key engine failed");
  std::string id = std::to_string(s.keys.size() + 1);
  s.keys.emplace(id, cert.key);
  return std::string("engine:") + kEngineID + ":" + id;
}

}  // namespace tivrak::tfplugin::server
