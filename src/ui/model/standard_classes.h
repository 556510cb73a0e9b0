#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/event_loop.h"
#include "ui/model/form.h"

// The classes of the widget model. Which programmatic change fires which event is listed in
// docs/widget-model.md; a change fires only when the value really changes.
namespace ui::model {

// Classes whose state is plain properties.
#define ZELT_PLAIN_CONTROL(Name) \
  class Name : public Control {  \
   public:                       \
    Name();                      \
  };
ZELT_PLAIN_CONTROL(TEdit)
ZELT_PLAIN_CONTROL(TMaskEdit)
ZELT_PLAIN_CONTROL(TLabeledEdit)
ZELT_PLAIN_CONTROL(TButton)
ZELT_PLAIN_CONTROL(TBitBtn)
ZELT_PLAIN_CONTROL(TSpeedButton)
ZELT_PLAIN_CONTROL(TCheckBox)
ZELT_PLAIN_CONTROL(TRadioButton)
ZELT_PLAIN_CONTROL(TGroupBox)
ZELT_PLAIN_CONTROL(TPanel)
ZELT_PLAIN_CONTROL(TShape)
ZELT_PLAIN_CONTROL(TBevel)
ZELT_PLAIN_CONTROL(TStaticText)
ZELT_PLAIN_CONTROL(TTrackBar)
ZELT_PLAIN_CONTROL(TProgressBar)
ZELT_PLAIN_CONTROL(TUpDown)
ZELT_PLAIN_CONTROL(TScrollBox)
ZELT_PLAIN_CONTROL(TPageControl)
ZELT_PLAIN_CONTROL(TTabSheet)
ZELT_PLAIN_CONTROL(TShellTreeView)
#undef ZELT_PLAIN_CONTROL

// A text. With AutoSize (the default) it takes the size of its text in its font: the width of
// its longest line, or with WordWrap its own width and as many lines as the words need.
class TLabel : public Control {
 public:
  TLabel();
  void AdjustToText() override;

 private:
  bool adjusting_ = false;
};

// A label that shows its FileName shortened with "..." to its width in its font; its Caption
// follows FileName, Separator, Direction, width and font.
class TFileLabel : public Control {
 public:
  TFileLabel();
  void AdjustToText() override;
};

// A picture: design data from the form file, or a file loaded at run time.
class TImage : public Control {
 public:
  TImage();
  const std::string& PictureFile() const { return picture_file_; }
  void LoadPictureFromFile(const std::string& path);

 private:
  std::string picture_file_;
};

// A multi-line text. Lines and Text are two views of the same lines.
class TMemo : public Control {
 public:
  TMemo();
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines);

 private:
  friend const ClassInfo& MemoClass();
  std::vector<std::string> lines_;
};

// The item list shared by list boxes, check list boxes and combo boxes. Selections and check
// marks set by code fire nothing.
class ItemListControl : public Control {
 public:
  using Control::Control;
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  int ItemIndex() const { return item_index_; }
  virtual void SetItemIndex(int index);
  // Removes the empty items, from the last to the first.
  void RemoveEmptyItems();
  int IndexOfIgnoringCase(const std::string& text) const;  // -1 when none

 protected:
  virtual void ItemsReplaced() {}
  std::vector<std::string> items_;
  int item_index_ = -1;
};

class TListBox : public ItemListControl {
 public:
  TListBox();
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);
  void SetItemIndex(int index) override;

 protected:
  explicit TListBox(const ClassInfo& info);
  void ItemsReplaced() override;
  std::vector<bool> selected_;
};

class TCheckListBox : public TListBox {
 public:
  TCheckListBox();
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);

 private:
  void ItemsReplaced() override;
  std::vector<bool> checked_;
};

class TComboBox : public ItemListControl {
 public:
  TComboBox();
  bool IsDropDownList() const { return Get("Style") == "csDropDownList"; }
  void SetItemIndex(int index) override;
  const std::string& ComboText() const { return text_; }

 private:
  friend const ClassInfo& ComboBoxClass();
  bool SetComboText(const std::string& text);
  std::string text_;
};

// One node of a tree view; owned by its parent node or by the tree.
class TreeNode {
 public:
  TreeNode(TreeNode* parent, std::string text) : parent_(parent), text_(std::move(text)) {}
  TreeNode* Parent() const { return parent_; }
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  const std::vector<std::unique_ptr<TreeNode>>& Children() const { return children_; }
  TreeNode& AddChild(std::string text);
  int image_index = -1;
  int selected_index = -1;
  int state_index = -1;
  std::int64_t data = -1;  // the runtime's trees keep a feature index here (-1: none)
  bool expanded = false;
  bool locked = false;  // a feature whose choice the user cannot change

 private:
  TreeNode* parent_;
  std::string text_;
  std::vector<std::unique_ptr<TreeNode>> children_;
};

// A tree. Selecting a node by code fires OnChange (when the selection really changes).
class TTreeView : public Control {
 public:
  TTreeView();
  const std::vector<std::unique_ptr<TreeNode>>& Nodes() const { return nodes_; }
  TreeNode& AddNode(TreeNode* parent, std::string text);
  void ClearNodes();
  TreeNode* Selected() const { return selected_; }
  void SetSelected(TreeNode* node);
  void FullExpand();
  // Every node, depth first, parents before children.
  std::vector<TreeNode*> AllNodes() const;
  // Tells the mirror that node texts, images or expansion changed.
  void NodesChanged() { NotifyChanged("Items"); }

 private:
  std::vector<std::unique_ptr<TreeNode>> nodes_;
  TreeNode* selected_ = nullptr;
};

class TMenuItem;

// Components without a window.
class TTimer : public Component {
 public:
  TTimer();
  ~TTimer() override;

 private:
  friend const ClassInfo& TimerClass();
  void Rearm();
  std::optional<TimerId> timer_;
};

class TImageList : public Component {
 public:
  TImageList();
};

class TMenuItem : public Component {
 public:
  TMenuItem();
  const std::vector<TMenuItem*>& Items() const { return items_; }
  void Add(TMenuItem& item) { items_.push_back(&item); }

 private:
  std::vector<TMenuItem*> items_;
};

class TPopupMenu : public Component {
 public:
  TPopupMenu();
  const std::vector<TMenuItem*>& Items() const { return items_; }
  void Add(TMenuItem& item) { items_.push_back(&item); }

 private:
  std::vector<TMenuItem*> items_;
};

// A component of a class the model does not know, read from a form file that may hold one:
// it keeps every property as text (only a reader that accepts unknown classes creates it).
struct GenericClassHolder {
  explicit GenericClassHolder(const std::string& class_name);
  std::unique_ptr<ClassInfo> generic_class;
};
class GenericComponent : private GenericClassHolder, public Control {
 public:
  explicit GenericComponent(const std::string& class_name);
};

// The class named (ignoring case) with a factory, or nullptr for a class the model lacks.
std::unique_ptr<Component> CreateComponent(std::string_view class_name);
// Every class the factory knows.
std::vector<std::string> KnownClassNames();

}  // namespace ui::model
