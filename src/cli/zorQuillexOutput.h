// The report folders quillex writes. A report is built in a private folder beside its destination
// and moved into place only when complete, so a failure (full disk, a killed run) leaves the
// earlier report or nothing, never a mix. quillex marks its folders and replaces only a folder it
// marked itself (or an empty one): a user's folder is never written into or deleted.
#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

// A report folder could not be written; the text names the path and gives the system's reason.
class EzorQuillexOutput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file quillex leaves in every report folder it writes.
inline constexpr const char* kQuillexMarkerName = ".quillex-report";

// Whether the folder holds quillex's mark (a regular file, links not followed).
bool IsQuillexFolder(const std::string& AFolder);

// Empty when a report may go to the folder (absent, empty, or written by quillex before); else
// why not.
std::string CheckReportDestination(const std::string& AFolder);

// The user's file-creation mask. A run reads it once and hands it to each report.
mode_t FileCreationMask();

// One report being written. Files go into a private folder beside the destination; Commit puts
// that folder in place of the destination. Destroyed without Commit, it removes what it wrote.
class TzorReportFolder {
 public:
  // AFolder without trailing separator. APictureFolder is the sub-folder (of the work folder) the
  // picture writer fills, with private permissions the commit opens up; ACreationMask is the
  // user's mask. Creates missing parents; raises EzorQuillexOutput.
  TzorReportFolder(const std::string& AFolder, const std::string& APictureFolder, mode_t ACreationMask);
  ~TzorReportFolder();
  TzorReportFolder(const TzorReportFolder&) = delete;
  TzorReportFolder& operator=(const TzorReportFolder&) = delete;

  // Where the pages go while the report is built, with its trailing separator.
  const std::string& WorkFolder() const { return FWork; }
  // Creates the file exclusively (never through a link, never over an existing name) and writes the
  // whole text; raises EzorQuillexOutput with the system's reason.
  void WriteFile(const std::string& AName, const std::string& AText);
  // Gives everything the permissions the user's file-creation mask allows and moves the report in
  // place of the destination.
  void Commit();

 private:
  void OpenUp();
  // Removes the work folder and all it holds.
  void Discard();

  std::string FFolder;         // the destination
  std::string FWork;           // the private folder, with trailing separator
  int FWorkMark = -1;          // the locked mark of the work in progress
  std::string FPictureFolder;  // below FWork, without separators
  mode_t FCreationMask;
  bool FCommitted = false;
};

// Removes the work folders beside the destinations that runs which are gone left behind (killed
// while writing). Only folders named as quillex names them, of this user, holding its mark of work
// in progress, and only when no living process holds that mark (or, for a run killed before it
// could mark its folder, when the folder is empty and untouched for a minute): the folders of a
// run still at work, and anything quillex did not make, stay.
void RemoveStaleWorkFolders(const std::vector<std::string>& ADestinations);

// Puts AText in the file APath as a whole: the file is written in a private work folder beside it
// and moved over APath in one step, so a failure or a signal leaves the earlier file or none. Only
// an absent file, or a regular file whose first bytes hold AMark (one quillex wrote), is replaced:
// a user's file or a link stays. Raises EzorQuillexOutput naming the path and the reason.
void ReplaceMarkedFile(const std::string& APath, const std::string& AText, std::string_view AMark);
// Whether APath is a regular file (links not followed) whose first bytes hold AMark.
bool HoldsMark(const std::string& APath, std::string_view AMark);

// Creates the folder and its missing parents with the permissions the file-creation mask allows;
// raises EzorQuillexOutput.
void CreateFolderPath(const std::string& AFolder);

}  // namespace zor
