// What the application's end-to-end tests share: the configuration of one application, and
// looks at what the fake platform was sent and what Terraform was told.
#pragma once

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "testing/fakeplatform/fakeplatform.h"
#include "testing/producte2e/product_e2e.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::provider::products::quinby::testsupport {

inline constexpr const char* kApp = "tivrak_quinby_application.a";

// `tivrak_quinby_application.a` of contract C-1 named "ledger", with `body` over that.
inline std::string AppConfig(nlohmann::json body) {
  nlohmann::json base = {{"contract_id", "C-1"}, {"name", "ledger"}};
  if (body.is_object()) base.update(body);
  return tivrak::testing::producte2e::Config().Resource("tivrak_quinby_application", "a", base).str();
}

inline bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The body of the last request whose path ends so.
inline std::string LastBody(const tivrak::testing::fakeplatform::FakePlatform& fp, const std::string& method,
                            const std::string& path_end) {
  auto sent = fp.Requests();
  for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
    if (it->method == method && EndsWith(it->path, path_end)) return it->body;
  }
  return "";
}

// "METHOD path" of every request but GETs from the `from`th on: what changed the platform.
inline std::vector<std::string> Writes(const tivrak::testing::fakeplatform::FakePlatform& fp,
                                       size_t from = 0) {
  std::vector<std::string> out;
  auto sent = fp.Requests();
  for (size_t i = from; i < sent.size(); ++i) {
    if (sent[i].method == "GET") continue;
    std::string what = sent[i].method + " " + sent[i].path;
    if (sent[i].raw_query.find("method=") != std::string::npos) what += "?" + sent[i].raw_query;
    out.push_back(what);
  }
  return out;
}

// How many requests of `method` had a path containing `part`.
inline int Calls(const tivrak::testing::fakeplatform::FakePlatform& fp, const std::string& method,
                 const std::string& part) {
  auto sent = fp.Requests();
  return static_cast<int>(std::count_if(sent.begin(), sent.end(), [&](const auto& r) {
    return r.method == method && r.path.find(part) != std::string::npos;
  }));
}

inline bool HasWarning(const tfdriver::RunResult& r, const std::string& summary,
                       const std::string& detail_part = "") {
  auto w = r.Warnings();
  return std::any_of(w.begin(), w.end(), [&](const auto& p) {
    return p.summary == summary && p.detail.find(detail_part) != std::string::npos;
  });
}

}  // namespace tivrak::provider::products::quinby::testsupport
