// The plan checks of tivrak_larkflow as the type's rules: all run, each error a diagnostic of its own.
#include <fmt/format.h>

#include <algorithm>

#include "base/text.h"
#include "provider/products/larkflow/stream.h"
#include "tfplugin/sdk/rules.h"
#include "tfplugin/value/rule_text.h"

namespace tivrak::provider::products::larkflow {

namespace {

using Kind = sdk::Val::Kind;

// Holds only for a stream that already has an id and whose `stream_name` is absent, nil or blank
// in the values read. A stream still to be created has no id, so it goes through the checks even
// when its name is empty. The checks here call this first, so that removing a stream isn't stopped
// by rules about its settings.
bool IsDestroy(const sdk::Reader& d) {
  if (d.Id().empty()) return false;
  auto [v, present] = d.GetOkExists("stream_name");
  return !present || v.IsNil() || TrimSpace(v.String()).empty();
}

// False both for an unset value and for one that isn't a bool, so a caller that must tell "off"
// from "not yet known" has to ask NewValueKnown first.
bool PlannedTrue(const sdk::ResourceDiff& d, std::string_view key) {
  auto [v, set] = d.GetOk(key);
  return set && v.kind() == Kind::kBool && v.Bool();
}

// An unset key, or a value that is neither a list nor a set, counts as 0, the same as an empty
// list.
size_t PlannedCount(const sdk::ResourceDiff& d, std::string_view key) {
  auto [v, set] = d.GetOk(key);
  return set && (v.kind() == Kind::kList || v.kind() == Kind::kSet) ? v.Len() : 0;
}

// The first of `names` present in the plan with an element.
std::string FirstPresent(const sdk::Reader& d, const std::vector<std::string>& names) {
  // The order of `names` decides which one is returned when several are present, and that name
  // ends up in the error text. An empty block counts as absent, and an empty result means none was
  // found.
  for (const std::string& n : names) {
    auto [v, present] = d.GetOkExists(n);
    if (present && (v.kind() == Kind::kSet || v.kind() == Kind::kList) && v.Len() > 0) return n;
  }
  return "";
}

Status ValidateLatencyProfileLogType(const sdk::ResourceDiff& d, const sdk::Meta&) {
  // A log type known only at apply can't be compared yet. Without these two tests the placeholder
  // would be read as some other log type than `CDN` and refused too early.
  if (IsDestroy(d) || !d.NewValueKnown("log_type") || RawValueUnknownInDiff(d, "log_type")) return Ok();
  // The block is looked up in the configuration as written, not in the planned values, so only a
  // `latency_profile` the user wrote can raise the error.
  const tfplugin::value::Value raw = d.GetRawConfig();
  if (raw.IsNull() || !raw.IsKnown()) return Ok();
  const tfplugin::value::Value profile = raw.GetAttr("latency_profile");
  if (profile.IsNull() || !profile.IsKnown()) return Ok();
  const std::string log_type = LogTypeFromDiff(d);
  if (log_type != "CDN") return LatencyProfileLogTypeError(log_type);
  return Ok();
}

Status ValidateLogTypeZimbrelSupport(const sdk::ResourceDiff& d, const sdk::Meta&) {
  if (IsDestroy(d) || !d.NewValueKnown("log_type") || RawValueUnknownInDiff(d, "log_type")) return Ok();
  const std::string log_type = LogTypeFromDiff(d);
  // The error needs all three: a known flag, a log type that is no key of the V4 map, and the flag
  // on. With the flag off or unset, any log type passes here.
  if (d.NewValueKnown("zimbrel_support") && !LogTypeToV4StreamType().count(log_type) &&
      PlannedTrue(d, "zimbrel_support")) {
    return LogTypeNotSupportedByV4(log_type);
  }
  return Ok();
}

// A list that only the newer API sends, written while `zimbrel_support` is off.
Status ValidateZimbrelSupportNeeded(const sdk::ResourceDiff& d, std::string_view list) {
  // An unset flag counts as off, but an unknown one ends the check, since it may still turn out
  // true.
  if (IsDestroy(d) || !d.NewValueKnown("zimbrel_support") || PlannedTrue(d, "zimbrel_support")) return Ok();
  // An empty list passes with the flag off; a single element is enough for the error.
  if (!d.NewValueKnown(list) || RawValueUnknownInDiff(d, list) || PlannedCount(d, list) == 0) return Ok();
  return Errorf("`{}` requires `zimbrel_support = true`", list);
}

// Stops at the first repeat and names it: for 5, 7, 5, 7 the error is about 5, and 7 shows up only
// once 5 is corrected.
Status ValidateWebSocketFieldsOnce(const sdk::ResourceDiff& d, const sdk::Meta&) {
  if (IsDestroy(d) || !d.NewValueKnown("websocket_dataset_fields") ||
      RawValueUnknownInDiff(d, "websocket_dataset_fields")) {
    return Ok();
  }
  auto [v, set] = d.GetOk("websocket_dataset_fields");
  if (!set || v.kind() != Kind::kList) return Ok();
  std::set<int64_t> seen;
  for (const sdk::Val& e : v.List()) {
    // Elements that aren't integers are passed over, because only integers can be compared as
    // field numbers here.
    if (e.kind() != Kind::kInt && e.kind() != Kind::kInt64) continue;
    // The insert reports false in `second` when the number is already in the set, so one call both
    // tests and records it.
    if (!seen.insert(e.Int()).second) {
      return Errorf("data set field {} is listed more than once in `websocket_dataset_fields`", e.Int());
    }
  }
  return Ok();
}

Status ValidateNoMidgressField(const sdk::ResourceDiff& d, const sdk::Meta&) {
  if (IsDestroy(d)) return Ok();
  auto [fields, present] = d.GetOkExists("dataset_fields");
  // Nothing written means nothing to search. A value that is there but isn't a list is an error
  // below, not a pass.
  if (!present || fields.IsNil()) return Ok();
  if (fields.kind() != Kind::kList) {
    // The doubled braces are the format string's escape for one literal pair, so the text reads
    // `[]interface{}`; single braces would be taken as a placeholder.
    return Errorf("dataset_fields has unexpected type, expected []interface{{}} but got {}",
                  fields.TypeName());
  }
  for (const sdk::Val& e : fields.List()) {
    // The kind is tested before the number is read, so an element of another kind is skipped and
    // the search goes on.
    if ((e.kind() == Kind::kInt || e.kind() == Kind::kInt64) && e.Int() == kMidgressField) {
      return Errorf(
          "dataset field {} (midgress) cannot be manually specified in dataset_fields. Use "
          "collect_midgress = true to enable midgress data collection",
          kMidgressField);
    }
  }
  return Ok();
}

// The connectors that name their own files, as a sentence lists them.
std::vector<std::string> NamingConnectors() {
  // Joins two connector lists without repeats: with a, b in the first and b, c in the second the
  // result is a, b, c. The result feeds both the rule's sentence and the test for unknown
  // connectors, so a connector added to either list reaches both.
  std::vector<std::string> out = ConnectorsWithoutFilenameOptions();
  for (const std::string& c : JsonOnlyConnectors()) {
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  }
  return out;
}

// A connector that names its own files takes the default prefix and suffix only: at plan where the
// delivery and the connectors are known, and again as the stream is written.
Status ValidateUploadFileNames(const sdk::Reader& d) {
  if (IsDestroy(d) || RawValueUnknownInDiff(d, "delivery_configuration")) return Ok();
  // One unknown connector block ends the check, because it can't yet be said whether that
  // connector is in use.
  for (const std::string& c : NamingConnectors()) {
    if (RawValueUnknownInDiff(d, c)) return Ok();
  }
  // The connectors without file name options are searched first, so if one from each list is
  // present, the error names the one from this list.
  std::string connector = FirstPresent(d, ConnectorsWithoutFilenameOptions());
  if (connector.empty()) connector = FirstPresent(d, JsonOnlyConnectors());
  if (connector.empty()) return Ok();
  auto [delivery, present] = d.GetOkExists("delivery_configuration");
  if (!present || (delivery.kind() != Kind::kSet && delivery.kind() != Kind::kList) || delivery.Len() == 0)
    return Ok();
  // Only the first delivery block is looked at; the length test above makes `front()` valid.
  const sdk::Val e = delivery.List().front();
  const std::string prefix = e["upload_file_prefix"].String();
  const std::string suffix = e["upload_file_suffix"].String();
  // Both values have to be the defaults. A default prefix with a changed suffix is refused, and
  // the message shows both values as they were read.
  if (prefix == kDefaultUploadFilePrefix && suffix == kDefaultUploadFileSuffix) return Ok();
  return Errorf("upload_file_prefix ({}) / upload_file_suffix ({}) cannot be used with {}", prefix, suffix,
                connector);
}

// The lists a stream of `log_type` needs and refuses, checked where the plan holds that log type.
tfplugin::value::Rule LogTypeListsCheck(const std::string& log_type,
                                        const std::vector<FieldRequirement>& fields) {
  // These two lists only build the rule's sentence. The verdict comes from
  // ValidateStreamTypeConfigFromDiff in the lambda below.
  std::vector<std::string> needs, refuses;
  for (const FieldRequirement& r : fields) {
    if (r.required) {
      // A field with an alternative is worded as a pair: `a`, required unless `b` is present,
      // becomes "at least one of `a` and `b`". A field without one is just quoted.
      needs.push_back(r.required_unless_present.empty()
                          ? "`" + r.field + "`"
                          : fmt::format("at least one of `{}` and `{}`", r.field, r.required_unless_present));
    }
    if (r.forbidden) refuses.push_back(r.field);
  }
  // Sorting makes the refused names independent of the order in the requirements table; the needed
  // ones keep the table's order.
  std::sort(refuses.begin(), refuses.end());
  std::string said =
      fmt::format("With `log_type` `{}`, a stream needs {}", log_type,
                  needs.empty() ? "none of the lists of what it monitors" : Join(needs, " and "));
  if (!refuses.empty()) said += " and refuses " + tfplugin::value::NameList(refuses, "and");
  // The log type is captured by copy, since the rule is run long after the loop variable it was
  // passed from is gone.
  return sdk::PlanCheck(said + ".", [log_type](const sdk::ResourceDiff& d, const sdk::Meta&) -> Status {
    if (IsDestroy(d) || !d.NewValueKnown("log_type") || RawValueUnknownInDiff(d, "log_type")) return Ok();
    // PlanRules makes one such rule per log type, and they all run on a plan. This test silences
    // those for other log types, so a stream is held only to the lists of its own.
    if (LogTypeFromDiff(d) != log_type) return Ok();
    return ValidateStreamTypeConfigFromDiff(d, log_type);
  });
}

// The delimiters a structured line takes; a JSON line has none.
const std::vector<std::string>& Delimiters() {
  // Built once, on the first call, and shared after that. Because each call returns the same
  // vector, `begin()` and `end()` taken from separate calls in ValidateDelimiter form a valid
  // range.
  static const std::vector<std::string> kDelimiters = {"SPACE", "TAB"};
  return kDelimiters;
}

// The delivery's delimiter as the stream's write checks it, before anything is sent; whether the
// format takes one at all is the rules' beside it.
Status ValidateDelimiter(const sdk::ResourceDiff& d, const sdk::Meta&) {
  // A format or delimiter known only at apply is checked then, when the stream is written.
  if (IsDestroy(d) || !d.NewValueKnown("delivery_configuration") || RawValueUnknownInDiff(d, "delivery_configuration"))
    return Ok();
  auto [delivery, present] = d.GetOkExists("delivery_configuration");
  if (!present || (delivery.kind() != Kind::kSet && delivery.kind() != Kind::kList) || delivery.Len() == 0) return Ok();
  const sdk::Val e = delivery.List().front();
  const std::string delimiter = e["field_delimiter"].String();
  // An empty delimiter and a format other than STRUCTURED are left to the RequiredWhen and
  // RefusedWhen rules in PlanRules, so one mistake isn't reported twice.
  if (e["format"].String() != "STRUCTURED" || delimiter.empty()) return Ok();
  // The match is exact, letter case included: `TAB` passes and `tab` is refused.
  if (std::find(Delimiters().begin(), Delimiters().end(), delimiter) == Delimiters().end()) {
    return Errorf("`field_delimiter` must be one of {}, got: {}", Join(Delimiters(), ", "), delimiter);
  }
  return Ok();
}

// An absent value and one that isn't a string both come back as empty text, which the callers
// treat as not written.
std::string PlannedText(const sdk::ResourceDiff& d, std::string_view key) {
  auto [v, present] = d.GetOkExists(key);
  return present && v.kind() == Kind::kString ? v.String() : "";
}

// A group as written, without its prefix.
std::string GroupText(const std::string& group) {
  // The prefix is looked for at the very start and cut once, and blanks are trimmed afterwards:
  // `grp_ 12 ` gives `12`. A bare `grp_` gives empty text and so counts as no group at all.
  return std::string(TrimSpace(group.substr(0, 4) == "grp_" ? group.substr(4) : group));
}

// A group as written, with or without its prefix, that is not a group number of at least 1; the
// empty text is the required clause's.
Status ValidateGroupIDForm(const std::string& group, const std::string& log_type) {
  const std::string t = GroupText(group);
  if (t.empty()) return Ok();
  // The parser gets the text as written, prefix included, while the error quotes the text without
  // it.
  Result<int64_t> n = ParseGroupIDString(group);
  if (!n.ok()) return Errorf("invalid `group_id` {}: {}", sdk::QuoteGo(t), n.error().Message());
  // A text that parses can still be 0 or negative, which is no valid group number, so the range is
  // tested apart from the parsing.
  if (*n < 1) return Errorf("`group_id` must be at least 1 for log_type {}", sdk::QuoteGo(log_type));
  return Ok();
}

Status ValidateGroupIDPresent(const std::string& group, const std::string& log_type) {
  // Passes whatever is not blank and leaves its form to ValidateGroupIDForm, which in turn passes
  // blank text. So a given group fails at most one of the two: blank text only here, `grp_abc`
  // only there.
  if (log_type == "CDN" || !GroupText(group).empty()) return Ok();
  return Errorf("`group_id` is required for log_type {}", sdk::QuoteGo(log_type));
}

Status ValidateContractIDByLogType(const sdk::ResourceDiff& d) {
  if (IsDestroy(d) || !d.NewValueKnown("log_type") || RawValueUnknownInDiff(d, "log_type")) return Ok();
  const std::string log_type = LogTypeFromDiff(d);
  // `CDN` needs no contract, and one known only at apply is looked at when the stream is written.
  if (log_type == "CDN" || RawValueUnknownInDiff(d, "contract_id")) return Ok();
  // The emptiness test comes after normalizing, so a text that normalizes to nothing counts as no
  // contract.
  if (NormalizeContractID(PlannedText(d, "contract_id")).empty()) {
    return Errorf("`contract_id` is required for log_type {}", sdk::QuoteGo(log_type));
  }
  return Ok();
}

// The group's clauses at plan: `required`, that a stream of another log type than CDN has one,
// else that the one written is a group number.
Status ValidateGroupIDByLogType(const sdk::ResourceDiff& d, bool required) {
  if (IsDestroy(d) || !d.NewValueKnown("log_type") || RawValueUnknownInDiff(d, "log_type")) return Ok();
  const std::string log_type = LogTypeFromDiff(d);
  // An unknown group in the configuration defers both clauses for every log type. For `CDN` a
  // planned value that isn't known yet defers them too.
  if (RawValueUnknownInDiff(d, "group_id") || (log_type == "CDN" && !d.NewValueKnown("group_id")))
    return Ok();
  const std::string group = PlannedText(d, "group_id");
  // The form clause also holds for `CDN`: such a stream may leave the group out, but one that is
  // written must be a number of at least 1.
  return required ? ValidateGroupIDPresent(group, log_type) : ValidateGroupIDForm(group, log_type);
}
// ScopeRule takes plain function pointers with a single argument, which can't carry the `required`
// flag, so each clause gets a function of its own.
Status ValidateGroupIDRequired(const sdk::ResourceDiff& d) { return ValidateGroupIDByLogType(d, true); }
Status ValidateGroupIDWritten(const sdk::ResourceDiff& d) { return ValidateGroupIDByLogType(d, false); }

// The same clauses as the stream is written.
Status GroupIDAtWrite(const sdk::Reader& d, const std::string& log_type, bool required) {
  // An unset group becomes empty text, as in PlannedText, so the shared clauses treat it alike at
  // plan and at write.
  auto [v, set] = d.GetOk("group_id");
  const std::string group = set ? v.String() : "";
  return required ? ValidateGroupIDPresent(group, log_type) : ValidateGroupIDForm(group, log_type);
}

// A scope rule, checked at plan on the diff and again when the stream is written, with the values
// known then.
tfplugin::value::Rule ScopeRule(std::string attribute, std::string sentence,
                                Status (*planned)(const sdk::ResourceDiff&),
                                Status (*written)(const sdk::Reader&, const std::string&)) {
  // Both functions are captured as plain pointers, which is why the lambdas handed in from
  // PlanRules can't capture anything.
  return tfplugin::value::Rule::Check(
             std::move(sentence),
             [planned, written](const tfplugin::value::RuleView& v, sdk::Diagnostics* out) {
               const sdk::Reader* d = sdk::ReaderOf(v);
               // With no reader behind the view there are no values to judge, and the rule stays
               // silent.
               if (!d) return;
               Status st = Ok();
               // The reader's type tells the step: a ResourceDiff means plan, and any other reader
               // means the stream is being written. The plan functions need the diff, since only
               // it is asked which values are still unknown.
               if (const auto* diff = dynamic_cast<const sdk::ResourceDiff*>(d)) {
                 // The plan function reads the log type itself, because it must first see whether
                 // that is known.
                 st = planned(*diff);
               } else if (const std::string log_type = d->Get("log_type").String(); !log_type.empty()) {
                 // Reached only with a log type that isn't empty; without one, neither clause can
                 // be decided and no error is added.
                 st = written(*d, log_type);
               }
               if (!st.ok()) out->AddError(st.error().Message());
             })
      .About({std::move(attribute)})
      .At({tfplugin::value::RuleStep::kPlan, tfplugin::value::RuleStep::kApply});
}

Status ValidateNoScopeWithZimbrelSupport(const sdk::ResourceDiff& d, const sdk::Meta&) {
  if (IsDestroy(d) || !d.NewValueKnown("zimbrel_support")) return Ok();
  // The rule is about `CDN` streams with the flag on. An unknown log type may still become
  // something else, so it passes here.
  if (!PlannedTrue(d, "zimbrel_support") || LogTypeFromDiff(d) != "CDN" || RawValueUnknownInDiff(d, "log_type")) {
    return Ok();
  }
  // Decided by the two values it reads, whatever else is known only at apply.
  const tfplugin::value::Value raw = d.GetRawConfig();
  // The scope is read from the configuration, so a contract or group that appears only in the
  // planned values doesn't count as written.
  if (raw.IsNull() || !raw.IsKnown()) return Ok();
  // The contract is tested first, so with both written the error names `contract_id`, and
  // `group_id` comes up once that one is removed.
  for (const char* attr : {"contract_id", "group_id"}) {
    const tfplugin::value::Value v = raw.GetAttr(attr);
    // The order of the tests matters: the text may be read only after the value is known to be
    // neither null nor unknown. A blank text passes as left out.
    if (!v.IsNull() && v.IsKnown() && !TrimSpace(v.AsString()).empty()) {
      return Errorf(
          "`{}` isn't supported with `zimbrel_support = true`, because the streams are account-wide; remove it from "
          "the configuration",
          attr);
    }
  }
  return Ok();
}

Status ValidateObjectLimit(const sdk::ResourceDiff& d, const sdk::Meta&) {
  if (IsDestroy(d) || !d.NewValueKnown("zimbrel_support")) return Ok();
  // Either list being unknown ends the check, since the sum would come out too low and the total
  // couldn't be trusted.
  if (!PlannedTrue(d, "zimbrel_support") || RawValueUnknownInDiff(d, "properties") ||
      RawValueUnknownInDiff(d, "environments")) {
    return Ok();
  }
  auto [p, p_set] = d.GetOk("properties");
  auto [e, e_set] = d.GetOk("environments");
  // `properties` is counted only as a list and `environments` only as a set; an unset value or
  // another kind adds 0.
  const int64_t props = p_set && p.kind() == Kind::kList ? static_cast<int64_t>(p.Len()) : 0;
  const int64_t envs = e_set && e.kind() == Kind::kSet ? static_cast<int64_t>(e.Len()) : 0;
  // Reaching the limit is allowed. If it were 10, then 7 properties and 3 environments would pass,
  // and 7 and 4 would be refused.
  if (props + envs > kObjectLimit) {
    return Errorf("a stream can monitor at most {} properties and environments together, got {} properties and {} "
                  "environments",
                  kObjectLimit, props, envs);
  }
  return Ok();
}

}  // namespace

// Builds the whole rule list anew on each call: the fixed rules first, then one per log type, one
// per JSON-only connector, and last the connectors' own. Since the rules run independently, none
// may count on another having passed, which is why each check repeats its own guards for destroy
// and unknown values.
tfplugin::value::Rules PlanRules() {
  using sdk::PlanCheck;
  using tfplugin::value::Rule;
  using tfplugin::value::RuleStep;
  using tfplugin::value::RuleView;
  using tfplugin::value::When;
  tfplugin::value::Rules rules = {
      PlanCheck("`latency_profile` is set only when `log_type` is `CDN`.", ValidateLatencyProfileLogType),
      PlanCheck("With `zimbrel_support = true`, `log_type` is `CDN`, the only log type it takes.",
                ValidateLogTypeZimbrelSupport),
      PlanCheck("`environments` needs `zimbrel_support = true`.",
                [](const sdk::ResourceDiff& d, const sdk::Meta&) {
                  return ValidateZimbrelSupportNeeded(d, "environments");
                }),
      PlanCheck("`websocket_dataset_fields` needs `zimbrel_support = true`.",
                [](const sdk::ResourceDiff& d, const sdk::Meta&) {
                  return ValidateZimbrelSupportNeeded(d, "websocket_dataset_fields");
                }),
      PlanCheck("`websocket_dataset_fields` lists each field once.", ValidateWebSocketFieldsOnce),
      PlanCheck(
          fmt::format("`dataset_fields` cannot list the midgress field `{}`: collect_midgress asks for it.",
                      kMidgressField),
          ValidateNoMidgressField),
      Rule::Check(fmt::format("A connector that names its own files ({}) takes only the default "
                              "`upload_file_prefix` and `upload_file_suffix`.",
                              tfplugin::value::NameList(NamingConnectors(), "or")),
                  [](const RuleView& v, sdk::Diagnostics* out) {
                    const sdk::Reader* d = sdk::ReaderOf(v);
                    // The same function serves plan and apply, as it needs only a Reader; values
                    // unknown at plan are therefore judged at apply.
                    if (Status st = d ? ValidateUploadFileNames(*d) : Ok(); !st.ok())
                      out->AddError(st.error().Message());
                  })
          .About({"delivery_configuration.upload_file_prefix", "delivery_configuration.upload_file_suffix"})
          .At({RuleStep::kPlan, RuleStep::kApply}),
      Rule::RequiredWhen("field_delimiter", When::Is("format", {"STRUCTURED"}))
          .Within("delivery_configuration")
          .Says(fmt::format("`field_delimiter` is required for the {} format", sdk::QuoteGo("STRUCTURED"))),
      Rule::RefusedWhen("field_delimiter", When::Is("format", {"JSON"}))
          .Within("delivery_configuration")
          .Says(fmt::format("`field_delimiter` must be left unset for the {} format", sdk::QuoteGo("JSON"))),
      PlanCheck(fmt::format("In `delivery_configuration`, a `field_delimiter` is {}.",
                            tfplugin::value::NameList(Delimiters(), "or")),
                ValidateDelimiter)
          .About({"delivery_configuration"}),
      ScopeRule("contract_id", "Required when `log_type` is not `CDN`.", ValidateContractIDByLogType,
                [](const sdk::Reader& d, const std::string& log_type) -> Status {
                  // Only the success or failure of the lookup matters here; the contract itself is
                  // dropped and the error is passed on.
                  auto contract = GetContractIDForStream(d, log_type);
                  return contract.ok() ? Ok() : Status(contract.error());
                }),
      ScopeRule("group_id", "Required when `log_type` is not `CDN`.", ValidateGroupIDRequired,
                [](const sdk::Reader& d, const std::string& log_type) {
                  return GroupIDAtWrite(d, log_type, true);
                }),
      ScopeRule("group_id", "Where set, a group number of at least 1, with or without the `grp_` prefix.",
                ValidateGroupIDWritten,
                [](const sdk::Reader& d, const std::string& log_type) {
                  return GroupIDAtWrite(d, log_type, false);
                }),
      // The update leaves the group out, and the platform keeps the one the stream was created in.
      Rule::NotChangeable("group_id")
          .Says("group_id cannot be changed",
                "A stream's group is sent only when the stream is created: for another group, create the "
                "stream "
                "there."),
      PlanCheck(
          "With `zimbrel_support = true` and `log_type` `CDN`, `contract_id` and `group_id` are left out: "
          "the streams are account-wide.",
          ValidateNoScopeWithZimbrelSupport),
      PlanCheck(fmt::format("With `zimbrel_support = true`, a stream monitors at most {} `properties` and "
                            "`environments` together.",
                            kObjectLimit),
                ValidateObjectLimit),
  };
  // The rules' sentences come from the same table as their log types, so a log type added there
  // gets its rule without a change here.
  for (const auto& [log_type, fields] : LogTypeConfigs())
    rules.push_back(LogTypeListsCheck(log_type, fields));
  // A JSON-only connector sends no structured lines.
  for (const std::string& c : JsonOnlyConnectors()) {
    // Refuses `STRUCTURED` only while this connector is set, so other connectors keep both
    // formats. There is one rule per connector, so that the message can name it.
    rules.push_back(Rule::RefusedWhen("delivery_configuration.format", {"STRUCTURED"}, When::Set(c))
                        .Says(fmt::format("'{}' supports only JSON log format", c)));
  }
  // Rules are moved out one by one, not copied; a container returned by value stays alive until
  // the loop ends.
  for (Rule& r : ConnectorRules()) rules.push_back(std::move(r));
  return rules;
}

}  // namespace tivrak::provider::products::larkflow
