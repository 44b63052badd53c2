/*
 * Builds the widgets of the control panel and places them. CreateMainFormControls makes them at
 * fixed pixel positions, sets their first enabled and hidden states and chains the tab order, then
 * returns plain pointers; it connects no signals. LayOutMainFormControls places the parts that
 * depend on the window's size, so it has to run after creation and again when that size changes.
 * The widgets belong to their Qt parents, and the pointers are valid only as long as the form's
 * widgets live.
 */
#include "ui/MainFormControls.h"

namespace quillon {

namespace {

// The parent given here owns the label and deletes it, so callers must not. The same holds for the
// other Make helpers.
TLabel* MakeLabel(QWidget* parent, QRect place, const char* caption, Qt::Alignment align,
                  bool wordWrap = false) {
    auto* label = new TLabel(parent, caption);
    label->setGeometry(place);
    label->setAlignment(align);
    label->setWordWrap(wordWrap);
    return label;
}

TLabel* MakeCentredLabel(QWidget* parent, QRect place, const char* caption = "") {
    return MakeLabel(parent, place, caption, Qt::AlignHCenter | Qt::AlignTop);
}

// A centred label for a locale's texts, which may need a smaller font to fit.
TFittingLabel* MakeFittingLabel(QWidget* parent, QRect place) {
    auto* label = new TFittingLabel(parent);
    // SetFittingText measures the width at the moment it is called and a later resize does not
    // refit the text, so the label gets its place before it gets a text.
    label->setGeometry(place);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, QRect place) {
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(place);
    edit->setTextMargins(0, 0, 0, 0);
    return edit;
}

QPushButton* MakeButton(QWidget* parent, QRect place, const char* caption, bool enabled = true,
                        const char* hint = nullptr) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setGeometry(place);
    button->setEnabled(enabled);
    // In a dialog, an auto-default button can be pressed by Enter typed in another field; turning
    // that off keeps Enter in an edit from starting an action.
    button->setAutoDefault(false);
    if (hint != nullptr) {
        button->setToolTip(QString::fromLatin1(hint));
    }
    return button;
}

}  // namespace

