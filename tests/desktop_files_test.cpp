// What the build makes for the desktop, checked as the desktop's own tools
// check it: the manual page says what --help says, the completion completes,
// the menu entry, the file types and the AppStream record validate, and the
// icons are there at every size.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/icon.h"
#include "tests/process.h"

namespace tovik {
namespace {

using testing::FindOnPath;
using testing::MakeTempDir;
using testing::ReadFile;
using testing::RunProgram;
using testing::RunTovik;
using testing::WriteFile;

const std::string kBuild = TOVIK_BINARY_DIR;
const std::string kSource = TOVIK_SOURCE_DIR;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// A line of the man macros as a reader sees it: fonts dropped, escapes
// undone.
std::string Unroff(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 >= line.size()) {
      out += line[i];
      continue;
    }
    const char next = line[++i];
    if (next == 'f' && i + 1 < line.size()) {
      ++i;  // \fB, \fI, \fR
    } else if (next == '-') {
      out += '-';
    } else if (next == 'e') {
      out += '\\';
    } else if (next != '&') {
      out += next;
    }
  }
  return out;
}

// Runs of blanks and line ends as one blank, for texts that each reflow.
std::string Words(const std::string& text) {
  std::string out;
  std::stringstream in(text);
  std::string word;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// The option lines of --help: names, then two blanks or more, then the help.
Entries HelpEntries(const std::string& help) {
  Entries entries;
  for (const std::string& line : Lines(help)) {
    if (line.rfind("  ", 0) != 0) continue;
    const size_t gap = line.find("  ", 2);
    if (gap == std::string::npos) continue;
    const size_t help_start = line.find_first_not_of(' ', gap);
    entries.emplace_back(line.substr(2, gap - 2), line.substr(help_start));
  }
  return entries;
}

// The items of the manual page's OPTIONS section: .TP, the names, the help.
Entries ManualEntries(const std::string& page, std::string* notes) {
  Entries entries;
  const std::vector<std::string> lines = Lines(page);
  bool in_options = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(".SH", 0) == 0) in_options = lines[i] == ".SH OPTIONS";
    if (!in_options) continue;
    if (lines[i] == ".TP" && i + 2 < lines.size()) {
      entries.emplace_back(Unroff(lines[i + 1]), Unroff(lines[i + 2]));
      i += 2;
    } else if (lines[i] == ".PP") {
      for (size_t k = i + 1; k < lines.size() && lines[k][0] != '.'; ++k) {
        *notes += Unroff(lines[k]) + "\n";
      }
    }
  }
  return entries;
}

TEST(DesktopFiles, TheManualPageListsWhatHelpLists) {
  const testing::ProcessResult help = RunTovik({"--help"}, MakeTempDir());
  ASSERT_EQ(help.status, 0);
  const std::string page = ReadFile(kBuild + "/share/man/man1/tovik.1");
  ASSERT_FALSE(page.empty()) << "the build made no manual page";
  std::string notes;
  const Entries from_help = HelpEntries(help.out);
  ASSERT_GE(from_help.size(), 10u);
  EXPECT_EQ(ManualEntries(page, &notes), from_help)
      << "the manual page and --help list other options";
  // The lines after the options, on their forms and the exit status.
  const std::string after = help.out.substr(help.out.find("\n\n", help.out.find("--version")));
  EXPECT_NE(Words(after).find(Words(notes)), std::string::npos) << notes;
  const std::string exit_status = page.substr(page.find(".SH EXIT STATUS\n") + 16);
  EXPECT_NE(Words(after).find(Words(Unroff(exit_status.substr(0, exit_status.find(".SH"))))),
            std::string::npos);
  // Debian keeps manual pages compressed: the installed one is the same page.
  EXPECT_TRUE(testing::Exists(kBuild + "/share/man/man1/tovik.1.gz"));
}

