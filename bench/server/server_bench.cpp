// Plug-in start and schema figures, printed as "name value unit" lines.
//
//   tivrak_server_bench [plugin-binary]
//
// Without an argument it measures the plug-in. Process start is measured to the handshake line
// with AutoMTLS on (as Terraform starts plug-ins), beside a floor measured in the same run: a
// bare program that loads the plug-in's shared libraries (preloaded, in the plug-in's order) and
// prints a line; and beside the plug-in built without the rule-format tables. Then start to the
// answer of a first small call, which the handshake does not wait for. The schema calls go
// over the announced socket, received as bytes; memory is the plug-in's resident set after them.
// Beside the first and the later schema calls, the same answer's bytes from a bare gRPC server
// over the same kind of socket and TLS: the transport's own cost, which bounds both, since the
// answer is carried ready-made. The in-process figures use a synthetic schema of the size a full
// provider has. It ends with the start-up goals in force: each figure with its goal and whether
// this run met it.
#include <elf.h>
#include <fcntl.h>
#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/grpcpp.h>
#include <grpcpp/security/server_credentials.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/crypto.h"
#include "bench/server/measure.h"
#include "bench/server/schema_call.h"
#include "main/entry.h"
#include "main/products.h"
#include "tfplugin/proto/tfplugin6.grpc.pb.h"
#include "tfplugin/server/automtls.h"
#include "tfplugin/server/inprocess.h"
#include "tfplugin/server/provider.h"

