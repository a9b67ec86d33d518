/*
 * Carries the working parts of schema declarations: hashing of set elements, zero values, a check
 * for misdeclared attributes, builders, chaining of plan customisation steps, conversion to the
 * schema Terraform sees, and duration parsing. A set element is first materialised, then written
 * out as text by Serialise, and the text is hashed; nested sets enter that text as the codes their
 * own elements already have. Conversion runs from CoreSchemas::Of through Convert and ConvertOne,
 * which recurse into blocks and share finished ones through blocks_. Of records whether it serves
 * a data source before converting, because ConvertOne reads that flag.
 */
#include "tfplugin/sdk/schema.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "base/abort.h"
#include "base/text.h"
#include "tfplugin/sdk/tree.h"

namespace tivrak::tfplugin::sdk {

namespace {

Schema Of(Type t) {
  Schema s;
  s.type = t;
  return s;
}

void Serialise(const Val& v, const Schema& s, std::string& out);

// Walks the schema and not the value, so elements of one block type write the same field names and
// a field missing from one still takes its place in the text. A field `port` whose flat text is 80
// adds "port:80;".
void SerialiseObject(const Val& obj, const SchemaMap& m, std::string& out) {
  for (const auto& [name, fs] : m) {
    // Computed-only fields change on refresh; they must not move an element's identity.
    if (fs.computed && !fs.optional) continue;
    out += name;
    out += ':';
    Serialise(obj[name], fs, out);
  }
}

// The text decides an element's identity: changing a bracket, a separator or the order changes the
// hash codes of sets. A list of two strings with the flat texts a and b gives "(a;b;);", each
// value closing with its own semicolon.
void Serialise(const Val& v, const Schema& s, std::string& out) {
  switch (s.type) {
    case Type::kList:
      out += '(';
      for (const Val& e : v.List()) {
        if (s.IsBlock()) {
          out += '<';
          SerialiseObject(e, s.elem_resource->schema, out);
          out += '>';
        } else {
          Serialise(e, s.elem_schema ? *s.elem_schema : String(), out);
        }
      }
      out += ')';
      break;
    case Type::kSet: {
      out += '{';
      // Only the codes are written, since each already stands for its element's content. A value
      // that holds no Set is written like an empty one.
      if (const Set* set = v.AsSet()) {
        for (const auto& [code, e] : set->items()) out += std::to_string(code) + ";";
      }
      out += '}';
      break;
    }
    case Type::kMap:
      out += '[';
      // Val::Map is a std::map, so entries come in key order and two maps with the same entries
      // give the same text however they were filled.
      for (const auto& [k, e] : v.Map()) {
        out += k + ":";
        Serialise(e, s.elem_schema ? *s.elem_schema : String(), out);
      }
      out += ']';
      break;
    default:
      out += internal::FlatText(v);
      break;
  }
  out += ';';
}

// Whether `v` is an object as MaterialiseObject builds it: every field present and known, nested
// sets already built. Building such an element again would hash each nested element again, which
// doubles the cost at every level of a tree of nested sets.
bool Materialised(const Val& v, const SchemaMap& m) {
  // Answering false costs only a rebuild, while a wrong true would hash an element that was not
  // brought into its final form, so doubtful cases answer false.
  if (v.kind() != Val::Kind::kMap) return false;
  const std::map<std::string, Val>& fields = v.Map();
  for (const auto& [name, fs] : m) {
    auto it = fields.find(name);
    if (it == fields.end() || it->second.IsNil() || it->second.IsUnknown()) return false;
    const Val& f = it->second;
    switch (fs.type) {
      case Type::kSet:
        if (f.kind() != Val::Kind::kSet) return false;
        break;
      case Type::kList:
        // A list of blocks is not looked into here and sends the whole object to be rebuilt; only
        // lists of plain values can pass.
        if (fs.IsBlock() || f.kind() != Val::Kind::kList) return false;
        for (const Val& e : f.List()) {
          if (e.IsNil() || e.IsUnknown()) return false;
        }
        break;
      case Type::kMap:
        if (f.kind() != Val::Kind::kMap) return false;
        for (const auto& [k, e] : f.Map()) {
          if (e.IsNil() || e.IsUnknown()) return false;
        }
        break;
      default:
        break;
    }
  }
  return true;
}

Val ObjectOf(const Val& v, const SchemaMap& m) {
  return Materialised(v, m) ? v : internal::MaterialiseObject(v, m);
}

}  // namespace

// The returned function holds its own shared pointers to the element definitions and nothing of
// this Schema, so a Set may keep it after the Schema is gone. A set_func replaces the serialised
// text but still receives the element in materialised form when an element type is declared, so
// unset fields look the same to it each time.
HashFunc Schema::SetHash() const {
  std::shared_ptr<const Schema> elem = elem_schema;
  std::shared_ptr<const Resource> block = elem_resource;
  if (set_func) {
    HashFunc custom = set_func;
    return [custom, elem, block](const Val& v) {
      if (block) return custom(ObjectOf(v, block->schema));
      return custom(elem ? internal::Materialise(v, *elem) : v);
    };
  }
  return [elem, block](const Val& v) {
    std::string out;
    if (block) {
      SerialiseObject(ObjectOf(v, block->schema), block->schema, out);
    } else {
      // A set declared without an element type hashes its elements as strings, the same fallback
      // Serialise uses for lists and maps.
      Schema es = elem ? *elem : String();
      Serialise(internal::Materialise(v, es), es, out);
    }
    return HashString(out);
  };
}

Val Schema::Zero() const {
  switch (type) {
    case Type::kString:
      return Val(std::string());
    case Type::kInt:
      return Val(0);
    case Type::kFloat:
      return Val(0.0);
    case Type::kBool:
      return Val(false);
    case Type::kList:
      return Val(std::vector<Val>{});
    case Type::kSet:
      // Even an empty set is built with this schema's hash, so elements put into it later are
      // coded by the declared element type.
      return Val(Set(SetHash()));
    case Type::kMap:
      return Val(std::map<std::string, Val>{});
    case Type::kInvalid:
      break;
  }
  return Val();
}

namespace {

// The rows of one walk: their path, and the blocks seen (many rows share one).
struct RowWalk {
  // The names here and in path are views into the caller's strings and the schema's keys, so both
  // must stay alive for the walk.
  std::string_view owner;
  std::vector<std::string_view> path;
  // A block shared by several attributes is walked once, so a fault inside it is reported under
  // the first path that reaches it.
  std::set<const Resource*> seen;

