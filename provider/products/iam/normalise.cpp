/*
 * Validates, normalises and compares the texts of user attributes: phone numbers, email addresses,
 * role assignments in JSON and notification settings. Validators reject bad input, the canonical
 * forms give one spelling per value, and the Same... functions tell whether a stored and a planned
 * text mean the same. The notification functions share one block layout, used for the plan's
 * default, its documentation and the API request. The functions keep no state between calls except
 * the compiled phone patterns and the case locale, both built on first use and then only read.
 */
#include "provider/products/iam/normalise.h"

#include <fmt/format.h>
#include <locale.h>
#include <re2/re2.h>

#include <algorithm>
#include <clocale>
#include <cwctype>

#include "base/json.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::iam {

namespace api = apiclient::iam;
namespace sdk = tfplugin::sdk;

namespace {

struct PhonePatterns {
  // CanonicalPhone binds the nine groups by position: 3 is the area code, 5 the exchange, 7 the
  // line and 9 the extension, the others prefix and separators. A group added or removed here has
  // to be matched there. The empty first alternative of the separator groups lets bare digits such
  // as 2125550123 pass.
  RE2 north_american{
      R"(^(\s*\+\s*1\s*|\s*1\s*|\s*)(|-|\.|\\|\()([1-9][0-9]{2})(|-|\.|\\|\))\s*([0-9]{3})(|-|\.|\\|\s)([0-9]{4})(|-|\.|\\|\sx?)([0-9]{1,30})?$)"};
  // The first digit leaves out 1, so a text starting with `+1` can pass only through the North
  // American pattern.
  RE2 international{R"(^\+[02-9][\d\s\-]{0,40}$)"};
};

const PhonePatterns& Phones() {
  // Compiled once, on the first call, then shared by validation and formatting.
  static const PhonePatterns kPatterns;
  return kPatterns;
}

// Decodes one UTF-8 character at `i`; an invalid byte stands for itself.
char32_t NextRune(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A stray
  // continuation byte such as 0x89 fits no case and gets 0. The caller must keep `i` below
  // s.size().
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    // Moves on by one byte only, so the bytes after it are tried afresh. The upper half 0xFFFD
    // marks the value as a raw byte; a decoded character has at most 21 bits and cannot collide
    // with it.
    return 0xFFFD0000u | b;  // kept byte-exact below
  }
  // The shifted mask strips the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  // For 0xC3 0x89 this keeps 3, and the loop makes (3 << 6) | 9 = 0xC9.
  char32_t r = len == 1 ? b : b & (0x7F >> len);
  for (int k = 1; k < len; ++k) r = (r << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += len;
  return r;
}

void AppendRune(std::string& out, char32_t r) {
  // Must be tested first: a marked value is larger than 0x10000 and would otherwise be written as
  // a four-byte sequence.
  if ((r & 0xFFFF0000u) == 0xFFFD0000u) {
    out.push_back(static_cast<char>(r & 0xFF));
  } else if (r < 0x80) {
    out.push_back(static_cast<char>(r));
  } else if (r < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (r >> 6)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else if (r < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (r >> 12)));
    out.push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (r >> 18)));
    out.push_back(static_cast<char>(0x80 | ((r >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((r >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (r & 0x3F)));
  }
}

// The C library's Unicode case table, whatever the process locale is.
locale_t UnicodeLocale() {
  static const locale_t kLocale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    // Where the system has no C.UTF-8 locale, the plain C locale takes its place.
    return l != static_cast<locale_t>(0) ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  }();
  return kLocale;
}

// Declared ahead because SameGrant and SameGroups call each other, once per level of subgroups.
bool SameGroups(const json::List<api::AuthGrantRequest>& a, const json::List<api::AuthGrantRequest>& b);

bool SameGrant(const api::AuthGrantRequest& a, const api::AuthGrantRequest& b) {
  return a.GroupID == b.GroupID && a.IsBlocked == b.IsBlocked && a.RoleID == b.RoleID &&
         SameGroups(a.Subgroups, b.Subgroups);
}

// An absent and an empty list are the same.
bool SameGroups(const json::List<api::AuthGrantRequest>& a, const json::List<api::AuthGrantRequest>& b) {
  // Equal sizes keep b[i] in range below. The comparison goes by position, so lists in a different
  // order count as different unless SortByGroup has run on both first.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!SameGrant(a[i], b[i])) return false;
  }
  return true;
}

// A template because SameGrants passes a std::vector at the top, while the nested Subgroups are a
// json::List.
template <typename L>
void SortByGroup(L& grants) {
  std::sort(grants.begin(), grants.end(), [](const api::AuthGrantRequest& x, const api::AuthGrantRequest& y) {
    return x.GroupID < y.GroupID;
  });
  // Sorts each nested level too, since SameGroups compares those by position as well.
  for (api::AuthGrantRequest& g : grants) SortByGroup(g.Subgroups);
}

}  // namespace

