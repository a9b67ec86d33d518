// The answers and request pieces every area of the security model shares.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::appsec::testsupport::replies {

inline constexpr std::string_view kBase = "/appsec/v1/";

// A problem-details answer, as the platform refuses a request.
inline const testing::fakeplatform::Problems Problem({.type_prefix = "https://problems.example/"});
inline testing::fakeplatform::Reply NotFound(const std::string& what) {
  return Problem(404, "Not Found", what + " does not exist");
}
inline testing::fakeplatform::Reply OK(const nlohmann::json& body, int status = 200) {
  return testing::fakeplatform::Reply(status, body.dump());
}

using testing::fakeplatform::QueryValues;
using testing::fakeplatform::Segments;

}  // namespace tivrak::provider::products::appsec::testsupport::replies
