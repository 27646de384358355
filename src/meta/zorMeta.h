// The metadata tree: every recognised file becomes a TzorMetaFile whose children are its top-level
// segments, with any depth of entries below. Nodes own their children and thumbnails, bubble change
// notifications up to the file, and write themselves as report tables.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "meta/zorMetaLineSink.h"
#include "meta/zorMetaReportImages.h"
#include "meta/zorMetaTypes.h"
#include "meta/zorPictureCodecs.h"
#include "meta/zorStream.h"

namespace zor {

class TzorMetaObject;
class TzorMetaFileSegment;
class TzorMetaFile;

// What the report pages of one file may show of its values in all (hex dumps and value cells).
inline constexpr int64_t kMaxReportValueBytes = int64_t{8} << 20;

// ---- class references ----
//
// Registries store classes, not instances. Each node class has one static descriptor (its class
// reference) whose type inherits like the node class does, so class-level operations are virtual
// on the descriptor and a subclass overrides only what it changes.

class TzorMetaObjectClass {
 public:
  constexpr TzorMetaObjectClass(const char* AClassName, const TzorMetaObjectClass* AParent)
      : FClassName(AClassName), FParent(AParent) {}
  virtual ~TzorMetaObjectClass() = default;
  TzorMetaObjectClass(const TzorMetaObjectClass&) = delete;
  TzorMetaObjectClass& operator=(const TzorMetaObjectClass&) = delete;

  const char* ClassName() const { return FClassName; }
  const TzorMetaObjectClass* ClassParent() const { return FParent; }
  bool InheritsFrom(const TzorMetaObjectClass& AClass) const;

  // Constructs an instance, attached to AOwner when given (and then owned by it). A segment
  // announces itself once fully constructed. Without owner the caller owns the result
  // (wrap it in TzorNodePtr).
  virtual TzorMetaObject* Create(TzorMetaObject* AOwner) const = 0;
  // The class whose FillHTMLValue instances of this class run (the nearest class declaring one).
  virtual const TzorMetaObjectClass* FillHTMLValueClass() const = 0;

 private:
  const char* FClassName;
  const TzorMetaObjectClass* FParent;
};

// Frees a node the way its owner would: announcements first, then the subtree.
struct TzorNodeDeleter {
  void operator()(TzorMetaObject* ANode) const;
};
template <class T>
using TzorNodePtr = std::unique_ptr<T, TzorNodeDeleter>;

namespace detail {
template <class C, class R, class... A>
C DeclaringClassOf(R (C::*)(A...));
template <class C, class R, class... A>
C DeclaringClassOf(R (C::*)(A...) const);
}  // namespace detail

// The descriptor of node class TNode: TBase is the descriptor type it inherits class-level
// operations from (TzorMetaFileSegmentClass, a format's own descriptor, ...). TNode declares
// `using inherited = <its parent class>;` and `static const <descriptor>& StaticClass();`.
template <class TNode, class TBase>
class TzorClassRef final : public TBase {
 public:
  explicit TzorClassRef(const char* AClassName) : TBase(AClassName, ParentRef()) {}

  TzorMetaObject* Create(TzorMetaObject* AOwner) const override;
  const TzorMetaObjectClass* FillHTMLValueClass() const override {
    using Declaring = decltype(detail::DeclaringClassOf(&TNode::FillHTMLValue));
    return &Declaring::StaticClass();
  }

 private:
  static const TzorMetaObjectClass* ParentRef() {
    if constexpr (requires { typename TNode::inherited; })
      return &TNode::inherited::StaticClass();
    else
      return nullptr;
  }
};

// The handler of a file's notifications: a bound object and a function, compared by the function
// alone (so re-binding the same method of another object counts as unchanged).
struct TzorMetaFileOnNotify {
  using TCode = void (*)(void* AData, TzorMetaFile* AMetaFile, TzorMetaObject* AObject,
                         TzorMetaObjectEvent AEvent, int32_t AParam);
  void* Data = nullptr;
  TCode Code = nullptr;

