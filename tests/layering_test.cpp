// The layers are used one way only: every `#include "..."` of the sources
// names a header of the file's own layer or of a layer that tests/layers.txt
// lets it use, SDL is included only in platform/sdl/, and the libraries of
// the top-level CMakeLists.txt link the same arrows as the file says.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/process.h"

namespace tovik {
namespace {

namespace fs = std::filesystem;

// A layer (its folder) and the layers it may use.
using LayerMatrix = std::map<std::string, std::set<std::string>>;
// The text of each file, by its path from the source root.
using Sources = std::map<std::string, std::string>;

std::string Join(const std::set<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : " ") + name;
  return joined.empty() ? "nothing" : joined;
}

// Reads lines of "layer: the layers it may use", '#' starting a comment.
// What is wrong with the text goes to `errors`.
LayerMatrix ParseLayers(const std::string& text, std::vector<std::string>& errors) {
  LayerMatrix layers;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string name;
    if (!(words >> name)) continue;
    const std::string where = "layers.txt:" + std::to_string(number) + ": ";
    if (!name.ends_with(':')) {
      errors.push_back(where + "no ':' after the layer " + name);
      continue;
    }
    name.pop_back();
    if (layers.contains(name)) errors.push_back(where + name + " has a second line");
    std::set<std::string>& uses = layers[name];
    for (std::string used; words >> used;) uses.insert(used);
  }
  for (const auto& [name, uses] : layers) {
    for (const std::string& used : uses) {
      if (!layers.contains(used)) {
        errors.push_back(name + " uses " + used + ", which has no line");
      } else if (used != name && layers.at(used).contains(name)) {
        errors.push_back(name + " and " + used + " use each other");
      }
    }
  }
  return layers;
}

// The layer of a path: the deepest layer folder it lies in, "" for none.
std::string LayerOf(const LayerMatrix& layers, std::string_view path) {
  std::string layer;
  for (const auto& entry : layers) {
    const std::string& name = entry.first;
    if (name.size() > layer.size() && path.starts_with(name + "/")) layer = name;
  }
  return layer;
}

bool IsTestFile(const std::string& path) {
  const fs::path p(path);
  const std::string stem = p.stem().string();
  const std::string name = p.filename().string();
  return stem.ends_with("_test") || stem.ends_with("_tests") ||
         name.find("test_support") != std::string::npos ||
         name.find("fixture") != std::string::npos || path.find("/tests/") != std::string::npos;
}

// The header a quoted include names, as a path from the source root: the
// file beside the includer when there is one (as the compiler looks first),
// else the path from the root, the one include folder of every library.
std::string Resolve(const Sources& sources, const std::string& from, const std::string& included) {
  const std::string beside =
      (fs::path(from).parent_path() / included).lexically_normal().generic_string();
  if (sources.contains(beside)) return beside;
  return fs::path(included).lexically_normal().generic_string();
}

// Every include of a file in a layer that the matrix does not allow, as
// "path:line: what is wrong". Files in no layer (tests/) are not read.
std::vector<std::string> IncludeViolations(const LayerMatrix& layers, const Sources& sources) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]*)[>"])");
  std::vector<std::string> found;
  for (const auto& [path, text] : sources) {
    const std::string layer = LayerOf(layers, path);
    if (layer.empty()) continue;
    const std::set<std::string>& uses = layers.at(layer);
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, kInclude)) continue;
      const std::string where = path + ":" + std::to_string(number) + ": ";
      const std::string included = m[2];
      if (m[1] == "<") {
        // Other angle-bracket includes are system headers.
        if (included.starts_with("SDL") && !path.starts_with("platform/sdl/")) {
          found.push_back(where + "<" + included + ">: SDL only in platform/sdl/");
        }
        if (included.starts_with("emscripten") && !path.starts_with("platform/web/") &&
            !path.starts_with("app/web/")) {
          found.push_back(where + "<" + included +
                          ">: emscripten only in platform/web/ and app/web/");
        }
        continue;
      }
      const std::string header = Resolve(sources, path, included);
      const std::string to = LayerOf(layers, header);
      if (to == layer || uses.contains(to)) continue;
      if (header.starts_with("tests/")) {
        if (!IsTestFile(path)) found.push_back(where + header + ": only test files include tests/");
      } else if (to.empty()) {
        found.push_back(where + header + " is in no layer");
      } else {
        found.push_back(where + layer + " may not include " + header + " (" + to + ")");
      }
    }
  }
  return found;
}

