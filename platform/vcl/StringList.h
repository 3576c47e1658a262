// TStrings: the line list of memos, rich edits, list boxes, combo boxes and
// radio groups. Each kind supplies the five primitives; the rules are here
// once: Text joins the lines, each followed by CR LF; setting Text splits at
// CR LF, LF or CR, and a trailing line break adds no line. An index outside
// the list throws std::out_of_range ("List index out of bounds (5)").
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

 private:
  void Check(int index, int limit) const;
};

// A free-standing list (TStringList without sorting).
class TStringList : public TStrings {
 public:
  int Count() const override { return int(lines_.size()); }
  void Clear() override { lines_.clear(); }

 protected:
  std::string DoGet(int i) const override { return lines_[size_t(i)]; }
  void DoPut(int i, const std::string& s) override { lines_[size_t(i)] = s; }
  void DoInsert(int i, const std::string& s) override { lines_.insert(lines_.begin() + i, s); }
  void DoDelete(int i) override { lines_.erase(lines_.begin() + i); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace vcl
