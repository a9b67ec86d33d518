// MessagePack of DynamicValue, with the same choices as Terraform's own encoder so that values
// survive a round trip through Terraform unchanged (large integers stay exact).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "tfplugin/value/codec.h"
#include "tfplugin/value/codec_internal.h"
#include "tfplugin/value/json_internal.h"
#include "tfplugin/value/value_internal.h"

namespace tivrak::tfplugin::value {

namespace {

using internal::PathStack;

// Extension code of an unknown that carries refinements. DecodeUnknown compares against it only
// when the payload is longer than one byte.
constexpr uint8_t kRefinedUnknown = 12;
// Inclusive limit: a payload of 1024 bytes is still examined, one of 1025 is refused before its
// map is read.
constexpr size_t kMaxRefinementBytes = 1024;

// Integer keys of the refinement map. No enumerator is 0, because CheckRefinements uses 0 for a
// key that has no int64 value and lets it fall through to the skipping branch.
enum RefinementKey : int64_t {
  kNullness = 1,
  kStringPrefix = 2,
  kNumberLower = 3,
  kNumberUpper = 4,
  kLengthLower = 5,
  kLengthUpper = 6,
};

// Recursive decoder over one cursor, pos_. Each read checks the bytes left before it moves, and
// path_ mirrors the position in the value so that Fail can name it. A frame is popped only after
// its child succeeded; after an error the path stays as it was, so a reader is not to be used
// again once it has failed.
class Reader {
 public:
  // State shared by a reader and the sub-readers it makes for refinements. The keys of by_json are
  // views into the input, so the input has to outlive the cache.
  struct TypeCache {
    std::unordered_map<std::string_view, Type> by_json;
    internal::ObjectTypeCache objects;
  };

  Reader(std::string_view in, PathStack& path, TypeCache& types) : in_(in), path_(path), types_(&types) {}

  size_t remaining() const { return in_.size() - pos_; }

