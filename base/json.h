// Declare-once JSON records. A record lists its fields once (JSON key, member, omit-when-empty);
// encoding, decoding and equality follow from that list. Output is byte for byte what the
// platform's own encoder writes: keys in field order, no spaces, <, >, & and U+2028/U+2029
// escaped, shortest floats, map keys sorted, a list never set written as null.
//
//   // group.h
//   struct Group {
//     std::string name;
//     int64_t id = 0;
//     std::optional<std::string> description;   // absent or null <-> nullopt
//     tivrak::json::List<std::string> tags;     // never set -> null, set empty -> []
//     TIVRAK_JSON_RECORD(Group);
//   };
//   // group.cpp
//   TIVRAK_JSON_DESCRIBE(Group,
//       .Field("name", &Group::name)
//       .Field("id", &Group::id, tivrak::json::kOmitEmpty)
//       .Field("description", &Group::description, tivrak::json::kOmitEmpty)
//       .Field("tags", &Group::tags))
//
// Members whose key is their name in lower camel case (KeyFromName) are named once instead:
//
//   TIVRAK_JSON_DESCRIBE(Contact,
//       .Fields(TIVRAK_JSON_MEMBERS(FirstName, LastName, GroupID))   // "firstName", "lastName", "groupId"
//       .Fields(tivrak::json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Phone)))
//
// Field kinds: std::string, bool, every integer width, double, float, Time, json::Raw,
// json::Any (a free-form value), NamedString types (enumerations), other records, types with a
// JSON form of their own (OwnForm), and std::optional<T>, std::shared_ptr<T>, List<T>,
// std::vector<T>, Map<T>, std::map<K, T> (K text or NamedString) of those. The generic machinery
// lives in json.cpp; a declaration only instantiates small accessors in the file that describes
// the record.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/foreach.h"
#include "base/result.h"
#include "base/time.h"

namespace tivrak::json {

// A free-form JSON value, as a generic decoder builds it: null, a boolean, a whole number (signed,
// or unsigned when it is not negative), a float, text, an array, or an object whose members are
// kept sorted by key. Numbers compare by their exact value, whatever their kind or spelling. The
// tree sits behind one pointer, so this header stays light and null costs nothing.
class Any {
 public:
  enum class Kind { kNull, kBool, kInt, kUint, kFloat, kString, kArray, kObject };
  using Array = std::vector<Any>;
  using Object = std::map<std::string, Any, std::less<>>;

  Any() noexcept;
  Any(std::nullptr_t) noexcept;  // NOLINT: implicit by design, like the other value constructors
  template <std::integral T>
  Any(T n)  // NOLINT
      : Any(std::is_same_v<T, bool> ? Kind::kBool
            : std::is_signed_v<T>   ? Kind::kInt
                                    : Kind::kUint,
            static_cast<uint64_t>(n)) {}
  Any(double f);        // NOLINT
  Any(const char* s);   // NOLINT
  Any(std::string s);   // NOLINT
  Any(Array elements);  // NOLINT
  Any(Object members);  // NOLINT
  Any(const Any& o);
  Any(Any&& o) noexcept;
  Any& operator=(const Any& o);
  Any& operator=(Any&& o) noexcept;
  ~Any();

  // One JSON value, decoded as a free-form field would be.
  static Result<Any> Parse(std::string_view text);
  // The first JSON value of `text`; what follows it is not read.
  static Result<Any> ParseFirst(std::string_view text);
  // A number from its JSON literal, which it keeps: integers beyond 64 bits and decimals that
  // no double holds exactly still compare and write as written.
  static Result<Any> FromNumberText(std::string_view literal);

  Kind kind() const;
  bool IsNull() const { return node_ == nullptr; }
  bool IsNumber() const;
  // Each reads its own kind; numbers read as any number kind, other kinds give the zero value.
  bool AsBool() const;
  int64_t AsInt() const;
  uint64_t AsUint() const;
  double AsFloat() const;
  const std::string& AsString() const;
  // A number's literal as decoded, or empty for a number made in code and for other kinds.
  std::string_view NumberText() const;
  const Array& Elements() const;
  const Object& Members() const;
  // The member `key` of an object, or nullptr.
  const Any* Find(std::string_view key) const;
  // Elements of an array, members of an object, 0 otherwise.
  size_t size() const;