namespace {

using namespace tivrak;
using namespace tivrak::tfplugin;
using Steady = std::chrono::steady_clock;

using tivrak::bench::Median;
using tivrak::bench::Ms;

struct Started {
  pid_t pid = -1;
  int out = -1;
  std::string line;
  double ms = 0;
};

// Starts `binary` with `environment` and reads its first line.
Started StartWith(const std::string& binary, const std::vector<std::string>& environment) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const auto t0 = Steady::now();
  Started s;
  s.pid = ::fork();
  if (s.pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    // The plug-in's log lines are not figures.
    if (int null = ::open("/dev/null", O_WRONLY); null >= 0) {
      ::dup2(null, 2);
      ::close(null);
    }
    std::vector<char*> env;
    for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(binary.c_str()), nullptr};
    ::execve(binary.c_str(), argv, env.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  s.out = fds[0];
  // Read in blocks, as Terraform's buffered reader does: a read per byte of the ~800-byte line
  // would be counted against the plug-in.
  char buf[4096];
  ssize_t n;
  while (s.line.find('\n') == std::string::npos && (n = ::read(s.out, buf, sizeof buf)) > 0) {
    s.line.append(buf, static_cast<size_t>(n));
  }
  s.ms = Ms(Steady::now() - t0);
  s.line.resize(std::min(s.line.size(), s.line.find('\n')));
  return s;
}

Started Start(const std::string& binary, const std::string& client_cert) {
  return StartWith(binary, {"TF_PLUGIN_MAGIC_COOKIE=d602bf8f470bc67ca7faa0386276bbdd4330efaf76d1a219cb4d6991ca9872b2",
                            "PLUGIN_PROTOCOL_VERSIONS=5,6", "PLUGIN_CLIENT_CERT=" + client_cert});
}

// The shared libraries `binary` names (DT_NEEDED), in its order, without the dynamic loader.
std::vector<std::string> NeededLibraries(const std::string& binary) {
  std::ifstream f(binary, std::ios::binary);
  std::string elf((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<std::string> out;
  if (elf.size() < sizeof(Elf64_Ehdr) || elf.compare(0, SELFMAG, ELFMAG) != 0) return out;
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(elf.data());
  if (eh->e_shoff + size_t{eh->e_shnum} * sizeof(Elf64_Shdr) > elf.size()) return out;
  const auto* sh = reinterpret_cast<const Elf64_Shdr*>(elf.data() + eh->e_shoff);
  for (int i = 0; i < eh->e_shnum; ++i) {
    if (sh[i].sh_type != SHT_DYNAMIC || sh[i].sh_link >= eh->e_shnum) continue;
    const Elf64_Shdr& strtab = sh[sh[i].sh_link];
    const auto* dyn = reinterpret_cast<const Elf64_Dyn*>(elf.data() + sh[i].sh_offset);
    for (size_t k = 0; k < sh[i].sh_size / sizeof(Elf64_Dyn) && dyn[k].d_tag != DT_NULL; ++k) {
      if (dyn[k].d_tag != DT_NEEDED || dyn[k].d_un.d_val >= strtab.sh_size) continue;
      std::string name(elf.data() + strtab.sh_offset + dyn[k].d_un.d_val);
      if (name.rfind("ld-linux", 0) != 0) out.push_back(name);
    }
  }
  return out;
}

void Stop(Started& s) {
  ::kill(s.pid, SIGTERM);
  int st;
  ::waitpid(s.pid, &st, 0);
  ::close(s.out);
}

// The resident set, or with `part` one of its parts ("RssAnon:", "RssFile:").
long RssKiB(pid_t pid, const char* part = "VmRSS:") {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (f >> key) {
    if (key == part) {
      long kib;
      f >> kib;
      return kib;
    }
    f.ignore(1 << 20, '\n');
  }
  return -1;
}

std::string DerToPem(const std::string& der) {
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  X509* x = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  if (!x) return "";
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, x);
  char* data;
  long n = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<size_t>(n));
  BIO_free(bio);
  X509_free(x);
  return pem;
}

// A TLS channel to the plug-in that printed `handshake`, as Terraform makes it; null for a line
// that is no handshake.
std::shared_ptr<grpc::Channel> Connect(const std::string& handshake, const server::Certificate& client) {
  std::vector<std::string> f;
  for (size_t pos = 0;;) {
    size_t i = handshake.find('|', pos);
    f.push_back(handshake.substr(pos, i == std::string::npos ? i : i - pos));
    if (i == std::string::npos) break;
    pos = i + 1;
  }
  if (f.size() < 6) return nullptr;
  grpc::SslCredentialsOptions ssl;
  ssl.pem_root_certs = DerToPem(Base64Decode(f[5], Base64Form::kRawStd).value_or(""));
  ssl.pem_private_key = client.key_pem;
  ssl.pem_cert_chain = client.cert_pem;
  grpc::ChannelArguments args;
  args.SetSslTargetNameOverride("localhost");
  args.SetMaxReceiveMessageSize(64 << 20);
  return grpc::CreateCustomChannel(f[2] == "unix" ? "unix:" + f[3] : f[3], grpc::SslCredentials(ssl), args);
}

// ~350 types of 30 attributes and two nested blocks each, as a full provider has.
class BigProvider : public server::ProviderServer {
 public:
  server::GetProviderSchemaResponse GetProviderSchema(const Context&, const server::GetProviderSchemaRequest&) override {
    server::GetProviderSchemaResponse r;
    auto inner = std::make_shared<value::Block>();
    for (int a = 0; a < 8; ++a) {
      value::Attribute attr;
      attr.name = "inner_" + std::to_string(a);
      attr.type = a % 2 ? value::Type::String() : value::Type::List(value::Type::Number());
      attr.optional = true;
      attr.description = "An inner attribute used to measure schema size.";
      inner->attributes.push_back(attr);
    }
    for (int t = 0; t < 350; ++t) {
      value::Schema s;
      for (int a = 0; a < 30; ++a) {
        value::Attribute attr;
        attr.name = "attribute_" + std::to_string(a);
        attr.type = a % 3 == 0 ? value::Type::Map(value::Type::String()) : value::Type::String();
        attr.optional = a % 2 == 0;
        attr.required = a % 2 == 1;
        attr.description = "A description of the kind real schemas carry, a sentence or two long.";
        s.block.attributes.push_back(attr);
      }
      for (int b = 0; b < 2; ++b) {
        value::NestedBlock nb;
        nb.type_name = "block_" + std::to_string(b);
        nb.block = inner;
        nb.nesting = b ? value::NestingMode::kSet : value::NestingMode::kList;
        s.block.block_types.push_back(nb);
      }
      r.resource_schemas["tivrak_type_" + std::to_string(t)] = s;
    }
    return r;
  }
};

// Answers every call with the same bytes, as the plug-in answers later schema calls.
class BareServer final : public grpc::CallbackGenericService {
 public:
  explicit BareServer(const std::string& answer) : bytes_(answer) {
    grpc::Slice slice(bytes_.data(), bytes_.size(), grpc::Slice::STATIC_SLICE);
    answer_ = grpc::ByteBuffer(&slice, 1);
  }
  grpc::ServerGenericBidiReactor* CreateReactor(grpc::GenericCallbackServerContext*) override {
    class Reactor final : public grpc::ServerGenericBidiReactor {
     public:
      explicit Reactor(const grpc::ByteBuffer* answer) : answer_(answer) { StartRead(&request_); }
      void OnReadDone(bool ok) override {
        if (!ok) return Finish(grpc::Status::OK);
        StartWriteAndFinish(answer_, grpc::WriteOptions(), grpc::Status::OK);
      }
      void OnDone() override { delete this; }

     private:
      const grpc::ByteBuffer* answer_;
      grpc::ByteBuffer request_;
    };
    return new Reactor(&answer_);
  }

