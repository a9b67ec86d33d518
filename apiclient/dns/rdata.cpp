/*
 * Turns the RDATA texts of a record set into named fields or into a uniform spelling, driven by
 * one table of record types. A table entry names the shape of the type, its fields in the order of
 * the text and the least number of parts. RdataFields looks the type up and lets the shape choose
 * how texts are split, then ReadFields, ReadPerTarget or ReadSrv fills the result. Addresses and
 * LOC texts go through NormalizeRdata instead, which can also be called by itself. Types outside
 * the table are passed through unchanged, and nothing here keeps state between calls.
 */
#include "apiclient/dns/rdata.h"

#include <arpa/inet.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <set>

#include "base/text.h"

namespace tivrak::apiclient::dns {

namespace {

using K = RdataKind;
using S = RdataShape;

// The target has to stay last: ReadPerTarget takes the last field of each text as its target.
constexpr RdataField kAFSDB[] = {{"subtype", K::kInt}, {"target"}};
// The first field has two possible keys: a number such as 1 goes under type_value, a word such as
// PKIX under type_mnemonic.
constexpr RdataField kCERT[] = {{"type_value", K::kCertType, "type_mnemonic"},
                                {"keytag", K::kInt},
                                {"algorithm", K::kInt},
                                {"certificate"}};
// The table asks for three parts only, so "257 3 13" is accepted and gives an empty key.
constexpr RdataField kDNSKEY[] = {
    {"flags", K::kInt}, {"protocol", K::kInt}, {"algorithm", K::kInt}, {"key", K::kRest}};
constexpr RdataField kDS[] = {
    {"keytag", K::kInt}, {"algorithm", K::kInt}, {"digest_type", K::kInt}, {"digest", K::kRest}};
constexpr RdataField kHINFO[] = {{"hardware"}, {"software"}};
// Shared by HTTPS and SVCB. The number of fields is also the limit of the split, so svc_params
// keeps its blanks: "1 . alpn=h2 port=443" ends in "alpn=h2 port=443".
constexpr RdataField kService[] = {{"svc_priority", K::kInt}, {"target_name"}, {"svc_params"}};
constexpr RdataField kNAPTR[] = {{"order", K::kInt}, {"preference", K::kInt}, {"flagsnaptr"}, {"service"},
                                 {"regexp"},         {"replacement"}};
// The type bitmaps are a list of types: all of them, not only the first.
constexpr RdataField kNSEC3[] = {{"algorithm", K::kInt},     {"flags", K::kInt},
                                 {"iterations", K::kInt},    {"salt"},
                                 {"next_hashed_owner_name"}, {"type_bitmaps", K::kRest}};
constexpr RdataField kNSEC3PARAM[] = {
    {"algorithm", K::kInt}, {"flags", K::kInt}, {"iterations", K::kInt}, {"salt"}};
constexpr RdataField kRP[] = {{"mailbox"}, {"txt"}};
constexpr RdataField kRRSIG[] = {
    {"type_covered"}, {"algorithm", K::kInt}, {"labels", K::kInt}, {"original_ttl", K::kInt}, {"expiration"},
    {"inception"},    {"keytag", K::kInt},    {"signer"},          {"signature", K::kRest}};
constexpr RdataField kSOA[] = {{"name_server"},          {"email_address"},  {"serial", K::kInt},
                               {"refresh", K::kInt},     {"retry", K::kInt}, {"expiry", K::kInt},
                               {"nxdomain_ttl", K::kInt}};
// ReadSrv reads the first three fields by index as integers, so neither their order nor their kind
// can change alone.
constexpr RdataField kSRV[] = {{"priority", K::kInt}, {"weight", K::kInt}, {"port", K::kInt}, {"target"}};
constexpr RdataField kSSHFP[] = {{"algorithm", K::kInt}, {"fingerprint_type", K::kInt}, {"fingerprint"}};
constexpr RdataField kTIVRAKTLC[] = {{"answer_type"}, {"dns_name"}};
constexpr RdataField kTLSA[] = {
    {"usage", K::kInt}, {"selector", K::kInt}, {"match_type", K::kInt}, {"certificate"}};

// In type order.
constexpr RdataType kTypes[] = {
    {"AAAA", S::kFullIPv6, {}, 0},
    {"AFSDB", S::kPerTarget, kAFSDB, 2},
    {"CERT", S::kFields, kCERT, 4},
    {"DNSKEY", S::kFields, kDNSKEY, 3},
    {"DS", S::kFields, kDS, 3},
    {"HINFO", S::kTokens, kHINFO, 2},
    {"HTTPS", S::kService, kService, 2},
    {"LOC", S::kLoc, {}, 12},
    {"NAPTR", S::kFields, kNAPTR, 6},
    {"NSEC3", S::kFields, kNSEC3, 6},
    {"NSEC3PARAM", S::kFields, kNSEC3PARAM, 4},
    {"RP", S::kTokens, kRP, 2},
    {"RRSIG", S::kFields, kRRSIG, 9},
    {"SOA", S::kFields, kSOA, 7},
    {"SPF", S::kCopy, {}, 0},
    {"SRV", S::kSrv, kSRV, 3},
    {"SSHFP", S::kFields, kSSHFP, 3},
    {"SVCB", S::kService, kService, 2},
    {"TIVRAKTLC", S::kFields, kTIVRAKTLC, 2},
    {"TLSA", S::kFields, kTLSA, 4},
    {"TXT", S::kCopy, {}, 0},
};

// ErrInvalidRdata comes first, followed by the type, the quoted text and the reason.
Error Invalid(const RdataType& t, std::string_view text, std::string_view why) {
  return Errorf("{}: {} {}: {}", ErrInvalidRdata, t.type, Quote(text), why);
}

Result<std::vector<std::string>> Parts(const RdataType& t, std::string_view text, size_t min) {
  std::vector<std::string> parts = Split(text, " ");
  if (parts.size() < min)
    return Invalid(t, text, fmt::format("{} parts, want at least {}", parts.size(), min));
  return parts;
}

// `text` is the whole record and serves only the error message; `part` is what gets parsed.
Result<int64_t> Int(const RdataType& t, std::string_view text, const RdataField& f, std::string_view part) {
  Result<int64_t> n = ParseInt(part, 10, 64);
  if (!n.ok()) return Invalid(t, text, fmt::format("{}: {}", f.key, n.error().Message()));
  return *n;
}

// Puts the fields read from `parts` (as many as there are) into `out`.
Status ReadFields(const RdataType& t, std::string_view text, const std::vector<std::string>& parts,
                  ParsedRdata& out) {
  for (size_t i = 0; i < t.fields.size(); ++i) {
    const RdataField& f = t.fields[i];
    // Tested before the check for missing parts, so the key is always set, if only to an empty
    // text. The min() keeps the start of the range inside `parts`.
    if (f.kind == K::kRest) {
      std::vector<std::string> rest(parts.begin() + static_cast<ptrdiff_t>(std::min(i, parts.size())),
                                    parts.end());
      out[std::string(f.key)] = Join(rest, " ");
      continue;
    }
    // Missing trailing fields are left out without an error: an HTTPS text "1 ." gives no
    // svc_params.
    if (i >= parts.size()) break;
    const std::string& part = parts[i];
    switch (f.kind) {
      case K::kText:
        out[std::string(f.key)] = part;
        break;
      case K::kInt: {
        TIVRAK_ASSIGN_OR_RETURN(int64_t n, Int(t, text, f, part));
        out[std::string(f.key)] = n;
        break;
      }
      case K::kCertType:
        // A failed parse is no error here, it only means that the type was given by name.
        if (Result<int64_t> n = ParseInt(part, 10, 64); n.ok()) {
          out[std::string(f.key)] = *n;
        } else {
          out[std::string(f.alt_key)] = part;
        }
        break;
      case K::kRest:
        break;
    }
  }
  return Ok();
}

// Every text gives one target, its last field; the other fields are those of the first text.
Status ReadPerTarget(const RdataType& t, const std::vector<std::vector<std::string>>& parts,
                     const std::vector<std::string>& rdata, ParsedRdata& out) {
  // Needs at least one text, since parts[0] is read below, and `parts` in step with `rdata`, whose
  // texts the errors quote.
  const size_t last = t.fields.size() - 1;
  std::vector<std::string> targets;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].size() <= last) {
      return Invalid(t, rdata[i], fmt::format("{} parts, want at least {}", parts[i].size(), last + 1));
    }
    targets.push_back(parts[i][last]);
  }
  std::vector<std::string> head(parts[0].begin(), parts[0].begin() + static_cast<ptrdiff_t>(last));
  // A copy of the entry without its last field, so that ReadFields sets only the leading ones and
  // "target" is left to the list.
  RdataType lead = t;
  lead.fields = t.fields.first(last);
  TIVRAK_RETURN_IF_ERROR(ReadFields(lead, rdata[0], head, out));
  out["target"] = std::move(targets);
  return Ok();
}

