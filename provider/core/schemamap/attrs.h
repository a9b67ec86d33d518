// One row per attribute of a schema-map type: its key, its schema and, where the attribute is a
// plain copy, the API records' members it is written from and read into. The schema map and the
// plain copies both ways come from the rows:
//
//   const schemamap::Attrs& Rows() {
//     static const schemamap::Attrs rows{{
//         schemamap::Attr("name", sdk::String().Required().Description("The list's name"))
//             .From(&api::List::Name)            // state <- answer
//             .To(&api::CreateRequest::Name),    // request <- configuration
//         schemamap::Attr("list", sdk::SetOf(sdk::String()).Optional()),  // worked out by hand
//         schemamap::Attr("owner", sdk::ListOf(sdk::Block(OwnerRows().Schema())).Computed())
//             .Nested(&api::List::Owner, &OwnerRows()),  // a block from a record, its fields rows too
//         schemamap::Attr("updated", sdk::String().Computed())
//             .From(&api::List::Updated, FormatTime),    // a member that needs a converter
//         schemamap::Attr("sync_point", sdk::Int().Computed().UnknownOnChange({"list"}))
//             .From(&api::List::SyncPoint),              // a plan-time rule sits in the row's schema
//     }};
//     return rows;
//   }
//
// Copies hold texts, numbers, bools, lists of texts or numbers and optionals of them (absent is
// nil in the state; a zero value read from the configuration is no value). Nested() copies a
// record, an optional record or a vector of records as blocks whose fields are another Attrs.
//
//   r.schema = Rows().Schema();
//   auto req = Rows().Fill<api::CreateRequest>(d);
//   TIVRAK_RETURN_IF_ERROR(Rows().Write(d, answer, {{"list", sdk::Val(elements)}}));
//
// Conversions that are more than a copy stay hand-written beside the rows.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "base/result.h"
#include "tfplugin/sdk/schema.h"
#include "tfplugin/sdk/val.h"

namespace tivrak::tfplugin::sdk {
class ResourceData;
class Reader;
}  // namespace tivrak::tfplugin::sdk

namespace tivrak::provider::schemamap {

class Attrs;

namespace detail {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename G>
tfplugin::sdk::Val ToVal(const G& v) {
  if constexpr (IsOptional<G>::value) {
    // Absent is nil: the attribute is left empty.
    return v ? ToVal(*v) : tfplugin::sdk::Val();
  } else if constexpr (std::is_same_v<G, bool> || std::is_same_v<G, std::string> ||
                       std::is_same_v<G, double>) {
    return tfplugin::sdk::Val(v);
  } else if constexpr (std::is_integral_v<G>) {
    return tfplugin::sdk::Val(static_cast<int64_t>(v));
  } else if constexpr (std::is_convertible_v<const G&, const std::vector<std::string>&>) {
    return tfplugin::sdk::Val(static_cast<const std::vector<std::string>&>(v));
  } else {
    static_assert(
        std::is_arithmetic_v<typename G::value_type>,
        "a plain copy holds text, a number, a bool, a list of texts or numbers, or an optional one");
    std::vector<tfplugin::sdk::Val> out;
    out.reserve(v.size());
    for (const auto& e : v) out.push_back(ToVal(e));
    return tfplugin::sdk::Val(std::move(out));
  }
}

template <typename G>
void FromVal(const tfplugin::sdk::Val& v, G& out) {
  using Kind = tfplugin::sdk::Val::Kind;
  if constexpr (IsOptional<G>::value) {
    // The toolkit reads an attribute left out as its zero value: that is no value.
    if (v.IsZero()) {
      out.reset();
    } else {
      FromVal(v, out.emplace());
    }
  } else if constexpr (std::is_same_v<G, bool>) {
    out = v.kind() == Kind::kBool && v.Bool();
  } else if constexpr (std::is_same_v<G, std::string>) {
    out = v.kind() == Kind::kString ? v.String() : std::string();
  } else if constexpr (std::is_same_v<G, double>) {
    out = v.kind() == Kind::kFloat || v.kind() == Kind::kInt || v.kind() == Kind::kInt64 ? v.Float() : 0;
  } else if constexpr (std::is_integral_v<G>) {
    out = v.kind() == Kind::kInt || v.kind() == Kind::kInt64 ? static_cast<G>(v.Int()) : G{};
  } else {
    out.clear();
    for (const tfplugin::sdk::Val& e : v.List()) FromVal(e, out.emplace_back());
  }
}

// A vector, or a record list deriving from one.
template <typename G, typename = void>
struct VectorOf : std::false_type {};
template <typename G>
struct VectorOf<G, std::void_t<typename G::value_type>>
    : std::bool_constant<std::is_base_of_v<std::vector<typename G::value_type>, G>> {};

// The record a nested row copies: the member itself, an optional's value or a vector's element.
template <typename G, typename = void>
struct NestedRecord {
  using type = G;
};
template <typename T>
struct NestedRecord<std::optional<T>> {
  using type = T;
};
template <typename G>
struct NestedRecord<G, std::enable_if_t<VectorOf<G>::value>> {
  using type = typename G::value_type;
};

}  // namespace detail

class Attr {
 public:
  Attr(std::string key, tfplugin::sdk::Schema schema) : key_(std::move(key)), schema_(std::move(schema)) {}

