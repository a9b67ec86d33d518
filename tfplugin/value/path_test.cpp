/*
 * Pins the display form of paths, what Apply returns for present, null, unknown and missing steps,
 * and how diagnostics report severity. One root object holds a case of each kind, so the
 * expectations read as a table of paths and results.
 */
#include <gtest/gtest.h>

#include "tfplugin/value/path.h"

namespace tivrak::tfplugin::value {
namespace {

TEST(PathTest, DisplayForm) {
  EXPECT_EQ(AttributePath().ToString(), "");
  EXPECT_EQ(AttributePath().Attr("a").Attr("b").Index(0).Key("k").ToString(), R"(a.b[0]["k"])");
  EXPECT_EQ(AttributePath().Attr("rule").Index(1).Attr("port").ToString(), "rule[1].port");
  // A quote inside a key comes out escaped, so it cannot be taken for the end of the key.
  EXPECT_EQ(AttributePath().Attr("m").Key("a\"b").ToString(), R"(m["a\"b"])");
}

TEST(PathTest, ApplyWalksValues) {
  Type rule = Type::Object({{"port", Type::Number()}});
  Type root_t = Type::Object({{"rule", Type::List(rule)},
                              {"tags", Type::Map(Type::String())},
                              {"pair", Type::Tuple({Type::String(), Type::Number()})},
                              {"later", Type::List(rule)},
                              {"none", Type::Map(Type::String())}});
  // "none" is declared in the type but given no value here; the lookup through it below expects a
  // null string, so an omitted attribute reads as null.
  Value root = Value::Object(root_t, {
      {"rule", Value::List(rule, {Value::Object(rule, {{"port", Value::Int(80)}}),
                                  Value::Object(rule, {{"port", Value::Int(443)}})})},
      {"tags", Value::Map(Type::String(), {{"env", Value::String("prod")}})},
      {"pair", Value::Tuple({Value::String("a"), Value::Int(2)})},
      {"later", Value::Unknown(Type::List(rule))},
  });
  auto at = [&](AttributePath p) { return p.Apply(root); };
  AttributePath r;
  EXPECT_EQ(at(r.Attr("rule").Index(1).Attr("port")), Value::Int(443));
  EXPECT_EQ(at(r.Attr("tags").Key("env")), Value::String("prod"));
  EXPECT_EQ(at(r.Attr("pair").Index(1)), Value::Int(2));
  EXPECT_EQ(at(r), root);
  // Through unknown and null values the result carries the step's type.
  EXPECT_EQ(at(r.Attr("later").Index(5).Attr("port")), Value::Unknown(Type::Number()));
  EXPECT_EQ(at(r.Attr("none").Key("x")), Value::Null(Type::String()));
  // Steps that do not exist.
  EXPECT_EQ(at(r.Attr("rule").Index(2)), std::nullopt);
  // Nullopt means no such step, which differs from a null Value: a null is a result that carries a
  // type.
  EXPECT_EQ(at(r.Attr("rule").Index(-1)), std::nullopt);
  EXPECT_EQ(at(r.Attr("tags").Key("missing")), std::nullopt);
  EXPECT_EQ(at(r.Attr("nope")), std::nullopt);
  // A list needs an index before an attribute of its elements can be named.
  EXPECT_EQ(at(r.Attr("rule").Attr("port")), std::nullopt);
  // A map takes string keys only, so an index fails although the map has an element.
  EXPECT_EQ(at(r.Attr("tags").Index(0)), std::nullopt);
  EXPECT_EQ(at(r.Attr("pair").Index(2)), std::nullopt);
}

TEST(DiagnosticsTest, ErrorsAndWarnings) {
  Diagnostics d;
  d.AddWarning("careful");
  EXPECT_FALSE(d.HasError());
  Diagnostics more;
  more.AddError("bad", "details", AttributePath().Attr("x"));
  d.Append(more);
  // ASSERT ends the test on a wrong size, so d[1] below is not read out of range.
  ASSERT_EQ(d.size(), 2u);
  EXPECT_TRUE(d.HasError());
  EXPECT_EQ(d[1].severity, Severity::kError);
  EXPECT_EQ(d[1].attribute->ToString(), "x");
  EXPECT_EQ(Diagnostic::Warning("w").severity, Severity::kWarning);
}

}  // namespace
}  // namespace tivrak::tfplugin::value
