/*
 * Runs a provider behind the Instance interface, either as a spawned plug-in binary or as an
 * object in this process. StartBinary builds the environment, spawns the process with stdout and
 * stderr on pipes, checks the handshake line and opens a gRPC channel to the address it names.
 * Reader threads drain the pipes, and another thread follows the plug-in's stdio stream, so the
 * LogSink they feed is guarded by a mutex. Close stops the process, reaps it and joins those
 * threads. StartInProcess puts a gRPC client and server around a provider object, while Direct
 * hands the object out with neither.
 */
#include "testing/tfdriver/process.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <grpc/grpc.h>
#include <grpcpp/grpcpp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "base/text.h"
#include "testing/tfdriver/client.h"
#include "tfplugin/proto/grpc_stdio.grpc.pb.h"
#include "tfplugin/server/automtls.h"
#include "tfplugin/server/inprocess.h"
#include "tfplugin/server/serve.h"

// POSIX leaves the declaration of environ to the program that reads it.
extern char** environ;

namespace tivrak::tfdriver {

namespace server = tfplugin::server;
namespace value = tfplugin::value;

void LogSink::Add(std::string line) {
  std::lock_guard<std::mutex> lock(mu_);
  lines_.push_back(std::move(line));
}

// Returns a copy, so the caller can walk the lines without the lock while reader threads go on
// appending.
std::vector<std::string> LogSink::Lines() const {
  std::lock_guard<std::mutex> lock(mu_);
  return lines_;
}

void LogSink::AddExit(Exit e) {
  std::lock_guard<std::mutex> lock(mu_);
  exits_.push_back(e);
}

std::vector<Exit> LogSink::Exits() const {
  std::lock_guard<std::mutex> lock(mu_);
  return exits_;
}

// The base version calls the provider and builds a new response each time. DirectInstance relies
// on it; the two instances that hold a GrpcClient override it to go through the client.
std::shared_ptr<const server::GetProviderSchemaResponse> Instance::LoadSchema(const Context& ctx) {
  return std::make_shared<const server::GetProviderSchemaResponse>(provider().GetProviderSchema(ctx, {}));
}

namespace {

// The plug-in library prints the certificate in base64's standard alphabet without padding.
Result<std::string> DecodeBase64(std::string_view in) {
  auto val = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  while (!in.empty() && in.back() == '=') in.remove_suffix(1);
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : in) {
    int v = val(c);
    if (v < 0) return Error::New("the server certificate is not valid base64");
    // Bits already written out are left in acc and shift off its top, which unsigned arithmetic
    // permits; bits counts those still owed. For "TWE" the values are 19, 22 and 4: after two
    // characters acc is 1238 with 12 bits, and 1238 >> 4 gives 77, 'M'. After the third, 10 bits
    // yield 97, 'a', and the 2 left over are dropped.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xff));
    }
  }
  return out;
}