// The CMake text without its comments.
std::string WithoutComments(std::string_view text) {
  std::string kept;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == '#' && !quoted) {
      while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
      continue;
    }
    kept += text[i];
  }
  return kept;
}

// The library of a layer: tovik_ and the folder, '/' written '_'.
std::string LibraryOf(std::string layer) {
  for (char& c : layer) c = c == '/' ? '_' : c;
  return "tovik_" + layer;
}

// Where the libraries that tovik_layer() makes and the layers disagree: a
// library without a layer, a top-level layer without a library, or a library
// that reaches (directly or through another) other layers than its layer
// may use. A sub-folder layer may have no library of its own.
std::vector<std::string> LinkDrift(const LayerMatrix& layers, std::string_view cmake) {
  const std::string text = WithoutComments(cmake);
  std::map<std::string, std::string> layer_of_library;
  for (const auto& entry : layers) layer_of_library[LibraryOf(entry.first)] = entry.first;

  std::vector<std::string> drift;
  std::map<std::string, std::set<std::string>> links;  // library -> layer libraries it links
  static const std::regex kLayer(R"((^|\n)[ \t]*tovik_layer\([ \t]*(\w+))");
  for (std::sregex_iterator it(text.begin(), text.end(), kLayer), end; it != end; ++it) {
    const std::string library = "tovik_" + (*it)[2].str();
    if (!layer_of_library.contains(library)) {
      drift.push_back(library + " is the library of no layer in tests/layers.txt");
    }
    links[library];
  }
  static const std::regex kLink(R"(target_link_libraries\(\s*(tovik_\w+)([^)]*)\))");
  static const std::regex kLibrary(R"(\btovik_\w+)");
  for (std::sregex_iterator it(text.begin(), text.end(), kLink), end; it != end; ++it) {
    if (!links.contains((*it)[1])) continue;
    const std::string args = (*it)[2];
    for (std::sregex_iterator lib(args.begin(), args.end(), kLibrary); lib != end; ++lib) {
      links[(*it)[1]].insert(lib->str());
    }
  }

  for (const auto& [layer, uses] : layers) {
    const std::string library = LibraryOf(layer);
    if (!links.contains(library)) {
      if (layer.find('/') == std::string::npos) drift.push_back(layer + " has no library");
      continue;
    }
    std::set<std::string> reached;
    std::vector<std::string> todo(links[library].begin(), links[library].end());
    while (!todo.empty()) {
      const std::string next = todo.back();
      todo.pop_back();
      if (!reached.insert(next).second) continue;
      todo.insert(todo.end(), links[next].begin(), links[next].end());
    }
    std::set<std::string> linked, allowed;
    for (const std::string& lib : reached) {
      linked.insert(layer_of_library.contains(lib) ? layer_of_library[lib] : lib);
    }
    for (const std::string& used : uses) {
      if (links.contains(LibraryOf(used))) allowed.insert(used);
    }
    if (linked != allowed) {
      drift.push_back(library + " reaches " + Join(linked) + "; tests/layers.txt lets " + layer +
                      " use " + Join(allowed));
    }
  }
  return drift;
}