 private:
  const std::string bytes_;
  grpc::ByteBuffer answer_;
};

// A bare TLS server on a Unix socket that answers with `answer`, connected, one call made.
// Its calls are timed between the plug-in's, so both see the same load on the shared machine.
class BareTls {
 public:
  BareTls(const std::string& answer, const server::Certificate& client) : service_(answer) {
    auto cert = server::GenerateCertificate();
    if (!cert.ok() || !::mkdtemp(dir_)) return;
    path_ = std::string(dir_) + "/s";
    grpc::SslServerCredentialsOptions tls(GRPC_SSL_REQUEST_AND_REQUIRE_CLIENT_CERTIFICATE_AND_VERIFY);
    tls.pem_root_certs = client.cert_pem;
    tls.pem_key_cert_pairs.push_back({cert->key_pem, cert->cert_pem});
    grpc::ServerBuilder builder;
    builder.AddListeningPort("unix:" + path_, grpc::SslServerCredentials(tls));
    builder.RegisterCallbackGenericService(&service_);
    builder.SetMaxSendMessageSize(256 << 20);
    server_ = builder.BuildAndStart();
    if (!server_) return;
    grpc::SslCredentialsOptions ssl;
    ssl.pem_root_certs = cert->cert_pem;
    ssl.pem_private_key = client.key_pem;
    ssl.pem_cert_chain = client.cert_pem;
    grpc::ChannelArguments args;
    args.SetSslTargetNameOverride("localhost");
    args.SetMaxReceiveMessageSize(64 << 20);
    channel_ = grpc::CreateCustomChannel("unix:" + path_, grpc::SslCredentials(ssl), args);
    if (!channel_->WaitForConnected(std::chrono::system_clock::now() + std::chrono::seconds(5)) ||
        (first_ = Call()) < 0) {
      channel_.reset();
    }
  }
  ~BareTls() {
    channel_.reset();
    if (server_) server_->Shutdown(std::chrono::system_clock::now());
    if (!path_.empty()) {
      ::unlink(path_.c_str());
      ::rmdir(dir_);
    }
  }
  bool ok() const { return channel_ != nullptr; }
  // Milliseconds of the server's first call, made on a connection already up, as the plug-in's is.
  double First() const { return first_; }
  // Milliseconds of one call; negative when it failed.
  double Call() { return bench::SchemaCall(channel_, nullptr); }

 private:
  BareServer service_;
  char dir_[21] = "/tmp/barebenchXXXXXX";
  std::string path_;
  std::unique_ptr<grpc::Server> server_;
  std::shared_ptr<grpc::Channel> channel_;
  double first_ = -1;
};

// Median milliseconds of what the plug-in does with its provider before its handshake, each
// sample a fresh process: making the provider, whose types are built at the first call.
double ProvidersBeforeHandshake() {
  std::vector<double> samples;
  for (int i = 0; i < 11; ++i) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      const auto t0 = Steady::now();
      auto provider = entry::NewProvider(entry::RegisterProducts);
      const double ms = provider ? Ms(Steady::now() - t0) : -1;
      (void)!::write(fds[1], &ms, sizeof ms);
      ::_exit(0);
    }
    ::close(fds[1]);
    double ms = -1;
    if (::read(fds[0], &ms, sizeof ms) != sizeof ms) ms = -1;
    ::close(fds[0]);
    int st;
    ::waitpid(pid, &st, 0);
    if (ms < 0) return -1;
    samples.push_back(ms);
  }
  return Median(samples);
}