  explicit operator bool() const { return Code != nullptr; }
  void operator()(TzorMetaFile* AMetaFile, TzorMetaObject* AObject, TzorMetaObjectEvent AEvent,
                  int32_t AParam) const {
    Code(Data, AMetaFile, AObject, AEvent, AParam);
  }
  bool SameMethod(const TzorMetaFileOnNotify& AOther) const { return Code == AOther.Code; }
};

// Binds a method `void C::M(TzorMetaFile*, TzorMetaObject*, TzorMetaObjectEvent, int32_t)`.
template <auto Method, class C>
TzorMetaFileOnNotify MakeOnNotify(C* AObject) {
  return {AObject, [](void* AData, TzorMetaFile* AFile, TzorMetaObject* AObj, TzorMetaObjectEvent AEvent,
                      int32_t AParam) { (static_cast<C*>(AData)->*Method)(AFile, AObj, AEvent, AParam); }};
}

// ---- TzorMetaObject ----

class TzorMetaObject {
 public:
  static const TzorMetaObjectClass& StaticClass();
  virtual const TzorMetaObjectClass& ClassRef() const { return StaticClass(); }
  const char* ClassName() const { return ClassRef().ClassName(); }
  bool InheritsFrom(const TzorMetaObjectClass& AClass) const { return ClassRef().InheritsFrom(AClass); }

  explicit TzorMetaObject(TzorMetaObject* AOwner);
  TzorMetaObject(const TzorMetaObject&) = delete;
  TzorMetaObject& operator=(const TzorMetaObject&) = delete;

  // Constructs a T attached to AOwner and announces it once complete; the owner owns it.
  template <class T>
  static T* New(TzorMetaObject* AOwner, auto&&... AArgs) {
    T* node = new T(AOwner, std::forward<decltype(AArgs)>(AArgs)...);
    static_cast<TzorMetaObject*>(node)->AfterConstruction();
    return node;
  }
  // Frees the node and its subtree; a node attached to an owner detaches itself first.
  void Free();

