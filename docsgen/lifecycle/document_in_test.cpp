#include "docsgen/lifecycle/document_in.h"

#include <gtest/gtest.h>

namespace tivrak::docsgen::lifecycle {
namespace {

// One reader of a document and one writer: a JSON text, each reference standing as a mark where it
// stood (in a text, or where a value goes), written back in its layout with the references where
// their marks are; a jsonencode's own document; nothing else.
TEST(Documents, AreReadAndWrittenBackOneWay) {
  const Json text("{\"id\": ${tivrak_y.a.id}, \"name\": \"${var.name}\", \"on\": true}");
  const std::optional<Json> doc = DocumentIn(text);
  ASSERT_TRUE(doc);
  EXPECT_TRUE(StandsForReference(doc->at("id")));
  EXPECT_TRUE(StandsForReference(doc->at("name")));
  EXPECT_FALSE(StandsForReference(doc->at("on")));
  Json more = *doc;
  more["on"] = false;
  EXPECT_EQ(HoldingDocument(text, more), Json(R"({"id":${tivrak_y.a.id},"name":"${var.name}","on":false})"))
      << "a reference back where it stood";
  more.erase("id");
  EXPECT_FALSE(HoldingDocument(text, more)) << "a reference taken away";
  EXPECT_FALSE(DocumentIn(text, References::kInTexts)) << "a reference where a value goes";
  const Json in_texts("{\"url\": \"https://${var.host}/x\", \"name\": \"${var.name}\"}");
  const std::optional<Json> read = DocumentIn(in_texts, References::kInTexts);
  ASSERT_TRUE(read);
  Json added = *read;
  added["on"] = true;
  EXPECT_EQ(HoldingDocument(in_texts, added),
            Json(R"({"url":"https://${var.host}/x","name":"${var.name}","on":true})"));
  size_t count = 0;
  EXPECT_EQ(WithoutReferences(text.get<std::string>(), &count), R"({"id": , "name": "", "on": true})");
  EXPECT_EQ(count, 2u);

  const Json laid(Json::parse(R"({"a": [1]})").dump(2));
  EXPECT_EQ(HoldingDocument(laid, Json::parse(R"({"a": [2]})")), Json(Json::parse(R"({"a": [2]})").dump(2)))
      << "the layout it was written in";
  EXPECT_EQ(HoldingDocument(Json(R"({"a": [1]})"), Json::parse(R"({"a": [2]})"), 4),
            Json(Json::parse(R"({"a": [2]})").dump(4)));
  const Json call = {{"$call", {"jsonencode", Json::parse(R"([{"id": 1}])")}}};
  EXPECT_EQ(DocumentIn(call), Json::parse(R"([{"id": 1}])"));
  EXPECT_EQ(HoldingDocument(call, Json::array()), Json({{"$call", {"jsonencode", Json::array()}}}));
  for (const Json& none : {Json("80"), Json("not JSON"), Json({{"$call", {"file", "a.json"}}}),
                           Json({{"$call", {"jsonencode", {{"$unknown", nullptr}}}}})}) {
    EXPECT_FALSE(DocumentIn(none)) << none.dump();
  }
}

// Members of one document's edits make one edit of its argument, in the form it is written in; a
// reference in a text stays where it is, and an edit that would take it away is not made.
TEST(Documents, MembersOfOneAreOneEditOfItsArgument) {
  const Json cfg = Json::parse(R"({"resource": {"tivrak_x": {"a": {
      "text": "{\"on\": true, \"n\": {\"m\": 1}}", "call": {"$call": ["jsonencode", [{"id": 1}]]},
      "ref": "{\"id\": \"${tivrak_y.b.id}\"}"}}}})");
  const Pointer text("/resource/tivrak_x/a/text"), call("/resource/tivrak_x/a/call"),
      ref("/resource/tivrak_x/a/ref");
  const std::vector<Edit> edits =
      MemberEdits(cfg, {{.argument = text, .at = Pointer("/on")},
                        {.argument = call, .at = Pointer("/0/lock"), .value = Json(true)},
                        {.argument = text, .at = Pointer("/n/m"), .value = Json(2)},
                        {.argument = ref, .at = Pointer("/id")},
                        {.argument = ref, .at = Pointer("/on"), .value = Json(true)}});
  ASSERT_EQ(edits.size(), 3u) << "one edit an argument";
  const Json edited = Edited(cfg, edits);
  EXPECT_EQ(edited.at(text), R"({"n":{"m":2}})");
  EXPECT_EQ(edited.at(call), Json::parse(R"({"$call": ["jsonencode", [{"id": 1, "lock": true}]]})"));
  EXPECT_EQ(edited.at(ref), R"({"id":"${tivrak_y.b.id}","on":true})") << "its reference kept";
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