// The .h and .cpp files under the folders of the layers and under tests/.
Sources ReadSources(const fs::path& root, const LayerMatrix& layers) {
  std::set<std::string> folders = {"tests"};
  for (const auto& entry : layers) folders.insert(entry.first.substr(0, entry.first.find('/')));
  Sources sources;
  for (const std::string& folder : folders) {
    for (const auto& file : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = file.path().extension().string();
      if (!file.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      const std::string path = file.path().lexically_relative(root).generic_string();
      sources[path] = testing::ReadFile(file.path().string());
    }
  }
  return sources;
}

LayerMatrix ProjectLayers() {
  std::vector<std::string> errors;
  LayerMatrix layers =
      ParseLayers(testing::ReadFile(std::string(TOVIK_SOURCE_DIR) + "/tests/layers.txt"), errors);
  for (const std::string& e : errors) ADD_FAILURE() << e;
  if (layers.empty()) ADD_FAILURE() << "tests/layers.txt names no layer";
  return layers;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line + "\n";
  return joined;
}

// Not run until the sources keep to their layers; run it with
// --gtest_also_run_disabled_tests to see what is still in the way.
TEST(Layering, EveryIncludeIsOfALayerTheFileMayUse) {
  const LayerMatrix layers = ProjectLayers();
  const Sources sources = ReadSources(TOVIK_SOURCE_DIR, layers);
  // A layer without files would mean the walk looked in the wrong place.
  for (const auto& entry : layers) {
    bool any = false;
    for (const auto& file : sources) any = any || LayerOf(layers, file.first) == entry.first;
    EXPECT_TRUE(any) << "no source file in " << entry.first;
  }
  const std::vector<std::string> found = IncludeViolations(layers, sources);
  EXPECT_TRUE(found.empty()) << found.size() << " includes go against tests/layers.txt:\n"
                             << Lines(found);
}

TEST(Layering, LibrariesLinkTheLayersOfTheLayerFile) {
  const LayerMatrix layers = ProjectLayers();
  const std::vector<std::string> drift =
      LinkDrift(layers, testing::ReadFile(std::string(TOVIK_SOURCE_DIR) + "/CMakeLists.txt"));
  EXPECT_TRUE(drift.empty()) << Lines(drift);
}

// The checker itself, on a small hand-made tree.

constexpr const char* kExampleLayers = R"(# the arrows
model:
formats: model
files: model formats
lang: model formats files
platform:
platform/sdl: platform
editor: model formats files lang platform
app: model formats files lang platform platform/sdl editor
)";

LayerMatrix ExampleLayers() {
  std::vector<std::string> errors;
  LayerMatrix layers = ParseLayers(kExampleLayers, errors);
  EXPECT_TRUE(errors.empty()) << Lines(errors);
  return layers;
}

// A tree that keeps to its layers in every way the checker allows.
Sources CleanTree() {
  return {
      {"model/tables.h", "#pragma once\n#include <array>\n"},
      {"formats/pal.h", "#pragma once\n#include \"model/tables.h\"\n"},
      // Beside the includer first, as the compiler looks.
      {"formats/pal.cpp", "#include \"pal.h\"\n\n#include <string>\n"},
      {"formats/pal_test.cpp",
       "#include <gtest/gtest.h>\n#include \"formats/pal.h\"\n#include \"tests/process.h\"\n"},
      {"files/table_io.cpp", "#include \"formats/pal.h\"\n#include \"model/tables.h\"\n"},
      {"lang/statements.cpp", "  #  include \"files/table_io.h\"\n"},
      {"platform/display.h", "#pragma once\n#include <cstdint>\n"},
      {"platform/sdl/sdl_backend.h", "#include <SDL.h>\n#include \"platform/display.h\"\n"},
      {"platform/sdl/tests/window_tests.cpp", "#include \"platform/sdl/sdl_backend.h\"\n"},
      {"editor/session.h", "#include \"lang/statements.h\"\n#include \"platform/display.h\"\n"},
      {"editor/screens/screens.h", "#include \"editor/session.h\"\n"},
      {"editor/screens/screens_test_support.h", "#include \"tests/session_fixture.h\"\n"},
      {"app/main.cpp",
       "#include \"editor/screens/screens.h\"\n#include \"platform/sdl/sdl_window.h\"\n"},
      // tests/ is no layer: it may include anything.
      {"tests/session_fixture.h", "#include \"app/program.h\"\n#include <SDL.h>\n"},
  };
}

TEST(Layering, CheckerPassesATreeThatKeepsToItsLayers) {
  EXPECT_EQ(Lines(IncludeViolations(ExampleLayers(), CleanTree())), "");
}