  Result<Value> Decode(const Type& type, int depth) {
    // The outermost value has depth 0, so depth 256 is still decoded and 257 is refused.
    if (depth > internal::kMaxDepth) return Fail("value nested too deeply");
    TIVRAK_ASSIGN_OR_RETURN(uint8_t c, Peek());
    // Nil is accepted for every type, so it is handled before the kinds are told apart and gives a
    // null of the expected type.
    if (c == 0xc0) {
      ++pos_;
      return Value::Null(type);
    }
    // Any extension code stands for an unknown, whatever type is expected. A dynamic position must
    // come through here too, before DecodeDynamic insists on an array.
    if (IsExt(c)) return DecodeUnknown(type);
    switch (type.kind()) {
      case TypeKind::kDynamic: return DecodeDynamic(depth);
      case TypeKind::kString: {
        TIVRAK_ASSIGN_OR_RETURN(std::string_view s, ReadStr("a string is required"));
        return Value::String(std::string(s));
      }
      case TypeKind::kNumber: {
        TIVRAK_ASSIGN_OR_RETURN(Number n, ReadNumber());
        return Value::NumberValue(std::move(n));
      }
      case TypeKind::kBool:
        if (c == 0xc2 || c == 0xc3) {
          ++pos_;
          return Value::Bool(c == 0xc3);
        }
        return Fail("a bool is required");
      case TypeKind::kList:
      case TypeKind::kSet: {
        bool list = type.kind() == TypeKind::kList;
        TIVRAK_ASSIGN_OR_RETURN(size_t n, ReadArrayLen(list ? "a list is required" : "a set is required"));
        std::vector<Value> elems;
        // Reserving is bounded by the input: ReadArrayLen has already refused a count larger than
        // the bytes that are left.
        elems.reserve(n);
        for (size_t i = 0; i < n; ++i) {
          // Set elements have no path step of their own.
          if (list) path_.push_back(internal::PathFrame{PathStep::Kind::kIntKey, {}, static_cast<int64_t>(i)});
          TIVRAK_ASSIGN_OR_RETURN(Value e, Decode(type.Element(), depth + 1));
          if (list) path_.pop_back();
          elems.push_back(std::move(e));
        }
        // With a dynamic element type each element brings its own concrete type, so agreement can
        // only be checked once all of them are decoded.
        TIVRAK_RETURN_IF_ERROR(internal::CheckElementTypes(path_, type.Element(), elems));
        return internal::CollectionOf(type, std::move(elems));
      }
      case TypeKind::kTuple: {
        const auto& etys = type.TupleElements();
        TIVRAK_ASSIGN_OR_RETURN(size_t n, ReadArrayLen("a tuple is required"));
        // Checked before the loop, which indexes etys by the count read from the input.
        if (n != etys.size()) return Fail(fmt::format("a tuple of length {} is required", etys.size()));
        std::vector<Value> elems;
        elems.reserve(n);
        for (size_t i = 0; i < n; ++i) {
          path_.push_back(internal::PathFrame{PathStep::Kind::kIntKey, {}, static_cast<int64_t>(i)});
          TIVRAK_ASSIGN_OR_RETURN(Value e, Decode(etys[i], depth + 1));
          path_.pop_back();
          elems.push_back(std::move(e));
        }
        return Value::Tuple(std::move(elems));
      }
      case TypeKind::kMap: {
        TIVRAK_ASSIGN_OR_RETURN(size_t n, ReadMapLen("a map is required"));
        std::map<std::string, Value> elems;
        for (size_t i = 0; i < n; ++i) {
          TIVRAK_ASSIGN_OR_RETURN(std::string_view k, ReadStr("map keys must be strings"));
          path_.push_back(internal::PathFrame{PathStep::Kind::kStringKey, k, 0});
          TIVRAK_ASSIGN_OR_RETURN(Value e, Decode(type.Element(), depth + 1));
          path_.pop_back();
          // A repeated map key replaces the earlier value, whereas an object refuses a repeated
          // attribute.
          elems.insert_or_assign(std::string(k), std::move(e));
        }
        TIVRAK_RETURN_IF_ERROR(internal::CheckElementTypes(path_, type.Element(), elems));
        return internal::MapOf(type, std::move(elems));
      }
      case TypeKind::kObject: {
        const std::vector<std::string>& names = internal::AttributeNames(type);
        TIVRAK_ASSIGN_OR_RETURN(size_t n, ReadMapLen("an object is required"));
        // Attributes may not be left out, even null ones: the count has to match exactly. This
        // also makes n the right size for attrs and seen.
        if (n != names.size()) {
          return Fail(fmt::format("an object with {} attributes is required ({} given)", names.size(), n));
        }
        // Filled by the attribute's index in the type, not by order of arrival.
        std::vector<Value> attrs(n);
        // Terraform writes attributes in name order: the next one is tried before a search, and
        // only once the order breaks are the attributes seen kept, to refuse one given twice.
        std::vector<bool> seen;
        size_t next = 0;
        for (size_t i = 0; i < n; ++i) {
          TIVRAK_ASSIGN_OR_RETURN(std::string_view k, ReadStr("object attribute names must be strings"));
          // For names id, size, tags and input order tags, size, id: tags is not names[0], so a
          // search gives 2 and next becomes 3; size is searched and gives 1, next becomes 2; id is
          // not names[2] and a search gives 0.
          const size_t at = next < n && names[next] == k ? next : internal::AttributeIndex(type, k);
          if (at == internal::kNoAttribute) return Fail("unsupported attribute " + internal::Quote(k));
          // Until now every attribute sat at its own index, so exactly 0 to i-1 have been seen.
          // For names id, z and input id, id, the second id gives at 0 with i 1; seen becomes
          // {true, false} and the check below refuses it.
          if (at != i && seen.empty()) {
            seen.assign(n, false);
            std::fill(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(i), true);
          }
          if (!seen.empty()) {
            if (seen[at]) return Fail("duplicate attribute " + internal::Quote(k));
            seen[at] = true;
          }
          next = at + 1;
          // A hit has consumed the byte, so Decode must be skipped. A miss leaves the cursor alone
          // and Decode reads the same byte again.
          if (const Value* shared = Shared(type, at, depth + 1)) {
            attrs[at] = *shared;
            continue;
          }
          path_.push_back(internal::PathFrame{PathStep::Kind::kAttribute, names[at], 0});
          TIVRAK_ASSIGN_OR_RETURN(attrs[at], Decode(internal::AttributeTypeAt(type, at), depth + 1));
          path_.pop_back();
        }
        // n attributes, all of the type's and none twice: exactly the type's names.
        return internal::ObjectOfType(type, std::move(attrs), &types_->objects);
      }
    }
    return Fail("unsupported type");
  }

