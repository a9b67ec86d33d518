// The empty plug-in started as Terraform starts it, driven by a small gRPC client.
#include <fcntl.h>
#include <grpcpp/grpcpp.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "base/crypto.h"
#include "tfplugin/proto/grpc_controller.grpc.pb.h"
#include "tfplugin/proto/grpc_stdio.grpc.pb.h"
#include "tfplugin/proto/health.grpc.pb.h"
#include "tfplugin/proto/tfplugin6.grpc.pb.h"
#include "tfplugin/server/automtls.h"
#include "tfplugin/server/serve.h"

namespace tivrak::testing::emptyprovider {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Env hands this to the plug-in. Outside debug mode, a process started without it or with another
// value exits with 1 instead of serving.
constexpr const char* kCookie = "d602bf8f470bc67ca7faa0386276bbdd4330efaf76d1a219cb4d6991ca9872b2";

// Keeps empty fields: "a||" gives "a", "" and "", so a handshake with no certificate still has its
// sixth field. An empty string gives one empty field.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (true) {
    size_t i = s.find(sep, pos);
    out.push_back(s.substr(pos, i == std::string::npos ? std::string::npos : i - pos));
    if (i == std::string::npos) return out;
    pos = i + 1;
  }
}

// One plug-in process with its stdout and stderr on pipes.
class Plugin {
 public:
  // Forks and runs the plug-in with exactly `env` as its environment, so nothing set for the test
  // process leaks into it. The child exits with 127 if the binary cannot be run.
  Plugin(std::vector<std::string> env, std::vector<std::string> args = {}) {
    int out[2], err[2];
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::pipe(err), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      ::close(out[0]);
      ::close(err[0]);
      std::vector<std::string> argv_s = {PLUGIN_BINARY};
      argv_s.insert(argv_s.end(), args.begin(), args.end());
      // These point into argv_s and env, which must stay unchanged until execve; both arrays need
      // the closing null pointer.
      std::vector<char*> argv, envp;
      for (auto& a : argv_s) argv.push_back(a.data());
      argv.push_back(nullptr);
      for (auto& e : env) envp.push_back(e.data());
      envp.push_back(nullptr);
      ::execve(PLUGIN_BINARY, argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // Only the read ends stay open here. A write end left open in this process would keep ReadLine
    // from ever seeing the end of the output.
    out_ = out[0];
    err_ = err[0];
  }
  ~Plugin() {
    // Covers a test that ended early. A pid already collected by Wait must not be signalled, as
    // the system may have given it to another process.
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      int st;
      ::waitpid(pid_, &st, 0);
    }
    ::close(out_);
    ::close(err_);
  }

  // Reads stdout up to and including the next newline.
  std::string ReadLine(std::chrono::milliseconds timeout = std::chrono::minutes(1)) {
    // Fixed once, so output that arrives in pieces does not extend the limit.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (true) {
      // The buffer is searched before reading, since one read may bring several lines; what
      // follows the newline stays for the next call or for RestOfStdout.
      size_t nl = out_buf_.find('\n');
      if (nl != std::string::npos) {
        std::string line = out_buf_.substr(0, nl);
        out_buf_.erase(0, nl + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      // Failures come back as marker text, not as an exception. "<timeout>" has one field where
      // ParseHandshake expects six, so that check fails and prints it.
      if (left.count() <= 0) return "<timeout>";
      pollfd p{out_, POLLIN, 0};
      // A timeout or an interrupted poll goes round again, and the time check above decides
      // whether to give up.
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[4096];
      ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) return "<eof>" + out_buf_;
      out_buf_.append(buf, static_cast<size_t>(n));
    }
  }

