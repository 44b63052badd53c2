#pragma once

#include <QWidget>
#include <functional>

namespace quillon {

// A windowless drawing surface whose paint handler is set by its owner.
class TPaintBox : public QWidget {
  public:
    explicit TPaintBox(QWidget* parent) : QWidget(parent) {}
    std::function<void(QPainter&)> OnPaint;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillon
