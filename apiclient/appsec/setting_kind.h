// The advanced settings family: each kind is one descriptor, which gives the path of a request's
// scope and the text of its failed check.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tivrak::apiclient::appsec::internal {

struct SettingKind {
  std::string_view segment;  // after "advanced-settings/"
  bool policy_scope;         // a non-empty policy ID selects the policy's own setting
  bool block_text;           // a failed check in the block text, else the rules' one line

  // The path below the client's base, each ID one escaped segment.
  std::string Path(int64_t config_id, int64_t version, std::string_view policy_id = {}) const;
  template <typename R>
  std::string PathOf(const R& req) const {
    if constexpr (requires { req.PolicyID; }) {
      return Path(req.ConfigID, req.Version, req.PolicyID);
    } else {
      return Path(req.ConfigID, req.Version);
    }
  }
  // The family's one check: ConfigID and Version required.
  Status Check(int64_t config_id, int64_t version) const;
};

inline constexpr SettingKind kUkwPenaltyBox{"ukw-penalty-box", false, false};
inline constexpr SettingKind kAttackPayloadLogging{"logging/attack-payload", true, true};
inline constexpr SettingKind kEvasivePathMatch{"evasive-path-match", true, false};
inline constexpr SettingKind kJA4Fingerprint{"ja4-fingerprint", false, true};
inline constexpr SettingKind kLogging{"logging", true, false};
inline constexpr SettingKind kPIILearning{"pii-learning", false, true};
inline constexpr SettingKind kPragmaHeader{"pragma-header", true, false};
inline constexpr SettingKind kPrefetch{"prefetch", false, false};
inline constexpr SettingKind kRequestBody{"request-body", true, true};

}  // namespace tivrak::apiclient::appsec::internal
