// The window's entry fields: every keystroke is judged, coloured and applied at once, with
// the adjustments that keep the plan consistent; leaving a field rewrites it in the normal
// form of what was applied. Setting a field's text runs its change handler, so handlers that
// set other fields run those handlers too, to completion, at that point.
#include <QPalette>

#include "app/EventHooks.h"
#include "app/MainForm.h"
#include "support/QtColors.h"
#include "ui/EntryFields.h"

namespace quillon {

namespace {

std::string Text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

void SetText(QLineEdit* edit, const std::string& text) {
    edit->setText(QString::fromStdString(text));
}

// Disabled fields keep the style's greyed text, so a field shows it cannot be typed in.
void ColourField(QLineEdit* edit, TVerdict verdict) {
    const TFieldColors colors = FieldColors(verdict);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, ToQColor(colors.Background));
    palette.setColor(QPalette::Active, QPalette::Text, ToQColor(colors.Text));
    palette.setColor(QPalette::Inactive, QPalette::Text, ToQColor(colors.Text));
    edit->setPalette(palette);
}

// The customer and reference texts: a longer text is cut, which runs the handler again.
void ApplyLimitedText(QLineEdit* edit, std::string& setting) {
    setting = Text(edit);
    const std::string limited = LimitedText(setting);
    if (limited != setting) {
        setting = limited;
        SetText(edit, limited);
    }
}

// The voltage field a sender is, found by its tag alone; none for anything else.
std::optional<TVoltageField> FieldOfSender(QObject* sender, int32_t psmax) {
    const auto* edit = qobject_cast<QLineEdit*>(sender);
    bool tagged = false;
    const int tag = edit != nullptr ? edit->property("tag").toInt(&tagged) : 0;
    return tagged ? VoltageFieldOf(tag, psmax) : std::nullopt;
}

}  // namespace

void TMainForm::ConnectFields() {
    // Handlers read the text afresh: a nested handler may have changed it meanwhile.
    auto onChange = [this](QLineEdit* edit, void (TMainForm::*handler)()) {
        connect(edit, &QLineEdit::textChanged, this, [this, handler] { (this->*handler)(); });
    };
    onChange(C.RepeatEdit, &TMainForm::RepeatEditChange);
    onChange(C.TotalTimeEdit, &TMainForm::TotalTimeEditChange);
    onChange(C.LogTimeEdit, &TMainForm::LogTimeEditChange);
    onChange(C.CustomerEdit, &TMainForm::CustomerEditChange);
    onChange(C.RefNumEdit, &TMainForm::RefNumEditChange);
    onChange(C.RelaysEdit, &TMainForm::RelaysEditChange);
    OnFocusLeft(C.RepeatEdit, [this] { RepeatEditExit(); });
    OnFocusLeft(C.TotalTimeEdit, [this] { TotalTimeEditExit(); });
    OnFocusLeft(C.LogTimeEdit, [this] { LogTimeEditExit(); });
    OnFocusLeft(C.RelaysEdit, [this] { RelaysEditExit(); });
    OnArrowKeys(C.RelaysEdit, [this](int& key) { RelaysEditKeyDown(key); });
    connect(C.RelaysUpButton, &QPushButton::clicked, this, [this] { RelaysUpButtonClick(); });
    connect(C.RelaysDnButton, &QPushButton::clicked, this, [this] { RelaysDnButtonClick(); });
    for (int i = 0; i < kRelayCount; ++i) {
        for (QLineEdit* edit : {C.VTarEdits[i], C.VTolEdits[i]}) {
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { VEditChange(edit); });
            OnFocusLeft(edit, [this, edit] { VEditExit(edit); });
        }
    }
}

void TMainForm::RepeatEditChange() {
    if (TestTime->Enabled()) {
        return;
    }
    const TJudged<int32_t> cycle = JudgeCycle(Text(C.RepeatEdit), Settings.Plan[0].Off);
    if (cycle.Verdict != vdRejected && cycle.Value != Settings.RepeatCycleSecs) {
        Settings.RepeatCycleSecs = cycle.Value;
        if (cycle.Value > Settings.CountdownTotalSecs) {
            Settings.CountdownTotalSecs = cycle.Value;
            SetText(C.TotalTimeEdit, NormalTimeText(cycle.Value));
        }
        Settings.SettingsDirty = true;
        RequestDiagramRepaint();
        CheckPlan();
        UpdateViewTrackMax();
    }
    ColourField(C.RepeatEdit, cycle.Verdict);
}

void TMainForm::RepeatEditExit() {
    SetText(C.RepeatEdit, NormalTimeText(Settings.RepeatCycleSecs));
}

