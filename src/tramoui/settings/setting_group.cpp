/*
 * Implements a named group that holds settings and further groups and may carry a job action,
 * which makes its messages speak of a destination. Property changes are announced to observers,
 * and most of them mark the group as modified. Names are checked in validateName, which setName
 * doesn't call, so whoever takes a name from a user validates it first. Copying and the pasteboard
 * both rest on the archive methods, so state that encodeWithCoder leaves out doesn't survive
 * either.
 */
#include <tramoui/engine/dulvar/file_support.h>
#include <tramoui/job_actions/job_action.h>
#include <tramoui/settings/setting_group.h>
#include <tramoui/settings/storage.h>

namespace tramoui {

using namespace platform;

// Built once, on first use. Observers of settings, groups and visibleChildren hear of a change of
// children, from which those are derived. The cast on setEditable is needed to pick the
// one-argument overload.
const Class& SettingGroup::classInfo() {
  static const Class info =
      describe<Self, Object>("SettingGroup")
          .property("name", &Self::name, &Self::setName)
          .validator("name", &Self::validateName)
          .property("sortName", &Self::sortName)
          .property("description", &Self::storedDescription, &Self::setDescription)
          .property("jobAction", &Self::jobAction, &Self::setJobAction)
          .property("isModified", &Self::isModified, &Self::setModified)
          .property("isEditable", &Self::isEditable,
                    static_cast<void (Self::*)(bool)>(&Self::setEditable))
          .property("hide", &Self::hide, &Self::setHide)
          .property("encoderTypeVisible", &Self::encoderTypeVisible)
          .property("container", &Self::container, &Self::setContainer)
          .property("children", &Self::children)
          .listAccessors("children", &Self::insertObject, &Self::removeObjectFromChildrenAtIndex,
                         &Self::replaceObjectInChildrenAtIndex)
          .property("visibleChildren", &Self::visibleChildren)
          .property("settings", &Self::settings)
          .property("groups", &Self::groups)
          .property("allSettings", &Self::allSettings)
          .property("fileName", &Self::fileName)
          .property("oldFileName", &Self::oldFileName)
          .property("originalFileName", &Self::originalFileName, &Self::setOriginalFileName)
          .property("path", &Self::path)
          .affectedBy({"settings", "groups", "visibleChildren"}, {"children"});
  return info;
}

std::shared_ptr<SettingGroup> SettingGroup::initWithName(const Text& name) {
  auto group = construct<SettingGroup>();
  // Set directly, so a new group isn't marked as modified by getting its first name.
  group->name_ = name;
  return group;
}

// A deep copy, made by archiving and unarchiving, so the children are duplicated too. The twin has
// no container until a group takes it, and it doesn't inherit the editable flag or the original
// file name. Null when either step fails.
std::shared_ptr<SettingGroup> SettingGroup::copy() const {
  const auto archive = archiveForPasteboard(retain(const_cast<SettingGroup*>(this)));
  if (!archive) return nullptr;
  Error error;
  auto twin = Unarchiver::unarchive<SettingGroup>(*archive, &error);
  if (!twin) {
    logFormat("-[NSKeyedUnarchiver unarchivedObjectOfClass:fromData:error:] failed with error: %@",
              error);
  }
  return twin;
}

void SettingGroup::setName(const Text& name) {
  const auto change = changing("name");
  if (name == name_) return;
  name_ = name;
  setModified(true);
  // The old file name belonged to the old name; without it, originalFileName falls back to one
  // derived from the new name.
  setOriginalFileName(std::nullopt);
}

bool SettingGroup::validateName(Text& name, Error* error) const {
  // The name is passed in and out: an empty entry is turned back into the current name, which the
  // next line accepts.
  if (!name || name->empty()) name = name_;
  if (name == name_) return true;

  // Leaves room for the extension. If the longest name were 100 and the extension 12, the limit
  // would be 88: a name of 88 passes and one of 89 fails. Lengths count UTF-16 units, so a
  // character outside the basic plane, such as most emoji, takes two.
  const size_t limit = kLongestNameWithExtension - destinationExtension().size();
  if (utf16Length(*name) > limit) {
    const char* message = jobAction_ ? "DestinationNameTooLongMsg" : "SettingGroupNameTooLongMsg";
    const char* advice = jobAction_ ? "DestinationNameTooLongInfo" : "SettingNameTooLongInfo";
    return fail(error, valueError(ErrorCode::GroupNameTooLong, localizedString(message),
                                  localizedFormat(advice, limit)));
  }
  // Without a parent group there are no siblings to clash with. Inside one, a different name is
  // still refused if it would share a file name with a sibling.
  const auto parent = std::dynamic_pointer_cast<SettingGroup>(container());
  if (!parent || !(parent->hasGroupNamed(*name) || parent->sharesFileName(*this, *name))) {
    return true;
  }
  return fail(error, valueError(ErrorCode::DuplicateGroupName,
                                localizedFormat("DuplicateSettingGroupNameError", *name)));
}

// The prefixes order groups before their names do: those that aren't editable come first, and
// within each half those with a job action. A fixed group "Web" with an action gives "0.0.Web", an
// editable one without gives "1.1.Web".
std::string SettingGroup::sortName() const {
  return formatString("%d.%d.%@", isEditable_ ? 1 : 0, jobAction_ ? 0 : 1, name_.value_or(""));
}

void SettingGroup::setDescription(const Text& description) {
  const auto change = changing("description");
  if (description == description_) return;
  description_ = description;
  setModified(true);
}

void SettingGroup::setJobAction(std::shared_ptr<JobAction> action) {
  if (action == jobAction_) return;
  const auto change = changing("jobAction");
  // An action whose type isn't available is dropped, which leaves the group without one; the group
  // still counts as modified.
  jobAction_ = isAvailable(action) ? std::move(action) : nullptr;
  setModified(true);
}

bool SettingGroup::isAvailable(const std::shared_ptr<JobAction>& action) {
  return action && JobAction::isActionTypeAvailable(action->actionType().value_or(""));
}

void SettingGroup::setEditable(bool isEditable, bool applyToEnclosedItems) {
  assign("isEditable", isEditable_, isEditable);
  // Without this flag, the group alone changes. With it, the flag is passed on to the subgroups,
  // so the change reaches every depth. None of this marks the group itself as modified.
  if (!applyToEnclosedItems) return;
  for (const auto& setting : settings()) setting->setEditable(isEditable);
  for (const auto& group : groups()) group->setEditable(isEditable, true);
}

void SettingGroup::setContainer(const ObjectRef& container) {
  assign("container", container_, container);
}

std::string SettingGroup::fileName() const {
  return fileNameForName(name_.value_or(""));
}

// Adds no extension, unlike the file name of a setting.
std::string SettingGroup::fileNameForName(std::string_view name) {
  return dulvar::FileSupport::safeFileName(name);
}

std::string SettingGroup::originalFileName() const {
  return originalFileName_ ? *originalFileName_ : fileName();
}

// Finds the group by name among its container's groups, which relies on the names of siblings
// being distinct, as validateName requires.
ObjectSpecifier SettingGroup::objectSpecifier() {
  return ObjectSpecifier::named(container(), "groups", name_.value_or(""));
}

void SettingGroup::encodeWithCoder(Archiver& coder) const {
  encodeClassVersion(coder);
  coder.encode(name_, "name");
  coder.encode(description_, "description");
  coder.encodeObjects(children_, "children");
  // Written conditionally, so a group archived alone doesn't bring its parent along; initWithCoder
  // doesn't read it back.
  coder.encodeConditionalObject(container(), "container");
  coder.encodeObject(jobAction_, "jobAction");
}

bool SettingGroup::initWithCoder(Unarchiver& coder) {
  if (!hasClassVersion(coder, *this)) return false;
  name_ = coder.decodeString("name");
  description_ = coder.decodeString("description");

  // A group's container is the one that takes it as a child. Going by that, rather than by what the
  // archive says, lets no archive make a ring.
  const Children children = coder.decodeObjects({&Setting::classInfo(), &classInfo()}, "children");
  // Checked before any child is added, so a refused archive attaches nothing. This throws, while a
  // wrong class version returns false.
  if (!canTake(children)) throw DecodingFailure("a group cannot have these children");
  addChildren(children);
  const ObjectRef action = coder.decodeObject({&JobAction::classInfo()}, "jobAction");
  // Goes through the setter so that an action whose type isn't available here is dropped. A
  // missing action casts to null, equals the current value and changes nothing.
  setJobAction(std::dynamic_pointer_cast<JobAction>(action));
  return true;
}

PasteboardReadingOptions SettingGroup::readingOptionsForType(std::string_view type) {
  return type == KRPasteboardTypeSettingGroup ? PasteboardReadingOptions::AsKeyedArchive
                                              : PasteboardReadingOptions::AsData;
}

// The archive holds the children as well, so pasting brings the whole tree; other types get no
// data from here.
std::optional<Data> SettingGroup::pasteboardPropertyListForType(std::string_view type) {
  return type == KRPasteboardTypeSettingGroup ? archiveForPasteboard(retain(this)) : std::nullopt;
}

}  // namespace tramoui
