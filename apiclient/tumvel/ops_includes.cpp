// Includes: the includes themselves, their versions, rule trees and activations.
#include <fmt/format.h>

#include "apiclient/tumvel/impl.h"
#include "apiclient/tumvel/link.h"
#include "base/text.h"

namespace tivrak::apiclient::tumvel {

using frame::Call;
using frame::Op;

namespace {

// The body of an include activation or deactivation.
struct IncludeActivationBody {
  // Sent as "includeVersion", which is why its description names the key outright.
  int64_t Version = 0;
  ActivationNetwork Network;
  std::string Note;
  json::List<std::string> NotifyEmails;
  json::List<std::string> AcknowledgeWarnings;
  bool AcknowledgeAllWarnings = false;
  // Optional so that a chosen false differs from no choice: BodyOf keeps the false and turns only
  // an absent value into true.
  std::optional<bool> IgnoreHTTPErrors;
  json::Raw ComplianceRecord;
  // The type is qualified because the member has the same name and hides it inside the struct.
  tumvel::ActivationType ActivationType;
  TIVRAK_JSON_RECORD(IncludeActivationBody);
};

}  // namespace

// An empty AcknowledgeWarnings is left out of the body, while NotifyEmails is written even when
// empty.
TIVRAK_JSON_DESCRIBE(IncludeActivationBody,
                     .Field("includeVersion", &IncludeActivationBody::Version)
                         .Fields(TIVRAK_JSON_MEMBERS(Network, Note, NotifyEmails))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(AcknowledgeWarnings))
                         .Fields(TIVRAK_JSON_MEMBERS(AcknowledgeAllWarnings))
                         .Field("ignoreHttpErrors", &IncludeActivationBody::IgnoreHTTPErrors,
                                json::kOmitEmpty)
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(ComplianceRecord))
                         .Fields(TIVRAK_JSON_MEMBERS(ActivationType)))

namespace {

// A template because the activation and deactivation requests are separate types with the same
// field names; both must keep every field read here. The type is a parameter, since it follows
// from the operation and not from the request.
template <typename R>
IncludeActivationBody BodyOf(const R& req, const ActivationType& type) {
  IncludeActivationBody b;
  b.Version = req.Version;
  b.Network = req.Network;
  b.Note = req.Note;
  b.NotifyEmails = req.NotifyEmails;
  b.AcknowledgeWarnings = req.AcknowledgeWarnings;
  b.AcknowledgeAllWarnings = req.AcknowledgeAllWarnings;
  // An absent choice is sent as true: the body always carries it.
  b.IgnoreHTTPErrors = req.IgnoreHTTPErrors.value_or(true);
  // Without a compliance record this is an empty raw value, which the description leaves out of
  // the body.
  b.ComplianceRecord = ComplianceRecordJSON(req.ComplianceRecord);
  b.ActivationType = type;
  return b;
}

// Only `id` is escaped; `tail` is appended as it is, so a caller that puts an identifier into it
// must escape it with Seg first. For example, "inc_1" and "/versions/5/rules" give
// "/tumvel/v1/includes/inc_1/versions/5/rules".
std::string IncludePath(std::string_view id, std::string_view tail = "") {
  return fmt::format("/tumvel/v1/includes/{}{}", Seg(id), tail);
}

// For operations where contract and group are optional. Those that need both call Query directly,
// which does not depend on the value being set.
void ContractGroupIfSet(Call& c, const std::string& contract, const std::string& group) {
  c.QueryIfSet("contractId", contract).QueryIfSet("groupId", group);
}

// validateRules is sent only to turn validation off; when it is true the parameter is left out.
void ValidateQuery(Call& c, const std::string& mode, bool validate_rules) {
  c.QueryIfSet("validateMode", mode).QueryIf(!validate_rules, "validateRules", "false");
}

// The JSON object inside an activation's validation message, if any.
std::optional<tivrak::Error> ExtractError(std::string_view text) {
  // Takes the span from the first opening to the last closing brace, so nested objects stay whole
  // and text around them is dropped: `failed: {"a":{}} end` gives `{"a":{}}`.
  size_t open = text.find('{');
  size_t close = text.rfind('}');
  // A text with either brace missing, or with its last "}" before its first "{", holds no object
  // and gives nullopt. The order check also keeps the length computed below from wrapping around.
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
  ActivationError rec;
  // Braces around something that does not decode give the parser's error, not nullopt, so the
  // caller reports that error in place of its general text.
  if (Status st = json::Unmarshal(text.substr(open, close - open + 1), rec); !st.ok()) return st.error();
  // As a record inside an error it keeps its matching rules, so callers can still test for
  // ErrMissingComplianceRecord.
  return tivrak::Error::FromRecord(std::move(rec));
}

}  // namespace

