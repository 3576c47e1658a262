// The input device selector as the user drives it: a click on a list entry,
// a page chosen by its tab, and a new sensor started from a base type.
#pragma once
#include <gtest/gtest.h>

#include <QTabBar>
#include <string>

#include "platform/vcl/testing/VclTesting.h"
#include "rb7/shell/Sensoreditor.h"

namespace rb7test {

// The user clicks entry i of a list.
inline void ClickItem(vcl::TListBox* list, int i) {
  ASSERT_LT(i, list->count());
  const QPoint p = list->viewport()->mapTo(list, list->visualItemRect(list->item(i)).center());
  vcl::testing::ClickAt(list, p.x(), p.y());
}

inline void ChoosePage(rb7::TSensorForm& f, vcl::TTabSheet* sheet) {
  f.DevicePageControl->tabBar()->setCurrentIndex(sheet->PageIndex());
}

// Chooses base type entry i on the new sensor page and fills its identity.
inline void StartNewSensor(rb7::TSensorForm& f, int baseEntry, const std::string& name,
                           const std::string& description, const std::string& category) {
  ChoosePage(f, f.CustomSheet);
  ClickItem(f.NewSensorList, baseEntry);
  f.SensorEditor->SetActivePage(f.IdTab);
  if (!name.empty()) vcl::testing::Retype(f.EditName, name);
  if (!description.empty()) vcl::testing::Retype(f.EditDescription, description);
  if (!category.empty()) vcl::testing::Retype(f.EditCategoryBox, category);
}

}  // namespace rb7test
