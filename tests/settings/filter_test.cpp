/*
 * Exercises the filters of a setting through the catalog, the keyed parameters, the XML they are
 * stored in, change notifications and an options editor supplied by the host. The tests put copies
 * of catalog filters into the list of a fresh preset and go on editing the same objects, so an
 * edit has to reach the setting without a further call. Parameters are picked by their C++ type
 * rather than by position. What must last is read back from XML or from a copy of the setting.
 */
#include <tramoui/engine/tramo/filters/filter.h>
#include <tramoui/settings/filter_parameters.h>

#include "settings/presets.h"

namespace tramoui::test {
namespace {

KRFilter::List catalog() {
  KRFilter::List all = KRFilter::imageFilters();
  all.insert(all.end(), KRFilter::audioFilters().begin(), KRFilter::audioFilters().end());
  return all;
}

std::shared_ptr<KRFilter> filterNamed(std::string_view name) {
  for (const auto& filter : catalog()) {
    // Hands out a copy, so that what a test does to its filter does not reach the catalog entry
    // that later tests start from.
    if (filter->filterName() == name) return filter->copy();
  }
  return nullptr;
}

template <class Parameter>
std::shared_ptr<Parameter> parameterOf(const KRFilter& filter) {
  for (const auto& parameter : filter.parameters()) {
    if (auto match = std::dynamic_pointer_cast<Parameter>(parameter)) return match;
  }
  return nullptr;
}

// Answers a value that differs from the parameter's default, chosen by class first and by key
// after that. A bound number goes to its minimum and a boolean is negated. The fixed values at the
// end carry fractions, spaces, accents and URL characters, which are easily lost on the way
// through XML.
Value anotherValue(KRFilterParameter& parameter, const std::string& key) {
  const std::string_view kind = parameter.className();
  if (kind == "KRBoundFilterParameter") return parameter.valueForKey("minValue");
  if (kind == "KRBooleanFilterParameter") return !parameter.valueForKey(key).as<bool>();
  if (key == "selectedItem") return parameter.valueForKey("items").array()->front();
  if (key == "color") return Value::from(Color{0.25, 0.5, 1, 1});
  if (key == "URL") return Value::from(URL::fileURL("/a b/100%?#.png"));
  return key == "pointSize" ? Value(36.5) : Value("2.5 É");
}

TEST(Filter, EveryParameterOfTheCatalogIsNamedAndSurvivesXML) {
  std::set<std::string_view> kinds;
  for (const auto& prototype : catalog()) {
    EXPECT_NE(prototype->displayName(), prototype->filterName());
    const auto setting = preset();
    const auto filter = prototype->copy();
    const char* list = filter->kind() == KRFilter::Kind::Image ? "imageFilters" : "audioFilters";
    // The filter joins the setting before it is edited, so the XML read below shows that later
    // edits are written too.
    setting->setValueForKey(Array{filter}, list);
    filter->setEnabled(false);

    for (size_t i = 0; i < filter->parameters().size(); ++i) {
      KRFilterParameter& parameter = *filter->parameters()[i];
      kinds.insert(parameter.className());
      EXPECT_THAT(*parameter.displayName(), Not(HasSubstr("_")));
      for (const std::string& key : parameter.propertyKeysForUndo()) {
        const Value value = anotherValue(parameter, key);
        parameter.setValueForKey(value, key);
        EXPECT_EQ(parameter.valueForKey(key), value) << parameter.key();

        const auto read = Setting::initWithXML(setting->tidyXMLData())
                              ->valueForKey(list)
                              .as<KRFilter::List>()
                              .at(0);
        // The item read back is a different object from the one selected here, so the two are
        // compared by the item's key.
        const std::string path = key == "selectedItem" ? "selectedItem.key" : key;
        EXPECT_EQ(read->parameters().at(i)->valueForKeyPath(path), parameter.valueForKeyPath(path));
        // A value equal to the default would survive even if the XML left it out, so the written
        // value must differ from the prototype's.
        EXPECT_NE(prototype->parameters()[i]->valueForKeyPath(path),
                  parameter.valueForKeyPath(path));
        EXPECT_FALSE(read->isEnabled());
      }
    }
  }
  // A parameter class that no catalog filter uses any more would silently drop out of this test;
  // the count brings that to light.
  EXPECT_EQ(kinds.size(), 9u);
}

TEST(Filter, ListsAreWrittenInOrderAndKeepUnknownFilters) {
  const auto setting = preset();
  setting->setXMLData("<filterSet><imageFilter name=\"FromTheFuture\"/></filterSet>", "filterSet");
  EXPECT_THAT(setting->imageFilters(), IsEmpty());

  const auto gamma = filterNamed("GammaFilter");
  setting->setAudioFilters({filterNamed("PeakLimiterFilter")});
  setting->insertObjectInImageFiltersAtIndex(gamma, 0);
  // The indexes count in the finished list: Gamma is at 0, Fade takes 0 and pushes it to 1, then
  // Sharpen lands at 2. Index 3, tried below, is therefore one past the end.
  setting->insertImageFilters({filterNamed("FadeFilter"), filterNamed("SharpenFilter")}, {0, 2});
  // Image filters precede audio filters although the audio list was set first, and the entry that
  // could not be read is kept at the end.
  EXPECT_THAT(setting->xmlDataForEntity("filterSet"),
              testing::ContainsRegex("Fade.*Gamma.*Sharpen.*PeakLimiter.*FromTheFuture"));
  // The argument is a fresh copy, so hasFilter does not go by identity.
  EXPECT_TRUE(setting->hasFilter(*filterNamed("GammaFilter")));
  EXPECT_THROW(setting->removeObjectFromImageFiltersAtIndex(3), std::logic_error);

  Notices notices(*gamma, {"isPassThroughEnabled"});
  setting->encoderSettings()->setVideoPassThroughEnabled(true);
  EXPECT_THAT(notices.take(), Not(IsEmpty()));
  setting->replaceObjectInImageFiltersAtIndex(1, filterNamed("LetterboxFilter"));
  EXPECT_FALSE(gamma->setting() || setting->hasFilter(*gamma));
}

TEST(Filter, TellsItsSettingOnlyOfWritesThatWereMade) {
  auto setting = preset();
  const auto fade = filterNamed("FadeFilter");
  setting->setImageFilters({fade});
  Array posted;
  const Observation observation = NotificationCenter::defaultCenter().addObserver(
      KRSettingDidChangeFilterNotification,
      [&](const Notification& n) { posted.push_back(lookUp(n.userInfo, "filter")); });

  const auto seconds = parameterOf<KRNumberFilterParameter>(*fade);
  seconds->setValue(2.5);
  // A date is not a number: the write is refused, 2.5 stays and nothing is posted.
  seconds->setValue(Date::now());
  EXPECT_EQ(seconds->value(), "2.5");
  const auto color = parameterOf<KRColorFilterParameter>(*fade);
  // Alpha is not kept: 0.5 is stored as 1.
  color->setColor(Color{1, 0, 0, 0.5});
  EXPECT_EQ(color->color(), (Color{1, 0, 0, 1}));

  const CapturedLog log;
  // From here the engine filter rejects writes. The enabled flag keeps its value, and the posted
  // list stays at the two writes that succeeded, the number and the color.
  fade->filterRef().get()->setFailing(true);
  seconds->setValue(1);
  fade->setEnabled(false);
  EXPECT_TRUE(fade->isEnabled());
  EXPECT_THAT(posted, ElementsAre(fade, fade));
  EXPECT_FALSE(KRFilter::init());

  // The filter, its parameters and the posted list are still alive, so expiry proves that none of
  // them owns the setting.
  const std::weak_ptr<Setting> weak = std::exchange(setting, nullptr);
  EXPECT_TRUE(weak.expired());
}

TEST(Filter, WatermarkFileIsChecked) {
  const auto setting = preset();
  EXPECT_EQ(setting->getWaterMarkFilePath(), std::nullopt);
  setting->setImageFilters({filterNamed("WaterMarkFilter")});
  const auto file = parameterOf<KRFileFilterParameter>(*setting->imageFilters()[0]);
  Error error;
  EXPECT_FALSE(file->isValidURLParameter(&error));
  EXPECT_THAT(error.localizedDescription(), HasSubstr("needs a file"));

  // The name holds a literal “%25” and a “?”, so a path that was decoded once too often or cut at
  // the query would not match.
  const std::string path = scratchFile("logo; 100%25?.png");
  file->setURL(URL::fileURL(path));
  EXPECT_TRUE(file->isValidURLParameter());
  EXPECT_EQ(setting->copy()->getWaterMarkFilePath(), path);
  removeItem(path);
  EXPECT_FALSE(file->isValidURLParameter());

  EXPECT_THAT(file->supportedFileTypes(), Contains("png"));
  const auto table = filterNamed("CustomLUTFilter");
  EXPECT_EQ(parameterOf<KRFileFilterParameter>(*table)->supportedFileTypes().front(), "cube");
}

// Plays the host's part: hands out an editor per request and keeps it, so that a test can count
// the editors and reach their windows.
struct Editors : FilterOptionsRegistry {
  struct Editor : FilterOptionsController {
    ObjectRef audioOptionsWindow() override { return window; }
    void showAudioOptions() override { filter->setBound("bass", 6); }

