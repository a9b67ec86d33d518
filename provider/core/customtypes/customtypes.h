// Custom string types whose values compare equal when they differ only in form, so the prior
// text stays in state: identifiers with or without a type prefix, and texts with or without
// trailing white space (PEM blocks).
//
//   StringAttribute("contract_id").Required().CustomType(NewIgnorePrefixType("ctr_"))
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tfplugin/framework/types.h"

namespace tivrak::provider::customtypes {

class IgnorePrefixValue;
class IgnoreTrailingWhitespaceValue;

class IgnorePrefixType final : public tfplugin::framework::StringType {
 public:
  explicit IgnorePrefixType(std::string prefix) : prefix_(std::move(prefix)) {}
  const std::string& Prefix() const { return prefix_; }

  // IgnorePrefixType("ctr_")
  std::string ToString() const override;
  // Only another IgnorePrefixType with the same prefix.
  bool Equal(const tfplugin::framework::AttrType& other) const override;
  // The texts without this type's prefix (removed once where present) are equal byte for byte.
  bool StringSemanticEquals(const Context& ctx, const tfplugin::framework::String& prior,
                            const tfplugin::framework::String& proposed,
                            tfplugin::framework::Diagnostics* diags) const override;

  IgnorePrefixValue ValueFromString(const tfplugin::framework::String& s) const;
  Result<IgnorePrefixValue> ValueFromTerraform(const tfplugin::value::Value& v) const;
  // A null value of this type.
  IgnorePrefixValue ValueType() const;

 private:
  std::string prefix_;
};

std::shared_ptr<const IgnorePrefixType> NewIgnorePrefixType(std::string prefix);

class IgnoreTrailingWhitespaceType final : public tfplugin::framework::StringType {
 public:
  std::string ToString() const override { return "IgnoreTrailingWhitespaceType"; }
  bool Equal(const tfplugin::framework::AttrType& other) const override;
  // Equal once trailing spaces, line feeds, carriage returns and tabs are removed from both.
  bool StringSemanticEquals(const Context& ctx, const tfplugin::framework::String& prior,
                            const tfplugin::framework::String& proposed,
                            tfplugin::framework::Diagnostics* diags) const override;

  IgnoreTrailingWhitespaceValue ValueFromString(const tfplugin::framework::String& s) const;
  Result<IgnoreTrailingWhitespaceValue> ValueFromTerraform(const tfplugin::value::Value& v) const;
  IgnoreTrailingWhitespaceValue ValueType() const;
};

std::shared_ptr<const IgnoreTrailingWhitespaceType> NewIgnoreTrailingWhitespaceType();

// A string value that carries the prefix of its type. Usable as a model field; one decoded from
// the wire has no prefix until the type makes it (ValueFromString).
class IgnorePrefixValue : public tfplugin::framework::String {
 public:
  IgnorePrefixValue() = default;
  IgnorePrefixValue(const tfplugin::framework::String& s, std::string prefix)
      : tfplugin::framework::String(s), prefix_(std::move(prefix)) {}

  const std::string& prefix() const { return prefix_; }
  // Same state and, when known, the same text; the prefix takes no part.
  bool Equal(const IgnorePrefixValue& other) const { return ToStringValue() == other.ToStringValue(); }
  IgnorePrefixType Type() const { return IgnorePrefixType(prefix_); }
  tfplugin::framework::String ToStringValue() const { return *this; }
  // Asked on the prior value: the prior value's prefix is removed from both texts.
  bool StringSemanticEquals(const Context& ctx, const IgnorePrefixValue& proposed,
                            tfplugin::framework::Diagnostics* diags) const;
  // A value of another type: false with the framework's type-mismatch error.
  bool StringSemanticEquals(const Context& ctx, const tfplugin::framework::String& proposed,
                            tfplugin::framework::Diagnostics* diags) const;

  static Result<IgnorePrefixValue> FromTerraform(const tfplugin::value::Value& v);

 private:
  std::string prefix_;
};

// A known value with the text unchanged.
IgnorePrefixValue NewIgnorePrefixValue(std::string text, std::string prefix);

class IgnoreTrailingWhitespaceValue : public tfplugin::framework::String {
 public:
  IgnoreTrailingWhitespaceValue() = default;
  explicit IgnoreTrailingWhitespaceValue(const tfplugin::framework::String& s)
      : tfplugin::framework::String(s) {}

  bool Equal(const IgnoreTrailingWhitespaceValue& other) const {
    return ToStringValue() == other.ToStringValue();
  }
  IgnoreTrailingWhitespaceType Type() const { return IgnoreTrailingWhitespaceType(); }
  tfplugin::framework::String ToStringValue() const { return *this; }
  bool StringSemanticEquals(const Context& ctx, const IgnoreTrailingWhitespaceValue& proposed,
                            tfplugin::framework::Diagnostics* diags) const;
  bool StringSemanticEquals(const Context& ctx, const tfplugin::framework::String& proposed,
                            tfplugin::framework::Diagnostics* diags) const;

  static Result<IgnoreTrailingWhitespaceValue> FromTerraform(const tfplugin::value::Value& v);
};

}  // namespace tivrak::provider::customtypes