  // Written into the state from `member` of an R answer (Attrs::Write).
  template <typename R, typename G>
  Attr From(G R::*member) && {
    from_.push_back(
        {typeid(R), [member](const void* r) { return detail::ToVal(static_cast<const R*>(r)->*member); }});
    return std::move(*this);
  }
  // The same through `convert` (G -> sdk::Val), for a member whose state form is not a copy.
  template <typename R, typename G, typename F>
  Attr From(G R::*member, F convert) && {
    from_.push_back({typeid(R), [member, convert = std::move(convert)](const void* r) {
                       return tfplugin::sdk::Val(convert(static_cast<const R*>(r)->*member));
                     }});
    return std::move(*this);
  }
  // Read from the configuration or state into `member` of an R request (Attrs::Fill).
  template <typename R, typename G>
  Attr To(G R::*member) && {
    to_.push_back({typeid(R), [member](const tfplugin::sdk::Val& v, void* r) {
                     detail::FromVal(v, static_cast<R*>(r)->*member);
                   }});
    return std::move(*this);
  }
  // The same through `convert` (sdk::Val -> G).
  template <typename R, typename G, typename F>
  Attr To(G R::*member, F convert) && {
    to_.push_back({typeid(R), [member, convert = std::move(convert)](const tfplugin::sdk::Val& v, void* r) {
                     static_cast<R*>(r)->*member = convert(v);
                   }});
    return std::move(*this);
  }
  // Both ways with one record.
  template <typename R, typename G>
  Attr Copy(G R::*member) && {
    return std::move(*this).From(member).To(member);
  }
  // A block (or list or set of blocks) whose fields are `rows`, copied from and into `member`:
  // a record is one block, an optional record one block or none, a vector of records one block
  // per record. The fields are the rows' copies of the member's record, both ways.
  template <typename R, typename G>
  Attr Nested(G R::*member, const Attrs* rows) &&;

 private:
  friend class Attrs;
  struct Out {
    std::type_index record;
    std::function<tfplugin::sdk::Val(const void*)> get;
  };
  struct In {
    std::type_index record;
    std::function<void(const tfplugin::sdk::Val&, void*)> put;
  };
  std::string key_;
  tfplugin::sdk::Schema schema_;
  std::vector<Out> from_;
  std::vector<In> to_;
};

class Attrs {
 public:
  explicit Attrs(std::vector<Attr> rows) : rows_(std::move(rows)) {}

