/*
 * Answers the HTTP calls of a DNS zone service from maps held in memory, so that tests can run
 * against it. The constructor ties path patterns to handlers; a handler that touches changing
 * state takes the one mutex, finds its zone or request, checks the call and replies with JSON or a
 * problem. Single record writes pass through a step that rewrites each text, so a client may read
 * back another writing than it sent. Tests reach the same maps and the fault counters through the
 * public methods, which take the same non-recursive mutex, so a handler must not call them.
 */
#include "provider/products/dns/testsupport/fake_dns.h"

#include "testing/fakeplatform/kit.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>

// What the fake holds requests to, as the DNS service does:
// - a zone is made in a contract given without its prefix and a group that is a number; its name is
//   held once (a second create is refused, 409), its type is PRIMARY, SECONDARY or ALIAS and never
//   changes;
// - an update takes the zone whole: a member the PUT leaves out is gone; every write of a zone makes
//   a new version of it;
// - a change list is made once and submitted once; a submitted primary zone is PENDING;
// - a record set is held once per name and type: a create of one held is refused (409), an update or
//   delete of one not held answers 404; its TTL is a number not below 0, its data not empty and
//   valid for its type; an SOA's serial only rises;
// - a bulk deletion is a request whose status and result are read until it is complete.
namespace tivrak::provider::products::dns::testsupport {

namespace {

namespace fp = testing::fakeplatform;
using nlohmann::json;
using testing::fakeplatform::RecordedRequest;
using testing::fakeplatform::Reply;

// Goes into both the registered patterns and the regexes the handlers use to take paths apart, so
// the two stay in step.
constexpr const char* kBase = "/config-dns/v2";

const fp::Problems Problem({.type_prefix = "https://problems.dns.example.net/"});

// Splits on runs of white space, so "10  a.example" gives two fields and blank text gives none.
// Quotes mean nothing here: a quoted string with a blank in it becomes two fields.
std::vector<std::string> Fields(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string f;
  while (in >> f) out.push_back(f);
  return out;
}

// The lambda takes unsigned char because std::toupper is undefined for negative values, which a
// plain char may hold for bytes above 127.
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Takes digits only, so a sign, a blank or an empty text is refused before the number is read.
// Both bounds are inclusive. Callers pass bounds up to 1L << 40, which relies on a 64-bit long.
bool IsInt(const std::string& s, long lo, long hi) {
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); }))
    return false;
  const long v = std::stol(s);
  return v >= lo && v <= hi;
}

// Adds the closing dot once: "a.example" becomes "a.example." and "a.example." stays as it is. The
// test for empty comes first because back() needs at least one character; an empty name becomes
// ".".
std::string Absolute(const std::string& name) {
  return name.empty() || name.back() != '.' ? name + "." : name;
}

// The character strings of a TXT text, each returned quoted; nullopt for a string over 255 bytes
// or an unterminated quote.
std::optional<std::string> CanonicalTXT(const std::string& text) {
  // One entry per character string, already quoted. The text v=1 "a b" gives two entries, "v=1"
  // and "a b", each in quotes. Text that is empty or all blanks gives an empty result, not
  // nullopt.
  std::vector<std::string> strings;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    std::string raw;
    // Counts the bytes the string stands for, not the characters kept in `raw`, so escapes do not
    // use up the 255 limit.
    size_t bytes = 0;
    if (text[i] == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        // An escape is copied with its backslash but counted as one byte. Taking the next
        // character here also keeps an escaped quote from ending the string.
        if (text[i] == '\\' && i + 1 < text.size()) {
          raw += text[i++];
          // The three-digit form: \032 adds four characters to `raw` and one to `bytes`. The index
          // moves by 2 here and by 1 in the loop header, which passes all three digits.
          if (std::isdigit(static_cast<unsigned char>(text[i])) && i + 2 < text.size()) {
            raw += text.substr(i, 3);
            i += 2;
          } else {
            raw += text[i];
          }
        } else {
          raw += text[i];
        }
        ++bytes;
      }
      // The loop stops on the closing quote or at the end of the text; the end means that the
      // quote was never closed.
      if (i >= text.size()) return std::nullopt;
      ++i;
    } else {
      // An unquoted word runs to the next blank. Quotes and backslashes inside it are plain text
      // and get a backslash, so a"b becomes "a\"b"; the added backslash is not counted.
      for (; i < text.size() && text[i] != ' '; ++i, ++bytes) {
        if (text[i] == '"' || text[i] == '\\') raw += '\\';
        raw += text[i];
      }
    }
    if (bytes > 255) return std::nullopt;
    strings.push_back("\"" + raw + "\"");
  }
  std::string out;
  // An entry holds at least its two quotes, so `out` is empty only before the first one and the
  // separator lands just between entries.
  for (const std::string& s : strings) out += (out.empty() ? "" : " ") + s;
  return out;
}

