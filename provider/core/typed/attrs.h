// One row per attribute of a typed model. A row names the Terraform attribute, its flags, the
// model member and, where the attribute is a plain copy, the API record's member; the model's
// field list, its schema and the plain copies both ways all come from the rows:
//
//   struct CPCodeModel {
//     framework::Int64 cp_code_id;
//     framework::Bool purgeable;
//     framework::Nested<TimeZoneModel> override_time_zone;
//     TIVRAK_ROWS(CPCodeModel,
//                 TIVRAK_ATTR(cp_code_id).Computed("The CP code's number.").Copy(&api::CPCode::CPCodeID),
//                 TIVRAK_ATTR(purgeable).Computed("Whether ...").Copy(&api::CPCode::Purgeable),
//                 TIVRAK_ATTR(override_time_zone).Computed("...").Copy(&api::CPCode::OverrideTimeZone))
//   };
//
//   .schema = [] { return typed::SchemaOf<CPCodeModel>("Reads one CP code."); }
//   typed::FromAPI(answer, m);   // every row that copies a member of the answer's record
//   typed::ToAPI(m, request);    // the other way
//
// Nested models (Nested<T>, Nested<std::vector<T>>) take their attributes and copies from T's
// rows. A row marked AsBlock() is a nested block instead of an attribute (single, list, or set
// with AsSet(); a Timeouts member is the timeouts block with the entries Inner gives); a block
// row marked Required() must be configured (a list or set block at least once), and its
// nested model's own block rows are its inner blocks. What is more than a copy (prefixes, parsing, choices
// between answers) stays hand-written beside the rows and runs after FromAPI or before ToAPI. Anything the
// flags do not say (validators, plan modifiers, custom types, defaults) goes into `With`, a function of the
// derived attribute.
//
// Copies convert by the kinds on both sides: a String row copying an integer holds it as decimal
// text (and an Int64 row copying a text parses it), a List, Set or Map row copies a vector of
// texts, numbers or bools (a map of texts), a Time goes to RFC 3339 (Nano() with its fraction).
// EmptyNull() makes the API's empty value (empty text, 0, the zero time, an empty list) null in
// the model, where the user leaves the attribute out.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/time.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/framework/schema.h"
#include "tfplugin/framework/timeouts.h"

namespace tivrak::provider::typed {

// How configuration and the provider share an attribute.
enum class Use : uint8_t { kRequired, kOptional, kComputed, kOptionalComputed };

// Where a stored form written with or without its prefix keeps the state's text: in plans, or
// after reads and writes too (the framework's semantic equality), where the platform answers the
// other form.
enum class Kept : uint8_t { kInPlans, kAlsoAfterReads };

// One attribute. `M` the model, `F` its member's type, `Copies` the API records' members the
// attribute is a plain copy of (`G R::*`, none when it is worked out by hand).
template <typename M, typename F, typename... Copies>
struct AttrRow {
  using Model = M;
  using Field = F;

  const char* name;
  F M::*member;
  Use use = Use::kOptional;
  const char* description = "";
  bool sensitive = false;
  // Unknown in a plan only when the prior state has no value (UseStateForUnknown).
  bool keep_state = false;
  // A Nested<std::vector<T>> as a set of objects instead of a list.
  bool as_set = false;
  // A nested block rather than a nested attribute.
  bool block = false;
  // The element type of a framework List, Set or Map member.
  tfplugin::value::Type (*element)() = nullptr;
  tfplugin::framework::Attribute (*more)(tfplugin::framework::Attribute) = nullptr;
  // The nested attributes of a Nested member as this type shows them, in place of the nested
  // model's rows (a model another type declares with other flags).
  std::vector<tfplugin::framework::Attribute> (*inner)() = nullptr;
  // What a block row's flags do not say (validators, plan modifiers).
  tfplugin::framework::Block (*block_more)(tfplugin::framework::Block) = nullptr;
  // A time copied as RFC 3339 with its fraction (up to nine digits), the zero time as "".
  bool nano = false;
  // The API's empty value (empty text, 0, the zero time, an empty list) is null in the model.
  bool empty_null = false;
  // The stored form of an ID: the text as written, kept against one that differs only by this
  // prefix (StoredAsWritten), and where.
  std::string_view as_written{};
  Kept kept = Kept::kInPlans;
  // StoredAsWritten was given twice; the schema refuses the row.
  bool stored_twice = false;
  std::tuple<Copies...> copies{};

