// The attribute tree of a policy, generated from the model's tables, and its value validators.
#include "provider/products/imaging/tree.h"

#include <fmt/format.h>
#include <re2/re2.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "provider/products/imaging/texts.h"
#include "tfplugin/sdk/validation.h"
#include "tfplugin/value/rule_text.h"

namespace tivrak::provider::products::imaging {

namespace {

namespace api = apiclient::imaging;
namespace sdk = tfplugin::sdk;

// Makes the one-error result that the type and range validators below return on refusal, tied to
// the path of the attribute being checked.
sdk::Diagnostics Refuse(std::string summary, const tfplugin::value::AttributePath& path) {
  sdk::Diagnostics out;
  out.AddError(std::move(summary), {}, path);
  return out;
}

bool IsUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }

// The variable form of a value: one wording for every pair, since what it names is the same.
std::string VarText(std::string_view value) {
  // `{0}` is numbered so that one argument fills both places: for "quality" the text quotes
  // `quality` twice.
  return fmt::format(
      "Name of a policy variable, declared in `variables`, whose value is used for `{0}`. "
      "Ignored when `{0}` is set.",
      value);
}

// The validator of a value written as text, by what it fills.
sdk::ValidateDiagFunc ValueCheck(api::LiteralType literal, const std::vector<std::string>& allowed,
                                 std::string_view holder) {
  // The literal type decides first; `holder` and `allowed` matter for text alone. The two gravity
  // holders are matched by name before the allowed list is looked at, and free text gets nullptr,
  // which Text() takes as "no check".
  switch (literal) {
    case api::LiteralType::kBool:
      return ValidateIsTypeBool();
    case api::LiteralType::kInt:
      return ValidateIsTypeInt();
    case api::LiteralType::kNumber:
      return ValidateIsTypeFloat();
    case api::LiteralType::kText:
      if (holder == "GravityVariableInline") return ValidateGravity();
      if (holder == "GravityPostVariableInline") return ValidateGravityPost();
      if (!allowed.empty()) return sdk::ToDiagFunc(sdk::StringInSlice(allowed, false));
      return nullptr;
    case api::LiteralType::kNone:
      return nullptr;
  }
  return nullptr;
}

// A null `check` or an empty description leaves that part of the schema unset, which is how
// `quality_var` ends up without a validator.
sdk::Schema Text(bool required, sdk::ValidateDiagFunc check, std::string description) {
  sdk::Schema s = sdk::String();
  s = required ? std::move(s).Required() : std::move(s).Optional();
  if (check) s = std::move(s).Validate(std::move(check));
  if (!description.empty()) s = std::move(s).Description(std::move(description));
  return s;
}

// A block list whose element is `block`, shared by every place that offers the same tree.
sdk::Schema BlockOf(std::shared_ptr<const sdk::Resource> block) {
  // The empty block only gives the list its shape; the shared pointer then takes its place, so the
  // sub-tree isn't copied. Callers set required, limit and description on the returned Schema, so
  // two places can share a block and still differ in those.
  sdk::Schema s = sdk::ListOf(sdk::Block({}));
  s.elem_resource = std::move(block);
  return s;
}

// Record() and Family() look a block up, build it through Fields() or each other on a miss, and
// store it. The same kind at another depth is another block, because its nesting is cut at another
// place.
class Builder {
 public:
  std::shared_ptr<const sdk::Resource> Record(const api::RecordKind& kind, int depth) {
    const std::pair key{static_cast<const void*>(&kind), depth};
    if (auto it = built_.find(key); it != built_.end()) return it->second;
    auto block = std::make_shared<sdk::Resource>();
    // Fields() may come back to this kind through a family, but at a smaller depth and so under
    // another key, which is why storing the block after the build is enough. Record() itself has
    // no depth check: the recursion ends in Family(), so a record must not contain itself without
    // a family in between.
    block->schema = Fields(kind, depth);
    return built_[key] = block;
  }

  // One block per kind of the family, each built one level further down; none below depth 1.
  std::shared_ptr<const sdk::Resource> Family(const api::Family& family, int depth) {
    const std::pair key{static_cast<const void*>(&family), depth};
    if (auto it = built_.find(key); it != built_.end()) return it->second;
    auto block = std::make_shared<sdk::Resource>();
    // Below depth 1 the block is still returned, with no kinds in it, so the field stays in the
    // tree. From a policy at 7, `transformations` is a family at 6, its `compound` a record at 5,
    // then 4, 3, 2, 1, and the family at 0 is empty.
    if (depth >= 1) {
      for (const api::RecordKind* member : family.members) {
        block->schema.emplace(
            KindBlockName(*member),
            BlockOf(Record(*member, depth - 1)).Optional().Description(std::string(KindText(*member))));
      }
    }
    return built_[key] = block;
  }

