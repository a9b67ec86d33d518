/*
 * Checks the imaging model by running JSON texts through it and comparing what comes back, down to
 * the exact error strings. Tables of cases drive the larger tests: a kind or holder is looked up
 * by name, its text decoded, encoded again and validated. Decoding and validation are judged
 * apart, so a document may read without error and still break its rules. Further tests take nested
 * lists, where the place of an entry decides which record kind it becomes, records built by hand,
 * and policy answers told apart by a flag. The tests share no changing state, but the coverage
 * test compares the kind table with the model itself, so a kind added there needs a row and new
 * counts here.
 */
#include "apiclient/imaging/model.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "base/json.h"
#include "base/validate.h"

namespace tivrak::apiclient::imaging {
namespace {

namespace v = tivrak::validation;

// The block text of a validation result, "" when it passed.
std::string Problems(const Status& st) {
  // A passing status becomes "", so a test can compare one string for both outcomes, and a failure
  // prints the problems instead of a bare false.
  if (st.ok()) return "";
  // The field errors are carried inside the general error and come back as null when it holds
  // none. The fallback then gives a text that no expected block text matches, so a failure of
  // another sort shows up with its message.
  const v::Errors* errs = st.error().Record<v::Errors>();
  return errs ? v::BlockText(*errs) : "not a field error map: " + st.error().Message();
}

// Reads a text as one kind chosen by name, without looking at a discriminator. That is how
// CompositePost can be read here directly although its JSON says "Composite". Nothing is
// validated: a caller that wants the rules checked calls Validate on the result.
Result<Record> Decode(std::string_view kind, std::string_view text) {
  Record r = Record::Of(kind);
  // An unknown kind name gives an empty record. Turning that into an error makes a misspelt row
  // fail with the name in its message.
  if (r.empty()) return Error::New("no kind " + std::string(kind));
  TIVRAK_RETURN_IF_ERROR(r.FromJson(text));
  return r;
}

// One record of the families: read from platform JSON and written back byte for byte, valid; a
// second document of the kind with what its validation reports and, where given, how it is
// written (required members always, absent ones as null).
struct KindCase {
  // The model's name for the kind, not the discriminator in the JSON. The two differ for the post
  // twins: the kind CompoundPost is written with "transformation":"Compound".
  std::string kind;
  // Compared as it stands with the encoder's output, so it has to be compact, with its members in
  // field order and its numbers in the form the encoder writes.
  std::string json;
  // Must still decode, because the test asserts that before it validates. Wrong names and missing
  // members belong here; a value of the wrong JSON type does not, since the reader would refuse
  // it.
  std::string invalid;
  // The exact block text: a nested record or holder opens a brace and indents by a tab, and a list
  // entry is marked by its index counted from 0.
  std::string problems;
  // Left empty, the written form of the invalid document is not checked. The default lets a row
  // end after its problems. As an example, a MaxColors without colors is written with
  // "colors":null, and a MonoHue read from {} with "transformation":"".
  std::string rewritten = {};
};

// Builds the table anew on each call; two tests use it. Adjacent raw strings join into one text,
// so a document may be split anywhere, but a stray space or a member out of alphabetical order
// would break the comparison with the written form. The expected problems are likewise sorted by
// field name, so a row that breaks several rules must list them in that order.
std::vector<KindCase> KindCases() {
  // Two rows show how the problem texts arise. In PexmoraQuery the list ["Resize","SmartCrop"]
  // fails at its second entry, which is reported as a bare "1" without the field's name. In
  // RegionOfInterestCrop the circle's center has x but no y, so the text descends through
  // RegionOfInterest and Center, one tab deeper at each level, to "Y: cannot be blank". An absent
  // optional member, such as gravity there, is not reported.
  return {
      // Transformations of the main list.
      {"Append",
       R"({"gravity":"East","gravityPriority":{"var":"priority"},"image":{"url":"https://img.example.com/logo.png"},)"
       R"("preserveMinorDimension":true,"transformation":"Append"})",
       R"({"gravity":"Up","image":{"type":"box"},"transformation":"append"})",
       "Gravity: {\n\tValue: must be a valid value\n}\nImage: {\n\tType: must be a valid value\n}\n"
       "Transformation: must be a valid value"},
      {"AspectCrop",
       R"({"allowExpansion":true,"height":9,"transformation":"AspectCrop","width":16,"xPosition":0.5,)"
       R"("yPosition":{"var":"focusY"}})",
       R"({"height":9})", "Transformation: cannot be blank", R"({"height":9,"transformation":""})"},
      {"BackgroundColor", R"({"color":"#00000080","transformation":"BackgroundColor"})",
       R"({"transformation":"BackgroundColor"})", "Color: cannot be blank",
       R"({"color":null,"transformation":"BackgroundColor"})"},
      {"Blur", R"({"sigma":{"var":"blurAmount"},"transformation":"Blur"})",
       R"({"sigma":2,"transformation":"Blur "})", "Transformation: must be a valid value"},
      {"ChromaKey",
       R"({"hue":180,"hueFeather":0.1,"hueTolerance":0.1,"lightnessFeather":0.1,"lightnessTolerance":0.75,)"
       R"("saturationFeather":0.1,"saturationTolerance":0.75,"transformation":"ChromaKey"})",
       R"({"hue":180})", "Transformation: cannot be blank"},
      {"Composite",
       R"({"gravity":"SouthEast","image":{"color":"#ff0000","height":40,"type":"Box","width":120},"placement":"Over",)"
       R"("scale":0.25,"scaleDimension":"width","transformation":"Composite","xPosition":-10,)"
       R"("yPosition":{"var":"offsetY"}})",
       R"({"placement":"Beside","scaleDimension":"depth","transformation":"Composite"})",
       "Image: cannot be blank\nPlacement: {\n\tValue: must be a valid value\n}\n"
       "ScaleDimension: {\n\tValue: must be a valid value\n}",
       R"({"image":null,"placement":"Beside","scaleDimension":"depth","transformation":"Composite"})"},
      // The entries of a compound's list are not its own to check.
      {"Compound",
       R"({"transformation":"Compound","transformations":[{"height":100,"transformation":"Crop","width":100},)"
       R"({"sigma":1.5,"transformation":"Blur"}]})",
       R"({"transformations":[{"transformation":"Crop","width":10}]})", "Transformation: cannot be blank"},
      {"Contrast", R"({"brightness":0.1,"contrast":1.5,"transformation":"Contrast"})",
       R"({"contrast":1.5,"transformation":"contrast"})", "Transformation: must be a valid value"},
      {"Crop",
       R"({"allowExpansion":false,"gravity":"Center","height":400,"transformation":"Crop","width":600,)"
       R"("xPosition":10,"yPosition":{"var":"cropY"}})",
       R"({"transformation":"Crop"})", "Height: cannot be blank\nWidth: cannot be blank",
       R"({"height":null,"transformation":"Crop","width":null})"},
      {"FaceCrop",
       R"({"algorithm":"dnn","confidence":0.5,"failGravity":"Center","focus":"biggestFace","gravity":"North",)"
       R"("height":300,"padding":0.2,"style":"zoom","transformation":"FaceCrop","width":300})",
       R"({"algorithm":"haar","height":300,"style":"stretch","transformation":"FaceCrop"})",
       "Algorithm: {\n\tValue: must be a valid value\n}\nStyle: {\n\tValue: must be a valid value\n}\n"
       "Width: cannot be blank"},
      {"FeatureCrop",
       R"({"failGravity":"Center","featureRadius":8,"gravity":"Center","height":200,"maxFeatures":32,)"
       R"("minFeatureQuality":0.1,"padding":1,"style":"fill","transformation":"FeatureCrop","width":200})",
       R"({"height":200,"style":"Fill","transformation":"FeatureCrop","width":{"var":"w"}})",
       "Style: {\n\tValue: must be a valid value\n}"},
      {"FitAndFill",
       R"({"fillTransformation":{"sigma":8,"transformation":"Blur"},"height":300,"transformation":"FitAndFill",)"
       R"("width":400})",
       R"({"fillTransformation":{"transformation":"Crop","width":10},"height":300,"transformation":"FitAndFill",)"
       R"("width":400})",
       "FillTransformation: {\n\tHeight: cannot be blank\n}"},
      // A seed above 2^31-1 is an ordinary one.
      {"Goop", R"({"chaos":0.3,"density":100,"power":0.5,"seed":2147483648,"transformation":"Goop"})",
       R"({"seed":1})", "Transformation: cannot be blank"},
      {"Grayscale", R"({"transformation":"Grayscale","type":"Rec709"})",
       R"({"transformation":"Grayscale","type":"rec709"})", "Type: {\n\tValue: must be a valid value\n}"},
      {"HSL", R"({"hue":20,"lightness":1.1,"saturation":0.9,"transformation":"HSL"})",
       R"({"hue":20,"transformation":"HSV"})", "Transformation: must be a valid value"},
      {"HSV", R"({"hue":20,"saturation":1.2,"transformation":"HSV","value":0.9})", R"({"value":0.9})",
       "Transformation: cannot be blank"},
      {"IfDimension",
       R"({"default":{"height":300,"transformation":"Resize","width":300},"dimension":"width",)"
       R"("greaterThan":{"sigma":2,"transformation":"Blur"},"lessThan":{"transformation":"Grayscale"},)"
       R"("transformation":"IfDimension","value":{"var":"breakWidth"}})",
       R"({"default":{"height":10,"transformation":"Crop"},"transformation":"IfDimension"})",
       "Default: {\n\tWidth: cannot be blank\n}\nValue: cannot be blank"},
      {"IfOrientation",
       R"({"default":{"transformation":"Grayscale"},"landscape":{"height":500,"transformation":"Crop","width":800},)"
       R"("portrait":{"height":800,"transformation":"Crop","width":500},"square":{"degrees":90,)"
       R"("transformation":"Rotate"},"transformation":"IfOrientation"})",
       R"({"square":{"transformation":"Rotate"},"transformation":"IfOrientation"})",
       "Square: {\n\tDegrees: cannot be blank\n}"},
      {"PexmoraQuery",
       R"({"allowedTransformations":["Crop","Resize","Blur"],"query":{"var":"imquery"},)"
       R"("transformation":"PexmoraQuery"})",
       R"({"allowedTransformations":["Resize","SmartCrop"],"transformation":"PexmoraQuery"})",
       "1: must be a valid value\nQuery: cannot be blank",
       R"({"allowedTransformations":["Resize","SmartCrop"],"query":null,"transformation":"PexmoraQuery"})"},
      {"MaxColors", R"({"colors":{"var":"palette"},"transformation":"MaxColors"})",
       R"({"transformation":"MaxColors"})", "Colors: cannot be blank",
       R"({"colors":null,"transformation":"MaxColors"})"},
      {"Mirror", R"({"horizontal":true,"transformation":"Mirror","vertical":false})",
       R"({"horizontal":true,"transformation":"Flip"})", "Transformation: must be a valid value"},
      {"MonoHue", R"({"hue":{"var":"tint"},"transformation":"MonoHue"})", "{}",
       "Transformation: cannot be blank", R"({"transformation":""})"},
      {"Opacity", R"({"opacity":0.65,"transformation":"Opacity"})", R"({"transformation":"Opacity"})",
       "Opacity: cannot be blank"},
      {"RegionOfInterestCrop",
       R"({"gravity":"Center","height":300,"regionOfInterest":{"anchor":{"x":10,"y":20},"height":100,"width":200},)"
       R"("style":"fill","transformation":"RegionOfInterestCrop","width":300})",
       R"({"height":300,"regionOfInterest":{"center":{"x":5},"radius":10},"transformation":"RegionOfInterestCrop",)"
       R"("width":300})",
       "RegionOfInterest: {\n\tCenter: {\n\t\tY: cannot be blank\n\t}\n}"},
      {"RelativeCrop",
       R"({"east":10,"north":{"var":"top"},"south":10,"transformation":"RelativeCrop","west":-5})",
       R"({"east":10})", "Transformation: cannot be blank"},
      {"RemoveColor", R"({"color":"#ffffff","feather":0.05,"tolerance":0.1,"transformation":"RemoveColor"})",
       R"({"feather":0.05,"transformation":"RemoveColor"})", "Color: cannot be blank"},
      {"Resize",
       R"({"aspect":"fit","height":{"var":"height"},"transformation":"Resize","type":"downsize","width":1024})",
       R"({"aspect":"stretch","transformation":"Resize","type":"shrink"})",
       "Aspect: {\n\tValue: must be a valid value\n}\nType: {\n\tValue: must be a valid value\n}"},
      {"Rotate", R"({"degrees":-90,"transformation":"Rotate"})", R"({"transformation":"Rotate"})",
       "Degrees: cannot be blank"},
      {"Scale", R"({"height":0.5,"transformation":"Scale","width":0.5})",
       R"({"transformation":"Scale","width":2})", "Height: cannot be blank"},
      {"Shear", R"({"transformation":"Shear","xShear":0.1,"yShear":{"var":"shearY"}})", R"({"xShear":0.1})",
       "Transformation: cannot be blank"},
      {"SmartCrop",
       R"({"debug":false,"height":400,"sloppy":true,"style":"crop","transformation":"SmartCrop","width":400})",
       R"({"style":"Crop","transformation":"SmartCrop"})", "Style: {\n\tValue: must be a valid value\n}"},
      {"Trim", R"({"fuzz":0.08,"padding":5,"transformation":"Trim"})",
       R"({"fuzz":1.5,"transformation":"Trim"})", "Fuzz: must be no greater than 1"},
      {"UnsharpMask", R"({"gain":2,"sigma":1.2,"threshold":0.05,"transformation":"UnsharpMask"})",
       R"({"gain":2})", "Transformation: cannot be blank"},

      // Post twins: the main-list record's discriminator, post-breakpoint kinds inside.
      {"CompositePost",
       R"({"gravity":"NorthWest","image":{"fill":"#000000","size":18,"text":{"var":"caption"},"type":"Text",)"
       R"("typeface":"sans-serif"},"placement":"Under","scale":1,"scaleDimension":"height",)"
       R"("transformation":"Composite","xPosition":5,"yPosition":5})",
       R"({"image":{"type":"Text"},"transformation":"CompositePost"})",
       "Image: {\n\tText: cannot be blank\n}\nTransformation: must be a valid value"},
      {"CompoundPost",
       R"({"transformation":"Compound","transformations":[{"transformation":"Grayscale"},)"
       R"({"opacity":0.9,"transformation":"Opacity"}]})",
       R"({"transformation":"CompoundPost"})", "Transformation: must be a valid value"},
      {"IfDimensionPost",
       R"({"default":{"transformation":"Grayscale"},"dimension":"height","equal":{"sigma":1,"transformation":"Blur"},)"
       R"("transformation":"IfDimension","value":400})",
       R"({"dimension":"depth","transformation":"IfDimension"})",
       "Dimension: {\n\tValue: must be a valid value\n}\nValue: cannot be blank"},
      {"IfOrientationPost",
       R"({"landscape":{"brightness":0.2,"transformation":"Contrast"},"portrait":{"hue":30,"transformation":"MonoHue"},)"
       R"("transformation":"IfOrientation"})",
       R"({"portrait":{"transformation":"Opacity"},"transformation":"IfOrientation"})",
       "Portrait: {\n\tOpacity: cannot be blank\n}"},

      // Image sources.
      {"BoxImageType",
       R"({"color":"#336699","height":50,"transformation":{"degrees":45,"transformation":"Rotate"},"type":"Box",)"
       R"("width":50})",
       R"({"type":"box","width":50})", "Type: must be a valid value"},
      {"CircleImageType", R"({"color":"#ffcc00","diameter":64,"type":"Circle","width":64})",
       R"({"diameter":64})", "Type: cannot be blank", R"({"diameter":64,"type":""})"},
      {"TextImageType",
       R"({"fill":"#ffffff","size":32,"stroke":"#000000","strokeSize":2,"text":"50% off",)"
       R"("transformation":{"transformation":"Grayscale"},"type":"Text","typeface":"Helvetica"})",
       R"({"type":"Text"})", "Text: cannot be blank", R"({"text":null,"type":"Text"})"},
      // Without "type" a URL image leaves it out.
      {"URLImageType",
       R"({"transformation":{"height":100,"transformation":"Resize","width":100},)"
       R"("url":"https://images.example.com/badge.png"})",
       R"({"type":"url","url":{"var":"badge"}})", "Type: must be a valid value"},
      {"BoxImageTypePost",
       R"({"color":"#000000","height":10,"transformation":{"sigma":3,"transformation":"Blur"},"type":"Box",)"
       R"("width":10})",
       R"({"transformation":{"transformation":"Opacity"},"type":"Box"})",
       "Transformation: {\n\tOpacity: cannot be blank\n}"},
      {"CircleImageTypePost", R"({"color":"#ff0000","diameter":{"var":"dot"},"type":"Circle"})",
       R"({"diameter":8,"type":"Square"})", "Type: must be a valid value"},
      {"TextImageTypePost", R"({"fill":"#ffffff","text":"© Example","type":"Text"})",
       R"({"fill":"#fff","transformation":{"transformation":"Composite"},"type":"Text"})",
       "Text: cannot be blank\nTransformation: {\n\tImage: cannot be blank\n}"},
      {"URLImageTypePost", R"({"type":"URL","url":"https://images.example.com/frame.png"})",
       R"({"transformation":{"transformation":"Blur"}})", "URL: cannot be blank",
       R"({"transformation":{"transformation":"Blur"},"url":null})"},

      // Shapes.
      {"CircleShapeType", R"({"center":{"x":100,"y":120},"radius":50})", R"({"center":{"x":100}})",
       "Center: {\n\tY: cannot be blank\n}\nRadius: cannot be blank",
       R"({"center":{"x":100,"y":null},"radius":null})"},
      {"PointShapeType", R"({"x":{"var":"px"},"y":0.5})", R"({"x":1})", "Y: cannot be blank"},
      {"PolygonShapeType", R"({"points":[{"x":0,"y":0},{"x":100,"y":0},{"x":50,"y":80}]})",
       R"({"points":[{"x":0,"y":0},{"x":1}]})", "Points[1]: {\n\tY: cannot be blank\n}"},
      {"RectangleShapeType", R"({"anchor":{"x":0,"y":0},"height":200,"width":300})", R"({"height":200})",
       "Anchor: cannot be blank\nWidth: cannot be blank", R"({"anchor":null,"height":200,"width":null})"},
      {"UnionShapeType", R"({"shapes":[{"center":{"x":50,"y":50},"radius":25},{"shapes":[{"x":1,"y":2}]}]})",
       R"({"shapes":[{"center":{"x":1,"y":1},"radius":null}]})",
       "Shapes[0]: {\n\tRadius: cannot be blank\n}"},
  };
}

// Takes both documents of a row through the same reader. The first must survive reading, writing
// and validation unchanged; the second must read too and fail in validation alone, which keeps the
// border between the two steps fixed.
TEST(ModelTest, EveryKindReadsAndWritesItsPlatformJSONAndValidates) {
  for (const KindCase& c : KindCases()) {
    // Adds the kind to the message of a failure below, which would otherwise point at the same
    // source line for all rows.
    SCOPED_TRACE(c.kind);
    Result<Record> r = Decode(c.kind, c.json);
    // An assertion rather than an expectation, because the lines below reach into the result. It
    // leaves the whole test, so the rows after a kind that cannot be read are not run.
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->name(), c.kind);
    // The fallback "?" is not JSON and so equals no expected text: a failed encoding appears as a
    // plain mismatch.
    EXPECT_EQ(r->ToJson().value_or("?"), c.json) << "members in field order, nothing added or lost";
    EXPECT_EQ(Problems(r->Validate()), "");
    Result<Record> bad = Decode(c.kind, c.invalid);
    // If this fails, the row's second document is wrong in its JSON types, not in its values.
    ASSERT_TRUE(bad.ok()) << bad.error();
    EXPECT_EQ(Problems(bad->Validate()), c.problems);
    // Required members that were absent come back as null or "" here, so the written text can
    // differ from the one that was read.
    if (!c.rewritten.empty()) {
      EXPECT_EQ(bad->ToJson().value_or("?"), c.rewritten);
    }
  }
}

// Holds the table against the model. Walking the families finds a kind without a row, and the
// fixed counts find kinds that came or went unnoticed.
TEST(ModelTest, TheCasesCoverEveryMemberOfEveryFamily) {
  std::set<std::string> covered;
  // A set, so two rows for one kind count once and cannot hide a missing one.
  for (const KindCase& c : KindCases()) covered.insert(c.kind);
  size_t members = 0;
  for (const Family* f : Model().families) {
    for (const RecordKind* k : f->members) {
      // Counts places in families, not distinct kinds: a transformation that belongs to both the
      // main and the post-breakpoint family is counted twice.
      ++members;
      EXPECT_TRUE(covered.count(k->name)) << k->name << " of " << f->name;
    }
  }
  // 33 main-list and 18 post-breakpoint transformations, 4 + 4 image sources, 5 shapes.
  EXPECT_EQ(members, 64u);
  // Fewer than the 64 places because 14 of the 18 post-breakpoint transformations are the main
  // list's own records: 33 + 4 post twins + 8 image sources + 5 shapes = 50. An extra row with a
  // name outside the families would make this 51.
  EXPECT_EQ(covered.size(), 50u);
  // The same number as the rows in HolderCases, whose test compares the two sizes.
  EXPECT_EQ(Model().holders.size(), 26u);
  // The 50 kinds of the families and the 12 named in the message give 62.
  EXPECT_EQ(Model().records.size(), 62u) << "and the ten policy records and the two reference records";
}

// What a family's key is depends on the family: the discriminator's value for transformations, the
// type name for images, and for shapes the name of a member that marks the shape.
TEST(ModelTest, FamiliesPickTheirMembersByTheirKeys) {
  // The result is dereferenced at once, so the name has to be one the model knows. The same holds
  // for the other lookups written with a leading star.
  const Family& post = *FindFamily("TransformationTypePost");
  // The same discriminator stands for different records in the two families; the family asked
  // decides, and the JSON does not tell them apart.
  EXPECT_EQ(post.Find("Composite")->name, "CompositePost");
  // Compares addresses, so it asks for the very same record and not merely for one that looks
  // alike.
  EXPECT_EQ(post.Find("Blur"), FindFamily("TransformationType")->Find("Blur"))
      << "shared kinds are one record";
  // Resize belongs to the main list alone; a key without a member gives null, which the list
  // readers turn into an error.
  EXPECT_EQ(post.Find("Resize"), nullptr);
  // Found in small letters although documents write "URL": image names disregard letter case,
  // unlike transformation names, where "blur" is refused.
  EXPECT_EQ(FindFamily("ImageTypePost")->Find("url")->name, "URLImageTypePost");
  // A shape has no discriminator, so the presence of "anchor" is what marks a rectangle.
  EXPECT_EQ(FindFamily("ShapeType")->Find("anchor")->name, "RectangleShapeType");
  // Names and keys: the key with its first letter raised, unless the row names it.
  const RecordKind& crop = *FindRecord("Crop");
  // Field looks up by the record's field name, Member by the JSON key. "xPosition" with its first
  // letter raised is "XPosition", so this pair follows the general rule.
  EXPECT_EQ(crop.Field("XPosition")->key, "xPosition");
  EXPECT_EQ(crop.Member("XPOSITION")->name, "XPosition") << "keys match without regard to letter case";
  // Raising the first letter of "url" would give "Url", so this name has to be stated in the
  // model's row. The next one is stated for the same reason, since the rule would yield
  // "PlaceholderVideoUrl".
  EXPECT_EQ(FindRecord("URLImageType")->Field("URL")->key, "url");
  EXPECT_EQ(FindRecord("OutputVideo")->Field("PlaceholderVideoURL")->key, "placeholderVideoUrl");
}

// ---- holders ----

struct HolderCase {
  // Used to look the holder up and also to build the start of the expected error, "unmarshalling "
  // and this name.
  std::string holder;
  std::string literal;  // "" for the holder that only names a variable
  std::string outside;  // a literal its validation refuses; "" where any passes
  // JSON that Decode itself must refuse, in contrast to the outside literal, which reads and fails
  // later. For most rows it is a value of another JSON type.
  std::string unreadable;
  std::string reader;  // the reader's text after the holder's sentinel
};

// One row for each holder in the model. The holders with a fixed set of names are strict about
// letter case: "Height" is outside where "height" passes, and "north" where "NorthWest" does. The
// boolean, integer, number and string holders have no such set, so their outside column is empty.
std::vector<HolderCase> HolderCases() {
  // The type named in the reader's text is that of the literal, not of the holder, as in "bool"
  // for BooleanVariableInline. The query holder has no literal and names InlineVariable instead.
  // The integer row's text also repeats the number, because 5.5 is of the right JSON type and
  // fails by its value.
  return {
      {"AppendGravityPriorityVariableInline", R"("horizontal")", R"("diagonal")", "true",
       "json: cannot unmarshal bool into value of type AppendGravityPriority"},
      {"BooleanVariableInline", "true", "", R"("true")",
       "json: cannot unmarshal string into value of type bool"},
      {"CompositePlacementVariableInline", R"("Stencil")", R"("over")", "1",
       "json: cannot unmarshal number into value of type CompositePlacement"},
      {"CompositePostPlacementVariableInline", R"("Mask")", R"("Overlay")", "[]",
       "json: cannot unmarshal array into value of type CompositePostPlacement"},
      {"CompositePostScaleDimensionVariableInline", R"("height")", R"("Height")", "2",
       "json: cannot unmarshal number into value of type CompositePostScaleDimension"},
      {"CompositeScaleDimensionVariableInline", R"("width")", R"("depth")", "false",
       "json: cannot unmarshal bool into value of type CompositeScaleDimension"},
      {"FaceCropAlgorithmVariableInline", R"("cascade")", R"("haar")", "0",
       "json: cannot unmarshal number into value of type FaceCropAlgorithm"},
      {"FaceCropFocusVariableInline", R"("allFaces")", R"("all")", R"(["allFaces"])",
       "json: cannot unmarshal array into value of type FaceCropFocus"},
      {"FaceCropStyleVariableInline", R"("fill")", R"("stretch")", "3",
       "json: cannot unmarshal number into value of type FaceCropStyle"},
      {"FeatureCropStyleVariableInline", R"("crop")", R"("Crop")", "true",
       "json: cannot unmarshal bool into value of type FeatureCropStyle"},
      {"GravityPostVariableInline", R"("SouthWest")", R"("Middle")", "5",
       "json: cannot unmarshal number into value of type GravityPost"},
      // An object is a reference only when its "var" is a text.
      {"GravityVariableInline", R"("NorthWest")", R"("north")", R"({"var":5})",
       "json: cannot unmarshal object into value of type Gravity"},
      {"GrayscaleTypeVariableInline", R"("Brightness")", R"("Rec2020")", "1",
       "json: cannot unmarshal number into value of type GrayscaleType"},
      {"IfDimensionDimensionVariableInline", R"("both")", R"("area")", "2",
       "json: cannot unmarshal number into value of type IfDimensionDimension"},
      {"IfDimensionPostDimensionVariableInline", R"("width")", R"("Width")", "[]",
       "json: cannot unmarshal array into value of type IfDimensionPostDimension"},
      {"IntegerVariableInline", "-42", "", "5.5",
       "json: cannot unmarshal number 5.5 into value of type int64"},
      {"NumberVariableInline", "0.25", "", R"("0.25")",
       "json: cannot unmarshal string into value of type float64"},
      {"OutputImagePerceptualQualityVariableInline", R"("mediumHigh")", R"("HIGH")", "5",
       "json: cannot unmarshal number into value of type OutputImagePerceptualQuality"},
      {"OutputVideoPerceptualQualityVariableInline", R"("low")", R"("lowest")", "true",
       "json: cannot unmarshal bool into value of type OutputVideoPerceptualQuality"},
      {"OutputVideoVideoAdaptiveQualityVariableInline", R"("medium")", R"("auto")", "1",
       "json: cannot unmarshal number into value of type OutputVideoVideoAdaptiveQuality"},
      {"QueryVariableInline", "", "", R"("q")",
       "json: cannot unmarshal string into value of type InlineVariable"},
      {"RegionOfInterestCropStyleVariableInline", R"("zoom")", R"("Zoom")", "0",
       "json: cannot unmarshal number into value of type RegionOfInterestCropStyle"},
      {"ResizeAspectVariableInline", R"("ignore")", R"("stretch")", "1",
       "json: cannot unmarshal number into value of type ResizeAspect"},
      {"ResizeTypeVariableInline", R"("upsize")", R"("grow")", R"({"var":[]})",
       "json: cannot unmarshal object into value of type ResizeType"},
      {"SmartCropStyleVariableInline", R"("crop")", R"("cut")", "2",
       "json: cannot unmarshal number into value of type SmartCropStyle"},
      {"StringVariableInline", R"("#ff00ff")", "", "7",
       "json: cannot unmarshal number into value of type string"},
  };
}

// Each holder stands for either a literal or a reference of the form {"var":name}. Both forms have
// to come back unchanged and pass validation, a bad value has to pass the reader and fail the
// rules, and a wrong type has to fail the reader.
TEST(ModelTest, EveryHolderReadsAndWritesALiteralOrAVariable) {
  std::set<std::string> covered;
  for (const HolderCase& c : HolderCases()) {
    SCOPED_TRACE(c.holder);
    covered.insert(c.holder);
    const HolderKind* h = FindHolder(c.holder);
    // The loop below works through this pointer, so a name the model lacks must end the test here.
    ASSERT_NE(h, nullptr);
    // The reference is tried with every holder, including those with a fixed set of names: the
    // name "setting" is not measured against that set.
    for (const std::string& text : {c.literal, std::string(R"({"var":"setting"})")}) {
      // Skips the literal of the query holder, which has none. Without this, Decode would be given
      // an empty text.
      if (text.empty()) continue;
      Result<Holder> got = h->Decode(text);
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(h->Encode(*got).value_or("?"), text);
      EXPECT_EQ(Problems(h->Validate(*got)), "");
    }
    // Rows whose holder takes any literal have nothing to refuse at this step.
    if (!c.outside.empty()) {
      Result<Holder> got = h->Decode(c.outside);
      ASSERT_TRUE(got.ok()) << "any text reads; only validation knows the values";
      // The problem is reported under "Value", the literal's place in the holder. Inside a record
      // the same line appears one level deeper, under the name of the field.
      EXPECT_EQ(Problems(h->Validate(*got)), "Value: must be a valid value");
    }
    Result<Holder> bad = h->Decode(c.unreadable);
    ASSERT_FALSE(bad.ok());
    // The whole message is compared, sentinel text first and the reader's text after it.
    EXPECT_EQ(bad.error().Message(), "unmarshalling " + c.holder + ": " + c.reader);
    // Matching text is not enough for callers that test for a cause, so the holder's own sentinel
    // must also be found in the error.
    EXPECT_TRUE(Is(bad.error(), h->sentinel));
  }
  // Every row was found in the model and duplicates collapse in the set, so equal sizes mean that
  // no holder is without a row.
  EXPECT_EQ(covered.size(), Model().holders.size());
}

// The edge cases of the holder forms: both parts set, neither set, members beyond "var", and
// numbers at the limits of their type.
TEST(ModelTest, HolderForms) {
  const HolderKind& gravity = *FindHolder("GravityVariableInline");
  const HolderKind& integer = *FindHolder("IntegerVariableInline");
  const HolderKind& query = *FindHolder("QueryVariableInline");
  // This holder has both a name and a literal, a state that reading one JSON text does not produce
  // but code can build.
  EXPECT_EQ(gravity.Encode({"pos", Literal("North")}).value_or("?"), R"("North")") << "the value wins";
  // The member "other" is ignored; an object counts as a reference by its "var".
  EXPECT_EQ(gravity.Decode(R"({"var":"pos","other":1})").value_or(Holder{}), Holder::Var("pos"));
  // An object without "var" is still read as a reference, to the empty name. Refusing it is left
  // to validation.
  EXPECT_EQ(gravity.Decode("{}").value_or(Holder{}), Holder::Var(""));
  // The number holder keeps a floating-point value even for a whole number, and writes 5.0 back as
  // 5, without a fraction.
  EXPECT_EQ(FindHolder("NumberVariableInline")->Decode("5").value_or(Holder{}), Holder::Of(5.0));
  EXPECT_EQ(FindHolder("NumberVariableInline")->Encode(Holder::Of(5.0)).value_or("?"), "5");
  // 9223372036854775807 is the largest int64 and must be kept exactly. The loop below holds
  // 9223372036854775808, one more, which must be refused and not wrapped round or rounded.
  EXPECT_EQ(integer.Decode("9223372036854775807").value_or(Holder{}), Holder::Of(int64_t{INT64_MAX}));
  // 5.0 and 1e2 are whole in value but not in notation. The reader for a single holder goes by the
  // notation; the list reader accepts such forms, as WholeNumbersInListsAreReadAsTheyMean shows.
  for (const char* text : {"5.0", "1e2", R"("5")", "9223372036854775808"}) {
    EXPECT_FALSE(integer.Decode(text).ok()) << text << ": a holder read alone takes whole numbers only";
  }
  // The number is quoted as it was written, 5.0 and not 5, so the message leads back to the input.
  EXPECT_EQ(
      integer.Decode("5.0").error().Message(),
      "unmarshalling IntegerVariableInline: json: cannot unmarshal number 5.0 into value of type int64");
  // For this holder the name is the one thing it can carry, so an empty one is a problem, reported
  // under "Name".
  EXPECT_EQ(Problems(query.Validate(query.Decode("{}").value_or(Holder{}))), "Name: cannot be blank");
  // With neither a literal nor a name there is nothing to write. Encoding then fails instead of
  // giving null or an empty text, and the message names the holder's type.
  EXPECT_EQ(integer.Encode(Holder{}).error().Message(),
            "json: error calling MarshalJSON for type IntegerVariableInline: unexpected end of JSON input");
}

// ---- families at any depth ----

TEST(ModelTest, NestedKindsAreChosenWhereTheyStand) {
  // The two lists read one and the same text below. What differs is the family behind each, and
  // with it the kinds chosen at every level.
  const ListKind& main = *FindList("Transformations");
  const ListKind& post = *FindList("PostBreakpointTransformations");
  // Five levels deep: IfOrientation, its default Composite, the Box image, that image's FitAndFill
  // and the Blur that fills. Transformations and image sources alternate, so the choice of family
  // has to be handed down through both.
  const std::string nested =
      R"([{"default":{"image":{"transformation":{"fillTransformation":{"sigma":2,"transformation":"Blur"},)"
      R"("height":10,"transformation":"FitAndFill","width":10},"type":"Box"},"transformation":"Composite"},)"
      R"("transformation":"IfOrientation"}])";
  Result<Value::List> list = DecodeList(main, nested);
  ASSERT_TRUE(list.ok()) << list.error();
  // The references from here on are reached through list, one from the other, so list has to stay
  // as it is while they are in use.
  const Record& top = *list->at(0).AsRecord();
  const Record& composite = *top.Get("Default").AsRecord();
  const Record& box = *composite.Get("Image").AsRecord();
  const Record& fit = *box.Get("Transformation").AsRecord();
  EXPECT_EQ(top.name(), "IfOrientation");
  EXPECT_EQ(composite.name(), "Composite");
  EXPECT_EQ(box.name(), "BoxImageType");
  EXPECT_EQ(fit.name(), "FitAndFill");
  // Blur stands at the bottom and is the same record kind as at the top of a list; a level further
  // down changes nothing for it.
  EXPECT_EQ(fit.Get("FillTransformation").AsRecord()->name(), "Blur");
  EXPECT_EQ(EncodeList(*list).value_or("?"), nested);

  // The same text in the post-breakpoint list: every level is a post kind, and FitAndFill is none.
  Result<Value::List> in_post = DecodeList(post, nested);
  // The first three levels do exist in the post-breakpoint family, so the reading gets as far as
  // the box's transformation before it fails.
  ASSERT_FALSE(in_post.ok());
  // The message grows from the outside in, one step for each record entered. It names the record
  // kinds, so it says IfOrientationPost where the text says "IfOrientation". The step that fails
  // names the value found, FitAndFill.
  EXPECT_EQ(
      in_post.error().Message(),
      "unmarshalling post breakpoint transformation list: unmarshalling IfOrientationPost: unmarshalling "
      "CompositePost: unmarshalling BoxImageTypePost: invalid transformation type: FitAndFill");
  // A text that stays within the post-breakpoint kinds: IfDimension, Composite, a Text image and a
  // Compound that holds a list of its own.
  const std::string post_nested =
      R"([{"lessThan":{"image":{"text":"x","transformation":{"transformation":"Compound","transformations":)"
      R"([{"transformation":"Grayscale"}]},"type":"Text"},"transformation":"Composite"},)"
      R"("transformation":"IfDimension","value":300}])";
  // The failed result is replaced, and the references below are taken after that, from the new
  // list.
  in_post = DecodeList(post, post_nested);
  ASSERT_TRUE(in_post.ok()) << in_post.error();
  const Record& dim = *in_post->at(0).AsRecord();
  const Record& text = *dim.Get("LessThan").AsRecord()->Get("Image").AsRecord();
  EXPECT_EQ(dim.name(), "IfDimensionPost");
  EXPECT_EQ(text.name(), "TextImageTypePost");
  // The Compound is chosen below an image source, which shows that the image hands the
  // post-breakpoint family on to its own transformation.
  EXPECT_EQ(text.Get("Transformation").AsRecord()->name(), "CompoundPost");
  // Written back it is the same text again: the "Post" in the kind names does not reach the JSON.
  EXPECT_EQ(EncodeList(*in_post).value_or("?"), post_nested);
}

struct Refused {
  // A short label for the trace; it has no part in the comparison.
  std::string name;
  std::string list;  // the list kind read
  std::string json;
  // The complete message. A change to the wording of one step therefore touches the rows that pass
  // through it.
  std::string text;
  std::vector<std::string> not_causes = {};  // inner sentinels that stay text
};

// Reads lists that must fail and fixes which failure is reported. A list is refused as a whole,
// even when an entry before the bad one is good, as in the row with a Blur followed by 1.
TEST(ModelTest, DiscriminatorsThatChooseNothingAreRefused) {
  // The wording tells where a name failed: "unsupported transformation type" for an entry of the
  // list that is read, "invalid transformation type" for one inside a member. Of several bad
  // branches one is reported: with default null and lessThan 7 the text speaks of 'default'. The
  // shape {"y":1} has none of the marking members, as a point is known by its x. For "Image" with
  // a capital letter the value ends in the ordinary field reader, which cannot take an object for
  // an image and says so.
  const std::vector<Refused> cases = {
      {"names match with their case", "Transformations", R"([{"transformation":"blur"}])",
       "unmarshalling transformation list: unsupported transformation type: blur"},
      {"a main-list kind in the post list", "PostBreakpointTransformations",
       R"([{"transformation":"Resize","width":10}])",
       "unmarshalling post breakpoint transformation list: unsupported transformation type: Resize"},
      {"a main-list kind in a post branch",
       "PostBreakpointTransformations",
       R"([{"default":{"transformation":"Resize"},"transformation":"IfDimension","value":1}])",
       "unmarshalling post breakpoint transformation list: unmarshalling IfDimensionPost: invalid "
       "transformation "
       "type: Resize",
       {"unmarshalling IfDimensionPost"}},
      {"the path of sentinels",
       "PostBreakpointTransformations",
       R"([{"image":{"transformation":{"transformation":"Resize"},"type":"Box"},"transformation":"Composite"}])",
       "unmarshalling post breakpoint transformation list: unmarshalling CompositePost: unmarshalling "
       "BoxImageTypePost: invalid transformation type: Resize",
       {"unmarshalling CompositePost", "unmarshalling BoxImageTypePost"}},
      {"no discriminator", "Transformations", R"([{"sigma":1}])",
       "unmarshalling transformation list: transformation should contain 'transformation' field"},
      {"a null element", "Transformations", "[null]",
       "unmarshalling transformation list: transformation should contain 'transformation' field"},
      {"a discriminator that is no text", "Transformations", R"([{"transformation":null}])",
       "unmarshalling transformation list: 'transformation' field on transformation entry should be a "
       "string"},
      {"an element that is no object", "Transformations", R"([{"transformation":"Blur"},1])",
       "unmarshalling transformation list: json: cannot unmarshal number into value of type object"},
      {"an object for the list", "Transformations", R"({"transformation":"Blur"})",
       "unmarshalling transformation list: json: cannot unmarshal object into value of type []object"},
      {"a region of interest of no shape", "Transformations",
       R"([{"height":1,"regionOfInterest":{"y":1},"transformation":"RegionOfInterestCrop","width":1}])",
       "unmarshalling transformation list: unmarshalling RegionOfInterestCrop: invalid shape type"},
      {"a union shape of no shape", "Transformations",
       R"([{"height":1,"regionOfInterest":{"shapes":[{"radius":1},{"y":1}]},"transformation":"RegionOfInterestCrop",)"
       R"("width":1}])",
       "unmarshalling transformation list: unmarshalling RegionOfInterestCrop: invalid shape type"},
      {"a region of interest that is no object", "Transformations",
       R"([{"height":1,"regionOfInterest":null,"transformation":"RegionOfInterestCrop","width":1}])",
       "unmarshalling transformation list: unmarshalling RegionOfInterestCrop: 'regionOfInterest' field on "
       "RegionOfInterestCrop should be a map"},
      {"an image without type or url", "Transformations",
       R"([{"image":{"color":"#fff"},"transformation":"Append"}])",
       "unmarshalling transformation list: unmarshalling Append: missing image type"},
      {"an image type that is no text", "Transformations",
       R"([{"image":{"type":5},"transformation":"Composite"}])",
       "unmarshalling transformation list: unmarshalling Composite: 'type' field on image should be a "
       "string"},
      {"an empty image type", "Transformations", R"([{"image":{"type":""},"transformation":"Composite"}])",
       "unmarshalling transformation list: unmarshalling Composite: invalid image type: "},
      {"an unknown image type", "Transformations",
       R"([{"image":{"type":"Square"},"transformation":"Append"}])",
       "unmarshalling transformation list: unmarshalling Append: invalid image type: Square"},
      {"a null image", "Transformations", R"([{"image":null,"transformation":"Append"}])",
       "unmarshalling transformation list: unmarshalling Append: 'image' field on Append should be a map"},
      {"a branch that is no object", "Transformations",
       R"([{"landscape":"Blur","transformation":"IfOrientation"}])",
       "unmarshalling transformation list: unmarshalling IfOrientation: 'landscape' field on IfOrientation "
       "should be a "
       "map"},
      {"the first bad branch only", "Transformations",
       R"([{"default":null,"lessThan":7,"transformation":"IfDimension","value":1}])",
       "unmarshalling transformation list: unmarshalling IfDimension: 'default' field on IfDimension should "
       "be a map"},
      {"a family key in another case chooses nothing", "Transformations",
       R"([{"Image":{"type":"Box"},"transformation":"Composite"}])",
       "unmarshalling transformation list: unmarshalling Composite: json: cannot unmarshal object into "
       "record field "
       "Composite.image of type ImageType"},
      {"a holder's failure in a plain kind",
       "Transformations",
       R"([{"height":"tall","transformation":"Crop","width":1}])",
       "unmarshalling transformation list: unmarshalling IntegerVariableInline: json: cannot unmarshal "
       "string into "
       "value of type int64",
       {"unmarshalling IntegerVariableInline"}},
      {"an integer with a fraction in a list", "Transformations",
       R"([{"height":100.5,"transformation":"Crop","width":1}])",
       "unmarshalling transformation list: unmarshalling IntegerVariableInline: json: cannot unmarshal "
       "number 100.5 "
       "into value of type int64"},
  };
  // The same checks run for each row, with the reader chosen by the list's name.
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    const ListKind& list = *FindList(c.list);
    Result<Value::List> got = DecodeList(list, c.json);
    // The error is read below, so a list that reads without one must stop the test.
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().Message(), c.text);
    // Whatever failed inside, the list's own sentinel is the cause a caller can test for.
    EXPECT_TRUE(Is(got.error(), list.sentinel));
    // Rows that name no inner sentinels skip this loop.
    for (const std::string& inner : c.not_causes) {
      // Finds the sentinel that an inner text belongs to. "unmarshalling " is 14 characters long,
      // so substr(14) leaves the kind's name: "unmarshalling CompositePost" gives "CompositePost".
      // A text that begins with the integer holder's name goes to the holders; a row with another
      // holder would need a branch of its own, since the rest are looked up as records.
      const Error& sentinel = inner.starts_with("unmarshalling Integer")
                                  ? FindHolder("IntegerVariableInline")->sentinel
                                  : FindRecord(inner.substr(14))->sentinel;
      // Wrapping keeps the inner message but not its identity, so code cannot branch on which
      // record or holder inside the list failed.
      EXPECT_FALSE(Is(got.error(), sentinel)) << inner << " survives as text only";
    }
  }
}

