/*
 * Tests two judgements of an import on values built by hand, with no driver run: Undeclared gets
 * the before and after of a planned change, ImportedOtherwise what the create, the refresh and the
 * import each stored. The first two tests are tables whose rows each get a fresh TypeInfo with
 * just their own declarations, so no row affects another. A row's `says` is a piece of the one
 * difference to be reported, or empty where none may be. The last two tests go into objects and
 * blocks, where a difference is still reported under the top-level attribute's name.
 */
#include "docsgen/lifecycle/imports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "docsgen/lifecycle/test_schema.h"

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;

// The plan after an import, judged attribute by attribute: an unknown stands for any value but
// skips nothing else, and a declared difference passes only as the one it names.
TEST(ImportPlans, ThePlanAfterAnImportDiffersOnlyAsDeclared) {
  using V = value::Value;
  // Two members, so that one can be unknown while the other still has to match.
  const value::Type host = value::Type::Object({{"name", value::Type::String()}, {"status", value::Type::String()}});
  const auto hosts = [&](std::vector<V> e) { return V::Set(host, std::move(e)); };
  // Only the status varies here. A row that needs another name builds its own set.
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
  // The text is valid JSON because kMore compares differing texts by their members only where both
  // sides parse. For the other modes it is a plain string.
  const V doc = V::String(R"({"name":"bot"})");
  const V ok = V::String("ok");
  // In the second row the unknown status does not help: the stored set has no element and the
  // planned one has one, so the sizes already differ. In the rows with an ID, "123456" equals
  // "cpc_123456" once the prefix is gone, while "123457" still differs. The last row shows that a
  // declaration for `hostnames` does not excuse `document`.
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
    // Nothing is marked as never sent, so a difference can pass only through the declarations.
    t.import_stores.attributes = c.declared;
    tfdriver::Change change;
    change.address = "tivrak_x.example";
    // Undeclared itself reads only `before` and `after`. The action is the one for which
    // PlannedAfterImport would call it.
    change.action = tfdriver::Action::kUpdate;
    change.before = c.before;
    change.after = c.after;
    const std::vector<std::string> undeclared = Undeclared(change, t);
    if (std::string(c.says).empty()) {
      EXPECT_THAT(undeclared, ::testing::IsEmpty()) << c.what;
    } else {
      // The list must have exactly one entry, so an attribute that agrees and is reported all the
      // same fails the row.
      EXPECT_THAT(undeclared, ::testing::ElementsAre(::testing::HasSubstr(c.says))) << c.what;
    }
  }
}

