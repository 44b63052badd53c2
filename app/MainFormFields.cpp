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
        // Stored before SetText, whose change signal runs the handler again. The nested run ends
        // there as long as LimitedText leaves its own result unchanged.
        setting = limited;
        SetText(edit, limited);
    }
}

// The voltage field a sender is, found by its tag alone; none for anything else.
std::optional<TVoltageField> FieldOfSender(QObject* sender, int32_t psmax) {
    const auto* edit = qobject_cast<QLineEdit*>(sender);
    // toInt gives 0 for a missing property as well, so this flag, not the number, tells an
    // untagged field from one tagged 0.
    bool tagged = false;
    const int tag = edit != nullptr ? edit->property("tag").toInt(&tagged) : 0;
    return tagged ? VoltageFieldOf(tag, psmax) : std::nullopt;
}

}  // namespace

// Runs before FormCreate fills the fields, so that first fill already goes through the change
// handlers. The customer and reference fields get no exit handler: their text is stored as typed
// and cut at once, which leaves no other form to restore.
void TMainForm::ConnectFields() {
    // Handlers read the text afresh: a nested handler may have changed it meanwhile.
    auto onChange = [this](QLineEdit* edit, void (TMainForm::*handler)()) {
        connect(edit, &QLineEdit::textChanged, this, [this, handler] { (this->*handler)(); });
    };
    onChange(C_.RepeatEdit, &TMainForm::RepeatEditChange);
    onChange(C_.TotalTimeEdit, &TMainForm::TotalTimeEditChange);
    onChange(C_.LogTimeEdit, &TMainForm::LogTimeEditChange);
    onChange(C_.CustomerEdit, &TMainForm::CustomerEditChange);
    onChange(C_.RefNumEdit, &TMainForm::RefNumEditChange);
    onChange(C_.RelaysEdit, &TMainForm::RelaysEditChange);
    OnFocusLeft(C_.RepeatEdit, [this] { RepeatEditExit(); });
    OnFocusLeft(C_.TotalTimeEdit, [this] { TotalTimeEditExit(); });
    OnFocusLeft(C_.LogTimeEdit, [this] { LogTimeEditExit(); });
    OnFocusLeft(C_.RelaysEdit, [this] { RelaysEditExit(); });
    OnArrowKeys(C_.RelaysEdit, [this](int& key) { RelaysEditKeyDown(key); });
    connect(C_.RelaysUpButton, &QPushButton::clicked, this, [this] { RelaysUpButtonClick(); });
    connect(C_.RelaysDnButton, &QPushButton::clicked, this, [this] { RelaysDnButtonClick(); });
    for (int i = 0; i < kRelayCount; ++i) {
        for (QLineEdit* edit : {C_.VTarEdits[i], C_.VTolEdits[i]}) {
            // One handler serves both voltages of each relay, so the field is passed along and its
            // tag tells which value it holds.
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { VEditChange(edit); });
            OnFocusLeft(edit, [this, edit] { VEditExit(edit); });
        }
    }
}

void TMainForm::RepeatEditChange() {
    if (Session_.Running()) {
        return;
    }
    const TJudged<int32_t> cycle = JudgeCycle(Text(C_.RepeatEdit), Plan().Plan[0].Off);
    // An unchanged cycle skips the whole block, so rewriting the field in its normal form causes
    // no save or repaint.
    if (cycle.Verdict != vdRejected && cycle.Value != Plan().RepeatCycleSecs) {
        Plan().RepeatCycleSecs = cycle.Value;
        // A cycle longer than the total pulls the total up with it: with a total of 80 s, a cycle
        // of 90 s makes both 90. Both plan values are stored before the text is set, because that
        // runs TotalTimeEditChange at once; it judges against the new cycle, reads back the same
        // total and only colours its field.
        if (cycle.Value > Plan().CountdownTotalSecs) {
            Plan().CountdownTotalSecs = cycle.Value;
            SetText(C_.TotalTimeEdit, NormalTimeText(cycle.Value));
        }
        // Set before CheckPlan, which saves a valid plan only when it is marked dirty.
        Plan().SettingsDirty = true;
        RequestDiagramRepaint();
        CheckPlan();
        // The slider's maximum is derived from the total and the cycle, so it follows a change of
        // either.
        UpdateViewTrackMax();
    }
    ColourField(C_.RepeatEdit, cycle.Verdict);
}

// Shows the last applied cycle, so a rejected text disappears here. If the text differs,
// RepeatEditChange runs again and, outside a run, gives the field the colour of the restored
// value.
void TMainForm::RepeatEditExit() {
    SetText(C_.RepeatEdit, NormalTimeText(Plan().RepeatCycleSecs));
}

// Changes the total alone: a longer cycle raises the total, but a shorter total does not lower the
// cycle; JudgeOverall gets the cycle and decides what to accept.
void TMainForm::TotalTimeEditChange() {
    if (Session_.Running()) {
        return;
    }
    const TJudged<int32_t> overall = JudgeOverall(Text(C_.TotalTimeEdit), Plan().RepeatCycleSecs);
    if (overall.Verdict != vdRejected && overall.Value != Plan().CountdownTotalSecs) {
        Plan().CountdownTotalSecs = overall.Value;
        Plan().SettingsDirty = true;
        RequestDiagramRepaint();
        CheckPlan();
        UpdateViewTrackMax();
    }
    ColourField(C_.TotalTimeEdit, overall.Verdict);
}

