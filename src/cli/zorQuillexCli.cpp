#include "cli/zorQuillexCli.h"

#include <algorithm>
#include <fstream>
#include <ostream>

#include "meta/zorMetaHtml.h"
#include "meta/zorMetaRegistry.h"
#include "meta/zorQuillexDataSource.h"
#include "platform/zorPlatform.h"

namespace zor {

namespace {

constexpr const char* kUsage =
    "Usage: quillex FILE... [-o DIR]\n"
    "       quillex --list FILE...\n"
    "       quillex --detect-string | --help | --version\n"
    "\n"
    "Writes the metadata report of each FILE as XHTML pages, one per information segment,\n"
    "with index.html showing them under a tab bar and the pictures in img/.\n"
    "\n"
    "  -o DIR           output folder (one FILE: DIR itself; several: one folder per FILE in DIR);\n"
    "                   default: <file name>.quillex in the current folder\n"
    "  --list           print the tab captions, one per line, and write nothing\n"
    "  --detect-string  print the detect string the plug-in gives its host\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "Exit status: 0 every FILE showed a tab, 1 a FILE held nothing to show, 2 usage error or a\n"
    "FILE that cannot be opened.\n";

constexpr const char* kVersion = "quillex (zorQuillex) 0.1.0";

struct TzorQuillexOptions {
  std::vector<std::string> Files;
  std::string OutputDir;
  bool List = false;
  bool DetectString = false;
  bool Help = false;
  bool Version = false;
};

// A tab as the viewer's tab bar would hold it: caption, segment and the page built for it.
struct TzorQuillexTab {
  std::string Caption;
  TzorMetaObject* Segment;
  TzorStrings Page;
};

// Listens to a data source the way the viewer's tab bar does: one tab per information segment,
// its page built once, when the segment is announced.
class TzorQuillexTabCollector {
 public:
  TzorQuillexTabCollector(TzorQuillexDataSource& ADataSource, const TzorHTMLImgRec* AImgRec)
      : FImgRec(AImgRec),
        FClient(std::make_unique<TzorQuillexDataSourceClient>(
            &ADataSource,
            [this](TzorMetaFile*, TzorMetaObject* AObject, TzorMetaObjectEvent AEvent, int32_t) {
              SegmentNotification(AObject, AEvent);
            },
            [this] { FClient.reset(); })) {}

  const std::vector<TzorQuillexTab>& Tabs() const { return FTabs; }

 private:
  void SegmentNotification(TzorMetaObject* AObject, TzorMetaObjectEvent AEvent) {
    auto* segment = MetaCast<TzorMetaFileSegment>(AObject);
    if (!segment) return;
    if (AEvent == moeCreate && segment->SegmentClass().IsInfoSegment()) {
      FTabs.push_back({segment->GetName(), segment, {}});
      if (FImgRec) FTabs.back().Page = BuildSegmentReport(*segment, *FImgRec);
    } else if (AEvent == moeDestroy) {
      auto it = std::find_if(FTabs.begin(), FTabs.end(),
                             [&](const TzorQuillexTab& t) { return t.Segment == segment; });
      if (it != FTabs.end()) FTabs.erase(it);
    }
  }

