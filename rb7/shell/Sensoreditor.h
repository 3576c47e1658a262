// The input device selector with the sensor library, which the program
// entry creates for the whole run. The Inputs view loads its edit copy from
// a library sensor or from an input, shows it modally and, after OK, reads
// the edit copy and the raw alarm levels.
//
// Three pages: "Generic Inputs" (a built-in input type, its settings edited
// for this input only), "Predefined Sensors" (a library sensor by category,
// read-only with its wiring; unused user sensors can be deleted) and
// "Create New Sensor" (a new library sensor built from a base type and saved
// into the sensor list file; Newsensoreditor.cpp).
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Vcl.h"
#include "rb7/database/SensorObject.h"

namespace rb7 {

class TSensorForm : public vcl::TForm {
 public:
  explicit TSensorForm(QWidget* owner);
  ~TSensorForm() override;

  // Loads the edit copy for input index (0-9) from library sensor n; the
  // raw alarm levels keep their values from the previous use.
  void LoadFromSensor(int index, int n);
  // Loads the edit copy and the raw alarm levels from the input's point.
  void LoadFromInput(int index);

  // The definition chosen or being built, and the input's raw alarm
  // levels (0-4095); read by the caller after an OK result only.
  SensorObject EditSensor;
  int CurrentCategory = -1;
  int InputIndex = 0;
  int LowSetpoint = 0;
  int HighSetpoint = 4095;

  // ---- Controls ----
  vcl::TButton* OkBtn;
  vcl::TButton* CancelBtn;
  vcl::TPageControl* DevicePageControl;
  vcl::TTabSheet* GenericSheet;
  vcl::TTabSheet* PredefinedSheet;
  vcl::TTabSheet* CustomSheet;

  // Generic Inputs
  vcl::TListBox* GenericAlarmList;
  vcl::TListBox* GenericMonitorList;
  vcl::TListBox* GenericControlList;
  vcl::TPanel* GenericSensorPanel;
  vcl::TLabel* GenericDescriptionLabel;
  vcl::TImage* InputTypeImage;
  vcl::TImage* InputAlarmingImage;
  vcl::TImage* InputMonitoredImage;
  vcl::TEdit* GenericDebounceOn;
  vcl::TEdit* GenericDebounceOff;
  vcl::TRadioButton* GenericDebounceMsec;
  vcl::TRadioButton* GenericDebounceSec;
  vcl::TCheckBox* GenericDebounceOffEqOn;
  vcl::TPanel* GenericAnalogPanel;
  vcl::TEdit* GenericDecMin;
  vcl::TEdit* GenericDecMax;
  vcl::TEdit* GenericInputMin;
  vcl::TEdit* GenericInputMax;
  vcl::TComboBox* GenericHysteresis;
  vcl::TComboBox* GenericUnits0;
  vcl::TComboBox* GenericUnits1;
  vcl::TComboBox* GenericUnits2;

  // Predefined Sensors
  vcl::TListBox* CategoryList;
  vcl::TListBox* SensorList;
  vcl::TRichEdit* PredefinedSensorSummary;
  vcl::TLabel* PredefinedWiringLabel;
  vcl::TImage* PredefinedSensorImage;
  std::array<vcl::TLabel*, kSensorLabelCount> PredefinedSensorTerminal{};
  vcl::TButton* DeleteBtn;

