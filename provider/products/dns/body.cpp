// The record body of a record set: its targets in the form the API takes, or for most types the
// type's fields joined in RDATA order, as the client's RDATA table lists them.
#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/products/dns/records.h"
#include "provider/products/dns/txt.h"

namespace tivrak::provider::products::dns {

namespace api = apiclient::dns;
using sdk::Val;

namespace {

// Built once on the first call and handed out by reference; AsText returns it for a target entry
// that is not a string.
const Error& ErrNotText() {
  static const Error e = Error::New("record is of invalid type; should be 'string'");
  return e;
}

// Checks the kind before reading, so a target of another kind is an error and is never turned into
// text. The target builders below read each entry through this check.
Result<std::string> AsText(const Val& v) {
  if (v.kind() != Val::Kind::kString) return ErrNotText();
  return v.String();
}

// A CAA target with its value in exactly one pair of double quotes.
Result<std::string> CaaTarget(const std::string& target) {
  // A CAA target needs at least three parts, flags, tag and value, so "0 issue" is refused.
  std::vector<std::string> parts = Split(target, " ");
  if (parts.size() < 3) return Error::New("CAA record is of invalid format");
  // Existing quotes are trimmed first, so quoted and bare values end up alike: 0 issue
  // ca.example.org and 0 issue "ca.example.org" both give 0 issue "ca.example.org".
  parts[2] = "\"" + std::string(Trim(parts[2], "\"")) + "\"";
  return Join(parts, " ");
}

// Puts one configured target into the form its record type calls for, as set by target_form in the
// type's table. The result is a single text; sorting and merging come later, in BindRecord and the
// builders it calls.
Result<std::string> TargetText(const std::string& target, const RecordType& type,
                               const apiclient::log::Interface& log) {
  switch (type.target_form) {
    case TargetForm::kAsWritten:
      return target;
    case TargetForm::kFullIPv6: {
      Result<std::string> full = api::FullIPv6(target);
      // The error names the target as configured and replaces the one from the parser.
      if (!full.ok()) return Errorf("target '{}' is not a valid address", target);
      log.Debugf("IPV6 full {}", *full);
      return full;
    }
    case TargetForm::kClosingDot:
      // An empty name would become the root ".": refused rather than sent as something else.
      if (target.empty()) return Errorf("an empty target is not a valid {} record", type.name);
      return WithClosingDot(target);
    case TargetForm::kLoc:
      log.Debugf("LOC code format {}", target);
      return api::PadCoordinates(target);
    case TargetForm::kSpf:
      // A leading quote marks the text as already quoted, and it is then passed on untouched. An
      // empty target becomes a pair of quotes.
      if (!target.empty() && target.front() == '"') return target;
      return "\"" + target + "\"";
    case TargetForm::kTxt: {
      log.Debugf("Bind TXT Data IN: [{}]", Quote(target));
      TIVRAK_ASSIGN_OR_RETURN(std::string out, NormalizeTarget(target));
      log.Debugf("Bind TXT Data OUT: [{}]", out);
      return out;
    }
    case TargetForm::kCaa:
      return CaaTarget(target);
  }
  return target;
}

// A value that opens with a backslash and a quote has its ends trimmed and gets plain quotes
// instead. The length test comes first because a shorter value cannot hold that pair.
std::string HinfoText(std::string_view v) {
  std::string out(v);
  if (v.size() >= 2 && v.substr(0, 2) == "\\\"") out = "\"" + std::string(Trim(v, "\\\"")) + "\"";
  return QuoteIfHasWhitespace(out);
}

// Applies the form that FormOf found for a field. Unlike TargetText it cannot fail, so an empty
// field is not refused here.
std::string FieldText(std::string_view text, FieldForm form) {
  switch (form) {
    case FieldForm::kAsRead:
      return std::string(text);
    case FieldForm::kDot:
      return WithClosingDot(text);
    case FieldForm::kDotEscaped:
      // The closing dot is added before the spaces are escaped, so the escaping sees the complete
      // name.
      return EscapeSpaces(WithClosingDot(text));
    case FieldForm::kQuoted:
      if (!text.empty() && text.front() == '"') return std::string(text);
      return "\"" + std::string(text) + "\"";
    case FieldForm::kHinfo:
      return HinfoText(text);
  }
  return std::string(text);
}

// The first rule with this key wins. A key without a rule is sent as it was read, so a type lists
// only the fields that need special treatment.
FieldForm FormOf(const RecordType& type, std::string_view key) {
  for (const FieldRule& r : type.field_rules) {
    if (r.key == key) return r.form;
  }
  return FieldForm::kAsRead;
}

// One field's text: integers in decimal; CERT's type as its mnemonic when one is given.
Result<std::string> Field(const sdk::Reader& d, const RecordType& type, const api::RdataField& f) {
  switch (f.kind) {
    case api::RdataKind::kInt: {
      TIVRAK_ASSIGN_OR_RETURN(int64_t n, ReadInt(d, f.key));
      return std::to_string(n);
    }
    case api::RdataKind::kCertType: {
      // The mnemonic is read first and wins when both are set; the numeric field is read only when
      // the mnemonic is empty.
      TIVRAK_ASSIGN_OR_RETURN(std::string mnemonic, ReadString(d, f.alt_key));
      if (!mnemonic.empty()) return mnemonic;
      TIVRAK_ASSIGN_OR_RETURN(int64_t n, ReadInt(d, f.key));
      return std::to_string(n);
    }
    case api::RdataKind::kText:
    case api::RdataKind::kRest: {
      TIVRAK_ASSIGN_OR_RETURN(std::string s, ReadString(d, f.key));
      return FieldText(s, FormOf(type, f.key));
    }
  }
  return std::string();
}

// The type's fields joined in RDATA order: one text.
Result<std::string> JoinedFields(const sdk::Reader& d, const RecordType& type) {
  // A type built with Build::kFields needs an entry in the client's RDATA table, because both its
  // fields and their order come from there.
  const api::RdataType* rdata = api::FindRdataType(type.name);
  std::vector<std::string> parts;
  for (const api::RdataField& f : rdata->fields) {
    TIVRAK_ASSIGN_OR_RETURN(std::string part, Field(d, type, f));
    parts.push_back(std::move(part));
  }
  return Join(parts, " ");
}

// SRV: a host alone takes priority, weight and port; a complete target is sent as written.
Result<std::vector<std::string>> SrvTargets(const sdk::Reader& d, const std::vector<Val>& targets) {
  // These three are read before the loop, so a failure to read one fails the call even when every
  // target is complete.
  TIVRAK_ASSIGN_OR_RETURN(int64_t priority, ReadInt(d, "priority"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t weight, ReadInt(d, "weight"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t port, ReadInt(d, "port"));
  std::vector<std::string> out;
  bool any_simple = false;
  for (const Val& v : targets) {
    TIVRAK_ASSIGN_OR_RETURN(std::string t, AsText(v));
    const size_t parts = Split(t, " ").size();
    if (parts == 1) {
      any_simple = true;
      // With priority 10, weight 20 and port 5060, the target sip.example.com becomes "10 20 5060
      // sip.example.com", and the closing dot follows below.
      t = fmt::format("{} {} {} {}", priority, weight, port, t);
    } else if (parts != 4) {
      return Error::New("RData shcould consist of 1 part or 4 parts separated with ' '");
    }
    // The host is the last part in both forms, so a dot at the end of the whole text closes the
    // host name.
    out.push_back(WithClosingDot(t));
  }
  // One bare host is enough to sort the whole list. A list made up of complete targets keeps its
  // configured order. The sort compares text, so "10 ..." comes before "5 ...".
  if (any_simple) std::sort(out.begin(), out.end());
  return out;
}

// Puts the one subtype in front of each host: subtype 1 and afs.example.com give "1
// afs.example.com.". The result is always sorted as text, so the configured order does not matter.
Result<std::vector<std::string>> AfsdbTargets(const sdk::Reader& d, const std::vector<Val>& targets) {
  TIVRAK_ASSIGN_OR_RETURN(int64_t subtype, ReadInt(d, "subtype"));
  std::vector<std::string> out;
  for (const Val& v : targets) {
    TIVRAK_ASSIGN_OR_RETURN(std::string t, AsText(v));
    out.push_back(WithClosingDot(fmt::format("{} {}", subtype, t)));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Gathers what MergeMX needs: the configured targets, the numbering settings, the MX set now
// published and, on a change, the resource's earlier targets. The merge itself works on this input
// alone and makes no API call.
Result<std::vector<std::string>> MxTargets(const Context& ctx, api::DNS& client, const sdk::Reader& d,
                                           const std::string& name, const std::vector<Val>& targets,
                                           const apiclient::log::Interface& log) {
  MXMerge in;
  in.targets = targets;
  TIVRAK_ASSIGN_OR_RETURN(std::string zone, ReadString(d, "zone"));
  TIVRAK_ASSIGN_OR_RETURN(in.priority, ReadInt(d, "priority"));
  TIVRAK_ASSIGN_OR_RETURN(in.increment, ReadInt(d, "priority_increment"));
  log.Debugf("MX record targets to process: {}", Val(targets).ToString());
  Result<api::GetRecordResponse> published = client.GetRecord(ctx, {zone, name, "MX"});
  if (published.ok()) {
    TIVRAK_ASSIGN_OR_RETURN(in.published, client.ProcessRdata(ctx, {"MX", published->Target}));
  } else if (IsNotFound(published.error())) {
    log.Debug("Searching for existing MX records no pre-existing targets found");
  } else {
    log.Debugf("BIND MX Error: {}", published.error().Message());
    return Error::New(published.error().Message());
  }
  // The prior targets are set only when one of these three fields changes. Without them MergeMX
  // leaves the published set whole and matches the configured hosts against it.
  if (d.HasChange("target") || d.HasChange("priority") || d.HasChange("priority_increment")) {
    in.prior = d.GetChange("target").first.List();
  }
  return MergeMX(in, log);
}

}  // namespace

// Checks and converts each target with TargetText. Order and duplicates are kept, and the first
// bad entry ends the call with its error.
Result<std::vector<std::string>> BuildRecordsList(const std::vector<Val>& targets, const RecordType& type,
                                                  const apiclient::log::Interface& log) {
  std::vector<std::string> out;
  out.reserve(targets.size());
  for (const Val& v : targets) {
    TIVRAK_ASSIGN_OR_RETURN(std::string t, AsText(v));
    TIVRAK_ASSIGN_OR_RETURN(std::string sent, TargetText(t, type, log));
    out.push_back(std::move(sent));
  }
  return out;
}

// Merges configured MX targets into the published ones, so exchanges that this resource does not
// manage survive the write. The hosts list holds the published order, the map holds preferences
// not yet written, and a cursor walks the list. Published "10 a.", "20 b.", "30 c." with the one
// target "30 c" and no prior gives "10 a.", "20 b.", "30 c.".
Result<std::vector<std::string>> MergeMX(const MXMerge& in, const apiclient::log::Interface& log) {
  // The published exchanges in their order, and each one's preference.
  std::vector<std::string> hosts;
  std::map<std::string, int64_t> preference;
  for (const std::string& text : in.published) {
    std::vector<std::string> parts = Split(text, " ");
    if (parts.size() < 2) return Error::New("RData should consist of at least 2 parts separated with ' '");
    std::string host = WithClosingDot(parts[1]);
    Result<int64_t> pref = ParseInt(parts[0], 10, 64);
    if (!pref.ok()) log.Warnf("First part of RData string should be represented as integer: {}", parts[0]);
    // A preference that does not parse counts as 0 after the warning and does not fail the merge.
    preference[host] = pref.ok() ? *pref : 0;
    hosts.push_back(std::move(host));
  }
  // The resource's own prior exchanges leave the published set; those still configured come back
  // below. Matched with their closing dot, as the published hosts are kept.
  if (in.prior) {
    for (const Val& entry : *in.prior) {
      std::vector<std::string> parts = Split(entry.String(), " ");
      // A prior entry may be "10 mail.example.com" or just the host, so the second part is taken
      // when there is one.
      const std::string host = WithClosingDot(parts.size() > 1 ? parts[1] : entry.String());
      // The host must leave both the map and the list. If its old preference stayed, changing a
      // target from 10 to 20 would fail the mismatch check below against the resource's own
      // earlier value.
      preference.erase(host);
      hosts.erase(std::remove(hosts.begin(), hosts.end(), host), hosts.end());
    }
  }

  int64_t running = in.priority;
  const auto advance = [&] {
    // An increment of zero or less leaves every bare host on the same priority.
    if (in.increment > 0) running += in.increment;
  };
  std::vector<std::string> out;
  out.reserve(in.targets.size() + in.published.size());
  size_t cursor = 0;
  for (const Val& v : in.targets) {
    TIVRAK_ASSIGN_OR_RETURN(std::string entry, AsText(v));
    // The dot is added before the split so that the host compares equal to the published names,
    // which are kept with theirs.
    entry = WithClosingDot(entry);
    std::vector<std::string> parts = Split(entry, " ");
    std::string host;
    int64_t pref = 0;
    if (parts.size() > 2) return Error::New("invalid MX Record format");
    if (parts.size() == 2) {
      Result<int64_t> p = ParseInt(parts[0], 10, 64);
      if (!p.ok()) return Error::New("invalid MX Record format");
      host = parts[1];
      pref = *p;
    } else {
      host = entry;
      // A bare host takes the running priority, and the text to send is rebuilt to include it.
      pref = running;
      entry = fmt::format("{} {}", running, entry);
    }
    auto known = preference.find(host);
    // A host that is still in the published set must be configured with the preference it has
    // there; another value is refused, not overwritten.
    if (known != preference.end() && known->second != pref) {
      return Error::New("MX Record Priority Mismatch. Target order must align with Brisel");
    }
    // Hosts leave the map as the cursor passes them, so a host still in the map sits at the cursor
    // or after it, and the loop below will reach it.
    if (known != preference.end() && cursor < hosts.size() && hosts[cursor] != host) {
      // An exchange published further on: the published ones before it keep their place.
      while (cursor < hosts.size() && hosts[cursor] != host) {
        out.push_back(fmt::format("{} {}", preference[hosts[cursor]], hosts[cursor]));
        preference.erase(hosts[cursor]);
        ++cursor;
      }
      out.push_back(entry);
      preference.erase(host);
      ++cursor;
    } else {
      // A host that is not published goes out ahead of the published ones still waiting, and the
      // cursor stays put. With "10 a." published, the target "5 n" gives "5 n." and then "10 a.".
      out.push_back(entry);
      if (cursor < hosts.size() && hosts[cursor] == host) {
        preference.erase(host);
        ++cursor;
      }
    }
    // Runs for every target, also one with its own priority. With priority 10 and increment 10,
    // the targets a, "50 b" and c give 10, 50 and 30.
    advance();
  }
  // Published hosts that no target reached follow at the end, in their published order.
  for (; cursor < hosts.size(); ++cursor) {
    auto it = preference.find(hosts[cursor]);
    out.push_back(fmt::format("{} {}", it == preference.end() ? 0 : it->second, hosts[cursor]));
  }
  return out;
}

// Builds the body to send for one record set. The type's table picks the path: checked targets,
// joined fields, or a builder of its own for SRV, AFSDB and MX. An unknown type is an error before
// any target is read.
Result<api::RecordBody> BindRecord(const Context& ctx, api::DNS& client, const sdk::Reader& d,
                                   const apiclient::log::Interface& log) {
  TIVRAK_ASSIGN_OR_RETURN(std::string name, common::tf::GetStringValue("name", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string type_name, common::tf::GetStringValue("recordtype", d));
  const RecordType* type = FindRecordType(type_name);
  if (type == nullptr) return Errorf("unable to create a Record Body for {} : {}", name, type_name);
  api::RecordBody body;
  body.Name = name;
  body.RecordType = type_name;
  body.TTL = static_cast<int>(d.Get("ttl").Int());
  TIVRAK_ASSIGN_OR_RETURN(std::vector<Val> targets, ReadList(d, "target"));
  // Built from `target` or the type's fields, sorted, merged or joined by the type's table, whose
  // own rule of the type holds them before the write, in the type's words.
  Rehearsal::Filled(ctx, "Record.Target", "the record set's data, which the record type's own rule holds");
  // Every type's targets are checked, also where the body is built from the fields.
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> listed, BuildRecordsList(targets, *type, log));
  // Only kTargets sends the checked list itself. The other cases build their own text from the raw
  // targets or the fields, and for them the list serves as a check.
  switch (type->build) {
    case Build::kTargets:
      // Sorting makes the body independent of the configured order. Types compared as TXT keep the
      // order as written.
      if (type->compare != TargetCompare::kTxt) std::sort(listed.begin(), listed.end());
      body.Target = std::move(listed);
      break;
    case Build::kFields: {
      TIVRAK_ASSIGN_OR_RETURN(std::string text, JoinedFields(d, *type));
      // The joined fields always make exactly one target.
      body.Target = std::vector<std::string>{std::move(text)};
      break;
    }
    case Build::kSrv: {
      TIVRAK_ASSIGN_OR_RETURN(body.Target, SrvTargets(d, targets));
      break;
    }
    case Build::kAfsdb: {
      TIVRAK_ASSIGN_OR_RETURN(body.Target, AfsdbTargets(d, targets));
      break;
    }
    case Build::kMx: {
      // This is the one build that calls the API, to read the published set. Its result is not
      // sorted here, because MergeMX has already set the order.
      TIVRAK_ASSIGN_OR_RETURN(body.Target, MxTargets(ctx, client, d, name, targets, log));
      break;
    }
  }
  return body;
}

}  // namespace tivrak::provider::products::dns
