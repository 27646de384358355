/*
 * Loads chunk trees. A file creates its main chunk, and each chunk reads its 8-byte header and
 * hands its data to LoadChunkData through a window stream. List chunks loop over their window,
 * creating and loading one child per header until the window ends. Chunks find their file by
 * walking their owners, which lets them swap sizes and draw from the file's chunk and picture
 * budgets. Exceptions inside a chunk are caught, so a tree keeps what was read before the failure.
 * File classes recognise their format by the code at offset 0 and, below the format class, the
 * form type at offset 8.
 */
#include "riff/zorChunkFile.h"

#include <algorithm>

#include "meta/zorMetaHtml.h"
#include "meta/zorMetaRegistry.h"

namespace zor {

// ---- registries ----

const TzorChunkFileChunkClass* TzorChunkClassRegistry::Find(TzorRIFFID AID, TzorRIFFSize ASize,
                                                            TzorStream& AStream) const {
  // The keeper puts the stream back on return, and start is reset before each class so one class's
  // reading cannot shift the next one's view. Searching from the back lets a later registration
  // override an earlier one for the same code.
  TzorPositionKeeper keeper(AStream);
  const int64_t start = AStream.Position();
  for (auto it = FClasses.rbegin(); it != FClasses.rend(); ++it) {
    AStream.SetPosition(start);
    if ((*it)->IsChunk(AID, ASize, AStream)) return *it;
  }
  return nullptr;
}

// ---- TzorChunkFileChunk ----

const TzorChunkFileChunkClass& TzorChunkFileChunk::StaticClass() {
  static const TzorClassRef<TzorChunkFileChunk, TzorChunkFileChunkClass> ref("TzorChunkFileChunk");
  return ref;
}

TzorChunkFile* TzorChunkFileChunk::ChunkFile() const {
  // Stops at the first owner that is neither the file nor a chunk, so a chunk tree hung under some
  // other object reports no file.
  for (TzorMetaObject* owner = Owner(); owner; owner = owner->Owner()) {
    if (auto* file = MetaCast<TzorChunkFile>(owner)) return file;
    if (!owner->InheritsFrom(TzorChunkFileChunk::StaticClass())) return nullptr;
  }
  return nullptr;
}

int TzorChunkFileChunk::Depth() const {
  int depth = 0;
  // Counts only the unbroken run of chunk owners; the file is not a chunk, so the main chunk has
  // depth 0 and its children depth 1.
  for (TzorMetaObject* owner = Owner(); owner && owner->InheritsFrom(TzorChunkFileChunk::StaticClass());
       owner = owner->Owner())
    ++depth;
  return depth;
}

void TzorChunkFileChunk::DoLoadFromStream(TzorStream& AStream) {
  FStreamOffset = AStream.Position();
  FID = ReadU32LE(AStream);
  FSize = ReadU32LE(AStream);
  // The owner must already be set for the swap test to find the file; list chunks create their
  // children with themselves as owner.
  const TzorChunkFile* file = ChunkFile();
  if (file && file->NeedSwap()) FSize = SwapLong(FSize);
  const int64_t dataStart = AStream.Position();
  // A size that claims more than the stream holds is cut down, so the window and the skip below
  // stay within the stream.
  if (FSize > AStream.Remaining()) FSize = static_cast<TzorRIFFSize>(AStream.Remaining());
  if (FSize != 0) {
    try {
      TzorLimitStream window(AStream, FSize);
      LoadChunkData(window);
    } catch (const std::exception&) {
      // The chunk keeps what it read; its list goes on with the next chunk.
    }
  }
  // Skips to the next header whatever LoadChunkData read, adding the pad byte of an odd size: size
  // 5 with data at offset 8 continues at 14.
  AStream.SetPosition(dataStart + FSize + (FSize & 1));
}

void TzorChunkFileChunk::GetHTMLColumns(TzorHTMLColumns& AColumns) {
  for (TzorHTMLColumn column : {colTag, colID, colSize, colValue}) AColumns.Include(column);
  // Chunks add nothing to these; the blocks some chunks hand to the EXIF reader add its columns.
  inherited::GetHTMLColumns(AColumns);
}

std::string TzorChunkFileChunk::GetHTMLColumnValue(TzorHTMLColumn AColumn) {
  switch (AColumn) {
    case colID:
      return IDAsString();
    case colSize:
      return std::to_string(FSize);
    default:
      return TzorMetaFileSegment::GetHTMLColumnValue(AColumn);
  }
}

// ---- TzorChunkFileListChunk ----

const TzorChunkFileListChunkClass& TzorChunkFileListChunk::StaticClass() {
  static const TzorClassRef<TzorChunkFileListChunk, TzorChunkFileListChunkClass> ref(
      "TzorChunkFileListChunk");
  return ref;
}

void TzorChunkFileListChunk::LoadChunkData(TzorStream& AStream) {
  FID2 = ReadU32LE(AStream);
  // The list type is read before the depth check, so a list that is too deep still shows its type.
  if (Depth() >= kMaxDepth) return;
  TzorChunkFile* file = ChunkFile();
  // Each child moves the window past its own data and pad, so the loop ends at the window's end. A
  // missing class throws, which this chunk's DoLoadFromStream catches, ending the list there.
  while (AStream.Position() < AStream.Size()) {
    if (file && !file->ReserveChunk()) return;
    const TzorChunkFileChunkClass* chunkClass = GetChunkClass(AStream);
    if (!chunkClass) throw EzorError("No chunk class");
    static_cast<TzorChunkFileChunk*>(chunkClass->Create(this))->LoadFromStream(AStream);
  }
}

const TzorChunkFileListChunkClass& TzorChunkFileMainChunk::StaticClass() {
  static const TzorClassRef<TzorChunkFileMainChunk, TzorChunkFileListChunkClass> ref(
      "TzorChunkFileMainChunk");
  return ref;
}

// ---- TzorChunkFile ----

const TzorChunkFileListChunkClass& TzorChunkFileClass::GetMainChunkClass() const {
  return TzorChunkFileMainChunk::StaticClass();
}

const TzorChunkFileClass& TzorChunkFileClass::FormatClass() const {
  return TzorChunkFile::StaticClass();
}

std::string TzorChunkFileClass::GetSignature() const {
  const TzorRIFFID id = GetSignatureEx();
  std::string bytes(4, '\0');
  // Low byte first turns the code back into its four characters in file order.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(id >> (8 * i));
  return bytes;
}

std::string TzorChunkFileClass::GetDetectString() const {
  std::string clause = BuildDetectString(0, GetSignature());
  if (this == &FormatClass()) return clause;
  const TzorRIFFID form = GetSignatureEx2();
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(form >> (8 * i));
  // Offset 8 is the form type, after the 4-byte code and the 4-byte size; the format class itself
  // accepts any form type.
  return clause + "&" + BuildDetectString(8, bytes);
}

bool TzorChunkFileClass::IsFile(TzorStream& AStream) const {
  if (ReadU32LE(AStream) != GetSignatureEx()) return false;
  if (this == &FormatClass()) return true;
  // Skips the size field between the code and the form type.
  AStream.Seek(4, TzorSeekOrigin::soCurrent);
  return ReadU32LE(AStream) == GetSignatureEx2();
}

const TzorChunkFileClass& TzorChunkFile::StaticClass() {
  static const TzorClassRef<TzorChunkFile, TzorChunkFileClass> ref("TzorChunkFile");
  return ref;
}

void TzorChunkFile::Clear() {
  FChunkCount = 0;
  FPictureCount = 0;
  TzorMetaFile::Clear();
}

bool TzorChunkFile::ReserveChunk() {
  if (FChunkCount >= kMaxChunks) return false;
  ++FChunkCount;
  return true;
}

bool TzorChunkFile::ReservePicture() {
  if (FPictureCount >= kMaxPictures) return false;
  ++FPictureCount;
  return true;
}

void TzorChunkFile::DoLoadFromStream(TzorStream& AStream) {
  // The main chunk is owned by the file, which is how the chunks below it find the file through
  // ChunkFile.
  auto* main = static_cast<TzorChunkFileChunk*>(ChunkFileClass().GetMainChunkClass().Create(this));
  try {
    main->LoadFromStream(AStream);
  } catch (const std::exception&) {
    // The file keeps whatever the main chunk read before the failure.
  }
}

}  // namespace zor