// The two patterns of Phones() in words.
const char* const kPhoneRule =
    "A North American number of ten digits whose area code does not start with 0, with an optional leading `1` or "
    "`+1`, the area code optionally in parentheses, separators `-`, `.` or `\\` and an extension of up to 30 digits; "
    "or an international number: `+`, a first digit other than 1, then up to 40 digits, spaces or hyphens.";

// RE2 reports a bad pattern through ok() instead of throwing, so this is how a caller can learn
// that both patterns compiled.
bool PhonePatternsReady() { return Phones().north_american.ok() && Phones().international.ok(); }

std::vector<Error> ValidatePhone(std::string_view value, std::string_view key) {
  // An empty text passes as a phone number that is not given.
  if (value.empty() || RE2::FullMatch(value, Phones().north_american) ||
      RE2::FullMatch(value, Phones().international)) {
    return {};
  }
  return {Errorf("{} contains invalid phone number: {}", Quote(key), Quote(value))};
}

std::string CanonicalPhone(std::string_view text) {
  std::string g1, g2, area, g4, exchange, g6, line, g8, ext;
  // On a match the prefix and separators are dropped: `+1 212.555.0123` becomes `(212) 555-0123`,
  // and ` x45` at the end is kept as ` x45`. The result matches the pattern again and comes out
  // unchanged. International, empty and other unmatched texts are returned as they are.
  if (!RE2::FullMatch(text, Phones().north_american, &g1, &g2, &area, &g4, &exchange, &g6, &line, &g8,
                      &ext)) {
    return std::string(text);
  }
  if (!ext.empty()) return fmt::format("({}) {}-{} x{}", area, exchange, line, ext);
  return fmt::format("({}) {}-{}", area, exchange, line);
}

bool SamePhoneDigits(std::string_view stored, std::string_view planned) {
  auto digits = [](std::string_view s) {
    std::string out;
    for (char c : s) {
      if (c >= '0' && c <= '9') out.push_back(c);
    }
    return out;
  };
  // Separators do not count, so `(212) 555-0123` equals `212.555.0123`. A leading 1 does count, as
  // it is a digit like the others.
  return digits(stored) == digits(planned);
}

std::string LowerEmail(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    // NextRune moves `i` forward, by at least one byte, which is why the loop header has no
    // increment. Bytes it marked as raw skip the case table and are written back unchanged.
    char32_t r = NextRune(text, i);
    if ((r & 0xFFFF0000u) != 0xFFFD0000u)
      r = static_cast<char32_t>(towlower_l(static_cast<wint_t>(r), UnicodeLocale()));
    AppendRune(out, r);
  }
  return out;
}

bool SameEmail(std::string_view stored, std::string_view planned) {
  return LowerEmail(stored) == LowerEmail(planned);
}

Result<std::vector<api::AuthGrantRequest>> DecodeGrants(std::string_view text) {
  std::vector<api::AuthGrantRequest> grants;
  // An empty text is not JSON and would fail to parse, so it is answered as an empty list.
  if (text.empty()) return grants;
  json::List<api::AuthGrantRequest> decoded;
  TIVRAK_RETURN_IF_ERROR(json::Unmarshal(text, decoded));
  for (api::AuthGrantRequest& g : decoded) grants.push_back(std::move(g));
  return grants;
}

const char* const kGrantsRule = "A JSON list of at least one role assignment, not empty.";

Status ValidateGrants(std::string_view text) {
  // An empty text holds no assignment, as `[]` does; a user is made with at least one.
  if (text.empty()) return Error::New("auth_grants_json must contain at least one entry");
  Result<std::vector<api::AuthGrantRequest>> grants = DecodeGrants(text);
  // Must come before grants->empty(), as there is no list to look at after a failed decode.
  if (!grants.ok()) return Errorf("auth_grants_json is not valid: {}", grants.error().Message());
  if (grants->empty()) return Error::New("auth_grants_json must contain at least one entry");
  return Ok();
}

std::string GrantsStateForm(std::string_view text) {
  if (text.empty()) return std::string();
  json::List<api::AuthGrantRequest> decoded;
  if (Status st = json::Unmarshal(text, decoded); !st.ok()) {
    // Only validated or answered values get here; keep the text rather than lose it.
    return std::string(text);
  }
  if (decoded.size() == 0) return "[]";
  // Decoding and marshalling again evens out whitespace and key order, but the assignments keep
  // their sequence; ignoring that is left to SameGrants.
  Result<std::string> compact = json::Marshal(decoded);
  return compact.ok() ? *compact : std::string(text);
}

bool SameGrants(std::string_view stored, std::string_view planned) {
  Result<std::vector<api::AuthGrantRequest>> a = DecodeGrants(stored);
  Result<std::vector<api::AuthGrantRequest>> b = DecodeGrants(planned);
  // A text that cannot be decoded equals nothing, not even itself, so the difference stays
  // visible.
  if (!a.ok() || !b.ok()) return false;
  // Works on the decoded copies, so neither text changes. Groups 7 and 3 stored against 3 and 7
  // planned both become 3, 7 and compare as equal.
  SortByGroup(*a);
  SortByGroup(*b);
  if (a->size() != b->size()) return false;
  for (size_t i = 0; i < a->size(); ++i) {
    if (!SameGrant((*a)[i], (*b)[i])) return false;
  }
  return true;
}

