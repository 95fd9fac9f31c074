#pragma once

#include <tramoui/engine/dulvar/job_request.h>
#include <tramoui/engine/tramo/base.h>

namespace tramo {

class CCoreSettings;
class CDestinationTemplate;
class CEncoderSettings;

/// One setting written to one destination.
class CJobTarget : public dulvar::IRequestTarget {
  TRAMO_XML_OBJECT(CJobTarget)

 public:
  /// With blank settings, and a template that names the output after the source and the setting
  /// and puts it beside the source.
  static CSharedObjectRef<CJobTarget> New(std::string name);
  /// An independent target with an identifier of its own, from which no job takes its source.
  CSharedObjectRef<CJobTarget> clone() const;

  const CSharedObjectRef<CCoreSettings>& coreSettings() const { return coreSettings_; }
  void setCoreSettings(CSharedObjectRef<CCoreSettings> settings) {
    coreSettings_ = std::move(settings);
  }
  /// Those of the core settings; empty when there are none.
  CSharedObjectRef<CEncoderSettings> encoderSettings() const;

  std::string_view formatName() const override;
  bool writesVideo() const override;
  bool writesAudio() const override;

  CStringRef encoderName;
  CSharedObjectRef<CDestinationTemplate> destinationTemplate;

 private:
  friend class CJob;

  void becomeCopy();

  CSharedObjectRef<CCoreSettings> coreSettings_;
};

}  // namespace tramo