// ---- includes ----

Result<ListIncludesResponse> Impl::ListIncludes(const Context& ctx, ListIncludesRequest req) {
  // Starts from the older style and changes how a transport failure is reported: the operation's
  // sentinel appears as text only, while the cause is wrapped and can be matched. The lambda lets
  // the copy be altered and still be a compile-time constant.
  static constexpr frame::ErrorStyle kStyle = [] {
    frame::ErrorStyle s = frame::kOlder;
    s.transport_sentinel = frame::Arg::kText;
    s.transport_cause = frame::Arg::kWrap;
    return s;
  }();
  // A function-local static is built once, on the first call, and C++ makes that initialization
  // thread-safe. Later calls share it, so it must hold nothing that belongs to a single request.
  static const Op op{"ListIncludes", ErrListIncludes, "GET", 200, kStyle};
  Call c{req.Validate(), "/tumvel/v1/includes"};
  // The contract is always part of the query, the group only when it is set.
  c.Query("contractId", req.ContractID).QueryIfSet("groupId", req.GroupID);
  return frame::Run<ListIncludesResponse>(ctx, *this, op, std::move(c));
}

Result<ListIncludeParentsResponse> Impl::ListIncludeParents(const Context& ctx, ListIncludeParentsRequest req) {
  static const Op op{"ListIncludeParents", ErrListIncludeParents, "GET", 200};
  // The result of Validate travels inside the Call and is not tested here, so the path is built
  // even for a request that failed validation. Building it must therefore cope with empty fields.
  Call c{req.Validate(), IncludePath(req.IncludeID, "/parents")};
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  return frame::Run<ListIncludeParentsResponse>(ctx, *this, op, std::move(c));
}

Result<GetIncludeResponse> Impl::GetInclude(const Context& ctx, GetIncludeRequest req) {
  static const Op op{"GetInclude", ErrGetInclude, "GET", 200};
  Call c{req.Validate(), IncludePath(req.IncludeID)};
  c.Query("contractId", req.ContractID).Query("groupId", req.GroupID);
  // The callback holds `req` by reference. That is sound because `req` is this function's own
  // parameter and frame::Run returns the finished result before it goes out of scope.
  return frame::Run<GetIncludeResponse>(
      ctx, *this, op, std::move(c), [&req](GetIncludeResponse& r, const http::Response&) -> Status {
        return FirstItem(ErrGetInclude, r.Includes.Items, r.Include, "IncludeID: {}", req.IncludeID);
      });
}

Result<CreateIncludeResponse> Impl::CreateInclude(const Context& ctx, CreateIncludeRequest req) {
  static const Op op{"CreateInclude", ErrCreateInclude, "POST", 201};
  Call c{req.Validate(), "/tumvel/v1/includes"};
  c.Query("contractId", req.ContractID).Query("groupId", req.GroupID).Body(req);
  return frame::Run<CreateIncludeResponse>(
      ctx, *this, op, std::move(c), [](CreateIncludeResponse& r, const http::Response& answer) {
        // The limits exist only in the headers, so they have to be copied here, where the raw
        // answer is still at hand.
        r.ResponseHeaders.IncludesLimitTotal = answer.header.Get("x-limit-includes-per-contract-limit");
        r.ResponseHeaders.IncludesLimitRemaining = answer.header.Get("x-limit-includes-per-contract-remaining");
        // The status of the link step becomes the status of the whole call, so an include whose
        // link cannot be read is reported as a failure even though the answer was 201.
        return IDFromLink(ErrCreateInclude, r.IncludeLink, r.IncludeID);
      });
}

