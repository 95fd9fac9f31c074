// A small host of TramoUI: it makes and checks batch files from the command line.

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include <tramoui/captions/caption_set.h>
#include <tramoui/jobs/job.h>
#include <tramoui/jobs/job_batch.h>
#include <tramoui/jobs/job_target.h>
#include <tramoui/platform/files.h>
#include <tramoui/platform/path.h>
#include <tramoui/platform/run_loop.h>
#include <tramoui/settings/setting_manager.h>
#include <tramoui/shared/applications.h>
#include <tramoui/shared/locale_utilities.h>

using namespace tramoui;

namespace {

// Goes out through fputs as it stands, with the line break before the closing delimiter as its
// last character.
constexpr char kUsage[] =
    R"(usage: tramo-batch new FILE --setting SETTING [--setting SETTING]... [--destination DIR]
                       [--captions FILE]... SOURCE...
       tramo-batch check FILE
       tramo-batch settings

new       makes a batch in which every SOURCE is encoded with every SETTING, and writes it to FILE
          unless it has errors. SETTING is a setting file, or a preset's name or library path. The
          outputs go to DIR, or else to the setting's or the user's default destination. Every
          SOURCE gets the captions of each SCC, iTT or SRT file. Their language is that which the
          file states, or else that in its name, as in film.en.scc.
check     validates the batch in FILE.
settings  lists the presets, built-in and custom: each one's library path, and what it makes.

new and check print each job, its captions, the outputs that it will write, and every problem,
after the name of the job that it concerns.
Exit status: 0 without errors, 1 with errors, 2 for bad usage, a file that cannot be read or written,
or a library without its resources.
)";

// main returns these as the exit status of the process. The commands return only kClean or
// kHasErrors; kCannotRun comes from main's catch handler alone, so a command that cannot go on has
// to throw.
enum ExitStatus { kClean = 0, kHasErrors = 1, kCannotRun = 2 };

/// Why the program cannot do what it was asked to, in one line.
using Refusal = std::runtime_error;

// What parseNew has gathered for makeBatch. Neither settings nor sources is ever empty here. An
// unset destination leaves each target with the directory that it was made with.
struct NewBatchRequest {
  std::string file;
  Strings settings;
  std::optional<std::string> destination;
  Strings captionFiles;
  Strings sources;
};

// puts adds the line break, so a format must not end in one.
template <class... Arguments>
void print(std::string_view format, const Arguments&... arguments) {
  std::puts(platform::formatString(format, arguments...).c_str());
}

Refusal badUsage(const std::string& problem) {
  return Refusal(problem + "; see tramo-batch --help");
}

Refusal badFile(const std::string& path, const Error& error) {
  return Refusal(path + ": " + error.localizedDescription());
}

// Options and files may come in any order, but the order among the files counts: the first is the
// batch to write and the rest are sources. "a.batch x.mov --setting S y.mov" gives the file
// a.batch and the sources x.mov and y.mov. --setting and --captions add up, while a later
// --destination replaces an earlier one.
NewBatchRequest parseNew(const Strings& arguments) {
  NewBatchRequest request;
  Strings files;
  for (auto next = arguments.begin(); next != arguments.end(); ++next) {
    const std::string& word = *next;
    if (!word.starts_with("--")) {
      files.push_back(word);
    } else if (word != "--setting" && word != "--destination" && word != "--captions") {
      throw badUsage("there is no option " + word);
    } else if (++next == arguments.end()) {
      // The test above has already moved next on to the value, so the branches below read the
      // value from *next, while word still refers to the option itself. The value may start with
      // "--" too: it is taken as it is.
      throw badUsage(word + " needs a value");
    } else if (word == "--setting") {
      request.settings.push_back(*next);
    } else if (word == "--captions") {
      request.captionFiles.push_back(*next);
    } else {
      request.destination = *next;
    }
  }
  // Two files are the least that will do: the batch and one source.
  if (files.size() < 2 || request.settings.empty()) {
    throw badUsage("new needs a file, a setting and a source");
  }
  request.file = files.front();
  request.sources.assign(files.begin() + 1, files.end());
  return request;
}

Setting::List allPresets() {
  Setting::List presets;
  for (const auto& library : SettingManager::defaultManager()->groups()) {
    std::ranges::move(library->allSettings(), std::back_inserter(presets));
  }
  return presets;
}

