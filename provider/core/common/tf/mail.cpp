/*
 * Asks DNS about a domain through the C library's resolver and boils the reply down to one of four
 * statuses. Both look-ups go through Query, which sets up, uses and closes a resolver state of its
 * own, so calls on one object share only the unchanging time-out and server. An address look-up
 * asks for A first, and for AAAA only when the name exists without A records.
 */
#include "provider/core/common/tf/mail.h"

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

namespace tivrak::provider::common::tf {

namespace {

class SystemDomainResolver final : public DomainResolver {
 public:
  SystemDomainResolver(Duration timeout, std::optional<sockaddr_in> server) : timeout_(timeout), server_(server) {}

  LookupAnswer LookupMX(std::string_view domain) const override { return Query(domain, ns_t_mx); }

  LookupAnswer LookupIP(std::string_view domain) const override {
    LookupAnswer a = Query(domain, ns_t_a);
    // A server that did not answer for A will not answer for AAAA either; do not wait twice.
    if (a.status != LookupStatus::kNoRecords) return a;
    LookupAnswer aaaa = Query(domain, ns_t_aaaa);
    return aaaa;
  }

 private:
  LookupAnswer Query(std::string_view domain, ns_type type) const {
    struct __res_state st;
    std::memset(&st, 0, sizeof(st));
    if (res_ninit(&st) != 0) return {LookupStatus::kUnreachable, "resolver could not be initialised"};
    if (server_) {
      // Must follow res_ninit, which fills in the servers of resolv.conf; the count of 1 makes the
      // resolver ignore the rest.
      st.nscount = 1;
      st.nsaddr_list[0] = *server_;
    }
    // One short try per server, so an absent network costs at most the time-out per server.
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(timeout_).count();
    // The field holds whole seconds: 1500 ms becomes 1, and 200 ms, cut to 0, is raised to 1.
    st.retrans = static_cast<int>(std::max<int64_t>(1, secs));
    st.retry = 1;
    unsigned char answer[NS_PACKETSZ * 4];
    std::string name(domain);
    int n = res_nquery(&st, name.c_str(), ns_c_in, type, answer, sizeof(answer));
    // Read before res_nclose, while the state is still in use.
    int herr = st.res_h_errno;
    res_nclose(&st);
    if (n < 0) {
      switch (herr) {
        case HOST_NOT_FOUND:
          return {LookupStatus::kNoSuchDomain, "no such host"};
        case NO_DATA:
          return {LookupStatus::kNoRecords, "no such record"};
        default:
          return {LookupStatus::kUnreachable, "no answer from the DNS resolver"};
      }
    }
    ns_msg msg;
    if (ns_initparse(answer, n, &msg) != 0) return {LookupStatus::kUnreachable, "malformed DNS answer"};
    for (int i = 0; i < ns_msg_count(msg, ns_s_an); ++i) {
      ns_rr rr;
      // An answer may hold records of other kinds, such as a CNAME alias, so only one of the asked
      // type counts as found.
      if (ns_parserr(&msg, ns_s_an, i, &rr) == 0 && ns_rr_type(rr) == type) return {LookupStatus::kFound, ""};
    }
    return {LookupStatus::kNoRecords, "no such record"};
  }

  Duration timeout_;
  std::optional<sockaddr_in> server_;
};

}  // namespace

std::shared_ptr<const DomainResolver> SystemResolver(Duration timeout) {
  return std::make_shared<SystemDomainResolver>(timeout, std::nullopt);
}

std::shared_ptr<const DomainResolver> SystemResolverAt(const std::string& ipv4, uint16_t port, Duration timeout) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  if (inet_pton(AF_INET, ipv4.c_str(), &addr.sin_addr) != 1) return nullptr;
  return std::make_shared<SystemDomainResolver>(timeout, addr);
}

}  // namespace tivrak::provider::common::tf
