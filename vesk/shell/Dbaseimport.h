// The alarm name import dialog: a list of names, one per line (typed or
// pasted from a spreadsheet column), given to consecutive points from a
// chosen first point on.
#pragma once
#include "platform/vcl/LazyForm.h"
#include "platform/vcl/Vcl.h"

class TImportForm : public vcl::TForm {
 public:
  static constexpr int MaxNameLength = 16;

  explicit TImportForm(QWidget* owner);

  vcl::TMemo* AlarmNames;
  vcl::TComboBox* ImportBlockFirst;
  vcl::TComboBox* ImportBlockLast;
  vcl::TLabel* LengthError;
  vcl::TButton* ImportButton;
  vcl::TButton* ClearListBtn;
  vcl::TButton* QuitButton;

  void FormShow(vcl::TObject* Sender);
  void AlarmNamesChange(vcl::TObject* Sender);
  void ImportBlockFirstChange(vcl::TObject* Sender);
  void ClearListBtnClick(vcl::TObject* Sender);
  void ImportButtonClick(vcl::TObject* Sender);
  void QuitButtonClick(vcl::TObject* Sender);

 private:
  void ShowLastPoint();
};

// The import form of the run (created by the program entry; the main
// window's import command makes a new one here while it is shown).
extern vcl::LazyForm<TImportForm> ImportForm;