Result<DeleteIncludeResponse> Impl::DeleteInclude(const Context& ctx, DeleteIncludeRequest req) {
  static const Op op{"DeleteInclude", ErrDeleteInclude, "DELETE", 200};
  Call c{req.Validate(), IncludePath(req.IncludeID)};
  // Unlike GetInclude, contract and group may be left empty here.
  ContractGroupIfSet(c, req.ContractID, req.GroupID);
  return frame::Run<DeleteIncludeResponse>(ctx, *this, op, std::move(c));
}

// ---- include rule trees ----

Result<GetIncludeRuleTreeResponse> Impl::GetIncludeRuleTree(const Context& ctx, GetIncludeRuleTreeRequest req) {
  static const Op op{"GetIncludeRuleTree", ErrGetIncludeRuleTree, "GET", 200};
  Call c{req.Validate(), IncludePath(req.IncludeID, fmt::format("/versions/{}/rules", req.IncludeVersion))};
  c.Query("contractId", req.ContractID).Query("groupId", req.GroupID);
  ValidateQuery(c, req.ValidateMode, req.ValidateRules);
  // With no format given, this function sets no Accept header and the choice is left to the
  // platform.
  if (!req.RuleFormat.empty()) c.Header("Accept", RuleFormatMediaType(req.RuleFormat));
  return frame::Run<GetIncludeRuleTreeResponse>(ctx, *this, op, std::move(c));
}

Result<UpdateIncludeRuleTreeResponse> Impl::UpdateIncludeRuleTree(const Context& ctx, UpdateIncludeRuleTreeRequest req) {
  static const Op op{"UpdateIncludeRuleTree", ErrUpdateIncludeRuleTree, "PUT", 200};
  Call c{req.Validate(), IncludePath(req.IncludeID, fmt::format("/versions/{}/rules", req.IncludeVersion))};
  c.Query("contractId", req.ContractID).Query("groupId", req.GroupID);
  ValidateQuery(c, req.ValidateMode, req.ValidateRules);
  // dryRun is sent only when true. The body is just the rules; everything else in the request goes
  // into the path and the query.
  c.QueryIf(req.DryRun, "dryRun", "true").Body(req.Rules);
  return frame::Run<UpdateIncludeRuleTreeResponse>(
      ctx, *this, op, std::move(c), [](UpdateIncludeRuleTreeResponse& r, const http::Response& answer) {
        UpdateIncludeResponseHeaders& h = r.ResponseHeaders;
        // Each limit comes as a pair of headers: the "-remaining" one fills the Remaining field
        // and the "-limit" one fills Total. The names differ only in that ending, so they are easy
        // to swap.
        h.ElementsPerPropertyRemaining = answer.header.Get("x-limit-elements-per-property-remaining");
        h.ElementsPerPropertyTotal = answer.header.Get("x-limit-elements-per-property-limit");
        h.MaxNestedRulesPerIncludeRemaining = answer.header.Get("x-limit-max-nested-rules-per-include-remaining");
        h.MaxNestedRulesPerIncludeTotal = answer.header.Get("x-limit-max-nested-rules-per-include-limit");
        return Ok();
      });
}

// ---- include activations ----