  // The object type's shared value for attribute `i` when the input holds its null or empty
  // collection next (and consumes it), which most attributes of a large configuration are;
  // nullptr otherwise, and where Decode would fail.
  const Value* Shared(const Type& object, size_t i, int depth) {
    // Past the depth limit or at the end of the input nothing is consumed, so that the Decode that
    // follows reports the error with its path.
    if (depth > internal::kMaxDepth || pos_ >= in_.size()) return nullptr;
    const uint8_t c = static_cast<uint8_t>(in_[pos_]);
    const Value* v = nullptr;
    if (c == 0xc0) {
      v = &internal::AttributeNull(object, i);
    } else if (c == 0x90 || c == 0x80) {
      const Type& t = internal::AttributeTypeAt(object, i);
      const TypeKind k = t.kind();
      // Only the one-byte headers for zero items, 0x90 for arrays and 0x80 for maps, are matched
      // here. A kind that does not fit the header, such as a tuple, goes through Decode for its
      // usual checks.
      if (!internal::HasOptional(t) &&
          (c == 0x90 ? k == TypeKind::kList || k == TypeKind::kSet : k == TypeKind::kMap)) {
        v = &internal::AttributeEmpty(object, i);
      }
    }
    // Each code accepted above is a whole value in a single byte.
    if (v) ++pos_;
    return v;
  }

  // Skips one value of any kind (unknown refinement keys).
  Status Skip(int depth) {
    // CheckRefinements starts this count at 0, independent of how deep the unknown itself sits.
    if (depth > internal::kMaxDepth) return Fail("value nested too deeply");
    TIVRAK_ASSIGN_OR_RETURN(uint8_t c, Peek());
    // Small integers, nil and the two bools have no bytes after their code.
    if (c <= 0x7f || c >= 0xe0 || c == 0xc0 || c == 0xc2 || c == 0xc3) return Advance(1);
    // The code is already known to be str or bin, so ReadStr can fail here only for lack of data.
    if ((c >= 0xa0 && c <= 0xbf) || (c >= 0xd9 && c <= 0xdb) || (c >= 0xc4 && c <= 0xc6)) {
      return ReadStr("").ok() ? Ok() : Status(Fail("truncated string"));
    }
    switch (c) {
      // Each amount is the code byte plus the payload: 0xcd is one byte and a 16-bit integer,
      // hence 3.
      case 0xcc: case 0xd0: return Advance(2);
      case 0xcd: case 0xd1: return Advance(3);
      case 0xce: case 0xd2: case 0xca: return Advance(5);
      case 0xcf: case 0xd3: case 0xcb: return Advance(9);
      default: break;
    }
    if (IsExt(c)) {
      // Leaves the cursor at the payload, so only the payload length remains to be skipped.
      TIVRAK_ASSIGN_OR_RETURN(auto ext, ReadExtHeader());
      return Advance(ext.second);
    }
    if ((c >= 0x90 && c <= 0x9f) || c == 0xdc || c == 0xdd) {
      TIVRAK_ASSIGN_OR_RETURN(size_t n, ReadArrayLen(""));
      for (size_t i = 0; i < n; ++i) TIVRAK_RETURN_IF_ERROR(Skip(depth + 1));
      return Ok();
    }
    if ((c >= 0x80 && c <= 0x8f) || c == 0xde || c == 0xdf) {
      TIVRAK_ASSIGN_OR_RETURN(size_t n, ReadMapLen(""));
      // A map holds a key and a value per entry. Doubling cannot overflow, since ReadMapLen keeps
      // n within half the bytes left.
      for (size_t i = 0; i < 2 * n; ++i) TIVRAK_RETURN_IF_ERROR(Skip(depth + 1));
      return Ok();
    }
    // Of all byte values only 0xc1, which MessagePack leaves unused, gets this far.
    return Fail(fmt::format("invalid msgpack code 0x{:02x}", c));
  }

  // Builds the error from path_ as it stands now, so it has to be called before any frame is
  // popped.
  Error Fail(std::string message) const { return internal::DecodeFailure(path_, std::move(message)); }

 private:
  // 0xd4 to 0xd8 have a payload size fixed by the code; 0xc7 to 0xc9 are followed by a length.
  static bool IsExt(uint8_t c) { return (c >= 0xd4 && c <= 0xd8) || (c >= 0xc7 && c <= 0xc9); }

  // Does not move the cursor, so a caller can look at the code and hand the same byte to another
  // method.
  Result<uint8_t> Peek() const {
    if (pos_ >= in_.size()) return Fail("unexpected end of msgpack data");
    return static_cast<uint8_t>(in_[pos_]);
  }

  Status Advance(size_t n) {
    // Comparing with the bytes left, rather than adding n to pos_, cannot wrap around for a huge
    // n.
    if (n > remaining()) return Fail("unexpected end of msgpack data");
    pos_ += n;
    return Ok();
  }