  tfplugin::sdk::SchemaMap Schema() const;

  // Writes every attribute copied from `answer`, then `more` (what was worked out by hand), in
  // row order; the first failure reads "setting property value: <cause>" and ends the writes.
  template <typename R>
  Status Write(tfplugin::sdk::ResourceData& d, const R& answer,
               const std::map<std::string, tfplugin::sdk::Val>& more = {}) const {
    return WriteErased(d, typeid(R), &answer, more);
  }
  // `request` with every attribute copied into it; an attribute left unset gives its zero value.
  template <typename R>
  R Fill(const tfplugin::sdk::Reader& d, R request = {}) const {
    FillErased(d, typeid(R), &request);
    return request;
  }

  // The rows' copies of `record` as one block's fields (a nested block, an element of a list).
  template <typename R>
  std::map<std::string, tfplugin::sdk::Val> Values(const R& record) const {
    return ValuesErased(typeid(R), &record);
  }
  // The rows' copies of each record, as a list (or set) of blocks.
  template <typename V>
  tfplugin::sdk::Val Blocks(const V& records) const {
    std::vector<tfplugin::sdk::Val> out;
    out.reserve(records.size());
    for (const auto& r : records) out.emplace_back(Values(r));
    return tfplugin::sdk::Val(std::move(out));
  }
  // `record` with the rows' copies from one block's fields.
  template <typename R>
  void FillFrom(const std::map<std::string, tfplugin::sdk::Val>& fields, R& record) const {
    FillFromErased(fields, typeid(R), &record);
  }

 private:
  std::map<std::string, tfplugin::sdk::Val> ValuesErased(std::type_index record, const void* answer) const;
  void FillFromErased(const std::map<std::string, tfplugin::sdk::Val>& fields, std::type_index record,
                      void* request) const;
  Status WriteErased(tfplugin::sdk::ResourceData& d, std::type_index record, const void* answer,
                     const std::map<std::string, tfplugin::sdk::Val>& more) const;
  void FillErased(const tfplugin::sdk::Reader& d, std::type_index record, void* request) const;

  std::vector<Attr> rows_;
};

template <typename R, typename G>
Attr Attr::Nested(G R::*member, const Attrs* rows) && {
  from_.push_back({typeid(R), [member, rows](const void* r) {
                     const G& v = static_cast<const R*>(r)->*member;
                     std::vector<tfplugin::sdk::Val> blocks;
                     if constexpr (detail::IsOptional<G>::value) {
                       if (v) blocks.emplace_back(rows->Values(*v));
                     } else if constexpr (detail::VectorOf<G>::value) {
                       return rows->Blocks(v);
                     } else {
                       blocks.emplace_back(rows->Values(v));
                     }
                     return tfplugin::sdk::Val(std::move(blocks));
                   }});
  to_.push_back({typeid(R), [member, rows](const tfplugin::sdk::Val& v, void* r) {
                   G& out = static_cast<R*>(r)->*member;
                   const std::vector<tfplugin::sdk::Val> blocks = v.List();
                   if constexpr (detail::IsOptional<G>::value) {
                     out.reset();
                     if (!blocks.empty()) rows->FillFrom(blocks.front().Map(), out.emplace());
                   } else if constexpr (detail::VectorOf<G>::value) {
                     out.clear();
                     for (const tfplugin::sdk::Val& b : blocks) rows->FillFrom(b.Map(), out.emplace_back());
                   } else if (!blocks.empty()) {
                     rows->FillFrom(blocks.front().Map(), out);
                   }
                 }});
  return std::move(*this);
}

// "setting property value: <cause>": a failed write of the state.
Error SetFailed(const Error& cause);
// The writes of tf::SetAttrs, their failure worded as SetFailed says.
Status SetAttrs(tfplugin::sdk::ResourceData& d, const std::map<std::string, tfplugin::sdk::Val>& attrs);

}  // namespace tivrak::provider::schemamap
