/*
 * Keeps each form in a process-wide id table from construction to destruction, and owns its
 * components in a vector of unique pointers. Every model change is forwarded to at most one
 * observer. Adopt and Release move components in and out of ownership. The destructor tells the
 * observer first, then severs every owner and parent link before the owned components are freed.
 * FindComponent and UpdateTextLayout walk that same ownership list.
 */
#include "ui/model/form.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "utils/text_case.h"

namespace ui::model {
namespace {

// Never destroyed: forms held by other static objects may end after it otherwise would.
std::map<FormId, TForm*>& LiveForms() {
  static auto* forms = new std::map<FormId, TForm*>;
  return *forms;
}

FormId NextFormId() {
  // Counting starts at 1 and only goes up, so 0 is never handed out; the counter is atomic, so
  // forms built on different threads still get distinct ids.
  static std::atomic<FormId> next{1};
  return next++;
}

}  // namespace

TForm::TForm() : TForm(FormClass()) {}

TForm::TForm(const ClassInfo& info) : Control(info), id_(NextFormId()) {
  // The form is its own owner, just as every adopted component gets this form as owner.
  SetOwner(this);
  LiveForms()[id_] = this;
}

TForm::~TForm() {
  // Leaving the id table first makes FromId return nullptr for this form during the rest of the
  // teardown.
  LiveForms().erase(id_);
  if (observer_) observer_->FormDestroyed(*this);
  observer_ = nullptr;
  active_control_ = nullptr;
  // Every parent link goes first, in one pass: a control then frees without looking itself up
  // among its parent's children, which would make freeing quadratic in the form's size.
  children_.clear();
  for (auto& component : components_) {
    component->SetOwner(nullptr);
    if (auto* control = As<Control>(*component)) {
      control->parent_ = nullptr;
      control->children_.clear();
    }
  }
  while (!components_.empty()) components_.pop_back();
}

Component& TForm::Adopt(std::unique_ptr<Component> component) {
  component->SetOwner(this);
  components_.push_back(std::move(component));
  return *components_.back();
}

void TForm::Release(Component& component) {
  // The focus is dropped even when the component turns out not to be owned here.
  if (active_control_ == &component) active_control_ = nullptr;
  auto found = std::find_if(components_.begin(), components_.end(),
                            [&](const auto& owned) { return owned.get() == &component; });
  if (found == components_.end()) return;
  if (auto* control = dynamic_cast<Control*>(&component)) {
    // The children are copied first because each SetParent(nullptr) takes the child out of this
    // very list.
    for (Control* child : std::vector<Control*>(control->Children())) child->SetParent(nullptr);
    control->SetParent(nullptr);
  }
  components_.erase(found);
}

Component* TForm::FindComponent(std::string_view name) {
  if (name.empty()) return nullptr;
  for (auto& component : components_)
    if (utils::SameText(component->Name(), name)) return component.get();
  // Owned components are searched before the form, so a component with the form's name wins over
  // the form itself.
  if (utils::SameText(Name(), name)) return this;
  return nullptr;
}

void TForm::SetActiveControl(Control* control) {
  // Setting the same control again sends no "Focus" notice.
  if (active_control_ == control) return;
  active_control_ = control;
  NotifyObserver(*this, "Focus");
}

void TForm::NotifyObserver(Component& component, std::string_view property) {
  if (observer_) observer_->PropertyChanged(component, property);
}

void TForm::UpdateTextLayout() {
  for (auto& component : components_)
    if (auto* control = As<Control>(*component)) control->AdjustToText();
}

void TForm::SetErasesBackground(bool erases) {
  if (erases == erases_background_) return;
  erases_background_ = erases;
  NotifyObserver(*this, "EraseBackground");
}

TForm* TForm::FromId(FormId id) {
  auto found = LiveForms().find(id);
  return found == LiveForms().end() ? nullptr : found->second;
}

const ClassInfo& FormClass() {
  // Built once, on the first call: the inner static keeps the registry alive for the process, and
  // later calls return it without rebuilding.
  static const ClassInfo& info = []() -> const ClassInfo& {
    static ClassInfo form("TForm", &ControlClass());
    form.Add("Caption", PropertyKind::Text);
    form.Add("Visible", PropertyKind::Boolean, "False");  // a form appears when it is shown
    // Unlike the other controls, a form defaults to its own font and colour instead of its
    // parent's.
    form.SetDefault("ParentFont", "False");
    form.SetDefault("ParentColor", "False");
    form.AddIdentifier("BorderStyle", {"bsSizeable", "bsDialog", "bsNone", "bsSingle",
                                       "bsToolWindow", "bsSizeToolWin"});
    form.Add("BorderIcons", PropertyKind::Set, "[biSystemMenu,biMinimize,biMaximize]");
    form.AddIdentifier("Position", {"poDesigned", "poDefault", "poDefaultPosOnly",
                                    "poDefaultSizeOnly", "poScreenCenter", "poDesktopCenter",
                                    "poMainFormCenter", "poOwnerFormCenter", "poWorkAreaCenter"});
    form.AddIdentifier("FormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop",
                                     "fsSplash", "fsSystemStayOnTop"});
    form.AddIdentifier("WindowState", {"wsNormal", "wsMinimized", "wsMaximized", "wsFullScreen"});
    form.Add("KeyPreview", PropertyKind::Boolean, "False");
    form.Add("AlphaBlend", PropertyKind::Boolean, "False");
    form.Add("AlphaBlendValue", PropertyKind::Integer, "255");
    form.Add("LCLVersion", PropertyKind::Text);
    form.Add("DesignTimePPI", PropertyKind::Integer, "96");
    form.Add("ActiveControl", PropertyKind::Reference);
    for (const char* event : {"OnCreate", "OnShow", "OnHide", "OnCloseQuery", "OnClose",
                              "OnCanResize", "OnResize", "OnActivate", "OnDestroy"})
      form.AddEvent(event);
    return form;
  }();
  return info;
}

}  // namespace ui::model
