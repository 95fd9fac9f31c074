#include <tramoui/engine/dulvar/network/generic_client.h>
#include <tramoui/engine/dulvar/network/names.h>
#include <tramoui/engine/dulvar/network/network_utils.h>
#include <tramoui/engine/ustrel/xml_service.h>
#include <tramoui/network_encoding/service_mgr.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/operation_queue.h>
#include <tramoui/platform/private_directory.h>

namespace tramoui {

using namespace platform;

namespace {

using dulvar::CDulvarLogger;
using Manager = KRNetworkEncodingServiceMgr;
using Service = KRNetworkEncodingService;
using ustrel::CException;

void logFailure(const char* operation, const std::exception& exception) {
  logFormat("[KRNetworkEncodingServiceMgr %s]: exception caught: %s", operation, exception.what());
}

struct Log {
  explicit Log(std::string_view text) : rest(ustrel::CXMLService(text)) {
    if (rest.name() == "logs") {
      std::swap(logs, rest);
    } else {
      logs = ustrel::CXMLService::requiredChild(rest, "logs");
      rest.removeChildren("logs");
    }
  }

  XMLElement logs;
  /// The document without them.
  XMLElement rest;
};

// One service that talks nonsense must not cost the user the logs of the others.
Log logOf(const Service& service) {
  try {
    return Log(Manager::getServiceLog(service));
  } catch (const CException& exception) {
    logFailure("openAllLogs", exception);
    return Log(CDulvarLogger::logErrorDataAsString(CDulvarLogger::LogError::Unreadable));
  }
}

// The first log's document, with the logs of all services in place of its own.
XMLElement gatherLogs(const Manager::Services& services) {
  std::optional<XMLElement> document;
  XMLElement all("services");
  for (const Service::Ref& service : services) {
    Log log = logOf(*service);
    if (!document) document = std::move(log.rest);
    all.addChild("service")
        .setAttribute("type", dulvar::DulvarCorePrivate::kAdvertisedTranscoderServiceKind)
        .setAttribute("uniqueID", service->serviceID().value_or(""))
        .setAttribute("instance", std::to_string(service->serviceInstance()))
        .setAttribute("address", service->serviceAddress().value_or(URL()).description())
        .addChild(std::move(log.logs));
  }
  if (!document || (document->children().empty() && document->attributes().empty())) return all;
  document->addChild(std::move(all));
  return *document;
}

std::string writeLogFile(const XMLElement& document) {
  Error error;
  const auto folder = privateTemporaryDirectory(&error);
  const std::string path = folder.value_or("") + "/NetworkEncodingMonitor.log";
  const std::string text =
      std::string(trimmed(document.toString(XMLElement::Layout::Indented))) + "\n";
  if (!folder || !writeFile(path, text, &error, {.isPrivate = true})) {
    throw CException(error, CException::Type::File);
  }
  return path;
}

void showInEditor(const std::string& path) {
  const HostServices& host = HostServices::shared();
  const auto editor = host.get<TextEditor>();
  const auto editorPath = host.get<Workspace>()->pathOfApplication(editor->bundleIdentifier());
  if (!editorPath || !editor->openFile(path, *editorPath)) editor->launch(path);
}

}  // namespace

bool Manager::openAllLogs() {
  if (isOpeningAllLogs_) return false;
  assign("isOpeningAllLogs", isOpeningAllLogs_, true);

  Services copies;
  for (const Service::Ref& service : services_) {
    copies.push_back(Service::initWithService(*service));
  }
  // Not the manager's own, so that dropping the manager never waits for a service.
  static OperationQueue& queue = *new OperationQueue;
  queue.addOperation([weak = weakly(this), copies = std::move(copies)](const Operation&) {
    openAllLogsWorker(copies);
    RunLoop::main().post([weak] {
      if (const auto self = weak.lock()) self->openAllLogsFinished();
    });
  });
  return true;
}

void Manager::openAllLogsWorker(const Services& services) {
  try {
    if (!services.empty()) showInEditor(writeLogFile(gatherLogs(services)));
  } catch (const std::exception& exception) {
    logFailure("openAllLogs", exception);
  }
}

std::string Manager::getServiceLog(const Service& service) {
  try {
    if (service.serviceState() != ServiceState::Unavailable) {
      // Any process can claim an address for a service, and the access key goes wherever that is.
      const URL address = service.serviceAddress().value_or(URL());
      if (!dulvar::CNetworkUtils::isLocalAddress(address)) {
        throw CException("the service has no address on this computer");
      }
      const auto client = dulvar::CDOGenericClient::New();
      client->connect(address, service.accessKey());
      return client->getLog();
    }
  } catch (const CException& exception) {
    logFailure(__func__, exception);
  }
  return CDulvarLogger::logErrorDataAsString(CDulvarLogger::LogError::NotRunning);
}

}  // namespace tramoui
