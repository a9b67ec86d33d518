// The writer: a configured policy tree back into the model's records, walked with the same tables
// as the tree. An element counts only when something in it is set; a block counts once it has an
// item, even an empty one.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "provider/products/imaging/tree.h"

namespace tivrak::provider::products::imaging {

namespace {

namespace api = apiclient::imaging;
namespace sdk = tfplugin::sdk;

// Set, known and not its type's zero value; an element map counts when any member does.
bool Present(const sdk::Val& v) {
  switch (v.kind()) {
    case sdk::Val::Kind::kNil:
    case sdk::Val::Kind::kUnknown:
      return false;
    case sdk::Val::Kind::kMap:
      for (const auto& [k, member] : v.Map()) {
        if (Present(member)) return true;
      }
      return false;
    default:
      return !v.IsZero();
  }
}

// A block's items: its list (or set) elements.
std::vector<sdk::Val> Items(const sdk::Val& block) {
  if (block.kind() != sdk::Val::Kind::kList && block.kind() != sdk::Val::Kind::kSet) return {};
  return block.List();
}

// The platform's lenient flag: 1, t, T, TRUE, true and True; anything else is false.
bool LenientBool(const std::string& s) {
  return s == "1" || s == "t" || s == "T" || s == "TRUE" || s == "true" || s == "True";
}

// A decimal integer; a malformed text is 0 and one beyond the range the nearest bound.
int64_t LenientInt(const std::string& s) {
  int64_t n = 0;
  auto [end, ec] = std::from_chars(s.data() + (s.starts_with('+') ? 1 : 0), s.data() + s.size(), n);
  if (ec == std::errc::result_out_of_range) {
    return s.starts_with('-') ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  if (ec != std::errc() || end != s.data() + s.size()) return 0;
  return n;
}

double LenientNumber(const std::string& s) {
  char* end = nullptr;
  errno = 0;
  const double d = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0') return 0;
  return d;
}

std::optional<int64_t> StrictInt(const std::string& s) {
  if (s.empty()) return std::nullopt;
  int64_t n = 0;
  auto [end, ec] = std::from_chars(s.data() + (s.starts_with('+') ? 1 : 0), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return n;
}

// The kinds of a family in the order they are tried: by their block names.
const std::vector<std::pair<std::string, const api::RecordKind*>>& Kinds(const api::Family& family) {
  static std::mutex mu;
  static std::map<const api::Family*, std::vector<std::pair<std::string, const api::RecordKind*>>> cache;
  std::lock_guard<std::mutex> lock(mu);
  auto [it, fresh] = cache.try_emplace(&family);
  if (fresh) {
    for (const api::RecordKind* m : family.members) it->second.emplace_back(KindBlockName(*m), m);
    std::sort(it->second.begin(), it->second.end());
  }
  return it->second;
}

const Error& Unsupported() {
  static const Error kUnsupported = Error::New("unsupported type");
  return kUnsupported;
}

// The record of the first kind present in a family's item.
Result<api::Record> Pick(const api::Family& family, const sdk::Val& item) {
  for (const auto& [name, kind] : Kinds(family)) {
    const std::vector<sdk::Val> blocks = Items(item[name]);
    if (!blocks.empty()) return WriteRecord(*kind, blocks.front());
  }
  return Unsupported();
}

std::optional<api::Holder> ReadHolder(const api::HolderKind& h, const sdk::Val& value, const sdk::Val& name) {
  api::Holder out;
  const std::string& text = value.String();
  if (!text.empty()) {
    switch (h.literal) {
      case api::LiteralType::kBool: out.Value = LenientBool(text); break;
      case api::LiteralType::kInt: out.Value = LenientInt(text); break;
      case api::LiteralType::kNumber: out.Value = LenientNumber(text); break;
      case api::LiteralType::kText: out.Value = text; break;
      case api::LiteralType::kNone: break;
    }
  }
  if (!name.String().empty()) out.Name = name.String();
  if (!out.Value && !out.Name) return std::nullopt;
  return out;
}

Result<api::Value> ReadField(const api::FieldSpec& f, const api::RecordKind& owner, const sdk::Val& item) {
  const std::string key = SnakeCase(f.key);
  const sdk::Val& v = item[key];
  switch (f.type) {
    case api::FieldType::kTag:
      return api::Value(owner.tag);
    case api::FieldType::kText:
      // A required text is always written, empty or not.
      if (f.required) return api::Value(v.String());
      return v.String().empty() ? api::Value() : api::Value(v.String());
    case api::FieldType::kInt: {
      std::optional<int64_t> n = StrictInt(v.String());
      return n ? api::Value(*n) : api::Value();
    }
    case api::FieldType::kBool:
      return v.String().empty() ? api::Value() : api::Value(v.String() == "true");
    case api::FieldType::kTexts:
    case api::FieldType::kInts: {
      const std::vector<sdk::Val> elements = Items(v);
      if (elements.empty()) return api::Value();
      api::Value::List out;
      for (const sdk::Val& e : elements) {
        out.push_back(f.type == api::FieldType::kInts ? api::Value(e.Int()) : api::Value(e.String()));
      }
      return api::Value(std::move(out));
    }
    case api::FieldType::kHolder: {
      std::optional<api::Holder> h = ReadHolder(*f.holder, v, item[key + "_var"]);
      return h ? api::Value(std::move(*h)) : api::Value();
    }
    case api::FieldType::kRecord:
    case api::FieldType::kFamily: {
      const std::vector<sdk::Val> blocks = Items(v);
      if (blocks.empty()) return api::Value();
      TIVRAK_ASSIGN_OR_RETURN(api::Record r, f.type == api::FieldType::kRecord ? WriteRecord(*f.record, blocks.front())
                                                                                : Pick(*f.family, blocks.front()));
      return api::Value(std::move(r));
    }
    case api::FieldType::kRecords:
    case api::FieldType::kFamilyList: {
      const std::vector<sdk::Val> elements = Items(v);
      if (elements.empty()) return api::Value();
      api::Value::List out;
      for (const sdk::Val& e : elements) {
        if (f.type == api::FieldType::kRecords) {
          TIVRAK_ASSIGN_OR_RETURN(api::Record r, WriteRecord(*f.record, e));
          out.emplace_back(std::move(r));
        } else if (!Present(e)) {
          out.emplace_back();  // an element with nothing set keeps its place, empty
        } else {
          TIVRAK_ASSIGN_OR_RETURN(api::Record r, Pick(*f.family, e));
          out.emplace_back(std::move(r));
        }
      }
      return api::Value(std::move(out));
    }
  }
  return api::Value();
}

}  // namespace

Result<api::Record> WriteRecord(const api::RecordKind& kind, const sdk::Val& item) {
  api::Record out(kind);
  for (const api::FieldSpec& f : kind.fields) {
    TIVRAK_ASSIGN_OR_RETURN(api::Value v, ReadField(f, kind, item));
    out.Set(f.name, std::move(v));
  }
  return out;
}

}  // namespace tivrak::provider::products::imaging