// SRV texts are kept field by field only when they share priority, weight and port.
Status ReadSrv(const RdataType& t, const std::vector<std::string>& rdata, ParsedRdata& out) {
  std::vector<std::vector<std::string>> parts;
  // One set per leading field. "10 5 443 a" and "10 5 443 b" leave one value in each, so the
  // fields are split and the targets are a and b. With "20 5 443 b" as the second text there are
  // two priorities, and "target" gets both texts whole, without the other keys.
  std::set<int64_t> distinct[3];
  for (const std::string& text : rdata) {
    TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> p, Parts(t, text, t.min_parts));
    for (size_t i = 0; i < 3; ++i) {
      TIVRAK_ASSIGN_OR_RETURN(int64_t n, Int(t, text, t.fields[i], p[i]));
      distinct[i].insert(n);
    }
    parts.push_back(std::move(p));
  }
  if (distinct[0].size() == 1 && distinct[1].size() == 1 && distinct[2].size() == 1) {
    return ReadPerTarget(t, parts, rdata, out);
  }
  out["target"] = rdata;
  return Ok();
}

Result<std::string> Normalized(const RdataType* t, std::string_view text) {
  if (t == nullptr) return std::string(text);
  switch (t->shape) {
    case S::kFullIPv6: {
      Result<std::string> full = FullIPv6(text);
      if (!full.ok()) return Invalid(*t, text, full.error().Message());
      return full;
    }
    case S::kLoc:
      return PadCoordinates(text);
    default:
      return std::string(text);
  }
}