  friend bool operator==(const Any& a, const Any& b);

 private:
  struct Node;
  Any(Kind kind, uint64_t bits);  // a boolean or whole number, its bits as they come
  std::unique_ptr<Node> node_;    // nullptr for null
};

// Raw JSON text passed through unchanged on decoding. Encoding writes it compacted (and
// validated); an empty Raw encodes as null.
struct Raw {
  std::string text;
  bool operator==(const Raw&) const = default;
};

// A list that knows "never set" (encoded null) from "set but empty" (encoded []). Non-empty
// lists are always set. Decoding [] gives a set empty list, null a never-set one.
template <typename T>
class List : public std::vector<T> {
 public:
  using std::vector<T>::vector;
  List() = default;
  List(std::vector<T> v) : std::vector<T>(std::move(v)), set_(true) {}  // NOLINT: implicit by design
  static List Empty() {
    List l;
    l.set_ = true;
    return l;
  }
  bool IsNull() const { return this->empty() && !set_; }
  void SetNull() {
    this->clear();
    set_ = false;
  }
  void MarkSet() { set_ = true; }
  bool operator==(const List& o) const {
    return IsNull() == o.IsNull() && static_cast<const std::vector<T>&>(*this) == o;
  }

 private:
  bool set_ = false;
};

// The map counterpart of List: never set -> null, set but empty -> {}.
template <typename T, typename K = std::string>
class Map : public std::map<K, T> {
 public:
  using std::map<K, T>::map;
  Map() = default;
  static Map Empty() {
    Map m;
    m.set_ = true;
    return m;
  }
  bool IsNull() const { return this->empty() && !set_; }
  void SetNull() {
    this->clear();
    set_ = false;
  }
  void MarkSet() { set_ = true; }
  bool operator==(const Map& o) const {
    return IsNull() == o.IsNull() && static_cast<const std::map<K, T>&>(*this) == o;
  }

 private:
  bool set_ = false;
};

// Base of named text types such as enumerations. Derive, inherit the constructors and add the
// type's Validate:
//   struct NetworkType : json::NamedString { using NamedString::NamedString; Status Validate() const; };
//   inline const NetworkType kStaging{"STAGING"};
struct NamedString {
  std::string value;
  NamedString() = default;
  NamedString(std::string v) : value(std::move(v)) {}  // NOLINT: implicit by design
  NamedString(const char* v) : value(v) {}             // NOLINT
  NamedString(std::string_view v) : value(v) {}        // NOLINT
  const std::string& str() const { return value; }
  bool empty() const { return value.empty(); }
  operator std::string_view() const { return value; }  // NOLINT
  friend bool operator==(const NamedString& a, const NamedString& b) { return a.value == b.value; }
  friend auto operator<=>(const NamedString& a, const NamedString& b) { return a.value <=> b.value; }
};

class Writer;
class Decoder;
class RecordType;

// Type-erased operations on values of one C++ type.
struct Codec {
  // As error texts name the type: "string", "int64"; containers hold their prefix ("*", "[]",
  // "map[string]") and records take their name from their RecordType (see TypeName).
  std::string name;
  void (*encode)(const Codec& self, const void* v, Writer& w);
  void (*decode)(const Codec& self, void* v, Decoder& d);
  bool (*empty)(const Codec& self, const void* v);
  bool (*equal)(const Codec& self, const void* a, const void* b);
  const Codec* inner = nullptr;             // element codec of containers
  const RecordType* (*record)() = nullptr;  // record codecs
  const void* aux = nullptr;                // kind-specific data
};

template <typename T>
const Codec& CodecFor();

// kOmitEmpty leaves a field out when it is empty (see IsEmpty); kOmitNull only when it would be
// written as null (a list or map never set, an absent optional or pointer), so a set but empty
// list is still written as [].
enum FieldFlags : unsigned { kNone = 0, kOmitEmpty = 1, kOmitNull = 2 };

// A type with a JSON form of its own, where no field list describes it: one interface over a
// family of records (written with a member that names the kind), or a value read by rules of its
// own. It writes itself as one JSON value; when it can be read back it also has
//   Status FromJson(std::string_view text);   // one JSON value as received, null included
// and when it can be empty for kOmitEmpty, `bool IsNull() const`. A record (TIVRAK_JSON_RECORD)
// that also has ToJson is still encoded from its field list.
template <typename T>
concept OwnForm = requires(const T& v) {
  { v.ToJson() } -> std::same_as<Result<std::string>>;
};

// The fields of one record, in declaration order. Built once per record by Describe<R>.
class RecordType {
 public:
  struct Step {
    void* (*apply)(void* obj, const unsigned char* member);
    alignas(std::max_align_t) unsigned char member[16];
  };
  struct Field {
    std::string key;
    unsigned flags = kNone;
    const Codec* codec = nullptr;
    std::vector<Step> path;  // from the record to the member (more than one step for embedded parts)
    void* Get(void* obj) const {
      for (const Step& s : path) obj = s.apply(obj, s.member);
      return obj;
    }
    const void* Get(const void* obj) const { return Get(const_cast<void*>(obj)); }
  };

