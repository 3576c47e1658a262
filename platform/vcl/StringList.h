// TStrings: the line list of memos, rich edits, list boxes, combo boxes and
// radio groups. Each kind supplies the five primitives; the rules are here
// once: Text joins the lines, each followed by CR LF; setting Text splits at
// CR LF, LF or CR, and a trailing line break adds no line. An index outside
// the list throws std::out_of_range ("List index out of bounds (5)").
//
// Sorted kinds (a TStringList or a TListBox with SetSorted(true)) put each
// added line at its place in the order of CompareListText; AddStrings adds
// line by line the same way.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Strings.h"

namespace vcl {

class TStrings {
 public:
  virtual ~TStrings() = default;
  virtual int Count() const = 0;

  std::string Get(int index) const;
  void Put(int index, const std::string& line);
  std::string operator[](int index) const { return Get(index); }
  int Add(const std::string& line);
  void Insert(int index, const std::string& line);
  void Delete(int index);
  virtual void Clear() = 0;
  int IndexOf(const std::string& line) const;

  std::string Text() const;
  virtual void SetText(const std::string& text);
  void AddStrings(const std::vector<std::string>& lines);
  void Assign(const TStrings& other);
  void Assign(const platform::Strings& other);
  std::vector<std::string> ToVector() const;

  bool SaveToFile(const std::string& path) const;  // written safely
  bool LoadFromFile(const std::string& path);

 protected:
  virtual std::string DoGet(int index) const = 0;
  virtual void DoPut(int index, const std::string& line) = 0;
  virtual void DoInsert(int index, const std::string& line) = 0;
  // Several lines at once (AddStrings); a kind that can insert many lines
  // in one go does so.
  virtual void DoInsertMany(int index, const std::vector<std::string>& lines);
  virtual void DoDelete(int index) = 0;
  // Add: a sorted kind puts the line at its place; the others append.
  virtual int DoAdd(const std::string& line);

 private:
  void Check(int index, int limit) const;
};

// The order of sorted lists: as the class library's sorted lists compare,
// without regard to the case of A-Z (a-z); below zero when a comes first,
// zero when the two are equal in this order.
int CompareListText(const std::string& a, const std::string& b);
// Where line belongs in a list sorted by CompareListText: the index of the
// first entry equal to it (found set) or of the first entry after it.
int SortedIndexOf(const TStrings& list, const std::string& line, bool& found);
// Where an added line goes in such a list: after the entries equal to it.
int SortedAddIndex(const TStrings& list, const std::string& line);
// Sorts lines by CompareListText; equal lines keep their order.
void SortListText(std::vector<std::string>& lines);

// What a sorted TStringList does with a line equal to one it holds.
enum TDuplicates { dupIgnore, dupAccept, dupError };

// A free-standing list. Sorted (SetSorted(true)): Add puts a line at its
// place and, by Duplicates, ignores a line equal to one held (returning the
// held one's index), accepts it after the equal ones, or throws
// std::logic_error "String list does not allow duplicates"; Insert and Put
// throw std::logic_error "Operation not allowed on sorted list".
class TStringList : public TStrings {
 public:
  int Count() const override { return int(lines_.size()); }
  void Clear() override { lines_.clear(); }

  bool Sorted() const { return sorted_; }
  // Turning sorting on sorts the lines held (equal lines keep their order).
  void SetSorted(bool on);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates d) { duplicates_ = d; }
  // Sorted lists: whether an equal line is held, with its index or where it
  // would go.
  bool Find(const std::string& line, int& index) const;

 protected:
  std::string DoGet(int i) const override { return lines_[size_t(i)]; }
  void DoPut(int i, const std::string& s) override;
  void DoInsert(int i, const std::string& s) override;
  void DoInsertMany(int index, const std::vector<std::string>& lines) override;
  void DoDelete(int i) override { lines_.erase(lines_.begin() + i); }
  int DoAdd(const std::string& line) override;

 private:
  void CheckUnsorted() const;
  std::vector<std::string> lines_;
  bool sorted_ = false;
  TDuplicates duplicates_ = dupIgnore;
};

}  // namespace vcl