// Follows the choice of image and shape kinds from the keys present in the JSON, including null
// values, keys of two shapes at once and shapes within shapes.
TEST(ModelTest, ImageAndShapeKindsFollowTheirKeys) {
  const ListKind& main = *FindList("Transformations");
  // Reads a list and hands out its first record by value, since the list ends with the call. A
  // fatal assertion cannot be used in a function that returns a value, so a failure is recorded as
  // an expectation and an empty record is returned.
  auto first = [&](const std::string& json) {
    Result<Value::List> l = DecodeList(main, json);
    EXPECT_TRUE(l.ok()) << l.error();
    return l.ok() ? *l->at(0).AsRecord() : Record();
  };
  // Image names read in any case, and the record keeps what it was given.
  Record box = first(R"([{"image":{"type":"BOX"},"transformation":"Append"}])");
  // The kind is picked although the name is in capitals.
  EXPECT_EQ(box.Get("Image").AsRecord()->name(), "BoxImageType");
  // Reading is lenient and validation is not: the text stays "BOX", and a "type" that is not
  // spelled exactly fails later, as "box" does in the BoxImageType row.
  EXPECT_EQ(box.Get("Image").AsRecord()->Get("Type").Text(), "BOX");
  Record url = first(R"([{"image":{"url":"https://x.example/a.png"},"transformation":"Append"}])");
  // Without "type" the "url" member is enough to choose the kind.
  EXPECT_EQ(url.Get("Image").AsRecord()->name(), "URLImageType");
  // A radius wins over points, which the circle does not have; a point may have null coordinates.
  auto roi = [&](const std::string& shape) {
    // Puts a shape's text into an otherwise complete crop and returns the value read for it. The
    // record from first is a temporary, and the lambda returns a copy, so the value outlives it.
    return first(R"([{"height":1,"regionOfInterest":)" + shape +
                 R"(,"transformation":"RegionOfInterestCrop","width":1}])")
        .Get("RegionOfInterest");
  };
  // Keys of two shapes are present and the circle is chosen. Its record has no points, so they are
  // gone from the output, while the missing center is written as null.
  EXPECT_EQ(roi(R"({"points":[],"radius":3})").AsRecord()->ToJson().value_or("?"),
            R"({"center":null,"radius":3})");
  // The key x alone makes it a point, even with null as its value; y is required and is added as
  // null.
  EXPECT_EQ(roi(R"({"x":null})").AsRecord()->ToJson().value_or("?"), R"({"x":null,"y":null})");
  // The list is copied into shapes within this statement, while the temporaries it is reached
  // through still exist.
  Value shapes = roi(R"({"shapes":[{"anchor":{"x":0,"y":0},"height":1,"width":1},{"shapes":[{"center":null,)"
                     R"("radius":1}]},null]})")
                     .AsRecord()
                     ->Get("Shapes");
  // The null entry is counted, so the entries after it would keep their index.
  ASSERT_EQ(shapes.AsList()->size(), 3u);
  EXPECT_EQ(shapes.AsList()->at(0).AsRecord()->name(), "RectangleShapeType");
  // A union may hold another union, and the inner entries are chosen by the same keys: "radius"
  // makes this one a circle.
  EXPECT_EQ(shapes.AsList()->at(1).AsRecord()->Get("Shapes").AsList()->at(0).AsRecord()->name(),
            "CircleShapeType");
  EXPECT_TRUE(shapes.AsList()->at(2).absent()) << "a null shape stays null";
  // It is the presence of the key that counts: an anchor of null still makes a rectangle.
  EXPECT_EQ(ShapeTypeFromKeys(*json::Any::Parse(R"({"anchor":null})")).name(), "RectangleShapeType");
  // Asked directly, a shape that fits no kind gives an empty record and no error. In a list the
  // same input ends as "invalid shape type".
  EXPECT_TRUE(ShapeTypeFromKeys(*json::Any::Parse(R"({"y":1})")).empty());
}

// Lists are read as the platform's model reads them after a round through floating point: a
// whole number with a fraction or an exponent is that number; integers keep every digit.
TEST(ModelTest, WholeNumbersInListsAreReadAsTheyMean) {
  // 100.0 and 1e2 both become the integer 100. 9007199254740993 is 2^53 + 1, which a double cannot
  // hold: passed through one it would come back as 9007199254740992. So the digits of an integer
  // must not take the way through floating point. A number with a true fraction, such as 100.5, is
  // still refused.
  Result<Value::List> l =
      DecodeList(*FindList("Transformations"),
                 R"([{"height":100.0,"transformation":"Crop","width":1e2,"xPosition":9007199254740993},)"
                 R"({"seed":9223372036854775807,"transformation":"Goop"}])");
  ASSERT_TRUE(l.ok()) << l.error();
  EXPECT_EQ(EncodeList(*l).value_or("?"),
            R"([{"height":100,"transformation":"Crop","width":100,"xPosition":9007199254740993},)"
            R"({"seed":9223372036854775807,"transformation":"Goop"}])");
  // 1e19 is whole, but above the largest int64 of about 9.22e18, so it is refused instead of being
  // cut down.
  EXPECT_FALSE(DecodeList(*FindList("Transformations"), R"([{"seed":1e19,"transformation":"Goop"}])").ok());
  // A null in place of the list reads as a list without entries, not as an error; a null inside a
  // list is refused.
  Result<Value::List> empty = DecodeList(*FindList("Transformations"), "null");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
}

// Covers records put together in code, where no reader has looked at the values first.
TEST(ModelTest, ABuiltRecordIsWrittenAsItsFieldsSay) {
  Record crop = Record::Of("Crop");
  // The members are set in another order than they are written: the output follows the kind's
  // field order, with height before transformation before width.
  crop.Set("Transformation", "Crop").Set("Width", Holder::Of(int64_t{200})).Set("Height", Holder::Var("h"));
  EXPECT_EQ(crop.ToJson().value_or("?"),
            R"({"height":{"var":"h"},"transformation":"Crop","width":200})");
  // The encoder neither fills nor checks a discriminator; validation does.
  Record fit = Record::Of("FitAndFill");
  // The outer record is complete, so the one problem found below comes from the record inside it.
  fit.Set("Transformation", "FitAndFill").Set("Width", Holder::Of(1)).Set("Height", Holder::Of(1));
  fit.Set("FillTransformation", Record::Of("Blur").Set("Transformation", "Blurr"));
  // Validation goes down into the nested record and reports the misspelt "Blurr" under the field
  // that holds it.
  EXPECT_EQ(Problems(fit.Validate()), "FillTransformation: {\n\tTransformation: must be a valid value\n}");
  Record blur = Record::Of("Blur");
  // Creating a record by its kind name does not set the discriminator. It is written as an empty
  // text, since it is required, while the optional sigma is left out.
  EXPECT_EQ(blur.ToJson().value_or("?"), R"({"transformation":""})");
  // Reads that output back: the discriminator is present and a text, so it passes those two checks
  // and fails at the lookup, and the message ends right after the colon.
  Result<Value::List> again = DecodeList(*FindList("Transformations"), "[" + *blur.ToJson() + "]");
  EXPECT_EQ(again.error().Message(), "unmarshalling transformation list: unsupported transformation type: ");
  // Text is escaped as the platform's encoder escapes it.
  EXPECT_EQ(Record::Of("BackgroundColor").Set("Color", Holder::Of("<a&b>")).ToJson().value_or("?"),
            R"({"color":"\u003ca\u0026b\u003e","transformation":""})");
  // Members without a field are dropped.
  Result<Record> extra = Decode("Blur", R"({"extra":1,"sigma":2,"transformation":"Blur"})");
  // Reading raises no error for the unknown member, so a document that is read and written again
  // can lose content without a sign of it.
  EXPECT_EQ(extra->ToJson().value_or("?"), R"({"sigma":2,"transformation":"Blur"})");
}

// ---- policies ----

struct PolicyCase {
  // These documents are read and validated but not written back, so their members need not be
  // complete or in order.
  std::string kind;
  std::string json;
  // "" for a policy that passes, as Problems returns it.
  std::string problems;
};

// Walks the limits of the policy members, from both sides where a range has two ends:
// rolloutDuration from 3600 to 604800 and serveStaleDuration from 0 to 2592000. The rows one step
// outside, such as 3599 and 604801, fix the limits as inclusive.
TEST(ModelTest, PolicyRules) {
  // The members that the two output kinds have in common, without the braces, so that a row can
  // add its own "video" flag before closing the object.
  const std::string out = R"("dateCreated":"d","id":"p","previousVersion":1,"rolloutInfo":{"endTime":2,)"
                          R"("rolloutDuration":3600,"startTime":1},"user":"u","version":2)";
  // Zero counts as blank. An optional rolloutDuration of 0 therefore passes although it lies below
  // 3600, and a required version of 0 is reported as "cannot be blank". A variable's empty default
  // passes for the type "string" and is blank for "number". A reference such as {"var":"anything"}
  // passes where a literal "HIGH" does not. The flag must agree with the kind: "video":true fails
  // in an image policy.
  const std::vector<PolicyCase> cases = {
      {"PolicyInputImage", R"({"rolloutDuration":3600,"serveStaleDuration":0})", ""},
      {"PolicyInputImage", R"({"rolloutDuration":604800,"serveStaleDuration":2592000})", ""},
      {"PolicyInputImage", R"({"rolloutDuration":0})", ""},
      {"PolicyInputImage", R"({"rolloutDuration":3599,"serveStaleDuration":-1})",
       "RolloutDuration: must be no less than 3600\nServeStaleDuration: must be no less than 0"},
      {"PolicyInputImage", R"({"rolloutDuration":604801,"serveStaleDuration":2592001})",
       "RolloutDuration: must be no greater than 604800\nServeStaleDuration: must be no greater than "
       "2592000"},
      {"PolicyInputImage", R"({"output":{"adaptiveQuality":0,"perceptualQualityFloor":100}})", ""},
      {"PolicyInputImage", R"({"output":{"adaptiveQuality":101,"perceptualQualityFloor":-5}})",
       "Output: {\n\tAdaptiveQuality: must be no greater than 100\n\tPerceptualQualityFloor: must be no less "
       "than 1\n}"},
      {"PolicyInputImage", R"({"output":{"allowedFormats":["png","JPEG"],"forcedFormats":["avif"]}})",
       "Output: {\n\t1: must be a valid value\n}"},
      {"PolicyInputImage", R"({"output":{"perceptualQuality":"HIGH"}})",
       "Output: {\n\tPerceptualQuality: {\n\t\tValue: must be a valid value\n\t}\n}"},
      {"PolicyInputImage", R"({"output":{"perceptualQuality":{"var":"anything"},"quality":{"var":"q"}}})",
       ""},
      {"PolicyInputImage",
       R"({"variables":[{"defaultValue":"","name":"caption","type":"string"},)"
       R"({"defaultValue":"","name":"width","type":"number"},{"defaultValue":"x","name":"n","type":""},)"
       R"({"defaultValue":"1","name":"m","type":"integer"}]})",
       "Variables[1]: {\n\tDefaultValue: cannot be blank\n}\nVariables[2]: {\n\tType: cannot be blank\n}\n"
       "Variables[3]: {\n\tType: must be a valid value\n}"},
      {"PolicyInputImage",
       R"({"variables":[{"defaultValue":"a","enumOptions":[{"id":"","value":"v"}],"name":"n","type":"gravity"}]})",
       "Variables[0]: {\n\tEnumOptions[0]: {\n\t\tID: cannot be blank\n\t}\n}"},
      // The entries of the transformation lists are checked where each is used alone.
      {"PolicyInputImage", R"({"transformations":[{"transformation":"Crop"}]})", ""},
      {"PolicyInputVideo", R"({"rolloutDuration":100})", "RolloutDuration: must be no less than 3600"},
      {"PolicyInputVideo", R"({"output":{"videoAdaptiveQuality":"best"}})",
       "Output: {\n\tVideoAdaptiveQuality: {\n\t\tValue: must be a valid value\n\t}\n}"},
      {"PolicyOutputImage", "{" + out + R"(,"video":false})", ""},
      {"PolicyOutputImage", "{" + out + R"(,"video":true})", "Video: must be a valid value"},
      {"PolicyOutputVideo", "{" + out + R"(,"video":true})", ""},
      {"PolicyOutputVideo", R"({"dateCreated":"d","id":"p","previousVersion":0,"user":"u","version":0})",
       "PreviousVersion: cannot be blank\nRolloutInfo: cannot be blank\nVersion: cannot be blank"},
      {"PolicyOutputImage",
       R"({"dateCreated":"d","id":"p","previousVersion":1,"rolloutInfo":{"rolloutDuration":60},"user":"u",)"
       R"("version":1})",
       "RolloutInfo: {\n\tEndTime: cannot be blank\n\tRolloutDuration: must be no less than 3600\n\t"
       "StartTime: cannot be blank\n}"},
  };
  for (const PolicyCase& c : cases) {
    // The kinds repeat from row to row, so the JSON is what identifies a case.
    SCOPED_TRACE(c.json);
    Result<Record> r = Decode(c.kind, c.json);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(Problems(r->Validate()), c.problems);
  }
}

// Whether a member is written depends on its kind of field and on whether it was set, not on its
// value alone.
TEST(ModelTest, PolicyMembersAreWrittenAsTheirPresenceSays) {
  // An untouched policy to send has no required members and is written as an empty object.
  EXPECT_EQ(Record::Of("PolicyInputImage").ToJson().value_or("?"), "{}");
  // The answer's required members are written even when unset, as the zero value of their type: ""
  // for texts, 0 for numbers and null for the rollout record.
  EXPECT_EQ(Record::Of("PolicyOutputImage").ToJson().value_or("?"),
            R"({"dateCreated":"","id":"","previousVersion":0,"rolloutInfo":null,"user":"","version":0})");
  EXPECT_EQ(Record::Of("Variable").ToJson().value_or("?"), R"({"defaultValue":"","name":"","type":""})");
  // Compare the first check: here the duration was set, and a 0 that was set is written.
  EXPECT_EQ(Record::Of("PolicyInputImage").Set("RolloutDuration", 0).ToJson().value_or("?"),
            R"({"rolloutDuration":0})");
  EXPECT_EQ(Decode("OutputImage", R"({"allowedFormats":[],"preferModernFormats":false,"quality":null})")
                ->ToJson()
                .value_or("?"),
            R"({"preferModernFormats":false})")
      << "a list without entries is left out, a present false is not, a null is absent";
  // Setting an empty holder is accepted; the trouble shows when the record is encoded.
  Record output = Record::Of("OutputImage").Set("Quality", Holder{});
  Result<std::string> text = Record::Of("PolicyInputImage").Set("Output", output).ToJson();
  // The failure lies two levels down, in the quality of the output record, and fails the encoding
  // of the whole policy.
  ASSERT_FALSE(text.ok()) << "a holder with neither value nor name has no JSON form";
  // The message names the holder type behind Quality and not the path to it.
  EXPECT_EQ(text.error().Message(),
            "json: error calling MarshalJSON for type IntegerVariableInline: unexpected end of JSON input");
}

TEST(ModelTest, APolicyAnswerIsAnImageOrAVideoByItsFlag) {
  // Parse's result is dereferenced without a look at it, so the texts given to this helper must be
  // well-formed JSON.
  auto answer = [](const std::string& text) { return UnmarshallPolicyOutput(*json::Any::Parse(text)); };
  Result<PolicyOutput> image = answer(R"({"id":"p1","video":false})");
  ASSERT_TRUE(image.ok()) << image.error();
  // The flag alone picks the kind; the answer is far from complete, and reading does not ask for
  // the missing members.
  EXPECT_EQ(image->name(), "PolicyOutputImage");
  EXPECT_EQ(image->Get("ID").Text(), "p1");
  Result<PolicyOutput> video =
      answer(R"({"id":"p1","transformations":[{"transformation":"Blur"}],"video":true})");
  ASSERT_TRUE(video.ok()) << video.error();
  EXPECT_EQ(video->name(), "PolicyOutputVideo") << "a video answer's transformations are a member it lacks";
  // The flag must be there and be a boolean: the text "true" and null are refused alike, with one
  // message. In the last row the flag is in order and the failure comes from a member, whose own
  // message follows the prefix.
  for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
           {R"({"id":"p1"})", "policyOutput should contain 'video' field"},
           {R"({"video":"true"})", "'video' field on policyOutput entry should be a boolean"},
           {R"({"video":null})", "'video' field on policyOutput entry should be a boolean"},
           {R"({"output":{"perceptualQuality":5},"video":false})",
            "unmarshalling OutputImagePerceptualQualityVariableInline: json: cannot unmarshal number into "
            "value of "
            "type OutputImagePerceptualQuality"},
       }) {
    Result<PolicyOutput> got = answer(text);
    ASSERT_FALSE(got.ok()) << text;
    // The prefix speaks of a list even though a single answer is read; both ways of reading share
    // it.
    EXPECT_EQ(got.error().Message(), "unmarshalling policy output list: " + message);
    EXPECT_TRUE(Is(got.error(), ErrUnmarshallingPolicyOutputList));
    // As with the transformation lists, the inner sentinel is not a cause. The last row is the one
    // that puts this to the test, as its message does contain that holder's text.
    EXPECT_FALSE(Is(got.error(), FindHolder("OutputImagePerceptualQualityVariableInline")->sentinel));
  }
}

