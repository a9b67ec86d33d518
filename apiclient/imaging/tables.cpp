// The rows of the policy model: every holder, record, family and list kind, each written once.
// A field row names its JSON key and its type; the field's name is the key with its first letter
// raised unless the row gives another. Types: "text", "int", "bool", "[]text", "[]int", "tag" (the
// discriminator), or the name of a holder, a record ("[]Name" a list of them by value, "[]*Name"
// by reference), a family ("[]Name" a list of its members) or a list kind.
//
// Presence: a required field (Req) is also always written; Written is always written without a
// rule of its own; any other field is written when present, a text tag or a list only when not
// empty.
#include <algorithm>
#include <cassert>
#include <cctype>
#include <deque>
#include <initializer_list>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "apiclient/imaging/model.h"

namespace tivrak::apiclient::imaging {

namespace {

enum Flag : unsigned { kPlain = 0, kReq = 1, kWritten = 2 };

using Names = std::vector<std::string_view>;

struct F {
  std::string_view key;
  std::string_view type;
  unsigned flags = kPlain;
  std::string_view name = {};
  Names allowed = {};
  std::optional<int64_t> min = {}, max = {};
  std::string_view unless_field = {}, unless_value = {};

  F(std::string_view key, std::string_view type, unsigned flags = kPlain) : key(key), type(type), flags(flags) {}
  F&& Name(std::string_view n) && {
    name = n;
    return std::move(*this);
  }
  F&& OneOf(Names values) && {
    allowed = std::move(values);
    return std::move(*this);
  }
  F&& Min(int64_t n) && {
    min = n;
    return std::move(*this);
  }
  F&& Max(int64_t n) && {
    max = n;
    return std::move(*this);
  }
  // Required, except when the record's field `field` holds `value`.
  F&& RequiredUnless(std::string_view field, std::string_view value) && {
    unless_field = field;
    unless_value = value;
    return std::move(*this);
  }
};

// The discriminator of a transformation.
F Tag() { return F("transformation", "tag", kReq); }

struct R {
  std::string_view name;
  std::string_view tag;
  std::vector<F> fields;
};

// A record that is another but for the types of some fields (a post twin).
struct Twin {
  std::string_view name;
  std::string_view of;
  std::vector<std::pair<std::string_view, std::string_view>> types;  // key -> type
};

struct H {
  std::string_view name;
  LiteralType literal;
  std::string_view value_type;
  Names allowed = {};
};

struct Fam {
  std::string_view name;
  Selector by;
  Names members;
  Names keys = {};  // kShapeKeys: the key that marks each member
};

// ---- enumerations ----

const Names kGravity = {"North", "NorthEast", "NorthWest", "South", "SouthEast", "SouthWest", "Center", "East", "West"};
const Names kPlacement = {"Over", "Under", "Mask", "Stencil"};
const Names kScaleDimension = {"width", "height"};
const Names kDimension = {"width", "height", "both"};
const Names kCropStyle = {"crop", "fill", "zoom"};
const Names kQualityTier = {"high", "mediumHigh", "medium", "mediumLow", "low"};
const Names kFormats = {"gif", "jpeg", "png", "webp", "jpegxr", "jpeg2000", "avif"};
const Names kVariableTypes = {"bool",   "number",    "url",        "color",     "gravity",           "placement", "scaleDimension",
                              "grayscaleType", "aspect", "resizeType", "dimension", "perceptualQuality", "string",    "focus"};
const Names kQueryAllowed = {"Append",    "AspectCrop", "BackgroundColor", "Blur",        "Composite",   "Contrast",
                             "Crop",      "ChromaKey",  "FaceCrop",        "FeatureCrop", "FitAndFill",  "Goop",
                             "Grayscale", "HSL",        "HSV",             "MaxColors",   "Mirror",      "MonoHue",
                             "Opacity",   "RegionOfInterestCrop", "RelativeCrop", "RemoveColor", "Resize", "Rotate",
                             "Scale",     "Shear",      "Trim",            "UnsharpMask", "IfDimension", "IfOrientation"};

// ---- holders ----

const std::vector<H>& HolderRows() {
  using L = LiteralType;
  static const std::vector<H> rows = {
      {"AppendGravityPriorityVariableInline", L::kText, "AppendGravityPriority", {"horizontal", "vertical"}},
      {"BooleanVariableInline", L::kBool, "bool"},
      {"CompositePlacementVariableInline", L::kText, "CompositePlacement", kPlacement},
      {"CompositePostPlacementVariableInline", L::kText, "CompositePostPlacement", kPlacement},
      {"CompositePostScaleDimensionVariableInline", L::kText, "CompositePostScaleDimension", kScaleDimension},
      {"CompositeScaleDimensionVariableInline", L::kText, "CompositeScaleDimension", kScaleDimension},
      {"FaceCropAlgorithmVariableInline", L::kText, "FaceCropAlgorithm", {"cascade", "dnn"}},
      {"FaceCropFocusVariableInline", L::kText, "FaceCropFocus", {"allFaces", "biggestFace"}},
      {"FaceCropStyleVariableInline", L::kText, "FaceCropStyle", kCropStyle},
      {"FeatureCropStyleVariableInline", L::kText, "FeatureCropStyle", kCropStyle},
      {"GravityPostVariableInline", L::kText, "GravityPost", kGravity},
      {"GravityVariableInline", L::kText, "Gravity", kGravity},
      {"GrayscaleTypeVariableInline", L::kText, "GrayscaleType", {"Rec601", "Rec709", "Brightness", "Lightness"}},
      {"IfDimensionDimensionVariableInline", L::kText, "IfDimensionDimension", kDimension},
      {"IfDimensionPostDimensionVariableInline", L::kText, "IfDimensionPostDimension", kDimension},
      {"IntegerVariableInline", L::kInt, "int64"},
      {"NumberVariableInline", L::kNumber, "float64"},
      {"OutputImagePerceptualQualityVariableInline", L::kText, "OutputImagePerceptualQuality", kQualityTier},
      {"OutputVideoPerceptualQualityVariableInline", L::kText, "OutputVideoPerceptualQuality", kQualityTier},
      {"OutputVideoVideoAdaptiveQualityVariableInline", L::kText, "OutputVideoVideoAdaptiveQuality", kQualityTier},
      {"QueryVariableInline", L::kNone, "InlineVariable"},
      {"RegionOfInterestCropStyleVariableInline", L::kText, "RegionOfInterestCropStyle", kCropStyle},
      {"ResizeAspectVariableInline", L::kText, "ResizeAspect", {"fit", "fill", "ignore"}},
      {"ResizeTypeVariableInline", L::kText, "ResizeType", {"normal", "upsize", "downsize"}},
      {"SmartCropStyleVariableInline", L::kText, "SmartCropStyle", kCropStyle},
      {"StringVariableInline", L::kText, "string"},
  };
  return rows;
}

// ---- records ----

constexpr std::string_view kBool = "BooleanVariableInline", kInt = "IntegerVariableInline",
                           kNum = "NumberVariableInline", kStr = "StringVariableInline",
                           kGrav = "GravityVariableInline";

const std::vector<R>& RecordRows() {
  static const std::vector<R> rows = {
      // Policies and their parts.
      {"PolicyInputImage", "",
       {F("breakpoints", "Breakpoints"), F("hosts", "[]text"), F("output", "OutputImage"),
        F("postBreakpointTransformations", "PostBreakpointTransformations"),
        F("rolloutDuration", "int").Min(3600).Max(604800), F("serveStaleDuration", "int").Min(0).Max(2592000),
        F("transformations", "Transformations"), F("variables", "[]Variable")}},
      {"PolicyInputVideo", "",
       {F("breakpoints", "Breakpoints"), F("hosts", "[]text"), F("output", "OutputVideo"),
        F("rolloutDuration", "int").Min(3600).Max(604800), F("variables", "[]Variable")}},
      {"PolicyOutputImage", "",
       {F("breakpoints", "Breakpoints"), F("dateCreated", "text", kReq), F("hosts", "[]text"),
        F("id", "text", kReq).Name("ID"), F("output", "OutputImage"),
        F("postBreakpointTransformations", "PostBreakpointTransformations"), F("previousVersion", "int", kReq),
        F("rolloutInfo", "RolloutInfo", kReq), F("transformations", "Transformations"), F("user", "text", kReq),
        F("variables", "[]Variable"), F("version", "int", kReq), F("video", "bool").OneOf({"false"})}},
      {"PolicyOutputVideo", "",
       {F("breakpoints", "Breakpoints"), F("dateCreated", "text", kReq), F("hosts", "[]text"),
        F("id", "text", kReq).Name("ID"), F("output", "OutputVideo"), F("previousVersion", "int", kReq),
        F("rolloutInfo", "RolloutInfo", kReq), F("user", "text", kReq), F("variables", "[]Variable"),
        F("version", "int", kReq), F("video", "bool").OneOf({"true"})}},
      {"Breakpoints", "", {F("widths", "[]int")}},
      {"OutputImage", "",
       {F("adaptiveQuality", "int").Min(1).Max(100), F("allowPristineOnDownsize", "bool"),
        F("allowedFormats", "[]text").OneOf(kFormats), F("forcedFormats", "[]text").OneOf(kFormats),
        F("perceptualQuality", "OutputImagePerceptualQualityVariableInline"),
        F("perceptualQualityFloor", "int").Min(1).Max(100), F("preferModernFormats", "bool"), F("quality", kInt)}},
      {"OutputVideo", "",
       {F("perceptualQuality", "OutputVideoPerceptualQualityVariableInline"),
        F("placeholderVideoUrl", kStr).Name("PlaceholderVideoURL"),
        F("videoAdaptiveQuality", "OutputVideoVideoAdaptiveQualityVariableInline")}},
      {"Variable", "",
       {F("defaultValue", "text", kWritten).RequiredUnless("Type", "string"), F("enumOptions", "[]*EnumOptions"),
        F("name", "text", kReq), F("postfix", "text"), F("prefix", "text"),
        F("type", "text", kReq).OneOf(kVariableTypes)}},
      {"EnumOptions", "", {F("id", "text", kReq).Name("ID"), F("value", "text", kReq)}},
      {"RolloutInfo", "",
       {F("endTime", "int", kReq), F("rolloutDuration", "int", kReq).Min(3600).Max(604800),
        F("serveStaleEndTime", "int"), F("startTime", "int", kReq)}},
      // The reference form of a holder: written as VariableInline, read as InlineVariable.
      {"VariableInline", "", {F("var", "text", kReq)}},
      {"InlineVariable", "", {F("var", "text", kWritten)}},

      // Transformations of the main list.
      {"Append", "Append",
       {F("gravity", kGrav), F("gravityPriority", "AppendGravityPriorityVariableInline"),
        F("image", "ImageType", kReq), F("preserveMinorDimension", kBool), Tag()}},
      {"AspectCrop", "AspectCrop",
       {F("allowExpansion", kBool), F("height", kNum), Tag(), F("width", kNum), F("xPosition", kNum),
        F("yPosition", kNum)}},
      {"BackgroundColor", "BackgroundColor", {F("color", kStr, kReq), Tag()}},
      {"Blur", "Blur", {F("sigma", kNum), Tag()}},
      {"ChromaKey", "ChromaKey",
       {F("hue", kNum), F("hueFeather", kNum), F("hueTolerance", kNum), F("lightnessFeather", kNum),
        F("lightnessTolerance", kNum), F("saturationFeather", kNum), F("saturationTolerance", kNum), Tag()}},
      {"Composite", "Composite",
       {F("gravity", kGrav), F("image", "ImageType", kReq), F("placement", "CompositePlacementVariableInline"),
        F("scale", kNum), F("scaleDimension", "CompositeScaleDimensionVariableInline"), Tag(), F("xPosition", kInt),
        F("yPosition", kInt)}},
      {"Compound", "Compound", {Tag(), F("transformations", "Transformations")}},
      {"Contrast", "Contrast", {F("brightness", kNum), F("contrast", kNum), Tag()}},
      {"Crop", "Crop",
       {F("allowExpansion", kBool), F("gravity", kGrav), F("height", kInt, kReq), Tag(), F("width", kInt, kReq),
        F("xPosition", kInt), F("yPosition", kInt)}},
      {"FaceCrop", "FaceCrop",
       {F("algorithm", "FaceCropAlgorithmVariableInline"), F("confidence", kNum), F("failGravity", kGrav),
        F("focus", "FaceCropFocusVariableInline"), F("gravity", kGrav), F("height", kInt, kReq),
        F("padding", kNum), F("style", "FaceCropStyleVariableInline"), Tag(), F("width", kInt, kReq)}},
      {"FeatureCrop", "FeatureCrop",
       {F("failGravity", kGrav), F("featureRadius", kNum), F("gravity", kGrav), F("height", kInt, kReq),
        F("maxFeatures", kInt), F("minFeatureQuality", kNum), F("padding", kNum),
        F("style", "FeatureCropStyleVariableInline"), Tag(), F("width", kInt, kReq)}},
      {"FitAndFill", "FitAndFill",
       {F("fillTransformation", "TransformationType"), F("height", kInt, kReq), Tag(), F("width", kInt, kReq)}},
      {"Goop", "Goop", {F("chaos", kNum), F("density", kInt), F("power", kNum), F("seed", kInt), Tag()}},
      {"Grayscale", "Grayscale", {Tag(), F("type", "GrayscaleTypeVariableInline")}},
      {"HSL", "HSL", {F("hue", kNum), F("lightness", kNum), F("saturation", kNum), Tag()}},
      {"HSV", "HSV", {F("hue", kNum), F("saturation", kNum), Tag(), F("value", kNum)}},
      {"IfDimension", "IfDimension",
       {F("default", "TransformationType"), F("dimension", "IfDimensionDimensionVariableInline"),
        F("equal", "TransformationType"), F("greaterThan", "TransformationType"), F("lessThan", "TransformationType"),
        Tag(), F("value", kInt, kReq)}},
      {"IfOrientation", "IfOrientation",
       {F("default", "TransformationType"), F("landscape", "TransformationType"),
        F("portrait", "TransformationType"), F("square", "TransformationType"), Tag()}},
      {"PexmoraQuery", "PexmoraQuery",
       {F("allowedTransformations", "[]text", kReq).OneOf(kQueryAllowed), F("query", "QueryVariableInline", kReq),
        Tag()}},
      {"MaxColors", "MaxColors", {F("colors", kInt, kReq), Tag()}},
      {"Mirror", "Mirror", {F("horizontal", kBool), Tag(), F("vertical", kBool)}},
      {"MonoHue", "MonoHue", {F("hue", kNum), Tag()}},
      {"Opacity", "Opacity", {F("opacity", kNum, kReq), Tag()}},
      {"RegionOfInterestCrop", "RegionOfInterestCrop",
       {F("gravity", kGrav), F("height", kInt, kReq), F("regionOfInterest", "ShapeType", kReq),
        F("style", "RegionOfInterestCropStyleVariableInline"), Tag(), F("width", kInt, kReq)}},
      {"RelativeCrop", "RelativeCrop",
       {F("east", kInt), F("north", kInt), F("south", kInt), Tag(), F("west", kInt)}},
      {"RemoveColor", "RemoveColor", {F("color", kStr, kReq), F("feather", kNum), F("tolerance", kNum), Tag()}},
      {"Resize", "Resize",
       {F("aspect", "ResizeAspectVariableInline"), F("height", kInt), Tag(), F("type", "ResizeTypeVariableInline"),
        F("width", kInt)}},
      {"Rotate", "Rotate", {F("degrees", kNum, kReq), Tag()}},
      {"Scale", "Scale", {F("height", kNum, kReq), Tag(), F("width", kNum, kReq)}},
      {"Shear", "Shear", {Tag(), F("xShear", kNum), F("yShear", kNum)}},
      {"SmartCrop", "SmartCrop",
       {F("debug", kBool), F("height", kInt), F("sloppy", kBool), F("style", "SmartCropStyleVariableInline"), Tag(),
        F("width", kInt)}},
      {"Trim", "Trim", {F("fuzz", kNum).Max(1), F("padding", kInt), Tag()}},
      {"UnsharpMask", "UnsharpMask", {F("gain", kNum), F("sigma", kNum), F("threshold", kNum), Tag()}},

      // Image sources of Append and Composite.
      {"BoxImageType", "Box",
       {F("color", kStr), F("height", kInt), F("transformation", "TransformationType"), F("type", "tag", kReq),
        F("width", kInt)}},
      {"CircleImageType", "Circle",
       {F("color", kStr), F("diameter", kInt), F("transformation", "TransformationType"), F("type", "tag", kReq),
        F("width", kInt)}},
      {"TextImageType", "Text",
       {F("fill", kStr), F("size", kNum), F("stroke", kStr), F("strokeSize", kNum), F("text", kStr, kReq),
        F("transformation", "TransformationType"), F("type", "tag", kReq), F("typeface", kStr)}},
      {"URLImageType", "URL",
       {F("transformation", "TransformationType"), F("type", "tag"), F("url", kStr, kReq).Name("URL")}},

      // Shapes of a region of interest.
      {"CircleShapeType", "", {F("center", "PointShapeType", kReq), F("radius", kNum, kReq)}},
      {"PointShapeType", "", {F("x", kNum, kReq), F("y", kNum, kReq)}},
      {"PolygonShapeType", "", {F("points", "[]PointShapeType", kReq)}},
      {"RectangleShapeType", "",
       {F("anchor", "PointShapeType", kReq), F("height", kNum, kReq), F("width", kNum, kReq)}},
      {"UnionShapeType", "", {F("shapes", "[]ShapeType", kReq)}},
  };
  return rows;
}

// The post-breakpoint records that differ from a main-list record: their nested transformations
// and image sources are post-breakpoint ones, and so are some holders.
const std::vector<Twin>& TwinRows() {
  constexpr std::string_view kPost = "TransformationTypePost";
  static const std::vector<Twin> rows = {
      {"CompositePost",
       "Composite",
       {{"gravity", "GravityPostVariableInline"},
        {"image", "ImageTypePost"},
        {"placement", "CompositePostPlacementVariableInline"},
        {"scaleDimension", "CompositePostScaleDimensionVariableInline"}}},
      {"CompoundPost", "Compound", {{"transformations", "PostBreakpointTransformations"}}},
      {"IfDimensionPost",
       "IfDimension",
       {{"default", kPost},
        {"dimension", "IfDimensionPostDimensionVariableInline"},
        {"equal", kPost},
        {"greaterThan", kPost},
        {"lessThan", kPost}}},
      {"IfOrientationPost", "IfOrientation", {{"default", kPost}, {"landscape", kPost}, {"portrait", kPost}, {"square", kPost}}},
      {"BoxImageTypePost", "BoxImageType", {{"transformation", kPost}}},
      {"CircleImageTypePost", "CircleImageType", {{"transformation", kPost}}},
      {"TextImageTypePost", "TextImageType", {{"transformation", kPost}}},
      {"URLImageTypePost", "URLImageType", {{"transformation", kPost}}},
  };
  return rows;
}

const std::vector<Fam>& FamilyRows() {
  static const std::vector<Fam> rows = {
      {"TransformationType",
       Selector::kTransformation,
       {"Append", "AspectCrop", "BackgroundColor", "Blur", "ChromaKey", "Composite", "Compound", "Contrast", "Crop",
        "FaceCrop", "FeatureCrop", "FitAndFill", "Goop", "Grayscale", "HSL", "HSV", "IfDimension", "IfOrientation",
        "PexmoraQuery", "MaxColors", "Mirror", "MonoHue", "Opacity", "RegionOfInterestCrop", "RelativeCrop",
        "RemoveColor", "Resize", "Rotate", "Scale", "Shear", "SmartCrop", "Trim", "UnsharpMask"}},
      {"TransformationTypePost",
       Selector::kTransformation,
       {"BackgroundColor", "Blur", "ChromaKey", "CompositePost", "CompoundPost", "Contrast", "Goop", "Grayscale", "HSL",
        "HSV", "IfDimensionPost", "IfOrientationPost", "MaxColors", "Mirror", "MonoHue", "Opacity", "RemoveColor",
        "UnsharpMask"}},
      {"ImageType", Selector::kImageType, {"BoxImageType", "CircleImageType", "TextImageType", "URLImageType"}},
      {"ImageTypePost",
       Selector::kImageType,
       {"BoxImageTypePost", "CircleImageTypePost", "TextImageTypePost", "URLImageTypePost"}},
      {"ShapeType",
       Selector::kShapeKeys,
       {"CircleShapeType", "PointShapeType", "PolygonShapeType", "RectangleShapeType", "UnionShapeType"},
       {"radius", "x", "points", "anchor", "shapes"}},
  };
  return rows;
}

// ---- building ----

std::string Raised(std::string_view key) {
  std::string name(key);
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct Store {
  std::deque<HolderKind> holders;
  std::deque<RecordKind> records;
  std::deque<Family> families;
  std::deque<ListKind> lists;
  std::map<std::string, const HolderKind*, std::less<>> holder_by_name;
  std::map<std::string, RecordKind*, std::less<>> record_by_name;
  std::map<std::string, const Family*, std::less<>> family_by_name;
  std::map<std::string, const ListKind*, std::less<>> list_by_name;
  Tables tables;

  template <typename M>
  static auto Lookup(const M& m, std::string_view name) -> typename M::mapped_type {
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
  }

  FieldSpec Resolve(const F& row, const RecordKind& owner) const {
    FieldSpec f;
    f.key = std::string(row.key);
    f.name = row.name.empty() ? Raised(row.key) : std::string(row.name);
    f.required = (row.flags & kReq) != 0 || !row.unless_field.empty();
    f.unless_field = std::string(row.unless_field);
    f.unless_value = std::string(row.unless_value);
    f.allowed.assign(row.allowed.begin(), row.allowed.end());
    f.min = row.min;
    f.max = row.max;
    std::string_view type = row.type;
    bool list = type.starts_with("[]");
    if (list) type.remove_prefix(2);
    bool by_reference = list && type.starts_with("*");
    if (by_reference) type.remove_prefix(1);
    if (type == "text") {
      f.type = list ? FieldType::kTexts : FieldType::kText;
    } else if (type == "int") {
      f.type = list ? FieldType::kInts : FieldType::kInt;
    } else if (type == "bool") {
      f.type = FieldType::kBool;
    } else if (type == "tag") {
      f.type = FieldType::kTag;
      f.allowed = {owner.tag};
    } else if (const HolderKind* h = Lookup(holder_by_name, type)) {
      f.type = FieldType::kHolder;
      f.holder = h;
    } else if (const RecordKind* r = Lookup(record_by_name, type)) {
      f.type = list ? FieldType::kRecords : FieldType::kRecord;
      f.record = r;
      f.by_reference = by_reference;
    } else if (const Family* fam = Lookup(family_by_name, type)) {
      f.type = list ? FieldType::kFamilyList : FieldType::kFamily;
      f.family = fam;
      f.not_object = fmt::format("'{}' field on {} should be a map", row.key, owner.name);
    } else if (const ListKind* l = Lookup(list_by_name, type)) {
      f.type = FieldType::kFamilyList;
      f.family = l->family;
      f.list = l;
      f.visit = false;  // the entries of a transformation list are checked where each is used alone
    } else {
      assert(false && "a field row names a type the tables do not hold");
    }
    bool listish = f.type == FieldType::kTexts || f.type == FieldType::kInts || f.type == FieldType::kRecords ||
                   f.type == FieldType::kFamilyList;
    if ((row.flags & (kReq | kWritten)) != 0) {
      f.write = Write::kAlways;
    } else if (listish || f.type == FieldType::kTag) {
      f.write = Write::kIfNotEmpty;
    } else {
      f.write = Write::kIfPresent;
    }
    return f;
  }

  Store() {
    for (const H& h : HolderRows()) {
      HolderKind& k = holders.emplace_back(HolderKind{std::string(h.name), h.literal, std::string(h.value_type),
                                                      {h.allowed.begin(), h.allowed.end()},
                                                      Error::New(fmt::format("unmarshalling {}", h.name))});
      holder_by_name.emplace(k.name, &k);
    }
    auto add_record = [&](std::string_view name, std::string_view tag) {
      RecordKind& k = records.emplace_back(
          RecordKind{std::string(name), std::string(tag), {}, Error::New(fmt::format("unmarshalling {}", name))});
      record_by_name.emplace(k.name, &k);
    };
    for (const R& r : RecordRows()) add_record(r.name, r.tag);
    for (const Twin& t : TwinRows()) add_record(t.name, Lookup(record_by_name, t.of)->tag);
    for (const Fam& fr : FamilyRows()) {
      Family& fam = families.emplace_back();
      fam.name = std::string(fr.name);
      fam.by = fr.by;
      for (size_t i = 0; i < fr.members.size(); ++i) {
        const RecordKind* m = Lookup(record_by_name, fr.members[i]);
        assert(m != nullptr && "a family names a record the tables do not hold");
        fam.members.push_back(m);
        fam.keys.push_back(fr.by == Selector::kTransformation ? m->tag
                           : fr.by == Selector::kImageType    ? Lower(m->tag)
                                                              : std::string(fr.keys[i]));
      }
      family_by_name.emplace(fam.name, &fam);
    }
    lists.push_back({"Transformations", Lookup(family_by_name, "TransformationType"),
                     Error::New("unmarshalling transformation list")});
    lists.push_back({"PostBreakpointTransformations", Lookup(family_by_name, "TransformationTypePost"),
                     Error::New("unmarshalling post breakpoint transformation list")});
    for (const ListKind& l : lists) list_by_name.emplace(l.name, &l);

    for (const R& r : RecordRows()) {
      RecordKind& k = *Lookup(record_by_name, r.name);
      for (const F& row : r.fields) k.fields.push_back(Resolve(row, k));
    }
    for (const Twin& t : TwinRows()) {
      RecordKind& k = *Lookup(record_by_name, t.name);
      const R& main = *std::find_if(RecordRows().begin(), RecordRows().end(), [&](const R& r) { return r.name == t.of; });
      for (F row : main.fields) {
        for (const auto& [key, type] : t.types) {
          if (row.key == key) row.type = type;
        }
        k.fields.push_back(Resolve(row, k));
      }
    }
    for (RecordKind& k : records) {
      for (const FieldSpec& f : k.fields) k.own_decoding |= f.type == FieldType::kFamily;
    }
    for (const HolderKind& h : holders) tables.holders.push_back(&h);
    for (const RecordKind& r : records) tables.records.push_back(&r);
    for (const Family& f : families) tables.families.push_back(&f);
    for (const ListKind& l : lists) tables.lists.push_back(&l);
  }
};

const Store& TheStore() {
  static const Store* const kStore = new Store();
  return *kStore;
}

}  // namespace

const Tables& Model() { return TheStore().tables; }
const RecordKind* FindRecord(std::string_view name) { return Store::Lookup(TheStore().record_by_name, name); }
const HolderKind* FindHolder(std::string_view name) { return Store::Lookup(TheStore().holder_by_name, name); }
const Family* FindFamily(std::string_view name) { return Store::Lookup(TheStore().family_by_name, name); }
const ListKind* FindList(std::string_view name) { return Store::Lookup(TheStore().list_by_name, name); }

}  // namespace tivrak::apiclient::imaging
