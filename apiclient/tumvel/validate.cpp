// Validation of the request records. A record whose failures travel nested in another record's
// text returns its failing entries as they are (Filter); a request record gives its text either
// as the rules' own one-line text (Filter) or in the block layout (ParseValidationErrors).
#include <fmt/format.h>
#include <re2/re2.h>

#include <variant>

#include "apiclient/tumvel/tumvel.h"
#include "apiclient/tumvel/validation.h"
#include "base/validate.h"

namespace tivrak::apiclient::tumvel {

namespace v = tivrak::validation;
using v::Errors;
using v::ParseValidationErrors;

namespace {

// The two overloads let text and int64_t fields share one spelling in the entry lists below. A
// field of another type, such as a list of addresses, calls v::Validate with v::Required()
// directly, and so does a field that has further rules after presence.
Status Req(std::string_view s) { return v::Validate(s, v::Required()); }
Status Req(int64_t n) { return v::Validate(n, v::Required()); }

// Shared by the property activation, the two active hostname lists and the hostname bucket patch.
// GetLatestVersionRequest spells out its own list of networks, and the include activations check
// just that a network is present, so a change here does not reach those.
v::Rule NetworkRule() { return v::OneOf({"STAGING", "PRODUCTION"}); }
v::Rule SortRule() { return v::OneOf({"hostname:a", "hostname:d"}); }
// "OSTREL" must stay spelled as in ValidateOSTRELHostname, which compares the type with that
// literal to decide whether certificate details are expected or refused.
v::Rule CertTypeRule() { return v::OneOf({"HARLO_MANAGED", "DEFAULT", "OSTREL"}); }
// Takes the value itself, not just its type, because the message quotes it. The text is formatted
// when the rule is built, before the check runs, so the caller must pass the same object it
// validates.
v::Rule CnameTypeRule(const HostnameCnameType& c) {
  return v::In({"EDGE_HOSTNAME"})
      .Error(fmt::format("value '{}' is invalid. There is only one supported value of: {}", c.str(), "EDGE_HOSTNAME"));
}
v::Rule ValidateModeRule() { return v::In({"fast", "full"}); }

// The pattern is compiled on the first call and kept for the life of the program. It checks shape,
// not the calendar: "latest" and "v2023-01-05" match, "v2023-1-5" does not, and "v2023-99-99"
// does.
const re2::RE2& RuleFormatPattern() {
  static const re2::RE2 re(R"(^(latest|v\d{4}-\d{2}-\d{2})$)");
  return re;
}

// Offsets and limits of paged lists: 0 stands for "not given".
Status OffsetRule(int64_t offset) { return v::Validate(offset, v::Min(0)); }
// Both bounds are inclusive, so a given limit of 999 passes and 1000 fails.
Status LimitRule(int64_t limit) { return v::Validate(limit, v::Min(1), v::Max(999)); }

// Each item of a list by `item`, failures under the item's position.
template <typename L, typename F>
Status EachOf(const L& list, F item) {
  // Passing items are set as well, and Filter leaves the failing ones. Positions count from zero:
  // in a list of three whose second item fails, the failure stands under "1". An empty list sets
  // no entry, so a caller that needs at least one item has to test for that itself.
  Errors e;
  for (size_t i = 0; i < list.size(); ++i) e.Set(std::to_string(i), item(list[i]));
  return e.Filter();
}

// Contract and group travel together: either both or neither.
void Pair(Errors& e, std::string_view contract, std::string_view group) {
  // Each side's presence switches on the requirement for the other, so at most one of the two
  // entries can fail. With contract "ctr_1" and a blank group, the condition on ContractID is off
  // and GroupID fails; with both blank, neither condition holds and both entries pass.
  e.Set("ContractID", v::Validate(contract, v::When(!group.empty(), {v::Required().Error(
                                                                          "cannot be blank when GroupID is provided")})));
  e.Set("GroupID", v::Validate(group, v::When(!contract.empty(), {v::Required().Error(
                                                                       "cannot be blank when ContractID is provided")})));
}

}  // namespace

// ---- compliance records ----

Status ValidateComplianceRecord(const std::optional<ComplianceRecord>& record, std::string_view network) {
  // An absent record passes, even for PRODUCTION. A caller that needs one must check for it
  // separately.
  if (!record) return Ok();
  // The address of the value inside the optional goes to get_if, which gives null when another
  // alternative is held. That makes the branches exclusive, and an alternative not named here
  // falls through to Ok.
  if (const auto* none = std::get_if<ComplianceRecordNone>(&*record)) {
    // This returns before the field checks: a PRODUCTION record with UnitTested false and a blank
    // CustomerEmail reports the UnitTested message alone. The comparison is exact, so any other
    // network text skips the test and goes on to the two fields.
    if (network == "PRODUCTION" && !none->UnitTested) {
      return tivrak::Error::New(
          "for PRODUCTION activation network and nonComplianceRecord, UnitTested value has to be set to true, "
          "otherwise API will not work correctly");
    }
    return Errors{{"CustomerEmail", Req(none->CustomerEmail)}, {"PeerReviewedBy", Req(none->PeerReviewedBy)}}.Filter();
  }
  if (const auto* other = std::get_if<ComplianceRecordOther>(&*record)) {
    return Errors{{"OtherNoncomplianceReason", Req(other->OtherNoncomplianceReason)}}.Filter();
  }
  return Ok();
}

// ---- property activations ----

Status CreateActivationRequest::Validate() const {
  // The type is qualified because inside this class the plain name Activation means the member.
  // The short reference also keeps the entries below readable.
  const tumvel::Activation& a = Activation;
  // The fields under v::Empty() and v::Nil() must be left unset by the caller; filling in Status
  // or SubmitDate, for example, refuses the request. The keys are dotted text in one flat list, so
  // a failure in the activation stands beside PropertyID, not nested below it.
  return Errors{
      {"PropertyID", Req(PropertyID)},
      {"Activation.AccountID", v::Validate(a.AccountID, v::Empty())},
      {"Activation.ActivationID", v::Validate(a.ActivationID, v::Empty())},
      {"Activation.FallbackInfo", v::Apply(a.FallbackInfo, v::Nil())},
      {"Activation.FMAActivationState", v::Validate(a.FMAActivationState, v::Empty())},
      {"Activation.GroupID", v::Validate(a.GroupID, v::Empty())},
      {"Activation.Network", v::Validate(a.Network, NetworkRule())},
      {"Activation.NotifyEmails", v::Apply(a.NotifyEmails, v::Length(1, 0))},
      {"Activation.PropertyID", v::Validate(a.PropertyID, v::Empty())},
      {"Activation.PropertyName", v::Validate(a.PropertyName, v::Empty())},
      {"Activation.Status", v::Validate(a.Status, v::Empty())},
      {"Activation.SubmitDate", v::Validate(a.SubmitDate, v::Empty())},
      {"Activation.UpdateDate", v::Validate(a.UpdateDate, v::Empty())},
      {"Activation.Type", v::Validate(a.ActivationType, v::In({"ACTIVATE", "DEACTIVATE"}))},
      {"Activation.ComplianceRecord", ValidateComplianceRecord(a.ComplianceRecord, a.Network.str())},
  }
      .Filter();
}

Status GetActivationsRequest::Validate() const { return Errors{{"PropertyID", Req(PropertyID)}}.Filter(); }
Status GetActivationRequest::Validate() const {
  return Errors{{"PropertyID", Req(PropertyID)}, {"ActivationID", Req(ActivationID)}}.Filter();
}
Status CancelActivationRequest::Validate() const {
  return Errors{{"PropertyID", Req(PropertyID)}, {"ActivationID", Req(ActivationID)}}.Filter();
}

// ---- active hostnames ----

Status ListActivePropertyHostnamesRequest::Validate() const {
  return Errors{{"PropertyID", Req(PropertyID)},
                {"Network", v::Validate(Network, NetworkRule())},
                {"Sort", v::Validate(Sort, SortRule())},
                {"Offset", OffsetRule(Offset)},
                {"Limit", LimitRule(Limit)}}
      .Filter();
}
Status GetActivePropertyHostnamesDiffRequest::Validate() const {
  return Errors{{"PropertyID", Req(PropertyID)}, {"Offset", OffsetRule(Offset)}, {"Limit", LimitRule(Limit)}}.Filter();
}
Status ListActiveAccountHostnamesRequest::Validate() const {
  // No identifier is required here, unlike the per-property listing, since the request covers the
  // account. Otherwise the network, sort and paging rules are the same as there.
  return ParseValidationErrors(Errors{{"Network", v::Validate(Network, NetworkRule())},
                                      {"Sort", v::Validate(Sort, SortRule())},
                                      {"Offset", OffsetRule(Offset)},
                                      {"Limit", LimitRule(Limit)}});
}

// ---- properties ----

Status GetPropertiesRequest::Validate() const {
  return Errors{{"ContractID", Req(ContractID)}, {"GroupID", Req(GroupID)}}.Filter();
}
Status CreatePropertyRequest::Validate() const {
  // Property is checked as an inner set of entries reduced by Filter, and the outer call alone
  // applies the block layout. Using ParseValidationErrors on the inner set too would put laid-out
  // text inside laid-out text.
  return ParseValidationErrors(Errors{
      {"ContractID", Req(ContractID)},
      {"GroupID", Req(GroupID)},
      {"Property", Errors{{"ProductID", Req(Property.ProductID)}, {"PropertyName", Req(Property.PropertyName)}}.Filter()},
  });
}
Status GetPropertyRequest::Validate() const { return Errors{{"PropertyID", Req(PropertyID)}}.Filter(); }
Status MapPropertyNameToIDRequest::Validate() const {
  return ParseValidationErrors(
      Errors{{"GroupID", Req(GroupID)}, {"ContractID", Req(ContractID)}, {"Name", Req(Name)}});
}
Status MapPropertyIDToNameRequest::Validate() const {
  return ParseValidationErrors(Errors{{"PropertyID", Req(PropertyID)}});
}
Status GetProductsRequest::Validate() const { return Errors{{"ContractID", Req(ContractID)}}.Filter(); }

// ---- CP codes ----

Status GetCPCodeRequest::Validate() const {
  return Errors{{"ContractID", Req(ContractID)}, {"GroupID", Req(GroupID)}, {"CPCodeID", Req(CPCodeID)}}.Filter();
}
Status CreateCPCodeRequest::Validate() const {
  return Errors{
      {"ContractID", Req(ContractID)},
      {"GroupID", Req(GroupID)},
      {"CPCode", Errors{{"ProductID", Req(CPCode.ProductID)}, {"CPCodeName", Req(CPCode.CPCodeName)}}.Filter()},
  }
      .Filter();
}
Status UpdateCPCodeRequest::Validate() const {
  // These two check one list item each and are handed to EachOf, which adds the position. A blank
  // ID in the second contract is therefore reported under Contracts, then "1", then ContractID.
  auto contract = [](const CPCodeContract& c) { return Errors{{"ContractID", Req(c.ContractID)}}.Filter(); };
  auto product = [](const CPCodeProduct& p) { return Errors{{"ProductID", Req(p.ProductID)}}.Filter(); };
  // The override is optional: left out, it yields Ok, and when it is given its TimeZoneID must be
  // present. The test comes first because the arrow access needs a value to be there.
  Status zone = OverrideTimeZone ? Errors{{"TimeZoneID", Req(OverrideTimeZone->TimeZoneID)}}.Filter() : Ok();
  // Empty lists take the v::Required() path because EachOf has nothing to report for them and
  // would let them pass. A list with items goes to EachOf, which checks the items one by one.
  return Errors{
      {"ID", Req(ID)},
      {"Name", Req(Name)},
      {"Contracts", Contracts.empty() ? v::Validate(Contracts, v::Required()) : EachOf(Contracts, contract)},
      {"Products", Products.empty() ? v::Validate(Products, v::Required()) : EachOf(Products, product)},
      {"OverrideTimeZone", zone},
  }
      .Filter();
}

// ---- edge hostnames ----

Status GetEdgeHostnamesRequest::Validate() const {
  return Errors{{"ContractID", Req(ContractID)}, {"GroupID", Req(GroupID)}}.Filter();
}
Status GetEdgeHostnameRequest::Validate() const {
  return Errors{{"EdgeHostnameID", Req(EdgeHostnameID)}, {"ContractID", Req(ContractID)}, {"GroupID", Req(GroupID)}}
      .Filter();
}

namespace {
// Copies the strings' range into the element type that v::In takes, so a list exposed by a
// function below can serve as the rule too.
std::vector<v::Choice> Choices(const std::vector<std::string>& values) { return {values.begin(), values.end()}; }
}  // namespace

// Kept outside the unnamed namespace so that other code can read the very list the check uses. The
// static vector lives as long as the program, so the returned reference stays valid. A value added
// here is accepted by EdgeHostnameCreateErrors at once.
const std::vector<std::string>& IPVersionBehaviors() {
  static const std::vector<std::string> values = {"IPV4", "IPV6_PERFORMANCE", "IPV6_COMPLIANCE"};
  return values;
}

// Same arrangement as IPVersionBehaviors: one static list, read by ValidateUseCase and open to
// callers outside.
const std::vector<std::string>& UseCaseTypes() {
  static const std::vector<std::string> values = {"GLOBAL"};
  return values;
}

// Checks a single use case; EdgeHostnameCreateErrors passes this function to EachOf. The key
// "UseCase" names the failure of the member UseCaseName.
Status ValidateUseCase(const UseCase& u) {
  return Errors{{"Option", Req(u.Option)},
                {"Type", v::Validate(u.Type, v::Required(), v::In(Choices(UseCaseTypes())))},
                {"UseCase", Req(u.UseCaseName)}}
      .Filter();
}

namespace {

// The secure network decides which suffix is allowed and whether a certificate enrollment is
// needed. The result stays a plain filtered set because CreateEdgeHostnameRequest nests it under
// EdgeHostname.
Status EdgeHostnameCreateErrors(const EdgeHostnameCreate& e) {
  const std::string& net = e.SecureNetwork;
  // At most one of the three suffix conditions holds, as each compares net with a different
  // literal. With "SHARED_CERT", a suffix equal to kEnhancedTLSSuffix fails; with an unknown
  // network, the suffix just has to be present and the network fails under its own key.
  // DomainPrefix is checked for presence here, while its length and characters belong to
  // ValidateDomainPrefix, a separate call. An empty UseCases list passes.
  return Errors{
      {"DomainPrefix", Req(e.DomainPrefix)},
      {"DomainSuffix", v::Validate(e.DomainSuffix, v::Required(),
                                   v::When(net == "STANDARD_TLS", {v::In({kStandardTLSSuffix})}),
                                   v::When(net == "SHARED_CERT", {v::In({kSharedCertSuffix})}),
                                   v::When(net == "ENHANCED_TLS", {v::In({kEnhancedTLSSuffix})}))},
      {"ProductID", Req(e.ProductID)},
      {"CertEnrollmentID", v::Validate(e.CertEnrollmentID, v::When(net == "ENHANCED_TLS", {v::Required()}))},
      {"IPVersionBehavior",
       v::Validate(e.IPVersionBehavior, v::Required(), v::In(Choices(IPVersionBehaviors())))},
      {"SecureNetwork", v::Validate(net, v::In({"STANDARD_TLS", "SHARED_CERT", "ENHANCED_TLS"}))},
      {"UseCases", EachOf(e.UseCases, ValidateUseCase)},
      {"HTTPSServiceBinding", v::Validate(e.HTTPSServiceBinding, v::In({"H2", "H3", "H2_AND_H3"}))},
  }
      .Filter();
}

}  // namespace

Status CreateEdgeHostnameRequest::Validate() const {
  return ParseValidationErrors(Errors{{"ContractID", Req(ContractID)},
                                      {"GroupID", Req(GroupID)},
                                      {"EdgeHostname", EdgeHostnameCreateErrors(EdgeHostname)}});
}

namespace {

// The prefix's bounds, for the check and for what the page says of it.
constexpr size_t kMaxPrefix = 63, kMinPrefix = 1, kMinSharedPrefix = 4;

}  // namespace

// The numbers come from the constants that ValidateDomainPrefixLength compares with, so this text
// follows a change to them. As they stand it speaks of 1 to 63 characters, and of 4 at least for
// the shared suffix.
std::string DomainPrefixLengthRule() {
  return fmt::format("The prefix before the suffix has {} to {} characters, {} at least before `{}`.",
                     kMinPrefix, kMaxPrefix, kMinSharedPrefix, kSharedCertSuffix);
}

std::string SharedDomainPrefixRule() {
  return fmt::format(
      "Before `{0}`, the prefix is one label of letters, digits and hyphens that begins and ends with a "
      "letter or digit: `www.example.{0}`, of two labels, is refused.",
      kSharedCertSuffix);
}

std::string DomainPrefixFormRule() {
  return fmt::format(
      "Before a suffix other than `{}`, the prefix is labels of letters, digits, hyphens and underscores, "
      "each beginning and ending with a letter or digit, joined by dots.",
      kSharedCertSuffix);
}

// Counts bytes, with both bounds inclusive. Before the shared suffix "abc" is refused with its
// count of 3 and "abcd" passes; before any other suffix a single character is enough. An empty
// prefix fails in both cases, since neither minimum is below 1. The suffix is compared exactly, so
// it must be given in the same form as kSharedCertSuffix.
Status ValidateDomainPrefixLength(std::string_view prefix, std::string_view suffix) {
  const size_t min = suffix == kSharedCertSuffix ? kMinSharedPrefix : kMinPrefix;
  if (prefix.size() >= min && prefix.size() <= kMaxPrefix) return Ok();
  return tivrak::Error::New(
      fmt::format("the edge hostname prefix must be at least {} character(s) and no more than 63 characters "
                  "for \"{}\" suffix; you provided {} character(s)",
                  min, suffix, prefix.size()));
}

// Picks one of two patterns by suffix and tests characters and their order, not the overall
// length. Both patterns are static, so each is compiled once and reused by later calls.
Status ValidateDomainPrefixForm(std::string_view prefix, std::string_view suffix) {
  // One label, with no dots or underscores. The group is not optional, so this pattern alone
  // already needs two characters: "a" fails, "a1" and "a-1" match, and "a-" fails on its last
  // character.
  static const re2::RE2 shared(R"(^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])$)");
  // Labels separated by single dots, where the optional group lets a label be one character long,
  // and one closing dot is accepted. "a", "a_b.c" and "a.b." match, while "a..b", "-a" and "a-.b"
  // do not, because every label must begin and end with a letter or digit.
  static const re2::RE2 general(
      R"(^[A-Za-z0-9](?:[A-Za-z0-9_-]*[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9_-]*[A-Za-z0-9])?)*\.?$)");
  const bool is_shared = suffix == kSharedCertSuffix;
  // The StringPiece is built from pointer and length, so the prefix is neither copied nor expected
  // to end in a null character.
  if (re2::RE2::FullMatch(re2::StringPiece(prefix.data(), prefix.size()), is_shared ? shared : general)) return Ok();
  if (is_shared) {
    return tivrak::Error::New(fmt::format(
        "a prefix for the edge hostname with the \"{}\" suffix must begin and end with a letter or digit, and contain "
        "only letters, digits, and hyphens, for example, abc-def, or 1abc-123",
        suffix));
  }
  return tivrak::Error::New(fmt::format(
      "a prefix for the edge hostname with the \"{}\" suffix must begin with a letter or digit, end with a letter, "
      "digit or dot, and contain only letters, digits, dots, underscores, and hyphens, for example, abc-def.123.456., "
      "or 1abc.123-def",
      suffix));
}

// Length is checked first and its failure ends the call, so the caller gets one message at a time.
// For "a-" before the shared suffix, both checks would fail, but the reported reason is the
// length, 2 against a minimum of 4.
Status ValidateDomainPrefix(std::string_view prefix, std::string_view suffix) {
  TIVRAK_RETURN_IF_ERROR(ValidateDomainPrefixLength(prefix, suffix));
  return ValidateDomainPrefixForm(prefix, suffix);
}

Status ValidateDomainsOwnershipRequest::Validate() const {
  const json::List<std::string>& h = Body.Hostnames;
  // An empty list fails as a whole through v::Required(), because v::Each would have no item to
  // object to. Otherwise each hostname must be non-blank; its form is not examined here.
  return ParseValidationErrors(Errors{
      {"Hostnames", h.empty() ? v::Validate(h, v::Required()) : v::Validate(h, v::Each({v::Required()}))}});
}

// ---- rule trees ----

Status RuleBehavior::Validate() const { return Ok(); }
Status RuleCustomOverride::Validate() const {
  return Errors{{"Name", Req(Name)}, {"OverrideID", Req(OverrideID)}}.Filter();
}
// Value is tested with v::NotNil() and not with v::Required(): the rule asks whether a value was
// set at all, not what it contains.
Status RuleVariable::Validate() const {
  return Errors{{"Name", Req(Name)}, {"Value", v::Apply(Value, v::NotNil())}}.Filter();
}
// Name is the one field with a rule of its own here. The fields passed to v::Validate without
// rules depend on the Validate methods of their own types, such as those of RuleCustomOverride and
// RuleVariable above, so a new constraint on an element belongs in that element's method. The
// result is filtered, not laid out, since the update requests nest it.
Status Rules::Validate() const {
  return Errors{{"Behaviors", v::Validate(Behaviors)},
                {"Name", Req(Name)},
                {"CustomOverride", v::Validate(CustomOverride)},
                {"Criteria", v::Validate(Criteria)},
                {"Children", v::Validate(Children)},
                {"Variables", v::Validate(Variables)}}
      .Filter();
}
Status RulesUpdate::Validate() const { return Errors{{"Rules", Rules.Validate()}}.Filter(); }

// The version must be present, while the mode and format are held to fixed forms: "fast" or "full"
// for the mode, and RuleFormatPattern for the format.
Status GetRuleTreeRequest::Validate() const {
  return Errors{{"PropertyID", Req(PropertyID)},
                {"PropertyVersion", Req(PropertyVersion)},
                {"ValidateMode", v::Validate(ValidateMode, ValidateModeRule())},
                {"RuleFormat", v::Validate(RuleFormat, v::Match(RuleFormatPattern()))}}
      .Filter();
}
// Checks the tree through its own Validate and places the failures under Rules. There is no
// RuleFormat entry here, unlike in the request that reads a tree.
Status UpdateRulesRequest::Validate() const {
  return ParseValidationErrors(Errors{{"PropertyID", Req(PropertyID)},
                                      {"PropertyVersion", Req(PropertyVersion)},
                                      {"ValidateMode", v::Validate(ValidateMode, ValidateModeRule())},
                                      {"Rules", Rules.Validate()}});
}

Status GetIncludeRuleTreeRequest::Validate() const {
  return ParseValidationErrors(Errors{{"ContractID", Req(ContractID)},
                                      {"GroupID", Req(GroupID)},
                                      {"IncludeID", Req(IncludeID)},
                                      {"IncludeVersion", Req(IncludeVersion)},
                                      {"ValidateMode", v::Validate(ValidateMode, ValidateModeRule())},
                                      {"RuleFormat", v::Validate(RuleFormat, v::Match(RuleFormatPattern()))}});
}
// Follows GetIncludeRuleTreeRequest in its identifiers and mode, with the nested tree check in
// place of the format. A change to the shared identifiers usually concerns both methods.
Status UpdateIncludeRuleTreeRequest::Validate() const {
  return ParseValidationErrors(Errors{{"ContractID", Req(ContractID)},
                                      {"GroupID", Req(GroupID)},
                                      {"IncludeID", Req(IncludeID)},
                                      {"IncludeVersion", Req(IncludeVersion)},
                                      {"ValidateMode", v::Validate(ValidateMode, ValidateModeRule())},
                                      {"Rules", Rules.Validate()}});
}

// ---- includes ----

Status ListIncludesRequest::Validate() const { return Errors{{"ContractID", Req(ContractID)}}.Filter(); }
Status ListIncludeParentsRequest::Validate() const { return Errors{{"IncludeID", Req(IncludeID)}}.Filter(); }
Status GetIncludeRequest::Validate() const {
  return ParseValidationErrors(
      Errors{{"ContractID", Req(ContractID)}, {"GroupID", Req(GroupID)}, {"IncludeID", Req(IncludeID)}});
}
Status CreateIncludeRequest::Validate() const {
  // The set is held in a variable, not built inside the call, because the clone source adds
  // entries on a condition.
  Errors e{{"ContractID", Req(ContractID)},
           {"GroupID", Req(GroupID)},
           {"IncludeName", Req(IncludeName)},
           {"ProductID", Req(ProductID)},
           {"IncludeType", v::Validate(IncludeType, v::Required(), v::In({"MICROSERVICES", "COMMON_SETTINGS"}))}};
  // A clone source is optional, but once given it needs both the include and its version. The test
  // also guards the arrow accesses, which need a value to be present.
  if (CloneIncludeFrom) {
    e.Set("CloneIncludeFrom.IncludeID", Req(CloneIncludeFrom->IncludeID));
    e.Set("CloneIncludeFrom.Version", Req(CloneIncludeFrom->Version));
  }
  // The entries are handed over by move, so e must not be read after this point.
  return ParseValidationErrors(std::move(e));
}

// ---- include activations ----

Status ActivateIncludeRequest::Validate() const {
  // Network is tested for presence, not against the list in NetworkRule. Its text still matters
  // further down: with exactly "PRODUCTION", ValidateComplianceRecord also demands UnitTested from
  // a ComplianceRecordNone.
  return ParseValidationErrors(Errors{{"IncludeID", Req(IncludeID)},
                                      {"Version", Req(Version)},
                                      {"Network", Req(Network.str())},
                                      {"NotifyEmails", v::Validate(NotifyEmails, v::Required())},
                                      {"ComplianceRecord", ValidateComplianceRecord(ComplianceRecord, Network.str())}});
}
Status DeactivateIncludeRequest::Validate() const {
  return ParseValidationErrors(Errors{{"IncludeID", Req(IncludeID)},
                                      {"Version", Req(Version)},
                                      {"Network", Req(Network.str())},
                                      {"NotifyEmails", v::Validate(NotifyEmails, v::Required())}});
}
Status CancelIncludeActivationRequest::Validate() const {
  return ParseValidationErrors(Errors{{"ContractID", Req(ContractID)},
                                      {"GroupID", Req(GroupID)},
                                      {"IncludeID", Req(IncludeID)},
                                      {"ActivationID", Req(ActivationID)}});
}
Status GetIncludeActivationRequest::Validate() const {
  return ParseValidationErrors(Errors{{"IncludeID", Req(IncludeID)}, {"ActivationID", Req(ActivationID)}});
}
Status ListIncludeActivationsRequest::Validate() const {
  return ParseValidationErrors(
      Errors{{"IncludeID", Req(IncludeID)}, {"ContractID", Req(ContractID)}, {"GroupID", Req(GroupID)}});
}

// ---- include versions ----

Status CreateIncludeVersionRequest::Validate() const {
  // CreateFromVersion lives in the inner IncludeVersionRequest but is reported directly under its
  // own name, on the same level as IncludeID.
  return ParseValidationErrors(
      Errors{{"IncludeID", Req(IncludeID)}, {"CreateFromVersion", Req(IncludeVersionRequest.CreateFromVersion)}});
}
Status GetIncludeVersionRequest::Validate() const {
  return ParseValidationErrors(Errors{{"IncludeID", Req(IncludeID)},
                                      {"Version", Req(Version)},
                                      {"ContractID", Req(ContractID)},
                                      {"GroupID", Req(GroupID)}});
}
Status ListAvailableCriteriaRequest::Validate() const {
  return ParseValidationErrors(Errors{{"IncludeID", Req(IncludeID)}, {"Version", Req(Version)}});
}

// ---- property versions and search ----

Status GetPropertyVersionsRequest::Validate() const { return Errors{{"PropertyID", Req(PropertyID)}}.Filter(); }
Status GetLatestVersionRequest::Validate() const {
  return Errors{{"PropertyID", Req(PropertyID)}, {"ActivatedOn", v::Validate(ActivatedOn, v::In({"PRODUCTION", "STAGING"}))}}
      .Filter();
}
Status GetPropertyVersionRequest::Validate() const {
  return Errors{{"PropertyID", Req(PropertyID)}, {"PropertyVersion", Req(PropertyVersion)}}.Filter();
}
Status PropertyVersionCreate::Validate() const {
  return Errors{{"CreateFromVersion", Req(CreateFromVersion)}}.Filter();
}
// Version is a record with its own Validate, so a missing source version appears as
// CreateFromVersion nested under Version.
Status CreatePropertyVersionRequest::Validate() const {
  return ParseValidationErrors(Errors{{"PropertyID", Req(PropertyID)}, {"Version", Version.Validate()}});
}
Status ListReferencedIncludesRequest::Validate() const {
  return Errors{{"PropertyID", Req(PropertyID)},
                {"PropertyVersion", Req(PropertyVersion)},
                {"GroupID", Req(GroupID)},
                {"ContractID", Req(ContractID)}}
      .Filter();
}
Status SearchRequest::Validate() const {
  // The keys differ from the members: Key is reported as SearchKey and Value as SearchValue.
  // Whoever looks for a field by the name in the error text has to allow for that.
  return Errors{
      {"SearchKey", v::Validate(Key, v::Required(), v::In({"edgeHostname", "hostname", "propertyName"}))},
      {"SearchValue", Req(Value)}}
      .Filter();
}

// ---- property version hostnames ----

Status MTLS::Validate() const { return Errors{{"CASetID", v::Validate(CASetID, v::Required(), v::Digit())}}.Filter(); }
// Both IDs may be blank as far as this method goes; it checks that they are digits. That at least
// one must be given is decided in ValidateOSTRELHostname, which also knows the certificate type.
Status OSTRELCertificates::Validate() const {
  return Errors{{"RSACertID", v::Validate(RSACertID, v::Digit())}, {"ECDSACertID", v::Validate(ECDSACertID, v::Digit())}}
      .Filter();
}

// Checks the rules that span several fields, which the per-field entries cannot express. It
// returns the first conflict found, so a hostname with two conflicts shows the second after the
// first is corrected. The digit rules on the IDs are left to the callers' other entries.
Status ValidateOSTRELHostname(std::string_view cert_type, const std::optional<OSTRELCertificates>& certs,
                              std::string_view cert_id, const std::optional<MTLS>& mtls,
                              const std::optional<TLSConfiguration>& tls) {
  // The return type is spelled out so that each call yields a Status, whatever type New itself
  // returns.
  auto fail = [](std::string_view m) -> Status { return tivrak::Error::New(std::string(m)); };
  if (cert_type == "OSTREL") {
    // The certificate ID and the certificates record are alternatives: this line refuses both
    // together and the next test refuses neither. Past these two, exactly one of them is present.
    if (certs && !cert_id.empty()) return fail("provide either `ostrelCertId` or `ostrelCertificates`, not both");
    if (!certs && cert_id.empty()) {
      return fail(
          "when using `certProvisioningType` set to `OSTREL`, the request body must contain either `ostrelCertId` or "
          "`ostrelCertificates` with at least `rsaCertId` or `ecdsaCertId`");
    }
    // A record that is present but has two blank IDs would count as given in the tests above, so
    // it needs its own refusal. One filled ID, of either kind, is enough.
    if (certs && certs->RSACertID.empty() && certs->ECDSACertID.empty()) {
      return fail("either RSACertID or ECDSACertID must be provided");
    }
    // The TLS configuration is optional for this type, but when given it must name a cipher
    // profile. mtls is not examined in this branch, as its own Validate is a separate entry in the
    // callers.
    if (tls && tls->CipherProfile.empty()) return fail("the cipher profile is empty in the TLS configuration");
    return Ok();
  }
  // Reached for every other certificate type, a blank one included. None of the four details may
  // be present here, so a default certificate with just a TLS configuration is refused by the last
  // of these tests.
  if (certs) return fail("the OSTREL cert details are provided without `certProvisioningType` set to `OSTREL`");
  if (!cert_id.empty()) return fail("the `ostrelCertId` is provided without `certProvisioningType` set to `OSTREL`");
  if (mtls) return fail("the mTLS configuration is provided without `certProvisioningType` set to `OSTREL`");
  if (tls) return fail("the TLS configuration is provided without `certProvisioningType` set to `OSTREL`");
  return Ok();
}

// Combines the checks of the single parts with the cross-field one, whose failure is filed under
// the function's name because it belongs to no one field. Both can fail at once: a non-digit
// OSTRELCertID with a type other than "OSTREL" gives two entries.
Status Hostname::Validate() const {
  return Errors{{"MTLS", v::Validate(MTLS)},
                {"OSTRELCertificates", v::Validate(OSTRELCertificates)},
                {"OSTRELCertID", v::Validate(OSTRELCertID, v::Digit())},
                {"ValidateOSTRELHostname",
                 ValidateOSTRELHostname(CertProvisioningType, OSTRELCertificates, OSTRELCertID, MTLS, TLSConfiguration)}}
      .Filter();
}

Status HostnameAdd::Validate() const {
  // One of the two targets is enough, and giving both passes this test as well. The explicit
  // Status gives the two arms of the conditional a type they can share.
  Status either = CnameTo.empty() && EdgeHostnameID.empty()
                      ? Status(tivrak::Error::New("either CnameTo or EdgeHostnameID must be provided"))
                      : Ok();
  // Goes further than Hostname: CnameFrom is required and the type fields are held to their lists.
  // The certificate type is a wrapped value here, hence str() for the cross-field check. The
  // missing-target failure uses the key "required parameters", since it concerns two fields.
  return Errors{{"CnameFrom", Req(CnameFrom)},
                {"CnameType", v::Validate(CnameType, CnameTypeRule(CnameType))},
                {"CertProvisioningType", v::Validate(CertProvisioningType, CertTypeRule())},
                {"MTLS", v::Validate(MTLS)},
                {"OSTRELCertificates", v::Validate(OSTRELCertificates)},
                {"OSTRELCertID", v::Validate(OSTRELCertID, v::Digit())},
                {"ValidateOSTRELHostname", ValidateOSTRELHostname(CertProvisioningType.str(), OSTRELCertificates,
                                                                  OSTRELCertID, MTLS, TLSConfiguration)},
                {"required parameters", either}}
      .Filter();
}

Status PatchPropertyVersionHostnamesRequestBody::Validate() const { return Errors{{"Add", v::Validate(Add)}}.Filter(); }

Status GetPropertyVersionHostnamesRequest::Validate() const {
  return Errors{{"PropertyID", Req(PropertyID)}, {"PropertyVersion", Req(PropertyVersion)}}.Filter();
}
// Hostnames carries no v::Required() rule, so this method sets no minimum number of hostnames; the
// entries are left to their own Validate.
Status UpdatePropertyVersionHostnamesRequest::Validate() const {
  return ParseValidationErrors(Errors{
      {"PropertyID", Req(PropertyID)}, {"PropertyVersion", Req(PropertyVersion)}, {"Hostnames", v::Validate(Hostnames)}});
}
Status PatchPropertyVersionHostnamesRequest::Validate() const {
  return ParseValidationErrors(
      Errors{{"PropertyID", Req(PropertyID)}, {"PropertyVersion", Req(PropertyVersion)}, {"Body", Body.Validate()}});
}
Status GetAuditHistoryRequest::Validate() const { return ParseValidationErrors(Errors{{"Hostname", Req(Hostname)}}); }

// ---- hostname buckets and hostname activations ----

Status PatchPropertyHostnameBucketAdd::Validate() const {
  // EdgeHostnameID is mandatory here, whereas HostnameAdd accepts CnameTo in its place. The type
  // fields have v::Required() ahead of their list rules, so a blank one is refused for being
  // absent.
  return Errors{{"EdgeHostnameID", Req(EdgeHostnameID)},
                {"CertProvisioningType",
                 v::Validate(CertProvisioningType, v::Required(), CertTypeRule())},
                {"CnameType", v::Validate(CnameType, v::Required(), CnameTypeRule(CnameType))},
                {"CnameFrom", Req(CnameFrom)}}
      .Filter();
}
Status PatchPropertyHostnameBucketBody::Validate() const {
  // A patch may consist of additions alone or removals alone; it fails when both lists are empty.
  // The failure is computed apart from the entries because it depends on the two lists together.
  Status any = Add.empty() && Remove.empty()
                   ? Status(tivrak::Error::New("at least one hostname is required in add or remove list"))
                   : Ok();
  return Errors{{"Network", v::Validate(Network, v::Required(), NetworkRule())},
                {"Add", v::Validate(Add)},
                {"", any}}
      .Filter();
}
Status PatchPropertyHostnameBucketRequest::Validate() const {
  return ParseValidationErrors(Errors{{"PropertyID", Req(PropertyID)}, {"Body", Body.Validate()}});
}
Status GetPropertyHostnameActivationRequest::Validate() const {
  // Contract and group are optional here and therefore not among these entries. Pair adds them
  // afterwards, which is why the set is a variable, and then only a half-given pair fails.
  Errors e{{"PropertyID", Req(PropertyID)}, {"HostnameActivationID", Req(HostnameActivationID)}};
  Pair(e, ContractID, GroupID);
  return ParseValidationErrors(std::move(e));
}
Status ListPropertyHostnameActivationsRequest::Validate() const {
  // An example of the rules combined: Offset 0, Limit 1000 and a GroupID without a ContractID give
  // two failures, one for Limit and one for ContractID.
  Errors e{{"PropertyID", Req(PropertyID)}, {"Offset", OffsetRule(Offset)}, {"Limit", LimitRule(Limit)}};
  Pair(e, ContractID, GroupID);
  return ParseValidationErrors(std::move(e));
}
Status CancelPropertyHostnameActivationRequest::Validate() const {
  Errors e{{"PropertyID", Req(PropertyID)}, {"HostnameActivationID", Req(HostnameActivationID)}};
  Pair(e, ContractID, GroupID);
  return ParseValidationErrors(std::move(e));
}

}  // namespace tivrak::apiclient::tumvel
