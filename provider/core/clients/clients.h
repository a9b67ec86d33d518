// The API client factory: the one place that knows every API-client package. Product code asks
// the operation context for it and calls the getter of the API it needs; each getter returns a
// new client bound to the session of the configure call.
//
// Adding a client: forward-declare its interface below, add `virtual std::shared_ptr<X> GetX()
// const = 0;` in the slot order of the factory table, override it in ClientImpl (clients.cpp:
// `return apiclient::x::Client(sess_);`), and link the package in CMakeLists.txt.
#pragma once

#include <memory>

namespace tivrak::apiclient {
namespace session {
class Session;
}
namespace domainownership {
class DomainOwnership;
}
namespace dorvu {
class DORVU;
}
namespace iam {
class IAM;
}
namespace reportinggroups {
class ReportingGroups;
}
namespace tumvel {
class TUMVEL;
}
}  // namespace tivrak::apiclient

namespace tivrak::provider::clients {

namespace apiclient = ::tivrak::apiclient;

class Client {
 public:
  virtual ~Client() = default;
  // Slot 16.
  virtual std::shared_ptr<apiclient::domainownership::DomainOwnership> GetDomainOwnership() const = 0;
  // Slot 20.
  virtual std::shared_ptr<apiclient::dorvu::DORVU> GetDORVU() const = 0;
  // Slot 21.
  virtual std::shared_ptr<apiclient::iam::IAM> GetIAM() const = 0;
  // Slot 26. Its identifiers come with their type prefixes.
  virtual std::shared_ptr<apiclient::tumvel::TUMVEL> GetTUMVEL() const = 0;
  // Slot 27.
  virtual std::shared_ptr<apiclient::reportinggroups::ReportingGroups> GetReportingGroups() const = 0;
};

// Every client it makes shares its session; it holds nothing else and never changes.
class ClientImpl final : public Client {
 public:
  explicit ClientImpl(std::shared_ptr<apiclient::session::Session> sess) : sess_(std::move(sess)) {}

  std::shared_ptr<apiclient::domainownership::DomainOwnership> GetDomainOwnership() const override;
  std::shared_ptr<apiclient::dorvu::DORVU> GetDORVU() const override;
  std::shared_ptr<apiclient::iam::IAM> GetIAM() const override;
  std::shared_ptr<apiclient::tumvel::TUMVEL> GetTUMVEL() const override;
  std::shared_ptr<apiclient::reportinggroups::ReportingGroups> GetReportingGroups() const override;

  const std::shared_ptr<apiclient::session::Session>& session() const { return sess_; }

 private:
  std::shared_ptr<apiclient::session::Session> sess_;
};

std::shared_ptr<ClientImpl> NewClientImpl(std::shared_ptr<apiclient::session::Session> sess);

}  // namespace tivrak::provider::clients
