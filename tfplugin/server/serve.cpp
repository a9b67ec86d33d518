#include "tfplugin/server/serve.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <grpc/grpc.h>
#include <grpc/grpc_security.h>
#include <grpcpp/grpcpp.h>
#include <grpcpp/health_check_service_interface.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "base/crypto.h"
#include "tfplugin/hostlog/hostlog.h"
#include "tfplugin/proto/grpc_controller.grpc.pb.h"
#include "tfplugin/proto/grpc_stdio.grpc.pb.h"
#include "tfplugin/server/automtls.h"
#include "tfplugin/server/grpc_adapter.h"
#include "tfplugin/server/provider.h"

namespace tivrak::tfplugin::server {

namespace {

constexpr int kCoreProtocolVersion = 1;
constexpr int kMaxMessageSize = 256 << 20;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Why serving ends; the first reason wins, also one asked for before the stop may begin.
class StopLatch {
 public:
  void Stop(std::string reason) {
    std::lock_guard<std::mutex> lock(mu_);
    if (stopped_) return;
    stopped_ = true;
    if (reason_.empty()) reason_ = std::move(reason);
    cv_.notify_all();
  }
  // Records why serving is to end without ending it yet: Terraform closes the connection as soon
  // as the Shutdown answer reaches it, which may stop serving before that answer's call is done.
  void Asked(std::string reason) {
    std::lock_guard<std::mutex> lock(mu_);
    if (!stopped_ && reason_.empty()) reason_ = std::move(reason);
  }
  std::string Wait() {
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait(lock, [&] { return stopped_; });
    return reason_;
  }
  bool stopped() {
    std::lock_guard<std::mutex> lock(mu_);
    return stopped_;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool stopped_ = false;
  std::string reason_;
};

// Shutdown answers first and stops after: the serving thread stops hard, which would cancel the
// call before its answer left and Terraform would log a failed shutdown. The reactor's OnDone
// runs once the answer is sent.
class ControllerService final : public plugin::GRPCController::CallbackService {
 public:
  explicit ControllerService(StopLatch& latch) : latch_(latch) {}
  grpc::ServerUnaryReactor* Shutdown(grpc::CallbackServerContext*, const plugin::Empty*, plugin::Empty*) override {
    return new ShutdownReactor(latch_);
  }

 private:
  class ShutdownReactor final : public grpc::ServerUnaryReactor {
   public:
    explicit ShutdownReactor(StopLatch& latch) : latch_(latch) {
      latch_.Asked("controller shutdown");
      Finish(grpc::Status::OK);
    }
    void OnDone() override {
      latch_.Stop("controller shutdown");
      delete this;
    }

   private:
    StopLatch& latch_;
  };
  StopLatch& latch_;
};

// Forwards what is written to stdout after the handshake, and tells when Terraform's
// connection ends: the client opens this stream right after connecting and holds it open.
class StdioService final : public plugin::GRPCStdio::Service {
 public:
  StdioService(StopLatch& latch, bool stop_when_closed) : latch_(latch), stop_when_closed_(stop_when_closed) {}

  grpc::Status StreamStdio(grpc::ServerContext* ctx, const google::protobuf::Empty*,
                           grpc::ServerWriter<plugin::StdioData>* writer) override {
    streams_.fetch_add(1);
    while (true) {
      std::deque<std::string> chunks;
      {
        std::unique_lock<std::mutex> lock(mu_);
        cv_.wait_for(lock, std::chrono::milliseconds(100), [&] { return closing_ || !pending_.empty(); });
        chunks.swap(pending_);
        pending_size_ = 0;
        if (closing_) break;
      }
      for (auto& c : chunks) {
        plugin::StdioData d;
        d.set_channel(plugin::StdioData::STDOUT);
        d.set_data(std::move(c));
        if (!writer->Write(d)) break;
      }
      if (ctx->IsCancelled()) {
        if (stop_when_closed_) latch_.Stop("connection closed");
        break;
      }
    }
    streams_.fetch_sub(1);
    return grpc::Status::OK;
  }

