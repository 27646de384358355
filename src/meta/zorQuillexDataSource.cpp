/*
 * Keeps one loaded metadata file and a list of clients, and relays the file's notifications to
 * them through FanOut, which SetMetaFile installs as the file's notify callback. SetMetaFileName
 * reads the file through the class FindMetaFileClass picks, hands the result to SetMetaFile, and
 * keeps the file's stamp so that a repeat of the same name reloads only when the file changed. A
 * client adds itself to the list when constructed and announces every existing segment as created.
 * When destroyed it announces them destroyed and removes itself. When the data source dies first,
 * it empties the list, nulls each client's link and calls its OnRemoved.
 */
#include "meta/zorQuillexDataSource.h"

#include <algorithm>

#include "meta/zorMetaRegistry.h"

namespace zor {

// ---- TzorQuillexDataSource ----

TzorQuillexDataSource::~TzorQuillexDataSource() {
  // Set before the file is dropped so that SetMetaFile does not call OnMetaFileNameChange on a
  // data source being destroyed.
  FDestroying = true;
  SetMetaFile(nullptr);
  // Each client is popped and unlinked before OnRemoved runs, so a listener that frees its client
  // there finds FDataSource null, and that destructor neither announces nor touches the list.
  while (!FClientList.empty()) {
    TzorQuillexDataSourceClient* client = FClientList.back();
    FClientList.pop_back();
    client->FDataSource = nullptr;
    if (client->FOnRemoved) client->FOnRemoved();
  }
}

void TzorQuillexDataSource::FanOut(TzorMetaFile* AMetaFile, TzorMetaObject* AObject,
                                   TzorMetaObjectEvent AEvent, int32_t AParam) {
  // Last attached first. A copy, because a handler may detach its own client.
  std::vector<TzorQuillexDataSourceClient*> clients = FClientList;
  for (auto it = clients.rbegin(); it != clients.rend(); ++it)
    if (std::find(FClientList.begin(), FClientList.end(), *it) != FClientList.end())
      (*it)->Notification(AMetaFile, AObject, AEvent, AParam);
}

void TzorQuillexDataSource::SetMetaFile(TzorNodePtr<TzorMetaFile> AMetaFile) {
  if (AMetaFile && AMetaFile == FMetaFile) {
    (void)AMetaFile.release();  // the same object: keep the one owner it has
    return;
  }
  if (!AMetaFile && !FMetaFile) return;
  // Freeing announces the segments' destruction through the still installed fan-out.
  FMetaFile.reset();
  FMetaFileName.clear();
  if (!FDestroying && OnMetaFileNameChange) OnMetaFileNameChange(*this);
  FMetaFile = std::move(AMetaFile);
  if (FMetaFile) FMetaFile->SetOnNotify(MakeOnNotify<&TzorQuillexDataSource::FanOut>(this));
}

void TzorQuillexDataSource::SetMetaFileName(const std::string& AFileName) {
  if (AFileName == FMetaFileName) {
    platform::TzorFileStamp now;
    // A repeated name returns early only when the name is empty, or when the stamp can be read and
    // equals the stored one; an unreadable stamp falls through to a reload.
    if (AFileName.empty() || (platform::GetFileStamp(AFileName, now) && now == FMetaFileStamp)) return;
  }
  SetMetaFile(nullptr);
  if (AFileName.empty()) return;
  TzorFileStream stream(AFileName);
  const TzorMetaFileClass* fileClass = FindMetaFileClass(stream);
  if (!fileClass) return;
  TzorNodePtr<TzorMetaFile> file = fileClass->CreateFile();
  file->LoadFromStream(stream);  // on failure the half-built file is freed unheard
  SetMetaFile(std::move(file));
  // Name and stamp are stored only after a load that did not throw, so a failed load leaves the
  // name empty.
  FMetaFileName = AFileName;
  FMetaFileStamp = stream.Stamp();
  if (OnMetaFileNameChange) OnMetaFileNameChange(*this);
}

// ---- TzorQuillexDataSourceClient ----

TzorQuillexDataSourceClient::TzorQuillexDataSourceClient(TzorQuillexDataSource* ADataSource,
                                                         TNotifyProc ANotifyProc,
                                                         std::function<void()> AOnRemoved)
    : FDataSource(ADataSource), FNotifyProc(std::move(ANotifyProc)), FOnRemoved(std::move(AOnRemoved)) {
  // A client made without a data source stays unlinked, and its destructor then does nothing.
  if (!FDataSource) return;
  FDataSource->FClientList.push_back(this);
  AnnounceSegments(moeCreate);
}

TzorQuillexDataSourceClient::~TzorQuillexDataSourceClient() {
  if (!FDataSource) return;
  AnnounceSegments(moeDestroy);
  auto& list = FDataSource->FClientList;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TzorQuillexDataSourceClient::AnnounceSegments(TzorMetaObjectEvent AEvent) {
  TzorMetaFile* file = FDataSource->MetaFile();
  if (!file) return;
  for (int i = 0; i < file->SegmentCount(); ++i) Notification(file, file->GetSegment(i), AEvent, 0);
}

void TzorQuillexDataSourceClient::Notification(TzorMetaFile* AMetaFile, TzorMetaObject* AObject,
                                               TzorMetaObjectEvent AEvent, int32_t AParam) {
  if (FNotifyProc) FNotifyProc(AMetaFile, AObject, AEvent, AParam);
}

}  // namespace zor