// Encodes with padding, unlike the form the plug-in prints, because the result goes into a PEM
// block. One leftover byte gives two characters and "==", two give three characters and "=". For
// the single byte 77, n >> 18 is 19 and the next six bits are 16, so the result is "TQ==".
std::string EncodeBase64(std::string_view in) {
  static const char* tbl = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Written as i + 2 < size rather than i < size - 2, since the unsigned subtraction would wrap
  // for inputs shorter than two bytes.
  for (; i + 2 < in.size(); i += 3) {
    uint32_t n = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
    out += tbl[n >> 18];
    out += tbl[(n >> 12) & 63];
    out += tbl[(n >> 6) & 63];
    out += tbl[n & 63];
  }
  if (i + 1 == in.size()) {
    uint32_t n = uint8_t(in[i]) << 16;
    out += tbl[n >> 18];
    out += tbl[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    uint32_t n = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
    out += tbl[n >> 18];
    out += tbl[(n >> 12) & 63];
    out += tbl[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

std::string DerToPem(std::string_view der) {
  std::string b64 = EncodeBase64(der);
  std::string pem = "-----BEGIN CERTIFICATE-----\n";
  // PEM bodies are broken into lines of 64 characters; substr shortens the last one, so 100
  // characters give lines of 64 and 36.
  for (size_t i = 0; i < b64.size(); i += 64) pem += b64.substr(i, 64) + "\n";
  return pem + "-----END CERTIFICATE-----\n";
}

// The views point into s, which has to outlive them. Empty fields are kept, so "a||b" gives three
// parts and an empty input gives one empty part; ParseHandshake depends on this to find fields by
// position.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  // Runs one step past the end so that the last field, which has no separator after it, is pushed
  // as well.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Reads a pipe line by line on its own thread.
class LineReader {
 public:
  // Takes ownership of fd. The callback runs on the reader's thread, so whatever it touches must
  // tolerate that. A line may span several reads: the part after the last newline stays in buf
  // until more arrives.
  LineReader(int fd, std::function<void(std::string)> on_line) : fd_(fd) {
    thread_ = std::thread([this, on_line = std::move(on_line)] {
      std::string buf;
      char chunk[4096];
      for (;;) {
        ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        buf.append(chunk, static_cast<size_t>(n));
        size_t pos;
        while ((pos = buf.find('\n')) != std::string::npos) {
          on_line(buf.substr(0, pos));
          buf.erase(0, pos + 1);
        }
      }
      // At end of file a last line without a newline is still delivered: "a\nb" gives "a" and then
      // "b".
      if (!buf.empty()) on_line(buf);
    });
  }
  // Joins before closing, so the descriptor is not closed under a running read. The join returns
  // once the pipe reaches end of file, which needs all write ends closed; destroy a reader after
  // the process that writes to it has ended.
  ~LineReader() {
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }

 private:
  int fd_;
  std::thread thread_;
};

// StartBinary fills the fields step by step, and Close copes with a half-built instance by testing
// the pointers and the thread before use. provider() needs client_, which is set near the end of
// StartBinary and cleared by Close.
class BinaryInstance final : public Instance {
 public:
  ~BinaryInstance() override { Close(); }

  server::ProviderServer& provider() override { return *client_; }
  std::shared_ptr<const server::GetProviderSchemaResponse> LoadSchema(const Context& ctx) override {
    return client_->LoadSchema(ctx);
  }
  void UseSchema(const std::shared_ptr<const server::GetProviderSchemaResponse>& s) override { client_->UseSchema(s); }
  value::Diagnostics GetResourceIdentitySchemas(const Context& ctx) override {
    return client_->GetResourceIdentitySchemas(ctx);
  }

  // A second call does nothing, so the destructor may follow an explicit Close. The order matters:
  // Shutdown needs the client, the reap needs the pid, and the pipe readers finish after the
  // process is gone.
  void Close() override {
    if (closed_) return;
    closed_ = true;
    Exit e;
    e.pid = pid_;
    // Cancelling comes first because the stdio thread may be blocked reading the stream, and the
    // join would wait for it. The channel goes last, after its users. Running this twice is
    // harmless: the thread is no longer joinable and the pointers are already null.
    const auto hang_up = [&] {
      if (stdio_ctx_) stdio_ctx_->TryCancel();
      if (stdio_thread_.joinable()) stdio_thread_.join();
      client_.reset();
      channel_.reset();
    };
    if (stop_ == StopBy::kShutdown && client_) e.stop_answered = client_->Shutdown();
    // A plug-in told by a signal sees the connection end only once it is gone, so that it stops
    // for the signal and not for the closing of the connection, whichever its threads see first.
    if (stop_ == StopBy::kSigterm) {
      ::kill(pid_, SIGTERM);
    } else {
      hang_up();
    }
    // Terraform waits two seconds for the plug-in to exit, then kills it.
    auto deadline = std::chrono::steady_clock::now() + exit_wait_;
    int status = 0;
    pid_t r = 0;
    // Polls with WNOHANG every 5 ms, so a quick exit is noticed without waiting out the deadline.
    // r stays 0 while the process runs. With a zero exit_wait_ the loop body is skipped and the
    // process is killed at once.
    while (r == 0 && std::chrono::steady_clock::now() < deadline) {
      r = ::waitpid(pid_, &status, WNOHANG);
      if (r < 0 && errno == EINTR) r = 0;
      if (r == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (r == 0) {
      if (logs_) {
        logs_->Add(fmt::format("[driver] plug-in {} did not exit within {}; killing it", pid_, FormatDuration(exit_wait_)));
      }
      ::kill(pid_, SIGKILL);
      // Blocks without a deadline, since SIGKILL cannot be caught or ignored. This also reaps the
      // process, which would otherwise stay a zombie.
      r = ::waitpid(pid_, &status, 0);
      e.killed = true;
    }
    // Follows the shell's convention: a plug-in ended by SIGTERM gives 128 + 15 = 143, one ended
    // by SIGKILL 137. If waitpid failed, the status keeps its default of -1.
    if (r == pid_) e.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // After SIGTERM this is where the connection is closed; in the other modes it has been done
    // already.
    hang_up();
    stdout_.reset();
    // Waits for the stderr reader to deliver its last lines, so they are in the log before the
    // Exit is added.
    stderr_.reset();
    if (logs_) logs_->AddExit(e);
  }

  // Must be set before the instance can be closed: kill and waitpid take -1 to mean more than one
  // process, not none. StartBinary sets it right after construction.
  pid_t pid_ = -1;
  StopBy stop_ = StopBy::kShutdown;
  Duration exit_wait_ = std::chrono::seconds(2);
  std::shared_ptr<LogSink> logs_;
  std::unique_ptr<LineReader> stdout_;
  std::unique_ptr<LineReader> stderr_;
  std::shared_ptr<grpc::Channel> channel_;
  std::unique_ptr<GrpcClient> client_;
  std::unique_ptr<grpc::ClientContext> stdio_ctx_;
  std::thread stdio_thread_;
  bool closed_ = false;
};


// Waits for the first stdout line.
Result<std::string> ReadHandshakeLine(int fd, Duration timeout, pid_t pid) {
  std::string buf;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    size_t nl = buf.find('\n');
    if (nl != std::string::npos) return buf.substr(0, nl);
    // Cut down to whole milliseconds, so less than one left counts as a timeout. The check below
    // also keeps poll from getting a negative timeout, which would make it wait without limit.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Error::New("timeout while waiting for plugin to start");
    pollfd p{fd, POLLIN, 0};
    int r = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 100)));
    if (r < 0 && errno != EINTR) return Error::New(std::string("poll: ") + std::strerror(errno));
    // A slice of at most 100 ms passed with no data, or a signal interrupted the wait; go round
    // again and recheck the deadline.
    if (r <= 0) continue;
    // Read one byte at a time so nothing after the handshake line is consumed here.
    char c;
    ssize_t n = ::read(fd, &c, 1);
    if (n == 0) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return Error::New(fmt::format("plugin exited before we could connect (exit status {})", code));
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error::New(std::string("read: ") + std::strerror(errno));
    }
    buf.push_back(c);
  }
}

}  // namespace

