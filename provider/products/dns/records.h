// What the record resource's files share: the record-type table, the value helpers, the
// validation, the body builder and the comparison rules. One row per record type decides what
// each of them does with that type; the fields of a type and their RDATA order come from the
// client's RDATA table, so reading and writing use the same names in the same order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/dns/dns.h"
#include "apiclient/log/log.h"
#include "base/context.h"
#include "base/result.h"
#include "base/wording.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::dns {

namespace sdk = tfplugin::sdk;

// ---- value helpers ----

// `s` with one "." appended unless it already ends in one (the empty text becomes ".").
std::string WithClosingDot(std::string_view s);
// `s` without every trailing character that is in `chars`.
std::string_view TrimRight(std::string_view s, std::string_view chars);
// `s` without every leading and trailing character that is in `chars`.
std::string_view Trim(std::string_view s, std::string_view chars);
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);
// Without any double quote, escaped or not (how CAA values compare).
std::string StripQuotes(std::string_view s);
// Between double quotes with no unescaped quote inside and no escape left open.
bool IsQuoted(std::string_view s);
// A quoted text without its quotes, \" and \\ resolved; any other text unchanged.
std::string UnquoteValue(std::string_view s);
// A text with a blank or tab that is not quoted yet, quoted (backslashes and quotes escaped).
std::string QuoteIfHasWhitespace(std::string_view s);
// Every blank that is not escaped yet gets a backslash.
std::string EscapeSpaces(std::string_view s);
// The record set's fingerprint: SHA-1 of the texts joined by one blank.
std::string Digest(const std::vector<std::string>& rdata);
// An address in its full form (32 hexadecimal digits in groups of four; IPv4 as its mapped
// IPv6 form); any other text unchanged.
std::string ExpandAddress(std::string_view s);

// Attribute reads where an absent value (unset, "", 0, an empty list) is its zero; any other
// read failure (a value of another kind) is returned.
Result<std::string> ReadString(const sdk::Fetcher& d, std::string_view key);
Result<int64_t> ReadInt(const sdk::Fetcher& d, std::string_view key);
Result<std::vector<sdk::Val>> ReadList(const sdk::Fetcher& d, std::string_view key);

// ---- the record-type table ----

// How a target of a list-only type is written before it is sent.
enum class TargetForm { kAsWritten, kFullIPv6, kClosingDot, kLoc, kSpf, kTxt, kCaa };
// How a type's body is built: from `target` alone, or from its fields.
enum class Build { kTargets, kFields, kSrv, kAfsdb, kMx };
// How a stored and a configured target are compared.
enum class TargetCompare { kUnquote, kAAAA, kCaa, kDot, kMx, kTxt, kLoc };
// What a read writes to state.
enum class ReadForm { kFields, kMx, kNormalized, kTxt };

// How one field's value is written into the RDATA text.
enum class FieldForm {
  kAsRead,
  kDot,         // a closing dot
  kDotEscaped,  // a closing dot, then every blank escaped (RP)
  kQuoted,      // in double quotes unless it starts with one (NAPTR)
  kHinfo,       // an escaped quote pair unwrapped, then quoted if it holds blanks
};
struct FieldRule {
  std::string_view key;
  FieldForm form;
};

// One condition of a type's validation, tested in order; the first that holds is the error.
struct CheckRule {
  enum Kind {
    kBasic,     // name and recordtype set
    kTargets,   // target set, every element a text
    kRequired,  // `key` set
    kRange,     // `key` within `lowest`..`highest` ("{}" in the message: the value), 0..65535 unless given
    kOneOf,     // `key` one of `allowed` ("{}" in the message: the value)
    kBy,        // `by` decides, as `says` tells the page
    kWritten,   // `written` decides on the configuration as written, at the attributes it names
  };
  Kind kind;
  std::string_view key = {};
  // Checked against the value when the program is built.
  Wording<int64_t> message = {};
  std::span<const int64_t> allowed = {};
  Status (*by)(const sdk::Reader& d) = nullptr;
  // Its refusals where the configuration decides them: while it is validated, and again before the
  // write for what was known only then.
  sdk::Diagnostics (*written)(const tfplugin::value::Value& config) = nullptr;
  // What `by` or `written` holds the record set to, a clause of the type's rule; the attributes it
  // names are in backticks, which is how the rule knows what it is about.
  std::string_view says = {};
  // kRange: its bounds, which both its check and the clause the rule's sentence says of it read.
  int64_t lowest = 0, highest = 65535;
};

struct RecordType {
  std::string_view name;  // exact case
  Build build;
  TargetForm target_form;
  TargetCompare compare;
  ReadForm read;
  std::span<const CheckRule> checks;
  std::span<const FieldRule> field_rules = {};  // fields written other than as read
  bool list_only() const { return build == Build::kTargets; }
};

// The 28 types in the schema's order.
std::span<const RecordType> RecordTypes();
const RecordType* FindRecordType(std::string_view name);
std::vector<std::string> RecordTypeNames();

// ---- validation ----