TMainFormControls CreateMainFormControls(QWidget* form) {
    TMainFormControls c;
    c.ControlPanel = new QWidget(form);
    // A child widget does not fill its background by default, and the form's would show through
    // between the controls.
    c.ControlPanel->setAutoFillBackground(true);
    c.ControlPanel->setBackgroundRole(QPalette::Button);
    QWidget* panel = c.ControlPanel;

    constexpr Qt::Alignment kCentredWrap = Qt::AlignHCenter | Qt::AlignTop;
    c.Label1 = MakeLabel(panel, {0, 0, 105, 17}, "Repeat Cycle", kCentredWrap, true);
    c.RepeatEdit = MakeEdit(panel, {8, 16, 89, 21});
    c.Label6 = MakeLabel(panel, {0, 40, 105, 17}, "Overall Time", kCentredWrap, true);
    c.TotalTimeEdit = MakeEdit(panel, {8, 56, 89, 21});
    c.Label7 = MakeLabel(panel, {0, 80, 105, 17}, "Log Every", kCentredWrap, true);
    c.LogTimeEdit = MakeEdit(panel, {8, 96, 89, 21});
    c.LogCycleLabel = MakeCentredLabel(panel, {0, 120, 105, 17}, "Cycles");
    c.Label8 = MakeLabel(panel, {112, 8, 57, 21}, "Customer", Qt::AlignLeft | Qt::AlignTop);
    c.CustomerEdit = MakeEdit(panel, {168, 8, 169, 21});
    c.Label9 = MakeLabel(panel, {112, 32, 57, 21}, "Ref #", Qt::AlignLeft | Qt::AlignTop);
    c.RefNumEdit = MakeEdit(panel, {168, 32, 169, 21});
    c.RedetectButton = MakeButton(panel, {120, 56, 73, 33}, "Redetect");
    c.DetectLabel = MakeLabel(panel, {120, 88, 73, 49}, "", Qt::AlignCenter);
    c.TareButton = MakeButton(panel, {120, 144, 73, 25}, "Tare A/D", false,
                              "Consider the input on A/D channel 0 now to be zero volts.");
    c.Label2 = MakeCentredLabel(panel, {216, 96, 57, 25}, "Relays");
    c.RelaysEdit = MakeEdit(panel, {224, 72, 25, 24});
    // The two buttons share the height of the edit beside them: 12 pixels from 72 and 12 more from
    // 84, ending at 96 as the edit does.
    c.RelaysUpButton = MakeButton(panel, {248, 72, 17, 12}, "/\\");
    c.RelaysDnButton = MakeButton(panel, {248, 84, 17, 12}, "\\/");
    c.TimePaint = new TTimingTable(panel, {272, 72, 321, 145});
    c.ViewLabel = MakeCentredLabel(panel, {344, 8, 153, 17});
    c.ViewTrack = new TTrackBar(panel);
    c.ViewTrack->setGeometry(344, 24, 153, 25);

    // The three labels inside take their positions from this panel, not from the control panel,
    // and show or hide with it. CompletedLabel has the control panel as its parent, so it can be
    // seen while this one is hidden.
    c.DonePanel = new QWidget(panel);
    c.DonePanel->setGeometry(504, 0, 193, 49);
    c.DonePanel->hide();
    c.CountdownLabel = MakeCentredLabel(c.DonePanel, {0, 0, 193, 17});
    c.DoneCycleLabel = MakeFittingLabel(c.DonePanel, {0, 16, 193, 17});
    c.DoneAllLabel = MakeFittingLabel(c.DonePanel, {0, 32, 193, 17});
    c.CompletedLabel = MakeCentredLabel(panel, {504, 48, 193, 17});

    c.Label4 = MakeCentredLabel(panel, {600, 72, 41, 17}, "Tar. V");
    c.Label5 = MakeCentredLabel(panel, {648, 72, 41, 17}, "Tol. V");
    for (int n = 0; n < 8; ++n) {
        // Rows are 16 pixels apart, so n = 2 puts both edits at y = 88 + 32 = 120.
        c.VTarEdits[n] = MakeEdit(panel, {600, 88 + 16 * n, 41, 16});
        c.VTarEdits[n]->setProperty("tag", n);
        // An explicitly hidden child stays hidden when its parent is shown, so the field needs its
        // own show() to appear.
        c.VTarEdits[n]->hide();
        c.VTolEdits[n] = MakeEdit(panel, {648, 88 + 16 * n, 41, 16});
        // The tags must match what VoltageFieldOf takes apart: the row n = 2 carries 2 for its
        // target and 258 for its tolerance.
        c.VTolEdits[n]->setProperty("tag", 256 + n);
        c.VTolEdits[n]->hide();
    }

    c.GoButton = MakeButton(panel, {704, 8, 73, 25}, "Start", false);
    c.StopButton = MakeButton(panel, {704, 40, 73, 25}, "End", false);
    c.ResetButton = MakeButton(panel, {704, 72, 73, 25}, "Reset", false,
                               "Reset overall countdown and clear fault.");
    c.ResumeButton = MakeButton(panel, {704, 104, 73, 25}, "Resume", false,
                                "Resume overall countdown and clear fault.");
    // The empty rectangle is only a placeholder: LayOutMainFormControls gives this label and
    // USBReportLabel their places.
    c.ProcessReportLabel =
        MakeLabel(panel, {}, "Drag the rise and fall lines to adjust them.", Qt::AlignCenter);
    c.ProcessReportLabel->setToolTip(
        QStringLiteral("Drag the rise and fall lines to adjust them. Ctrl+S saves the plan to a "
                       "plan file, Ctrl+O opens one. F7 opens the voltage trend of the run; "
                       "--trend opens it at start."));
    // Device and log messages may name long paths: cut at the window's edge, whole in the tip.
    c.USBReportLabel = new TElidedLabel(panel);
    c.USBReportLabel->setAlignment(Qt::AlignCenter);

    // Qt's own tab order follows creation, which differs from this one: ViewTrack is made after
    // the relay buttons but is visited before RedetectButton.
    QWidget* order[] = {c.RepeatEdit, c.TotalTimeEdit,  c.LogTimeEdit,    c.CustomerEdit,
                        c.RefNumEdit, c.ViewTrack,      c.RedetectButton, c.TareButton,
                        c.RelaysEdit, c.RelaysUpButton, c.RelaysDnButton};
    QWidget* previous = nullptr;
    // setTabOrder links one pair at a time, so each call must start from the widget the last one
    // ended on. Because previous outlives the loops, the groups join up: RelaysDnButton leads to
    // the first target field, and the last tolerance field to GoButton.
    auto chain = [&previous](QWidget* next) {
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, next);
        }
        previous = next;
    };
    for (QWidget* w : order) {
        chain(w);
    }
    // Target and tolerance alternate, so Tab goes across a relay's row before moving down to the
    // next.
    for (int n = 0; n < 8; ++n) {
        chain(c.VTarEdits[n]);
        chain(c.VTolEdits[n]);
    }
    for (QWidget* w : {c.GoButton, c.StopButton, c.ResetButton, c.ResumeButton}) {
        chain(w);
    }
    return c;
}

void LayOutMainFormControls(const TMainFormControls& c, int clientWidth, int clientHeight) {
    // The panel keeps its height and sticks to the bottom edge; in a window lower than
    // kControlPanelHeight its top becomes negative and the upper controls are cut off.
    c.ControlPanel->setGeometry(0, clientHeight - kControlPanelHeight, clientWidth,
                                kControlPanelHeight);
    // Both report lines are placed in the panel's coordinates and stacked up from its bottom, so
    // clientHeight plays no part here. They span the full width, which keeps their centred texts
    // in the middle of the window.
    const int usbTop = kControlPanelHeight - kUSBReportHeight;
    c.USBReportLabel->setGeometry(0, usbTop, clientWidth, kUSBReportHeight);
    c.ProcessReportLabel->setGeometry(0, usbTop - kProcessReportHeight, clientWidth,
                                      kProcessReportHeight);
}

}  // namespace quillon
