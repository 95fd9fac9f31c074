/*
 * Checks how objects announce changes to their properties and how values are read and set by key.
 * Node declares properties and dependencies that form rings, within one object and between a
 * parent and its child, and Leaf alters what it inherits. The tests change values, mostly through
 * the setters, and compare the notices with the expected order and number. An observation lasts as
 * long as its token, so several tests drop tokens, objects or links in the middle of a change.
 */
#include <tramoui/platform/list_proxy.h>

#include "support/support.h"

namespace tramoui::test {
namespace {

constexpr auto None = ObservingOptions::None, New = ObservingOptions::New,
               Old = ObservingOptions::Old, Initial = ObservingOptions::Initial,
               Prior = ObservingOptions::Prior;

class Node : public Object {
  TRAMO_OBJECT(Node)

 public:
  static std::shared_ptr<Node> init() { return construct<Node>(); }

  // Counting the reads lets a test prove that a change was announced without the value being
  // fetched.
  int32_t width() const { return ++reads, width_; }
  void setWidth(int32_t width) { assign("width", width_, width); }
  bool validateWidth(std::optional<int32_t>& width, Error* error) const {
    // A null proposal is replaced by the current width through the reference, so the caller gets
    // back a value it can set.
    if (!width) width = width_;
    return *width >= 0 || fail(error, malformedData("negative"));
  }
  bool isEditable() const { return isEditable_; }
  void setEditable(bool isEditable) { assign("editable", isEditable_, isEditable); }
  std::optional<std::string> URLText() const { return text_; }
  void setURLText(const std::optional<std::string>& text) { assign("URLText", text_, text); }
  Dictionary options() const { return options_; }
  void setOptions(const Dictionary& options) { assign("options", options_, options); }

  std::shared_ptr<Node> parent() const { return parent_.lock(); }
  void setParent(const std::shared_ptr<Node>& parent) { assign("parent", parent_, parent); }
  std::shared_ptr<Node> child() const { return child_; }
  void setChild(std::shared_ptr<Node> child) {
    // The change stays open until the method returns, so both parent links are already right when
    // observers of the child hear of it. The old child lets go of its parent before the new one is
    // linked.
    const auto change = changing("child");
    if (child_) child_->setParent(nullptr);
    child_ = std::move(child);
    // The link back needs a shared pointer to this node, so a Node must be owned by one.
    if (child_) child_->setParent(retain(this));
  }

  const Strings& tags() const { return tags_; }
  void setTags(const Strings& tags) { assign("tags", tags_, tags); }

  mutable int reads = 0;

 private:
  int32_t width_ = 0;
  bool isEditable_ = true;
  std::optional<std::string> text_;
  Dictionary options_;
  // Weak, because the parent owns its child; two shared pointers would keep both alive for ever.
  std::weak_ptr<Node> parent_;
  std::shared_ptr<Node> child_;
  Strings tags_;
};

const Class& Node::classInfo() {
  // The width leads to size, size to ratio, and ratio back to width, which makes a ring in one
  // object. The keys up and down make another between a child and its parent. Keys such as size
  // and label have dependencies but no getter, so they can be observed but not read.
  static const Class info = describe<Self, Object>("Node")
                                .property("width", &Self::width, &Self::setWidth)
                                .validator("width", &Self::validateWidth)
                                .property("isEditable", &Self::isEditable, &Self::setEditable)
                                .property("URLText", &Self::URLText, &Self::setURLText)
                                .property("options", &Self::options, &Self::setOptions)
                                .property("parent", &Self::parent, &Self::setParent)
                                .property("child", &Self::child, &Self::setChild)
                                .property("tags", &Self::tags, &Self::setTags)
                                .affectedBy("size", {"self.width"})
                                .affectedBy("ratio", {"size"})
                                .affectedBy("width", {"ratio"})
                                .affectedBy("label", {"ratio", "tags"})
                                .affectedBy("editable", {"parent.isEditable"})
                                .affectedBy("up", {"parent.down", "width"})
                                .affectedBy("down", {"child.up"});
  return info;
}

class Leaf : public Node {
  TRAMO_OBJECT(Leaf)

 public:
  // Null comes straight back, as it does for a key whose current value is null.
  void setNilValueForKey(std::string_view key) override { ++nils, setValueForKey({}, key); }

