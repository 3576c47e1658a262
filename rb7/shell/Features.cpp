#include "rb7/shell/Features.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <memory>

#include "platform/vcl/Placement.h"
#include "rb7/shell/Main.h"

namespace rb7 {

TFeaturesForm* FeaturesForm = nullptr;

namespace {

// The 36 x 36 picture of a feature: a round badge in the feature's colour
// with its sign.
void DrawBadge(vcl::TImage& image, QColor colour, const char* sign) {
  image.Draw([&](vcl::TCanvas& canvas) {
    QPainter& p = *canvas.Painter();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(1, 1, 34, 34));
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(16);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 36, 36), Qt::AlignCenter, sign);
  });
}

}  // namespace

TFeaturesForm::TFeaturesForm(QWidget* owner) : TForm(owner, "FeaturesForm") {
  SetCaption("Useful Features");
  // A dialog with only the system menu.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(481, 303);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 12, 16, 12);
  Label1 = new vcl::TLabel(this, "Label1", "Useful features available in the Vantrel Rb7");
  Label1->Font().SetName("Arial");
  Label1->Font().SetSize(12);  // 16 pixels
  layout->addWidget(Label1);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(10);
  struct Feature {
    const char *image, *label, *text, *heading, *body, *sign;
    QColor colour;
    vcl::TImage** imageMember;
    vcl::TLabel **labelMember, **textMember;
  };
  const Feature features[] = {
      {"Image2", "HspaLabel", "HspaText", "Cellphone module",
       "This module is configured using a SIM card.  The SIM identification number and Mobile Identification "
       "Number can be viewed using the Program - Cellphone screen.",
       "C", QColor(0, 128, 0), &Image2, &HspaLabel, &HspaText},
      {"Image1", "EmailLabel", "EmailText", "Email capable", "Configuration is done on the General - Email screen.",
       "@", QColor(31, 131, 184), &Image1, &EmailLabel, &EmailText},
      {"Image3", "ReportLabel", "ReportText", "Reports",
       "Sends Status, Notifications, and Activity reports. Configuration is done on the General - Report screen.",
       "R", QColor(124, 91, 185), &Image3, &ReportLabel, &ReportText},
  };
  int row = 0;
  for (const Feature& f : features) {
    auto* image = new vcl::TImage(this, f.image, 36, 36);
    DrawBadge(*image, f.colour, f.sign);
    auto* label = new vcl::TLabel(this, f.label, f.heading);
    label->Font().SetStyle(vcl::fsBold);
    auto* text = new vcl::TLabel(this, f.text, f.body);
    text->SetWordWrap(true);
    grid->addWidget(image, row, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(label, row, 1);
    grid->addWidget(text, row + 1, 1);
    row += 2;
    *f.imageMember = image;
    *f.labelMember = label;
    *f.textMember = text;
  }
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  layout->addStretch(1);

  auto* bottom = new QHBoxLayout;
  ShowMeCheckBox = new vcl::TCheckBox(this, "ShowMeCheckBox", "Show this screen at startup");
  bottom->addWidget(ShowMeCheckBox);
  bottom->addStretch(1);
  CloseBtn = new vcl::TButton(this, "CloseBtn", "Close");
  CloseBtn->SetDefault(true);
  CloseBtn->SetCancel(true);
  CloseBtn->OnClick = vcl::Bind(this, &TFeaturesForm::CloseBtnClick);
  bottom->addWidget(CloseBtn);
  layout->addLayout(bottom);
}

TFeaturesForm::~TFeaturesForm() {
  if (FeaturesForm == this) FeaturesForm = nullptr;
}

void TFeaturesForm::CloseBtnClick(vcl::TObject*) { SetModalResult(vcl::mrCancel); }

// ---------------------------------------------------------------------------
// The main window's commands

void TMainForm::ShowFeaturesList() {
  auto form = std::make_unique<TFeaturesForm>(this);
  FeaturesForm = form.get();
  form->ShowMeCheckBox->SetChecked(FeatureSplash != 0);
  form->ShowModal();
  // However the list was closed (Close, Escape, the close box), the box's
  // state at that moment is the choice; the settings keep it at exit.
  FeatureSplash = form->ShowMeCheckBox->Checked() ? 1 : 0;
}

void TMainForm::MenuFileFeaturesClick(vcl::TObject*) { ShowFeaturesList(); }

}  // namespace rb7