  explicit RecordType(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  const std::vector<Field>& fields() const { return fields_; }
  // The field for a JSON member name: exact match first, then without regard to letter case.
  const Field* Find(std::string_view key) const;

  void Add(Field f);
  void AddAll(const RecordType& embedded, const Step& step);

 private:
  std::string name_;
  std::vector<Field> fields_;
};

// The key of a member named in TIVRAK_JSON_MEMBERS: the name with its leading capitals lowered,
// except the last of two or more when a lowercase letter follows (APIKeyName -> apiKeyName,
// URL -> url), and a final "ID" written "Id" (GroupID -> groupId; ID -> id).
std::string KeyFromName(std::string_view name);
// The same name in snake case, for APIs that key their members so: an underscore before a capital
// that follows a lowercase letter, or that follows a capital and precedes a lowercase letter, and
// everything lowered (AllowCORS -> allow_cors, AWPGroupMode -> awp_group_mode).
std::string SnakeKeyFromName(std::string_view name);

namespace detail {
template <typename R, typename T>
void* ApplyMember(void* obj, const unsigned char* member) {
  T R::*m;
  std::memcpy(&m, member, sizeof m);
  return &(static_cast<R*>(obj)->*m);
}
template <typename R, typename B>
void* ApplyBase(void* obj, const unsigned char*) {
  return static_cast<B*>(static_cast<R*>(obj));
}
template <typename R, typename T>
RecordType::Step MemberStep(T R::*m) {
  static_assert(sizeof(m) <= sizeof(RecordType::Step::member));
  RecordType::Step s{&ApplyMember<R, T>, {}};
  std::memcpy(s.member, &m, sizeof m);
  return s;
}
}  // namespace detail

// Builder of a record's field list. Field order is JSON key order.
template <typename R>
class Describe {
 public:
  explicit Describe(std::string name) : type_(std::make_unique<RecordType>(std::move(name))) {}

  template <typename T>
  Describe&& Field(std::string key, T R::*member, unsigned flags = kNone) && {
    type_->Add(RecordType::Field{std::move(key), flags, &CodecFor<T>(), {detail::MemberStep(member)}});
    return std::move(*this);
  }
  // Members given as TIVRAK_JSON_MEMBERS(...) name and member pairs, each keyed by KeyFromName,
  // optionally after the flags they all share.
  template <typename... Args>
  Describe&& Fields(Args... args) && {
    AddNamed(&KeyFromName, kNone, args...);
    return std::move(*this);
  }
  // The same, keyed by SnakeKeyFromName.
  template <typename... Args>
  Describe&& SnakeFields(Args... args) && {
    AddNamed(&SnakeKeyFromName, kNone, args...);
    return std::move(*this);
  }
  // Fields of a base class, flattened into this record at this position.
  template <typename B>
  Describe&& Base() && {
    static_assert(std::is_base_of_v<B, R>);
    RecordType::Step s{&detail::ApplyBase<R, B>, {}};
    type_->AddAll(B::JsonType(), s);
    return std::move(*this);
  }
  // Fields of a member record, flattened into this record (an embedded part).
  template <typename T>
  Describe&& Embed(T R::*member) && {
    type_->AddAll(T::JsonType(), detail::MemberStep(member));
    return std::move(*this);
  }
  const RecordType* Build() && { return type_.release(); }

