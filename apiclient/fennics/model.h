// The match rules of edge policies, for both API generations. Each policy type is one row of
// model.cpp: its discriminator, the fields its rule writes (in JSON order, with their omission),
// its forward settings, the checks of its rule and the match types of its criteria. The records
// below are templates over the generation and the policy type, so every combination is a distinct
// type while one interpreter encodes, decodes and validates them all; the two client packages name
// them (fennics/match_rules.h, fennics/v3/match_rules.h).
//
//   fennics::MatchRuleSKLV r;
//   r.Type = "sklvMatchRule";
//   r.StatusCode = 301;
//   r.RedirectURL = "https://example.com/";
//   fennics::MatchRules rules{std::make_shared<fennics::MatchRuleSKLV>(r)};
//   Status st = rules.Validate();
//   Result<std::string> text = rules.ToJson();
//
// A rule record holds every field any type has; only the fields of its type's row are written,
// read and validated.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.h"
#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::fennics::model {

// The older policy API ("fennics") and the shared-policy API ("v3").
enum class Generation { kOlder, kShared };
// The policy types, in the order of the rows.
enum class PolicyType { kCRVN, kQENL, kWSTM, kBRND, kSKLV, kTAZM, kGVNT, kZEVLO };

// ---- enumerations (any text is held; validation checks the values) ----

struct MatchRuleType : json::NamedString {
  using NamedString::NamedString;
};
struct MatchOperator : json::NamedString {
  using NamedString::NamedString;
};
struct CheckIPs : json::NamedString {
  using NamedString::NamedString;
};
struct AllowDeny : json::NamedString {
  using NamedString::NamedString;
};
struct ObjectMatchValueSimpleType : json::NamedString {
  using NamedString::NamedString;
};
struct ObjectMatchValueRangeType : json::NamedString {
  using NamedString::NamedString;
};
struct ObjectMatchValueObjectType : json::NamedString {
  using NamedString::NamedString;
};

// ---- object match values ----

template <Generation G>
struct ObjectMatchValueSimple {
  ObjectMatchValueSimpleType Type;
  json::List<std::string> Value;
  Status Validate() const;
  TIVRAK_JSON_RECORD(ObjectMatchValueSimple);
};

template <Generation G>
struct ObjectMatchValueRange {
  ObjectMatchValueRangeType Type;
  json::List<int64_t> Value;
  Status Validate() const;
  TIVRAK_JSON_RECORD(ObjectMatchValueRange);
};

template <Generation G>
struct Options {
  json::List<std::string> Value;
  bool ValueHasWildcard = false;
  bool ValueCaseSensitive = false;
  bool ValueEscaped = false;
  TIVRAK_JSON_RECORD(Options);
};

template <Generation G>
struct ObjectMatchValueObject {
  std::string Name;
  ObjectMatchValueObjectType Type;
  bool NameCaseSensitive = false;
  bool NameHasWildcard = false;
  std::shared_ptr<model::Options<G>> Options;
  Status Validate() const;
  TIVRAK_JSON_RECORD(ObjectMatchValueObject);
};

// The "objectMatchValue" of a criterion: none, or one of the three kinds. Decoding picks the kind
// by the value's "type" among those the criterion admits (`Wide` adds the range kind); its errors
// are the bare messages, which the criterion puts behind its own sentinel.
template <Generation G, bool Wide>
class ObjectMatchValue {
 public:
  using Simple = std::shared_ptr<ObjectMatchValueSimple<G>>;
  using Range = std::shared_ptr<ObjectMatchValueRange<G>>;
  using Object = std::shared_ptr<ObjectMatchValueObject<G>>;

  ObjectMatchValue() = default;
  ObjectMatchValue(Simple v) { Hold(std::move(v)); }  // NOLINT: implicit by design, as an assignment
  ObjectMatchValue(Range v) { Hold(std::move(v)); }   // NOLINT
  ObjectMatchValue(Object v) { Hold(std::move(v)); }  // NOLINT

  bool IsNull() const { return v_.index() == 0; }
  explicit operator bool() const { return !IsNull(); }
  const ObjectMatchValueSimple<G>* simple() const { return Get<Simple>(); }
  const ObjectMatchValueRange<G>* range() const { return Get<Range>(); }
  const ObjectMatchValueObject<G>* object() const { return Get<Object>(); }
  // The held record's type as a message names it ("*fennics.ObjectMatchValueRange").
  std::string TypeName() const;
  // The held record's own Validate; Ok for none.
  Status Validate() const;

  Result<std::string> ToJson() const;
  Status FromJson(std::string_view text);
  friend bool operator==(const ObjectMatchValue& a, const ObjectMatchValue& b) {
    return a.ToJson().value_or("") == b.ToJson().value_or("");
  }