  const TzorHTMLImgRec* FImgRec;
  std::vector<TzorQuillexTab> FTabs;
  std::unique_ptr<TzorQuillexDataSourceClient> FClient;
};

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
    } else if (arg == "--list") {
      AOptions.List = true;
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
      AErr << "quillex: unknown option " << arg << "\n";
      return false;
    } else {
      AOptions.Files.push_back(arg);
    }
  }
  if (outputGiven && AOptions.OutputDir.empty()) {
    AErr << "quillex: the output folder must not be empty\n";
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

std::string WithSeparator(std::string AFolder) {
  if (AFolder.back() != '/') AFolder += '/';
  return AFolder;
}

std::string OutputFolderFor(const TzorQuillexOptions& AOptions, const std::string& AFile) {
  std::string own = BaseName(AFile) + ".quillex";
  if (AOptions.OutputDir.empty()) return WithSeparator(own);
  if (AOptions.Files.size() == 1) return WithSeparator(AOptions.OutputDir);
  return WithSeparator(AOptions.OutputDir) + WithSeparator(own);
}

std::string PageFileName(size_t AIndex, const std::string& ACaption) {
  return IntToPaddedStr(static_cast<int64_t>(AIndex) + 1, 2) + "-" + CaptionToFileName(ACaption) + ".html";
}

void WriteTextFile(const std::string& APath, const std::string& AText) {
  std::ofstream out(APath, std::ios::binary | std::ios::trunc);
  out.write(AText.data(), static_cast<std::streamsize>(AText.size()));
  if (!out) throw platform::EzorFileError("cannot write " + APath);
}

// The pages under a tab bar: links target the frame below, as the viewer's tabs select pages.
TzorStrings BuildIndexPage(const std::string& AFile, const std::vector<TzorQuillexTab>& ATabs) {
  TzorStrings lines;
  HtmlBeginDocument(lines, "zorQuillex report: " + BaseName(AFile), true, "en-gb", 0);
  lines.insert(
      lines.end(),
      {"    .TabBar { border-bottom: 1px solid #808080; padding: 2px 2px 0 2px; }",
       "    .TabBar a { display: inline-block; padding: 2px 8px; margin-right: 2px; border: 1px solid "
       "#808080; border-bottom: 0; color: inherit; text-decoration: none; }",
       "    .TabBar a:hover { background-color: #E0E0E0; }",
       "    iframe { border: 0; width: 100%; height: 92vh; }"});
  HtmlEndHead(lines);
  HtmlBeginBody(lines);
  lines.push_back("  <div class=\"TabBar\">");
  for (size_t i = 0; i < ATabs.size(); ++i)
    lines.push_back("    <a href=\"" + HtmlEscape(PageFileName(i, ATabs[i].Caption)) + "\" target=\"page\">" +
                    HtmlEscape(ATabs[i].Caption) + "</a>");
  lines.push_back("  </div>");
  if (!ATabs.empty())
    lines.push_back("  <iframe name=\"page\" src=\"" + HtmlEscape(PageFileName(0, ATabs[0].Caption)) +
                    "\"></iframe>");
  HtmlEndDocument(lines);
  return lines;
}

int ShowFile(const TzorQuillexOptions& AOptions, const std::string& AFile, std::ostream& AOut,
             std::ostream& AErr) {
  std::string folder = OutputFolderFor(AOptions, AFile);
  TzorHTMLImgRec imgRec{folder, "img/", false};
  TzorQuillexDataSource dataSource;
  TzorQuillexTabCollector collector(dataSource, AOptions.List ? nullptr : &imgRec);
  if (!AOptions.List && !platform::ForceDirectories(folder)) {
    AErr << "quillex: cannot create folder " << folder << "\n";
    return qeFailure;
  }
  std::string loadError;
  try {
    dataSource.SetMetaFileName(AFile);
  } catch (const platform::EzorFileError& e) {
    AErr << "quillex: cannot open " << AFile << ": " << e.what() << "\n";
    return qeFailure;
  } catch (const std::exception& e) {
    // The viewer shows the tabs built before a failure; so does quillex, and says why.
    loadError = e.what();
  }
  const auto& tabs = collector.Tabs();
  if (AOptions.List) {
    for (const auto& tab : tabs) AOut << tab.Caption << "\n";
  } else if (!tabs.empty()) {
    for (size_t i = 0; i < tabs.size(); ++i)
      WriteTextFile(folder + PageFileName(i, tabs[i].Caption), JoinReportLines(tabs[i].Page));
    WriteTextFile(folder + "index.html", JoinReportLines(BuildIndexPage(AFile, tabs)));
    AOut << folder << "index.html\n";
  }
  if (!loadError.empty()) AErr << "quillex: " << AFile << ": " << loadError << "\n";
  if (tabs.empty() || !loadError.empty()) {
    if (tabs.empty()) AErr << "quillex: " << AFile << ": no metadata to show\n";
    return qeNothingToShow;
  }
  return qeShown;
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

int RunQuillex(const std::vector<std::string>& AArgs, std::ostream& AOut, std::ostream& AErr,
               bool AErrIsTerminal) {
  TzorQuillexOptions options;
  if (!ParseArguments(AArgs, options, AErr)) {
    AErr << "Try 'quillex --help' for more information.\n";
    return qeFailure;
  }
  if (options.Help) {
    AOut << kUsage;
    return qeShown;
  }
  if (options.Version) {
    AOut << kVersion << "\n";
    return qeShown;
  }
  if (options.DetectString) {
    AOut << PluginDetectString() << "\n";
    if (options.Files.empty()) return qeShown;
  }
  int result = qeShown;
  const bool progress = AErrIsTerminal && options.Files.size() > 1;
  for (size_t i = 0; i < options.Files.size(); ++i) {
    if (progress) AErr << "[" << i + 1 << "/" << options.Files.size() << "] " << options.Files[i] << "\n";
    int fileResult;
    try {
      fileResult = ShowFile(options, options.Files[i], AOut, AErr);
    } catch (const std::exception& e) {
      AErr << "quillex: " << options.Files[i] << ": " << e.what() << "\n";
      fileResult = qeFailure;
    }
    result = std::max(result, fileResult);
  }
  return result;
}

}  // namespace zor
