#pragma once

#include <tramoui/captions/caption_errors.h>
#include <tramoui/platform/operation_queue.h>
#include <tramoui/platform/progress.h>
#include <tramoui/platform/run_loop.h>
#include <tramoui/shared/rule_table.h>

namespace tramoui {

class CharacterSet;
class TramoJob;
struct CaptionChange;

/// What the rules about captions read. Any change of timing, of which captions lie between the in
/// and out points, or of the set's membership of a production, drops every result of the set's.
enum class CaptionInput : uint8_t {
  Timing,
  Text,
  Region,  ///< Of timed text.
  Cell,    ///< Of closed captions.
  Style,   ///< Of closed captions.
  Language,
  Conversion,  ///< What the check of the closed-caption channel found.
};
using CaptionInputs = InputSet<CaptionInput>;

/// In seconds.
inline constexpr double kDefaultValidationDelay = 0.01;

/// As `AddTestResults`, with the caption as the cache.
void AddCaptionTestResults(BZCaption& caption, Errors& list, std::string_view key,
                           const Rule& test);

/// All that a rule about one caption may look at. Such rules run in the background, on a copy.
struct CaptionTest {
  BZCaption& caption;
  bool isJapanese;
  bool isInProduction;
  Errors errors;

  void report(const CaptionProblem& problem, const std::string& argument = {});
  /// Lists every character of `disallowed` in the text, if there is one.
  void reportCharacters(const CaptionProblem& problem, const CharacterSet& disallowed);
};

/// Keeps the errors of one set's captions current while they are edited. Rules about captions that
/// share the screen run at once; those about single captions run in the background, and their
/// errors arrive through the run loop. Used on the main thread.
class KRCaptionValidator : public Object {
  TRAMO_OBJECT(KRCaptionValidator)

 public:
  using Ref = std::shared_ptr<KRCaptionValidator>;
  using SetRef = std::shared_ptr<KRCaptionSet>;
  using Groups = std::vector<BZCaption::List>;

  /// The result of the background pass.
  static constexpr std::string_view kCaptionErrorsKey = "CaptionErrorsKey";

  struct Snapshot {
    SetRef captionSet;
    /// In the order of `captions()`.
    BZCaption::List duplicateCaptions;
  };

  /// Null for a format without rules.
  static Ref captionValidatorWithCaptionSet(const SetRef& set);

  // `object` is a caption, or a list of them as `captionsAtFaultValue` makes it.
  static Error captionErrorWithCode(CaptionErrorCode code, const std::string& description,
                                    const Value& object);
  /// Names the set, and the caption's start or the number of captions, before `description`.
  static std::string localizedDescriptionWithDescription(const std::string& description,
                                                         const Value& object);
  static Error updateError(const Error& error, const Value& object);

  SetRef captionSet() const { return captionSet_.lock(); }
  void setCaptionSet(const SetRef& set);
  std::string localizedStringForBatchKey(std::string_view batchKey,
                                         std::string_view productionKey) const;

  /// The first call starts validation, and lacks what is found in the background.
  Errors errors();
  void setErrors(Errors errors);
  /// Does nothing before the first `errors()` and while the set is in a transaction.
  void validate();
  /// Once there has been no further call for `kDefaultValidationDelay`.
  void validateWithDelay();
  /// Indeterminate while `errors()` waits for something.
  std::shared_ptr<Progress> validationProgress() const { return progress_; }
  OperationQueue& validationQueue() { return queue_; }

  /// Those between the in and out points of the timing job.
  BZCaption::List captions() { return cachedCaptions(); }
  Groups captionGroups() { return cachedGroups(); }
  void resetCaptions();
  void resetCaptionGroups();
  Snapshot validationCaptions();

  /// The keys of the rules about single captions.
  std::set<std::string> captionErrorKeys() const;
  void removeValidationResultForKey(std::string_view key);
  void removeValidationResultsForKeys(std::span<const std::string_view> keys);
  virtual void captionTimingChanged();
  /// Drops every result, also those kept with the captions, and validates after the delay.
  void resetValidationResults();

 protected:
  /// A rule about one caption.
  struct CaptionRule {
    std::string_view key;
    CaptionInputs reads;
    void (*run)(CaptionTest&);
  };
  using CaptionRules = std::span<const CaptionRule>;

  /// A rule about the set, whose errors name the captions at fault.
  struct SetRule {
    std::string_view key;
    CaptionInputs reads;
    Errors (*run)(KRCaptionValidator& validator);
  };
  using SetRules = std::span<const SetRule>;

  /// The rules are static data, so that a background pass needs nothing of the validator. The
  /// rules about the set follow the results of the pass, in this order.
  KRCaptionValidator(CaptionRules captionRules, SetRules setRules)
      : captionRules_(captionRules), setRules_(setRules) {}

  void _validate(Errors& list);
  /// A rule that runs also leaves each of its errors with the captions that it names.
  void addCaptionSetTestResultsForKey(std::string_view key, Errors& list, const Rule& test);
  Error groupError(const CaptionProblem& problem, const BZCaption::List& captions) const;
  /// One error for each group of several captions.
  Errors overlapErrors(const CaptionProblem& problem);

  /// Adds to `observations_`.
  virtual void startObservingCaptionSet(KRCaptionSet& set);
  virtual void captionDidChange(const CaptionChange& change);
  /// Drops the results of the rules that read any of `changed`: of `caption` alone, or of every
  /// caption when it is null; and validates after the delay.
  void inputsDidChange(CaptionInputs changed, BZCaption* caption = nullptr);
  /// The same without validating.
  void forgetResultsOf(CaptionInputs changed, BZCaption* caption = nullptr);

  // Good until the next edit.
  const BZCaption::List& cachedCaptions();
  const Groups& cachedGroups();

  /// Starts `timer` anew.
  void postpone(Timer& timer, Task task);
  virtual bool isWaiting() const { return pass_ || timer_.isValid(); }
  void updateProgress();

  Observations observations_;

 private:
  friend class KRCaptionSet;

  struct Pass {
    uint64_t number;
    std::shared_ptr<Operation> operation;
    BZCaption::List liveCaptions;
  };

  /// What the captions between the in and out points are chosen by.
  struct ChosenBy {
    const TramoJob* job = nullptr;
    std::optional<std::string> source;
    std::optional<TimeRange> range;
    bool operator==(const ChosenBy&) const = default;
  };

  static Errors _validateCaption(BZCaption& copy, CaptionRules rules, bool isInProduction);

  ChosenBy timing() const;
  /// A production announces a new timing job after the fact, so the change is found by comparing.
  void timingMayHaveChanged();

  void stopObservingCaptionSet();
  /// Its messages differ in a production.
  void membershipMayHaveChanged();
  bool isInTransaction() const;
  Errors runRules();
  void startPass();
  void cancelPass();
  void merge(uint64_t passNumber, const BZCaption::List& copies);

  CaptionRules captionRules_;
  SetRules setRules_;
  std::weak_ptr<KRCaptionSet> captionSet_;
  std::optional<BZCaption::List> captions_;
  ChosenBy captionsTiming_;
  std::optional<Groups> captionGroups_;

  std::optional<Errors> errors_;
  // Not the set's cache: a background pass fills it late, and a change of timing empties it whole.
  ValidationResults results_;
  /// Whether the results were found for a production.
  bool isInProduction_ = false;
  Timer timer_;
  std::shared_ptr<Progress> progress_ = Progress::initWithTotalUnitCount(1, 1);

  /// The one pass whose result is wanted.
  std::optional<Pass> pass_;
  uint64_t passCount_ = 0;
  OperationQueue queue_;
};

}  // namespace tramoui
