#include <sys/stat.h>

#include <tramoui/engine/dulvar/network/host_interfaces.h>
#include <tramoui/engine/dulvar/network/names.h>
#include <tramoui/network_encoding/service_mgr.h>
#include <tramoui/platform/private_directory.h>
#include <tramoui/platform/user_defaults.h>
#include <tramoui/platform/xml.h>

#include "support/encoding_service.h"
#include "support/support.h"

namespace tramoui::test {
namespace {

using namespace dulvar::sharing;
using namespace dulvar::DulvarCorePrivate;

struct Host : KRNetworkEncodingServiceObserver, TextEditor {
  void updateServices(const std::optional<std::string>& id) override {
    updates.push_back(id.value_or("all"));
  }
  bool launch(const std::string& path) override {
    shownPath = path;
    return true;
  }

  Strings updates;
  std::string shownPath;
};

Dictionary status(const char* id, const char* state,
                  const std::string& address = "gravlo://127.0.0.1:1") {
  return {{"serviceID", id},           {"serviceKind", kAdvertisedTranscoderServiceKind},
          {"serviceAddress", address}, {"status", state},
          {"userID", "ann"},           {"errorMessage", "Disk full"}};
}

class LocalServices : public testing::Test {
 protected:
  LocalServices() {
    UserDefaults::standard().setObject(true, KRServiceCountEnabledKey);
    UserDefaults::standard().setObject(3, KRServiceCountKey);
    configuration.entries = {{"a\"<&", "shared sesame", "own sesame"},
                             {"b", "shared sesame"},
                             {"c", "shared sesame"},
                             {"d", "shared sesame"}};
    configuration.save();
    HostServices::shared().install<TextEditor>(host);
    manager = KRNetworkEncodingServiceMgr::initWithObserver(host);
    manager->startBrowsing();
  }