void TMainForm::TotalTimeEditChange() {
    if (TestTime->Enabled()) {
        return;
    }
    const TJudged<int32_t> overall = JudgeOverall(Text(C.TotalTimeEdit), Settings.RepeatCycleSecs);
    if (overall.Verdict != vdRejected && overall.Value != Settings.CountdownTotalSecs) {
        Settings.CountdownTotalSecs = overall.Value;
        Settings.SettingsDirty = true;
        RequestDiagramRepaint();
        CheckPlan();
        UpdateViewTrackMax();
    }
    ColourField(C.TotalTimeEdit, overall.Verdict);
}

void TMainForm::TotalTimeEditExit() {
    SetText(C.TotalTimeEdit, NormalTimeText(Settings.CountdownTotalSecs));
}

void TMainForm::LogTimeEditChange() {
    if (TestTime->Enabled()) {
        return;
    }
    const TJudged<int32_t> divisor = JudgeLogDivisor(Text(C.LogTimeEdit));
    ColourField(C.LogTimeEdit, divisor.Verdict);
    if (divisor.Verdict == vdRejected) {
        return;
    }
    Settings.LogDivisor = divisor.Value;
    Settings.SettingsDirty = true;
    CheckPlan();
    C.LogCycleLabel->SetCaption(LogCycleCaption(Settings.LogDivisor));
}

void TMainForm::LogTimeEditExit() {
    SetText(C.LogTimeEdit, std::to_string(Settings.LogDivisor));
}

void TMainForm::CustomerEditChange() {
    ApplyLimitedText(C.CustomerEdit, Settings.CustomerStr);
    Settings.SettingsDirty = true;
    CheckPlan();
}

void TMainForm::RefNumEditChange() {
    ApplyLimitedText(C.RefNumEdit, Settings.RefNumStr);
    Settings.SettingsDirty = true;
    CheckPlan();
}

void TMainForm::RelaysUpButtonClick() {
    if (TestTime->Enabled()) {
        return;
    }
    SetText(C.RelaysEdit, std::to_string(NextRelayCount(Settings.PSCount, Settings.PSMAX)));
}

void TMainForm::RelaysDnButtonClick() {
    if (TestTime->Enabled()) {
        return;
    }
    SetText(C.RelaysEdit, std::to_string(PreviousRelayCount(Settings.PSCount, Settings.PSMAX)));
}

void TMainForm::RelaysEditKeyDown(int& key) {
    if (key == Qt::Key_Up) {
        C.RelaysUpButton->click();
        key = 0;
    } else if (key == Qt::Key_Down) {
        C.RelaysDnButton->click();
        key = 0;
    }
}

void TMainForm::RelaysEditChange() {
    if (TestTime->Enabled()) {
        return;
    }
    const TJudged<int32_t> count = JudgeRelayCount(Text(C.RelaysEdit), Settings.PSMAX);
    ColourField(C.RelaysEdit, count.Verdict);
    if (count.Verdict == vdRejected) {
        return;
    }
    for (int32_t j = Settings.PSCount; j < count.Value; ++j) {
        C.VTarEdits[j]->show();
        C.VTolEdits[j]->show();
    }
    for (int32_t j = count.Value; j < Settings.PSCount; ++j) {
        C.VTarEdits[j]->hide();
        C.VTolEdits[j]->hide();
    }
    Settings.ApplyRelayCount(count.Value);
    RequestDiagramRepaint();
    CheckPlan();
}

void TMainForm::RelaysEditExit() {
    SetText(C.RelaysEdit, std::to_string(Settings.PSCount));
}

void TMainForm::VEditChange(QObject* sender) {
    if (TestTime->Enabled()) {
        return;
    }
    const std::optional<TVoltageField> field = FieldOfSender(sender, Settings.PSMAX);
    if (!field) {
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(sender);
    const TJudged<double> volts = JudgeVoltage(Text(edit), field->Kind);
    ColourField(edit, volts.Verdict);
    if (volts.Verdict == vdRejected) {
        return;
    }
    TPData& relay = Settings.Plan[field->Relay];
    (field->Kind == vkTarget ? relay.TarV : relay.TolV) = volts.Value;
    Settings.SettingsDirty = true;
    RequestDiagramRepaint();
    CheckPlan();
}

void TMainForm::VEditExit(QObject* sender) {
    const std::optional<TVoltageField> field = FieldOfSender(sender, Settings.PSMAX);
    if (!field) {
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(sender);
    const TPData& relay = Settings.Plan[field->Relay];
    SetText(edit, NormalVoltageText(field->Kind == vkTarget ? relay.TarV : relay.TolV));
}

}  // namespace quillon
