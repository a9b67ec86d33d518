// The descriptions of the policy tree: what each field and each kind means, keyed by the record
// and the field's JSON key. A post-breakpoint twin reads the rows of the record it is the twin of.
#include "provider/products/imaging/texts.h"

#include <algorithm>
#include <iterator>

namespace tivrak::provider::products::imaging {

namespace {

// One text of the table below. The three members have the same type and the rows fill them by
// position, so two swapped strings still compile and merely make the row impossible to find. The
// views point at string literals, which live as long as the program; a row built from a temporary
// string would be left dangling. As the table is constexpr it is ready before any dynamic
// initialization, so a lookup made while another unit sets up its globals already finds the rows.
struct Row {
  // Compared character by character with the name of a RecordKind, once a "Post" ending is taken
  // off that name. A row whose own record ended in "Post" could therefore not be found: the ending
  // is stripped from the question but not from the table. The record is needed beside the key
  // because the same key means different things: "width" is a number of pixels to cut under
  // "Crop", but a factor of the input width under "Scale".
  std::string_view record;
  // Written in the JSON spelling, such as "scaleDimension"; the snake_case names that appear
  // inside the texts would find nothing here. A record need not have a row for itself:
  // transformations, image sources and shapes have one, while the policies, their outputs, the
  // breakpoints, the variables and the enum options have rows for their fields alone.
  std::string_view key;  // "" for the kind itself
  // Handed out unchanged, so it has to read well by itself, including the backticks around field
  // names and values. Other fields are named in snake_case, as in `allow_expansion`, although the
  // key column spells that field "allowExpansion". A twin shows the same text as its record, so
  // the wording must hold both before and after the breakpoints. Ranges and defaults are plain
  // prose to the lookup, which does not parse them; they have to be kept in step by hand with
  // whatever applies them.
  std::string_view text;
};

// clang-format off
constexpr Row kRows[] = {
    // The policies.
    {"PolicyInputImage", "breakpoints", "The widths, in pixels, for which derivative images are made."},
    {"PolicyInputImage", "hosts", "Hosts allowed for image and video URLs inside transformations or variables."},
    {"PolicyInputImage", "output", "Output quality and formats of each resized image. Without it, formats for all browsers are served at the default quality 85."},
    {"PolicyInputImage", "postBreakpointTransformations", "Transformations applied, in order, after the image and quality settings; each element holds one transformation block."},
    {"PolicyInputImage", "rolloutDuration", "Time in seconds, from 3600 to 604800, over which a new policy version replaces the previous one. It has no effect on the staging network."},
    {"PolicyInputImage", "serveStaleDuration", "Time in seconds, from 0 to 2592000, during which images of the previous policy version are served first where possible."},
    {"PolicyInputImage", "transformations", "Transformations applied, in order, to the source image; each element holds one transformation block. None when left out."},
    {"PolicyInputImage", "variables", "Variables that transformations can use by name and that request query parameters can set."},

    {"PolicyInputVideo", "breakpoints", "The widths, in pixels, for which derivative images and videos are made."},
    {"PolicyInputVideo", "hosts", "Hosts allowed for image and video URLs inside transformations or variables."},
    {"PolicyInputVideo", "output", "Output quality of each resized video."},
    {"PolicyInputVideo", "rolloutDuration", "Time in seconds, from 3600 to 604800, over which a new policy version replaces the previous one. It has no effect on the staging network."},
    {"PolicyInputVideo", "variables", "Variables that the policy can use by name and that request query parameters can set."},

    {"Breakpoints", "widths", "Breakpoint widths in pixels."},

    {"OutputImage", "adaptiveQuality", "Quality, from 1 to 100, served when a slow connection is detected."},
    {"OutputImage", "allowPristineOnDownsize", "Whether a pristine image wider than the requested breakpoint may serve as the derivative when it has the fewest bytes. No effect when transformations are present."},
    {"OutputImage", "allowedFormats", "Image formats allowed for browser-specific results: gif, jpeg, png, webp, jpegxr, jpeg2000 or avif."},
    {"OutputImage", "forcedFormats", "Extra formats, from the same list as `allowed_formats`, forced for the `imFormat` query parameter."},
    {"OutputImage", "perceptualQuality", "Quality tier judged by human perception; overrides `quality`."},
    {"OutputImage", "perceptualQualityFloor", "Lowest quality, from 1 to 100, that perceptual quality may choose; applies only with `perceptual_quality`."},
    {"OutputImage", "preferModernFormats", "Whether modern formats such as WebP and AVIF are preferred over the format with the fewest bytes."},
    {"OutputImage", "quality", "Output quality from 1 to 100, like JPEG quality. Quality-based output is the default when neither `quality` nor `perceptual_quality` is set."},

    {"OutputVideo", "perceptualQuality", "Quality of derivative videos: `high` keeps quality at the cost of byte savings, `low` saves bytes at the cost of quality."},
    {"OutputVideo", "placeholderVideoUrl", "URL of a video shown when a user first requests a video, until the service has processed it. Without it the source video plays meanwhile."},
    {"OutputVideo", "videoAdaptiveQuality", "Quality of video served when a slow connection is detected."},

    {"Variable", "defaultValue", "Value used when the request gives none; one of the `enum_options` values when options are given."},
    {"Variable", "enumOptions", "The values the variable may take."},
    {"Variable", "name", "The variable's name, also the name of the query parameter that sets it; up to 50 alphanumeric characters."},
    {"Variable", "postfix", "Text appended to the given or default value."},
    {"Variable", "prefix", "Text put before the given or default value."},
    {"Variable", "type", "The kind of value the variable holds, such as `number`, `url` or `gravity`."},

    {"EnumOptions", "id", "Unique identifier of the option, up to 50 alphanumeric characters."},
    {"EnumOptions", "value", "The variable's value when this option is chosen."},

    // Transformations.
    {"Append", "", "Places another image beside the source image, on a major dimension and aligned on the minor one; transparent pixels fill any area neither image covers."},
    {"Append", "gravity", "Where the appended image goes relative to the source image: one of the eight compass directions or the center. `Center` when left out."},
    {"Append", "gravityPriority", "Exact placement when `gravity` is `Center` or a diagonal: `horizontal` appends east or west of the source image, `vertical` north or south."},
    {"Append", "image", "The image to append: one image source."},
    {"Append", "preserveMinorDimension", "Whether the source image keeps its minor dimension, the one across the direction of appending. False when left out."},

    {"AspectCrop", "", "Changes the height or the width of the image to an aspect ratio of your choosing, by cropping or by expanding the area."},
    {"AspectCrop", "allowExpansion", "Whether the canvas grows to reach the aspect ratio instead of being cropped; the added pixels are fully transparent and placed by the two positions."},
    {"AspectCrop", "height", "Height term of the aspect ratio."},
    {"AspectCrop", "width", "Width term of the aspect ratio."},
    {"AspectCrop", "xPosition", "Horizontal part of the image that the crop keeps; with `allow_expansion`, the horizontal place of the image on the expanded canvas."},
    {"AspectCrop", "yPosition", "Vertical part of the image that the crop keeps; with `allow_expansion`, the vertical place of the image on the expanded canvas."},

    {"BackgroundColor", "", "Places a transparent image on a background color."},
    {"BackgroundColor", "color", "The background color, as a hexadecimal CSS color value."},

    {"Blur", "", "Applies a Gaussian blur."},
    {"Blur", "sigma", "How many pixels each pixel is scattered by. The result may be larger than the source, as edge pixels can scatter beyond it."},

    {"ChromaKey", "", "Turns every color within a volume of the HSL color space transparent or semi-transparent (\"green screen\")."},
    {"ChromaKey", "hue", "The hue to remove, in degrees from 0 to 360 on the color wheel. 120 (green) when left out."},
    {"ChromaKey", "hueFeather", "How much further hue is made semi-transparent beyond the hue tolerance. 0.083 (30 degrees) when left out."},
    {"ChromaKey", "hueTolerance", "How close a hue must be to the chosen hue to become fully transparent, as a fraction of the color wheel; 1.0 makes the whole image transparent. About 0.083 (30 degrees) when left out."},
    {"ChromaKey", "lightnessFeather", "How much further lightness is made semi-transparent beyond the lightness tolerance. 0.1 (10 per cent towards full black or white) when left out."},
    {"ChromaKey", "lightnessTolerance", "How close a color must be to the full color, towards full white or full black, to be removed fully. 0.75 when left out."},
    {"ChromaKey", "saturationFeather", "How much further saturation is made semi-transparent beyond the saturation tolerance. 0.1 when left out."},
    {"ChromaKey", "saturationTolerance", "How close a color's saturation must be to full saturation to become fully transparent. 0.75 when left out."},

    {"Composite", "", "Applies another image to the source image as an overlay or an underlay, such as a watermark."},
    {"Composite", "gravity", "Compass direction of the corner or edge of the base image where the applied image goes."},
    {"Composite", "image", "The applied image: one image source."},
    {"Composite", "placement", "How the applied image meets the base image: `Over` on top of it (as for watermarks), `Under` underneath it (as for backgrounds), or as a `Mask` or `Stencil`."},
    {"Composite", "scale", "Multiplier that resizes the applied image relative to the source image, keeping its aspect ratio. 1 when left out."},
    {"Composite", "scaleDimension", "The dimension of the source image from which `scale` is computed."},
    {"Composite", "xPosition", "X-axis position of the applied image, in pixels."},
    {"Composite", "yPosition", "Y-axis position of the applied image, in pixels."},

    {"Compound", "", "Groups a list of transformations, applied in order, into one transformation."},
    {"Compound", "transformations", "The transformations of the compound, applied in order; each element holds one transformation block."},

    {"Contrast", "", "Adjusts contrast and brightness together."},
    {"Contrast", "brightness", "Brightness from -1.0 (black image) to 1.0 (white image); values outside are clamped. 0 (unchanged) when left out."},
    {"Contrast", "contrast", "Contrast from -1 to 1: positive raises it, negative lowers it, 0 leaves the image unchanged; values outside are clamped."},

    {"Crop", "", "Cuts a rectangle out of the image."},
    {"Crop", "allowExpansion", "Whether the canvas expands when the cropped area reaches outside the image."},
    {"Crop", "gravity", "Frame of reference of `x_position` and `y_position`."},
    {"Crop", "height", "Number of pixels to crop along the y-axis."},
    {"Crop", "width", "Number of pixels to crop along the x-axis."},
    {"Crop", "xPosition", "X-axis position, in pixels, of the image to crop from."},
    {"Crop", "yPosition", "Y-axis position, in pixels, of the image to crop from."},

    {"FaceCrop", "", "Detects faces in the image and crops around the biggest face or all faces found, instead of given coordinates."},
    {"FaceCrop", "algorithm", "Detection method: `cascade` (a cascade classifier, the default) or `dnn` (a deep neural network)."},
    {"FaceCrop", "confidence", "With `algorithm` `dnn`, the minimum confidence, from 0 to 1, for a detected face; higher values find fewer faces."},
    {"FaceCrop", "failGravity", "Placement of the crop when no face is found, relative to the edges of the image."},
    {"FaceCrop", "focus", "Which detected faces the crop frames. All faces when left out."},
    {"FaceCrop", "gravity", "Placement of the crop relative to the faces plus padding."},
    {"FaceCrop", "height", "Height of the output image in pixels, as `style` interprets it."},
    {"FaceCrop", "padding", "Padding ratio based on the dimensions of the biggest face; larger values add more padding. 0.5 when left out."},
    {"FaceCrop", "style", "How the crop area is cut or scaled to `width` and `height`: `crop` cuts a raw crop around the faces placed by `gravity`, `fill` keeps as much of the image and the faces as possible, `zoom` (the default) fits the faces as tightly as possible."},
    {"FaceCrop", "width", "Width of the output image in pixels, as `style` interprets it."},

    {"FeatureCrop", "", "Finds prominent features of the image and crops around as many of them as possible, relative to `width` and `height`."},
    {"FeatureCrop", "failGravity", "Placement of the crop when no feature is found, relative to the edges of the image."},
    {"FeatureCrop", "featureRadius", "Size in pixels of the features searched for; two features are never closer than this. 8.0 when left out."},
    {"FeatureCrop", "gravity", "Placement of the crop relative to the region of interest plus padding."},
    {"FeatureCrop", "height", "Height of the output image in pixels, as `style` interprets it."},
    {"FeatureCrop", "maxFeatures", "Largest number of features taken as important, strongest first. 32 when left out."},
    {"FeatureCrop", "minFeatureQuality", "Quality, from 0 (lowest) to 1 (highest), that a feature must exceed to count. 0.1 when left out."},
    {"FeatureCrop", "padding", "Factor of the largest dimension of the selected features' bounding box by which the region of interest grows in every direction."},
    {"FeatureCrop", "style", "How the crop area is cut or scaled to `width` and `height` around the features: `crop`, `fill` (the default) or `zoom`, as for a face crop."},
    {"FeatureCrop", "width", "Width of the output image in pixels, as `style` interprets it."},

    {"FitAndFill", "", "Resizes the image to fit inside a box of the given size, then covers the transparent space at the edges with a fill made from the same image."},
    {"FitAndFill", "fillTransformation", "Transformation applied to the fill image, of any kind of the `transformations` list. Without it the fill is blurred with a sigma of 8."},
    {"FitAndFill", "height", "Height of the resized image, in pixels."},
    {"FitAndFill", "width", "Width of the resized image, in pixels."},

    {"Goop", "", "Distorts the image by moving a grid of control points at random."},
    {"Goop", "chaos", "Greatest distance a control point may move: 1.0 as far as the next point of the grid, 0.0 leaves the image unchanged; values under 0.5 give subtle distortions."},
    {"Goop", "density", "Number of control points along the larger dimension of the image; the grid spreads over the smaller one with equal spacing."},
    {"Goop", "power", "Exponent of the distance weighting. 2.0 (inverse squares) when left out."},
    {"Goop", "seed", "Seed of the random moves, for reproducible output. The current time in milliseconds when left out."},

    {"Grayscale", "", "Restricts the image to shades of gray."},
    {"Grayscale", "type", "The algorithm that maps colors to grays. `Rec709` when left out."},

    {"HSL", "", "Adjusts hue, saturation and lightness."},
    {"HSL", "hue", "Degrees by which colors turn on the color wheel. 0 when left out."},
    {"HSL", "lightness", "Multiplier of the lightness of colors: below 1.0 darker, above 1.0 lighter."},
    {"HSL", "saturation", "Multiplier of saturation: below 1.0 less, above 1.0 more; 0.0 removes all color."},

    {"HSV", "", "Adjusts hue, saturation and value."},
    {"HSV", "hue", "Degrees by which colors turn on the color wheel. 0 when left out."},
    {"HSV", "saturation", "Multiplier of saturation: below 1.0 less, above 1.0 more; 0.0 removes all color."},
    {"HSV", "value", "Multiplier of the base colors: below 1.0 darker, above 1.0 lighter."},

    {"IfDimension", "", "Chooses a transformation by comparing a dimension of the source image with `value`."},
    {"IfDimension", "default", "The transformation applied when no other branch applies."},
    {"IfDimension", "dimension", "Which dimension of the source image is compared with `value`."},
    {"IfDimension", "equal", "The transformation applied when the dimension equals `value`."},
    {"IfDimension", "greaterThan", "The transformation applied when the dimension is greater than `value`."},
    {"IfDimension", "lessThan", "The transformation applied when the dimension is less than `value`."},
    {"IfDimension", "value", "The value, in pixels, that the dimension of the source image is compared with."},

    {"IfOrientation", "", "Chooses a transformation by the orientation of the source image."},
    {"IfOrientation", "default", "The transformation applied when no other branch applies."},
    {"IfOrientation", "landscape", "The transformation applied to landscape images."},
    {"IfOrientation", "portrait", "The transformation applied to portrait images."},
    {"IfOrientation", "square", "The transformation applied to square images."},

    {"PexmoraQuery", "", "Applies transformations given in a query string appended to the image's URL, within a list of allowed transformations."},
    {"PexmoraQuery", "allowedTransformations", "Names of the transformations that the query string may apply, such as `Crop` or `Resize`."},
    {"PexmoraQuery", "query", "Name of the policy variable, declared in `variables`, that holds the query string."},

    {"MaxColors", "", "Limits the number of colors in the image's palette."},
    {"MaxColors", "colors", "The largest number of colors to use."},

    {"Mirror", "", "Flips the image horizontally, vertically or both."},
    {"Mirror", "horizontal", "Whether the image is flipped left to right."},
    {"Mirror", "vertical", "Whether the image is flipped top to bottom."},

    {"MonoHue", "", "Sets every hue to one hue, keeping lightness and saturation."},
    {"MonoHue", "hue", "The hue, in degrees from 0 to 360 on the color wheel. 0 (red) when left out."},

    {"Opacity", "", "Makes the image more or less transparent."},
    {"Opacity", "opacity", "Alpha on a scale of 0 to 1: below 1 more transparent, 0 invisible; above 1 raises the opacity of parts already transparent."},

    {"RegionOfInterestCrop", "", "Crops the image to a region around an area of interest, relative to the output width and height."},
    {"RegionOfInterestCrop", "gravity", "Where the crop area lies relative to the area of interest."},
    {"RegionOfInterestCrop", "height", "Height of the output image in pixels, as `style` interprets it."},
    {"RegionOfInterestCrop", "regionOfInterest", "The area of interest: one shape."},
    {"RegionOfInterestCrop", "style", "How the crop area is cut or scaled around the area of interest: `crop` places a raw crop around it by `gravity`, `fill` keeps as much of the image as possible, `zoom` (the default) keeps the crop area as small as possible."},
    {"RegionOfInterestCrop", "width", "Width of the output image in pixels, as `style` interprets it."},

    {"RelativeCrop", "", "Shrinks or expands each side of the image by a number of pixels; expanded areas are transparent."},
    {"RelativeCrop", "east", "Pixels by which the right side shrinks (positive) or grows (negative)."},
    {"RelativeCrop", "north", "Pixels by which the top side shrinks (positive) or grows (negative)."},
    {"RelativeCrop", "south", "Pixels by which the bottom side shrinks (positive) or grows (negative)."},
    {"RelativeCrop", "west", "Pixels by which the left side shrinks (positive) or grows (negative)."},

    {"RemoveColor", "", "Replaces one color with transparent pixels."},
    {"RemoveColor", "color", "The color to remove, as a hexadecimal CSS color value."},
    {"RemoveColor", "feather", "Extends the removal beyond the tolerance with semi-transparent pixels, for a softer edge."},
    {"RemoveColor", "tolerance", "How close a color must be to the chosen color to become fully transparent; 0.0 removes only the exact color."},

    {"Resize", "", "Resizes the image to an absolute size. Where `width` or `height` is left out, the image is resized to fit and the aspect ratio is kept."},
    {"Resize", "aspect", "`fit` fits the whole image inside `width` and `height` at the largest size, `fill` fills both at the smallest file size, `ignore` changes the aspect ratio to fit the rectangle."},
    {"Resize", "height", "Height, in pixels, to resize the image to."},
    {"Resize", "type", "`normal` resizes in all cases, `downsize` only where the result is smaller than the source, `upsize` only where it is larger."},
    {"Resize", "width", "Width, in pixels, to resize the image to."},

    {"Rotate", "", "Turns the image about its center."},
    {"Rotate", "degrees", "The angle in degrees: positive turns clockwise, negative counter-clockwise."},

    {"Scale", "", "Resizes the image relative to its size."},
    {"Scale", "height", "Factor from input to output height: 1 unchanged, between 0 and 1 smaller, above 1 larger; the resulting height must stay above 0."},
    {"Scale", "width", "Factor from input to output width: 1 unchanged, between 0 and 1 smaller, above 1 larger; the resulting width must stay above 0."},

    {"Shear", "", "Slants the image into a parallelogram; empty areas become transparent."},
    {"Shear", "xShear", "Shear along the x-axis, in multiples of the image's width; set it when `y_shear` is not."},
    {"Shear", "yShear", "Shear along the y-axis, in multiples of the image's height; set it when `x_shear` is not."},

    {"SmartCrop", "", "Crops around the most important area of the image: faces when there are any, features otherwise."},
    {"SmartCrop", "debug", "Whether the crop is left undone and the faces or features found, the region of interest and the crop area are outlined instead."},
    {"SmartCrop", "height", "Height of the output image in pixels, as `style` interprets it."},
    {"SmartCrop", "sloppy", "Whether image fidelity is given up for speed."},
    {"SmartCrop", "style", "How the crop area is cut or scaled around the area of interest: `crop` cuts a raw crop, `fill` (the default) keeps as much of the image as possible, `zoom` fits the area as tightly as possible."},
    {"SmartCrop", "width", "Width of the output image in pixels, as `style` interprets it."},

    {"Trim", "", "Crops uniform background from the edges of the image."},
    {"Trim", "fuzz", "Tolerance, from 0 to 1, of background variation before trimming stops."},
    {"Trim", "padding", "Pixels of margin added to the trimmed image."},

    {"UnsharpMask", "", "Emphasizes edges and details by combining the image with a blurred, inverted copy."},
    {"UnsharpMask", "gain", "How strongly details are emphasized; higher is sharper."},
    {"UnsharpMask", "sigma", "Standard deviation of the Gaussian, in pixels: high values emphasize large details, low values small ones. 1.0 when left out."},
    {"UnsharpMask", "threshold", "The smallest change that counts as a detail; higher values discard more changes."},

    // Image sources of append and composite.
    {"BoxImageType", "", "A rectangular box of one color."},
    {"BoxImageType", "color", "Fill color of the box, as a hexadecimal CSS color value."},
    {"BoxImageType", "height", "Height of the box in pixels."},
    {"BoxImageType", "transformation", "Transformation applied to the box before it is placed."},
    {"BoxImageType", "width", "Width of the box in pixels."},

    {"CircleImageType", "", "A circle of one color."},
    {"CircleImageType", "color", "Fill color of the circle, as a hexadecimal CSS color value."},
    {"CircleImageType", "diameter", "Diameter of the circle in pixels, also the width and height of the image."},
    {"CircleImageType", "transformation", "Transformation applied to the circle before it is placed."},
    {"CircleImageType", "width", "Width of the image in pixels."},

    {"TextImageType", "", "A line of text, with its typeface, size, fill color and outline."},
    {"TextImageType", "fill", "Main fill color of the text."},
    {"TextImageType", "size", "Size in pixels at which the text is rendered."},
    {"TextImageType", "stroke", "Color of the outline of the text."},
    {"TextImageType", "strokeSize", "Thickness of the outline, in points."},
    {"TextImageType", "text", "The line of text to render."},
    {"TextImageType", "transformation", "Transformation applied to the rendered text before it is placed."},
    {"TextImageType", "typeface", "Font family: the URL of a TrueType or WOFF (version 1) typeface, or the name of a standard browser font."},

    {"URLImageType", "", "An image loaded from a URL."},
    {"URLImageType", "transformation", "Transformation applied to the loaded image before it is placed."},
    {"URLImageType", "url", "URL of the image."},

    // Shapes of a region of interest.
    {"CircleShapeType", "", "A circle of a given radius around its center."},
    {"CircleShapeType", "center", "The point at the middle of the circle."},
    {"CircleShapeType", "radius", "Radius of the circle in pixels."},

    {"PointShapeType", "", "A single point."},
    {"PointShapeType", "x", "Horizontal position of the point, in pixels."},
    {"PointShapeType", "y", "Vertical position of the point, in pixels."},

    {"PolygonShapeType", "", "A polygon through a series of points."},
    {"PolygonShapeType", "points", "The corners in order; the last point joins the first to close the shape."},

    {"RectangleShapeType", "", "A rectangle hanging right and down from its top-left corner."},
    {"RectangleShapeType", "anchor", "The top-left corner."},
    {"RectangleShapeType", "height", "How far, in pixels, the rectangle extends down from `anchor`."},
    {"RectangleShapeType", "width", "How far, in pixels, the rectangle extends right from `anchor`."},

    {"UnionShapeType", "", "A shape combined from other shapes."},
    {"UnionShapeType", "shapes", "The shapes that make up the union."},
};
// clang-format on

// A twin shares the rows of its record: "CompositePost" reads "Composite", "BoxImageTypePost"
// reads "BoxImageType".
std::string_view RowsOf(std::string_view record) {
  // Takes off the 4 characters of "Post", so the number and the literal have to change together.
  // The test also guards the cut, since removing more characters than a view holds is undefined.
  // "ResizePost" goes from 10 characters to "Resize", while "Resize" passes through unchanged. The
  // match is case-sensitive and is made once: "ResizePostPost" would become "ResizePost", which no
  // row carries. A name of just "Post" becomes empty and finds nothing, as no row has an empty
  // record.
  if (record.ends_with("Post")) record.remove_suffix(4);
  // Still a view into the caller's characters, only shorter; nothing is copied. It is valid for as
  // long as the name it was cut from, which is enough for Find, where it serves for comparisons
  // and is not returned.
  return record;
}

// The one lookup behind FieldText and KindText. It reduces a twin's name to that of its record,
// then walks the table from the top until record and key both match. The result points into the
// table and not at the arguments, so it stays valid after the record and the key passed in are
// gone. The time grows with the number of rows, and a miss reads the whole table, so a caller that
// needs a text over and over does better to keep the view.
std::string_view Find(std::string_view record, std::string_view key) {
  // Has to come before the search: asked for "BlurPost" and "sigma", the comparison would
  // otherwise fail on every row, although "Blur" has the text. The parameter is a copy of the
  // view, so the caller's name does not change, and the lambda below captures it by reference and
  // thus sees the shortened form.
  record = RowsOf(record);
  // The first match wins, so a second row with the same record and key would compile and never be
  // shown. Apart from such duplicates the order of the rows does not matter, and a new one may go
  // wherever it reads best. An empty key is no wildcard: it equals only the key of a row for the
  // kind itself. For "Blur" and "sigma" the search passes the row of "Blur" with the empty key,
  // since the record fits but the key does not, and stops at the next one.
  auto it = std::find_if(std::begin(kRows), std::end(kRows),
                         [&](const Row& r) { return r.record == record && r.key == key; });
  // The end is tested first because dereferencing it is undefined. A miss gives an empty view and
  // no error, so a misspelled key or a field added without a row goes unnoticed here; a caller
  // that requires a text has to test for empty. An empty view of this kind has a null data
  // pointer: copying it into a std::string is fine, but its data must not be passed on as a C
  // string.
  return it == std::end(kRows) ? std::string_view{} : it->text;
}

}  // namespace

// The owner is the record that contains the field, not the record the field's value is made of:
// the text of a policy's "output" is found under "PolicyInputImage", while "OutputImage" has the
// rows of what lies inside it. With an owner named "CompositePost" and the key "scale", the name
// is cut to "Composite" and the text about the multiplier comes back. The key is the JSON one, so
// "scaleDimension" finds a row and "scale_dimension" gives an empty view.
std::string_view FieldText(const apiclient::imaging::RecordKind& owner, std::string_view key) {
  // The name goes in as it is, twin ending included. The ending is handled in Find, so fields and
  // kinds treat twins alike, and a change to that rule is made in one place.
  return Find(owner.name, key);
}

// Asks for the row with the empty key, so a kind named "BlurPost" answers with the sentence for
// "Blur". For a record with field rows only, such as "PolicyInputImage" or "Variable", the result
// is empty, which here is an ordinary outcome and not a sign of a wrong name. The text describes
// the kind wherever it is used; what it does in one particular field, such as the "image" of
// "Append", comes from FieldText with the record that holds the field.
std::string_view KindText(const apiclient::imaging::RecordKind& kind) { return Find(kind.name, ""); }

}  // namespace tivrak::provider::products::imaging