  // Waits for the exit status; -1 on timeout. The default is a bound for a test gone wrong: once
  // told to stop, the plug-in's own watchdog ends it within Terraform's 2 s whatever holds it up,
  // and a loaded machine must not turn a slow exit into a failure.
  int Wait(std::chrono::milliseconds timeout = std::chrono::minutes(2)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      int st = 0;
      if (::waitpid(pid_, &st, WNOHANG) == pid_) {
        // Tells the destructor that the process is gone. The status can be collected only once: a
        // second Wait would run to its timeout and return -1.
        exited_ = true;
        // Death by a signal gives 128 plus its number, as in a shell: SIGKILL, 9, gives 137 and
        // cannot pass for a clean exit.
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }

  // Takes what the pipe holds now without waiting for more, so call it after Wait when the
  // complete output matters. The descriptor stays non-blocking afterwards.
  std::string Drain(int fd) {
    std::string s;
    char buf[4096];
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    return s;
  }
  std::string Stderr() { return Drain(err_); }
  std::string RestOfStdout() { return out_buf_ + Drain(out_); }
  void Signal(int sig) { ::kill(pid_, sig); }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  bool exited_ = false;
  std::string out_buf_;
};

struct Handshake {
  std::string core, app, network, address, protocol, cert;
};

// EXPECT_EQ does not stop the function, so the resize makes the six indexes valid even for a
// malformed line.
Handshake ParseHandshake(const std::string& line) {
  auto f = Split(line, '|');
  EXPECT_EQ(f.size(), 6u) << line;
  f.resize(6);
  return {f[0], f[1], f[2], f[3], f[4], f[5]};
}

// Returns "" when the bytes are not a certificate.
std::string DerToPem(const std::string& der) {
  // d2i_X509 moves the pointer it is given past what it read, hence a separate variable.
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  X509* x = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  if (!x) return "";
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, x);
  char* data;
  // `data` points into the BIO's own memory, so the text is copied before BIO_free.
  long n = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<size_t>(n));
  BIO_free(bio);
  X509_free(x);
  return pem;
}

// Gives each test a directory of its own for sockets and a fresh client certificate. Env announces
// that certificate to the plug-in and Connect presents it; both read client_ when called, so a
// test can swap it in between.
class ServeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes running side by side out of each
    // other's directories.
    dir_ = fs::temp_directory_path() / ("serve_test_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    auto cert = tfplugin::server::GenerateCertificate();
    // A fatal failure in SetUp keeps the test body from running, so no test sees an empty
    // certificate.
    ASSERT_TRUE(cert.ok());
    client_ = *cert;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The order is relied on: the TCP tests replace entry 2, the socket directory. Without `tls` the
  // plug-in is told of no client certificate and serves plaintext.
  std::vector<std::string> Env(bool tls = true) {
    std::vector<std::string> env = {std::string("TF_PLUGIN_MAGIC_COOKIE=") + kCookie,
                                    "PLUGIN_PROTOCOL_VERSIONS=5,6", "PLUGIN_UNIX_SOCKET_DIR=" + dir_.string()};
    if (tls) env.push_back("PLUGIN_CLIENT_CERT=" + client_.cert_pem);
    return env;
  }

  // The handshake decides between TLS and plaintext: an empty certificate field means plaintext,
  // and with_client_cert then has no effect.
  std::shared_ptr<grpc::Channel> Connect(const Handshake& h, bool with_client_cert = true) {
    std::string target = h.network == "unix" ? "unix:" + h.address : h.address;
    grpc::ChannelArguments args;
    if (h.cert.empty()) return grpc::CreateCustomChannel(target, grpc::InsecureChannelCredentials(), args);
    // The handshake carries the certificate as DER in unpadded Base64, while gRPC wants PEM.
    auto der = Base64Decode(h.cert, Base64Form::kRawStd);
    EXPECT_TRUE(der.ok());
    grpc::SslCredentialsOptions ssl;
    // The plug-in's own certificate is the root, so the channel accepts the server that printed
    // this handshake.
    ssl.pem_root_certs = DerToPem(der.value_or(""));
    if (with_client_cert) {
      ssl.pem_private_key = client_.key_pem;
      ssl.pem_cert_chain = client_.cert_pem;
    }
    // The target is a socket path or an IP address, but the certificate is issued for localhost,
    // so that name is the one to check.
    args.SetSslTargetNameOverride("localhost");
    return grpc::CreateCustomChannel(target, grpc::SslCredentials(ssl), args);
  }

  static grpc::Status Health(const std::shared_ptr<grpc::Channel>& ch, grpc::health::v1::HealthCheckResponse* resp) {
    auto stub = grpc::health::v1::Health::NewStub(ch);
    grpc::ClientContext ctx;
    // A bound for a hang only: a refused connection fails at once, and a loaded machine may take
    // seconds to answer an accepted one.
    ctx.set_deadline(std::chrono::system_clock::now() + std::chrono::minutes(1));
    grpc::health::v1::HealthCheckRequest req;
    req.set_service("plugin");
    return stub->Check(&ctx, req, resp);
  }

  fs::path dir_;
  tfplugin::server::Certificate client_;
};