// Fields are separated by '|': core version, protocol version, network, address, protocol and
// certificate, as in "1|6|unix|/tmp/p.sock|grpc|...". The first four are required. The parts are
// views into line, so what the Handshake keeps is copied into strings.
Result<Handshake> ParseHandshake(std::string_view line) {
  auto parts = Split(TrimSpace(line), '|');
  if (parts.size() < 4) return Error::New(fmt::format("Unrecognized remote plugin message: {}", line));
  if (parts[0] != "1") {
    return Error::New(fmt::format("Incompatible core API version with plugin. Plugin version: {}, Core version: 1", parts[0]));
  }
  if (parts[1] != "6") {
    return Error::New(fmt::format("Incompatible API version with plugin. Plugin version: {}, Client versions: [6]", parts[1]));
  }
  Handshake h;
  h.network = std::string(parts[2]);
  h.address = std::string(parts[3]);
  if (h.network != "unix" && h.network != "tcp") return Error::New("Unknown address type: " + h.network);
  // A line with four fields gets the default "netrpc" and is then refused by the next check, so in
  // effect the fifth field is required too.
  std::string_view protocol = parts.size() > 4 ? parts[4] : "netrpc";
  if (protocol != "grpc") return Error::New(fmt::format("Unsupported plugin protocol {:?}. Supported: [grpc]", protocol));
  // A certificate field of 50 characters or fewer is treated as absent and leaves server_cert_der
  // empty, which StartBinary refuses when TLS is on.
  if (parts.size() > 5 && parts[5].size() > 50) {
    TIVRAK_ASSIGN_OR_RETURN(h.server_cert_der, DecodeBase64(parts[5]));
  }
  return h;
}