TEST(DesktopFiles, TheManualPageRendersWithoutWarnings) {
  const std::string man = FindOnPath("man");
  if (man.empty()) GTEST_SKIP() << "man is not installed";
  const testing::ProcessResult r = RunProgram(
      man, {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", kBuild + "/share/man/man1/tovik.1"},
      MakeTempDir());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

// What the bash completion offers for the words typed so far (the last one
// is the word being completed), in folder `dir`.
std::vector<std::string> Complete(const std::string& dir, const std::vector<std::string>& words) {
  std::string array;
  for (const std::string& w : words) array += " '" + w + "'";
  const std::string script = "source '" + kBuild +
                             "/share/bash-completion/completions/tovik' || exit 9\n"
                             "COMP_WORDS=(tovik" +
                             array + ")\nCOMP_CWORD=" + std::to_string(words.size()) +
                             "\n_tovik\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
  const testing::ProcessResult r = RunProgram("/bin/bash", {"-c", script}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> got;
  for (const std::string& line : Lines(r.out)) {
    if (!line.empty()) got.push_back(line);
  }
  std::sort(got.begin(), got.end());
  return got;
}

TEST(DesktopFiles, TheCompletionOffersOptionsChoicesAndFilesByTheirEndings) {
  const std::string dir = MakeTempDir();
  for (const char* name : {"a.pal", "B.CMP", "c.Bm", "notes.txt", "shot.png"}) {
    WriteFile(dir + "/" + name, "x");
  }
  ASSERT_EQ(RunProgram("/bin/mkdir", {dir + "/levels"}, dir).status, 0);
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    V words;
    V offered;
  };
  const Case cases[] = {
      {"long options", {"--sc"}, {"--scale", "--screen", "--screenshot"}},
      {"short options",
       {"-"},
       {"--fullscreen", "--help", "--light", "--recover", "--scale", "--screen", "--screenshot",
        "--seed", "--version", "-e", "-f", "-h"}},
      {"the screens", {"--screen", ""}, {"grid", "info", "main", "preview"}},
      {"the screens after =", {"--screen", "=", "p"}, {"preview"}},
      {"table files in any case, and folders", {""}, {"B.CMP", "a.pal", "c.Bm", "levels"}},
      {"after a name", {"a.pal", "B"}, {"B.CMP"}},
      {"a picture to write", {"--screenshot", ""}, {"levels", "shot.png"}},
      {"a script of any name", {"-f", "n"}, {"notes.txt"}},
      {"nothing to offer for a number", {"--scale", ""}, {}},
      {"names after --", {"--", "-"}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Complete(dir, c.words), c.offered) << c.name;
  }
}

std::string Tool(const std::string& name) {
  const std::string path = FindOnPath(name);
  // scripts/setup.sh installs these with the test tools.
  EXPECT_FALSE(path.empty()) << name << " is not installed; scripts/setup.sh tests installs it";
  return path;
}

TEST(DesktopFiles, TheMenuEntryValidates) {
  const std::string tool = Tool("desktop-file-validate");
  if (tool.empty()) return;
  const testing::ProcessResult r =
      RunProgram(tool, {kSource + "/data/desktop/tovik.desktop"}, MakeTempDir());
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out + r.err, "");
  const std::string entry = ReadFile(kSource + "/data/desktop/tovik.desktop");
  EXPECT_NE(entry.find("\nExec=tovik %F\n"), std::string::npos);
  EXPECT_NE(entry.find("\nIcon=tovik\n"), std::string::npos);
}

TEST(DesktopFiles, TheAppStreamRecordValidates) {
  const std::string tool = Tool("appstreamcli");
  if (tool.empty()) return;
  const testing::ProcessResult r = RunProgram(
      tool, {"validate", "--no-net", kSource + "/data/desktop/tovik.metainfo.xml"}, MakeTempDir());
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

// The file types as a desktop sees them once they are installed: the
// database built from them knows the endings in any case and the bitmap's
// first bytes.
TEST(DesktopFiles, TheFileTypesNameTheEndingsAndTheBitmapsMagic) {
  const std::string tool = Tool("update-mime-database");
  if (tool.empty()) return;
  const std::string dir = MakeTempDir();
  ASSERT_EQ(RunProgram("/bin/mkdir", {"-p", dir + "/mime/packages"}, dir).status, 0);
  WriteFile(dir + "/mime/packages/tovik.xml", ReadFile(kSource + "/data/desktop/tovik-mime.xml"));
  // Only a folder on the data path is one a desktop would look in.
  const testing::ProcessResult r = RunProgram(tool, {dir + "/mime"}, dir, {"XDG_DATA_DIRS=" + dir});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string globs = ReadFile(dir + "/mime/globs2");
  for (const char* line :
       {":application/x-tovik-palette:*.pal\n", ":application/x-tovik-colour-map:*.cmp\n",
        ":image/x-tovik-bitmap:*.bm\n"}) {
    EXPECT_NE(globs.find(line), std::string::npos) << line;
  }
  const std::string magic = ReadFile(dir + "/mime/magic");
  const std::string bitmap_magic = "[60:image/x-tovik-bitmap]\n>0=";
  const size_t at = magic.find(bitmap_magic);
  ASSERT_NE(at, std::string::npos);
  // The magic's length (two bytes, big-endian), then its four bytes.
  EXPECT_EQ(magic.substr(at + bitmap_magic.size(), 6), std::string("\0\4BM \x1e", 6));
  const std::string entry = ReadFile(kSource + "/data/desktop/tovik.desktop");
  EXPECT_NE(entry.find("MimeType=application/x-tovik-palette;application/x-tovik-colour-map;"
                       "image/x-tovik-bitmap;"),
            std::string::npos);
}

// The width, height and whether a pixel of the PNG file has alpha 0 at the
// corner and 255 in the middle.
struct IconFile {
  int width = 0;
  int height = 0;
  bool corner_clear = false;
  bool middle_opaque = false;
};

IconFile ReadIconFile(const std::string& path) {
  IconFile f;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return f;
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return f;
  f.width = static_cast<int>(image.width);
  f.height = static_cast<int>(image.height);
  f.corner_clear = pixels[3] == 0;
  const size_t middle = (static_cast<size_t>(f.height / 2) * f.width + f.width / 2) * 4;
  f.middle_opaque = pixels[middle + 3] == 255;
  return f;
}

TEST(DesktopFiles, TheIconIsDrawnAtEverySizeOfTheIconTheme) {
  for (const int size : kIconSizes) {
    const std::string n = std::to_string(size);
    const IconFile f =
        ReadIconFile(kBuild + "/share/icons/hicolor/" + n + "x" + n + "/apps/tovik.png");
    EXPECT_EQ(f.width, size);
    EXPECT_EQ(f.height, size);
    EXPECT_TRUE(f.corner_clear) << size;
    EXPECT_TRUE(f.middle_opaque) << size;
  }
}

// The README installed beside the reference text links to pictures; each
// link finds its file in the installed tree.
TEST(DesktopFiles, TheInstalledReadmeFindsEveryFileItLinksTo) {
  const std::string cmake = FindOnPath("cmake");
  ASSERT_FALSE(cmake.empty());
  const std::string prefix = MakeTempDir();
  const testing::ProcessResult r =
      RunProgram(cmake, {"--install", kBuild, "--prefix", prefix}, prefix);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string doc = prefix + "/share/doc/tovik/";
  const std::string readme = ReadFile(doc + "README.md");
  ASSERT_FALSE(readme.empty());
  size_t links = 0;
  for (size_t at = readme.find("]("); at != std::string::npos; at = readme.find("](", at + 2)) {
    const size_t end = readme.find(')', at);
    ASSERT_NE(end, std::string::npos);
    const std::string target = readme.substr(at + 2, end - at - 2);
    if (target.find("://") != std::string::npos || target.rfind('#', 0) == 0) continue;
    EXPECT_TRUE(testing::Exists(doc + target)) << target << " is linked but not installed";
    ++links;
  }
  EXPECT_GT(links, 0u);
}

}  // namespace
}  // namespace tovik