// One row of the start-up goals: the figure, its goal and whether this run met it.
void Goal(const char* name, double value, const char* unit, double at_most) {
  std::printf("goal_%s %.2f %s <= %g %s\n", name, value, unit, at_most, value <= at_most ? "met" : "NOT-MET");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string binary = argc > 1 ? argv[1] : PLUGIN_BINARY;
  // Before this process starts gRPC, since each sample is a forked child.
  const double providers = argc <= 1 ? ProvidersBeforeHandshake() : -1;
  if (argc <= 1) std::printf("providers_before_handshake %.3f ms\n", providers);
  auto client = server::GenerateCertificate();
  if (!client.ok()) {
    std::fprintf(stderr, "%s\n", client.error().Message().c_str());
    return 1;
  }

  // Process start to handshake line, each start beside one of the floor so both see the same
  // load on the shared machine.
  std::string preload = "LD_PRELOAD=";
  for (const std::string& lib : NeededLibraries(binary)) preload += lib + ":";
  std::vector<double> starts, floors, without;
  for (int i = 0; i < 30; ++i) {
    Started f = StartWith(FLOOR_BINARY, {preload});
    Started s = Start(binary, client->cert_pem);
    Started w = Start(WITHOUT_TABLES_BINARY, client->cert_pem);
    for (const Started* one : {&f, &s, &w}) {
      if (one->line.empty()) {
        std::fprintf(stderr, "no first line from %s\n",
                     one == &f ? FLOOR_BINARY : one == &s ? binary.c_str() : WITHOUT_TABLES_BINARY);
        return 1;
      }
    }
    starts.push_back(s.ms);
    floors.push_back(f.ms);
    without.push_back(w.ms);
    Stop(s);
    Stop(f);
    Stop(w);
  }
  std::printf("handshake_median %.2f ms\n", Median(starts));
  std::printf("handshake_max %.2f ms\n", *std::max_element(starts.begin(), starts.end()));
  std::printf("handshake_floor_median %.2f ms\n", Median(floors));
  std::printf("handshake_floor_ratio %.2f x\n", Median(starts) / Median(floors));
  // Only meaningful for the plug-in this benchmark was built with, whose tables the other lacks.
  if (argc <= 1) {
    std::printf("handshake_without_tables_median %.2f ms\n", Median(without));
    std::printf("handshake_tables_ratio %.2f x\n", Median(starts) / Median(without));
  }

  // Process start to the answer of a first small call (GetMetadata): the handshake, the client's
  // connection and TLS handshake, and the call, as Terraform waits for them.
  std::vector<double> answers;
  for (int i = 0; i < 15; ++i) {
    Started s = Start(binary, client->cert_pem);
    const auto t0 = Steady::now();
    auto channel = Connect(s.line, *client);
    double ms = -1;
    if (channel) {
      grpc::GenericStub stub(channel);
      grpc::ClientContext ctx;
      ctx.set_wait_for_ready(true);
      grpc::Slice empty;
      grpc::ByteBuffer request(&empty, 1), response;
      std::promise<grpc::Status> done;
      stub.UnaryCall(&ctx, "/tfplugin6.Provider/GetMetadata", grpc::StubOptions(), &request, &response,
                     [&](grpc::Status st) { done.set_value(std::move(st)); });
      if (done.get_future().get().ok()) ms = s.ms + Ms(Steady::now() - t0);
    }
    channel.reset();
    Stop(s);
    if (ms < 0) {
      std::fprintf(stderr, "no first answer from the plug-in\n");
      return 1;
    }
    answers.push_back(ms);
  }
  std::printf("start_to_first_answer_median %.2f ms\n", Median(answers));

  // Schema calls over the real socket, then resident memory. A first call happens once per
  // process: the figures are medians over a few starts. Each start has a bare server of its own,
  // started once the first call gave the answer, whose own first call is timed beside it; each
  // later call is followed by one to it.
  struct Sample {
    double first = -1, later = -1, rss_idle = -1, rss_first = -1, rss_first_file = -1, rss_all = -1;
  };
  std::string answer;
  std::unique_ptr<BareTls> bare;
  std::vector<double> bare_firsts, bare_calls;
  auto sample = [&](bool keep_answer) -> Sample {
    Sample out;
    Started s = Start(binary, client->cert_pem);
    const double rss_idle = RssKiB(s.pid) / 1024.0;
    auto channel = Connect(s.line, *client);
    if (!channel) {
      std::fprintf(stderr, "bad handshake %s\n", s.line.c_str());
      Stop(s);
      return out;
    }
    // Connected first, so the calls time the schema and not the TLS handshake.
    if (!channel->WaitForConnected(std::chrono::system_clock::now() + std::chrono::seconds(5))) {
      std::fprintf(stderr, "no connection to the plug-in\n");
      Stop(s);
      return out;
    }
    std::vector<double> calls;
    for (int i = 0; i < 20; ++i) {
      const double ms = bench::SchemaCall(channel, i == 0 && keep_answer ? &answer : nullptr);
      if (ms < 0) {
        std::fprintf(stderr, "schema call failed\n");
        Stop(s);
        return out;
      }
      calls.push_back(ms);
      // Terraform asks once per provider instance; more calls leave buffers in the allocator's
      // caches of more gRPC threads. The plug-in finishes a call (lets go of the answer's pages)
      // just after the client has the answer: memory is read a moment later.
      if (i == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        out.rss_first = RssKiB(s.pid) / 1024.0;
        out.rss_first_file = RssKiB(s.pid, "RssFile:") / 1024.0;
        bare = std::make_unique<BareTls>(answer, *client);
        bare_firsts.push_back(bare->First());
      } else if (bare->ok()) {
        bare_calls.push_back(bare->Call());
      }
    }
    out.rss_all = RssKiB(s.pid) / 1024.0;
    out.rss_idle = rss_idle;
    out.first = calls.front();
    out.later = Median(std::vector<double>(calls.begin() + 1, calls.end()));
    channel.reset();
    Stop(s);
    return out;
  };
  std::vector<Sample> samples;
  for (int i = 0; i < 5; ++i) {
    samples.push_back(sample(i == 0));
    if (samples.back().first < 0) return 1;
  }
  auto median = [&](double Sample::*field) {
    std::vector<double> v;
    for (const Sample& x : samples) v.push_back(x.*field);
    return Median(v);
  };
  std::printf("rss_idle %.1f MB\n", median(&Sample::rss_idle));
  std::printf("plugin_schema_first %.3f ms\n", median(&Sample::first));
  std::printf("plugin_schema_later_median %.3f ms\n", median(&Sample::later));
  std::printf("plugin_schema_size %zu bytes\n", answer.size());
  std::printf("plugin_schema_size_vs_64MiB %.4f ratio\n", static_cast<double>(answer.size()) / (64.0 * 1024 * 1024));
  std::printf("rss_after_schema %.1f MB\n", median(&Sample::rss_first));
  // Of it, pages of the executable and libraries (code and read-only data) rather than heap.
  std::printf("rss_after_schema_file_backed %.1f MB\n", median(&Sample::rss_first_file));
  std::printf("rss_after_20_schema_calls %.1f MB\n", median(&Sample::rss_all));
  // The same bytes from a bare gRPC server: what the transport alone costs a first and a later call.
  bare.reset();
  const auto bare_median = [](const std::vector<double>& v) {
    return !v.empty() && *std::min_element(v.begin(), v.end()) >= 0 ? Median(v) : -1;
  };
  const double bare_first = bare_median(bare_firsts), bare_later = bare_median(bare_calls);
  std::printf("bare_grpc_schema_first_median %.3f ms\n", bare_first);
  if (bare_first > 0) {
    std::printf("plugin_schema_first_vs_bare_grpc %.2f ratio\n", median(&Sample::first) / bare_first);
  }
  std::printf("bare_grpc_schema_later_median %.3f ms\n", bare_later);
  if (bare_later > 0) {
    std::printf("plugin_schema_later_vs_bare_grpc %.2f ratio\n", median(&Sample::later) / bare_later);
  }

  // The adapter alone with a large synthetic schema: first call builds, later ones reuse.
  auto srv = server::InProcessServer::Start(std::make_shared<BigProvider>());
  if (!srv.ok()) return 1;
  std::vector<double> calls;
  for (int i = 0; i < 20; ++i) {
    const double ms = bench::SchemaCall((*srv)->channel(), i == 0 ? &answer : nullptr);
    if (ms < 0) return 1;
    calls.push_back(ms);
  }
  std::printf("large_schema_first %.3f ms\n", calls.front());
  std::printf("large_schema_later_median %.3f ms\n", Median(std::vector<double>(calls.begin() + 1, calls.end())));
  std::printf("large_schema_first_vs_serialise %.2f ratio\n", calls.front() / bench::SerialiseOnce(answer));
  std::printf("large_schema_size %zu bytes\n", answer.size());

  // The start-up goals in force, from this run. The schema calls have none: the answer is carried
  // ready-made, so what they cost is the transport's, which the figures against the bare server show.
  Goal("handshake_floor_ratio", Median(starts) / Median(floors), "x", 1.3);
  if (argc <= 1) Goal("providers_before_handshake", providers, "ms", 2);
  Goal("rss_idle", median(&Sample::rss_idle), "MB", 40);
  Goal("rss_after_schema", median(&Sample::rss_first), "MB", 64);
  return 0;
}