// One bad entry fails the whole list, and the error does not say which entry it was.
TEST(ModelTest, AListOfPolicyAnswersFailsAtItsFirstBadEntry) {
  PolicyOutputs ok;
  ASSERT_TRUE(ok.FromJson(R"([{"id":"a","video":false},{"id":"b","video":true}])").ok());
  // Asserted because the next line indexes the second entry.
  ASSERT_EQ(ok.size(), 2u);
  EXPECT_EQ(ok[1].name(), "PolicyOutputVideo");
  // A null entry is treated as an object without members, so it lacks the flag; the number 1 fails
  // earlier, as it is no object.
  for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
           {R"([{"id":"a","video":false},{"id":"b"}])", "policyOutput should contain 'video' field"},
           {R"([null])", "policyOutput should contain 'video' field"},
           {R"({"id":"a","video":false})", "json: cannot unmarshal object into value of type []object"},
           {R"([1])", "json: cannot unmarshal number into value of type object"},
       }) {
    // A fresh list for each text, so that nothing from an earlier row can play a part.
    PolicyOutputs got;
    Status st = got.FromJson(text);
    ASSERT_FALSE(st.ok()) << text;
    EXPECT_EQ(st.error().Message(), "unmarshalling policy output list: " + message);
    EXPECT_TRUE(Is(st.error(), ErrUnmarshallingPolicyOutputList));
  }
}

