#include "ui/qt/qt_form_mirror.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QFileSystemModel>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

#include "ui/model/control_font.h"
#include "ui/model/property_text.h"
#include "ui/qt/qt_background_erase.h"
#include "ui/qt/qt_colors.h"
#include "ui/qt/qt_font.h"
#include "ui/qt/qt_picture.h"
#include "ui/qt/qt_windows.h"

namespace ui::qt {
namespace {

using namespace model;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A form file writes accelerators as "&Next"; the "&" stays, as Qt reads it the same way.
QStringList Lines(const std::vector<std::string>& lines) {
  QStringList out;
  for (const std::string& line : lines) out << Q(line);
  return out;
}

// Qt's key codes as the form handlers know them (the Windows virtual-key codes).
int VirtualKey(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Menu:
      return 93;
    default:
      return qt_key < 0x80 ? qt_key : 0;
  }
}

// Feature trees draw image 0 as "not selected" and 1 as "selected"; nodes without an image
// (plain trees, bare path levels) show no check box.
bool HasUnselectedBelow(const TreeNode& node) {
  for (const auto& child : node.Children())
    if (child->image_index == 0 || HasUnselectedBelow(*child)) return true;
  return false;
}

void ShowNodeState(QTreeWidgetItem& item, const TreeNode& node, const QTreeWidget& tree) {
  if (node.image_index == 0 || node.image_index == 1) {
    // A selected feature with parts left out is shown as partly selected.
    Qt::CheckState state = node.image_index == 0      ? Qt::Unchecked
                           : HasUnselectedBelow(node) ? Qt::PartiallyChecked
                                                      : Qt::Checked;
    item.setCheckState(0, state);
  }
  // The check box is the menu's anchor: a click on it never toggles it by itself.
  item.setFlags(item.flags() & ~Qt::ItemIsUserCheckable);
  if (node.locked) item.setForeground(0, tree.palette().brush(QPalette::Disabled, QPalette::Text));
}

void FillTree(QTreeWidgetItem* parent, QTreeWidget* tree, const TreeNode& node) {
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
  item->setText(0, Q(node.Text()));
  item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<qulonglong>(&node)));
  ShowNodeState(*item, node, *tree);
  for (const auto& child : node.Children()) FillTree(item, tree, *child);
  item->setExpanded(node.expanded);
}

TreeNode* NodeOf(const QTreeWidgetItem* item) {
  return item ? reinterpret_cast<TreeNode*>(item->data(0, Qt::UserRole).toULongLong()) : nullptr;
}

// The node whose check box (the feature tree's state picture) lies under a viewport point.
TreeNode* NodeWithBoxAt(QTreeWidget& tree, QPoint point) {
  QTreeWidgetItem* item = tree.itemAt(point);
  if (!item || !item->data(0, Qt::CheckStateRole).isValid()) return nullptr;
  QStyleOptionViewItem option;
  option.initFrom(&tree);
  option.rect = tree.visualItemRect(item);
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.text = item->text(0);
  QRect box = tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
  if (point.x() < option.rect.left() || point.x() > box.right() + 2) return nullptr;
  return NodeOf(item);
}

void ApplyColors(Control& control, QWidget& w) {
  QPalette palette = w.palette();
  QColor background = QtColorOf(control.Get("Color"));
  if (background.isValid()) {
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    w.setAutoFillBackground(true);
  }
  QColor text = QtColorOf(control.Get("Font.Color"));
  if (text.isValid()) {
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
  }
  w.setPalette(palette);
}

// Where a label draws its text: Alignment across, Layout down (top unless the file says).
Qt::Alignment LabelAlignmentOf(Component& c) {
  std::string across = c.HasProperty("Alignment") ? c.Get("Alignment") : "";
  std::string down = c.HasProperty("Layout") ? c.Get("Layout") : "";
  Qt::Alignment alignment = across == "taCenter"         ? Qt::AlignHCenter
                            : across == "taRightJustify" ? Qt::AlignRight
                                                         : Qt::AlignLeft;
  return alignment | (down == "tlCenter"   ? Qt::AlignVCenter
                      : down == "tlBottom" ? Qt::AlignBottom
                                           : Qt::AlignTop);
}

