// The OK and Cancel buttons the editor's small dialogs end with.
#pragma once
#include <QBoxLayout>
#include <QHBoxLayout>

#include "platform/vcl/Vcl.h"

// Adds the two buttons at the bottom right: OK closes with mrOk (unless its
// click handler keeps the dialog open), Cancel and Escape with mrCancel.
inline void AddOkCancelButtons(vcl::TForm* form, QBoxLayout* layout, vcl::TButton*& ok, vcl::TButton*& cancel) {
  auto* buttons = new QHBoxLayout;
  ok = new vcl::TButton(form, "OkBtn", "OK");
  ok->SetModalResult(vcl::mrOk);
  cancel = new vcl::TButton(form, "CancelBtn", "Cancel");
  cancel->SetCancel(true);
  cancel->SetModalResult(vcl::mrCancel);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
}
