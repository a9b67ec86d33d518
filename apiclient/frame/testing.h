// Test support for API clients: a session signed for a local fake platform, with its log lines
// captured.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "apiclient/session/session.h"
#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::apiclient::frame::testing {

class Lines {
 public:
  std::shared_ptr<log::Interface> Logger();
  std::vector<std::string> Get() const;
  std::string All() const;

 private:
  mutable std::mutex mu_;
  std::vector<std::string> lines_;
};

struct Platform {
  // `extra` options are applied after the usual ones (signer, logger, user agent, client).
  explicit Platform(std::vector<session::Option> extra = {});
  tivrak::testing::fakeplatform::FakePlatform fp;
  Lines lines;
  std::shared_ptr<session::Session> session;
};

}  // namespace tivrak::apiclient::frame::testing