  constexpr AttrRow Required(const char* d = "") const { return Flagged(Use::kRequired, d); }
  constexpr AttrRow Optional(const char* d = "") const { return Flagged(Use::kOptional, d); }
  constexpr AttrRow Computed(const char* d = "") const { return Flagged(Use::kComputed, d); }
  constexpr AttrRow OptionalComputed(const char* d = "") const { return Flagged(Use::kOptionalComputed, d); }
  constexpr AttrRow Sensitive() const {
    AttrRow a = *this;
    a.sensitive = true;
    return a;
  }
  constexpr AttrRow KeepState() const {
    AttrRow a = *this;
    a.keep_state = true;
    return a;
  }
  constexpr AttrRow AsSet() const {
    AttrRow a = *this;
    a.as_set = true;
    return a;
  }
  constexpr AttrRow AsBlock(tfplugin::framework::Block (*f)(tfplugin::framework::Block) = nullptr) const {
    AttrRow a = *this;
    a.block = true;
    a.block_more = f;
    return a;
  }
  constexpr AttrRow Of(tfplugin::value::Type (*element_type)()) const {
    AttrRow a = *this;
    a.element = element_type;
    return a;
  }
  // Validators, plan modifiers, custom types: a function of the derived attribute.
  constexpr AttrRow With(tfplugin::framework::Attribute (*f)(tfplugin::framework::Attribute)) const {
    AttrRow a = *this;
    a.more = f;
    return a;
  }
  constexpr AttrRow Inner(std::vector<tfplugin::framework::Attribute> (*f)()) const {
    AttrRow a = *this;
    a.inner = f;
    return a;
  }
  constexpr AttrRow Nano() const {
    AttrRow a = *this;
    a.nano = true;
    return a;
  }
  constexpr AttrRow EmptyNull() const {
    AttrRow a = *this;
    a.empty_null = true;
    return a;
  }
  // An ID the configuration may write with or without `prefix`: the plan keeps the state's text
  // where the planned one equals it once each loses one leading prefix (a String row, or each
  // element of a Set row), ahead of the row's own plan modifiers. The state holds the form
  // first written (docs/dev/architecture.md, "Plan-time rules"). With Kept::kAlsoAfterReads (a
  // String row) the framework keeps it after reads and writes too, by the custom type
  // IgnorePrefixType. The row's one stored form: a second one, or a custom type of the row's
  // own that keeps a prior text (`With`), is refused when the schema is built.
  constexpr AttrRow StoredAsWritten(std::string_view prefix, Kept where = Kept::kInPlans) const {
    AttrRow a = *this;
    a.stored_twice = a.stored_twice || !a.as_written.empty();
    a.as_written = prefix;
    a.kept = where;
    return a;
  }

  // The attribute is a plain copy of `R::*m`, both ways (records derived from R included); a
  // row may copy several records.
  template <typename R, typename G>
  constexpr AttrRow<M, F, Copies..., G R::*> Copy(G R::*m) const {
    return {name,       member, use,        description, sensitive,    keep_state, as_set,
            block,      element, more,      inner,       block_more,   nano,       empty_null,
            as_written, kept,    stored_twice, std::tuple_cat(copies, std::tuple<G R::*>(m))};
  }