Result<ActivationIncludeResponse> Impl::ActivateInclude(const Context& ctx, ActivateIncludeRequest req) {
  static const Op op{"ActivateInclude", ErrActivateInclude, "POST", 201};
  Call c{req.Validate(), IncludePath(req.IncludeID, "/activations")};
  c.Body(BodyOf(req, kActivationTypeActivate));
  return frame::Run<ActivationIncludeResponse>(ctx, *this, op, std::move(c),
                                               [](ActivationIncludeResponse& r, const http::Response&) {
                                                 // A link that ends in "/activations/atv_1" gives the
                                                 // ID "atv_1".
                                                 return IDFromLink(ErrActivateInclude, r.ActivationLink, r.ActivationID);
                                               });
}

Result<DeactivationIncludeResponse> Impl::DeactivateInclude(const Context& ctx, DeactivateIncludeRequest req) {
  static const Op op{"DeactivateInclude", ErrDeactivateInclude, "POST", 201};
  Call c{req.Validate(), IncludePath(req.IncludeID, "/activations")};
  // The type here is all that makes this post a deactivation: path, method and expected status are
  // those of ActivateInclude.
  c.Body(BodyOf(req, kActivationTypeDeactivate));
  return frame::Run<DeactivationIncludeResponse>(
      ctx, *this, op, std::move(c), [](DeactivationIncludeResponse& r, const http::Response&) {
        return IDFromLink(ErrDeactivateInclude, r.ActivationLink, r.ActivationID);
      });
}

Result<CancelIncludeActivationResponse> Impl::CancelIncludeActivation(const Context& ctx,
                                                                      CancelIncludeActivationRequest req) {
  static const Op op{"CancelIncludeActivation", ErrCancelIncludeActivation, "DELETE", 200};
  // The activation ID is escaped here because IncludePath adds its tail unchanged.
  Call c{req.Validate(), IncludePath(req.IncludeID, "/activations/" + Seg(req.ActivationID))};
  c.Query("contractId", req.ContractID).Query("groupId", req.GroupID);
  return frame::Run<CancelIncludeActivationResponse>(ctx, *this, op, std::move(c));
}

Result<GetIncludeActivationResponse> Impl::GetIncludeActivation(const Context& ctx, GetIncludeActivationRequest req) {
  static const Op op{"GetIncludeActivation", ErrGetIncludeActivation, "GET", 200};
  Call c{req.Validate(), IncludePath(req.IncludeID, "/activations/" + Seg(req.ActivationID))};
  return frame::Run<GetIncludeActivationResponse>(
      ctx, *this, op, std::move(c), [&req](GetIncludeActivationResponse& r, const http::Response&) -> Status {
        // Validation is looked at before the list, so a failed validation is reported even when
        // the answer also holds an activation. An answer without validations goes straight to the
        // list.
        if (r.Validations) {
          const ValidationSummary& s = r.Validations->ValidationSummary;
          // The message is read only when one of these flags is set; a message alone does not fail
          // the call.
          if (s.HasValidationError || s.HasSystemError || s.HasClientError) {
            if (std::optional<tivrak::Error> e = ExtractError(s.ErrorMessage)) {
              // Both parts are wrapped as errors, so a caller can match the operation's sentinel
              // as well as the extracted record.
              return Errorf("{}: {}", ErrGetIncludeActivation, *e);
            }
            // Reached when the message holds no brace pair, for example when it is empty or plain
            // text. The message itself is not carried into this error.
            return Errorf("{}: activation validation failed", ErrGetIncludeActivation);
          }
        }
        return FirstItem(ErrGetIncludeActivation, r.Activations.Items, r.Activation, "ActivationID: {}",
                         req.ActivationID);
      });
}

Result<ListIncludeActivationsResponse> Impl::ListIncludeActivations(const Context& ctx,
                                                                    ListIncludeActivationsRequest req) {
  static const Op op{"ListIncludeActivations", ErrListIncludeActivations, "GET", 200};
  Call c{req.Validate(), IncludePath(req.IncludeID, "/activations")};
  // Contract and group are always sent here, although GetIncludeActivation sends neither.
  c.Query("contractId", req.ContractID).Query("groupId", req.GroupID);
  return frame::Run<ListIncludeActivationsResponse>(ctx, *this, op, std::move(c));
}

// ---- include versions ----