// One LOC measurement with two decimals, read in single precision.
Result<std::string> PadValue(std::string_view text, std::string_view what, std::string_view loc) {
  std::string digits;
  for (char c : text) {
    if (c != 'm') digits += c;
  }
  Result<double> v = ParseFloat(digits, 32);
  // The parser may accept words such as "inf" or "nan", which are no measurements, so finiteness
  // is checked as well.
  if (!v.ok() || !std::isfinite(*v)) {
    return Errorf("{}: LOC {}: {} {} is not a number", ErrInvalidRdata, Quote(loc), what, Quote(text));
  }
  // The largest single-precision value has 39 digits before the point, so sign, decimals and
  // terminator fit easily.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", *v);
  return std::string(buf);
}

}  // namespace

std::span<const RdataType> RdataTypes() { return kTypes; }

// The match is exact, case included. The result points into the static table and must not be
// freed; null stands for an unknown type.
const RdataType* FindRdataType(std::string_view type) {
  for (const RdataType& t : kTypes) {
    if (t.type == type) return &t;
  }
  return nullptr;
}

Result<ParsedRdata> RdataFields(std::string_view type, const std::vector<std::string>& rdata) {
  ParsedRdata out;
  // No texts give an empty result, without even a "target"; it also makes rdata[0] valid in all
  // the cases below.
  if (rdata.empty()) return out;
  // Set in advance, so types split into fields, such as SOA, still have a "target", an empty list.
  out["target"] = std::vector<std::string>{};
  const RdataType* t = FindRdataType(type);
  if (t == nullptr) {
    out["target"] = rdata;
    return out;
  }
  switch (t->shape) {
    case S::kCopy:
      out["target"] = rdata;
      break;
    case S::kFields: {
      TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> parts, Parts(*t, rdata[0], t->min_parts));
      TIVRAK_RETURN_IF_ERROR(ReadFields(*t, rdata[0], parts, out));
      break;
    }
    case S::kTokens: {
      std::vector<std::string> tokens = SplitRdataFields(rdata[0]);
      // Too few tokens are not an error, unlike in the kFields case: the fields are simply absent.
      if (tokens.size() >= t->min_parts) TIVRAK_RETURN_IF_ERROR(ReadFields(*t, rdata[0], tokens, out));
      break;
    }
    case S::kService: {
      std::vector<std::string> parts = SplitN(rdata[0], " ", static_cast<int>(t->fields.size()));
      if (parts.size() >= t->min_parts) TIVRAK_RETURN_IF_ERROR(ReadFields(*t, rdata[0], parts, out));
      break;
    }
    case S::kPerTarget: {
      std::vector<std::vector<std::string>> parts;
      for (const std::string& text : rdata) {
        TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> p, Parts(*t, text, t->min_parts));
        parts.push_back(std::move(p));
      }
      TIVRAK_RETURN_IF_ERROR(ReadPerTarget(*t, parts, rdata, out));
      break;
    }
    case S::kSrv:
      TIVRAK_RETURN_IF_ERROR(ReadSrv(*t, rdata, out));
      break;
    case S::kFullIPv6:
    case S::kLoc: {
      TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> targets, NormalizeRdata(type, rdata));
      out["target"] = std::move(targets);
      break;
    }
  }
  return out;
}

