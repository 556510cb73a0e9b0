// Builds forms of 2,000 and 20,000 labels (half on the form, half in panels of 100, as large
// pages nest them), frees them, and prints the time per component of each size and their ratio:
// freeing is linear when the ratio stays near 1.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "ui/model/standard_classes.h"

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<ui::model::TForm> BuildForm(int labels) {
  auto form = std::make_unique<ui::model::TForm>();
  ui::model::Control* panel = nullptr;
  for (int i = 0; i < labels; ++i) {
    if (i % 2 == 1 && i % 200 == 1) {
      panel = &form->Create<ui::model::TPanel>();
      panel->SetParent(form.get());
    }
    auto& label = form->Create<ui::model::TLabel>();
    label.SetParent(i % 2 == 0 ? form.get() : panel);
    label.SetCaption("Label " + std::to_string(i));
  }
  return form;
}

// Best of three rounds, in microseconds per component freed.
double FreeMicrosPerComponent(int labels) {
  double best = 1e300;
  for (int round = 0; round < 3; ++round) {
    auto form = BuildForm(labels);
    const size_t components = form->Components().size();
    auto start = Clock::now();
    form.reset();
    double micros = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    best = std::min(best, micros / static_cast<double>(components));
  }
  return best;
}

}  // namespace

int main() {
  const double small = FreeMicrosPerComponent(2000);
  const double large = FreeMicrosPerComponent(20000);
  std::printf("free a form of 2,000 labels: %.3f us per component\n", small);
  std::printf("free a form of 20,000 labels: %.3f us per component\n", large);
  std::printf("ratio: %.2f (linear: near 1)\n", large / small);
  return 0;
}
