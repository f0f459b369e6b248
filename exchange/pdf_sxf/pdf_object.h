#pragma once
// The indirect objects of a PDF document and the non-owning lists the document keeps
// of them. Every object belongs to one maker, which numbers it at creation (1, 2, ...
// in creation order, which is also the order of the objects in the file) and frees it.

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/pdf_sxf/pdf_error.h"
#include "platform/stream.h"

class TPDFMaker;

class TPDFObject {
public:
  explicit TPDFObject(TPDFMaker& Maker) : Maker(Maker) {}
  virtual ~TPDFObject() = default;
  TPDFObject(const TPDFObject&) = delete;
  TPDFObject& operator=(const TPDFObject&) = delete;

  std::int32_t Number() const { return ObjectNumber; }
  // "<number> 0 R".
  std::string Ref() const;
  // The object's dictionary, or dictionary and stream, between "obj" and "endobj".
  virtual void WriteBody(TStream& Stream) { (void)Stream; }

protected:
  TPDFMaker& Maker;

private:
  friend class TPDFMaker;
  std::int32_t ObjectNumber = 0;
};

// Objects of one kind in the order they were added; the list does not own them.
template <class T = TPDFObject>
class TPDFObjectList {
public:
  // Appends a non-null object; returns its 0-based index, -1 for null.
  std::int32_t Add(T* Object) {
    if (Object == nullptr) return -1;
    Items_.push_back(Object);
    return static_cast<std::int32_t>(Items_.size()) - 1;
  }
  T* Items(std::int32_t Index) const {
    if (Index < 0 || Index >= Count()) throw EPDFError("Internel Error Invalid Index " + std::to_string(Index));
    return Items_[static_cast<std::size_t>(Index)];
  }
  std::int32_t Count() const { return static_cast<std::int32_t>(Items_.size()); }
  void Clear() { Items_.clear(); }
  // "[4 0 R 7 0 R ]": each object's reference followed by a blank, in brackets.
  std::string RefArray() const {
    std::string text = "[";
    for (const T* item : Items_) text += item->Ref() + " ";
    return text + "]";
  }
  typename std::vector<T*>::const_iterator begin() const { return Items_.begin(); }
  typename std::vector<T*>::const_iterator end() const { return Items_.end(); }

private:
  std::vector<T*> Items_;
};