  sdk::SchemaMap Fields(const api::RecordKind& kind, int depth) {
    sdk::SchemaMap m;
    for (const api::FieldSpec& f : kind.fields) {
      const std::string name = SnakeCase(f.key);
      const std::string about(FieldText(kind, f.key));
      switch (f.type) {
        case api::FieldType::kTag:
          break;  // the writer sets the discriminator
        case api::FieldType::kText:
          // Plain text takes `required` from its row, unlike the kInt and kBool cases below, which
          // are optional whatever the row says.
          m.emplace(name, Text(f.required, f.allowed.empty() ? nullptr : sdk::ToDiagFunc(sdk::StringInSlice(f.allowed, false)),
                               about));
          break;
        case api::FieldType::kInt:
          // One bound is enough to choose the range check, and an absent bound is not enforced.
          m.emplace(name, Text(false, f.min || f.max ? StringAsIntBetween(f.min, f.max) : ValidateIsTypeInt(), about));
          break;
        case api::FieldType::kBool:
          m.emplace(name, Text(false, ValidateIsTypeBool(), about));
          break;
        case api::FieldType::kTexts: {
          sdk::Schema s = sdk::ListOf(sdk::String()).Description(about);
          m.emplace(name, f.required ? std::move(s).Required() : std::move(s).Optional());
          break;
        }
        case api::FieldType::kInts:
          m.emplace(name, sdk::ListOf(sdk::Int()).Optional().Description(about));
          break;
        case api::FieldType::kHolder:
          // Neither half of the pair is marked required, even if the row is: either may supply the
          // value, so demanding one would refuse a configuration that uses the other. A holder
          // without a literal has one form, so there `required` can be passed on.
          if (f.holder->literal != api::LiteralType::kNone) {
            m.emplace(name, Text(false, ValueCheck(f.holder->literal, f.holder->allowed, f.holder->name), about));
            m.emplace(name + "_var", Text(false, nullptr, VarText(name)));
          } else {
            // A variable's name only.
            m.emplace(name + "_var", Text(f.required, nullptr, about));
          }
          break;
        case api::FieldType::kRecord:
        case api::FieldType::kRecords:
        case api::FieldType::kFamily:
        case api::FieldType::kFamilyList: {
          const bool family = f.type == api::FieldType::kFamily || f.type == api::FieldType::kFamilyList;
          // The conditional keeps to the pointer that fits the field's type; the other is not
          // dereferenced. Families and records both cost one level here.
          sdk::Schema s = BlockOf(family ? Family(*f.family, depth - 1) : Record(*f.record, depth - 1));
          // One record or one kind: a block of at most one item; lists have no limit.
          if (f.type == api::FieldType::kRecord || f.type == api::FieldType::kFamily) s = std::move(s).MaxItems(1);
          s = std::move(s).Description(about);
          m.emplace(name, f.required ? std::move(s).Required() : std::move(s).Optional());
          break;
        }
      }
    }
    return m;
  }

 private:
  // Keyed by address, so the model's tables must stay in place during the build. The blocks are
  // shared pointers and outlive the builder inside the returned map.
  std::map<std::pair<const void*, int>, std::shared_ptr<const sdk::Resource>> built_;
};

const std::vector<std::string>& Gravities() {
  // Read from the model once, on first use; a model without this holder yields an empty list
  // instead of a null dereference.
  static const std::vector<std::string> kGravity = [] {
    const api::HolderKind* h = api::FindHolder("GravityVariableInline");
    return h == nullptr ? std::vector<std::string>{} : h->allowed;
  }();
  return kGravity;
}

std::optional<int64_t> ParseInteger(std::string_view text) {
  // The full match rules out spaces, underscores, fractions and hexadecimal, and guarantees a
  // digit, so front() below has a character to read.
  static const RE2 kInteger(R"([+-]?[0-9]+)");
  if (!RE2::FullMatch(text, kInteger)) return std::nullopt;
  std::string_view digits = text;
  bool negative = false;
  // from_chars accepts no sign for an unsigned type, so the sign is remembered and cut off first.
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // Through unsigned, so that the most negative value parses too.
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  constexpr uint64_t kMax = static_cast<uint64_t>(INT64_MAX);
  if (negative) {
    if (magnitude > kMax + 1) return std::nullopt;
    // A magnitude of 9223372036854775808 does not fit int64_t, so it can't be cast and then
    // negated; it is mapped to INT64_MIN directly.
    return magnitude == kMax + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
  }
  if (magnitude > kMax) return std::nullopt;
  return static_cast<int64_t>(magnitude);
}

}  // namespace

