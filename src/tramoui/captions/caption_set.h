#pragma once

#include <tramoui/captions/caption.h>
#include <tramoui/engine/tramo/caption_format.h>
#include <tramoui/platform/image.h>
#include <tramoui/platform/url.h>
#include <tramoui/shared/rule_table.h>
#include <tramoui/shared/validation.h>

namespace tramo {
class CCaptionSet;
}

namespace tramoui {

class KRCaptionValidator;
class TramoJob;
class TramoJobTarget;
struct CaptionChange;

using tramo::CaptionSetFormat;
using KRCaptionSetPurpose = tramo::CaptionSetPurpose;

/// Posted by a set after each edit, or after each transaction. An edit of one caption comes with
/// that "caption" and its "property".
inline constexpr char KRCaptionSetCaptionsDidChangeNotification[] =
    "KRCaptionSetCaptionsDidChangeNotification";

/// Nothing for a number that is no purpose.
std::optional<std::string> KRStringFromPurpose(KRCaptionSetPurpose purpose);

/// One track of closed captions or subtitles of a job. Used on the main thread.
class KRCaptionSet : public ValidatedObject {
  TRAMO_OBJECT(KRCaptionSet)

 public:
  using Ref = std::shared_ptr<KRCaptionSet>;
  using List = std::vector<Ref>;
  using EngineRef = CSharedObjectRef<tramo::CCaptionSet>;
  using Timecode = std::optional<ZQTimecode>;
  using Comparator = std::weak_ordering (*)(const BZCaption::Ref&, const BZCaption::Ref&);

  // Files: caption_set_import.cpp.

  static const Strings& closedCaptionsFileExtensions();
  static const Strings& subtitlesFileExtensions();
  static const Strings& subRipTextFileExtensions();
  static const Strings& captionsFileExtensions();
  /// Null, an error that says what and where, and a line in the log, for a file that is missing or
  /// damaged, or that holds no captions but is not empty. A file that imports with replaced text
  /// adds a warning for each line at fault.
  static Ref initWithURL(const platform::URL& url, Error* error = nullptr,
                         Errors* warnings = nullptr);

  // Making, describing and validating: caption_set.cpp.

  /// The keys whose changes the host records for undo.
  static const std::set<std::string>& propertyKeysForUndo();

  static Ref initWithCaptionSetRef(const EngineRef& engine);
  static Ref initWithFormat(CaptionSetFormat format);
  ~KRCaptionSet() override;
  /// In no job.
  Ref copy() const;

  EngineRef captionSetRef() const;
  CaptionSetFormat format() const;
  bool isClosedCaption() const { return format() == CaptionSetFormat::ScenaristClosedCaption; }
  std::shared_ptr<Image> icon() const;

  std::optional<std::string> name() const;
  void setName(const std::optional<std::string>& name);
  /// Says so when an imported set has been edited.
  std::optional<std::string> displayName() const;
  /// The file whose captions these are. An edit of their list, times or texts clears it.
  std::optional<platform::URL> URL() const;
  /// Reads nothing.
  void setURL(const std::optional<platform::URL>& url);
  std::optional<std::string> languageIdentifier() const;
  void setLanguageIdentifier(const std::optional<std::string>& identifier);
  bool isJapaneseLanguage() const { return languageIdentifier() == "ja"; }
  KRCaptionSetPurpose purpose() const;
  void setPurpose(KRCaptionSetPurpose purpose);
  std::string description() const override;
  std::string debugDescription() const;

  std::shared_ptr<TramoJob> job() const { return job_.lock(); }
  /// Puts the captions on the frames of the timing job.
  void setJob(const std::shared_ptr<TramoJob>& job);
  bool belongsToProduction() const;
  /// The job's caption target at this set's index.
  std::shared_ptr<TramoJobTarget> target() const;

  /// Null for a format without rules.
  std::shared_ptr<KRCaptionValidator> captionValidator();
  /// The caption errors of the last validation.
  Errors captionValidationErrors();
  void validate() override;
  /// Finished when the errors that are found in the background have arrived.
  std::shared_ptr<Progress> validationProgress() override;

  // The captions: caption_set_captions.cpp. An index outside the list is a programming error.

  static Comparator captionComparator();

