#pragma once

#include <string>

#include "run/RunWindow.h"
#include "run/StatusLine.h"

namespace quillon {

// The report texts a run shows, kept here as they are shown, so that nothing need be read back
// from a display: the process report and the status line.
class TRunTexts {
  public:
    explicit TRunTexts(TRunWindow& Window) : Window_(Window) {}

    const std::string& ProcessReport() const { return ProcessReport_; }
    void SetProcessReport(const std::string& Text);

    const TStatusLine& USBReport() const { return USBReport_; }
    // A device's message or the log's own; an empty text clears the line.
    void SetUSBReport(const std::string& Text, const std::string& Detail = "");
    void SetEventsReport(const std::string& Text, const std::string& Detail);
    void SetLinkReport(const std::string& Text, const std::string& Detail);

  private:
    void ShowUSBReport();

    TRunWindow& Window_;
    std::string ProcessReport_;
    TStatusLine USBReport_;
};

}  // namespace quillon
