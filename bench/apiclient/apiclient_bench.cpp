// API-client benchmarks: signing one request, an Exec round trip on a kept-alive connection
// against the local fake platform next to a bare libcurl request to the same server (with where
// the difference goes), and 16 threads through one session. Prints "name value unit" lines.
#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <set>
#include <thread>
#include <vector>

#include "apiclient/http/transport.h"
#include "apiclient/obrisk/obrisk.h"
#include "apiclient/session/session.h"
#include "testing/fakeplatform/fakeplatform.h"

namespace {

using namespace tivrak;
using namespace tivrak::apiclient;
using Steady = std::chrono::steady_clock;
using testing::fakeplatform::FakePlatform;
using testing::fakeplatform::Reply;

constexpr const char* kBody = R"({"groups":[{"groupId":"grp_1","groupName":"one"}]})";

void Print(const char* name, double value, const char* unit) { std::printf("%s %.3f %s\n", name, value, unit); }

double ThreadCpuNanos() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec);
}

struct Cost {
  double wall_ns = 0, cpu_ns = 0;  // per operation
};

template <typename F>
Cost Measure(int n, F&& f) {
  const double c0 = ThreadCpuNanos();
  const auto t0 = Steady::now();
  for (int i = 0; i < n; ++i) f();
  const double wall = std::chrono::duration<double, std::nano>(Steady::now() - t0).count();
  return {wall / n, (ThreadCpuNanos() - c0) / n};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

template <typename F>
double NanosPerOp(int n, F&& f) {
  auto t0 = Steady::now();
  for (int i = 0; i < n; ++i) f();
  return std::chrono::duration<double, std::nano>(Steady::now() - t0).count() / n;
}

struct Group {
  std::string group_id;
  std::string group_name;
  TIVRAK_JSON_RECORD(Group);
};
struct Groups {
  std::vector<Group> groups;
  TIVRAK_JSON_RECORD(Groups);
};

// Answers at once without a network, to isolate the session's own work.
class CannedTransport final : public http::RoundTripper {
 public:
  Result<http::Response> RoundTrip(http::Request& req) override {
    http::Response r;
    r.status_code = 200;
    r.status = "200 OK";
    r.header.Set("Content-Type", "application/json");
    r.body = http::MakeBody(kBody);
    auto snap = std::make_shared<http::Request>(req);
    snap->body = nullptr;
    r.request = std::move(snap);
    return r;
  }
};

}  // namespace

TIVRAK_JSON_DESCRIBE(Group, .Field("groupId", &Group::group_id).Field("groupName", &Group::group_name))
TIVRAK_JSON_DESCRIBE(Groups, .Field("groups", &Groups::groups))

