// RDATA of the record types the platform serves, as tables: how each type's presentation text
// is read and under which attribute names its fields are kept. The parser here reads RDATA that
// the API returns; a builder of RDATA (the record resource's) takes the same field lists, names
// and order, so that reading and writing never drift apart.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.h"
#include "base/result.h"

namespace tivrak::apiclient::dns {

// Every parse failure wraps this.
inline const Error ErrInvalidRdata = Error::New("invalid rdata");

enum class RdataKind {
  kText,      // the part as written
  kInt,       // the part as a decimal integer (64 bits)
  kRest,      // this part and every later one, joined by single blanks; empty when there are none
  kCertType,  // an integer under `key`, else a mnemonic under `alt_key`
};

struct RdataField {
  std::string_view key;
  RdataKind kind = RdataKind::kText;
  std::string_view alt_key = {};
};

// How the texts of a record set are read.
enum class RdataShape {
  kCopy,       // "target" holds the texts as they are (TXT, SPF and every type without a row)
  kFields,     // the first text split at every single blank (two blanks give an empty part)
  kTokens,     // the first text split at unquoted blanks and tabs, quotes and escapes kept
  kService,    // the first text cut at its first two blanks; the last part keeps its blanks
  kPerTarget,  // every text gives one "target" (its last field); the other fields come from the first
  kSrv,        // kPerTarget when every text has the same priority, weight and port, else kCopy
  kFullIPv6,   // "target": every text as a full IPv6 address
  kLoc,        // "target": every text with its four measurements written with two decimals
};

struct RdataType {
  std::string_view type;  // exact case
  RdataShape shape;
  std::span<const RdataField> fields;  // in RDATA order
  // Parts a text must have. Fewer is a parse error, except for kTokens and kService, where a
  // short text gives no fields at all.
  size_t min_parts = 0;
};

// The rows, and the row of one type (exact case); nullptr for a type without one, whose texts are
// copied.
std::span<const RdataType> RdataTypes();
const RdataType* FindRdataType(std::string_view type);

// A parsed field: text, integer, or the "target" list.
using RdataValue = std::variant<std::string, int64_t, std::vector<std::string>>;
using ParsedRdata = std::map<std::string, RdataValue, std::less<>>;

// The fields of a record set's texts under their attribute names. No texts give an empty map;
// otherwise "target" is always present (empty for types read into fields). A text that does not
// read as its type says (too few parts, a number that is none) is an error, never a made-up value.
Result<ParsedRdata> RdataFields(std::string_view type, const std::vector<std::string>& rdata);

// The texts as the API's own normal form compares them: LOC measurements with two decimals,
// AAAA addresses in full; other types unchanged.
Result<std::vector<std::string>> NormalizeRdata(std::string_view type, const std::vector<std::string>& rdata);

// 2001:db8::1 -> 2001:0db8:0000:0000:0000:0000:0000:0001; an IPv4 text in its mapped form.
Result<std::string> FullIPv6(std::string_view address);

// A LOC text with its altitude, size and precisions as "%.2fm" (read in single precision, as the
// API stores them); parts after the twelfth are dropped.
Result<std::string> PadCoordinates(std::string_view loc);

// Splits at blanks and tabs outside double quotes; quotes and backslash escapes stay in the
// tokens, runs of blanks give no empty tokens.
std::vector<std::string> SplitRdataFields(std::string_view text);

}  // namespace tivrak::apiclient::dns