// The checks of the types whose rules are more than presence and ranges.
namespace checks {
Status AAAA(const sdk::Reader& d);
Status CAA(const sdk::Reader& d);
Status CERT(const sdk::Reader& d);
Status DNSKEY(const sdk::Reader& d);
Status Service(const sdk::Reader& d);  // SVCB and HTTPS
Status SOA(const sdk::Reader& d);
Status SRV(const sdk::Reader& d);
Status SSHFPFingerprint(const sdk::Reader& d);
Status TIVRAKCDN(const sdk::Reader& d);
Status ReadOnly(const sdk::Reader& d);
}  // namespace checks

// The checks of the record's type before it is written; the first failure, or Ok.
Status ValidateRecord(const sdk::Reader& d);
// The configuration as written: a DNSKEY without protocol is an error, one other than 3 a
// warning; a DS needs keytag, algorithm and digest_type within their bounds, and a digest.
sdk::Diagnostics ValidateDNSKEYProtocol(const tfplugin::value::Value& config);
sdk::Diagnostics ValidateDS(const tfplugin::value::Value& config);
// Each text the record type needs that is written empty, refused at its attribute.
sdk::Diagnostics ValidateNeededTexts(const tfplugin::value::Value& config);
// The record type's rules: a rule for each row of the table, its checks before a write; the checks of
// the configuration as written; each with what the page says of it.
tfplugin::value::Rules RecordRules(const sdk::SchemaMap& schema);
// Whether an SOA record set's change touches nothing but a serial that does not fall.
bool SOAChangeIsSerialOnly(const sdk::Reader& d, const apiclient::log::Interface& log);
// The fetched targets in their order, each one that `normalize` finds equal to a known target
// written as the user wrote it.
Result<std::vector<std::string>> ResolveTargets(
    const std::vector<std::string>& known, const std::vector<std::string>& fetched,
    const std::function<Result<std::string>(std::string_view)>& normalize);
// Whether SRV targets are all one word (host only); false when all are four words.
Result<bool> SRVTargetsAreSimple(const sdk::Reader& d);

// ---- the body ----

// Every target in the type's sent form; duplicates and order kept.
Result<std::vector<std::string>> BuildRecordsList(const std::vector<sdk::Val>& targets,
                                                  const RecordType& type,
                                                  const apiclient::log::Interface& log);

// The exchanges of an MX record set: configured ones with their preferences, merged with those
// already published that the resource does not manage.
struct MXMerge {
  std::vector<std::string> published;  // the API's RDATA, in its order
  std::vector<sdk::Val> targets;       // as configured
  int64_t priority = 0;
  int64_t increment = 0;
  // The prior targets when the plan changes target, priority or priority_increment: they are
  // the resource's own and leave the published set unless still configured.
  std::optional<std::vector<sdk::Val>> prior;
};
Result<std::vector<std::string>> MergeMX(const MXMerge& in, const apiclient::log::Interface& log);

// The record body of the resource data: name, type, TTL and RDATA. MX asks the API for the
// published exchanges.
Result<apiclient::dns::RecordBody> BindRecord(const Context& ctx, apiclient::dns::DNS& client,
                                              const sdk::Reader& d, const apiclient::log::Interface& log);

// ---- comparison ----

// Whether the stored and the configured targets mean the same records (`old_value` and
// `new_value`: the elements the host asks about).
bool TargetsEqual(std::string_view type, const std::vector<std::string>& stored,
                  const std::vector<std::string>& configured, std::string_view old_value,
                  std::string_view new_value, const apiclient::log::Interface& log);

// The comparison rules of single attributes, in the host's form: whether the stored and the
// configured text of `key` mean the same.
using Suppress = bool(std::string_view key, std::string_view old_value, std::string_view new_value,
                      const sdk::ResourceData& d);
Suppress DigestSuppress, DotSuffixSuppress, TrimQuoteSuppress, EscapedDotSuffixSuppress, QuotedValueSuppress,
    TypeValueSuppress, TargetSuppress;

// `normalize` of every text, sorted.
std::vector<std::string> NormalizeTargets(const std::vector<std::string>& targets,
                                          const std::function<std::string(std::string_view)>& normalize);

// ---- writes ----

enum class WriteOp { kCreate, kUpdate, kDelete };

// One record write with its retries: a conflict (409) after `conflict_retry_interval`, an SOA
// serial refusal on create or update after `soa_serial_retry_interval` with the body `bump_serial`
// makes; at most six attempts. A delete that finds nothing (404) succeeds.
struct Write {
  WriteOp op;
  apiclient::dns::RecordBody body;
  std::string zone;
  Duration conflict_retry_interval;
  Duration soa_serial_retry_interval;
  std::function<Result<apiclient::dns::RecordBody>()> bump_serial;
};
Status WriteRecord(const Context& ctx, apiclient::dns::DNS& client, Write w,
                   const apiclient::log::Interface& log);

// The API's answer for a missing object.
bool IsNotFound(const Error& err);

}  // namespace tivrak::provider::products::dns
