// The rows of the policy types and the one interpreter that encodes, decodes and validates every
// record of model.h from them.
#include "apiclient/fennics/model.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>

#include "base/validate.h"

namespace tivrak::apiclient::fennics::model {

namespace v = validation;

namespace {

// Upper length limit behind both text rules in CachedRules, so one change here moves the limit for
// names, match URLs, match values, origin ids, redirect URLs and paths together.
constexpr int kMaxText = 8192;

// The fields a rule writes after the six every rule starts with, in JSON order.
enum class RuleField {
  kMatchURL,
  kMatchesAlways,
  kPassThroughPercent,
  kForwardSettings,
  kUseRelativeURL,
  kStatusCode,
  kRedirectURL,
  kUseIncomingQueryString,
  kUseIncomingSchemeAndHost,
  kAllowDeny,
  kDisabled,
};
// One entry of a row's field list. Its place in the list is its place in the JSON, and the flags
// are handed unchanged to the record description in MatchRuleRecord::JsonType.
struct FieldSpec {
  RuleField field;
  unsigned flags;
};
// How a row treats originId: kNone neither writes nor checks it, kOptional checks only its length,
// and kRequired also refuses a blank one.
enum class Need { kNone, kOptional, kRequired };

// One policy type.
struct Row {
  PolicyType policy;
  // The tag and the discriminator are independent strings, and neither can be derived from the
  // other: BRND goes with "brodMatchRule" and GVNT with "gorvMatchRule". The tag ends up in record
  // names and error texts, the discriminator in the JSON.
  const char* tag;            // record names: MatchRule<tag>, MatchCriteria<tag>
  const char* discriminator;  // "type"
  // Only reported through DemandsOf. It does not decide which types the shared API can decode:
  // RuleTypes and the instantiations at the end list those by hand, so all three places have to
  // agree.
  bool shared;                // a rule type of the shared-policy API too
  std::vector<FieldSpec> fields;
  // Forward settings: which fields are written and checked.
  Need origin_id = Need::kNone;
  // Read only when origin_id is not kNone.
  bool origin_id_always = false;  // written even when empty
  // Adds both pathAndQS and useIncomingQueryString to the forward settings, but only the path has
  // a check in Validate.
  bool path_and_qs = false;       // with use_incoming_query_string
  bool percent = false;
  // Rule checks beyond the common ones.
  bool matches_always_test = false;
  // Criteria.
  std::vector<const char*> match_types;
  // Wording only: it changes the message built by MatchTypeRule and no check.
  bool match_types_name_empty = false;  // the message ends in " or '' (empty)"
  // Puts the required rule in front of the list of allowed match types in MatchCriteria::Validate.
  bool match_type_required = false;
};

constexpr unsigned kOmit = json::kOmitEmpty;
// The absence of the omit flag: an empty, zero or false value is still written.
constexpr unsigned kAlways = json::kNone;

// A function, not a global: the package's sentinels read the rows while other units start up.
const std::vector<const char*>& BaseTypes() {
  // The order matters twice: error messages list the values as they stand here, and WithAfterQuery
  // relies on "query" being the fifth entry.
  static const std::vector<const char*> types = {
      "header",      "hostname",   "path",     "extension", "query", "cookie", "deviceCharacteristics", "clientip",
      "continent",   "countrycode", "regioncode", "protocol", "method", "proxy"};
  return types;
}

// Copies the base types with the added ones placed right behind "query". With {"regex"} the 14
// base types become 15, and "regex" is the sixth, between "query" and "cookie". A type inserted
// before "query" in BaseTypes means that the offset 5 has to move too, in both places.
std::vector<const char*> WithAfterQuery(std::vector<const char*> added) {
  const std::vector<const char*>& base = BaseTypes();
  std::vector<const char*> out(base.begin(), base.begin() + 5);
  out.insert(out.end(), added.begin(), added.end());
  out.insert(out.end(), base.begin() + 5, base.end());
  return out;
}

// RowOf uses the numeric value of PolicyType as the index, and CachedRules fills its vectors in
// this order, so the rows must stand in the order of the enumerators. A swapped pair would still
// compile, but each of the two types would take on the other's fields and checks.
const std::array<Row, 8>& Rows() {
  using F = RuleField;
  // Members a row leaves out keep the defaults of Row, so an omitted origin_id means no originId
  // at all. CRVN spells out its match types because its message lists them in another order than
  // BaseTypes, with "range" at the end.
  static const std::array<Row, 8> rows = {
      Row{.policy = PolicyType::kCRVN,
          .tag = "CRVN",
          .discriminator = "crvnMatchRule",
          .shared = false,
          .fields = {{F::kMatchURL, kOmit}, {F::kMatchesAlways, kAlways}, {F::kForwardSettings, kAlways},
                     {F::kDisabled, kOmit}},
          .origin_id = Need::kRequired,
          .origin_id_always = true,
          .match_types = {"clientip", "continent", "cookie", "countrycode", "deviceCharacteristics", "extension",
                          "header", "hostname", "method", "path", "protocol", "proxy", "query", "regioncode",
                          "range"},
          .match_types_name_empty = true},
      Row{.policy = PolicyType::kQENL,
          .tag = "QENL",
          .discriminator = "qenlMatchRule",
          .shared = true,
          .fields = {{F::kMatchURL, kOmit}, {F::kPassThroughPercent, kAlways}, {F::kDisabled, kOmit}},
          .match_types = BaseTypes()},
      Row{.policy = PolicyType::kWSTM,
          .tag = "WSTM",
          .discriminator = "wstmMatchRule",
          .shared = true,
          .fields = {{F::kMatchURL, kOmit}, {F::kForwardSettings, kAlways}, {F::kDisabled, kOmit}},
          .origin_id = Need::kOptional,
          .path_and_qs = true,
          .match_types = WithAfterQuery({"range", "regex"})},
      Row{.policy = PolicyType::kBRND,
          .tag = "BRND",
          .discriminator = "brodMatchRule",
          .shared = true,
          .fields = {{F::kMatchURL, kOmit}, {F::kForwardSettings, kAlways}, {F::kDisabled, kOmit},
                     {F::kMatchesAlways, kOmit}},
          .origin_id = Need::kRequired,
          .origin_id_always = true,
          .percent = true,
          .matches_always_test = true,
          .match_types = BaseTypes()},
      Row{.policy = PolicyType::kSKLV,
          .tag = "SKLV",
          .discriminator = "sklvMatchRule",
          .shared = true,
          .fields = {{F::kMatchesAlways, kOmit}, {F::kUseRelativeURL, kOmit}, {F::kStatusCode, kAlways},
                     {F::kRedirectURL, kAlways}, {F::kMatchURL, kOmit}, {F::kUseIncomingQueryString, kAlways},
                     {F::kUseIncomingSchemeAndHost, kAlways}, {F::kDisabled, kOmit}},
          .matches_always_test = true,
          .match_types = WithAfterQuery({"regex"}),
          .match_types_name_empty = true},
      Row{.policy = PolicyType::kTAZM,
          .tag = "TAZM",
          .discriminator = "tazmMatchRule",
          .shared = true,
          .fields = {{F::kMatchURL, kOmit}, {F::kForwardSettings, kAlways}, {F::kDisabled, kOmit}},
          .origin_id = Need::kOptional,
          .path_and_qs = true,
          .match_types = WithAfterQuery({"regex"}),
          .match_type_required = true},
      Row{.policy = PolicyType::kGVNT,
          .tag = "GVNT",
          .discriminator = "gorvMatchRule",
          .shared = true,
          .fields = {{F::kMatchesAlways, kOmit}, {F::kAllowDeny, kAlways}, {F::kDisabled, kOmit}},
          .matches_always_test = true,
          .match_types = BaseTypes(),
          .match_type_required = true},
      Row{.policy = PolicyType::kZEVLO,
          .tag = "ZEVLO",
          .discriminator = "zevloMatchRule",
          .shared = false,
          .fields = {{F::kMatchURL, kOmit}, {F::kPassThroughPercent, kAlways}, {F::kDisabled, kOmit}},
          .match_types = BaseTypes()},
  };
  return rows;
}

// The index is not checked, so p has to be one of the eight enumerators that have a row.
const Row& RowOf(PolicyType p) { return Rows()[static_cast<size_t>(p)]; }

// The older redirect rules cannot match a query by an object match value.
constexpr bool RefusesQueryObjectValue(Generation g, PolicyType p) {
  // Asked by both DemandsOf and MatchCriteria::Validate, so that the reported demand and the
  // enforced one stay the same.
  return g == Generation::kOlder && p == PolicyType::kSKLV;
}

// The package prefix that TypeName puts into error texts, as in "*fennics.ObjectMatchValueRange"
// or "*v3.ObjectMatchValueRange".
constexpr const char* Package(Generation g) { return g == Generation::kOlder ? "fennics" : "v3"; }

std::string Quoted(const std::vector<const char*>& values, std::string_view sep) {
  std::string out;
  for (const char* s : values) {
    // The quotes make the output non-empty after the first value, so this test holds back the
    // separator only once. The values a and b with ", " give 'a', 'b'.
    if (!out.empty()) out += sep;
    out += fmt::format("'{}'", s);
  }
  return out;
}

// "value 'x' is invalid. Must be: 'only'"
v::Rule Only(std::string_view allowed) {
  // fmt halves doubled braces, so the four on each side leave two, and the placeholder {{.value}}
  // survives for the validation rule to fill in. Messages that do not pass through fmt::format,
  // such as those in CachedRules, write just two.
  return v::OneOf({allowed}).Error(fmt::format("value '{{{{.value}}}}' is invalid. Must be: '{}'", allowed));
}

v::Rule MatchTypeRule(const Row& row) {
  std::vector<v::Choice> choices(row.match_types.begin(), row.match_types.end());
  // The allowed values appear in the order of the row, so reordering match_types changes the text
  // users see. The braces are doubled for the same reason as in Only.
  std::string message = fmt::format("value '{{{{.value}}}}' is invalid. Must be one of: {}{}",
                                    Quoted(row.match_types, ", "), row.match_types_name_empty ? " or '' (empty)" : "");
  return v::OneOf(std::move(choices)).Error(std::move(message));
}

// Every rule made once: a list of 5,000 rules validates some 100,000 fields.
struct CachedRules {
  v::Rule required = v::Required();
  v::Rule text = v::Length(0, kMaxText);
  // Differs from text only in its lower bound of 1. Match values, redirect URLs and forward paths
  // use it.
  v::Rule text1 = v::Length(1, kMaxText);
  v::Rule epoch = v::Min(0);
  // These two bound the forward settings' percent to 1 through 100. The pass-through percent has
  // another range, starting at -1, and is checked by PassThroughPercentValidation instead.
  v::Rule percent_min = v::Min(1);
  v::Rule percent_max = v::Max(100);
  v::Rule simple = Only("simple");
  v::Rule range = Only("range");
  v::Rule object = Only("object");
  v::Rule operators = v::OneOf({"contains", "exists", "equals"})
                          .Error("value '{{.value}}' is invalid. Must be one of: 'contains', 'exists', 'equals' or '' (empty)");
  v::Rule check_ips = v::OneOf({"CONNECTING_IP", "XFF_HEADERS", "CONNECTING_IP XFF_HEADERS"})
                          .Error("value '{{.value}}' is invalid. Must be one of: 'CONNECTING_IP', 'XFF_HEADERS', "
                                 "'CONNECTING_IP XFF_HEADERS' or '' (empty)");
  v::Rule relative = v::OneOf({"none", "copy_scheme_hostname", "relative_url"})
                         .Error("value '{{.value}}' is invalid. Must be one of: 'none', 'copy_scheme_hostname', "
                                "'relative_url' or '' (empty)");
  v::Rule status = v::OneOf({301, 302, 303, 307, 308})
                       .Error("value '{{.value}}' is invalid. Must be one of: 301, 302, 303, 307 or 308");
  v::Rule allow_deny = v::OneOf({"allow", "deny", "denybranded"})
                           .Error("value '{{.value}}' is invalid. Must be one of: 'allow', 'deny' or 'denybranded'");
  // This rule and the next are the MatchValue half of the either-or between MatchValue and
  // ObjectMatchValue. The other half is written out in MatchCriteria::Validate, because it depends
  // on the kind of object value.
  v::Rule value_needed = v::Required().Error("cannot be blank when ObjectMatchValue is blank");
  v::Rule value_unwanted = v::Empty().Error("must be blank when ObjectMatchValue is set");
  std::vector<v::Rule> types, match_types;  // by policy type
  CachedRules() {
    // Walking the rows in order is what lets both vectors be indexed by the numeric value of
    // PolicyType, as Rows is.
    for (const Row& row : Rows()) {
      types.push_back(Only(row.discriminator));
      match_types.push_back(MatchTypeRule(row));
    }
  }
};
const CachedRules& Cached() {
  // Built on the first validation and then shared by all later ones. The language makes this
  // initialisation run once even when several threads arrive together, and the rules are const
  // afterwards.
  static const CachedRules r;
  return r;
}

const std::string& TypeKeyName(const json::Any& v) {
  // Names the JSON kinds as Go's decoder does. The three number kinds share "float64", so 5 and
  // 5.5 read alike in a message. The map has to cover each kind that can reach it, since at()
  // throws for a missing key.
  static const std::map<json::Any::Kind, std::string> names = {
      {json::Any::Kind::kArray, "[]interface {}"}, {json::Any::Kind::kString, "string"},
      {json::Any::Kind::kInt, "float64"},          {json::Any::Kind::kUint, "float64"},
      {json::Any::Kind::kFloat, "float64"},        {json::Any::Kind::kBool, "bool"},
      {json::Any::Kind::kNull, "<nil>"},           {json::Any::Kind::kObject, "map[string]interface {}"}};
  return names.at(v.kind());
}

template <Generation G>
using RuleFactory = std::function<std::shared_ptr<MatchRule<G>>()>;

template <Generation G, PolicyType P>
std::shared_ptr<MatchRule<G>> MakeRule() {
  // Returns the concrete record as its base type, so that records of different policy types fit
  // one factory signature.
  return std::make_shared<MatchRuleRecord<G, P>>();
}

// The rule types of a generation by discriminator; built once.
template <Generation G>
const std::map<std::string, RuleFactory<G>, std::less<>>& RuleTypes() {
  // The map is allocated and never deleted, so it has no destructor run at exit and remains usable
  // by code that runs while other statics are being destroyed.
  static const auto* const types = [] {
    auto* m = new std::map<std::string, RuleFactory<G>, std::less<>>{
        {"qenlMatchRule", &MakeRule<G, PolicyType::kQENL>}, {"wstmMatchRule", &MakeRule<G, PolicyType::kWSTM>},
        {"brodMatchRule", &MakeRule<G, PolicyType::kBRND>}, {"sklvMatchRule", &MakeRule<G, PolicyType::kSKLV>},
        {"tazmMatchRule", &MakeRule<G, PolicyType::kTAZM>}, {"gorvMatchRule", &MakeRule<G, PolicyType::kGVNT>}};
    // The branch is compiled only for the older generation. The shared API has no CRVN or ZEVLO
    // rules, and no instantiations of them are made at the end, so a plain if would ask for
    // records that do not exist there. For the shared generation "crvnMatchRule" is therefore
    // reported as unsupported.
    if constexpr (G == Generation::kOlder) {
      m->emplace("crvnMatchRule", &MakeRule<G, PolicyType::kCRVN>);
      m->emplace("zevloMatchRule", &MakeRule<G, PolicyType::kZEVLO>);
    }
    return m;
  }();
  return *types;
}

// A rule of one decoded object of a rule list.
template <Generation G>
Result<std::shared_ptr<MatchRule<G>>> UnmarshalRule(const json::Any& object) {
  // Each failure below starts with this sentinel, so callers can tell a rule that failed to decode
  // from other errors. The type is examined before anything else because it chooses the record
  // that reads the remaining fields.
  const Error& sentinel = ErrUnmarshallingMatchRules<G>();
  const json::Any* type = object.Find("type");
  if (type == nullptr) return Errorf("{}: match rule entry should contain 'type' field", sentinel);
  if (type->kind() != json::Any::Kind::kString)
    return Errorf("{}: 'type' field on match rule entry should be a string", sentinel);
  // FromJson of a rule takes text, so the parsed object is written out again and the chosen record
  // parses it a second time.
  Result<std::string> text = json::Marshal(object);
  if (!text.ok()) return Errorf("{}: {}", sentinel, Text(text.error()));
  const auto& types = RuleTypes<G>();
  auto it = types.find(type->AsString());
  if (it == types.end()) return Errorf("{}: unsupported match rule type: {}", sentinel, type->AsString());
  // The factory gives an empty record of the right policy type, which the next step fills. If that
  // fails, the record is dropped and the caller gets only the error.
  std::shared_ptr<MatchRule<G>> rule = it->second();
  if (Status st = rule->FromJson(*text); !st.ok())
    return Errorf("{}: {}", sentinel, Text(st.error()));
  return rule;
}

}  // namespace

// ---- shared ----

std::string_view Discriminator(PolicyType p) { return RowOf(p).discriminator; }

// Summarises the checks of Validate as flags. For kOlder and kSKLV the result is: shared,
// matches_always_alone, redirect_url_required and query_object_value_refused true, the other two
// false. For kShared only query_object_value_refused changes, to false.
RuleDemands DemandsOf(Generation g, PolicyType p) {
  const Row& row = RowOf(p);
  // The row has no flag for a required redirect URL: having the field is enough, because
  // MatchRuleRecord::Validate requires it wherever it is listed.
  const bool redirect = std::any_of(row.fields.begin(), row.fields.end(),
                                    [](const FieldSpec& f) { return f.field == RuleField::kRedirectURL; });
  return {.shared = row.shared,
          .match_type_required = row.match_type_required,
          .matches_always_alone = row.matches_always_test,
          .origin_id_required = row.origin_id == Need::kRequired,
          .redirect_url_required = redirect,
          .query_object_value_refused = RefusesQueryObjectValue(g, p)};
}

Status PassThroughPercentValidation(const std::optional<double>& percent) {
  // An absent percent is refused while 0 is accepted, which is why the parameter is an optional
  // and not a plain number. Both bounds are inclusive: -1 and 100 pass, -1.5 and 100.5 do not.
  if (!percent) return Error::New("cannot be blank");
  if (*percent < -1) return Error::New("must be no less than -1");
  if (*percent > 100) return Error::New("must be no greater than 100");
  return Ok();
}

template <Generation G>
const Error& ErrUnmarshallingMatchRules() {
  // One object per generation: the two sentinels have the same text but are distinct errors.
  static const Error e = Error::New("unmarshalling MatchRules");
  return e;
}

template <Generation G, PolicyType P>
const Error& ErrUnmarshallingCriteria() {
  // One sentinel for each pair of generation and policy type, with the row's tag in its text, as
  // in "unmarshalling MatchCriteriaSKLV".
  static const Error e = Error::New(std::string("unmarshalling MatchCriteria") + RowOf(P).tag);
  return e;
}

// ---- object match values ----

template <Generation G>
const json::RecordType& ObjectMatchValueSimple<G>::JsonType() {
  using R = ObjectMatchValueSimple<G>;
  // The description is built on first use and kept for the life of the program. The type is
  // written even when empty, because FromJson of ObjectMatchValue needs it to choose a record; an
  // empty value is left out.
  static const json::RecordType* const t = json::Describe<R>("ObjectMatchValueSimple")
                                               .Field("type", &R::Type)
                                               .Field("value", &R::Value, kOmit)
                                               .Build();
  return *t;
}

template <Generation G>
Status ObjectMatchValueSimple<G>::Validate() const {
  // Only the type is checked here; the value is accepted as it is.
  return v::Errors{{"Type", v::Validate(Type, Cached().simple)}}.Filter();
}

template <Generation G>
const json::RecordType& ObjectMatchValueRange<G>::JsonType() {
  using R = ObjectMatchValueRange<G>;
  static const json::RecordType* const t = json::Describe<R>("ObjectMatchValueRange")
                                               .Field("type", &R::Type)
                                               .Field("value", &R::Value, kOmit)
                                               .Build();
  return *t;
}

template <Generation G>
Status ObjectMatchValueRange<G>::Validate() const {
  return v::Errors{{"Type", v::Validate(Type, Cached().range)}}.Filter();
}

template <Generation G>
const json::RecordType& Options<G>::JsonType() {
  using R = Options<G>;
  static const json::RecordType* const t = json::Describe<R>("Options")
                                               .Field("value", &R::Value, kOmit)
                                               .Field("valueHasWildcard", &R::ValueHasWildcard, kOmit)
                                               .Field("valueCaseSensitive", &R::ValueCaseSensitive, kOmit)
                                               .Field("valueEscaped", &R::ValueEscaped, kOmit)
                                               .Build();
  return *t;
}

template <Generation G>
const json::RecordType& ObjectMatchValueObject<G>::JsonType() {
  using R = ObjectMatchValueObject<G>;
  // Name, type and the two name flags are written even when empty or false; only empty options are
  // dropped.
  static const json::RecordType* const t = json::Describe<R>("ObjectMatchValueObject")
                                               .Field("name", &R::Name)
                                               .Field("type", &R::Type)
                                               .Field("nameCaseSensitive", &R::NameCaseSensitive)
                                               .Field("nameHasWildcard", &R::NameHasWildcard)
                                               .Field("options", &R::Options, kOmit)
                                               .Build();
  return *t;
}

template <Generation G>
Status ObjectMatchValueObject<G>::Validate() const {
  // Unlike the simple and range values, this one requires its type explicitly. The options are not
  // checked.
  return v::Errors{
      {"Name", v::Validate(Name, Cached().required, Cached().text)},
      {"Type", v::Validate(Type, Cached().required, Cached().object)},
  }.Filter();
}

template <Generation G, bool Wide>
std::string ObjectMatchValue<G, Wide>::TypeName() const {
  const char* kind = simple() ? "ObjectMatchValueSimple" : range() ? "ObjectMatchValueRange" : "ObjectMatchValueObject";
  // Has to come before the format call: for a null value none of the tests above match, and kind
  // would fall through to the object name.
  if (IsNull()) return "<nil>";
  return fmt::format("*{}.{}", Package(G), kind);
}

template <Generation G, bool Wide>
Status ObjectMatchValue<G, Wide>::Validate() const {
  // A null value passes. Whether it may be null depends on MatchValue, which only
  // MatchCriteria::Validate can see.
  if (const auto* s = simple()) return s->Validate();
  if (const auto* r = range()) return r->Validate();
  if (const auto* o = object()) return o->Validate();
  return Ok();
}

template <Generation G, bool Wide>
Result<std::string> ObjectMatchValue<G, Wide>::ToJson() const {
  if (const auto* s = simple()) return json::Marshal(*s);
  if (const auto* r = range()) return json::Marshal(*r);
  if (const auto* o = object()) return json::Marshal(*o);
  return std::string("null");
}

template <Generation G, bool Wide>
Status ObjectMatchValue<G, Wide>::FromJson(std::string_view text) {
  TIVRAK_ASSIGN_OR_RETURN(json::Any value, json::Any::Parse(text));
  if (value.IsNull()) {
    // A JSON null clears whatever was held before.
    v_ = std::monostate{};
    return Ok();
  }
  if (value.kind() != json::Any::Kind::kObject)
    return Error::New(fmt::format("structure of objectMatchValue should be 'map', but was '{}'", TypeKeyName(value)));
  const json::Any* type = value.Find("type");
  if (type == nullptr) return Error::New("objectMatchValue should contain 'type' field");
  if (type->kind() != json::Any::Kind::kString) return Error::New("'type' should be a string");
  const std::string& kind = type->AsString();
  // Decodes the whole text into a fresh record and stores it only on success, so a failed decode
  // leaves the previous value in place. The record type comes from the caller's make_shared, which
  // is why the parameter is auto.
  auto convert = [&](auto record) -> Status {
    if (Status st = json::Unmarshal(text, *record); !st.ok()) return Error::New(st.error().Message());
    v_ = std::move(record);
    return Ok();
  };
  if (kind == "simple") return convert(std::make_shared<ObjectMatchValueSimple<G>>());
  if (kind == "object") return convert(std::make_shared<ObjectMatchValueObject<G>>());
  // A value that is not Wide lets "range" fall through to the unexpected type error.
  // MatchCriteria::Validate tests for a range again by policy type.
  if (Wide && kind == "range") return convert(std::make_shared<ObjectMatchValueRange<G>>());
  return Error::New(fmt::format("objectMatchValue has unexpected type: '{}'", kind));
}

// ---- criteria ----

template <Generation G, PolicyType P>
const json::RecordType& MatchCriteria<G, P>::JsonType() {
  using R = MatchCriteria<G, P>;
  // caseSensitive and negate carry no omit flag, so false is written too; the other fields
  // disappear when empty.
  static const json::RecordType* const t = json::Describe<R>(std::string("MatchCriteria") + RowOf(P).tag)
                                               .Field("matchType", &R::MatchType, kOmit)
                                               .Field("matchValue", &R::MatchValue, kOmit)
                                               .Field("matchOperator", &R::MatchOperator, kOmit)
                                               .Field("caseSensitive", &R::CaseSensitive)
                                               .Field("negate", &R::Negate)
                                               .Field("checkIPs", &R::CheckIPs, kOmit)
                                               .Field("objectMatchValue", &R::ObjectMatchValue, kOmit)
                                               .Build();
  return *t;
}

template <Generation G, PolicyType P>
Status MatchCriteria<G, P>::Validate() const {
  const Row& row = RowOf(P);
  const CachedRules& c = Cached();
  const v::Rule& match_type = c.match_types[static_cast<size_t>(P)];
  const bool has_value = !ObjectMatchValue.IsNull();
  // Errors are keyed by field name and gathered together, so one pass reports each failing field
  // and not just the first.
  v::Errors e{
      {"MatchType", row.match_type_required ? v::Validate(MatchType, c.required, match_type)
                                            : v::Validate(MatchType, match_type)},
      {"MatchValue", v::Validate(MatchValue, c.text1, v::When(!has_value, {c.value_needed}),
                                 v::When(has_value, {c.value_unwanted}))},
      {"MatchOperator", v::Validate(MatchOperator, c.operators)},
      {"CheckIPs", v::Validate(CheckIPs, c.check_ips)},
  };
  // Exactly one of MatchValue and ObjectMatchValue has to be set. With neither or both, the two
  // fields each get an error, one from the rules above and one from this chain. The object value's
  // own checks run only in the last branch, when it is the right one to look at.
  Status omv;
  if (MatchValue.empty() && !has_value) {
    omv = Error::New("cannot be blank when MatchValue is blank");
  } else if (!MatchValue.empty() && has_value) {
    omv = Error::New("must be blank when MatchValue is set");
  } else if (ObjectMatchValue.range() != nullptr && !AdmitsRange(P)) {
    omv = Errorf("type {} is invalid. Must be one of: 'simple' or 'object'", ObjectMatchValue.TypeName());
  } else {
    omv = ObjectMatchValue.Validate();
  }
  // Comes after the chain because it replaces whatever error was found there. An older SKLV
  // criterion with match type "query" and an object value gets this message even if that value is
  // also malformed.
  if (RefusesQueryObjectValue(G, P) && MatchType == "query" && has_value)
    omv = Error::New("ObjectMatchValue not supported with MatchType 'query'");
  e.Set("ObjectMatchValue", std::move(omv));
  return e.Filter();
}

template <Generation G, PolicyType P>
Status MatchCriteria<G, P>::FromJson(std::string_view text) {
  // Adds the sentinel of this generation and policy type, so a failure deep in a rule list still
  // names the criteria record it came from.
  if (Status st = json::UnmarshalWith(text, this, json::CodecFor<MatchCriteria>()); !st.ok())
    return Errorf("{}: {}", ErrUnmarshallingCriteria<G, P>(), Text(st.error()));
  return Ok();
}

template <Generation G, PolicyType P>
Result<std::string> CriteriaList<G, P>::ToJson() const {
  // The cast hands Marshal the plain base vector and not this class, which has a ToJson of its
  // own.
  return json::Marshal(static_cast<const std::vector<MatchCriteria<G, P>>&>(*this));
}

template <Generation G, PolicyType P>
Status CriteriaList<G, P>::FromJson(std::string_view text) {
  // Splits the list into raw elements first, so that each goes through MatchCriteria::FromJson and
  // its errors carry the criteria sentinel.
  std::vector<json::Raw> elements;
  TIVRAK_RETURN_IF_ERROR(json::Unmarshal(text, elements));
  // Reached only once the text has proved to be a list, so malformed text leaves the old criteria
  // alone. A bad element does not: if the third fails, the list holds two decoded criteria and a
  // third in whatever state its FromJson left it.
  this->clear();
  for (const json::Raw& e : elements) TIVRAK_RETURN_IF_ERROR(this->emplace_back().FromJson(e.text));
  return Ok();
}

// ---- forward settings and rules ----

template <Generation G, PolicyType P>
const json::RecordType& ForwardSettings<G, P>::JsonType() {
  using R = ForwardSettings<G, P>;
  static const json::RecordType* const t = [] {
    const Row& row = RowOf(P);
    // Each Field call below adds to d itself and its result is dropped, so d stays in use after
    // std::move until Build. This is what allows fields to be added under conditions.
    json::Describe<R> d(std::string("ForwardSettings") + row.tag);
    if (row.path_and_qs) {
      std::move(d).Field("pathAndQS", &R::PathAndQS, kOmit).Field("useIncomingQueryString", &R::UseIncomingQueryString, kOmit);
    }
    // CRVN and BRND write originId even when it is empty, while WSTM and TAZM leave an empty one
    // out.
    if (row.origin_id != Need::kNone) std::move(d).Field("originId", &R::OriginID, row.origin_id_always ? kAlways : kOmit);
    if (row.percent) std::move(d).Field("percent", &R::Percent);
    return std::move(d).Build();
  }();
  return *t;
}

template <Generation G, PolicyType P>
const json::RecordType& MatchRuleRecord<G, P>::JsonType() {
  using R = MatchRuleRecord<G, P>;
  static const json::RecordType* const t = [] {
    const Row& row = RowOf(P);
    json::Describe<R> d(std::string("MatchRule") + row.tag);
    std::move(d)
        .Field("name", &R::Name, kOmit)
        .Field("type", &R::Type, kOmit)
        .Field("start", &R::Start, kOmit)
        .Field("end", &R::End, kOmit)
        .Field("id", &R::ID, kOmit)
        .Field("matches", &R::Matches, kOmit);
    // The row's list decides both which fields exist and where they stand: BRND has matchesAlways
    // after disabled, SKLV has it first. A member that the row does not list is never written,
    // even if it is set.
    for (const FieldSpec& f : row.fields) {
      // There is no default, so compilers that warn about unhandled enumerators point here when
      // RuleField grows.
      switch (f.field) {
        case RuleField::kMatchURL: std::move(d).Field("matchURL", &R::MatchURL, f.flags); break;
        case RuleField::kMatchesAlways: std::move(d).Field("matchesAlways", &R::MatchesAlways, f.flags); break;
        case RuleField::kPassThroughPercent:
          std::move(d).Field("passThroughPercent", &R::PassThroughPercent, f.flags);
          break;
        case RuleField::kForwardSettings: std::move(d).Field("forwardSettings", &R::ForwardSettings, f.flags); break;
        case RuleField::kUseRelativeURL: std::move(d).Field("useRelativeUrl", &R::UseRelativeURL, f.flags); break;
        case RuleField::kStatusCode: std::move(d).Field("statusCode", &R::StatusCode, f.flags); break;
        case RuleField::kRedirectURL: std::move(d).Field("redirectURL", &R::RedirectURL, f.flags); break;
        case RuleField::kUseIncomingQueryString:
          std::move(d).Field("useIncomingQueryString", &R::UseIncomingQueryString, f.flags);
          break;
        case RuleField::kUseIncomingSchemeAndHost:
          std::move(d).Field("useIncomingSchemeAndHost", &R::UseIncomingSchemeAndHost, f.flags);
          break;
        case RuleField::kAllowDeny: std::move(d).Field("allowDeny", &R::AllowDeny, f.flags); break;
        case RuleField::kDisabled: std::move(d).Field("disabled", &R::Disabled, f.flags); break;
      }
    }
    std::move(d).Field("tivrakRuleId", &R::TivrakRuleID, kOmit);
    // An ordinary if, so both branches compile for both generations and the record needs a
    // Location member in each, though only the older one describes it.
    if (G == Generation::kOlder) std::move(d).Field("location", &R::Location, kOmit);
    return std::move(d).Build();
  }();
  return *t;
}

template <Generation G, PolicyType P>
Status MatchRuleRecord<G, P>::Validate() const {
  const Row& row = RowOf(P);
  const CachedRules& c = Cached();
  v::Errors matches;
  // Keyed by position, so an error in the second criterion is reported under "1".
  for (size_t i = 0; i < Matches.size(); ++i) matches.Set(std::to_string(i), Matches[i].Validate());
  v::Errors e{
      {"Type", v::Validate(Type, c.required, c.types[static_cast<size_t>(P)])},
      {"Name", v::Validate(Name, c.text)},
      {"Start", v::Validate(Start, c.epoch)},
      {"End", v::Validate(End, c.epoch)},
      {"Matches", matches.Filter()},
  };
  // Only fields the row lists are checked, so a value left in a member foreign to this policy type
  // causes no error. Flags and the forward settings reach the default; the latter are checked
  // below from the row's own settings.
  for (const FieldSpec& f : row.fields) {
    switch (f.field) {
      case RuleField::kMatchURL: e.Set("MatchURL", v::Validate(MatchURL, c.text)); break;
      case RuleField::kPassThroughPercent:
        e.Set("PassThroughPercent", PassThroughPercentValidation(PassThroughPercent));
        break;
      case RuleField::kRedirectURL: e.Set("RedirectURL", v::Validate(RedirectURL, c.required, c.text1)); break;
      case RuleField::kUseRelativeURL: e.Set("UseRelativeURL", v::Validate(UseRelativeURL, c.relative)); break;
      case RuleField::kStatusCode: e.Set("StatusCode", v::Validate(StatusCode, c.required, c.status)); break;
      case RuleField::kAllowDeny: e.Set("AllowDeny", v::Validate(AllowDeny, c.required, c.allow_deny)); break;
      default: break;
    }
  }
  // Applies to BRND, SKLV and GVNT. CRVN has matchesAlways as well but does not set the flag, so
  // there both may be given. The error has a combined key because it belongs to neither field
  // alone.
  if (row.matches_always_test && MatchesAlways && !Matches.empty())
    e.Set("Matches/MatchesAlways", Error::New(R"(only one of [ "Matches", "MatchesAlways" ] can be specified)"));
  // With kNone neither branch runs, which fits ForwardSettings::JsonType leaving originId out.
  if (row.origin_id == Need::kRequired) {
    e.Set("ForwardSettings.OriginID", v::Validate(ForwardSettings.OriginID, c.required, c.text));
  } else if (row.origin_id == Need::kOptional) {
    e.Set("ForwardSettings.OriginID", v::Validate(ForwardSettings.OriginID, c.text));
  }
  // The dotted keys here place the errors of the nested settings beside those of the rule's own
  // fields.
  if (row.path_and_qs) e.Set("ForwardSettings.PathAndQS", v::Validate(ForwardSettings.PathAndQS, c.text1));
  if (row.percent) {
    e.Set("ForwardSettings.Percent",
          v::Validate(ForwardSettings.Percent, c.required, c.percent_min, c.percent_max));
  }
  return e.Filter();
}

// ---- rule lists ----

template <Generation G>
Status MatchRules<G>::Validate() const {
  // Tested first, so an overlong list is refused without validating its rules. A list of exactly
  // kMaxMatchRules passes.
  if (this->size() > static_cast<size_t>(kMaxMatchRules))
    return v::ParseValidationErrors(
        v::Errors{{"MatchRules", Error::New(fmt::format("the length must be no more than {}", kMaxMatchRules))}});
  v::Errors rules;
  for (size_t i = 0; i < this->size(); ++i) {
    // Empty pointers are skipped, not reported; ToJson writes them as null.
    if ((*this)[i]) rules.Set(std::to_string(i), (*this)[i]->Validate());
  }
  Status failing = rules.Filter();
  if (failing.ok()) return Ok();
  return v::ParseValidationErrors(v::Errors{{"MatchRules", failing}});
}

template <Generation G>
Result<std::string> MatchRules<G>::ToJson() const {
  // A list that was never set writes null, while one that is set but empty writes []. FromAny
  // keeps this difference through MarkSet.
  if (this->IsNull()) return std::string("null");
  std::string out = "[";
  for (size_t i = 0; i < this->size(); ++i) {
    if (i > 0) out += ',';
    if (!(*this)[i]) {
      out += "null";
      continue;
    }
    // A rule that fails to encode ends the whole call with its error, and no partial list is
    // returned.
    TIVRAK_ASSIGN_OR_RETURN(std::string rule, (*this)[i]->ToJson());
    out += rule;
  }
  out += ']';
  return out;
}

template <Generation G>
Status MatchRules<G>::FromJson(std::string_view text) {
  Result<json::Any> list = json::Any::Parse(text);
  if (!list.ok()) return Errorf("{}: {}", ErrUnmarshallingMatchRules<G>(), Text(list.error()));
  return FromAny(*list);
}

template <Generation G>
Status MatchRules<G>::FromAny(const json::Any& list) {
  const Error& sentinel = ErrUnmarshallingMatchRules<G>();
  // Returns before MarkSet, so a JSON null changes nothing, including rules the list already
  // holds.
  if (list.IsNull()) return Ok();
  if (list.kind() != json::Any::Kind::kArray)
    return Errorf("{}: json: cannot unmarshal {} into value of type []map[string]interface {{}}", sentinel,
                  list.kind() == json::Any::Kind::kObject ? "object" : TypeKeyName(list));
  // This first pass looks at the kind of each element before the list is touched: an object
  // followed by 5 fails here with nothing added. Null elements pass and are left to UnmarshalRule.
  for (const json::Any& e : list.Elements()) {
    if (!e.IsNull() && e.kind() != json::Any::Kind::kObject)
      return Errorf("{}: json: cannot unmarshal {} into value of type map[string]interface {{}}", sentinel,
                    TypeKeyName(e));
  }
  // Must precede the loop, which does nothing for []; without it an empty array would look like a
  // list that was never set.
  this->MarkSet();
  for (const json::Any& e : list.Elements()) {
    TIVRAK_ASSIGN_OR_RETURN(std::shared_ptr<MatchRule<G>> rule, UnmarshalRule<G>(e));
    // Rules are appended behind those already present. If a later element fails, the ones decoded
    // before it stay in the list.
    this->push_back(std::move(rule));
  }
  return Ok();
}

template <Generation G>
Status PolicyMatchRule<G>::Validate() const {
  // No rule counts as valid here; callers that need one have to test Rule themselves.
  return Rule ? Rule->Validate() : Ok();
}

template <Generation G>
Result<std::string> PolicyMatchRule<G>::ToJson() const {
  // The second arm is spelled out as a Result because both arms of the conditional need a common
  // type.
  return Rule ? Rule->ToJson() : Result<std::string>(std::string("null"));
}

template <Generation G>
Status PolicyMatchRule<G>::FromJson(std::string_view text) {
  Result<json::Any> object = json::Any::Parse(text);
  if (!object.ok()) return Errorf("{}: {}", ErrUnmarshallingMatchRules<G>(), Text(object.error()));
  if (!object->IsNull() && object->kind() != json::Any::Kind::kObject)
    return Errorf("{}: json: cannot unmarshal {} into value of type map[string]interface {{}}",
                  ErrUnmarshallingMatchRules<G>(), TypeKeyName(*object));
  // Uses the same decoder as the elements of a list, so a single rule and a listed one accept the
  // same types and fail with the same sentinel.
  TIVRAK_ASSIGN_OR_RETURN(Rule, UnmarshalRule<G>(*object));
  return Ok();
}

// ---- instances ----

#define FENNICS_MODEL_POLICY(G, P)          \
  template struct MatchCriteria<G, P>;      \
  template class CriteriaList<G, P>;        \
  template struct ForwardSettings<G, P>;    \
  template struct MatchRuleRecord<G, P>;    \
  template const Error& ErrUnmarshallingCriteria<G, P>();

// The template bodies are in this source file, so other units can link only against the
// instantiations made here. A new policy type needs a line here, or below for the older generation
// alone, besides its row and its entry in RuleTypes.
#define FENNICS_MODEL_GENERATION(G)                        \
  template struct ObjectMatchValueSimple<G>;               \
  template struct ObjectMatchValueRange<G>;                \
  template struct Options<G>;                              \
  template struct ObjectMatchValueObject<G>;               \
  template class ObjectMatchValue<G, true>;                \
  template class ObjectMatchValue<G, false>;               \
  template class MatchRules<G>;                            \
  template struct PolicyMatchRule<G>;                      \
  template const Error& ErrUnmarshallingMatchRules<G>();   \
  FENNICS_MODEL_POLICY(G, PolicyType::kQENL)               \
  FENNICS_MODEL_POLICY(G, PolicyType::kWSTM)               \
  FENNICS_MODEL_POLICY(G, PolicyType::kBRND)               \
  FENNICS_MODEL_POLICY(G, PolicyType::kSKLV)               \
  FENNICS_MODEL_POLICY(G, PolicyType::kTAZM)               \
  FENNICS_MODEL_POLICY(G, PolicyType::kGVNT)

// CRVN and ZEVLO are instantiated for the older generation only, matching the branch in RuleTypes.
FENNICS_MODEL_GENERATION(Generation::kOlder)
FENNICS_MODEL_GENERATION(Generation::kShared)
FENNICS_MODEL_POLICY(Generation::kOlder, PolicyType::kCRVN)
FENNICS_MODEL_POLICY(Generation::kOlder, PolicyType::kZEVLO)

}  // namespace tivrak::apiclient::fennics::model
