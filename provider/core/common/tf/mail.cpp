#include "provider/core/common/tf/mail.h"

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
  explicit SystemDomainResolver(Duration timeout) : timeout_(timeout) {}

  LookupAnswer LookupMX(std::string_view domain) const override { return Query(domain, ns_t_mx); }

  LookupAnswer LookupIP(std::string_view domain) const override {
    LookupAnswer a = Query(domain, ns_t_a);
    if (a.status == LookupStatus::kFound || a.status == LookupStatus::kNoSuchDomain) return a;
    LookupAnswer aaaa = Query(domain, ns_t_aaaa);
    if (aaaa.status == LookupStatus::kFound) return aaaa;
    // Unreachable wins over "no records": the other family may simply not have been asked.
    return a.status == LookupStatus::kUnreachable ? a : aaaa;
  }

 private:
  LookupAnswer Query(std::string_view domain, ns_type type) const {
    struct __res_state st;
    std::memset(&st, 0, sizeof(st));
    if (res_ninit(&st) != 0) return {LookupStatus::kUnreachable, "resolver could not be initialised"};
    // One short try per server, so an absent network costs at most the time-out per server.
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(timeout_).count();
    st.retrans = static_cast<int>(std::max<int64_t>(1, secs));
    st.retry = 1;
    unsigned char answer[NS_PACKETSZ * 4];
    std::string name(domain);
    int n = res_nquery(&st, name.c_str(), ns_c_in, type, answer, sizeof(answer));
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
      if (ns_parserr(&msg, ns_s_an, i, &rr) == 0 && ns_rr_type(rr) == type) return {LookupStatus::kFound, ""};
    }
    return {LookupStatus::kNoRecords, "no such record"};
  }

  Duration timeout_;
};

}  // namespace

std::shared_ptr<const DomainResolver> SystemResolver(Duration timeout) {
  return std::make_shared<SystemDomainResolver>(timeout);
}

}  // namespace tivrak::provider::common::tf