QFrame::Shape FrameShapeOf(Component& c) {
  if (As<TBevel>(c)) {
    std::string shape = c.Get("Shape");
    if (shape == "bsTopLine" || shape == "bsBottomLine") return QFrame::HLine;
    if (shape == "bsLeftLine" || shape == "bsRightLine") return QFrame::VLine;
    return shape == "bsSpacer" ? QFrame::NoFrame : QFrame::Box;
  }
  if (As<TPanel>(c)) return c.Get("BevelOuter") == "bvNone" ? QFrame::NoFrame : QFrame::StyledPanel;
  if (As<TShape>(c)) return QFrame::Box;
  return QFrame::NoFrame;
}

// The tab widget whose page the widget is (pages sit in the tab widget's stack).
QTabWidget* OwningTabs(QWidget* page) {
  QWidget* stack = page->parentWidget();
  return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

QTreeWidgetItem* FindItem(QTreeWidget* tree, const TreeNode* node) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, Qt::UserRole).toULongLong() == reinterpret_cast<qulonglong>(node))
      return *it;
  return nullptr;
}

}  // namespace

QtFormMirror::QtFormMirror(TForm& form) : form_(&form) {
  window_ = std::make_unique<QWidget>(nullptr, Qt::Dialog);
  window_->setAttribute(Qt::WA_DeleteOnClose, false);
  window_->installEventFilter(this);
  widgets_[&form] = window_.get();
  components_[window_.get()] = &form;
  std::vector<std::pair<Control*, QWidget*>> todo{{&form, window_.get()}};
  while (!todo.empty()) {
    auto [parent, parent_widget] = todo.back();
    todo.pop_back();
    for (Control* child : parent->Children()) {
      QWidget* widget = CreateWidget(*child, parent_widget);
      todo.emplace_back(child, widget);
    }
  }
  for (auto& [component, widget] : widgets_) Apply(*const_cast<Component*>(component));
  LayOut(form);
  RegisterFormWindow(form.Id(), window_.get());
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (!form_ || updating_ || !now) return;
    auto found = components_.find(now);
    if (found == components_.end()) return;
    if (auto* control = dynamic_cast<Control*>(found->second); control && control != form_)
      form_->SetActiveControl(control);
  });
}

QtFormMirror::~QtFormMirror() {
  if (form_) {
    UnregisterFormWindow(form_->Id());
    form_->SetObserver(nullptr);
  }
  // The window closes as it goes; that close is no user's, and the maps go before the window.
  form_ = nullptr;
}

QWidget* QtFormMirror::WidgetOf(const Component& component) const {
  auto found = widgets_.find(&component);
  return found == widgets_.end() ? nullptr : found->second;
}

