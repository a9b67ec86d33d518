// The record-type table: one row per type, read by the schema, the validation, the body builder,
// the comparison rules and the read. The write locks and the CERT type numbers live here too.
#include "provider/products/dns/records.h"

#include <array>
#include <cstdint>

#include "provider/products/dns/dns.h"

namespace tivrak::provider::products::dns {

namespace {

using C = CheckRule;

// The allowed values for `kOneOf` rows. They sit at namespace scope so that the constexpr rows
// below can refer to storage that lasts for the whole program.
constexpr int64_t kZeroOrOne[] = {0, 1};
constexpr int64_t kOne[] = {1};

// A row `by` decides, which `says` states.
constexpr CheckRule By(Status (*by)(const sdk::Reader& d), std::string_view says) {
  // The fields are filled by position, so the empty places for key, message and allowed values
  // must keep matching the member order of `CheckRule`. A new member placed before `says` means
  // changing all three helpers.
  return {C::kBy, {}, {}, {}, by, nullptr, says};
}
// A row of `key` from `lowest` to `highest`, refused with `message`.
constexpr CheckRule Range(std::string_view key, Wording<int64_t> message, int64_t lowest, int64_t highest) {
  // The bounds come last, so the two function pointers and the stated text before them have to be
  // passed as empty. A `{}` in `message` stands for the refused number.
  return {C::kRange, key, message, {}, nullptr, nullptr, {}, lowest, highest};
}
// A row the configuration as written decides, which `says` states.
constexpr CheckRule Written(sdk::Diagnostics (*written)(const tfplugin::value::Value& config),
                            std::string_view says) {
  // This sets the pointer after the one `By` sets. The two have different signatures: this one
  // takes the raw configuration value and returns diagnostics, while `By` takes a reader and
  // returns one status.
  return {C::kWritten, {}, {}, {}, nullptr, written, says};
}

// Shared by the types whose targets need no further rule of their own, from A and CNAME to TXT. A
// row added here applies to all of them at once.
constexpr CheckRule kBasicTargets[] = {{C::kBasic}, {C::kTargets}};
constexpr CheckRule kAAAAChecks[] = {
    {C::kBasic},
    {C::kTargets},
    By(checks::AAAA, "each `target` is an IPv6 address, an IPv4-mapped one too, and none an IPv4 one")};
// Unlike most target types, this one has no `kBasic` row; `subtype` and the targets are all it
// asks for.
constexpr CheckRule kAFSDBChecks[] = {
    {C::kRequired, "subtype", "configuration argument subtype must be set for AFSDB"}, {C::kTargets}};
// Zero lies inside the range of `protocol`, so the range row does not say that the field must be
// set; the first row states that. `flags` is a choice of three separate numbers, which a range
// could not express.
constexpr CheckRule kDNSKEYChecks[] = {
    By(checks::DNSKEY, "`protocol` is set, `flags` is 0, 256 or 257"),
    Range("protocol", "configuration argument protocol must be between 0 and 255 for DNSKEY, got {}", 0, 255),
    Range("algorithm", "configuration argument algorithm must be between 0 and 255 for DNSKEY, got {}", 0,
          255),
    {C::kRequired, "key", "configuration argument key must be set for DNSKEY"}};
// Its numbers' ranges are checked on the configuration as written, by ValidateDS, from these rows.
constexpr CheckRule kDSChecks[] = {
    Written(ValidateDS, "`keytag`, `algorithm`, `digest_type` and `digest` are set"),
    Range("keytag", "configuration argument keytag must be between 0 and 65535 for DS, got {}", 0, 65535),
    Range("algorithm", "configuration argument algorithm must be between 0 and 255 for DS, got {}", 0, 255),
    Range("digest_type", "configuration argument digest_type must be between 0 and 255 for DS, got {}", 0,
          255)};
constexpr CheckRule kHINFOChecks[] = {
    {C::kRequired, "hardware", "configuration argument hardware must be set for HINFO"},
    {C::kRequired, "software", "configuration argument software must be set for HINFO"}};
// The `priority` row names no bounds, so the default `lowest` and `highest` of `CheckRule` apply.
// Its message has no placeholder and reads the same whatever the value was.
constexpr CheckRule kMXChecks[] = {
    {C::kBasic},
    {C::kRange, "priority", "configuration argument priority must be set for MX"},
    {C::kTargets}};
// `order` is a range row with default bounds whose message quotes the value, while the other
// fields are tested for presence only.
constexpr CheckRule kNAPTRChecks[] = {
    {C::kBasic},
    {C::kRequired, "flagsnaptr", "configuration argument flagsnaptr must be set for NAPTR"},
    {C::kRange, "order", "configuration argument order must not be {} for NAPTR"},
    {C::kRequired, "preference", "configuration argument preference must be set for NAPTR"},
    {C::kRequired, "regexp", "configuration argument regexp must be set for NAPTR"},
    {C::kRequired, "replacement", "configuration argument replacement must be set for NAPTR"},
    {C::kRequired, "service", "configuration argument service must be set for NAPTR"}};
// The key is the schema's name for the field, such as `next_hashed_owner_name`, while the message
// spells it `nextHashedOwnerName`; the two are separate texts and need not match. With `algorithm`
// at 2, which is not in `kOne`, the message ends in "got 2".
constexpr CheckRule kNSEC3Checks[] = {
    {C::kBasic},
    {C::kOneOf, "flags", "configuration argument flags must be set for NSEC3", kZeroOrOne},
    {C::kOneOf, "algorithm", "configuration argument algorithm must be 1 for NSEC3, got {}", kOne},
    {C::kRequired, "iterations", "configuration argument iterations must be set for NSEC3"},
    {C::kRequired, "next_hashed_owner_name",
     "configuration argument nextHashedOwnerName must be set for NSEC3"},
    {C::kRequired, "salt", "configuration argument salt must be set for NSEC3"},
    {C::kRequired, "type_bitmaps", "configuration argument typeBitMaps must be set for NSEC3"}};
// The same value sets as NSEC3, but here the `algorithm` message is fixed and does not quote the
// refused number.
constexpr CheckRule kNSEC3PARAMChecks[] = {
    {C::kBasic},
    {C::kOneOf, "flags", "configuration argument flags must be set for NSEC3PARAM", kZeroOrOne},
    {C::kOneOf, "algorithm", "configuration argument algorithm must be set for NSEC3PARAM", kOne},
    {C::kRequired, "iterations", "configuration argument iterations must be set for NSEC3PARAM"},
    {C::kRequired, "salt", "configuration argument salt must be set for NSEC3PARAM"}};
constexpr CheckRule kRPChecks[] = {
    {C::kBasic},
    {C::kRequired, "mailbox", "configuration argument mailbox must be set for RP"},
    {C::kRequired, "txt", "configuration argument txt must be set for RP"}};
constexpr CheckRule kRRSIGChecks[] = {
    {C::kBasic},
    {C::kRequired, "expiration", "configuration argument expiration must be set for RRSIG"},
    {C::kRequired, "inception", "configuration argument inception must be set for RRSIG"},
    {C::kRequired, "original_ttl", "configuration argument originalTTL must be set for RRSIG"},
    {C::kRequired, "algorithm", "configuration argument algorithm must be set for RRSIG"},
    {C::kRequired, "labels", "configuration argument labels must be set for RRSIG"},
    {C::kRequired, "keytag", "configuration argument keytag must be set for RRSIG"},
    {C::kRequired, "signature", "configuration argument signature must be set for RRSIG"},
    {C::kRequired, "signer", "configuration argument signer must be set for RRSIG"},
    {C::kRequired, "type_covered", "configuration argument typeCovered must be set for RRSIG"}};
// There is no `kTargets` row, because the shape of a target depends on the other fields. With
// `priority` 10, `weight` 60 and `port` 5060 set, a target is just the host name; with all three
// left out it is written "10 60 5060 host". The two forms cannot be mixed in one record.
constexpr CheckRule kSRVChecks[] = {
    {C::kBasic},
    By(checks::SRV,
       "every `target` is a host name alone, with `priority` and `weight` from 0 to 65535 and `port` set, or "
       "every one is priority, weight, port and host name, with `priority`, `weight` and `port` left out")};
constexpr CheckRule kSSHFPChecks[] = {
    {C::kBasic},
    {C::kRequired, "algorithm", "configuration argument algorithm must be set for SSHFP"},
    {C::kRequired, "fingerprint_type", "configuration argument fingerprintType must be set for SSHFP"},
    By(checks::SSHFPFingerprint, "`fingerprint` is not the text \"null\"")};
// One function covers all six fields, so this type needs no `kRequired` rows.
constexpr CheckRule kSOAChecks[] = {By(
    checks::SOA, "`name_server`, `email_address`, `refresh`, `retry`, `expiry` and `nxdomain_ttl` are set")};
constexpr CheckRule kTIVRAKCDNChecks[] = {
    {C::kBasic}, {C::kTargets}, By(checks::TIVRAKCDN, "no `target` ends in a dot")};
// The type keeps its row in `kTypes` although this check refuses it, so lookups by name still find
// it.
constexpr CheckRule kTIVRAKTLCChecks[] = {
    By(checks::ReadOnly, "it is refused: the platform keeps the type read only")};
// For example, "0 issue ca.example" has the three parts in order, while a flag of 256 is out of
// range.
constexpr CheckRule kCAAChecks[] = {
    {C::kBasic},
    {C::kTargets},
    By(checks::CAA,
       "each `target` is a flag from 0 to 255, a tag of letters and digits and a value, one blank apart")};
// The mnemonic and the number are two ways to name the same thing, hence exactly one of them;
// `CertTypeValue` maps the first to the second.
constexpr CheckRule kCERTChecks[] = {
    {C::kBasic},
    By(checks::CERT, "one of `type_mnemonic` and `type_value` is set, not both, and `certificate` is set")};
constexpr CheckRule kTLSAChecks[] = {
    {C::kBasic},
    {C::kRequired, "certificate", "configuration argument certificate must be set for TLSA"},
    {C::kRequired, "usage", "configuration argument usage must be set for TLSA"}};
// Shared by SVCB and HTTPS. Priority 0 is the alias form, which only points at another name and
// carries no parameters; 1 or more is the service form, which needs them.
constexpr CheckRule kServiceChecks[] = {{C::kBasic},
                                        By(checks::Service,
                                           "`svc_priority` is from 0 to 65535, `target_name` is set, and "
                                           "`svc_params` is set where `svc_priority` "
                                           "is 1 or more and left out where it is 0")};

// Field rules list only the fields with a special text form. A type whose row in `kTypes` ends at
// its checks gets an empty list.
constexpr FieldRule kHINFOFields[] = {{"hardware", FieldForm::kHinfo}, {"software", FieldForm::kHinfo}};
constexpr FieldRule kNAPTRFields[] = {
    {"flagsnaptr", FieldForm::kQuoted}, {"service", FieldForm::kQuoted}, {"regexp", FieldForm::kQuoted}};
constexpr FieldRule kRPFields[] = {{"mailbox", FieldForm::kDotEscaped}, {"txt", FieldForm::kDotEscaped}};
// Only `email_address` has a form here; `name_server` is a name too but has no rule.
constexpr FieldRule kSOAFields[] = {{"email_address", FieldForm::kDot}};

using B = Build;
using F = TargetForm;
using T = TargetCompare;
using R = ReadForm;

// In the order the schema lists them (and its error message names them).
constexpr RecordType kTypes[] = {
    {"A", B::kTargets, F::kAsWritten, T::kUnquote, R::kFields, kBasicTargets},
    {"AAAA", B::kTargets, F::kFullIPv6, T::kAAAA, R::kNormalized, kAAAAChecks},
    {"CNAME", B::kTargets, F::kClosingDot, T::kDot, R::kFields, kBasicTargets},
    // LOC targets are sent with their measurements padded; compared padded too, so that a
    // target written "-2m 0 0 0" matches the "-2.00m 0.00m 0.00m 0.00m" the API keeps.
    {"LOC", B::kTargets, F::kLoc, T::kLoc, R::kFields, kBasicTargets},
    {"NS", B::kTargets, F::kClosingDot, T::kDot, R::kFields, kBasicTargets},
    {"PTR", B::kTargets, F::kClosingDot, T::kDot, R::kFields, kBasicTargets},
    {"SPF", B::kTargets, F::kSpf, T::kUnquote, R::kFields, kBasicTargets},
    {"TXT", B::kTargets, F::kTxt, T::kTxt, R::kTxt, kBasicTargets},
    {"AFSDB", B::kAfsdb, F::kAsWritten, T::kDot, R::kFields, kAFSDBChecks},
    {"DNSKEY", B::kFields, F::kAsWritten, T::kUnquote, R::kFields, kDNSKEYChecks},
    {"DS", B::kFields, F::kAsWritten, T::kUnquote, R::kFields, kDSChecks},
    {"HINFO", B::kFields, F::kAsWritten, T::kUnquote, R::kFields, kHINFOChecks, kHINFOFields},
    {"MX", B::kMx, F::kAsWritten, T::kMx, R::kMx, kMXChecks},
    {"NAPTR", B::kFields, F::kAsWritten, T::kUnquote, R::kFields, kNAPTRChecks, kNAPTRFields},
    {"NSEC3", B::kFields, F::kAsWritten, T::kUnquote, R::kFields, kNSEC3Checks},
    {"NSEC3PARAM", B::kFields, F::kAsWritten, T::kUnquote, R::kFields, kNSEC3PARAMChecks},
    {"RP", B::kFields, F::kAsWritten, T::kUnquote, R::kFields, kRPChecks, kRPFields},
    {"RRSIG", B::kFields, F::kAsWritten, T::kUnquote, R::kFields, kRRSIGChecks},
    {"SRV", B::kSrv, F::kClosingDot, T::kDot, R::kFields, kSRVChecks},
    {"SSHFP", B::kFields, F::kAsWritten, T::kUnquote, R::kFields, kSSHFPChecks},
    {"SOA", B::kFields, F::kAsWritten, T::kUnquote, R::kFields, kSOAChecks, kSOAFields},
    {"TIVRAKCDN", B::kTargets, F::kAsWritten, T::kUnquote, R::kFields, kTIVRAKCDNChecks},
    {"TIVRAKTLC", B::kFields, F::kAsWritten, T::kUnquote, R::kFields, kTIVRAKTLCChecks},
    {"CAA", B::kTargets, F::kCaa, T::kCaa, R::kNormalized, kCAAChecks},
    {"CERT", B::kFields, F::kAsWritten, T::kUnquote, R::kFields, kCERTChecks},
    {"TLSA", B::kFields, F::kAsWritten, T::kUnquote, R::kFields, kTLSAChecks},
    {"SVCB", B::kFields, F::kAsWritten, T::kUnquote, R::kFields, kServiceChecks},
    {"HTTPS", B::kFields, F::kAsWritten, T::kUnquote, R::kFields, kServiceChecks},
};
// Also the size of the lock array, so each row has a mutex at its own index.
constexpr size_t kTypeCount = std::size(kTypes);
// Adding or removing a row stops the build until this number is changed as well, which makes an
// accidental change to the table visible.
static_assert(kTypeCount == 28);

// One lock per row; a record write holds its type's lock from after validation to its end.
std::array<std::mutex, kTypeCount>& Locks() {
  // Built on the first call, which C++ makes safe across threads, and kept until the program ends.
  // Mutexes cannot be copied, so callers get a reference to the one array.
  static std::array<std::mutex, kTypeCount> locks;
  return locks;
}

struct CertType {
  std::string_view mnemonic;
  int64_t value;
};
// The numbers jump from 8 to 253, so a position in this list cannot stand in for the value.
constexpr CertType kCertTypes[] = {{"PKIX", 1}, {"SPKI", 2},   {"PGP", 3},     {"IPKIX", 4}, {"ISPKI", 5},
                                   {"IPGP", 6}, {"ACPKIX", 7}, {"IACPKIX", 8}, {"URI", 253}, {"OID", 254}};

}  // namespace

std::span<const RecordType> RecordTypes() { return kTypes; }

// The match is exact and case-sensitive: "a" finds nothing. The result points into `kTypes`, so it
// stays valid for the whole program and must not be freed.
const RecordType* FindRecordType(std::string_view name) {
  for (const RecordType& t : kTypes) {
    // `t` has to be a reference. With a copy, the returned address would dangle, and the
    // subtraction in `RecordLock` would be meaningless.
    if (t.name == name) return &t;
  }
  return nullptr;
}

std::vector<std::string> RecordTypeNames() {
  std::vector<std::string> out;
  // Table order is kept, and each name is copied into a string the caller owns.
  for (const RecordType& t : kTypes) out.emplace_back(t.name);
  return out;
}

std::mutex* RecordLock(std::string_view type) {
  const RecordType* t = FindRecordType(type);
  // An unknown type has no lock, so a caller must test for null before locking.
  if (t == nullptr) return nullptr;
  // Subtracting the start of the table from the row's address gives its index: CNAME is the third
  // row, so it takes lock 2. Writes to different types therefore do not wait for each other here.
  return &Locks()[static_cast<size_t>(t - kTypes)];
}

// "URI" gives 253. An unknown mnemonic gives an empty optional rather than a number, so it cannot
// be mistaken for a real type value.
std::optional<int64_t> CertTypeValue(std::string_view mnemonic) {
  for (const CertType& c : kCertTypes) {
    if (c.mnemonic == mnemonic) return c.value;
  }
  return std::nullopt;
}

}  // namespace tivrak::provider::products::dns
