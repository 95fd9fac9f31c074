#pragma once

#include <tramoui/engine/tramo/base.h>
#include <tramoui/engine/ustrel/media/media_facts.h>

/// What a job knows, or was told, about the pictures of its source.
namespace tramo {

class C360VideoInfo : public IXMLObject, public ustrel::CSphericalMetadata {
  TRAMO_XML_OBJECT(C360VideoInfo)
};

class CHDRVideoInfo : public IXMLObject {
  TRAMO_XML_OBJECT(CHDRVideoInfo)

 public:
  enum class VideoType : int32_t { HDR10 = 2, SynthesizedDolbyVision = 3 };

  static CSharedObjectRef<CHDRVideoInfo> NewFromXML(const XMLElement& element);

  /// Of the type that needs no values; HDR10 has a class of its own.
  CHDRVideoInfo() = default;

  VideoType videoType() const { return type_; }

 protected:
  explicit CHDRVideoInfo(VideoType type) : type_(type) {}

 private:
  VideoType type_ = VideoType::SynthesizedDolbyVision;
};

class CHDR10VideoInfo : public CHDRVideoInfo, public ustrel::CHDR10Metadata {
  TRAMO_XML_OBJECT(CHDR10VideoInfo)

 public:
  CHDR10VideoInfo() : CHDRVideoInfo(VideoType::HDR10) {}

  // With the sidecar file.
  platform::Dictionary copyToDictionary() const;
  void setFromDictionary(const platform::Dictionary& dictionary);

  /// A P3 D65 display of 1000 cd/m², the most common in mastering.
  void setGenericDefaults();
  /// Whether the values describe a display that can exist, and light that fits together.
  bool isValid() const;

  /// The Dolby Vision metadata file.
  CURL sidecarMetafileURL;
};

class CLogVideoInfo : public IXMLObject {
  TRAMO_XML_OBJECT(CLogVideoInfo)

 public:
  /// Looks for the annotations in which cameras name their log encoding, and chooses that one.
  void setFromAnnotations(const ustrel::CVideoUtilities::Annotations& annotations,
                          bool isProResRAWSource);
  platform::Dictionary copyToDictionary() const;

  /// The encoding chosen for the job, and the one that the source names.
  ustrel::CameraLogSpec cameraLogSpec = ustrel::CameraLogSpec::None;
  ustrel::CameraLogSpec sourceCameraLogSpec = ustrel::CameraLogSpec::None;
  bool hasCameraLogMetaData = false;
  bool hasRawToLogMetaData = false;
  bool isProResRAW = false;
  /// The annotations that describe the camera and its encoding.
  ustrel::CVideoUtilities::Annotations cameraAnnotations;
};

}  // namespace tramo