  void Rows(const SchemaMap& m) {
    for (const auto& [name, s] : m) {
      path.push_back(name);
      // Depth starts again at 0 for each named attribute, because its name is already on the path;
      // only unnamed elements are counted.
      Row(s, 0);
      path.pop_back();
    }
  }
  // "the element of attribute rule.code": the row `elements` deep in collections' elements.
  std::string What(int elements) const {
    // With path {"rule", "tags"} and `elements` 1 this gives "the element of attribute rule.tags".
    std::string what;
    for (int i = 0; i < elements; ++i) what += "the element of ";
    what += "attribute ";
    for (size_t i = 0; i < path.size(); ++i) what += (i ? "." : "") + std::string(path[i]);
    return what;
  }
  // `elements`: how deep in collections' elements the schema is.
  void Row(const Schema& s, int elements) {
    if (s.stored_twice != nullptr) {
      Abort(fmt::format("invalid schema: {} of {} states its stored form twice ({} after another): state it once, "
                        "as .Stored(form) with the form's own comparison",
                        What(elements), owner, s.stored_twice));
    }
    // A key orders a list's blocks; a set's blocks, or a list of values, it would not touch.
    if (!s.matched_by.empty() && !(s.type == Type::kList && s.IsBlock())) {
      Abort(
          fmt::format("invalid schema: {} of {} is matched by `{}` but is no list of blocks: only a list's "
                      "blocks stand in the prior's order by a key",
                      What(elements), owner, s.matched_by));
    }
    // An element schema has no name of its own, so the depth grows instead of the path. A block's
    // members have names and go through Rows.
    if (s.elem_schema) Row(*s.elem_schema, elements + 1);
    if (s.elem_resource && seen.insert(s.elem_resource.get()).second) Rows(s.elem_resource->schema);
  }
};

}  // namespace

// Each call starts with an empty `seen`, so a block shared by two owners is walked for both.
void RefuseMisdeclaredRows(const SchemaMap& m, std::string_view owner) { RowWalk{owner, {}, {}}.Rows(m); }

Schema String() { return Of(Type::kString); }
Schema Int() { return Of(Type::kInt); }
Schema Bool() { return Of(Type::kBool); }
Schema Float() { return Of(Type::kFloat); }
// The element goes into elem_schema here and into elem_resource in the overload for blocks; the
// functions above choose between value and object handling by which one is there.
Schema ListOf(Schema elem) {
  Schema s = Of(Type::kList);
  s.elem_schema = std::make_shared<const Schema>(std::move(elem));
  return s;
}
Schema ListOf(Resource block) {
  Schema s = Of(Type::kList);
  // Copies of the returned schema share this one Resource, and ConvertOne uses its address to
  // recognise the same block under several attributes.
  s.elem_resource = std::make_shared<const Resource>(std::move(block));
  return s;
}
Schema SetOf(Schema elem) {
  Schema s = Of(Type::kSet);
  s.elem_schema = std::make_shared<const Schema>(std::move(elem));
  return s;
}
Schema SetOf(Resource block) {
  Schema s = Of(Type::kSet);
  s.elem_resource = std::make_shared<const Resource>(std::move(block));
  return s;
}
Schema MapOf(Schema elem) {
  Schema s = Of(Type::kMap);
  s.elem_schema = std::make_shared<const Schema>(std::move(elem));
  return s;
}
Resource Block(SchemaMap fields) {
  Resource r;
  r.schema = std::move(fields);
  return r;
}

Importer PassthroughImporter() { return Importer{}; }

// Runs every step even after one has failed, so the user sees all refusals at once. The steps
// share one ResourceDiff, so a later step sees what earlier ones changed, a failed one included,
// and must not count on their success.
CustomizeDiffFunc CustomizeDiffAll(std::vector<CustomizeDiffFunc> steps) {
  return [steps = std::move(steps)](const Context& ctx, ResourceDiff& d, const Meta& meta) -> Status {
    std::vector<Error> errs;
    for (const auto& step : steps) {
      if (!step) continue;
      Status st = step(ctx, d, meta);
      if (!st.ok()) errs.push_back(st.error());
    }
    if (errs.empty()) return Ok();
    // A single error is returned untouched; several are joined by newlines, with the originals
    // kept inside the wrapping error.
    if (errs.size() == 1) return errs[0];
    std::string text;
    for (size_t i = 0; i < errs.size(); ++i) {
      if (i) text += "\n";
      text += errs[i].Message();
    }
    return Error::Wrapping(std::move(text), std::move(errs));
  };
}

// Stops at the first error, so a step may rely on those before it having succeeded. Choose this
// over CustomizeDiffAll where steps build on each other; empty functions are skipped in both.
CustomizeDiffFunc CustomizeDiffSequence(std::vector<CustomizeDiffFunc> steps) {
  return [steps = std::move(steps)](const Context& ctx, ResourceDiff& d, const Meta& meta) -> Status {
    for (const auto& step : steps) {
      if (!step) continue;
      TIVRAK_RETURN_IF_ERROR(step(ctx, d, meta));
    }
    return Ok();
  };
}

namespace {

// A member at some depth whose own flag Terraform must see: one that is sensitive or deprecated.
bool HoldsMarks(const SchemaMap& m) {
  for (const auto& [name, s] : m) {
    if (s.sensitive || !s.deprecated.empty()) return true;
    if (s.IsBlock() && HoldsMarks(s.elem_resource->schema)) return true;
  }
  return false;
}

value::Attribute PlainAttribute(const std::string& name, const Schema& s) {
  value::Attribute a;
  a.name = name;
  a.type = internal::TypeOf(s);
  a.description = s.description;
  a.required = s.required;
  a.optional = s.optional;
  a.computed = s.computed;
  // A default means the user may leave the attribute out, and Terraform would refuse the omission
  // if it were still announced as required.
  if (s.default_value) {
    a.required = false;
    a.optional = true;
  }
  a.sensitive = s.sensitive;
  a.deprecated = !s.deprecated.empty();
  a.deprecation_message = s.deprecated;
  return a;
}

// A computed-only block whose members carry marks, as a nested attribute of the same type: a
// list(object) attribute has flags of its own only, so Terraform would show a sensitive member.
// Its members are computed-only, as the value is.
value::Attribute NestedAttribute(const std::string& name, const Schema& s) {
  auto obj = std::make_shared<value::NestedObject>();
  obj->nesting = s.type == Type::kSet ? value::NestingMode::kSet : value::NestingMode::kList;
  for (const auto& [member, ms] : s.elem_resource->schema) {
    // Only a member block that holds marks itself becomes nested again; one without them stays a
    // plain attribute, which loses nothing.
    value::Attribute a = ms.IsBlock() && HoldsMarks(ms.elem_resource->schema) ? NestedAttribute(member, ms)
                                                                             : PlainAttribute(member, ms);
    a.required = a.optional = false;
    a.computed = true;
    obj->attributes.push_back(std::move(a));
  }
  value::Attribute a = PlainAttribute(name, s);
  // Terraform's protocol describes an attribute either by a type or by a nested object, so the
  // type set by PlainAttribute is cleared.
  a.type = value::Type();
  a.nested = std::move(obj);
  return a;
}

// Whether a block's attributes, at any depth, hold a default: only then does a data source's form
// of it differ from a resource's (CoreSchemas::data_source_).
bool HoldsDefault(const SchemaMap& m) {
  return std::any_of(m.begin(), m.end(), [](const auto& entry) {
    const Schema& s = entry.second;
    return s.default_value || (s.IsBlock() && HoldsDefault(s.elem_resource->schema));
  });
}

}  // namespace

// Sends a schema one of three ways: a nested block, a nested attribute for a computed-only block
// with marked members, or a plain attribute. Blocks in kAttr mode and computed-only blocks without
// marks take the last.
void CoreSchemas::ConvertOne(const std::string& name, const Schema& s, value::Block& out) {
  const bool computed_only = s.computed && !s.optional && !s.required;
  if (s.IsBlock() && s.config_mode != ConfigMode::kAttr && !computed_only) {
    const bool differs = data_source_ && HoldsDefault(s.elem_resource->schema);
    // The key holds what ends up inside the shared block; nesting and item limits belong to the
    // NestedBlock and may differ between users of it. It contains the Resource's bare address, so
    // the resources must outlive this object, or a reused address could fetch the wrong block. The
    // reference is held while Convert adds further entries below, so blocks_ must be a container
    // whose insertions leave references valid.
    auto& block = blocks_[{s.elem_resource.get(), s.description, s.deprecated, differs}];
    if (!block) {
      auto fresh = std::make_shared<value::Block>();
      Convert(s.elem_resource->schema, *fresh);
      fresh->description = s.description;
      fresh->deprecated = !s.deprecated.empty();
      fresh->deprecation_message = s.deprecated;
      block = std::move(fresh);
    }
    value::NestedBlock nb;
    nb.type_name = name;
    nb.block = block;
    nb.nesting = s.type == Type::kSet ? value::NestingMode::kSet : value::NestingMode::kList;
    nb.max_items = s.max_items;
    nb.min_items = s.min_items;
    // A required block is expressed by its minimum; optional blocks keep none so that an empty
    // dynamic block is not refused by the host.
    if (s.required && nb.min_items == 0) nb.min_items = 1;
    // With min_items 2 an optional block goes out with 0, while a required one keeps its 2.
    if (s.optional && nb.min_items > 0) nb.min_items = 0;
    if (s.computed && !s.optional) nb.min_items = nb.max_items = 0;
    out.block_types.push_back(std::move(nb));
    return;
  }
  if (s.IsBlock() && computed_only && HoldsMarks(s.elem_resource->schema)) {
    out.attributes.push_back(NestedAttribute(name, s));
    return;
  }
  out.attributes.push_back(PlainAttribute(name, s));
  // In a data source a default is a value the provider fills in, so the attribute is announced as
  // computed as well as optional.
  if (data_source_ && s.default_value) out.attributes.back().computed = true;
}

void CoreSchemas::Convert(const SchemaMap& m, value::Block& out) {
  for (const auto& [name, s] : m) ConvertOne(name, s, out);
}

namespace {

// Each entry exists only where the resource declares a time for it, so "default" covers the
// operations without an entry.
std::string TimeoutDescription(std::string_view key, Duration d, bool only_entry) {
  // A lone "default" entry is described as covering each operation; beside other entries it covers
  // only the rest.
  const std::string what = key != "default" ? "the " + std::string(key) + " operation"
                           : only_entry     ? std::string("each operation")
                                            : std::string("an operation without an entry of its own");
  return "How long " + what + " may take, as a duration such as \"30s\", \"10m\" or \"2h45m\"; " +
         FormatShortDuration(d) + " when not set.";
}

}  // namespace

// blocks_ is kept between calls, so converting many resources through one CoreSchemas shares the
// blocks they have in common.
value::Schema CoreSchemas::Of(const Resource& r, bool is_data_source) {
  data_source_ = is_data_source;
  value::Schema out;
  out.version = r.schema_version;
  Convert(r.schema, out.block);
  out.block.description = r.description;
  out.block.deprecated = !r.deprecation_message.empty();
  out.block.deprecation_message = r.deprecation_message;
  // An `id` the resource declares itself wins. The implicit one is optional and computed, so the
  // provider can supply it when the configuration does not.
  if (!r.schema.count("id")) {
    value::Attribute id;
    id.name = "id";
    id.type = value::Type::String();
    id.optional = true;
    id.computed = true;
    id.description = is_data_source ? "Identifier of the data source's result."
                                    : "Identifier of the resource in the Terraform state.";
    out.block.attributes.push_back(std::move(id));
  }
  // A resource that declares its own `timeouts` attribute keeps it, and one without declared times
  // gets no block.
  if (r.timeouts && !r.schema.count("timeouts")) {
    auto block = std::make_shared<value::Block>();
    block->description = "How long the operations may take before they fail.";
    const auto& t = *r.timeouts;
    const bool only_default = !t.create && !t.read && !t.update && !t.delete_;
    auto add = [&](const char* key, const std::optional<Duration>& d) {
      // An operation without a declared time gets no attribute, so Terraform refuses a
      // configuration that sets it.
      if (!d) return;
      value::Attribute a;
      a.name = key;
      a.type = value::Type::String();
      a.optional = true;
      a.description = TimeoutDescription(key, *d, only_default);
      block->attributes.push_back(std::move(a));
    };
    add("create", r.timeouts->create);
    add("default", r.timeouts->default_);
    add("delete", r.timeouts->delete_);
    add("read", r.timeouts->read);
    add("update", r.timeouts->update);
    value::NestedBlock nb;
    nb.type_name = "timeouts";
    nb.block = block;
    // Single nesting makes `timeouts` one object, not a list of one as ConvertOne would produce.
    nb.nesting = value::NestingMode::kSingle;
    out.block.block_types.push_back(std::move(nb));
  }
  return out;
}

value::Schema CoreSchemas::OfProviderBlock(const SchemaMap& m) {
  value::Schema out;
  Convert(m, out.block);
  return out;
}

// Uses a fresh CoreSchemas, so no blocks are shared between calls; keep one object and call Of on
// it to share them.
value::Schema CoreSchema(const Resource& r, bool is_data_source) {
  return CoreSchemas().Of(r, is_data_source);
}

value::Schema CoreSchema(const SchemaMap& provider_block) { return CoreSchemas().OfProviderBlock(provider_block); }

// Reads Go's duration syntax: an optional sign, then numbers with units that are added up in
// nanoseconds. "1h15m30.5s" is 3600 + 900 + 30.5 seconds, or 4530500000000 ns. Errors quote the
// text as given, sign included.
Result<Duration> ParseDuration(std::string_view text) {
  const std::string orig(text);
  auto invalid = [&] { return Error::New("time: invalid duration " + QuoteGo(orig)); };
  std::string_view s = text;
  bool neg = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  // Zero is the one number allowed without a unit. The sign is already gone, so "-0" and "+0" pass
  // too.
  if (s == "0") return Duration(0);
  if (s.empty()) return invalid();
  long double total = 0;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  while (!s.empty()) {
    // Only the first pass can fail here, on text such as "h"; later passes start where the unit
    // scan stopped, at a digit or a dot.
    if (!(s[0] == '.' || digit(s[0]))) return invalid();
    long double v = 0;
    size_t i = 0;
    while (i < s.size() && digit(s[i])) v = v * 10 + (s[i++] - '0');
    bool pre = i > 0;
    s.remove_prefix(i);
    // The fraction is kept as an integer and its power of ten: ".25" gives frac 25 and scale 100.
    long double frac = 0, scale = 1;
    bool post = false;
    if (!s.empty() && s[0] == '.') {
      s.remove_prefix(1);
      i = 0;
      while (i < s.size() && digit(s[i])) {
        frac = frac * 10 + (s[i++] - '0');
        scale *= 10;
      }
      post = i > 0;
      s.remove_prefix(i);
    }
    // Digits on one side of the dot are enough, so ".5s" and "5.s" are accepted but a bare dot is
    // not.
    if (!pre && !post) return invalid();
    i = 0;
    while (i < s.size() && !(s[i] == '.' || digit(s[i]))) ++i;
    // The unit is everything up to the next digit or dot, spaces included. "10" therefore has no
    // unit, and "1h 5m" fails below on the unit "h ".
    if (i == 0) return Error::New("time: missing unit in duration " + QuoteGo(orig));
    std::string_view u = s.substr(0, i);
    s.remove_prefix(i);
    long double unit = 0;
    if (u == "ns") unit = 1;
    else if (u == "us" || u == "\xc2\xb5s" || u == "\xce\xbcs") unit = 1e3L;
    else if (u == "ms") unit = 1e6L;
    else if (u == "s") unit = 1e9L;
    else if (u == "m") unit = 60e9L;
    else if (u == "h") unit = 3600e9L;
    else return Error::New("time: unknown unit " + QuoteGo(u) + " in duration " + QuoteGo(orig));
    // "1.5h" adds 1 * 3600e9 and 5 * 3600e9 / 10, together 5.4e12 ns.
    total += v * unit + frac * unit / scale;
    // The limit is the largest int64. It is tested before the cast, because converting a floating
    // value out of range is undefined, and on the magnitude, so it is the same for both signs.
    if (total > 9.223372036854775807e18L) return invalid();
  }
  // Drops any part of a nanosecond before the sign is applied, so "1.5ns" gives 1 and "-1.5ns"
  // gives -1.
  auto ns = static_cast<int64_t>(total);
  return Duration(neg ? -ns : ns);
}

}  // namespace tivrak::tfplugin::sdk
