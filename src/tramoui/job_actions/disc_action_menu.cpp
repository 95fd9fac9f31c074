/*
 * Implements the menu side of a disc action: its templates, the files that decorate the menu and
 * the preview picture. Getters read the engine action, and setters change it under the name of the
 * property. The preview is made on first request and kept in `previewImage_`; the setters of the
 * template name and the background video drop it, because it is drawn from one of these two.
 */
#include <algorithm>

#include <tramoui/engine/ustrel/media/media.h>
#include <tramoui/engine/ustrel/media/pictures.h>
#include <tramoui/job_actions/disc_action.h>

namespace tramoui {

using namespace platform;

namespace {

using Action = CreateDiscJobAction;
using Disc = dulvar::CCreateDiskJobAction;
using File = Action::File;
using Text = JAOptional::Text;
using dulvar::CDiscTemplate;

constexpr int64_t kPreviewSecond = 11;

// Goes by the extension alone and does not open the file. Case is ignored, so "Song.MP3" counts as
// audio.
bool isNamedAsAudio(const URL& file) {
  static constexpr std::string_view kExtensions[] = {
      "aac", "ac3", "adm",  "aif", "aifc", "aiff", "amb", "au",  "bwf",
      "caf", "dts", "eac3", "ec3", "flac", "m4a",  "m4b", "m4p", "mka",
      "mp2", "mp3", "oga",  "ogg", "opus", "w64",  "wav", "wma"};
  return std::ranges::count(kExtensions, asciiLowercase(file.pathExtension())) > 0;
}

std::shared_ptr<Image> previewOfMovie(const URL& file) {
  try {
    const ustrel::CTimeCode length = ustrel::CVideoUtilities::getMediaDuration(file);
    // Movies shorter than 11 seconds have no frame at the usual time, so their middle frame is
    // taken: 200 frames at 25 per second give frame 100, at 4 seconds.
    const MediaTime middle = length.atFrame(length.frameNumber() / 2).getCMTime();
    const MediaTime usual(kPreviewSecond, 1);
    return ustrel::stillOfMovie(file, length.getCMTime() < usual ? middle : usual);
  } catch (const ustrel::CException&) {
    return nullptr;  // The action's check reports a file that is missing.
  }
}

}  // namespace

Strings Action::discTemplateNames() const {
  return read({}, [](const Disc&) {
    Strings names;
    for (const CDiscTemplate& menu : CDiscTemplate::all()) names.emplace_back(menu.name);
    return names;
  });
}

// Walks the same list as `discTemplateNames` and leaves no template out, because the two results
// are paired by index.
std::vector<URL> Action::discTemplatePreviewURLs() const {
  return read({}, [](const Disc&) {
    std::vector<URL> previews;
    for (const CDiscTemplate& menu : CDiscTemplate::all()) previews.push_back(menu.previewURL());
    return previews;
  });
}

Text Action::discTemplateName() const {
  return stored(&Disc::templateName);
}

void Action::setDiscTemplateName(const Text& name) {
  edit("discTemplateName", [&](Disc& disc) {
    disc.templateName = name;
    // Without this, `previewImage` would go on answering the picture of the former template.
    previewImage_.reset();
  });
}

File Action::discTemplatePreviewURL() const {
  return read({}, [](const Disc& disc) {
    const auto menu = disc.discTemplate();
    return menu ? File(menu->previewURL()) : std::nullopt;
  });
}

int64_t Action::discTemplateUsage() const {
  return read(0,
              [](const Disc& disc) { return disc.discTemplate().value_or(CDiscTemplate()).usage; });
}

std::shared_ptr<Image> Action::previewImage() const {
  if (previewImage_) return previewImage_;
  File file = backgroundVideoURL();
  // Audio has no picture to show, so the template's preview stands in for it, as it does when no
  // background is set.
  if (!file || isNamedAsAudio(*file)) file = discTemplatePreviewURL();
  if (!file) return nullptr;
  previewImage_ = ustrel::readPicture(*file);
  // Only a file that cannot be read as a picture is tried as a movie. If that fails too, the
  // member stays null and the next call tries again.
  if (!previewImage_) previewImage_ = previewOfMovie(*file);
  return previewImage_;
}

File Action::logoURL() const {
  return stored(&Disc::logoURL);
}

void Action::setLogoURL(const File& url) {
  store("logoURL", &Disc::logoURL, url);
}

File Action::titleURL() const {
  return stored(&Disc::titleURL);
}

void Action::setTitleURL(const File& url) {
  store("titleURL", &Disc::titleURL, url);
}

File Action::backgroundVideoURL() const {
  return stored(&Disc::backgroundVideoURL);
}

void Action::setBackgroundVideoURL(const File& url) {
  edit("backgroundVideoURL", [&](Disc& disc) {
    disc.backgroundVideoURL = url;
    previewImage_.reset();
  });
}

File Action::backgroundAudioURL() const {
  return stored(&Disc::backgroundAudioURL);
}

// `previewImage` does not look at this file, so a plain store is enough and the kept picture stays
// valid.
void Action::setBackgroundAudioURL(const File& url) {
  store("backgroundAudioURL", &Disc::backgroundAudioURL, url);
}

}  // namespace tramoui
