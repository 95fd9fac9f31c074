/*
 * Exercises ValidatedObject through a subclass whose rules report codes chosen by the test.
 * Setting a code revalidates that rule, reading validationErrors() gives the joined results, and a
 * list of runs shows which rules were evaluated. A hook in the second rule lets a test change the
 * object or throw in the middle of a run. Further tests cover the result cache alone and the
 * severity of errors.
 */
#include <tramoui/engine/dulvar/job_action.h>
#include <tramoui/shared/validation.h>

#include "support/support.h"

namespace tramoui::test {
namespace {

// Each rule reports the code that it is given, unless that is 0.
class Checked : public ValidatedObject {
 public:
  using ValidatedObject::Announcing;

  explicit Checked(Announcing announcing = Announcing::Differences) : ValidatedObject(announcing) {}

  void set(const std::string& rule, int code) {
    codes_[rule] = code;
    revalidate({rule});
  }

  Strings runs;
  std::function<void()> duringSecondRule;

 private:
  void _validate(Errors& list) override {
    for (const char* rule : {"first", "second", "third"}) {
      AddTestResults(validationResults(), list, rule, [&] {
        runs.push_back(rule);
        // The exchange empties the hook before calling it, so a set() inside it that validates
        // again cannot call it twice, and a hook that throws is gone by the next run.
        if (runs.back() == "second" && duringSecondRule) std::exchange(duringSecondRule, {})();
        return codes_[rule] ? validationError(codes_[rule], this, rule) : Error();
      });
    }
  }

  std::map<std::string, int> codes_;
};

TEST(Validation, RunsNothingUntilAskedAndThenOnlyWhatChanged) {
  const auto object = std::make_shared<Checked>();
  Notices notices(*object, {"validationErrors"});
  object->set("third", 3);
  EXPECT_THAT(object->runs, IsEmpty());
  object->validationErrors();
  object->validationErrors();
  object->set("third", 3);
  EXPECT_THAT(notices.take(), IsEmpty());

  // So far the first reading ran all three rules and the repeated set() ran third again. Now only
  // first is added, and its new error makes the one notice.
  object->set("first", 1);
  EXPECT_THAT(codes(object->validationErrors()), ElementsAre(1, 3));
  EXPECT_THAT(object->runs, ElementsAre("first", "second", "third", "third", "first"));
  EXPECT_EQ(notices.take().size(), 1);
}

TEST(Validation, ResultsKeepTheLastOfEachKeyWhetherSomethingIsWrongOrNot) {
  ValidationResults cache;
  const Errors wrong{Error("Test", 1, "wrong")};
  EXPECT_TRUE(cache.empty());
  EXPECT_EQ(cache.find("a"), nullptr);

  // An empty list is a result too: find() points to it, and answers nullptr only for a key without
  // a result.
  cache.store("a", {});
  EXPECT_EQ(cache.store(std::string("b"), wrong), wrong);
  EXPECT_THAT(*cache.find("a"), IsEmpty());
  EXPECT_EQ(*cache.find("b"), wrong);
  cache.store("a", wrong);
  cache.store("b", {});
  EXPECT_EQ(*cache.find("a"), wrong);
  EXPECT_THAT(*cache.find("b"), IsEmpty());

  cache.remove({"a", "c"});
  EXPECT_EQ(cache.find("a"), nullptr);
  EXPECT_FALSE(cache.empty());
  cache.remove("b");
  EXPECT_TRUE(cache.empty());
  cache.store("c", wrong);
  cache.store("d", {});
  cache.clear();
  EXPECT_TRUE(cache.empty());
  EXPECT_EQ(cache.find("c"), nullptr);
  EXPECT_EQ(cache.find("d"), nullptr);
}

TEST(Validation, SomeClassesAnnounceEveryRun) {
  const auto object = std::make_shared<Checked>(Checked::Announcing::EveryRun);
  Notices notices(*object, {"validationErrors"});
  // No code is set, so both runs find nothing wrong, yet two notices are expected from these four
  // calls.
  object->validate();
  object->resetValidationErrors();
  object->validate();
  object->setValidationErrors({});
  EXPECT_EQ(notices.take().size(), 2);
}

TEST(Validation, ARuleMayChangeWhatAnEarlierOneRead) {
  const auto object = std::make_shared<Checked>();
  // By the time the hook sets its code to 1, first has already reported nothing in this run, so
  // that result must be replaced.
  object->duringSecondRule = [&] { object->set("first", 1); };
  EXPECT_THAT(codes(object->validationErrors()), ElementsAre(1));
  object->duringSecondRule = [&] { object->set("first", 0); };
  // This evaluates second again, and its hook clears first meanwhile: the stored 1 has to go and
  // only 2 remains.
  object->set("second", 2);
  EXPECT_THAT(codes(object->validationErrors()), ElementsAre(2));
}

TEST(Validation, AnEngineFailureEndsTheRunAndTheRestRunLater) {
  const CapturedLog log;
  const auto object = std::make_shared<Checked>();
  object->set("first", 1);
  object->set("third", 3);
  object->duringSecondRule = [] { throw ustrel::CException("broken"); };
  // The throw in second comes before third is reached, so 3 is absent although its code is set.
  EXPECT_THAT(codes(object->validationErrors()), ElementsAre(1));
  EXPECT_EQ(log.text(), "exception caught in -[ValidatedObject _validate]: broken");
  object->validate();
  EXPECT_THAT(codes(object->validationErrors()), ElementsAre(1, 3));
}

TEST(Validation, ErrorsKnowTheirObjectWithoutKeepingIt) {
  auto object = std::make_shared<Checked>(), twin = std::make_shared<Checked>();
  object->set("first", 1);
  twin->set("first", 1);
  const Error error = object->validationErrors().at(0);
  EXPECT_EQ(objectAtFault(error), object);
  // Both errors have the same code and rule; only the object differs.
  EXPECT_NE(error, twin->validationErrors().at(0));
  object.reset();
  EXPECT_EQ(objectAtFault(error), nullptr);
}

TEST(Validation, SeverityComesFromTheKindElseFromTheCode) {
  const auto remade = [](int code) {
    return remakeEngineErrors({Error("Other", code, "")}, nullptr)[0];
  };
  // Each case gives an error, then whether it may fail and whether it will fail. An error of the
  // domain Other is neither until remakeEngineErrors() has handled it.
  const std::tuple<Error, bool, bool> cases[] = {
      {validationWarning(5, nullptr, ""), true, false},
      {validationError(0, nullptr, ""), false, true},
      {NSErrorFromJobActionValidationError(-1, ""), true, false},
      {Error(dulvar::DulvarTypesErrorDomain, 1, ""), false, true},
      {Error("Other", 1, ""), false, false},
      {remade(0), true, false},
      {remade(1), false, true}};
  for (const auto& [error, mayFail, willFail] : cases) {
    EXPECT_EQ(IsTramoUIMayFailError(error), mayFail) << error.description();
    EXPECT_EQ(IsTramoUIWillFailError(error), willFail) << error.description();
  }
}

}  // namespace
}  // namespace tramoui::test