  // Reads n bytes, most significant first; n is at most 8, or the top bytes would be shifted out.
  // The bytes 01 2c give 0x01, then 0x012c, which is 300.
  Result<uint64_t> ReadBE(size_t n) {
    if (n > remaining()) return Fail("unexpected end of msgpack data");
    uint64_t v = 0;
    for (size_t k = 0; k < n; ++k) v = (v << 8) | static_cast<uint8_t>(in_[pos_ + k]);
    pos_ += n;
    return v;
  }

  // A length prefix of `width` bytes after the code byte; `unit` is the least bytes per item,
  // so a claimed length can never exceed what the input could hold.
  Result<size_t> ReadLen(size_t width, size_t unit) {
    TIVRAK_ASSIGN_OR_RETURN(uint64_t n, ReadBE(width));
    // Dividing avoids the overflow that n * unit could cause. In dd ff ff ff ff the count is
    // 4294967295 with 0 bytes left, so it fails before anyone reserves memory for it.
    if (n > remaining() / unit) return Fail("msgpack length exceeds the data");
    return static_cast<size_t>(n);
  }

  // Takes str and bin codes alike and returns a view into the input without copying. The text in
  // what is used only when the code is neither; a bad length has its own message.
  Result<std::string_view> ReadStr(std::string_view what) {
    TIVRAK_ASSIGN_OR_RETURN(uint8_t c, Peek());
    size_t n;
    if (c >= 0xa0 && c <= 0xbf) {
      ++pos_;
      // The low five bits hold the length: 0xa5 means 5 bytes.
      n = c & 0x1f;
      if (n > remaining()) return Fail("unexpected end of msgpack data");
    } else if (c == 0xd9 || c == 0xc4) {
      ++pos_;
      TIVRAK_ASSIGN_OR_RETURN(n, ReadLen(1, 1));
    } else if (c == 0xda || c == 0xc5) {
      ++pos_;
      TIVRAK_ASSIGN_OR_RETURN(n, ReadLen(2, 1));
    } else if (c == 0xdb || c == 0xc6) {
      ++pos_;
      TIVRAK_ASSIGN_OR_RETURN(n, ReadLen(4, 1));
    } else {
      return Fail(std::string(what));
    }
    std::string_view s = in_.substr(pos_, n);
    pos_ += n;
    return s;
  }

  // Consumes just the header and returns the element count. Every element takes at least one byte,
  // so a count above the bytes left is refused here, before callers reserve or loop.
  Result<size_t> ReadArrayLen(std::string_view what) {
    TIVRAK_ASSIGN_OR_RETURN(uint8_t c, Peek());
    if (c >= 0x90 && c <= 0x9f) {
      ++pos_;
      size_t n = c & 0x0f;
      if (n > remaining()) return Fail("msgpack length exceeds the data");
      return n;
    }
    if (c == 0xdc || c == 0xdd) {
      ++pos_;
      return ReadLen(c == 0xdc ? 2 : 4, 1);
    }
    return Fail(std::string(what));
  }

  // Returns the number of pairs, not of items. A pair takes at least two bytes, hence the halved
  // limit.
  Result<size_t> ReadMapLen(std::string_view what) {
    TIVRAK_ASSIGN_OR_RETURN(uint8_t c, Peek());
    if (c >= 0x80 && c <= 0x8f) {
      ++pos_;
      size_t n = c & 0x0f;
      if (n > remaining() / 2) return Fail("msgpack length exceeds the data");
      return n;
    }
    if (c == 0xde || c == 0xdf) {
      ++pos_;
      return ReadLen(c == 0xde ? 2 : 4, 2);
    }
    return Fail(std::string(what));
  }