// What an import stored, held to what the create stored or the refresh after it, computed
// attributes included: null is no empty list, and only what the type declares differs. An
// argument's zero value against null is the plan's to judge.
TEST(ImportPlans, TheImportStoresWhatTheCreateStored) {
  using V = value::Value;
  // Gives the null list its type, so that null and the empty `none` differ in value alone.
  const value::Type names = value::Type::List(value::Type::String());
  // The id is the same in each object, and `note` is null unless a row sets it, so a row differs
  // only in what it passes.
  const auto object = [&](V hostnames, V secret, V note = V::Null(value::Type::String())) {
    return V::ObjectOf({{"id", V::String("42")}, {"hostnames", std::move(hostnames)}, {"secret", std::move(secret)},
                        {"note", std::move(note)}});
  };
  const V none = V::List(value::Type::String(), {});
  const V www = V::List(value::Type::String(), {V::String("www.example.com")});
  const V both = V::List(value::Type::String(), {V::String("www.example.com"), V::String("shop.example.com")});
  // Holds the elements of `both` in the other order, so only a comparison that ignores order
  // accepts it.
  const V reversed = V::List(value::Type::String(), {V::String("shop.example.com"), V::String("www.example.com")});
  const V secret = V::String("s3cret");
  const V no_text = V::Null(value::Type::String());
  // `note_computed` stands last with a default, so only the row that needs a computed note has to
  // set it.
  struct Case {
    const char* what;
    V created, refreshed, imported;
    std::vector<value::StoredAttribute> declared;
    std::vector<std::string> never_sent;
    const char* says;  // empty where the import passes
    bool note_computed = false;
  };
  // The second and third rows import the same null list. It fails where create and refresh both
  // stored [], and passes once the refresh stored null too, since matching either one is enough.
  // The platform's own order excuses a reordered list but not a missing element. With two
  // declarations for `secret`, "1-ABCDE" is not empty and so no kNothing, but it is "ctr_1-ABCDE"
  // without its prefix, and fitting one of the two is enough.
  const std::vector<Case> cases = {
      {"the same", object(www, secret), object(www, secret), object(www, secret), {}, {}, ""},
      {"a computed list left null where the create and the refresh stored it empty", object(none, secret),
       object(none, secret), object(V::Null(names), secret), {}, {}, "hostnames (imported null, created [])"},
      {"a list the refresh stored as the import does", object(none, secret), object(V::Null(names), secret),
       object(V::Null(names), secret), {}, {}, ""},
      {"another list", object(www, secret), object(www, secret), object(none, secret), {}, {}, "hostnames"},
      {"what the platform does not answer, declared nothing", object(www, secret), object(www, secret),
       object(www, no_text), {{"secret", value::Stored::kNothing}}, {}, ""},
      {"what the platform never receives", object(www, secret), object(www, secret), object(www, no_text), {},
       {"secret"}, ""},
      {"another value where nothing is declared", object(www, secret), object(www, secret),
       object(www, V::String("other")), {{"secret", value::Stored::kNothing}}, {},
       "not the difference its ImportStores names"},
      {"an argument's empty text where the create stored null", object(www, secret), object(www, secret),
       object(www, secret, V::String("")), {}, {}, ""},
      {"a computed empty text where the create stored null", object(www, secret), object(www, secret),
       object(www, secret, V::String("")), {}, {}, "note (imported \"\", created null)", true},
      {"a list in the platform's order, declared so", object(both, secret), object(both, secret),
       object(reversed, secret), {{"hostnames", value::Stored::kOwnOrder}}, {}, ""},
      {"a list with an element less, declared in the platform's order", object(both, secret), object(both, secret),
       object(www, secret), {{"hostnames", value::Stored::kOwnOrder}}, {}, "not the difference its ImportStores names"},
      {"one of two differences declared for it", object(www, V::String("ctr_1-ABCDE")), object(www, V::String("ctr_1-ABCDE")),
       object(www, V::String("1-ABCDE")), {{"secret", value::Stored::kNothing}, {"secret", value::Stored::kUnprefixed}},
       {}, ""},
      {"nothing imported", object(www, secret), object(www, secret), V::Null(object(www, secret).type()), {}, {},
       "the whole object"},
  };
  for (const Case& c : cases) {
    TypeInfo t;
    t.import_stores.attributes = c.declared;
    t.never_sent = c.never_sent;
    // Only `note` is described in the schema, because its rows turn on whether it is an argument
    // or computed.
    value::Attribute note;
    note.name = "note";
    note.type = value::Type::String();
    note.optional = true;
    // This flag alone separates the two rows that import "" where the create stored null: as an
    // argument the note passes, as a computed attribute it is reported.
    note.computed = c.note_computed;
    t.schema.block.attributes = {note};
    const std::map<std::string, std::string> otherwise = ImportedOtherwise(c.created, c.refreshed, c.imported, t);
    if (std::string(c.says).empty()) {
      EXPECT_THAT(otherwise, ::testing::IsEmpty()) << c.what;
    } else {
      // Exactly one attribute may be reported. Its name is left open here, as the text is what
      // each row pins down.
      EXPECT_THAT(otherwise, ::testing::ElementsAre(::testing::Pair(::testing::_, ::testing::HasSubstr(c.says)))) << c.what;
    }
  }
}