QWidget* QtFormMirror::CreateWidget(Component& c, QWidget* parent) {
  QWidget* w;
  if (As<TLabel>(c) || As<TStaticText>(c) || As<TFileLabel>(c) || As<TImage>(c)) {
    auto* label = new QLabel(parent);
    label->setWordWrap(c.HasProperty("WordWrap") && c.GetBool("WordWrap"));
    w = label;
  } else if (As<TEdit>(c) || As<TMaskEdit>(c) || As<TLabeledEdit>(c)) {
    w = new QLineEdit(parent);
  } else if (As<TMemo>(c)) {
    w = new QPlainTextEdit(parent);
  } else if (As<TButton>(c) || As<TBitBtn>(c) || As<TSpeedButton>(c)) {
    w = new QPushButton(parent);
  } else if (As<TCheckBox>(c)) {
    w = new QCheckBox(parent);
  } else if (As<TRadioButton>(c)) {
    auto* radio = new QRadioButton(parent);
    radio->setAutoExclusive(false);  // the model unchecks the siblings
    w = radio;
  } else if (As<TGroupBox>(c)) {
    w = new QGroupBox(parent);
  } else if (As<TListBox>(c)) {
    w = new QListWidget(parent);
  } else if (As<TComboBox>(c)) {
    w = new QComboBox(parent);
  } else if (As<TProgressBar>(c)) {
    w = new QProgressBar(parent);
  } else if (As<TTrackBar>(c)) {
    w = new QSlider(Qt::Horizontal, parent);
  } else if (As<TTreeView>(c)) {
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    // Mouse input lands on the viewport: it reports it as the tree's.
    tree->viewport()->installEventFilter(this);
    components_[tree->viewport()] = &c;
    w = tree;
  } else if (As<TPageControl>(c)) {
    w = new QTabWidget(parent);
  } else if (auto* tabs = qobject_cast<QTabWidget*>(parent); tabs && As<TTabSheet>(c)) {
    w = new QWidget;
    tabs->addTab(w, Q(c.Get("Caption")));
  } else if (As<TShellTreeView>(c)) {
    auto* view = new QTreeView(parent);
    auto* model = new QFileSystemModel(view);
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model->setRootPath(QStringLiteral("/"));
    view->setModel(model);
    view->setHeaderHidden(true);
    for (int column = 1; column < model->columnCount(); ++column) view->hideColumn(column);
    w = view;
  } else {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(FrameShapeOf(c));
    frame->setFrameShadow(QFrame::Sunken);
    w = frame;
  }
  w->installEventFilter(this);
  widgets_[&c] = w;
  components_[w] = &c;
  Connect(c, w);
  return w;
}

void QtFormMirror::Connect(Component& c, QWidget* w) {
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    connect(edit, &QLineEdit::textEdited, this, [this, &c](const QString& text) {
      if (!updating_) c.Set("Text", text.toStdString());
    });
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
    connect(memo, &QPlainTextEdit::textChanged, this, [this, &c, memo] {
      if (!updating_) c.Set("Text", memo->toPlainText().toStdString());
    });
  } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
    connect(check, &QCheckBox::clicked, this, [this, &c](bool on) {
      if (!updating_) c.SetBool("Checked", on);
    });
  } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
    connect(radio, &QRadioButton::clicked, this, [this, &c] {
      if (updating_) return;
      c.SetBool("Checked", true);
      Apply(c);  // a click on the checked button leaves it checked
    });
  } else if (auto* button = qobject_cast<QPushButton*>(w)) {
    connect(button, &QPushButton::clicked, this, [this, &c] {
      if (!updating_) c.Fire("OnClick");
    });
  } else if (auto* list = qobject_cast<QListWidget*>(w)) {
    connect(list, &QListWidget::itemSelectionChanged, this, [this, &c, list] {
      if (updating_) return;
      auto& model_list = static_cast<TListBox&>(c);
      for (int i = 0; i < list->count(); ++i)
        model_list.SetSelected(i, list->item(i)->isSelected());
      c.Fire("OnClick");
    });
    connect(list, &QListWidget::itemChanged, this, [this, &c, list](QListWidgetItem* item) {
      auto* checks = dynamic_cast<TCheckListBox*>(&c);
      if (updating_ || !checks) return;
      checks->SetChecked(list->row(item), item->checkState() == Qt::Checked);
      c.Fire("OnClickCheck");
    });
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    connect(combo, qOverload<int>(&QComboBox::activated), this, [this, &c](int index) {
      if (updating_) return;
      static_cast<TComboBox&>(c).SetItemIndex(index);
      c.Fire("OnChange");
      c.Fire("OnClick");
    });
    connect(combo, &QComboBox::editTextChanged, this, [this, &c](const QString& text) {
      if (updating_ || c.Get("Text") == text.toStdString()) return;
      c.Set("Text", text.toStdString());
      c.Fire("OnChange");
    });
  } else if (auto* slider = qobject_cast<QSlider*>(w)) {
    connect(slider, &QSlider::valueChanged, this, [this, &c](int value) {
      if (!updating_) c.SetInt("Position", value);
    });
  } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
    connect(tree, &QTreeWidget::currentItemChanged, this, [this, &c](QTreeWidgetItem* item) {
      if (updating_ || !item) return;
      static_cast<TTreeView&>(c).SetSelected(NodeOf(item));
    });
  } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    connect(tabs, &QTabWidget::currentChanged, this, [this, &c, tabs](int index) {
      if (updating_ || index < 0) return;
      auto found = components_.find(tabs->widget(index));
      if (found == components_.end()) return;
      c.Set("ActivePage", found->second->Name());
      c.Set("TabIndex", std::to_string(index));
      c.Fire("OnChange");
    });
  } else if (auto* view = qobject_cast<QTreeView*>(w)) {
    connect(view, &QTreeView::clicked, this, [this, &c, view](const QModelIndex& index) {
      if (updating_) return;
      auto* files = static_cast<QFileSystemModel*>(view->model());
      c.Set("Path", files->filePath(index).toStdString());
    });
  }
}