  // Accepts all integer and float codes, and text for numbers that have no exact binary form.
  // Integers are kept as integers instead of passing through a double, which would round those
  // beyond 2^53.
  Result<Number> ReadNumber() {
    TIVRAK_ASSIGN_OR_RETURN(uint8_t c, Peek());
    if (c <= 0x7f) {
      ++pos_;
      return Number::FromInt64(c);
    }
    if (c >= 0xe0) {
      ++pos_;
      // The byte itself is the two's complement value: 0xfb becomes -5.
      return Number::FromInt64(static_cast<int8_t>(c));
    }
    // Steps over the code byte, then reads n payload bytes.
    auto uint_of = [&](size_t n) -> Result<uint64_t> {
      ++pos_;
      return ReadBE(n);
    };
    switch (c) {
      case 0xcc: case 0xcd: case 0xce: case 0xcf: {
        // The shift turns 0xcc, 0xcd, 0xce and 0xcf into 1, 2, 4 and 8 bytes.
        TIVRAK_ASSIGN_OR_RETURN(uint64_t v, uint_of(size_t{1} << (c - 0xcc)));
        return Number::FromUint64(v);
      }
      case 0xd0: {
        TIVRAK_ASSIGN_OR_RETURN(uint64_t v, uint_of(1));
        // The cast to the encoded width restores the sign: d0 80 reads as 128 and becomes -128.
        // Widening straight to int64_t would leave it at 128; the next two cases need their casts
        // for the same reason.
        return Number::FromInt64(static_cast<int8_t>(v));
      }
      case 0xd1: {
        TIVRAK_ASSIGN_OR_RETURN(uint64_t v, uint_of(2));
        return Number::FromInt64(static_cast<int16_t>(v));
      }
      case 0xd2: {
        TIVRAK_ASSIGN_OR_RETURN(uint64_t v, uint_of(4));
        return Number::FromInt64(static_cast<int32_t>(v));
      }
      case 0xd3: {
        TIVRAK_ASSIGN_OR_RETURN(uint64_t v, uint_of(8));
        return Number::FromInt64(static_cast<int64_t>(v));
      }
      case 0xca: {
        TIVRAK_ASSIGN_OR_RETURN(uint64_t v, uint_of(4));
        uint32_t bits = static_cast<uint32_t>(v);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Only NaN is refused; infinities go through.
        if (std::isnan(f)) return Fail("a number is required, not NaN");
        return Number::FromDouble(f);
      }
      case 0xcb: {
        TIVRAK_ASSIGN_OR_RETURN(uint64_t bits, uint_of(8));
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isnan(d)) return Fail("a number is required, not NaN");
        return Number::FromDouble(d);
      }
      default:
        break;
    }
    // Every code not handled above ends here, and ReadStr turns one that is not text into the
    // error that a number is required.
    TIVRAK_ASSIGN_OR_RETURN(std::string_view text, ReadStr("a number is required"));
    auto n = Number::Parse(text);
    if (!n.ok()) return Fail(n.error().Message());
    return *n;
  }

  // Returns {extension type, payload length} and leaves pos_ at the payload.
  Result<std::pair<uint8_t, size_t>> ReadExtHeader() {
    // The caller must have checked IsExt first: the shifts below are meaningful only for those
    // codes.
    TIVRAK_ASSIGN_OR_RETURN(uint8_t c, Peek());
    ++pos_;
    size_t len;
    if (c >= 0xd4 && c <= 0xd8) {
      // 0xd4 to 0xd8 stand for 1, 2, 4, 8 and 16 bytes.
      len = size_t{1} << (c - 0xd4);
    } else {
      // 0xc7, 0xc8 and 0xc9 have a length of 1, 2 or 4 bytes, which comes before the extension
      // type.
      TIVRAK_ASSIGN_OR_RETURN(uint64_t n, ReadBE(size_t{1} << (c - 0xc7)));
      len = static_cast<size_t>(n);
    }
    TIVRAK_ASSIGN_OR_RETURN(uint64_t code, ReadBE(1));
    // Can be checked only now, after the type byte, because len counts the payload alone.
    if (len > remaining()) return Fail("unexpected end of msgpack data");
    return std::make_pair(static_cast<uint8_t>(code), len);
  }

  Result<Value> DecodeUnknown(const Type& type) {
    TIVRAK_ASSIGN_OR_RETURN(auto ext, ReadExtHeader());
    auto [code, len] = ext;
    std::string_view payload = in_.substr(pos_, len);
    // The payload is stepped over before it is examined, so this reader already stands at the next
    // value whatever the refinements hold.
    pos_ += len;
    // With at most one byte there is no room for refinements, so the extension code is not looked
    // at: d4 05 00 is a plain unknown as well.
    if (len <= 1) return Value::Unknown(type);
    if (code != kRefinedUnknown) return Fail("unsupported extension type");
    if (len > kMaxRefinementBytes) return Fail("oversize unknown value refinement");
    // A dynamic-typed unknown has nothing to refine; its payload is ignored.
    if (type.IsDynamic()) return Value::Unknown(type);
    // The sub-reader sees the payload alone, so a wrong length inside it cannot run into the
    // values that follow. It shares path_, so its errors name the place of the unknown.
    Reader sub(payload, path_, *types_);
    TIVRAK_RETURN_IF_ERROR(sub.CheckRefinements(type));
    // Refinements only narrow what the value may become; we carry it as a plain unknown.
    return Value::Unknown(type);
  }

