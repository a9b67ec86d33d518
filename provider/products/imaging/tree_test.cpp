/*
 * Builds the trees of both policy roots from the model and checks their names, limits,
 * descriptions, validators and nesting, then feeds configured values to the writer and compares
 * the JSON. The tree tests walk from RecordTree() through `elem_resource` into nested blocks,
 * while the writer tests assemble the same nesting by hand with Block() and List(). Expected kinds
 * and messages are spelled out here, so a change in the model's tables shows up as a failure. One
 * writer test goes the other way and derives both input and expected JSON from the tables, to
 * reach the kinds of all five families.
 */
#include "provider/products/imaging/tree.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "apiclient/imaging/model.h"
#include "provider/products/imaging/imaging.h"

namespace tivrak::provider::products::imaging {
namespace {

namespace api = apiclient::imaging;
namespace sdk = tfplugin::sdk;
using nlohmann::json;
using Map = std::map<std::string, sdk::Val>;

// A block is configured as a list even when it holds at most one item, so a single block is a list
// of one map.
sdk::Val Block(Map item) { return sdk::Val(std::vector<sdk::Val>{sdk::Val(std::move(item))}); }
// For lists with several elements, or with none, where Block() would not do.
sdk::Val List(std::vector<sdk::Val> items) { return sdk::Val(std::move(items)); }

// Reads the kind names of a family off a finished tree, by going to a place where the family is
// offered. The two transformation families sit at the root; image sources are reached through
// `composite` and its `image`, shapes through `region_of_interest_crop` and its
// `region_of_interest`.
std::vector<std::string> KindNames(std::string_view family) {
  std::vector<std::string> out;
  const sdk::SchemaMap m = RecordTree(*api::FindRecord("PolicyInputImage"), kPolicyDepth);
  const std::string field = family == "TransformationTypePost" ? "post_breakpoint_transformations" : "transformations";
  const sdk::Schema* list = &m.at(field);
  if (family == "ImageType" || family == "ImageTypePost" || family == "ShapeType") {
    const std::string kind = family == "ShapeType" ? "region_of_interest_crop" : "composite";
    // The post-breakpoint image sources hang under the `composite` of the post-breakpoint list, so
    // that list is the starting point for them; the other two inner families start from the main
    // list.
    const sdk::Schema& holder = family == "ImageTypePost" ? m.at("post_breakpoint_transformations") : *list;
    const sdk::SchemaMap& kinds = holder.elem_resource->schema;
    const std::string inner = family == "ShapeType" ? "region_of_interest" : "image";
    // `list` points into blocks owned by `m`, so `m` has to live until the names are copied out
    // below.
    list = &kinds.at(kind).elem_resource->schema.at(inner);
  }
  for (const auto& [name, s] : list->elem_resource->schema) out.push_back(name);
  return out;
}

// The kinds of each family, as their blocks are named and tried (in this order).
TEST(TreeTest, EveryKindOfEachFamilyIsABlock) {
  // Whole vectors are compared, so a missing kind, an extra one and a changed order all fail. The
  // order matters beyond looks: when one element sets several kinds, the first by name is the one
  // written.
  const std::map<std::string, std::vector<std::string>> want = {
      {"TransformationType",
       {"append", "aspect_crop", "background_color", "blur", "chroma_key", "composite", "compound", "contrast", "crop",
        "face_crop", "feature_crop", "fit_and_fill", "goop", "grayscale", "hsl", "hsv", "if_dimension",
        "if_orientation", "im_query", "max_colors", "mirror", "mono_hue", "opacity", "region_of_interest_crop",
        "relative_crop", "remove_color", "resize", "rotate", "scale", "shear", "smart_crop", "trim", "unsharp_mask"}},
      {"TransformationTypePost",
       {"background_color", "blur", "chroma_key", "composite", "compound", "contrast", "goop", "grayscale", "hsl",
        "hsv", "if_dimension", "if_orientation", "max_colors", "mirror", "mono_hue", "opacity", "remove_color",
        "unsharp_mask"}},
      {"ImageType", {"box_image", "circle_image", "text_image", "url_image"}},
      {"ImageTypePost", {"box_image", "circle_image", "text_image", "url_image"}},
      {"ShapeType", {"circle_shape", "point_shape", "polygon_shape", "rectangle_shape", "union_shape"}},
  };
  for (const auto& [family, names] : want) EXPECT_EQ(KindNames(family), names) << family;
}

TEST(TreeTest, NamesInSnakeCase) {
  // Covers the word breaks SnakeCase() knows: a capital after a small letter ("xPosition"), a run
  // of capitals alone ("HSL"), a run followed by a word ("URLImage"), and a leading capital, which
  // gets no underscore.
  const std::pair<const char*, const char*> cases[] = {
      {"perceptualQualityFloor", "perceptual_quality_floor"}, {"xPosition", "x_position"},
      {"placeholderVideoUrl", "placeholder_video_url"}, {"HSL", "hsl"}, {"URLImage", "url_image"},
      {"BackgroundColor", "background_color"}, {"greaterThan", "greater_than"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(SnakeCase(in), out) << in;
  // "TypePost" needs both endings cut, "CircleShapeType" just one, and the query kind takes its
  // fixed name instead of the rule.
  EXPECT_EQ(KindBlockName(*api::FindRecord("BoxImageTypePost")), "box_image");
  EXPECT_EQ(KindBlockName(*api::FindRecord("CircleShapeType")), "circle_shape");
  EXPECT_EQ(KindBlockName(*api::FindRecord("PexmoraQuery")), "im_query");
}

TEST(TreeTest, TheRootsAndTheirConventions) {
  const sdk::SchemaMap image = RecordTree(*api::FindRecord("PolicyInputImage"), kPolicyDepth);
  std::vector<std::string> names;
  for (const auto& [name, s] : image) names.push_back(name);
  // The names come out of the map sorted, so the expected list is alphabetical, not in the model's
  // order.
  EXPECT_EQ(names, (std::vector<std::string>{"breakpoints", "hosts", "output", "post_breakpoint_transformations",
                                              "rollout_duration", "serve_stale_duration", "transformations",
                                              "variables"}));
  EXPECT_EQ(image.at("breakpoints").max_items, 1);
  // A limit of 0 stands for no limit; `breakpoints` is a single record and gets 1.
  EXPECT_EQ(image.at("transformations").max_items, 0);
  // Integers are declared as strings too, with the number check left to the validator.
  EXPECT_EQ(image.at("rollout_duration").type, sdk::Type::kString);
  const sdk::SchemaMap& output = image.at("output").elem_resource->schema;
  EXPECT_TRUE(output.contains("quality") && output.contains("quality_var"));
  EXPECT_FALSE(output.contains("adaptive_quality_var")) << "a plain field has no variable";
  EXPECT_EQ(output.at("allowed_formats").validator, nullptr);
  const sdk::SchemaMap& variable = image.at("variables").elem_resource->schema;
  // Plain text fields follow the model's `required`, which is why these three are demanded and
  // `prefix` is not.
  for (const char* req : {"name", "type", "default_value"}) EXPECT_TRUE(variable.at(req).required) << req;
  EXPECT_FALSE(variable.at("prefix").required);

  const sdk::SchemaMap video = RecordTree(*api::FindRecord("PolicyInputVideo"), kPolicyDepth);
  names.clear();
  for (const auto& [name, s] : video) names.push_back(name);
  // The video policy has neither of the transformation lists.
  EXPECT_EQ(names, (std::vector<std::string>{"breakpoints", "hosts", "output", "rollout_duration", "variables"}));
  const sdk::SchemaMap& vout = video.at("output").elem_resource->schema;
  for (const char* a : {"perceptual_quality", "perceptual_quality_var", "placeholder_video_url",
                        "placeholder_video_url_var", "video_adaptive_quality", "video_adaptive_quality_var"}) {
    EXPECT_TRUE(vout.contains(a)) << a;
  }

  // Blocks the model needs are required; scalars never are.
  const sdk::SchemaMap& kinds = image.at("transformations").elem_resource->schema;
  EXPECT_TRUE(kinds.at("append").elem_resource->schema.at("image").required);
  // `width` is half of a value-or-variable pair, and neither half of such a pair is required.
  EXPECT_FALSE(kinds.at("crop").elem_resource->schema.at("width").required);
  const sdk::SchemaMap& query = kinds.at("im_query").elem_resource->schema;
  EXPECT_TRUE(query.at("allowed_transformations").required);
  // This holder has no literal form, so the variable is its single attribute and can be required;
  // a `query` attribute must not appear.
  EXPECT_TRUE(query.at("query_var").required);
  EXPECT_FALSE(query.contains("query"));
}

// Walks every attribute and block of a tree once (shared blocks are visited once), naming each
// by its path and the block it stands in.
using Visit = std::function<void(const std::string& path, const std::string& name, const std::string& parent,
                                 const sdk::Schema&, const sdk::SchemaMap&)>;
// Depth-first walk that reports an attribute before it enters its block. `seen` belongs to the
// caller and is shared by the whole recursion, so a block used in several places is entered just
// at the first path that reaches it.
void EachAttribute(const sdk::SchemaMap& m, const std::string& path, const std::string& parent,
                   std::set<const sdk::Resource*>& seen, const Visit& visit) {
  for (const auto& [name, s] : m) {
    visit(path + name, name, parent, s, m);
    // insert() tests and marks in one step. The attribute itself was already visited above, so its
    // own description is checked even if its block was walked before.
    if (s.elem_resource && seen.insert(s.elem_resource.get()).second) {
      EachAttribute(s.elem_resource->schema, path + name + ".", name, seen, visit);
    }
  }
}

// "x position", "The x position" or "The x position of the crop": the name, and its block's,
// and nothing more.
bool OnlyRestates(const std::string& description, std::string name, std::string parent) {
  std::replace(name.begin(), name.end(), '_', ' ');
  std::replace(parent.begin(), parent.end(), '_', ' ');
  // The names go into the pattern unescaped, which works for letters, digits and spaces. For
  // `x_position` in `crop` the pattern accepts "The x position of the crop." in any letter case,
  // and one further word of substance makes the match fail.
  const std::regex filler("(the )?" + name + "( of (the|an?) " + parent + ")?\\.?", std::regex::icase);
  return std::regex_match(description, filler);
}

// Every attribute and block says what it holds, and a variable form says that it names a variable
// for its value rather than repeating the value's text.
TEST(TreeTest, EveryAttributeIsDescribed) {
  for (const char* root : {"PolicyInputImage", "PolicyInputVideo"}) {
    // Starts empty for each root, so the video tree is walked in full on its own.
    std::set<const sdk::Resource*> seen;
    size_t pairs = 0;
    EachAttribute(
        RecordTree(*api::FindRecord(root), kPolicyDepth), "", "policy", seen,
        [&](const std::string& path, const std::string& name, const std::string& parent, const sdk::Schema& s,
            const sdk::SchemaMap& m) {
          EXPECT_FALSE(s.description.empty()) << root << ": " << path;
          EXPECT_FALSE(OnlyRestates(s.description, name, parent)) << root << ": " << path << ": " << s.description;
          // The two checks above apply to all attributes visited; those below concern variable
          // forms alone.
          if (!name.ends_with("_var")) return;
          // Cuts the four characters of "_var", so `quality_var` is looked up beside `quality` in
          // the same block.
          const std::string value = name.substr(0, name.size() - 4);
          if (!m.contains(value)) return;  // a variable without a value form (`query_var`)
          ++pairs;
          EXPECT_NE(s.description, m.at(value).description) << root << ": " << path;
          EXPECT_NE(s.description.find("policy variable"), std::string::npos) << root << ": " << path;
          // The name must appear in backquotes, as VarText() writes it, so a text about some other
          // attribute would not pass.
          EXPECT_NE(s.description.find("`" + value + "`"), std::string::npos) << root << ": " << path;
        });
    // The pair checks sit behind two early returns; without this count a tree with no pairs at all
    // would pass unnoticed.
    EXPECT_GT(pairs, 0u) << root;
  }
  // A post-breakpoint twin reads its record's texts.
  const sdk::SchemaMap image = RecordTree(*api::FindRecord("PolicyInputImage"), kPolicyDepth);
  const sdk::SchemaMap& main = image.at("transformations").elem_resource->schema;
  const sdk::SchemaMap& post = image.at("post_breakpoint_transformations").elem_resource->schema;
  // Compares the attribute's own text, which comes from KindText(), and the next check a nested
  // field's text, which comes from FieldText().
  EXPECT_EQ(post.at("composite").description, main.at("composite").description);
  EXPECT_EQ(post.at("composite").elem_resource->schema.at("placement").description,
            main.at("composite").elem_resource->schema.at("placement").description);
}

// Each level of nesting takes two from the depth: three levels of lists below the policy, the
// third offering no kinds.
TEST(TreeTest, NestingEndsAtTheDepth) {
  const sdk::SchemaMap image = RecordTree(*api::FindRecord("PolicyInputImage"), kPolicyDepth);
  // At the root's depth of 7 this family is built at 6. The pointers below lead into blocks that
  // `image` keeps alive.
  const sdk::SchemaMap* kinds = &image.at("transformations").elem_resource->schema;
  // Each round goes through one record and one family: 6 to 4, then 4 to 2. Both of these lists
  // still offer `compound`.
  for (int level = 0; level < 2; ++level) {
    ASSERT_TRUE(kinds->contains("compound")) << level;
    kinds = &kinds->at("compound").elem_resource->schema.at("transformations").elem_resource->schema;
  }
  ASSERT_TRUE(kinds->contains("compound"));
  // The third `compound` is a record at depth 1, so its list is a family at 0. The attribute
  // exists, but its block has no kinds.
  const sdk::SchemaMap& last = kinds->at("compound").elem_resource->schema.at("transformations").elem_resource->schema;
  EXPECT_TRUE(last.empty());
  // A source's own transformation sits four below its list: kinds of depth 2 at the top level.
  const sdk::SchemaMap& top = image.at("transformations").elem_resource->schema;
  // From the list at 6, `append` is a record at 5, `image` a family at 4, `box_image` a record at
  // 3 and its `transformation` a family at 2. One more `compound` at 1 leaves an empty family at
  // 0.
  const sdk::SchemaMap& box = top.at("append").elem_resource->schema.at("image").elem_resource->schema.at("box_image")
                                  .elem_resource->schema;
  const sdk::SchemaMap& inner = box.at("transformation").elem_resource->schema;
  ASSERT_TRUE(inner.contains("compound"));
  EXPECT_TRUE(inner.at("compound").elem_resource->schema.at("transformations").elem_resource->schema.empty());
  // A region of interest two lists down offers no shape.
  const sdk::SchemaMap& second = top.at("compound").elem_resource->schema.at("transformations").elem_resource->schema;
  // These kinds are built at depth 2, so the crop is a record at 1 and its `region_of_interest` a
  // family at 0.
  const sdk::SchemaMap& third = second.at("compound").elem_resource->schema.at("transformations").elem_resource->schema;
  EXPECT_TRUE(third.at("region_of_interest_crop").elem_resource->schema.at("region_of_interest").elem_resource->schema.empty());
}

// One row of a validator table: the text handed in and the exact summary expected back.
struct Check {
  const char* text;
  const char* error;  // "" when it passes
};

// Runs a validator over its rows directly, without a tree. A refusal has to consist of exactly one
// error, with the expected summary and with the path it was given, so that the message lands on
// the right attribute.
void ExpectChecks(const sdk::ValidateDiagFunc& f, const std::vector<Check>& cases, const char* what) {
  // The last step is named `x`, which is where the "expected x to be one of" wording in the
  // gravity rows gets its name.
  const tfplugin::value::AttributePath path = tfplugin::value::AttributePath().Attr("policy").Index(0).Attr("x");
  for (const Check& c : cases) {
    sdk::Diagnostics d = f(sdk::Val(c.text), path);
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(d.empty()) << what << " refused \"" << c.text << "\": " << (d.empty() ? "" : d[0].summary);
    } else {
      // Must stop here if the list is empty, since d[0] is read next. ASSERT leaves this helper
      // alone: the remaining rows of this table are skipped, while the calling test carries on
      // with its next table.
      ASSERT_EQ(d.size(), 1u) << what << " passed \"" << c.text << "\"";
      EXPECT_EQ(d[0].summary, c.error) << what << " \"" << c.text << "\"";
      EXPECT_EQ(d[0].severity, tfplugin::value::Severity::kError);
      EXPECT_EQ(d[0].attribute, path);
    }
  }
}

TEST(ValidatorsTest, TextRules) {
  const char* kInt = "incorrect attribute value type: expect int";
  const char* kFloat = "incorrect attribute value type: expect float64";
  const char* kBool = "incorrect attribute value type: expect boolean";
  // The two ends of the 64-bit range pass, and one above the upper end fails. Signs and leading
  // zeros are allowed; fractions, exponents, hexadecimal, underscores and spaces are not.
  ExpectChecks(ValidateIsTypeInt(),
               {{"85", ""}, {"+85", ""}, {"-0", ""}, {"007", ""}, {"9223372036854775807", ""},
                {"-9223372036854775808", ""}, {"9223372036854775808", kInt}, {"85.0", kInt}, {"0x55", kInt},
                {"1e2", kInt}, {"1_000", kInt}, {" 1", kInt}, {"", kInt}},
               "int");
  // Overflow and underflow part ways here: "1e400" has no finite value and fails, "1e-400" rounds
  // towards zero and passes. Underscores are accepted in the hexadecimal form alone, so "1_0"
  // fails although "0x1_0.8p1" passes.
  ExpectChecks(ValidateIsTypeFloat(),
               {{"1e3", ""}, {".5", ""}, {"5.", ""}, {"-2.5E-3", ""}, {"0x1p-2", ""}, {"0x1_0.8p1", ""},
                {"1e-400", ""}, {"NaN", kFloat}, {"nan", kFloat}, {"-Inf", kFloat}, {"inf", kFloat},
                {"Infinity", kFloat}, {"1e400", kFloat}, {"1 ", kFloat}, {"", kFloat}, {".", kFloat}, {"0x1", kFloat},
                {"1_0", kFloat}},
               "float");
  // The comparison is exact, so other capitals, "1" and a leading space are refused.
  ExpectChecks(ValidateIsTypeBool(),
               {{"true", ""}, {"false", ""}, {"True", kBool}, {"TRUE", kBool}, {"1", kBool}, {" true", kBool}, {"", kBool}},
               "bool");
  // Both bounds are inclusive. "+0042" shows that the message carries the parsed number, and "1h"
  // that a text which isn't an integer is reported by type before the bounds are looked at.
  ExpectChecks(StringAsIntBetween(3600, 604800),
               {{"3600", ""}, {"604800", ""}, {"3599", "provided value 3599 must be at least 3600"},
                {"604801", "provided value 604801 must be at most 604800"},
                {"+0042", "provided value 42 must be at least 3600"}, {"1h", kInt}},
               "rollout");
  // The message lists the values in the model's order, so a reordering there changes it. Matching
  // is case-sensitive: "center" is refused although "Center" is listed.
  ExpectChecks(ValidateGravity(),
               {{"Center", ""},
                {"center", "expected x to be one of [\"North\" \"NorthEast\" \"NorthWest\" \"South\" \"SouthEast\" "
                           "\"SouthWest\" \"Center\" \"East\" \"West\"], got center"}},
               "gravity");
}

TEST(ValidatorsTest, TheTreeChecksEachValueByWhatItFills) {
  const sdk::SchemaMap image = RecordTree(*api::FindRecord("PolicyInputImage"), kPolicyDepth);
  const tfplugin::value::AttributePath path = tfplugin::value::AttributePath().Attr("perceptual_quality");
  const sdk::SchemaMap& output = image.at("output").elem_resource->schema;
  // Runs the validator stored in the schema, so these checks show which one the tree attached. It
  // gives back the first summary, or an empty string if the value passes. The attribute must have
  // a validator; those without one are compared with nullptr instead.
  auto check = [&](const sdk::Schema& s, const char* text) {
    sdk::Diagnostics d = s.validator(sdk::Val(text), "", path);
    return d.empty() ? std::string() : d[0].summary;
  };
  // An allowed list is matched with its case, and the attribute's name in the message comes from
  // the last step of `path`.
  EXPECT_EQ(check(output.at("perceptual_quality"), "Medium"),
            "expected perceptual_quality to be one of [\"high\" \"mediumHigh\" \"medium\" \"mediumLow\" \"low\"], got Medium");
  EXPECT_EQ(check(output.at("adaptive_quality"), "0"), "provided value 0 must be at least 1");
  EXPECT_EQ(check(output.at("adaptive_quality"), "101"), "provided value 101 must be at most 100");
  EXPECT_EQ(check(image.at("serve_stale_duration"), "0"), "");
  EXPECT_EQ(check(output.at("quality"), "80.5"), "incorrect attribute value type: expect int");
  // Any text may name a variable, so the variable form carries no check.
  EXPECT_EQ(output.at("quality_var").validator, nullptr);
  const sdk::SchemaMap& variable = image.at("variables").elem_resource->schema;
  // Expecting some message, without pinning its wording, is enough to show that the list of types
  // is enforced.
  EXPECT_NE(check(variable.at("type"), "integer"), "");
  EXPECT_EQ(check(variable.at("type"), "number"), "");
  const sdk::SchemaMap& kinds = image.at("transformations").elem_resource->schema;
  EXPECT_EQ(check(kinds.at("blur").elem_resource->schema.at("sigma"), "NaN"), "incorrect attribute value type: expect float64");
  EXPECT_NE(check(kinds.at("crop").elem_resource->schema.at("gravity"), "center"), "");
  EXPECT_EQ(check(kinds.at("mirror").elem_resource->schema.at("horizontal"), "yes"),
            "incorrect attribute value type: expect boolean");
}

// ---- the writer ----

// A sample text for a value attribute, by what it fills, and the JSON the model writes for it.
struct Sample {
  // The form a user would configure; scalars are text whatever their type.
  std::string text;
  // The typed counterpart in the policy: text "7" becomes the number 7, "true" a boolean.
  json written;
};

// The samples satisfy the validators' rules, although the writer does not run them. 0.5 has an
// exact binary form, so the comparison after parsing is not disturbed by rounding.
Sample SampleFor(const api::HolderKind& h) {
  switch (h.literal) {
    case api::LiteralType::kBool: return {"true", true};
    case api::LiteralType::kInt: return {"7", 7};
    case api::LiteralType::kNumber: return {"0.5", 0.5};
    case api::LiteralType::kText:
      // A value from the holder's own list keeps the sample valid for it; a holder without a list
      // takes free text.
      if (!h.allowed.empty()) return {h.allowed.back(), h.allowed.back()};
      return {"#ff0000", "#ff0000"};
    // FillKind() writes this type as a variable in both passes and does not use this sample.
    case api::LiteralType::kNone: return {"", nullptr};
  }
  return {};
}

// Every holder and text of a kind set, as values or as variables; nested blocks left out.
Map FillKind(const api::RecordKind& k, bool variables, json& want) {
  Map item;
  want = json::object();
  for (const api::FieldSpec& f : k.fields) {
    const std::string name = SnakeCase(f.key);
    if (f.type == api::FieldType::kTag) {
      // The tag has no attribute to configure, yet it is expected in the output, because the
      // writer supplies it.
      want[f.key] = k.tag;
    } else if (f.type == api::FieldType::kHolder) {
      const Sample s = SampleFor(*f.holder);
      // A holder without a literal has no value form, so it is given as a variable in the values
      // pass as well. For `width` in the variables pass the item gets `width_var` = "v_width" and
      // the JSON {"var":"v_width"}.
      if (variables || f.holder->literal == api::LiteralType::kNone) {
        item[name + "_var"] = "v_" + name;
        want[f.key] = {{"var", "v_" + name}};
      } else {
        item[name] = s.text;
        want[f.key] = s.written;
      }
    } else if (f.type == api::FieldType::kTexts) {
      item[name] = sdk::Val(std::vector<std::string>{"Blur", "Crop"});
      want[f.key] = {"Blur", "Crop"};
    } else if (f.write == api::Write::kAlways) {
      want[f.key] = nullptr;  // a required block left out
    }
  }
  return item;
}

// Wraps one kind's item in a record that has a field of its family, writes it, and returns the
// JSON of that element alone. This lets kinds of inner families, such as shapes, be tested without
// building the whole policy around them.
json WrittenKind(const api::Family& family, const std::string& block, const Map& item) {
  // The first record with a field of the family, written with that field alone.
  const api::RecordKind* list_owner = nullptr;
  // The null test on `list_owner` keeps the first match while the loops run on. Families are
  // compared by address, so the model must refer to the same object that FindFamily() returns.
  for (const api::RecordKind* r : api::Model().records) {
    for (const api::FieldSpec& f : r->fields) {
      if (f.type == api::FieldType::kFamilyList && f.family == &family && list_owner == nullptr) list_owner = r;
      if (f.type == api::FieldType::kFamily && f.family == &family && list_owner == nullptr) list_owner = r;
    }
  }
  EXPECT_NE(list_owner, nullptr);
  for (const api::FieldSpec& f : list_owner->fields) {
    if (f.family != &family) continue;
    const sdk::Val element(Map{{block, Block(item)}});
    const sdk::Val field = List({element});
    Result<api::Record> r = WriteRecord(*list_owner, sdk::Val(Map{{SnakeCase(f.key), field}}));
    EXPECT_TRUE(r.ok()) << block << ": " << (r.ok() ? "" : r.error().Message());
    // A failed write has been reported above; the null JSON then makes the caller's comparison
    // fail too.
    if (!r.ok()) return nullptr;
    // Parsing drops key order and spacing, so this compares content; the exact text is pinned by
    // the cases further down.
    json all = json::parse(*r->ToJson());
    json got = all[f.key];
    // A family list writes an array and a single family the object itself; the caller gets the
    // element in both cases.
    return got.is_array() ? got[0] : got;
  }
  return nullptr;
}

// One row per kind of every family: its blocks written with values, then with variables.
TEST(WriterTest, EveryKindWithValuesAndWithVariables) {
  int rows = 0;
  for (const char* name : {"TransformationType", "TransformationTypePost", "ImageType", "ImageTypePost", "ShapeType"}) {
    const api::Family& family = *api::FindFamily(name);
    for (const api::RecordKind* k : family.members) {
      // A fresh item is built per pass. FillKind() sets `want` before the comparison reads it, so
      // the two calls must stay in this order.
      for (bool variables : {false, true}) {
        json want;
        const Map item = FillKind(*k, variables, want);
        EXPECT_EQ(WrittenKind(family, KindBlockName(*k), item), want)
            << name << " " << k->name << (variables ? " (variables)" : "");
      }
      ++rows;
    }
  }
  // 64 kinds in total, the same counts as in the lists of EveryKindOfEachFamilyIsABlock. It also
  // stops an emptied family from passing with no rows.
  EXPECT_EQ(rows, 33 + 18 + 4 + 4 + 5);
}

// Folds success and failure into one string, with errors marked by "error: ", so a table row needs
// a single comparison and an unexpected failure shows its message.
std::string Written(const char* root, const Map& policy) {
  Result<api::Record> r = WriteRecord(*api::FindRecord(root), sdk::Val(policy));
  if (!r.ok()) return "error: " + r.error().Message();
  Result<std::string> text = r->ToJson();
  return text.ok() ? *text : "error: " + text.error().Message();
}

TEST(WriterTest, PresenceSelectionAndPlainFields) {
  // A policy as configured and the exact JSON text it must give, including the order of keys.
  struct Case {
    const char* name;
    Map policy;
    const char* json;
  };
  // Object keys come out sorted, list elements keep their configured order. An element that sets
  // both `crop` and `blur` is written as Blur, first by name, with sigma 1 from the first of its
  // two blocks. A `blur` key with an empty list gives null, so the next element stays second. An
  // empty `output` block is written as {}, while an empty `hosts` list is dropped.
  const Case cases[] = {
      {"nothing set", {}, "{}"},
      {"empty output and breakpoints kept, empty hosts dropped",
       {{"output", Block({})}, {"breakpoints", Block({})}, {"hosts", sdk::Val(std::vector<std::string>{})}},
       R"({"breakpoints":{},"output":{}})"},
      {"plain fields: 0 and false are present",
       {{"serve_stale_duration", "0"}, {"output", Block({{"allow_pristine_on_downsize", "false"}})}},
       R"({"output":{"allowPristineOnDownsize":false},"serveStaleDuration":0})"},
      {"value and variable both set write the value",
       {{"output", Block({{"quality", "80"}, {"quality_var", "q"}})}}, R"({"output":{"quality":80}})"},
      {"variables in order, options kept",
       {{"variables",
         List({sdk::Val(Map{{"name", "b"}, {"type", "string"}, {"default_value", ""}, {"prefix", ""}}),
               sdk::Val(Map{{"name", "a"}, {"type", "number"}, {"default_value", "1"},
                            {"enum_options", List({sdk::Val(Map{{"id", "1"}, {"value", "one"}})})}})})}},
       R"({"variables":[{"defaultValue":"","name":"b","type":"string"},)"
       R"({"defaultValue":"1","enumOptions":[{"id":"1","value":"one"}],"name":"a","type":"number"}]})"},
      {"first kind by name wins, first block only",
       {{"transformations",
         List({sdk::Val(Map{{"crop", Block({{"width", "5"}})}, {"blur", List({sdk::Val(Map{{"sigma", "1"}}),
                                                                               sdk::Val(Map{{"sigma", "2"}})})}}),
               sdk::Val(Map{{"trim", Block({{"fuzz", "0.1"}})}, {"append", Block({{"image", Block({{"box_image", Block({})}})}})}})})}},
       R"({"transformations":[{"sigma":1,"transformation":"Blur"},)"
       R"({"image":{"type":"Box"},"transformation":"Append"}]})"},
      {"an element with nothing set keeps its place",
       {{"transformations", List({sdk::Val(Map{{"blur", List({})}}), sdk::Val(Map{{"blur", Block({})}})})}},
       R"({"transformations":[null,{"transformation":"Blur"}]})"},
      {"if_dimension with only dimension and value; a missing value is null",
       {{"transformations", List({sdk::Val(Map{{"if_dimension", Block({{"dimension", "width"}, {"value", "100"}})}}),
                                  sdk::Val(Map{{"if_dimension", Block({{"dimension", "both"}})}})})}},
       R"({"transformations":[{"dimension":"width","transformation":"IfDimension","value":100},)"
       R"({"dimension":"both","transformation":"IfDimension","value":null}]})"},
      {"post-breakpoint twins carry their main record's name",
       {{"post_breakpoint_transformations",
         List({sdk::Val(Map{{"compound", Block({})}}),
               sdk::Val(Map{{"composite", Block({{"image", Block({{"url_image", Block({{"url", "https://x/y.png"}})}})},
                                                {"gravity", "North"}})}})})}},
       R"({"postBreakpointTransformations":[{"transformation":"Compound"},)"
       R"({"gravity":"North","image":{"type":"URL","url":"https://x/y.png"},"transformation":"Composite"}]})"},
      {"text source without text writes null; fill transformation nested",
       {{"transformations",
         List({sdk::Val(Map{{"composite", Block({{"image", Block({{"text_image", Block({{"size", "12.5"}})}})}})}}),
               sdk::Val(Map{{"fit_and_fill", Block({{"width", "10"}, {"height", "20"},
                                                     {"fill_transformation", Block({{"blur", Block({})}})}})}})})}},
       R"({"transformations":[{"image":{"size":12.5,"text":null,"type":"Text"},"transformation":"Composite"},)"
       R"({"fillTransformation":{"transformation":"Blur"},"height":20,"transformation":"FitAndFill","width":10}]})"},
      {"shapes: a union of a circle and a polygon",
       {{"transformations",
         List({sdk::Val(Map{
             {"region_of_interest_crop",
              Block({{"width", "10"}, {"height", "10"},
                     {"region_of_interest",
                      Block({{"union_shape",
                              Block({{"shapes",
                                      List({sdk::Val(Map{{"circle_shape", Block({{"radius", "2"},
                                                                                 {"center", Block({{"x", "1"}, {"y_var", "cy"}})}})}}),
                                            sdk::Val(Map{{"polygon_shape",
                                                          Block({{"points", List({sdk::Val(Map{{"x", "0"}, {"y", "0"}})})}})}})})}})}})}})}})})}},
       R"({"transformations":[{"height":10,"regionOfInterest":{"shapes":[{"center":{"x":1,"y":{"var":"cy"}},"radius":2},)"
       R"({"points":[{"x":0,"y":0}]}]},"transformation":"RegionOfInterestCrop","width":10}]})"},
      {"a string with markup is escaped",
       {{"transformations", List({sdk::Val(Map{{"background_color", Block({{"color", "<&>"}})}})})}},
       R"({"transformations":[{"color":"\u003c\u0026\u003e","transformation":"BackgroundColor"}]})"},
  };
  for (const Case& c : cases) EXPECT_EQ(Written("PolicyInputImage", c.policy), c.json) << c.name;
  // The same writer on the other root: `output` is a different record there, and "3600" is written
  // as a number.
  EXPECT_EQ(Written("PolicyInputVideo", {{"output", Block({{"video_adaptive_quality", "high"}})}, {"rollout_duration", "3600"}}),
            R"({"output":{"videoAdaptiveQuality":"high"},"rolloutDuration":3600})");
}

// Each case has a block whose item holds no kind, as an empty map or, in the last one, as a null
// element. Unlike a list that is left empty, such an item is present, and the writer can't tell
// what it stands for.
TEST(WriterTest, AnItemWithoutAKindIsUnsupported) {
  const Map cases[] = {
      {{"transformations", List({sdk::Val(Map{{"if_dimension", Block({{"value", "1"}, {"less_than", Block({})}})}})})}},
      {{"transformations", List({sdk::Val(Map{{"append", Block({{"image", Block({})}})}})})}},
      {{"transformations",
        List({sdk::Val(Map{{"region_of_interest_crop", Block({{"region_of_interest", List({sdk::Val()})}})}})})}},
  };
  // The whole string is compared, so the message is passed up from the nested field without any
  // prefix of its own.
  for (const Map& c : cases) EXPECT_EQ(Written("PolicyInputImage", c), "error: unsupported type");
}

}  // namespace
}  // namespace tivrak::provider::products::imaging
