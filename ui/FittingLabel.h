#pragma once

#include <QString>

#include "ui/Label.h"

namespace quillon {

// A label of one line whose text takes a smaller font, a pixel at a time, until it fits the
// label's width: the finish estimates' formats come from the locale and can outgrow it.
class TFittingLabel : public TLabel {
  public:
    explicit TFittingLabel(QWidget* parent);

    void SetFittingText(const QString& text);
};

}  // namespace quillon
