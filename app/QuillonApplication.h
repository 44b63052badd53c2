#pragma once

#include <QApplication>
#include <functional>
#include <string>

namespace quillon {

// The application object. An exception that escapes an event handler is reported through
// the error reporter, from a queued call once the failing handler has unwound, and the
// message loop carries on.
class TQuillonApplication : public QApplication {
  public:
    TQuillonApplication(int& argc, char** argv);

    void SetErrorReporter(std::function<void(const std::string&)> reporter);
    bool notify(QObject* receiver, QEvent* event) override;

  private:
    void ReportLater(const std::string& message);

    std::function<void(const std::string&)> Reporter_;
};

}  // namespace quillon
