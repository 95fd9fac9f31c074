/*
 * Covers the batch actions that build a delivery package: what their setters accept, what survives
 * XML and copying, and how they change the validation of a batch. The first tests work on an
 * action alone. The last one puts actions into a batch with a job whose destination folder is
 * missing, and follows error 1051 as the action comes, changes and goes.
 */
#include <tramoui/delivery/package_actions.h>
#include <tramoui/encoder_settings/encoder_settings.h>
#include <tramoui/engine/tramo/encoders/encoder_settings.h>

#include "support/batches.h"

namespace tramoui::test {
namespace {

TEST(PackageActions, TheIMFActionKeepsWhatItAccepts) {
  const auto action = IMFPackageAction::init();
  // Kinds are matched by case: "Feature" is refused and the kind stays "None", while "feature" is
  // taken.
  action->setContentKind("Feature");
  EXPECT_EQ(action->contentKind(), "None");
  EXPECT_THAT(action->xmlData().value(), HasSubstr("\"None\""));
  action->setContentKind("feature");
  action->setFilename("Film");
  action->setContentTitle("");
  // The rounded 23.976 must come back as the exact 24000/1001, and the -1 below as 4294967295.
  action->setMainJobSourceFrameRate(23.976);
  action->setMainJobSourceOutFrame(-1);
  action->setValueForKey({}, "allowSegmentation");

  const auto read = std::dynamic_pointer_cast<IMFPackageAction>(
      JobActionBatch::jobActionBatchWithXML(*action->xmlData()));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->contentKind(), "feature");
  EXPECT_EQ(read->filename(), "Film");
  EXPECT_EQ(read->contentTitle(), std::nullopt);
  EXPECT_DOUBLE_EQ(read->mainJobSourceFrameRate(), 24000.0 / 1001);
  EXPECT_EQ(read->mainJobSourceOutFrame(), UINT32_MAX);
  EXPECT_TRUE(read->allowSegmentation());

  const CapturedLog log;
  // With the underlying object failing, the getters fall back to empty and 0, and the two reads
  // leave one log line apiece.
  read->jobActionBatchRef().get()->setFailing(true);
  EXPECT_EQ(read->contentKind(), std::nullopt);
  EXPECT_EQ(read->mainJobSourceFrameRate(), 0);
  EXPECT_EQ(log.lines().size(), 2U);
}

TEST(PackageActions, TheStoreActionNeverStoresTheAccount) {
  const auto action = JobActionBatch::SonvexStorePackageBatch();
  action->setVendorID("V1");
  action->setUsername("ann");
  action->setPassword("hunter2");
  action->setTitles({"One"});
  EXPECT_THAT(*action->xmlData() + action->description(), Not(HasSubstr("hunter2")));
  // A copy keeps the vendor ID but drops the titles along with the account.
  const auto copy = action->copy();
  EXPECT_EQ(copy->vendorID(), "V1");
  EXPECT_EQ(copy->username(), std::nullopt);
  EXPECT_EQ(copy->password(), std::nullopt);
  EXPECT_THAT(copy->titles(), IsEmpty());
}

TEST(PackageActions, ThePackageNeedNotExistButItsFolderMust) {
  const auto action = IMFPackageAction::init();
  const auto batch = TramoJobBatch::init();
  action->setImplicitTargetOutputURL(URL::fileURL(scratch("Film")));
  EXPECT_THAT(action->validateForBatch(*batch), IsEmpty());
  // The folder "gone" was not created, which gives the one error; above, only "Film" itself was
  // missing.
  action->setImplicitTargetOutputURL(URL::fileURL(scratch("gone/Film")));
  EXPECT_EQ(action->validateForBatch(*batch).size(), 1U);
}

TEST(PackageActions, OnlyWithoutOneDoTheTargetsFoldersMatter) {
  const auto job = jobFor(makeClip("clip.mov"));
  job->targetAtIndex(0)->setDestinationDirectory(scratch("gone"));
  const auto batch = batchOf({job});
  EXPECT_THAT(codes(batch->validationErrors()), ElementsAre(1051));
  batch->setJobActionBatch(IMFPackageAction::init());
  EXPECT_THAT(codes(batch->validationErrors()), Not(Contains(1051)));
  // The action lifts 1051 only while its implicit target output is on; switched off, the job's own
  // folder counts again.
  batch->jobActionBatch()->setImplicitTargetOutput(false);
  EXPECT_THAT(codes(batch->validationErrors()), Contains(1051));
  batch->jobActionBatch()->setImplicitTargetOutput(true);
  batch->setJobActionBatch(nullptr);
  EXPECT_THAT(codes(batch->validationErrors()), ElementsAre(1051));

  // The captions of a package are files of their own, even those of jobs that were there first.
  const auto encoder = job->targetAtIndex(0)->encoderSettings();
  encoder->setEmbeddedCaptionFormat(1);
  // Proves that the encoder took the 1, since otherwise the check for kNoCaptionFormat after the
  // action arrives could pass without any change.
  ASSERT_EQ(encoder->embeddedCaptionFormat(), 1);
  batch->setJobActionBatch(SonvexStorePackageAction::init());
  EXPECT_EQ(encoder->embeddedCaptionFormat(), tramo::CEncoderSettings::kNoCaptionFormat);
  batch->setJobActionBatch(nullptr);

  // A job that comes back, as an undo would bring it, after the action has come.
  batch->removeJob(job);
  // The job is outside the batch when the action is set, so only addJob can bring it in line with
  // the action.
  batch->setJobActionBatch(IMFPackageAction::init());
  batch->addJob(job);
  EXPECT_THAT(codes(batch->validationErrors()), Not(Contains(1051)));
}

}  // namespace
}  // namespace tramoui::test