// Later writes win: this process's variables, then o.env, then those the handshake needs, which
// o.env therefore cannot change. The map keeps one value per name and returns them sorted.
std::vector<std::string> PluginEnvironment(const BinaryOptions& o, const std::string& client_cert) {
  std::map<std::string, std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string_view kv = *e;
    // Splits at the first '=', so a value may contain more of them: "A=b=c" sets A to "b=c".
    size_t eq = kv.find('=');
    if (eq == std::string_view::npos) continue;
    env[std::string(kv.substr(0, eq))] = std::string(kv.substr(eq + 1));
  }
  for (const auto& [k, v] : o.env) env[k] = v;
  if (!o.leak_scan) {
    // The sanitizer reads its options in order, so the last setting wins.
    std::string& asan = env["ASAN_OPTIONS"];
    asan += asan.empty() ? "detect_leaks=0" : ":detect_leaks=0";
  }
  env[std::string(server::kMagicCookieKey)] = std::string(server::kMagicCookieValue);
  env["PLUGIN_PROTOCOL_VERSIONS"] = "5,6";
  env["PLUGIN_MIN_PORT"] = "0";
  env["PLUGIN_MAX_PORT"] = "0";
  // Drops a certificate that came from this process's environment or o.env, so that a plug-in
  // started without TLS doesn't see one.
  env.erase("PLUGIN_CLIENT_CERT");
  if (!client_cert.empty()) env["PLUGIN_CLIENT_CERT"] = client_cert;
  std::vector<std::string> out;
  for (const auto& [k, v] : env) out.push_back(k + "=" + v);
  return out;
}

// Once the instance exists and the handshake line has been read, an error return destroys it, and
// its Close stops and reaps the plug-in.
Result<std::unique_ptr<Instance>> StartBinary(const BinaryOptions& o) {
  std::string client_cert_pem, client_key_pem;
  if (o.tls) {
    TIVRAK_ASSIGN_OR_RETURN(auto cert, server::GenerateCertificate());
    client_cert_pem = cert.cert_pem;
    client_key_pem = cert.key_pem;
  }
  std::vector<std::string> env = PluginEnvironment(o, client_cert_pem);
  std::vector<char*> envp;
  // The pointers refer to the strings in env, which must stay unchanged until posix_spawn has
  // returned. The null pointer after them ends the array.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out_pipe[2], err_pipe[2];
  // With O_CLOEXEC the original descriptors vanish at exec, and the dup2 copies on 1 and 2, which
  // don't inherit the flag, are what the plug-in keeps. A write end leaking into another child
  // would hold back end of file.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return Error::New("pipe failed");
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    return Error::New("pipe failed");
  }
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&fa, err_pipe[1], 2);
  std::string path = o.path;
  char* argv[] = {path.data(), nullptr};
  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, path.c_str(), &fa, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&fa);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (rc != 0) {
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    // posix_spawn returns the error number itself rather than setting errno.
    return Error::New(fmt::format("starting plugin {}: {}", o.path, std::strerror(rc)));
  }

  auto inst = std::make_unique<BinaryInstance>();
  inst->pid_ = pid;
  inst->stop_ = o.stop;
  inst->exit_wait_ = o.exit_wait;
  inst->logs_ = o.logs;
  auto logs = o.logs;
  // Started before the handshake is awaited, so that a plug-in writing a lot to stderr cannot fill
  // the pipe and block before it prints its line.
  inst->stderr_ = std::make_unique<LineReader>(err_pipe[0], [logs](std::string line) {
    if (logs) logs->Add(std::move(line));
  });

  auto line = ReadHandshakeLine(out_pipe[0], o.start_timeout, pid);
  if (!line.ok()) {
    ::close(out_pipe[0]);
    // Turns off the orderly Close: there is no connection to shut down through, so the process is
    // killed without the exit wait and no Exit is logged.
    inst->closed_ = true;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return line.error();
  }
  // Later stdout lines are read and dropped, as Terraform's plug-in client does.
  inst->stdout_ = std::make_unique<LineReader>(out_pipe[0], [](std::string) {});
  auto hs = ParseHandshake(*line);
  if (!hs.ok()) return hs.error();
  if (o.tls && hs->server_cert_der.empty()) {
    return Error::New("the plugin did not send a server certificate, but AutoMTLS is on");
  }

  // gRPC's ipv4 scheme takes a numeric address with a port, so a tcp handshake must carry that and
  // not a host name.
  std::string target = hs->network == "unix" ? "unix:" + hs->address : "ipv4:" + hs->address;
  grpc::ChannelArguments args;
  // gRPC refuses received messages above 4 MB by default, which a large schema or state can
  // exceed.
  args.SetMaxReceiveMessageSize(INT32_MAX);
  args.SetMaxSendMessageSize(INT32_MAX);
  std::shared_ptr<grpc::ChannelCredentials> creds;
  if (o.tls) {
    grpc::SslCredentialsOptions ssl;
    // The certificate from the handshake line serves as the sole root, so the server must present
    // that one or one signed by it.
    ssl.pem_root_certs = DerToPem(hs->server_cert_der);
    ssl.pem_private_key = client_key_pem;
    ssl.pem_cert_chain = client_cert_pem;
    creds = grpc::SslCredentials(ssl);
    // The name check would otherwise use the socket path or IP address of the target; this makes
    // it expect "localhost" in the certificate.
    args.SetSslTargetNameOverride("localhost");
  } else {
    creds = grpc::InsecureChannelCredentials();
  }
  inst->channel_ = grpc::CreateCustomChannel(target, creds, args);
  // Creating a channel doesn't connect it. Waiting here turns an unreachable address into a start
  // error rather than a failure of the first call.
  if (!inst->channel_->WaitForConnected(std::chrono::system_clock::now() + std::chrono::seconds(10))) {
    return Error::New(fmt::format("could not connect to the plugin at {} {}", hs->network, hs->address));
  }
  inst->client_ = std::make_unique<GrpcClient>(inst->channel_, o.call_timeout);

  // Terraform's plug-in client opens the stdio stream right after connecting.
  inst->stdio_ctx_ = std::make_unique<grpc::ClientContext>();
  auto stdio_stub = plugin::GRPCStdio::NewStub(inst->channel_);
  // The thread owns the stub but borrows the context from the instance, so Close has to join it
  // before the instance's members are destroyed.
  inst->stdio_thread_ = std::thread([stub = std::move(stdio_stub), ctx = inst->stdio_ctx_.get(), logs]() {
    google::protobuf::Empty req;
    auto reader = stub->StreamStdio(ctx, req);
    plugin::StdioData data;
    while (reader->Read(&data)) {
      if (logs && data.channel() == plugin::StdioData::STDERR) logs->Add(data.data());
    }
    (void)reader->Finish();
  });
  return std::unique_ptr<Instance>(std::move(inst));
}