// Keeps the order and number of the texts; a single bad one fails the whole call.
Result<std::vector<std::string>> NormalizeRdata(std::string_view type,
                                                const std::vector<std::string>& rdata) {
  const RdataType* t = FindRdataType(type);
  std::vector<std::string> out;
  out.reserve(rdata.size());
  for (const std::string& text : rdata) {
    TIVRAK_ASSIGN_OR_RETURN(std::string v, Normalized(t, text));
    out.push_back(std::move(v));
  }
  return out;
}

Result<std::string> FullIPv6(std::string_view address) {
  std::array<unsigned char, 16> b{};
  // inet_pton needs a terminated string, which a string_view does not promise.
  const std::string text(address);
  if (inet_pton(AF_INET6, text.c_str(), b.data()) != 1) {
    // Not IPv6, so IPv4 is tried in its mapped form: ten zero bytes, two of ff, then the four
    // address bytes. The refill clears whatever the failed attempt may have written.
    b.fill(0);
    b[10] = b[11] = 0xff;
    if (inet_pton(AF_INET, text.c_str(), b.data() + 12) != 1) {
      return Errorf("{} is not an IP address", Quote(address));
    }
  }
  std::string out;
  // 32 hex digits and 7 colons.
  out.reserve(39);
  static constexpr char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < b.size(); ++i) {
    if (i > 0 && i % 2 == 0) out += ':';
    out += kHex[b[i] >> 4];
    out += kHex[b[i] & 0xf];
  }
  return out;
}

Result<std::string> PadCoordinates(std::string_view loc) {
  static constexpr std::string_view kMeasures[] = {"altitude", "size", "horizontal precision",
                                                   "vertical precision"};
  std::vector<std::string> parts = Split(loc, " ");
  if (parts.size() < 12) {
    return Errorf("{}: LOC {}: {} parts, want at least 12", ErrInvalidRdata, Quote(loc), parts.size());
  }
  // The first eight parts, the coordinates, stay as they are; only the four measurements are
  // rewritten, "10m" to "10.00m", and parts after the twelfth are dropped.
  std::vector<std::string> out(parts.begin(), parts.begin() + 8);
  for (size_t i = 0; i < 4; ++i) {
    TIVRAK_ASSIGN_OR_RETURN(std::string v, PadValue(parts[8 + i], kMeasures[i], loc));
    out.push_back(v + "m");
  }
  return Join(out, " ");
}

// Quotes and backslashes stay in the fields: "a b" c, with its quotes, gives two fields, the first
// still quoted. Runs of blanks make no empty fields, and an unclosed quote takes in the rest of
// the text.
std::vector<std::string> SplitRdataFields(std::string_view text) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false, escaped = false;
  // Byte by byte: the separators, quotes and backslashes are ASCII, so the bytes of a longer
  // character are appended as they come.
  for (char c : text) {
    // Comes first so that an escaped quote does not open or close a quoted part.
    if (escaped) {
      cur += c;
      escaped = false;
    } else if (c == '\\') {
      cur += c;
      escaped = true;
    } else if (c == '"') {
      cur += c;
      quoted = !quoted;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (!cur.empty()) out.push_back(std::move(cur));
      // A moved-from string has no specified content, so it is cleared before reuse.
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

}  // namespace tivrak::apiclient::dns
