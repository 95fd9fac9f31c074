#pragma once

#include <tramoui/engine/ustrel/time_code.h>

namespace selvo {

namespace platform = tramoui::platform;

enum class TimecodeMode : int32_t {
  Unspecified = 0,  ///< Counts like `Film23976`.
  Film23976 = 1,
  Film24 = 2,
  PAL25 = 3,
  NTSCLegacy = 4,  ///< Counts like `NTSC`.
  NTSC = 5,
  NTSCDropFrame = 6,
  Video30 = 7,
  PAL50 = 8,
  NTSC60Legacy = 9,  ///< Counts like `NTSC60`.
  NTSC60 = 10,
  NTSC60DropFrame = 11,
  Video60 = 12,
  Video90 = 13,
  Video100 = 14,
  Video120 = 15,
  Custom = 16,  ///< The time code itself carries a frame rate or a sample rate.
  Invalid = 17,
};

enum class TimeRate { ZQTimecodeUseFrames, ZQTimecodeUseSeconds };

/// The time code of the host's fields: a position whose rate is named by a mode.
class ZQTimecode {
 public:
  using HMSF = ustrel::CTimeCode::HMSF;

  /// Zero. In `Custom` mode, and in a mode that does not exist, it has no rate and is invalid.
  explicit ZQTimecode(TimecodeMode mode = TimecodeMode::Unspecified);

  /// The frame of `mode` whose start is nearest to `time`.
  static ZQTimecode initWithTime(platform::MediaTime time, TimecodeMode mode);
  /// The same in `Custom` mode.
  static ZQTimecode initWithTime(platform::MediaTime time, platform::MediaTime frameDuration,
                                 bool dropFrame);
  /// A position in audio, given in seconds or in samples.
  static ZQTimecode initWithTimecodeNumberValue(double value, TimeRate timeRate, TimecodeMode mode,
                                                uint32_t audioFrameRate);

  /// A time code like this one, which also carries a custom rate along, at another time.
  ZQTimecode atTime(platform::MediaTime time) const;

  bool isValid() const { return position_.isValid(); }
  TimecodeMode timecodeMode() const { return mode_; }
  /// Keeps the label; `Custom` also keeps the rate.
  void setTimecodeMode(TimecodeMode mode);
  bool isDropFrame() const { return position_.isDropFrame(); }
  bool isNegative() const { return position_.isNegative(); }
  void setIsNegative(bool isNegative) { position_.setNegative(isNegative); }

  HMSF smpteFields() const { return position_.hmsf(); }
  void setSMPTEFields(const HMSF& fields);
  // One field at a time, for an editor's cells.
  void setSMPTEHours(int64_t hours) { setField(&HMSF::hours, hours); }
  void setSMPTEMinutes(int64_t minutes) { setField(&HMSF::minutes, minutes); }
  void setSMPTESeconds(int64_t seconds) { setField(&HMSF::seconds, seconds); }
  void setSMPTEFrames(int64_t frames) { setField(&HMSF::frames, frames); }

  /// Whether this is a position in audio samples.
  bool useSeconds() const { return useSeconds_; }
  ustrel::CTimeCode::CRate videoFrameRate() const;
  uint32_t audioFrameRate() const;
  // Without the sign.
  int64_t videoFrames() const { return useSeconds_ ? 0 : std::abs(position_.frameNumber()); }
  int64_t audioFrames() const { return useSeconds_ ? std::abs(position_.frameNumber()) : 0; }

  platform::MediaTime timeValue() const { return position_.getCMTime(); }
  platform::MediaTime frameDuration() const { return position_.frameDuration(); }

  std::string description() const { return position_.toString(); }
  bool operator==(const ZQTimecode&) const = default;

 private:
  void setField(int64_t HMSF::*field, int64_t value);

  TimecodeMode mode_;
  ustrel::CTimeCode position_;
  bool useSeconds_ = false;
};

class ZQTimecodeFormatter {
 public:
  enum class Format {
    Frames = 0,   ///< "01:00:00:12"
    Seconds = 1,  ///< "01:00:00.480"
  };

  void setTimecodeFormat(Format format) { format_ = format; }
  /// Otherwise a negative time code is written as zero.
  void setAllowsNegativeValues(bool allows) { allowsNegativeValues_ = allows; }

  /// "" for an invalid time code.
  std::string stringForObjectValue(const ZQTimecode& timecode) const;

 private:
  Format format_ = Format::Frames;
  bool allowsNegativeValues_ = false;
};

}  // namespace selvo