// A file that cannot be opened gives an empty string and no error, so a caller has to check for
// that. IMAGING_TESTDATA is a macro that the build must define as the directory of the test files.
std::string ReadTestdata(const std::string& name) {
  std::ifstream in(std::string(IMAGING_TESTDATA) + "/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A policy as the platform answers it, every member in field order: read and written again, it
// is the same JSON.
TEST(ModelTest, ARealisticPolicyComesBackByteForByte) {
  const std::string text = ReadTestdata("policy_image.json");
  // Separates a missing or empty file from a failure of the model; the text is parsed right after
  // this.
  ASSERT_FALSE(text.empty());
  Result<PolicyOutput> policy = UnmarshallPolicyOutput(*json::Any::Parse(text));
  ASSERT_TRUE(policy.ok()) << policy.error();
  EXPECT_EQ(policy->name(), "PolicyOutputImage");
  EXPECT_EQ(Problems(policy->Validate()), "");
  // The file may be laid out with spaces and line breaks: compacting it removes them before the
  // comparison. The two fallbacks differ on purpose of the check, because two failures with the
  // same fallback would compare as equal.
  EXPECT_EQ(policy->ToJson().value_or("?"), json::Compact(text).value_or("!"));
  // Tied to the content of the test file, as is the next line: a change to its lists means a
  // change here.
  EXPECT_EQ(policy->Get("Transformations").AsList()->size(), 10u);
  // The entry was read through the post-breakpoint list, hence the twin and not Composite.
  EXPECT_EQ(policy->Get("PostBreakpointTransformations").AsList()->at(1).AsRecord()->name(), "CompositePost");

  // Its shared members read as the policy to send: what an update writes back.
  Record input = Record::Of("PolicyInputImage");
  // The answer's text is read as another kind. Members that the input kind has no field for, such
  // as the id, are dropped without an error, which makes this way of turning one into the other
  // possible.
  ASSERT_TRUE(input.FromJson(*policy->ToJson()).ok());
  // Compares the lists by content, entry by entry, as they belong to two separate records.
  EXPECT_EQ(input.Get("Transformations"), policy->Get("Transformations"));
  // In an answer the duration sits inside rolloutInfo and is not lifted out, so the policy to send
  // does not carry it over.
  EXPECT_TRUE(input.Get("RolloutDuration").absent());

  // Written compactly and in field order, because it is compared below without compacting. The
  // rollout times fit together: 1773480413 - 1773476813 = 3600, the smallest duration that
  // validation accepts.
  const std::string video =
      R"({"breakpoints":{"widths":[480,720,1080]},"dateCreated":"2026-03-14 09:26:53+0000","hosts":["v.example.com"],)"
      R"("id":"trailers","output":{"perceptualQuality":"mediumHigh","placeholderVideoUrl":{"var":"poster"},)"
      R"("videoAdaptiveQuality":"medium"},"previousVersion":1,"rolloutInfo":{"endTime":1773480413,)"
      R"("rolloutDuration":3600,"startTime":1773476813},"user":"jdoe","variables":[{"defaultValue":)"
      R"("https://v.example.com/poster.jpg","name":"poster","type":"url"}],"version":2,"video":true})";
  Result<PolicyOutput> v = UnmarshallPolicyOutput(*json::Any::Parse(video));
  ASSERT_TRUE(v.ok()) << v.error();
  EXPECT_EQ(v->name(), "PolicyOutputVideo");
  // Covers the members that the image file cannot: the placeholder reference, the adaptive quality
  // and the flag set to true.
  EXPECT_EQ(v->ToJson().value_or("?"), video);
  EXPECT_EQ(Problems(v->Validate()), "");
}

}  // namespace
}  // namespace tivrak::apiclient::imaging
