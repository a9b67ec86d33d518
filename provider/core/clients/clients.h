// The API client factory of one configure call. Product code asks the operation context for it
// and names the client package's constructor: `Get(apiclient::iam::Client)` returns a new client
// of that API bound to the configure call's shared session. The factory itself names no client
// package, so a product links only the clients it uses; a test can install a double for one
// client type.
#pragma once

#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace tivrak::apiclient::session {
class Session;
}

namespace tivrak::provider::clients {

class Client {
 public:
  explicit Client(std::shared_ptr<apiclient::session::Session> sess) : sess_(std::move(sess)) {}

  // A new client made by `make` (a client package's constructor) over the shared session, with
  // `args` after the session (the property client's use-prefixes switch), or the double
  // installed for the type `make` returns.
  template <typename Make, typename... Args>
  auto Get(Make make, Args&&... args) const {
    using Made = decltype(make(sess_, std::forward<Args>(args)...));
    using C = typename Made::element_type;
    if (std::shared_ptr<void> d = Double(typeid(C))) return std::static_pointer_cast<C>(std::move(d));
    return std::shared_ptr<C>(make(sess_, std::forward<Args>(args)...));
  }

  // From now on Get answers with `double_` wherever the constructor returns a `C` (the client
  // interface, e.g. apiclient::reportinggroups::ReportingGroups). Install before the factory is
  // handed out; it is not guarded against concurrent readers.
  template <typename C>
  void Install(std::shared_ptr<C> double_) {
    doubles_[typeid(C)] = std::move(double_);
  }

  const std::shared_ptr<apiclient::session::Session>& session() const { return sess_; }
  // Some client is a test's double, whose calls no operation frame checks or keeps from the platform.
  bool HasDoubles() const { return !doubles_.empty(); }

 private:
  std::shared_ptr<void> Double(const std::type_info& type) const;

  std::shared_ptr<apiclient::session::Session> sess_;
  std::map<std::type_index, std::shared_ptr<void>> doubles_;
};

}  // namespace tivrak::provider::clients
