#include "rb7/shell/About.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <memory>

#include "platform/vcl/Jpeg.h"
#include "platform/vcl/Placement.h"
#include "rb7/shell/Main.h"

namespace rb7 {

TAboutBox::TAboutBox(QWidget* owner) : TForm(owner, "AboutBox") {
  SetCaption(" Vantrel Rb7");
  // A fixed dialog with only the system menu; its size is set by whoever
  // shows it and is not scaled by the screen's font size.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  picture_ = vcl::DecodeJpeg(Rb7AboutPicture, Rb7AboutPictureSize);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 16);
  ProductName = new vcl::TLabel(this, "ProductName", "Vantrel Rb7 Configuration Utility");
  Version = new vcl::TLabel(this, "Version", "M7352 Version 1.0");
  Comments = new vcl::TLabel(this, "Comments", "Database editor for the Vantrel Rb7 alarm reporting unit");
  for (vcl::TLabel* l : {ProductName, Version, Comments}) {
    l->Font().SetColor(vcl::clWhite);
    l->setAttribute(Qt::WA_TranslucentBackground);
  }
  ProductName->Font().SetStyle(vcl::fsBold);
  ProductName->Font().SetSize(14);
  layout->addWidget(ProductName);
  layout->addWidget(Version);
  layout->addWidget(Comments);
  layout->addStretch(1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  OKButton = new vcl::TButton(this, "OKButton", "OK");
  OKButton->SetModalResult(vcl::mrOk);
  OKButton->SetDefault(true);
  OKButton->SetCancel(true);
  bottom->addWidget(OKButton);
  layout->addLayout(bottom);
}

void TAboutBox::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  // The picture fills the box; without it the box is the picture's blue.
  if (!picture_.isNull()) p.drawImage(rect(), picture_);
  else p.fillRect(rect(), QColor(13, 42, 69));
  TForm::paintEvent(e);
}

void TMainForm::MenuHelpAboutClick(vcl::TObject*) {
  auto box = std::make_unique<TAboutBox>(this);
  box->setFixedSize(543, 450);
  box->ShowModal();
}

}  // namespace rb7