namespace {

class InProcessInstance final : public Instance {
 public:
  server::ProviderServer& provider() override { return *client_; }
  std::shared_ptr<const server::GetProviderSchemaResponse> LoadSchema(const Context& ctx) override {
    return client_->LoadSchema(ctx);
  }
  void UseSchema(const std::shared_ptr<const server::GetProviderSchemaResponse>& s) override { client_->UseSchema(s); }
  value::Diagnostics GetResourceIdentitySchemas(const Context& ctx) override {
    return client_->GetResourceIdentitySchemas(ctx);
  }
  void Close() override {
    client_.reset();
    server_.reset();
  }

  // Declared before client_ so that, without a Close, the client is still destroyed first; Close
  // keeps the same order.
  std::unique_ptr<server::InProcessServer> server_;
  std::unique_ptr<GrpcClient> client_;
};

// Keeps Instance's defaults for the schema calls, so UseSchema does nothing here and
// GetResourceIdentitySchemas returns no diagnostics.
class DirectInstance final : public Instance {
 public:
  explicit DirectInstance(std::shared_ptr<server::ProviderServer> p) : p_(std::move(p)) {}
  server::ProviderServer& provider() override { return *p_; }
  void Close() override { p_.reset(); }

 private:
  std::shared_ptr<server::ProviderServer> p_;
};

}  // namespace

Result<std::unique_ptr<Instance>> StartInProcess(std::shared_ptr<server::ProviderServer> provider, Duration call_timeout,
                                                 std::shared_ptr<const Clock> clock) {
  // The library and its event engine stay up between the commands of a process: each command's
  // server would otherwise start their threads again and join them when it stops. A channel that
  // is never used holds the engine.
  static const std::shared_ptr<grpc::Channel> engine_held = [] {
    grpc_init();
    return grpc::CreateChannel("unix:/nonexistent", grpc::InsecureChannelCredentials());
  }();
  (void)engine_held;
  auto inst = std::make_unique<InProcessInstance>();
  // The clock is tested before it is moved from. The root context goes to the server, so the
  // chosen clock applies to the provider's side of the calls.
  Context root = clock ? Context::WithClock(std::move(clock)) : Context::Background();
  TIVRAK_ASSIGN_OR_RETURN(inst->server_, server::InProcessServer::Start(std::move(provider), std::move(root)));
  inst->client_ = std::make_unique<GrpcClient>(inst->server_->channel(), call_timeout);
  return std::unique_ptr<Instance>(std::move(inst));
}

std::unique_ptr<Instance> Direct(std::shared_ptr<server::ProviderServer> provider) {
  return std::make_unique<DirectInstance>(std::move(provider));
}

}  // namespace tivrak::tfdriver