  // Validates the refinements against the type and keeps none of them.
  Status CheckRefinements(const Type& type) {
    TIVRAK_ASSIGN_OR_RETURN(size_t n, ReadMapLen("unknown value refinements must be a map"));
    for (size_t i = 0; i < n; ++i) {
      TIVRAK_ASSIGN_OR_RETURN(uint8_t c, Peek());
      // Needed before ReadNumber, which would also accept floats and numeric text as a key.
      bool is_int = c <= 0x7f || c >= 0xe0 || (c >= 0xcc && c <= 0xcf) || (c >= 0xd0 && c <= 0xd3);
      if (!is_int) return Fail("invalid unknown value refinement key");
      TIVRAK_ASSIGN_OR_RETURN(Number key, ReadNumber());
      int64_t k = key.ToInt64().value_or(0);
      switch (k) {
        case kNullness: {
          TIVRAK_ASSIGN_OR_RETURN(uint8_t b, Peek());
          if (b != 0xc2 && b != 0xc3) return Fail("nullness refinement must be a bool");
          ++pos_;
          break;
        }
        case kStringPrefix:
          if (type.kind() != TypeKind::kString) {
            return Fail("string prefix refinement is not valid for " + type.FriendlyName());
          }
          if (!ReadStr("").ok()) return Fail("string prefix refinement must be a string");
          break;
        case kNumberLower:
        case kNumberUpper: {
          if (type.kind() != TypeKind::kNumber) {
            return Fail("number bound refinement is not valid for " + type.FriendlyName());
          }
          // A bound is a pair of the number and a flag for whether the bound itself is included:
          // 92 0a c2 means 10, not included.
          TIVRAK_ASSIGN_OR_RETURN(size_t m, ReadArrayLen("number bound refinement must be [number, bool]"));
          if (m != 2) return Fail("number bound refinement must be [number, bool]");
          TIVRAK_RETURN_IF_ERROR(ReadNumber());
          TIVRAK_ASSIGN_OR_RETURN(uint8_t b, Peek());
          if (b != 0xc2 && b != 0xc3) return Fail("number bound refinement must be [number, bool]");
          ++pos_;
          break;
        }
        case kLengthLower:
        case kLengthUpper: {
          if (!type.IsCollection()) {
            return Fail("length bound refinement is not valid for " + type.FriendlyName());
          }
          TIVRAK_ASSIGN_OR_RETURN(Number len, ReadNumber());
          if (!len.IsInteger()) return Fail("length bound refinement must be an integer");
          break;
        }
        default:
          TIVRAK_RETURN_IF_ERROR(Skip(0));  // a refinement newer than us
      }
    }
    return Ok();
  }

  // Reads the two-element array of type JSON and value that Writer::Encode produces for a dynamic
  // position, then decodes the value as that type.
  Result<Value> DecodeDynamic(int depth) {
    TIVRAK_ASSIGN_OR_RETURN(size_t n, ReadArrayLen("a dynamic value must be [type, value]"));
    if (n != 2) return Fail("a dynamic value must be [type, value]");
    TIVRAK_ASSIGN_OR_RETURN(std::string_view tj, ReadStr("the type of a dynamic value must be JSON bytes"));
    // A large value repeats the same few type texts: each is parsed once per decode, and values
    // of one text share one type.
    auto cached = types_->by_json.find(tj);
    if (cached == types_->by_json.end()) {
      auto t = Type::FromJSON(tj);
      if (!t.ok()) return Fail("invalid type of dynamic value: " + t.error().Message());
      // The key stays a view into the input. Optional markers are dropped as DecodeMsgpack does
      // for the declared type, so nested types follow the same rule.
      cached = types_->by_json.emplace(tj, t->WithoutOptionalAttributes()).first;
    }
    // Nested dynamic values may add to the cache while this reference is in use. That is sound
    // because unordered_map keeps references to its elements valid when it rehashes.
    return Decode(cached->second, depth + 1);
  }

  std::string_view in_;
  size_t pos_ = 0;
  PathStack& path_;
  TypeCache* types_;
};

// ---- encoding ----

class Writer {
 public:
  // Starts behind whatever the string already holds. From the first write until Finish the string
  // may be longer than its real content.
  explicit Writer(std::string& out) : out_(out), pos_(out.size()) {}

  // Cuts the string to what was written.
  void Finish() { out_.resize(pos_); }

