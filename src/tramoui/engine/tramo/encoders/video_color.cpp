// The color of a video stream's output, and the steps from camera formats that lead to it.

#include <algorithm>

#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>
#include <tramoui/engine/ustrel/look_up_table.h>
#include <tramoui/platform/files.h>

namespace tramo {
namespace {

using Video = CVideoMediaEncoderSettings;
using ustrel::CameraLogSpec;
using ustrel::ColorInfo;
using ustrel::ColorSpec;

// 268,435,456 bytes; a larger file is reported as unreadable without being read.
constexpr uint64_t kMaxLUTBytes = 256 << 20;

// `isRawTarget` marks the encodings that sensor data may be converted to. The list for camera
// look-up tables ignores it and offers them all.
struct CameraLog {
  const char* name;
  CameraLogSpec spec;
  bool isRawTarget;
};

constexpr CameraLog kCameraLogs[] = {
    {"ARRI Log C3", CameraLogSpec::LogC3, false},
    {"ARRI Log C4", CameraLogSpec::LogC4, false},
    {"Canon Log", CameraLogSpec::CanonLog, false},
    {"Canon Log 2", CameraLogSpec::CanonLog2, true},
    {"Canon Log 3", CameraLogSpec::CanonLog3, true},
    {"DJI D-Log", CameraLogSpec::DLog, true},
    {"Fujifilm F-Log", CameraLogSpec::FLog, true},
    {"Nikon N-Log", CameraLogSpec::NLog, true},
    {"Panasonic V-Log", CameraLogSpec::VLog, true},
    {"Sony S-Log2/S-Gamut", CameraLogSpec::SLog2, false},
    {"Sony S-Log3/S-Gamut3", CameraLogSpec::SLog3, true},
    {"Sony S-Log3/S-Gamut3.Cine", CameraLogSpec::SLog3Cine, true},
};

// The map orders the entries by name, whatever their order in the array.
Video::CameraLogTable cameraLogs(bool rawTargetsOnly) {
  Video::CameraLogTable table;
  for (const CameraLog& log : kCameraLogs) {
    if (log.isRawTarget || !rawTargetsOnly) table.emplace(log.name, log.spec);
  }
  return table;
}

// The tests run from cheap to costly: the extension, then the kind and size of the file, then its
// text. The extension also picks the parser, so a sound table under the wrong one of the three may
// be called malformed.
Video::LUTStatus checkLUT(const CURL& file) {
  const std::string type = platform::asciiLowercase(file.pathExtension());
  if (type != "cube" && type != "mga" && type != "m3d") return Video::LUTStatus::UnknownType;
  const auto path = file.getFileSystemPath();
  const auto status = path ? platform::fileStatus(*path) : std::nullopt;
  // Only a regular file has a size to trust: a pipe or a device would be read without end.
  const bool isReadable =
      status && status->kind == platform::FileStatus::Kind::File && status->size <= kMaxLUTBytes;
  const auto text = isReadable ? platform::readTextFile(*path) : std::nullopt;
  if (!text) return Video::LUTStatus::Unreadable;
  const bool isSound = type == "cube" ? ustrel::isCubeTable(*text) : ustrel::isIndexedTable(*text);
  return isSound ? Video::LUTStatus::Accepted : Video::LUTStatus::Malformed;
}

}  // namespace

Video::CameraLogTable Video::CopyRawToLogSpaces() {
  return cameraLogs(true);
}

Video::CameraLogTable Video::CopyCameraLUTSpaces() {
  return cameraLogs(false);
}

std::vector<ColorSpec> Video::allowedColorSpecs() const {
  std::vector<ColorSpec> specs = videoCodec().colorSpecs();
  // These two go in front even of a codec that carries few color spaces, as both are resolved
  // later and name no color themselves.
  specs.insert(specs.begin(), {ColorSpec::Automatic, ColorSpec::Source});
  return specs;
}

// The color of the frames as they reach the output conversion. A custom table changes it, so the
// table's declared output comes before the source's own tags; if that output is unspecified, the
// source decides after all.
ColorInfo Video::sourceColor() const {
  if (!source_) return {};
  if (!passesThrough && cameraLUT == CameraLogSpec::Custom) {
    const ColorInfo graded = GetColorInfoForColorSpec(customLUTColorSpec);
    if (!graded.isUnspecified()) return graded;
  }
  // Untagged video is taken to have the usual color for its height.
  const ColorSpec spec = source_->color.isUnspecified()
                             ? ustrel::ColorSpecForFrameHeight(source_->height)
                             : GetColorSpecForColorInfo(source_->color);
  // Tags that match no known spec are handed on as they are, so the color is not lost.
  return spec == ColorSpec::Unknown ? source_->color : GetColorInfoForColorSpec(spec);
}

// The first rule that applies wins: pass-through or the source's color, an explicit choice, the
// format's requirement, then what the codec can carry. Only the last needs a source, so the
// earlier ones give an answer before there is one, though the source's color is then unspecified.
ColorInfo Video::resolvedColor() const {
  if (passesThrough || colorSpec == ColorSpec::Source) return sourceColor();
  if (colorSpec != ColorSpec::Automatic) return GetColorInfoForColorSpec(colorSpec);
  if (const auto required = requiredColorSpec()) return GetColorInfoForColorSpec(*required);
  if (!source_) return {};

  // A television format has the color of its standard.
  const Picture output = picture();
  const auto standard =
      GetColorInfoForColorSpec(ustrel::ColorSpecForFrameHeight(output.size.height));
  if (output.format && videoCodec().gamut == VideoCodec::Gamut::Broadcast) return standard;

  const ColorInfo color = sourceColor();
  const std::vector<ColorSpec> carried = videoCodec().colorSpecs();
  const auto carries = [&](ColorSpec spec) { return std::ranges::count(carried, spec) > 0; };
  // The source's color is kept if the codec has it. Otherwise HDR moves to Rec. 2020 PQ and wide
  // color to Rec. 2020, as far as the codec carries them. An HDR source in a Wide codec passes
  // neither test, because the second excludes HDR, and ends in the format's standard or Rec. 709.
  if (carries(GetColorSpecForColorInfo(color))) return color;
  if (IsHDRColorSpace(color) && carries(ColorSpec::Rec2020PQ)) {
    return GetColorInfoForColorSpec(ColorSpec::Rec2020PQ);
  }
  if (!IsHDRColorSpace(color) && IsWideColorSpace(color) && carries(ColorSpec::Rec2020)) {
    return GetColorInfoForColorSpec(ColorSpec::Rec2020);
  }
  return output.format ? standard : GetColorInfoForColorSpec(ColorSpec::Rec709);
}

bool Video::isRawToLogChoosable() const {
  // Without a source the choice stays open, since the next one may be raw.
  return !passesThrough && (!source_ || source_->isRaw);
}

CameraLogSpec Video::resolvedRawToLog() const {
  // A stored choice is kept but has no effect on video that is not raw or is passed through.
  if (!isRawToLogChoosable()) return CameraLogSpec::None;
  if (rawToLog != CameraLogSpec::Automatic) return rawToLog;
  return source_ ? source_->rawToLog : CameraLogSpec::None;
}

// Sensor data that stays linear has no log encoding for a table to undo.
bool Video::isCameraLUTChoosable() const {
  return !passesThrough &&
         !(source_ && source_->isRaw && resolvedRawToLog() == CameraLogSpec::None);
}

// For raw video the automatic table follows the log encoding that the raw conversion has just
// applied: if that resolves to S-Log3, so does the table. Other video uses the encoding found in
// the source. An explicit choice, `Custom` included, comes before both.
CameraLogSpec Video::resolvedCameraLUT() const {
  if (!isCameraLUTChoosable()) return CameraLogSpec::None;
  if (cameraLUT != CameraLogSpec::Automatic) return cameraLUT;
  if (!source_) return CameraLogSpec::None;
  return source_->isRaw ? resolvedRawToLog() : source_->cameraLog;
}

Video::LUTStatus Video::setCustomLUT(const CURL& file) {
  const LUTStatus status = file ? checkLUT(file) : LUTStatus::Accepted;
  if (status == LUTStatus::Accepted) customLUT_ = file;
  return status;
}

}  // namespace tramo
