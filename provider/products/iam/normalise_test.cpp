/*
 * Pins the text rules of the user type by calling its functions directly on literal inputs, with
 * no client or plan involved. The normalisers are checked for the text they return, and the
 * comparisons for both answers, since one that says equal too readily would hide a real change.
 * The phone and grant cases are tables whose failures print the input or the case name. The
 * notification test feeds the default block back through the decoder, so the two must agree on the
 * block's shape.
 */
#include "provider/products/iam/normalise.h"

#include <gtest/gtest.h>

#include <string>

namespace tivrak::provider::products::iam {
namespace {

// Each row also goes through ValidatePhone, so a text that can be rewritten must be accepted too.
// A leading 1 or +1 is dropped, and an extension needs no `x` in the input: `617-555-1234 123`
// keeps its last three digits as ` x123`.
TEST(PhoneTest, CanonicalForms) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"617.555.1234", "(617) 555-1234"},
      {"(617)555-1234", "(617) 555-1234"},
      {"617 555 1234", "(617) 555-1234"},
      {"+1-617-555-1234", "(617) 555-1234"},
      {" 1 617 555 1234", "(617) 555-1234"},
      {"+1 617-555-1234 x99", "(617) 555-1234 x99"},
      {"617-555-1234 123", "(617) 555-1234 x123"},
      {"617-555-12345", "(617) 555-1234 x5"},  // a fifth digit is an extension
      {"+44 20 7946 0958", "+44 20 7946 0958"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CanonicalPhone(c.in), c.want) << c.in;
    EXPECT_TRUE(ValidatePhone(c.in, "phone").empty()) << c.in;
  }
}

// The message carries the key the caller passed and the number as typed, not a canonical form. The
// size is asserted first because errs[0] on an empty vector is undefined.
TEST(PhoneTest, RefusedNumbersNameTheAttribute) {
  for (const char* bad : {"017-555-1234", "1-617-555-1234x5", "+1 617", "call me"}) {
    std::vector<Error> errs = ValidatePhone(bad, "mobile_phone");
    ASSERT_EQ(errs.size(), 1u) << bad;
    EXPECT_EQ(errs[0].Message(),
              "\"mobile_phone\" contains invalid phone number: \"" + std::string(bad) + "\"");
  }
}

// No canonical form is taken first: `+1 617 555 1234` has eleven digits against ten and differs,
// although CanonicalPhone turns such a number into `(617) 555-1234`.
TEST(PhoneTest, ComparedOnDigitsOnly) {
  EXPECT_TRUE(SamePhoneDigits("617.555.1234", "(617) 555-1234"));
  EXPECT_FALSE(SamePhoneDigits("+1 617 555 1234", "(617) 555-1234")) << "the leading 1 is a digit";
  EXPECT_FALSE(SamePhoneDigits("(617) 555-1234", "(617) 555-1234 x1"));
}

// The `Ä` row fails with a lower-casing that handles ASCII letters only.
TEST(EmailTest, LowerCaseAndCaseInsensitiveComparison) {
  EXPECT_EQ(LowerEmail("John.Doe@Example.COM"), "john.doe@example.com");
  EXPECT_EQ(LowerEmail("ÄNGEL@Example.com"), "ängel@example.com");
  EXPECT_TRUE(SameEmail("John@EXAMPLE.com", "john@example.com"));
  EXPECT_FALSE(SameEmail("john@example.com", "jane@example.com"));
}

// Names such as `groupName` are dropped and keys are matched without letter case. An absent
// `roleId` stays absent, while `isBlocked` is written even when false.
TEST(GrantsTest, StateFormIsCompactWithFixedKeys) {
  const std::string in = R"([ { "roleId": 5,
      "groupName": "Top", "isBlocked": false, "groupId": 2 } ])";
  EXPECT_EQ(GrantsStateForm(in), R"([{"groupId":2,"isBlocked":false,"roleId":5}])");
  EXPECT_EQ(GrantsStateForm(R"([{"groupId":2,"isBlocked":true,"roleId":0,"subGroups":[]}])"),
            R"([{"groupId":2,"isBlocked":true,"roleId":0}])")
      << "a given 0 stays, an empty sub-group list goes";
  EXPECT_EQ(GrantsStateForm(""), "");
  EXPECT_EQ(GrantsStateForm(R"([{"GROUPID":3,"isblocked":false}])"), R"([{"groupId":3,"isBlocked":false}])");
}

