#include "vesk/shell/Dbaseimport.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/core/Text.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"

vcl::LazyForm<TImportForm> ImportForm;

TImportForm::TImportForm(QWidget* owner) : vcl::TForm(owner, "ImportForm") {
  SetCaption("Import Alarm Names");
  auto* layout = new QVBoxLayout(this);
  auto* intro = new vcl::TLabel(this, "IntroLabel", "Create or copy a list of names to this editor");
  layout->addWidget(intro);
  AlarmNames = new vcl::TMemo(this, "AlarmNames");
  AlarmNames->SetScrollBars(vcl::ssVertical);
  AlarmNames->SetWordWrap(false);
  intro->SetFocusControl(AlarmNames);
  layout->addWidget(AlarmNames, 1);

  auto* range = new QHBoxLayout;
  auto* firstLabel = new vcl::TLabel(this, "ImportFirstLabel", "Import names for Ref:");
  ImportBlockFirst = new vcl::TComboBox(this, "ImportBlockFirst", vcl::csDropDownList);
  firstLabel->SetFocusControl(ImportBlockFirst);
  auto* lastLabel = new vcl::TLabel(this, "ImportLastLabel", "to");
  ImportBlockLast = new vcl::TComboBox(this, "ImportBlockLast", vcl::csDropDownList);
  ImportBlockLast->SetEnabled(false);
  lastLabel->SetFocusControl(ImportBlockLast);
  std::vector<std::string> labels;
  for (int i = 0; i < table::PointCount; ++i) labels.push_back(PointLabel(i));
  ImportBlockFirst->Items().AddStrings(labels);
  ImportBlockLast->Items().AddStrings(labels);
  ImportBlockFirst->SetItemIndex(0);
  range->addWidget(firstLabel);
  range->addWidget(ImportBlockFirst);
  range->addWidget(lastLabel);
  range->addWidget(ImportBlockLast);
  range->addStretch(1);
  layout->addLayout(range);

  LengthError = new vcl::TLabel(this, "LengthError");
  LengthError->Font().SetColor(vcl::clRed);
  LengthError->SetVisible(false);
  layout->addWidget(LengthError);

  auto* buttons = new QHBoxLayout;
  ImportButton = new vcl::TButton(this, "ImportButton", "Import Names");
  ClearListBtn = new vcl::TButton(this, "ClearListBtn", "Clear List");
  QuitButton = new vcl::TButton(this, "QuitButton", "Quit");
  buttons->addWidget(ImportButton);
  buttons->addWidget(ClearListBtn);
  buttons->addWidget(QuitButton);
  layout->addLayout(buttons);

  OnShow = vcl::Bind(this, &TImportForm::FormShow);
  AlarmNames->OnChange = vcl::Bind(this, &TImportForm::AlarmNamesChange);
  ImportBlockFirst->OnChange = vcl::Bind(this, &TImportForm::ImportBlockFirstChange);
  ImportButton->OnClick = vcl::Bind(this, &TImportForm::ImportButtonClick);
  ClearListBtn->OnClick = vcl::Bind(this, &TImportForm::ClearListBtnClick);
  QuitButton->OnClick = vcl::Bind(this, &TImportForm::QuitButtonClick);
}

void TImportForm::FormShow(vcl::TObject*) {
  // One change for the whole list rather than one per point.
  std::string text = AlarmNames->Text();
  for (int i = 0; i < table::PointCount; ++i) text += platform::TrimBlanks(table::Point(i).Name) + "\r\n";
  AlarmNames->SetText(text);
}

void TImportForm::AlarmNamesChange(vcl::TObject*) {
  LengthError->SetVisible(false);
  vcl::TStrings& lines = AlarmNames->Lines();
  for (int i = 0; i < lines.Count(); ++i) {
    if (int(lines[i].size()) > MaxNameLength) {
      LengthError->SetCaption("Line " + std::to_string(i + 1) + " will be truncated, max 16 characters");
      LengthError->SetVisible(true);
      break;
    }
  }
  ShowLastPoint();
}

void TImportForm::ImportBlockFirstChange(vcl::TObject*) { ShowLastPoint(); }

void TImportForm::ShowLastPoint() {
  const int last = ImportBlockFirst->ItemIndex() + AlarmNames->Lines().Count() - 1;
  ImportBlockLast->SetItemIndex(last >= 0 && last < table::PointCount ? last : -1);
}

void TImportForm::ClearListBtnClick(vcl::TObject* Sender) {
  AlarmNames->Lines().Clear();
  AlarmNamesChange(Sender);
}

void TImportForm::ImportButtonClick(vcl::TObject*) {
  const int first = ImportBlockFirst->ItemIndex();
  // A first point that matches no entry imports nothing.
  if (first < 0 || first >= table::PointCount) return;
  vcl::TStrings& lines = AlarmNames->Lines();
  const int n = std::min(lines.Count(), table::PointCount - first);
  for (int i = 0; i < n; ++i) {
    AlarmDbaseObject& point = table::Point(first + i);
    point.Name = lines[i].substr(0, MaxNameLength);
    point.Encode(&MainForm->Changed);
  }
  SetModalResult(platform::mrOk);
}

void TImportForm::QuitButtonClick(vcl::TObject*) { Close(); }
