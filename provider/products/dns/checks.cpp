// The checks a record set passes before it is written, run on the configuration merged with the
// state: the table's rules per type, and the checks of the configuration as written (a written 0
// counts there, where the merged view cannot tell it from one left out).
#include <arpa/inet.h>
#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/products/dns/records.h"
#include "provider/products/dns/txt.h"
#include "tfplugin/sdk/rules.h"
#include "tfplugin/value/rule_text.h"

namespace tivrak::provider::products::dns {

namespace tf = common::tf;
namespace value = tfplugin::value;
using sdk::Val;

// A key that is not found becomes an empty text, so leaving out an optional argument is no error;
// any other failure is passed on. Callers cannot tell an empty text from one left out.
Result<std::string> ReadString(const sdk::Fetcher& d, std::string_view key) {
  Result<std::string> v = tf::GetStringValue(key, d);
  if (!v.ok() && Is(v.error(), tf::ErrNotFound())) return std::string();
  return v;
}

// Left out and 0 look the same to callers. A check that has to tell them apart looks at the
// written configuration instead, as DNSKEY does for protocol and Needed does for numbers.
Result<int64_t> ReadInt(const sdk::Fetcher& d, std::string_view key) {
  Result<int64_t> v = tf::GetIntValue(key, d);
  if (!v.ok() && Is(v.error(), tf::ErrNotFound())) return int64_t{0};
  return v;
}

// An absent list becomes an empty one, which Targets then refuses as not set.
Result<std::vector<Val>> ReadList(const sdk::Fetcher& d, std::string_view key) {
  Result<std::vector<Val>> v = tf::GetListValue(key, d);
  if (!v.ok() && Is(v.error(), tf::ErrNotFound())) return std::vector<Val>{};
  return v;
}

namespace {

bool IsSet(const sdk::Reader& d, std::string_view key) { return d.GetOk(key).second; }

// Both ends are allowed: 0 and 65535 pass, -1 and 65536 do not.
bool OutsideUint16(int64_t v) { return v < 0 || v > 65535; }

// The targets, each a text; an empty list is refused.
Result<std::vector<std::string>> Targets(const sdk::Reader& d, std::string_view element_error) {
  TIVRAK_ASSIGN_OR_RETURN(std::vector<Val> list, ReadList(d, "target"));
  if (list.empty()) return Error::New("configuration argument target must be set");
  std::vector<std::string> out;
  for (const Val& v : list) {
    // The first element that is not a text ends the reading. The wording comes from the caller,
    // because the record types word this error differently.
    if (v.kind() != Val::Kind::kString) return Error::New(std::string(element_error));
    out.push_back(v.String());
  }
  return out;
}

// A value a type needs, on a rule's view: a number as the configuration writes it, where 0 is a
// value (the plan reads a 0 as left out); a text or a list where not empty.
bool Needed(const value::RuleView& v, const std::string& key) {
  if (v.At(key).set()) return true;
  // The first test fails for a number written as 0, so the configuration is asked as well: a
  // written 0 has the text "0" and counts, while an empty text still counts as unset.
  const value::Seen written = v.Configured(key);
  return written.set() && written.text == "0";
}

// The configuration as written, which both kinds of view hold.
value::Value WrittenConfig(const value::RuleView& v) {
  // A view built on a Reader is asked first, then one that holds values alone. Any other kind of
  // view gives a default Value.
  if (const sdk::Reader* d = sdk::ReaderOf(v)) return d->GetRawConfig();
  const auto* values = dynamic_cast<const value::ValueRuleView*>(&v);
  return values ? values->config() : value::Value();
}

// A number on a rule's view; left out, 0.
Result<int64_t> NumberAt(const value::RuleView& v, const std::string& key) {
  const std::string text = v.At(key).text;
  // An empty text is turned into 0 before ParseInt, which needs digits to read. A text that is
  // present but no number comes back as the parse error.
  return text.empty() ? int64_t{0} : ParseInt(text);
}

// One row on a rule's view; nullopt where the row needs the toolkit's data, which the view does not
// have (a view of values alone), and so cannot tell.
std::optional<Status> Run(const CheckRule& rule, const value::RuleView& v) {
  const std::string key(rule.key);
  // Null for a view of values alone. The kinds below that read through the Reader have to handle
  // that before they use it.
  const sdk::Reader* d = sdk::ReaderOf(v);
  switch (rule.kind) {
    case CheckRule::kBasic:
      if (!v.At("name").set()) return Error::New("configuration argument name must be set");
      if (!v.At("recordtype").set()) return Error::New("configuration argument recordtype must be set");
      return Ok();
    case CheckRule::kTargets: {
      // Without a Reader only the presence of target can be told; the type of its elements is
      // checked on the other path.
      if (!d) return v.At("target").set() ? Ok() : Error::New("configuration argument target must be set");
      Result<std::vector<std::string>> targets =
          Targets(*d, "target record is of invalid type; should be 'string'");
      return targets.ok() ? Ok() : Status(targets.error());
    }
    case CheckRule::kRequired:
      // Goes through Needed rather than set(), so that a required number written as 0 is accepted.
      if (!Needed(v, key)) return Error::New(std::string(rule.message.text()));
      return Ok();
    case CheckRule::kRange: {
      TIVRAK_ASSIGN_OR_RETURN(int64_t n, NumberAt(v, key));
      // Both bounds belong to the range. A number left out arrives here as 0, so it passes
      // whenever the range includes 0.
      if (n < rule.lowest || n > rule.highest) return Error::New(rule.message(n));
      return Ok();
    }
    case CheckRule::kOneOf: {
      TIVRAK_ASSIGN_OR_RETURN(int64_t n, NumberAt(v, key));
      // A number left out is looked up as 0 here, so it passes only where 0 is one of the allowed
      // values.
      if (std::find(rule.allowed.begin(), rule.allowed.end(), n) == rule.allowed.end()) {
        return Error::New(rule.message(n));
      }
      return Ok();
    }
    case CheckRule::kBy:
      // The row's own function takes a Reader, so without one the row stays undecided instead of
      // passing.
      if (!d) return std::nullopt;
      return rule.by(*d);
    case CheckRule::kWritten:
      // Only errors count and warnings are dropped, so a value that is merely warned about does
      // not stop the write. The detail of the first error becomes the message of the status.
      for (const sdk::Diagnostic& e : rule.written(WrittenConfig(v))) {
        if (e.severity == value::Severity::kError) return Error::New(e.detail);
      }
      return Ok();
  }
  return Ok();
}

// The rows of `type` in order on `v`: the first failure, or Ok; nullopt where a row the view cannot
// tell comes before any failure.
std::optional<Status> CheckType(const RecordType& type, const value::RuleView& v) {
  for (const CheckRule& rule : type.checks) {
    std::optional<Status> st = Run(rule, v);
    // An undecided row ends the walk just as a failure does. Going on could report a later row's
    // failure although the undecided one would have failed first on a full view.
    if (!st || !st->ok()) return st;
  }
  return Ok();
}

// A number of the configuration as written, in general notation with up to ten digits.
std::string NumberText(const value::Value& v) { return fmt::format("{:.10g}", v.AsNumber().ToDouble()); }

// The configuration's attribute when the configuration is a known object of `type`; nullopt
// otherwise (nothing to check yet).
std::optional<value::Value> RawAttrOfType(const value::Value& config, std::string_view type,
                                          std::string_view key) {
  // The configuration has to be non-null and known before GetAttr is called on it, and the same
  // holds for recordtype before AsString. The attribute that is returned may itself be null or
  // unknown, so callers test it again.
  if (config.IsNull() || !config.IsKnown()) return std::nullopt;
  value::Value t = config.GetAttr("recordtype");
  if (t.IsNull() || !t.IsKnown() || t.AsString() != type) return std::nullopt;
  return config.GetAttr(key);
}

}  // namespace

// Runs the rows of the record's type on the merged view. An unknown type is refused before any row
// runs, since the rows hang on the entry that FindRecordType returns. CheckType's result can be
// dereferenced because this view holds a Reader, so no row stays undecided.
Status ValidateRecord(const sdk::Reader& d) {
  TIVRAK_ASSIGN_OR_RETURN(std::string type, ReadString(d, "recordtype"));
  const RecordType* t = FindRecordType(type);
  if (t == nullptr) return Errorf("invalid recordtype {}", type);
  // The toolkit's own view tells every row.
  return *CheckType(*t, sdk::ReaderRuleView(d, value::RuleStep::kApply));
}

// A protocol left out is an error, while one that is set but differs from 3 is only a warning: 5
// is warned about and 3 passes silently. An unknown value gives nothing, as there is no number to
// compare yet.
sdk::Diagnostics ValidateDNSKEYProtocol(const value::Value& config) {
  sdk::Diagnostics out;
  std::optional<value::Value> protocol = RawAttrOfType(config, "DNSKEY", "protocol");
  if (!protocol || !protocol->IsKnown()) return out;
  const auto path = value::AttributePath().Attr("protocol");
  if (protocol->IsNull()) {
    out.AddError("DNSKEY protocol is required", "Configuration argument protocol must be set for DNSKEY",
                 path);
  } else if (protocol->AsNumber().ToDouble() != 3) {
    out.AddWarning(
        "DNSKEY protocol should be 3",
        fmt::format("Configured DNSKEY protocol is {}; other values may be rejected by DNS servers.",
                    NumberText(*protocol)),
        path);
  }
  return out;
}

// A text the record type needs, written empty: the write's check counts it as unset, so the
// configuration alone already decides that the write is refused.
sdk::Diagnostics ValidateNeededTexts(const value::Value& config) {
  sdk::Diagnostics out;
  if (config.IsNull() || !config.IsKnown()) return out;
  const value::Value type = config.GetAttr("recordtype");
  if (type.IsNull() || !type.IsKnown()) return out;
  const RecordType* t = FindRecordType(type.AsString());
  if (t == nullptr) return out;
  // Reads the same kRequired rows that the write's check runs, so a text marked as required in the
  // table is covered here without further code.
  for (const CheckRule& rule : t->checks) {
    if (rule.kind != CheckRule::kRequired) continue;
    const value::Value v = config.GetAttr(std::string(rule.key));
    // Reports only a known text that is empty. A null or unknown value and a number are passed
    // over here; a required argument left out is refused by its kRequired row when that row runs.
    if (!v.IsKnown() || v.IsNull() || v.type() != value::Type::String() || !v.AsString().empty()) continue;
    out.AddError("DNS record validation failure", std::string(rule.message.text()),
                 value::AttributePath().Attr(std::string(rule.key)));
  }
  return out;
}

// Takes the bounds from the kRange rows of the DS entry, so the table has to contain that entry.
// Unlike the plain range check, which reads a number left out as 0, this one demands that each of
// those numbers is written. Problems are collected, so one pass can report several attributes.
sdk::Diagnostics ValidateDS(const value::Value& config) {
  sdk::Diagnostics out;
  for (const CheckRule& b : FindRecordType("DS")->checks) {
    if (b.kind != CheckRule::kRange) continue;
    std::optional<value::Value> v = RawAttrOfType(config, "DS", b.key);
    // No value means that the configuration is not a known DS record, so nothing is reported. This
    // return also keeps the digest check below to DS records, which relies on the DS entry having
    // at least one kRange row.
    if (!v) return out;
    if (!v->IsKnown()) continue;
    const auto path = value::AttributePath().Attr(std::string(b.key));
    if (v->IsNull()) {
      out.AddError(fmt::format("DS {} is required", b.key),
                   fmt::format("configuration argument {} must be set for DS", b.key), path);
      // There is no number to compare for a null, but the other rows are still looked at.
      continue;
    }
    const double n = v->AsNumber().ToDouble();
    if (n < static_cast<double>(b.lowest) || n > static_cast<double>(b.highest)) {
      out.AddError(fmt::format("Invalid DS {}", b.key),
                   fmt::format("configuration argument {} must be between {} and {} for DS, got {}", b.key,
                               b.lowest, b.highest, NumberText(*v)),
                   path);
    }
  }
  // Empty is not set: the write would send no digest.
  const value::Value digest = config.GetAttr("digest");
  // The order matters: an unknown digest is passed over, a null one is refused, and only a known
  // text reaches AsString.
  if (digest.IsKnown() && (digest.IsNull() || digest.AsString().empty())) {
    out.AddError("DS digest is required", "configuration argument digest must be set for DS",
                 value::AttributePath().Attr("digest"));
  }
  return out;
}

namespace {

// What a TXT record's write refuses of its text, said before anything is looked up or sent.
constexpr std::string_view kLongTXT =
    "With `recordtype` `TXT`, each `target` reads as TXT text "
    "whose character-strings are at most 255 bytes each: "
    "write a longer value as several quoted strings in one target "
    "(`\"v=DKIM1; p=MIIB...\" \"...the rest\"`), "
    "which DNS clients read as one text.";

// Works on the configuration alone, so a target that cannot be normalised is refused without any
// lookup. Elements still unknown or null are passed over, and the others are checked.
sdk::Diagnostics ValidateTXTStrings(const value::Value& config) {
  sdk::Diagnostics out;
  std::optional<value::Value> targets = RawAttrOfType(config, "TXT", "target");
  if (!targets || !targets->IsKnown() || targets->IsNull()) return out;
  for (const value::Value& t : targets->Elements()) {
    if (!t.IsKnown() || t.IsNull()) continue;
    // Only the error is of interest; the normalised text is thrown away. Each bad target gives its
    // own diagnostic, all of them placed at the target attribute.
    if (Result<std::string> n = NormalizeTarget(t.AsString()); !n.ok()) {
      out.AddError("Invalid TXT target", fmt::format("{}. {}", n.error().Message(), kLongTXT),
                   value::AttributePath().Attr("target"));
    }
  }
  return out;
}

// The attributes `text` names in backticks, each once, into `out`.
void NamedIn(std::string_view text, std::vector<std::string>& out) {
  // Backticks are paired from left to right, and the search goes on after each closing one: a text
  // naming port, port and flags adds port and flags. An opening backtick without a partner ends
  // the search, and one stray backtick shifts the pairs after it.
  for (size_t open = text.find('`'); open != std::string_view::npos;) {
    const size_t close = text.find('`', open + 1);
    if (close == std::string_view::npos) break;
    std::string name(text.substr(open + 1, close - open - 1));
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
    open = text.find('`', close + 1);
  }
}

// What a row of the table holds its type's record sets to, as one sentence, and the attributes it
// is about: `recordtype` first, then those its checks read. A range alone does not make a number
// needed: left out, it is 0, which every range takes.
std::pair<std::string, std::vector<std::string>> Said(const RecordType& t) {
  std::vector<std::string> needed, about = {"recordtype"}, clauses;
  for (const CheckRule& rule : t.checks) {
    // The basic row asks for name and recordtype, which is nothing particular to this type, so the
    // sentence leaves it out.
    if (rule.kind == CheckRule::kBasic) continue;
    if (rule.kind == CheckRule::kBy || rule.kind == CheckRule::kWritten) {
      // These rows run code whose demands cannot be read off the row, so the table supplies the
      // wording. The attributes are then taken from the names in backticks, so one the wording
      // does not name is missing from the list.
      clauses.emplace_back(rule.says);
      NamedIn(rule.says, about);
      continue;
    }
    // Run reads target directly for a kTargets row without looking at the row's key, so the name
    // is given here.
    const std::string key = rule.kind == CheckRule::kTargets ? "target" : std::string(rule.key);
    if (std::find(about.begin(), about.end(), key) == about.end()) about.push_back(key);
    if (rule.kind == CheckRule::kRange) {
      clauses.push_back(fmt::format("`{}` is from {} to {}", key, rule.lowest, rule.highest));
    } else if (rule.kind == CheckRule::kOneOf) {
      std::vector<std::string> values;
      for (int64_t v : rule.allowed) values.push_back(std::to_string(v));
      clauses.push_back(fmt::format("`{}` is {}", key, Join(values, ", ", " or ")));
    } else {
      // Reached by kTargets and kRequired, the kinds left after the branches above. A new kind of
      // row would also be described as "is set" unless it gets a branch of its own.
      needed.push_back(key);
    }
  }
  // All needed attributes share one clause, placed first, before the ranges and the choices.
  if (!needed.empty()) {
    clauses.insert(clauses.begin(),
                   tfplugin::value::NameList(needed, "and") + (needed.size() == 1 ? " is set" : " are set"));
  }
  return {fmt::format("Before a record set of `recordtype` `{}` is written, {}.", t.name,
                      Join(clauses, ", ", " and ")),
          std::move(about)};
}

// The rule of a row of the table: its checks, where the record set is of its type, before it is
// written (the values it reads may be known only then). What the configuration as written decides
// is refused while it is validated too, at its attributes, and so again before the write.
tfplugin::value::Rule TypeRule(const RecordType& t) {
  using tfplugin::value::RuleStep;
  using tfplugin::value::RuleView;
  auto [sentence, about] = Said(t);
  // Decides when the rule runs. A type with a kWritten row is checked at validation and again
  // before the write; any other type only before the write.
  const bool written = std::any_of(t.checks.begin(), t.checks.end(),
                                   [](const CheckRule& r) { return r.kind == CheckRule::kWritten; });
  // The check keeps t by reference, so t has to outlive the rule. That is why RecordRules hands in
  // the entries of the table and not copies of them.
  return tfplugin::value::Rule::Check(
             std::move(sentence),
             [&t](const RuleView& v, sdk::Diagnostics* out) {
               // There is one rule for each entry of the table and they all see the record set, so
               // a rule stays silent unless the type is its own.
               if (v.At("recordtype").text != t.name) return;
               sdk::Diagnostics refused;
               for (const CheckRule& rule : t.checks) {
                 if (rule.kind != CheckRule::kWritten) continue;
                 for (sdk::Diagnostic& e : rule.written(WrittenConfig(v))) {
                   // Warnings are left out here as they are in Run, so this rule only ever reports
                   // refusals.
                   if (e.severity == value::Severity::kError) refused.push_back(std::move(e));
                 }
               }
               out->Append(refused);
               // During validation nothing more is checked, because other values may still be
               // unknown. Before the write, a refusal ends the check here, as CheckType runs the
               // kWritten rows again and would report the same error twice.
               if (!refused.empty() || v.step() != RuleStep::kApply) return;
               // An undecided result reports nothing here: only a row that has actually failed
               // becomes an error.
               if (std::optional<Status> st = CheckType(t, v); st && !st->ok()) {
                 const std::string name = v.At("name").text;
                 out->AddError(v.creating()
                                   ? fmt::format("DNS record validation failure for recordset {}", name)
                                   : fmt::format("DNS record validation failure for {}", name),
                               st->error().Message());
               }
             })
      .About(std::move(about))
      .At(written ? std::vector<RuleStep>{RuleStep::kValidate, RuleStep::kApply}
                  : std::vector<RuleStep>{RuleStep::kApply});
}

}  // namespace

// Gives one rule for each entry of the table, followed by three checks that work on the
// configuration alone. The schema is only used to find out which required keys are texts.
tfplugin::value::Rules RecordRules(const sdk::SchemaMap& schema) {
  // The texts a type needs, which ValidateNeededTexts refuses written empty, after the `recordtype`
  // that picks them and the one its sentence names.
  std::vector<std::string> texts = {"recordtype", "hardware"};
  for (const RecordType& t : RecordTypes()) {
    for (const CheckRule& rule : t.checks) {
      const std::string key(rule.key);
      const auto s = schema.find(key);
      // A key is taken only if the schema has it as a text, since numbers cannot be written empty.
      // Several types may need the same key, and hardware is in the list from the start, so
      // repeats are skipped.
      if (rule.kind == CheckRule::kRequired && s != schema.end() && s->second.type == sdk::Type::kString &&
          std::find(texts.begin(), texts.end(), key) == texts.end())
        texts.push_back(key);
    }
  }
  tfplugin::value::Rules rules;
  for (const RecordType& t : RecordTypes()) rules.push_back(TypeRule(t));
  rules.push_back(
      sdk::ConfigCheck(
          "With `recordtype` `DNSKEY`, `protocol` is set (DNS servers take 3, and another is warned of).",
          ValidateDNSKEYProtocol)
          .About({"recordtype", "protocol"}));
  rules.push_back(
      sdk::ConfigCheck(std::string(kLongTXT), ValidateTXTStrings).About({"recordtype", "target"}));
  rules.push_back(sdk::ConfigCheck("A text that the `recordtype` needs (as `HINFO` needs `hardware`) is not "
                                   "written empty: empty is not set.",
                                   ValidateNeededTexts)
                      .About(texts));
  return rules;
}

namespace checks {

Status AAAA(const sdk::Reader& d) {
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> targets,
                          Targets(d, "target is of invalid type; should be 'string'"));
  for (const std::string& target : targets) {
    const std::string address = target.substr(0, target.find('%'));
    // A percent sign needs at least one character after it. For fe80::1%eth0 the address has 7
    // characters and the target 12, which is more than 8, so it passes; fe80::1% has exactly 8 and
    // is refused.
    const bool zone_ok = target.find('%') == std::string::npos || target.size() > address.size() + 1;
    unsigned char buf[16];
    // inet_pton returns 1 only for a text it can read. Plain IPv4 is tried first so that it gets
    // its own message instead of the general one about parsing.
    if (inet_pton(AF_INET, target.c_str(), buf) == 1) {
      return Errorf("target '{}' is not a valid IPv6 or IPv4-mapped IPv6 address", target);
    }
    if (!zone_ok || inet_pton(AF_INET6, address.c_str(), buf) != 1) {
      return Errorf("target '{}' is not a valid address: ParseAddr({}): unable to parse IP", target,
                    Quote(target));
    }
  }
  return Ok();
}

Status CAA(const sdk::Reader& d) {
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> targets,
                          Targets(d, "CAA is of invalid type; should be 'string'"));
  for (const std::string& target : targets) {
    // A target is flag, tag and value separated by single spaces, as in 0 issue ca.example. A
    // value that itself contains a space makes more than three parts and is refused.
    std::vector<std::string> parts = Split(target, " ");
    if (parts.size() != 3) return Errorf("configuration argument CAA target {} is invalid", target);
    Result<int64_t> flag = ParseInt(parts[0], 10, 64);
    // A flag that is no number and one outside the range get the same message: 255 passes, 256
    // does not.
    if (!flag.ok() || *flag < 0 || *flag > 255) {
      return Errorf("configuration argument CAA target {} is invalid. flag value must be >= 0 and <= 255",
                    target);
    }
    // The cast is needed because isalnum is undefined for negative values, which a plain char may
    // hold for bytes above 127.
    if (!std::all_of(parts[1].begin(), parts[1].end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); })) {
      return Errorf("configuration argument CAA target {} is invalid. tag contains invalid characters",
                    target);
    }
  }
  return Ok();
}

