#include "apiclient/frame/testing.h"

#include <cstdlib>

#include "apiclient/http/transport.h"

namespace tivrak::apiclient::frame::testing {

std::shared_ptr<log::Interface> Lines::Logger() {
  return log::NewSlogAdapter(log::NewSlogHandler(
      [this](std::string_view l) {
        std::lock_guard<std::mutex> g(mu_);
        lines_.emplace_back(l);
      },
      log::HandlerOptions{log::Level::kTrace}));
}

std::vector<std::string> Lines::Get() const {
  std::lock_guard<std::mutex> g(mu_);
  return lines_;
}

std::string Lines::All() const {
  std::string s;
  for (const auto& l : Get()) s += l;
  return s;
}

Platform::Platform(std::vector<session::Option> extra) {
  auto cfg = std::make_shared<obrisk::Config>();
  cfg->host = fp.host();
  cfg->client_token = fp.credentials().client_token;
  cfg->client_secret = fp.credentials().client_secret;
  cfg->access_token = fp.credentials().access_token;
  http::TransportOptions to;
  to.ca_file = tivrak::testing::fakeplatform::FakePlatform::ca_file();
  std::vector<session::Option> opts = {session::WithSigner(cfg), session::WithLog(lines.Logger()),
                                       session::WithUserAgent("test-agent/1.0"),
                                       session::WithClient(std::make_shared<http::Client>(http::NewTransport(to)))};
  for (session::Option& o : extra) opts.push_back(std::move(o));
  auto made = session::New(opts);
  if (!made.ok()) std::abort();
  session = *made;
}

}  // namespace tivrak::apiclient::frame::testing