TEST(Layering, CheckerNamesTheFileAndLineOfEachWrongInclude) {
  struct Case {
    const char* path;
    const char* include;  // line 2 of the file
    const char* message;
  };
  const Case kCases[] = {
      {"formats/extra.cpp", "#include \"editor/session.h\"",
       "formats/extra.cpp:2: formats may not include editor/session.h (editor)"},
      // Layers side by side have no arrow between them.
      {"platform/extra.cpp", "#include \"model/tables.h\"",
       "platform/extra.cpp:2: platform may not include model/tables.h (model)"},
      {"lang/extra.h", "#include \"editor/screens/screens.h\"",
       "lang/extra.h:2: lang may not include editor/screens/screens.h (editor)"},
      {"platform/extra.h", "#include \"platform/sdl/sdl_backend.h\"",
       "platform/extra.h:2: platform may not include platform/sdl/sdl_backend.h (platform/sdl)"},
      {"model/extra.cpp", "#include \"../editor/session.h\"",
       "model/extra.cpp:2: model may not include editor/session.h (editor)"},
      // A test belongs to its folder's layer.
      {"files/extra_test.cpp", "#include \"lang/statements.h\"",
       "files/extra_test.cpp:2: files may not include lang/statements.h (lang)"},
      {"files/extra.cpp", "#include \"tests/process.h\"",
       "files/extra.cpp:2: tests/process.h: only test files include tests/"},
      {"app/extra.cpp", "#include <SDL2/SDL_events.h>",
       "app/extra.cpp:2: <SDL2/SDL_events.h>: SDL only in platform/sdl/"},
      {"editor/extra.cpp", "#include <emscripten/html5.h>",
       "editor/extra.cpp:2: <emscripten/html5.h>: emscripten only in platform/web/ and app/web/"},
      {"app/extra.cpp", "#include \"vendor/lib.h\"",
       "app/extra.cpp:2: vendor/lib.h is in no layer"},
  };
  for (const Case& c : kCases) {
    Sources tree = CleanTree();
    tree[c.path] = std::string("#pragma once\n") + c.include + "\n";
    EXPECT_EQ(Lines(IncludeViolations(ExampleLayers(), tree)), std::string(c.message) + "\n")
        << c.include;
  }
}

TEST(Layering, LayerFileRefusesWhatItCannotMean) {
  const std::pair<const char*, const char*> kCases[] = {
      {"model:\nformats model\n", "layers.txt:2: no ':' after the layer formats"},
      {"model:\nmodel: model\n", "layers.txt:2: model has a second line"},
      {"model: tables\n", "model uses tables, which has no line"},
      {"model: formats\nformats: model\n", "formats and model use each other"},
  };
  for (const auto& [text, error] : kCases) {
    std::vector<std::string> errors;
    ParseLayers(text, errors);
    EXPECT_NE(Lines(errors).find(error), std::string::npos) << text << "gave:\n" << Lines(errors);
  }
}

TEST(Layering, LinkCheckFindsEveryWayTheLibrariesDrift) {
  const std::string kLayers = "model:\nformats: model\nfiles: model formats\nfiles/sub: model\n";
  // files reaches model through formats; files/sub is no library.
  const std::string kMatching = R"(function(tovik_layer name)
endfunction()
tovik_layer(model model/*.cpp)
tovik_layer(formats formats/*.cpp)  # target_link_libraries(tovik_formats PUBLIC tovik_files)
target_link_libraries(tovik_formats PUBLIC tovik_model)
tovik_layer(files files/*.cpp)
target_link_libraries(tovik_files PUBLIC tovik_formats
                                         Threads::Threads)
add_executable(tool tool.cpp)
target_link_libraries(tool PRIVATE tovik_files)
)";
  const std::pair<std::string, const char*> kCases[] = {
      {kMatching, ""},
      {kMatching + "target_link_libraries(tovik_model PUBLIC tovik_files)\n",
       "tovik_model reaches files formats model; tests/layers.txt lets model use nothing"},
      {kMatching + "tovik_layer(lang lang/*.cpp)\n",
       "tovik_lang is the library of no layer in tests/layers.txt"},
      {"tovik_layer(model model/*.cpp)\ntovik_layer(files files/*.cpp)\n",
       "formats has no library"},
  };
  std::vector<std::string> errors;
  const LayerMatrix layers = ParseLayers(kLayers, errors);
  ASSERT_TRUE(errors.empty()) << Lines(errors);
  for (const auto& [cmake, drift] : kCases) {
    const std::string found = Lines(LinkDrift(layers, cmake));
    if (*drift == '\0') {
      EXPECT_EQ(found, "") << cmake;
    } else {
      EXPECT_NE(found.find(drift), std::string::npos) << cmake << "gave:\n" << found;
    }
  }
}

}  // namespace
}  // namespace tovik
