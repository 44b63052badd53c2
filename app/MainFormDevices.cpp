// The window's side of the boards: detection and the tare.
#include "app/MainForm.h"
#include "hardware/ADConfiguration.h"
#include "hardware/Detection.h"
#include "run/EventLog.h"

namespace quillon {

void TMainForm::RedetectButtonClick() {
    if (TestTime->Enabled()) {
        return;
    }
    const TDetection found = DetectDevices(Services_.Devices, Bench.RelayOut);
    Bench.RelayDevice = found.RelayDevice;
    Bench.ADDevice = found.ADDevice;
    // Taken over before the comparison with RelayGoal below, which has to judge the outputs as
    // detection just found them.
    Bench.RelayOut = found.RelayOut;
    C.DetectLabel->SetCaption(found.DetectLabel);
    Recorder.Detected(found.DetectLabel,
                      Bench.RelayDevice != kNoDevice && Bench.ADDevice != kNoDevice);
    CheckPlan();
    // RecoverTime is started only for a relay device that was found and whose outputs differ from
    // the goal.
    if (Bench.RelayDevice != kNoDevice && Bench.RelayOut != Bench.RelayGoal) {
        RecoverTime->SetEnabled(true);
    }
    C.TareButton->setEnabled(Bench.ADDevice != kNoDevice);
}

void TMainForm::TareButtonClick() {
    const TTareOutcome tare = TareAD(Services_.Devices, Bench.ADDevice, Settings.ADTareV);
    // The message and the Taken flag are tested apart, so an outcome can be reported as an error
    // and still be applied.
    if (!tare.Message.empty()) {
        SetUSBReport(tare.Message);
        Recorder.Record(reDeviceError, tare.Message);
    }
    if (tare.Taken) {
        // Recorded before the assignment, as the detail needs the old tare beside the new one.
        Recorder.Record(reTare, TareDetail(Settings.ADTareV, tare.TareV));
        Settings.ADTareV = tare.TareV;
        WriteSingleSetting([this] { WriteADTareV(Services_.Registry, Settings.ADTareV); });
    }
}

}  // namespace quillon