// A member the import declares it stores nothing for is no difference, nor an argument its page
// says an import cannot read back; the object's others are.
TEST(ImportPlans, AMemberDeclaredStoredNothingIsNoDifference) {
  using V = value::Value;
  // Both members sit within one top-level attribute, so one can be excused while the other is
  // still compared.
  const auto object = [](V secret, V token) {
    return V::ObjectOf({{"credential", V::ObjectOf({{"client_secret", std::move(secret)}, {"token", std::move(token)}})}});
  };
  TypeInfo t;
  // The dotted path declares the one member, not the whole credential.
  t.import_stores.attributes = {{"credential.client_secret", value::Stored::kNothing}};
  const V none = V::Null(value::Type::String());
  // Serves as both the created and the refreshed value below, so the refresh offers no second
  // value that an import could match.
  const V made = object(V::String("s3cret"), V::String("t1"));
  EXPECT_THAT(ImportedOtherwise(made, made, object(none, V::String("t1")), t), ::testing::IsEmpty());
  // The secret is missing here as well, but the changed token is what must be reported, under
  // "credential".
  EXPECT_THAT(ImportedOtherwise(made, made, object(none, V::String("t2")), t),
              ::testing::ElementsAre(::testing::Pair("credential", ::testing::HasSubstr("t2"))));

  // What its page says an import cannot read back, and a plan then shows no change for.
  TypeInfo unread;
  // Nothing is declared in `import_stores`, so the null group below can pass only because it is
  // listed here.
  unread.unplanned = {"group"};
  const V group = V::ObjectOf({{"group", V::String("12345")}});
  EXPECT_THAT(ImportedOtherwise(group, group, V::ObjectOf({{"group", none}}), unread), ::testing::IsEmpty());
  // The listing excuses a group that was not read back, not one that was read as something else:
  // "54321" against "12345" is reported.
  EXPECT_THAT(ImportedOtherwise(group, group, V::ObjectOf({{"group", V::String("54321")}}), unread),
              ::testing::ElementsAre(::testing::Pair("group", ::testing::_)));
}

// Within blocks too, an argument's empty form against null is the plan's, and a computed member's
// is not.
TEST(ImportPlans, WithinBlocksAnArgumentsEmptyFormIsThePlans) {
  using V = value::Value;
  value::Attribute cname = test_schema::Attr("cname", value::Type::String());
  value::Attribute status = test_schema::Attr("status", value::Type::String());
  // Makes the status purely computed, while `cname` stays an argument, so the same empty text can
  // be judged both ways within one block.
  status.optional = false;
  status.computed = true;
  TypeInfo t;
  t.schema.block.block_types = {test_schema::Blocks("target", {cname, status})};
  // The element type is taken from the block's own schema, so values and schema cannot drift apart
  // when a member is added.
  const value::Type target = value::ImpliedType(*t.schema.block.block_types[0].block);
  // Wraps one target in a list, so that the judgement has to go through a list and an object to
  // reach the members.
  const auto object = [&](V c, V s) {
    return V::Object(value::ImpliedType(t.schema.block),
                     {{"target", V::List(target, {V::Object(target, {{"cname", std::move(c)}, {"status", std::move(s)}})})}});
  };
  const V none = V::Null(value::Type::String());
  // Only the cname differs, "" against null, and it is an argument, so nothing is reported.
  EXPECT_THAT(ImportedOtherwise(object(none, V::String("ok")), object(none, V::String("ok")),
                                object(V::String(""), V::String("ok")), t),
              ::testing::IsEmpty());
  // The same difference in the computed status is reported. The text shows the whole imported
  // list, with the cname still null, as the report is made for the top-level attribute.
  EXPECT_THAT(ImportedOtherwise(object(none, none), object(none, none), object(none, V::String("")), t),
              ::testing::ElementsAre(::testing::Pair("target", ::testing::HasSubstr("imported [{ cname = null, status = \"\" }]"))));
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
