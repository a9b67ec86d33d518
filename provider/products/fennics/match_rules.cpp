// The match-rule data sources: one read over every policy type, and one row per data source with
// its type name, its rule block and the fill of its rule record.
#include "apiclient/fennics/match_rules.h"

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "provider/core/common/hash/hash.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/fennics/fennics.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/rules.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::fennics {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
namespace api = apiclient::fennics;
using api::model::PolicyType;
using sdk::Val;

namespace {

// Upper bound for the free texts of a rule. `LengthText` applies it to optional ones, and the
// required or lower-bounded ones (redirect URL, origin ID, path) repeat it with their own
// `StringLenBetween`.
constexpr int kMaxText = 8192;

// The generation is fixed to `kGeneration` here and in `Criteria`, so the policy type is the one
// parameter that the converters below have to carry.
template <PolicyType P>
using Rule = api::model::MatchRuleRecord<api::kGeneration, P>;
template <PolicyType P>
using Criteria = api::model::MatchCriteria<api::kGeneration, P>;

// ---- schema ----

sdk::Schema LengthText() { return sdk::String().Optional().Validate(sdk::ToDiagFunc(sdk::StringLenBetween(0, kMaxText))); }
// An optional text held to a fixed list. Omitting it is always possible, but writing `""` passes
// only if the list names it: `match_operator`, `check_ips` and `use_relative_url` do, while the
// `match_type` lists do not.
sdk::Schema OneOf(std::vector<std::string> values) {
  return sdk::String().Optional().Validate(tf::ValidateStringInSlice(std::move(values)));
}
// Zero is the lowest value admitted, so `0` passes and `-1` is refused while the configuration is
// validated.
sdk::Schema Epoch(std::string description) {
  return sdk::Int().Optional().Validate(sdk::ToDiagFunc(sdk::IntAtLeast(0))).Description(std::move(description));
}

// Builds the schema of one criterion from the inside out: options, then the object value, then the
// block itself. `range` adds the `range` kind to the object value's `type`, which is separate from
// `range` as an entry of `match_types`. It must come from the same `AdmitsRange` answer that
// `ConvertCriteria` hands to the parser; otherwise the schema would admit a kind that the read
// rejects, or refuse one it can convert.
sdk::Resource MatchesBlock(std::vector<std::string> match_types, bool range) {
  sdk::Resource options = sdk::Block({
      {"value",
       sdk::ListOf(sdk::String())
           .Optional()
           .Description(
               "The values that the named request attribute is compared with, for the kind `object`")},
      {"value_has_wildcard", sdk::Bool().Optional().Description("Whether the values contain wildcards")},
      {"value_case_sensitive",
       sdk::Bool().Optional().Description("Whether the values are compared case-sensitively")},
      {"value_escaped",
       sdk::Bool().Optional().Description("Whether the values are compared in escaped form")},
  });
  // These names must stay in step with the branches of `ParseObjectMatchValue`: a kind added here
  // alone passes the schema and then fails the read as invalid.
  std::vector<std::string> kinds = {"simple", "object"};
  if (range) kinds.push_back("range");
  // `options` serves the kind `object` and the outer `value` list serves `simple` and `range`. The
  // schema does not tie them to the kind, and the parser does not look at the list that its kind
  // has no use for.
  sdk::Resource value = sdk::Block({
      {"name", LengthText().Description("The name of the request attribute to match (cookie, header, parameter, query)")},
      {"type", sdk::String()
                   .Required()
                   .Validate(tf::ValidateStringInSlice(std::move(kinds)))
                   .Description(range ? "The array type, which can be one of the following: object, range, or simple. "
                                        "Use the simple option when adding only an array of string-based values"
                                      : "The array type, which can be one of the following: object or simple. Use the "
                                        "simple option when adding only an array of string-based values")},
      {"name_case_sensitive", sdk::Bool().Optional().Description("Whether the name is compared case-sensitively")},
      {"name_has_wildcard", sdk::Bool().Optional().Description("Whether the name contains wildcards")},
      {"options", sdk::SetOf(options).Optional().MaxItems(1).Description("The values to match, for the object type")},
      {"value", sdk::ListOf(sdk::String())
                    .Optional()
                    .Description(range ? "The value attributes in the incoming request to match on (use only with "
                                         "simple or range type)"
                                       : "The value attributes in the incoming request to match on (use only with "
                                         "simple type)")},
  });
  return sdk::Block({
      {"match_type", OneOf(std::move(match_types)).Description("What part of the request is matched")},
      {"match_value", LengthText().Description("The value to match; its form depends on the match type")},
      {"match_operator",
       OneOf({"contains", "exists", "equals", ""}).Description("Valid entries for this property: contains, exists, and equals")},
      {"case_sensitive", sdk::Bool().Optional().Description("Whether the match is case sensitive")},
      {"negate", sdk::Bool().Optional().Description("Whether the match is negated")},
      {"check_ips", OneOf({"CONNECTING_IP", "XFF_HEADERS", "CONNECTING_IP XFF_HEADERS", ""})
                        .Description("For the clientip, continent, countrycode, proxy and regioncode match types: "
                                     "which part of the request gives the IP address")},
      // One value per criterion: a second block would be dropped without a word.
      {"object_match_value", sdk::SetOf(value).Optional().MaxItems(1).Description(
                                 "A structured match value, for criteria with several values or a named value")},
  });
}

// The types that every source accepts. The order matters to `Inserted`, which splits this list
// after its fifth entry, `query`.
const std::vector<std::string>& BaseMatchTypes() {
  static const std::vector<std::string> types = {"header", "hostname", "path", "extension", "query",
                                                 "cookie", "deviceCharacteristics", "clientip", "continent",
                                                 "countrycode", "regioncode", "protocol", "method", "proxy"};
  return types;
}
// Places the added types between `query` and `cookie`. `Inserted({"regex"})` gives header,
// hostname, path, extension, query, regex, cookie and so on, 15 entries in place of 14. The fixed
// offset of 5 requires the base list to hold at least five entries, and reordering that list moves
// the point of insertion.
std::vector<std::string> Inserted(std::vector<std::string> added) {
  const std::vector<std::string>& base = BaseMatchTypes();
  std::vector<std::string> out(base.begin(), base.begin() + 5);
  out.insert(out.end(), added.begin(), added.end());
  out.insert(out.end(), base.begin() + 5, base.end());
  return out;
}
// Works on a copy, so the static base list stays as it is for the other sources.
std::vector<std::string> Appended(std::string added) {
  std::vector<std::string> out = BaseMatchTypes();
  out.push_back(std::move(added));
  return out;
}

// ---- block conversion ----

bool IsBlock(const Val& v) { return v.kind() == Val::Kind::kMap; }

// The first element of a set of blocks, nil when there is none.
Val First(const Val& set) { return set.Len() == 0 ? Val() : set.List()[0]; }

// Keeps the order and any duplicates of the list. An empty list gives an empty vector, which the
// callers test in order to leave the record's `Value` unset.
std::vector<std::string> Texts(const Val& list) {
  std::vector<std::string> out;
  for (const Val& v : list.List()) out.push_back(v.String());
  return out;
}

// Tells three outcomes apart: no `options` block is a success with a null pointer, an element that
// is no block is an error, and a block gives a record even when none of its attributes is written.
Result<std::shared_ptr<api::Options>> ParseOptions(const Val& value) {
  const Val first = First(value["options"]);
  if (first.IsNil()) return std::shared_ptr<api::Options>();
  if (!IsBlock(first)) return Errorf("{}: 'options' should be an object", tf::ErrValueShouldBeType());
  auto o = std::make_shared<api::Options>();
  // An empty list is not assigned, so `Value` keeps the state of a fresh record instead of being
  // set to an empty list.
  if (std::vector<std::string> v = Texts(first["value"]); !v.empty()) o->Value = std::move(v);
  o->ValueHasWildcard = first["value_has_wildcard"].Bool();
  o->ValueCaseSensitive = first["value_case_sensitive"].Bool();
  o->ValueEscaped = first["value_escaped"].Bool();
  return o;
}

// The object match value of a `matches` block, of the kinds the criterion admits.
template <typename Holder>
Result<Holder> ParseObjectMatchValue(const Val& matches, bool range) {
  // Reading just the first element loses nothing, because the schema holds `object_match_value` to
  // one block.
  const Val value = First(matches["object_match_value"]);
  // A missing object value is no error here: the empty holder is returned, and the criterion is
  // expected to carry `match_value` instead, which the later validation decides.
  if (value.IsNil()) return Holder();
  if (!IsBlock(value)) return Errorf("{}: 'object_match_value' should be an object", tf::ErrValueShouldBeType());
  // A block without a `type` key is treated like a missing one, so it does not reach the message
  // about an invalid kind at the end.
  if (value.Map().count("type") == 0) return Holder();
  const std::string kind = value["type"].String();
  if (kind == "object") {
    // The options are parsed before the record is built, so a malformed `options` element ends the
    // conversion with its own error.
    TIVRAK_ASSIGN_OR_RETURN(std::shared_ptr<api::Options> options, ParseOptions(value));
    auto o = std::make_shared<api::ObjectMatchValueObject>();
    o->Name = value["name"].String();
    o->Type = "object";
    o->NameCaseSensitive = value["name_case_sensitive"].Bool();
    o->NameHasWildcard = value["name_has_wildcard"].Bool();
    o->Options = std::move(options);
    return Holder(std::move(o));
  }
  if (kind == "simple") {
    auto s = std::make_shared<api::ObjectMatchValueSimple>();
    s->Type = "simple";
    if (std::vector<std::string> v = Texts(value["value"]); !v.empty()) s->Value = std::move(v);
    return Holder(std::move(s));
  }
  // Without `range` the branch is skipped even for the kind `range`, which then falls through to
  // the error below. That keeps the refusal and its list of valid kinds in one place.
  if (range && kind == "range") {
    auto r = std::make_shared<api::ObjectMatchValueRange>();
    r->Type = "range";
    std::vector<int64_t> numbers;
    for (const std::string& text : Texts(value["value"])) {
      // The schema holds the values as texts for all kinds, so a range has to be parsed here:
      // `["10", "20"]` becomes 10 and 20. The first text that is no integer, such as `"ten"`,
      // fails the whole conversion and is quoted in the error.
      Result<int64_t> n = ParseInt(text);
      if (!n.ok()) return Errorf("cannot parse {} value as an integer: {}", text, Text(n.error()));
      numbers.push_back(*n);
    }
    if (!numbers.empty()) r->Value = std::move(numbers);
    return Holder(std::move(r));
  }
  // The list in the message follows `range`, so a user is not offered a kind that this policy type
  // refuses.
  return Error::New(fmt::format("'object_match_value' type '{}' is invalid. Must be one of: {}", kind,
                                range ? "'simple', 'range' or 'object'" : "'simple' or 'object'"));
}

template <PolicyType P>
Result<api::model::CriteriaList<api::kGeneration, P>> ConvertCriteria(const Val& matches) {
  // Criteria keep the order in which they are written, and the first one that cannot be converted
  // ends the work with its error. No `matches` blocks give an empty list, which is not an error at
  // this stage.
  api::model::CriteriaList<api::kGeneration, P> out;
  for (const Val& m : matches.List()) {
    if (!IsBlock(m)) return Error::New("matches is of invalid type");
    using Holder = decltype(Criteria<P>::ObjectMatchValue);
    // The object value is parsed before the record is appended, because it is the one step here
    // that can fail. The reference `c` taken next is used only within this pass, since a later
    // `emplace_back` may move the elements.
    TIVRAK_ASSIGN_OR_RETURN(Holder value, ParseObjectMatchValue<Holder>(m, api::model::AdmitsRange(P)));
    Criteria<P>& c = out.emplace_back();
    c.MatchType = m["match_type"].String();
    c.MatchValue = m["match_value"].String();
    c.MatchOperator = m["match_operator"].String();
    c.CaseSensitive = m["case_sensitive"].Bool();
    c.Negate = m["negate"].Bool();
    c.CheckIPs = m["check_ips"].String();
    c.ObjectMatchValue = std::move(value);
  }
  return out;
}

// The blocks of a `forward_settings` set, in set order.
Result<std::vector<Val>> ForwardBlocks(const Val& block) {
  // A value that is not a set is an error, whereas an empty set gives an empty vector. The fills
  // then run their loop zero times and leave the forward settings as they were created.
  const Val& set = block["forward_settings"];
  if (set.AsSet() == nullptr) return Errorf("{}: 'forward_settings' should be a set", tf::ErrValueShouldBeType());
  return set.List();
}

// One data source: its type, its rule block beyond the common attributes, and how a rule block
// fills its record beyond them.
struct Source {
  // The name the data source is registered under. It also forms the ID of a read without rules, so
  // changing it changes that ID as well.
  std::string type_name;
  std::string description;
  // Selects the demands, the discriminator and whether ranges are admitted. It must name the same
  // type as the template argument of `Converter` in `convert`, as nothing ties the two together at
  // compile time.
  PolicyType policy;
  std::string fennic_code;  // of the policy whose `match_rules` take the JSON
  // What `match_type` accepts in this source's `matches` blocks.
  std::vector<std::string> match_types;
  std::string rules_description;
  // Laid over the common attributes in `DataSource`; an entry with the name of a common one
  // replaces it.
  sdk::SchemaMap rule_attributes;
  std::vector<tfplugin::value::Stated> stated{};  // beyond what the rules' validation asks
  // Turns all `match_rules` blocks into records of this type, or gives the first error.
  std::function<Result<api::MatchRules>(const std::vector<Val>&)> convert;
};

// The common part of every rule block's conversion, then the type's own fill.
template <PolicyType P>
std::function<Result<api::MatchRules>(const std::vector<Val>&)> Converter(std::function<Status(const Val&, Rule<P>&)> fill) {
  // The returned function owns `fill`, so it can be stored in a `Source` and called long after
  // this one has returned. Each call starts from an empty list, and the first failure discards
  // what was built, so a caller gets either all the rules or an error.
  return [fill = std::move(fill)](const std::vector<Val>& blocks) -> Result<api::MatchRules> {
    api::MatchRules rules;
    for (const Val& block : blocks) {
      if (!IsBlock(block)) return Error::New("match rule is of invalid type: " + block.TypeName());
      TIVRAK_ASSIGN_OR_RETURN(auto matches, ConvertCriteria<P>(block["matches"]));
      auto r = std::make_shared<Rule<P>>();
      // The type comes from the template argument and not from the block, whose `type` attribute
      // is computed and is never filled in by the read.
      r->Type = std::string(api::model::Discriminator(P));
      r->Name = block["name"].String();
      r->Start = block["start"].Int();
      r->End = block["end"].Int();
      r->Matches = std::move(matches);
      r->Disabled = block["disabled"].Bool();
      // Runs last, when the common members are already in place, so a type's fill can read or
      // override them.
      TIVRAK_RETURN_IF_ERROR(fill(block, *r));
      rules.push_back(std::move(r));
    }
    return rules;
  };
}

sdk::Schema MatchURL() { return LengthText().Description("The URL that the rule matches incoming requests against"); }
sdk::Schema MatchesAlways() {
  return sdk::Bool().Optional().Description("The rule matches every request; used for default rules");
}
// Both ends are included and the value is a float, so `-1`, `0.5` and `100` pass while `-1.5` and
// `100.5` are refused.
sdk::Schema PassThroughPercent() {
  return sdk::Float().Required().Validate(sdk::ToDiagFunc(sdk::FloatBetween(-1, 100))).Description(
      "The range 0.0: 99.0 specifies the percentage of requests that pass through to the origin. The value of 100 "
      "means the request always passes through to the origin. A value of -1 means send everyone to the waiting room. "
      "Any number from -1 to 100 is taken, fractions included.");
}
// `min_path` decides whether an empty `path_and_qs` may be written: with 1 the text `""` is
// refused, with 0 it passes. Leaving the attribute out is possible either way, as it is optional.
sdk::Schema ForwardRewrite(int min_path) {
  return sdk::SetOf(sdk::Block({
                        {"origin_id", LengthText().Description("The ID of the conditional origin requests are forwarded to")},
                        {"use_incoming_query_string",
                         sdk::Bool().Optional().Description("Whether the query string is carried into the forwarded URL")},
                        {"path_and_qs", sdk::String()
                                            .Optional()
                                            .Validate(sdk::ToDiagFunc(sdk::StringLenBetween(min_path, kMaxText)))
                                            .Description("The path, resource and query string of the rewritten URL")},
                    }))
      .Required()
      .MaxItems(1)
      .Description("What happens to a matching request");
}

// Shared by the two types whose `forward_settings` come from `ForwardRewrite`. That schema admits
// one block, so the loop runs at most once and no block overwrites another.
template <PolicyType P>
Status FillForwardRewrite(const Val& block, Rule<P>& r) {
  r.MatchURL = block["match_url"].String();
  TIVRAK_ASSIGN_OR_RETURN(std::vector<Val> forward, ForwardBlocks(block));
  for (const Val& f : forward) {
    r.ForwardSettings.OriginID = f["origin_id"].String();
    r.ForwardSettings.PathAndQS = f["path_and_qs"].String();
    r.ForwardSettings.UseIncomingQueryString = f["use_incoming_query_string"].Bool();
  }
  return Ok();
}

// Shared by the two queueing types, whose records both have a `PassThroughPercent`. It has no step
// that can fail and returns a `Status` only to fit what `Converter` takes.
template <PolicyType P>
Status FillQueueing(const Val& block, Rule<P>& r) {
  r.MatchURL = block["match_url"].String();
  r.PassThroughPercent = block["pass_through_percent"].Float();
  return Ok();
}

// Built once, on the first call, and kept until the program ends. The read functions made in
// `DataSource` hold references to these elements, so the list must stay static and must not be
// copied, reordered or changed after it is built.
const std::vector<Source>& Sources() {
  static const std::vector<Source> sources = {
      {.type_name = "tivrak_fennics_skelvar_match_rule",
       .description =
           "Builds the match-rule JSON of a redirect policy version from match rules written as blocks.",
       .policy = PolicyType::kSKLV,
       .fennic_code = "SKLV",
       .match_types = Inserted({"regex"}),
       .rules_description = "A set of rules for policy",
       .rule_attributes =
           {{"matches_always", MatchesAlways()},
            {"use_relative_url",
             OneOf({"relative_url", "copy_scheme_hostname", "none", ""})
                 .Description("If set to relative_url, takes the path entered for the redirectUrl and sets it in the "
                              "response's Location header. If set to copy_scheme_hostname, creates an absolute path by "
                              "taking the protocol and hostname from the incoming request and combining them with path "
                              "information entered for the redirectUrl. If this property is not included, or is set to "
                              "none, then the redirect_url should be fully-qualified URL")},
            {"status_code", sdk::Int()
                                .Required()
                                .Validate(sdk::ToDiagFunc(sdk::IntInSlice({301, 302, 303, 307, 308})))
                                .Description("The HTTP response status code (allowed values: 301, 302, 303, 307, 308)")},
            {"redirect_url", sdk::String()
                                 .Required()
                                 .Validate(sdk::ToDiagFunc(sdk::StringLenBetween(0, kMaxText)))
                                 .Description("The URL the request is redirected to")},
            {"match_url", MatchURL()},
            {"use_incoming_query_string",
             sdk::Bool().Optional().Description("Whether the query string of the request is carried into the redirect URL")}},
       .convert = Converter<PolicyType::kSKLV>([](const Val& b, Rule<PolicyType::kSKLV>& r) -> Status {
         r.MatchesAlways = b["matches_always"].Bool();
         r.UseRelativeURL = b["use_relative_url"].String();
         // The schema admits five status codes, from 301 to 308, so narrowing to 32 bits cannot
         // lose anything.
         r.StatusCode = static_cast<int32_t>(b["status_code"].Int());
         r.RedirectURL = b["redirect_url"].String();
         r.MatchURL = b["match_url"].String();
         r.UseIncomingQueryString = b["use_incoming_query_string"].Bool();
         // Derived from the member set above, so it has to follow that assignment.
         // `copy_scheme_hostname` gives true; `relative_url`, `none` and an empty text give false.
         // The original text stays in `UseRelativeURL` as well.
         r.UseIncomingSchemeAndHost = r.UseRelativeURL == "copy_scheme_hostname";
         return Ok();
       })},
      {.type_name = "tivrak_fennics_corvane_match_rule",
       .description =
           "Builds the match-rule JSON of a load balancer policy version from match rules written as blocks.",
       .policy = PolicyType::kCRVN,
       .fennic_code = "CRVN",
       .match_types = Appended("range"),
       .rules_description = "A list of rules for a load balancing policy",
       .rule_attributes = {{"id", sdk::Int().Optional().Description("Tivrak internal use only")},
                           {"match_url", MatchURL()},
                           {"matches_always", MatchesAlways()},
                           {"forward_settings",
                            sdk::SetOf(sdk::Block({{"origin_id", sdk::String()
                                                                     .Required()
                                                                     .Validate(sdk::ToDiagFunc(sdk::StringLenBetween(0, kMaxText)))
                                                                     .Description("The ID of the origin matching "
                                                                                  "requests are forwarded to")}}))
                                .Required()
                                .Description("Where a matching request goes")}},
       .stated = {tfplugin::value::Stated::Text(
           "match_rules.forward_settings",
           "A rule forwards to one origin: of several blocks the read keeps one, the last in the set's order "
           "(not the order written), and drops the others.")},
       .convert = Converter<PolicyType::kCRVN>([](const Val& b, Rule<PolicyType::kCRVN>& r) -> Status {
         r.ID = b["id"].Int();
         r.MatchURL = b["match_url"].String();
         r.MatchesAlways = b["matches_always"].Bool();
         TIVRAK_ASSIGN_OR_RETURN(std::vector<Val> forward, ForwardBlocks(b));
         // The schema sets no limit of one block here, so each pass overwrites the one before. The
         // `stated` text above tells users which block is kept; a change to this loop has to
         // change that text too.
         for (const Val& f : forward) r.ForwardSettings.OriginID = f["origin_id"].String();
         return Ok();
       })},
      {.type_name = "tivrak_fennics_gorvant_match_rule",
       .description =
           "Builds the match-rule JSON of an allow/deny policy version from match rules written as blocks.",
       .policy = PolicyType::kGVNT,
       .fennic_code = "GORV",
       .match_types = BaseMatchTypes(),
       .rules_description = "A list of rules for an allow/deny policy",
       .rule_attributes = {{"allow_deny", sdk::String()
                                              .Required()
                                              .Validate(tf::ValidateStringInSlice({"allow", "deny", "denybranded"}))
                                              .Description("What happens to a request that meets all conditions: "
                                                           "allow, deny, or denybranded")},
                           {"matches_always", MatchesAlways()}},
       .convert = Converter<PolicyType::kGVNT>([](const Val& b, Rule<PolicyType::kGVNT>& r) -> Status {
         r.AllowDeny = b["allow_deny"].String();
         r.MatchesAlways = b["matches_always"].Bool();
         return Ok();
       })},
      {.type_name = "tivrak_fennics_wistram_match_rule",
       .description =
           "Builds the match-rule JSON of an audience-split policy version from match rules written as blocks.",
       .policy = PolicyType::kWSTM,
       .fennic_code = "WSTM",
       .match_types = Inserted({"range", "regex"}),
       .rules_description = "A list of rules for an audience-split policy",
       .rule_attributes = {{"match_url", MatchURL()}, {"forward_settings", ForwardRewrite(1)}},
       .convert = Converter<PolicyType::kWSTM>(FillForwardRewrite<PolicyType::kWSTM>)},
      {.type_name = "tivrak_fennics_tazmir_match_rule",
       .description =
           "Builds the match-rule JSON of a forward-rewrite policy version from match rules written as blocks.",
       .policy = PolicyType::kTAZM,
       .fennic_code = "TAZM",
       .match_types = Inserted({"regex"}),
       .rules_description = "A list of rules for a forward-rewrite policy",
       .rule_attributes = {{"match_url", MatchURL()}, {"forward_settings", ForwardRewrite(0)}},
       .convert = Converter<PolicyType::kTAZM>(FillForwardRewrite<PolicyType::kTAZM>)},
      {.type_name = "tivrak_fennics_quenlo_match_rule",
       .description =
           "Builds the match-rule JSON of an API-queueing policy version from match rules written as blocks.",
       .policy = PolicyType::kQENL,
       .fennic_code = "QENL",
       .match_types = BaseMatchTypes(),
       .rules_description = "A list of rules for an API-queueing policy",
       .rule_attributes = {{"match_url", MatchURL()}, {"pass_through_percent", PassThroughPercent()}},
       .convert = Converter<PolicyType::kQENL>(FillQueueing<PolicyType::kQENL>)},
      {.type_name = "tivrak_fennics_prylora_match_rule",
       .description =
           "Builds the match-rule JSON of a visitor-queueing policy version from match rules written as blocks.",
       .policy = PolicyType::kZEVLO,
       .fennic_code = "ZEVLO",
       .match_types = BaseMatchTypes(),
       .rules_description = "A list of rules for a visitor-queueing policy",
       .rule_attributes = {{"match_url", MatchURL()}, {"pass_through_percent", PassThroughPercent()}},
       .convert = Converter<PolicyType::kZEVLO>(FillQueueing<PolicyType::kZEVLO>)},
      {.type_name = "tivrak_fennics_brondel_match_rule",
       .description =
           "Builds the match-rule JSON of a gradual-release policy version from match rules written as blocks.",
       .policy = PolicyType::kBRND,
       .fennic_code = "BROD",
       .match_types = BaseMatchTypes(),
       .rules_description = "A list of rules for a gradual-release policy",
       .rule_attributes =
           {{"match_url", MatchURL()},
            {"matches_always", MatchesAlways()},
            {"forward_settings",
             sdk::SetOf(sdk::Block({{"origin_id", sdk::String()
                                                      .Required()
                                                      .Validate(sdk::ToDiagFunc(sdk::StringLenBetween(0, kMaxText)))
                                                      .Description("The ID of the conditional origin matching requests "
                                                                   "are forwarded to")},
                                    {"percent", sdk::Int()
                                                    .Required()
                                                    .Validate(sdk::ToDiagFunc(sdk::IntBetween(1, 100)))
                                                    .Description("The percentage of matching traffic sent to the origin")}}))
                 .Required()
                 .MaxItems(1)
                 .Description("Where the matching traffic goes")}},
       .convert = Converter<PolicyType::kBRND>([](const Val& b, Rule<PolicyType::kBRND>& r) -> Status {
         r.MatchURL = b["match_url"].String();
         r.MatchesAlways = b["matches_always"].Bool();
         TIVRAK_ASSIGN_OR_RETURN(std::vector<Val> forward, ForwardBlocks(b));
         for (const Val& f : forward) {
           r.ForwardSettings.OriginID = f["origin_id"].String();
           // The schema bounds the percentage to 1 through 100, so the cast cannot cut it. With
           // `MaxItems(1)` the origin and the percentage come from the same single block.
           r.ForwardSettings.Percent = static_cast<int32_t>(f["percent"].Int());
         }
         return Ok();
       })},
  };
  return sources;
}

// ---- the read ----

sdk::Diagnostics Fail(const Error& e) { return sdk::DiagFromErr(e); }

Status SetJson(sdk::ResourceData& d, const std::string& text) {
  if (Status st = d.Set("json", text); !st.ok()) return Errorf("{}: {}", Text(tf::ErrValueSet()), Text(st.error()));
  return Ok();
}

// Only redirect rules add their names, so every other type's lists share one ID.
std::string HashID(const api::MatchRules& rules) {
  // Rules named `a` and `b` are hashed as `id:a:b`, so renaming or reordering redirect rules
  // changes the ID. Other edits do not: a new `redirect_url` under the same names gives new JSON
  // with the old ID. A redirect rule without a name still adds its colon.
  std::string text = "id";
  for (const auto& r : rules) {
    // The pointer form of the cast gives null for a record of another type, which is how those
    // rules are passed over without an exception.
    if (const auto* redirect = dynamic_cast<const api::MatchRuleSKLV*>(r.get())) text += ":" + redirect->Name;
  }
  return common::hash::GetSHAString(text);
}

// Runs in a fixed order: fetch the blocks, convert them, validate the records, render the JSON,
// store it and set the ID. Each step returns its own error at once, so `json` is written only from
// rules that passed validation, and the ID is set only after `json` has been stored.
sdk::Diagnostics Read(const Source& s, sdk::ResourceData& d) {
  Result<std::vector<Val>> blocks = tf::GetListValue("match_rules", d);
  if (!blocks.ok()) {
    // Not finding `match_rules` is the one fetch error that is tolerated. It leads to an empty
    // `json` and an ID built from the type name, for example
    // `data_tivrak_fennics_corvane_match_rule`; any other error fails the read.
    if (!Is(blocks.error(), tf::ErrNotFound())) return Fail(blocks.error());
    if (Status st = SetJson(d, ""); !st.ok()) return Fail(st.error());
    d.SetId("data_" + s.type_name);
    return {};
  }
  // Checks every element before any is converted, so a malformed block late in the list is
  // reported ahead of a conversion error in an earlier one, and without the prefix added below.
  for (const Val& b : *blocks) {
    if (!IsBlock(b)) return Fail(Error::New("match rule is of invalid type: " + b.TypeName()));
  }
  Result<api::MatchRules> rules = s.convert(*blocks);
  if (!rules.ok()) return Fail(Errorf("'match_rules' - {}", Text(rules.error())));
  // Checks the converted records, where all values are known. It therefore also covers what
  // `WrittenRulesCheck` had to let pass because a value was still unknown.
  if (Status st = rules->Validate(); !st.ok()) return Fail(st.error());
  Result<std::string> text = json::MarshalIndent(*rules, "", "  ");
  if (!text.ok()) return Fail(text.error());
  if (Status st = SetJson(d, *text); !st.ok()) return Fail(st.error());
  d.SetId(HashID(*rules));
  return {};
}

// A known text of `v` that is empty (a null text counts as empty: the read takes it as "").
bool EmptyText(const tfplugin::value::Value& v) { return v.IsKnown() && (v.IsNull() || v.AsString().empty()); }

// The known elements of a list or set of blocks.
std::vector<tfplugin::value::Value> KnownBlocks(const tfplugin::value::Value& v) {
  std::vector<tfplugin::value::Value> out;
  // A null list and an unknown one both count as having no blocks, so the loops over the result
  // need no check of their own.
  if (v.IsNull() || !v.IsKnown()) return out;
  for (const tfplugin::value::Value& e : v.Elements()) {
    if (!e.IsNull() && e.IsKnown()) out.push_back(e);
  }
  return out;
}

// What the rules' validation refuses of values the configuration alone shows, refused while it is
// validated; a value known only at apply is left to the read.
tfplugin::value::Rule WrittenRulesCheck(const Source& s) {
  namespace value = tfplugin::value;
  // Read once here and captured by value below, so the check does not depend on `s` when the host
  // runs it later.
  const api::model::RuleDemands demands = api::model::DemandsOf(api::kGeneration, s.policy);
  std::string sentence =
      "Each `matches` block sets exactly one of `match_value` and `object_match_value`, and an "
      "`object_match_value` of type `object` sets `name`";
  // Each clause is added under the same flag that guards its check below. The two must change
  // together, or the sentence would promise a check that does not run, or leave one out.
  if (demands.match_type_required) sentence += "; every `matches` block sets `match_type`";
  if (demands.redirect_url_required) sentence += "; `redirect_url` is not empty";
  if (demands.origin_id_required) sentence += "; `forward_settings.origin_id` is not empty";
  sentence += ".";
  return sdk::ConfigCheck(sentence, [demands](const value::Value& config) {
    sdk::Diagnostics out;
    // Adds an error and goes on, so one validation can report several problems in several rules
    // rather than stop at the first.
    const auto refuse = [&out](const std::string& summary, const value::AttributePath& path) {
      out.AddError(summary, "", path);
    };
    const std::vector<value::Value> rules = KnownBlocks(config.GetAttr("match_rules"));
    for (size_t i = 0; i < rules.size(); ++i) {
      const value::AttributePath rule = value::AttributePath().Attr("match_rules").Index(static_cast<int64_t>(i));
      // The flag is tested first because only the redirect source declares `redirect_url`; rules
      // of other types have no such attribute to ask for.
      if (demands.redirect_url_required && EmptyText(rules[i].GetAttr("redirect_url"))) {
        refuse("redirect_url cannot be blank", rule.Attr("redirect_url"));
      }
      if (demands.origin_id_required) {
        for (const value::Value& f : KnownBlocks(rules[i].GetAttr("forward_settings"))) {
          if (EmptyText(f.GetAttr("origin_id"))) {
            // The path names the attribute without an index, since `forward_settings` is a set and
            // its elements have no position.
            refuse("origin_id cannot be blank", rule.Attr("forward_settings").Attr("origin_id"));
          }
        }
      }
      const value::Value matches = rules[i].GetAttr("matches");
      const std::vector<value::Value> criteria = KnownBlocks(matches);
      for (size_t j = 0; j < criteria.size(); ++j) {
        const value::AttributePath at = rule.Attr("matches").Index(static_cast<int64_t>(j));
        // A `match_type` left out is null and counts as empty, so it is refused just like a
        // written `""`. One that is still unknown is not empty and passes for now.
        if (demands.match_type_required && EmptyText(criteria[j].GetAttr("match_type"))) {
          refuse("match_type cannot be blank", at.Attr("match_type"));
        }
        const value::Value text = criteria[j].GetAttr("match_value");
        const value::Value object = criteria[j].GetAttr("object_match_value");
        // Whether exactly one of the two is set cannot be decided while either is unknown. The
        // whole pair is left to the read, including the check of `name` further down.
        if (!text.IsKnown() || !object.IsKnown()) continue;
        const bool has_text = !EmptyText(text);
        const bool has_object = !object.IsNull() && object.Length() > 0;
        // Equal flags mean both or neither. With `match_value = "x"` and an object block both are
        // true and the first message is used; with `match_value = ""` and no block both are false
        // and the second is used.
        if (has_text == has_object) {
          refuse(has_text ? "match_value must be blank when object_match_value is set"
                          : "match_value cannot be blank when object_match_value is blank",
                 at.Attr("match_value"));
          // Once the pair itself is wrong, a further complaint about the object's `name` would add
          // nothing.
          continue;
        }
        for (const value::Value& o : KnownBlocks(object)) {
          const value::Value type = o.GetAttr("type");
          // The kind must be known before it is compared, since `AsString` is meant for a known
          // text. An unknown `name` is not reported, because `EmptyText` is true only for known
          // values.
          if (type.IsKnown() && !type.IsNull() && type.AsString() == "object" && EmptyText(o.GetAttr("name"))) {
            refuse("name cannot be blank in an object_match_value of type object",
                   at.Attr("object_match_value").Attr("name"));
          }
        }
      }
    }
    return out;
  }).About({"match_rules"});
}

// What the rules' validation refuses that the schema and the rule above let through, said where
// it applies.
std::vector<tfplugin::value::Stated> Checked(const Source& s) {
  using tfplugin::value::Stated;
  const api::model::RuleDemands demands = api::model::DemandsOf(api::kGeneration, s.policy);
  // The empty path attaches the text to the data source as a whole, while the entries added below
  // name the attribute they concern. The limit is formatted in from `kMaxMatchRules`, so the text
  // follows the constant.
  std::vector<Stated> out = {Stated::Text(
      "", fmt::format("Its read checks the rules as the API client checks a policy version's match rules: at "
                      "plan, or at apply where an argument is known only then, it fails on more than {} rules, and "
                      "on what the check of `match_rules` refuses, where a value was known only then.",
                      api::model::kMaxMatchRules))};
  if (demands.matches_always_alone) {
    out.push_back(Stated::Text("match_rules.matches_always", "The read refuses it true beside `matches` blocks."));
  }
  if (demands.query_object_value_refused) {
    out.push_back(Stated::Text("match_rules.matches.object_match_value",
                               "The read refuses it in a block whose `match_type` is `query`."));
  }
  // The source's own statements come last, after those derived from the demands, so a source has
  // to list only what is particular to it.
  out.insert(out.end(), s.stated.begin(), s.stated.end());
  return out;
}

// Where the JSON goes: the policy of the type's code, of the older API where only it takes the type.
std::string JsonDescription(const Source& s) {
  // The same demands that drive the checks also decide this text, so the note about older-API
  // policies appears exactly for the types not marked as shared.
  const bool shared = api::model::DemandsOf(api::kGeneration, s.policy).shared;
  return fmt::format("A match_rules JSON structure generated from the schema: the `match_rules` of a "
                     "`tivrak_fennics_policy` whose `fennic_code` is `{}`{}. Empty without `match_rules` blocks",
                     s.fennic_code,
                     shared ? "" : ", an older-API policy (`is_shared = false`, the default): the shared policies "
                                   "take no such rules");
}

// Joins the common rule attributes, the source's own ones, the read and the checks into one
// resource. `s` must outlive the result, because the read function keeps a reference to it; the
// elements of `Sources()` meet that.
sdk::Resource DataSource(const Source& s) {
  // A per-source copy, as the source's attributes are merged into it and it is then moved into the
  // block.
  sdk::SchemaMap rule = {
      {"name", LengthText().Description("A label for the rule, at most 8192 bytes long")},
      {"type", sdk::String().Computed().Description(
                   fmt::format("The policy type of the rule, fixed by the data source: it shows in `json` as `{}`, "
                               "not here",
                               api::model::Discriminator(s.policy)))},
      {"start", Epoch("The start time for this match (in seconds since the epoch)")},
      {"end", Epoch("The end time for this match (in seconds since the epoch)")},
      {"matches", sdk::ListOf(MatchesBlock(s.match_types, api::model::AdmitsRange(s.policy)))
                      .Optional()
                      .Description("Defines a set of match objects")},
      {"disabled",
       sdk::Bool().Optional().Description("If true, the rule is not evaluated against incoming requests")},
  };
  // `insert_or_assign` lets the source win over a common attribute of the same name, where a plain
  // insert would silently keep the common one.
  for (const auto& [name, schema] : s.rule_attributes) rule.insert_or_assign(name, schema);
  sdk::Resource r = schemamap::NewDataSource(
      {.description = s.description,
       .schema = {{"match_rules",
                   sdk::ListOf(sdk::Block(std::move(rule))).Optional().Description(s.rules_description)},
                  {"json", sdk::String().Computed().Description(JsonDescription(s))}},
       // Reads the configuration only: no client, no logger.
       .nothing_matches = schemamap::NothingMatches::Local(),
       .read = [&s](schemamap::Op& op) { return op.Append(Read(s, op.d)); }});
  r.stated = Checked(s);
  // Reports problems while the configuration is validated; the read repeats the demands on the
  // final values. Both take them from the same policy type and generation.
  r.rules = {WrittenRulesCheck(s)};
  return r;
}

}  // namespace

// Builds one data source per entry of `Sources()`, in that order. A new match-rule type therefore
// needs just a new entry there. The loop binds by reference: a copy of the entry would be gone by
// the time the read function used it.
subprovider::SDKTypes MatchRuleDataSources() {
  subprovider::SDKTypes out;
  for (const Source& s : Sources()) out.emplace_back(s.type_name, DataSource(s));
  return out;
}

}  // namespace tivrak::provider::products::fennics