// Exactly one of type_value and type_mnemonic has to be set, and certificate in either case. The
// choice between the two is settled first, so a record lacking all three is told about the type.
Status CERT(const sdk::Reader& d) {
  const bool mnemonic = IsSet(d, "type_mnemonic"), value = IsSet(d, "type_value");
  if (!mnemonic && !value) {
    return Error::New(
        "configuration arguments type_value and type_mnemonic are not set. Invalid CERT configuration");
  }
  if (mnemonic && value) {
    return Error::New(
        "configuration arguments type_value and type_mnemonic are both set. Invalid CERT configuration");
  }
  if (!IsSet(d, "certificate")) return Error::New("configuration argument certificate must be set for CERT");
  return Ok();
}

// Its numbers' ranges and its key are the rows after it.
Status DNSKEY(const sdk::Reader& d) {
  TIVRAK_ASSIGN_OR_RETURN(int64_t flags, ReadInt(d, "flags"));
  // Read from the written configuration because ReadInt would give 0 for a protocol left out. Only
  // its presence is checked here, not its value.
  std::optional<value::Value> written = RawAttrOfType(d.GetRawConfig(), "DNSKEY", "protocol");
  if (!written || !written->IsKnown() || written->IsNull()) {
    return Error::New("configuration argument protocol must be set for DNSKEY");
  }
  // Flags left out read as 0, which is allowed, so flags need not be written. A missing protocol
  // is reported before wrong flags.
  if (flags != 0 && flags != 256 && flags != 257) {
    return Errorf("configuration argument flags for DNSKEY must be 0, 256, or 257, got {}", flags);
  }
  return Ok();
}

