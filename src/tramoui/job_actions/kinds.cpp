#include <algorithm>
#include <span>

#include <tramoui/job_actions/simple_actions.h>

// Which class wraps which kind of engine action.
namespace tramoui {
namespace {

enum class Processing : bool { Full, Minimal };

struct Kind {
  std::string_view name;
  const Class& (*wrapperClass)();
  Processing processing = Processing::Full;
};

constexpr Kind kJobKinds[] = {
    {dulvar::CChainlyJobAction::Kind(), &ChainlyJobAction::classInfo},
    {dulvar::CEmailJobAction::Kind(), &eMailJobAction::classInfo, Processing::Minimal},
    {dulvar::COpenJobAction::Kind(), &OpenJobAction::classInfo, Processing::Minimal},
    {dulvar::CVODJobAction::Kind(), &VODJobAction::classInfo},
};

constexpr Kind kBatchKinds[] = {
    {dulvar::CChainlyJobActionBatch::Kind(), &ChainlyJobActionBatch::classInfo},
    {dulvar::COpenJobActionBatch::Kind(), &OpenJobActionBatch::classInfo, Processing::Minimal},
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

std::shared_ptr<ChainlyJobAction> JobAction::ChainlyJobAction() {
  return tramoui::ChainlyJobAction::init();
}

std::shared_ptr<eMailJobAction> JobAction::eMailJobAction() {
  return tramoui::eMailJobAction::init();
}

std::shared_ptr<JobAction> JobAction::MuxingJobAction() {
  return jobActionWithType(dulvar::CMuxingJobAction::Kind());
}

std::shared_ptr<OpenJobAction> JobAction::OpenJobAction() {
  return tramoui::OpenJobAction::init();
}

std::shared_ptr<VODJobAction> JobAction::VODJobAction() {
  return tramoui::VODJobAction::init();
}

std::shared_ptr<ChainlyJobActionBatch> JobActionBatch::ChainlyJobActionBatch() {
  return tramoui::ChainlyJobActionBatch::init();
}

std::shared_ptr<OpenJobActionBatch> JobActionBatch::OpenJobActionBatch() {
  return tramoui::OpenJobActionBatch::init();
}

}  // namespace tramoui