  // Create New Sensor
  vcl::TListBox* NewSensorList;
  vcl::TLabel* NewSensorDescriptionLabel;
  vcl::TPageControl* SensorEditor;
  vcl::TTabSheet* IdTab;
  vcl::TTabSheet* ScalingTab;
  vcl::TTabSheet* WiringTab;
  vcl::TLabel* EditTypeText;  // its tag holds the base type code
  vcl::TEdit* EditName;
  vcl::TEdit* EditDescription;
  vcl::TComboBox* EditCategoryBox;
  vcl::TImage* NameErrorImage;
  vcl::TImage* DescriptionErrorImage;
  vcl::TImage* CategoryErrorImage;
  vcl::TEdit* EditDebounceOn;
  vcl::TEdit* EditDebounceOff;
  vcl::TRadioButton* EditDebounceMsec;
  vcl::TRadioButton* EditDebounceSec;
  vcl::TCheckBox* DebounceOffEqOn;
  vcl::TPanel* AnalogPanel;
  vcl::TEdit* EditDecimalMin;
  vcl::TEdit* EditDecimalMax;
  vcl::TEdit* EditInputMin;
  vcl::TEdit* EditInputMax;
  vcl::TComboBox* EditHysteresis;
  vcl::TComboBox* EditUnits0;
  vcl::TComboBox* EditUnits1;
  vcl::TComboBox* EditUnits2;
  vcl::TImage* EditSensorImage;
  vcl::TTrackBar* WiringStyleTrackBar;
  std::array<vcl::TEdit*, kSensorLabelCount> EditTerminal{};
  vcl::TLabel* NameRequiredErrorLabel;
  vcl::TButton* SaveBtn;

  // ---- Handlers ----
  void FormCreate(vcl::TObject* Sender);
  void FormShow(vcl::TObject* Sender);
  void FormCloseQuery(vcl::TObject* Sender, bool& CanClose);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void OkBtnClick(vcl::TObject* Sender);
  void DevicePageControlChange(vcl::TObject* Sender);
  void GenericAlarmListClick(vcl::TObject* Sender);
  void GenericMonitorListClick(vcl::TObject* Sender);
  void GenericControlListClick(vcl::TObject* Sender);
  void GenericDebounceOnChange(vcl::TObject* Sender);
  void GenericDebounceOffChange(vcl::TObject* Sender);
  void GenericDebounceMsecClick(vcl::TObject* Sender);
  void GenericDebounceSecClick(vcl::TObject* Sender);
  void GenericDebounceOffEqOnClick(vcl::TObject* Sender);
  void GenericDecMinChange(vcl::TObject* Sender);
  void GenericDecMaxChange(vcl::TObject* Sender);
  void GenericHysteresisChange(vcl::TObject* Sender);
  void GenericUnitsChange(vcl::TObject* Sender);
  void CategoryListClick(vcl::TObject* Sender);
  void SensorListClick(vcl::TObject* Sender);
  void DeleteBtnClick(vcl::TObject* Sender);
  // Create New Sensor
  void NewSensorListClick(vcl::TObject* Sender);
  void EditNameChange(vcl::TObject* Sender);
  void EditDescriptionChange(vcl::TObject* Sender);
  void EditCategoryBoxChange(vcl::TObject* Sender);
  void EditDebounceOnChange(vcl::TObject* Sender);
  void EditDebounceOffChange(vcl::TObject* Sender);
  void DebounceOffEqOnClick(vcl::TObject* Sender);
  void EditDecimalMinChange(vcl::TObject* Sender);
  void EditDecimalMaxChange(vcl::TObject* Sender);
  void EditUnitsChange(vcl::TObject* Sender);
  void WiringStyleTrackBarChange(vcl::TObject* Sender);
  void SaveBtnClick(vcl::TObject* Sender);

  // ---- Page filling ----
  void FillGenericLists();
  void ClearGenericSelection();
  void ShowGenericSettings();
  void FillCategoryLists();
  void FillSensorList(int category);
  void ClearPredefinedView();
  void ShowPredefinedSensor();
  void FillBaseTypeList();
  void ResetNewSensorPage();
  void ShowNewSensorEditor();
  void ShowWiringStyle();
  void CheckNewSensorIdentity();
  // Builds the edit copy from the new sensor page; false when no category
  // slot was free for a new category name (nothing to save).
  bool CollectNewSensor();

  // The library slots the entries of a list name, in list order.
  int GenericSlot(vcl::TListBox* list, int entry) const;
  int SensorListSlot(int entry) const;
  // The category number of a category list entry (-1: none).
  int CategoryListNumber(int entry) const;
  // The user may delete the shown sensor: a user slot (25 or more) that no
  // input, the supply input or the system alarm refers to.
  bool SensorDeletable() const;

