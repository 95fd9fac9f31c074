#include <thread>

#include <tramoui/engine/dulvar/actions/findings.h>
#include <tramoui/job_actions/auth_token_manager.h>
#include <tramoui/job_actions/keychain_utility.h>
#include <tramoui/job_actions/keywords.h>
#include <tramoui/job_actions/site_actions.h>
#include <tramoui/job_actions/sonvex_action.h>
#include <tramoui/job_actions/youtube_action.h>
#include <tramoui/platform/folders.h>
#include <tramoui/platform/run_loop.h>
#include <tramoui/settings/setting.h>

#include "support/batches.h"
#include "support/memory_keychain.h"
#include "support/scripted_host.h"

namespace tramoui::test {
namespace {

using dulvar::Finding;
using Text = std::optional<std::string>;

struct Publishing : testing::Test {
  static std::shared_ptr<VimeoJobAction> signedIn(const std::string& password) {
    auto vimeo = VimeoJobAction::init();
    vimeo->setUsername("ann");
    vimeo->setPassword(password);
    vimeo->setPrivacy("password");
    vimeo->setPrivacyPassword("viewers-" + password);
    return vimeo;
  }

  static void expectPasswords(const std::shared_ptr<JobAction>& action,
                              const std::string& password) {
    EXPECT_EQ(action->password(), password);
    EXPECT_EQ(action->valueForKey("privacyPassword"), "viewers-" + password);
  }

