/*
 * Pairs encoder settings with a destination for one output of a job. What the target reports about
 * its format and media is asked of the encoder inside its core settings on each call, so replacing
 * those settings takes effect at once.
 */
#include <tramoui/engine/tramo/core_settings.h>
#include <tramoui/engine/tramo/destination_template.h>
#include <tramoui/engine/tramo/job.h>
#include <tramoui/engine/tramo/job_target.h>
#include <tramoui/engine/ustrel/field_table.h>

namespace tramo {

const CFieldTable& CJobTarget::fields() {
  static const CFieldTable table = ustrel::fieldsOf<Self, IRequestTarget>()
                                       .field("encoderName", &Self::encoderName)
                                       .field("destination", &Self::destinationTemplate)
                                       .field("setting", &Self::coreSettings_);
  return table;
}

CSharedObjectRef<CJobTarget> CJobTarget::New(std::string name) {
  auto target = makeRef<CJobTarget>();
  target->renewUniqueID();
  target->name = std::move(name);
  // Names the kind of service that works on the target, the same constant that the transcoder
  // declares.
  target->serviceKind = ITramoTranscoder::kServiceKind;
  target->coreSettings_ = makeRef<CCoreSettings>();
  target->destinationTemplate = makeRef<CDestinationTemplate>();
  target->destinationTemplate->setParentURL(CDestinationTemplate::kSourceFolder);
  target->destinationTemplate->format = "%B-%t";
  return target;
}

CSharedObjectRef<CJobTarget> CJobTarget::clone() const {
  auto copy = ustrel::copyOf(*this);
  copy->becomeCopy();
  return copy;
}

// Shared by clone() and CJob::clone(), which copies its targets itself. The flag is cleared
// because no job takes its source from the new target.
void CJobTarget::becomeCopy() {
  renewUniqueID();
  resultIsChained = false;
}

// Null without core settings. The queries below rely on this and then answer with an empty name or
// false.
CSharedObjectRef<CEncoderSettings> CJobTarget::encoderSettings() const {
  return coreSettings_ ? coreSettings_->encoder() : nullptr;
}

std::string_view CJobTarget::formatName() const {
  const auto encoder = encoderSettings();
  return encoder ? encoder->formatName() : "";
}

bool CJobTarget::writesVideo() const {
  const auto encoder = encoderSettings();
  return encoder && encoder->isMediaEnabled(MediaMask::Video);
}

bool CJobTarget::writesAudio() const {
  const auto encoder = encoderSettings();
  return encoder && encoder->isMediaEnabled(MediaMask::Audio);
}

}  // namespace tramo
