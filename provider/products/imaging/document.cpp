// What a policy's JSON is made of, from the policy model's tables: the members a user may write
// in each record, with the values each takes.
#include "apiclient/imaging/model.h"
#include "base/json.h"
#include "base/text.h"
#include "provider/products/imaging/imaging.h"

namespace tivrak::provider::products::imaging {

namespace {

namespace api = apiclient::imaging;
using tfplugin::value::Document;
using Is = Document::Is;

// Declared ahead because the builders call each other: a record's fields may be records or
// families, which lead back to OfRecord.
Document OfRecord(const api::RecordKind& kind);

// The member of a family an object is, by the key its selector reads.
const api::RecordKind* Picked(const api::Family& family, const json::Any& object) {
  if (object.kind() != json::Any::Kind::kObject) return nullptr;
  switch (family.by) {
    case api::Selector::kTransformation: {
      // The tag is read by its exact key and has to be a string, so an object with a numeric tag
      // has no kind.
      const json::Any* tag = object.Find("transformation");
      return tag && tag->kind() == json::Any::Kind::kString ? family.Find(tag->AsString()) : nullptr;
    }
    case api::Selector::kImageType:
      // Both the key and its value are taken without regard to case: {"Type":"URL"} looks up url.
      // The first string member called type decides, even if the family does not know its value.
      // Only an object with no such member falls back to the presence of url.
      for (const auto& [key, v] : object.Members()) {
        if (EqualFold(key, "type") && v.kind() == json::Any::Kind::kString)
          return family.Find(ToLowerASCII(v.AsString()));
      }
      return object.Find("url") ? family.Find("url") : nullptr;
    case api::Selector::kShapeKeys:
      // The first of the family's keys that the object has decides, so the order of keys matters
      // for an object holding several.
      for (const std::string& key : family.keys) {
        if (object.Find(key)) return family.Find(key);
      }
      return nullptr;
  }
  return nullptr;
}

Document OfFamily(const api::Family& family) {
  // The kind depends on what the user wrote, so it is picked from the member's text when asked
  // for. Text that does not parse or matches no kind gives no document. The family is held by
  // reference and must outlive the result.
  return {.pick = [&family](std::string_view text) -> std::optional<Document> {
    Result<json::Any> object = json::Any::Parse(text);
    const api::RecordKind* kind = object.ok() ? Picked(family, *object) : nullptr;
    if (!kind) return std::nullopt;
    return OfRecord(*kind);
  }};
}

Document OfField(const api::RecordKind& record, const api::FieldSpec& f) {
  const auto list = [](Document element) {
    return Document{.is = Is::kList, .element = [element] { return element; }};
  };
  switch (f.type) {
    case api::FieldType::kText:
      return {.is = Is::kText, .allowed = f.allowed};
    case api::FieldType::kInt:
      return {.is = Is::kWhole, .min = f.min, .max = f.max};
    case api::FieldType::kBool:
      return {.is = Is::kBool};
    case api::FieldType::kTexts:
      return list({.is = Is::kText, .allowed = f.allowed});
    case api::FieldType::kInts:
      return list({.is = Is::kWhole, .min = f.min, .max = f.max});
    case api::FieldType::kTag:
      return {.is = Is::kText, .allowed = {record.tag}};
    case api::FieldType::kHolder:
      // A holder is described by its literal: limits for whole numbers come from the field, the
      // allowed texts from the holder.
      switch (f.holder->literal) {
        case api::LiteralType::kText:
          return {.is = Is::kText, .allowed = f.holder->allowed};
        case api::LiteralType::kInt:
          return {.is = Is::kWhole, .min = f.min, .max = f.max};
        case api::LiteralType::kNumber:
          return {.is = Is::kNumber};
        case api::LiteralType::kBool:
          return {.is = Is::kBool};
        case api::LiteralType::kNone:
          return {};
      }
      return {};
    case api::FieldType::kRecord:
      return OfRecord(*f.record);
    case api::FieldType::kRecords:
      return list(OfRecord(*f.record));
    case api::FieldType::kFamily:
      return OfFamily(*f.family);
    case api::FieldType::kFamilyList:
      // The list's own family comes first; the field's family is used only where there is no list.
      return list(OfFamily(f.list ? *f.list->family : *f.family));
  }
  return {};
}

Document OfRecord(const api::RecordKind& kind) {
  // Members are built when asked for, one level at a time, so a kind that contains itself does not
  // recurse without end. The kind is held by reference and must outlive the document.
  return {.is = Is::kRecord, .members = [&kind] {
            std::vector<tfplugin::value::DocumentMember> out;
            for (const api::FieldSpec& f : kind.fields) {
              // A tag names the record's kind, so no record is without it.
              const bool required = f.required || f.type == api::FieldType::kTag;
              out.push_back({f.key, OfField(kind, f), required});
            }
            return out;
          }};
}

}  // namespace

Document PolicyDocument(const Media& media) { return OfRecord(*api::FindRecord(media.input)); }

}  // namespace tivrak::provider::products::imaging