// The type is read only to name it in the messages, so the same check can serve more than one
// type.
Status Service(const sdk::Reader& d) {
  TIVRAK_ASSIGN_OR_RETURN(std::string type, ReadString(d, "recordtype"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t priority, ReadInt(d, "svc_priority"));
  if (OutsideUint16(priority)) {
    return Errorf("configuration argument svc_priority must be positive int for {}", type);
  }
  if (!IsSet(d, "target_name")) return Errorf("configuration argument target_name must be set for {}", type);
  const bool params = IsSet(d, "svc_params");
  // A priority of 1 or more needs svc_params and a priority of 0 forbids them. Priority 1 with
  // alpn=h2 passes, and so does 0 without parameters. A priority left out reads as 0 and so falls
  // under the second rule.
  if (priority >= 1 && !params) return Errorf("configuration argument svc_params must be set for {}", type);
  if (priority == 0 && params) {
    return Errorf("configuration argument svc_params cannot be set for {} if svc_priority is zero", type);
  }
  return Ok();
}

// Pairs each key with the name its message shows, which is not the key in every case. The first
// field not set, in the order of the table, is reported. The serial is not among them, so it may
// be left out.
Status SOA(const sdk::Reader& d) {
  static constexpr std::pair<std::string_view, std::string_view> kFields[] = {
      {"name_server", "nameserver"}, {"email_address", "emailaddr"},
      {"refresh", "refresh"},        {"retry", "retry"},
      {"expiry", "expiry"},          {"nxdomain_ttl", "nxdomainttl"}};
  for (const auto& [key, shown] : kFields) {
    if (!IsSet(d, key)) return Errorf("configuration argument {} must be specified in SOA record", shown);
  }
  return Ok();
}

// The form of the targets decides what the number arguments may be. Bare hosts take priority,
// weight and port from the arguments; targets of four parts carry their own numbers, and the
// arguments then have to stay unset.
Status SRV(const sdk::Reader& d) {
  TIVRAK_ASSIGN_OR_RETURN(bool simple, SRVTargetsAreSimple(d));
  TIVRAK_ASSIGN_OR_RETURN(int64_t priority, ReadInt(d, "priority"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t weight, ReadInt(d, "weight"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t port, ReadInt(d, "port"));
  if (simple) {
    if (OutsideUint16(priority)) return Error::New("configuration argument priority must be set for SRV");
    if (OutsideUint16(weight)) return Errorf("configuration argument weight must not be {} for SRV", weight);
    // Port goes through Needed because ReadInt cannot tell a port written as 0, which is accepted,
    // from one left out, which is refused.
    if (!Needed(sdk::ReaderRuleView(d, value::RuleStep::kApply), "port")) {
      return Error::New("configuration argument port must be set for SRV");
    }
    return Ok();
  }
  // A number left out reads as 0, so any other value means that the argument was given. Target 10
  // 1 443 a.example. passes with no priority and is refused with priority 10.
  if (priority != 0) return Error::New("configuration argument priority must not be set for SRV");
  if (weight != 0) return Error::New("configuration argument weight must not be set for SRV");
  if (port != 0) return Error::New("configuration argument port must not be set for SRV");
  return Ok();
}

Status SSHFPFingerprint(const sdk::Reader& d) {
  TIVRAK_ASSIGN_OR_RETURN(std::string fingerprint, ReadString(d, "fingerprint"));
  // Refuses only the literal text null. A fingerprint left out reads as empty and passes this
  // check, so it is no test of presence.
  if (fingerprint == "null") return Error::New("configuration argument fingerprint must be set for SSHFP");
  return Ok();
}

Status TIVRAKCDN(const sdk::Reader& d) {
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> targets,
                          Targets(d, "target record is of invalid type; should be 'string'"));
  for (const std::string& t : targets) {
    // The test for empty has to come first, since back() on an empty string is undefined.
    if (!t.empty() && t.back() == '.') {
      return Error::New("target for TIVRAKCDN record must not contain a trailing dot");
    }
  }
  return Ok();
}

// Refuses without reading the record, so a type that has this check among its rows cannot be
// written.
Status ReadOnly(const sdk::Reader&) { return Error::New("TIVRAKTLC is a READ ONLY record"); }

}  // namespace checks

// True if the targets are bare hosts, false if they are complete entries of four parts. Two, three
// or more than four parts are refused at once, and so is a mix of the two forms. Targets refuses
// an empty list, so false does mean complete entries and not an absence of targets.
Result<bool> SRVTargetsAreSimple(const sdk::Reader& d) {
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> targets,
                          Targets(d, "target record is of invalid type; should be 'string'"));
  bool simple = false, complete = false;
  for (const std::string& t : targets) {
    const size_t parts = Split(t, " ").size();
    if (parts == 1) {
      simple = true;
    } else if (parts == 4) {
      complete = true;
    } else {
      return Error::New("target should consist of 1 part or 4 parts separated with ' '");
    }
  }
  if (simple && complete) return Error::New("target should consist of only simple or complete items");
  return simple;
}