// The platform's form of one RDATA text of `type`, or the reason it is refused (second).
std::pair<std::string, std::string> Canonical(const std::string& type, const std::string& text) {
  const std::vector<std::string> f = Fields(text);
  // A refusal is a pair with a non-empty second part. Callers must test that part and not the
  // first, since blank TXT text is accepted with an empty first part.
  const auto bad = [&](const std::string& why) { return std::pair<std::string, std::string>{"", why}; };
  // Sixteen bytes hold an IPv6 address; the IPv4 branch fills four of them.
  unsigned char buf[16];
  if (type == "A") {
    if (inet_pton(AF_INET, text.c_str(), buf) != 1) return bad("not an IPv4 address");
    return {text, ""};
  }
  if (type == "AAAA") {
    if (inet_pton(AF_INET6, text.c_str(), buf) != 1) return bad("not an IPv6 address");
    char out[INET6_ADDRSTRLEN];
    // Going to bytes and back gives one writing per address:
    // 2001:0db8:0000:0000:0000:0000:0000:0001 comes out as 2001:db8::1.
    inet_ntop(AF_INET6, buf, out, sizeof out);
    return {out, ""};
  }
  if (type == "CNAME" || type == "NS" || type == "PTR") {
    if (f.size() != 1) return bad("not one domain name");
    return {Absolute(text), ""};
  }
  if (type == "MX") {
    if (f.size() != 2 || !IsInt(f[0], 0, 65535)) return bad("not a preference and an exchange");
    // The number keeps the writing it came with; only the host is completed, so "10 a.example"
    // becomes "10 a.example.".
    return {f[0] + " " + Absolute(f[1]), ""};
  }
  if (type == "SRV") {
    if (f.size() != 4 || !IsInt(f[0], 0, 65535) || !IsInt(f[1], 0, 65535) || !IsInt(f[2], 0, 65535)) {
      return bad("not priority, weight, port and target");
    }
    return {f[0] + " " + f[1] + " " + f[2] + " " + Absolute(f[3]), ""};
  }
  if (type == "AFSDB") {
    if (f.size() != 2 || !IsInt(f[0], 0, 65535)) return bad("not a subtype and a host");
    return {f[0] + " " + Absolute(f[1]), ""};
  }
  if (type == "TXT") {
    std::optional<std::string> c = CanonicalTXT(text);
    if (!c) return bad("a character string is longer than 255 bytes or unterminated");
    return {*c, ""};
  }
  if (type == "CAA") {
    // `a` and `b` are the first and second blank. Without a first blank `b` takes npos too, so the
    // single test on `b` below covers both and keeps the substr calls in range.
    const size_t a = text.find(' '), b = a == std::string::npos ? a : text.find(' ', a + 1);
    if (b == std::string::npos || !IsInt(text.substr(0, a), 0, 255)) return bad("not flags, tag and value");
    std::string value = text.substr(b + 1);
    // Quotes are added unless both ends already have one: 0 issue ca.example becomes 0 issue
    // "ca.example". The value is all that follows the second blank and may hold blanks itself.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') value = "\"" + value + "\"";
    return {text.substr(0, b) + " " + value, ""};
  }
  if (type == "DS") {
    if (f.size() < 4 || !IsInt(f[0], 0, 65535)) return bad("not keytag, algorithm, digest type and digest");
    std::string out = f[0] + " " + f[1] + " " + f[2];
    // A digest may come in several pieces; each is put in upper case and they stay separated by
    // one blank. Algorithm and digest type are copied unchecked.
    for (size_t i = 3; i < f.size(); ++i) out += " " + Upper(f[i]);
    return {out, ""};
  }
  if (type == "CERT") {
    static const std::map<std::string, std::string> kNumbers = {
        {"PKIX", "1"}, {"SPKI", "2"},   {"PGP", "3"},     {"IPKIX", "4"}, {"ISPKI", "5"},
        {"IPGP", "6"}, {"ACPKIX", "7"}, {"IACPKIX", "8"}, {"URI", "253"}, {"OID", "254"}};
    if (f.size() != 4) return bad("not type, keytag, algorithm and certificate");
    // A known mnemonic turns into its number, so "PGP 0 0 AAAA" becomes "3 0 0 AAAA". The lookup
    // is case-sensitive: "pgp" is not found, is no number either, and is refused.
    auto n = kNumbers.find(f[0]);
    if (n == kNumbers.end() && !IsInt(f[0], 0, 65535)) return bad("unknown certificate type");
    return {(n == kNumbers.end() ? f[0] : n->second) + " " + f[1] + " " + f[2] + " " + f[3], ""};
  }
  if (type == "SOA") {
    // The third field is the serial. Its check here is what lets RecordCall later read it as a
    // number from a newly written set.
    if (f.size() != 7 || !IsInt(f[2], 0, 4294967295L)) return bad("not an SOA record");
    return {text, ""};
  }
  // LOC needs four fields for each coordinate and four for altitude, size and precisions, 12 in
  // all. Types without a branch of their own, SPF among them, are returned as sent.
  if (type == "LOC" && f.size() < 12) return bad("not a location");
  return {text, ""};
}

