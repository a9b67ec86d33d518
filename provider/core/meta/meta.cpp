/*
 * Carries what one operation needs (session, client, cache, logger) from the provider to its
 * resources, data sources and actions. The provider wraps a Meta in a std::any with ProviderData;
 * the Configure methods unwrap it through Accept and FromProviderData and keep the client, and for
 * resources and data sources the cache. RehearsalData derives a second such value that works
 * without the cache. Data of the wrong type becomes an error diagnostic in Configure, but ends the
 * process in Must.
 */
#include "provider/core/meta/meta.h"

#include <cxxabi.h>

#include <cstdlib>

#include <fmt/format.h>

#include "base/abort.h"
#include "provider/core/log/log.h"

namespace tivrak::provider::meta {

namespace hostlog = tfplugin::hostlog;
namespace framework = tfplugin::framework;

// Falls back to the process-wide cache when none was set on this object.
std::shared_ptr<cache::Cache> OperationMeta::Cache() const { return cache_ ? cache_ : cache::Global(); }

std::shared_ptr<apiclient::log::Interface> OperationMeta::Log(const hostlog::Args& args) const {
  // A new logger is built on every call, so TF_LOG is read again each time.
  return log::FromHCLog(log_->With(args));
}

Result<std::shared_ptr<OperationMeta>> New(std::shared_ptr<apiclient::session::Session> sess,
                                           std::shared_ptr<const hostlog::Logger> log, std::string operation_id) {
  // The log is checked first, so when both pointers are null the caller gets ErrNilLog.
  if (!log) return ErrNilLog;
  if (!sess) return ErrNilSession;
  // Takes a copy of sess, which has to happen before the next statement moves it away.
  auto factory = std::make_shared<clients::Client>(sess);
  return std::make_shared<OperationMeta>(std::move(operation_id), std::move(log), std::move(sess), std::move(factory));
}

// The parameter type matters: the any then holds exactly shared_ptr<Meta>, whatever the concrete
// class, and any_cast matches only the exact type.
std::any ProviderData(std::shared_ptr<Meta> m) { return std::any(std::move(m)); }

namespace {

// Wraps another Meta and shares its client, session and operation ID, but hands out cache::Off()
// in place of its cache.
class Rehearsing final : public Meta {
 public:
  explicit Rehearsing(std::shared_ptr<Meta> m) : m_(std::move(m)) {}
  std::shared_ptr<cache::Cache> Cache() const override { return cache::Off(); }
  std::shared_ptr<clients::Client> Client() const override { return m_->Client(); }
  std::shared_ptr<apiclient::log::Interface> Log(const hostlog::Args& args) const override {
    return log::FromHCLog(hostlog::Silent()->With(args));
  }
  std::string OperationID() const override { return m_->OperationID(); }
  std::shared_ptr<apiclient::session::Session> Session() const override { return m_->Session(); }

 private:
  std::shared_ptr<Meta> m_;
};

}  // namespace

std::any RehearsalData(const std::any& data) {
  std::shared_ptr<Meta> m = FromProviderData(data);
  // An empty any is returned when there is no Meta, no client, or a client with doubles. The order
  // guards each dereference.
  if (!m || !m->Client() || m->Client()->HasDoubles()) return {};
  return ProviderData(std::make_shared<Rehearsing>(std::move(m)));
}

std::shared_ptr<Meta> FromProviderData(const std::any& data) {
  if (const auto* m = std::any_cast<std::shared_ptr<Meta>>(&data)) return *m;
  // Accepts a pointer stored without ProviderData, since any_cast does not convert from derived to
  // base.
  if (const auto* m = std::any_cast<std::shared_ptr<OperationMeta>>(&data)) return *m;
  return nullptr;
}

std::string DescribeType(const std::any& data) {
  if (!data.has_value()) return "<nil>";
  const std::type_info& t = data.type();
  if (t == typeid(std::string) || t == typeid(const char*)) return "string";
  if (t == typeid(int)) return "int";
  if (t == typeid(int64_t)) return "int64";
  if (t == typeid(bool)) return "bool";
  if (t == typeid(double)) return "float64";
  int status = 0;
  char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : t.name();
  // The demangled name is allocated with malloc and already copied into out; free accepts null
  // when demangling failed.
  std::free(name);
  return out;
}

// Strings, integers and booleans show their value; other types show only their name, so a double
// 1.5 gives "{float64}".
std::string DescribeValue(const std::any& data) {
  if (!data.has_value()) return "<nil>";
  if (const auto* s = std::any_cast<std::string>(&data)) return *s;
  if (const auto* s = std::any_cast<const char*>(&data)) return *s ? *s : "";
  if (const auto* i = std::any_cast<int>(&data)) return std::to_string(*i);
  if (const auto* i = std::any_cast<int64_t>(&data)) return std::to_string(*i);
  if (const auto* b = std::any_cast<bool>(&data)) return *b ? "true" : "false";
  return "{" + DescribeType(data) + "}";
}

std::shared_ptr<Meta> Must(const std::any& data) {
  if (auto m = FromProviderData(data)) return m;
  // For an any holding int 7 the message reads "7 does not implement Meta interface".
  const std::string msg = fmt::format("{} does not implement Meta interface", DescribeValue(data));
  Abort("panic: " + msg);
}

namespace {

// The shared steps of the three bases; false when the provider is not configured yet or the data
// is of another type (then one error diagnostic says so).
std::shared_ptr<Meta> Accept(const framework::ConfigureRequest& req, framework::ConfigureResponse* resp,
                             const char* kind) {
  if (!req.provider_data.has_value()) return nullptr;
  if (auto m = FromProviderData(req.provider_data)) return m;
  // An int passed to a resource gives "Unexpected Resource Configure Type" and "got: int". A
  // stored null Meta pointer ends here too.
  resp->diagnostics.AddError(
      fmt::format("Unexpected {} Configure Type", kind),
      fmt::format("Expected meta.Meta, got: {}. Please report this issue to the provider developers.",
                  DescribeType(req.provider_data)));
  return nullptr;
}

}  // namespace

void Resource::Configure(const Context&, const framework::ConfigureRequest& req, framework::ConfigureResponse* resp) {
  // On null, client and cache keep their earlier values, so a call before the provider is
  // configured changes nothing.
  if (auto m = Accept(req, resp, "Resource")) {
    client = m->Client();
    cache = m->Cache();
  }
}

void DataSource::Configure(const Context&, const framework::ConfigureRequest& req,
                           framework::ConfigureResponse* resp) {
  if (auto m = Accept(req, resp, "Data Source")) {
    client = m->Client();
    cache = m->Cache();
  }
}

void Action::Configure(const Context&, const framework::ConfigureRequest& req, framework::ConfigureResponse* resp) {
  // Actions take only the client; no cache is set for them.
  if (auto m = Accept(req, resp, "Action")) client = m->Client();
}

}  // namespace tivrak::provider::meta