bool QtFormMirror::eventFilter(QObject* watched, QEvent* event) {
  if (!form_) return false;
  auto found = components_.find(watched);
  if (found == components_.end()) return false;
  Component& c = *found->second;
  switch (event->type()) {
    case QEvent::Close:
      if (&c == form_) {
        bool allow = true;
        EventArgs args;
        args.allow = &allow;
        form_->Fire("OnCloseQuery", args);
        if (!allow) {
          event->ignore();
          return true;
        }
      }
      break;
    case QEvent::KeyPress:
      if (form_->GetBool("KeyPreview")) {
        EventArgs args;
        args.key = VirtualKey(static_cast<QKeyEvent*>(event)->key());
        form_->Fire("OnKeyDown", args);
      }
      break;
    case QEvent::KeyRelease: {
      EventArgs args;
      args.key = VirtualKey(static_cast<QKeyEvent*>(event)->key());
      c.Fire("OnKeyUp", args);
      break;
    }
    case QEvent::MouseButtonRelease: {
      if (qobject_cast<QPushButton*>(watched)) break;  // buttons report their clicks themselves
      auto* mouse = static_cast<QMouseEvent*>(event);
      QPoint point = mouse->position().toPoint();
      EventArgs args;
      if (auto* tree = qobject_cast<QTreeWidget*>(WidgetOf(c)); tree && watched != tree) {
        args.node = NodeWithBoxAt(*tree, point);
        point = tree->viewport()->mapTo(tree, point);
      }
      args.x = point.x();
      args.y = point.y();
      args.button = mouse->button() == Qt::RightButton    ? 1
                    : mouse->button() == Qt::MiddleButton ? 2
                                                          : 0;
      c.Fire("OnMouseUp", args);
      if (As<TLabel>(c) || As<TImage>(c) || As<TStaticText>(c)) c.Fire("OnClick");
      break;
    }
    default:
      break;
  }
  return false;
}

void QtFormMirror::PropertyChanged(Component& component, std::string_view property) {
  if (!form_) return;
  if (property == "Parent") return;  // the mirror keeps the tree it was built with
  if (&component == form_ && property == "Focus") {
    if (Control* active = form_->ActiveControl())
      if (QWidget* w = WidgetOf(*active); w && !w->hasFocus()) w->setFocus();
    return;
  }
  if (WidgetOf(component)) Apply(component);
}

void QtFormMirror::FormDestroyed(TForm& form) {
  UnregisterFormWindow(form.Id());
  form_ = nullptr;
  widgets_.clear();
  components_.clear();
  window_.reset();
}

void QtFormMirror::ApplyGeometry(Control& control) {
  QWidget* w = WidgetOf(control);
  // Tab sheets are placed by their page control.
  if (!w || &control == form_ || OwningTabs(w)) return;
  Rect r = control.Bounds();
  w->setGeometry(r.left, r.top, r.width, r.height);
}

