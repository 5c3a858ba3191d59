// Media that ffmpeg makes from its own sources (lavfi test pictures and
// tones), made once per build folder. Many tests make the same few clips
// and tones, each in its own temporary folder, and every start of ffmpeg
// costs a third of a second of CPU before it encodes anything. A command
// whose every input is a lavfi source and whose one output is a file makes
// the same bytes each time from the same ffmpeg (the golden checksums rely
// on that too), so its output is kept beside the test programs
// (<program folder>/test-media/made/, named by a hash of the ffmpeg program
// and the command) and copied to the command's output the next time, by any
// test process of the build. Judges that read our own output always run.
// QM_MADE_MEDIA=off in the environment makes every command run.
#pragma once

#include "GoldenChecksum.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace qm::test {

// Where a command's output is kept: `kept` empty when the command is not
// one whose output can be kept.
struct MadeMediaRecipe {
  std::string output;
  std::string kept;
};

namespace made_media_detail {

// ffmpeg's options that take no value (the rest take one).
inline bool TakesNoValue(const std::string& option) {
  static const char* const kFlags[] = {"-y",       "-n",      "-nostdin", "-hide_banner", "-an",
                                       "-vn",      "-sn",     "-dn",      "-shortest",    "-stats",
                                       "-nostats", "-copyts", "-re",      "-xerror",      "-start_at_zero"};
  for (const char* flag : kFlags) {
    if (option == flag) return true;
  }
  return false;
}

// Values that name files ffmpeg would read or write besides its output
// (movie sources, filter and pass files) make a command's result depend on
// more than its words.
inline bool ReachesFiles(const std::string& option, const std::string& value) {
  return option == "-filter_script" || option == "-filter_complex_script" || option == "-pass" ||
         option == "-passlogfile" || option == "-attach" || option == "-dump_attachment" ||
         option == "-vstats_file" || value.find("movie") != std::string::npos ||
         value.find("file") != std::string::npos;
}

inline std::string KeptFolder() {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return std::string();
  std::string folder(self, static_cast<size_t>(n));
  folder.resize(folder.rfind('/'));
  return folder + "/test-media/made";
}

}  // namespace made_media_detail

// The recipe of argv (the program's absolute path first): kept media only
// for ffmpeg with lavfi inputs alone and exactly one output, a file named
// last.
inline MadeMediaRecipe MadeMediaRecipeOf(const std::vector<std::string>& argv) {
  using namespace made_media_detail;
  MadeMediaRecipe recipe;
  const char* setting = std::getenv("QM_MADE_MEDIA");
  if (setting != nullptr && std::strcmp(setting, "off") == 0) return recipe;
  if (argv.size() < 4 || std::filesystem::path(argv[0]).filename() != "ffmpeg") return recipe;
  std::string format;
  int inputs = 0;
  size_t outputs = 0;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string& word = argv[i];
    if (word.size() > 1 && word[0] == '-') {
      if (TakesNoValue(word)) continue;
      if (i + 1 >= argv.size() || ReachesFiles(word, argv[i + 1])) return recipe;
      if (word == "-i") {
        if (format != "lavfi") return recipe;
        ++inputs;
      }
      format = word == "-f" ? argv[i + 1] : word == "-i" ? std::string() : format;
      ++i;
      continue;
    }
    ++outputs;
  }
  const std::string& output = argv.back();
  const bool fileOutput = output != "-" && output.rfind("pipe:", 0) != 0 &&
                          output.find('%') == std::string::npos && output[0] != '-';
  if (inputs == 0 || outputs != 1 || !fileOutput) return recipe;

  struct stat program {};
  if (::stat(argv[0].c_str(), &program) != 0) return recipe;
  const std::string folder = KeptFolder();
  if (folder.empty()) return recipe;
  std::string words = std::to_string(program.st_size) + "\n" + std::to_string(program.st_mtime) + "\n";
  for (size_t i = 1; i + 1 < argv.size(); ++i) words += argv[i] + "\n";
  char name[24];
  std::snprintf(name, sizeof name, "%016" PRIx64, Fnv1a(words));
  recipe.output = output;
  recipe.kept = folder + "/" + name + std::filesystem::path(output).extension().string();
  return recipe;
}

// Before running argv: when its output is kept (and ffmpeg would write over
// an existing file), copies it to the output and returns true; the caller
// then answers as ffmpeg would have (status 0, nothing printed).
inline bool TakeMadeMedia(const std::vector<std::string>& argv) {
  const MadeMediaRecipe recipe = MadeMediaRecipeOf(argv);
  if (recipe.kept.empty()) return false;
  std::error_code error;
  if (!std::filesystem::is_regular_file(recipe.kept, error)) return false;
  bool overwrite = false;
  for (const std::string& word : argv) overwrite = overwrite || word == "-y";
  if (!overwrite && std::filesystem::exists(recipe.output, error)) return false;
  return std::filesystem::copy_file(recipe.kept, recipe.output,
                                    std::filesystem::copy_options::overwrite_existing, error) &&
         !error;
}

// After argv ran and succeeded: keeps a copy of its output for the next
// run of the same command (made under a name of this thread and renamed, so
// another process never takes half a file).
inline void KeepMadeMedia(const std::vector<std::string>& argv) {
  const MadeMediaRecipe recipe = MadeMediaRecipeOf(argv);
  if (recipe.kept.empty()) return;
  std::error_code error;
  if (std::filesystem::exists(recipe.kept, error) || std::filesystem::file_size(recipe.output, error) == 0 ||
      error) {
    return;
  }
  std::filesystem::create_directories(std::filesystem::path(recipe.kept).parent_path(), error);
  const std::string partial = recipe.kept + ".partial-" + std::to_string(::getpid()) + "-" +
                              std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()));
  if (std::filesystem::copy_file(recipe.output, partial, std::filesystem::copy_options::overwrite_existing,
                                 error) &&
      !error) {
    std::filesystem::rename(partial, recipe.kept, error);
  }
  if (error) std::filesystem::remove(partial, error);
}

}  // namespace qm::test