 private:
  constexpr AttrRow Flagged(Use u, const char* d) const {
    AttrRow a = *this;
    a.use = u;
    a.description = d;
    return a;
  }
};

template <typename M, typename F>
constexpr AttrRow<M, F> Attr(const char* name, F M::*member) {
  return {name, member};
}

// A model's Fields() from its rows, inside the model:
//   TIVRAK_ROWS(CPCodeModel, TIVRAK_ATTR(name).Computed("The name.").Copy(&api::CPCode::Name), ...)
#define TIVRAK_ROWS(Model, ...)     \
  static constexpr auto Fields() {  \
    using TivrakRowsSelf = Model;   \
    return std::tuple{__VA_ARGS__}; \
  }
// A row whose attribute bears its member's name; Attr("public", &Model::public_) where they differ.
#define TIVRAK_ATTR(member) ::tivrak::provider::typed::Attr(#member, &TivrakRowsSelf::member)

namespace detail {

template <typename T>
struct IsAttrRow : std::false_type {};
template <typename M, typename F, typename... C>
struct IsAttrRow<AttrRow<M, F, C...>> : std::true_type {};

template <typename P>
struct MemberOf {};
template <typename R, typename G>
struct MemberOf<G R::*> {
  using Record = R;
};

template <typename T>
struct NestedOf {};
template <typename T>
struct NestedOf<tfplugin::framework::Nested<T>> {
  using type = T;
};
template <typename T>
struct IsNestedField : std::false_type {};
template <typename T>
struct IsNestedField<tfplugin::framework::Nested<T>> : std::true_type {};
template <typename T>
struct VectorOf {
  static constexpr bool value = false;
};
template <typename T>
struct VectorOf<std::vector<T>> {
  static constexpr bool value = true;
  using type = T;
};
// A map of nested objects by key; its elements may be Nested<T> so that one stays unknown.
template <typename T>
struct MapOf {
  static constexpr bool value = false;
};
template <typename T>
struct MapOf<std::map<std::string, T>> {
  static constexpr bool value = true;
  using type = T;
};
template <typename T>
struct Unnested {
  using type = T;
};
template <typename T>
struct Unnested<tfplugin::framework::Nested<T>> {
  using type = T;
};
template <typename T>
struct OptionalOf {
  static constexpr bool value = false;
};
template <typename T>
struct OptionalOf<std::optional<T>> {
  static constexpr bool value = true;
  using type = T;
};

// The flags of a row, without its types: what the schema builder needs at run time.
struct Flags {
  Use use;
  const char* description;
  bool sensitive;
  bool keep_state;
  tfplugin::framework::Attribute (*more)(tfplugin::framework::Attribute);
  std::string_view as_written{};
  bool set_of_texts = false;  // a Set row: as_written applies to each element
  Kept kept = Kept::kInPlans;
  bool stored_twice = false;
};
tfplugin::framework::Attribute Finish(tfplugin::framework::Attribute a, const Flags& f);
// The overrides a type gives its copy of a model's attributes (a required selector, ...).
void Override(std::vector<tfplugin::framework::Attribute>& attrs,
              std::initializer_list<std::pair<std::string_view, Use>> uses);
// Every attribute, nested ones too, computed only, without checks, plan rules or defaults.
void MakeReadOnly(std::vector<tfplugin::framework::Attribute>& attrs);
void MakeReadOnly(std::vector<tfplugin::framework::Block>& blocks);
tfplugin::framework::Block FinishBlock(tfplugin::framework::Block b, const Flags& f,
                                       tfplugin::framework::Block (*more)(tfplugin::framework::Block));

template <typename M>
std::vector<tfplugin::framework::Attribute> AttributesOf();
template <typename M>
std::vector<tfplugin::framework::Block> BlocksOf();

template <typename Row>
tfplugin::framework::Attribute Build(const Row& row) {
  namespace fw = tfplugin::framework;
  using F = typename Row::Field;
  fw::Attribute a;
  if constexpr (std::is_same_v<F, fw::String>) {
    a = fw::StringAttribute(row.name);
  } else if constexpr (std::is_same_v<F, fw::Int64>) {
    a = fw::Int64Attribute(row.name);
  } else if constexpr (std::is_same_v<F, fw::Bool>) {
    a = fw::BoolAttribute(row.name);
  } else if constexpr (std::is_same_v<F, fw::Float64>) {
    a = fw::Float64Attribute(row.name);
  } else if constexpr (std::is_same_v<F, fw::Timeouts>) {
    // Which entries the object has is the type's choice: either .Inner(...) gives them
    // (TimeoutsAttribute({...}).attributes) or its `With` gives the whole attribute, keeping the
    // row's name, presence and description.
    if (row.inner) {
      a = fw::SingleNestedAttribute(row.name, row.inner());
    } else {
      a.name = row.name;
    }
  } else if constexpr (std::is_same_v<F, fw::List> || std::is_same_v<F, fw::Set> ||
                       std::is_same_v<F, fw::Map>) {
    tfplugin::value::Type element = row.element ? row.element() : tfplugin::value::Type::String();
    if constexpr (std::is_same_v<F, fw::List>) a = fw::ListAttribute(row.name, element);
    if constexpr (std::is_same_v<F, fw::Set>) a = fw::SetAttribute(row.name, element);
    if constexpr (std::is_same_v<F, fw::Map>) a = fw::MapAttribute(row.name, element);
  } else {
    using Inner = typename NestedOf<F>::type;
    if constexpr (MapOf<Inner>::value) {
      using Element = typename Unnested<typename MapOf<Inner>::type>::type;
      a = fw::MapNestedAttribute(row.name, row.inner ? row.inner() : AttributesOf<Element>());
    } else if constexpr (VectorOf<Inner>::value) {
      using Element = typename VectorOf<Inner>::type;
      auto attrs = row.inner ? row.inner() : AttributesOf<Element>();
      a = row.as_set ? fw::SetNestedAttribute(row.name, std::move(attrs))
                     : fw::ListNestedAttribute(row.name, std::move(attrs));
    } else {
      a = fw::SingleNestedAttribute(row.name, row.inner ? row.inner() : AttributesOf<Inner>());
    }
  }
  return Finish(std::move(a), {row.use, row.description, row.sensitive, row.keep_state, row.more, row.as_written,
                               std::is_same_v<F, fw::Set>, row.kept, row.stored_twice});
}

template <typename Row>
tfplugin::framework::Block BuildBlock(const Row& row) {
  namespace fw = tfplugin::framework;
  using F = typename Row::Field;
  fw::Block b;
  if constexpr (std::is_same_v<F, fw::Timeouts>) {
    b = fw::SingleNestedBlock(row.name, row.inner ? row.inner() : std::vector<fw::Attribute>{});
  } else if constexpr (!IsNestedField<F>::value) {
    // Only nested records, lists of them and timeouts can be blocks; the row's flag is read at
    // run time, so every row compiles this.
    b.name = row.name;
  } else {
    using Inner = typename NestedOf<F>::type;
    if constexpr (MapOf<Inner>::value) {
      b.name = row.name;
    } else if constexpr (VectorOf<Inner>::value) {
      using Element = typename VectorOf<Inner>::type;
      auto attrs = row.inner ? row.inner() : AttributesOf<Element>();
      b = row.as_set ? fw::SetNestedBlock(row.name, std::move(attrs), BlocksOf<Element>())
                     : fw::ListNestedBlock(row.name, std::move(attrs), BlocksOf<Element>());
    } else {
      b = fw::SingleNestedBlock(row.name, row.inner ? row.inner() : AttributesOf<Inner>(), BlocksOf<Inner>());
    }
  }
  return FinishBlock(std::move(b), {row.use, row.description, row.sensitive, row.keep_state, row.more},
                     row.block_more);
}

template <typename M>
std::vector<tfplugin::framework::Attribute> AttributesOf() {
  std::vector<tfplugin::framework::Attribute> out;
  std::apply(
      [&](const auto&... row) {
        static_assert((IsAttrRow<std::decay_t<decltype(row)>>::value && ...),
                      "a model whose schema comes from its fields declares them with typed::Attr");
        ((row.block ? void() : out.push_back(Build(row))), ...);
      },
      M::Fields());
  return out;
}

template <typename M>
std::vector<tfplugin::framework::Block> BlocksOf() {
  std::vector<tfplugin::framework::Block> out;
  std::apply([&](const auto&... row) { ((row.block ? out.push_back(BuildBlock(row)) : void()), ...); },
             M::Fields());
  return out;
}

// ---- plain copies ----

template <typename R, typename M>
void CopyIn(const R& record, M& m);
template <typename M, typename R>
void CopyOut(const M& m, R& record);

// How a row converts beyond the member's kind.
struct Conv {
  bool nano = false;
  bool empty_null = false;
};

// A vector (or a record list deriving from one) of texts, numbers or bools.
template <typename G, typename = void>
struct IsScalarVector : std::false_type {};
template <typename G>
struct IsScalarVector<G, std::void_t<typename G::value_type>>
    : std::bool_constant<std::is_base_of_v<std::vector<typename G::value_type>, G> &&
                         (std::is_same_v<typename G::value_type, std::string> ||
                          std::is_arithmetic_v<typename G::value_type>)> {};
template <typename G>
inline constexpr bool kIsTextMap = std::is_base_of_v<std::map<std::string, std::string>, G>;

template <typename T>
tfplugin::value::Value ScalarValue(const T& v) {
  namespace value = tfplugin::value;
  if constexpr (std::is_same_v<T, std::string>) {
    return value::Value::String(v);
  } else if constexpr (std::is_same_v<T, bool>) {
    return value::Value::Bool(v);
  } else if constexpr (std::is_integral_v<T>) {
    return value::Value::Int(static_cast<int64_t>(v));
  } else {
    return value::Value::Float(static_cast<double>(v));
  }
}
template <typename T>
tfplugin::value::Type ScalarType() {
  namespace value = tfplugin::value;
  if constexpr (std::is_same_v<T, std::string>) {
    return value::Type::String();
  } else if constexpr (std::is_same_v<T, bool>) {
    return value::Type::Bool();
  } else {
    return value::Type::Number();
  }
}
// A known, non-null element; an element of another kind gives the zero value.
template <typename T>
T ScalarOf(const tfplugin::value::Value& v) {
  if (v.IsNull() || !v.IsKnown()) return T{};
  if constexpr (std::is_same_v<T, std::string>) {
    return v.type() == tfplugin::value::Type::String() ? v.AsString() : std::string();
  } else if constexpr (std::is_same_v<T, bool>) {
    return v.type() == tfplugin::value::Type::Bool() && v.AsBool();
  } else if constexpr (std::is_integral_v<T>) {
    return v.type() == tfplugin::value::Type::Number() ? static_cast<T>(v.AsNumber().ToInt64().value_or(0))
                                                       : T{};
  } else {
    return v.type() == tfplugin::value::Type::Number() ? static_cast<T>(v.AsNumber().ToDouble()) : T{};
  }
}
// The integer a text holds, 0 when it holds none (nothing to copy is no number).
int64_t IntOfText(const std::string& s);
// The RFC 3339 time a text holds, the zero time when it holds none.
Time TimeOfText(const std::string& s);

template <typename F, typename G>
void In(const G& from, F& to, Conv conv = {}) {
  namespace fw = tfplugin::framework;
  (void)conv;
  if constexpr (OptionalOf<G>::value) {
    if (!from) {
      to = F::Null();
    } else {
      In(*from, to, conv);
    }
  } else if constexpr (std::is_same_v<F, fw::String> && std::is_same_v<G, Time>) {
    if (conv.empty_null && from.IsZero()) {
      to = fw::String::Null();
    } else if (conv.nano) {
      // RFC 3339 in the time's own offset: whole seconds, or with the fraction for Nano rows.
      to = fw::String::Known(from.IsZero() ? std::string() : FormatRFC3339Nano(from));
    } else {
      to = fw::String::Known(FormatRFC3339(from));
    }
  } else if constexpr (std::is_same_v<F, fw::String> && std::is_integral_v<G> && !std::is_same_v<G, bool>) {
    // A number the model holds as text.
    to = fw::String::Known(std::to_string(from));
  } else if constexpr (std::is_same_v<F, fw::String>) {
    to = conv.empty_null && from.empty() ? fw::String::Null() : fw::String::Known(from);
  } else if constexpr (std::is_same_v<F, fw::Int64> && std::is_same_v<G, std::string>) {
    // Text the model holds as a number.
    to = conv.empty_null && from.empty() ? fw::Int64::Null() : fw::Int64::Known(IntOfText(from));
  } else if constexpr (std::is_same_v<F, fw::Int64>) {
    static_assert(std::is_integral_v<G> && !std::is_same_v<G, bool>, "an Int64 copies an integer");
    to = conv.empty_null && from == 0 ? fw::Int64::Null() : fw::Int64::Known(static_cast<int64_t>(from));
  } else if constexpr (std::is_same_v<F, fw::Bool>) {
    static_assert(std::is_same_v<G, bool>, "a Bool copies a bool");
    to = fw::Bool::Known(from);
  } else if constexpr (std::is_same_v<F, fw::Float64>) {
    to = fw::Float64::Known(static_cast<double>(from));
  } else if constexpr (std::is_same_v<F, fw::List> || std::is_same_v<F, fw::Set>) {
    static_assert(IsScalarVector<G>::value, "a List or Set row copies a vector of texts, numbers or bools");
    using E = typename G::value_type;
    if (conv.empty_null && from.empty()) {
      to = F::Null(ScalarType<E>());
      return;
    }
    std::vector<tfplugin::value::Value> out;
    out.reserve(from.size());
    for (const E& e : from) out.push_back(ScalarValue(e));
    to = F::Known(ScalarType<E>(), std::move(out));
  } else if constexpr (std::is_same_v<F, fw::Map>) {
    static_assert(kIsTextMap<G>, "a Map row copies a map of texts");
    if (conv.empty_null && from.empty()) {
      to = fw::Map::Null(tfplugin::value::Type::String());
      return;
    }
    std::map<std::string, tfplugin::value::Value> out;
    for (const auto& [k, v] : from) out.emplace(k, tfplugin::value::Value::String(v));
    to = fw::Map::Known(tfplugin::value::Type::String(), std::move(out));
  } else {
    using Inner = typename NestedOf<F>::type;
    if constexpr (VectorOf<Inner>::value) {
      if (conv.empty_null && from.empty()) {
        to = F::Null();
        return;
      }
      Inner out;
      out.reserve(from.size());
      for (const auto& element : from) CopyIn(element, out.emplace_back());
      to = std::move(out);
    } else {
      // Members the record does not copy (kept from configuration) stay as they are.
      Inner inner = to.IsKnown() ? *to : Inner{};
      CopyIn(from, inner);
      to = std::move(inner);
    }
  }
}

template <typename F, typename G>
void Out(const F& from, G& to, Conv conv = {}) {
  namespace fw = tfplugin::framework;
  (void)conv;
  if constexpr (OptionalOf<G>::value) {
    if (from.IsNullOrUnknown()) {
      to.reset();
    } else {
      Out(from, to.emplace(), conv);
    }
  } else if constexpr (std::is_same_v<F, fw::String> && std::is_same_v<G, Time>) {
    to = TimeOfText(from.ValueString());
  } else if constexpr (std::is_same_v<F, fw::String> && std::is_integral_v<G> && !std::is_same_v<G, bool>) {
    to = static_cast<G>(IntOfText(from.ValueString()));
  } else if constexpr (std::is_same_v<F, fw::String>) {
    to = from.ValueString();
  } else if constexpr (std::is_same_v<F, fw::Int64> && std::is_same_v<G, std::string>) {
    to = from.IsKnown() ? std::to_string(from.ValueInt64()) : std::string();
  } else if constexpr (std::is_same_v<F, fw::Int64>) {
    to = static_cast<G>(from.ValueInt64());
  } else if constexpr (std::is_same_v<F, fw::Bool>) {
    to = from.ValueBool();
  } else if constexpr (std::is_same_v<F, fw::Float64>) {
    to = static_cast<G>(from.ValueFloat64());
  } else if constexpr (std::is_same_v<F, fw::List> || std::is_same_v<F, fw::Set>) {
    using E = typename G::value_type;
    if (from.IsNullOrUnknown()) {
      to = G{};  // a record list stays null
      return;
    }
    std::vector<E> out;
    for (const tfplugin::value::Value& e : from.Elements()) {
      if (!e.IsNull() && e.IsKnown()) out.push_back(ScalarOf<E>(e));
    }
    to = G(std::move(out));
  } else if constexpr (std::is_same_v<F, fw::Map>) {
    to = G{};
    if (from.IsNullOrUnknown()) return;
    for (const auto& [k, e] : from.Elements()) {
      if (!e.IsNull() && e.IsKnown()) to.emplace(k, ScalarOf<std::string>(e));
    }
  } else {
    using Inner = typename NestedOf<F>::type;
    if constexpr (VectorOf<Inner>::value) {
      to.clear();
      for (const auto& element : from.ValueOrEmpty()) CopyOut(element, to.emplace_back());
    } else {
      if (from.IsKnown()) CopyOut(*from, to);
    }
  }
}

// The first of `row`'s copies whose record `R` is or derives from, given to `f`.
template <typename R, typename Row, typename Fn>
void ForCopyOf(const Row& row, Fn&& f) {
  bool done = false;
  std::apply(
      [&](const auto&... copy) {
        (
            [&] {
              using Record = typename MemberOf<std::decay_t<decltype(copy)>>::Record;
              if constexpr (std::is_base_of_v<Record, R>) {
                if (!done) f(copy);
                done = true;
              }
            }(),
            ...);
      },
      row.copies);
}

template <typename R, typename M>
void CopyIn(const R& record, M& m) {
  std::apply(
      [&](const auto&... row) {
        (ForCopyOf<R>(row,
                      [&](auto api) {
                        In(record.*api, m.*(row.member), {row.nano, row.empty_null});
                      }),
         ...);
      },
      M::Fields());
}

template <typename M, typename R>
void CopyOut(const M& m, R& record) {
  std::apply(
      [&](const auto&... row) {
        (ForCopyOf<R>(row,
                      [&](auto api) {
                        Out(m.*(row.member), record.*api, {row.nano, row.empty_null});
                      }),
         ...);
      },
      M::Fields());
}

}  // namespace detail

// The attributes of `M`'s rows, nested models included. `uses` changes how this type uses
// some of them: {{"cp_code_id", Use::kRequired}} where the ID selects the object.
template <typename M>
std::vector<tfplugin::framework::Attribute> Attributes(
    std::initializer_list<std::pair<std::string_view, Use>> uses = {}) {
  std::vector<tfplugin::framework::Attribute> attrs = detail::AttributesOf<M>();
  detail::Override(attrs, uses);
  return attrs;
}

// The attributes of `M`'s rows as a data source shows another type's model: all computed, with
// none of the checks or plan rules that configuration needs. `.Inner(typed::ReadOnlyAttributes<M>)`.
template <typename M>
std::vector<tfplugin::framework::Attribute> ReadOnlyAttributes() {
  std::vector<tfplugin::framework::Attribute> attrs = detail::AttributesOf<M>();
  detail::MakeReadOnly(attrs);
  return attrs;
}

// The blocks of `M`'s block rows.
template <typename M>
std::vector<tfplugin::framework::Block> Blocks() {
  return detail::BlocksOf<M>();
}
// The same as a data source shows another type's model (see ReadOnlyAttributes).
template <typename M>
std::vector<tfplugin::framework::Block> ReadOnlyBlocks() {
  std::vector<tfplugin::framework::Block> blocks = detail::BlocksOf<M>();
  detail::MakeReadOnly(blocks);
  return blocks;
}

template <typename M>
tfplugin::framework::Schema SchemaOf(std::string description,
                                     std::initializer_list<std::pair<std::string_view, Use>> uses = {}) {
  return {.description = std::move(description), .attributes = Attributes<M>(uses), .blocks = Blocks<M>()};
}

// A definition's `.schema` that is the rows' schema with `description`:
//   .schema = typed::RowsSchema<GroupModel>("Manages a group."),
template <typename M>
auto RowsSchema(std::string description) {
  return [description = std::move(description)] { return SchemaOf<M>(description); };
}

// A block that must be configured: a single block not null, a list or set block not empty.
tfplugin::framework::ValidatorPtr RequiredBlock();

// A text of at least one character: `.With(typed::NotEmpty)`.
tfplugin::framework::Attribute NotEmpty(tfplugin::framework::Attribute a);
// The platform's number of an object, at least 1 (none is 0): `.With(typed::AnID)`, beside the
// attribute's other checks.
tfplugin::framework::Attribute AnID(tfplugin::framework::Attribute a);

// Copies every member of `record` that a row of `m` (or of its nested models) names.
template <typename R, typename M>
void FromAPI(const R& record, M& m) {
  detail::CopyIn(record, m);
}

// Copies every row of `m` that names a member of `record` into it.
template <typename M, typename R>
void ToAPI(const M& m, R& record) {
  detail::CopyOut(m, record);
}

}  // namespace tivrak::provider::typed