  // Here type is the declared type and v.type() the actual one. They differ where the declaration
  // is dynamic, and the declared type decides where a [type, value] wrapper is written.
  void Encode(const Value& v, const Type& type) {
    const Type& vt = v.type();
    const TypeKind kind = type.kind();
    if (kind == TypeKind::kDynamic) {
      if (vt.IsDynamic()) {
        // A known value whose type is still dynamic can only be null, so there is no concrete type
        // to send and no wrapper.
        v.IsKnown() ? Nil() : Unknown();
        return;
      }
      // [type JSON, value]: the reader needs the concrete type to decode the value.
      ArrayHeader(2);
      Bin(vt.ToJSON());
      // Passing vt as the declared type prevents a second wrapper around the same value.
      Encode(v, vt);
      return;
    }
    if (!v.IsKnown()) return Unknown();
    if (v.IsNull()) return Nil();
    if (vt.kind() != kind) {
      // Not what the type says: write the value as it is, so the reader reports the mismatch
      // instead of silently seeing something else.
      return Encode(v, vt);
    }
    switch (kind) {
      case TypeKind::kString: return Str(v.AsString());
      case TypeKind::kNumber: return WriteNumber(v.AsNumber());
      case TypeKind::kBool: Byte(v.AsBool() ? '\xc3' : '\xc2'); return;
      case TypeKind::kList:
      case TypeKind::kSet:
        ArrayHeader(v.Elements().size());
        // The declared element type is passed down, not the actual one, so that elements of a
        // dynamic list each get their wrapper.
        for (const Value& e : v.Elements()) Encode(e, type.Element());
        return;
      case TypeKind::kTuple: {
        const auto& etys = type.TupleElements();
        ArrayHeader(etys.size());
        for (size_t i = 0; i < etys.size(); ++i) Encode(v.Index(i), etys[i]);
        return;
      }
      case TypeKind::kMap:
        MapHeader(v.MapElements().size());
        for (const auto& [k, e] : v.MapElements()) {
          Str(k);
          Encode(e, type.Element());
        }
        return;
      case TypeKind::kObject: {
        const auto& atys = type.Attributes();
        const auto& attrs = v.MapElements();
        // The count comes from the type, and the loop writes one pair per attribute of the type,
        // so header and content agree even if the value lacks an attribute.
        MapHeader(atys.size());
        // Both are sorted by name, and an object holds exactly its type's attributes: walk them
        // side by side, comparing names only when the value's type is another node.
        const bool same_names = TypeAccess::node(vt) == TypeAccess::node(type);
        auto it = attrs.begin();
        for (const auto& [name, at] : atys) {
          Str(name);
          // Falls back to a lookup when the side-by-side walk is out of step. After a failed
          // lookup the iterator is at the end, so the next attribute is looked up too and the walk
          // resumes from there.
          if (it == attrs.end() || (!same_names && it->first != name)) it = attrs.find(name);
          if (it == attrs.end()) {
            Encode(Value::Null(at), at);
          } else {
            Encode(it->second, at);
            ++it;
          }
        }
        return;
      }
      case TypeKind::kDynamic:
        return;
    }
  }

 private:
  void Nil() { Byte('\xc0'); }
  // The length is given explicitly because the text contains zero bytes; taken as a C string it
  // would stop after the first byte.
  void Unknown() { Bytes(std::string_view("\xd4\x00\x00", 3)); }

  void BE(uint64_t v, int bytes) {
    char* p = Room(static_cast<size_t>(bytes));
    // Most significant byte first: 300 in two bytes gives 300 >> 8 = 0x01, then 0x2c. Higher bytes
    // that do not fit are dropped, which Int relies on for negative numbers.
    for (int k = 0; k < bytes; ++k) p[k] = static_cast<char>((v >> (8 * (bytes - 1 - k))) & 0xff);
  }

  // Picks the shortest form: 127 is one byte, 128 becomes cc 80 and 65536 becomes ce 00 01 00 00.
  void Uint(uint64_t v) {
    if (v <= 0x7f) {
      Byte(static_cast<char>(v));
    } else if (v <= 0xff) {
      Byte('\xcc');
      BE(v, 1);
    } else if (v <= 0xffff) {
      Byte('\xcd');
      BE(v, 2);
    } else if (v <= 0xffffffff) {
      Byte('\xce');
      BE(v, 4);
    } else {
      Byte('\xcf');
      BE(v, 8);
    }
  }