// The groups `re` captures of a path the handler was registered for.
std::vector<std::string> Captures(const std::string& path, const std::regex& re) {
  // The regex must match the whole path; otherwise the result is empty and the at() of a caller
  // throws. An optional group that took no part gives "", which callers use to tell two routes
  // apart.
  std::smatch m;
  std::regex_match(path, m, re);
  std::vector<std::string> out;
  for (size_t i = 1; i < m.size(); ++i) out.push_back(m[i].matched ? m[i].str() : "");
  return out;
}

// For these types RecordCall stores the texts in the order sent; for the others it sorts them.
bool KeepsOrder(const std::string& type) { return type == "MX" || type == "SRV"; }

json SetJSON(const RecordSet& s) {
  return json{{"name", s.name}, {"type", s.type}, {"ttl", s.ttl}, {"rdata", s.rdata}};
}

}  // namespace

// The handlers keep `this`, so the object must live as long as the platform may call them. Its
// mutex member already rules out copying and moving it.
FakeDNS::FakeDNS(testing::fakeplatform::FakePlatform& fp, Options options) : options_(std::move(options)) {
  const std::string z = std::string(kBase) + "/zones";
  // Patterns overlap: /zones/delete-requests and /zones/dns-sec-status also fit the general
  // /zones/[^/]+ below. The narrower ones are registered first; keep that order when adding a
  // route.
  fp.Handle("GET", z + "/delete-requests/[^/]+(/result)?",
            [this](const Request& r) { return DeleteStatus(r); });
  fp.Handle("POST", z + "/delete-requests", [this](const Request& r) { return BulkDelete(r); });
  fp.Handle("POST", z + "/dns-sec-status", [this](const Request& r) {
    std::lock_guard lock(mu_);
    json out = json::array();
    const json body = json::parse(r.body);
    for (const auto& zone : body.at("zones")) {
      auto it = dnssec_.find(zone.get<std::string>());
      // A zone without a status set by the test is left out of the answer and is no error. Whether
      // the zone itself exists is not looked at.
      if (it != dnssec_.end()) out.push_back(it->second);
    }
    return Reply(200, json{{"dnsSecStatuses", out}}.dump());
  });
  fp.Handle("POST", z, [this](const Request& r) { return CreateZone(r); });
  // Registered with an empty method because the handler tells the methods apart itself and answers
  // 405 to those it does not serve.
  fp.Handle("", z + "/[^/]+/names/[^/]+/types/[^/]+", [this](const Request& r) { return RecordCall(r); });
  fp.Handle("", z + "/[^/]+/recordsets", [this](const Request& r) { return RecordSets(r); });
  fp.Handle("", z + "/[^/]+", [this](const Request& r) { return ZoneCall(r); });
  fp.Handle("POST", std::string(kBase) + "/changelists(/[^/]+/submit)?",
            [this](const Request& r) { return ChangeList(r); });
  // Needs no lock, since the options are set in the constructor and not changed afterwards.
  fp.Handle("GET", std::string(kBase) + "/data/groups", [this](const Request&) {
    json groups = json::array();
    for (int64_t id : options_.groups) {
      groups.push_back(
          {{"groupId", id}, {"groupName", "group " + std::to_string(id)}, {"contractIds", {"1-ABC"}}});
    }
    return Reply(200, json{{"groups", groups}}.dump());
  });
  fp.Handle("GET", std::string(kBase) + "/data/authorities", [this](const Request& r) {
    const std::string asked = fp::QueryValue(r.raw_query, "contractIds").value_or("");
    // rfind with position 0 can match only at the very start, which makes it a test for a prefix.
    if (asked.empty() || asked.rfind("ctr_", 0) == 0) return Problem(400, "Invalid contract", asked);
    json contracts = json::array();
    for (size_t from = 0; from <= asked.size();) {
      // With no comma left, the minimum turns npos into the length, and the next start lies past
      // the end. For "1-ABC,9-X" the pieces start at 0 and 6, then 10 exceeds the length 9 and the
      // loop ends. A contract not in the options is skipped.
      const size_t comma = std::min(asked.find(',', from), asked.size());
      const std::string contract = asked.substr(from, comma - from);
      if (std::find(options_.contracts.begin(), options_.contracts.end(), contract) !=
          options_.contracts.end()) {
        contracts.push_back({{"contractId", contract}, {"authorities", options_.authorities}});
      }
      from = comma + 1;
    }
    return Reply(200, json{{"contracts", contracts}}.dump());
  });
}

