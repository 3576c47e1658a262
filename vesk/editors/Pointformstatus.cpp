#include "vesk/editors/Pointformstatus.h"

#include <QVBoxLayout>

TPointFormStatus::TPointFormStatus(QWidget* owner) : TPointForm(owner, "PointFormStatus", "Internal Alarm", 811) {
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(BuildCommonBox(this));
  AddButtons(outer);
  UseAlarmHelpTopics();
  // OK comes first in the tab order.
  QWidget::setTabOrder(OkBtn, tag);
  QWidget::setTabOrder(tag, group);
  QWidget::setTabOrder(group, tx_dtmf);
  QWidget::setTabOrder(tx_dtmf, latching);
  QWidget::setTabOrder(latching, CancelBtn);
  QWidget::setTabOrder(CancelBtn, HelpBtn);
  OnShow = vcl::Bind(this, &TPointFormStatus::FormShow);
  OkBtn->OnClick = vcl::Bind(this, &TPointFormStatus::OkBtnClick);
}

void TPointFormStatus::FormShow(vcl::TObject*) {
  ShowCommon(true);
  SetActiveControl(OkBtn);
}

void TPointFormStatus::OkBtnClick(vcl::TObject*) {
  SetModalResult(vcl::mrNone);
  if (!DtmfCodeAccepted()) return;
  SetModalResult(vcl::mrOk);
}