  int nils = 0;
};

const Class& Leaf::classInfo() {
  // The first line adds URLText to what size already depends on, while the second replaces the
  // inherited dependencies of label.
  static const Class info = describe<Self, Node>("Leaf")
                                .affectedBy("size", {"URLText"})
                                .affectedOnlyBy("label", {"options"});
  return info;
}

TEST(Observation, EachKeyOfARingIsAnnouncedOnceWithDependentsFirst) {
  const auto node = Node::init();
  Notices notices(*node, {"width", "size", "ratio", "label", "tags"});
  // The width is 0 already, but setting it is announced all the same. Each key of the ring appears
  // once, and label comes first because nothing here depends on it.
  node->setWidth(0);
  EXPECT_THAT(notices.take(), ElementsAre("label", "ratio", "size", "width"));

  const auto leaf = std::make_shared<Leaf>();
  Notices ofLeaf(*leaf, {"size", "label"});
  leaf->setWidth(1);
  leaf->setURLText("a");
  leaf->setOptions({});
  // The width and the text each give a size, and the options give a label. The first two would
  // give a label as well if Leaf still had the inherited dependency on ratio.
  EXPECT_THAT(ofLeaf.take(), ElementsAre("size", "size", "label"));
}

TEST(Observation, ARingAcrossObjectsCloses) {
  const auto parent = Node::init();
  parent->setChild(Node::init());
  Notices down(*parent, {"down"});
  Notices up(*parent->child(), {"up"});
  // The second round shows that the first left no key marked as still changing, which would
  // swallow later notices.
  for (int round = 0; round < 2; ++round) {
    parent->child()->setWidth(round);
    EXPECT_THAT(down.take(), ElementsAre("down"));
    EXPECT_THAT(up.take(), ElementsAre("up"));
  }
}

TEST(Observation, NestedChangesGiveOneNoticeAndPairsCloseInAnyOrder) {
  const auto node = Node::init();
  Notices notices(*node, {"width", "noProperty"});
  node->willChangeValueForKey("width");
  node->willChangeValueForKey("noProperty");
  node->setWidth(1);
  node->setWidth(2);
  // Both setters ran inside the change opened by hand, so nothing is sent until that one closes.
  EXPECT_THAT(notices.take(), IsEmpty());
  node->didChangeValueForKey("width");
  node->didChangeValueForKey("noProperty");
  // This call has no matching willChangeValueForKey left and must not cause a second notice.
  node->didChangeValueForKey("noProperty");
  EXPECT_THAT(notices.take(), ElementsAre("width", "noProperty"));
}

TEST(Observation, AnObserverMaySetTheSameKeyAgain) {
  const auto node = Node::init();
  std::vector<int> seen;
  const auto clamp = node->observe("width", New, [&](const Change& change) {
    seen.push_back(change.newValue.as<int>());
    // Setting the width here starts a new change inside the notice of the first. The observer is
    // called again with 10, which is not above the limit, so it stops there.
    if (seen.back() > 10) node->setWidth(10);
  });
  node->setWidth(50);
  EXPECT_THAT(seen, ElementsAre(50, 10));
}

TEST(Observation, PathsFollowLinksAndBackPointers) {
  const auto node = Node::init(), first = Node::init(), second = Node::init();
  Notices path(*node, {"parent.width"});
  Notices dependent(*node, {"isEditable"});

  first->setChild(node);
  first->setWidth(1);
  first->setEditable(false);
  node->setParent(first);
  // The width of the parent changes three times over: setChild links node to first, first gets a
  // new width, and setParent links it once more. The editable state counts the same way, with
  // setEditable in the place of setWidth.
  EXPECT_EQ(path.take().size(), 3);
  EXPECT_EQ(dependent.take().size(), 3);

  node->setParent(second);
  path.take();
  first->setWidth(2);
  EXPECT_THAT(path.take(), IsEmpty());
  second->setWidth(2);
  EXPECT_THAT(path.take(), ElementsAre("parent.width"));
}

TEST(Observation, AnObserverThatComesDuringAChangeOfALinkStillFollowsIt) {
  const auto node = Node::init(), parent = Node::init();
  node->willChangeValueForKey("parent");
  // The path is set up while the parent link is already changing. It must still attach to the
  // parent that arrives before the change closes.
  Notices notices(*node, {"parent.width"});
  node->setParent(parent);
  node->didChangeValueForKey("parent");
  notices.take();
  parent->setWidth(1);
  EXPECT_THAT(notices.take(), ElementsAre("parent.width"));
}

TEST(Observation, OptionsDecideWhatIsReadAndSent) {
  const auto node = Node::init();
  Notices plain(*node, {"width"});
  node->setWidth(1);
  // An observer that asks for no values must not cost a call of the getter.
  EXPECT_EQ(node->reads, 0);

  Strings seen;
  const auto all = node->observe("width", Initial | Prior | Old | New, [&](const Change& change) {
    seen.push_back(formatString("%d %@ %@", change.isPrior, change.oldValue, change.newValue));
  });
  node->setWidth(2);
  // The first entry comes on registration and has no old value. The next comes before the change,
  // with isPrior set and no new value, and the last one after it.
  EXPECT_THAT(seen, ElementsAre("0 (null) 1", "1 1 (null)", "0 1 2"));
}

TEST(Observation, ListChangesCarryKindIndexesAndItems) {
  const auto node = Node::init();
  node->setTags({"a", "b"});
  Strings seen;
  const auto record = [&](const Change& change) {
    seen.push_back(formatString("%@ %d@%d %@ %@", change.keyPath, change.kind,
                                change.indexes.empty() ? -1 : int(change.indexes[0]),
                                change.oldValue, change.newValue));
  };
  const auto list = node->observe("tags", Old | New, record);
  ListProxy tags(node, "tags");
  tags.insert("c", 1);
  tags.replace(0, "d");
  const auto dependent = node->observe("label", None, record);
  tags.remove("b");
  // The list goes from a, b to a, c, b and then d, c, b, so b is removed at index 2. The label
  // joins only before that removal and is announced ahead of the tags it depends on.
  EXPECT_THAT(seen, ElementsAre("tags 2@1 (null) (c)", "tags 4@0 (a) (d)",
                                "label 1@-1 (null) (null)", "tags 3@2 (b) (null)"));
  // Two items are left, so index 2 lies past the end.
  EXPECT_THROW(tags.removeAt(2), std::logic_error);
}

TEST(Observation, EitherSideMayGoAtAnyTime) {
  auto node = Node::init();
  const std::weak_ptr<Node> weak = node;
  Strings seen;
  Observation first, second, third, late;
  // The first observer adds one, ends itself and the second, and drops the node, all during one
  // notice. The second must then stay silent, the late one must wait for a later change, and the
  // third must still get its 7. The node lives until the notice is over.
  first = node->observe("width", [&] {
    late = node->observe("width", [&] { seen.push_back("late"); });
    first.reset();
    second.reset();
    node.reset();
    seen.push_back("first");
  });
  second = node->observe("width", [&] { seen.push_back("second"); });
  third = node->observe(
      "width", New, [&](const Change& change) { seen.push_back(change.newValue.description()); });
  node.get()->setWidth(7);
  EXPECT_THAT(seen, ElementsAre("first", "7"));
  EXPECT_TRUE(weak.expired());
}

TEST(Observation, ObserversSurviveTheirAudienceGrowingInMidChange) {
  const auto node = Node::init();
  Notices before(*node, {"width"});
  node->willChangeValueForKey("width");
  // Many observations join while a change is open, one of them on the very key that is changing.
  // The earlier observer still gets its notice, and the new ones hear nothing of a change that
  // began before them.
  Notices during(*node, {"isEditable", "URLText", "options", "tags", "parent", "child",
                         "noProperty", "width"});
  node->didChangeValueForKey("width");
  EXPECT_THAT(before.take(), ElementsAre("width"));
  EXPECT_THAT(during.take(), IsEmpty());
  node->setWidth(1);
  node->setTags({"a"});
  EXPECT_THAT(before.take(), ElementsAre("width"));
  EXPECT_THAT(during.take(), ElementsAre("width", "tags"));
}

TEST(Observation, APathMayOutgrowItsFirstPlacesAndOutliveItsRoot) {
  auto node = Node::init();
  const auto child = Node::init();
  int calls = 0;
  const Observation observation = node->observe("child.width", [&] { ++calls; });
  node->setChild(child);
  child->setWidth(1);
  // One call comes from the new child, whose width now ends the path, and one from its new width.
  // After the root is gone, the child's changes no longer count.
  EXPECT_EQ(calls, 2);
  node.reset();
  child->setWidth(2);
  EXPECT_EQ(calls, 2);
}

TEST(Observation, KeepsEachKindOfCallbackUntilItsObservationEnds) {
  const auto node = Node::init();
  const auto held = std::make_shared<int>(0);
  Strings seen;
  const ChangeCallback stored = [&](const Change& change) { seen.emplace_back(change.keyPath); };
  Observations observations;
  // This callback owns a copy of held, which is why the use count is 2 while the observation lives
  // and falls back to 1 after the clear.
  observations.push_back(node->observe("width", [&seen, held] { seen.push_back("owning"); }));
  observations.push_back(node->observe("width", New, stored));
  observations.push_back(node->observe("width", [&seen] { seen.push_back("inline"); }));
  observations.push_back(node->observe("width", [&seen, &node, &held] {
    seen.push_back(formatString("wide %d %d", node->width(), held.use_count()));
  }));
  observations.push_back(node->observe("width", New, [&seen](const Change& change) {
    seen.push_back(change.newValue.description());
  }));
  node->setWidth(3);
  // The observers are called in the order in which they were added.
  EXPECT_THAT(seen, ElementsAre("owning", "width", "inline", "wide 3 2", "3"));
  observations.clear();
  EXPECT_EQ(held.use_count(), 1);
}

TEST(Observation, AReplacedTokenEndsItsObservation) {
  const auto node = Node::init();
  int calls = 0;
  Observation token = node->observe("width", [&] { ++calls; });
  // Assigning an empty token ends the old observation at once.
  token = {};
  node->setWidth(1);
  EXPECT_EQ(calls, 0);
}

TEST(Observation, SurvivesALinkThatDiesInMidChangeAndAnObserverThatThrows) {
  const CapturedLog log;
  const auto node = Node::init();
  node->setChild(Node::init());
  const auto thrower = node->observe("child", [] { throw std::runtime_error("boom"); });
  Notices notices(*node, {"child.width"});
  node->child()->willChangeValueForKey("width");
  // The node was the only owner of its first child, which now goes away with its width change
  // still open. The path must let go of it cleanly and follow the new child.
  node->setChild(Node::init());
  notices.take();
  node->child()->setWidth(1);
  EXPECT_THAT(notices.take(), ElementsAre("child.width"));
  // The exception was logged and kept from the setter's caller, and the other observer still got
  // its notices.
  EXPECT_THAT(log.text(), HasSubstr("boom"));
}

TEST(AccessByKey, ConvertsAndFollowsPaths) {
  const auto node = Node::init();
  // There is no child yet, so the value has nowhere to go and is dropped without an exception.
  // Reading through the missing link gives null.
  node->setValueForKeyPath(5, "child.width");
  EXPECT_EQ(node->valueForKeyPath("child.child.width"), Value());

  node->setValueForKey(Node::init(), "child");
  node->setValueForKeyPath(1e300, "self.child.width");
  // A number beyond the range of the property is held to the nearest value that fits.
  EXPECT_EQ(node->child()->width(), INT32_MAX);
  node->setValueForKey(" 12 pixels", "width");
  // Text gives the number it begins with, here 12. The path reads it from the child by going back
  // up to its parent.
  EXPECT_EQ(node->valueForKeyPath("child.parent.width"), 12);
  node->setValueForKey(false, "editable");
  EXPECT_EQ(node->valueForKey("isEditable"), false);
  node->setValueForKey(3, "URLText");
  // A number is not turned into text, so the property is left without a value.
  EXPECT_EQ(node->URLText(), std::nullopt);
  node->setValueForKeyPath("high", "options.profile");
  EXPECT_EQ(node->valueForKeyPath("options.profile"), "high");
  // The key has dependencies but no property behind it, so reading it throws.
  EXPECT_THROW(node->valueForKey("size"), std::logic_error);
}

TEST(AccessByKey, NullReachesTheHookForScalarsOnlyAndOnce) {
  const auto leaf = std::make_shared<Leaf>();
  leaf->setValueForKey({}, "URLText");
  leaf->setValueForKey({}, "width");
  leaf->setValueForKey({}, "width");
  // The text can hold null and takes it directly. Each attempt on the width, a plain integer,
  // reaches the hook once, and without Leaf's override the same attempt throws.
  EXPECT_EQ(leaf->nils, 2);
  EXPECT_THROW(Node::init()->setValueForKey({}, "width"), std::logic_error);
}

TEST(AccessByKey, ValidatorsReplaceOrRefuseAProposal) {
  const auto node = Node::init();
  node->setWidth(4);
  Value proposal;
  EXPECT_TRUE(node->validateValue(proposal, "width"));
  // The validator has filled the null proposal with the current width, while the negative one
  // below is refused with an Error.
  EXPECT_EQ(proposal, 4);
  Error error;
  EXPECT_FALSE(node->validateValue(proposal = -1, "width", &error));
  EXPECT_TRUE(error);
}

}  // namespace
}  // namespace tramoui::test