Result<CreateIncludeVersionResponse> Impl::CreateIncludeVersion(const Context& ctx, CreateIncludeVersionRequest req) {
  static const Op op{"CreateIncludeVersion", ErrCreateIncludeVersion, "POST", 201};
  Call c{req.Validate(), IncludePath(req.IncludeID, "/versions")};
  // Only the nested record is the body; the include ID is already in the path.
  c.Body(req.IncludeVersionRequest);
  return frame::Run<CreateIncludeVersionResponse>(
      ctx, *this, op, std::move(c), [](CreateIncludeVersionResponse& r, const http::Response&) -> Status {
        // The link yields text but Version is an integer, so the segment goes through a local
        // first.
        std::string last;
        TIVRAK_RETURN_IF_ERROR(IDFromLink(ErrCreateIncludeVersion, r.VersionLink, last));
        Result<int64_t> n = ParseInt(last);
        if (!n.ok()) {
          // Only ErrInvalidResponseLink stays matchable; the operation's sentinel and the number
          // parser's error are added as text. r.Version is assigned only after this check.
          return Errorf("{}: {}: {}", Text(ErrCreateIncludeVersion), ErrInvalidResponseLink, Text(n.error()));
        }
        r.Version = *n;
        return Ok();
      });
}

Result<GetIncludeVersionResponse> Impl::GetIncludeVersion(const Context& ctx, GetIncludeVersionRequest req) {
  static const Op op{"GetIncludeVersion", ErrGetIncludeVersion, "GET", 200};
  Call c{req.Validate(), IncludePath(req.IncludeID, fmt::format("/versions/{}", req.Version))};
  c.Query("contractId", req.ContractID).Query("groupId", req.GroupID);
  return frame::Run<GetIncludeVersionResponse>(
      ctx, *this, op, std::move(c), [&req](GetIncludeVersionResponse& r, const http::Response&) -> Status {
        // The platform answers with a list even for one version, so its first item is copied into
        // IncludeVersion.
        return FirstItem(ErrGetIncludeVersion, r.IncludeVersions.Items, r.IncludeVersion, "IncludeID: {}",
                         req.IncludeID);
      });
}

Result<ListIncludeVersionsResponse> Impl::ListIncludeVersions(const Context& ctx, ListIncludeVersionsRequest req) {
  static const Op op{"ListIncludeVersions", ErrListIncludeVersions, "GET", 200};
  Call c{req.Validate(), IncludePath(req.IncludeID, "/versions")};
  c.Query("contractId", req.ContractID).Query("groupId", req.GroupID);
  return frame::Run<ListIncludeVersionsResponse>(ctx, *this, op, std::move(c));
}

Result<AvailableCriteriaResponse> Impl::ListIncludeVersionAvailableCriteria(const Context& ctx,
                                                                            ListAvailableCriteriaRequest req) {
  static const Op op{"ListIncludeVersionAvailableCriteria", ErrListIncludeVersionAvailableCriteria, "GET", 200};
  // The include and its version in the path are all that is sent: no contract or group goes into
  // the query.
  Call c{req.Validate(), IncludePath(req.IncludeID, fmt::format("/versions/{}/available-criteria", req.Version))};
  return frame::Run<AvailableCriteriaResponse>(ctx, *this, op, std::move(c));
}

Result<AvailableBehaviorsResponse> Impl::ListIncludeVersionAvailableBehaviors(const Context& ctx,
                                                                              ListAvailableBehaviorsRequest req) {
  static const Op op{"ListIncludeVersionAvailableBehaviors", ErrListIncludeVersionAvailableBehaviors, "GET", 200};
  // Same request as for the criteria, with another last segment and answer type.
  Call c{req.Validate(), IncludePath(req.IncludeID, fmt::format("/versions/{}/available-behaviors", req.Version))};
  return frame::Run<AvailableBehaviorsResponse>(ctx, *this, op, std::move(c));
}

}  // namespace tivrak::apiclient::tumvel
