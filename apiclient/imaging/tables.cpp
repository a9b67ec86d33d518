// The rows of the policy model: every holder, record, family and list kind, each written once, as
// constant data that the first call of Model() resolves into the tables of model.h. A record's
// first row names it, its field rows follow. A field row names its JSON key and its type; the
// field's name is the key with its first letter raised unless the row gives another. Types:
// "text", "int", "bool", "[]text", "[]int", "tag" (the discriminator), or the name of a holder, a
// record ("[]Name" a list of them by value, "[]*Name" by reference), a family ("[]Name" a list of
// its members) or a list kind.
//
// Presence: a required field (Req) is also always written; Written is always written without a
// rule of its own; any other field is written when present, a text tag or a list only when not
// empty.
#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <deque>
#include <iterator>
#include <map>
#include <span>
#include <utility>

#include "apiclient/imaging/model.h"

namespace tivrak::apiclient::imaging {

namespace {

// The values are bits that Resolve tests with a mask. kReq alone already leads to Write::kAlways,
// so a row never needs kReq and kWritten together; kWritten alone leaves the field optional on
// input.
enum Flag : unsigned { kPlain = 0, kReq = 1, kWritten = 2 };

using Names = std::span<const std::string_view>;

// A row of a record table: a record's first row names it (and its tag, or for a twin the record
// it is the twin of), the rows of its fields follow.
struct F {
  // On a row with starts set, key holds the record's own name and type holds its tag, or in kTwins
  // the name of the record it copies. On the other rows they are the JSON key and the type name
  // that Resolve looks up.
  std::string_view key;
  std::string_view type;
  unsigned flags = kPlain;
  // The only boundary between records in the flat arrays: the fields of a record run from its
  // starts row to the next one or to the end of the array.
  bool starts = false;
  // Empty means the name is derived from the key by Raised.
  std::string_view name = {};
  Names allowed = {};
  std::optional<int64_t> min = {}, max = {};
  // An empty unless_field means no condition. The field is given by its name, as in "Type", not by
  // its JSON key "type".
  std::string_view unless_field = {}, unless_value = {};

