/*
 * Tests a batch of jobs through its public calls: how outputs get distinct names, how validation
 * errors are gathered and announced, how the job list stays equal to the engine's request list,
 * and how a batch comes back from a file, an archive or a copy. The fixture gives each test a new
 * batch, one clip and one setting, and the helpers work on whatever batch the member holds at that
 * moment. Several tests call errors() just to bring validation up to date before they watch for
 * changes. The closing test reads machine details from a made-up sysfs tree.
 */
#include <random>
#include <thread>

#include <tramoui/engine/tramo/job.h>
#include <tramoui/job_actions/simple_actions.h>
#include <tramoui/jobs/machine_info.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/property_list.h>

#include "support/batches.h"

namespace tramoui::test {
namespace {

class Batch : public ::testing::Test {
 protected:
  // Each call gives a new job on the same clip and the same setting, so all of them ask for the
  // same output name. The naming tests depend on that collision.
  TramoJob::Ref newJob() const { return jobFor(clip, {setting}); }
  std::vector<int64_t> errors() const { return codes(batch->validationErrors()); }

  void expectEngineInStep() const {
    const auto& requests = batch->jobRequestBatchRef()->jobRequests();
    // This check must be fatal, because the loop below uses the engine's size to index the batch's
    // own list.
    ASSERT_EQ(requests.size(), batch->jobCount());
    for (size_t index = 0; index < requests.size(); ++index) {
      const auto job = batch->jobAtIndex(index);
      // Pointers are compared, not contents: a request that was rebuilt with equal values would
      // still count as out of step.
      EXPECT_EQ(requests[index].get(), job->jobRef().get());
      EXPECT_EQ(job->container(), batch);
      EXPECT_EQ(batch->jobWithID(job->uniqueID().value()), job);
    }
  }

