// What a large answer costs the client in memory: the peak resident size an Exec of a 64 MiB
// answer adds, set against the answer's size, with the length announced and with a gzip answer
// whose decoded size is not. The local platform runs in a child process so that only the client's
// memory is counted. Prints "name value unit" lines.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "apiclient/http/transport.h"
#include "apiclient/obrisk/obrisk.h"
#include "apiclient/session/session.h"
#include "testing/fakeplatform/fakeplatform.h"

namespace {

using namespace tivrak;
using namespace tivrak::apiclient;
using testing::fakeplatform::FakePlatform;
using testing::fakeplatform::Reply;

constexpr size_t kSize = size_t{64} << 20;

void Print(const char* name, double value, const char* unit) { std::printf("%s %.3f %s\n", name, value, unit); }

double PeakMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // KiB on Linux
}

[[noreturn]] void Serve(int port_fd) {
  FakePlatform::Options o;
  o.verify_signatures = false;
  FakePlatform fp(o);
  // A JSON list of about kSize bytes: gzip-compressible as the platform's answers are.
  std::string json = "[";
  while (json.size() < kSize) json += R"({"id":"grp_123456","name":"a group of things"},)";
  json.back() = ']';
  fp.Handle("GET", "/small", [](const auto&) { return Reply(200, "{}"); });
  fp.Handle("GET", "/plain", [&json](const auto&) { return Reply(200, json, {}, "application/octet-stream"); });
  fp.Handle("GET", "/gzip", [&json](const auto&) { return Reply(200, json); });
  const int port = fp.port();
  (void)!write(port_fd, &port, sizeof port);
  while (true) pause();
}

// In a fresh process, since a peak never comes down: how much one Exec of `path` raised it, and
// the size of the answer.
void Measure(int port, const char* path, int out_fd) {
  auto signer = std::make_shared<obrisk::Config>();
  signer->host = "127.0.0.1:" + std::to_string(port);
  signer->client_token = "ct";
  signer->client_secret = "cs";
  signer->access_token = "at";
  http::TransportOptions to;
  to.ca_file = FakePlatform::ca_file();
  to.proxy_from_environment = false;
  auto s = *session::New({session::WithSigner(signer), session::WithClient(std::make_shared<http::Client>(http::NewTransport(to)))});
  auto get = [&](const char* p) -> double {
    auto req = http::NewRequest(Context::Background(), "GET", p);
    auto resp = s->Exec(*req);
    if (!resp.ok()) std::fprintf(stderr, "%s: %s\n", p, resp.error().Message().c_str());
    if (!resp.ok() || !resp->body) return 0;
    return static_cast<double>(resp->body->Len());
  };
  double result[2] = {0, 0};
  (void)get("/small");  // the connection and the libraries' own first allocations
  {
    const double before = PeakMiB();
    result[1] = get(path);
    result[0] = PeakMiB() - before;
  }
  (void)!write(out_fd, result, sizeof result);
}

}  // namespace

int main() {
  // The test authority is made once, here, so that the server and the clients share it.
  (void)FakePlatform::ca_file();
  int fds[2];
  if (pipe(fds) != 0) return 1;
  const pid_t server = fork();
  if (server == 0) Serve(fds[1]);
  int port = 0;
  if (read(fds[0], &port, sizeof port) != sizeof port) return 1;
  int status = 0;
  for (const char* path : {"/plain", "/gzip"}) {
    int res[2];
    if (pipe(res) != 0) return 1;
    const pid_t client = fork();
    if (client == 0) {
      Measure(port, path, res[1]);
      _exit(0);
    }
    double got[2] = {0, 0};
    if (read(res[0], got, sizeof got) != sizeof got || got[1] < static_cast<double>(kSize)) status = 1;
    waitpid(client, nullptr, 0);
    close(res[0]);
    close(res[1]);
    const double mib = got[1] / (1 << 20);
    const std::string name = std::string("exec_large_answer_") + (path + 1);
    Print((name + "_size").c_str(), mib, "MiB");
    Print((name + "_peak_growth").c_str(), got[0], "MiB");
    Print((name + "_peak_over_size").c_str(), mib > 0 ? got[0] / mib : 0, "x");
  }
  kill(server, SIGKILL);
  waitpid(server, nullptr, 0);
  return status;
}