  // Tree.
  TzorMetaObject* Owner() const { return FOwner; }
  void SetOwner(TzorMetaObject* AOwner);
  int ItemCount() const { return static_cast<int>(FItems.size()); }
  TzorMetaObject* GetItem(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  int IndexOf(const TzorMetaObject* AItem) const;
  int Index() const { return FOwner ? FOwner->IndexOf(this) : -1; }
  void SetIndex(int AIndex);

  virtual void Clear();
  virtual void Notify(TzorMetaObject* AObject, TzorMetaObjectEvent AEvent, int32_t AParam);

  // Names and values.
  virtual std::string GetName() const;
  virtual std::string GetValue() const { return {}; }
  std::string FullName() const;

  // Change marks.
  void Change() { FChanged = true; }
  virtual bool GetChanged() const;

  // Thumbnails, counted over the subtree in pre-order.
  TzorSize DefThumbnailSize() const;
  void SetDefThumbnailSize(TzorSize ASize) { FDefThumbnailSize = ASize; }
  bool HasThumbnail() const { return FThumbnailStream && FThumbnailStream->Size() > 0; }
  TzorMemoryStream* ThumbnailStream() const { return FThumbnailStream.get(); }
  // The node's thumbnail stream, created empty when absent.
  TzorMemoryStream& ForceThumbnailStream();
  void ClearThumbnail();
  TzorMetaObject* FindThumbnailOwner(int AIndex);
  virtual int GetThumbnailCount() const;
  virtual const uint8_t* GetThumbnailData(int AIndex);
  virtual int64_t GetThumbnailSize(int AIndex);
  virtual void GetThumbnailDimensions(int AIndex, TzorSize& ASize);
  virtual const TzorPicture* GetThumbnailGraphic(int AIndex);
  std::string& ThumbnailFileName() { return FThumbnailFileName; }
  int32_t ThumbnailRotateMirror() const { return FThumbnailRotateMirror; }
  void SetThumbnailRotateMirror(int32_t AValue) { FThumbnailRotateMirror = AValue; }

  // Report tables.
  virtual void GetHTMLColumns(TzorHTMLColumns& AColumns);
  virtual void FillHTML(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                        TzorHTMLColumns AColumns);
  virtual TzorErrorType GetHTMLColumnType(TzorHTMLColumn AColumn) { return etNoError; }
  virtual std::string GetHTMLColumnValue(TzorHTMLColumn AColumn);
  // The Tag cell's kind and text at once, so that a row whose name is costly to build (a table
  // look-up) builds it once rather than once to judge it and again to show it.
  virtual TzorErrorType GetHTMLTagCell(std::string& AText);
  virtual void FillHTMLValue(const std::string& AHtmlTab, TzorStrings& AStrings,
                             const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns);
  // The class whose FillHTMLValue counts as "no rich value"; a class may make its own the reference.
  virtual const TzorMetaObjectClass* GetBaseFillHTMLValue() const { return &StaticClass(); }
  virtual bool DoFillHTMLValueExist();
  virtual void FillHTMLRow(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                           const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns);
  // The cells of the Tag to Offset columns of the node's row, the first indented by ALevel: what
  // FillHTMLRow writes before the value cell, for rows that choose their value cell themselves.
  std::string HTMLRowCells(int ALevel, TzorHTMLColumns AColumns);
  // The same cells appended to AOut (a page's buffer) in place, from the column texts. A class
  // of many rows may write its cells directly instead; the bytes must stay those the texts give.
  virtual void AppendHTMLRowCells(std::string& AOut, int ALevel, TzorHTMLColumns AColumns);
  virtual void FillHTMLChildRows(const std::string& AHtmlTab, int ALevel, TzorStrings& AStrings,
                                 const TzorHTMLImgRec& AImgRec, TzorHTMLColumns AColumns);
  void FillHTMLNameValueRow(const std::string& AHtmlTab, int ALevel, TzorHTMLColumns AColumns,
                            const std::string& AValue, const std::string& AName, TzorStrings& AStrings);
  // AStream null: the node's own thumbnail.
  void FillHTMLThumbnailRow(const std::string& AHtmlTab, int ALevel, TzorStream* AStream,
                            TzorHTMLColumns AColumns, const TzorHTMLImgRec& AImgRec, TzorStrings& AStrings);

 protected:
  virtual ~TzorMetaObject();
  // Run by New once the most derived constructor finished, and by Free before anything is torn
  // down: the places where a node may still call its own virtual operations.
  virtual void AfterConstruction() {}
  virtual void BeforeDestruction() {}

  // Pieces of the Tag to Offset cells: the opening tag for the cell's kind, followed by the row's
  // indent when it is the first cell (AFirst is then cleared), and a cell's text ("&nbsp;" when
  // empty).
  static void AppendHTMLCellStart(std::string& AOut, TzorErrorType AType, int ALevel, bool& AFirst);
  static void AppendHTMLCellText(std::string& AOut, std::string_view AText);
  static void AppendHTMLCellEnd(std::string& AOut) { AOut.append("</td>"); }

  // Room for ACount more children, for a reader that knows (and has bounded) how many come.
  void ReserveItems(size_t ACount) { FItems.reserve(FItems.size() + ACount); }

  // Nothing of the system clears the mark; a subclass may, to watch what sets it again.
  bool FChanged = false;

 private:
  friend struct TzorNodeDeleter;
  void DetachChild(TzorMetaObject* AChild);

  TzorMetaObject* FOwner = nullptr;
  std::vector<TzorMetaObject*> FItems;  // owned
  TzorSize FDefThumbnailSize;
  std::unique_ptr<TzorMemoryStream> FThumbnailStream;
  std::unique_ptr<TzorPicture> FThumbnailHandle;
  std::string FThumbnailFileName;
  int32_t FThumbnailRotateMirror = 0;
};

// ---- TzorMetaFileSegment ----

class TzorMetaFileSegmentClass : public TzorMetaObjectClass {
 public:
  using TzorMetaObjectClass::TzorMetaObjectClass;
  virtual std::string GetAboutName() const { return ClassName(); }
  virtual bool IsInfoSegment() const { return true; }
  virtual bool IsKnownSegment() const { return true; }
  virtual bool IsSegment(TzorStream& AStream) const { return false; }
};

class TzorMetaFileSegment : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaFileSegmentClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  const TzorMetaFileSegmentClass& SegmentClass() const {
    return static_cast<const TzorMetaFileSegmentClass&>(ClassRef());
  }

  explicit TzorMetaFileSegment(TzorMetaObject* AOwner) : TzorMetaObject(AOwner) {}