  void Push(std::string data) {
    std::lock_guard<std::mutex> lock(mu_);
    // Without a reader, keep only the newest megabyte.
    pending_size_ += data.size();
    pending_.push_back(std::move(data));
    while (pending_size_ > (1u << 20) && pending_.size() > 1) {
      pending_size_ -= pending_.front().size();
      pending_.pop_front();
    }
    cv_.notify_all();
  }

  void Close() {
    std::lock_guard<std::mutex> lock(mu_);
    closing_ = true;
    cv_.notify_all();
  }

 private:
  StopLatch& latch_;
  const bool stop_when_closed_;
  std::atomic<int> streams_{0};
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::string> pending_;
  size_t pending_size_ = 0;
  bool closing_ = false;
};

// Moves fd 1 onto a pipe whose content goes to the stdio stream; undone by Restore.
class StdoutCapture {
 public:
  bool Start(StdioService* sink) {
    std::fflush(stdout);
    int fds[2];
    if (::pipe(fds) != 0) return false;
    saved_ = ::dup(1);
    if (saved_ < 0 || ::dup2(fds[1], 1) < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return false;
    }
    ::close(fds[1]);
    read_fd_ = fds[0];
    reader_ = std::thread([this, sink] {
      char buf[4096];
      // Polls so that a writer we do not control (a child holding fd 1) cannot keep it alive.
      while (!stop_.load()) {
        pollfd p{read_fd_, POLLIN, 0};
        int r = ::poll(&p, 1, 50);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) continue;
        ssize_t n = ::read(read_fd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        sink->Push(std::string(buf, static_cast<size_t>(n)));
      }
    });
    return true;
  }
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stdout);
    ::dup2(saved_, 1);
    ::close(saved_);
    saved_ = -1;
    stop_.store(true);
    if (reader_.joinable()) reader_.join();
    ::close(read_fd_);
  }
  ~StdoutCapture() { Restore(); }

 private:
  int saved_ = -1;
  int read_fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

std::string JSONString(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20) {
      out += fmt::format("\\u{:04x}", c);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out + "\"";
}

void WriteAll(int fd, std::string_view s) {
  while (!s.empty()) {
    ssize_t n = ::write(fd, s.data(), s.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    s.remove_prefix(static_cast<size_t>(n));
  }
}

// The socket Terraform connects to, listening before gRPC starts: the handshake is announced as
// soon as the certificate is ready, and a connection made before gRPC serves waits in the backlog.
class Listener {
 public:
  Listener() = default;
  Listener(std::string network, std::string address, int fd)
      : network_(std::move(network)), address_(std::move(address)), fd_(fd) {}
  Listener(Listener&& o) noexcept { *this = std::move(o); }
  Listener& operator=(Listener&& o) noexcept {
    std::swap(network_, o.network_);
    std::swap(address_, o.address_);
    std::swap(fd_, o.fd_);
    return *this;
  }
  ~Listener() {
    if (fd_ < 0) return;
    ::close(fd_);
    if (network_ == "unix") ::unlink(address_.c_str());
  }

  const std::string& network() const { return network_; }  // "unix" or "tcp"
  const std::string& address() const { return address_; }  // socket path or 127.0.0.1:port
  int fd() const { return fd_; }

 private:
  std::string network_, address_;
  int fd_ = -1;
};

// A fresh socket path (a temp-file name with prefix "plugin", the file itself removed again),
// bound and listening.
Result<Listener> ListenUnix() {
  std::string dir = Env("PLUGIN_UNIX_SOCKET_DIR");
  if (dir.empty()) dir = Env("TMPDIR");
  if (dir.empty()) dir = "/tmp";
  std::string path = dir + "/pluginXXXXXX";
  int tmp = ::mkstemp(path.data());
  if (tmp < 0) return Errorf("creating a socket file in {:?} failed: {}", dir, std::strerror(errno));
  ::close(tmp);
  ::unlink(path.c_str());
  sockaddr_un a{};
  if (path.size() >= sizeof a.sun_path) return Errorf("socket path {:?} is too long", path);
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Errorf("creating a unix socket failed: {}", std::strerror(errno));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(path.c_str());
    return Errorf("listening on {:?} failed: {}", path, std::strerror(err));
  }
  return Listener("unix", path, fd);
}

// The first port of PLUGIN_MIN_PORT..PLUGIN_MAX_PORT on 127.0.0.1 that can be bound, listening;
// any free port when both are 0. Binding is the test: plug-ins started together take different
// ports.
Result<Listener> ListenTcp() {
  const int min = std::atoi(Env("PLUGIN_MIN_PORT").c_str());
  const int max = std::atoi(Env("PLUGIN_MAX_PORT").c_str());
  if (min > max) return Errorf("PLUGIN_MIN_PORT value of {} is greater than PLUGIN_MAX_PORT value of {}", min, max);
  for (int port = min; port <= max; ++port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) continue;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, SOMAXCONN) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
      return Listener("tcp", fmt::format("127.0.0.1:{}", ntohs(a.sin_port)), fd);
    }
    ::close(fd);
  }
  return Errorf("couldn't bind plugin TCP listener");
}

