// The answers and request pieces every area of the security model shares.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::provider::products::appsec::testsupport::replies {

inline constexpr std::string_view kBase = "/appsec/v1/";

// A problem-details answer, as the platform refuses a request.
inline testing::fakeplatform::Reply Problem(int status, const std::string& title,
                                            const std::string& detail = "") {
  return testing::fakeplatform::Reply(
      status, nlohmann::json{{"type", "https://problems.example/" + std::to_string(status)},
                             {"title", title},
                             {"detail", detail},
                             {"status", status}}
                  .dump());
}
inline testing::fakeplatform::Reply NotFound(const std::string& what) {
  return Problem(404, "Not Found", what + " does not exist");
}
inline testing::fakeplatform::Reply OK(const nlohmann::json& body, int status = 200) {
  return testing::fakeplatform::Reply(status, body.dump());
}

// The path below kBase cut at every "/".
inline std::vector<std::string> Segments(std::string_view path) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : path) {
    if (c == '/') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

inline std::map<std::string, std::string> Query(const std::string& raw) {
  std::map<std::string, std::string> out;
  std::stringstream ss(raw);
  std::string pair;
  while (std::getline(ss, pair, '&')) {
    const size_t eq = pair.find('=');
    if (eq != std::string::npos) out[pair.substr(0, eq)] = pair.substr(eq + 1);
  }
  return out;
}

}  // namespace tivrak::provider::products::appsec::testsupport::replies