 private:
  template <typename P>
  void Hold(P p) {
    if (p) v_ = std::move(p);
  }
  template <typename P>
  const typename P::element_type* Get() const {
    const P* p = std::get_if<P>(&v_);
    return p ? p->get() : nullptr;
  }
  std::variant<std::monostate, Simple, Range, Object> v_;
};

// Whether the criteria of a policy type admit range values (in decoding and validation).
constexpr bool AdmitsRange(PolicyType p) { return p == PolicyType::kCRVN || p == PolicyType::kWSTM; }

// ---- criteria ----

template <Generation G, PolicyType P>
struct MatchCriteria {
  std::string MatchType;
  std::string MatchValue;
  model::MatchOperator MatchOperator;
  bool CaseSensitive = false;
  bool Negate = false;
  model::CheckIPs CheckIPs;
  model::ObjectMatchValue<G, AdmitsRange(P)> ObjectMatchValue;

  // Ok, or the field error map of every failing field.
  Status Validate() const;
  // Decodes one criterion object; every failure wraps the record's sentinel.
  Status FromJson(std::string_view text);
  TIVRAK_JSON_RECORD(MatchCriteria);
};

// The "matches" of a rule: decoded element by element through each criterion's own decoding.
template <Generation G, PolicyType P>
class CriteriaList : public std::vector<MatchCriteria<G, P>> {
 public:
  using std::vector<MatchCriteria<G, P>>::vector;
  bool IsNull() const { return this->empty(); }
  Result<std::string> ToJson() const;
  Status FromJson(std::string_view text);
};

// ---- forward settings ----

// Where a matching request goes. The policy type's row picks the fields that are written.
template <Generation G, PolicyType P>
struct ForwardSettings {
  std::string PathAndQS;
  bool UseIncomingQueryString = false;
  std::string OriginID;
  int32_t Percent = 0;
  TIVRAK_JSON_RECORD(ForwardSettings);
};

// ---- rules ----

template <Generation G>
class MatchRule {
 public:
  virtual ~MatchRule() = default;
  // Ok, or the field error map of the rule.
  virtual Status Validate() const = 0;
  virtual PolicyType policy() const = 0;
  virtual Result<std::string> ToJson() const = 0;
  // Fills the rule's fields from one JSON object (its "type" is not looked at here).
  virtual Status FromJson(std::string_view text) = 0;
  // The rule's name, for identifiers built from rule lists.
  virtual const std::string& name() const = 0;
  // Empties the members the platform fills in by itself (its rule ID and location), which a
  // configuration never holds.
  virtual void ClearPlatformMembers() = 0;
};

template <Generation G, PolicyType P>
struct MatchRuleRecord final : MatchRule<G> {
  std::string Name;
  MatchRuleType Type;
  int64_t Start = 0;
  int64_t End = 0;
  int64_t ID = 0;
  CriteriaList<G, P> Matches;
  std::string MatchURL;
  bool MatchesAlways = false;
  std::optional<double> PassThroughPercent;
  model::ForwardSettings<G, P> ForwardSettings;
  std::string UseRelativeURL;
  int32_t StatusCode = 0;
  std::string RedirectURL;
  bool UseIncomingQueryString = false;
  bool UseIncomingSchemeAndHost = false;
  model::AllowDeny AllowDeny;
  bool Disabled = false;
  std::string TivrakRuleID;
  std::string Location;  // the older API only

  Status Validate() const override;
  PolicyType policy() const override { return P; }
  Result<std::string> ToJson() const override { return json::Marshal(*this); }
  Status FromJson(std::string_view text) override { return json::Unmarshal(text, *this); }
  const std::string& name() const override { return Name; }
  void ClearPlatformMembers() override {
    TivrakRuleID.clear();
    Location.clear();
  }
  TIVRAK_JSON_RECORD(MatchRuleRecord);
};

// The sentinel every failure of reading a rule list wraps.
template <Generation G>
const Error& ErrUnmarshallingMatchRules();
// The sentinel of a policy type's criteria ("unmarshalling MatchCriteriaSKLV").
template <Generation G, PolicyType P>
const Error& ErrUnmarshallingCriteria();

// The rules of a policy version, in order. Null when never set, [] when set empty.
template <Generation G>
class MatchRules : public json::List<std::shared_ptr<MatchRule<G>>> {
 public:
  using Base = json::List<std::shared_ptr<MatchRule<G>>>;
  MatchRules() = default;
  MatchRules(std::vector<std::shared_ptr<MatchRule<G>>> rules) : Base(std::move(rules)) {}  // NOLINT
  MatchRules(std::initializer_list<std::shared_ptr<MatchRule<G>>> rules)
      : Base(std::vector<std::shared_ptr<MatchRule<G>>>(rules)) {}

