// The EtherNet/IP assembly map: a tree of the assemblies the database uses
// and, for the one selected, its properties and a word-by-word map of the
// assembly (offset, point name, value range), with the blocks that belong to
// it coloured. It only reads the database.
#pragma once
#include <string>

#include "platform/vcl/Vcl.h"

class TCipMapForm : public vcl::TForm {
 public:
  static constexpr const char* FormCaption = "CIP Assembly Mapping";
  // Instances the tree can list under "Output Assembly": 201-216, 301-316,
  // 401 and 402.
  static constexpr int OutputAssemblyCount = 34;

  explicit TCipMapForm(QWidget* owner);

  struct AssemblyNode {
    int Instance = 0;
    vcl::TTreeNode* Node = nullptr;  // null while no block belongs to the instance
  };
  AssemblyNode AssemblyNodes[OutputAssemblyCount];
  // The assembly the first selection shows (0: the selected node's).
  int PreselectedAssembly = 0;

  void InitAssemblyList();
  void SetAssemblyNode(int instance, vcl::TTreeNode* node);
  void BuildAssemblyTree();
  void FillAssemblyGrid(int n);
  void ColourBlocks(int n);
  void ShowAssemblyDescription(int n);

  void FormShow(vcl::TObject* Sender);
  void AssemblyListTreeViewChange(vcl::TObject* Sender, vcl::TTreeNode* Node);
  void AssemblyGridDrawCell(vcl::TObject* Sender, int ACol, int ARow, const vcl::TRect& Rect,
                            vcl::TGridDrawState State);
  void CipAssemblyRefBtnClick(vcl::TObject* Sender);
  void ExitBtnClick(vcl::TObject* Sender);
  // The input size edit from the input assembly edit.
  void InputAssemblyComboBoxChange(vcl::TObject* Sender);

  vcl::TTreeView* AssemblyListTreeView;
  vcl::TGroupBox* AdapterGroupBox;
  vcl::TEdit *InputAssemblyEdit, *InputSizeEdit, *OutputAssemblyEdit, *OutputSizeEdit, *ConfigAssemblyEdit,
      *ConfigSizeEdit;
  vcl::TGroupBox* AssyDescrGroupBox;
  vcl::TLabel* Description[4];  // Description0 .. Description3
  vcl::TPanel* AssyGridPanel;
  vcl::TPanel *OffsetTitlePanel, *NameTitlePanel, *ValueTitlePanel;
  vcl::TStringGrid* AssemblyGrid;
  vcl::TLabel* BlockTxt[32];  // BlockTxt0 .. BlockTxt31
  vcl::TButton* ExitBtn;
  vcl::TButton* CipAssemblyRefBtn;

 protected:

 private:
  vcl::TTreeNode* NodeOf(int instance) const;
  bool inTreeChange_ = false;
};

// The map while it is shown (null otherwise).
extern TCipMapForm* CipMapForm;
// Creates the map with the owner, shows it modally with the assembly
// preselected (0: none) and frees it.
void ShowCipMap(QWidget* owner, int preselectedAssembly = 0);
