// One-line edits and memos. The user's typing goes to the model; a model value equal to what
// the widget shows is not written back, so the cursor and the selection stay where they are.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "ui/model/property_text.h"
#include "ui/qt/qt_control_adapter.h"

namespace ui::qt {
namespace {

using namespace model;

class LineEdit : public ControlAdapter {
 public:
  // textEdited fires only for the user's edits, not for setText, so Apply's writes never come back
  // as typing.
  QWidget* Create(Control&, QWidget& parent) const override { return new QLineEdit(&parent); }
  void Connect(Control& c, QWidget& w, MirrorLink& link) const override {
    QObject::connect(static_cast<QLineEdit*>(&w), &QLineEdit::textEdited, &w,
                     [&c, &link](const QString& text) {
                       if (!link.Writing())
                         link.FromUser([&] { c.Set("Text", text.toStdString()); });
                     });
  }
  std::vector<std::string_view> Properties() const override {
    return {"Text", "ReadOnly", "MaxLength", "PasswordChar", "Alignment"};
  }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    auto& edit = static_cast<QLineEdit&>(w);
    if (property == "Text") {
      QString text = Q(c.Get("Text"));
      // An equal text returns early, leaving the cursor and the selection as they are.
      if (edit.text() == text) return;
      int cursor = edit.cursorPosition();
      edit.setText(text);
      // setText moves the cursor to the end, so the old position is restored, clamped to the new
      // length: cursor 10 with new text "abc" ends at 3.
      edit.setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
    } else if (property == "ReadOnly") {
      edit.setReadOnly(c.GetBool("ReadOnly"));
    } else if (property == "MaxLength") {
      // A MaxLength of 0 or less means no limit; that becomes 32767, QLineEdit's own default.
      edit.setMaxLength(c.GetInt("MaxLength") > 0 ? static_cast<int>(c.GetInt("MaxLength"))
                                                  : 32767);
    } else if (property == "PasswordChar") {
      std::string mask = c.Get("PasswordChar");
      // Only whether the text is masked is applied: an empty value or "#0" shows the text, and any
      // other character hides it.
      edit.setEchoMode(mask != "#0" && !mask.empty() ? QLineEdit::Password : QLineEdit::Normal);
    } else if (property == "Alignment") {
      // Any value other than taCenter and taRightJustify aligns left; the text is always centred
      // vertically.
      std::string across = c.Get("Alignment");
      edit.setAlignment((across == "taCenter"         ? Qt::AlignHCenter
                         : across == "taRightJustify" ? Qt::AlignRight
                                                      : Qt::AlignLeft) |
                        Qt::AlignVCenter);
    }
  }
};

// The model keeps a memo as lines, so "a" followed by two line breaks and "a" with one are the
// same value there; the widget keeps what the user typed.
bool SameLines(const QString& shown, const std::string& model_text) {
  // The shown text is passed through the model's split and join, so it compares in the model's
  // form.
  return JoinLines(SplitLines(shown.toStdString())) == model_text;
}

class Memo : public ControlAdapter {
 public:
  QWidget* Create(Control&, QWidget& parent) const override { return new QPlainTextEdit(&parent); }
  void Connect(Control& c, QWidget& w, MirrorLink& link) const override {
    auto* memo = static_cast<QPlainTextEdit*>(&w);
    // textChanged also fires for Apply's setPlainText, which Writing filters out. An edit whose
    // lines equal the model's, such as an extra trailing line break, is not written to the model.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [&c, &link, memo] {
      if (link.Writing()) return;
      QString text = memo->toPlainText();
      if (SameLines(text, c.Get("Text"))) return;
      link.FromUser([&] { c.Set("Text", text.toStdString()); });
    });
  }
  std::vector<std::string_view> Properties() const override {
    return {"Lines", "ReadOnly", "WordWrap"};
  }
  void Apply(Control& c, QWidget& w, std::string_view property) const override {
    auto& memo = static_cast<QPlainTextEdit&>(w);
    // Lines and Text share this branch; both read the model's Text.
    if (property == "Lines" || property == "Text") {
      std::string text = c.Get("Text");
      if (SameLines(memo.toPlainText(), text)) return;
      int position = memo.textCursor().position();
      memo.setPlainText(Q(text));
      QTextCursor cursor = memo.textCursor();
      // characterCount also counts the final paragraph separator, so the last valid position is
      // one less: "abc" counts 4, and the cursor may go at most to 3.
      cursor.setPosition(
          std::min(position, static_cast<int>(memo.document()->characterCount() - 1)));
      memo.setTextCursor(cursor);
    } else if (property == "ReadOnly") {
      memo.setReadOnly(c.GetBool("ReadOnly"));
    } else if (property == "WordWrap") {
      // WordWrap wraps at the widget's width; without it, lines scroll sideways.
      memo.setLineWrapMode(c.GetBool("WordWrap") ? QPlainTextEdit::WidgetWidth
                                                 : QPlainTextEdit::NoWrap);
    }
  }
};

}  // namespace

const ControlAdapter& EditAdapter() {
  static const LineEdit adapter;
  return adapter;
}

const ControlAdapter& MemoAdapter() {
  static const Memo adapter;
  return adapter;
}

}  // namespace ui::qt
