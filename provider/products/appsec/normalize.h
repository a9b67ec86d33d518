// The canonical text of JSON attributes: reads store it, and the diff suppressions compare the
// configured text with it. Keys are sorted at every depth, there is no white space between
// tokens, numbers stay exactly as written, and <, > and & are written as they are.
#pragma once

#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "provider/core/common/jsonutil/jsonutil.h"

namespace tivrak::provider::products::appsec {

// The canonical text of the first JSON value of `text`; what follows it is ignored. Empty or
// malformed text is an error.
Result<std::string> NormalizeJSON(std::string_view text);

// A record's canonical text: its JSON encoding, normalised.
template <typename T>
Result<std::string> MarshalNormalize(const T& v) {
  TIVRAK_ASSIGN_OR_RETURN(std::string text, json::Marshal(v));
  return NormalizeJSON(text);
}

using common::jsonutil::JSONBytesEqual;

// What a read keeps of a document the platform answered: where the state held a document before
// (`prior`: the configuration's after a write), only the members it holds, at every depth
// (common::jsonutil::KeptOfAnswer), so that the members the platform fills in by itself plan no
// change; with none before (an import), or one that does not parse, the whole answer.
json::Any KeptOfPrior(json::Any answer, std::string_view prior);

// The canonical text `answer` of a document the platform answered, as a read stores it
// (KeptOfPrior).
Result<std::string> StoredNormalized(std::string answer, std::string_view prior);
template <typename T>
Result<std::string> StoredNormalized(const T& record, std::string_view prior) {
  TIVRAK_ASSIGN_OR_RETURN(std::string text, MarshalNormalize(record));
  return StoredNormalized(std::move(text), prior);
}

// Decodes the first value of `text` (a later duplicate key replaces an earlier one), numbers
// kept as written.
Result<json::Any> ParseJSON(std::string_view text);

// Compact JSON of a decoded value: keys in ascending byte order, numbers as written; with
// `escape_html` <, > and & as \u escapes.
std::string WriteJSON(const json::Any& value, bool escape_html = false);

// The first member of `node`, at any depth, that the record of `codec` does not know (names
// matched as the decoder matches them): "json: unknown field \"<name>\"".
Status CheckKnownMembers(const json::Any& node, const json::Codec& codec);

// `node` without the members, at any depth, that the record of `codec` does not know: what a
// read of that record gives back of it.
json::Any WithoutUnknownMembers(const json::Any& node, const json::Codec& codec);

// Decodes the first JSON value of `text` into `out`, refusing members the record does not know
// and values of the wrong kind; null leaves a member empty.
template <typename T>
Status UnmarshalStrict(std::string_view text, T& out) {
  TIVRAK_ASSIGN_OR_RETURN(json::Any node, ParseJSON(text));
  TIVRAK_RETURN_IF_ERROR(CheckKnownMembers(node, json::CodecFor<T>()));
  return json::Unmarshal(WriteJSON(node), out);
}

}  // namespace tivrak::provider::products::appsec
