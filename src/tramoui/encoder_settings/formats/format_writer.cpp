/*
 * Wraps an engine movie writer that picks its own codec. The container keeps no video stream: it
 * makes one on each request and links it back to itself. The stream then reads its codec from the
 * container's engine object, and its codec setters leave the engine alone.
 */
#include <tramoui/encoder_settings/formats/format_writer.h>
#include <tramoui/engine/tramo/encoders/formats/format_writer.h>
#include <tramoui/engine/tramo/encoders/video_media_encoder_settings.h>

namespace tramoui {

using namespace platform;

using Container = KRFormatWriterEncoderSettings;
using Stream = KRMFormatWriterVideoMediaEncoderSettings;
using Writer = tramo::CFormatWriterSettings;

const Class& Container::classInfo() {
  static const Class info = describe<Self, KREncoderSettings>("KRFormatWriterEncoderSettings");
  return info;
}

std::shared_ptr<KRVideoMediaEncoderSettings> Container::videoMediaEncoderSettings() const {
  auto stream = Stream::initWithMediaEncoderSettingsRef(stored<Writer>(&Writer::video, nullptr));
  // This method is const but the back link takes a mutable container, hence the cast. The link is
  // made by hand because the stream is returned directly and not stored in the container.
  stream->setEncoderSettings(std::const_pointer_cast<Container>(retain(this)));
  return stream;
}

const Class& Stream::classInfo() {
  static const Class info =
      describe<Self, KRVideoMediaEncoderSettings>("KRMFormatWriterVideoMediaEncoderSettings")
          .setter("codec4ccValue", &Self::setCodec4ccValue);
  return info;
}

std::optional<std::string> Stream::codec4cc() const {
  // The codec code belongs to the writer, not to the stream's own settings, so without a writer
  // there is no codec to report.
  const auto writer = containerRef<Writer>();
  if (!writer) return std::nullopt;
  return guarded(this, std::nullopt,
                 [&] { return ustrel::CString::createFrom4CharCode(writer->codecCode()); });
}

// The argument is dropped. A change is still opened on the key, although the codec stays what the
// writer says.
void Stream::setCodec4cc(const std::optional<std::string>&) {
  const auto change = changing("codec4cc");
  logLine("FormatWriter:setCodec4cc settings adopt codec auotmatically");
}

void Stream::setCodec4ccValue(uint32_t) {
  const auto change = changing("codec4ccValue");
  logLine("FormatWriter:setCodec4ccValue settings adopt codec auotmatically");
}

}  // namespace tramoui
