// The answers every area of the security fake gives: a problem record, a 404 naming what is
// missing, a JSON body.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::provider::products::appsec::testsupport {

inline testing::fakeplatform::Reply Problem(int status, const std::string& title, const std::string& detail = "") {
  return testing::fakeplatform::Reply(status, nlohmann::json{{"type", "https://problems.example/" + std::to_string(status)},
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

}  // namespace tivrak::provider::products::appsec::testsupport
