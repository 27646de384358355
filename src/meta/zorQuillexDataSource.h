// The data source of a viewer window: turns a file name into a loaded metadata tree and tells its
// clients which top-level segments exist.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "meta/zorMeta.h"

namespace zor {

class TzorQuillexDataSourceClient;

class TzorQuillexDataSource {
 public:
  TzorQuillexDataSource() = default;
  ~TzorQuillexDataSource();
  TzorQuillexDataSource(const TzorQuillexDataSource&) = delete;
  TzorQuillexDataSource& operator=(const TzorQuillexDataSource&) = delete;

  TzorMetaFile* MetaFile() const { return FMetaFile.get(); }
  // Replaces the file (taking ownership); the old one is freed, its segments announced destroyed.
  void SetMetaFile(TzorNodePtr<TzorMetaFile> AMetaFile);
  const std::string& MetaFileName() const { return FMetaFileName; }
  // Loads a file by name. The name already shown is loaded again only when the file's size or
  // write time changed since (re-saved, its metadata rewritten); a true repeat does nothing.
  // Opening errors and parse errors pass to the caller with the data source left empty; a file no
  // class recognises leaves it empty without error.
  void SetMetaFileName(const std::string& AFileName);

  std::function<void(TzorQuillexDataSource&)> OnMetaFileNameChange;

 private:
  friend class TzorQuillexDataSourceClient;
  void FanOut(TzorMetaFile* AMetaFile, TzorMetaObject* AObject, TzorMetaObjectEvent AEvent, int32_t AParam);

  std::vector<TzorQuillexDataSourceClient*> FClientList;  // not owned: each listener owns its client
  TzorNodePtr<TzorMetaFile> FMetaFile;
  std::string FMetaFileName;
  platform::TzorFileStamp FMetaFileStamp;  // of the file as it was loaded
  bool FDestroying = false;
};

// A listener's link to a data source. The listener owns it; when the data source goes first it
// detaches the client and calls OnRemoved, upon which the listener drops (frees) its client.
class TzorQuillexDataSourceClient {
 public:
  using TNotifyProc = std::function<void(TzorMetaFile* AMetaFile, TzorMetaObject* AObject,
                                         TzorMetaObjectEvent AEvent, int32_t AParam)>;

  TzorQuillexDataSourceClient(TzorQuillexDataSource* ADataSource, TNotifyProc ANotifyProc,
                              std::function<void()> AOnRemoved = {});
  ~TzorQuillexDataSourceClient();
  TzorQuillexDataSourceClient(const TzorQuillexDataSourceClient&) = delete;
  TzorQuillexDataSourceClient& operator=(const TzorQuillexDataSourceClient&) = delete;

  TzorQuillexDataSource* DataSource() const { return FDataSource; }
  void Notification(TzorMetaFile* AMetaFile, TzorMetaObject* AObject, TzorMetaObjectEvent AEvent,
                    int32_t AParam);

 private:
  friend class TzorQuillexDataSource;
  void AnnounceSegments(TzorMetaObjectEvent AEvent);

  TzorQuillexDataSource* FDataSource = nullptr;
  TNotifyProc FNotifyProc;
  std::function<void()> FOnRemoved;
};

}  // namespace zor