TEST(GrantsTest, Validation) {
  EXPECT_TRUE(ValidateGrants(R"([{"groupId":1,"roleId":2}])").ok());
  for (const char* empty : {"", "[]", "null"}) {
    Status st = ValidateGrants(empty);
    ASSERT_FALSE(st.ok()) << empty;
    EXPECT_EQ(st.error().Message(), "auth_grants_json must contain at least one entry");
  }
  Status bad = ValidateGrants("{not json");
  ASSERT_FALSE(bad.ok());
  // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
  // parser's own wording open.
  EXPECT_EQ(bad.error().Message().rfind("auth_grants_json is not valid: ", 0), 0u) << bad.error().Message();
}

// The nested case swaps groups 7 and 6 on the second level and 9 and 8 on the third, so sorting
// only the upper levels would fail it. Null counts as absent, but role 0 is a value of its own.
TEST(GrantsTest, ComparedWithoutOrderAtEveryLevel) {
  struct Case {
    const char* name;
    std::string stored, planned;
    bool same;
  };
  const Case cases[] = {
      {"top level reordered", R"([{"groupId":1,"roleId":3},{"groupId":2,"roleId":4}])",
       R"([{"groupId":2,"roleId":4},{"groupId":1,"roleId":3}])", true},
      {"nested reordered",
       R"([{"groupId":1,"roleId":3,"subGroups":[{"groupId":7,"roleId":1,"subGroups":[{"groupId":9},{"groupId":8}]},{"groupId":6,"roleId":1}]}])",
       R"([{"groupId":1,"roleId":3,"subGroups":[{"groupId":6,"roleId":1},{"groupId":7,"roleId":1,"subGroups":[{"groupId":8},{"groupId":9}]}]}])",
       true},
      {"absent and null role", R"([{"groupId":1}])", R"([{"groupId":1,"roleId":null}])", true},
      {"absent and empty sub-groups", R"([{"groupId":1,"roleId":2}])",
       R"([{"groupId":1,"roleId":2,"subGroups":[]}])", true},
      {"names the API adds", R"([{"groupId":1,"groupName":"G","roleName":"R","roleId":2}])",
       R"([{"groupId":1,"roleId":2}])", true},
      {"role 0 and no role", R"([{"groupId":1,"roleId":0}])", R"([{"groupId":1}])", false},
      {"another role", R"([{"groupId":1,"roleId":2}])", R"([{"groupId":1,"roleId":3}])", false},
      {"blocked", R"([{"groupId":1,"roleId":2}])", R"([{"groupId":1,"roleId":2,"isBlocked":true}])", false},
      {"nested role differs", R"([{"groupId":1,"subGroups":[{"groupId":2,"roleId":1}]}])",
       R"([{"groupId":1,"subGroups":[{"groupId":2,"roleId":9}]}])", false},
      {"one more grant", R"([{"groupId":1}])", R"([{"groupId":1},{"groupId":2}])", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SameGrants(c.stored, c.planned), c.same) << c.name;
}

// The two failures are told apart by depth: a string is no list at all, while a list holding the
// number 1 fails on its item.
TEST(NotificationsTest, FirstBlockToRecord) {
  Result<apiclient::iam::UserNotifications> n = NotificationsFrom(DefaultNotifications());
  ASSERT_TRUE(n.ok()) << n.error().Message();
  EXPECT_TRUE(n->EnableEmail);
  EXPECT_TRUE(n->Options.NewUser);
  EXPECT_TRUE(n->Options.PasswordExpiry);
  EXPECT_FALSE(n->Options.APIClientCredentialExpiry);
  EXPECT_TRUE(n->Options.Proactive.empty());
  EXPECT_EQ(NotificationsFrom(tfplugin::sdk::Val("x")).error().Message(),
            "user notifications data is not a valid list");
  EXPECT_EQ(NotificationsFrom(tfplugin::sdk::Val(std::vector<tfplugin::sdk::Val>{tfplugin::sdk::Val(1)}))
                .error()
                .Message(),
            "user notifications data item is not a valid map");
}

}  // namespace
}  // namespace tivrak::provider::products::iam
