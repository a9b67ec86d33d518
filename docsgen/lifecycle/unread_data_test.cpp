// What a plan need not read (unread_data.h).
#include "docsgen/lifecycle/unread_data.h"

#include <gtest/gtest.h>

namespace tivrak::docsgen::lifecycle {
namespace {

// A plan reads only what something refers to: a data block nothing names goes, in either of
// Terraform's JSON forms.
TEST(UnreadData, WhatNothingRefersToIsLeftOut) {
  const Json cfg =
      Json::parse(R"({"data": {"tivrak_d": {"used": {}, "unused": {}}, "tivrak_e": [{"dep": [{}]}]},
      "resource": {"tivrak_x": {"a": {"id": "${data.tivrak_d.used.id}", "depends_on": ["data.tivrak_e.dep"]}}}})");
  EXPECT_EQ(WithoutUnreadData(cfg).at("data"),
            Json::parse(R"({"tivrak_d": {"used": {}}, "tivrak_e": [{"dep": [{}]}]})"));
  Json none = cfg;
  none["resource"]["tivrak_x"]["a"] = Json::object();
  EXPECT_EQ(WithoutUnreadData(none).at("data"), Json::parse(R"({"tivrak_d": {}, "tivrak_e": [{}]})"));
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
