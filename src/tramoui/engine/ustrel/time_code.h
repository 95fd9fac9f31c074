#pragma once

#include <tramoui/engine/ustrel/rate.h>

namespace ustrel {

/// A position or a duration in whole frames at a rate. It is invalid while its rate is; it then
/// still holds a frame number, at first 0.
class CTimeCode {
 public:
  using CRate = CFrameRate;

  static constexpr CRate k_rate_24p{24000, 1001};
  static constexpr CRate k_rate_FILM{24, 1};
  static constexpr CRate k_rate_PAL{25, 1};
  static constexpr CRate k_rate_NTSC{30000, 1001};
  static constexpr CRate k_rate_48p{48, 1};
  static constexpr CRate k_rate_50p{50, 1};
  static constexpr CRate k_rate_60p{60000, 1001};
  // The decimals that some files give for the fractions above. They do not equal them.
  static constexpr CRate k_rate_24p_rounded{23976, 1000};
  static constexpr CRate k_rate_1080p{2398, 100};
  static constexpr CRate k_rate_NTSC_rounded{2997, 100};
  static constexpr CRate k_rate_60p_rounded{5994, 100};

  /// Hours go on past 23, since a time code may be a duration.
  struct HMSF {
    int64_t hours = 0;
    int64_t minutes = 0;
    int64_t seconds = 0;
    int64_t frames = 0;

    bool operator==(const HMSF&) const = default;
  };

  CTimeCode() = default;
  /// Drop-frame numbering is taken only where the rate allows it.
  explicit CTimeCode(CRate rate, bool dropFrame = false, int64_t frameNumber = 0);

  /// Reads "01:00:00:00" at `rate`; a ";" asks for drop-frame numbering, which only some rates
  /// have. Nothing for other text, a field out of range or a drop frame that the rate lacks; then
  /// `problem` says which.
  static std::optional<CTimeCode> fromString(std::string_view text, CRate rate,
                                             std::string* problem = nullptr);
  /// Reads what `toArchiveString` wrote; nothing for other text.
  static std::optional<CTimeCode> fromArchiveString(std::string_view text,
                                                    std::string* problem = nullptr);

  bool isValid() const { return rate_.isValid(); }
  CRate rate() const { return rate_; }
  bool isDropFrame() const { return isDropFrame_; }
  bool isNegative() const { return isNegative_; }
  void setNegative(bool isNegative) { isNegative_ = isNegative; }

  int64_t frameNumber() const { return isNegative_ ? -frames_ : frames_; }
  void setFrameNumber(int64_t frameNumber);
  /// This time code's rate and numbering at another frame.
  CTimeCode atFrame(int64_t frameNumber) const {
    return CTimeCode(rate_, isDropFrame_, frameNumber);
  }

  /// The label, without its sign.
  HMSF hmsf() const;
  /// A label that drop-frame numbering skips stands for the next one that exists.
  void setFromHMSF(const HMSF& label);

  /// 0 for an invalid time code.
  double seconds() const;
  /// The frame in which the time lies, or the one whose start is nearest. The time of a frame's
  /// start gives that frame, whatever floating point has done to it.
  void setFromTime(double seconds, bool toNearest = false);
  platform::MediaTime getCMTime() const { return frameDuration() * frameNumber(); }
  void setFromCMTime(platform::MediaTime time,
                     platform::Rounding rounding = platform::Rounding::Down);
  platform::MediaTime frameDuration() const { return rate_.frameDuration(); }

  /// "01:00:00:00", with ";" before the frames when they drop; "" for an invalid time code.
  std::string toString() const;
  /// The text with its rate: "01:00:00;00@30000/1001".
  std::string toArchiveString() const;
  std::string description() const { return toArchiveString(); }

  bool operator==(const CTimeCode&) const = default;

 private:
  int64_t droppedPerMinute() const { return isDropFrame_ ? rate_.nominal() / 15 : 0; }

  CRate rate_;
  int64_t frames_ = 0;
  bool isDropFrame_ = false;
  bool isNegative_ = false;
};

}  // namespace ustrel
