// The recent-file list of an editor's File menu: five menu items, most
// recent first. Item n's caption is "&n " followed by the file's full path;
// an item whose caption has at most three characters is empty. The list is
// kept in the settings file as section "History", keys "File1" to "File5".
// Entries keep their whole path, however long.
#pragma once
#include <QWidget>
#include <span>
#include <string>

#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Menus.h"

namespace vcl {

using HistoryItems = std::span<TMenuItem* const>;

// Makes the items in the menu, empty, item n with the tag n and the click
// handler given.
void CreateHistoryItems(TMenuItem* menu, std::span<TMenuItem*> items, const TNotifyEvent& onClick);

// The file of an item (its caption from the fourth character on); empty
// for an empty item.
std::string HistoryEntry(const TMenuItem& item);
// Item n (1-based) names the file.
void SetHistoryEntry(TMenuItem& item, int n, const std::string& file);

// Puts the file first: the items above its old place move down one; a file
// not in the list pushes the last entry out. Names compare exactly.
void AddToHistory(HistoryItems items, const std::string& file);
// Takes the file out (the first item naming it among all but the last, else
// the last item): the items after it move up and the last becomes " ".
void RemoveFromHistory(HistoryItems items, const std::string& file);
// Shows exactly the items that hold a file.
void ShowHistoryItems(HistoryItems items);

// Reads and writes the items as "File1" ... of section "History" (an empty
// item is written as an empty value).
void ReadHistory(const TIniFile& ini, HistoryItems items);
void WriteHistory(TIniFile& ini, HistoryItems items);

}  // namespace vcl