 private:
  using KeyRule = std::string (*)(std::string_view);
  template <typename First, typename... Rest>
  void AddNamed(KeyRule key, unsigned flags, First first, Rest... rest) {
    if constexpr (std::is_integral_v<First> || std::is_enum_v<First>) {
      AddNamed(key, static_cast<unsigned>(first), rest...);
    } else {
      AddPairs(key, flags, first, rest...);
    }
  }
  void AddPairs(KeyRule, unsigned) {}
  template <typename T, typename... Rest>
  void AddPairs(KeyRule key, unsigned flags, const char* name, T R::*member, Rest... rest) {
    type_->Add(RecordType::Field{key(name), flags, &CodecFor<T>(), {detail::MemberStep(member)}});
    AddPairs(key, flags, rest...);
  }

  std::unique_ptr<RecordType> type_;
};

// Inside a record: declares its field list and the field-wise equality derived from it.
#define TIVRAK_JSON_RECORD(Type)                                  \
  static const ::tivrak::json::RecordType& JsonType();            \
  friend bool operator==(const Type& a, const Type& b) {          \
    return ::tivrak::json::RecordEqual(&a, &b, Type::JsonType()); \
  }

// In one source file: the field list of a record declared with TIVRAK_JSON_RECORD.
#define TIVRAK_JSON_DESCRIBE(Type, ...)                            \
  const ::tivrak::json::RecordType& Type::JsonType() {             \
    using JsonSelf [[maybe_unused]] = Type;                        \
    static const ::tivrak::json::RecordType* const kType =         \
        ::tivrak::json::Describe<Type>(#Type) __VA_ARGS__.Build(); \
    return *kType;                                                 \
  }

// Inside TIVRAK_JSON_DESCRIBE, for .Fields: each member as its name and its member pointer;
// TIVRAK_JSON_MEMBERS_OF names the record where a field list is built by hand.
#define TIVRAK_JSON_MEMBERS(...) TIVRAK_JSON_MEMBERS_OF(JsonSelf, __VA_ARGS__)
#define TIVRAK_JSON_MEMBERS_OF(R, ...) TIVRAK_FOR_EACH_LIST_WITH(TIVRAK_JSON_MEMBER_, R, __VA_ARGS__)
#define TIVRAK_JSON_MEMBER_(R, m) #m, &R::m

// ---- operations ----

Result<std::string> MarshalWith(const void* v, const Codec& c);
Status UnmarshalWith(std::string_view text, void* v, const Codec& c);
bool RecordEqual(const void* a, const void* b, const RecordType& t);
bool IsEmptyWith(const void* v, const Codec& c);
// "int64", "[]string", "map[string]*Group", ...
std::string TypeName(const Codec& c);

// Re-indents JSON text: each element on its own line starting with `prefix` and one `indent` per
// level, ": " after keys, empty objects and arrays kept as {} and []. The first line has no
// prefix. Fails on text that is not JSON.
Result<std::string> Indent(std::string_view text, std::string_view prefix, std::string_view indent);
// JSON text without insignificant white space; fails on text that is not JSON.
Result<std::string> Compact(std::string_view text);
// Checks that `text` is one JSON value; the error reads like the decoder's syntax errors.
Status Valid(std::string_view text);
// A JSON string literal with the escapes the encoder uses.
std::string QuoteString(std::string_view s);

template <typename T>
Result<std::string> Marshal(const T& v) {
  return MarshalWith(&v, CodecFor<T>());
}

template <typename T>
Result<std::string> MarshalIndent(const T& v, std::string_view prefix, std::string_view indent) {
  TIVRAK_ASSIGN_OR_RETURN(std::string compact, Marshal(v));
  return Indent(compact, prefix, indent);
}

// Decodes into `out`: members matched to keys without regard to letter case, unknown members
// ignored, members missing from the text leave fields as they are, null leaves values as they
// are except optional values, lists and maps, which it clears. A value of the wrong type is
// skipped and reported (the first one) once the rest is decoded; a syntax error changes nothing.
template <typename T>
Status Unmarshal(std::string_view text, T& out) {
  return UnmarshalWith(text, &out, CodecFor<T>());
}

template <typename T>
bool IsEmpty(const T& v) {
  return IsEmptyWith(&v, CodecFor<T>());
}

// ---- codec selection ----

enum class Primitive { kString, kBool, kDouble, kFloat, kTime, kRaw, kAny, kNamedString };
const Codec& PrimitiveCodec(Primitive p);
const Codec& IntCodec(unsigned bytes, bool is_signed);

namespace detail {
template <typename T>
concept IsRecord = requires {
  { T::JsonType() } -> std::same_as<const RecordType&>;
};
template <typename T>
struct Kind {
  static constexpr int value = 0;
};
template <typename T>
struct Kind<std::optional<T>> {
  static constexpr int value = 1;
  using Elem = T;
};
template <typename T>
struct Kind<List<T>> {
  static constexpr int value = 2;
  using Elem = T;
};
template <typename T, typename A>
struct Kind<std::vector<T, A>> {
  static constexpr int value = 3;
  using Elem = T;
};
template <typename T, typename K>
struct Kind<Map<T, K>> {
  static constexpr int value = 4;
  using Elem = T;
  using Key = K;
};
template <typename K, typename T, typename C, typename A>
struct Kind<std::map<K, T, C, A>> {
  static constexpr int value = 5;
  using Elem = T;
  using Key = K;
};

template <typename T>
struct Kind<std::shared_ptr<T>> {
  static constexpr int value = 6;
  using Elem = std::remove_const_t<T>;
};

// Shared non-template parts of the container codecs (json.cpp).
struct OptionalOps {
  bool (*has)(const void*);
  void* (*get)(void*);
  void (*reset)(void*);
  // A new value to decode into, in place of any held one; nullptr when none can be made (a
  // pointer to an interface).
  void* (*emplace)(void*);
};
struct OwnOps {
  Result<std::string> (*to_json)(const void*);
  Status (*from_json)(void*, std::string_view);  // nullptr: written only
  bool (*is_null)(const void*);                   // nullptr: never empty
  bool (*equal)(const void*, const void*);
};
struct ListOps {
  size_t (*size)(const void*);
  const void* (*at)(const void*, size_t);
  bool (*is_null)(const void*);
  void (*set_null)(void*);
  void (*start)(void*);    // clear and mark set
  void* (*append)(void*);  // new default element
};
struct MapOps {
  size_t (*size)(const void*);
  bool (*is_null)(const void*);
  void (*set_null)(void*);
  void (*mark_set)(void*);
  // Visits entries in key order.
  void (*each)(const void*, void* ctx, void (*fn)(void* ctx, std::string_view key, const void* value));
  void* (*slot)(void*, std::string_view key);  // value slot for key, reset to default
  bool (*has)(const void*, std::string_view key);
  const void* (*find)(const void*, std::string_view key);
};
Codec MakeOptionalCodec(const Codec& inner, const OptionalOps* ops);
// A pointer: null when it holds nothing; decoding makes a new value, never writing through one
// that may be shared.
Codec MakePointerCodec(const Codec& inner, const OptionalOps* ops);
Codec MakeOwnCodec(const OwnOps* ops);
Codec MakeListCodec(const Codec& inner, const ListOps* ops);
Codec MakeMapCodec(const Codec& inner, const MapOps* ops);
Codec MakeRecordCodec(const RecordType* (*type)());
Codec MakeNamedStringCodec(const NamedString* (*cbase)(const void*), NamedString* (*base)(void*));

template <typename T>
const OptionalOps* OptionalOpsFor() {
  using O = std::optional<T>;
  static const OptionalOps ops{
      [](const void* v) { return static_cast<const O*>(v)->has_value(); },
      [](void* v) -> void* { return &**static_cast<O*>(v); },
      [](void* v) { static_cast<O*>(v)->reset(); },
      [](void* v) -> void* { return &static_cast<O*>(v)->emplace(); },
  };
  return &ops;
}

template <typename T>
const OptionalOps* PointerOpsFor() {
  using P = std::shared_ptr<T>;
  using E = std::remove_const_t<T>;
  static const OptionalOps ops{
      [](const void* v) { return static_cast<bool>(*static_cast<const P*>(v)); },
      [](void* v) -> void* { return const_cast<E*>(static_cast<P*>(v)->get()); },
      [](void* v) { static_cast<P*>(v)->reset(); },
      [](void* v) -> void* {
        if constexpr (std::is_abstract_v<E> || !std::is_default_constructible_v<E>) {
          (void)v;
          return nullptr;
        } else {
          auto made = std::make_shared<E>();
          E* raw = made.get();
          *static_cast<P*>(v) = std::move(made);
          return raw;
        }
      },
  };
  return &ops;
}

template <typename T>
const OwnOps* OwnOpsFor() {
  static const OwnOps ops{
      [](const void* v) { return static_cast<const T*>(v)->ToJson(); },
      []() -> Status (*)(void*, std::string_view) {
        if constexpr (requires(T& t, std::string_view s) {
                        { t.FromJson(s) } -> std::same_as<Status>;
                      }) {
          return [](void* v, std::string_view text) { return static_cast<T*>(v)->FromJson(text); };
        } else {
          return nullptr;
        }
      }(),
      []() -> bool (*)(const void*) {
        if constexpr (requires(const T& t) {
                        { t.IsNull() } -> std::convertible_to<bool>;
                      }) {
          return [](const void* v) { return static_cast<bool>(static_cast<const T*>(v)->IsNull()); };
        } else {
          return nullptr;
        }
      }(),
      [](const void* a, const void* b) {
        if constexpr (std::equality_comparable<T>) {
          return *static_cast<const T*>(a) == *static_cast<const T*>(b);
        } else {
          // Interfaces compare by what they write.
          Result<std::string> x = static_cast<const T*>(a)->ToJson(), y = static_cast<const T*>(b)->ToJson();
          return x.ok() && y.ok() && *x == *y;
        }
      },
  };
  return &ops;
}

template <typename L>
const ListOps* ListOpsFor() {
  static const ListOps ops{
      [](const void* v) { return static_cast<const L*>(v)->size(); },
      [](const void* v, size_t i) -> const void* { return &(*static_cast<const L*>(v))[i]; },
      [](const void* v) {
        if constexpr (Kind<L>::value == 2)
          return static_cast<const L*>(v)->IsNull();
        else
          return static_cast<const L*>(v)->empty();
      },
      [](void* v) {
        if constexpr (Kind<L>::value == 2)
          static_cast<L*>(v)->SetNull();
        else
          static_cast<L*>(v)->clear();
      },
      [](void* v) {
        static_cast<L*>(v)->clear();
        if constexpr (Kind<L>::value == 2) static_cast<L*>(v)->MarkSet();
      },
      [](void* v) -> void* { return &static_cast<L*>(v)->emplace_back(); },
  };
  return &ops;
}

template <typename M>
const MapOps* MapOpsFor() {
  using K = typename Kind<M>::Key;
  static_assert(std::is_same_v<K, std::string> || std::is_base_of_v<NamedString, K>,
                "map keys must be text or a NamedString type");
  static const MapOps ops{
      [](const void* v) { return static_cast<const M*>(v)->size(); },
      [](const void* v) {
        if constexpr (Kind<M>::value == 4)
          return static_cast<const M*>(v)->IsNull();
        else
          return static_cast<const M*>(v)->empty();
      },
      [](void* v) {
        if constexpr (Kind<M>::value == 4)
          static_cast<M*>(v)->SetNull();
        else
          static_cast<M*>(v)->clear();
      },
      [](void* v) {
        if constexpr (Kind<M>::value == 4)
          static_cast<M*>(v)->MarkSet();
        else
          (void)v;
      },
      [](const void* v, void* ctx, void (*fn)(void*, std::string_view, const void*)) {
        for (const auto& [k, e] : *static_cast<const M*>(v)) fn(ctx, std::string_view(k), &e);
      },
      [](void* v, std::string_view key) -> void* {
        auto& slot = (*static_cast<M*>(v))[K(std::string(key))];
        slot = typename Kind<M>::Elem{};
        return &slot;
      },
      [](const void* v, std::string_view key) {
        return static_cast<const M*>(v)->count(K(std::string(key))) > 0;
      },
      [](const void* v, std::string_view key) -> const void* {
        const M& m = *static_cast<const M*>(v);
        auto it = m.find(K(std::string(key)));
        return it == m.end() ? nullptr : &it->second;
      },
  };
  return &ops;
}
}  // namespace detail

template <typename T>
const Codec& CodecFor() {
  using detail::Kind;
  if constexpr (std::is_same_v<T, std::string>) {
    return PrimitiveCodec(Primitive::kString);
  } else if constexpr (std::is_same_v<T, bool>) {
    return PrimitiveCodec(Primitive::kBool);
  } else if constexpr (std::is_integral_v<T>) {
    return IntCodec(sizeof(T), std::is_signed_v<T>);
  } else if constexpr (std::is_same_v<T, double>) {
    return PrimitiveCodec(Primitive::kDouble);
  } else if constexpr (std::is_same_v<T, float>) {
    return PrimitiveCodec(Primitive::kFloat);
  } else if constexpr (std::is_same_v<T, Time>) {
    return PrimitiveCodec(Primitive::kTime);
  } else if constexpr (std::is_same_v<T, Raw>) {
    return PrimitiveCodec(Primitive::kRaw);
  } else if constexpr (std::is_same_v<T, Any>) {
    return PrimitiveCodec(Primitive::kAny);
  } else if constexpr (std::is_same_v<T, NamedString>) {
    return PrimitiveCodec(Primitive::kNamedString);
  } else if constexpr (std::is_base_of_v<NamedString, T>) {
    static_assert(sizeof(T) == sizeof(NamedString), "a NamedString type holds nothing but its text");
    static const Codec c = detail::MakeNamedStringCodec(
        [](const void* v) -> const NamedString* { return static_cast<const T*>(v); },
        [](void* v) -> NamedString* { return static_cast<T*>(v); });
    return c;
  } else if constexpr (detail::IsRecord<T>) {
    static const Codec c = detail::MakeRecordCodec([]() -> const RecordType* { return &T::JsonType(); });
    return c;
  } else if constexpr (OwnForm<T>) {
    static const Codec c = detail::MakeOwnCodec(detail::OwnOpsFor<T>());
    return c;
  } else if constexpr (Kind<T>::value == 6) {
    static const Codec c = detail::MakePointerCodec(CodecFor<typename Kind<T>::Elem>(),
                                                    detail::PointerOpsFor<typename T::element_type>());
    return c;
  } else if constexpr (Kind<T>::value == 1) {
    static const Codec c = detail::MakeOptionalCodec(CodecFor<typename Kind<T>::Elem>(),
                                                     detail::OptionalOpsFor<typename Kind<T>::Elem>());
    return c;
  } else if constexpr (Kind<T>::value == 2 || Kind<T>::value == 3) {
    static const Codec c = detail::MakeListCodec(CodecFor<typename Kind<T>::Elem>(), detail::ListOpsFor<T>());
    return c;
  } else if constexpr (Kind<T>::value == 4 || Kind<T>::value == 5) {
    static const Codec c = detail::MakeMapCodec(CodecFor<typename Kind<T>::Elem>(), detail::MapOpsFor<T>());
    return c;
  } else {
    static_assert(sizeof(T) == 0, "no JSON codec for this field type");
  }
}

}  // namespace tivrak::json
