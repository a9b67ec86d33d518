/*
 * Checks the custom string types on three levels: the comparison itself, the types and values
 * around it, and a read through the framework. Each equality table is run through both the type
 * and the value form, which must agree on every row. The last test serves a small resource whose
 * read answer is swapped between calls, to show when the prior state is kept and when the answer
 * replaces it.
 */
#include "provider/core/customtypes/customtypes.h"

#include <gtest/gtest.h>

#include "tfplugin/framework/test_util.h"

namespace tivrak::provider::customtypes {

namespace fw = tfplugin::framework;
namespace {

namespace value = tfplugin::value;
using fw::String;

const Context kCtx = Context::Background();

TEST(IgnorePrefixTest, SemanticEquality) {
  struct Case {
    std::string prefix, prior, proposed;
    bool equal;
  };
  // In the "ctr_ctr_1" row one prefix is removed and "ctr_1" is left, which is not "1". "CTR_1"
  // keeps its prefix because case counts, and an empty prefix leaves both texts whole.
  const Case cases[] = {
      {"ctr_", "ctr_1-ABC", "1-ABC", true},
      {"ctr_", "1-ABC", "ctr_1-ABC", true},
      {"ctr_", "ctr_1-ABC", "ctr_1-ABC", true},
      {"ctr_", "ctr_ctr_1", "1", false},
      {"ctr_", "ctr_1", "cpc_1", false},
      {"ctr_", "CTR_1", "1", false},
      {"", "1", "1", true},
      {"", "ctr_1", "1", false},
  };
  for (const Case& c : cases) {
    IgnorePrefixType t(c.prefix);
    fw::Diagnostics d;
    EXPECT_EQ(t.StringSemanticEquals(kCtx, String::Known(c.prior), String::Known(c.proposed), &d), c.equal)
        << c.prefix << " " << c.prior << " " << c.proposed;
    // The value form removes the prior value's prefix only.
    IgnorePrefixValue prior = NewIgnorePrefixValue(c.prior, c.prefix);
    // The foreign prefix is deliberate. In the second row the proposed "ctr_1-ABC" matches "1-ABC"
    // only if the prior value's "ctr_" is taken off it; using "other_" would leave it unequal.
    IgnorePrefixValue proposed = NewIgnorePrefixValue(c.proposed, "other_");
    EXPECT_EQ(prior.StringSemanticEquals(kCtx, proposed, &d), c.equal);
    EXPECT_TRUE(d.empty());
  }
}

TEST(IgnorePrefixTest, TypesAndValues) {
  IgnorePrefixType ctr("ctr_");
  EXPECT_EQ(ctr.ToString(), "IgnorePrefixType(\"ctr_\")");
  EXPECT_TRUE(ctr.Equal(IgnorePrefixType("ctr_")));
  EXPECT_FALSE(ctr.Equal(IgnorePrefixType("cpc_")));
  EXPECT_FALSE(ctr.Equal(IgnoreTrailingWhitespaceType()));
  EXPECT_EQ(ctr.TerraformType(), value::Type::String());

  IgnorePrefixValue a = NewIgnorePrefixValue("1-AB", "ctr_");
  EXPECT_EQ(a.ValueString(), "1-AB");
  EXPECT_TRUE(a.Equal(NewIgnorePrefixValue("1-AB", "cpc_"))) << "the prefix takes no part in Equal";
  // Equal is strict about the text: this pair differs here, although it would be equal
  // semantically under "ctr_".
  EXPECT_FALSE(a.Equal(NewIgnorePrefixValue("ctr_1-AB", "ctr_")));
  EXPECT_TRUE(a.Type().Equal(ctr));
  EXPECT_TRUE(ctr.ValueType().IsNull());
  EXPECT_EQ(ctr.ValueType().prefix(), "ctr_");

  // An unknown value must come through decoding still unknown and with the type's prefix, while
  // the number below is refused.
  auto from_wire = ctr.ValueFromTerraform(value::Value::Unknown(value::Type::String()));
  ASSERT_TRUE(from_wire.ok());
  EXPECT_TRUE(from_wire->IsUnknown());
  EXPECT_EQ(from_wire->prefix(), "ctr_");
  EXPECT_FALSE(ctr.ValueFromTerraform(value::Value::Int(1)).ok());

  fw::Diagnostics d;
  // The texts are identical, so the false can come only from the type of the argument.
  EXPECT_FALSE(a.StringSemanticEquals(kCtx, String::Known("1-AB"), &d));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].summary, "Semantic Equality Check Error");
  EXPECT_EQ(d[0].detail,
            "An unexpected value type was received while performing semantic equality checks. Please report this to "
            "the provider developers.\n\nExpected Value Type: IgnorePrefixValue\nGot Value Type: String");
}

