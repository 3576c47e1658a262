// Basic types of the forms layer: the component root, event signatures,
// shift state and key codes, colours by their class-library names, fonts.
#pragma once
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Prompt.h"

class QObject;
class QWidget;

namespace vcl {

using platform::ModalResult;
using platform::mrNone;
using platform::mrOk;
using platform::mrCancel;
using platform::mrAbort;
using platform::mrRetry;
using platform::mrIgnore;
using platform::mrYes;
using platform::mrNo;

// Root of every component: carries the name (the Qt objectName) and the Tag.
class TObject {
 public:
  virtual ~TObject() = default;
};

class TComponent : public TObject {
 public:
  explicit TComponent(QObject* self) : self_(self) {}
  std::string Name() const;
  void SetName(const std::string& name);
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  QObject* Object() const { return self_; }

 private:
  QObject* self_;
  int tag_ = 0;
};

// Shift state of key and mouse events.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 0x01, ssAlt = 0x02, ssCtrl = 0x04, ssLeft = 0x08, ssRight = 0x10,
                      ssMiddle = 0x20, ssDouble = 0x40;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Virtual key codes as the handlers see them (letters and digits are their
// upper-case ASCII codes).
enum : uint16_t {
  VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18, VK_ESCAPE = 27,
  VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38,
  VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45, VK_DELETE = 46, VK_F1 = 112, VK_F2 = 113, VK_F12 = 123,
};

// Event signatures. Sender is the component that raised the event.
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

// Binds a member function as a handler: Edit->OnChange = Bind(this, &TMyForm::EditChange).
template <class C, class R, class... A>
std::function<R(A...)> Bind(C* self, R (C::*method)(A...)) {
  return [self, method](A... args) -> R { return (self->*method)(std::forward<A>(args)...); };
}

// Colours: 0x00BBGGRR, or a system colour (high byte 0xFF, low byte the
// system colour index) that follows the palette.
using TColor = uint32_t;
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;
constexpr TColor clScrollBar = 0xFF000000, clBackground = 0xFF000001, clActiveCaption = 0xFF000002,
                 clInactiveCaption = 0xFF000003, clMenu = 0xFF000004, clWindow = 0xFF000005,
                 clWindowFrame = 0xFF000006, clMenuText = 0xFF000007, clWindowText = 0xFF000008,
                 clCaptionText = 0xFF000009, clActiveBorder = 0xFF00000A, clInactiveBorder = 0xFF00000B,
                 clAppWorkSpace = 0xFF00000C, clHighlight = 0xFF00000D, clHighlightText = 0xFF00000E,
                 clBtnFace = 0xFF00000F, clBtnShadow = 0xFF000010, clGrayText = 0xFF000011,
                 clBtnText = 0xFF000012, clInactiveCaptionText = 0xFF000013, clBtnHighlight = 0xFF000014,
                 cl3DDkShadow = 0xFF000015, cl3DLight = 0xFF000016, clInfoText = 0xFF000017,
                 clInfoBk = 0xFF000018;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

// The screen colour of a TColor (system colours from the application palette).
QColor ColorToQColor(TColor color);
// "clRed", "clBtnFace" ... or "$00BBGGRR" for colours without a name.
std::string ColorToString(TColor color);
// Builds a TColor from red, green and blue.
constexpr TColor RGB(int r, int g, int b) { return TColor(r & 255) | (TColor(g & 255) << 8) | (TColor(b & 255) << 16); }

// Font styles.
using TFontStyles = unsigned;
constexpr TFontStyles fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

// A control's font. Changes apply to the control at once; the values read
// back exactly as set.
class TFont {
 public:
  TFont() = default;
  const std::string& Name() const { return name_; }
  int Size() const { return size_; }
  TColor Color() const { return color_; }
  TFontStyles Style() const { return style_; }
  void SetName(const std::string& name) { name_ = name; Changed(); }
  void SetSize(int points) { size_ = points; Changed(); }
  void SetColor(TColor color) { color_ = color; Changed(); }
  void SetStyle(TFontStyles style) { style_ = style; Changed(); }
  // Copies name, size, colour and style (VCL's Font->Assign).
  void Assign(const TFont& other);
  QFont ToQFont(const QFont& base) const;
  // Called after each change (the owning control applies the font).
  std::function<void()> OnChange;

 private:
  void Changed() { if (OnChange) OnChange(); }
  std::string name_;      // empty: the widget's default family
  int size_ = 0;          // 0: the widget's default size
  TColor color_ = clWindowText;
  TFontStyles style_ = 0;
};

// A rectangle in client coordinates (Right and Bottom exclusive).
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
  static TRect From(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
};

}  // namespace vcl