// Align: in child order, top/bottom/left/right controls take the edges of what is left of the
// parent's client area, and client controls take the rest; the others keep their geometry.
void QtFormMirror::LayOut(Control& parent) {
  QWidget* pw = WidgetOf(parent);
  if (!pw) return;
  QRect free(0, 0, pw->width(), pw->height());
  if (&parent == form_) {
    int width = static_cast<int>(form_->GetInt("ClientWidth"));
    int height = static_cast<int>(form_->GetInt("ClientHeight"));
    free = QRect(0, 0, width > 0 ? width : static_cast<int>(form_->GetInt("Width")),
                 height > 0 ? height : static_cast<int>(form_->GetInt("Height")));
  }
  for (Control* child : parent.Children()) {
    QWidget* w = WidgetOf(*child);
    if (!w) continue;
    std::string align = child->Get("Align");
    Rect r = child->Bounds();
    if (align == "alTop") {
      w->setGeometry(free.left(), free.top(), free.width(), r.height);
      free.setTop(free.top() + r.height);
    } else if (align == "alBottom") {
      w->setGeometry(free.left(), free.bottom() + 1 - r.height, free.width(), r.height);
      free.setBottom(free.bottom() - r.height);
    } else if (align == "alLeft") {
      w->setGeometry(free.left(), free.top(), r.width, free.height());
      free.setLeft(free.left() + r.width);
    } else if (align == "alRight") {
      w->setGeometry(free.right() + 1 - r.width, free.top(), r.width, free.height());
      free.setRight(free.right() - r.width);
    } else if (align == "alClient") {
      w->setGeometry(free);
    } else {
      ApplyGeometry(*child);
    }
    LayOut(*child);
  }
}

void QtFormMirror::ApplyWindow() {
  QWidget& w = *window_;
  w.setWindowTitle(Q(form_->Get("Caption")));
  int width = static_cast<int>(form_->GetInt("ClientWidth"));
  int height = static_cast<int>(form_->GetInt("ClientHeight"));
  if (width <= 0) width = static_cast<int>(form_->GetInt("Width"));
  if (height <= 0) height = static_cast<int>(form_->GetInt("Height"));
  w.setFixedSize(width, height);  // a dialog keeps the size of its file
  w.move(static_cast<int>(form_->GetInt("Left")), static_cast<int>(form_->GetInt("Top")));
  w.setWindowOpacity(form_->GetBool("AlphaBlend") ? form_->GetInt("AlphaBlendValue") / 255.0 : 1.0);
  ApplyQtBackgroundErase(w, form_->ErasesBackground());
  if (form_->Visible() && !w.isVisible()) {
    w.show();
    w.raise();
    w.activateWindow();
  } else if (!form_->Visible() && w.isVisible()) {
    w.hide();
  }
}

