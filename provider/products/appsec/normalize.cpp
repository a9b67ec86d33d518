/*
 * Turns JSON text into one canonical compact form, and checks or trims decoded documents against a
 * record type. Text is parsed into a json::Any tree, and two recursive writers append that tree to
 * a single output string; normalising is these two steps joined, and storing an answer puts a trim
 * against the prior document between them. The functions that take a codec walk the tree and the
 * codec side by side: one stops at the first member the record lacks, the other copies the tree
 * without such members. No state is kept between calls.
 */
#include "provider/products/appsec/normalize.h"

namespace tivrak::provider::products::appsec {

namespace {

// Works byte by byte on UTF-8: apart from the escapes below, bytes are copied through, so accented
// letters stay as they are.
void WriteString(std::string_view s, bool escape_html, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < s.size(); ++i) {
    // Unsigned, because where char is signed a byte of 0x80 or more would be negative, pass the c
    // < 0x20 test and index kHex out of range.
    const unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\b':
        out += "\\b";
        continue;
      case '\f':
        out += "\\f";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    if (c < 0x20 || (escape_html && (c == '<' || c == '>' || c == '&'))) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      continue;
    }
    // U+2028 and U+2029 break JavaScript parsers; they are always escaped.
    if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9)) {
      out += static_cast<unsigned char>(s[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      // Both characters take three bytes, E2 80 A8 or E2 80 A9. This skips to the last one and the
      // loop's own step moves past it.
      i += 2;
      continue;
    }
    out += static_cast<char>(c);
  }
  out += '"';
}

void Write(const json::Any& n, bool escape_html, std::string& out) {
  switch (n.kind()) {
    case json::Any::Kind::kNull:
      out += "null";
      return;
    case json::Any::Kind::kBool:
      out += n.AsBool() ? "true" : "false";
      return;
    case json::Any::Kind::kInt:
    case json::Any::Kind::kUint:
    case json::Any::Kind::kFloat:
      // The source spelling wins, so 1.0 and 1e2 are not rewritten as 1 and 100.
      if (!n.NumberText().empty()) {
        out += n.NumberText();
      } else {
        // A number made in code.
        Result<std::string> text = json::Marshal(n);
        // Writing has no error to return, so a number that cannot be encoded becomes null.
        out += text.ok() ? *text : "null";
      }
      return;
    case json::Any::Kind::kString:
      WriteString(n.AsString(), escape_html, out);
      return;
    case json::Any::Kind::kArray: {
      bool first = true;
      out += '[';
      for (const json::Any& e : n.Elements()) {
        if (!first) out += ',';
        first = false;
        Write(e, escape_html, out);
      }
      out += ']';
      return;
    }
    case json::Any::Kind::kObject: {
      bool first = true;
      out += '{';
      // Nothing is sorted here: the key order of the output is the order in which Members yields
      // them.
      for (const auto& [key, e] : n.Members()) {
        if (!first) out += ',';
        first = false;
        WriteString(key, escape_html, out);
        out += ':';
        Write(e, escape_html, out);
      }
      out += '}';
      return;
    }
  }
}

}  // namespace

std::string WriteJSON(const json::Any& value, bool escape_html) {
  std::string out;
  Write(value, escape_html, out);
  return out;
}

Result<json::Any> ParseJSON(std::string_view text) { return json::Any::ParseFirst(text); }

// The codec decides the step: a record checks names, a list or map descends into its elements,
// anything else with an inner codec passes the same node on.
Status CheckKnownMembers(const json::Any& node, const json::Codec& codec) {
  if (codec.record != nullptr) {
    if (node.kind() != json::Any::Kind::kObject) return Ok();  // the decoder reports the kind
    const json::RecordType& record = *codec.record();
    for (const auto& [key, member] : node.Members()) {
      const json::RecordType::Field* field = record.Find(key);
      // The walk goes depth first, so an unknown name inside an earlier member is reported before
      // an unknown name that follows it at the outer level.
      if (field == nullptr) return Errorf("json: unknown field \"{}\"", key);
      TIVRAK_RETURN_IF_ERROR(CheckKnownMembers(member, *field->codec));
    }
    return Ok();
  }
  // Neither a record nor a wrapper: a plain value has no members to check.
  if (codec.inner == nullptr) return Ok();
  const std::string_view name = codec.name;
  if (name.starts_with("[]")) {
    if (node.kind() != json::Any::Kind::kArray) return Ok();
    for (const json::Any& e : node.Elements()) TIVRAK_RETURN_IF_ERROR(CheckKnownMembers(e, *codec.inner));
    return Ok();
  }
  if (name.starts_with("map[")) {
    if (node.kind() != json::Any::Kind::kObject) return Ok();
    // A map's keys are data rather than field names, so only the values are checked.
    for (const auto& [key, member] : node.Members()) TIVRAK_RETURN_IF_ERROR(CheckKnownMembers(member, *codec.inner));
    return Ok();
  }
  return CheckKnownMembers(node, *codec.inner);  // an optional value
}

json::Any WithoutUnknownMembers(const json::Any& node, const json::Codec& codec) {
  if (codec.record != nullptr) {
    // A node of another kind than the codec expects is returned whole, here and below; trimming
    // drops unknown names and judges nothing else.
    if (node.kind() != json::Any::Kind::kObject) return node;
    const json::RecordType& record = *codec.record();
    json::Any::Object kept;
    for (const auto& [key, member] : node.Members()) {
      if (const json::RecordType::Field* field = record.Find(key)) {
        kept.emplace(key, WithoutUnknownMembers(member, *field->codec));
      }
    }
    return kept;
  }
  if (codec.inner == nullptr) return node;
  const std::string_view name = codec.name;
  if (name.starts_with("[]")) {
    if (node.kind() != json::Any::Kind::kArray) return node;
    json::Any::Array kept;
    for (const json::Any& e : node.Elements()) kept.push_back(WithoutUnknownMembers(e, *codec.inner));
    return kept;
  }
  if (name.starts_with("map[")) {
    if (node.kind() != json::Any::Kind::kObject) return node;
    json::Any::Object kept;
    for (const auto& [key, member] : node.Members()) kept.emplace(key, WithoutUnknownMembers(member, *codec.inner));
    return kept;
  }
  return WithoutUnknownMembers(node, *codec.inner);  // an optional value
}

Result<std::string> NormalizeJSON(std::string_view text) {
  TIVRAK_ASSIGN_OR_RETURN(json::Any n, ParseJSON(text));
  return WriteJSON(n);
}

json::Any KeptOfPrior(json::Any answer, std::string_view prior) {
  if (prior.empty()) return answer;
  Result<json::Any> before = ParseJSON(prior);
  if (!before.ok()) return answer;
  return common::jsonutil::KeptOfAnswer(answer, *before);
}

Result<std::string> StoredNormalized(std::string answer, std::string_view prior) {
  // Returned without parsing, so the caller must pass text that is already canonical, as the
  // record overload does through MarshalNormalize.
  if (prior.empty()) return answer;
  // An answer that does not parse is an error, whereas a prior that does not parse only means the
  // whole answer is kept.
  TIVRAK_ASSIGN_OR_RETURN(json::Any got, ParseJSON(answer));
  return WriteJSON(KeptOfPrior(std::move(got), prior));
}

}  // namespace tivrak::provider::products::appsec
