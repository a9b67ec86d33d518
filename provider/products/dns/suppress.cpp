// The comparison rules of the record attributes: when a stored value and a configured one mean
// the same record data (the API adds dots, quotes text, changes the case of digests, writes
// addresses in full and numbers for CERT mnemonics), the plan shows no change.
#include <algorithm>

#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/log/log.h"
#include "provider/products/dns/dns.h"
#include "provider/products/dns/records.h"
#include "provider/products/dns/txt.h"

namespace tivrak::provider::products::dns {

namespace tf = common::tf;
using sdk::Val;

namespace {

// Any rule name other than "target" gets the type_value logger. The loggers are function-local
// statics, so the returned reference stays valid after the call.
const apiclient::log::Interface& RuleLog(std::string_view rule) {
  // Made once per rule: plans ask these rules about every differing key of every record.
  static const auto target = provider::log::Get({"[Tivrak DNS]", "dnsRecordTargetSuppress"});
  static const auto type_value = provider::log::Get({"[Tivrak DNS]", "dnsRecordTypeValueSuppress"});
  return rule == "target" ? *target : *type_value;
}

// Escaped quotes become plain ones first, so that the trim can take them off the ends: \"abc\" and
// "abc" both become abc. Quotes inside the text stay.
std::string Unquote(std::string_view s) { return std::string(Trim(ReplaceAll(s, "\\\"", "\""), "\"")); }

std::string DotTrimmed(std::string_view s) { return std::string(TrimRight(s, ".")); }

// Text that cannot be padded is compared as it stands, so a malformed value equals only its exact
// copy instead of failing the plan.
std::string Padded(std::string_view s) {
  Result<std::string> padded = apiclient::dns::PadCoordinates(s);
  return padded.ok() ? *padded : std::string(s);
}

bool SlicesEqualNormalized(const std::vector<std::string>& a, const std::vector<std::string>& b,
                           const std::function<std::string(std::string_view)>& normalize) {
  // Comparing the sizes first saves normalizing and sorting lists that cannot match. Duplicates
  // count: a, a, b differs from a, b, b.
  return a.size() == b.size() && NormalizeTargets(a, normalize) == NormalizeTargets(b, normalize);
}

// Equal as lists under `normalize` (in any order), else the two elements asked about are.
bool ListsOrValuesEqual(const std::vector<std::string>& stored, const std::vector<std::string>& configured,
                        std::string_view old_value, std::string_view new_value,
                        const std::function<std::string(std::string_view)>& normalize) {
  // The second test lets a single unchanged element be quiet although another element of the list
  // differs.
  return SlicesEqualNormalized(stored, configured, normalize) || normalize(old_value) == normalize(new_value);
}

// The configured TXT value, or the stored one, found among the other side's targets once both
// are in canonical form.
bool TxtFound(const std::vector<std::string>& stored, const std::vector<std::string>& configured,
              std::string_view old_value, std::string_view new_value) {
  // A non-empty old value decides alone: with old "a", new "b" and configured targets b and a, the
  // search is for "a" and succeeds without looking at "b". Only an empty old value makes the new
  // one the text to find among the stored targets.
  const bool from_stored = !old_value.empty();
  Result<std::string> wanted = NormalizeTarget(from_stored ? old_value : new_value);
  // A value without a canonical form cannot be shown to be equal, so the plan keeps the change. A
  // list element without one is merely skipped below.
  if (!wanted.ok()) return false;
  for (const std::string& t : from_stored ? configured : stored) {
    Result<std::string> n = NormalizeTarget(t);
    if (n.ok() && *n == *wanted) return true;
  }
  return false;
}

// An unset value is an empty list, while a value of another kind, or a list holding anything but
// texts, gives nullopt. The caller needs that difference: the first is compared, the second is
// logged and reported as a change.
std::optional<std::vector<std::string>> Strings(const Val& v) {
  if (v.IsNil()) return std::vector<std::string>{};
  if (v.kind() != Val::Kind::kList) return std::nullopt;
  std::vector<std::string> out;
  for (const Val& e : v.List()) {
    if (e.kind() != Val::Kind::kString) return std::nullopt;
    out.push_back(e.String());
  }
  return out;
}

}  // namespace

std::vector<std::string> NormalizeTargets(const std::vector<std::string>& targets,
                                          const std::function<std::string(std::string_view)>& normalize) {
  std::vector<std::string> out;
  out.reserve(targets.size());
  for (const std::string& t : targets) out.push_back(normalize(t));
  // Sorting makes the order of the targets irrelevant to callers that compare two results;
  // duplicates are kept.
  std::sort(out.begin(), out.end());
  return out;
}

bool TargetsEqual(std::string_view type, const std::vector<std::string>& stored,
                  const std::vector<std::string>& configured, std::string_view old_value,
                  std::string_view new_value, const apiclient::log::Interface& log) {
  log.Debugf("diffQuotedDNSRecord Suppress. recodtype: {}", type);
  log.Debugf("diffQuotedDNSRecord Suppress. old: [{}]", old_value);
  log.Debugf("diffQuotedDNSRecord Suppress. new: [{}]", new_value);
  const RecordType* t = FindRecordType(type);
  // A type missing from the table is still compared, by the unquoting rule.
  const TargetCompare compare = t ? t->compare : TargetCompare::kUnquote;
  // CAA compares its values also when the lists differ in length.
  if (compare == TargetCompare::kCaa)
    return ListsOrValuesEqual(stored, configured, old_value, new_value, StripQuotes);
  // For every type but CAA an added or removed target is a change, even when the two elements
  // asked about are equal.
  if (stored.size() != configured.size()) return false;
  switch (compare) {
    case TargetCompare::kAAAA:
      return ListsOrValuesEqual(stored, configured, old_value, new_value, ExpandAddress);
    case TargetCompare::kMx: {
      // In order: an exchange's place is part of what was written.
      const auto joined = [](const std::vector<std::string>& l) {
        std::vector<std::string> trimmed;
        for (const std::string& s : l) trimmed.push_back(DotTrimmed(s));
        return Join(trimmed, " ");
      };
      // Only the whole lists count here, not the two elements: "10 a.example." equals "10
      // a.example", but swapping two exchanges is a change.
      return joined(stored) == joined(configured);
    }
    case TargetCompare::kDot:
      return ListsOrValuesEqual(stored, configured, old_value, new_value, DotTrimmed);
    case TargetCompare::kTxt:
      return TxtFound(stored, configured, old_value, new_value);
    case TargetCompare::kLoc:
      return ListsOrValuesEqual(stored, configured, old_value, new_value, Padded);
    // CAA has already returned above; its label is here so that the switch names every enumerator.
    case TargetCompare::kCaa:
    case TargetCompare::kUnquote:
      break;
  }
  return ListsOrValuesEqual(stored, configured, old_value, new_value, Unquote);
}

bool DigestSuppress(std::string_view, std::string_view old_value, std::string_view new_value,
                    const sdk::ResourceData&) {
  // Hexadecimal digits mean the same in either case, so "AB12" equals "ab12".
  return EqualFold(old_value, new_value);
}

bool DotSuffixSuppress(std::string_view, std::string_view old_value, std::string_view new_value,
                       const sdk::ResourceData&) {
  // All trailing dots go, not just one, and a text of dots alone equals the empty text.
  return TrimRight(old_value, ".") == TrimRight(new_value, ".");
}

bool TrimQuoteSuppress(std::string_view, std::string_view old_value, std::string_view new_value,
                       const sdk::ResourceData&) {
  // The stored side loses backslashes as well as quotes at its ends, the configured side quotes
  // only, so the two arguments are not interchangeable. Stored \"abc\" equals configured "abc".
  return Trim(old_value, "\\\"") == Trim(new_value, "\"");
}

bool EscapedDotSuffixSuppress(std::string_view, std::string_view old_value, std::string_view new_value,
                              const sdk::ResourceData&) {
  const auto plain = [](std::string_view s) {
    return std::string(TrimRight(ReplaceAll(ReplaceAll(s, "\\032", " "), "\\ ", " "), "."));
  };
  return plain(old_value) == plain(new_value);
}

bool QuotedValueSuppress(std::string_view key, std::string_view old_value, std::string_view new_value,
                         const sdk::ResourceData& d) {
  // The trim sees only the ends of a text; the second comparison also resolves escapes inside a
  // quoted one. Stored "a\"b" in its quotes equals configured a"b only through the latter.
  return TrimQuoteSuppress(key, old_value, new_value, d) ||
         UnquoteValue(old_value) == UnquoteValue(new_value);
}

// The texts passed in are ignored: the rule reads type_value itself, on both sides, and weighs it
// against the number that type_mnemonic stands for.
bool TypeValueSuppress(std::string_view, std::string_view, std::string_view, const sdk::ResourceData& d) {
  const apiclient::log::Interface& log = RuleLog("type_value");
  auto [stored, configured] = d.GetChange("type_value");
  for (const Val& v : {stored, configured}) {
    if (v.kind() != Val::Kind::kInt && v.kind() != Val::Kind::kInt64) {
      log.Warnf("value is of invalid type: should be int: {}", v.ToString());
      return false;
    }
  }
  Result<std::string> mnemonic = ReadString(d, "type_mnemonic");
  if (!mnemonic.ok()) {
    log.Warnf("Error looking up 'type_mnemonic': {}", mnemonic.error().Message());
    return false;
  }
  std::optional<int64_t> number = CertTypeValue(*mnemonic);
  // Without a known mnemonic there is no number to compare with, so the change is shown.
  if (!number) return false;
  // A stored number settles it alone: with PKIX, which is 1, a stored 1 suppresses and a stored 8
  // does not, whatever is configured.
  if (stored.Int() != 0) return stored.Int() == *number;
  // With nothing stored, a configured value that is unset or agrees with the mnemonic adds no
  // information, so there is no change.
  return configured.Int() == 0 || configured.Int() == *number;
}

bool TargetSuppress(std::string_view key, std::string_view old_value, std::string_view new_value,
                    const sdk::ResourceData& d) {
  // Removing every target is always a change.
  if (key.size() >= 2 && key.substr(key.size() - 2) == ".#" && (new_value.empty() || new_value == "0")) {
    // Keys ending in ".#" carry the list's length. This must come before the comparisons below,
    // where element values could otherwise hide the removal.
    return false;
  }
  const apiclient::log::Interface& log = RuleLog("target");
  Result<std::string> type = tf::GetStringValue("recordtype", d);
  if (!type.ok()) {
    log.Warnf("fetching `recordtype`: {}", type.error().Message());
    return false;
  }
  // The key names a single element or the length, but the comparison needs both lists whole, so
  // they are fetched here.
  auto [stored_value, configured_value] = d.GetChange("target");
  std::optional<std::vector<std::string>> stored = Strings(stored_value),
                                          configured = Strings(configured_value);
  if (!stored || !configured) {
    log.Warnf("value is of invalid type: should be []interface{{}}: {}",
              (!stored ? stored_value : configured_value).ToString());
    // A list that cannot be read is treated as a change, since hiding it could lose an edit.
    return false;
  }
  return TargetsEqual(*type, *stored, *configured, old_value, new_value, log);
}

}  // namespace tivrak::provider::products::dns