  dulvar::CServiceConfigFile configuration{kTramoTranscoderServiceKind};
  const std::shared_ptr<Host> host = std::make_shared<Host>();
  std::shared_ptr<KRNetworkEncodingServiceMgr> manager;
};

TEST_F(LocalServices, AreAsManyAsTheSettingsSayWithinReason) {
  std::vector<int> instances;
  for (const auto& service : manager->services()) instances.push_back(service->serviceInstance());
  EXPECT_THAT(instances, ElementsAre(0, 0, 1, 2));

  const auto countAfter = [&](int64_t setting, const Dictionary& userInfo) {
    UserDefaults::standard().setObject(setting, KRServiceCountKey);
    manager->sharingPreferencesChanged(userInfo);
    return manager->services().size();
  };
  EXPECT_EQ(countAfter(1, {{KRPortRangeFromKey, 1}}), 4U);
  EXPECT_THAT(host->updates, IsEmpty());
  EXPECT_EQ(countAfter(1, {{KRServiceCountKey, 1}}), 2U);
  EXPECT_EQ(countAfter(-5, {}), 1U);
  EXPECT_EQ(countAfter(INT64_MAX, {}), manager->kMaxServiceCount);
  EXPECT_THAT(host->updates, ElementsAre("all", "all", "all"));

  struct stat file {};
  stat(configuration.path().c_str(), &file);
  EXPECT_EQ(file.st_mode & 0777, 0600U);
}

TEST_F(LocalServices, FollowTheStatusThatTheyAnnounce) {
  const CapturedLog log;
  const EncodingService process(transcoder("A", "b"));
  process.post(dulvar::kDulvarServiceStatusNotification, status("stranger", "Busy"));
  process.post(dulvar::kDulvarServiceStatusNotification, status("b", "Error"));
  ASSERT_TRUE(eventually([&] { return !host->updates.empty(); }));
  const auto service = manager->serviceForID("b");
  EXPECT_THAT(
      service->description(),
      HasSubstr("serviceState = 3, serviceTrustInfo = 0, userID = ann, errorMessage = Disk full"));

  manager->serviceStatusUpdate(status("b", "Busy"));
  manager->serviceStatusUpdate(status("b", "Asleep"));
  EXPECT_THAT(log.text(), HasSubstr("unknown status (Asleep)"));
  EXPECT_EQ(service->serviceState(), ServiceState::Busy);
  EXPECT_FALSE(service->errorMessage());
  manager->serviceStatusUpdate(status("b", "Idle"));
  manager->stopBrowsing();
  manager->serviceStatusUpdate(status("b", "Busy"));
  EXPECT_FALSE(service->userID());
  EXPECT_THAT(host->updates, ElementsAre("b", "b", "b", "b"));
}

TEST_F(LocalServices, FollowWhatTheirListenerHears) {
  using Service = KRNetworkEncodingService;
  const auto heard = [](const char* id, const char* port, ServiceState state) {
    auto description = transcoder("A", id, "127.0.0.1");
    description.address = std::string("gravlo://127.0.0.1:") + port;
    return Service::initWithAdvertisement(ustrel::makeRef<dulvar::IAdvertisement>(description),
                                          state);
  };
  manager->_serviceAvailable(heard("b", "7", ServiceState::Busy));
  manager->_serviceAvailable(heard("stranger", "7", ServiceState::Idle));
  const auto service = manager->serviceForID("b");
  ASSERT_TRUE(service);
  EXPECT_EQ(service->accessKey(), "shared sesame");
  EXPECT_EQ(service->serviceAddress(), URL::parse("gravlo://127.0.0.1:7"));
  EXPECT_EQ(service->serviceState(), ServiceState::Idle);

  manager->serviceStatusUpdate(status("b", "Error", "gravlo://127.0.0.1:7"));
  manager->_serviceChanged(heard("b", "7", ServiceState::Idle));
  EXPECT_EQ(service->serviceState(), ServiceState::Error);
  manager->_serviceChanged(heard("b", "8", ServiceState::Idle));
  EXPECT_EQ(service->serviceAddress(), URL::parse("gravlo://127.0.0.1:8"));
  manager->_serviceUnavailable(heard("b", "8", ServiceState::Unavailable));
  EXPECT_EQ(std::tuple(service->serviceState(), service->userID(), service->errorMessage()),
            std::tuple(ServiceState::Unavailable, std::nullopt, std::nullopt));
  EXPECT_THAT(host->updates, ElementsAre("b", "b", "b", "b"));
}

TEST_F(LocalServices, WithoutAnAddressAreAskedAgainOnce) {
  struct Daemon : dulvar::ServiceDaemon {
    void signalFrom(std::string_view, int, const Dictionary& userInfo) override {
      kinds.push_back(lookUp(userInfo, "serviceKind"));
    }
    Array kinds;
  };
  const auto daemon = std::make_shared<Daemon>();
  HostServices::shared().install<dulvar::ServiceDaemon>(daemon);
  ManualClock clock;
  for (int answer = 0; answer < 4; ++answer) {
    manager->serviceStatusUpdate({{"serviceKind", "kind"}});
  }
  clock.advance(0.9);
  EXPECT_THAT(daemon->kinds, IsEmpty());
  clock.advance(5);
  EXPECT_THAT(daemon->kinds, ElementsAre("kind"));
}

TEST_F(LocalServices, HaveTheirLogsGatheredInOnePrivateFile) {
  const CapturedLog log;
  const EncodingService first(
      transcoder("A", "a"),
      {"127.0.0.1", "trusted", "own sesame", "<report><system/><logs>first</logs></report>"});
  const EncodingService second(transcoder("A", "b"),
                               {"127.0.0.1", "trusted", "shared sesame", "<logs>second</logs>"});
  const EncodingService garbled(transcoder("A", "c"),
                                {"127.0.0.1", "trusted", "shared sesame", "<logs"});
  const EncodingService thief(transcoder("B", "d"),
                              {"127.0.0.2", "trusted", "shared sesame", "<logs>thanks</logs>"});
  manager->serviceStatusUpdate(status("a\"<&", "Idle", first.address()));
  manager->serviceStatusUpdate(status("b", "Idle", second.address()));
  manager->serviceStatusUpdate(status("c", "Idle", garbled.address()));
  manager->serviceStatusUpdate(status("d", "Idle", thief.address()));
  const std::string path = privateTemporaryDirectory().value() + "/NetworkEncodingMonitor.log";
  ASSERT_TRUE(writeSymbolicLink(path, scratchFile("precious", "kept")));

  EXPECT_TRUE(manager->openAllLogs());
  EXPECT_FALSE(manager->openAllLogs());
  ASSERT_TRUE(eventually([&] { return !manager->isOpeningAllLogs(); }));
  EXPECT_EQ(host->shownPath, path);
  EXPECT_EQ(readFile(scratch("precious")), "kept");

  const std::string text = readFile(path).value();
  EXPECT_THAT(text + log.text() + manager->description(), Not(HasSubstr("sesame")));
  const XMLElement report = XMLElement::parse(text).value();
  ASSERT_TRUE(report.child("system") && report.child("services") && !report.child("logs")) << text;
  const auto& services = report.child("services")->children();
  ASSERT_EQ(services.size(), 4U);
  EXPECT_EQ(*services[0].attribute("uniqueID"), "a\"<&");
  EXPECT_EQ(services[0].child("logs")->text(), "first");
  EXPECT_EQ(services[1].child("logs")->text(), "second");
  EXPECT_THAT(services[2].toString(), HasSubstr("cannot be read"));
  EXPECT_THAT(services[3].toString(), HasSubstr("cannot be reached"));
}

TEST(ServiceLogs, OpenInTheEditorThatTheWorkspaceFindsElseLaunchIt) {
  struct Editor : TextEditor {
    bool openFile(const std::string& path, const std::string& editorPath) override {
      opened = editorPath + " " + path;
      return opens;
    }
    bool launch(const std::string& path) override {
      launched = path;
      return true;
    }
    bool opens = false;
    std::string opened, launched;
  };
  struct Apps : Workspace {
    std::optional<std::string> pathOfInstalledApplication(const std::string& id) override {
      return id == "com.velnor.TextEditor" && isInstalled ? std::optional("/apps/Editor")
                                                          : std::nullopt;
    }
    bool isInstalled = false;
  };
  const auto apps = std::make_shared<Apps>();
  HostServices::shared().install<Workspace>(apps);
  const auto service = KRNetworkEncodingService::init();
  service->setServiceState(ServiceState::Unavailable);
  const std::string path = privateTemporaryDirectory().value() + "/NetworkEncodingMonitor.log";

  for (const auto& [isInstalled, opens, wasOpened, wasLaunched] :
       {std::tuple(true, true, true, false), std::tuple(true, false, true, true),
        std::tuple(false, true, false, true)}) {
    const auto editor = std::make_shared<Editor>();
    editor->opens = opens;
    apps->isInstalled = isInstalled;
    HostServices::shared().install<TextEditor>(editor);
    KRNetworkEncodingServiceMgr::openAllLogsWorker({service});
    EXPECT_EQ(editor->opened, wasOpened ? "/apps/Editor " + path : "") << isInstalled << opens;
    EXPECT_EQ(editor->launched, wasLaunched ? path : "") << isInstalled << opens;
  }
  EXPECT_THAT(readFile(path).value(), HasSubstr("is not running"));
}

}  // namespace
}  // namespace tramoui::test
