#include "provider/core/clients/clients.h"

#include "apiclient/domainownership/domainownership.h"
#include "apiclient/dorvu/dorvu.h"
#include "apiclient/iam/iam.h"
#include "apiclient/reportinggroups/reportinggroups.h"
#include "apiclient/session/session.h"
#include "apiclient/tumvel/tumvel.h"

namespace tivrak::provider::clients {

std::shared_ptr<apiclient::domainownership::DomainOwnership> ClientImpl::GetDomainOwnership() const {
  return apiclient::domainownership::Client(sess_);
}

std::shared_ptr<apiclient::dorvu::DORVU> ClientImpl::GetDORVU() const { return apiclient::dorvu::Client(sess_); }

std::shared_ptr<apiclient::iam::IAM> ClientImpl::GetIAM() const { return apiclient::iam::Client(sess_); }

std::shared_ptr<apiclient::tumvel::TUMVEL> ClientImpl::GetTUMVEL() const {
  return apiclient::tumvel::Client(sess_, /*use_prefixes=*/true);
}

std::shared_ptr<apiclient::reportinggroups::ReportingGroups> ClientImpl::GetReportingGroups() const {
  return apiclient::reportinggroups::Client(sess_);
}

std::shared_ptr<ClientImpl> NewClientImpl(std::shared_ptr<apiclient::session::Session> sess) {
  return std::make_shared<ClientImpl>(std::move(sess));
}

}  // namespace tivrak::provider::clients
