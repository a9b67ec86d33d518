// How the user type keeps formatting, letter case and order out of its plans: the canonical
// phone form, lower-case e-mail, auth grants compared without order, the default notification
// block and the password guard.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "apiclient/iam/types.h"
#include "base/context.h"
#include "base/error.h"
#include "base/result.h"
#include "tfplugin/sdk/schema.h"
#include "tfplugin/sdk/val.h"

namespace tivrak::provider::products::iam {

// True once both phone patterns are compiled (they compile on first use, once).
bool PhonePatternsReady();

// "" is valid; otherwise the text must be a North American or an international number.
std::vector<Error> ValidatePhone(std::string_view value, std::string_view key);
// What ValidatePhone holds a number to, as its page says it.
extern const char* const kPhoneRule;
// "(617) 555-1234" or "(617) 555-1234 x99" for a North American number; any other text as given.
std::string CanonicalPhone(std::string_view text);
// Equal when the digits are.
bool SamePhoneDigits(std::string_view stored, std::string_view planned);

// Lower case after the Unicode case mapping.
std::string LowerEmail(std::string_view text);
bool SameEmail(std::string_view stored, std::string_view planned);

// The grants of `auth_grants_json`; "" and null give none.
Result<std::vector<apiclient::iam::AuthGrantRequest>> DecodeGrants(std::string_view text);
// Diagnostics' texts for a configured grant list; "", like `[]`, holds none and is refused.
Status ValidateGrants(std::string_view text);
// What ValidateGrants holds the text to, as its page says it.
extern const char* const kGrantsRule;
// The compact form of the grants, keys in their fixed order; "" and an unknown value as given.
std::string GrantsStateForm(std::string_view text);
// Equal once both lists are sorted by group at every level.
bool SameGrants(std::string_view stored, std::string_view planned);

// The block a configuration without user_notifications plans.
tfplugin::sdk::Val DefaultNotifications();
// That block as the reference page states it: a paragraph with the block as configuration.
std::string DefaultNotificationsText();
// The record of the first block of a user_notifications list.
Result<apiclient::iam::UserNotifications> NotificationsFrom(const tfplugin::sdk::Val& list);

// The user type's rule that a password once set stays: removing it or emptying it is refused
// while planning.
tfplugin::value::Rule PasswordKept();
// Plans the default notifications where the configuration has none.
Status CustomizeNotificationDiff(const Context& ctx, tfplugin::sdk::ResourceDiff& d,
                                 const tfplugin::sdk::Meta& meta);

}  // namespace tivrak::provider::products::iam