// True if the serial did not go down and none of the six other SOA fields changed. From 7 to 8
// gives true, and so does an unchanged serial; from 8 to 7 gives false, as does 7 to 8 together
// with a new refresh.
bool SOAChangeIsSerialOnly(const sdk::Reader& d, const apiclient::log::Interface& log) {
  auto [prior, current] = d.GetChange("serial");
  const auto as_int = [&log](const Val& v, const char* warning) -> int64_t {
    if (v.kind() == Val::Kind::kInt || v.kind() == Val::Kind::kInt64) return v.Int();
    // A serial that is no integer is logged and counted as 0 instead of failing, so with such an
    // old value any new serial from 0 up passes the comparison.
    log.Warn(warning);
    return 0;
  };
  const int64_t next = as_int(current, "new serial is of invalid type; should be 'int'");
  const int64_t before = as_int(prior, "old serial is of invalid type; should be 'int'");
  if (next < before) return false;
  for (std::string_view key :
       {"name_server", "email_address", "refresh", "retry", "expiry", "nxdomain_ttl"}) {
    if (d.HasChange(key)) return false;
  }
  return true;
}

// Puts the published targets back into the spelling in which they are already known. If normalize
// adds a closing dot, known a.example and fetched a.example. and b.example. give a.example and
// b.example. in that order. The result keeps the length and order of fetched, so a known target
// that is no longer published drops out.
Result<std::vector<std::string>> ResolveTargets(
    const std::vector<std::string>& known, const std::vector<std::string>& fetched,
    const std::function<Result<std::string>(std::string_view)>& normalize) {
  std::map<std::string, std::string> written_as;
  for (const std::string& k : known) {
    TIVRAK_ASSIGN_OR_RETURN(std::string canonical, normalize(k));
    for (const std::string& f : fetched) {
      // If two known spellings normalise to the same text, the later one replaces the earlier. A
      // known target that normalize refuses fails the whole call.
      if (f == canonical) written_as[f] = k;
    }
  }
  std::vector<std::string> out;
  out.reserve(fetched.size());
  for (const std::string& f : fetched) {
    auto it = written_as.find(f);
    // A published target that matches no known one is returned exactly as fetched.
    out.push_back(it == written_as.end() ? f : it->second);
  }
  return out;
}

}  // namespace tivrak::provider::products::dns