  void Int(int64_t v) {
    if (v >= 0) return Uint(static_cast<uint64_t>(v));
    // The conversion keeps the two's complement bits, so the low bytes are the narrow encoding:
    // -129 ends in ff 7f and is written as d1 ff 7f.
    auto u = static_cast<uint64_t>(v);
    if (v >= -32) {
      Byte(static_cast<char>(v));
    } else if (v >= -128) {
      Byte('\xd0');
      BE(u, 1);
    } else if (v >= -32768) {
      Byte('\xd1');
      BE(u, 2);
    } else if (v >= -2147483648LL) {
      Byte('\xd2');
      BE(u, 4);
    } else {
      Byte('\xd3');
      BE(u, 8);
    }
  }

  void Float64(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    Byte('\xcb');
    BE(bits, 8);
  }

  // The stored form decides the encoding. A decimal 0.1 parsed from text is written as the text
  // 0.1, while the double nearest to 0.1 goes out as eight bytes, so neither changes on the way
  // back.
  void WriteNumber(const Number& n) {
    switch (NumberAccess::form(n)) {
      case NumberAccess::Form::kInt: return Int(NumberAccess::int_value(n));
      case NumberAccess::Form::kDouble: return Float64(NumberAccess::double_value(n));
      case NumberAccess::Form::kDecimal: return Str(n.ToString());
    }
  }

  void Str(std::string_view s) {
    size_t n = s.size();
    // 31 is the largest length that fits the five low bits of the one-byte header.
    if (n <= 31) {
      // Most strings: header and text in one step.
      char* p = Room(1 + n);
      *p = static_cast<char>(0xa0 | n);
      if (n) std::memcpy(p + 1, s.data(), n);
      return;
    }
    if (n <= 0xff) {
      Byte('\xd9');
      BE(n, 1);
    } else if (n <= 0xffff) {
      Byte('\xda');
      BE(n, 2);
    } else {
      Byte('\xdb');
      BE(n, 4);
    }
    Bytes(s);
  }

  // Used for the type JSON of dynamic values. Unlike Str it has no one-byte header, so even short
  // data takes a code and a length byte.
  void Bin(std::string_view s) {
    size_t n = s.size();
    if (n <= 0xff) {
      Byte('\xc4');
      BE(n, 1);
    } else if (n <= 0xffff) {
      Byte('\xc5');
      BE(n, 2);
    } else {
      Byte('\xc6');
      BE(n, 4);
    }
    Bytes(s);
  }

  void ArrayHeader(size_t n) {
    if (n <= 15) {
      Byte(static_cast<char>(0x90 | n));
    } else if (n <= 0xffff) {
      Byte('\xdc');
      BE(n, 2);
    } else {
      Byte('\xdd');
      BE(n, 4);
    }
  }

  // Here n counts pairs; the caller must follow up with n keys, each with its value.
  void MapHeader(size_t n) {
    if (n <= 15) {
      Byte(static_cast<char>(0x80 | n));
    } else if (n <= 0xffff) {
      Byte('\xde');
      BE(n, 2);
    } else {
      Byte('\xdf');
      BE(n, 4);
    }
  }

  // Writes go through a cursor into the string, which grows by doubling and is cut by Finish:
  // appending byte by byte cost more than the rest of the encoder.
  char* Room(size_t n) {
    // The pointer returned is good only until the next call, since Grow may move the string.
    // Callers fill their bytes before asking for more.
    if (out_.size() - pos_ < n) Grow(n);
    char* p = out_.data() + pos_;
    pos_ += n;
    return p;
  }
  // The second operand covers an empty string, where doubling gives 0, and a single write larger
  // than the doubled size. Asking for 1 byte in an empty string makes it 65 long.
  [[gnu::noinline]] void Grow(size_t n) { out_.resize(std::max(2 * out_.size(), pos_ + n + 64)); }
  void Byte(char c) { *Room(1) = c; }
  void Bytes(std::string_view s) {
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!s.empty()) std::memcpy(Room(s.size()), s.data(), s.size());
  }

  std::string& out_;
  // Everything before this offset is written; what lies between it and the end of the string is
  // spare room.
  size_t pos_;
};

}  // namespace

// The path and the type cache live for this one call, so the views into bytes that the cache holds
// cannot outlast the input.
Result<Value> DecodeMsgpack(std::string_view bytes, const Type& type) {
  PathStack path;
  Reader::TypeCache types;
  Reader r(bytes, path, types);
  // Trailing bytes are ignored, as Terraform's reader does.
  return r.Decode(type.WithoutOptionalAttributes(), 0);
}

std::string EncodeMsgpack(const Value& v, const Type& type) {
  std::string out;
  Writer w(out);
  w.Encode(v, type.WithoutOptionalAttributes());
  // Without this the result would keep the unused room left by the last growth.
  w.Finish();
  return out;
}

}  // namespace tivrak::tfplugin::value