// Accepts on the listener and hands each connection to gRPC, from the time gRPC serves until
// Stop.
class Accepting {
 public:
  Accepting() {
    if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
  }
  ~Accepting() {
    for (int fd : wake_) {
      if (fd >= 0) ::close(fd);
    }
  }

  void Run(int listen_fd, grpc::experimental::ExternalConnectionAcceptor& grpc) {
    while (true) {
      pollfd p[2] = {{listen_fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (p[1].revents != 0) return;
      const int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) {
        // Out of descriptors: the connection stays queued; try again a little later.
        if (errno == EMFILE || errno == ENFILE) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      grpc::experimental::ExternalConnectionAcceptor::NewConnectionParameters c;
      c.listener_fd = listen_fd;
      c.fd = fd;
      grpc.HandleNewConnection(&c);
    }
  }

  // Ends Run, also one not yet begun.
  void Stop() { (void)!::write(wake_[1], "x", 1); }

 private:
  int wake_[2];
};

void ApplySocketGroup(const std::string& path, const hostlog::Logger& log) {
  const std::string group = Env("PLUGIN_UNIX_SOCKET_GROUP");
  if (group.empty()) return;
  gid_t gid;
  char* end = nullptr;
  long numeric = std::strtol(group.c_str(), &end, 10);
  if (end && *end == '\0') {
    gid = static_cast<gid_t>(numeric);
  } else {
    struct group* g = ::getgrnam(group.c_str());
    if (!g) {
      log.Error("unknown socket group", {"group", group});
      return;
    }
    gid = g->gr_gid;
  }
  if (::chown(path.c_str(), static_cast<uid_t>(-1), gid) != 0 || ::chmod(path.c_str(), 0660) != 0) {
    log.Error("setting the socket group failed", {"group", group, "error", std::strerror(errno)});
  }
}

// The AutoMTLS certificate as gRPC's TLS setup asks for it. The certificate is made on a helper
// thread while gRPC starts; the TLS setup, the one step of its start that needs it, waits for it.
// Credentials made here hand it over once each (one per listening port), so later handshakes keep
// the TLS context built then.
class LateCertificate {
 public:
  explicit LateCertificate(std::string client_cert) : client_cert_(std::move(client_cert)) {}

  void Set(const Result<Certificate>& cert) {
    // The key goes to gRPC as a reference to the key object, which it need not decode; as PEM
    // where no reference can be made.
    std::string key = cert.ok() ? KeyReference(*cert).value_or(cert->key_pem) : "";
    std::lock_guard<std::mutex> lock(mu_);
    cert_ = cert;
    key_ = std::move(key);
    cv_.notify_all();
  }

  bool Failed() {
    std::lock_guard<std::mutex> lock(mu_);
    return cert_ && !cert_->ok();
  }

  const Result<Certificate>& Wait() {
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait(lock, [&] { return cert_.has_value(); });
    return *cert_;
  }

  // gRPC calls back into the credentials for as long as the server runs, so they live here.
  std::shared_ptr<grpc::ServerCredentials> NewCredentials() {
    std::lock_guard<std::mutex> lock(mu_);
    return made_.emplace_back(std::make_shared<Credentials>(this));
  }

 private:
  class Credentials final : public grpc::ServerCredentials {
   public:
    explicit Credentials(LateCertificate* late) : late_(late) {
      c_ = grpc_ssl_server_credentials_create_with_options(grpc_ssl_server_credentials_create_options_using_config_fetcher(
          GRPC_SSL_REQUEST_AND_REQUIRE_CLIENT_CERTIFICATE_AND_VERIFY, &Fetch, this));
    }
    ~Credentials() override { grpc_server_credentials_release(c_); }
    void SetAuthMetadataProcessor(const std::shared_ptr<grpc::AuthMetadataProcessor>&) override {}

   private:
    int AddPortToServer(const std::string& addr, grpc_server* server) override {
      return grpc_server_add_http2_port(server, addr.c_str(), c_);
    }
    // Called when the port is added and before every handshake.
    static grpc_ssl_certificate_config_reload_status Fetch(void* self, grpc_ssl_server_certificate_config** config) {
      auto* c = static_cast<Credentials*>(self);
      const Result<Certificate>& cert = c->late_->Wait();  // set once, with the key text
      if (!cert.ok()) return GRPC_SSL_CERTIFICATE_CONFIG_RELOAD_FAIL;
      std::lock_guard<std::mutex> lock(c->late_->mu_);
      if (c->handed_) return GRPC_SSL_CERTIFICATE_CONFIG_RELOAD_UNCHANGED;
      c->handed_ = true;
      grpc_ssl_pem_key_cert_pair pair{c->late_->key_.c_str(), cert->cert_pem.c_str()};
      *config = grpc_ssl_server_certificate_config_create(c->late_->client_cert_.c_str(), &pair, 1);
      return GRPC_SSL_CERTIFICATE_CONFIG_RELOAD_NEW;
    }
    LateCertificate* late_;
    grpc_server_credentials* c_ = nullptr;
    bool handed_ = false;  // under late_->mu_
  };

  const std::string client_cert_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::optional<Result<Certificate>> cert_;
  std::string key_;
  std::vector<std::shared_ptr<Credentials>> made_;
};

}  // namespace

int NegotiateProtocolVersion(std::string_view client_versions) {
  constexpr int kServed = 6;
  size_t pos = 0;
  while (pos <= client_versions.size()) {
    size_t comma = client_versions.find(',', pos);
    if (comma == std::string_view::npos) comma = client_versions.size();
    std::string_view item = client_versions.substr(pos, comma - pos);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (item == "6") return kServed;
    pos = comma + 1;
  }
  return kServed;
}

std::string ReattachJSON(std::string_view provider_address, int pid, std::string_view network,
                         std::string_view address) {
  return fmt::format(
      "{{{}:{{\"Protocol\":\"grpc\",\"ProtocolVersion\":6,\"Pid\":{},\"Test\":true,\"Addr\":{{\"Network\":{},"
      "\"String\":{}}}}}}}",
      JSONString(provider_address), pid, JSONString(network), JSONString(address));
}

std::string DebugBanner(std::string_view reattach_json) {
  std::string quoted;
  for (char c : reattach_json) {
    if (c == '\'') {
      quoted += "'\"'\"'";
    } else {
      quoted.push_back(c);
    }
  }
  return "Provider started. To attach Terraform CLI, "
         "set the TF_REATTACH_PROVIDERS environment variable with the following:\n\n\tTF_REATTACH_PROVIDERS='" +
         quoted + "'\n\n";
}

Status Serve(ServeOptions options) {
  std::shared_ptr<const hostlog::Logger> log = options.logger ? options.logger : hostlog::Default();
  if (!options.provider) return Error::New("serve: no provider");

  if (!options.debug && Env(kMagicCookieKey.data()) != kMagicCookieValue) {
    std::string msg(kNotAPluginMessage);
    msg.push_back('\n');
    WriteAll(2, msg);
    std::exit(1);
  }
  const int protocol = NegotiateProtocolVersion(Env("PLUGIN_PROTOCOL_VERSIONS"));

  // Signals go to one thread that waits for them; every thread made from here on inherits the mask.
  sigset_t sigs;
  sigemptyset(&sigs);
  sigaddset(&sigs, SIGINT);
  sigaddset(&sigs, SIGTERM);
  sigaddset(&sigs, SIGUSR2);
  sigset_t old_sigs;
  pthread_sigmask(SIG_BLOCK, &sigs, &old_sigs);
  struct sigaction old_pipe{};
  struct sigaction ignore{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old_pipe);

  StopLatch latch;
  std::atomic<bool> signals_done{false};
  std::thread signal_thread([&] {
    int interrupts = 0;
    while (true) {
      int sig = 0;
      if (sigwait(&sigs, &sig) != 0) continue;
      if (signals_done.load()) return;
      if (sig == SIGTERM) {
        latch.Stop("SIGTERM");
      } else if (sig == SIGINT) {
        if (options.debug) {
          latch.Stop("SIGINT");
        } else {
          // Terraform shares our process group and answers Ctrl-C with StopProvider itself.
          log->Debug("plugin received interrupt signal, ignoring", {"count", ++interrupts});
        }
      }
    }
  });
  auto finish_signals = [&] {
    signals_done.store(true);
    pthread_kill(signal_thread.native_handle(), SIGUSR2);
    signal_thread.join();
    sigaction(SIGPIPE, &old_pipe, nullptr);
    pthread_sigmask(SIG_SETMASK, &old_sigs, nullptr);
  };

  // The AutoMTLS certificate, the longest step before the handshake, is made on this thread
  // beside gRPC's start; gRPC's TLS setup waits for it.
  const std::string client_cert = Env("PLUGIN_CLIENT_CERT");
  std::unique_ptr<LateCertificate> late;
  if (!options.debug && !client_cert.empty()) late = std::make_unique<LateCertificate>(client_cert);

  // Listener: a Unix socket, TCP when none can be made.
  Result<Listener> listening = ListenUnix();
  if (!listening.ok()) {
    log->Debug("no unix socket, falling back to TCP", {"error", listening.error().Message()});
    listening = ListenTcp();
  }
  auto fail = [&](Error err) {
    finish_signals();
    return err;
  };
  if (!listening.ok()) return fail(listening.error());
  Listener listener = std::move(*listening);
  if (listener.network() == "unix") ApplySocketGroup(listener.address(), *log);

  std::unique_ptr<ProviderService> provider =
      ProviderService::New(options.provider, Context::Background(), std::move(options.carried));
  ControllerService controller(latch);
  StdioService stdio(latch, /*stop_when_closed=*/!options.debug);

  // gRPC starts on a thread of its own (its init, its threads, its TLS setup, which waits for the
  // certificate) while this one makes the certificate and announces the handshake; that thread
  // then hands gRPC the connections.
  std::unique_ptr<grpc::Server> server;
  std::mutex start_mu;
  bool start_done = false;
  Accepting accepting;
  std::thread grpc_thread([&] {
    // Kept for the rest of the process: gRPC's shutdown, run when its last object goes, waits for
    // its executor's poller, which after a large answer sleeps for up to ten seconds, and
    // Terraform kills a plug-in that has not exited two seconds after Shutdown.
    grpc_init();
    grpc::EnableDefaultHealthCheckService(true);
    grpc::ServerBuilder builder;
    std::unique_ptr<grpc::experimental::ExternalConnectionAcceptor> acceptor =
        builder.experimental().AddExternalConnectionAcceptor(
            grpc::ServerBuilder::experimental_type::ExternalConnectionType::FROM_FD,
            late ? late->NewCredentials() : grpc::InsecureServerCredentials());
    builder.RegisterService(provider->service());
    builder.RegisterService(&controller);
    builder.RegisterService(&stdio);
    builder.SetMaxReceiveMessageSize(kMaxMessageSize);
    builder.SetMaxSendMessageSize(kMaxMessageSize);
    std::unique_ptr<grpc::Server> started = builder.BuildAndStart();
    // gRPC's TLS setup refuses a client certificate it cannot read, but its server then starts
    // all the same, without the acceptor's port, and would serve nothing. Checked only now: the
    // setup waited for the certificate, so this no longer slows its making down (OpenSSL's locks).
    if (started && late && !HoldsCertificate(client_cert)) {
      started->Shutdown(std::chrono::system_clock::now());
      started.reset();
    }
    if (started) started->GetHealthCheckService()->SetServingStatus("plugin", true);
    const bool ok = started != nullptr;
    {
      std::lock_guard<std::mutex> lock(start_mu);
      server = std::move(started);
      start_done = true;
    }
    if (!ok) return latch.Stop("the gRPC server did not start");
    accepting.Run(listener.fd(), *acceptor);
  });
  auto stop_grpc = [&] {
    accepting.Stop();
    grpc_thread.join();
  };
  auto start_failed = [&] {
    std::lock_guard<std::mutex> lock(start_mu);
    return start_done && !server;
  };
  const Error not_started =
      Errorf("starting the plugin server on {} {} failed", listener.network(), listener.address());

  if (late) late->Set(GenerateCertificate());
  const Result<Certificate>* cert = late ? &late->Wait() : nullptr;
  if ((cert && !cert->ok()) || start_failed()) {
    stop_grpc();
    if (cert && !cert->ok()) return fail(Errorf("AutoMTLS: {}", cert->error()));
    return fail(not_started);
  }
  const std::string cert_field = cert ? Base64Encode((*cert)->cert_der, Base64Form::kRawStd) : "";

  StdoutCapture capture;
  if (options.debug) {
    const std::string reattach = ReattachJSON(options.provider_address, static_cast<int>(::getpid()),
                                              listener.network(), listener.address());
    WriteAll(1, DebugBanner(reattach));
    if (!options.debug_env_file.empty()) {
      if (FILE* f = std::fopen(options.debug_env_file.c_str(), "w")) {
        std::string quoted;
        for (char c : reattach) quoted += c == '\'' ? std::string("'\"'\"'") : std::string(1, c);
        std::fprintf(f, "TF_REATTACH_PROVIDERS='%s'\n", quoted.c_str());
        std::fclose(f);
      } else {
        log->Error("could not write the debug environment file", {"path", options.debug_env_file});
      }
    }
  } else {
    std::fflush(stdout);  // buffered output must not land inside the handshake line
    WriteAll(1, fmt::format("{}|{}|{}|{}|grpc|{}\n", kCoreProtocolVersion, protocol, listener.network(),
                            listener.address(), cert_field));
    if (!capture.Start(&stdio)) log->Warn("stdout stays unredirected");
  }
  log->Debug("plugin started", {"network", listener.network(), "address", listener.address(), "protocol", protocol});

  const std::string reason = latch.Wait();
  log->Debug("plugin stopping", {"reason", reason});

  // Stop: end running calls' contexts, close the streams, then the server. A call that ignores
  // its context must not keep the process alive past Terraform's 2 s kill timeout.
  provider->CancelRunningCalls();
  stdio.Close();
  std::atomic<bool> stopped{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 150 && !stopped.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!stopped.load()) {
      if (listener.network() == "unix") ::unlink(listener.address().c_str());
      std::_Exit(0);
    }
  });
  // No connection is handed over once the server stops.
  stop_grpc();
  if (server) {
    // A hard stop, as Terraform expects after Shutdown: a graceful one waits out idle connections.
    server->Shutdown(std::chrono::system_clock::now());
    server->Wait();
  }
  stopped.store(true);
  watchdog.join();
  capture.Restore();
  finish_signals();
  if (!server) return not_started;
  return Ok();
}

}  // namespace tivrak::tfplugin::server