// Tries a missing cookie and a wrong one. Both must end with the message on stderr and nothing on
// stdout, where a client would look for a handshake.
TEST_F(ServeTest, RefusesToRunWithoutTheMagicCookie) {
  for (const std::vector<std::string>& env :
       {std::vector<std::string>{}, std::vector<std::string>{"TF_PLUGIN_MAGIC_COOKIE=wrong"}}) {
    Plugin p(env);
    // Waiting first makes the two drains below see all the output.
    EXPECT_EQ(p.Wait(), 1);
    EXPECT_EQ(p.Stderr(), std::string(tfplugin::server::kNotAPluginMessage) + "\n");
    EXPECT_EQ(p.RestOfStdout(), "");
  }
}

// Follows one whole session: handshake, certificate, health, the provider calls, then a shutdown
// through the controller that must end the process with 0 and remove the socket.
TEST_F(ServeTest, ServesOverAutoMTLSAndShutsDownOnTheController) {
  Plugin p(Env());
  const Handshake h = ParseHandshake(p.ReadLine());
  EXPECT_EQ(h.core, "1");
  EXPECT_EQ(h.app, "6");
  EXPECT_EQ(h.network, "unix");
  EXPECT_EQ(fs::path(h.address).parent_path(), dir_);
  EXPECT_THAT(fs::path(h.address).filename().string(), StartsWith("plugin"));
  EXPECT_TRUE(fs::is_socket(h.address));
  EXPECT_EQ(h.protocol, "grpc");
  EXPECT_EQ(h.cert.find('='), std::string::npos);

  // The certificate verifies as its own CA for localhost, as Terraform's client checks it.
  auto der = Base64Decode(h.cert, Base64Form::kRawStd);
  ASSERT_TRUE(der.ok());
  // A copy of the pointer again, because d2i_X509 advances it.
  const auto* dp = reinterpret_cast<const unsigned char*>(der->data());
  X509* x = d2i_X509(nullptr, &dp, static_cast<long>(der->size()));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(X509_check_host(x, "localhost", 0, 0, nullptr), 1);
  // X509_check_ca has other non-zero results for certificates that merely might be a CA; 1 means a
  // proper CA extension.
  EXPECT_EQ(X509_check_ca(x), 1);
  // The last argument, 0, asks about use as a server certificate, not as a CA that issues them.
  EXPECT_EQ(X509_check_purpose(x, X509_PURPOSE_SSL_SERVER, 0), 1);
  X509_free(x);

  auto ch = Connect(h);
  grpc::health::v1::HealthCheckResponse health;
  ASSERT_TRUE(Health(ch, &health).ok());
  EXPECT_EQ(health.status(), grpc::health::v1::HealthCheckResponse::SERVING);

  // Terraform's client holds the stdio stream open for the connection's life.
  auto stdio = plugin::GRPCStdio::NewStub(ch);
  // Declared before the stream so that it is destroyed after it. A ClientContext serves one call
  // only, which is why each call below has its own.
  grpc::ClientContext stdio_ctx;
  auto stdio_stream = stdio->StreamStdio(&stdio_ctx, {});

  auto stub = tfplugin6::Provider::NewStub(ch);
  {
    grpc::ClientContext ctx;
    tfplugin6::GetProviderSchema::Response resp;
    ASSERT_TRUE(stub->GetProviderSchema(&ctx, {}, &resp).ok());
    EXPECT_TRUE(resp.has_provider());
    EXPECT_TRUE(resp.server_capabilities().plan_destroy());
    EXPECT_TRUE(resp.server_capabilities().get_provider_schema_optional());
    EXPECT_EQ(resp.diagnostics_size(), 0);
  }
  {
    grpc::ClientContext ctx;
    tfplugin6::ProviderMetadata::Response resp;
    ASSERT_TRUE(stub->GetMetadata(&ctx, {}, &resp).ok());
    EXPECT_TRUE(resp.server_capabilities().get_provider_schema_optional());
    EXPECT_EQ(resp.resources_size(), 0);
  }
  {
    grpc::ClientContext ctx;
    tfplugin6::ValidateProviderConfig::Request req;
    // 0x80 is MessagePack's empty map: a configuration with no attributes.
    req.mutable_config()->set_msgpack(std::string("\x80", 1));
    tfplugin6::ValidateProviderConfig::Response resp;
    ASSERT_TRUE(stub->ValidateProviderConfig(&ctx, req, &resp).ok());
    EXPECT_EQ(resp.diagnostics_size(), 0);
  }
  {
    grpc::ClientContext ctx;
    tfplugin6::ConfigureProvider::Request req;
    req.set_terraform_version("1.15.9");
    req.mutable_config()->set_msgpack(std::string("\x80", 1));
    tfplugin6::ConfigureProvider::Response resp;
    ASSERT_TRUE(stub->ConfigureProvider(&ctx, req, &resp).ok());
    EXPECT_EQ(resp.diagnostics_size(), 0);
  }
  {
    grpc::ClientContext ctx;
    tfplugin6::StopProvider::Response resp;
    ASSERT_TRUE(stub->StopProvider(&ctx, {}, &resp).ok());
    EXPECT_EQ(resp.error(), "");
  }

  auto controller = plugin::GRPCController::NewStub(ch);
  grpc::ClientContext ctx;
  plugin::Empty empty;
  EXPECT_TRUE(controller->Shutdown(&ctx, {}, &empty).ok());
  EXPECT_EQ(p.Wait(), 0);
  EXPECT_FALSE(fs::exists(h.address));
}