  BZCaption::List captions();
  size_t countOfCaptions() { return loadedCaptions().size(); }
  // These take the order as it is given.
  void setCaptions(const BZCaption::List& captions);
  void insertCaptions(const BZCaption::List& captions, const IndexSet& indexes);
  void removeCaptionsAtIndexes(const IndexSet& indexes);
  void replaceCaptionsAtIndexes(const IndexSet& indexes, const BZCaption::List& captions);
  /// After the last caption that ranks the same.
  size_t insertionIndexForCaption(const BZCaption::Ref& caption);

  /// Until the outermost transaction ends, the set neither posts nor validates.
  void beginTransaction() { setTransactionCount(transactionCount_ + 1); }
  void endTransaction() { setTransactionCount(transactionCount_ - 1); }
  int64_t transactionCount() const { return transactionCount_; }
  void setTransactionCount(int64_t count);
  void didChangeCaptions() { didChangeCaption(nullptr, {}); }
  void didChangeCaption(const BZCaption::Ref& caption, std::string_view keyPath);

  // The offset and the frames of the source: caption_set_timing.cpp.

  /// The set's job; for a primary video of a production, the one that times all its captions.
  std::shared_ptr<TramoJob> jobForTiming() const;
  /// A production calls it when it may time its captions by another video, or the one it times
  /// them by may have other in and out points. A set follows its own job by itself.
  void timingJobMayHaveChanged();

  /// At the rate of the timing job. Reading it may store it.
  ustrel::CTimeCode offsetTime() const;
  Timecode offsetTimecode() const { return tramo::ProTimeCode_FromCTimeCode(offsetTime()); }
  /// Moves every caption by as much as the offset moves.
  void setOffsetTimecode(const Timecode& offset);
  Timecode captionSetOffset() const { return offsetTimecode(); }
  /// Moves no caption.
  void setCaptionSetOffset(const Timecode& offset);
  void setCaptionOffsetDelta(MediaTime delta);

  /// Floors the start and the duration, each by itself.
  void convertCaptionTimeRangesToSourceFrameRate(const BZCaption::List& captions,
                                                 bool usesTransaction);
  void convertOffsetTimecodeToSourceFrameRate();
  /// Both conversions. Hosts call it by this spelling.
  void udpateCaptionTimingInfo();

 protected:
  void _validate(Errors& list) override;

 private:
  friend class BZCaption;
  friend class KRCaptionValidator;

  KRCaptionSet() = default;

  /// What the set's rules read.
  enum class Input : uint8_t {
    Job,  ///< Whether it belongs to one.
    Language,
    Name,
    File,  ///< Its URL.
    CaptionErrors,
  };

  static const RuleTable<KRCaptionSet, Input>& rules();

  /// Drops the results of the rules that read any of `changed`, and validates.
  void inputsDidChange(std::initializer_list<Input> changed);

  void adoptClosedCaptionFile(const platform::URL& url);
  void adoptTimedTextFile(const platform::URL& url);

  static size_t insertionIndex(const BZCaption::List& list, const BZCaption::Ref& caption);
  /// Empty, and asked for again next time, after a failure of the engine.
  const BZCaption::List& loadedCaptions();
  void storeCaptions(BZCaption::List list, ChangeKind kind, const IndexSet& indexes,
                     const BZCaption::List& added, const char* operation = __builtin_FUNCTION());
  void insertCaption(const BZCaption::Ref& caption, size_t index);
  void removeCaptionAtIndex(size_t index);
  void replaceCaptionAtIndex(size_t index, const BZCaption::Ref& caption);

  // A caption reports to its set itself, which spares thousands of observations.
  void startObservingCaptions(const BZCaption::List& captions);
  void stopObservingCaptions(const BZCaption::List& captions);
  void captionWillChange(const CaptionChange& change);
  void captionDidChange(const CaptionChange& change);

  void startObservingJob();
  std::vector<std::shared_ptr<KRCaptionValidator>> validators() const;
  ustrel::CTimeCode defaultOffset() const;

  std::optional<BZCaption::List> captions_;
  int64_t transactionCount_ = 0;
  bool isConvertingCaptionTimes_ = false;

  std::weak_ptr<TramoJob> job_;
  Observation jobObservation_;

  std::shared_ptr<KRCaptionValidator> captionValidator_;
  Observation validatorObservation_;
  /// The set's own, and any that the host has made for it.
  std::vector<std::weak_ptr<KRCaptionValidator>> validators_;
};

}  // namespace tramoui
