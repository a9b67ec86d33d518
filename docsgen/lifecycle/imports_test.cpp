#include "docsgen/lifecycle/imports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;

// The plan after an import, judged attribute by attribute: an unknown stands for any value but
// skips nothing else, and a declared difference passes only as the one it names.
TEST(ImportPlans, ThePlanAfterAnImportDiffersOnlyAsDeclared) {
  using V = value::Value;
  const value::Type host = value::Type::Object({{"name", value::Type::String()}, {"status", value::Type::String()}});
  const auto hosts = [&](std::vector<V> e) { return V::Set(host, std::move(e)); };
  const auto one = [&](V status) { return hosts({V::Object(host, {{"name", V::String("www.example.com")}, {"status", status}})}); };
  const auto object = [](V hostnames, V document) {
    return V::ObjectOf({{"hostnames", std::move(hostnames)}, {"document", std::move(document)}});
  };
  const V unknown = V::Unknown(value::Type::String());
  // `says`: what the judgement names, empty where the plan passes.
  struct Case {
    const char* what;
    V before, after;
    std::vector<value::StoredAttribute> declared;
    const char* says;
  };
  const V doc = V::String(R"({"name":"bot"})");
  const V ok = V::String("ok");
  const std::vector<Case> cases = {
      {"an update of unknowns alone", object(one(ok), doc), object(one(unknown), doc), {}, "unknowns alone"},
      {"a set the read left out, planned with unknowns in it", object(hosts({}), doc), object(one(unknown), doc), {},
       "hostnames"},
      {"a document stored with the platform's members, declared more", object(one(ok), V::String(R"({"name":"bot","id":7})")),
       object(one(unknown), doc), {{"document", value::Stored::kMore}}, ""},
      {"a document stored empty, declared more", object(one(ok), V::String("{}")), object(one(ok), doc),
       {{"document", value::Stored::kMore}}, "not the difference its ImportStores names"},
      {"a document stored empty, declared nothing", object(one(ok), V::String("")), object(one(ok), doc),
       {{"document", value::Stored::kNothing}}, ""},
      {"another document, declared nothing", object(one(ok), V::String(R"({"name":"other"})")), object(one(ok), doc),
       {{"document", value::Stored::kNothing}}, "not the difference its ImportStores names"},
      {"a name in other letters, declared so",
       object(hosts({V::Object(host, {{"name", V::String("WWW.EXAMPLE.COM")}, {"status", ok}})}), doc),
       object(one(ok), doc), {{"hostnames", value::Stored::kOtherCase}}, ""},
      {"an ID without its prefix, declared so", object(one(ok), V::String("123456")),
       object(one(ok), V::String("cpc_123456")), {{"document", value::Stored::kUnprefixed}}, ""},
      {"another ID, declared without its prefix", object(one(ok), V::String("123457")),
       object(one(ok), V::String("cpc_123456")), {{"document", value::Stored::kUnprefixed}},
       "not the difference its ImportStores names"},
      {"the difference of an attribute that is not declared", object(one(ok), V::String("{}")), object(one(ok), doc),
       {{"hostnames", value::Stored::kMore}}, "document"},
  };
  for (const Case& c : cases) {
    TypeInfo t;
    t.import_stores.attributes = c.declared;
    tfdriver::Change change;
    change.address = "tivrak_x.example";
    change.action = tfdriver::Action::kUpdate;
    change.before = c.before;
    change.after = c.after;
    const std::vector<std::string> undeclared = Undeclared(change, t);
    if (std::string(c.says).empty()) {
      EXPECT_THAT(undeclared, ::testing::IsEmpty()) << c.what;
    } else {
      EXPECT_THAT(undeclared, ::testing::ElementsAre(::testing::HasSubstr(c.says))) << c.what;
    }
  }
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