 private:
  void BuildGenericPage();
  void BuildPredefinedPage();
  void BuildNewSensorPage();
  // The measurement, input range and hysteresis fields of an analog panel.
  void BuildAnalogFields(vcl::TPanel* panel, const std::string& prefix, const std::string& minName,
                         const std::string& maxName, int length, vcl::TEdit*& minimum, vcl::TEdit*& maximum,
                         vcl::TEdit*& inputMin, vcl::TEdit*& inputMax, vcl::TComboBox*& hysteresis);
  void GenericListClicked(vcl::TListBox* list);
  void ShowWiringPicture(vcl::TImage* image, int style);
  // Stores a generic delay edit's value; false (text red) when invalid.
  bool TakeGenericDelay(vcl::TEdit* edit, int& delay);
  void TakeGenericDelaysInUnit();
  // The delays of the edit copy in a page's delay controls, and the
  // "Off = On" box's click on them.
  void ShowDelays(vcl::TEdit* on, vcl::TEdit* off, vcl::TRadioButton* msec, vcl::TRadioButton* sec,
                  vcl::TCheckBox* offEqOn);
  void OffEqOnClicked(vcl::TCheckBox* offEqOn, vcl::TEdit* on, vcl::TEdit* off);
  bool MeasurementCheck(vcl::TEdit* edit, bool maximum);

  std::vector<int> alarmSlots_, monitorSlots_, controlSlots_;
  std::vector<int> sensorSlots_;
  std::vector<int> categoryNumbers_;  // of the category lists' entries
  std::vector<int> baseSlots_;
  std::unique_ptr<vcl::TImageList> alarmPictures_, monitorPictures_, wiringPictures_;
};

// The one input device selector (nullptr before the program entry made it).
extern TSensorForm* SensorForm;

// The built-in type lists shared by the pages: the entries of the
// hysteresis box and the percentages they stand for, and the three units
// boxes' entries.
inline constexpr int kHysteresisSteps[] = {1, 2, 4, 5, 8, 10, 12, 15, 20, 25};
// The hysteresis entry of a percentage ("1%" for a value not in the list).
int HysteresisEntry(int percent);
// Terminals a wiring picture uses: 2 + (picture mod 6).
int WiringTerminalCount(int style);
// A wiring picture is 90 x 180; its terminal t (0 the first) is drawn at
// height WiringTerminalY(t).
inline constexpr int kWiringPictureWidth = 90, kWiringPictureHeight = 180;
int WiringTerminalY(int terminal);

// The column beside a wiring picture, as tall as the picture and level with
// it: one control per terminal (its label or its edit), each centred on the
// height of its terminal.
class TTerminalColumn : public QWidget {
 public:
  explicit TTerminalColumn(QWidget* parent);
  // Takes the control of the next terminal.
  void Add(QWidget* control);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  bool event(QEvent* e) override;

 private:
  void Place();
  std::vector<QWidget*> controls_;
};
// The electrical range texts of an analog input ("0.0 V" ...).
void InputRangeTexts(int type, int inputKind, std::string& low, std::string& high);
// The names and descriptions of the input types ("Discrete Alarm" ...;
// nullptr for a type without one). The analog types' descriptions depend on
// the page and are not given here.
const char* InputTypeName(int type);
const char* InputTypeDescription(int type);
// The page's edit controls filled the same way on both editing pages.
void FillHysteresisBox(vcl::TComboBox* box);
void FillUnitsBoxes(vcl::TComboBox* prefix, vcl::TComboBox* unit, vcl::TComboBox* rate);
void ShowUnits(const SensorObject& sensor, vcl::TComboBox* prefix, vcl::TComboBox* unit, vcl::TComboBox* rate);
// A delay edit's number as stored: milliseconds divided by 10 or seconds,
// within 1-10000 (a text that is no number gives noNumber first).
int StoredDelay(const std::string& text, bool seconds, int noNumber);

}  // namespace rb7
