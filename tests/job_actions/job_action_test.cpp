/*
 * Checks that job and batch actions keep their class and values through XML, archives, copies and
 * saved jobs, and that the engine's kinds map onto wrapper classes. The round trips first edit the
 * properties by key and then compare the result with the original, property by property. Further
 * tests walk the engine's own tables of kinds, so a kind added there is covered without a change
 * here. The last ones look at wrappers that share an engine action, have none, or hold one that
 * fails.
 */
#include <tramoui/engine/ustrel/field_table.h>
#include <tramoui/job_actions/disc_action.h>
#include <tramoui/job_actions/simple_actions.h>
#include <tramoui/job_actions/site_actions.h>
#include <tramoui/job_actions/sonvex_action.h>
#include <tramoui/job_actions/youtube_action.h>
#include <tramoui/jobs/job.h>

#include "support/memory_keychain.h"
#include "support/support.h"

namespace tramoui::test {
namespace {

// Unarchives as Base, so the concrete class has to come from the archive and not from the caller.
// A failed archive makes value() throw.
template <class Base>
std::shared_ptr<Base> throughArchive(const std::shared_ptr<Base>& action) {
  return Unarchiver::unarchive<Base>(Archiver::archive(action).value());
}

// Gives every editable key a value that a new action does not have.
void editEverything(ActionWrapper& action) {
  // Goes by the action's own list of keys, so new properties are included as soon as they are
  // listed there.
  for (const std::string& key : action.mutableProperties()) {
    if (key == "outputDevice" || key == "playlist") continue;  // Objects, with tests of their own.
    const Value old = action.valueForKey(key);
    // URLs are told by the name of the key, the rest by the type of the present value: flags are
    // flipped, numbers raised by one. The text holds quotes, angle brackets, an ampersand and an
    // accent, which XML must escape or encode correctly.
    const Value value = key.ends_with("URL")              ? Value::from(URL::fileURL("/a b/é"))
                        : old.type() == Value::Type::Bool ? Value(!old.as<bool>())
                        : old.isNumber()                  ? Value(old.as<int>() + 1)
                                                          : Value("<\"é\" & " + key + ">");
    // Starts listening before the edit and expects exactly one notice, for the key that was set.
    Notices notices(action, {key});
    action.setValueForKey(value, key);
    EXPECT_EQ(action.valueForKey(key), value) << key;
    EXPECT_THAT(notices.take(), ElementsAre(key));
  }
  action.setDefaultTitle("Title");
}

// Expects an action that editEverything has prepared, since the last check relies on its title.
// The original is left unchanged, so it can be compared with several twins in turn.
void expectTwins(ActionWrapper& twin, ActionWrapper& action) {
  EXPECT_EQ(twin.className(), action.className());
  EXPECT_EQ(twin.xmlData(), action.xmlData());
  for (const std::string& key : action.mutableProperties()) {
    EXPECT_EQ(twin.valueForKey(key), action.valueForKey(key)) << key;
  }
  // Renaming the twin must not reach the original, which would happen if both wrapped the same
  // engine action.
  twin.setDefaultTitle("Other");
  EXPECT_EQ(action.defaultTitle(), "Title");
}

TEST(JobAction, EveryKindSurvivesXMLArchivesAndCopiesAsItsOwnClass) {
  MemoryKeychain::install();
  // The class names are written out because they do not simply follow the factories: muxing has no
  // class of its own and gives a plain JobAction, and BDJobAction gives BlurayJobAction.
  const std::tuple<std::shared_ptr<JobAction>, const char*, bool> kinds[] = {
      {JobAction::ChainlyJobAction(), "ChainlyJobAction", false},
      {JobAction::eMailJobAction(), "eMailJobAction", true},
      {JobAction::MuxingJobAction(), "JobAction", false},
      {JobAction::OpenJobAction(), "OpenJobAction", true},
      {JobAction::VODJobAction(), "VODJobAction", false},
      {JobAction::BDJobAction(), "BlurayJobAction", false},
      {JobAction::SonvexJobAction(), "SonvexJobAction", true},
      {JobAction::DVDJobAction(), "DVDJobAction", false},
      {JobAction::CNNiReportJobAction(), "CNNiReportJobAction", false},
      {JobAction::FacebookJobAction(), "FacebookJobAction", false},
      {JobAction::SinaWeiboJobAction(), "SinaWeiboJobAction", false},
      {JobAction::TudouJobAction(), "TudouJobAction", false},
      {JobAction::VimeoJobAction(), "VimeoJobAction", false},
      {JobAction::YoukuJobAction(), "YoukuJobAction", false},
      {JobAction::YouTubeJobAction(), "YouTubeJobAction", false},
  };
  for (const auto& [action, className, isMinimal] : kinds) {
    SCOPED_TRACE(className);
    EXPECT_EQ(action->className(), className);
    EXPECT_EQ(action->isMinimalProcessingAction(), isMinimal);
    EXPECT_TRUE(JobAction::isActionTypeAvailable(action->actionType().value()));
    // A space tells the display name from the class names, none of which has one.
    EXPECT_THAT(action->name().value(), HasSubstr(" "));
    editEverything(*action);
    // Read through the base class, so the kind in the XML has to select the subclass.
    expectTwins(*JobAction::jobActionWithXML(action->xmlData().value()), *action);
    expectTwins(*throughArchive(action), *action);
    expectTwins(*action->copy(), *action);
    const auto job = TramoJob::init();
    job->setJobAction(action);
    // Stops here if writing fails, because the next step reads the same file.
    ASSERT_TRUE(job->writeToFile(scratch("job")));
    expectTwins(*TramoJob::initWithContentsOfFile(scratch("job"))->jobAction(), *action);
  }
}

TEST(JobActionBatch, EveryKindSurvivesXMLArchivesAndCopiesAsItsOwnClass) {
  const std::shared_ptr<JobActionBatch> actions[] = {JobActionBatch::ChainlyJobActionBatch(),
                                                     JobActionBatch::OpenJobActionBatch()};
  EXPECT_THAT(actions[0]->mutableProperties(),
              ElementsAre("implicitTargetOutput", "implicitTargetOutputURL", "workflowURL"));
  EXPECT_FALSE(actions[0]->isMinimalProcessingAction());
  EXPECT_TRUE(actions[1]->isMinimalProcessingAction());
  for (const auto& action : actions) {
    editEverything(*action);
    expectTwins(*JobActionBatch::jobActionBatchWithXML(action->xmlData().value()), *action);
    expectTwins(*throughArchive(action), *action);
    expectTwins(*action->copy(), *action);
    // An empty value set by key clears the property.
    action->setValueForKey({}, "implicitTargetOutputURL");
    EXPECT_FALSE(action->implicitTargetOutputURL());
  }
}

// Each kind in the engine's table is made as the class of its kind, and one with fields beyond
// those that every kind has gets a class of its own, which no other kind shares.
template <class Base>
void expectAClassForEachKind(std::span<const std::string_view> kinds,
                             const ustrel::CFieldTable& everyKindHas, const auto& withType,
                             const auto& engineOf, const auto& classFromKind) {
  // Remembers which kind first used a class, so a second one can be reported together with it.
  std::map<std::string_view, std::string_view> kindOfClass;
  for (const std::string_view kind : kinds) {
    SCOPED_TRACE(kind);
    const std::shared_ptr<Base> action = withType(kind);
    EXPECT_EQ(action->actionType(), kind);
    // Compares addresses, not names: the class must be the very object that the lookup by kind
    // returns.
    EXPECT_EQ(&action->objectClass(), &classFromKind(kind));
    const size_t fields = (*action.*engineOf)()->fieldTable().description().fields.size();
    // As many fields as the common table means that the kind adds none, and then it may share the
    // base class.
    if (fields == everyKindHas.description().fields.size()) continue;
    EXPECT_NE(&action->objectClass(), &Base::classInfo());
    // emplace keeps the earlier entry, so on a clash first still points to the kind that had the
    // class before.
    const auto [first, isNew] = kindOfClass.emplace(action->className(), kind);
    EXPECT_TRUE(isNew) << "shared with " << first->second;
  }
}

TEST(ActionKinds, EachKindThatAddsFieldsHasAClassOfItsOwn) {
  expectAClassForEachKind<JobAction>(dulvar::IJobAction::Kinds(), dulvar::IJobAction::fields(),
                                     &JobAction::jobActionWithType, &JobAction::jobActionRef,
                                     &JobActionClassFromKind);
  expectAClassForEachKind<JobActionBatch>(
      dulvar::IJobActionBatch::Kinds(), dulvar::IJobActionBatch::fields(),
      &JobActionBatch::jobActionBatchWithType, &JobActionBatch::jobActionBatchRef,
      &JobActionBatchClassFromKind);
}

// The host edits what the batch follows: each key is one that can be read and set by key.
TEST(ActionKinds, EveryKeyThatTheHostEditsIsAWritableProperty) {
  // The production's, which can be observed on the action but not read there.
  const std::string_view kNotRead = "destinationFrameRate";
  // Batches and job actions go into one list, as the check needs no more than their common base.
  std::vector<std::shared_ptr<ActionWrapper>> actions;
  for (const std::string_view kind : dulvar::IJobAction::Kinds()) {
    actions.push_back(JobAction::jobActionWithType(kind));
  }
  for (const std::string_view kind : dulvar::IJobActionBatch::Kinds()) {
    actions.push_back(JobActionBatch::jobActionBatchWithType(kind));
  }
  for (const auto& action : actions) {
    for (const std::string& key : action->mutableProperties()) {
      SCOPED_TRACE(std::string(action->className()) + "." + key);
      if (key == kNotRead) continue;
      const Class::Key* found = action->objectClass().findKey(key);
      // An assertion and not an expectation, because found is dereferenced next.
      ASSERT_TRUE(found);
      EXPECT_TRUE(found->property.get && found->property.set);
    }
  }
}

TEST(JobAction, WrappersOfOneEngineActionShareIt) {
  const auto email = eMailJobAction::init();
  // Sets two bits directly in the engine action, as a pattern that later edits must leave alone.
  email->jobActionRef()->options = 0b101;
  const auto other = JobAction::jobActionWithJobActionRef(email->jobActionRef());
  other->setValueForKey("ann@example.org", "sendTo");
  other->setValueForKey("Done", "subject");
  // Written through one wrapper and read through the other: the state lives in the engine action,
  // not in the wrappers.
  other->setWriteStatusToPlistFile(true);
  EXPECT_EQ(email->sendTo(), "ann@example.org");
  EXPECT_TRUE(email->doesWriteStatusToPlistFile());

  other->setWriteStatusToPlistFile(false);
  other->stripIdentity();
  // Switching the status file on and off again gives back 0b101, so the setter touches its own bit
  // and no other.
  EXPECT_EQ(email->jobActionRef()->options, 0b101U);
  // Stripping the identity removes the recipient but keeps the subject.
  EXPECT_FALSE(email->sendTo());
  EXPECT_EQ(email->subject(), "Done");
}

TEST(JobAction, AnUnknownKindOrBadXMLGivesNothingOrANeutralWrapper) {
  const CapturedLog log;
  // Well-formed XML of an unknown kind is an ordinary no, without a log entry. XML that cannot be
  // parsed, below, gives null as well but is logged.
  EXPECT_FALSE(JobAction::jobActionWithXML(R"(<jobAction kind="teleport"/>)"));
  EXPECT_FALSE(JobAction::isActionTypeAvailable("teleport"));
  EXPECT_FALSE(JobAction::initWithXML(std::nullopt));
  EXPECT_THAT(log.lines(), IsEmpty());

  EXPECT_FALSE(JobAction::jobActionWithXML("<jobAction"));
  EXPECT_THAT(log.text(), HasSubstr("exception caught in +[JobAction jobActionWithXML]"));
  // A batch action's XML is not accepted as that of a job action.
  EXPECT_FALSE(JobAction::jobActionWithXML(OpenJobActionBatch::init()->xmlData().value()));

  // These two return a wrapper without an engine action instead of null, so callers can use it
  // without a check.
  for (const auto& empty :
       {JobAction::jobActionWithType("teleport"), JobAction::initWithXML("?")}) {
    // What every kind has passes over the missing engine action in silence.
    const CapturedLog quiet;
    empty->setJobCount(3);
    empty->setDefaultTitle("Title");
    EXPECT_EQ(empty->className(), "JobAction");
    // The count of 3 had nowhere to go and reads as 0.
    EXPECT_EQ(empty->jobCount(), 0);
    EXPECT_FALSE(empty->actionType() || empty->xmlData() || empty->requiresVideo() ||
                 empty->defaultTitle() || empty->requiresCaptionsSidecarFile());
    EXPECT_THAT(quiet.lines(), IsEmpty());
  }
}

TEST(JobAction, XMLOfAnotherKindIsAFailureOfTheEngine) {
  const CapturedLog log;
  const std::string vod = VODJobAction::init()->xmlData().value();
  // The wrapper is made although the XML is of another kind. The mismatch shows when a field that
  // the engine action lacks is read: the getter logs the exception and returns an empty text.
  const auto misread = eMailJobAction::initWithXML(vod);
  EXPECT_EQ(misread->subject(), "");
  EXPECT_THAT(log.text(), HasSubstr("exception caught in -[eMailJobAction subject]"));
  // The archive goes by the kind of the engine action, so the misread wrapper comes back as the
  // class that fits it.
  EXPECT_EQ(throughArchive<JobAction>(misread)->className(), "VODJobAction");

  const auto email = eMailJobAction::init();
  email->setSubject("Kept");
  // An existing action refuses XML of another kind and keeps its state. XML of its own kind
  // replaces the state, and the unset subject of a new action clears "Kept".
  email->setXMLData(vod);
  EXPECT_EQ(email->subject(), "Kept");
  email->setXMLData(eMailJobAction::init()->xmlData().value());
  EXPECT_FALSE(email->subject());

  const auto muxing = JobAction::MuxingJobAction();
  // A yes-or-no question put to a failing engine is answered with no, and the assumption is
  // logged.
  muxing->jobActionRef().get()->setFailing(true);
  EXPECT_FALSE(muxing->requiresAudio());
  EXPECT_THAT(log.text(), HasSubstr("Action::requiresAudio() raised an exception, assuming NO"));
}

}  // namespace
}  // namespace tramoui::test
