/*
 * Compares strings by meaning, overlooking a leading prefix or trailing white space. The type and
 * the value form of each comparison share one helper, so both give the same verdict on the same
 * texts. A type makes its values through ValueFromString, which for the prefix kind is where a
 * value receives the prefix it later compares with. A value asked to compare with a plain String
 * reports a type mismatch instead of looking at the text.
 */
#include "provider/core/customtypes/customtypes.h"

#include "base/text.h"
#include "provider/core/text/text.h"

namespace tivrak::provider::customtypes {

namespace fw = tfplugin::framework;

namespace {

// Removes the prefix once at most: "ctr_ctr_1" without "ctr_" is "ctr_1". A text shorter than the
// prefix simply does not match, since substr cuts its length to what is there, and an empty prefix
// removes nothing. The result points into the caller's text and must not outlive it.
std::string_view WithoutPrefix(std::string_view s, std::string_view prefix) {
  if (s.substr(0, prefix.size()) == prefix) s.remove_prefix(prefix.size());
  return s;
}

// Strips both sides, so it does not matter which one has the prefix. The views are used up within
// this one expression; keeping them in variables would require the texts to live as long.
bool PrefixEqual(const fw::String& prior, const fw::String& proposed, std::string_view prefix) {
  return WithoutPrefix(prior.ValueString(), prefix) == WithoutPrefix(proposed.ValueString(), prefix);
}

bool TrailingWhitespaceEqual(const fw::String& prior, const fw::String& proposed) {
  return text::TrimRightWhitespace(prior.ValueString()) == text::TrimRightWhitespace(proposed.ValueString());
}

}  // namespace

std::string IgnorePrefixType::ToString() const { return "IgnorePrefixType(" + Quote(prefix_) + ")"; }

// A type of another class makes the cast null and so compares unequal. The prefix counts here,
// unlike in the Equal of the values.
bool IgnorePrefixType::Equal(const fw::AttrType& other) const {
  const auto* o = dynamic_cast<const IgnorePrefixType*>(&other);
  return o != nullptr && o->prefix_ == prefix_;
}

bool IgnorePrefixType::StringSemanticEquals(const Context&, const fw::String& prior, const fw::String& proposed,
                                            fw::Diagnostics*) const {
  return PrefixEqual(prior, proposed, prefix_);
}

IgnorePrefixValue IgnorePrefixType::ValueFromString(const fw::String& s) const { return IgnorePrefixValue(s, prefix_); }

Result<IgnorePrefixValue> IgnorePrefixType::ValueFromTerraform(const tfplugin::value::Value& v) const {
  // A value that cannot be read as a string returns its error from here; an unknown one goes on
  // and gets the prefix as well.
  TIVRAK_ASSIGN_OR_RETURN(fw::String s, fw::String::FromTerraform(v));
  return ValueFromString(s);
}

// Even the null carries the prefix, so its Type() equals this type.
IgnorePrefixValue IgnorePrefixType::ValueType() const { return IgnorePrefixValue(fw::String::Null(), prefix_); }

std::shared_ptr<const IgnorePrefixType> NewIgnorePrefixType(std::string prefix) {
  return std::make_shared<IgnorePrefixType>(std::move(prefix));
}

// There is no setting to compare, so being of the same class is enough.
bool IgnoreTrailingWhitespaceType::Equal(const fw::AttrType& other) const {
  return dynamic_cast<const IgnoreTrailingWhitespaceType*>(&other) != nullptr;
}

bool IgnoreTrailingWhitespaceType::StringSemanticEquals(const Context&, const fw::String& prior,
                                                        const fw::String& proposed, fw::Diagnostics*) const {
  return TrailingWhitespaceEqual(prior, proposed);
}

IgnoreTrailingWhitespaceValue IgnoreTrailingWhitespaceType::ValueFromString(const fw::String& s) const {
  return IgnoreTrailingWhitespaceValue(s);
}

Result<IgnoreTrailingWhitespaceValue> IgnoreTrailingWhitespaceType::ValueFromTerraform(
    const tfplugin::value::Value& v) const {
  TIVRAK_ASSIGN_OR_RETURN(fw::String s, fw::String::FromTerraform(v));
  return ValueFromString(s);
}

IgnoreTrailingWhitespaceValue IgnoreTrailingWhitespaceType::ValueType() const {
  return IgnoreTrailingWhitespaceValue(fw::String::Null());
}

std::shared_ptr<const IgnoreTrailingWhitespaceType> NewIgnoreTrailingWhitespaceType() {
  return std::make_shared<IgnoreTrailingWhitespaceType>();
}

// Only the prior value's prefix is applied; the one that proposed carries is not read.
bool IgnorePrefixValue::StringSemanticEquals(const Context&, const IgnorePrefixValue& proposed,
                                             fw::Diagnostics*) const {
  return PrefixEqual(*this, proposed, prefix_);
}

// Overload resolution brings a plain String here, while an IgnorePrefixValue takes the overload
// above. The false comes with an error, so the caller can tell it from texts that differ.
bool IgnorePrefixValue::StringSemanticEquals(const Context&, const fw::String&, fw::Diagnostics* diags) const {
  diags->push_back(fw::SemanticEqualityTypeMismatch("IgnorePrefixValue", "String"));
  return false;
}

// Being static, this has no type to take a prefix from. With the empty prefix the value compares
// byte for byte, so "ctr_1" and "1" differ until ValueFromString of the type makes the value anew.
Result<IgnorePrefixValue> IgnorePrefixValue::FromTerraform(const tfplugin::value::Value& v) {
  TIVRAK_ASSIGN_OR_RETURN(fw::String s, fw::String::FromTerraform(v));
  return IgnorePrefixValue(s, "");
}

IgnorePrefixValue NewIgnorePrefixValue(std::string text, std::string prefix) {
  return IgnorePrefixValue(fw::String::Known(std::move(text)), std::move(prefix));
}

bool IgnoreTrailingWhitespaceValue::StringSemanticEquals(const Context&, const IgnoreTrailingWhitespaceValue& proposed,
                                                         fw::Diagnostics*) const {
  return TrailingWhitespaceEqual(*this, proposed);
}

// As with the prefix values, a plain String is an error here even when the texts would match.
bool IgnoreTrailingWhitespaceValue::StringSemanticEquals(const Context&, const fw::String&,
                                                         fw::Diagnostics* diags) const {
  diags->push_back(fw::SemanticEqualityTypeMismatch("IgnoreTrailingWhitespaceValue", "String"));
  return false;
}

// Nothing is lost by decoding without the type, since this kind has no setting to carry.
Result<IgnoreTrailingWhitespaceValue> IgnoreTrailingWhitespaceValue::FromTerraform(const tfplugin::value::Value& v) {
  TIVRAK_ASSIGN_OR_RETURN(fw::String s, fw::String::FromTerraform(v));
  return IgnoreTrailingWhitespaceValue(s);
}

}  // namespace tivrak::provider::customtypes
