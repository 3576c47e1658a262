#include "vesk/shell/Framem1.h"

#include <QApplication>
#include <QVBoxLayout>

#include "platform/core/Text.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"

TFrameM1::TFrameM1(QWidget* parent) : TModuleFrame(parent, "FrameM1", 136) {
  ModuleSettingsSheet = AddTab("M1ModuleSettingsSheet", "Module Settings");
  SystemAlarmsGroupBox = new vcl::TGroupBox(ModuleSettingsSheet, "SystemAlarmsGroupBox", "System Alarms");
  SystemAlarmsGroupBox->SetHelpContext(HelpContext());
  auto* alarms = new QVBoxLayout(SystemAlarmsGroupBox);
  SystemAlarmsLabel = new vcl::TLabel(SystemAlarmsGroupBox, "SystemAlarmsLabel", "Major");
  alarms->addWidget(SystemAlarmsLabel);
  auto box = [&](const char* name, const char* caption) {
    auto* b = new vcl::TCheckBox(SystemAlarmsGroupBox, name, caption);
    b->SetHelpContext(HelpContext());
    alarms->addWidget(b);
    return b;
  };
  VocabCheckBox = box("VocabCheckBox", "1.  Vocabulary memory error");
  DbaseCheckBox = box("DbaseCheckBox", "2.  Database memory error");
  UserVoiceCheckBox = box("UserVoiceCheckBox", "3.  User voice memory error");
  ClockCheckBox = box("ClockCheckBox", "4.  Clock memory error");
  ExpanderCheckBox = box("ExpanderCheckBox", "5.  Expander failure");
  ModuleSettingsSheet->layout()->addWidget(SystemAlarmsGroupBox);
  VocabCheckBox->OnClick = vcl::Bind(this, &TFrameM1::VocabCheckBoxClick);
  DbaseCheckBox->OnClick = vcl::Bind(this, &TFrameM1::DbaseCheckBoxClick);
  UserVoiceCheckBox->OnClick = vcl::Bind(this, &TFrameM1::UserVoiceCheckBoxClick);
  ClockCheckBox->OnClick = vcl::Bind(this, &TFrameM1::ClockCheckBoxClick);
  ExpanderCheckBox->OnClick = vcl::Bind(this, &TFrameM1::ExpanderCheckBoxClick);

  SiteInformationSheet = AddTab("M1SiteInformationSheet", "Site Information");
  SiteNameLabel = new vcl::TLabel(SiteInformationSheet, "SiteNameLabel", "Site &Name");
  site_tag = new vcl::TEdit(SiteInformationSheet, "site_tag");
  site_tag->SetMaxLength(16);
  site_tag->SetHelpContext(HelpContext());
  site_tag->setMinimumWidth(160);
  site_tag->setMaximumWidth(220);
  SiteNameLabel->SetFocusControl(site_tag);
  SiteInformationSheet->layout()->addWidget(SiteNameLabel);
  SiteInformationSheet->layout()->addWidget(site_tag);
  site_tag->OnEnter = vcl::Bind(this, &TFrameM1::site_tagEnter);
  site_tag->OnChange = vcl::Bind(this, &TFrameM1::site_tagChange);

  for (QWidget* w : {static_cast<QWidget*>(ModuleSettingsSheet), static_cast<QWidget*>(SystemAlarmsGroupBox),
                     static_cast<QWidget*>(SystemAlarmsLabel)}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(w, &QWidget::customContextMenuRequested, w,
                     [this] { vcl::Application().Guard([this] { ContextPopup(this); }); });
  }
}

void TFrameM1::ShowModule() {
  const int bits = Module().MajorBits;
  VocabCheckBox->SetChecked(bits & 1);
  DbaseCheckBox->SetChecked(bits & 2);
  UserVoiceCheckBox->SetChecked(bits & 4);
  ClockCheckBox->SetChecked(bits & 8);
  ExpanderCheckBox->SetChecked(bits & 16);
  site_tag->SetText(platform::TrimFieldPadding(table::General().SiteName));
}

void TFrameM1::EnableClicked(vcl::TCheckBox* box, int bit) {
  ExpandDbaseObject& module = Module();
  if (box->Checked()) module.MajorBits |= bit;
  else module.MajorBits &= ~bit;
  module.Encode(&MainForm->Changed);
}

void TFrameM1::VocabCheckBoxClick(vcl::TObject*) { EnableClicked(VocabCheckBox, 1); }
void TFrameM1::DbaseCheckBoxClick(vcl::TObject*) { EnableClicked(DbaseCheckBox, 2); }
void TFrameM1::UserVoiceCheckBoxClick(vcl::TObject*) { EnableClicked(UserVoiceCheckBox, 4); }
void TFrameM1::ClockCheckBoxClick(vcl::TObject*) { EnableClicked(ClockCheckBox, 8); }
void TFrameM1::ExpanderCheckBoxClick(vcl::TObject*) { EnableClicked(ExpanderCheckBox, 16); }

void TFrameM1::site_tagEnter(vcl::TObject*) { site_tag->SelectAll(); }

void TFrameM1::site_tagChange(vcl::TObject*) {
  // Filling the edit from the database stores nothing.
  if (!site_tag->Focused()) return;
  GeneralDbaseObject& general = table::General();
  const bool senderWasDefault = SenderIsDefault();
  general.SiteName = site_tag->Text();
  if (senderWasDefault) {
    general.SenderAddress = DefaultSenderAddress();
    general.SenderName = general.SenderAddress;
  }
  general.Encode(&MainForm->Changed);
}

void TFrameM1::ContextPopup(vcl::TObject*) { setCursor(Qt::ArrowCursor); }
