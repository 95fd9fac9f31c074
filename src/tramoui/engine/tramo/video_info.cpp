/*
 * Fills, checks and names the fields of the records for 360-degree, HDR and camera log video. The
 * type read from XML decides which HDR class is made, and HDR10 values are checked for colors and
 * light levels that fit together. Log info is worked out from a file's annotations: keys and
 * values are folded to plain letters and digits, then searched for known curves and makers. A
 * recorded curve takes precedence over one inferred from the maker.
 */
#include <algorithm>
#include <span>

#include <tramoui/engine/tramo/video_info.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {
namespace {

using platform::Dictionary;
using ustrel::CameraLogSpec;

constexpr char kSidecarKey[] = "sidecar-url";
// The upper bound for mastering and content light levels, and the peak that isValid assumes when
// none is given.
constexpr double kMaxLuminance = 10000;

// Pairs a folded name with an encoding, for curves and makers alike, so that lookUpLog can search
// either table.
struct NamedLog {
  std::string_view name;
  CameraLogSpec spec;
};

// As `folded` gives them. A name comes before those that it contains.
constexpr NamedLog kLogNames[] = {
    {"logc4", CameraLogSpec::LogC4},
    {"canonlog2", CameraLogSpec::CanonLog2},
    {"canonlog3", CameraLogSpec::CanonLog3},
    {"canonlog", CameraLogSpec::CanonLog},
    {"clog2", CameraLogSpec::CanonLog2},
    {"clog3", CameraLogSpec::CanonLog3},
    {"clog", CameraLogSpec::CanonLog},
    {"slog3cine", CameraLogSpec::SLog3Cine},
    {"slog3sgamut3cine", CameraLogSpec::SLog3Cine},
    {"slog3", CameraLogSpec::SLog3},
    {"slog2", CameraLogSpec::SLog2},
    {"logc", CameraLogSpec::LogC3},
    {"dlog", CameraLogSpec::DLog},
    {"flog", CameraLogSpec::FLog},
    {"nlog", CameraLogSpec::NLog},
    {"vlog", CameraLogSpec::VLog},
};

// The encoding to which each maker's cameras develop their sensor data.
constexpr NamedLog kMakers[] = {
    {"canon", CameraLogSpec::CanonLog2}, {"dji", CameraLogSpec::DLog},
    {"fujifilm", CameraLogSpec::FLog},   {"nikon", CameraLogSpec::NLog},
    {"panasonic", CameraLogSpec::VLog},  {"sony", CameraLogSpec::SLog3Cine},
};

// Lower-case letters and digits alone, since every maker punctuates in its own way.
std::string folded(std::string_view text) {
  std::string letters = platform::asciiLowercase(text);
  // "S-Log3/S-Gamut3.Cine" becomes "slog3sgamut3cine". Bytes outside ASCII are dropped.
  std::erase_if(letters, [](char c) { return (c < 'a' || c > 'z') && (c < '0' || c > '9'); });
  return letters;
}

bool mentions(std::string_view key, std::initializer_list<std::string_view> words) {
  // The key has to be folded already, and the words written the same way, or nothing matches.
  return std::ranges::any_of(words, [&](auto word) { return key.find(word) != key.npos; });
}

CameraLogSpec lookUpLog(std::span<const NamedLog> table, std::string_view value) {
  const std::string text = folded(value);
  for (const auto& [name, spec] : table) {
    // The first match in table order wins, wherever it stands in the text. "ARRI LogC4" folds to
    // "arrilogc4", which contains "logc" as well; it gives LogC4 because that row comes earlier.
    if (text.find(name) != text.npos) return spec;
  }
  return CameraLogSpec::None;
}

bool isChromaticity(double x, double y) {
  // Files round to 0.00002, and some primaries lie on the edge.
  return x > 0 && y > 0 && x + y <= 1.0001;
}

// Positive when the way from a by b to c turns left.
double turn(double ax, double ay, double bx, double by, double cx, double cy) {
  // The cross product of the ways from a to b and from a to c; 0 when the three points lie on one
  // line.
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

}  // namespace

const CFieldTable& C360VideoInfo::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self>("video360")
                                       .field("stereoMode", &Self::stereoMode)
                                       .field("projection", &Self::projectionType)
                                       .field("sourceTool", &Self::sourceTool)
                                       .field("yaw", &Self::yaw)
                                       .field("pitch", &Self::pitch)
                                       .field("roll", &Self::roll)
                                       .field("croppingLeft", &Self::croppingLeft)
                                       .field("croppingTop", &Self::croppingTop)
                                       .field("croppingWidth", &Self::croppingWidth)
                                       .field("croppingHeight", &Self::croppingHeight)
                                       .field("cubicLayout", &Self::cubicLayout)
                                       .field("cubicPadding", &Self::cubicPadding);
  return table;
}