// The caller must hold the mutex. The counter is shared with the ids of bulk deletes, so versions
// differ from one another but need not follow without gaps.
void FakeDNS::NewVersion(Zone_& z) { z.meta["versionId"] = "v-" + std::to_string(next_id_++); }

void FakeDNS::AddZone(const std::string& zone, const std::string& type, const std::string& contract) {
  std::lock_guard lock(mu_);
  // Adding a zone that is already there replaces its metadata but keeps its record sets and any
  // open change list.
  Zone_& z = zones_[zone];
  z.meta = json{{"zone", zone},           {"type", Upper(type)},         {"comment", ""},
                {"contractId", contract}, {"activationState", "ACTIVE"}, {"aliasCount", 0},
                {"signAndServe", false}};
  NewVersion(z);
}

bool FakeDNS::HasZone(const std::string& zone) const {
  std::lock_guard lock(mu_);
  return zones_.count(zone) > 0;
}

nlohmann::json FakeDNS::Zone(const std::string& zone) const {
  std::lock_guard lock(mu_);
  auto it = zones_.find(zone);
  // An unknown zone gives a null JSON value, which a test can tell from a zone's object.
  return it == zones_.end() ? json() : it->second.meta;
}

void FakeDNS::RemoveZone(const std::string& zone) {
  std::lock_guard lock(mu_);
  zones_.erase(zone);
}

void FakeDNS::PutRecordSet(const std::string& zone, RecordSet set) {
  std::lock_guard lock(mu_);
  // Creates the zone entry if there is none, with null metadata. Building the key from `set` is
  // sound because std::move is only a cast: the move itself happens in the assignment, after the
  // key is made.
  zones_[zone].sets[{set.name, set.type}] = std::move(set);
}

std::optional<RecordSet> FakeDNS::GetRecordSet(const std::string& zone, const std::string& name,
                                               const std::string& type) const {
  std::lock_guard lock(mu_);
  auto z = zones_.find(zone);
  if (z == zones_.end()) return std::nullopt;
  auto s = z->second.sets.find({name, type});
  if (s == z->second.sets.end()) return std::nullopt;
  // Returns a copy, so the test can go on using it after the lock is released and the stored set
  // has changed.
  return s->second;
}

void FakeDNS::RemoveRecordSet(const std::string& zone, const std::string& name, const std::string& type) {
  std::lock_guard lock(mu_);
  auto z = zones_.find(zone);
  if (z != zones_.end()) z->second.sets.erase({name, type});
}

size_t FakeDNS::RecordSetCount(const std::string& zone) const {
  std::lock_guard lock(mu_);
  auto z = zones_.find(zone);
  return z == zones_.end() ? 0 : z->second.sets.size();
}

void FakeDNS::SetDNSSecStatus(const std::string& zone, nlohmann::json status) {
  std::lock_guard lock(mu_);
  dnssec_[zone] = std::move(status);
}

