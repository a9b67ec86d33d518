// What may not be written beside an argument (alternatives.h).
#include "docsgen/lifecycle/alternatives.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tivrak::docsgen::lifecycle {
namespace {

TEST(Alternatives, WhatMayNotBeSetBesideAnArgumentIsLeftOutAtItsLevel) {
  TypeInfo t;
  t.rules = {Rule{.kind = Rule::Kind::kExactlyOne, .paths = {"key", "token"}},
             Rule{.kind = Rule::Kind::kConflicting, .paths = {"origin.port", "origin.socket"}},
             Rule{.kind = Rule::Kind::kConflicting, .paths = {"token", "origin.host"}}};
  const Json cfg = Json::parse(R"({"resource": {"tivrak_x": {"a": {"key": "k", "token": "t",
      "origin": {"$blocks": [{"host": "h", "socket": "/s"}]}}}}})");
  const Pointer at("/resource/tivrak_x/a");
  const auto left_out = [&](const std::string& schema, const Pointer& where) {
    std::vector<std::string> out;
    for (const Edit& e : WithoutAlternatives(t, cfg, schema, where)) {
      out.push_back(e.where.to_string() + (e.value ? " written" : " left out"));
    }
    return out;
  };
  EXPECT_THAT(left_out("key", at / "key"), ::testing::ElementsAre("/resource/tivrak_x/a/token left out"));
  // Within a block, its sibling; not what conflicts at another level (`origin.host` beside `token`).
  EXPECT_THAT(left_out("origin.port", at / "origin" / "$blocks" / 0 / "port"),
              ::testing::ElementsAre("/resource/tivrak_x/a/origin/$blocks/0/socket left out"));
  EXPECT_THAT(left_out("token", at / "token"), ::testing::ElementsAre("/resource/tivrak_x/a/key left out"));
  // What the configuration does not write is not left out again.
  EXPECT_THAT(WithoutAlternatives(t, Edited(cfg, {{at / "token", std::nullopt}}), "key", at / "key"),
              ::testing::IsEmpty());
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