void QtFormMirror::Apply(Component& c) {
  QWidget* w = WidgetOf(c);
  if (!w) return;
  updating_ = true;
  if (&c == form_) {
    ApplyWindow();
    updating_ = false;
    return;
  }
  auto& control = static_cast<Control&>(c);
  if (control.Get("Align") == "alNone") ApplyGeometry(control);
  w->setEnabled(control.Enabled());
  w->setVisible(control.Visible());
  w->setFont(QtFontOf(ControlFont(control)));
  ApplyColors(control, *w);
  if (auto* label = qobject_cast<QLabel*>(w)) {
    if (auto* image = As<TImage>(c)) {
      // A picture loaded at run time replaces the one of the design.
      QPixmap picture(Q(image->PictureFile()));
      if (picture.isNull()) picture = QPixmap::fromImage(QtPictureOf(c.Get("Picture.Data")));
      if (!picture.isNull()) label->setPixmap(picture.scaled(w->size(), Qt::KeepAspectRatio));
      label->setAlignment(c.GetBool("Center") ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    } else {
      label->setAlignment(LabelAlignmentOf(c));
      label->setText(Q(c.Get("Caption")));  // a file label's Caption is its shortened path
    }
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    if (edit->text() != Q(c.Get("Text"))) edit->setText(Q(c.Get("Text")));
    edit->setReadOnly(c.GetBool("ReadOnly"));
    edit->setMaxLength(c.GetInt("MaxLength") > 0 ? static_cast<int>(c.GetInt("MaxLength")) : 32767);
    if (c.Get("PasswordChar") != "#0" && !c.Get("PasswordChar").empty())
      edit->setEchoMode(QLineEdit::Password);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
    if (memo->toPlainText() != Q(c.Get("Text"))) memo->setPlainText(Q(c.Get("Text")));
    memo->setReadOnly(c.GetBool("ReadOnly"));
  } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
    check->setText(Q(c.Get("Caption")));
    check->setChecked(c.GetBool("Checked"));
  } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
    radio->setText(Q(c.Get("Caption")));
    radio->setChecked(c.GetBool("Checked"));
  } else if (auto* button = qobject_cast<QPushButton*>(w)) {
    button->setText(Q(c.Get("Caption")));
    if (c.HasProperty("Default")) button->setDefault(c.GetBool("Default"));
    if (c.HasProperty("Glyph.Data")) {
      QPixmap glyph =
          QtGlyphOf(QtPictureOf(c.Get("Glyph.Data")), static_cast<int>(c.GetInt("NumGlyphs")));
      // Glyphs hidden for good keep their zero icon size.
      if (!glyph.isNull() && !button->iconSize().isEmpty()) button->setIconSize(glyph.size());
      button->setIcon(glyph.isNull() ? QIcon() : QIcon(glyph));
    }
  } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    if (Component* page = form_->FindComponent(c.Get("ActivePage")))
      if (QWidget* sheet = WidgetOf(*page); sheet && tabs->indexOf(sheet) >= 0)
        tabs->setCurrentWidget(sheet);
  } else if (As<TTabSheet>(c)) {
    if (QTabWidget* owner = OwningTabs(w))
      owner->setTabText(owner->indexOf(w), Q(c.Get("Caption")));
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(Q(c.Get("Caption")));
  } else if (auto* list = qobject_cast<QListWidget*>(w)) {
    auto& items = static_cast<TListBox&>(c);
    auto* checks = dynamic_cast<TCheckListBox*>(&c);
    if (list->count() != static_cast<int>(items.Items().size())) {
      list->clear();
      list->addItems(Lines(items.Items()));
    }
    list->setSelectionMode(c.GetBool("MultiSelect") ? QAbstractItemView::MultiSelection
                                                    : QAbstractItemView::SingleSelection);
    for (int i = 0; i < list->count(); ++i) {
      list->item(i)->setText(Q(items.Items()[static_cast<size_t>(i)]));
      list->item(i)->setSelected(items.Selected(i));
      if (checks) {
        list->item(i)->setFlags(list->item(i)->flags() | Qt::ItemIsUserCheckable);
        list->item(i)->setCheckState(checks->Checked(i) ? Qt::Checked : Qt::Unchecked);
      }
    }
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    auto& box = static_cast<TComboBox&>(c);
    combo->setEditable(!box.IsDropDownList());
    combo->clear();
    combo->addItems(Lines(box.Items()));
    combo->setCurrentIndex(box.ItemIndex());
    if (combo->isEditable()) combo->setEditText(Q(c.Get("Text")));
  } else if (auto* bar = qobject_cast<QProgressBar*>(w)) {
    bar->setRange(static_cast<int>(c.GetInt("Min")), static_cast<int>(c.GetInt("Max")));
    bar->setValue(static_cast<int>(c.GetInt("Position")));
    if (c.Get("Style") == "pbstMarquee") bar->setRange(0, 0);
  } else if (auto* slider = qobject_cast<QSlider*>(w)) {
    slider->setRange(static_cast<int>(c.GetInt("Min")), static_cast<int>(c.GetInt("Max")));
    slider->setValue(static_cast<int>(c.GetInt("Position")));
  } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
    auto& model_tree = static_cast<TTreeView&>(c);
    tree->clear();
    for (const auto& node : model_tree.Nodes()) FillTree(nullptr, tree, *node);
    if (model_tree.Selected()) tree->setCurrentItem(FindItem(tree, model_tree.Selected()));
  } else if (auto* view = qobject_cast<QTreeView*>(w)) {
    auto* files = static_cast<QFileSystemModel*>(view->model());
    QModelIndex index = files->index(Q(c.Get("Path")));
    if (index.isValid()) view->setCurrentIndex(index);
  }
  updating_ = false;
}

}  // namespace ui::qt