void FakeDNS::ConflictNextWrites(int n) {
  std::lock_guard lock(mu_);
  // Sets the count and does not add to it, so 0 turns the fault off again.
  conflicts_ = n;
}
void FakeDNS::RefuseSerialNextWrites(int n) {
  std::lock_guard lock(mu_);
  serial_refusals_ = n;
}
void FakeDNS::set_delete_polls(int n) {
  std::lock_guard lock(mu_);
  delete_polls_ = n;
}
void FakeDNS::FailDelete(const std::string& zone, const std::string& reason) {
  std::lock_guard lock(mu_);
  // Stays in force for later requests too, as no handler clears it. The name must match the one in
  // the request exactly, case included.
  failing_deletes_[zone] = reason;
}

Reply FakeDNS::CreateZone(const Request& r) {
  std::lock_guard lock(mu_);
  const std::string contract = fp::QueryValue(r.raw_query, "contractId").value_or("");
  const std::string group = fp::QueryValue(r.raw_query, "gid").value_or("");
  // The contract must come without its "ctr_" prefix, so a client that forgets to strip it gets a
  // 400 here.
  if (contract.empty() || contract.rfind("ctr_", 0) == 0) return Problem(400, "Invalid contract", contract);
  if (group.empty() || !IsInt(group, 0, 1L << 40)) return Problem(400, "Invalid group", group);
  json body = json::parse(r.body);
  const std::string zone = body.value("zone", "");
  const std::string type = Upper(body.value("type", ""));
  if (zone.empty() || (type != "PRIMARY" && type != "SECONDARY" && type != "ALIAS")) {
    return Problem(400, "Invalid zone", r.body);
  }
  // Must come before the lookup with [] below, which would create the entry.
  if (zones_.count(zone)) return Problem(409, "Zone exists", zone);
  Zone_& z = zones_[zone];
  // The body is kept whole, then the members the service owns are written over it, so a client
  // cannot choose its own state or version.
  z.meta = body;
  z.meta["type"] = type;
  z.meta["contractId"] = contract;
  // A new primary zone stays NEW until its change list is submitted; the other types start as
  // PENDING. Among the methods here AddZone alone sets ACTIVE.
  z.meta["activationState"] = type == "PRIMARY" ? "NEW" : "PENDING";
  z.meta["aliasCount"] = 0;
  NewVersion(z);
  return Reply(201, z.meta.dump());
}

Reply FakeDNS::ZoneCall(const Request& r) {
  std::lock_guard lock(mu_);
  const std::string zone = r.path.substr(r.path.rfind('/') + 1);
  auto it = zones_.find(zone);
  if (it == zones_.end()) return Problem(404, "Not Found", "zone " + zone + " not found");
  if (r.method == "GET") return Reply(200, it->second.meta.dump());
  if (r.method != "PUT") return Problem(405, "Method Not Allowed", r.method);
  json body = json::parse(r.body);
  // A body without a type counts as a change of type and is refused, because "" equals no stored
  // type. Case does not matter.
  if (Upper(body.value("type", "")) != it->second.meta["type"])
    return Problem(400, "Zone type cannot change", r.body);
  // These are the members a client may write. One that is missing from the body is erased, so an
  // update without "comment" loses the comment. Others, such as contractId and activationState,
  // are left alone.
  for (const char* key : {"comment", "masters", "signAndServe", "signAndServeAlgorithm", "target",
                          "endCustomerId", "tsigKey", "outboundZoneTransfer", "multiProviderDnssec"}) {
    if (body.contains(key)) {
      it->second.meta[key] = body[key];
    } else {
      it->second.meta.erase(key);
    }
  }
  NewVersion(it->second);
  return Reply(200, it->second.meta.dump());
}

Reply FakeDNS::ChangeList(const Request& r) {
  std::lock_guard lock(mu_);
  static const std::regex kPath(std::string(kBase) + "/changelists(?:/([^/]+)/submit)?");
  // One regex serves both routes. The group is empty for a create, whose zone is in the query, and
  // holds the zone for a submit.
  const std::string submitted = Captures(r.path, kPath).at(0);
  const bool submit = !submitted.empty();
  const std::string zone = submit ? submitted : fp::QueryValue(r.raw_query, "zone").value_or("");
  auto it = zones_.find(zone);
  if (it == zones_.end()) return Problem(404, "Not Found", "zone " + zone + " not found");
  if (!submit) {
    // A second create is refused while a list is open. Submitting closes it, after which a new one
    // may be made and a repeated submit gets 400.
    if (it->second.change_list) return Problem(409, "Change list exists", zone);
    it->second.change_list = true;
    return Reply(201, json{{"zone", zone}, {"stale", false}}.dump());
  }
  if (!it->second.change_list) return Problem(400, "No change list", zone);
  it->second.change_list = false;
  it->second.meta["activationState"] = "PENDING";
  return Reply(204);
}

