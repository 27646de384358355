#include "cli/zorQuillexCli.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "cli/zorQuillexEntries.h"
#include "cli/zorQuillexJobs.h"
#include "cli/zorQuillexListing.h"
#include "cli/zorQuillexOutput.h"
#include "cli/zorQuillexRunIndex.h"
#include "meta/zorMetaHtml.h"
#include "meta/zorMetaRegistry.h"
#include "meta/zorMetaReportImages.h"
#include "meta/zorQuillexDataSource.h"
#include "platform/zorPlatform.h"

namespace zor {

namespace {

constexpr const char* kUsage =
    "Usage: quillex [-r] FILE... [-o DIR] [-j N]\n"
    "       quillex --tags [--only PATTERN]... [-r] FILE...\n"
    "       quillex --json [--only PATTERN]... [-r] FILE...\n"
    "       quillex --list [-r] FILE...\n"
    "       quillex --detect-string | --help | --version\n"
    "\n"
    "Writes the metadata report of each FILE as XHTML pages, one per information segment,\n"
    "with index.html showing them under a tab bar and the pictures in img/. A FILE that is a\n"
    "folder stands for the files in it (in name order; names starting with \".\" are left out).\n"
    "A run over several files also writes DIR/index.html, a table leading to every report.\n"
    "\n"
    "  -o DIR           output folder: for a single FILE, DIR itself; else one folder\n"
    "                   <file name>.quillex per file inside DIR (a name met again gets\n"
    "                   <file name>.2.quillex and so on); default: the current folder\n"
    "  -r, --recursive  take the files of sub-folders too\n"
    "  -j, --jobs N     write up to N reports at a time, each in a process of its own (1 to 64);\n"
    "                   default: one per processor quillex may run on. What is printed is the\n"
    "                   same, in the same order, whatever N is\n"
    "  --tags           print one line per entry and write nothing: GROUP, ID, NAME and VALUE\n"
    "                   separated by tabs (FILE first when there are several files); tabs, line\n"
    "                   breaks, backslashes and bytes that are not UTF-8 are escaped (\\t \\n \\\\\n"
    "                   \\xHH), values past 4096 bytes are cut and their length given\n"
    "  --json           print every file's tabs and their rows as JSON (group, name, id, type,\n"
    "                   size, offset, value, raw: the value as data), and write nothing\n"
    "  --only PATTERN   keep the entries whose GROUP:NAME or NAME matches the shell-style\n"
    "                   PATTERN (* ? [...], any case); may be given several times\n"
    "  --list           print the tab captions, one per line (\"== FILE\" before each file's\n"
    "                   when there are several), and write nothing\n"
    "  --detect-string  print the detect string the plug-in gives its host\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "Formats read: JPEG (EXIF, maker notes, XMP, Photoshop resources, FlashPix, JFIF and the\n"
    "camera segments), TIFF, Photoshop PSD, OLE2 compound documents (property sets), RIFF (AVI,\n"
    "WAVE, WebP), animated cursors (ANI) and RIFF palettes (PAL). A FILE in any other format is\n"
    "named with its first bytes (\"unknown format (starts with 25 50 44 46 2D)\"); a file in a\n"
    "folder that is in no format quillex reads is skipped and counted in the summary.\n"
    "\n"
    "A report folder is written whole or not at all: quillex builds it beside its place and puts it\n"
    "there when complete, replacing the folder of an earlier run. It never writes into or replaces\n"
    "a folder it did not write (one without its .quillex-report mark) unless that folder is empty,\n"
    "nor an index.html it did not write. At most 1000 pages are written per file; the index says\n"
    "what was left out.\n"
    "\n"
    "Exit status: 0 every FILE showed a tab; 1 a FILE named on the command line held nothing to\n"
    "show (files met in folders do not count); 2 usage error, a FILE or folder that cannot be\n"
    "read, or a report, a picture, the run's index or standard output that cannot be written;\n"
    "130, 143 or 129 stopped by SIGINT, SIGTERM or SIGHUP (work in progress removed); 141\n"
    "standard output's reader went away (quillex ends quietly, as other tools do).\n";

constexpr const char* kVersion = "quillex (zorQuillex) 0.1.0";
constexpr const char* kPictureFolder = "img";

struct TzorQuillexOptions {
  std::vector<std::string> Files;
  std::string OutputDir;
  int Jobs = 0;  // 0: one per usable processor
  bool Recursive = false;
  bool List = false;
  bool Json = false;
  bool Tags = false;
  std::vector<std::string> Only;  // --only patterns
  bool DetectString = false;
  bool Help = false;
  bool Version = false;
};

// One file to show; AFromFolder when a folder argument brought it.
struct TzorQuillexInput {
  std::string Path;
  bool FromFolder = false;
};

// What became of one file, for the exit status and the closing summary. foUnknown: a file met in
// a folder in no format quillex reads, skipped.
enum class TzorFileOutcome { foShown, foNothing, foError, foUnknown };

// Messages on standard error, and the progress line on a terminal, which every message clears
// first so the two never run into each other.
class TzorQuillexConsole {
 public:
  TzorQuillexConsole(std::ostream& AErr, bool ATerminal) : FErr(AErr), FTerminal(ATerminal) {}
  ~TzorQuillexConsole() { ClearProgress(); }

  std::ostream& Message() {
    ClearProgress();
    return FErr << "quillex: ";
  }
  void Progress(size_t AIndex, size_t ACount, const std::string& APath) {
    if (!FTerminal || ACount < 2) return;
    ClearProgress();
    std::string name = DisplayName(APath);
    // Kept to one line of a narrow terminal: "\r" cannot go back over a wrapped line.
    constexpr size_t kMaxName = 60;
    if (name.size() > kMaxName) {
      size_t cut = name.size() - kMaxName;
      while (cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) ++cut;
      name = "..." + name.substr(cut);
    }
    FErr << "[" << AIndex + 1 << "/" << ACount << "] " << name << std::flush;
    FShown = true;
  }
  std::ostream& Err() {
    ClearProgress();
    return FErr;
  }
  // Called before anything is written on standard output: on a terminal the two streams share
  // the screen, and a path must never continue the progress line.
  void BeforeOutput() { ClearProgress(); }
  void Flush() { FErr.flush(); }

 private:
  void ClearProgress() {
    if (!FShown) return;
    FErr << "\r\x1b[K" << std::flush;
    FShown = false;
  }

  std::ostream& FErr;
  bool FTerminal;
  bool FShown = false;
};

// A number of jobs from 1 to kMaxJobs, digits only; 0 for anything else.
int ParseJobs(const std::string& AText) {
  if (AText.empty() || AText.size() > 2 || AText.find_first_not_of("0123456789") != std::string::npos)
    return 0;
  const int jobs = std::stoi(AText);
  return jobs <= kMaxJobs ? jobs : 0;
}

// Gives false after writing the usage error.
bool ParseJobsArgument(const std::string& AOption, const std::string& AValue, TzorQuillexOptions& AOptions,
                       std::ostream& AErr) {
  AOptions.Jobs = ParseJobs(AValue);
  if (AOptions.Jobs > 0) return true;
  AErr << "quillex: " << AOption << " takes a number of jobs from 1 to " << kMaxJobs << ", not \""
       << DisplayName(AValue) << "\"\n";
  return false;
}

// Gives false after writing the usage error.
bool ParseArguments(const std::vector<std::string>& AArgs, TzorQuillexOptions& AOptions, std::ostream& AErr) {
  bool outputGiven = false;
  for (size_t i = 0; i < AArgs.size(); ++i) {
    const std::string& arg = AArgs[i];
    if (arg == "-o" || arg == "--output") {
      if (i + 1 >= AArgs.size()) {
        AErr << "quillex: " << arg << " needs a folder\n";
        return false;
      }
      AOptions.OutputDir = AArgs[++i];
      outputGiven = true;
    } else if (arg.rfind("--output=", 0) == 0) {
      AOptions.OutputDir = arg.substr(9);
      outputGiven = true;
    } else if (arg == "-j" || arg == "--jobs") {
      if (i + 1 >= AArgs.size()) {
        AErr << "quillex: " << arg << " needs a number of jobs\n";
        return false;
      }
      if (!ParseJobsArgument(arg, AArgs[++i], AOptions, AErr)) return false;
    } else if (arg.rfind("--jobs=", 0) == 0) {
      if (!ParseJobsArgument("--jobs", arg.substr(7), AOptions, AErr)) return false;
    } else if (arg.size() > 2 && arg.rfind("-j", 0) == 0) {
      if (!ParseJobsArgument("-j", arg.substr(2), AOptions, AErr)) return false;
    } else if (arg == "-r" || arg == "--recursive") {
      AOptions.Recursive = true;
    } else if (arg == "--list") {
      AOptions.List = true;
    } else if (arg == "--json") {
      AOptions.Json = true;
    } else if (arg == "--tags") {
      AOptions.Tags = true;
    } else if (arg == "--only") {
      if (i + 1 >= AArgs.size()) {
        AErr << "quillex: --only needs a pattern\n";
        return false;
      }
      AOptions.Only.push_back(AArgs[++i]);
    } else if (arg.rfind("--only=", 0) == 0) {
      AOptions.Only.push_back(arg.substr(7));
    } else if (arg == "--detect-string") {
      AOptions.DetectString = true;
    } else if (arg == "--help" || arg == "-h") {
      AOptions.Help = true;
    } else if (arg == "--version") {
      AOptions.Version = true;
    } else if (arg == "--") {
      AOptions.Files.insert(AOptions.Files.end(), AArgs.begin() + static_cast<long>(i) + 1, AArgs.end());
      break;
    } else if (arg.size() > 1 && arg[0] == '-') {
      AErr << "quillex: unknown option " << DisplayName(arg) << "\n";
      return false;
    } else {
      AOptions.Files.push_back(arg);
    }
  }
  if (outputGiven && AOptions.OutputDir.empty()) {
    AErr << "quillex: the output folder must not be empty\n";
    return false;
  }
  if (AOptions.List + AOptions.Json + AOptions.Tags > 1) {
    AErr << "quillex: --list, --tags and --json exclude each other\n";
    return false;
  }
  if (!AOptions.Only.empty() && !AOptions.Json && !AOptions.Tags) {
    AErr << "quillex: --only goes with --tags or --json\n";
    return false;
  }
  if (AOptions.Files.empty() && !AOptions.Help && !AOptions.Version && !AOptions.DetectString) {
    AErr << "quillex: no FILE given\n";
    return false;
  }
  return true;
}

std::string BaseName(const std::string& APath) {
  std::string path = APath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& AFolder, const std::string& AName) {
  if (AFolder.empty()) return AName;
  return AFolder.back() == '/' ? AFolder + AName : AFolder + "/" + AName;
}

// ---- inputs ----

// What a folder entry that is no file to read is, for the message that names it.
std::string KindOf(mode_t AMode) {
  if (S_ISFIFO(AMode)) return "a named pipe";
  if (S_ISCHR(AMode) || S_ISBLK(AMode)) return "a device";
  if (S_ISSOCK(AMode)) return "a socket";
  if (S_ISDIR(AMode)) return "a folder";
  return "not a regular file";
}

// What a folder run does with one entry of a folder; Why says why it is skipped.
struct TzorFolderEntry {
  enum { feFile, feFolder, feLeftOut, feSkipped } Use;
  std::string Why;
};

// Files and links to files are read; sub-folders when recursing (never a report folder of
// quillex's own); what is no file to read is skipped and named.
TzorFolderEntry ClassifyFolderEntry(const std::string& APath, bool ARecursive) {
  struct stat st;
  // Gone since the folder was read, say.
  if (::lstat(APath.c_str(), &st) != 0) return {TzorFolderEntry::feSkipped, std::strerror(errno)};
  // The index of an earlier run into this folder is quillex's own page, not a file to read.
  if (S_ISREG(st.st_mode))
    return {BaseName(APath) == "index.html" && HoldsMark(APath, kRunIndexMark) ? TzorFolderEntry::feLeftOut
                                                                               : TzorFolderEntry::feFile,
            {}};
  if (S_ISDIR(st.st_mode))
    return {ARecursive && !IsQuillexFolder(APath) ? TzorFolderEntry::feFolder : TzorFolderEntry::feLeftOut,
            {}};
  if (!S_ISLNK(st.st_mode)) return {TzorFolderEntry::feSkipped, KindOf(st.st_mode)};
  struct stat target;
  if (::stat(APath.c_str(), &target) != 0)
    return {TzorFolderEntry::feSkipped,
            errno == ENOENT ? std::string("a link to nothing")
                            : std::string("a link that cannot be followed: ") + std::strerror(errno)};
  if (S_ISREG(target.st_mode)) return {TzorFolderEntry::feFile, {}};
  // Without -r a link to a folder is left out as a folder is; with it, it is not followed: a link
  // back up would never end.
  if (S_ISDIR(target.st_mode))
    return ARecursive ? TzorFolderEntry{TzorFolderEntry::feSkipped, "a link to a folder, not followed"}
                      : TzorFolderEntry{TzorFolderEntry::feLeftOut, {}};
  return {TzorFolderEntry::feSkipped, "a link to " + KindOf(target.st_mode)};
}

// The files of a folder in byte order of their names, so runs are repeatable. Entries that are no
// files to read (pipes, devices, sockets, links to nothing) are named and counted in ASkipped.
bool AddFolderFiles(const std::string& AFolder, bool ARecursive, std::vector<TzorQuillexInput>& AInputs,
                    size_t& ASkipped, TzorQuillexConsole& AConsole) {
  DIR* dir = ::opendir(AFolder.c_str());
  if (!dir) {
    AConsole.Message() << "cannot read folder " << DisplayName(AFolder) << ": " << std::strerror(errno)
                       << "\n";
    return false;
  }
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  bool ok = true;
  for (const auto& name : names) {
    std::string path = JoinPath(AFolder, name);
    const TzorFolderEntry entry = ClassifyFolderEntry(path, ARecursive);
    switch (entry.Use) {
      case TzorFolderEntry::feFile:
        AInputs.push_back({path, true});
        break;
      case TzorFolderEntry::feFolder:
        ok = AddFolderFiles(path, true, AInputs, ASkipped, AConsole) && ok;
        break;
      case TzorFolderEntry::feSkipped:
        AConsole.Message() << DisplayName(path) << ": skipped: " << entry.Why << "\n";
        ++ASkipped;
        break;
      case TzorFolderEntry::feLeftOut:
        break;
    }
  }
  return ok;
}

// ---- output folder names ----

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folder names of this run: a file name met again gets ".2", ".3" ... so no report lands in
// another's folder, compared without case as some file systems do.
class TzorOutputNames {
 public:
  std::string Reserve(const std::string& AStem) {
    // Numbering goes on from the last number given for the stem: one file name met thousands of
    // times (IMG_0001.JPG in every folder) must not be counted up from 2 each time.
    int& next = FNext[Key(AStem)];
    for (int n = std::max(next, 1);; ++n) {
      std::string name = n == 1 ? AStem : AStem + "." + std::to_string(n);
      if (FUsed.insert(Key(name)).second) {
        next = n + 1;
        return name + ".quillex";
      }
    }
  }

 private:
  static std::string Key(std::string AName) {
    std::transform(AName.begin(), AName.end(), AName.begin(), LowerAscii);
    return AName;
  }

  std::set<std::string> FUsed;
  std::map<std::string, int> FNext;
};

// File names reach 255 bytes; the folder adds a suffix and must still fit.
std::string OutputStem(const std::string& AFile) {
  std::string stem = BaseName(AFile);
  constexpr size_t kMaxStem = 200;
  if (stem.size() > kMaxStem) {
    size_t cut = kMaxStem;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
  }
  return stem;
}

std::string PageFileName(size_t AIndex, size_t ACount, const std::string& ACaption) {
  int width = 2;
  for (size_t n = ACount; n >= 100; n /= 10) ++width;
  return IntToPaddedStr(static_cast<int64_t>(AIndex) + 1, width) + "-" + CaptionToFileName(ACaption) +
         ".html";
}

// ---- one file's tabs ----

// The file's information segments, as the viewer's tab bar would show them, up to the page limit.
struct TzorQuillexTabs {
  std::vector<TzorMetaFileSegment*> Segments;
  size_t Cut = 0;  // information segments beyond the limit
};

TzorQuillexTabs CollectTabs(TzorMetaFile* AFile) {
  TzorQuillexTabs tabs;
  if (!AFile) return tabs;
  for (int i = 0; i < AFile->SegmentCount(); ++i) {
    TzorMetaFileSegment* segment = AFile->GetSegment(i);
    if (!segment->SegmentClass().IsInfoSegment()) continue;
    if (tabs.Segments.size() < static_cast<size_t>(MaxReportPages))
      tabs.Segments.push_back(segment);
    else
      ++tabs.Cut;
  }
  return tabs;
}

std::string CutText(size_t ACut) {
  return std::to_string(ACut) + (ACut == 1 ? " more segment" : " more segments") + " not shown: at most " +
         std::to_string(MaxReportPages) + " pages per file";
}

// ---- index page ----

// The index page's own styles, the same on every index: built once.
const TzorStrings& IndexPageStyles() {
  static const TzorStrings styles = {
      "    html, body { height: 100%; }",
      "    body { display: flex; flex-direction: column; }",
      "    .Head { flex: none; padding: 4px 4px 0 4px; }",
      "    .Head h1 { overflow-wrap: anywhere; }",
      "    .Path { color: #606060; overflow-wrap: anywhere; margin-bottom: 4px; }",
      "    .TabBar { border-bottom: 1px solid #808080; padding: 2px 2px 0 2px; }",
      "    .TabBar a { display: inline-block; padding: 2px 8px; margin-right: 2px; border: 1px solid "
      "#808080; border-bottom: 0; color: inherit; text-decoration: none; }",
      "    .TabBar a:hover { background-color: #E0E0E0; }",
      "    .TabBar a.Selected { background-color: #D0D8E8; font-weight: bold; }",
      "    .Cut { display: inline-block; padding: 2px 8px; font-style: italic; }",
      "    iframe { flex: 1 1 auto; min-height: 0; width: 100%; border: 0; display: block; }"};
  return styles;
}

// The pages under a tab bar whose links target the frame below, as the viewer's tabs select pages.
// The frame takes what the heading and the tab bar leave of the window, whatever its height.
TzorStrings BuildIndexPage(const std::string& AFile, const std::vector<std::string>& ACaptions,
                           const std::vector<std::string>& APageNames, size_t ACut) {
  const std::string name = ValidUtf8(BaseName(AFile));
  TzorStrings lines;
  HtmlBeginDocument(lines, "zorQuillex report: " + name, true, "en-gb", 0);
  lines.AddLines(IndexPageStyles());
  HtmlEndHead(lines);
  HtmlBeginBody(lines);
  lines.push_back("  <div class=\"Head\">");
  lines.Add("    <h1>").AddEscaped(name).Add("</h1>").EndLine();
  lines.Add("    <div class=\"Path\">").AddEscaped(ValidUtf8(AFile)).Add("</div>").EndLine();
  lines.push_back("    <div class=\"TabBar\" id=\"tabs\">");
  for (size_t i = 0; i < ACaptions.size(); ++i)
    lines.Add("      <a")
        .Add(i == 0 ? " class=\"Selected\"" : "")
        .Add(" href=\"")
        .AddEscaped(APageNames[i])
        .Add("\" target=\"page\" onclick=\"zorSelectTab(this)\">")
        .AddEscaped(ValidUtf8(ACaptions[i]))
        .Add("</a>")
        .EndLine();
  if (ACut > 0) lines.Add("      <span class=\"Cut\">").AddEscaped(CutText(ACut)).Add("</span>").EndLine();
  lines.push_back("    </div>");
  lines.push_back("  </div>");
  if (!APageNames.empty())
    lines.Add("  <iframe name=\"page\" src=\"").AddEscaped(APageNames[0]).Add("\"></iframe>").EndLine();
  // No "<" or "&" in the script: the page stays well-formed without a CDATA section.
  lines.push_back("  <script type=\"text/javascript\">");
  lines.push_back(
      "    function zorSelectTab(ATab) { var tabs = "
      "document.getElementById('tabs').getElementsByTagName('a'); "
      "for (var i = 0; i != tabs.length; i++) tabs[i].className = (tabs[i] === ATab) ? 'Selected' : ''; }");
  lines.push_back("  </script>");
  HtmlEndDocument(lines);
  return lines;
}

// ---- one file ----

struct TzorQuillexRun {
  const TzorQuillexOptions& Options;
  std::ostream& Out;
  TzorQuillexConsole& Console;
  size_t JsonFiles = 0;
  mode_t CreationMask = FileCreationMask();
  TzorQuillexFilter Filter = TzorQuillexFilter(Options.Only);
};

// Pages one at a time into a report folder that replaces the destination only when complete.
// Gives the path (inside the report) of the first thumbnail its pages show, empty without one.
std::string WriteReport(const std::string& AFolder, const std::string& AFile, const TzorQuillexTabs& ATabs,
                        mode_t ACreationMask) {
  TzorReportFolder report(AFolder, kPictureFolder, ACreationMask);
  // The picture folder is made by the first picture: the work folder is new and private, so no one
  // can have put a link in its way.
  // A picture the system refuses fails the report: its page would show a note, not the picture.
  TzorReportFileFailure failure;
  const TzorHTMLImgRec imgRec{report.WorkFolder(), std::string(kPictureFolder) + "/", false, &failure};
  // Every report has a work folder of its own: what the picture writer remembers of its names is
  // never needed again, and a long batch must not pile it up.
  struct TzorForgetPictureNames {
    std::string Folder;
    ~TzorForgetPictureNames() { ForgetReportFolder(Folder); }
  } forget{imgRec.ImgFolder + imgRec.RelatedImgFolder};
  std::vector<std::string> captions, pageNames;
  std::string thumbnail;
  for (size_t i = 0; i < ATabs.Segments.size(); ++i) {
    TzorMetaFileSegment& segment = *ATabs.Segments[i];
    captions.push_back(segment.GetName());
    pageNames.push_back(PageFileName(i, ATabs.Segments.size(), captions.back()));
    const std::string& page = JoinReportLines(BuildSegmentReport(segment, imgRec));
    if (!failure.Reason.empty())
      throw EzorQuillexOutput("cannot write " + JoinPath(AFolder, failure.Name) + ": " + failure.Reason);
    report.WriteFile(pageNames.back(), page);
    if (thumbnail.empty()) thumbnail = PageThumbnail(page);
  }
  report.WriteFile("index.html", JoinReportLines(BuildIndexPage(AFile, captions, pageNames, ATabs.Cut)));
  report.Commit();
  return thumbnail;
}

// What a file in no known format begins with, for the message that says so.
std::string FirstBytesText(const std::string& AFile) {
  constexpr size_t kShown = 8;
  uint8_t bytes[kShown];
  ssize_t got = -1;
  const int fd = ::open(AFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) {
    do got = ::read(fd, bytes, kShown);
    while (got < 0 && errno == EINTR);
    ::close(fd);
  }
  if (got <= 0) return got == 0 ? "an empty file" : "its first bytes cannot be read";
  std::string text = "starts with";
  for (ssize_t i = 0; i < got; ++i) text += " " + IntToHex(bytes[i], 2);
  return text;
}

// One file: loaded, then printed (--list, --tags, --json) or written as a report. What goes to
// standard output is written at once, after the progress line is cleared. AIndexRow, when given,
// receives the facts of the run's index.
TzorFileOutcome ShowFile(TzorQuillexRun& ARun, const TzorQuillexInput& AInput, const std::string& AFolder,
                         bool ASeveral, TzorRunIndexRow* AIndexRow) {
  const std::string& file = AInput.Path;
  const TzorQuillexOptions& options = ARun.Options;
  std::string out;
  const auto print = [&] {
    if (out.empty()) return;
    ARun.Console.BeforeOutput();
    ARun.Out << out;
  };
  // --list names each file of several before its captions, also one that shows none.
  const auto listHeader = [&] {
    if (options.List && ASeveral) out += "== " + DisplayName(file) + "\n";
  };
  const auto jsonFile = [&](const TzorQuillexTabs& ATabs, const std::string& AError) {
    out += ARun.JsonFiles++ ? ",\n" : "";
    AppendJsonFile(out, file, ATabs.Segments, ATabs.Cut, AError, ARun.Filter);
  };
  TzorQuillexDataSource dataSource;
  std::string loadError;
  try {
    dataSource.SetMetaFileName(file);
  } catch (const platform::EzorFileError& e) {
    std::string why = std::string("cannot open ") + DisplayName(file) + ": " + e.what();
    listHeader();
    if (options.Json) jsonFile({}, why);
    print();
    ARun.Console.Message() << why << "\n";
    return TzorFileOutcome::foError;
  } catch (const std::exception& e) {
    // The viewer shows what it could read and nothing more; so does quillex, and says why.
    loadError = e.what();
  }
  TzorMetaFile* metaFile = dataSource.MetaFile();
  if (!metaFile && loadError.empty()) {
    // A folder holds all kinds of files: those quillex cannot read are only counted.
    if (AInput.FromFolder) return TzorFileOutcome::foUnknown;
    const std::string why = "unknown format (" + FirstBytesText(file) + ")";
    listHeader();
    if (options.Json) jsonFile({}, why);
    print();
    ARun.Console.Message() << DisplayName(file) << ": " << why << "\n";
    return TzorFileOutcome::foNothing;
  }
  const TzorQuillexTabs tabs = CollectTabs(metaFile);
  if (options.List) {
    listHeader();
    for (auto* segment : tabs.Segments) out += DisplayName(segment->GetName()) + "\n";
  } else if (options.Json) {
    jsonFile(tabs, loadError);
  } else if (options.Tags) {
    AppendTags(out, tabs.Segments, ASeveral ? &file : nullptr, ARun.Filter);
  } else if (!tabs.Segments.empty()) {
    std::string why = CheckReportDestination(AFolder);
    if (!why.empty()) {
      ARun.Console.Message() << "cannot write the report of " << DisplayName(file) << " to "
                             << DisplayName(AFolder) << ": " << why << "\n";
      return TzorFileOutcome::foError;
    }
    std::string thumbnail;
    try {
      thumbnail = WriteReport(AFolder, file, tabs, ARun.CreationMask);
    } catch (const std::exception& e) {
      ARun.Console.Message() << DisplayName(file) << ": " << DisplayName(e.what()) << "\n";
      return TzorFileOutcome::foError;
    }
    out += DisplayName(JoinPath(AFolder, "index.html")) + "\n";
    if (AIndexRow) {
      AIndexRow->File = file;
      AIndexRow->Report = BaseName(AFolder);
      AIndexRow->Thumbnail = thumbnail;
      FillRunIndexFacts(*metaFile, tabs.Segments, *AIndexRow);
    }
  }
  print();
  if (!loadError.empty())
    ARun.Console.Message() << DisplayName(file) << ": " << DisplayName(loadError) << "\n";
  if (tabs.Cut > 0) ARun.Console.Message() << DisplayName(file) << ": " << CutText(tabs.Cut) << "\n";
  if (tabs.Segments.empty()) {
    ARun.Console.Message() << DisplayName(file) << ": no metadata to show\n";
    return TzorFileOutcome::foNothing;
  }
  return loadError.empty() ? TzorFileOutcome::foShown : TzorFileOutcome::foNothing;
}

int ExitFor(TzorFileOutcome AOutcome) {
  switch (AOutcome) {
    case TzorFileOutcome::foNothing:
      return qeNothingToShow;
    case TzorFileOutcome::foError:
      return qeFailure;
    default:
      return qeShown;
  }
}

std::string Counted(size_t ACount, const char* ASingular, const char* APlural) {
  return std::to_string(ACount) + " " + (ACount == 1 ? ASingular : APlural);
}

// What the closing summary and the exit status count.
struct TzorQuillexTally {
  size_t Shown = 0, Nothing = 0, Errors = 0;
  size_t Skipped = 0;  // folder entries that are no files to read; they leave the status alone
  size_t Unknown = 0;  // files met in folders in no format quillex reads; so do they
  int Result = qeShown;

  void Add(TzorFileOutcome AOutcome, bool AFromFolder) {
    switch (AOutcome) {
      case TzorFileOutcome::foShown:
        ++Shown;
        break;
      case TzorFileOutcome::foNothing:
        ++Nothing;
        break;
      case TzorFileOutcome::foError:
        ++Errors;
        break;
      case TzorFileOutcome::foUnknown:
        ++Unknown;
        break;
    }
    // A folder stands for whatever is in it: only a FILE the user named says it held nothing.
    if (AOutcome == TzorFileOutcome::foNothing && AFromFolder) return;
    Result = std::max(Result, ExitFor(AOutcome));
  }

  std::string Summary() const {
    return Counted(Shown + Nothing + Errors + Skipped + Unknown, "file", "files") + ", " +
           std::to_string(Shown) + " shown, " + std::to_string(Nothing) + " without metadata, " +
           Counted(Errors, "error", "errors") +
           (Skipped > 0 ? ", " + std::to_string(Skipped) + " skipped" : "") +
           (Unknown > 0 ? ", " + Counted(Unknown, "file in an unknown format", "files in unknown formats") +
                              " skipped"
                        : "");
  }
};

// The files of a run and, when reports are written, each one's folder (empty for --list, --tags
// and --json). Several: more than one file, or a folder, was given: listings name each file, and
// reports get the run's index. IndexRows: the index's row of each file that got a report.
struct TzorQuillexBatch {
  const std::vector<TzorQuillexInput>& Inputs;
  std::vector<std::string> Folders;
  bool Several = false;
  std::vector<std::optional<TzorRunIndexRow>> IndexRows;
};

bool WritesReports(const TzorQuillexOptions& AOptions) {
  return !AOptions.List && !AOptions.Json && !AOptions.Tags;
}

// Every folder is named before the first report is written, in input order, so the names never
// depend on which report is done first.
std::vector<std::string> ReportFolders(const TzorQuillexOptions& AOptions,
                                       const std::vector<TzorQuillexInput>& AInputs) {
  std::vector<std::string> folders(AInputs.size());
  if (!WritesReports(AOptions)) return folders;
  // One FILE and -o: the folder given is the report's own. Otherwise each file gets a folder of its
  // own inside it (or the current folder).
  const bool singleTarget = !AOptions.OutputDir.empty() && AInputs.size() == 1 && !AInputs[0].FromFolder;
  TzorOutputNames names;
  for (size_t i = 0; i < AInputs.size(); ++i)
    folders[i] = singleTarget ? AOptions.OutputDir
                              : JoinPath(AOptions.OutputDir, names.Reserve(OutputStem(AInputs[i].Path)));
  return folders;
}

bool WantsRunIndex(const TzorQuillexOptions& AOptions, const TzorQuillexBatch& ABatch) {
  return WritesReports(AOptions) && ABatch.Several;
}

TzorFileOutcome ShowInput(TzorQuillexRun& ARun, TzorQuillexBatch& ABatch, size_t AIndex) {
  const TzorQuillexInput& input = ABatch.Inputs[AIndex];
  TzorRunIndexRow row;
  TzorRunIndexRow* indexRow = WantsRunIndex(ARun.Options, ABatch) ? &row : nullptr;
  try {
    const TzorFileOutcome outcome = ShowFile(ARun, input, ABatch.Folders[AIndex], ABatch.Several, indexRow);
    if (indexRow && !row.Report.empty()) ABatch.IndexRows[AIndex] = std::move(row);
    return outcome;
  } catch (const std::exception& e) {
    ARun.Console.Message() << DisplayName(input.Path) << ": " << DisplayName(e.what()) << "\n";
    return TzorFileOutcome::foError;
  }
}

// Gives false when standard output could not be written.
bool RunSerial(TzorQuillexRun& ARun, TzorQuillexBatch& ABatch, TzorQuillexTally& ATally) {
  for (size_t i = 0; i < ABatch.Inputs.size(); ++i) {
    ARun.Console.Progress(i, ABatch.Inputs.size(), ABatch.Inputs[i].Path);
    ATally.Add(ShowInput(ARun, ABatch, i), ABatch.Inputs[i].FromFolder);
    if (!ARun.Out.flush()) return false;
  }
  return true;
}

// ---- a batch in worker processes ----

// Reports only: --list, --tags and --json print as they read, and stay in one process.
int WorkersFor(const TzorQuillexOptions& AOptions, size_t AFiles) {
  if (!WritesReports(AOptions) || AFiles < 2) return 1;
  // RunJobs keeps the count within kMaxJobs and the number of files.
  return AOptions.Jobs > 0 ? AOptions.Jobs : UsableCores();
}

// One file in a worker, with what it prints kept for the parent, and its row of the run's index.
TzorJobResult ShowCaptured(const TzorQuillexOptions& AOptions, mode_t ACreationMask, TzorQuillexBatch& ABatch,
                           size_t AIndex) {
  std::ostringstream out, err;
  TzorJobResult result;
  {
    TzorQuillexConsole console(err, false);
    TzorQuillexRun run{AOptions, out, console, 0, ACreationMask};
    result.Outcome = static_cast<int>(ShowInput(run, ABatch, AIndex));
  }
  result.Out = out.str();
  result.Err = err.str();
  if (ABatch.IndexRows[AIndex]) {
    result.Facts = EncodeRunIndexRow(*ABatch.IndexRows[AIndex]);
    ABatch.IndexRows[AIndex].reset();
  }
  return result;
}

// Prints a worker's file as the serial run does: the same writes to the same streams, then the
// flush. (ShowFile writes a report's standard output before its messages.) False when standard
// output could not be written.
bool PrintResult(TzorQuillexRun& ARun, TzorQuillexBatch& ABatch, size_t AIndex, const TzorJobResult& AResult,
                 TzorQuillexTally& ATally) {
  TzorFileOutcome outcome = TzorFileOutcome::foError;
  if (!AResult.Lost.empty()) {
    ARun.Console.Message() << DisplayName(ABatch.Inputs[AIndex].Path) << ": the worker writing its report "
                           << AResult.Lost << "\n";
  } else {
    if (!AResult.Out.empty()) {
      ARun.Console.BeforeOutput();
      ARun.Out << AResult.Out;
    }
    if (!AResult.Err.empty()) ARun.Console.Err() << AResult.Err;
    if (AResult.Outcome >= 0 && AResult.Outcome <= static_cast<int>(TzorFileOutcome::foUnknown))
      outcome = static_cast<TzorFileOutcome>(AResult.Outcome);
    TzorRunIndexRow row;
    if (!AResult.Facts.empty() && DecodeRunIndexRow(AResult.Facts, row))
      ABatch.IndexRows[AIndex] = std::move(row);
  }
  ATally.Add(outcome, ABatch.Inputs[AIndex].FromFolder);
  if (!ARun.Out.flush()) return false;
  if (AIndex + 1 < ABatch.Inputs.size())
    ARun.Console.Progress(AIndex + 1, ABatch.Inputs.size(), ABatch.Inputs[AIndex + 1].Path);
  return true;
}

TzorJobsRun RunInWorkers(TzorQuillexRun& ARun, TzorQuillexBatch& ABatch, int AWorkers,
                         TzorQuillexTally& ATally) {
  // Flushed first: the workers' copies of the streams must hold nothing to write. A standard
  // output that already failed stops the serial run after one file; so it does here.
  ARun.Console.Flush();
  if (!ARun.Out.flush()) return TzorJobsRun::jrNotStarted;
  ARun.Console.Progress(0, ABatch.Inputs.size(), ABatch.Inputs[0].Path);
  int outError = 0;
  const TzorJobsRun jobs = RunJobs(
      ABatch.Inputs.size(), AWorkers,
      [&](size_t AIndex) { return ShowCaptured(ARun.Options, ARun.CreationMask, ABatch, AIndex); },
      [&](size_t AIndex, const TzorJobResult& AResult) {
        if (PrintResult(ARun, ABatch, AIndex, AResult, ATally)) return true;
        outError = errno;
        return false;
      });
  // The failed write's reason, which stopping the workers may have overwritten.
  if (jobs == TzorJobsRun::jrStopped) errno = outError;
  return jobs;
}

// The run's index in the output folder, replacing the index of an earlier run (never a file
// quillex did not write). Gives its path, or an empty text after saying why it was not written.
std::string WriteRunIndex(TzorQuillexRun& ARun, const TzorQuillexBatch& ABatch) {
  std::vector<TzorRunIndexRow> rows;
  for (const auto& row : ABatch.IndexRows)
    if (row) rows.push_back(*row);
  const std::string path = JoinPath(ARun.Options.OutputDir, "index.html");
  try {
    ReplaceMarkedFile(path, BuildRunIndexPage(rows, ABatch.Inputs.size() - rows.size()), kRunIndexMark);
  } catch (const std::exception& e) {
    ARun.Console.Message() << "the run's index: " << DisplayName(e.what()) << "\n";
    return {};
  }
  return path;
}

}  // namespace

std::string CaptionToFileName(const std::string& ACaption) {
  std::string name;
  for (unsigned char c : ACaption) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '_' || c == '.';
    name += keep ? static_cast<char>(c) : '_';
  }
  // "." and ".." must not name a folder entry of their own.
  if (name.empty() || name.find_first_not_of('.') == std::string::npos) name = "_" + name;
  return name.substr(0, 80);
}

std::string ValidUtf8(std::string_view AText) {
  std::string out;
  out.reserve(AText.size());
  for (size_t i = 0; i < AText.size();) {
    const auto c = static_cast<unsigned char>(AText[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    size_t length = 0;
    uint32_t code = 0, least = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2, code = c & 0x1F, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3, code = c & 0x0F, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4, code = c & 0x07, least = 0x10000;
    }
    bool valid = length > 0 && i + length <= AText.size();
    for (size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(AText[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    valid = valid && code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    if (valid) {
      out.append(AText.substr(i, length));
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

std::string DisplayName(std::string_view APath) {
  std::string text = ValidUtf8(APath);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      out += '?';
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      out += '?';  // C1 control characters
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string JsonString(std::string_view AText) {
  std::string out;
  AppendJsonString(out, AText);
  return out;
}

int RunQuillex(const std::vector<std::string>& AArgs, std::ostream& AOut, std::ostream& AErr,
               bool AErrIsTerminal) {
  TzorQuillexOptions options;
  if (!ParseArguments(AArgs, options, AErr)) {
    AErr << "Try 'quillex --help' for more information.\n";
    return qeFailure;
  }
  if (options.Help) {
    AOut << kUsage;
    return AOut ? qeShown : qeFailure;
  }
  if (options.Version) {
    AOut << kVersion << "\n";
    return AOut ? qeShown : qeFailure;
  }
  if (options.DetectString) {
    AOut << PluginDetectString() << "\n";
    if (options.Files.empty()) return AOut ? qeShown : qeFailure;
  }

  TzorQuillexConsole console(AErr, AErrIsTerminal);
  size_t folderErrors = 0;
  bool folderGiven = false;
  std::vector<TzorQuillexInput> inputs;
  TzorQuillexTally tally;
  for (const auto& arg : options.Files) {
    struct stat st;
    if (::stat(arg.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      folderGiven = true;
      if (!AddFolderFiles(arg, options.Recursive, inputs, tally.Skipped, console)) ++folderErrors;
    } else {
      inputs.push_back({arg, false});
    }
  }
  tally.Errors = folderErrors;
  if (folderErrors > 0) tally.Result = qeFailure;

  TzorQuillexRun run{options, AOut, console};
  TzorQuillexBatch batch{inputs, ReportFolders(options, inputs), folderGiven || inputs.size() > 1, {}};
  batch.IndexRows.resize(inputs.size());
  // What runs killed while writing left where this one writes goes first.
  if (WritesReports(options) && !batch.Folders.empty()) RemoveStaleWorkFolders(batch.Folders);
  if (options.Json) AOut << "[";
  const int workers = WorkersFor(options, inputs.size());
  const TzorJobsRun jobs = workers > 1 ? RunInWorkers(run, batch, workers, tally) : TzorJobsRun::jrNotStarted;
  bool outFailed =
      jobs == TzorJobsRun::jrNotStarted ? !RunSerial(run, batch, tally) : jobs == TzorJobsRun::jrStopped;
  int result = tally.Result;
  if (options.Json && !outFailed) {
    console.BeforeOutput();
    AOut << "]\n" << std::flush;
  }
  if (WantsRunIndex(options, batch) && !outFailed) {
    const std::string index = WriteRunIndex(run, batch);
    if (index.empty()) {
      result = qeFailure;
    } else {
      console.BeforeOutput();
      outFailed = !(AOut << DisplayName(index) << "\n" << std::flush);
    }
  }
  if (outFailed || !AOut) {
    // The stream keeps no reason; the failed write left it in errno.
    int error = errno;
    // The reader went away (`quillex --list DIR | head`): it has what it wanted, and the run ends
    // quietly, as other tools do.
    if (error == EPIPE) return qeOutputClosed;
    console.Message() << "cannot write to standard output"
                      << (error ? std::string(": ") + std::strerror(error) : "") << "\n";
    result = qeFailure;
  }
  if (folderGiven || inputs.size() + folderErrors > 1) console.Err() << tally.Summary() << "\n";
  return result;
}

}  // namespace zor
