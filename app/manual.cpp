#include "app/manual.h"

#include <string>
#include <vector>

#include "app/options.h"
#include "formats/file_formats.h"
#include "lang/open_file.h"

namespace tovik {

namespace {

// Text as the man macros take it: a backslash and a minus escaped, and a
// line that would start with a control character guarded.
std::string Roff(const std::string& text) {
  std::string out;
  bool line_start = true;
  for (char c : text) {
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
    line_start = c == '\n';
  }
  return out;
}

// An option's names in bold and its value in italics, as manual pages show
// them: "\fB\-e\fR \fISTATEMENT\fR".
std::string RoffNames(const OptionInfo& o) {
  std::string names;
  if (o.short_name != 0) names += "\\fB" + Roff(std::string("-") + o.short_name) + "\\fR";
  if (o.short_name != 0 && o.long_name != nullptr) names += ", ";
  if (o.long_name != nullptr) names += "\\fB" + Roff(std::string("--") + o.long_name) + "\\fR";
  if (o.value != nullptr) {
    if (!names.empty()) names += " ";
    names += "\\fI" + Roff(o.value) + "\\fR";
  }
  return names;
}

std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

std::string ManualPage(const std::string& version, const std::string& date) {
  std::string page;
  page += ".\\\" Made from the options table of tovik (app/options.cpp); do not edit.\n";
  page += ".TH TOVIK 1 \"" + date + "\" \"tovik " + version + "\" \"User Commands\"\n";
  page += ".SH NAME\n";
  page += "tovik \\- edit the palette, colour map and bitmaps of a 256\\-colour game\n";
  page += ".SH SYNOPSIS\n";
  page += ".B tovik\n";
  page += "[\\fINAME\\fR...] [\\fIOPTION\\fR...]\n";
  page += ".SH DESCRIPTION\n";
  page += Roff(
      "tovik edits the colour data of an 8-bit, 256-colour game: its palette (.PAL, 768 bytes), "
      "its colour map of 32 light levels with the HL row (.CMP, 8320 bytes) and its bitmaps "
      "(.BM). It shows them on one 320 x 200 screen in a window, where the mouse picks and "
      "paints colours, and runs a one-line command language for bulk edits.\n");
  page += ".PP\n";
  page += Roff(
      "Each NAME is opened by its ending (.PAL, .CMP or .BM, in any case); a later name of a "
      "kind replaces an earlier one. Without names tovik opens secbase.PAL, secbase.CMP and "
      "SEC_CMP.bm in the current folder; when none of them is there, a window opens on the "
      "demo files instead, which are only read. A file dropped on the window is opened by its "
      "ending, as LOAD opens it.\n");
  page += ".PP\n";
  page += Roff(
      "With -e, -f or --screenshot no window opens: the statements run as if typed and "
      "committed with Enter, and every message that would wait for a key goes to standard "
      "error. In the window F1 shows the whole reference text (Esc leaves it).\n");
  page += ".SH OPTIONS\n";
  for (const OptionInfo& o : OptionTable()) {
    page += ".TP\n";
    page += RoffNames(o) + "\n";
    page += Roff(o.help) + "\n";
  }
  page += ".PP\n" + Roff(kOptionNotes);
  page += ".SH EXIT STATUS\n";
  page += Roff(kExitStatusText);
  page += ".SH FILES\n";
  page += ".TP\n.I share/tovik/\n";
  page += Roff(
      "under the installation prefix (/usr/share/tovik/ for the package): the demo files "
      "secbase.PAL, secbase.CMP and SEC_CMP.bm, and the reference text tovik.ref that F1 "
      "shows. A tovik.ref in the current folder is shown instead.\n");
  page += ".TP\n.I $XDG_STATE_HOME/tovik/recovery/\n";
  page += Roff(
      "(or ~/.local/state/tovik/recovery/): the tables a windowed run had not saved when it "
      "ended, one folder a run; see --recover. The next windowed start in the same folder "
      "offers the newest of them back (R restores, Esc forgets); ANSWERED.txt in a folder marks "
      "it as answered.\n");
  page += ".SH EXAMPLES\n";
  page += ".TP\n.B tovik level2.pal level2.cmp wall.bm\n";
  page += "Edit these three files in the window.\n";
  page += ".TP\n";
  page +=
      "\\fBtovik secbase.PAL \\-e \"PAL[0\\-255][0\\-2]=0\\-63\" \\-e \"SAVE PAL,GREY.PAL\"\\fR\n";
  page += "Write a grey palette to GREY.PAL without a window.\n";
  page += ".TP\n";
  page += "\\fBtovik \\-\\-screenshot main.png \\-\\-scale=2\\fR\n";
  page += "Write the main screen as a picture.\n";
  return page;
}

std::string BashCompletion() {
  std::string options;
  std::string cases;
  for (const OptionInfo& o : OptionTable()) {
    std::vector<std::string> names;
    if (o.short_name != 0) names.push_back(std::string("-") + o.short_name);
    if (o.long_name != nullptr) names.push_back(std::string("--") + o.long_name);
    std::string pattern;
    for (const std::string& n : names) {
      options += (options.empty() ? "" : " ") + n;
      pattern += (pattern.empty() ? "" : "|") + n;
    }
    if (!o.takes_value || names.empty()) continue;
    std::string action;
    switch (o.completion) {
      case ValueCompletion::AnyFile:
        action = "_tovik_files \"$cur\"";
        break;
      case ValueCompletion::PngFile:
        action = "_tovik_files \"$cur\" .png";
        break;
      case ValueCompletion::Choices: {
        std::string words = o.value;
        for (char& c : words) {
          if (c == '|') c = ' ';
        }
        action = "COMPREPLY=($(compgen -W '" + words + "' -- \"$cur\"))";
        break;
      }
      case ValueCompletion::TableFiles:
      case ValueCompletion::None:
        action = "COMPREPLY=()";
        break;
    }
    cases += "        " + pattern + ")\n            " + action + "\n            return ;;\n";
  }
  std::string endings;
  for (const FileFormat& f : FileFormats()) {
    if (f.native) endings += " " + LowerCase(f.ending);
  }

  std::string script;
  script += "# bash completion for tovik; made from its options table, do not edit.\n";
  script += "\n";
  script += "# The folders and files that begin with $1 and end, in any case, in one\n";
  script += "# of the endings that follow it (every file when none follows).\n";
  script += "_tovik_files()\n{\n";
  script += "    local f e cur=$1 IFS=$'\\n'\n";
  script += "    shift\n";
  script += "    COMPREPLY=()\n";
  script += "    for f in $(compgen -f -- \"$cur\"); do\n";
  script += "        if [[ -d $f || $# -eq 0 ]]; then\n";
  script += "            COMPREPLY+=(\"$f\")\n";
  script += "            continue\n";
  script += "        fi\n";
  script += "        for e in \"$@\"; do\n";
  script += "            [[ ${f,,} == *\"$e\" ]] && COMPREPLY+=(\"$f\")\n";
  script += "        done\n";
  script += "    done\n";
  script += "}\n\n";
  script += "_tovik()\n{\n";
  script += "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n";
  script += "    # --screen=grid arrives as three words: --screen, = and grid.\n";
  script += "    if [[ $cur == = ]]; then\n";
  script += "        cur=\n";
  script += "    elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then\n";
  script += "        prev=${COMP_WORDS[COMP_CWORD-2]}\n";
  script += "    fi\n";
  script += "    case $prev in\n";
  script += cases;
  script += "    esac\n";
  script += "    local word\n";
  script += "    for word in \"${COMP_WORDS[@]:1:COMP_CWORD-1}\"; do\n";
  script += "        [[ $word == -- ]] && { _tovik_files \"$cur\"" + endings + "; return; }\n";
  script += "    done\n";
  script += "    if [[ $cur == -* ]]; then\n";
  script += "        COMPREPLY=($(compgen -W '" + options + "' -- \"$cur\"))\n";
  script += "        return\n";
  script += "    fi\n";
  script += "    _tovik_files \"$cur\"" + endings + "\n";
  script += "}\n";
  script += "complete -o filenames -F _tovik tovik\n";
  return script;
}

}  // namespace tovik