  // At most 5000 rules, each valid; one error in the block layout, keyed "MatchRules".
  Status Validate() const;
  Result<std::string> ToJson() const;
  // Appends the rules of a JSON array, each typed by its "type"; null appends nothing. At the
  // first failing element the rules before it stay appended.
  Status FromJson(std::string_view text);
  // The same of the array decoded already.
  Status FromAny(const json::Any& list);
  friend bool operator==(const MatchRules& a, const MatchRules& b) {
    return a.ToJson().value_or("") == b.ToJson().value_or("");
  }
};

// One rule of a JSON object, typed by its "type"; the older API's single-rule answers.
template <Generation G>
struct PolicyMatchRule {
  std::shared_ptr<MatchRule<G>> Rule;
  Status Validate() const;
  Result<std::string> ToJson() const;
  Status FromJson(std::string_view text);
  bool IsNull() const { return Rule == nullptr; }
  friend bool operator==(const PolicyMatchRule& a, const PolicyMatchRule& b) {
    return a.ToJson().value_or("") == b.ToJson().value_or("");
  }
};

// The pass-through percentage of the queueing rules: present, from -1 to 100.
Status PassThroughPercentValidation(const std::optional<double>& percent);

// The discriminator of a policy type ("sklvMatchRule").
std::string_view Discriminator(PolicyType p);

// The most rules one list holds.
inline constexpr int kMaxMatchRules = 5000;

// What the validation of a policy type's rules of generation `g` asks beyond each field's bounds
// and values, and beyond what every criterion asks (one of a match value and an object match
// value, a name for the object kind).
struct RuleDemands {
  bool shared = false;                      // a rule type of the shared-policy API too
  bool match_type_required = false;         // every criterion names its match type
  bool matches_always_alone = false;        // MatchesAlways is refused beside criteria
  bool origin_id_required = false;          // the forward settings name an origin
  bool redirect_url_required = false;       // a redirect names its URL
  bool query_object_value_refused = false;  // a query is not matched by an object match value
};
RuleDemands DemandsOf(Generation g, PolicyType p);

}  // namespace tivrak::apiclient::fennics::model

// The names a client package gives the records of its generation `G`; the policy types are
// named one by one with FENNICS_MODEL_POLICY_NAMES(G, tag).
#define FENNICS_MODEL_NAMES(G)                                                        \
  using ::tivrak::apiclient::fennics::model::AllowDeny;                               \
  using ::tivrak::apiclient::fennics::model::CheckIPs;                                \
  using ::tivrak::apiclient::fennics::model::MatchOperator;                           \
  using ::tivrak::apiclient::fennics::model::MatchRuleType;                           \
  using ::tivrak::apiclient::fennics::model::ObjectMatchValueObjectType;              \
  using ::tivrak::apiclient::fennics::model::ObjectMatchValueRangeType;               \
  using ::tivrak::apiclient::fennics::model::ObjectMatchValueSimpleType;              \
  using MatchRule = ::tivrak::apiclient::fennics::model::MatchRule<G>;                \
  using MatchRules = ::tivrak::apiclient::fennics::model::MatchRules<G>;              \
  using ObjectMatchValueSimple = ::tivrak::apiclient::fennics::model::ObjectMatchValueSimple<G>; \
  using ObjectMatchValueRange = ::tivrak::apiclient::fennics::model::ObjectMatchValueRange<G>;   \
  using ObjectMatchValueObject = ::tivrak::apiclient::fennics::model::ObjectMatchValueObject<G>; \
  using Options = ::tivrak::apiclient::fennics::model::Options<G>;                    \
  inline const ::tivrak::Error ErrUnmarshallingMatchRules =                          \
      ::tivrak::apiclient::fennics::model::ErrUnmarshallingMatchRules<G>();

#define FENNICS_MODEL_POLICY_NAMES(G, tag)                                                                   \
  using MatchRule##tag = ::tivrak::apiclient::fennics::model::MatchRuleRecord<G, ::tivrak::apiclient::fennics::model::PolicyType::k##tag>;   \
  using MatchCriteria##tag = ::tivrak::apiclient::fennics::model::MatchCriteria<G, ::tivrak::apiclient::fennics::model::PolicyType::k##tag>; \
  using ForwardSettings##tag =                                                                               \
      ::tivrak::apiclient::fennics::model::ForwardSettings<G, ::tivrak::apiclient::fennics::model::PolicyType::k##tag>;                    \
  inline const ::tivrak::Error ErrUnmarshallingMatchCriteria##tag =                                         \
      ::tivrak::apiclient::fennics::model::ErrUnmarshallingCriteria<G, ::tivrak::apiclient::fennics::model::PolicyType::k##tag>();
