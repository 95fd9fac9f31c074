/*
 * Takes the encoders that the engine lists by index and drives their wrapper objects by key. One
 * test goes from format to stream to property and hands each writable key to a check that builds a
 * setting of its own, writes a value unlike the current one, and looks at the notice, the
 * open-change counts and the file read back. Allowed values and exceptions sit in tables by key,
 * so a new property may need an entry there. Two further tests match wrapper classes with formats
 * and adapt the defaults to four sources.
 */
#include <algorithm>
#include <set>

#include <tramoui/engine/tramo/encoders/formats/plugin.h>

#include "video_support.h"

namespace tramoui::test {
namespace {

using Keys = std::set<std::string_view>;

enum class Level { Container, Video, Audio };

// They tie objects together, and are no choices.
const Keys kLinks{"setting", "encoderSettings", "audioMediaEncoderSettings",
                  "videoMediaEncoderSettings", "validationErrors"};

// The state of the host's controls, which no file holds.
const Keys kNotStored{"compatibilityIndex", "selectedCodec",   "selectedStartTimeCode",
                      "dropFrameEnabled",   "dropFrameHidden", "codecForAudio"};

std::shared_ptr<Setting> settingOfFormat(int32_t index) {
  auto setting = Setting::init();
  setting->setEncoderSettings(KREncoderSettings::encoderSettingsWithEncoderSettingsRef(
      tramo::CEncoderSettings::GetNthEncoder(index)));
  return setting;
}

// The result is null if the format lacks that stream, so a caller has to test it. checkProperty
// need not, since the loop that calls it has already found an object at the same level.
ObjectRef objectAt(Level level, const Setting& setting) {
  const auto container = setting.encoderSettings();
  if (level == Level::Video) return container->videoMediaEncoderSettings();
  return level == Level::Audio ? ObjectRef(container->audioMediaEncoderSettings()) : container;
}

// The keys that name a list of allowed values, and values for those that have none.
Array allowedValues(Object& object, std::string_view key) {
  static const std::map<std::string_view, std::string_view> kLists{
      {"mediaType", "supportedMediaTypes"},
      {"frameRate", "supportedFrameRates"},
      {"colorSpace", "supportedColorSpaces"},
      {"rawToLog", "supportedRawToLogColorSpaces"},
      {"cameraLUT", "supportedCameraLUTColorSpaces"},
      {"encoderProfile", "encoderProfiles"},
      {"H264EntropyMode", "H264EntropyModes"},
      {"channelLayout", "supportedChannelLayouts"},
      {"sampleRate", "supportedSampleRates"},
      {"sampleSize", "supportedSampleSizes"},
      {"sampleFormat", "supportedSampleFormats"},
      {"encodingQuality", "supportedQualityLevels"},
      {"encodingBitRate", "supportedBitRates"},
      {"encodingStrategy", "supportedEncodingStrategies"},
      {"startTimeCode", "startTimeCodeList"},
      {"format", "availableFormats"},
      {"acquiredFormat", "availableFormats"},
      {"fileType", "fileTypes"}};
  // An entry with one value tests nothing where the object already holds that value: a width of
  // 1280 on a stream that is 1280 wide makes checkProperty return before it writes.
  static const std::map<std::string_view, Array> kValues{
      {"videoDimensions", {exactly(720, 576)}},
      {"width", {1280}},
      {"height", {720}},
      {"cropping", {KRRect::initWithTop(1, 2, 3, 4)}},
      {"padding", {KRRect::initWithTop(4, 3, 2, 1)}},
      {"filenameExtension", {"out"}},
      {"retimingType", {2}},
      {"retimedDuration", {"00:01:00:00@25"}},
      {"codec4cc", {"hvc1"}},
      {"codecProperties", {Dictionary{{"AllowOpenGOP", true}}}},
      {"codecFamilyName", {"DVCPRO50"}},
      {"dolbyVisionFormat", {84}},
      {"stereoscopicPurpose", {101}},
      {"codec", {"ProRes4444"}},
      {"audioCodec", {ustrel::fourCharCode("aach")}},
      {"isDropFrame", {true}},
      {"startTimeCodeStr", {"None"}},
      {"CPLURL", {Value::from(URL::fileURL("/a/b.xml"))}},
      {"mcaContentKindSelectedObject", {"DX"}},
      {"audioDataRateKbps", {64}},
      {"dataRate", {256}},
      {"dataRateKbps", {4000}},
      {"averageBitRate", {10}},
      {"maximumBitRate", {30}},
      {"averageMbps", {10}},
      {"peakMbps", {30}},
      {"selectedCodec", {1}},
      {"selectedStartTimeCode", {1}}};

  const auto list = kLists.find(key);
  // The list counts only if this class declares it. Otherwise the key falls through to the fixed
  // values, and then to a guess from the type of the current value.
  if (list != kLists.end() && object.objectClass().findKey(list->second)) {
    return object.valueForKey(list->second).as<Array>();
  }
  if (const auto values = kValues.find(key); values != kValues.end()) return values->second;
  const Value current = object.valueForKey(key);
  if (current.type() == Value::Type::Bool) return {false, true};
  // The search runs from the end, so a current 1 is replaced by 0 and any other number by 1. A
  // null current value is no number and gets the text.
  return current.isNumber() ? Array{2, 0, 1} : Array{"de"};
}

// Whether the class answers the same whatever is set.
bool isFixed(Object& object, std::string_view key) {
  // A key that counts as fixed is still written, stored and read back; just the demand for a new
  // value and a notice is dropped.
  static const Keys kAlways{"dataRateLimitsPossible", "dataRateLimitEnabled",      "bitsPerSecond",
                            "acquiredFormat",         "automaticPixelAspectRatio", "isDropFrame"};
  // The getter matters as well as the key, because the rules below go on to read the value.
  const auto has = [&](std::string_view other) {
    return object.objectClass().findKey(other) && object.objectClass().findKey(other)->property.get;
  };
  if (key == "audioPassThroughEnabled")
    return object.valueForKey("audioPassThroughSupported") == false;
  if (key == "videoPassThroughEnabled")
    return object.valueForKey("videoPassThroughSupported") == false;
  // A class without the supportsBitRate key is expected to take a new rate; one that has it and
  // answers false is not.
  if (key == "videoBitRateKbps")
    return has("supportsBitRate") && object.valueForKey("supportsBitRate") == false;
  if (key == "optimizeForNetworkUse") return has("editable");
  if (key == "addCleanApertureTags")
    return object.valueForKeyPath("encoderSettings.formatName") != "QuickTime";
  if (key == "codec4cc" || key == "codec4ccValue" || key == "codecProperties" ||
      key == "dolbyVisionFormat")
    return !has("encoderVariant");
  return kAlways.contains(key);
}

void checkProperty(int32_t format, Level level, std::string_view key) {
  const auto setting = settingOfFormat(format);
  const ObjectRef object = objectAt(level, *setting);
  SCOPED_TRACE(formatString("%@ of %@ in %@", key, object->className(),
                            setting->encoderSettings()->formatName()));

  const Value before = object->valueForKey(key);
  const Array allowed = allowedValues(*object, key);
  // From the end, since the automatic choices come first and may read like the default.
  const auto other = std::find_if(allowed.rbegin(), allowed.rend(),
                                  [&](const Value& value) { return value != before; });
  // An empty list, or one that holds nothing but the current value, ends the check here without a
  // write.
  if (other == allowed.rend()) return;

  // The observer has to exist before the write, or the notice would be missed.
  Notices notices(*object, {std::string(key)});
  object->setValueForKey(*other, key);
  const Value after = object->valueForKey(key);
  // This is asked after the write, so flags such as videoPassThroughSupported are read in the
  // state that the new value left.
  const bool isKept = isFixed(*object, key);
  EXPECT_TRUE(isKept || after != before) << other->description();
  EXPECT_TRUE(isKept || !notices.take().empty());
  // Both counts must be back at zero, so a setter that opens a change and does not close it fails
  // here.
  EXPECT_EQ(setting->willChangeEncoderSettingsCount(), 0u);
  EXPECT_EQ(setting->encoderSettings()->willChangeMediaEncoderSettingsCount(), 0u);

  const std::string path = scratch("a.korvidsetting");
  ASSERT_TRUE(setting->writeToFile(path));
  const auto read = Setting::initWithContentsOfFile(path);
  ASSERT_TRUE(read);
  // Equal XML shows that a second write would lose nothing. The value itself is compared with what
  // the setter left, not with what was passed in, since a setter may adjust or ignore its
  // argument.
  EXPECT_EQ(read->xmlData(), setting->xmlData());
  if (!kNotStored.contains(key)) {
    EXPECT_EQ(objectAt(level, *read)->valueForKey(key), after);
  }
}

TEST(EveryFormat, EachWritablePropertyIsAnnouncedAndStored) {
  // The log is captured before the loop and searched after it, so an exception that was caught and
  // logged during any write still fails the test.
  const CapturedLog log;
  for (int32_t format = 0; format < tramo::CEncoderSettings::CountEncoders(); ++format) {
    const auto setting = settingOfFormat(format);
    // The placeholder has nothing to store.
    if (setting->isPlaceholder()) continue;
    for (const Level level : {Level::Container, Level::Video, Level::Audio}) {
      const ObjectRef object = objectAt(level, *setting);
      if (!object) continue;
      for (const Property* property : object->objectClass().properties()) {
        if (property->set && !kLinks.contains(property->name)) {
          checkProperty(format, level, property->name);
        }
      }
    }
  }
  EXPECT_THAT(log.text(), Not(HasSubstr("exception caught")));
}

// A format that the user can inspect has a wrapper of its own, which no other format shares; the
// others take after the source or have nothing to choose, and the base serves them.
TEST(EveryFormat, EachInspectableFormatHasAWrapperOfItsOwn) {
  std::map<std::string_view, std::string> formatOfClass;
  for (int32_t format = 0; format < tramo::CEncoderSettings::CountEncoders(); ++format) {
    const auto engine = tramo::CEncoderSettings::GetNthEncoder(format);
    const auto container = KREncoderSettings::encoderSettingsWithEncoderSettingsRef(engine);
    const std::string name(engine->formatName());
    SCOPED_TRACE(name);
    // Plug-ins name their own formats, and share one class.
    const bool isPlugin = static_cast<bool>(engine.as<tramo::CPluginEncoderSettings>());
    EXPECT_EQ(container->encoderSettingsRef(), engine);
    if (!isPlugin) {
      EXPECT_EQ(&container->objectClass(), &KREncoderSettingsClassFromFormatName(name));
    }
    // These formats share the base class, so they must leave the loop before the map, where the
    // second of them would count as a duplicate.
    if (!engine->isInspectable()) {
      EXPECT_EQ(&container->objectClass(), &KREncoderSettings::classInfo());
      continue;
    }
    EXPECT_NE(&container->objectClass(), &KREncoderSettings::classInfo());
    // For a class already in the map, emplace changes nothing and returns the earlier entry, which
    // lets the message name the first format.
    const auto [first, isNew] = formatOfClass.emplace(container->className(), name);
    EXPECT_TRUE(isNew || isPlugin) << "shared with " << first->second;
  }
}

TEST(EveryFormat, TheDefaultsSuitAnyCommonSource) {
  for (const SourceVideo& source :
       {hdVideo(), hdVideo(k23_98), uhdPQVideo(), anamorphicNTSCVideo()}) {
    for (const auto& container : KREncoderSettings::encoderSettingsList()) {
      const auto engine = container->encoderSettingsRef();
      const tramo::CSourceDescription description{
          {}, ustrel::CTimeCode(source.frameRate, false, 100), source, ustrel::CAudioSampleInfo()};
      engine->adaptTo(description);
      SCOPED_TRACE(formatString("%@ for %d lines", container->displayName(), source.height));
      EXPECT_THAT(engine->validate(), IsEmpty());
      // Adapting again to the same description must report no change, which shows that the first
      // pass reached a stable result. A format without video passes the size check below.
      EXPECT_FALSE(engine->adaptTo(description));
      EXPECT_TRUE(!engine->video() ||
                  (engine->video()->encodedSize().isValid() && engine->bitsPerSecond() > 0));
    }
  }
}

}  // namespace
}  // namespace tramoui::test