const CFieldTable& CHDRVideoInfo::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self>("hdr").field("type", &Self::type_);
  return table;
}

CSharedObjectRef<CHDRVideoInfo> CHDRVideoInfo::NewFromXML(const XMLElement& element) {
  // The class depends on a field inside the element, so a plain object reads it first. For HDR10 a
  // second object of the derived class reads the same element again, since the first has no place
  // for the colors and light levels. Other types keep the first object.
  auto info = makeRef<CHDRVideoInfo>();
  info->readXML(element);
  if (info->videoType() == VideoType::HDR10) {
    info = makeRef<CHDR10VideoInfo>();
    info->readXML(element);
  }
  return info;
}

const CFieldTable& CHDR10VideoInfo::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, CHDRVideoInfo>()
                                       .field("redX", &Self::redX)
                                       .field("redY", &Self::redY)
                                       .field("greenX", &Self::greenX)
                                       .field("greenY", &Self::greenY)
                                       .field("blueX", &Self::blueX)
                                       .field("blueY", &Self::blueY)
                                       .field("whiteX", &Self::whiteX)
                                       .field("whiteY", &Self::whiteY)
                                       .field("minLuminance", &Self::minLuminance)
                                       .field("maxLuminance", &Self::maxLuminance)
                                       .field("maxCLL", &Self::maxContentLightLevel)
                                       .field("maxFALL", &Self::maxFrameAverageLightLevel)
                                       .field("sidecar", &Self::sidecarMetafileURL);
  return table;
}

Dictionary CHDR10VideoInfo::copyToDictionary() const {
  Dictionary dictionary = CHDR10Metadata::copyToDictionary();
  // The sidecar is not part of CHDR10Metadata, so it is added here, without a check for an empty
  // URL.
  dictionary.emplace(kSidecarKey, sidecarMetafileURL.string());
  return dictionary;
}

void CHDR10VideoInfo::setFromDictionary(const Dictionary& dictionary) {
  CHDR10Metadata::setFromDictionary(dictionary);
  // A key that is absent or holds no string leaves the present URL in place.
  if (const std::string* url = platform::lookUp(dictionary, kSidecarKey).string()) {
    sidecarMetafileURL = CURL(*url);
  }
}

void CHDR10VideoInfo::setGenericDefaults() {
  // Assigns through the base class, so the colors and light levels are replaced together while the
  // type and the sidecar URL stay. The colors are the P3 primaries with a D65 white.
  static_cast<CHDR10Metadata&>(*this) = {.redX = 0.68,
                                         .redY = 0.32,
                                         .greenX = 0.265,
                                         .greenY = 0.69,
                                         .blueX = 0.15,
                                         .blueY = 0.06,
                                         .whiteX = 0.3127,
                                         .whiteY = 0.329,
                                         .minLuminance = 0.0001,
                                         .maxLuminance = 1000,
                                         .maxContentLightLevel = 1000,
                                         .maxFrameAverageLightLevel = 400};
}

