/*
 * Runs the resolver against a small DNS server on the loopback interface, so the tests need no
 * outside network. FakeDNS takes a port from the kernel, answers on its own thread until it is
 * destroyed, and counts the questions it receives. One test checks the status of each look-up per
 * server mode, the other that silence leads only to a warning.
 */
#include "provider/core/common/tf/mail.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "provider/core/common/tf/validators.h"

namespace tivrak::provider::common::tf {

namespace sdk = tfplugin::sdk;
namespace {

// A DNS server on a local UDP port: silent, or answering every question from a small zone.
class FakeDNS {
 public:
  enum class Mode { kSilent, kNXDomain, kMXOnly, kAOnly };

  explicit FakeDNS(Mode mode) : mode_(mode) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    // The address was bound with port 0, so the kernel chose one, and getsockname tells which.
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeDNS() {
    // The thread must end before the descriptor is closed, or it could poll a closed one.
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  uint16_t port() const { return port_; }
  int questions() const { return questions_; }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // Waking every 20 ms lets the loop notice stop_ even when no packet comes.
      if (::poll(&p, 1, 20) <= 0) continue;
      unsigned char q[512];
      sockaddr_in from{};
      socklen_t flen = sizeof(from);
      ssize_t n = ::recvfrom(fd_, q, sizeof(q), 0, reinterpret_cast<sockaddr*>(&from), &flen);
      if (n < 12) continue;
      // Counted before the silent mode drops the packet, so the silent test can still see that it
      // was asked.
      ++questions_;
      if (mode_ == Mode::kSilent) continue;
      // Skips the 12-byte header, then walks the labels by their length bytes. For "mail.test" the
      // root label is at 22, so end becomes 27 and the type sits in bytes 23 and 24.
      size_t end = 12;
      while (end < static_cast<size_t>(n) && q[end] != 0) end += q[end] + 1;
      end += 5;  // the root label, type and class
      int qtype = (q[end - 4] << 8) | q[end - 3];
      std::vector<unsigned char> r(q, q + end);
      r[2] = 0x81;  // QR, RD
      r[3] = mode_ == Mode::kNXDomain ? 0x83 : 0x80;  // RA and the response code
      // Clears the answer, authority and additional counts, since the reply is cut off after the
      // question.
      r[6] = r[7] = r[8] = r[9] = r[10] = r[11] = 0;
      bool answer = (mode_ == Mode::kMXOnly && qtype == 15) || (mode_ == Mode::kAOnly && qtype == 1);
      if (answer) {
        r[7] = 1;
        // 0xC0 0x0C is a compression pointer to offset 12, the name in the question; type, class
        // IN and a TTL of 60 follow.
        unsigned char rr_head[] = {0xC0, 0x0C, 0, static_cast<unsigned char>(qtype), 0, 1, 0, 0, 0, 60};
        r.insert(r.end(), std::begin(rr_head), std::end(rr_head));
        if (qtype == 15) {
          unsigned char rdata[] = {0, 4, 0, 10, 0xC0, 0x0C};  // preference 10, exchange = the name itself
          r.insert(r.end(), std::begin(rdata), std::end(rdata));
        } else {
          unsigned char rdata[] = {0, 4, 192, 0, 2, 1};
          r.insert(r.end(), std::begin(rdata), std::end(rdata));
        }
      }
      ::sendto(fd_, r.data(), r.size(), 0, reinterpret_cast<sockaddr*>(&from), flen);
    }
  }

  Mode mode_;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> questions_{0};
  std::thread thread_;
};

TEST(SystemResolverTest, AnswersOfALocalServer) {
  struct Case {
    FakeDNS::Mode mode;
    LookupStatus mx, ip;
  };
  const Case cases[] = {
      {FakeDNS::Mode::kNXDomain, LookupStatus::kNoSuchDomain, LookupStatus::kNoSuchDomain},
      {FakeDNS::Mode::kMXOnly, LookupStatus::kFound, LookupStatus::kNoRecords},
      {FakeDNS::Mode::kAOnly, LookupStatus::kNoRecords, LookupStatus::kFound},
  };
  for (const Case& c : cases) {
    FakeDNS dns(c.mode);
    auto r = SystemResolverAt("127.0.0.1", dns.port());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->LookupMX("mail.test").status, c.mx) << static_cast<int>(c.mode);
    EXPECT_EQ(r->LookupIP("mail.test").status, c.ip) << static_cast<int>(c.mode);
  }
  EXPECT_EQ(SystemResolverAt("not-an-address", 53), nullptr);
}

// No answer within the time-out: the look-up gives up and the validator warns.
TEST(SystemResolverTest, SilentServerIsUnreachableAndOnlyWarns) {
  FakeDNS dns(FakeDNS::Mode::kSilent);
  auto r = SystemResolverAt("127.0.0.1", dns.port(), std::chrono::seconds(1));
  sdk::Diagnostics d = ValidateEmailWith(r)("ops@mail.test", {});
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].severity, tfplugin::value::Severity::kWarning);
  // At least MX and A are asked; LookupIP does not go on to AAAA after an unanswered A.
  EXPECT_GE(dns.questions(), 2);
}

}  // namespace
}  // namespace tivrak::provider::common::tf
