#pragma once

#include <tramoui/engine/tramo/source_description.h>

namespace tramo {

/// One stream of an output.
class CMediaEncoderSettings : public IXMLObject {
  TRAMO_XML_OBJECT(CMediaEncoderSettings)

 public:
  virtual CStringRef formatName() const { return std::nullopt; }
  virtual bool supportsRetiming() const { return true; }

  /// The codec as people know it.
  virtual std::string codecType() const = 0;
  /// What the stream is expected to take, for size estimates.
  virtual uint64_t bitsPerSecond() const = 0;
  /// One line at level 0, and more detail above it.
  virtual std::string summary(uint32_t level) const = 0;

  /// Resolves the automatic values in place, and answers whether that changed anything. Doing so
  /// twice changes nothing more.
  virtual bool adaptTo(const CSourceDescription& source) = 0;
  /// Adds what will go wrong, or may, when `source` is encoded this way.
  virtual void validate(const CSourceDescription& source, Errors& findings) const = 0;

  bool isEnabled = true;
};

}  // namespace tramo
