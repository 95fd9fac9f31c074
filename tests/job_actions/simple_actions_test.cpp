#include <tramoui/engine/dulvar/actions/findings.h>
#include <tramoui/job_actions/simple_actions.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_batch.h>
#include <tramoui/platform/host_services.h>

#include "support/support.h"

namespace tramoui::test {
namespace {

using dulvar::Finding;

std::vector<Finding> findings(const Errors& errors) {
  std::vector<Finding> all;
  for (const Error& error : errors) {
    if (error.domain() == dulvar::DulvarTypesErrorDomain) {
      all.push_back(static_cast<Finding>(error.code()));
    }
  }
  return all;
}

// For a job without targets.
std::vector<Finding> findings(const std::shared_ptr<JobAction>& action) {
  const auto job = TramoJob::init();
  job->setJobAction(action);
  return findings(job->validateJobActionForSubmit());
}

TEST(SimpleJobActions, EmailNeedsRealAddresses) {
  const auto email = eMailJobAction::init();
  email->setSendTo(" ; ");
  EXPECT_THAT(findings(email), ElementsAre(Finding::NoRecipient));
  email->setSendTo("\"Lee, Ann\" <ann@example.org>; bo@example.org,");
  EXPECT_THAT(findings(email), IsEmpty());
  email->setSendTo("ann@example.org bo@example.org");
  email->setSendFrom("me@");
  EXPECT_THAT(findings(email), ElementsAre(Finding::InvalidAddress, Finding::InvalidAddress));
}

TEST(SimpleJobActions, PackagesAndWorkflowsNeedTheirFiles) {
  const auto vod = VODJobAction::init();
  vod->setTargetDuration(0);
  EXPECT_THAT(findings(vod), ElementsAre(Finding::NoOutputFolder, Finding::InvalidSegmentDuration));
  vod->setTargetDuration(6);
  vod->setOutputURL(URL::fileURL(scratch("my package")));
  EXPECT_THAT(findings(vod), ElementsAre(Finding::OutputFolderMissing));
  run("chmod a-w " + shellQuoted(scratchFolder("my package")));
  EXPECT_THAT(findings(vod), ElementsAre(Finding::OutputFolderNotWritable));
  vod->setOutputURL(URL::fileURL(scratch()));
  EXPECT_THAT(findings(vod), IsEmpty());

  const auto workflow = ChainlyJobAction::init();
  EXPECT_THAT(findings(workflow), ElementsAre(Finding::NoWorkflow));
  workflow->setWorkflowURL(URL::fileURL(scratch("a.workflow")));
  EXPECT_THAT(findings(workflow), ElementsAre(Finding::WorkflowMissing));
  scratchFile("a.workflow");
  EXPECT_THAT(findings(workflow), IsEmpty());

  EXPECT_THAT(findings(JobAction::MuxingJobAction()),
              ElementsAre(Finding::NoVideoOutput, Finding::NoAudioOutput));
}

TEST(SimpleJobActions, OpeningAsksTheWorkspace) {
  struct Desktop : Workspace {
    std::optional<std::string> defaultApplicationName(const std::string& extension) override {
      return extension == "srt" ? "Editor" : "Player";
    }
  };
  HostServices::shared().install<Workspace>(std::make_shared<Desktop>());
  EXPECT_EQ(OpenJobAction::defaultApplicationNameForFilenameExtensions({"mov", "mp4"}), "Player");
  EXPECT_FALSE(OpenJobAction::defaultApplicationNameForFilenameExtensions({"mov", "srt"}));

  const auto open = OpenJobAction::init();
  open->setBundleIdentifier("org.example.Gone");
  EXPECT_FALSE(open->usesDefaultApplication());
  EXPECT_THAT(findings(open), ElementsAre(Finding::ApplicationNotFound));
  open->useDefaultApplication();
  EXPECT_TRUE(open->usesDefaultApplication());
  EXPECT_THAT(findings(open), IsEmpty());
}

TEST(SimpleJobActions, ABatchShowsWhatItsActionFindsAsItIsEdited) {
  const auto batch = TramoJobBatch::init();
  const auto action = ChainlyJobActionBatch::init();
  batch->setJobActionBatch(action);
  EXPECT_THAT(findings(batch->validationErrors()), ElementsAre(Finding::NoWorkflow));
  EXPECT_EQ(objectAtFault(batch->validationErrors().back()), batch);
  EXPECT_TRUE(IsTramoUIWillFailError(batch->validationErrors().back()));

  action->setWorkflowURL(URL::fileURL(scratchFile("a.workflow")));
  action->setImplicitTargetOutputURL(URL::fileURL(scratch("missing")));
  EXPECT_THAT(findings(batch->validationErrors()), IsEmpty());
  action->setImplicitTargetOutput(true);
  EXPECT_THAT(findings(batch->validationErrors()), ElementsAre(Finding::OutputFolderMissing));

  // New XML changes every editable value at once.
  action->setXMLData(ChainlyJobActionBatch::init()->xmlData().value());
  EXPECT_FALSE(action->isImplicitTargetOutput());
  EXPECT_THAT(findings(batch->validationErrors()), ElementsAre(Finding::NoWorkflow));
}

}  // namespace
}  // namespace tramoui::test
