#include "vesk/unitcomm/PgmControls.h"

PgmText::PgmText(vcl::TLabel* label)
    : Control(label),
      Caption([label] { return label->Caption(); }, [label](const std::string& t) { label->SetCaption(t); }),
      Visible([label] { return label->Visible(); }, [label](const bool& on) { label->SetVisible(on); }) {}

PgmButton::PgmButton(vcl::TButton* button)
    : Control(button),
      Caption([button] { return button->Caption(); }, [button](const std::string& t) { button->SetCaption(t); }),
      Visible([button] { return button->Visible(); }, [button](const bool& on) { button->SetVisible(on); }),
      Enabled([button] { return button->Enabled(); }, [button](const bool& on) { button->SetEnabled(on); }) {}

PgmGauge::PgmGauge(vcl::TCGauge* gauge)
    : Control(gauge),
      Position([gauge] { return gauge->Progress(); }, [gauge](const int& v) { gauge->SetProgress(v); }),
      MaxValue([gauge] { return gauge->MaxValue(); }, [gauge](const int& v) { gauge->SetMaxValue(v); }),
      Visible([gauge] { return gauge->Visible(); }, [gauge](const bool& on) { gauge->SetVisible(on); }),
      ShowText([gauge] { return gauge->isTextVisible(); }, [gauge](const bool& on) { gauge->SetShowText(on); }) {}

PgmComboBox::PgmComboBox(vcl::TComboBox* box)
    : Control(box),
      Items(box->Items()),
      ItemIndex([box] { return box->ItemIndex(); }, [box](const int& i) { box->SetItemIndex(i); }),
      Visible([box] { return box->Visible(); }, [box](const bool& on) { box->SetVisible(on); }),
      Enabled([box] { return box->Enabled(); }, [box](const bool& on) { box->SetEnabled(on); }) {}

PgmMemo::PgmMemo(vcl::TRichEdit* memo)
    : Control(memo),
      Lines(memo->Lines()),
      Visible([memo] { return memo->Visible(); }, [memo](const bool& on) { memo->SetVisible(on); }),
      PlainText([memo] { return memo->PlainText(); }, [memo](const bool& on) { memo->SetPlainText(on); }) {}

std::optional<std::string> PgmFileDialog::Execute() {
  std::optional<std::string> chosen = platform::Prompts().FileDialog(Request);
  if (chosen) FileName = *chosen;
  return chosen;
}

PgmTimer::PgmTimer(vcl::TTimer* timer) : timer_(timer) {
  timer_->SetInterval(5);
  timer_->OnTimer = [this](vcl::TObject*) {
    if (OnTimer) OnTimer();
  };
  Update();
}

void PgmTimer::SetEnabled(bool on) {
  enabled_ = on;
  Update();
}

void PgmTimer::SetAutomatic(bool on) {
  automatic_ = on;
  Update();
}

void PgmTimer::Update() { timer_->SetEnabled(enabled_ && automatic_); }