TEST(IgnoreTrailingWhitespaceTest, SemanticEquality) {
  struct Case {
    std::string prior, proposed;
    bool equal;
  };
  // Only the end of the text is forgiven: a leading or inner space still counts. The last row ends
  // in the UTF-8 bytes of a no-break space, which is not among the trimmed characters.
  const Case cases[] = {
      {"-----BEGIN-----\nAA\n-----END-----\n", "-----BEGIN-----\nAA\n-----END-----", true},
      {"pem\r\n", "pem", true},
      {"pem \t", "pem\n\n", true},
      {" pem", "pem", false},
      {"p em", "pem", false},
      {"pem\xC2\xA0", "pem", false},
  };
  IgnoreTrailingWhitespaceType t;
  for (const Case& c : cases) {
    fw::Diagnostics d;
    EXPECT_EQ(t.StringSemanticEquals(kCtx, String::Known(c.prior), String::Known(c.proposed), &d), c.equal) << c.prior;
    EXPECT_EQ(IgnoreTrailingWhitespaceValue(String::Known(c.prior))
                  .StringSemanticEquals(kCtx, IgnoreTrailingWhitespaceValue(String::Known(c.proposed)), &d),
              c.equal);
  }
  EXPECT_EQ(t.ToString(), "IgnoreTrailingWhitespaceType");
  EXPECT_TRUE(t.Equal(IgnoreTrailingWhitespaceType()));
  // An empty prefix ignores nothing, but the two are still different types.
  EXPECT_FALSE(t.Equal(IgnorePrefixType("")));
}

// Through the framework: a read that returns the other form keeps the text in state.
TEST(CustomTypesTest, ReadKeepsThePriorForm) {
  namespace ft = tfplugin::framework::testing;
  ft::FuncResource r;
  r.schema.attributes = {
      fw::StringAttribute("contract_id").Required().CustomType(NewIgnorePrefixType("ctr_")),
      fw::StringAttribute("pem").Required().CustomType(NewIgnoreTrailingWhitespaceType()),
  };
  value::Value answer;
  // The lambda holds answer by reference, so each assignment below changes what the next read
  // returns; answer has to stay alive as long as reads are made.
  r.read = [&answer](const Context&, const fw::ReadRequest&, fw::ReadResponse* resp) { resp->state.SetRaw(answer); };
  fw::Provider p = ft::Serve(r);
  value::Value prior = ft::Obj(r.schema, {{"contract_id", ft::Str("1-AB")}, {"pem", ft::Str("CERT\n")}});

  // Both attributes differ from the prior state in form only, a prefix added and a line feed gone,
  // so the new state is the prior one, not the answer.
  answer = ft::Obj(r.schema, {{"contract_id", ft::Str("ctr_1-AB")}, {"pem", ft::Str("CERT")}});
  EXPECT_EQ(p.ReadResource(kCtx, {"test_thing", prior, "", {}, {}}).new_state, prior);

  // Here both differ in substance, 2 against 1 and a leading space, so the answer is taken over as
  // it came.
  answer = ft::Obj(r.schema, {{"contract_id", ft::Str("ctr_2-AB")}, {"pem", ft::Str(" CERT")}});
  EXPECT_EQ(p.ReadResource(kCtx, {"test_thing", prior, "", {}, {}}).new_state, answer);
}

}  // namespace
}  // namespace tivrak::provider::customtypes
