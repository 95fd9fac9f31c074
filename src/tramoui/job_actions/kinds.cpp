#include <algorithm>
#include <span>

#include <tramoui/delivery/package_actions.h>
#include <tramoui/job_actions/disc_action.h>
#include <tramoui/job_actions/simple_actions.h>
#include <tramoui/job_actions/site_actions.h>
#include <tramoui/job_actions/sonvex_action.h>
#include <tramoui/job_actions/youtube_action.h>

// Which class wraps which kind of engine action.
namespace tramoui {
namespace {

enum class Processing : bool { Full, Minimal };

struct Kind {
  std::string_view name;
  const Class& (*wrapperClass)();
  Processing processing = Processing::Full;
};

// A wrapper names its engine class, and so its kind.
template <class Wrapper>
constexpr Kind kind(Processing processing = Processing::Full) {
  return {Wrapper::EngineKind::Kind(), &Wrapper::classInfo, processing};
}

constexpr Kind kJobKinds[] = {
    kind<ChainlyJobAction>(),
    kind<BlurayJobAction>(),
    kind<CNNiReportJobAction>(),
    kind<DVDJobAction>(),
    kind<eMailJobAction>(Processing::Minimal),
    kind<FacebookJobAction>(),
    kind<SonvexJobAction>(Processing::Minimal),
    kind<OpenJobAction>(Processing::Minimal),
    kind<VimeoJobAction>(),
    kind<VODJobAction>(),
    kind<YouTubeJobAction>(),
    kind<SinaWeiboJobAction>(),
    kind<YoukuJobAction>(),
    kind<TudouJobAction>(),
};

constexpr Kind kBatchKinds[] = {
    kind<ChainlyJobActionBatch>(),
    kind<IMFPackageAction>(),
    kind<SonvexStorePackageAction>(),
    kind<OpenJobActionBatch>(Processing::Minimal),
};

template <class Base>
Kind find(std::span<const Kind> kinds, const std::optional<std::string_view>& name) {
  const auto kind =
      std::find_if(kinds.begin(), kinds.end(), [&](const Kind& row) { return row.name == name; });
  return kind != kinds.end() ? *kind : Kind{{}, &Base::classInfo};
}

}  // namespace

const Class& JobActionClassFromKind(const std::optional<std::string_view>& kind) {
  return find<JobAction>(kJobKinds, kind).wrapperClass();
}

const Class& JobActionBatchClassFromKind(const std::optional<std::string_view>& kind) {
  return find<JobActionBatch>(kBatchKinds, kind).wrapperClass();
}

bool JobAction::isMinimalProcessingAction() const {
  return find<JobAction>(kJobKinds, actionType()).processing == Processing::Minimal;
}

bool JobActionBatch::isMinimalProcessingAction() const {
  return find<JobActionBatch>(kBatchKinds, actionType()).processing == Processing::Minimal;
}

std::shared_ptr<BlurayJobAction> JobAction::BDJobAction() {
  return tramoui::BlurayJobAction::init();
}

std::shared_ptr<ChainlyJobAction> JobAction::ChainlyJobAction() {
  return tramoui::ChainlyJobAction::init();
}

std::shared_ptr<CNNiReportJobAction> JobAction::CNNiReportJobAction() {
  return tramoui::CNNiReportJobAction::init();
}

std::shared_ptr<DVDJobAction> JobAction::DVDJobAction() {
  return tramoui::DVDJobAction::init();
}

std::shared_ptr<eMailJobAction> JobAction::eMailJobAction() {
  return tramoui::eMailJobAction::init();
}

std::shared_ptr<FacebookJobAction> JobAction::FacebookJobAction() {
  return tramoui::FacebookJobAction::init();
}

std::shared_ptr<SonvexJobAction> JobAction::MediaBrowserJobAction() {
  return tramoui::SonvexJobAction::init();
}

std::shared_ptr<OpenJobAction> JobAction::OpenJobAction() {
  return tramoui::OpenJobAction::init();
}

std::shared_ptr<SinaWeiboJobAction> JobAction::SinaWeiboJobAction() {
  return tramoui::SinaWeiboJobAction::init();
}

std::shared_ptr<SonvexJobAction> JobAction::SonvexJobAction() {
  return tramoui::SonvexJobAction::init();
}

std::shared_ptr<TudouJobAction> JobAction::TudouJobAction() {
  return tramoui::TudouJobAction::init();
}

std::shared_ptr<VimeoJobAction> JobAction::VimeoJobAction() {
  return tramoui::VimeoJobAction::init();
}

std::shared_ptr<VODJobAction> JobAction::VODJobAction() {
  return tramoui::VODJobAction::init();
}

std::shared_ptr<YoukuJobAction> JobAction::YoukuJobAction() {
  return tramoui::YoukuJobAction::init();
}

std::shared_ptr<YouTubeJobAction> JobAction::YouTubeJobAction() {
  return tramoui::YouTubeJobAction::init();
}

std::shared_ptr<JobAction> JobAction::MuxingJobAction() {
  return jobActionWithType(dulvar::CMuxingJobAction::Kind());
}

std::shared_ptr<ChainlyJobActionBatch> JobActionBatch::ChainlyJobActionBatch() {
  return tramoui::ChainlyJobActionBatch::init();
}

std::shared_ptr<SonvexStorePackageAction> JobActionBatch::SonvexStorePackageBatch() {
  return SonvexStorePackageAction::init();
}

std::shared_ptr<OpenJobActionBatch> JobActionBatch::OpenJobActionBatch() {
  return tramoui::OpenJobActionBatch::init();
}

}  // namespace tramoui