// Tries no certificate and then an unannounced one, and afterwards checks that the same process
// still serves the right client.
TEST_F(ServeTest, RefusesClientsWithoutTheAnnouncedCertificate) {
  Plugin p(Env());
  const Handshake h = ParseHandshake(p.ReadLine());

  grpc::health::v1::HealthCheckResponse health;
  EXPECT_FALSE(Health(Connect(h, /*with_client_cert=*/false), &health).ok());

  // Kept because Connect takes its certificate from client_, which is replaced for the second
  // refusal.
  const tfplugin::server::Certificate announced = client_;
  auto other = tfplugin::server::GenerateCertificate();
  ASSERT_TRUE(other.ok());
  client_ = *other;  // a certificate the plug-in was not told about
  EXPECT_FALSE(Health(Connect(h), &health).ok());

  // The refusals leave the server's TLS setup as it was: new connections with the announced
  // certificate are served.
  client_ = announced;
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(Health(Connect(h), &health).ok()) << "connection " << i;

  p.Signal(SIGTERM);
  EXPECT_EQ(p.Wait(), 0);
}

TEST_F(ServeTest, IgnoresSigintAndStopsCleanlyOnSigterm) {
  Plugin p(Env());
  const Handshake h = ParseHandshake(p.ReadLine());
  auto ch = Connect(h);
  grpc::health::v1::HealthCheckResponse health;
  ASSERT_TRUE(Health(ch, &health).ok());

  p.Signal(SIGINT);
  // Here -1 is the wanted result: after 300 ms the process is still running.
  EXPECT_EQ(p.Wait(std::chrono::milliseconds(300)), -1);
  EXPECT_TRUE(Health(ch, &health).ok());

  p.Signal(SIGTERM);
  EXPECT_EQ(p.Wait(), 0);
  EXPECT_FALSE(fs::exists(h.address));
}

