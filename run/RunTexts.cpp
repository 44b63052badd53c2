/*
 * Stores each report text and shows it in the window at once; the three status line setters change
 * one shared USBReport_ and display it through ShowUSBReport.
 */
#include "run/RunTexts.h"

namespace quillon {

void TRunTexts::SetProcessReport(const std::string& Text) {
    ProcessReport_ = Text;
    Window_.SetProcessReport(Text);
}

void TRunTexts::SetUSBReport(const std::string& Text, const std::string& Detail) {
    USBReport_.Set(Text, Detail);
    ShowUSBReport();
}

void TRunTexts::SetEventsReport(const std::string& Text, const std::string& Detail) {
    USBReport_.SetEventsReport(Text, Detail);
    ShowUSBReport();
}

void TRunTexts::SetLinkReport(const std::string& Text, const std::string& Detail) {
    USBReport_.SetLinkReport(Text, Detail);
    ShowUSBReport();
}

// Sends what USBReport_ makes of its texts, not the setter's own.
void TRunTexts::ShowUSBReport() {
    Window_.SetUSBReport(USBReport_.Shown(), USBReport_.Whole());
}

}  // namespace quillon