void TMainForm::TotalTimeEditExit() {
    SetText(C_.TotalTimeEdit, NormalTimeText(Plan().CountdownTotalSecs));
}

void TMainForm::LogTimeEditChange() {
    if (Session_.Running()) {
        return;
    }
    const TJudged<int32_t> divisor = JudgeLogDivisor(Text(C_.LogTimeEdit));
    // Coloured before the early return, so a rejected text shows its verdict while the plan keeps
    // the last accepted divisor.
    ColourField(C_.LogTimeEdit, divisor.Verdict);
    if (divisor.Verdict == vdRejected) {
        return;
    }
    Plan().LogDivisor = divisor.Value;
    Plan().SettingsDirty = true;
    CheckPlan();
    C_.LogCycleLabel->SetCaption(LogCycleCaption(Plan().LogDivisor));
}

void TMainForm::LogTimeEditExit() {
    SetText(C_.LogTimeEdit, std::to_string(Plan().LogDivisor));
}

// Unlike the time and relay fields, this one does not look at Session_.Running(), so a text set
// during a run is stored too. A text that gets cut passes through here twice, the nested pass
// finishing first, and both leave the same setting.
void TMainForm::CustomerEditChange() {
    ApplyLimitedText(C_.CustomerEdit, Plan().CustomerStr);
    Plan().SettingsDirty = true;
    CheckPlan();
}

void TMainForm::RefNumEditChange() {
    ApplyLimitedText(C_.RefNumEdit, Plan().RefNumStr);
    Plan().SettingsDirty = true;
    CheckPlan();
}

void TMainForm::RelaysUpButtonClick() {
    if (Session_.Running()) {
        return;
    }
    // Only the text is set; RelaysEditChange then applies the count, so the buttons, the arrow
    // keys and typing share one path.
    SetText(C_.RelaysEdit, std::to_string(NextRelayCount(Plan().PSCount, Plan().PSMAX)));
}

void TMainForm::RelaysDnButtonClick() {
    if (Session_.Running()) {
        return;
    }
    SetText(C_.RelaysEdit, std::to_string(PreviousRelayCount(Plan().PSCount, Plan().PSMAX)));
}

void TMainForm::RelaysEditKeyDown(int& key) {
    if (key == Qt::Key_Up) {
        // click() does nothing on a disabled button, so the arrow keys are held back together with
        // the buttons; the key is consumed either way.
        C_.RelaysUpButton->click();
        key = 0;
    } else if (key == Qt::Key_Down) {
        C_.RelaysDnButton->click();
        key = 0;
    }
}

void TMainForm::RelaysEditChange() {
    if (Session_.Running()) {
        return;
    }
    const TJudged<int32_t> count = JudgeRelayCount(Text(C_.RelaysEdit), Plan().PSMAX);
    ColourField(C_.RelaysEdit, count.Verdict);
    if (count.Verdict == vdRejected) {
        return;
    }
    // Both loops compare the new count with the old PSCount, so they must run before
    // ApplyRelayCount. Going from 3 to 5 shows the fields at indexes 3 and 4 and the second loop
    // does nothing; going from 5 to 3 hides those two instead. An accepted count must not exceed
    // PSMAX, or the indexes would leave the field arrays.
    for (int32_t j = Plan().PSCount; j < count.Value; ++j) {
        C_.VTarEdits[j]->show();
        C_.VTolEdits[j]->show();
    }
    for (int32_t j = count.Value; j < Plan().PSCount; ++j) {
        C_.VTarEdits[j]->hide();
        C_.VTolEdits[j]->hide();
    }
    Plan().ApplyRelayCount(count.Value);
    RequestDiagramRepaint();
    CheckPlan();
}

void TMainForm::RelaysEditExit() {
    SetText(C_.RelaysEdit, std::to_string(Plan().PSCount));
}

void TMainForm::VEditChange(QObject* sender) {
    if (Session_.Running()) {
        return;
    }
    const std::optional<TVoltageField> field = FieldOfSender(sender, Plan().PSMAX);
    if (!field) {
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(sender);
    const TJudged<double> volts = JudgeVoltage(Text(edit), field->Kind);
    ColourField(edit, volts.Verdict);
    if (volts.Verdict == vdRejected) {
        return;
    }
    // A reference, because the next line assigns through it into the plan's own entry, to the
    // target or the tolerance by the field's kind.
    TPData& relay = Plan().Plan[field->Relay];
    (field->Kind == vkTarget ? relay.TarV : relay.TolV) = volts.Value;
    // Set for each accepted text, even one that gives the voltage already stored.
    Plan().SettingsDirty = true;
    RequestDiagramRepaint();
    CheckPlan();
}

void TMainForm::VEditExit(QObject* sender) {
    const std::optional<TVoltageField> field = FieldOfSender(sender, Plan().PSMAX);
    if (!field) {
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(sender);
    const TPData& relay = Plan().Plan[field->Relay];
    // A text that differs runs VEditChange again, so outside a run the voltage read back from the
    // normal form, if accepted, becomes the stored one.
    SetText(edit, NormalVoltageText(field->Kind == vkTarget ? relay.TarV : relay.TolV));
}

}  // namespace quillon
