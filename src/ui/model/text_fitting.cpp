// Controls that fit themselves to their texts: auto-sized labels and file labels.
#include <algorithm>

#include "ui/model/control_font.h"
#include "ui/model/shortened_path.h"
#include "ui/model/standard_classes.h"
#include "ui/text_measurer.h"

namespace ui::model {
namespace {

// The text as drawn: with accelerator characters, a single "&" marks the next letter and is not
// drawn, "&&" draws one "&".
std::string DrawnText(const std::string& caption, bool accelerators) {
  if (!accelerators) return caption;
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size())
      ++i;
    else if (caption[i] == '&')
      continue;
    out += caption[i];
  }
  return out;
}

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else if (c != '\r')
      lines.back() += c;
  }
  return lines;
}

// How many lines a line takes when its words wrap at `width` (a word wider than the width gets a
// line of its own).
int WrappedLineCount(const std::string& line, int width, TextMeasurer& measure, const Font& font) {
  int count = 1;
  std::string current;
  size_t start = 0;
  while (start <= line.size()) {
    size_t blank = line.find(' ', start);
    std::string word =
        line.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
    std::string joined = current.empty() ? word : current + " " + word;
    if (!current.empty() && measure.TextWidth(joined, font) > width) {
      ++count;
      current = word;
    } else {
      current = joined;
    }
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  return count;
}

}  // namespace

void TLabel::AdjustToText() {
  if (adjusting_ || OwnerLoading() || !GetBool("AutoSize")) return;
  // Its own size changes below come back here through Width.
  struct Busy {
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
  } busy(adjusting_);
  const Font font = ControlFont(*this);
  TextMeasurer& measure = GetTextMeasurer();
  const std::vector<std::string> lines = TextLines(DrawnText(Caption(), GetBool("ShowAccelChar")));
  const std::string align = Get("Align");
  const bool wrap = GetBool("WordWrap");
  const Rect old = Bounds();
  int width = 0;
  int line_count = 0;
  for (const std::string& line : lines) {
    width = std::max(width, measure.TextWidth(line, font));
    line_count += wrap && old.width > 0 ? WrappedLineCount(line, old.width, measure, font) : 1;
  }
  if (wrap) width = old.width;  // a wrapping label keeps its width and grows downwards
  const int height = line_count * measure.LineHeight(font);
  // An aligned side belongs to the parent: top and bottom labels keep their width, left and
  // right ones their height, a client-aligned one both.
  const bool keep_width = align == "alTop" || align == "alBottom" || align == "alClient";
  const bool keep_height = align == "alLeft" || align == "alRight" || align == "alClient";
  if (!keep_width && width != old.width) {
    // Anchored only on the right, the label grows to the left.
    const std::string anchors = Get("Anchors");
    if (anchors.find("akRight") != std::string::npos && anchors.find("akLeft") == std::string::npos)
      SetInt("Left", old.left + old.width - width);
    SetInt("Width", width);
  }
  if (!keep_height) SetInt("Height", height);
}

void TFileLabel::AdjustToText() {
  if (OwnerLoading()) return;
  ShortenedPath path;
  path.SetSeparator(Get("Separator"));
  path.SetFileName(Get("FileName"));
  path.SetDirection(Get("Direction") == "drFromRight" ? ShortenedPath::Direction::kFromRight
                                                      : ShortenedPath::Direction::kFromLeft);
  // Measured in the label's own font, styles included, as the window draws it.
  const Font font = ControlFont(*this);
  const std::string text = path.DisplayText(
      static_cast<int>(GetInt("Width")),
      [&](const std::string& part) { return GetTextMeasurer().TextWidth(part, font); });
  if (Caption() != text) SetCaption(text);
}

}  // namespace ui::model