  // The clip's name holds an extra dot on purpose. The stem is "a.b", so a number has to go in
  // before the last extension only, as in "a.b-HD-1.mov".
  std::string clip = makeClip("a.b.mov");
  std::shared_ptr<Setting> setting = movieSetting();
  TramoJobBatch::Ref batch = TramoJobBatch::init();
};

TEST_F(Batch, OutputsOfOneNameGetTheFirstFreeNumber) {
  // The first four jobs get HD, HD-1, HD-2 and HD-3. Removing index 2 frees HD-2, which the extra
  // target of job 0 then takes, so the last job has to go on to HD-4. The expected list runs job
  // by job, which is why HD-2 stands second.
  batch->addJob(newJob());
  batch->addJobs({newJob(), newJob(), newJob()});
  batch->removeObjectFromJobsAtIndex(2);
  batch->jobAtIndex(0)->createTargetForSetting(setting);
  batch->addJob(newJob());
  EXPECT_THAT(outputNames(*batch), ElementsAre("a.b-HD.mov", "a.b-HD-2.mov", "a.b-HD-1.mov",
                                               "a.b-HD-3.mov", "a.b-HD-4.mov"));
  EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(Batch, FolderOutputsWithADotInTheirNameAreKeptApartToo) {
  // With "/" as the extension the output is a folder and has no suffix. The ".b-HD" part must not
  // be taken for one, or the number would land in the middle of the name.
  setting->setExtension("/");
  for (int count = 0; count < 3; ++count) batch->addJob(newJob());
  EXPECT_THAT(outputNames(*batch), ElementsAre("a.b-HD", "a.b-HD-1", "a.b-HD-2"));
}

TEST_F(Batch, InModificationModeOldPathsStayTakenAndNothingIsValidated) {
  batch->addJob(newJob());
  // Outside modification mode there is no set of taken paths: adding to it fails and asking for it
  // gives nothing.
  EXPECT_FALSE(batch->addTargetDestinationPath("/x") || batch->targetDestinationPaths());
  batch->enterBatchModificationMode();
  batch->removeObjectFromJobsAtIndex(0);
  // An empty batch would otherwise report 1012, as the duplicates test shows, so an empty list
  // here means that validation is held back.
  EXPECT_THAT(errors(), IsEmpty());
  // With HD-1 claimed by hand and HD still taken by the removed job, the next job must get HD-2.
  // The set then lists HD last because '-' sorts before '.'.
  EXPECT_TRUE(batch->addTargetDestinationPath(scratch("a.b-HD-1.mov")));
  batch->addJobs({newJob()});
  EXPECT_THAT(batch->targetDestinationPaths().value(),
              ElementsAre(scratch("a.b-HD-1.mov"), scratch("a.b-HD-2.mov"), scratch("a.b-HD.mov")));
  // Clearing forgets the removed job's path as well as the claimed one, so the next job gets the
  // plain HD name again.
  batch->clearTargetDestinationPaths();
  batch->addJob(newJob());
  batch->exitBatchModificationMode();
  // A second exit without a matching enter must do no harm. Back in normal mode only the names in
  // use count, which are HD-2 and HD, so the last job gets HD-1.
  batch->exitBatchModificationMode();
  batch->addJob(newJob());
  EXPECT_THAT(outputNames(*batch), ElementsAre("a.b-HD-2.mov", "a.b-HD.mov", "a.b-HD-1.mov"));
}

TEST_F(Batch, DuplicatesAreOneErrorForEachURL) {
  EXPECT_THAT(errors(), ElementsAre(1012));
  batch->addJobs({newJob(), newJob(), newJob(), newJob(), newJob()});
  // These two bare targets must add no error at all, not even as duplicates of each other.
  batch->jobAtIndex(0)->addTargets({TramoJobTarget::init(), TramoJobTarget::init()});
  const auto rename = [&](size_t job, const char* name) {
    batch->jobAtIndex(job)->targetAtIndex(0)->setDestinationFileName(name);
  };
  // Three targets on one URL make one error, not one for each target or pair. The second shared
  // name below adds exactly one more.
  for (const size_t job : {0, 1, 2}) rename(job, "x");
  EXPECT_THAT(errors(), ElementsAre(1013));
  for (const size_t job : {3, 4}) rename(job, "y");
  EXPECT_THAT(errors(), ElementsAre(1013, 1013));
  EXPECT_THAT(codes(reopened(*batch)->validationErrors()), ElementsAre(1013, 1013));
  // Only job 3 still writes to "y", so that duplicate goes away, while job 4 now reports 1026 for
  // its empty target list. Duplicate errors come before those of the jobs.
  batch->jobAtIndex(4)->setTargets({});
  EXPECT_THAT(errors(), ElementsAre(1013, 1026));
}

// The index and the gathered errors against the plain ways of working them out, and the notices
// against the lists that they are about.
TEST_F(Batch, RandomEditsLeaveNamesAndErrorsAsIfWorkedOutAfresh) {
  // The fixed seed makes each run take the same steps, so a step number printed by a failure can
  // be reached again.
  std::mt19937 random(7);
  // The slow but plain rule: try the bare name, then 1, 2 and so on, against a full list of the
  // names in use. It must be asked before the edit, since the edit itself takes the name.
  const auto firstFreeName = [&] {
    const Strings taken = outputNames(*batch);
    std::string name = "a.b-HD.mov";
    for (int number = 1; std::ranges::count(taken, name) > 0; ++number) {
      name = formatString("a.b-HD-%d.mov", number);
    }
    return name;
  };
  Errors announced = batch->validationErrors();
  const Observation watch = batch->observe(
      "validationErrors", ObservingOptions::Old | ObservingOptions::New, [&](const Change& change) {
        // Each notice must start from the value the last one ended with, and must bring a real
        // change. A skipped or an empty notice breaks this chain.
        ASSERT_EQ(change.oldValue.as<Errors>(), announced);
        announced = change.newValue.as<Errors>();
        ASSERT_NE(announced, change.oldValue.as<Errors>());
      });
  for (int step = 0; step < 300; ++step) {
    // The index may equal the job count, which stands for the end of the list. There is no job
    // there, so the choice is then cut down to the two inserting cases, and an empty batch always
    // grows.
    const size_t index = random() % (batch->jobCount() + 1);
    const std::string expected = firstFreeName();
    const auto job = index < batch->jobCount() ? batch->jobAtIndex(index) : nullptr;
    switch (job ? random() % 8 : random() % 2) {
      case 0:
      case 1: {
        const auto added = newJob();
        // Odd steps insert a single object and even steps a list of one, so that both entry points
        // are held to the same naming rule.
        step % 2 ? batch->insertObject(added, index) : batch->insertJobs({added}, {index});
        ASSERT_EQ(added->targetAtIndex(0)->lastDestinationComponent(), expected);
        break;
      }
      case 2:
        ASSERT_EQ(job->createTargetForSetting(setting)->lastDestinationComponent(), expected);
        break;
      case 3: batch->removeJob(job); break;
      case 4: batch->replaceJobsAtIndexes({index}, {newJob()}); break;
      case 5: job->setTargets({}); break;
      case 6: job->setType(JobType{static_cast<uint32_t>(random() % 4)}); break;
      default:
        for (const auto& target : job->targets()) {
          // Nine possible names make clashes frequent. They include HD-0, which automatic
          // numbering, starting at 1, does not hand out.
          target->setDestinationFileName(formatString("a.b-HD-%d.mov", random() % 9));
        }
    }
    // Names are enough to find the duplicates here, and a name used three times still counts as
    // one error.
    std::map<std::string, int> uses;
    for (const std::string& name : outputNames(*batch)) ++uses[name];
    Errors gathered = batch->duplicateOutputURLErrors();
    ASSERT_EQ(gathered.size(),
              std::ranges::count_if(uses, [](auto& use) { return use.second > 1; }));
    for (const auto& each : batch->jobs()) {
      std::ranges::copy(each->validationErrors(), back_inserter(gathered));
    }
    // An empty batch is left out because it has an error of its own that neither part of the
    // gathered list contains.
    if (batch->jobCount() > 0) {
      ASSERT_EQ(batch->validationErrors(), gathered) << step;
    }
    // This holds on every step, the empty batch included: what observers were last told is what
    // the batch now answers.
    ASSERT_EQ(batch->validationErrors(), announced) << step;
  }
  expectEngineInStep();
}

TEST_F(Batch, ListChangesAnnounceTheCountsAndValidateOnce) {
  // Validates the empty batch first, so that the notices below come from the edits alone.
  errors();
  Notices notices(*batch, {"jobs", "jobCount", "targetCount", "supportsDistributedEncoding",
                           "visibleJobs", "validationErrors"});
  const auto a = newJob(), b = jobFor(clip, {}), c = jobFor(clip, {});
  batch->insertJobs({a, b, c}, {0, 1, 2});
  // Three jobs went in, yet each key is announced once, and "jobs" comes after the keys that
  // depend on it.
  EXPECT_THAT(notices.take(), ElementsAre("supportsDistributedEncoding", "targetCount", "jobCount",
                                          "validationErrors", "visibleJobs", "jobs"));
  // The edit is made on the job, not the batch, and still has to reach the batch's errors and
  // target count.
  b->createTargetForSetting(setting);
  EXPECT_THAT(notices.take(), ElementsAre("validationErrors", "targetCount"));

  // Both incoming jobs are already in the batch and are displaced by the same call. They must swap
  // places, not be dropped as jobs that were taken from their old container.
  batch->replaceJobsAtIndexes({0, 2}, {c, a});
  EXPECT_THAT(batch->jobs(), ElementsAre(c, b, a));
  expectEngineInStep();
  // Two indexes with one job is a caller's mistake and throws. The list has to keep its three
  // jobs, since index 2 is removed next.
  EXPECT_THROW(batch->replaceJobsAtIndexes({0, 1}, {a}), std::logic_error);

  batch->removeJobsAtIndexes({0, 2});
  // Empties the record of the removal, so the check after the next edit sees only what the removed
  // job sends.
  notices.take();
  EXPECT_FALSE(a->container());
  a->setTargets({});
  EXPECT_THAT(notices.take(), IsEmpty());
}

TEST_F(Batch, AJobThatAnotherBatchTakesLeavesThisOne) {
  using Take = std::function<void(TramoJobBatch&, const TramoJob::Ref&)>;
  // Each way in which a job can enter a batch, since every one of them has to take it out of its
  // former batch.
  const std::pair<const char*, Take> ways[] = {
      {"add", [](TramoJobBatch& to, const TramoJob::Ref& job) { to.addJob(job); }},
      {"insert", [](TramoJobBatch& to, const TramoJob::Ref& job) { to.insertJobs({job}, {1}); }},
      {"replace",
       [](TramoJobBatch& to, const TramoJob::Ref& job) { to.replaceObjectInJobsAtIndex(0, job); }},
      {"replace several",
       [](TramoJobBatch& to, const TramoJob::Ref& job) { to.replaceJobsAtIndexes({0}, {job}); }},
  };
  for (const auto& [way, take] : ways) {
    SCOPED_TRACE(way);
    // The member is replaced, not a local, because errors() and expectEngineInStep() read the
    // member.
    batch = TramoJobBatch::init();
    const auto moved = newJob(), kept = newJob();
    batch->addJobs({kept, moved});
    errors();
    std::vector<std::pair<ChangeKind, IndexSet>> changes;
    const auto watch = batch->observe("jobs", ObservingOptions::None, [&](const Change& change) {
      changes.emplace_back(change.kind, change.indexes);
    });
    const auto other = TramoJobBatch::init();
    // With one job already there, index 1 is a valid place to insert and index 0 has something to
    // replace.
    other->addJob(newJob());

    take(*other, moved);
    // The former batch must tell its observers by a single removal at the old place of the job,
    // index 1.
    EXPECT_THAT(changes, ElementsAre(std::pair(ChangeKind::Removal, IndexSet{1})));
    EXPECT_THAT(batch->jobs(), ElementsAre(kept));
    expectEngineInStep();
    EXPECT_EQ(moved->container(), other);
    EXPECT_THAT(other->jobs(), Contains(moved));
    EXPECT_EQ(other->jobRequestBatchRef()->jobRequests().size(), other->jobCount());
    // A job without targets is an error, so the former batch would report 1026 if it still
    // gathered the errors of the job it lost.
    moved->setTargets({});
    EXPECT_THAT(errors(), IsEmpty());
  }
}

// Every getter that reaches the source meets the failure, yet the log has it once.
TEST_F(Batch, ADamagedSourceIsLoggedOnce) {
  const std::string source = makeClip("damaged.mov");
  batch->addJobs({jobFor(source, {setting, soundSetting()}), newJob()});
  const std::string path = scratch("damaged.korvidJobBatch");
  ASSERT_TRUE(batch->writeToFile(path));
  // The source is spoiled only after the batch has been saved, so the jobs were made from good
  // media and the failure is first met while reading back.
  ASSERT_TRUE(writeFile(source, std::string(4096, '\x5A')));

  const CapturedLog log;
  const auto read = TramoJobBatch::batchWithContentsOfFile(path);
  ASSERT_TRUE(read);
  read->validationErrors();
  std::vector<ObjectRef> objects;
  for (const TramoJob::Ref& job : read->jobs()) {
    objects.push_back(job);
    for (const auto& target : job->targets()) {
      objects.insert(objects.end(),
                     {target, target->setting(), target->setting()->encoderSettings()});
    }
  }
  for (const ObjectRef& object : objects) {
    // Reads every declared property by key on jobs, targets, settings and encoders, so a getter
    // added later is covered without a change here.
    for (const Property* property : object->objectClass().properties()) {
      object->valueForKey(property->name);
    }
  }
  Strings lines = log.lines();
  // Other messages are allowed; only lines that name the damaged clip are counted.
  std::erase_if(lines,
                [](const std::string& line) { return line.find("damaged.mov") == line.npos; });
  EXPECT_EQ(lines.size(), 1u) << join(lines, "\n");
}

TEST_F(Batch, AChangeThatTheEngineRefusesLeavesListAndObservationAsTheyWere) {
  const auto kept = newJob(), refused = newJob();
  batch->addJob(kept);
  errors();
  const CapturedLog log;
  // From here the engine refuses changes. Adding, replacing, removing and saving must then each
  // leave the batch as it was.
  batch->jobBatchRef().get()->setFailing(true);
  batch->addJobs({refused, newJob()});
  batch->replaceObjectInJobsAtIndex(0, refused);
  batch->removeJob(kept);
  EXPECT_TRUE(batch->useLocalServices());
  EXPECT_FALSE(batch->writeToFile(scratch("batch")));
  batch->jobBatchRef().get()->setFailing(false);

  expectEngineInStep();
  // The refused job must not be observed, so emptying it changes nothing. The kept job must still
  // be observed although its removal was tried, so emptying it gives 1026.
  refused->setTargets({});
  EXPECT_THAT(errors(), IsEmpty());
  kept->setTargets({});
  EXPECT_THAT(errors(), ElementsAre(1026));
}

TEST_F(Batch, ItsActionIsValidatedWheneverItIsEditedAndMayChooseTheFolder) {
  // One complete job, one without a source and one without targets: the last two give the pair of
  // 1026 errors expected below.
  batch->addJobs({newJob(), TramoJob::init(), jobFor(clip, {})});
  errors();
  const auto action = JobActionBatch::ChainlyJobActionBatch();
  batch->setJobActionBatch(action);
  // The action has no workflow yet. That error belongs to the batch, not to a job, and comes first
  // in the list.
  EXPECT_EQ(objectAtFault(batch->validationErrors().at(0)), batch);
  // Nothing asks for validation after these setters, so the batch has to notice edits to an action
  // that it already holds.
  action->setWorkflowURL(URL::fileURL(scratchFile("a.workflow")));
  action->setImplicitTargetOutputURL(URL::fileURL(scratchFolder("out")));
  action->setImplicitTargetOutput(true);
  EXPECT_THAT(errors(), ElementsAre(1026, 1026));

  batch = reopened(*batch);
  batch->finalize();
  // Finalizing leaves two of the three jobs. The first keeps its output name, but its folder is
  // now the one chosen by the action.
  ASSERT_EQ(batch->jobCount(), 2U);
  EXPECT_EQ(batch->jobAtIndex(0)->name(), "a.b.mov");
  EXPECT_EQ(batch->jobAtIndex(0)->targetAtIndex(0)->name(), "a.b-HD.mov");
  EXPECT_EQ(batch->jobAtIndex(0)->targetAtIndex(0)->destinationPath(), scratch("out/a.b-HD.mov"));
}

TEST_F(Batch, ErrorsSetOnAnotherThreadAreAnnouncedOnTheMainOne) {
  std::thread::id told;
  const auto watch = batch->observe("validationErrors", [&] { told = std::this_thread::get_id(); });
  std::atomic<bool> hasReturned = false;
  std::thread worker([&] {
    batch->setValidationErrors({malformedData("x")});
    hasReturned = true;
  });
  // The main thread waits here before it joins: if it were blocked in join, it could not deliver a
  // notice that the worker might be waiting for.
  EXPECT_TRUE(eventually([&] { return hasReturned.load(); }));
  worker.join();
  // A default thread id matches no running thread, so this also fails if no notice came.
  EXPECT_EQ(told, std::this_thread::get_id());
}

TEST_F(Batch, DescribesItself) {
  EXPECT_EQ(batch->suggestedName(), "Untitled");
  batch->setDescription("Dailies");
  EXPECT_EQ(batch->description(), "Dailies");
  for (int count = 0; count < 5; ++count) batch->addJob(newJob());
  // Three names are written out and the rest counted: five jobs less three leaves two.
  EXPECT_EQ(batch->suggestedName(), "a.b.mov, a.b.mov, a.b.mov and 2 more");
  const auto action = JobAction::OpenJobAction();
  batch->jobAtIndex(0)->setJobAction(action);
  // Five jobs use the setting, but it is listed once.
  EXPECT_EQ(batch->description(), "Dailies\n\nSettings:\n\tHD\nJob Action:\n\t" + *action->name());
  EXPECT_EQ(batch->jobAtIndex(3)->targetAtIndex(0)->container()->objectSpecifier().description(),
            "jobs[3] of batch");

  const CapturedLog log;
  EXPECT_FALSE(batch->icon());
  batch->setIconFileName(TramoJobBatch::defaultIconFileName());
  EXPECT_TRUE(batch->icon());
}

TEST_F(Batch, StatusReachesEachJobAndTarget) {
  using namespace dulvar;
  batch->addJobs({newJob(), newJob()});
  const auto job = batch->jobAtIndex(1);
  // Status is matched by unique ID and not by position: the single entry is for the job at index
  // 1. The "junk" string among the targets has to be passed over.
  const Value target = Dictionary{{ElementInfoUniqueIDKey, job->targetAtIndex(0)->uniqueID()}};
  const Value entry = Dictionary{{ElementInfoUniqueIDKey, job->uniqueID()},
                                 {JobInfoTargetsKey, Array{"junk", target}}};
  batch->setBatchInfo(Dictionary{{BatchInfoJobsKey, Array{entry}}});
  EXPECT_TRUE(batch->isModified());
  EXPECT_EQ(reopened(*batch)->jobAtIndex(1)->targetAtIndex(0)->targetInfo(), target);
  EXPECT_TRUE(batch->jobAtIndex(0)->jobInfo().isNull());
  // An empty dictionary has to clear the status further down too, not leave the old one on the
  // targets.
  batch->setBatchInfo(Dictionary());
  EXPECT_TRUE(job->targetAtIndex(0)->targetInfo().isNull());
}

TEST_F(Batch, ComesBackFromAFileAnArchiveAndACopy) {
  // A subclass, so that the checks below can tell whether reading and copying keep the class.
  batch = TramoJobWatchFolderList::init();
  batch->addJobs({newJob(), newJob()});
  // The file keeps whole seconds, so 12.9 comes back as 12.
  batch->setSubmissionDate(Date{12.9});
  const auto engine = batch->jobRequestBatchRef();
  engine->serviceHosts.push_back(
      dulvar::IJobRequestBatch::IServiceHost::New("Host", "1", "hunter2"));
  const std::string xml = batch->asXML().value();
  EXPECT_THAT(xml, Not(HasSubstr("hunter2")));
  EXPECT_EQ(TramoJobBatch::batchIdentifierFromBatchXML(xml), batch->batchID());

  const auto read = reopened(*batch);
  EXPECT_EQ(read->className(), "TramoJobWatchFolderList");
  EXPECT_EQ(read->asXML(), xml);
  EXPECT_EQ(read->submissionDate(), Date{12});
  EXPECT_TRUE(read->isModified());
  // This call makes the class it is called on, whereas reopening above followed the class of the
  // saved batch.
  EXPECT_EQ(TramoJobBatch::initWithContentsOfFile(*read->path())->className(), "TramoJobBatch");
  EXPECT_EQ(Unarchiver::unarchive<TramoJobBatch>(Archiver::archive(batch).value())->asXML(), xml);

  const auto copy = batch->copy();
  EXPECT_EQ(copy->className(), "TramoJobWatchFolderList");
  EXPECT_EQ(outputNames(*copy), outputNames(*batch));
  // A copy has not been submitted, so it has no date. It does keep the service password, which the
  // XML leaves out.
  EXPECT_FALSE(copy->submissionDate());
  EXPECT_EQ(copy->jobBatchRef()->serviceHosts.at(0)->password, "hunter2");
}

TEST_F(Batch, FilesMayBeShortOrBareButMustHoldABatch) {
  const std::string xml = batch->asXML().value();
  const auto list = [](Array items) { return serializePropertyList(std::move(items)).value(); };
  // Accepted forms: the bare XML, a list with only the XML, and a list whose later items have the
  // wrong types. Those items fall back to their defaults and do not fail the read.
  for (const std::string& text : {xml, list({xml}), list({xml, 1, Array(), "no dictionary"})}) {
    const auto read = TramoJobBatch::batchWithContentsOfFile(scratchFile("batch", text));
    ASSERT_TRUE(read) << text;
    EXPECT_TRUE(read->clusterID() == "" && read->batchInfo().isNull() && !read->isModified());
  }
  const CapturedLog log;
  for (const std::string& text :
       {std::string(), std::string("text"), std::string("<job/>"), list({}), list({1}),
        xml.substr(0, 40), std::string("<batch><job priority='x'/></batch>")}) {
    Error error;
    EXPECT_FALSE(TramoJobBatch::batchWithContentsOfFile(scratchFile("batch", text), &error))
        << text;
    EXPECT_EQ(error[kFilePathKey], scratch("batch")) << text;
  }

  // Without a cluster ID the saved list shrinks to the XML alone, which is one of the short forms
  // accepted above.
  batch->setClusterID(std::nullopt);
  ASSERT_TRUE(batch->writeToFile(scratch("batch")));
  EXPECT_EQ(readPropertyList(scratch("batch")), Value(Array{xml}));
  // An ID that is present but empty gives an empty string, while a missing one gives nothing. The
  // ID of a job must not stand in for that of the batch.
  EXPECT_EQ(TramoJobBatch::batchIdentifierFromBatchXML("<batch id=\"\"/>"), "");
  EXPECT_FALSE(TramoJobBatch::batchIdentifierFromBatchXML("<job id=\"1\"/><batch name=\"\"/>"));
}

// A batch's jobs are read one at a time from its text, never as a tree of the whole. A document
// type makes the reader build that tree, which tells what the batch must be.
TEST_F(Batch, ReadsItsJobsOneByOneAsFromTheWholeTree) {
  batch->addJobs({newJob(), newJob()});
  const std::string xml = batch->asXML().value();
  const auto edited = [&](std::string_view from, std::string_view to) {
    return replaceAll(xml, from, to);
  };
  // The first four texts are well formed, with job tags hidden in comments, attributes, CDATA and
  // nested elements. The other five are broken at different places.
  const std::string variants[] = {
      xml,
      edited("</job><job ", "</job>\n text <!-- <job> --><?pi </batch>?>\n<job "),
      edited("<batch ", "<?xml version=\"1.0\"?>\n<!-- a --> <batch note='a>b/>\"' "),
      edited("</batch>",
             "<job id='E'/><extra a='\"'><job id=\"x\"/><![CDATA[</job><job>]]></extra></batch>"),
      "<batch>\n<job>\n</x></job></batch>",
      edited("</batch>", "\n<x></batch>"),
      edited("</batch>", ""),
      edited("</job><job ", "</job>\n\n<job <"),
      "<batch><job/>< job/></batch>",
  };
  int whole = 0;
  for (const std::string& text : variants) {
    SCOPED_TRACE(text.substr(0, 120));
    Error pieceError;
    Error treeError;
    const auto pieces = TramoJobBatch::batchWithContentsOfFile(scratchFile("a", text), &pieceError);
    // The document type goes in front without a line break, so any line that an error message
    // names is the same for both readers.
    const auto tree = TramoJobBatch::batchWithContentsOfFile(
        scratchFile("b", "<!DOCTYPE batch>" + text), &treeError);
    ASSERT_EQ(pieces != nullptr, tree != nullptr);
    EXPECT_EQ(pieceError.localizedDescription(), treeError.localizedDescription());
    if (!pieces) continue;
    ++whole;
    // The fourth text adds jobs of its own, hence at least two and not exactly two.
    EXPECT_GE(pieces->jobCount(), 2);
    EXPECT_EQ(pieces->asXML(), tree->asXML());
    // The save writes its jobs a piece at a time, in the same place.
    ASSERT_TRUE(pieces->writeToFile(scratch("saved")));
    EXPECT_EQ(readPropertyList(scratch("saved")).value().array()->front(), pieces->asXML());
  }
  // Without this count the test would also pass if both readers refused every text.
  EXPECT_EQ(whole, 4);
}

TEST_F(Batch, TheHistoryCopyStaysInItsFolder) {
  const std::string history = applicationSupportDirectory() + "/Korvid/History";
  // A plain file sits where the folder belongs, and saving has to put the folder in its place.
  ASSERT_TRUE(createDirectory(history) && writeFile(history + "/V4-nf", "in the way"));
  ASSERT_TRUE(batch->writeNonFinalizedBatchToHistory());
  EXPECT_EQ(readPropertyList(history + "/V4-nf/" + *batch->batchID() + ".korvidJobBatch"),
            Value(Array{batch->asXML(), "", "", Dictionary(), "Untitled", batch->batchID()}));

  ASSERT_TRUE(writeFile(history + "/precious", "kept"));
  // The ID would lead out of the folder to a path below "precious". The save must refuse it before
  // it clears away what is in the way, as it did for V4-nf.
  EXPECT_FALSE(
      TramoJobBatch::initWithXML("<batch id='../precious/x'/>")->writeNonFinalizedBatchToHistory());
  EXPECT_EQ(readFile(history + "/precious"), "kept");
}

TEST_F(Batch, DroppingItFreesAllOfIt) {
  batch->addJob(newJob());
  // The second job is chained to a target of the first, which links the two jobs to each other.
  // Such links must not keep them alive.
  batch->addJob(TramoJob::initWithTarget(batch->jobAtIndex(0)->targetAtIndex(0)));
  batch->setJobActionBatch(JobActionBatch::OpenJobActionBatch());
  // Held until the end of the test: errors that outlive the batch must not own any part of it.
  const Errors outliving = batch->validationErrors();
  std::vector<std::weak_ptr<Object>> parts{batch, batch->jobActionBatch(), batch->jobAtIndex(1),
                                           batch->jobAtIndex(0), videoOf(*batch->jobAtIndex(0))};
  auto survivor = batch->jobAtIndex(0)->targetAtIndex(0);
  batch.reset();
  EXPECT_FALSE(survivor->container());
  survivor->setting()->setName("Still usable");
  // The surviving target goes before the check, since it may hold on to parts of what it belonged
  // to.
  survivor.reset();
  for (const auto& part : parts) EXPECT_TRUE(part.expired());
}

TEST(MachineInfo, ReadsThePhysicalInterfaceAndTheSerialNumber) {
  const std::string sysfs = scratchFolder("sys");
  scratchFile("sys/class/net/lo/address", "00:00:00:00:00:00\n");
  // Loopback alone does not count as an interface, even though it has an address.
  EXPECT_EQ(MachineInfo::ethernetMACAddressStringWithDelimiter(':', sysfs), "Unknown MAC Address");
  EXPECT_EQ(MachineInfo::serialNumberString(sysfs), "Unknown Serial #");

  scratchFile("sys/class/net/br0/address", "02:00:00:00:00:01\n");
  scratchFile("sys/class/net/eth0/address", "0a:1b:2c:3d:4e:5f\n");
  // The "device" entry is what sets the physical eth0 apart from the bridge br0, which has only an
  // address.
  scratchFolder("sys/class/net/eth0/device");
  scratchFile("sys/class/dmi/id/product_serial", "AB123\n");
  EXPECT_EQ(MachineInfo::ethernetMACAddressStringWithDelimiter('-', sysfs), "0A-1B-2C-3D-4E-5F");
  // A delimiter of 0 means none at all, not a zero byte between the pairs.
  EXPECT_EQ(MachineInfo::ethernetMACAddressStringWithDelimiter(0, sysfs), "0A1B2C3D4E5F");
  EXPECT_EQ(MachineInfo::serialNumberString(sysfs), "AB123");
}

}  // namespace
}  // namespace tramoui::test