bool CHDR10VideoInfo::isValid() const {
  const bool areColors =
      isChromaticity(redX, redY) && isChromaticity(greenX, greenY) && isChromaticity(blueX, blueY);
  // White must lie strictly inside the triangle that runs anticlockwise from red to green to blue.
  // The generic defaults give about 0.132 for the first side. White on a side gives 0 and fails,
  // and so do primaries entered in the opposite order.
  const bool enclosesWhite = turn(redX, redY, greenX, greenY, whiteX, whiteY) > 0 &&
                             turn(greenX, greenY, blueX, blueY, whiteX, whiteY) > 0 &&
                             turn(blueX, blueY, redX, redY, whiteX, whiteY) > 0;
  // Equal limits are refused, so a record left with both at 0 is not valid.
  const bool isRange =
      minLuminance >= 0 && minLuminance < maxLuminance && maxLuminance <= kMaxLuminance;
  // A content level of 0 counts as not given, and the frame average may then go up to 10000. With
  // a content level of 1000, an average of 1200 fails.
  const double peak = maxContentLightLevel == 0 ? kMaxLuminance : maxContentLightLevel;
  return areColors && enclosesWhite && isRange && peak <= kMaxLuminance &&
         maxFrameAverageLightLevel <= peak;
}

const CFieldTable& CLogVideoInfo::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self>("cameraLog")
                                       .field("spec", &Self::cameraLogSpec)
                                       .field("sourceSpec", &Self::sourceCameraLogSpec)
                                       .field("logMetadata", &Self::hasCameraLogMetaData)
                                       .field("rawToLogMetadata", &Self::hasRawToLogMetaData)
                                       .field("proResRAW", &Self::isProResRAW)
                                       .field("annotation", &Self::cameraAnnotations);
  return table;
}

void CLogVideoInfo::setFromAnnotations(const ustrel::CVideoUtilities::Annotations& annotations,
                                       bool isProResRAWSource) {
  CameraLogSpec recorded = CameraLogSpec::None;
  CameraLogSpec ofMaker = CameraLogSpec::None;
  // Annotations of an earlier source would otherwise stay, because emplace doesn't remove or
  // replace entries.
  cameraAnnotations.clear();
  for (const auto& [key, value] : annotations) {
    const std::string name = folded(key);
    // Keys are searched anywhere in their folded form, so prefixes and punctuation don't matter.
    const bool namesCurve = mentions(name, {"gamma", "cameralog", "logcurve", "transferfunction"});
    // The word has to end the key: "com.apple.quicktime.make" counts, but a key such as
    // "MakerNote" does not.
    const bool namesMaker = name.ends_with("make") || name.ends_with("manufacturer");
    // The first value that is recognized stays. An unknown one leaves None, so that a later
    // annotation can still supply the curve.
    if (namesCurve && recorded == CameraLogSpec::None) recorded = lookUpLog(kLogNames, value);
    if (namesMaker && ofMaker == CameraLogSpec::None) ofMaker = lookUpLog(kMakers, value);
    // Keeps more than the lookups use: keys that mention a camera or model are stored as well,
    // under their original spelling.
    if (namesCurve || namesMaker || mentions(name, {"camera", "model"}))
      cameraAnnotations.emplace(key, value);
  }
  isProResRAW = isProResRAWSource;
  hasCameraLogMetaData = recorded != CameraLogSpec::None;
  // The maker counts only for ProRes RAW without a recorded curve. Such a file from a Sony camera
  // gets SLog3Cine, with hasCameraLogMetaData false and hasRawToLogMetaData true. Other footage
  // that names just its maker gets None. The two lines above have to run first, as both flags are
  // read here.
  sourceCameraLogSpec = isProResRAW && !hasCameraLogMetaData ? ofMaker : recorded;
  hasRawToLogMetaData = isProResRAW && sourceCameraLogSpec != CameraLogSpec::None;
  // Starts the job's choice at what was found, so a further call replaces a choice made since.
  cameraLogSpec = sourceCameraLogSpec;
}

Dictionary CLogVideoInfo::copyToDictionary() const {
  // The two metadata flags are left out, so the dictionary can't tell a recorded curve from one
  // inferred from the maker.
  return {{"camera-log", cameraLogSpec},
          {"source-camera-log", sourceCameraLogSpec},
          {"prores-raw", isProResRAW},
          {"annotations", platform::Value::from(cameraAnnotations)}};
}

}  // namespace tramo