// A file on disk goes before a preset of the same name, and one that cannot be read as a setting
// is refused without a look at the presets.
std::shared_ptr<Setting> findSetting(const std::string& word) {
  if (platform::isRegularFile(word)) {
    Error error;
    auto setting = Setting::initWithContentsOfFile(word, &error);
    if (!setting) throw badFile(word, error);
    return setting;
  }
  Setting::List matches = allPresets();
  // Name and path are compared whole and with case. A word that is the name of one preset and the
  // path of another leaves both, and counts as ambiguous.
  std::erase_if(matches, [&](const auto& preset) {
    return preset->name() != word && preset->path() != word;
  });
  if (matches.empty()) throw Refusal(word + ": no such file or preset; see tramo-batch settings");
  if (matches.size() > 1) {
    throw Refusal(word + ": several presets have this name; give a path, such as " +
                  matches.back()->path());
  }
  return matches.front();
}

// Warnings are only printed here: they do not enter the batch's problems and so leave the exit
// status alone.
KRCaptionSet::Ref importCaptions(const std::string& path) {
  Error error;
  Errors warnings;
  auto set = KRCaptionSet::initWithURL(URL::fileURL(path), &error, &warnings);
  if (!set) throw badFile(path, error);
  for (const Error& warning : warnings) {
    print("warning %d: %@", warning.code(), warning.localizedDescription());
  }
  // For film.en.scc the inner call leaves film.en, whose extension is en.
  const std::string language = platform::pathExtension(platform::deletingPathExtension(path));
  // A language that the file states wins over its name. The name's part must be a known
  // identifier, or else film.final.scc would get the language "final".
  if (!set->languageIdentifier() &&
      std::ranges::count(TramoLocaleUtilities::writtenLanguageIdentifiers(), language) > 0) {
    set->setLanguageIdentifier(language);
  }
  return set;
}

ExitStatus listSettings(const Strings& arguments) {
  if (!arguments.empty()) throw badUsage("settings takes no arguments");
  for (const auto& preset : allPresets()) {
    // Each further line of a summary is indented like its first, so that only paths start at the
    // margin. The path printed is one that findSetting accepts as a SETTING.
    print("%@\n  %@", preset->path(),
          platform::replaceAll(preset->summary().value_or(""), "\n", "\n  "));
  }
  return kClean;
}

std::string sourceSummary(const TramoJob& job) {
  const ustrel::CTimeCode duration = job.duration();
  // Must come first: the lines below read a rate and a length from the duration, and a source that
  // could not be used has none to give.
  if (!duration.isValid()) return "no media";
  if (!job.hasVideo()) {
    return platform::formatString("audio, %g Hz, %.3f s", duration.rate().toDouble(),
                                  duration.seconds());
  }
  return platform::formatString("%dx%d, %.5g fps, %d frames (%@), starts at %@", job.encodedWidth(),
                                job.encodedHeight(), duration.rate().toDouble(),
                                duration.frameNumber(), duration.toString(),
                                job.startTime().toString());
}

// Of a problem of a job, a target or a caption set; none for one of the whole batch.
std::shared_ptr<TramoJob> jobAtFault(const Error& problem) {
  // The object's dynamic type decides. The answer may be null, and report then leaves out the
  // job's name.
  const ObjectRef object = objectAtFault(problem);
  if (auto job = std::dynamic_pointer_cast<TramoJob>(object)) return job;
  if (const auto target = std::dynamic_pointer_cast<TramoJobTarget>(object)) {
    return target->container();
  }
  if (const auto set = std::dynamic_pointer_cast<KRCaptionSet>(object)) return set->job();
  return nullptr;
}