    KRFilter::EngineRef filter;
    // Any object serves as the window, since the notification only has to carry the same one.
    ObjectRef window = Setting::init();
  };

  std::shared_ptr<FilterOptionsController> initWithFilter(const std::string&,
                                                          const KRFilter::EngineRef& filter,
                                                          const std::string&) override {
    opened.push_back(std::make_shared<Editor>());
    opened.back()->filter = filter;
    return opened.back();
  }

  std::vector<std::shared_ptr<Editor>> opened;
};

TEST(Filter, OptionsEditorReplacesTheFilterWhenItsWindowGoes) {
  const auto setting = preset();
  setting->setAudioFilters({filterNamed("EqualizerFilter"), filterNamed("PeakLimiterFilter")});
  // Held weakly, so that the test does not keep the old filter alive itself. The view below is
  // borrowed from that filter and must not be used once the filter has been replaced.
  const std::weak_ptr<KRFilter> original = setting->audioFilters()[0];
  ASSERT_EQ(original.lock()->parameters().size(), 1u);
  KRViewFilterParameter& view = *parameterOf<KRViewFilterParameter>(*original.lock());

  const CapturedLog log;
  view.showOptions();
  EXPECT_THAT(log.text(), HasSubstr("EqualizerOptionsController"));
  const auto editors = std::make_shared<Editors>();
  HostServices::shared().install<FilterOptionsRegistry>(editors);
  view.showOptions();
  view.showOptions();
  // The second call with a registry finds the editor still open and does not ask for another.
  ASSERT_EQ(editors->opened.size(), 1u);

  NotificationCenter::defaultCenter().post(kWindowDidResignKeyNotification,
                                           editors->opened[0]->window);
  // The editor has already set bass to 6, yet the list still answers 0: the edit sits on a
  // separate engine filter, and the swap comes after post has returned.
  EXPECT_EQ(setting->audioFilters()[0]->filterRef()->bound("bass").value, 0);
  EXPECT_TRUE(eventually([&] { return original.expired(); }));
  EXPECT_EQ(setting->audioFilters().size(), 2u);
  EXPECT_EQ(setting->copy()->audioFilters()[0]->filterRef()->bound("bass").value, 6);
}

}  // namespace
}  // namespace tramoui::test