// With an argument ("exec", "bare" or "transport") only that client's sustained loop runs, for a
// profiler to watch.
int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  obrisk::Config cfg;
  cfg.host = "test-host.api.tivrak.test";
  cfg.client_token = "test-client-token";
  cfg.client_secret = "client-secret";
  cfg.access_token = "test-access-token";
  cfg.header_to_sign = {"X-Trace"};

  // Signing one request.
  if (only.empty()) {
    Context ctx = Context::Background();
    auto base = http::NewRequest(ctx, "POST", "/tumvel/v1/groups?contractId=ctr_1");
    http::SetBytesBody(*base, kBody);
    base->header.Set("X-Trace", "abc");
    double ns = NanosPerOp(20000, [&] {
      http::Request r = *base;
      http::SetBytesBody(r, kBody);
      (void)cfg.SignRequest(r);
    });
    Print("sign_request", ns / 1000.0, "us/op");
  }

  FakePlatform::Options o;
  o.verify_signatures = false;  // the same server work for both clients
  FakePlatform fp(o);
  fp.Handle("GET", ".*", [](const auto&) { return Reply{200, kBody}; });
  cfg.host = fp.host();
  auto signer = std::make_shared<obrisk::Config>(cfg);
  http::TransportOptions to;
  to.ca_file = FakePlatform::ca_file();
  to.proxy_from_environment = false;
  auto made = session::New({session::WithSigner(signer), session::WithUserAgent("bench/1.0"),
                            session::WithClient(std::make_shared<http::Client>(http::NewTransport(to)))});
  if (!made.ok()) {
    std::fprintf(stderr, "session: %s\n", made.error().Message().c_str());
    return 1;
  }
  std::shared_ptr<session::Session> s = *made;
  const std::string url = fp.Url("/tumvel/v1/groups?contractId=ctr_1");

  auto exec_once = [&]() -> bool {
    auto req = http::NewRequest(Context::Background(), "GET", "/tumvel/v1/groups?contractId=ctr_1");
    Groups out;
    auto resp = s->Exec(*req, session::Out(out));
    return resp.ok() && resp->status_code == 200 && out.groups.size() == 1;
  };

  CURL* bare = curl_easy_init();
  // The bare request carries the same header bytes as a signed one, so that the server (which
  // reads headers byte by byte) does the same work for both.
  curl_slist* headers = nullptr;
  {
    auto probe = http::NewRequest(Context::Background(), "GET", "/tumvel/v1/groups?contractId=ctr_1");
    probe->header.Set("Accept", "application/json");
    probe->header.Set("Content-Type", "application/json");
    (void)signer->SignRequest(*probe);
    for (const auto& [k, vs] : probe->header) headers = curl_slist_append(headers, (k + ": " + vs.front()).c_str());
  }
  curl_easy_setopt(bare, CURLOPT_URL, url.c_str());
  curl_easy_setopt(bare, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(bare, CURLOPT_CAINFO, FakePlatform::ca_file().c_str());
  curl_easy_setopt(bare, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(bare, CURLOPT_PROXY, "");
  // The same wire work as the session: a gzip-accepting request of similar header size.
  curl_easy_setopt(bare, CURLOPT_ACCEPT_ENCODING, "gzip");
  curl_easy_setopt(bare, CURLOPT_USERAGENT, "bench/1.0");
  curl_easy_setopt(bare, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t n, void*) { return size * n; });
  auto bare_once = [&]() -> bool {
    long code = 0;
    bool ok = curl_easy_perform(bare) == CURLE_OK;
    curl_easy_getinfo(bare, CURLINFO_RESPONSE_CODE, &code);
    return ok && code == 200;
  };

  // Signing what Exec signs: a GET with the session's default headers.
  auto sign_base = http::NewRequest(Context::Background(), "GET", "/tumvel/v1/groups?contractId=ctr_1");
  sign_base->header.Set("User-Agent", "bench/1.0");
  sign_base->header.Set("Content-Type", "application/json");
  sign_base->header.Set("Accept", "application/json");
  auto sign_get_once = [&] {
    http::Request r = *sign_base;
    (void)signer->SignRequest(r);
  };
  // The session's own work: Exec over a transport that answers at once.
  auto canned = session::New({session::WithSigner(signer), session::WithUserAgent("bench/1.0"),
                              session::WithClient(std::make_shared<http::Client>(std::make_shared<CannedTransport>()))});
  std::shared_ptr<session::Session> cs = *canned;
  auto own_work_once = [&] {
    auto req = http::NewRequest(Context::Background(), "GET", "/tumvel/v1/groups?contractId=ctr_1");
    Groups out;
    (void)cs->Exec(*req, session::Out(out));
  };
  double own_work_ns = 0;
  if (only.empty()) {
    Print("sign_get_request", NanosPerOp(20000, sign_get_once) / 1000.0, "us/op");
    Groups g;
    Print("decode_answer", NanosPerOp(20000, [&] { (void)json::Unmarshal(kBody, g); }) / 1000.0, "us/op");
    own_work_ns = NanosPerOp(20000, own_work_once);
    Print("exec_own_work", own_work_ns / 1000.0, "us/op");
  }
  auto exec_raw_once = [&]() -> bool {
    auto req = http::NewRequest(Context::Background(), "GET", "/tumvel/v1/groups?contractId=ctr_1");
    auto resp = s->Exec(*req);
    return resp.ok() && resp->status_code == 200;
  };
  auto transport_client = std::make_shared<http::Client>(http::NewTransport(to));
  auto transport_once = [&]() -> bool {
    auto req = http::NewRequest(Context::Background(), "GET", url);
    req->header.Set("Accept", "application/json");
    req->header.Set("Content-Type", "application/json");
    req->header.Set("User-Agent", "bench/1.0");
    req->header.Set("Authorization", std::string(260, 'a'));
    auto resp = transport_client->Do(*req);
    return resp.ok() && resp->status_code == 200;
  };

  if (!only.empty()) {
    const int n = argc > 2 ? std::atoi(argv[2]) : 20000;
    int bad = 0;
    for (int i = 0; i < n; ++i) bad += only == "exec" ? !exec_once() : only == "bare" ? !bare_once() : !transport_once();
    Print(("profiled_" + only).c_str(), bad, "failures");
    return 0;
  }

  // Warm both connections, then alternate rounds so drift hits both alike.
  for (int i = 0; i < 200; ++i) {
    exec_once();
    bare_once();
    transport_once();
  }
  // Sustained runs, one client at a time, in many short rounds whose order alternates, so that the
  // drifting load of a shared machine falls on both clients alike; the medians are the steady
  // figures. The client thread's CPU time tells our work from waiting: the server does the same
  // work for both clients.
  {
    constexpr int kPairs = 40, kEach = 300;
    std::vector<double> e, b, e_cpu, b_cpu, own_cpu, sign_cpu;
    for (int r = 0; r < kPairs; ++r) {
      Cost ec, bc;
      if (r % 2 == 0) {
        ec = Measure(kEach, exec_once);
        bc = Measure(kEach, bare_once);
      } else {
        bc = Measure(kEach, bare_once);
        ec = Measure(kEach, exec_once);
      }
      e.push_back(ec.wall_ns);
      b.push_back(bc.wall_ns);
      e_cpu.push_back(ec.cpu_ns);
      b_cpu.push_back(bc.cpu_ns);
      // The pieces of our own work, under the same load.
      own_cpu.push_back(Measure(kEach, own_work_once).cpu_ns);
      sign_cpu.push_back(Measure(kEach, sign_get_once).cpu_ns);
    }
    const double em = Median(e), bm = Median(b);
    const double extra = em - bm, extra_cpu = Median(e_cpu) - Median(b_cpu);
    const double own = Median(own_cpu), sign = Median(sign_cpu);
    Print("exec_roundtrip_sustained", em / 1000.0, "us/op");
    Print("bare_curl_roundtrip_sustained", bm / 1000.0, "us/op");
    Print("exec_over_bare_ratio_sustained", em / bm, "x");
    // Where the difference goes: signing, the rest of the session's own work (defaults, query,
    // decoding), our transport's per-request work over bare libcurl's, and time off the CPU.
    Print("exec_extra_sustained", extra / 1000.0, "us/op");
    Print("exec_extra_signing", sign / 1000.0, "us/op");
    Print("exec_extra_session", (own - sign) / 1000.0, "us/op");
    Print("exec_extra_transport", (extra_cpu - own) / 1000.0, "us/op");
    Print("exec_extra_off_cpu", (extra - extra_cpu) / 1000.0, "us/op");
  }
  constexpr int kRounds = 10, kPerRound = 300;
  std::vector<double> exec_ns, bare_ns, transport_ns, raw_ns;
  int failures = 0;
  for (int r = 0; r < kRounds; ++r) {
    bare_ns.push_back(NanosPerOp(kPerRound, [&] { failures += !bare_once(); }));
    exec_ns.push_back(NanosPerOp(kPerRound, [&] { failures += !exec_once(); }));
    transport_ns.push_back(NanosPerOp(kPerRound, [&] { failures += !transport_once(); }));
    raw_ns.push_back(NanosPerOp(kPerRound, [&] { failures += !exec_raw_once(); }));
  }
  std::sort(exec_ns.begin(), exec_ns.end());
  std::sort(bare_ns.begin(), bare_ns.end());
  std::sort(transport_ns.begin(), transport_ns.end());
  std::sort(raw_ns.begin(), raw_ns.end());
  double exec_med = exec_ns[kRounds / 2], bare_med = bare_ns[kRounds / 2];
  Print("exec_roundtrip_keepalive", exec_med / 1000.0, "us/op");
  Print("bare_curl_roundtrip_keepalive", bare_med / 1000.0, "us/op");
  Print("transport_roundtrip_keepalive", transport_ns[kRounds / 2] / 1000.0, "us/op");
  Print("exec_without_decode_roundtrip_keepalive", raw_ns[kRounds / 2] / 1000.0, "us/op");
  Print("exec_over_bare_ratio", exec_med / bare_med, "x");
  Print("exec_overhead", (exec_med / bare_med - 1.0) * 100.0, "percent");
  // The session's own work (everything but the network, measured over a canned transport) set
  // against one bare request: on a shared machine this is steadier than the difference of two
  // noisy round trips.
  Print("exec_own_work_vs_bare", own_work_ns / bare_med * 100.0, "percent");
  Print("roundtrip_failures", failures, "count");
  curl_slist_free_all(headers);
  curl_easy_cleanup(bare);

  // 16 threads through one session.
  {
    constexpr int kThreads = 16, kEach = 300;
    std::atomic<int> errors{0};
    std::vector<std::thread> ts;
    auto t0 = Steady::now();
    for (int t = 0; t < kThreads; ++t) {
      ts.emplace_back([&] {
        for (int i = 0; i < kEach; ++i) errors += !exec_once();
      });
    }
    for (auto& t : ts) t.join();
    double secs = std::chrono::duration<double>(Steady::now() - t0).count();
    Print("session_16_threads_throughput", kThreads * kEach / secs, "req/s");
    Print("session_16_threads_errors", errors.load(), "count");
  }
  {
    std::set<int> ports;
    for (const auto& r : fp.Requests()) ports.insert(r.remote_port);
    Print("server_connections_seen", static_cast<double>(ports.size()), "count");
  }
  return 0;
}