// Validates twice. The first call sets the caption checks going and its answer is dropped, since
// it may lack their findings; the second, after the wait, gives the problems that are printed and
// that decide the status.
ExitStatus report(TramoJobBatch& batch) {
  // Captions are checked in the background, and report through the run loop.
  batch.validationErrors();
  const auto progress = batch.validationProgress();
  RunLoop::main().runUntil([&] { return progress->isFinished(); }, 3600);

  for (const auto& job : batch.jobs()) {
    print("%@: %@", job->displayName().value_or(""), sourceSummary(*job));
    for (const auto& set : job->captionSets()) {
      print("  %@: %d captions", set->displayName().value_or(""), set->countOfCaptions());
    }
    for (const auto& target : job->targets()) print("  -> %@", target->destinationPath());
  }
  const Errors problems = batch.validationErrors();
  for (const Error& problem : problems) {
    const auto job = jobAtFault(problem);
    // A problem of a job named film prints as "film: error 7: text", and one of the whole batch as
    // "error 7: text".
    print("%@%@ %d: %@", job ? job->displayName().value_or("") + ": " : "",
          IsTramoUIMayFailError(problem) ? "warning" : "error", problem.code(),
          problem.localizedDescription());
  }
  // Warnings alone do not fail a batch, and for an empty list all_of is true.
  return std::ranges::all_of(problems, IsTramoUIMayFailError) ? kClean : kHasErrors;
}

// Makes one job for each source and one target in it for each setting: 3 sources and 2 settings
// give 3 jobs with 6 targets. The file is written last, so any refusal or error before that leaves
// an existing file of that name untouched.
ExitStatus makeBatch(const NewBatchRequest& request) {
  Setting::List settings;
  // Every setting is looked up before the first job is made, so a wrong word is refused at once.
  for (const std::string& word : request.settings) settings.push_back(findSetting(word));

  const auto batch = TramoJobBatch::init();
  for (const std::string& path : request.sources) {
    // A source that cannot be used is set all the same, for validation to say what is wrong.
    const auto job = TramoJob::init();
    job->setSourceFileName(path);
    batch->addJob(job);
    for (const auto& setting : settings) {
      // The job is an argument too, so its source has to be set before this.
      const auto target = TramoJobTarget::initWithSettingForCharacteristicsOfJob(setting, job);
      if (request.destination) target->setDestinationDirectory(*request.destination);
      job->addTarget(target);
    }
    KRCaptionSet::List sets;
    // Read anew for each source, since a caption set belongs to one job, which jobAtFault asks it
    // for. A file's warnings are therefore printed once for each source.
    for (const std::string& file : request.captionFiles) sets.push_back(importCaptions(file));
    job->setCaptionSets(sets);
  }
  if (report(*batch) == kHasErrors) return kHasErrors;

  // Asked for only now that the batch holds all its jobs.
  batch->setName(batch->suggestedName());
  batch->finalize();
  Error error;
  if (!batch->writeToFile(request.file, &error)) throw badFile(request.file, error);
  return kClean;
}

// Only reads the batch. A file that cannot be read throws and ends in status 2, while a batch that
// was read but has errors gives 1.
ExitStatus checkBatch(const Strings& arguments) {
  if (arguments.size() != 1) throw badUsage("check needs one file");
  Error error;
  const auto batch = TramoJobBatch::batchWithContentsOfFile(arguments.front(), &error);
  if (!batch) throw badFile(arguments.front(), error);
  return report(*batch);
}

// --help wins wherever it stands, even as an option's value, and comes before the check for
// resources, so that the usage can be had without them.
ExitStatus run(const Strings& words) {
  if (std::ranges::count(words, "--help") > 0) {
    std::fputs(kUsage, stdout);
    return kClean;
  }
  // Has to precede front() and begin() + 1, which need at least one word.
  if (words.empty()) throw badUsage("a command is needed");
  // Without them there are no presets, and the texts would be their keys.
  Error missing;
  if (!TramoUIHasResources(&missing)) throw Refusal(missing.localizedDescription());
  const Strings arguments(words.begin() + 1, words.end());
  if (words.front() == "new") return makeBatch(parseNew(arguments));
  if (words.front() == "check") return checkBatch(arguments);
  if (words.front() == "settings") return listSettings(arguments);
  throw badUsage("there is no command " + words.front());
}

}  // namespace

// Every standard exception ends here, the library's as well as a Refusal, as one line on stderr
// with status 2. Reports go to stdout, so the two can be told apart.
int main(int count, char** words) {
  // What the user needs to know comes as errors; the log is for developers.
  platform::setLogSink([](std::string_view) {});
  try {
    return run(Strings(words + 1, words + count));
  } catch (const std::exception& refusal) {
    std::fprintf(stderr, "tramo-batch: %s\n", refusal.what());
    return kCannotRun;
  }
}