  void Clear() override;
  void FillHTML(const std::string& AHtmlTab, TzorStrings& AStrings, const TzorHTMLImgRec& AImgRec,
                TzorHTMLColumns AColumns) override;
  bool GetChanged() const override;

  void LoadFromStream(TzorStream& AStream);
  // Keeps every byte from the stream's position to its end as "Extra data".
  void LoadExtraFromStream(TzorStream& AStream);
  virtual void PostLoadFromStream(int64_t AStart, TzorStream& AStream) {}

  int64_t StreamOffset() const { return FStreamOffset; }
  void SetStreamOffset(int64_t AOffset) { FStreamOffset = AOffset; }
  TzorMemoryStream& Extra() { return FExtra; }

 protected:
  virtual void DoLoadFromStream(TzorStream& AStream) {}
  void AfterConstruction() override;
  void BeforeDestruction() override;

  int64_t FStreamOffset = 0;
  TzorMemoryStream FExtra;
};

// ---- TzorMetaFile ----

class TzorMetaFileClass : public TzorMetaObjectClass {
 public:
  using TzorMetaObjectClass::TzorMetaObjectClass;
  virtual std::string GetFileType() const { return ClassName(); }
  // The bytes a file of this class begins with (8-bit string); empty when it has none.
  virtual std::string GetSignature() const { return {}; }
  virtual std::string GetDetectString() const;
  // Whether the stream holds such a file at its position; leaves the stream after what it read.
  virtual bool IsFile(TzorStream& AStream) const;
  virtual void FillMetaSegmentClassList(std::vector<const TzorMetaFileSegmentClass*>& AList) const {}
  TzorNodePtr<TzorMetaFile> CreateFile() const;
};

class TzorMetaFile : public TzorMetaObject {
 public:
  using inherited = TzorMetaObject;
  static const TzorMetaFileClass& StaticClass();
  const TzorMetaObjectClass& ClassRef() const override { return StaticClass(); }
  const TzorMetaFileClass& FileClass() const { return static_cast<const TzorMetaFileClass&>(ClassRef()); }

  // Files are always roots; the owner argument exists for the class reference and is ignored.
  explicit TzorMetaFile(TzorMetaObject* AOwner = nullptr) : TzorMetaObject(nullptr) {}

  void Clear() override;
  void Notify(TzorMetaObject* AObject, TzorMetaObjectEvent AEvent, int32_t AParam) override;

  int SegmentCount() const { return ItemCount(); }
  TzorMetaFileSegment* GetSegment(int AIndex) const {
    return static_cast<TzorMetaFileSegment*>(GetItem(AIndex));
  }

  void LoadFromStream(TzorStream& AStream);
  void LoadFromFile(const std::string& AFileName);
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& AFileName);

  const TzorMetaFileOnNotify& OnNotify() const { return FOnNotify; }
  void SetOnNotify(const TzorMetaFileOnNotify& AHandler);

  // Budgets one file shares among all its readers and pages, so that a file of many segments
  // cannot multiply what one segment may cost. The bytes readers may still copy: -1 until the
  // first reader sets it up (each reader knows only its own stream). The bytes of values the
  // report pages may still show (see TzorReportBudgetScope).
  int64_t& LoadBytes() { return FLoadBytes; }
  int64_t& ReportBytes() { return FReportBytes; }

 protected:
  virtual void DoLoadFromStream(TzorStream& AStream) {}

 private:
  TzorMetaFileOnNotify FOnNotify;
  std::string FFileName;
  int64_t FLoadBytes = -1;
  int64_t FReportBytes = kMaxReportValueBytes;
};

template <class TNode, class TBase>
TzorMetaObject* TzorClassRef<TNode, TBase>::Create(TzorMetaObject* AOwner) const {
  return TzorMetaObject::New<TNode>(AOwner);
}

// Creates a T that nobody owns yet.
template <class T>
TzorNodePtr<T> NewRoot() {
  return TzorNodePtr<T>(TzorMetaObject::New<T>(nullptr));
}

// Downcast that checks the class reference (nullptr when ANode is not a T).
template <class T>
T* MetaCast(TzorMetaObject* ANode) {
  return ANode && ANode->InheritsFrom(T::StaticClass()) ? static_cast<T*>(ANode) : nullptr;
}

}  // namespace zor