TEST_F(ServeTest, StopsWhenTerraformClosesTheConnection) {
  Plugin p(Env());
  const Handshake h = ParseHandshake(p.ReadLine());
  {
    // The channel, stub, context and stream all end with this block, so no client is connected
    // when the exit is awaited.
    auto ch = Connect(h);
    auto stdio = plugin::GRPCStdio::NewStub(ch);
    grpc::ClientContext stdio_ctx;
    auto stream = stdio->StreamStdio(&stdio_ctx, {});
    grpc::health::v1::HealthCheckResponse health;
    // Proves that the connection is up, so the exit further down follows from its end and not from
    // a failed start.
    ASSERT_TRUE(Health(ch, &health).ok());
    EXPECT_EQ(p.Wait(std::chrono::milliseconds(300)), -1);
    stdio_ctx.TryCancel();  // what the connection's end does to the stream
  }
  EXPECT_EQ(p.Wait(), 0);
  EXPECT_FALSE(fs::exists(h.address));
}

// gRPC starts beside the handshake; when it cannot (here its TLS setup refuses a client
// certificate that is none), serving ends with the error, whether the handshake came first or not.
TEST_F(ServeTest, EndsWithAnErrorWhenTheServerCannotStart) {
  // Leaves the valid certificate out, so the bad value is the only PLUGIN_CLIENT_CERT in the
  // environment.
  std::vector<std::string> env = Env(/*tls=*/false);
  env.push_back("PLUGIN_CLIENT_CERT=not a certificate");
  Plugin p(env);
  EXPECT_EQ(p.Wait(), 1);
  EXPECT_THAT(p.Stderr(), HasSubstr("starting the plugin server on unix " + dir_.string() + "/plugin"));
  // A failed start must leave no socket file behind.
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(ServeTest, FallsBackToTCPInThePortRangeWhenNoSocketFits) {
  // A socket path longer than a Unix socket address can hold.
  fs::path deep = dir_ / std::string(120, 'd');
  // The 120-character name alone exceeds the 108 bytes Linux allows for a socket path. The
  // directory does exist, so length is the only obstacle.
  fs::create_directories(deep);
  std::vector<std::string> env = Env(/*tls=*/false);
  // Entry 2 is the socket directory set by Env.
  env[2] = "PLUGIN_UNIX_SOCKET_DIR=" + deep.string();
  env.push_back("PLUGIN_MIN_PORT=41000");
  env.push_back("PLUGIN_MAX_PORT=41999");
  Plugin p(env);
  const Handshake h = ParseHandshake(p.ReadLine());
  EXPECT_EQ(h.network, "tcp");
  EXPECT_EQ(h.cert, "");
  ASSERT_THAT(h.address, StartsWith("127.0.0.1:"));
  const int port = std::stoi(h.address.substr(10));
  EXPECT_GE(port, 41000);
  EXPECT_LE(port, 41999);
  grpc::health::v1::HealthCheckResponse health;
  EXPECT_TRUE(Health(Connect(h), &health).ok());
  p.Signal(SIGTERM);
  EXPECT_EQ(p.Wait(), 0);
  EXPECT_TRUE(fs::is_empty(deep));
}

// Plug-ins started together probe the same first port; each must still end up on one of its own.
TEST_F(ServeTest, PluginsStartedTogetherShareThePortRange) {
  fs::path deep = dir_ / std::string(120, 'd');
  fs::create_directories(deep);
  std::vector<std::string> env = Env(/*tls=*/false);
  env[2] = "PLUGIN_UNIX_SOCKET_DIR=" + deep.string();
  env.push_back("PLUGIN_MIN_PORT=42000");
  env.push_back("PLUGIN_MAX_PORT=42099");
  std::vector<std::unique_ptr<Plugin>> plugins;
  // All six are started before any handshake is read, so that their searches for a port overlap.
  for (int i = 0; i < 6; ++i) plugins.push_back(std::make_unique<Plugin>(env));
  std::set<std::string> addresses;
  for (auto& p : plugins) {
    const std::string line = p->ReadLine();
    const Handshake h = ParseHandshake(line);
    EXPECT_EQ(h.network, "tcp") << line << p->Stderr();
    addresses.insert(h.address);
  }
  // A set drops duplicates, so 6 addresses for 6 plug-ins means that no two announced the same
  // one.
  EXPECT_EQ(addresses.size(), plugins.size());
  for (auto& p : plugins) {
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(), 0);
  }
}