  std::shared_ptr<MemoryKeychain> keychain = MemoryKeychain::install();
};

TEST_F(Publishing, NoFileHoldsAPasswordYetEveryReaderGetsItBack) {
  const auto job = jobFor(makeClip("a.mov"));
  job->setJobAction(signedIn("hunter2"));
  const auto batch = batchOf({job});
  ASSERT_TRUE(job->writeToFile(scratch("a.job")) && batch->writeNonFinalizedBatchToHistory());
  const Data archive = Archiver::archive(job->jobAction()).value();
  scratchFile("archive", asBytes(archive));

  // A later password of the same account takes nothing from the files that are there.
  const auto later = JobAction::jobActionWithXML(signedIn("hunter2-new")->xmlData().value());
  expectPasswords(later, "hunter2-new");
  expectPasswords(reopened(*batch)->jobs()[0]->jobAction(), "hunter2");
  expectPasswords(TramoJob::initWithContentsOfFile(scratch("a.job"))->jobAction(), "hunter2");
  expectPasswords(Unarchiver::unarchive<JobAction>(archive), "hunter2");
  EXPECT_EQ(run("grep -rl hunter2 " + shellQuoted(scratch()) + " " + shellQuoted(homeDirectory()) +
                " || true"),
            "");

  const size_t itemCount = keychain->items.size();
  job->copy()->asXML();
  EXPECT_EQ(keychain->items.size(), itemCount);

  batch->stripIdentity();
  const auto stripped = reopened(*batch)->jobs()[0]->jobAction();
  EXPECT_FALSE(stripped->username() || stripped->password());
  EXPECT_EQ(stripped->valueForKey("privacyPassword"), Value());
}

TEST_F(Publishing, WithoutAKeychainOnlyCopiesKeepThePasswords) {
  HostServices::shared().install<Keychain>(nullptr);
  const CapturedLog log;
  const auto job = jobFor(makeClip("a.mov"));
  job->setJobAction(signedIn("hunter2"));
  const auto submitted = batchOf({job})->copy();
  submitted->finalize();
  expectPasswords(submitted->jobs()[0]->jobAction(), "hunter2");

  const auto read = TramoJob::initWithXML(job->asXML().value());
  EXPECT_FALSE(read->jobAction()->password());
  EXPECT_THAT(codes(read->validateJobActionForSubmit()),
              ElementsAre(underlying(Finding::NoPrivacyPassword)));
  EXPECT_THAT(log.text(), HasSubstr("left out"));
  EXPECT_THAT(log.text(), Not(HasSubstr("hunter2")));
}

TEST_F(Publishing, AccountsBecomeTheDefaultsOfTheirSite) {
  const auto youku = YoukuJobAction::init();
  youku->setUsername("ann");
  youku->setUsername("");
  youku->setPassword("one");
  EXPECT_EQ(YoukuJobAction::defaultUserName(), "ann");
  EXPECT_EQ(YoukuJobAction::init()->password(), "one");
  EXPECT_FALSE(TudouJobAction::init()->username());

  const auto tudou = TudouJobAction::init();
  tudou->setPassword("two");
  EXPECT_FALSE(TudouJobAction::defaultPassword());
  tudou->password();
  EXPECT_EQ(TudouJobAction::defaultPassword(), "two");

  SinaWeiboJobAction::setDefaultUseSystemAccount(true);
  SinaWeiboJobAction::setDefaultSystemAccountLoginID("id");
  const auto weibo = SinaWeiboJobAction::init();
  weibo->setLoginIDs(Strings{"id", "other"});
  EXPECT_TRUE(weibo->useSystemAccount());
  EXPECT_EQ(weibo->copy()->loginIDs(), (Strings{"id", "other"}));
  weibo->stripIdentity();
  EXPECT_FALSE(weibo->loginIDs() || weibo->useLoginID());
}

TEST_F(Publishing, KeywordsAreCutAndJoinedByCommas) {
  const std::string letters(119, 'a');
  const std::pair<Text, Text> cases[] = {{" one  two,,three, ", "one,two,three"},
                                         {letters + " b", letters},
                                         {letters + "🎬", letters},
                                         {",, ,", ""},
                                         {std::nullopt, std::nullopt}};
  for (const auto& [typed, expected] : cases) {
    Value tags = typed;
    Value keywords = typed;
    EXPECT_TRUE(VimeoJobAction::init()->validateValue(tags, "tags"));
    EXPECT_TRUE(TudouJobAction::init()->validateValue(keywords, "keywords"));
    EXPECT_EQ(tags, Value(expected));
    EXPECT_EQ(keywords, Value(expected));
  }
  Text keywords = letters + " bb";
  YouTubeJobAction::init()->validateKeywords(keywords);
  EXPECT_EQ(keywords, letters + ",bb");

  struct Speaker : AlertPresenter {
    void beep() override { ++beeps; }
    int beeps = 0;
  };
  const auto speaker = install<AlertPresenter, Speaker>();
  const KeywordsFilter filter;
  EXPECT_TRUE(filter.isPartialStringValid(";é, 中1", {SIZE_MAX, 0}, ";", {1, 0}));
  EXPECT_TRUE(filter.isPartialStringValid(";", {1, 0}, ";;", {2, 0}));
  EXPECT_FALSE(filter.isPartialStringValid("a;", {2, 0}, "a", {1, 0}));
  EXPECT_EQ(speaker->beeps, 1);
}

TEST_F(Publishing, FlagsAndEntriesFollowThePrivacy) {
  const auto vimeo = VimeoJobAction::init();
  EXPECT_EQ(vimeo->privacyList().array(), VimeoJobAction::init()->privacyList().array());
  EXPECT_TRUE(vimeo->isPrivate());
  const Text privately = vimeo->privacyDescription();
  Notices notices(*vimeo, {"isPrivate", "isPasswordBasedPrivacy"});
  vimeo->setPrivacy("public");
  EXPECT_THAT(notices.take(), ElementsAre("isPrivate"));
  EXPECT_FALSE(vimeo->isPrivate());
  EXPECT_NE(vimeo->privacyDescription(), privately);

  const auto youku = YoukuJobAction::init();
  youku->setPrivacyDictionary(youku->privacyList().array()->back());
  EXPECT_TRUE(youku->isPasswordBasedPrivacy());
  youku->setPrivacy("nobody knows");
  EXPECT_TRUE(youku->privacyDictionary().isNull());
  const auto job = jobFor(makeClip("a.mov"));
  job->setJobAction(youku);
  EXPECT_THAT(codes(job->validateJobActionForSubmit()),
              ElementsAre(underlying(Finding::NoAccount), underlying(Finding::UnknownPrivacy)));

  job->targetAtIndex(0)->encoderSettings()->setMediaType(KRMediaTypeAudio);
  const Errors errors = job->validateJobActionForSubmit();
  EXPECT_EQ(errors.front().code(), underlying(Finding::NoVideoOutput));
  EXPECT_EQ(objectAtFault(errors.back()), job->targetAtIndex(0));

  const auto youtube = YouTubeJobAction::init();
  youtube->setPersonal(false);
  EXPECT_EQ(youtube->privacy(), "public");

  const auto hidden = YoukuJobAction::init();
  hidden->setPrivacyDictionary(hidden->privacyList().array()->back());
  EXPECT_TRUE(hidden->isPasswordBasedPrivacy());
  const CapturedLog log;
  const auto misread = VimeoJobAction::initWithXML(hidden->xmlData());
  EXPECT_FALSE(misread->privacy());
  EXPECT_FALSE(misread->isPasswordBasedPrivacy());
  misread->setPrivacyPassword("viewers");
  for (const char* operation : {"privacy", "isPasswordBasedPrivacy", "setPrivacyPassword"}) {
    EXPECT_THAT(log.text(),
                HasSubstr(formatString("exception caught in -[VimeoJobAction %s]", operation)));
  }
}

TEST_F(Publishing, NewCategoriesArriveOnTheMainThreadWhetherOrNotTheActionLives) {
  struct Site : dulvar::SiteAccounts {
    void fetchCategories(std::string_view,
                         const std::function<void(dulvar::Choices)>& then) override {
      didFetch = then;
    }
    void answer(const dulvar::Choices& choices) const { std::thread(didFetch, choices).join(); }

    std::function<void(dulvar::Choices)> didFetch;
  };
  const auto site = install<dulvar::SiteAccounts, Site>();
  auto tudou = TudouJobAction::init();
  tudou->setCategoryValue(3);
  EXPECT_EQ(tudou->categoryDictionary()[TudouCategoryTitleKey], "Music");
  Notices notices(*tudou, {"categoryDictionary"});
  site->answer({{"3", "Songs"}});
  EXPECT_THAT(notices.take(), IsEmpty());
  RunLoop::main().runPending();
  EXPECT_EQ(notices.take().size(), 1);
  EXPECT_EQ(tudou->categoryDictionary()[TudouCategoryTitleKey], "Songs");

  const std::weak_ptr weak = std::exchange(tudou, nullptr);
  EXPECT_TRUE(weak.expired());
  site->answer({{"3", "Songs"}, {"4", "Games"}});
  RunLoop::main().runPending();
  EXPECT_EQ(TudouJobAction::init()->categoryList().array()->size(), 2);
}

TEST_F(Publishing, SitesHaveIconsAndSomeTakeCaptionFiles) {
  const std::tuple<std::shared_ptr<PublishingJobAction>, bool, Value> sites[] = {
      {VimeoJobAction::init(), true, true},    {FacebookJobAction::init(), true, true},
      {YouTubeJobAction::init(), true, false}, {CNNiReportJobAction::init(), true, {}},
      {YoukuJobAction::init(), true, {}},      {TudouJobAction::init(), true, {}},
      {SinaWeiboJobAction::init(), false, {}}};
  for (const auto& [action, hasIcon, formatsCaptions] : sites) {
    SCOPED_TRACE(action->className());
    EXPECT_EQ(action->actionIcon() != nullptr, hasIcon);
    const auto* files = dynamic_cast<const JACaptionFiles*>(action.get());
    ASSERT_EQ(files == nullptr, formatsCaptions.isNull());
    if (!files) continue;
    const auto setting = files->captionsSettingForPurpose(tramo::CaptionSetPurpose::Forced, "fr");
    EXPECT_EQ(setting->encoderSettings()->valueForKey("shouldIncludeCaptionFormatting"),
              formatsCaptions);
  }
}

TEST_F(Publishing, SigningOutNeedsAnAuthorizationAndHelpOpensInTheBrowser) {
  struct Browser : Workspace {
    bool openURL(const std::string& url) override {
      opened.push_back(url);
      return true;
    }
    Strings opened;
  };
  const auto browser = install<Workspace, Browser>();
  FacebookJobAction::init()->learnMore();
  ASSERT_EQ(browser->opened.size(), 1);
  EXPECT_THAT(browser->opened[0], testing::StartsWith("https://"));

  const auto youtube = YouTubeJobAction::init();
  youtube->setUsername("ann");
  youtube->signOut();
  EXPECT_EQ(youtube->username(), "ann");
  youtube->setAuthorization(std::make_shared<AccountToken>("granted"));
  Notices notices(*youtube, {"username"});
  youtube->signOut();
  EXPECT_FALSE(youtube->username());
  EXPECT_THAT(notices.take(), ElementsAre("username"));
  EXPECT_FALSE(youtube->signedIn());
  EXPECT_EQ(youtube->valueForKey("personal"), Value(true));
  EXPECT_EQ(youtube->valueForKey("updatingCategories"), Value(false));
}

TEST_F(Publishing, TheKeychainUtilityKeepsOnePasswordForEachTypeAndUser) {
  const CapturedLog log;
  const auto site = KRKeychainUtility::initWithShareType("Site");
  EXPECT_TRUE(site->storePasswordInKeychain("old", "ann"));
  EXPECT_TRUE(site->storePasswordInKeychain("pässwörd", "ann"));
  EXPECT_FALSE(KRKeychainUtility::initWithShareType("Other")->passwordFromKeychain("ann"));
  EXPECT_FALSE(site->passwordFromKeychain(std::nullopt));
  KRKeychainUtility::init()->removeFromKeychain("ann");
  site->removeFromKeychain("bo");
  EXPECT_EQ(site->passwordFromKeychain("ann"), "pässwörd");
  site->removeFromKeychain("ann");
  EXPECT_THAT(keychain->items, IsEmpty());
  EXPECT_THAT(log.lines(), IsEmpty());

  EXPECT_FALSE(KRKeychainUtility::init()->storePasswordInKeychain("secret", "ann"));
  EXPECT_THAT(log.lines(), ElementsAre("Error adding info to keychain: -1 ann"));
}

TEST(SonvexAction, TheMasterPlaylistStandsForNone) {
  const auto master = SonvexPlaylist::init();
  master->setName("Library");
  master->setMaster(true);
  const auto films = SonvexPlaylist::init();
  films->setName("Films");
  const auto action = JobAction::MediaBrowserJobAction();
  action->setPlaylistName("Films");
  EXPECT_FALSE(action->playlist());

  std::vector<size_t> seen;
  const auto watch = action->observe("playlists", ObservingOptions::Prior, [&](const Change&) {
    seen.push_back(action->playlists().size());
  });
  Notices chosen(*action, {"playlist"});
  SonvexPlaylistManager::sharedSonvexPlaylistManager()->setPlaylists({films, master});
  EXPECT_THAT(seen, ElementsAre(0, 2));
  EXPECT_THAT(chosen.take(), ElementsAre("playlist"));
  EXPECT_EQ(action->copy()->playlist(), films);
  action->setPlaylist(master);
  EXPECT_FALSE(action->playlistName());
  EXPECT_EQ(action->playlist(), master);
  EXPECT_THAT(chosen.take(), ElementsAre("playlist"));
  action->setPlaylistName("Films");
  EXPECT_THAT(chosen.take(), ElementsAre("playlist"));
  action->setPlaylist(master);

  action->setTitle("Mine");
  action->setJobCount(2);
  EXPECT_EQ(action->title(), localizedString("titleWillBeAuto"));
  action->setJobCount(1);
  EXPECT_EQ(action->title(), "Mine");
}

TEST(SonvexAction, NeedsAnOutputOfVideoOrAudio) {
  const auto job = jobFor(
      makeClip("a.mov"), {Setting::captionsSettingForPurpose(tramo::CaptionSetPurpose::Forced,
                                                             tramo::CaptionSetFormat::None, "fr")});
  job->setJobAction(SonvexJobAction::init());
  EXPECT_THAT(codes(job->validateJobActionForSubmit()),
              Contains(underlying(Finding::NoMediaOutput)));
  job->addTarget(TramoJobTarget::initWithSetting(soundSetting()));
  EXPECT_THAT(codes(job->validateJobActionForSubmit()),
              Not(Contains(underlying(Finding::NoMediaOutput))));
}

}  // namespace
}  // namespace tramoui::test