std::string SnakeCase(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (IsUpper(c)) {
      const bool after_lower = i > 0 && !IsUpper(name[i - 1]) && name[i - 1] != '_';
      // Splits the last capital of a run from the run when a word starts there. In "URLImage" the
      // `I` follows `L` and precedes `m`, giving "url_image"; the final `L` of "HSL" has no
      // successor, so "hsl" stays whole.
      const bool ends_run = i > 0 && IsUpper(name[i - 1]) && i + 1 < name.size() && !IsUpper(name[i + 1]);
      if (after_lower || ends_run) out += '_';
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else {
      out += c;
    }
  }
  return out;
}

std::string KindBlockName(const api::RecordKind& kind) {
  if (kind.name == "PexmoraQuery") return "im_query";
  std::string_view name = kind.name;
  // "Post" has to go first: "BoxImageTypePost" ends with "Type" only once it is cut. Both twins of
  // a kind thus get the same block name.
  if (name.ends_with("Post")) name.remove_suffix(4);
  if (name.ends_with("Type")) name.remove_suffix(4);
  return SnakeCase(name);
}

sdk::ValidateDiagFunc ValidateIsTypeBool() {
  return sdk::Ruling("`true` or `false`.", [](const sdk::Val& v, const tfplugin::value::AttributePath& path) {
    if (v.String() == "true" || v.String() == "false") return sdk::Diagnostics{};
    return Refuse("incorrect attribute value type: expect boolean", path);
  });
}

sdk::ValidateDiagFunc ValidateIsTypeInt() {
  return sdk::Ruling("An integer.", [](const sdk::Val& v, const tfplugin::value::AttributePath& path) {
    if (ParseInteger(v.String())) return sdk::Diagnostics{};
    return Refuse("incorrect attribute value type: expect int", path);
  });
}

sdk::ValidateDiagFunc ValidateIsTypeFloat() {
  return sdk::Ruling("A finite number.", [](const sdk::Val& v, const tfplugin::value::AttributePath& path) {
    // Decimal with an optional exponent, or hexadecimal with a binary one (digits may be grouped
    // by underscores there). Infinities and NaN are refused: the policy's JSON cannot hold them.
    static const RE2 kDecimal(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
    // The binary exponent is mandatory, so "0x1" is refused and "0x1p-2" passes.
    static const RE2 kHex(
        R"([+-]?0[xX]_?([0-9a-fA-F](_?[0-9a-fA-F])*(\.([0-9a-fA-F](_?[0-9a-fA-F])*)?)?|\.[0-9a-fA-F](_?[0-9a-fA-F])*))"
        R"([pP][+-]?[0-9]+)");
    const std::string& text = v.String();
    std::string plain = text;
    bool shaped = RE2::FullMatch(text, kDecimal);
    if (!shaped && RE2::FullMatch(text, kHex)) {
      // strtod would stop at an underscore; "0x1_0.8p1" becomes "0x10.8p1", which is 33.
      plain.erase(std::remove(plain.begin(), plain.end(), '_'), plain.end());
      shaped = true;
    }
    if (shaped) {
      errno = 0;
      const double d = std::strtod(plain.c_str(), nullptr);
      // strtod doesn't clear errno, hence the reset above, and may report ERANGE for both
      // extremes. "1e-400" underflows to a magnitude below 1 and passes; "1e400" overflows to
      // infinity and is refused.
      if (errno != ERANGE || std::abs(d) < 1) {
        if (std::isfinite(d)) return sdk::Diagnostics{};
      }
    }
    return Refuse("incorrect attribute value type: expect float64", path);
  });
}

sdk::ValidateDiagFunc StringAsIntBetween(std::optional<int64_t> min, std::optional<int64_t> max) {
  std::string rule = tfplugin::value::RangeRule(min, max);
  // The rule continues the sentence "An integer ...", so its capital is lowered.
  rule[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(rule[0])));
  return sdk::Ruling("An integer " + rule, [min, max](const sdk::Val& v, const tfplugin::value::AttributePath& path) {
    // Bounds are compared with, and messages print, the parsed number: "+0042" against a minimum
    // of 3600 reports 42.
    std::optional<int64_t> n = ParseInteger(v.String());
    if (!n) return Refuse("incorrect attribute value type: expect int", path);
    if (min && *n < *min) return Refuse(fmt::format("provided value {} must be at least {}", *n, *min), path);
    if (max && *n > *max) return Refuse(fmt::format("provided value {} must be at most {}", *n, *max), path);
    return sdk::Diagnostics{};
  });
}

// Both gravity validators read the same list, that of GravityVariableInline.
sdk::ValidateDiagFunc ValidateGravity() { return sdk::ToDiagFunc(sdk::StringInSlice(Gravities(), false)); }
sdk::ValidateDiagFunc ValidateGravityPost() { return sdk::ToDiagFunc(sdk::StringInSlice(Gravities(), false)); }

// Each call has its own builder, so blocks are shared within one tree but not between two calls.
sdk::SchemaMap RecordTree(const api::RecordKind& kind, int depth) { return Builder().Fields(kind, depth); }

}  // namespace tivrak::provider::products::imaging
