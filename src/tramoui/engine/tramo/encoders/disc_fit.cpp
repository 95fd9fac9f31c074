/*
 * Finds out the concrete class of the encoder and sets the matching disc usage on its stream.
 */
#include <tramoui/engine/dulvar/actions/disc_actions.h>
#include <tramoui/engine/tramo/encoders/disc_fit.h>
#include <tramoui/engine/tramo/encoders/formats/ac3.h>
#include <tramoui/engine/tramo/encoders/formats/h264_stream.h>
#include <tramoui/engine/tramo/encoders/formats/mpeg2.h>

namespace tramo {

void fitToDisc(CEncoderSettings& encoder, const dulvar::IJobAction* action) {
  const auto* disc = dynamic_cast<const dulvar::CCreateDiskJobAction*>(action);
  const bool isBluRay = disc && disc->discFormat() == dulvar::DiscFormat::BluRay;

  if (auto* h264 = dynamic_cast<CH264StreamEncoderSettings*>(&encoder)) {
    // This comes before the return for other actions, so that leaving a Blu-ray job makes the
    // usage mutable again. A DVD leaves H.264 mutable too.
    h264->isStreamUsageMutable = !isBluRay;
    if (isBluRay) h264->stream()->setStreamUsage(H264StreamUsage::BluRay);
  }
  if (!disc) return;
  if (auto* mpeg2 = dynamic_cast<CM2VEncoderSettings*>(&encoder)) {
    // Only a plain video stream is constrained; one with a multiplex keeps its settings.
    if (mpeg2->multiplexType() != CM2VEncoderSettings::Multiplex::None) return;
    mpeg2->setStreamConstraint(isBluRay ? MPEG2StreamUsage::BluRay : MPEG2StreamUsage::DVD);
  } else if (auto* ac3 = dynamic_cast<CAC3EncoderSettings*>(&encoder)) {
    using System = CAC3AudioMediaEncoderSettings::TargetSystem;
    ac3->stream()->targetSystem = isBluRay ? System::BluRay : System::DVDVideo;
  }
}

}  // namespace tramo
