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
//     }};
//     return rows;
//   }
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

namespace detail {

template <typename G>
tfplugin::sdk::Val ToVal(const G& v) {
  if constexpr (std::is_same_v<G, bool> || std::is_same_v<G, std::string> || std::is_same_v<G, double>) {
    return tfplugin::sdk::Val(v);
  } else if constexpr (std::is_integral_v<G>) {
    return tfplugin::sdk::Val(static_cast<int64_t>(v));
  } else {
    static_assert(std::is_convertible_v<const G&, const std::vector<std::string>&>,
                  "a plain copy holds text, a number, a bool or a list of texts");
    return tfplugin::sdk::Val(static_cast<const std::vector<std::string>&>(v));
  }
}

template <typename G>
void FromVal(const tfplugin::sdk::Val& v, G& out) {
  using Kind = tfplugin::sdk::Val::Kind;
  if constexpr (std::is_same_v<G, bool>) {
    out = v.kind() == Kind::kBool && v.Bool();
  } else if constexpr (std::is_same_v<G, std::string>) {
    out = v.kind() == Kind::kString ? v.String() : std::string();
  } else if constexpr (std::is_same_v<G, double>) {
    out = v.kind() == Kind::kFloat || v.kind() == Kind::kInt || v.kind() == Kind::kInt64 ? v.Float() : 0;
  } else if constexpr (std::is_integral_v<G>) {
    out = v.kind() == Kind::kInt || v.kind() == Kind::kInt64 ? static_cast<G>(v.Int()) : G{};
  } else {
    out.clear();
    for (const tfplugin::sdk::Val& e : v.List())
      out.push_back(e.kind() == Kind::kString ? e.String() : std::string());
  }
}

}  // namespace detail

class Attrs;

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
  // Read from the configuration or state into `member` of an R request (Attrs::Fill).
  template <typename R, typename G>
  Attr To(G R::*member) && {
    to_.push_back({typeid(R), [member](const tfplugin::sdk::Val& v, void* r) {
                     detail::FromVal(v, static_cast<R*>(r)->*member);
                   }});
    return std::move(*this);
  }
  // Both ways with one record.
  template <typename R, typename G>
  Attr Copy(G R::*member) && {
    return std::move(*this).From(member).To(member);
  }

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

 private:
  Status WriteErased(tfplugin::sdk::ResourceData& d, std::type_index record, const void* answer,
                     const std::map<std::string, tfplugin::sdk::Val>& more) const;
  void FillErased(const tfplugin::sdk::Reader& d, std::type_index record, void* request) const;

  std::vector<Attr> rows_;
};

// "setting property value: <cause>": a failed write of the state.
Error SetFailed(const Error& cause);
// The writes of tf::SetAttrs, their failure worded as SetFailed says.
Status SetAttrs(tfplugin::sdk::ResourceData& d, const std::map<std::string, tfplugin::sdk::Val>& attrs);

}  // namespace tivrak::provider::schemamap