TEST_F(ServeTest, DebugModePrintsTheReattachValueAndStopsOnSigint) {
  // No magic cookie is passed, as debug mode starts without it. The client certificate is there to
  // show that it is ignored.
  Plugin p({"PLUGIN_UNIX_SOCKET_DIR=" + dir_.string(), "PLUGIN_CLIENT_CERT=" + client_.cert_pem}, {"-debug"});
  EXPECT_EQ(p.ReadLine(),
            "Provider started. To attach Terraform CLI, set the TF_REATTACH_PROVIDERS environment variable with the "
            "following:");
  EXPECT_EQ(p.ReadLine(), "");
  const std::string line = p.ReadLine();
  ASSERT_THAT(line, StartsWith("\tTF_REATTACH_PROVIDERS='"));
  // The tab, the variable's name, the equals sign and the opening quote make 24 characters; taking
  // 25 off the length also drops the closing quote.
  const std::string json = line.substr(24, line.size() - 25);
  auto j = nlohmann::json::parse(json);
  const auto& cfg = j.at("registry.terraform.io/tivrak/empty");
  EXPECT_EQ(cfg.at("Protocol"), "grpc");
  EXPECT_EQ(cfg.at("ProtocolVersion"), 6);
  // execve keeps the process id, so the forked child's id is the plug-in's own.
  EXPECT_EQ(cfg.at("Pid"), p.pid());
  EXPECT_EQ(cfg.at("Test"), true);
  EXPECT_EQ(cfg.at("Addr").at("Network"), "unix");
  const std::string address = cfg.at("Addr").at("String");

  // Reattached clients speak plaintext, whatever the environment says.
  Handshake h{"1", "6", "unix", address, "grpc", ""};
  // The empty certificate field in `h` makes Connect choose plaintext.
  auto stub = tfplugin6::Provider::NewStub(Connect(h));
  grpc::ClientContext ctx;
  tfplugin6::GetProviderSchema::Response resp;
  ASSERT_TRUE(stub->GetProviderSchema(&ctx, {}, &resp).ok());

  // The same signal is ignored when Terraform starts the plug-in; in debug mode it is the normal
  // way to stop.
  p.Signal(SIGINT);
  EXPECT_EQ(p.Wait(), 0);
  EXPECT_FALSE(fs::exists(address));
}

TEST(ServeHelpersTest, NegotiateProtocolVersion) {
  using tfplugin::server::NegotiateProtocolVersion;
  EXPECT_EQ(NegotiateProtocolVersion("5,6"), 6);
  EXPECT_EQ(NegotiateProtocolVersion("6, 5"), 6);
  EXPECT_EQ(NegotiateProtocolVersion("5"), 6);  // no match: our lowest, the client reports it
  EXPECT_EQ(NegotiateProtocolVersion(""), 6);
}

TEST(ServeHelpersTest, DebugBannerQuotesForTheShell) {
  // The apostrophe in the path needs no escape in JSON; only the shell quoting of the banner has
  // to deal with it.
  const std::string json = tfplugin::server::ReattachJSON("registry.terraform.io/x/y", 7, "unix", "/tmp/it's");
  EXPECT_EQ(json,
            "{\"registry.terraform.io/x/y\":{\"Protocol\":\"grpc\",\"ProtocolVersion\":6,\"Pid\":7,\"Test\":true,"
            "\"Addr\":{\"Network\":\"unix\",\"String\":\"/tmp/it's\"}}}");
  // A single-quoted shell text cannot hold an apostrophe, so it's becomes it'"'"'s: close the
  // quote, add a double-quoted apostrophe, open the quote again. The last apostrophe closes the
  // whole value.
  EXPECT_THAT(tfplugin::server::DebugBanner(json), HasSubstr("\"String\":\"/tmp/it'\"'\"'s\"}}}'\n"));
}

}  // namespace
}  // namespace tivrak::testing::emptyprovider
