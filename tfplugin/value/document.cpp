/*
 * Translates the API client's codecs into Document descriptions and looks up members in them.
 * DocumentOf describes one level; the members and elements below it are built by callbacks when
 * asked for, so a record that holds itself does not recurse without end.
 */
#include "tfplugin/value/document.h"

#include "base/json.h"
#include "base/text.h"

namespace tivrak::tfplugin::value {

std::optional<DocumentMember> Document::Member(std::string_view key) const {
  if (is != Is::kRecord || !members) return std::nullopt;
  const std::vector<DocumentMember> all = members();
  // The exact pass runs over all members first: with "ID" declared before "id", the key "id" finds
  // the second.
  for (const DocumentMember& m : all) {
    if (m.key == key) return m;
  }
  for (const DocumentMember& m : all) {
    if (EqualFold(m.key, key)) return m;
  }
  return std::nullopt;
}

Document DocumentOf(const json::Codec& codec) {
  if (codec.record) {
    const json::RecordType* (*record)() = codec.record;
    return {.is = Document::Is::kRecord, .members = [record] {
              std::vector<DocumentMember> out;
              for (const json::RecordType::Field& f : record()->fields())
                out.push_back({f.key, DocumentOf(*f.codec)});
              return out;
            }};
  }
  const std::string& name = codec.name;
  if (codec.inner) {
    // The callback keeps only this pointer, so the inner codec must outlive the Document.
    const json::Codec* inner = codec.inner;
    // This wrapper adds no level of its own: the result is the inner codec's Document.
    if (name == "*") return DocumentOf(*inner);
    const Document::Is is = name == "[]" ? Document::Is::kList : Document::Is::kMap;
    return {.is = is, .element = [inner] { return DocumentOf(*inner); }};
  }
  if (name == "string" || name == "time") return {.is = Document::Is::kText};
  if (name == "bool") return {.is = Document::Is::kBool};
  if (name == "float64" || name == "float32") return {.is = Document::Is::kNumber};
  // "uint8" gives a whole number with min 0 and no max; "int8" gives one with no bounds.
  for (const char* bits : {"8", "16", "32", "64"}) {
    if (name == std::string("int") + bits) return {.is = Document::Is::kWhole};
    if (name == std::string("uint") + bits) return {.is = Document::Is::kWhole, .min = 0};
  }
  return {};
}

}  // namespace tivrak::tfplugin::value
