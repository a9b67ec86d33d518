// The operation context one configure call builds and every resource, data source and action
// receives: operation ID, host logger, session, client factory and the response cache. Typed
// components embed Resource, DataSource or Action to receive the factory (and the cache).
#pragma once

#include <any>
#include <memory>
#include <string>

#include "apiclient/log/log.h"
#include "base/result.h"
#include "provider/core/cache/cache.h"
#include "provider/core/clients/clients.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::provider::meta {

inline const Error ErrNilLog = Error::New("nil log argument");
inline const Error ErrNilSession = Error::New("nil session argument");

class Meta {
 public:
  virtual ~Meta() = default;
  virtual std::shared_ptr<cache::Cache> Cache() const = 0;
  virtual std::shared_ptr<clients::Client> Client() const = 0;
  // A logger whose lines carry `args` (key, value, ...) after the context's own fields; product
  // code passes its product tag and the calling function's name.
  virtual std::shared_ptr<apiclient::log::Interface> Log(const tfplugin::hostlog::Args& args = {}) const = 0;
  virtual std::string OperationID() const = 0;
  virtual std::shared_ptr<apiclient::session::Session> Session() const = 0;
};

// What a configure call settled on, kept for diagnostics and tests; resources never need it.
struct Configured {
  int64_t request_limit = 0;
  int64_t retry_max = 0;
  Duration retry_wait_min{0};
  Duration retry_wait_max{0};
  bool retry_disabled = false;
  bool cache_enabled = false;
  std::string credentials_source;  // "environment", "config block" or "credentials file"
  std::string host;
};

class OperationMeta final : public Meta {
 public:
  OperationMeta(std::string operation_id, std::shared_ptr<const tfplugin::hostlog::Logger> log,
                std::shared_ptr<apiclient::session::Session> sess, std::shared_ptr<clients::Client> client)
      : operation_id_(std::move(operation_id)),
        log_(std::move(log)),
        sess_(std::move(sess)),
        client_(std::move(client)) {}

  // The cache set with SetCache, else the process-wide one.
  std::shared_ptr<cache::Cache> Cache() const override;
  std::shared_ptr<clients::Client> Client() const override { return client_; }
  std::shared_ptr<apiclient::log::Interface> Log(const tfplugin::hostlog::Args& args = {}) const override;
  std::string OperationID() const override { return operation_id_; }
  std::shared_ptr<apiclient::session::Session> Session() const override { return sess_; }

  const std::shared_ptr<const tfplugin::hostlog::Logger>& HCLog() const { return log_; }
  // Substitutes; not used concurrently with readers.
  void SetClient(std::shared_ptr<clients::Client> client) { client_ = std::move(client); }
  void SetCache(std::shared_ptr<cache::Cache> c) { cache_ = std::move(c); }

  const Configured& configured() const { return configured_; }
  void set_configured(Configured c) { configured_ = std::move(c); }

 private:
  std::string operation_id_;
  std::shared_ptr<const tfplugin::hostlog::Logger> log_;
  std::shared_ptr<apiclient::session::Session> sess_;
  std::shared_ptr<clients::Client> client_;
  std::shared_ptr<cache::Cache> cache_;
  Configured configured_;
};

// Refuses a missing logger before a missing session; the factory is a new clients::Client over
// the session.
Result<std::shared_ptr<OperationMeta>> New(std::shared_ptr<apiclient::session::Session> sess,
                                           std::shared_ptr<const tfplugin::hostlog::Logger> log,
                                           std::string operation_id);

// The provider data both providers hand out: a std::shared_ptr<Meta> in a std::any.
std::any ProviderData(std::shared_ptr<Meta> m);
// What a write rehearsed at plan is given (base/rehearsal.h): `data`'s meta with its cache off, so
// that the rehearsal's answers, which no platform gave, are kept for no later call. Nothing where it
// holds no meta, or where a test installed a client double, whose calls would take effect: then
// nothing is rehearsed.
std::any RehearsalData(const std::any& data);
// The context inside provider data; null when it holds something else (or nothing).
std::shared_ptr<Meta> FromProviderData(const std::any& data);
// As FromProviderData, but anything else is a programming error that ends the process with
// "<value> does not implement Meta interface".
std::shared_ptr<Meta> Must(const std::any& data);

// The %v and %T texts of provider data, as the messages above print it.
std::string DescribeValue(const std::any& data);
std::string DescribeType(const std::any& data);

// Bases of typed components: Configure stores the factory (and, but for actions, the cache).
class Resource : public tfplugin::framework::Resource {
 public:
  void Configure(const Context& ctx, const tfplugin::framework::ConfigureRequest& req,
                 tfplugin::framework::ConfigureResponse* resp) override;
  std::shared_ptr<clients::Client> client;
  std::shared_ptr<cache::Cache> cache;
};

class DataSource : public tfplugin::framework::DataSource {
 public:
  void Configure(const Context& ctx, const tfplugin::framework::ConfigureRequest& req,
                 tfplugin::framework::ConfigureResponse* resp) override;
  std::shared_ptr<clients::Client> client;
  std::shared_ptr<cache::Cache> cache;
};

class Action : public tfplugin::framework::Action {
 public:
  void Configure(const Context& ctx, const tfplugin::framework::ConfigureRequest& req,
                 tfplugin::framework::ConfigureResponse* resp) override;
  std::shared_ptr<clients::Client> client;
};

}  // namespace tivrak::provider::meta
