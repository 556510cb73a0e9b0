/*
 * Qt backend for the runtime's UI services. The constructor makes sure a QApplication exists and
 * puts MainLoop on a QtLoopDriver. Each form gets one QtFormMirror keyed by its Id, and MirrorForm
 * prunes dead mirrors first. Dialogs and menus run modally and map the user's choice back to an
 * optional text, an index or an answer code.
 */
#include "ui/qt/qt_ui.h"

#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include "ui/qt/qt_file_filter.h"
#include "ui/qt/qt_form_mirror.h"
#include "ui/qt/qt_message_box.h"
#include "ui/qt/qt_question_box.h"
#include "ui/qt/qt_window_effect.h"
#include "ui/qt/qt_windows.h"
#include "utils/errors.h"

namespace ui::qt {
namespace {

// QApplication keeps references to these for its whole life.
int app_argc = 1;
// The argv array ends in a null pointer, as argv conventionally does.
char app_name[] = "zeltstub";
char* app_argv[] = {app_name, nullptr};

// Empty when the dialog is cancelled or nothing is selected; otherwise the first selected path.
std::optional<std::string> FirstSelected(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst().toStdString();
}

// A handle with no window throws a RuntimeError naming it, rather than giving back null.
QWidget& OpenWindow(WindowHandle handle) {
  QWidget* window = FindWindow(handle);
  if (window == nullptr) throw utils::RuntimeError("No window " + std::to_string(handle));
  return *window;
}

}  // namespace

QtUi::QtUi() {
  // An existing QApplication is reused; app_ owns one only when it is made here.
  if (QApplication::instance() == nullptr)
    app_ = std::make_unique<QApplication>(app_argc, app_argv);
  driver_ = std::make_unique<QtLoopDriver>(MainLoop());
  // The font database loads on the first text measured: do it now, while the runtime may still
  // wait for its archiver, rather than when the first page is laid out.
  QFontMetrics(QApplication::font()).height();
}

// The destructor body runs before any member is destroyed, so every mirror and its window goes
// while driver_ and app_ still exist.
QtUi::~QtUi() { mirrors_.clear(); }

void QtUi::MirrorForm(model::TForm& form) {
  // Dead mirrors are dropped first, so a form whose window has gone gets a new mirror under the
  // same Id. operator[] then yields either the live mirror or an empty slot to fill.
  std::erase_if(mirrors_, [](const auto& entry) { return !entry.second->Alive(); });
  auto& mirror = mirrors_[form.Id()];
  if (mirror) return;
  mirror = std::make_unique<QtFormMirror>(form);
  form.SetObserver(mirror.get());
}

void QtUi::RecreateFormWindow(model::TForm& form) {
  auto found = mirrors_.find(form.Id());
  if (found == mirrors_.end() || !found->second->Alive()) return;  // made when it first appears
  // The effect is read before the erase, since erasing destroys the old window.
  bool had_effect = WindowEffectOf(*found->second->Window()) != nullptr;
  mirrors_.erase(found);  // the old window goes, and the form forgets its observer
  MirrorForm(form);
  if (had_effect) ApplyQtWindowEffect(*MirrorOf(form.Id())->Window());
}

QtFormMirror* QtUi::MirrorOf(std::uint64_t form_id) {
  auto found = mirrors_.find(form_id);
  return found == mirrors_.end() || !found->second->Alive() ? nullptr : found->second.get();
}

int QtUi::PopupMenu(const PopupMenuRequest& request) {
  QMenu menu;
  std::map<QAction*, int> indexes;
  for (size_t i = 0; i < request.captions.size(); ++i) {
    const std::string& caption = request.captions[i];
    // Captions map to their indexes: {"Open", "", "-", "Quit"} gives Open 0 and Quit 3.
    if (caption.empty()) continue;  // a hidden item keeps its index
    if (caption == "-") {
      menu.addSeparator();
      continue;
    }
    indexes[menu.addAction(Q(caption))] = static_cast<int>(i);
  }
  QAction* chosen = menu.exec(QPoint(request.x, request.y));
  auto found = indexes.find(chosen);
  // A dismissed menu returns a null action, which is in no entry, so the answer is -1.
  return found == indexes.end() ? -1 : found->second;
}

int QtUi::MessageBox(const MessageBoxRequest& request) {
  // The owner handle is turned into a widget with FindWindow.
  return ShowQtMessageBox(FindWindow(request.owner), request);
}

QuestionAnswer QtUi::Question(const QuestionRequest& request) {
  // The question is owned by whichever window is active.
  return ShowQtQuestion(QApplication::activeWindow(), request);
}

std::optional<std::string> QtUi::InputBox(const InputBoxRequest& request) {
  QInputDialog dialog;
  dialog.setWindowTitle(Q(request.caption));
  dialog.setLabelText(Q(request.prompt));
  dialog.setTextValue(Q(request.default_text));
  // A cancelled dialog is empty, while accepted empty text gives an empty string.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdString();
}

std::optional<std::string> QtUi::SelectFolder(const FolderRequest& request) {
  // There is no help system to show request.help_context in.
  QFileDialog dialog(nullptr, Q(request.caption), Q(request.initial_folder));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (request.show_hidden) dialog.setFilter(dialog.filter() | QDir::Hidden);
  return FirstSelected(dialog);
}

std::optional<std::string> QtUi::ChooseFile(const FileRequest& request) {
  QFileDialog dialog(nullptr, Q(request.title), Q(request.initial_folder));
  dialog.setNameFilters(QtNameFilters(request.filter));
  QString suffix = Q(request.default_extension);
  // Qt appends the suffix after its own dot, so ".txt" becomes "txt".
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  if (request.save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);  // confirms before overwriting
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Opening accepts only an existing file.
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (!request.file_name.empty()) dialog.selectFile(Q(request.file_name));
  return FirstSelected(dialog);
}

void QtUi::HideBitBtnGlyphs() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
      button->setIcon(QIcon());
      button->setIconSize(QSize(0, 0));  // an icon set later stays hidden as well
    }
  }
}

int QtUi::FormClientTopOffset(WindowHandle form) {
  const QWidget& window = OpenWindow(form);
  // The gap between the client area's top and the frame's top: a frame at 100 with the client at
  // 130 gives 30.
  return window.geometry().top() - window.frameGeometry().top();
}

void QtUi::ApplyWindowEffect(WindowHandle form) { ApplyQtWindowEffect(OpenWindow(form)); }

void QtUi::ResizeWindowEffect(WindowHandle form) { ResizeQtWindowEffect(OpenWindow(form)); }

ScreenInfo QtUi::PrimaryScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen, every field keeps its default.
  if (screen == nullptr) return {};
  ScreenInfo info;
  info.width = screen->geometry().width();
  info.height = screen->geometry().height();
  info.colorDepth = screen->depth();
  // Logical resolution: the one texts and dialogs are laid out for.
  info.horizontalPixelsPerInch = qRound(screen->logicalDotsPerInchX());
  info.verticalPixelsPerInch = qRound(screen->logicalDotsPerInchY());
  return info;
}

}  // namespace ui::qt