  constexpr F(std::string_view key, std::string_view type, unsigned flags = kPlain)
      : key(key), type(type), flags(flags) {}
  // Each of these modifiers returns a changed copy, so they can be chained on a row in any order
  // and still form a constant expression, as in F("id", "text", kReq).Name("ID").
  constexpr F Name(std::string_view n) const {
    F f = *this;
    f.name = n;
    return f;
  }
  // The row keeps only a span, so the values must be in an array of static lifetime, as the
  // enumerations below are. Resolve copies them into strings. The values of a bool field are
  // spelled as text as well, see kFalse.
  constexpr F OneOf(Names values) const {
    F f = *this;
    f.allowed = values;
    return f;
  }
  constexpr F Min(int64_t n) const {
    F f = *this;
    f.min = n;
    return f;
  }
  constexpr F Max(int64_t n) const {
    F f = *this;
    f.max = n;
    return f;
  }
  // Required, except when the record's field `field` holds `value`.
  constexpr F RequiredUnless(std::string_view field, std::string_view value) const {
    // Naming a field here is enough for Resolve to set required, without kReq. The defaultValue of
    // Variable relies on this: it has kWritten for the writing side, while required comes from the
    // condition and is lifted when Type is "string".
    F f = *this;
    f.unless_field = field;
    f.unless_value = value;
    return f;
  }
};

// A record and its tag; a twin and the record it is the twin of.
constexpr F Rec(std::string_view name, std::string_view tag = {}) {
  // The tag travels in the type slot of F. That is no conflict, because rows with starts set are
  // never handed to Resolve, so a tag such as "Box" is not looked up as a type. Records without a
  // discriminator leave it empty.
  F f(name, tag);
  f.starts = true;
  return f;
}
// The discriminator of a transformation.
constexpr F Tag() { return F("transformation", "tag", kReq); }

// One row for a holder: the kind of literal it takes, the name of its value type, and for
// enumerations the texts allowed. An empty allowed list means the row sets no such restriction.
struct H {
  std::string_view name;
  LiteralType literal;
  std::string_view value_type;
  Names allowed = {};
};

// A family's first row names it, its members follow (for shapes with the key that marks each).
struct Fam {
  std::string_view name;
  // Read only from the row that opens a family. Member has to pass some value to reach key, and
  // the one it passes is ignored.
  Selector by = Selector::kTransformation;
  bool starts = false;
  // Used for families selected by kShapeKeys only; for the other two selectors the key is computed
  // from the member's tag.
  std::string_view key = {};
};
constexpr Fam Group(std::string_view name, Selector by) { return {name, by, true}; }
constexpr Fam Member(std::string_view name, std::string_view key = {}) {
  return {name, Selector::kTransformation, false, key};
}

// clang-format off
// ---- enumerations ----

constexpr std::string_view kGravity[] = {"North", "NorthEast", "NorthWest", "South", "SouthEast",
                                         "SouthWest", "Center", "East", "West"};
constexpr std::string_view kPriority[] = {"horizontal", "vertical"};
constexpr std::string_view kPlacement[] = {"Over", "Under", "Mask", "Stencil"};
constexpr std::string_view kScaleDimension[] = {"width", "height"};
constexpr std::string_view kDimension[] = {"width", "height", "both"};
constexpr std::string_view kAlgorithm[] = {"cascade", "dnn"};
constexpr std::string_view kFocus[] = {"allFaces", "biggestFace"};
constexpr std::string_view kCropStyle[] = {"crop", "fill", "zoom"};
constexpr std::string_view kGrayscale[] = {"Rec601", "Rec709", "Brightness", "Lightness"};
// Shared by the perceptual quality holders of images and videos and by the adaptive quality holder
// of videos, so a change here reaches all three.
constexpr std::string_view kQualityTier[] = {"high", "mediumHigh", "medium", "mediumLow", "low"};
constexpr std::string_view kAspect[] = {"fit", "fill", "ignore"};
constexpr std::string_view kResizeType[] = {"normal", "upsize", "downsize"};
constexpr std::string_view kFormats[] = {"gif", "jpeg", "png", "webp", "jpegxr", "jpeg2000", "avif"};
// The "string" entry is also the value that lifts the requirement on a Variable's defaultValue, so
// the two spellings have to stay the same.
constexpr std::string_view kVariableTypes[] = {"bool",   "number",        "url",    "color",      "gravity",
                                               "placement", "scaleDimension", "grayscaleType", "aspect",
                                               "resizeType", "dimension",  "perceptualQuality", "string", "focus"};
// Kept apart from the TransformationType family and not derived from it: Compound, SmartCrop and
// the query transformation itself are members there but are not values here. A transformation
// added to the family does not become allowed in a query until it is listed here too.
constexpr std::string_view kQueryAllowed[] = {
    "Append",    "AspectCrop", "BackgroundColor", "Blur",        "Composite",   "Contrast",  "Crop",
    "ChromaKey", "FaceCrop",   "FeatureCrop",     "FitAndFill",  "Goop",        "Grayscale", "HSL",
    "HSV",       "MaxColors",  "Mirror",          "MonoHue",     "Opacity",     "RegionOfInterestCrop",
    "RelativeCrop", "RemoveColor", "Resize",      "Rotate",      "Scale",       "Shear",     "Trim",
    "UnsharpMask", "IfDimension", "IfOrientation"};
constexpr std::string_view kFalse[] = {"false"};
constexpr std::string_view kTrue[] = {"true"};

// ---- holders ----

using L = LiteralType;
// Names must be unique, since the name map keeps the first entry it gets. They must also differ
// from record, family and list names, because Resolve tries the holders first. Two holders may
// share one set of values and still be separate kinds, as Gravity and GravityPost do.
// QueryVariableInline takes no literal and names the InlineVariable record as its value type.
constexpr H kHolders[] = {
    {"AppendGravityPriorityVariableInline", L::kText, "AppendGravityPriority", kPriority},
    {"BooleanVariableInline", L::kBool, "bool"},
    {"CompositePlacementVariableInline", L::kText, "CompositePlacement", kPlacement},
    {"CompositePostPlacementVariableInline", L::kText, "CompositePostPlacement", kPlacement},
    {"CompositePostScaleDimensionVariableInline", L::kText, "CompositePostScaleDimension", kScaleDimension},
    {"CompositeScaleDimensionVariableInline", L::kText, "CompositeScaleDimension", kScaleDimension},
    {"FaceCropAlgorithmVariableInline", L::kText, "FaceCropAlgorithm", kAlgorithm},
    {"FaceCropFocusVariableInline", L::kText, "FaceCropFocus", kFocus},
    {"FaceCropStyleVariableInline", L::kText, "FaceCropStyle", kCropStyle},
    {"FeatureCropStyleVariableInline", L::kText, "FeatureCropStyle", kCropStyle},
    {"GravityPostVariableInline", L::kText, "GravityPost", kGravity},
    {"GravityVariableInline", L::kText, "Gravity", kGravity},
    {"GrayscaleTypeVariableInline", L::kText, "GrayscaleType", kGrayscale},
    {"IfDimensionDimensionVariableInline", L::kText, "IfDimensionDimension", kDimension},
    {"IfDimensionPostDimensionVariableInline", L::kText, "IfDimensionPostDimension", kDimension},
    {"IntegerVariableInline", L::kInt, "int64"},
    {"NumberVariableInline", L::kNumber, "float64"},
    {"OutputImagePerceptualQualityVariableInline", L::kText, "OutputImagePerceptualQuality", kQualityTier},
    {"OutputVideoPerceptualQualityVariableInline", L::kText, "OutputVideoPerceptualQuality", kQualityTier},
    {"OutputVideoVideoAdaptiveQualityVariableInline", L::kText, "OutputVideoVideoAdaptiveQuality", kQualityTier},
    {"QueryVariableInline", L::kNone, "InlineVariable"},
    {"RegionOfInterestCropStyleVariableInline", L::kText, "RegionOfInterestCropStyle", kCropStyle},
    {"ResizeAspectVariableInline", L::kText, "ResizeAspect", kAspect},
    {"ResizeTypeVariableInline", L::kText, "ResizeType", kResizeType},
    {"SmartCropStyleVariableInline", L::kText, "SmartCropStyle", kCropStyle},
    {"StringVariableInline", L::kText, "string"},
};

// ---- records ----

constexpr std::string_view kBool = "BooleanVariableInline", kInt = "IntegerVariableInline",
                           kNum = "NumberVariableInline", kStr = "StringVariableInline",
                           kGrav = "GravityVariableInline", kTT = "TransformationType";

// The array must begin with a Rec row, as field rows are added to the record opened last. Records
// may refer to ones further down, or to themselves through a family, because all names are
// registered before any field is resolved. The order of the field rows is kept in
// RecordKind::fields, which is why Tag() stands at its key's place among the others and not at a
// fixed end.
constexpr F kRecords[] = {
    // Policies and their parts.
    Rec("PolicyInputImage"), F("breakpoints", "Breakpoints"), F("hosts", "[]text"), F("output", "OutputImage"),
    F("postBreakpointTransformations", "PostBreakpointTransformations"),
    F("rolloutDuration", "int").Min(3600).Max(604800), F("serveStaleDuration", "int").Min(0).Max(2592000),
    F("transformations", "Transformations"), F("variables", "[]Variable"),

    Rec("PolicyInputVideo"), F("breakpoints", "Breakpoints"), F("hosts", "[]text"), F("output", "OutputVideo"),
    F("rolloutDuration", "int").Min(3600).Max(604800), F("variables", "[]Variable"),

    Rec("PolicyOutputImage"), F("breakpoints", "Breakpoints"), F("dateCreated", "text", kReq),
    F("hosts", "[]text"), F("id", "text", kReq).Name("ID"), F("output", "OutputImage"),
    F("postBreakpointTransformations", "PostBreakpointTransformations"), F("previousVersion", "int", kReq),
    F("rolloutInfo", "RolloutInfo", kReq), F("transformations", "Transformations"), F("user", "text", kReq),
    F("variables", "[]Variable"), F("version", "int", kReq), F("video", "bool").OneOf(kFalse),

    Rec("PolicyOutputVideo"), F("breakpoints", "Breakpoints"), F("dateCreated", "text", kReq),
    F("hosts", "[]text"), F("id", "text", kReq).Name("ID"), F("output", "OutputVideo"),
    F("previousVersion", "int", kReq), F("rolloutInfo", "RolloutInfo", kReq), F("user", "text", kReq),
    F("variables", "[]Variable"), F("version", "int", kReq), F("video", "bool").OneOf(kTrue),

    Rec("Breakpoints"), F("widths", "[]int"),

    Rec("OutputImage"), F("adaptiveQuality", "int").Min(1).Max(100), F("allowPristineOnDownsize", "bool"),
    F("allowedFormats", "[]text").OneOf(kFormats), F("forcedFormats", "[]text").OneOf(kFormats),
    F("perceptualQuality", "OutputImagePerceptualQualityVariableInline"),
    F("perceptualQualityFloor", "int").Min(1).Max(100), F("preferModernFormats", "bool"), F("quality", kInt),

    Rec("OutputVideo"), F("perceptualQuality", "OutputVideoPerceptualQualityVariableInline"),
    F("placeholderVideoUrl", kStr).Name("PlaceholderVideoURL"),
    F("videoAdaptiveQuality", "OutputVideoVideoAdaptiveQualityVariableInline"),

    Rec("Variable"), F("defaultValue", "text", kWritten).RequiredUnless("Type", "string"),
    F("enumOptions", "[]*EnumOptions"), F("name", "text", kReq), F("postfix", "text"), F("prefix", "text"),
    F("type", "text", kReq).OneOf(kVariableTypes),

    Rec("EnumOptions"), F("id", "text", kReq).Name("ID"), F("value", "text", kReq),

    Rec("RolloutInfo"), F("endTime", "int", kReq), F("rolloutDuration", "int", kReq).Min(3600).Max(604800),
    F("serveStaleEndTime", "int"), F("startTime", "int", kReq),

    // The reference form of a holder: written as VariableInline, read as InlineVariable.
    Rec("VariableInline"), F("var", "text", kReq),
    Rec("InlineVariable"), F("var", "text", kWritten),

    // Transformations of the main list.
    Rec("Append", "Append"), F("gravity", kGrav), F("gravityPriority", "AppendGravityPriorityVariableInline"),
    F("image", "ImageType", kReq), F("preserveMinorDimension", kBool), Tag(),

    Rec("AspectCrop", "AspectCrop"), F("allowExpansion", kBool), F("height", kNum), Tag(), F("width", kNum),
    F("xPosition", kNum), F("yPosition", kNum),

    Rec("BackgroundColor", "BackgroundColor"), F("color", kStr, kReq), Tag(),

    Rec("Blur", "Blur"), F("sigma", kNum), Tag(),

    Rec("ChromaKey", "ChromaKey"), F("hue", kNum), F("hueFeather", kNum), F("hueTolerance", kNum),
    F("lightnessFeather", kNum), F("lightnessTolerance", kNum), F("saturationFeather", kNum),
    F("saturationTolerance", kNum), Tag(),

    Rec("Composite", "Composite"), F("gravity", kGrav), F("image", "ImageType", kReq),
    F("placement", "CompositePlacementVariableInline"), F("scale", kNum),
    F("scaleDimension", "CompositeScaleDimensionVariableInline"), Tag(), F("xPosition", kInt),
    F("yPosition", kInt),

    Rec("Compound", "Compound"), Tag(), F("transformations", "Transformations"),

    Rec("Contrast", "Contrast"), F("brightness", kNum), F("contrast", kNum), Tag(),

    Rec("Crop", "Crop"), F("allowExpansion", kBool), F("gravity", kGrav), F("height", kInt, kReq), Tag(),
    F("width", kInt, kReq), F("xPosition", kInt), F("yPosition", kInt),

    Rec("FaceCrop", "FaceCrop"), F("algorithm", "FaceCropAlgorithmVariableInline"), F("confidence", kNum),
    F("failGravity", kGrav), F("focus", "FaceCropFocusVariableInline"), F("gravity", kGrav),
    F("height", kInt, kReq), F("padding", kNum), F("style", "FaceCropStyleVariableInline"), Tag(),
    F("width", kInt, kReq),

    Rec("FeatureCrop", "FeatureCrop"), F("failGravity", kGrav), F("featureRadius", kNum), F("gravity", kGrav),
    F("height", kInt, kReq), F("maxFeatures", kInt), F("minFeatureQuality", kNum), F("padding", kNum),
    F("style", "FeatureCropStyleVariableInline"), Tag(), F("width", kInt, kReq),

    Rec("FitAndFill", "FitAndFill"), F("fillTransformation", kTT), F("height", kInt, kReq), Tag(),
    F("width", kInt, kReq),

    Rec("Goop", "Goop"), F("chaos", kNum), F("density", kInt), F("power", kNum), F("seed", kInt), Tag(),

    Rec("Grayscale", "Grayscale"), Tag(), F("type", "GrayscaleTypeVariableInline"),

    Rec("HSL", "HSL"), F("hue", kNum), F("lightness", kNum), F("saturation", kNum), Tag(),

    Rec("HSV", "HSV"), F("hue", kNum), F("saturation", kNum), Tag(), F("value", kNum),

    Rec("IfDimension", "IfDimension"), F("default", kTT), F("dimension", "IfDimensionDimensionVariableInline"),
    F("equal", kTT), F("greaterThan", kTT), F("lessThan", kTT), Tag(), F("value", kInt, kReq),

    Rec("IfOrientation", "IfOrientation"), F("default", kTT), F("landscape", kTT), F("portrait", kTT),
    F("square", kTT), Tag(),

    Rec("PexmoraQuery", "PexmoraQuery"), F("allowedTransformations", "[]text", kReq).OneOf(kQueryAllowed),
    F("query", "QueryVariableInline", kReq), Tag(),

    Rec("MaxColors", "MaxColors"), F("colors", kInt, kReq), Tag(),

    Rec("Mirror", "Mirror"), F("horizontal", kBool), Tag(), F("vertical", kBool),

    Rec("MonoHue", "MonoHue"), F("hue", kNum), Tag(),

    Rec("Opacity", "Opacity"), F("opacity", kNum, kReq), Tag(),

    Rec("RegionOfInterestCrop", "RegionOfInterestCrop"), F("gravity", kGrav), F("height", kInt, kReq),
    F("regionOfInterest", "ShapeType", kReq), F("style", "RegionOfInterestCropStyleVariableInline"), Tag(),
    F("width", kInt, kReq),

    Rec("RelativeCrop", "RelativeCrop"), F("east", kInt), F("north", kInt), F("south", kInt), Tag(),
    F("west", kInt),

    Rec("RemoveColor", "RemoveColor"), F("color", kStr, kReq), F("feather", kNum), F("tolerance", kNum), Tag(),

    Rec("Resize", "Resize"), F("aspect", "ResizeAspectVariableInline"), F("height", kInt), Tag(),
    F("type", "ResizeTypeVariableInline"), F("width", kInt),

    Rec("Rotate", "Rotate"), F("degrees", kNum, kReq), Tag(),

    Rec("Scale", "Scale"), F("height", kNum, kReq), Tag(), F("width", kNum, kReq),

    Rec("Shear", "Shear"), Tag(), F("xShear", kNum), F("yShear", kNum),

    Rec("SmartCrop", "SmartCrop"), F("debug", kBool), F("height", kInt), F("sloppy", kBool),
    F("style", "SmartCropStyleVariableInline"), Tag(), F("width", kInt),

    Rec("Trim", "Trim"), F("fuzz", kNum).Max(1), F("padding", kInt), Tag(),

    Rec("UnsharpMask", "UnsharpMask"), F("gain", kNum), F("sigma", kNum), F("threshold", kNum), Tag(),

    // Image sources of Append and Composite; "transformation" is a nested transformation here.
    Rec("BoxImageType", "Box"), F("color", kStr), F("height", kInt), F("transformation", kTT),
    F("type", "tag", kReq), F("width", kInt),

    Rec("CircleImageType", "Circle"), F("color", kStr), F("diameter", kInt), F("transformation", kTT),
    F("type", "tag", kReq), F("width", kInt),

    Rec("TextImageType", "Text"), F("fill", kStr), F("size", kNum), F("stroke", kStr), F("strokeSize", kNum),
    F("text", kStr, kReq), F("transformation", kTT), F("type", "tag", kReq), F("typeface", kStr),

    Rec("URLImageType", "URL"), F("transformation", kTT), F("type", "tag"), F("url", kStr, kReq).Name("URL"),

    // Shapes of a region of interest.
    Rec("CircleShapeType"), F("center", "PointShapeType", kReq), F("radius", kNum, kReq),
    Rec("PointShapeType"), F("x", kNum, kReq), F("y", kNum, kReq),
    Rec("PolygonShapeType"), F("points", "[]PointShapeType", kReq),
    Rec("RectangleShapeType"), F("anchor", "PointShapeType", kReq), F("height", kNum, kReq),
    F("width", kNum, kReq),
    Rec("UnionShapeType"), F("shapes", "[]ShapeType", kReq),
};

// The post-breakpoint records that are a main-list record but for the types of some fields: their
// nested transformations and image sources are post-breakpoint ones, and so are some holders.
constexpr std::string_view kPost = "TransformationTypePost";
// A row here replaces nothing but the type of the field with the same key; flags, bounds, name and
// allowed values still come from the original row. The image of CompositePost, for example, stays
// required although its row has no kReq. A key that the original record lacks has no effect, so
// new fields belong in kRecords. The record named must be in kRecords itself, as FieldsOf searches
// only that array.
constexpr F kTwins[] = {
    Rec("CompositePost", "Composite"), F("gravity", "GravityPostVariableInline"), F("image", "ImageTypePost"),
    F("placement", "CompositePostPlacementVariableInline"),
    F("scaleDimension", "CompositePostScaleDimensionVariableInline"),
    Rec("CompoundPost", "Compound"), F("transformations", "PostBreakpointTransformations"),
    Rec("IfDimensionPost", "IfDimension"), F("default", kPost),
    F("dimension", "IfDimensionPostDimensionVariableInline"), F("equal", kPost), F("greaterThan", kPost),
    F("lessThan", kPost),
    Rec("IfOrientationPost", "IfOrientation"), F("default", kPost), F("landscape", kPost), F("portrait", kPost),
    F("square", kPost),
    Rec("BoxImageTypePost", "BoxImageType"), F("transformation", kPost),
    Rec("CircleImageTypePost", "CircleImageType"), F("transformation", kPost),
    Rec("TextImageTypePost", "TextImageType"), F("transformation", kPost),
    Rec("URLImageTypePost", "URLImageType"), F("transformation", kPost),
};

// Members belong to the Group row above them, and each must name a record or twin. A record may be
// in several families, as Blur is in both transformation families. Where a twin exists, the
// post-breakpoint family lists the twin in place of the original, so the tag "Composite" leads to
// Composite in one family and to CompositePost in the other.
constexpr Fam kFamilies[] = {
    Group("TransformationType", Selector::kTransformation), Member("Append"), Member("AspectCrop"),
    Member("BackgroundColor"), Member("Blur"), Member("ChromaKey"), Member("Composite"), Member("Compound"),
    Member("Contrast"), Member("Crop"), Member("FaceCrop"), Member("FeatureCrop"), Member("FitAndFill"),
    Member("Goop"), Member("Grayscale"), Member("HSL"), Member("HSV"), Member("IfDimension"),
    Member("IfOrientation"), Member("PexmoraQuery"), Member("MaxColors"), Member("Mirror"), Member("MonoHue"),
    Member("Opacity"), Member("RegionOfInterestCrop"), Member("RelativeCrop"), Member("RemoveColor"),
    Member("Resize"), Member("Rotate"), Member("Scale"), Member("Shear"), Member("SmartCrop"), Member("Trim"),
    Member("UnsharpMask"),

    Group("TransformationTypePost", Selector::kTransformation), Member("BackgroundColor"), Member("Blur"),
    Member("ChromaKey"), Member("CompositePost"), Member("CompoundPost"), Member("Contrast"), Member("Goop"),
    Member("Grayscale"), Member("HSL"), Member("HSV"), Member("IfDimensionPost"), Member("IfOrientationPost"),
    Member("MaxColors"), Member("Mirror"), Member("MonoHue"), Member("Opacity"), Member("RemoveColor"),
    Member("UnsharpMask"),

    Group("ImageType", Selector::kImageType), Member("BoxImageType"), Member("CircleImageType"),
    Member("TextImageType"), Member("URLImageType"),

    Group("ImageTypePost", Selector::kImageType), Member("BoxImageTypePost"), Member("CircleImageTypePost"),
    Member("TextImageTypePost"), Member("URLImageTypePost"),

    // Tried in this order: the first key present picks the shape.
    Group("ShapeType", Selector::kShapeKeys), Member("CircleShapeType", "radius"), Member("PointShapeType", "x"),
    Member("PolygonShapeType", "points"), Member("RectangleShapeType", "anchor"),
    Member("UnionShapeType", "shapes"),
};

// clang-format on

// ---- building ----

std::string Raised(std::string_view key) {
  // Raises the first letter and nothing else: "hosts" gives "Hosts", but "placeholderVideoUrl"
  // would give "PlaceholderVideoUrl", so rows that want "URL" or "ID" have to say so with Name.
  std::string name(key);
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, which a plain char can hold.
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

// Gives the selector keys of image types: the tag "Box" becomes "box" and "URL" becomes "url".
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Owns every resolved kind. Kinds refer to one another by plain pointer, and so do the name maps
// and tables, so an element must never move once it has been added. A deque guarantees that when
// it grows at the end, where a vector would not.
struct Store {
  std::deque<HolderKind> holders;
  std::deque<RecordKind> records;
  std::deque<Family> families;
  std::deque<ListKind> lists;
  // std::less<> lets find take a string_view directly, without building a std::string for each
  // lookup.
  std::map<std::string, const HolderKind*, std::less<>> holder_by_name;
  // The pointers are not const, unlike those of the other maps, because records are registered
  // empty and get their fields in a later pass.
  std::map<std::string, RecordKind*, std::less<>> record_by_name;
  std::map<std::string, const Family*, std::less<>> family_by_name;
  std::map<std::string, const ListKind*, std::less<>> list_by_name;
  Tables tables;

  template <typename M>
  static auto Lookup(const M& m, std::string_view name) -> typename M::mapped_type {
    // An unknown name gives nullptr. Resolve depends on this to try one map after another.
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
  }

  // Turns one row into a FieldSpec by matching the type name against the built-in types and then
  // the four name maps. The maps must be complete by then, or a valid name would not be found. The
  // owner supplies the tag for a discriminator and the name used in the error message; for a twin
  // it is the twin, not the record it copies.
  FieldSpec Resolve(const F& row, const RecordKind& owner) const {
    FieldSpec f;
    f.key = std::string(row.key);
    f.name = row.name.empty() ? Raised(row.key) : std::string(row.name);
    // A conditional requirement counts as required here; unless_field and unless_value carry the
    // exception along.
    f.required = (row.flags & kReq) != 0 || !row.unless_field.empty();
    f.unless_field = std::string(row.unless_field);
    f.unless_value = std::string(row.unless_value);
    f.allowed.assign(row.allowed.begin(), row.allowed.end());
    f.min = row.min;
    f.max = row.max;
    std::string_view type = row.type;
    // The prefixes are stripped from left to right. "[]*EnumOptions" sets list, then by_reference,
    // and leaves "EnumOptions" to be looked up; "[]ShapeType" sets list only. A star is recognised
    // only after "[]".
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
      // Replaces whatever the row allowed with the single tag of the owner. In CompositePost that
      // is "Composite", the tag it shares with the original.
      f.allowed = {owner.tag};
    } else if (const HolderKind* h = Lookup(holder_by_name, type)) {
      f.type = FieldType::kHolder;
      f.holder = h;
    } else if (const RecordKind* r = Lookup(record_by_name, type)) {
      // Only the address is stored, so it does not matter that the record's own fields may still
      // be empty at this point.
      f.type = list ? FieldType::kRecords : FieldType::kRecord;
      f.record = r;
      f.by_reference = by_reference;
    } else if (const Family* fam = Lookup(family_by_name, type)) {
      f.type = list ? FieldType::kFamilyList : FieldType::kFamily;
      f.family = fam;
      // For the image field of Append this gives "'image' field on Append should be a map". It is
      // built once here, where the key and the owner are both at hand.
      f.not_object = fmt::format("'{}' field on {} should be a map", row.key, owner.name);
    } else if (const ListKind* l = Lookup(list_by_name, type)) {
      // A named list gets the same type as a "[]" list of a family's members, such as the shapes
      // of UnionShapeType. What sets them apart is f.list, which is assigned only in this branch.
      f.type = FieldType::kFamilyList;
      f.family = l->family;
      f.list = l;
      f.visit = false;  // the entries of a transformation list are checked where each is used alone
    } else {
      assert(false && "a field row names a type the tables do not hold");
    }
    // Decides between the two conditional ways of writing: hosts, a list of texts, gets
    // kIfNotEmpty, while rolloutDuration, an int, gets kIfPresent. Either flag overrules this, so
    // the required points of PolygonShapeType are kAlways although they are a list.
    bool listish = f.type == FieldType::kTexts || f.type == FieldType::kInts ||
                   f.type == FieldType::kRecords || f.type == FieldType::kFamilyList;
    if ((row.flags & (kReq | kWritten)) != 0) {
      f.write = Write::kAlways;
    } else if (listish || f.type == FieldType::kTag) {
      f.write = Write::kIfNotEmpty;
    } else {
      f.write = Write::kIfPresent;
    }
    return f;
  }

  // The order of the steps matters. Holders and records come first, then twins, which take their
  // tags from records, then families, which point to both, then lists, which point to families.
  // Fields are resolved only after that, since a field may name any of these, and own_decoding is
  // worked out last from the finished fields.
  Store() {
    for (const H& h : kHolders) {
      // The reference returned by emplace_back stays valid while later holders are added, so its
      // address can go straight into the map.
      HolderKind& k = holders.emplace_back(HolderKind{std::string(h.name),
                                                      h.literal,
                                                      std::string(h.value_type),
                                                      {h.allowed.begin(), h.allowed.end()},
                                                      Error::New(fmt::format("unmarshalling {}", h.name))});
      holder_by_name.emplace(k.name, &k);
    }
    auto add_record = [&](std::string_view name, std::string_view tag) {
      // The empty braces are the fields, filled in once every name is known.
      RecordKind& k = records.emplace_back(RecordKind{
          std::string(name), std::string(tag), {}, Error::New(fmt::format("unmarshalling {}", name))});
      record_by_name.emplace(k.name, &k);
    };
    for (const F& r : kRecords) {
      if (r.starts) add_record(r.key, r.type);
    }
    for (const F& t : kTwins) {
      // The type of a twin's first row is a record name, not a tag, so the tag is fetched from
      // that record: BoxImageTypePost gets "Box" by way of BoxImageType. The lookup result is used
      // unchecked, so the name must already be registered.
      if (t.starts) add_record(t.key, Lookup(record_by_name, t.type)->tag);
    }
    for (const Fam& row : kFamilies) {
      if (row.starts) {
        Family& fam = families.emplace_back();
        fam.name = std::string(row.name);
        fam.by = row.by;
        family_by_name.emplace(fam.name, &fam);
        continue;
      }
      // The family opened last; this is why a Group row has to come before its members.
      Family& fam = families.back();
      const RecordKind* m = Lookup(record_by_name, row.name);
      assert(m != nullptr && "a family names a record the tables do not hold");
      fam.members.push_back(m);
      // keys runs parallel to members, one entry for each at the same index. By selector,
      // CompositePost gives "Composite", BoxImageTypePost gives "box", and CircleShapeType gives
      // "radius" from its row.
      fam.keys.push_back(fam.by == Selector::kTransformation ? m->tag
                         : fam.by == Selector::kImageType    ? Lower(m->tag)
                                                             : std::string(row.key));
    }
    // The two names are what field rows use as a type, and each ties a list to its family. They
    // exist only here, not in a table above, so renaming one means changing the rows that mention
    // it.
    lists.push_back({"Transformations", Lookup(family_by_name, "TransformationType"),
                     Error::New("unmarshalling transformation list")});
    lists.push_back({"PostBreakpointTransformations", Lookup(family_by_name, "TransformationTypePost"),
                     Error::New("unmarshalling post breakpoint transformation list")});
    for (const ListKind& l : lists) list_by_name.emplace(l.name, &l);

    RecordKind* k = nullptr;
    // Second pass over the same rows: a starts row now selects the registered record, and the rows
    // after it add their fields to it.
    for (const F& row : kRecords) {
      if (row.starts) {
        k = Lookup(record_by_name, row.key);
      } else {
        k->fields.push_back(Resolve(row, *k));
      }
    }
    // A twin's fields are its record's, some of another type.
    for (auto twin = std::begin(kTwins); twin != std::end(kTwins);) {
      // Despite its name, this is the end of the twin's rows: the first row of the next twin, or
      // the end of the array. The rows between twin + 1 and here are the changed types.
      auto retyped = std::find_if(twin + 1, std::end(kTwins), [](const F& f) { return f.starts; });
      RecordKind& t = *Lookup(record_by_name, twin->key);
      // The row is a copy, so a new type can be set on it without touching the constant table. For
      // CompoundPost the rows of Compound are walked: the tag row passes unchanged, and
      // transformations goes from "Transformations" to "PostBreakpointTransformations" before it
      // is resolved against the twin.
      for (F row : FieldsOf(twin->type)) {
        for (auto r = twin + 1; r != retyped; ++r) {
          if (r->key == row.key) row.type = r->type;
        }
        t.fields.push_back(Resolve(row, t));
      }
      twin = retyped;
    }
    for (RecordKind& r : records) {
      // Set when at least one field holds a single member of a family. Append qualifies through
      // image and FitAndFill through fillTransformation; Compound does not, because its
      // transformations are a kFamilyList.
      for (const FieldSpec& f : r.fields) r.own_decoding |= f.type == FieldType::kFamily;
    }
    // Tables lists the kinds in the order they were added, so the twins follow all the records of
    // kRecords.
    for (const HolderKind& h : holders) tables.holders.push_back(&h);
    for (const RecordKind& r : records) tables.records.push_back(&r);
    for (const Family& f : families) tables.families.push_back(&f);
    for (const ListKind& l : lists) tables.lists.push_back(&l);
  }

  // The field rows of the record of this name.
  static std::span<const F> FieldsOf(std::string_view name) {
    // The name must belong to a record in kRecords, because the search result is not checked.
    // Testing starts keeps a field key from being taken for a record name.
    auto first = std::find_if(std::begin(kRecords), std::end(kRecords),
                              [&](const F& f) { return f.starts && f.key == name; });
    // For the last record nothing further has starts set, so find_if returns the end of the array,
    // which is the right bound there too.
    auto last = std::find_if(first + 1, std::end(kRecords), [](const F& f) { return f.starts; });
    return {first + 1, last};
  }
};

const Store& TheStore() {
  // Built on first use; the language makes this initialisation happen once even when several
  // threads arrive together. The object is never deleted, so pointers handed out by the functions
  // below stay valid until the process ends, even while other static objects are being destroyed.
  static const Store* const kStore = new Store();
  return *kStore;
}

}  // namespace

const Tables& Model() { return TheStore().tables; }
// Takes the record's name, not its tag, and the case must match: "BoxImageType" is found, "Box" is
// not. Twins are found under their own names. Like the three finders below, it returns nullptr for
// an unknown name.
const RecordKind* FindRecord(std::string_view name) { return Store::Lookup(TheStore().record_by_name, name); }
const HolderKind* FindHolder(std::string_view name) { return Store::Lookup(TheStore().holder_by_name, name); }
const Family* FindFamily(std::string_view name) { return Store::Lookup(TheStore().family_by_name, name); }
const ListKind* FindList(std::string_view name) { return Store::Lookup(TheStore().list_by_name, name); }

}  // namespace tivrak::apiclient::imaging