Reply FakeDNS::RecordSets(const Request& r) {
  std::lock_guard lock(mu_);
  static const std::regex kPath(std::string(kBase) + "/zones/([^/]+)/recordsets");
  const std::string zone = Captures(r.path, kPath).at(0);
  auto it = zones_.find(zone);
  if (it == zones_.end()) return Problem(404, "Not Found", "zone " + zone + " not found");
  if (r.method == "GET") {
    std::vector<std::string> types;
    std::stringstream in(fp::QueryValue(r.raw_query, "types").value_or(""));
    // An empty query value yields no entries, and an empty list means that no filter applies.
    for (std::string t; std::getline(in, t, ',');) types.push_back(t);
    json sets = json::array();
    // The map is keyed by name and type, so the listing comes out in that order. Everything is
    // answered as a single page.
    for (const auto& [key, s] : it->second.sets) {
      if (types.empty() || std::find(types.begin(), types.end(), s.type) != types.end())
        sets.push_back(SetJSON(s));
    }
    return Reply(200,
                 json{{"metadata", {{"page", 1}, {"pageSize", sets.size()}, {"totalElements", sets.size()}}},
                      {"recordsets", sets}}
                     .dump());
  }
  if (r.method != "POST") return Problem(405, "Method Not Allowed", r.method);
  json body = json::parse(r.body);
  // All sets are checked before the first is written, so a conflict on one leaves the zone as it
  // was.
  for (const auto& s : body.at("recordsets")) {
    if (it->second.sets.count({s.at("name"), s.at("type")}))
      return Problem(409, "Record set exists", s.dump());
  }
  // The texts go in as sent, without the checks and sorting of RecordCall. If a request names the
  // same set twice, the later one stays.
  for (const auto& s : body.at("recordsets")) {
    RecordSet set{s.at("name"), s.at("type"), s.at("ttl"), s.at("rdata")};
    it->second.sets[{set.name, set.type}] = std::move(set);
  }
  return Reply(204);
}

Reply FakeDNS::RecordCall(const Request& r) {
  std::lock_guard lock(mu_);
  static const std::regex kPath(std::string(kBase) + "/zones/([^/]+)/names/([^/]+)/types/([^/]+)");
  const std::vector<std::string> parts = Captures(r.path, kPath);
  const std::string &zone = parts.at(0), &name = parts.at(1), &type = parts.at(2);
  auto z = zones_.find(zone);
  if (z == zones_.end()) return Problem(404, "Not Found", "zone " + zone + " not found");
  auto& sets = z->second.sets;
  auto existing = sets.find({name, type});
  if (r.method == "GET") {
    if (existing == sets.end())
      return Problem(404, "Not Found", "record set " + name + " " + type + " not found");
    return Reply(200, SetJSON(existing->second).dump());
  }
  // Placed after the zone lookup and the GET branch, so reads and calls for unknown zones do not
  // use up the armed conflicts.
  if (conflicts_ > 0) {
    --conflicts_;
    return Problem(409, "Conflict", "a concurrent change of the zone is in progress");
  }
  if (r.method == "DELETE") {
    if (existing == sets.end())
      return Problem(404, "Not Found", "record set " + name + " " + type + " not found");
    sets.erase(existing);
    return Reply(204);
  }
  // Placed after DELETE, so that only creates and updates use up these refusals. The type is not
  // looked at: an A record is refused with the SOA message too.
  if (serial_refusals_ > 0) {
    --serial_refusals_;
    return Problem(400, "Invalid change", "SOA serial number must be incremented");
  }
  const bool create = r.method == "POST";
  if (!create && r.method != "PUT") return Problem(405, "Method Not Allowed", r.method);
  if (create && existing != sets.end()) return Problem(409, "Record set exists", name + " " + type);
  if (!create && existing == sets.end())
    return Problem(404, "Not Found", "record set " + name + " " + type + " not found");
  json body = json::parse(r.body);
  // The body must repeat the name and type of the path exactly. The order of the tests matters:
  // the TTL is read only once it is known to be there and to be an integer.
  if (body.value("name", "") != name || body.value("type", "") != type || !body.contains("ttl") ||
      !body["ttl"].is_number_integer() || body["ttl"].get<int64_t>() < 0 || !body.contains("rdata") ||
      body["rdata"].empty()) {
    return Problem(400, "Invalid record set", r.body);
  }
  // Built apart from the stored set, so a text refused halfway through leaves the old data
  // untouched.
  RecordSet set{name, type, body["ttl"], {}};
  for (const auto& text : body["rdata"]) {
    auto [canonical, why] = Canonical(type, text.get<std::string>());
    if (!why.empty()) return Problem(400, "Invalid rdata", type + " " + text.dump() + ": " + why);
    set.rdata.push_back(canonical);
  }
  if (!KeepsOrder(type)) std::sort(set.rdata.begin(), set.rdata.end());
  if (type == "SOA" && !create) {
    // Reads the third field of the first text. A set placed with PutRecordSet was not checked, so
    // a test must give it a full SOA text before updating it here.
    const auto serial = [](const RecordSet& s) { return std::stoll(Fields(s.rdata.at(0)).at(2)); };
    // An equal serial is refused as well: after 5, another 5 fails and 6 passes. Creates skip the
    // check because they have nothing to compare with.
    if (serial(set) <= serial(existing->second)) {
      return Problem(400, "Invalid change", "SOA serial number must be incremented");
    }
  }
  // Copied and not moved, because the reply below is made from the same set.
  sets[{name, type}] = set;
  return Reply(create ? 201 : 200, SetJSON(set).dump());
}