// A list with a single map, the shape NotificationsFrom expects; the six keys are the ones it
// reads.
sdk::Val DefaultNotifications() {
  return sdk::Val(std::vector<sdk::Val>{sdk::Val(std::map<std::string, sdk::Val>{
      {"enable_email_notifications", true},
      {"api_client_credential_expiry_notification", false},
      {"new_user_notification", true},
      {"password_expiry", true},
      {"proactive", sdk::Val(std::vector<sdk::Val>{})},
      {"upgrade", sdk::Val(std::vector<sdk::Val>{})},
  })});
}

std::string DefaultNotificationsText() {
  // Copies the block, since the list it comes from is a temporary that ends with this statement.
  // Taking the values from DefaultNotifications keeps the documented block equal to the planned
  // one.
  const sdk::Val block = DefaultNotifications().List().front();
  size_t width = 0;
  for (const auto& [key, v] : block.Map()) width = std::max(width, key.size());
  std::string lines;
  for (const auto& [key, v] : block.Map()) {
    const std::string shown = v.kind() == sdk::Val::Kind::kBool ? (v.Bool() ? "true" : "false")
                              : v.kind() == sdk::Val::Kind::kList && v.List().empty() ? "[]"
                                                                                       : v.ToString();
    // Pads each key to the longest, here 41 characters, so the equals signs line up:
    // `new_user_notification` with 21 gets 20 spaces more.
    lines += fmt::format("  {:<{}} = {}\n", key, width, shown);
  }
  // Laid out as `terraform fmt` writes it, so it can be pasted into a configuration as it stands.
  return fmt::format(
      "Left out, `user_notifications` is filled in by the plan as this block, which a configuration can hold as "
      "it stands:\n\n```terraform\nuser_notifications {{\n{}}}\n```",
      lines);
}

Result<api::UserNotifications> NotificationsFrom(const sdk::Val& list) {
  if (list.kind() != sdk::Val::Kind::kList) return Error::New("user notifications data is not a valid list");
  // Only the first block is read; the checks on size and kind come before front() is used as a
  // map.
  if (list.List().empty() || list.List().front().kind() != sdk::Val::Kind::kMap) {
    return Error::New("user notifications data item is not a valid map");
  }
  const sdk::Val& block = list.List().front();
  auto flag = [&](const char* key) {
    const sdk::Val& v = block[key];
    // A value that is not a boolean, a null for instance, counts as false instead of failing.
    return v.kind() == sdk::Val::Kind::kBool && v.Bool();
  };
  auto texts = [&](const char* key) {
    json::List<std::string> out = json::List<std::string>(std::vector<std::string>{});
    // An element that is not a string becomes an empty text rather than being left out, so the
    // number of entries stays the same.
    for (const sdk::Val& v : block[key].List())
      out.push_back(v.kind() == sdk::Val::Kind::kString ? v.String() : "");
    return out;
  };
  api::UserNotifications n;
  n.EnableEmail = flag("enable_email_notifications");
  n.Options.NewUser = flag("new_user_notification");
  n.Options.PasswordExpiry = flag("password_expiry");
  n.Options.APIClientCredentialExpiry = flag("api_client_credential_expiry_notification");
  n.Options.Proactive = texts("proactive");
  n.Options.Upgrade = texts("upgrade");
  return n;
}

tfplugin::value::Rule PasswordKept() {
  constexpr const char* kRefused = "deleting the password field or setting the password to an empty string is not allowed";
  return tfplugin::value::Rule::Check(
             "Once set, `password` cannot be removed or set to an empty text (a new password replaces it).",
             [](const tfplugin::value::RuleView& v, sdk::Diagnostics* out) {
               const tfplugin::value::Seen now = v.At("password");
               // Refuses only a known removal on an existing user that had a password. A value
               // still unknown at plan time passes, since it may turn out to be a real password.
               if (!v.creating() && v.Prior("password").set() && !now.set() && !now.unknown()) {
                 out->AddError(kRefused, "", v.PathOf("password"));
               }
             })
      .About({"password"})
      .At(tfplugin::value::RuleStep::kPlan);
}

Status CustomizeNotificationDiff(const Context&, sdk::ResourceDiff& d, const sdk::Meta&) {
  const tfplugin::value::Value raw = d.GetRawConfig();
  if (!raw.IsNull() && raw.IsKnown()) {
    const tfplugin::value::Value block = raw.GetAttr("user_notifications");
    // Leaves a configured block alone, and also one that is not known yet, which the default must
    // not overwrite. IsKnown is asked before Length, as an unknown value has no length to give. A
    // null or empty block falls through to the default.
    if (!block.IsNull() && (!block.IsKnown() || block.Length() > 0)) return Ok();
  }
  if (Status st = d.SetNew("user_notifications", DefaultNotifications()); !st.ok()) {
    return Errorf("failed to set default notification configuration: {}", st.error().Message());
  }
  return Ok();
}

}  // namespace tivrak::provider::products::iam