Reply FakeDNS::BulkDelete(const Request& r) {
  std::lock_guard lock(mu_);
  json body = json::parse(r.body);
  DeleteRequest d;
  for (const auto& zone : body.at("zones")) {
    const std::string name = zone.get<std::string>();
    d.zones.push_back(name);
    // An unknown zone is reported as not found even if a failure was set for it. The request is
    // accepted either way; the reason shows up in the result.
    if (!zones_.count(name)) {
      d.failed[name] = "ZONE_NOT_FOUND";
    } else if (auto f = failing_deletes_.find(name); f != failing_deletes_.end()) {
      d.failed[name] = f->second;
    }
  }
  const std::string id = "delete-" + std::to_string(next_id_++);
  // Erasing waits until every name has been looked at, so a zone listed twice is not reported as
  // missing the second time. The zones are gone at once, even while the status still says
  // incomplete.
  for (const std::string& zone : d.zones) {
    if (!d.failed.count(zone)) zones_.erase(zone);
  }
  deletes_[id] = std::move(d);
  return Reply(201, json{{"requestId", id}, {"expirationDate", "2030-01-01T00:00:00Z"}}.dump());
}

Reply FakeDNS::DeleteStatus(const Request& r) {
  std::lock_guard lock(mu_);
  static const std::regex kPath(std::string(kBase) + "/zones/delete-requests/([^/]+)(/result)?");
  const std::vector<std::string> parts = Captures(r.path, kPath);
  auto it = deletes_.find(parts.at(0));
  if (it == deletes_.end()) return Problem(404, "Not Found", "request " + parts.at(0) + " not found");
  DeleteRequest& d = it->second;
  json ok = json::array(), failed = json::array();
  for (const std::string& zone : d.zones) {
    auto f = d.failed.find(zone);
    if (f == d.failed.end()) {
      // Names are answered in lower case whatever case the request used, so a client must not
      // compare them byte for byte.
      ok.push_back(Lower(zone));
    } else {
      failed.push_back({{"zone", Lower(zone)}, {"failureReason", f->second}});
    }
  }
  // Reading the result does not count as a poll and is answered even before the status says
  // complete.
  if (!parts.at(1).empty()) {
    return Reply(
        200,
        json{{"requestId", it->first}, {"successfullyDeletedZones", ok}, {"failedZones", failed}}.dump());
  }
  // Each request counts its own status reads. With a setting of 2, reads one and two are
  // incomplete and the third is complete; with 0 the first already is. Until then both counts are
  // answered as 0.
  const bool complete = ++d.polls > delete_polls_;
  return Reply(200, json{{"requestId", it->first},
                         {"zonesSubmitted", d.zones.size()},
                         {"successCount", complete ? ok.size() : 0},
                         {"failureCount", complete ? failed.size() : 0},
                         {"isComplete", complete},
                         {"expirationDate", "2030-01-01T00:00:00Z"}}
                        .dump());
}

}  // namespace tivrak::provider::products::dns::testsupport
